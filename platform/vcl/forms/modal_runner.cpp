// modal_runner.cpp — nested event loops for real modal windows, scripted answers in tests.
#include "platform/vcl/forms/modal_runner.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <cstdio>

#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"

namespace {
// Decides how a modal window gets its result: from a real nested event loop, from an answer
// scripted by a test, or as an immediate mrCancel when neither is possible. RunModalForm() and
// RunModalWindow() first look at the current responder; with one in place no real window loop is
// run. Responders form a stack through previous_, and their answers are queued by window kind.
// Refused windows return before the depth count is raised.
TModalResponder* g_responder = nullptr;
int g_depth = 0;

// Without a display nobody can answer a real modal window: it fails at once.
bool Headless() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

void ReportHeadless(const std::string& kind) {
    std::fprintf(stderr,
                 "modal window %s opened without a display and without a test responder; answered mrCancel\n",
                 kind.c_str());
}

// Counts by scope, so the depth also falls back when a handler throws out of the modal run.
struct DepthGuard {
    DepthGuard() { ++g_depth; }
    ~DepthGuard() { --g_depth; }
};
}  // namespace

TModalResponder::TModalResponder() : previous_(g_responder) {
    g_responder = this;
}

// Restores the previous responder only if this one is current, so nested responders must be
// destroyed in reverse order of creation.
TModalResponder::~TModalResponder() {
    if (g_responder == this) g_responder = previous_;
}

void TModalResponder::Answer(const std::string& kind, TModalAnswer answer) {
    queue_[kind].push_back(std::move(answer));
}

// Answers of one kind are used up in the order they were given. An unknown kind and a drained
// queue both return false and leave the caller's answer untouched.
bool TModalResponder::Take(const std::string& kind, TModalAnswer& answer) {
    auto it = queue_.find(kind);
    if (it == queue_.end() || it->second.empty()) return false;
    answer = std::move(it->second.front());
    it->second.pop_front();
    return true;
}

std::size_t TModalResponder::Pending() const {
    std::size_t n = 0;
    for (const auto& [kind, q] : queue_) n += q.size();
    return n;
}

std::size_t TModalResponder::Pending(const std::string& kind) const {
    auto it = queue_.find(kind);
    return it == queue_.end() ? 0 : it->second.size();
}

void TModalResponder::Fail(const std::string& message) {
    if (OnFailure)
        OnFailure(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

TModalResponder* ModalResponder() {
    return g_responder;
}

int ModalDepth() {
    return g_depth;
}

int RunModalForm(TForm& form) {
    const std::string kind = form.ClassName();
    TModalResponder* r = g_responder;
    if (!r) {
        if (Headless()) {
            ReportHeadless(kind);
            return mrCancel;
        }
        DepthGuard depth;
        QEventLoop loop;
        form.SetModalLoop(&loop);
        form.BeginModal();
        // Showing the form may already have closed it; entering the loop then would wait for a
        // close that has already happened.
        if (form.Modal()) loop.exec(QEventLoop::DialogExec);
        // The loop is a local variable, so the form must let go of its pointer before this block
        // ends.
        form.SetModalLoop(nullptr);
        return form.ModalResult();
    }

    // Noted before an answer is looked for, so a window without one is recorded as well.
    r->NoteAsked(kind);
    TModalAnswer answer;
    if (!r->Take(kind, answer)) {
        r->Fail("unexpected modal window " + kind + " \"" + form.Caption() + "\": no scripted answer left");
        return mrCancel;
    }
    DepthGuard depth;
    form.BeginModal();
    // What the form posted to itself on showing is handled, as its modal loop would.
    Application->ProcessMessages();
    // Modal() is tested again before each step because the previous one may have closed the form.
    if (form.Modal() && answer.Prepare) answer.Prepare(form);
    // Lets a result set during Prepare close the form first; the scripted ModalResult is applied
    // only if the form is still open.
    if (form.Modal()) form.CheckModalClose();
    if (form.Modal() && answer.ModalResult != 0) {
        form.SetModalResult(answer.ModalResult);
        form.CheckModalClose();
    }
    // A form that stays open, for instance because the answer carries a result of 0 and Prepare
    // did not close it, is reported and forced out of its modal state, so the test goes on with
    // mrCancel.
    if (form.Modal()) {
        r->Fail("modal window " + kind + " did not close with its scripted answer");
        form.SetModalLoop(nullptr);
        form.EndModal();
        return mrCancel;
    }
    return form.ModalResult();
}

// Callers supply both ways of running the window, and exactly one is used at most. An empty
// runReal gives mrCancel; an empty scripted returns the answer's ModalResult as it stands.
int RunModalWindow(const std::string& kind, const std::function<int()>& runReal,
                   const std::function<int(const TModalAnswer&)>& scripted) {
    TModalResponder* r = g_responder;
    if (!r) {
        if (Headless()) {
            ReportHeadless(kind);
            return mrCancel;
        }
        DepthGuard depth;
        return runReal ? runReal() : mrCancel;
    }
    r->NoteAsked(kind);
    TModalAnswer answer;
    if (!r->Take(kind, answer)) {
        r->Fail("unexpected modal window " + kind + ": no scripted answer left");
        return mrCancel;
    }
    DepthGuard depth;
    return scripted ? scripted(answer) : answer.ModalResult;
}
