// button_bar_edit.h — the rules of the button-bar configuration window, free of widgets: the
// list of buttons that can be placed, the list that becomes the bar, where a drop lands, the
// divider, spacer and delete actions with their refusals, the default layout and the change
// test. The window mirrors the two lists into its list views.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/settings/button_bar_layout.h"

namespace mainwindow {

struct BarListItem {
    std::string caption;
    int image = -1;  // none for dividers and spaces
    bool operator==(const BarListItem&) const = default;
};

// Drops this close to the top of a list, where no item lies, go first.
inline constexpr int kDropTopMargin = 15;

// Where a drop inserts: the index of the item under the drop point; when there is none, the end
// when the point lies more than 15 pixels below the list's top or the list is empty, else the
// first place.
int DropInsertIndex(int itemUnder, int y, int count);

enum class BarEditRefusal { None, DividerNeedsSelection, SpacerNeedsSelection, DeleteNeedsSelection };
// The information text of a refusal.
std::string RefusalText(BarEditRefusal refusal);

class ButtonBarEditor {
public:
    // The buttons that can be placed (designed buttons of tag 0 or 1 that are not dividers, in
    // bar order) and the bar as shown (visible buttons; a divider or a button without caption
    // becomes its placeholder text). The layout at opening is remembered.
    void Open(const core::ButtonBar& bar);

    const std::vector<BarListItem>& Available() const { return available_; }
    const std::vector<BarListItem>& Bar() const { return bar_; }
    int Selected() const { return selected_; }
    void Select(int index);

    // A copy of available item `from` inserted where the drop lands; false when nothing moved.
    bool DropFromAvailable(int from, int itemUnder, int y);
    // Bar item `from` moved to where the drop lands (nothing on an empty list).
    bool DropWithinBar(int from, int itemUnder, int y);
    BarEditRefusal InsertDivider();
    BarEditRefusal InsertSpacer();
    // Removes the selected item and selects the one that took its place, or the new last one.
    BarEditRefusal DeleteSelected();
    // The designed default layout (core::DefaultButtonBarNames) with the captions of `bar`.
    void Defaults(const core::ButtonBar& bar);

    std::vector<std::string> Captions() const;
    // The captions differ from the layout at opening (as one text of lines, case ignored).
    bool Changed() const;

private:
    BarEditRefusal InsertPlaceholder(const char* text, BarEditRefusal refusal);
    std::vector<BarListItem> available_, bar_;
    std::string opening_;
    int selected_ = -1;
};

// The captions joined by line breaks, upper-cased ASCII, for the change test.
std::string FoldedLayoutText(const std::vector<std::string>& captions);

// Which size the derived tool-bar image lists were last built for: 0 not built, 1 enlarged,
// 2 normal; a request rebuilds only when the size differs.
class ToolBarImageSize {
public:
    // True when lists for this size must be built now (and remembers it).
    bool NeedsBuild(bool large);
    int Mode() const { return mode_; }

private:
    int mode_ = 0;
};

}  // namespace mainwindow
