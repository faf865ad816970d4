// search_exclude_window.h — TFZarnellSearchExclude, the window that edits the folders searches
// leave out ("List of Folders to EXCLUDE or INCLUDE while searching for Duplicates"): the exclusion
// and inclusion lists with a check mark per row for its sub-folders, Add and Delete per list, rows
// edited in place, and the question whether to save when it closes. The rows and their rules live
// in SearchExcludeEditor; this window shows them and asks the questions.
#pragma once

#include <string>

#include "core/ui/snap_form.h"
#include "duplicates/exclusions/exclusion_editor.h"

class TLabel;
class TListView;
namespace controls {
class TxpButton;
}

namespace duplicates {

class TFZarnellSearchExclude : public core::TSnapForm {
public:
    explicit TFZarnellSearchExclude(TComponent* AOwner);
    ~TFZarnellSearchExclude() override;
    std::string ClassName() const override { return "TFZarnellSearchExclude"; }

    // The buttons and the row actions, callable directly.
    void AddClick(ExcludeList list);
    void DeleteClick(ExcludeList list);
    void ToggleRow(ExcludeList list, int index);
    // An edit of a row begins and ends (the Exit button is not the default and cancel button
    // meanwhile).
    void EditBegins();
    void EditEnds(ExcludeList list, int index, const std::string& text);
    // The closing road: asks to save when the rows differ from the stored lists.
    void CloseQuery();

    SearchExcludeEditor& Editor() { return editor_; }
    TListView* View(ExcludeList list) const {
        return list == ExcludeList::Exclusions ? ListView1 : ListView2;
    }

    TLabel* Label1 = nullptr;  // the caption of each list
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;  // what a check mark means in each list
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;  // how to edit a row
    TListView* ListView1 = nullptr;
    TListView* ListView2 = nullptr;
    controls::TxpButton* BAdd1 = nullptr;
    controls::TxpButton* BDelete1 = nullptr;
    controls::TxpButton* BAdd2 = nullptr;
    controls::TxpButton* BDelete2 = nullptr;
    controls::TxpButton* BHelp = nullptr;
    controls::TxpButton* BExit = nullptr;

private:
    void Refresh(ExcludeList list);
    void SetExitKeys(bool on);
    void MakeList(TListView* view, ExcludeList list);

    SearchExcludeEditor editor_;
    bool asked_ = false;
};

// Opens the window modally from the duplicate finder's "Exclusion List" button.
void ShowSearchExclusions(TComponent* owner);

}  // namespace duplicates
