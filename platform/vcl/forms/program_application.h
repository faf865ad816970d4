// program_application.h — the QApplication of the programs (and of the window tests): no
// exception leaves an event handler. Every event Qt hands to the program passes through
// notify — input, paints, timers (QTimer and single shots), posted messages and the queued
// calls by which worker threads hand their results back — so an exception that a handler
// lets out is caught there, handed to Application->HandleException with what the program was
// doing, and the event loop goes on, as the class library's application object does.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <string>

class QEvent;
class QObject;

class TProgramApplication : public QApplication {
public:
    TProgramApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* e) override;
    // The event being handed over (the innermost one) and its receiver, null once it is gone.
    QObject* HandingReceiver() const { return handing_ ? handing_->data() : nullptr; }
    QEvent::Type HandingType() const { return handingType_; }

private:
    const QPointer<QObject>* handing_ = nullptr;
    QEvent::Type handingType_ = QEvent::None;
};

// What handling an event of `type` for `receiver` means to the user, for the error box: "clicking
// "OK" in "Find"", "pressing a key in "Color Adjustments"", "a timer of …", "a message to …"; a
// receiver already gone (null) is "a window".
std::string DescribeEventForError(const QObject* receiver, QEvent::Type type);

// Hands the exception being caught (call it inside a catch block) to Application->HandleException,
// as notify does, with what handling an event of `type` for `receiver` (null once gone) means.
void HandleEventException(QObject* receiver, QEvent::Type type);

// The same for a handler that Qt calls from inside its own code, such as a slot of a button's
// clicked signal, with the event being handed over. Handlers are caught there and not in notify
// alone: an exception on its way to notify would pass through Qt's dispatch of the event (Qt is
// built without exception cleanups), which then never frees its copy of a mouse event.
void HandleHandlerException();

// Runs `handler` so (the slots of the controls' Qt signals).
template <class F>
void RunHandlerFromQt(F&& handler) {
    try {
        handler();
    } catch (...) {
        HandleHandlerException();
    }
}
