// main_form_show_replace.cpp — before another file replaces the shown one: the unsaved text
// comment and the edited picture are offered for saving, and a picture whose save did not happen
// stays on screen with its edits, its entry selected again.
#include "browser/list/cool_list_view.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "database/panel/sub_caption.h"
#include "mainwindow/model/text_comments.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_form_show_road.h"
#include "platform/vcl/base/sysutils.h"

namespace mainwindow {

bool ShowRoad::MayReplaceShownPicture() {
    return form_.MayReplaceShownPicture();
}

bool TFZarnell1::MayReplaceShownPicture() {
    if (SubCaptionMemo1 && SubCaptionMemo1->Modified() && !Viewer.CurrentFile.empty()) {
        const int answer = core::ShowMultiAsk(
            "Text comments changed...", "Do you wish to save your text comment changes?",
            "Text Comments have changed.\r\n\r\nIf you don't save them, then you will lose your changes.",
            core::mtWarning, 2, "+&Yes", "-&No");
        if (answer == 1 &&
            WriteTextComment(Viewer.CurrentFile, SubCaptionMemo1->stText()) == CommentWrite::Failed)
            core::ShowMultiAsk("Text comments changed...", "The text comment could not be saved.", "",
                               core::mtError, 1, "-&Ok");
        SubCaptionMemo1->SetModified(false);
    }
    if (!AskSaveEditedImage()) {
        KeepShownPicture();
        return false;
    }
    // Saved, or given up by the user: the edits go with the picture.
    EditKinds.SetEditFlag(core::TFDirty::kAllEdits, false);
    return true;
}

int TFZarnell1::PlayPositionOf(int listIndex) const {
    if (Viewer.PlayOrder.empty()) return listIndex;
    const auto it = std::find(Viewer.PlayOrder.begin(), Viewer.PlayOrder.end(), listIndex);
    return it == Viewer.PlayOrder.end() ? -1 : static_cast<int>(it - Viewer.PlayOrder.begin());
}

void TFZarnell1::KeepShownPicture() {
    ShownPictureKept = true;
    // A running slide show would ask again at its next picture.
    StopButtonBar();
    if (SlideShowRunning()) PauseShow();
    // The click, the step or the folder change moved the selection: it comes back to the kept
    // file when that is listed (a same-named file of another folder is not it).
    const std::string& shown = Viewer.OriginalPath.empty() ? Viewer.CurrentFile : Viewer.OriginalPath;
    const bool inFolder = !shown.empty() && ExtractFilePath(shown) == Startup.CurrentFolder;
    const int listIndex = inFolder ? LBFileNames->Items().IndexOf(ExtractFileName(shown)) : -1;
    Viewer.CurrentIndex = listIndex < 0 ? -1 : PlayPositionOf(listIndex);
    LBFileNames->ItemSelectedFocus(listIndex);
    if (listIndex < 0 || !CoolListView1) return;
    const int thumb = ThumbIndexOf(Viewer.CurrentFile);
    if (thumb >= 0) {
        CoolListView1->SelectIndexOnly(thumb);
        CoolListView1->RevealItem(thumb, {.makeVisibleFirst = false});
    }
}

}  // namespace mainwindow
