// hand_over.cpp — the hand-over to a running viewer.
#include "mainwindow/app/hand_over.h"

#include "core/ui/question_dialog.h"

namespace app {

// Tests whether the command line fits the hand-over block, passes it to the running viewer, and
// turns the outcome into a HandOverResult. Failures the user should hear about are shown through
// Tell before the result is returned. The message texts are built by plain functions and use \r\r
// as the paragraph break.
std::string NotRespondingText() {
    return "It appears that another copy of K7 - Tolvaro is running and is NOT responding. Maybe a message "
           "box "
           "that needs user attention is present or maybe it's in the middle of some operation.\r\r"
           "Please switch to that other copy and get to the main window and then you can re-do the operation "
           "you just got done doing.";
}

std::string CannotHandOverText() {
    return "Another copy of K7 - Tolvaro is running, but the command line could not be handed over to it, so "
           "what you asked to open was not opened.\r\r"
           "Please switch to that other copy and open it from there.";
}

std::string CommandLineTooLongText() {
    return "Another copy of K7 - Tolvaro is running, but the command line is too long to be handed over to "
           "it "
           "(at most 2,048 bytes), so what you asked to open was not opened.\r\r"
           "Please switch to that other copy and open the files or folder from there.";
}

namespace {

// The dialog has a single button and its answer is dropped, so a message never changes the result
// the caller returns.
void Tell(const std::string& text) {
    core::ShowMultiAsk(kAlreadyRunningCaption, text, {}, core::mtWarning, 1, "-&Ok");
}

}  // namespace

// The encoding made by the first check is only tested and then dropped; HandOverCommandLine gets
// the plain command line again.
HandOverResult HandOverToRunningViewer(const core::InstanceWindow& viewer,
                                       const std::vector<std::string>& commandLine,
                                       const core::SharedRequestTiming& timing) {
    // The block's form is checked first: nothing is pinged when it could never be written.
    if (!core::EncodeSharedRequest(commandLine)) {
        Tell(CommandLineTooLongText());
        return HandOverResult::TooLong;
    }
    const core::SharedRequestResult r = core::HandOverCommandLine(viewer, commandLine, timing);
    switch (r.outcome) {
        case core::SharedRequestOutcome::Answered:
            return HandOverResult::HandedOver;
        // No dialog here: the request was already posted, so the running copy may still act on it,
        // and a text saying nothing was opened could be false.
        case core::SharedRequestOutcome::NoReply:
            return HandOverResult::NoReply;
        case core::SharedRequestOutcome::NotAnswering:
            Tell(NotRespondingText());
            return HandOverResult::NotResponding;
        case core::SharedRequestOutcome::NoBlock:
            Tell(CannotHandOverText());
            return HandOverResult::NoBlock;
    }
    // Reached only by an outcome that matches no case above; it reports NoBlock, but without the
    // message.
    return HandOverResult::NoBlock;
}

}  // namespace app
