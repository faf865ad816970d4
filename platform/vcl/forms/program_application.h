// program_application.h — the QApplication of the programs (and of the window tests): no
// exception leaves an event handler. Every event Qt hands to the program passes through
// notify — input, paints, timers (QTimer and single shots), posted messages and the queued
// calls by which worker threads hand their results back — so an exception that a handler
// lets out is caught there, handed to Application->HandleException with what the program was
// doing, and the event loop goes on, as the class library's application object does.
#pragma once

#include <QApplication>
#include <QEvent>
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

// Hands the exception being caught (call it inside a catch block) to Application->HandleException,
// as notify does, with what handling `type` for `receiver` means; `e` may be null when the
// receiver is gone. The controls call it where they run the mouse and key handlers: an exception
// that went on to notify would pass through QApplication::notify's own dispatch of the event,
// which Qt builds without exception cleanups, and leave its copy of the event unfreed.
void HandleEventException(QObject* receiver, QEvent::Type type, const QEvent* e);
