// cache_options_window.h — TFZarnellCacheForm, "Image/Thumbnail Caching Options": the settings of
// the program's picture cache (on or off, its drive, how many pictures, the free space kept, the
// smallest picture cached), what the caches use now, the drive write test, and the thumbnail
// cache's compact and delete. The rules are model/cache_options'.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "mainwindow/model/cache_options.h"
#include "platform/os/drive_probe.h"

class QProgressBar;
class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
class TPanel;
class TSpeedButton;
class TTimer;

namespace browser {
class TCacheFile;
}
namespace controls {
class TxpCoolTrackBar;
}

namespace mainwindow {

class TFZarnellCacheForm : public core::TSnapForm {
public:
    explicit TFZarnellCacheForm(TComponent* AOwner);
    ~TFZarnellCacheForm() override;

    // What the window works on; the defaults are the program's. Load() reads them again.
    std::shared_ptr<browser::TCacheFile> Cache;
    os::DiskSpaceCall DiskSpace;
    std::function<std::vector<std::string>()> ListDrives;  // fixed and network drives, with "/"
    std::function<std::int64_t()> NowMs;
    std::string TempFolder;
    // Fills the drive box and the controls from the cache, then takes the snapshot.
    void Load();

    // The buttons' handlers.
    void BApplyClick();
    void BDefaultsClick();
    void BTestClick();
    void BCompactClick();
    void BDeleteCacheClick();
    void BClearClick();
    void RefreshUsage();
    TFCacheState State() const;
    bool Changed() const { return State() != snapshot_; }
    // The drive the cache uses now (the mount point holding its folder, with "/").
    std::string CurrentDrive() const;
    std::string DriveOf(const std::string& path) const;

    TCheckBox* CBCache = nullptr;
    TPanel* PBottom = nullptr;
    TCheckBox* CBDriveAuto = nullptr;
    TComboBox* CBDrive = nullptr;
    TLabel* LDrive = nullptr;
    controls::TxpCoolTrackBar* CTBFiles = nullptr;
    controls::TxpCoolTrackBar* CTBSpace = nullptr;
    controls::TxpCoolTrackBar* CTBMegaPixels = nullptr;
    TLabel* LFiles = nullptr;
    TLabel* LSpace = nullptr;
    TLabel* LMegaPixels = nullptr;
    TLabel* LDriveUsed = nullptr;
    TLabel* LUsage = nullptr;
    TLabel* LUsageFiles = nullptr;
    TLabel* LThumbCache = nullptr;
    TButton* BApply = nullptr;
    TButton* BDefaults = nullptr;
    TButton* BTest = nullptr;
    TButton* BCompact = nullptr;
    TButton* BDeleteCache = nullptr;
    TButton* BClear = nullptr;
    TSpeedButton* SBHelp = nullptr;
    QProgressBar* Gauge1 = nullptr;
    TTimer* Timer1 = nullptr;
    // The results of the last drive test.
    std::vector<DriveTestResult> LastTest;

private:
    void BuildControls();
    void LoadControls();
    void ShowDriveFree();
    void SliderLabels();
    bool CheckDrive();
    void StoreSettings();
    std::uint64_t FreeBytes(const std::string& path) const;
    std::string ChosenDrive() const;
    TFCacheState snapshot_;
};

// Opens the window, or brings the open one to the front.
void ShowCachingOptions(TComponent* owner);
// The open window, or nullptr.
TFZarnellCacheForm* OpenCachingOptions();

}  // namespace mainwindow
