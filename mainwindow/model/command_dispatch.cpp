// command_dispatch.cpp — the command → handler table.
#include "mainwindow/model/command_dispatch.h"

namespace mainwindow {

// None and empty handlers are dropped, so each stored entry can be called; registering an empty
// handler therefore leaves an earlier registration in place.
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
        // None misses quietly: the answer is false, but OnMissing is not called.
        if (OnMissing && command != Command::None) OnMissing(command);
        return false;
    }
    // A copy: the handler may replace its own registration while it runs.
    const CommandHandler handler = it->second;
    handler();
    return true;
}

namespace {
constexpr std::string_view kNotBuilt = "Not available in this version yet.";
}

std::string NotBuiltHint(std::string_view hint) {
    // The old mark comes off first, so marking twice does not stack it: "Crop" gives "Crop (Not
    // available in this version yet.)" both times.
    const std::string bare = WithoutNotBuiltMark(hint);
    if (bare.empty()) return std::string(kNotBuilt);
    return bare + " (" + std::string(kNotBuilt) + ")";
}

std::string WithoutNotBuiltMark(std::string_view hint) {
    // The mark alone is what NotBuiltHint makes of an empty hint, so it turns back into an empty
    // one.
    if (hint == kNotBuilt) return {};
    const std::string mark = " (" + std::string(kNotBuilt) + ")";
    if (hint.ends_with(mark)) hint.remove_suffix(mark.size());
    return std::string(hint);
}

}  // namespace mainwindow
