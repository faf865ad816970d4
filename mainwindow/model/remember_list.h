// remember_list.h — TRememberList, a back and forward history like a web browser's: the entries
// (a path and an object value each), the current position, the recording switch that keeps a load
// caused by the list's own navigation from adding an entry, and what its three controls (back,
// forward, a pick menu) show. The main window keeps one for folders and one for files; the window
// binds the controls (remember_list_controls.h), the rename journal keeps the entries right after
// renames and deletions through ReplaceEntries and RemoveEntries.
//
// Entries are paths, and paths on this file system differ by case: they are compared exactly
// ("/Photos" and "/photos" are two folders), as the recent lists of the registry store do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mainwindow {

inline constexpr const char* kHistoryBackHint = "Go backwards in viewed list";
inline constexpr const char* kHistoryForwardHint = "Go forwards in viewed list";
inline constexpr const char* kHistoryPickHint = "Navigate viewed list quickly through a menu.";

class TRememberList {
public:
    struct Entry {
        std::string Text;
        std::intptr_t Object = 0;
    };
    // One line of the pick menu: Tag is the entry's index; the current entry is the default item.
    struct MenuLine {
        std::string Caption;
        int Tag = 0;
        bool Default = false;
    };
    // What the three controls show (UpdateButtons).
    struct ControlState {
        bool BackEnabled = false, ForwardEnabled = false, PickEnabled = false;
        std::string BackHint, ForwardHint, PickHint;
    };

    TRememberList();

    // Called with an entry's text when navigation reaches it (recording is off meanwhile).
    std::function<void(const std::string& text)> OnBack;
    std::function<void(const std::string& text)> OnForward;
    // Turns an entry's text into its pick-menu caption (empty: the text itself).
    std::function<std::string(const std::string& text)> OnCaption;
    // The controls follow every change here (empty: no controls bound).
    std::function<void(const ControlState& state)> OnUpdateControls;

    // A new entry after the current one: `object` is kept with it, `previousObject` with the entry
    // before it; with truncate the entries after it go. Nothing while recording is off or when the
    // current entry has the same text.
    struct EntryArgs {
        std::string text;
        std::intptr_t object = 0;
        std::intptr_t previousObject = 0;
        bool truncate = true;
    };
    // Whether moving back and forward is possible afterwards.
    struct MovesResult {
        bool canBack = false;
        bool canForward = false;
    };
    MovesResult Add(const EntryArgs& entry);
    void Add(const std::string& text, std::intptr_t object, std::intptr_t previousObject, bool truncate,
             bool& canBack, bool& canForward) {
        const MovesResult moves =
            Add({.text = text, .object = object, .previousObject = previousObject, .truncate = truncate});
        canBack = moves.canBack, canForward = moves.canForward;
    }
    // True when it moved; text and object are the entry reached.
    bool GoBack(std::string& text, std::intptr_t& object, bool& canBack, bool& canForward);
    bool GoForward(std::string& text, std::intptr_t& object, bool& canBack, bool& canForward);
    bool CanGoBack() const { return currentIndex_ - 1 >= 0; }
    bool CanGoForward() const { return currentIndex_ < Count() - 1; }
    void Clear();
    void UpdateButtons(bool canBack, bool canForward);
    // The hint of a move that is possible; otherwise text is left alone.
    void BackHint(std::string& text) const;
    void ForwardHint(std::string& text) const;
    // The pick menu's lines, one per entry.
    std::vector<MenuLine> BuildMenu() const;
    // A pick-menu line chosen: that entry becomes current and OnBack runs with recording off.
    void MenuItemClick(int tag);

    // After renames: an entry equal to oldName becomes newName (both given); an entry found in
    // oldNames becomes the newNames item at the same position (both lists given).
    void ReplaceEntries(const std::vector<std::string>* oldNames, const std::vector<std::string>* newNames,
                        const std::string& oldName, const std::string& newName);
    // After deletions: entries equal to name or found in names go; the current entry stays the
    // same one where it can, else the one before it.
    void RemoveEntries(const std::vector<std::string>* names, const std::string& name);

    int Count() const { return static_cast<int>(entries_.size()); }
    int CurrentIndex() const { return currentIndex_; }
    bool Recording() const { return recording_ != 0; }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    void Report(bool& canBack, bool& canForward);
    // Runs the call-back with recording off (also when it throws).
    void CallWithoutRecording(const std::function<void(const std::string&)>& callback,
                              const std::string& text);

    std::vector<Entry> entries_;
    int currentIndex_ = -1;
    std::uint8_t recording_ = 1;
};

}  // namespace mainwindow
