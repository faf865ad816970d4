// smaller_window.h — TFZarnellSmaller, "Make Dropped photos smaller...": the largest size and the
// JPEG quality of the reduced copies of a drop, the estimate of their average size, and the total
// size of the drop measured by reducing every picture in memory. The drag-out makes the copies
// from the results read after OK.
#pragma once

#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "filetools/smaller/smaller_rules.h"

class TCheckBox;
class TLabel;
class TMemo;
class TPanel;
class TSpinEdit;
namespace controls {
class TxpButton;
class TxpRadioGroup;
class TxpStatusBar;
}  // namespace controls

namespace filetools {

// What the window hands the drag-out after OK.
struct TSmallerResults {
    int MaxWidth = 0, MaxHeight = 0;  // 0 = no limit
    int Quality = 90;                 // 10..97
    bool MaximumQuality = false;
    bool KeepCameraInfo = true;
};

class TFZarnellSmaller : public core::TSnapForm {
public:
    explicit TFZarnellSmaller(TComponent* AOwner);
    std::string ClassName() const override { return "TFZarnellSmaller"; }

    void SetFileList(const std::vector<std::string>& files) { files_ = files; }
    const TSmallerResults& Results() const { return results_; }

    // The controls read into a choice, and the estimate and status after a change.
    TSmallerChoice Choice() const;
    void ChoiceChanged();
    // "&Complete Drop": refused (hint 10) for a custom size under 32, else the results and OK.
    void CompleteDrop();
    // "Show Total DROP Size".
    void ShowTotalSize();

    TLabel* Label1 = nullptr;
    TMemo* Memo1 = nullptr;
    controls::TxpRadioGroup* RGDimensions = nullptr;
    TLabel* LCustom1 = nullptr;
    TLabel* LMaxWidth = nullptr;
    TLabel* LMaxHeight = nullptr;
    TSpinEdit* SEWidth = nullptr;
    TSpinEdit* SEHeight = nullptr;
    TCheckBox* CBLimitWidth = nullptr;
    TCheckBox* CBLimitHeight = nullptr;
    controls::TxpRadioGroup* RGQuality = nullptr;
    TLabel* LCustomQuality = nullptr;
    TSpinEdit* SECustom = nullptr;
    TPanel* PSize = nullptr;
    TLabel* LSize = nullptr;
    TCheckBox* CBQuality = nullptr;
    TCheckBox* CBCamera = nullptr;
    controls::TxpButton* BDrop = nullptr;
    controls::TxpButton* BTotal = nullptr;
    controls::TxpButton* BHelp = nullptr;
    controls::TxpStatusBar* StatusBar1 = nullptr;

private:
    void LimitBoxClick(bool widthBox);
    std::vector<std::string> files_;
    TSmallerResults results_;
    int updating_ = 0;
};

// The window over a drop's files, modal: true on OK with the results filled.
bool AskDropSmallerSettings(const std::vector<std::string>& files, TSmallerResults& results);

}  // namespace filetools
