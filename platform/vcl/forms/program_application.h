// program_application.h — the QApplication of the programs (and of the window tests): no
// exception leaves an event handler. Every event Qt hands to the program passes through
// notify — input, paints, timers (QTimer and single shots), posted messages and the queued
// calls by which worker threads hand their results back — so an exception that a handler
// lets out is caught there, handed to Application->HandleException with what the program was
// doing, and the event loop goes on, as the class library's application object does.
#pragma once

#include <QApplication>
#include <string>

class QEvent;
class QObject;

class TProgramApplication : public QApplication {
public:
    TProgramApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* e) override;
};

// What handling `e` for `receiver` means to the user, for the error box: "clicking "OK" in
// "Find"", "pressing a key in "Color Adjustments"", "a timer of …", "a message to …".
std::string DescribeEventForError(const QObject* receiver, const QEvent* e);
