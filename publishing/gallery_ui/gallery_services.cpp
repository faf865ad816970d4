// gallery_services.cpp — the gallery's service slots over the program's windows and file road.
#include "publishing/gallery_ui/gallery_services.h"

#include <algorithm>

#include "core/base/change_entries.h"
#include "core/base/drive_guard.h"
#include "core/desktop/display_metrics.h"
#include "core/files/companions.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/ui/question_dialog.h"
#include "database/tools/share_files.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/application.h"
#include "publishing/gallery/gallery_hooks.h"

namespace publishing {

// Renames the picture with its companions first and its share file second. The entries are
// collected locally and appended to `changes` only at the end, so a false return leaves the
// caller's list as it was, and a caller can gather several renames in one list.
bool RenamePictureWithCompanions(const std::string& oldPath, const std::string& newPath,
                                 std::vector<std::string>& changes) {
    const std::string oldShare = database::ShareableEntryFile(oldPath);
    const std::string newShare = database::ShareableEntryFile(newPath);
    // The share file must be able to follow too, or nothing moves.
    if (core::FileExists(oldShare) && core::FileExists(newShare)) return false;
    TStringList entries;
    if (!core::RenameFileWithCompanions(oldPath, newPath, entries)) return false;
    // The share file's rename is recorded only if it took place, so `changes` never names a move
    // that did not happen.
    if (core::FileExists(oldShare) && core::RenameFileWithRetry(oldShare, newShare)) {
        std::string entry;
        core::MakeChangeEntry(oldShare, newShare, 0, entry);
        entries.Add(entry);
    }
    for (int i = 0; i < entries.Count(); ++i) changes.push_back(entries[i]);
    return true;
}

// Connects the gallery code to the program's dialogs, file operations and message loop. Run it
// before gallery code that relies on these slots; running it again just sets the same functions
// anew.
void InstallGalleryServices() {
    GalleryHooks.ShowMessage = [](const std::string& text, GalleryMessageKind kind) {
        // Any kind other than Error and Information is shown as a warning.
        const std::uint8_t type = kind == GalleryMessageKind::Error         ? core::mtError
                                  : kind == GalleryMessageKind::Information ? core::mtInformation
                                                                            : core::mtWarning;
        core::AskMessageDlg(text, type, core::mbOK);
    };
    GalleryHooks.ShowImageTooLargeError = [] { core::ShowImageTooLargeError(); };
    GalleryHooks.AskQuestion = [](const std::string& caption, const std::string& shortText,
                                  const std::string& longText, const std::vector<std::string>& buttons) {
        // ShowMultiAsk is given six separate captions here, so the list is spread over a fixed
        // array. Two buttons leave b[2] to b[5] empty and pass the count 2; an eighth or seventh
        // button is dropped, and the count stops at 6 to match.
        std::string b[6];
        for (std::size_t i = 0; i < buttons.size() && i < 6; ++i) b[i] = buttons[i];
        return core::ShowMultiAsk(caption, shortText, longText, core::mtWarning,
                                  int(std::min<std::size_t>(buttons.size(), 6)), b[0], b[1], b[2], b[3], b[4],
                                  b[5]);
    };
    GalleryHooks.RenameWithCompanions = RenamePictureWithCompanions;
    GalleryHooks.NotifyRenamed = [](const std::vector<std::string>& changes) {
        core::NotifyRenamedItems(1, 0, changes, "", "");
    };
    GalleryHooks.PumpMessages = [] { TApplication::Instance().ProcessMessages(); };
    GalleryHooks.LoadTextComment = [](const std::string& picture) {
        TStringList lines;
        // LoadTextComment also hands back a font name and size; the gallery takes only the lines.
        std::string fontName;
        int fontSize = 0;
        core::LoadTextComment(picture, lines, fontName, fontSize);
        return lines.ToVector();
    };
}

void EmptyGalleryServices() {
    // Puts every slot back to its default. Code that tests a slot first, as the copy run does with
    // PumpMessages, then simply skips it.
    GalleryHooks = {};
}

}  // namespace publishing
