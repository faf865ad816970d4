// main_form_save.cpp — "&Save File As..." (also "WM_SAVE" and the tool bar's "Save"): the shown picture
// goes through the save-image window under the shown file's name with the suggested suffix "_New". After a
// save the notes record follows the picture to its new name, the edit marks are cleared and the folder is
// read again with the saved file selected. The question before saving through a shortcut lives here too.
#include "browser/list/cool_list_view.h"
#include "core/base/bitmap_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/files/file_tool_slots.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/extctrls.h"

namespace mainwindow {

void TFZarnell1::RegisterSaveCommands() {
    const auto save = [this] { SaveShownPicture(false, true); };
    Commands.Register({
        {Command::SaveFileAs, save},
        {Command::Save, save},
    });
    // The Yes of "Image has been edited..." saves the same way.
    SaveEditedImage = [this] { return SaveShownPicture(false, true); };
}

bool TFZarnell1::ConfirmShortcutUse(const std::string& verb) {
    if (!Viewer.WasShortcut) return true;
    return core::ShowMultiAsk(
               "SHORTCUT File...",
               "You are about to " + verb +
                   " a SHORTCUT file. Any modifications that are saved will be reflected in the original "
                   "file as "
                   "well as all SHORTCUTs to that original file.",
               "Since a SHORTCUT is a link that refers to a real file that is located somewhere else on your "
               "drive. If you alter the REAL FILE, then all shortcuts will view the altered real file.",
               core::mtWarning, 2, "Continue with " + verb, "Cancel " + verb) != 2;
}

bool TFZarnell1::SaveShownPicture(bool keepName, bool reselect) {
    PauseShow();
    TPicture& picture = ImageSourceLoaded->Picture();
    if (!picture.Graphic() || picture.Graphic()->Empty()) return false;
    if (!core::ConvertPictureTo24Bit(picture)) {
        core::ShowImageTooLargeError();
        return false;
    }
    if (!ConfirmShortcutUse("save")) return false;
    const std::string oldFile = Viewer.CurrentFile;
    std::string saved;
    const bool done =
        core::SaveImageExecute(this, picture, keepName ? 1 : 0, CurrentExifBlock(), saved, "_New", oldFile);
    if (done && !saved.empty()) {
        database::TNotesDatabaseUse use;
        database::OpenNotesDatabase(use);
        if (!oldFile.empty() && saved != oldFile) {
            std::string errorText;
            std::uint16_t result = 0;
            database::CopyNotesRecordOver(database::SharedNotesDatabase(), oldFile, saved, errorText, result);
        }
        EditKinds.SetEditFlag(core::TFDirty::kAllEdits, false);
        // Saved before another file is shown: the list takes the new file, and the show under
        // way decides what is selected and shown.
        const int reselectAt = Shows().ShowBusy() > 0 ? -1 : LBFileNames->ItemIndex();
        if (reselect || !SameText(saved, oldFile)) ReloadAndReselect(reselectAt, ExtractFileName(saved));
        database::ReleaseNotesDatabase(use);
    }
    CoolListView1->RefreshList();
    return done;
}

}  // namespace mainwindow
