// field_pull_down.cpp — the pull-down laid over the focused entry field of the search window.
#include "database/records_ui/field_pull_down.h"

#include "controls/help/help_tips_window.h"
#include "controls/hints/form_hint.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_panel.h"
#include "core/ui/window_helpers.h"
#include "database/records_ui/batch_record_commands.h"

namespace database {

namespace {

// Lets one combo box stand in for whichever attached edit field has the focus. Entering a field
// moves the combo over it and passes the focus on; typing is then copied to the field as it
// happens, and once more on leaving. The combo's Tag holds the served field's address, and the
// field's own Tag is 1 meanwhile. The copying_ flag marks changes made by this class, so the two
// change handlers do not answer each other. The value lists are loaded on drop-down.
constexpr int kPullDownRows = 25;

const char* const kSearchFieldHint =
    "Enter words separated by spaces or commas.\r\r"
    "You can choose to search the database for:\r"
    "     1. Matches on ALL words\r"
    "     2. Matches on ANY word.\r\r"
    "HINT: If you are wanting to search a RANGE of values, you can use the \"##\" between two numbers (1##59 "
    "finds the values 1 to 59), or the \"..\" between two words (Smith..Roberts finds the texts that begin "
    "from Smith to Roberts).\r\r"
    "TIP: Click on the GREEN action button on this help window for more details on searching.\r\r"
    "If you don't know which field to search, you can also choose to search ALL FIELDS.\r\r"
    "NOTE: You can USE THE PULLDOWN to see the previously used values for the current field.";
const char* const kEditorFieldHint =
    "You can USE THE PULLDOWN to see the previously used values for the current field.";

}  // namespace

TFieldPullDown::TFieldPullDown(TComponent* owner, TWinControl* parent) {
    // The owner component frees the combo. The handlers below capture this, so the binder must
    // outlive any event the combo can still fire.
    combo_ = new controls::TxpComboBox(owner);
    combo_->SetParent(parent);
    combo_->SetVisible(false);
    combo_->SetEnabled(false);
    combo_->OnChange = [this](TObject*) { PullDownChange(); };
    combo_->OnExit = [this](TObject*) { PullDownExit(); };
    combo_->OnDropDown = [this](TObject*) { PullDownDropDown(); };
}

void TFieldPullDown::Attach(TEdit* field, TPullDownField kind) {
    fields_[field] = kind;
    // The field's handler is saved before OnChange is replaced. Attaching the same field twice
    // would save the wrapper as its own predecessor, and the next change would recurse without
    // end. OnEnter is replaced without being chained.
    chained_[field] = field->OnChange;
    field->OnEnter = [this, field](TObject*) { EditEnter(field); };
    field->OnChange = [this, field](TObject* sender) {
        // The pull-down is brought into step first, so the field's own handler already finds both
        // texts equal.
        FieldChanged(field);
        if (const auto& own = chained_[field]) own(sender);
    };
}

TEdit* TFieldPullDown::ServedField() const {
    // The Tag is used only as a lookup key and is not dereferenced. Zero, or an address that was
    // not attached, gives nullptr.
    const auto it = fields_.find(reinterpret_cast<TEdit*>(combo_->Tag()));
    return it == fields_.end() ? nullptr : it->first;
}

void TFieldPullDown::EditEnter(TEdit* field) {
    const auto it = fields_.find(field);
    if (it == fields_.end()) return;
    field->SetTag(1);
    combo_->SetTag(reinterpret_cast<std::intptr_t>(field));
    // Left and Top are relative to the parent, so the combo must move to the field's parent before
    // it takes the field's bounds. It keeps its own height.
    if (combo_->Parent() != field->Parent()) combo_->SetParent(field->Parent());
    combo_->SetBounds(field->Left(), field->Top(), field->Width(), combo_->Height());
    combo_->SetHint(field->Hint());
    combo_->SetMaxLength(field->MaxLength());
    combo_->SetTabOrder(field->TabOrder());
    combo_->SetDropDownCount(kPullDownRows);
    {
        // The previous value is restored instead of false, so a call made during another copy does
        // not end that copy's protection early. Without the flag, PullDownChange could write a
        // half-prepared text back to the field.
        const bool was = copying_;
        copying_ = true;
        combo_->Items().Clear();
        combo_->SetCaption(field->Caption());
        copying_ = was;
    }
    // A control can take the focus only when visible and enabled, so both come before the CanFocus
    // test.
    combo_->SetVisible(true);
    combo_->SetEnabled(true);
    combo_->BringToFront();
    // The field may sit on a page or a form that is not shown yet; the pull-down is ready either way.
    if (combo_->CanFocus()) combo_->SetFocus();
    if (Ready && *Ready) ShowFieldHint(field, it->second);
}

void TFieldPullDown::ShowFieldHint(TEdit* field, TPullDownField kind) {
    (void)field;
    controls::TFFormHint* hint =
        IsEditorField(kind)
            ? controls::ShowNoviceHint(0, 0, kEditorFieldHintNumber, {}, combo_, kEditorFieldHint)
            : controls::ShowNoviceHint(
                  0, controls::nhAction, kSearchFieldHintNumber,
                  [](TObject*) { controls::ShowHelpTip(false, "DatabaseSearch|Searching"); }, combo_,
                  kSearchFieldHint);
    // The box lies over the pull-down and the fields below it: a click there is meant for them.
    if (hint) hint->PassesClicks = true;
}

void TFieldPullDown::FillPullDown(TEdit* field, bool addCurrent) {
    const auto it = fields_.find(field);
    if (it == fields_.end()) return;
    int itemIndex = -1;
    const bool was = copying_;
    copying_ = true;
    // The text is taken before the list is rebuilt and put back at the end, because filling the
    // items or selecting one can change what the combo shows.
    const std::string text = field->Caption();
    FillPullDownItems(it->second, text, addCurrent, combo_->Items(), itemIndex);
    // An index of -1 means no item to select. Search fields get no selection even when an index is
    // found.
    if (itemIndex >= 0 && IsEditorField(it->second)) combo_->SetItemIndex(itemIndex);
    combo_->SetCaption(text);
    copying_ = was;
    core::FitComboDropDownWidth(combo_);
}

void TFieldPullDown::PullDownChange() {
    if (copying_) return;
    TEdit* field = ServedField();
    if (!field) return;
    // Setting the caption fires the field's wrapped OnChange. With the flag on, FieldChanged skips
    // its copy back, while the field's own handler still runs.
    copying_ = true;
    field->SetCaption(combo_->Caption());
    copying_ = false;
    // The field's own change handler ran inside; an editor field is edited by what was typed here too.
    if (IsEditorField(fields_[field]) && OnEditorFieldEdited) OnEditorFieldEdited(field);
}

void TFieldPullDown::FieldChanged(TEdit* field) {
    // Covers text set in the field by code while it is served: the combo then shows it too. An
    // attached field that is not being served leaves the combo alone.
    if (!copying_ && field->Tag() == 1 && ServedField() == field) {
        copying_ = true;
        combo_->SetCaption(field->Caption());
        copying_ = false;
    }
    // An editor field's own change handler (chained in Attach) marks the record edited.
}

void TFieldPullDown::PullDownExit() {
    TEdit* field = ServedField();
    // The served field is read first, because clearing the Tag makes ServedField return nullptr.
    combo_->SetTag(0);
    if (field) {
        field->SetTag(0);
        copying_ = true;
        // Compared before the copy, since afterwards the texts would be equal. Passing through an
        // editor field without changing it therefore reports no edit.
        const bool changed = field->Caption() != combo_->Caption();
        field->SetCaption(combo_->Caption());
        copying_ = false;
        if (changed && IsEditorField(fields_[field]) && OnEditorFieldEdited) OnEditorFieldEdited(field);
    }
    combo_->SetVisible(false);
    combo_->SetEnabled(false);
}

void TFieldPullDown::PullDownDropDown() {
    TEdit* field = ServedField();
    if (!field) return;
    // Without a ListsLoaded pointer this local stands in and starts false, so the lists are read
    // again at each drop-down.
    bool localLoaded = false;
    LoadFieldLists(ListsLoaded ? *ListsLoaded : localLoaded, Status);
    FillPullDown(field, true);
}

bool AddKeywordToRecord(TMemo& keywordsMemo, const std::string& keyword, std::string& errorText) {
    try {
        std::string newText;
        // Kept for the comparison below: a keyword already present leaves the text equal, so the
        // call succeeds without a change event. A refused keyword leaves the memo untouched.
        const std::string before = keywordsMemo.Caption();
        if (!AddKeywordToKeywordsText(before, keyword, kKeywordsMaxLength, newText, errorText)) return false;
        // Setting the text fires the memo's change event, which marks the record edited.
        if (newText != before) keywordsMemo.SetCaption(newText);
        return true;
    } catch (...) {
        // Whatever went wrong, the keyword was not added.
        return false;
    }
}

}  // namespace database
