// zarnell_main.cpp — the entry point of Zarnell, the viewer (and, with /MONITOR, the rename monitor).
#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zarnell");
    std::puts("K7 - Tolvaro: the viewer window is not built yet.");
    return 0;
}
