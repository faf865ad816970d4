// zarnell_main.cpp — the entry point of Zarnell, the viewer (and, with /MONITOR, the rename monitor).

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "mainwindow/app/program.h"
#include "mainwindow/app/start_up.h"
#include "platform/vcl/forms/program_application.h"

int main(int argc, char** argv) {
    // No exception leaves an event handler: the application object catches it and goes on.
    TProgramApplication application(argc, argv);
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
