// on_hold_commands.cpp — what the photos-on-hold window does with its tagged files: delete,
// print, copy, move and the batch database editor, and the commands of its pop-up menu. Every
// operation runs with the window's keep-enabled and keep-in-front behaviour suspended, so that
// the dialogs it opens stay above it, and resumes it on every path.
#include <exception>

#include "browser/list/cool_list_view.h"
#include "controls/help/help_tips_window.h"
#include "core/base/shell_links.h"
#include "core/ui/question_dialog.h"
#include "database/hold_ui/on_hold_window.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/menus.h"

namespace database {

namespace {

// Keep-enabled and keep-in-front off while alive.
class KeepSuspended {
public:
    // The two switches are set to fixed values and their earlier state is not saved. Where two of
    // these objects overlap on one form, the end of the inner one turns both behaviours back on
    // although the outer one is still alive.
    explicit KeepSuspended(core::TSnapForm& form) : form_(form) {
        form_.SetKeepEnabled(false);
        form_.SetKeepInFront(false);
    }
    ~KeepSuspended() {
        form_.SetKeepEnabled(true);
        form_.SetKeepInFront(true);
    }
    KeepSuspended(const KeepSuspended&) = delete;
    KeepSuspended& operator=(const KeepSuspended&) = delete;

private:
    // A plain reference, so the form must outlive this object; the uses below are locals inside
    // the form's own methods.
    core::TSnapForm& form_;
};

}  // namespace

// The guard stands outside the try block, so it is still alive while the last two lines run and
// goes when the method returns. An exception not derived from std::exception passes through, but
// unwinding still ends the suspension.
void TFZarnellOnHold::RunSuspended(const std::function<void()>& operation) {
    KeepSuspended suspended(*this);
    try {
        operation();
    } catch (const std::exception&) {
        // The operation ends here; the window returns to its normal state below and keeps its list.
    }
    // Whatever enabled state the operation left behind, even by throwing halfway, the window can
    // be used again from here.
    SetEnabled(true);
    UpdateTagCount();
}

// Walks display positions, not storage order: ItemAt turns each shown position into its record,
// data index and name. A position without a record is skipped, so the result can be shorter than
// Count().
std::vector<TOnHoldItem> TFZarnellOnHold::ListItems() const {
    std::vector<TOnHoldItem> items;
    browser::TclvListItems& data = CoolListView1->GetListData();
    items.reserve(static_cast<std::size_t>(data.Count()));
    for (int shown = 0; shown < data.Count(); ++shown) {
        int dataIndex = -1;
        std::string name;
        const browser::TclvFileData* record = data.ItemAt(shown, dataIndex, name);
        if (!record) continue;
        items.push_back({name, record->State.Checked != 0, record->Info.FileSize, record->Info.FileDate});
    }
    return items;
}

TOnHoldFiles TFZarnellOnHold::CollectTagged(bool resolveShortcuts) {
    // Without shortcut resolving an empty function is passed, and the names stay as the list holds
    // them. Delete and Remove need that form, because they give the names back to
    // clvRemoveEntries, where the target of a shortcut would not match the entry.
    TOnHoldFiles files = CollectTaggedFiles(
        ListItems(), resolveShortcuts ? std::function<void(std::string&)>(
                                            [](std::string& name) { core::ResolveIfShortcut(name, 2); })
                                      : std::function<void(std::string&)>());
    if (files.Empty()) {
        // MRemoveClick calls this method outside RunSuspended, so the message brings its own
        // suspension. For callers already inside RunSuspended it ends the outer suspension early,
        // which is why they should return at once on an empty result, as they do.
        KeepSuspended suspended(*this);
        core::AskMessageDlg(
            "INFORMATION: The function you are requested, REQUIRES that you checkmark(tag) some files. There "
            "are "
            "no files tagged.\r\rPlease tag some files and try again!",
            core::mtInformation, core::mbOK);
    }
    return files;
}

// ---- Operations on the tagged files ----

void TFZarnellOnHold::TBDeleteClick() {
    RunSuspended([this] {
        const TOnHoldFiles files = CollectTagged(false);
        if (files.Empty() || !OnHoldHooks.DeleteFileList) return;
        const int answer = core::ShowMultiAsk(
            "Delete files...", "Do you wish to delete " + std::to_string(files.Count()) + " tagged file(s)?",
            "", core::mtWarning, 2, "+&Yes", "-&No");
        // Button 1 is Yes; every other answer leaves the files and the list alone.
        if (answer != 1) return;
        // Declared outside the try block so that the names filled in before an exception survive
        // it. The exception is caught here because letting it reach RunSuspended would skip the
        // removal of those names from the list.
        std::vector<std::string> deleted;
        try {
            OnHoldHooks.DeleteFileList(this, files.Names, deleted);
        } catch (const std::exception&) {
            // What was deleted before the failure still leaves the list below.
        }
        if (!deleted.empty()) CoolListView1->clvRemoveEntries(deleted);
    });
}

void TFZarnellOnHold::TBPrintClick() {
    RunSuspended([this] {
        // Tested before the tags are collected, so without a print service the user gets no
        // message about missing tags either.
        if (!OnHoldHooks.PrintFileList) return;
        const TOnHoldFiles files = CollectTagged(true);
        if (files.Empty()) return;
        OnHoldHooks.PrintFileList(this, CoolListView1->clvSortMode(), files);
    });
}

void TFZarnellOnHold::TransferTagged(int mode) {
    RunSuspended([this, mode] {
        const TOnHoldFiles files = CollectTagged(true);
        if (files.Empty() || !TransferFileList) return;
        TStringList list, changes;
        for (const std::string& name : files.Names) list.Add(name);
        const bool moved = mode == 1;
        // The return value is not used; what follows depends on the entries placed in `changes`.
        // Mode 1 gives "moved" and "Move", and any other mode the copy wording.
        TransferFileList(this, list, mode, changes, moved ? "moved" : "copied", moved ? "Move" : "Copy",
                         moved ? "Moving files..." : "Copying files...");
        // Moved photos stay on hold under their new names.
        if (moved && changes.Count() > 0) {
            // A copy skips this step because the originals stay where they were and the list
            // entries remain valid.
            std::vector<std::string> entries;
            for (int i = 0; i < changes.Count(); ++i) entries.push_back(changes[i]);
            CoolListView1->ApplyChangeEntries(entries, {}, true);
        }
    });
}

void TFZarnellOnHold::TBTagsDBClick() {
    RunSuspended([this] {
        if (!OnHoldHooks.BatchDatabaseEdit) return;
        const TOnHoldFiles files = CollectTagged(true);
        if (files.Empty()) return;
        OnHoldHooks.BatchDatabaseEdit(this, files.Names);
    });
}

// ---- The pop-up menu ----

void TFZarnellOnHold::MClearClick() {
    RunSuspended([this] {
        const int answer = core::ShowMultiAsk("Clear ON-HOLD?", "You are about to clear the ON-HOLD window.",
                                              "If you had placed them here to view or print or copy etc..., "
                                              "you shouldn't clear this window at this "
                                              "time.",
                                              core::mtWarning, 2, "+Clear window", "-&Don't clear window");
        if (answer == 1) ClearList();
    });
}

void TFZarnellOnHold::MRemoveClick() {
    // Runs without RunSuspended and without a question, since just the list changes; that is also
    // why it updates the tag count itself.
    const TOnHoldFiles files = CollectTagged(false);
    if (!files.Empty()) CoolListView1->clvRemoveEntries(files.Names);  // the files stay on disk
    UpdateTagCount();
}

void TFZarnellOnHold::MPreviewClick() {
    browser::TclvFileData* record = nullptr;
    int dataIndex = -1;
    std::string file;
    if (!CoolListView1->GetItemFileData(CoolListView1->SelectedIndex(), record, dataIndex, file)) {
        KeepSuspended suspended(*this);
        core::AskMessageDlg(
            "You need to select an image first, BEFORE you can display it in the Preview window.",
            core::mtInformation, core::mbOK);
        return;
    }
    // A double-click on the list comes here too, even while the menu item is disabled for lack of
    // a preview service, so the slot is tested again before the call.
    if (OnHoldHooks.ShowImagePreview) OnHoldHooks.ShowImagePreview(file, "Photos On Hold");
}

void TFZarnellOnHold::MTurnFilePropertiesTipOnOffClick() {
    MTurnFilePropertiesTipOnOff->SetChecked(!MTurnFilePropertiesTipOnOff->Checked());
    // Reads the check mark after the line above has flipped it. A checked item means the full tip:
    // going from checked to unchecked therefore turns simple hints on.
    CoolListView1->SetclvSimpleHints(!MTurnFilePropertiesTipOnOff->Checked());
}

void TFZarnellOnHold::TBHelpClick() {
    controls::ShowHelpTip(false, "PhotosOnHold");
}

}  // namespace database
