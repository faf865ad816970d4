// zarnell_main.cpp — the entry point of Zarnell, the viewer (and, with /MONITOR, the rename monitor).
#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "mainwindow/app/program.h"
#include "mainwindow/app/start_up.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Zarnell");
    std::vector<std::string> commandLine(argv, argv + argc);
    try {
        app::TProgram program(std::move(commandLine));
        return app::RunStart(program, app::DefaultStartServices()).exitCode;
    } catch (const std::exception& e) {
        // The last boundary: whatever a start-up step raised ends the run with its text.
        std::fprintf(stderr, "K7 - Tolvaro: %s\n", e.what());
        return 1;
    }
}
