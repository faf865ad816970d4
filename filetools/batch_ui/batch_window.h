// batch_window.h — TFZarnellBatch, "Batch Operation Options": the six adjustment steps of a batch
// run in their order, the output format and its quality, the camera information, the destination
// folder and the text appended to the output names. The main window's batch run reads the
// choices through GetOptions and owns the run.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "filetools/batch/batch_options.h"

class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TMemo;
class TSpinEdit;
namespace controls {
class TxpButton;
class TxpRadioGroup;
}  // namespace controls

namespace filetools {

// The window's GetOptions, handed to the continue event while the window is still open.
using TBatchGetOptions = std::function<void(TBatchOptions& options)>;
// Called when Continue is pressed with a valid append text; setting Continue to false keeps the
// window open.
using TBatchContinueEvent = std::function<void(bool& Continue, const TBatchGetOptions& getOptions)>;

class TFZarnellBatch : public core::TSnapForm {
public:
    explicit TFZarnellBatch(TComponent* AOwner);
    std::string ClassName() const override { return "TFZarnellBatch"; }

    // The source folder (also the first browse folder), the tagged files and the continue event.
    void Setup(const std::string& folder, const std::vector<std::string>& files,
               TBatchContinueEvent onContinue);
    // The choices in the order the batch run reads them; Quality is left as it is for ".BMP" and
    // ".PNG". May be called after the window closed.
    void GetOptions(TBatchStep& step1, TBatchStep& step2, TBatchStep& step3, TBatchStep& step4,
                    TBatchStep& step5, TBatchStep& step6, std::string& folder, std::string& extension,
                    bool& keepExif, int& quality, std::string& appendText,
                    std::vector<std::string>& files) const;
    void GetOptions(TBatchOptions& options) const;

    // The events of the controls (public so that tests can run them as the user would).
    void StepComboChanged(int index);
    void FormatConversionClicked();
    void ExtensionChanged();
    void JpegQualityChanged();
    void DestinationClicked();
    void BrowseClicked();
    void ContinueClicked();

    TMemo* Memo1 = nullptr;
    std::array<TLabel*, 6> LOrder{};
    std::array<TComboBox*, 6> CBOrder{};
    TCheckBox* CBFormatConversion = nullptr;
    TComboBox* CBExtension = nullptr;
    TComboBox* CBJPG = nullptr;
    TLabel* LJPG = nullptr;
    TSpinEdit* SEJPG = nullptr;
    TComboBox* CBGIF = nullptr;
    TCheckBox* CBKeepExif = nullptr;
    controls::TxpRadioGroup* RGFolder = nullptr;
    TEdit* EPath = nullptr;
    controls::TxpButton* BBrowse = nullptr;
    TEdit* EAppend = nullptr;
    controls::TxpButton* BContinue = nullptr;
    controls::TxpButton* BCancel = nullptr;
    controls::TxpButton* SBHelp3 = nullptr;

private:
    void CloseCheck(bool& canClose);
    std::string sourceFolder_;
    std::string browseFolder_;
    std::vector<std::string> files_;
    TBatchContinueEvent onContinue_;
    bool asking_ = false;
};

// The window over the source folder and the tagged files, shown modally (at most one at a time):
// true when it closed with OK, with the options filled. `mayContinue` answers the continue event
// with the options as they stand; false keeps the window open.
bool AskBatchOptions(const std::string& folder, const std::vector<std::string>& files,
                     const std::function<bool(const TBatchOptions& options)>& mayContinue,
                     TBatchOptions& options);

}  // namespace filetools
