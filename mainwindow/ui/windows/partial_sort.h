// partial_sort.h — TFZarnellPartial, "Enter Partial FileName Sort Options": sample names of a
// list with the slice that a start position and a length cut from each, set by the two spin
// edits or by highlighting characters of a sample. The caller reads SEStart and SELength after
// Apply. The sampling and slice rules are model/sort_orders'.
#pragma once

#include <string>
#include <vector>

#include "core/ui/snap_form.h"

class TButton;
class TLabel;
class TMemo;
class TPanel;
class TSpinEdit;

namespace mainwindow {

class TFZarnellPartial : public core::TSnapForm {
public:
    explicit TFZarnellPartial(TComponent* AOwner);
    ~TFZarnellPartial() override;

    // The sample lines of `names` (full file names), then the highlighting.
    void LoadSamples(const std::vector<std::string>& names);
    // Colours the slice of every sample and lists the slices in Memo2.
    void HighlightSlices();
    // The user's selection in RichEdit1 became the slice (ignored while busy).
    void SelectionChanged();
    // The characters of line `line` from column `from` to `to` selected, as a drag would (the
    // anchor at `from`); either may be the larger.
    void SelectInSamples(int line, int from, int to);

    TPanel* PMain = nullptr;
    TPanel* PSamples = nullptr;
    TLabel* LSamples = nullptr;
    TMemo* RichEdit1 = nullptr;
    TLabel* LSlices = nullptr;
    TMemo* Memo2 = nullptr;
    TLabel* LStart = nullptr;
    TSpinEdit* SEStart = nullptr;
    TLabel* LLength = nullptr;
    TSpinEdit* SELength = nullptr;
    TButton* BOk = nullptr;
    TButton* BCancel = nullptr;

private:
    int longest_ = 0;
    int busy_ = 0;   // selection changes are ignored while positive
    int guard_ = 0;  // the highlighting is not redone while positive
};

}  // namespace mainwindow
