// program_application.cpp — catching what event handlers let out, where Qt hands events over.
#include "platform/vcl/forms/program_application.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <stdexcept>

#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/forms.h"

namespace {

// The component an object belongs to: itself, or the nearest of its Qt parents (a QTimer's
// TTimer, a widget's control).
TComponent* ComponentOf(const QObject* o) {
    for (; o; o = o->parent())
        if (auto* c = dynamic_cast<const TComponent*>(o)) return const_cast<TComponent*>(c);
    return nullptr;
}

// The control a component shows itself in: itself, or its nearest owner that is a control.
const TControl* ControlOfComponent(const TComponent* c) {
    for (; c; c = c->Owner())
        if (auto* control = dynamic_cast<const TControl*>(c)) return control;
    return nullptr;
}

std::string Quoted(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;  // accelerator marks
        if (text[i] == '\r' || text[i] == '\n') {
            out += ' ';
            continue;
        }
        out += text[i];
    }
    if (out.size() > 60) out = out.substr(0, 57) + "...";
    return "\"" + out + "\"";
}

// ""OK" in "Find"", or ""Find"" for the form itself.
std::string DescribeControl(const TControl* control) {
    if (!control) return "the program";
    const TForm* form = dynamic_cast<const TForm*>(control);
    if (!form) form = control->ParentForm();
    std::string own = control->Caption();
    if (own.empty() || control->InnerWidget()->inherits("QLineEdit") ||
        control->InnerWidget()->inherits("QTextEdit") || control->InnerWidget()->inherits("QPlainTextEdit"))
        own = control->Name();  // an edit's text is the user's, not a name for it
    const std::string formCaption = form ? (form->Caption().empty() ? form->Name() : form->Caption()) : "";
    if (form == control || own.empty()) return formCaption.empty() ? "a window" : Quoted(formCaption);
    if (formCaption.empty()) return Quoted(own);
    return Quoted(own) + " in " + Quoted(formCaption);
}

const char* Action(QEvent::Type t) {
    switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return "clicking ";
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverMove:
            return "moving the mouse over ";
        case QEvent::Wheel:
            return "turning the mouse wheel over ";
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
            return "pressing a key in ";
        case QEvent::Paint:
        case QEvent::UpdateRequest:
            return "drawing ";
        case QEvent::Timer:
            return "running a timer of ";
        case QEvent::MetaCall:
            return "running work handed to ";
        case QEvent::Show:
            return "showing ";
        case QEvent::Hide:
            return "hiding ";
        case QEvent::Close:
            return "closing ";
        case QEvent::Resize:
            return "sizing ";
        case QEvent::Move:
            return "moving ";
        case QEvent::Drop:
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return "dropping onto ";
        default:
            return t >= QEvent::User ? "handling a message to " : "handling an event of ";
    }
}

}  // namespace

std::string DescribeEventForError(const QObject* receiver, QEvent::Type type) {
    return std::string(Action(type)) +
           (receiver ? DescribeControl(ControlOfComponent(ComponentOf(receiver))) : "a window");
}

TProgramApplication::TProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void HandleEventException(QObject* receiver, QEvent::Type type) {
    const std::string doing = DescribeEventForError(receiver, type);
    try {
        throw;
    } catch (const std::exception& error) {
        Application->HandleException(receiver ? ComponentOf(receiver) : nullptr, error, doing);
    } catch (...) {
        // Not an exception of the program's own: its text is unknown, the rest goes on the same way.
        const std::runtime_error error("An unknown error occurred");
        Application->HandleException(receiver ? ComponentOf(receiver) : nullptr, error, doing);
    }
}

void HandleHandlerException() {
    auto* app = dynamic_cast<TProgramApplication*>(QCoreApplication::instance());
    if (!app) throw;  // no program application: the caller's own handling, as before
    HandleEventException(app->HandingReceiver(), app->HandingType());
}

bool TProgramApplication::notify(QObject* receiver, QEvent* e) {
    // The receiver may go while its handler runs (a window that frees itself on a click).
    QPointer<QObject> alive(receiver);
    const QEvent::Type type = e->type();
    const QPointer<QObject>* outerReceiver = handing_;
    const QEvent::Type outerType = handingType_;
    handing_ = &alive;
    handingType_ = type;
    bool result = false;
    try {
        result = QApplication::notify(receiver, e);
    } catch (...) {
        HandleEventException(alive, type);
    }
    handing_ = outerReceiver;
    handingType_ = outerType;
    return result;
}
