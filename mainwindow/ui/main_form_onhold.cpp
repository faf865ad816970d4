// main_form_onhold.cpp — the main window and the photos-on-hold window: "Open ON-HOLD Container"
// (menu, tool button and the help tips' WM_ONHOLD) puts the current file or the tagged files on
// hold, and the main window lends the window its delete and its drag out.
#include "browser/list/cool_list_view.h"
#include "core/base/shell_links.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "database/hold_ui/on_hold_window.h"
#include "mainwindow/ui/main_form.h"

namespace mainwindow {

void TFZarnell1::MOnHoldClick() {
    PauseShow();
    const TStrings& lines = LBFileNames->Items();
    std::string current;
    const int index = LBFileNames->ItemIndex();
    if (index >= 0 && index < lines.Count())
        current = Startup.CurrentFolder + lines[index];
    else
        current = Viewer.CurrentFile;
    std::vector<std::string> files;
    if (CountCheckedFiles() < 2) {
        if (!current.empty()) files.push_back(current);
    } else {
        const int answer = core::ShowMultiAsk(
            "Several tagged files...", "",
            "You have several files tagged. You can put all tagged files into the ON-HOLD window, or you can "
            "put only the selected file into the ON-HOLD window.",
            core::mtConfirmation, 3, "&CURRENT File", "+&ALL Checked Files", "-&Cancel");
        if (answer == 1) {
            if (!current.empty()) files.push_back(current);
        } else if (answer == 2) {
            for (int i = 0; i < lines.Count(); ++i) {
                if (!LBFileNames->Checked(i)) continue;
                std::string path = Startup.CurrentFolder + lines[i];
                core::ResolveIfShortcut(path, core::kResolveReadOnly);
                files.push_back(path);
            }
        } else {
            return;
        }
    }
    // The open window takes the photos too: it is the one place they are gathered in.
    database::TFZarnellOnHold* window = database::ShowOnHoldWindow();
    if (window) window->AddFiles(this, files);
}

void TFZarnell1::InstallOnHoldHooks() {
    auto& h = database::OnHoldHooks;
    h.DeleteFileList = [this](TForm* owner, const std::vector<std::string>& files,
                              std::vector<std::string>& deleted) {
        int firstIndex = -1;
        DeleteFileList(owner, files, firstIndex, deleted);
    };
    h.PrepareThumbnailDragOut = [this](browser::TCoolListView* view, TForm* owner, bool move, bool& go) {
        PrepareThumbnailDragOut(view, owner, move, go);
    };
}

void TFZarnell1::UninstallOnHoldHooks() {
    database::OnHoldHooks.DeleteFileList = nullptr;
    database::OnHoldHooks.PrepareThumbnailDragOut = nullptr;
}

}  // namespace mainwindow
