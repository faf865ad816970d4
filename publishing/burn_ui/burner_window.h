// burner_window.h — TFCDBurn, the "CD-ROM Burner" window: the files to burn beside their places
// on the disc, the recorder to use, copies, verify, erase, eject and closing the tray. It drives
// the disc burner (TXPBurn) and checks the disc names before each burn.
//
// The main window fills it through AddBurnFile, SetVolumeName, SetSourceSummary and KeepListOrder
// and shows it modally. While a burn or an erase runs the window blocks the system's shutdown and
// sleep (a logind inhibitor) and refuses a log-off.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ui/snap_form.h"
#include "publishing/burn/autoplay.h"
#include "publishing/burn/burn_codes.h"
#include "publishing/burn/media_info.h"
#include "publishing/disc/disc_name_checks.h"

class TLabel;
class TListBox;
class TComboBox;
class TSpeedButton;
class TSpinEdit;
class TCheckBox;
class TTimer;
namespace core {
class SmoothProgressBar;
}

namespace publishing {

class TXPBurn;
class TRecorder;
class TShutdownBlock;

// The three kinds of work the controls are set for.
enum class TBurnWork { Burn, Erase, Verify };

// The posted messages of the window.
inline constexpr UINT WM_BURN_START_AFRESH = 0x401;
inline constexpr UINT WM_BURN_NEXT_COPY = 0x402;
inline constexpr UINT WM_BURN_AFTER_SHOW = 0x403;

class TFCDBurn : public core::TSnapForm {
public:
    explicit TFCDBurn(TComponent* AOwner);
    ~TFCDBurn() override;
    std::string ClassName() const override { return "TFCDBurn"; }

    // ---- what the main window fills the window with
    // Adds the pair unless the disc path is listed already (compared exactly); while the list is
    // sorted the pair lands at the disc path's sorted place.
    void AddBurnFile(const std::string& SourcePath, const std::string& DiscPath);
    void SetVolumeName(const std::string& Name) { VolumeName = Name; }
    void SetSourceSummary(bool allFiles, std::int64_t TotalKB);
    // Later changes (the name checks' renames) keep the order of the lists.
    void KeepListOrder() { sorted_ = false; }
    std::function<void(TFCDBurn* Sender)> OnHelp;

    // ---- the buttons' actions
    void BeginBurnJob();
    void StartBurn(bool NextCopy);
    void VerifyCommand();
    void EraseDisc();
    void CancelClick();
    void EjectClick();
    void CloseTrayClick();

    // ---- the steps behind them
    void FillRecorderList();
    void DrivesChange();
    // The drive of a disc image: the user names an ISO file (a new one is a blank disc, an
    // earlier image takes further sessions) and it becomes the active drive. False when cancelled.
    bool ChooseImageFileDrive();
    // The last item of the drive list, after the recorders.
    static constexpr const char* kImageFileItem = "Disc image file (ISO)\u2026";
    void UpdateEraseButton();
    bool MediaPresent();
    bool WaitForMedia();
    bool VerifyDisc();
    // True when the last verify was stopped before every file was compared.
    bool VerifyCancelled() const { return verifyCancelled_; }
    void ShowMultipleWindowsMessage();
    void SetControls(TBurnWork work, bool idle);
    // The answer to a log-off or shutdown request: always false, after telling the user.
    bool QueryEndSession();
    // False while a burn, an erase or a verify runs.
    bool CloseAllowed() const;
    // True while a burn, an erase or a verify runs (the Burn button is disabled then).
    bool Busy() const;

    // The files and their disc paths (the name checks work on it), shown in ListBoxS and ListBoxD.
    const TDiscList& Files() const { return files_; }
    TXPBurn* Burner() const { return burner_.get(); }
    TRecorder* ActiveRecorder() const;

    // ---- state
    TRotQueryCancel AutoPlay;
    std::string VolumeName = "Tolvaro";
    std::int64_t NeededKB = 800;
    bool StashInUse = false;
    bool Erasing = false;
    bool Finished = false;
    int FlashCount = 0;
    int CopiesTotal = 0;
    int CopiesLeft = 0;
    int BurnStarts = 0;
    UINT AutoPlayMessage = 0;
    TDiscNameDecisions NameDecisions;
    bool BurnDone = false;
    bool CancelVerify = false;
    int Verifying = 0;
    bool AllFiles = false;
    // The waits of WaitForMedia: the longest wait for a disc and each settling pause (tests
    // shorten them).
    int MediaWaitMs = 20000;
    int SettleMs = 1000;

    // ---- controls
    TLabel* Label1 = nullptr;
    TComboBox* cbDrives = nullptr;
    TLabel* LSource = nullptr;
    TLabel* LDest = nullptr;
    TListBox* ListBoxS = nullptr;
    TListBox* ListBoxD = nullptr;
    TSpeedButton* SBBurn = nullptr;
    TSpeedButton* SBVerify = nullptr;
    TSpeedButton* SBErase = nullptr;
    TSpeedButton* SBCancel = nullptr;
    TSpeedButton* SBEject = nullptr;
    TSpeedButton* SBClose = nullptr;
    TSpeedButton* SBHelp = nullptr;
    TSpeedButton* SBExit = nullptr;
    TSpinEdit* SECopies = nullptr;
    TLabel* LCopies = nullptr;
    TLabel* LCopies2 = nullptr;
    TCheckBox* CBVerify = nullptr;
    TCheckBox* xbSimulate = nullptr;
    TLabel* lbMsg = nullptr;
    core::SmoothProgressBar* PB = nullptr;
    TTimer* Timer1 = nullptr;
    TTimer* Timer2 = nullptr;

private:
    void BuildControls();
    void WireBurner();
    void AfterShow();
    void RefillListBoxes();
    void SetStatus(const std::string& text);
    void BurnComplete(HRESULT status);
    void AfterCopy(const std::string& note);
    // The disc's media state, all false when the recorder cannot be asked.
    TMediaInfo Media();
    bool SourcesOnDisc() const;
    bool verifyCancelled_ = false;
    // The screen's cursor before a burn, while the hourglass shows for it.
    bool hourglass_ = false;
    TCursor cursorBeforeBurn_ = 0;
    void Timer1Tick();
    void Timer2Tick();
    void SetProgress(int completed, int total);
    std::string DriveText() const;

    std::unique_ptr<TXPBurn> burner_;
    std::unique_ptr<TShutdownBlock> shutdownBlock_;
    TDiscList files_;
    bool sorted_ = true;
};

}  // namespace publishing
