// main_form_save.cpp — "&Save File As..." (also "WM_SAVE"): the shown picture goes through the
// save-image window under the shown file's name with the suggested suffix "_New". After a save the
// files list is read again so the new file appears. The notes record's copy to the new name, the
// edit flags and selecting the new file are not done here yet.
#include "browser/list/cool_list_view.h"
#include "core/files/file_tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/extctrls.h"

namespace mainwindow {

void TFZarnell1::RegisterSaveCommands() {
    const auto save = [this] {
        PauseShow();
        TPicture& picture = ImageSourceLoaded->Picture();
        if (!picture.Graphic() || picture.Graphic()->Empty()) return;
        const formats::TExifBlock noExif;
        std::string saved;
        if (core::SaveImageExecute(this, picture, 0, exifBlock_ ? *exifBlock_ : noExif, saved, "_New",
                                   Viewer.CurrentFile))
            RefreshFilesList(false);
        CoolListView1->RefreshList();
    };
    Commands.Register({
        {Command::SaveFileAs, save},
        {Command::Save, save},
    });
}

}  // namespace mainwindow
