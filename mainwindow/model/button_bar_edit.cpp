// button_bar_edit.cpp — the two lists of the button-bar configuration and their edits.
#include "mainwindow/model/button_bar_edit.h"

#include <algorithm>

namespace mainwindow {

// Keeps two lists, the buttons on offer and the bar being laid out, and applies drops, placeholder
// inserts, deletions and the default layout to the second. Open must run first, since it fills
// both lists and stores the folded text that Changed later compares with. Both drop methods turn a
// drop point into an index through DropInsertIndex, and edits keep selected_ either at a valid bar
// index or at -1.
int DropInsertIndex(int itemUnder, int y, int count) {
    if (itemUnder >= 0 && itemUnder < count) return itemUnder;
    // With three items and no item under the point, y = 16 appends at 3 and y = 15 inserts at 0.
    // On an empty list both answers are 0.
    if (y > kDropTopMargin || count == 0) return count;
    return 0;
}

std::string RefusalText(BarEditRefusal refusal) {
    switch (refusal) {
        case BarEditRefusal::DividerNeedsSelection:
            return "You need to have an item highlighted before you can INSERT a divider.";
        case BarEditRefusal::SpacerNeedsSelection:
            return "You need to have an item highlighted before you can INSERT a spacer.";
        case BarEditRefusal::DeleteNeedsSelection:
            return "You need to SELECT an item on the RIGHT side list before you remove that item.";
        case BarEditRefusal::None:
            break;
    }
    return {};
}

void ButtonBarEditor::Open(const core::ButtonBar& bar) {
    available_.clear();
    bar_.clear();
    for (const core::BarButton& b : bar.buttons) {
        // Visibility is not asked here, so a hidden designed button is still on offer, whereas the
        // second loop takes visible buttons of whatever tag.
        const bool designed = b.tag == core::kFallbackButtonTag || b.tag == core::kDesignedButtonTag;
        if (designed && b.style == core::BarButtonStyle::Normal)
            available_.push_back({b.caption, b.imageIndex});
    }
    for (const core::BarButton& b : bar.buttons) {
        if (!b.visible) continue;
        if (b.style == core::BarButtonStyle::Divider)
            bar_.push_back({core::kVerticalDivider, -1});
        else if (b.caption.empty())
            bar_.push_back({core::kBlankSpace, -1});
        else
            bar_.push_back({b.caption, b.imageIndex});
    }
    selected_ = -1;
    // Has to follow the filling of bar_, because Captions reads that list; taken earlier, it would
    // make an untouched layout count as changed.
    opening_ = FoldedLayoutText(Captions());
}

void ButtonBarEditor::Select(int index) {
    // An index outside the bar clears the selection instead of being clamped, so the insert and
    // delete actions can test for a negative value alone.
    selected_ = index >= 0 && index < static_cast<int>(bar_.size()) ? index : -1;
}

bool ButtonBarEditor::DropFromAvailable(int from, int itemUnder, int y) {
    if (from < 0 || from >= static_cast<int>(available_.size())) return false;
    const int at = DropInsertIndex(itemUnder, y, static_cast<int>(bar_.size()));
    // The offered item stays in available_, so the same button can be dropped more than once.
    bar_.insert(bar_.begin() + at, available_[static_cast<std::size_t>(from)]);
    selected_ = at;
    return true;
}

bool ButtonBarEditor::DropWithinBar(int from, int itemUnder, int y) {
    const int count = static_cast<int>(bar_.size());
    if (from < 0 || from >= count) return false;
    int at = DropInsertIndex(itemUnder, y, count);
    // Both places leave the order unchanged: inserting before the item itself or before its
    // successor. Returning here also keeps the selection as it was.
    if (at == from || at == from + 1) return false;  // the item would stay where it is
    const BarListItem item = bar_[static_cast<std::size_t>(from)];
    bar_.insert(bar_.begin() + at, item);
    // The insertion comes first, so the original has shifted by one if the copy landed before it.
    // In A B C D, moving D (3) to 1 gives A D B C D, and the original is now at 4.
    const int old = at <= from ? from + 1 : from;
    bar_.erase(bar_.begin() + old);
    // Erasing an original that lay before the copy pulls the copy back by one. In A B C D, moving
    // A (0) to 3 gives B C A D, so the selection must be 2 and not 3.
    if (old < at) --at;
    selected_ = at;
    return true;
}

BarEditRefusal ButtonBarEditor::InsertPlaceholder(const char* text, BarEditRefusal refusal) {
    if (selected_ < 0) return refusal;
    // The placeholder goes in front of the selected item. selected_ keeps its number and therefore
    // now marks the placeholder, so a second insert lands before the first.
    bar_.insert(bar_.begin() + selected_, BarListItem{text, -1});
    return BarEditRefusal::None;
}

BarEditRefusal ButtonBarEditor::InsertDivider() {
    return InsertPlaceholder(core::kVerticalDivider, BarEditRefusal::DividerNeedsSelection);
}

BarEditRefusal ButtonBarEditor::InsertSpacer() {
    return InsertPlaceholder(core::kBlankSpace, BarEditRefusal::SpacerNeedsSelection);
}

BarEditRefusal ButtonBarEditor::DeleteSelected() {
    if (selected_ < 0) return BarEditRefusal::DeleteNeedsSelection;
    bar_.erase(bar_.begin() + selected_);
    // Only deleting the last item leaves the index past the end. When that was also the sole item,
    // the result is -1, which means no selection.
    if (selected_ >= static_cast<int>(bar_.size())) selected_ = static_cast<int>(bar_.size()) - 1;
    return BarEditRefusal::None;
}

void ButtonBarEditor::Defaults(const core::ButtonBar& bar) {
    bar_.clear();
    // Follows the order of the default names and ignores whether a button is visible now. opening_
    // is left alone, so Changed still compares with the layout at opening.
    for (const std::string& name : core::DefaultButtonBarNames()) {
        if (name == "|") {
            bar_.push_back({core::kVerticalDivider, -1});
            continue;
        }
        const auto b = std::find_if(bar.buttons.begin(), bar.buttons.end(),
                                    [&](const core::BarButton& x) { return x.name == name; });
        // A default name that the given bar lacks is skipped without a placeholder.
        if (b == bar.buttons.end()) continue;
        if (b->style == core::BarButtonStyle::Divider)
            bar_.push_back({core::kVerticalDivider, -1});
        else if (b->caption.empty())
            bar_.push_back({core::kBlankSpace, -1});
        else
            bar_.push_back({b->caption, b->imageIndex});
    }
    selected_ = -1;
}

std::vector<std::string> ButtonBarEditor::Captions() const {
    std::vector<std::string> captions;
    for (const BarListItem& i : bar_) captions.push_back(i.caption);
    return captions;
}

bool ButtonBarEditor::Changed() const {
    // Compares captions and their order only; a different image index alone does not count as a
    // change.
    return FoldedLayoutText(Captions()) != opening_;
}

std::string FoldedLayoutText(const std::vector<std::string>& captions) {
    std::string text;
    for (const std::string& c : captions) {
        // The range test folds a to z without using the locale, and leaves the bytes of multi-byte
        // characters as they are.
        for (char ch : c) text += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
        // Ending every caption with a line break keeps boundaries apart: the captions "AB" and
        // "A", "B" would otherwise give the same text.
        text += '\n';
    }
    return text;
}

bool ToolBarImageSize::NeedsBuild(bool large) {
    // Neither wanted value is 0, so the first request returns true for either size.
    const int wanted = large ? 1 : 2;
    if (mode_ == wanted) return false;
    // The size is recorded before the caller builds anything, so a caller that gets true has to
    // build: the same request next time returns false.
    mode_ = wanted;
    return true;
}

}  // namespace mainwindow
