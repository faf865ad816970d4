// field_pull_down.h — the one pull-down that the database search window lays over whichever of
// its entry fields has the focus: it takes the field's place, text, hint and limits, offers the
// field's earlier values (read from the database on the first drop-down of the window's life) and
// hands its text back when the focus leaves; and the keyword add onto the window's Keywords memo.
//
// The window attaches each entry field once (the attach sets the field's OnEnter and chains its
// OnChange); the binder keeps a typed text in step both ways without echoing it back.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "database/records/field_lists.h"
#include "platform/vcl/forms/stdctrls.h"

namespace controls {
class TxpComboBox;
}

namespace database {

// Novice hint numbers of the search and the editor fields.
inline constexpr int kSearchFieldHintNumber = 69;
inline constexpr int kEditorFieldHintNumber = 70;

class TFieldPullDown {
public:
    // The combo box is created hidden and disabled on `parent` (the window's editor panel).
    TFieldPullDown(TComponent* owner, TWinControl* parent);
    TFieldPullDown(const TFieldPullDown&) = delete;
    TFieldPullDown& operator=(const TFieldPullDown&) = delete;

    controls::TxpComboBox* FieldPullDown() const { return combo_; }

    // Makes `field` one of the served fields (OnEnter := EditEnter; its OnChange keeps running).
    void Attach(TEdit* field, TPullDownField kind);

    // The window's state the binder reads and sets.
    bool* ListsLoaded = nullptr;  // the value lists were read in this window's life
    bool* Ready = nullptr;        // start-up finished: the fields' novice hints may show
    // An editor field's text changed (typed in it or in the pull-down): the record is edited.
    std::function<void(TEdit* field)> OnEditorFieldEdited;
    // The window's status bar (panel, text) while the lists are read.
    std::function<void(int panel, const std::string& text)> Status;

    // Lays the pull-down over the field and serves it.
    void EditEnter(TEdit* field);
    // The pull-down's items for the field.
    void FillPullDown(TEdit* field, bool addCurrent);
    // The served field, or nullptr.
    TEdit* ServedField() const;

private:
    void PullDownChange();
    void PullDownExit();
    void PullDownDropDown();
    void FieldChanged(TEdit* field);
    void ShowFieldHint(TEdit* field, TPullDownField kind);

    controls::TxpComboBox* combo_ = nullptr;
    std::map<TEdit*, TPullDownField> fields_;
    std::map<TEdit*, TNotifyEvent> chained_;
    bool copying_ = false;
};

// AddKeywordToRecord over the window's Keywords memo (maximum 128 characters): adds the keyword as
// a new line unless the memo holds it; false with the KEYWORDS maximum text when it does not fit.
bool AddKeywordToRecord(TMemo& keywordsMemo, const std::string& keyword, std::string& errorText);

}  // namespace database
