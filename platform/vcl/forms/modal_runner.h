// modal_runner.h — the one place every modal window of the program goes through
// (TForm::ShowModal, message boxes, input queries, file dialogs). Normally it runs a
// nested event loop until the window closes. Tests install a responder instead: a
// queue of scripted answers per window kind; a modal window with no answer left
// fails the test at once (through the responder's failure hook) and gets mrCancel,
// so a forgotten question never hangs a test run.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TForm;

// One scripted answer. Prepare runs on the open form (fill fields, press a button);
// when the form is still open afterwards, ModalResult is set on it the normal way
// (so OnCloseQuery still decides). Texts answer windows that are not forms (a file
// name for a file dialog, the text of an input query).
struct TModalAnswer {
    int ModalResult = 0;
    std::function<void(TForm&)> Prepare;
    std::vector<std::string> Texts;

    TModalAnswer() = default;
    TModalAnswer(int modalResult, std::function<void(TForm&)> prepare = {},
                 std::vector<std::string> texts = {})
        : ModalResult(modalResult), Prepare(std::move(prepare)), Texts(std::move(texts)) {}
};

class TModalResponder {
public:
    // Installs itself as the program's responder; the destructor removes it.
    TModalResponder();
    ~TModalResponder();
    TModalResponder(const TModalResponder&) = delete;
    TModalResponder& operator=(const TModalResponder&) = delete;

    // Queues an answer for the next modal window of `kind` (a form's ClassName(), or
    // the kind text a non-form window gives, e.g. "OpenDialog").
    void Answer(const std::string& kind, TModalAnswer answer);
    void Answer(const std::string& kind, int modalResult, std::function<void(TForm&)> prepare = {}) {
        Answer(kind, TModalAnswer(modalResult, std::move(prepare)));
    }
    // The next answer for `kind`; false when none is queued.
    bool Take(const std::string& kind, TModalAnswer& answer);
    // Answers still queued (all kinds, or one).
    std::size_t Pending() const;
    std::size_t Pending(const std::string& kind) const;
    // Every kind asked so far, in order (answered or not).
    const std::vector<std::string>& Asked() const { return asked_; }

    // Reports an unexpected modal window; tests point it at ADD_FAILURE. The default
    // writes the message to standard error.
    std::function<void(const std::string& message)> OnFailure;
    void Fail(const std::string& message);

    void NoteAsked(const std::string& kind) { asked_.push_back(kind); }

private:
    std::map<std::string, std::deque<TModalAnswer>> queue_;
    std::vector<std::string> asked_;
    TModalResponder* previous_ = nullptr;
};

// The installed responder, or nullptr.
TModalResponder* ModalResponder();

// Runs a form modally (TForm::ShowModal calls it) and returns its ModalResult.
int RunModalForm(TForm& form);

// Runs a modal window that is not a form: `kind` names it for the responder,
// `runReal` shows it for real and returns its result, `scripted` applies a scripted
// answer (its Texts and ModalResult) and returns the result.
int RunModalWindow(const std::string& kind, const std::function<int()>& runReal,
                   const std::function<int(const TModalAnswer&)>& scripted);

// How many modal windows are open now (nested runs count each).
int ModalDepth();
