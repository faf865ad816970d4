// command_dispatch.cpp — the command → handler table.
#include "mainwindow/model/command_dispatch.h"

namespace mainwindow {

void CommandDispatch::Register(Command command, CommandHandler handler) {
    if (command == Command::None || !handler) return;
    handlers_[command] = std::move(handler);
}

void CommandDispatch::Register(std::initializer_list<CommandRegistration> table) {
    for (const auto& r : table) Register(r.command, r.handler);
}

bool CommandDispatch::Has(Command command) const {
    return handlers_.contains(command);
}

bool CommandDispatch::Run(Command command) const {
    const auto it = handlers_.find(command);
    if (it == handlers_.end()) {
        if (OnMissing && command != Command::None) OnMissing(command);
        return false;
    }
    // A copy: the handler may replace its own registration while it runs.
    const CommandHandler handler = it->second;
    handler();
    return true;
}

std::string NotBuiltHint(std::string_view hint) {
    std::string text = "Not available in this version yet.";
    if (!hint.empty()) text = std::string(hint) + " (" + text + ")";
    return text;
}

}  // namespace mainwindow
