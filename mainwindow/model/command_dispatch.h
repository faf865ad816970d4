// command_dispatch.h — Command → handler. Each concern of the main window registers its
// handlers from one table; a command with no handler stays disabled and says so in its hint,
// so no menu item, button, key or command message is ever a silent no-op.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "mainwindow/model/commands.h"

namespace mainwindow {

using CommandHandler = std::function<void()>;

struct CommandRegistration {
    Command command;
    CommandHandler handler;
};

class CommandDispatch {
public:
    // A later registration of the same command replaces the earlier one.
    void Register(Command command, CommandHandler handler);
    void Register(std::initializer_list<CommandRegistration> table);
    bool Has(Command command) const;
    // Runs the handler; false (nothing runs) when the command has none.
    bool Run(Command command) const;
    // Called with the command whenever a command without a handler is asked for.
    std::function<void(Command)> OnMissing;

private:
    std::map<Command, CommandHandler> handlers_;
};

// The hint of a command that has no handler yet, and the hint again without that mark.
std::string NotBuiltHint(std::string_view hint);
std::string WithoutNotBuiltMark(std::string_view hint);

}  // namespace mainwindow
