// remember_list.cpp — the back and forward history.
#include "mainwindow/model/remember_list.h"

#include <algorithm>

namespace mainwindow {

TRememberList::TRememberList() {
    Clear();
}

// Call this after the index has moved: the answers are worked out from the current position and go
// to both the caller and the buttons.
void TRememberList::Report(bool& canBack, bool& canForward) {
    canBack = CanGoBack();
    canForward = CanGoForward();
    UpdateButtons(canBack, canForward);
}

// While the callback runs, Add, GoBack and GoForward only report. Opening the entry can therefore
// call Add without putting a new entry into the history it is moving through.
void TRememberList::CallWithoutRecording(const std::function<void(const std::string&)>& callback,
                                         const std::string& text) {
    if (!callback) return;
    // The destructor puts the old value back even if the callback throws. It restores the saved
    // value rather than 1, so nested calls stay off until the outermost one ends.
    struct Off {
        std::uint8_t& flag;
        std::uint8_t old;
        ~Off() { flag = old; }
    } off{recording_, recording_};
    recording_ = 0;
    callback(text);
}

TRememberList::MovesResult TRememberList::Add(const EntryArgs& entry) {
    MovesResult moves;
    bool& canBack = moves.canBack;
    bool& canForward = moves.canForward;
    const std::string& text = entry.text;
    const std::intptr_t object = entry.object;
    if (recording_ == 0) {
        Report(canBack, canForward);
        return moves;
    }
    // Adding the text that is already current leaves the list as it is, including that entry's
    // object.
    if (!entries_.empty() && currentIndex_ >= 0 &&
        entries_[static_cast<std::size_t>(currentIndex_)].Text == text) {
        Report(canBack, canForward);
        return moves;
    }
    // Adding in mid-list overwrites the next entry. With A, B, C, E and B current, adding D gives
    // A, B, D when truncating, or A, B, D, E when not, and E can then still be reached by going
    // forward.
    if (currentIndex_ < Count() - 1) {
        ++currentIndex_;
        if (entry.truncate) entries_.resize(static_cast<std::size_t>(currentIndex_) + 1);
        entries_[static_cast<std::size_t>(currentIndex_)] = Entry{text, object};
    } else {
        entries_.push_back(Entry{text, object});
        currentIndex_ = Count() - 1;
    }
    // The entry just left gets the caller's latest object, which GoBack will hand out when it
    // returns there.
    if (currentIndex_ > 0)
        entries_[static_cast<std::size_t>(currentIndex_) - 1].Object = entry.previousObject;
    Report(canBack, canForward);
    return moves;
}

bool TRememberList::GoBack(std::string& text, std::intptr_t& object, bool& canBack, bool& canForward) {
    if (recording_ == 0 || !CanGoBack()) {
        Report(canBack, canForward);
        return false;
    }
    const Entry& e = entries_[static_cast<std::size_t>(currentIndex_) - 1];
    // Text and object are copied out before the callback, which then gets the caller's copy and
    // not a reference into the list. On a false return both keep their old contents.
    text = e.Text;
    object = e.Object;
    --currentIndex_;
    Report(canBack, canForward);
    CallWithoutRecording(OnBack, text);
    return true;
}

bool TRememberList::GoForward(std::string& text, std::intptr_t& object, bool& canBack, bool& canForward) {
    if (recording_ == 0 || !CanGoForward()) {
        Report(canBack, canForward);
        return false;
    }
    const Entry& e = entries_[static_cast<std::size_t>(currentIndex_) + 1];
    text = e.Text;
    object = e.Object;
    ++currentIndex_;
    Report(canBack, canForward);
    CallWithoutRecording(OnForward, text);
    return true;
}

void TRememberList::Clear() {
    entries_.clear();
    currentIndex_ = -1;
    UpdateButtons(false, false);
}

void TRememberList::UpdateButtons(bool canBack, bool canForward) {
    if (!OnUpdateControls) return;
    ControlState state;
    state.BackEnabled = canBack;
    state.BackHint = kHistoryBackHint;
    state.ForwardEnabled = canForward;
    state.ForwardHint = kHistoryForwardHint;
    // With a single entry there is nowhere to go, so the pick button is off as well.
    state.PickEnabled = canBack || canForward;
    state.PickHint = kHistoryPickHint;
    OnUpdateControls(state);
}

// Leaves `text` as it was when there is no earlier entry, so the caller sets the fallback
// beforehand.
void TRememberList::BackHint(std::string& text) const {
    if (CanGoBack())
        text = std::string(kHistoryBackHint) + "\r\r" +
               entries_[static_cast<std::size_t>(currentIndex_) - 1].Text;
}

void TRememberList::ForwardHint(std::string& text) const {
    if (CanGoForward())
        text = std::string(kHistoryForwardHint) + "\r\r" +
               entries_[static_cast<std::size_t>(currentIndex_) + 1].Text;
}

std::vector<TRememberList::MenuLine> TRememberList::BuildMenu() const {
    std::vector<MenuLine> lines;
    lines.reserve(entries_.size());
    for (int i = 0; i < Count(); ++i) {
        const std::string& text = entries_[static_cast<std::size_t>(i)].Text;
        std::string caption = OnCaption ? OnCaption(text) : text;
        // An empty caption falls back to the entry's own text, so the menu line is not blank
        // because of OnCaption.
        if (caption.empty()) caption = text;
        lines.push_back(MenuLine{std::move(caption), i, i == currentIndex_});
    }
    return lines;
}

// The tag is the entry's index from BuildMenu, so the menu must be built again after the list
// changes. OnBack is called for a jump in either direction.
void TRememberList::MenuItemClick(int tag) {
    if (tag < 0 || tag >= Count()) return;
    currentIndex_ = tag;
    bool canBack = false, canForward = false;
    Report(canBack, canForward);
    CallWithoutRecording(OnBack, entries_[static_cast<std::size_t>(tag)].Text);
}

void TRememberList::ReplaceEntries(const std::vector<std::string>* oldNames,
                                   const std::vector<std::string>* newNames, const std::string& oldName,
                                   const std::string& newName) {
    const bool single = !oldName.empty() && !newName.empty();
    const bool lists = oldNames && newNames;
    for (Entry& e : entries_) {
        if (single && e.Text == oldName) {
            e.Text = newName;
            // The single pair goes first, and an entry it renames is not looked up in the lists,
            // so one call cannot rename it twice.
            continue;
        }
        if (!lists) continue;
        const auto at = std::find(oldNames->begin(), oldNames->end(), e.Text);
        const auto pos = static_cast<std::size_t>(at - oldNames->begin());
        // An old name without a partner in a shorter new list is left unchanged.
        if (at != oldNames->end() && pos < newNames->size()) e.Text = (*newNames)[pos];
    }
}

void TRememberList::RemoveEntries(const std::vector<std::string>* names, const std::string& name) {
    // Runs from the end so that an erase does not shift the entries still to be checked.
    for (int i = Count() - 1; i >= 0; --i) {
        const std::string& text = entries_[static_cast<std::size_t>(i)].Text;
        const bool hit = (!name.empty() && text == name) ||
                         (names && std::find(names->begin(), names->end(), text) != names->end());
        if (!hit) continue;
        entries_.erase(entries_.begin() + i);
        // Keeps the same entry current when an earlier one goes: with A, B, C and C current,
        // removing A moves the index from 2 to 1. Removing the current entry selects the one
        // before it.
        if (currentIndex_ >= i) --currentIndex_;
    }
    // If the first entry was current and is removed, the index falls to -1 and is raised to 0, the
    // new first entry. The next line must follow, because it brings the index back to -1 when the
    // list is empty.
    if (currentIndex_ < 0) currentIndex_ = 0;
    if (currentIndex_ > Count() - 1) currentIndex_ = Count() - 1;
    bool canBack = false, canForward = false;
    Report(canBack, canForward);
}

}  // namespace mainwindow
