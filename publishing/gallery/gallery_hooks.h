// gallery_hooks.h — what the gallery code asks of the windows and of the program's file road:
// the message box, the status bar and the message pump during a run, and the rename of a picture
// with its companions reported to the rename journal. The gallery's own window layer fills them
// at start-up (InstallGalleryServices); tests fill them with recording fakes. An empty slot keeps
// the default stated beside it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace publishing {

enum class GalleryMessageKind { Warning = 0, Error = 1, Information = 2 };

struct GalleryServices {
    // The message box with an OK button (default: nothing shown).
    std::function<void(const std::string& text, GalleryMessageKind kind)> ShowMessage;
    // The error after a picture could not be rendered (default: nothing shown).
    std::function<void()> ShowImageTooLargeError;
    // Renames a picture and every companion (text comment, voice memo in its naming styles, notes
    // share file) without replacing anything; adds a change entry for each file moved. False when
    // the picture itself stayed. Default: nothing is renamed (the names stay as they are).
    std::function<bool(const std::string& oldPath, const std::string& newPath,
                       std::vector<std::string>& changes)>
        RenameWithCompanions;
    // Hands the change entries of the renames to the rename journal (default: nothing).
    std::function<void(const std::vector<std::string>& changes)> NotifyRenamed;
    // Lets the window repaint and its Stop button work during a run (default: nothing).
    std::function<void()> PumpMessages;
    // The multi-button question: caption, short text, long text and the button captions ("+" marks
    // the default); answers the 1-based button pressed (default: the last button, the safe one).
    std::function<int(const std::string& caption, const std::string& shortText, const std::string& longText,
                      const std::vector<std::string>& buttons)>
        AskQuestion;
    // The wizard's status bar (default: nothing).
    std::function<void(const std::string& text)> ShowStatus;
    // The lines of a picture's text comment without the font lines (default: the gallery's own
    // reading of the picture's name + ".txt").
    std::function<std::vector<std::string>(const std::string& picture)> LoadTextComment;
};
extern GalleryServices GalleryHooks;

}  // namespace publishing
