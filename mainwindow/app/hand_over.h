// hand_over.h — the sender's side of the single-instance hand-over: a second copy started with
// parameters while a viewer runs hands its command line (the program path first, then each
// parameter as it came) to the running copy and ends; the user is told whenever it did not get
// there.
#pragma once

#include <string>
#include <vector>

#include "core/base/shared_requests.h"

namespace app {

enum class HandOverResult {
    HandedOver,     // the running copy took the command line
    NoReply,        // it was written and posted, but no reply came within 3 s (not told)
    NotResponding,  // the running copy did not answer the ping within 10 s: "NOT responding"
    NoBlock,        // the hand-over block could not be made: told it could not be handed over
    TooLong,        // the command line does not fit the 2,048-byte block: told so, nothing written
};

// Runs the hand-over and tells the user what went wrong (the question dialog, so tests answer
// it through the modal runner's responder).
HandOverResult HandOverToRunningViewer(const core::InstanceWindow& viewer,
                                       const std::vector<std::string>& commandLine,
                                       const core::SharedRequestTiming& timing = {});

// The messages, exactly as shown.
inline constexpr const char* kAlreadyRunningCaption = "K7 - Tolvaro is already running...";
std::string NotRespondingText();
std::string CannotHandOverText();
std::string CommandLineTooLongText();

}  // namespace app
