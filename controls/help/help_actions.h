// help_actions.h — the program windows a help link can open: the table of action names and
// their command messages, the receiver the main window registers for them, and the opener
// of web links.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

class QUrl;

namespace controls {

struct TWMAction {
    const char* Name;
    int Message;
};

// The 31 actions, in table order (messages 1224 .. 1254).
extern const std::array<TWMAction, 31> TWMActions;

// The command message of an action name (case ignored), or 0 when it is none.
int WMActionMessage(std::string_view name);
inline bool IsWMAction(std::string_view name) {
    return WMActionMessage(name) != 0;
}

// Receives the command messages of the blue links (WM_OPTIONS 1224 .. WM_ONHOLD 1254). The main
// window sets it at start-up and opens the matching tool window; empty: the link does nothing.
// RunWindowAction posts the message: the receiver runs once the click has been handled.
extern std::function<void(int Message)> HelpTipsCommandReceiver;
void RunWindowAction(int Message);

// True for a target that is a web address the help opens: "http://" or "https://" (any case).
bool IsWebLinkTarget(std::string_view target);
// Opens a web link in the default browser. Starts as QDesktopServices::openUrl; tests replace it.
extern std::function<bool(const QUrl& url)> HelpTipsOpenUrl;
// Opens `target` when it is an http or https address (never through a shell); false otherwise.
bool OpenWebLink(const std::string& target);

}  // namespace controls
