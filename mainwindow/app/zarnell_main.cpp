// zarnell_main.cpp — the entry point of Zarnell, the viewer (and, with /MONITOR, the rename monitor).
#include <QApplication>

#include <string>
#include <vector>

#include "mainwindow/app/program.h"
#include "mainwindow/app/start_up.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Zarnell");
    std::vector<std::string> commandLine(argv, argv + argc);
    int exitCode = 0;
    {
        app::TProgram program(std::move(commandLine));
        exitCode = app::RunStart(program, app::DefaultStartServices()).exitCode;
    }
    return exitCode;
}
