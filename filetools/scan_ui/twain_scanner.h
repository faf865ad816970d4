// twain_scanner.h — TTWAIN, one scanned page into a bitmap and a file, over SANE: the source
// chooser is a modal list of the devices SANE finds; before each page the scan settings window
// offers the device's source, mode, resolution and area (kept for each device); the page is read
// off the window's thread under the progress window, whose Cancel stops the device. A page saved
// in the temporary folder is a numbered "~SCAN" + n + ".bmp"; in any other folder it is a PNG
// named after the time of the scan ("Scan 2026-12-18 10-04-05.png").
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/ui/snap_form.h"
#include "platform/vcl/base/components.h"

class TBitmap;
class TListBox;
class TLabel;
namespace controls {
class TxpButton;
}

namespace filetools {

class TSaneDevice;

// Result codes of Acquire.
inline constexpr int kScanNoBitmap = 0;
inline constexpr int kScanNoPage = 1;
inline constexpr int kScanSaved = 2;
inline constexpr int kScanSaveFailed = 3;
inline constexpr int kScanNoManager = 4;

// The folder scans are kept in until the user deletes them: $XDG_CACHE_HOME/Brontel/Temp/.
std::string DefaultScanFolder();
// The file each device's scan settings are kept in: Scanner.ini in the settings folder.
std::string DefaultScanSettingsFile();
// The name of a scan saved at `when` (local time, "yyyy-MM-dd HH-mm-ss"): "Scan " + when + ".png",
// or with " (2)", " (3)" … for the n-th try.
std::string DatedScanName(const std::string& when, int attempt);

// Deletes every "~SCAN*.BMP" (extension in any case) directly in `folder`; answers how many.
int DeleteTempScanFiles(const std::string& folder);

// The modal source list.
class TFZarnellScanSource : public core::TSnapForm {
public:
    explicit TFZarnellScanSource(TComponent* AOwner);
    std::string ClassName() const override { return "TFZarnellScanSource"; }
    void SetDevices(const std::vector<std::pair<std::string, std::string>>& devices);  // name, description
    std::string Chosen() const;

    TLabel* Label1 = nullptr;
    TListBox* ListBox1 = nullptr;
    controls::TxpButton* BOk = nullptr;
    controls::TxpButton* BCancel = nullptr;

private:
    std::vector<std::string> names_;
};

class TTWAIN : public TComponent {
public:
    explicit TTWAIN(TComponent* AOwner, std::string tempFolder = DefaultScanFolder());

    // The source chooser; the source counts as chosen whatever the answer. True when one was
    // picked.
    bool SelectSource(TForm* owner);
    // One page into `bitmap`, saved; fileName names the file on result 2.
    int Acquire(TForm* owner, TBitmap& bitmap, std::string& fileName);

    int ScanNumber() const { return scanNumber_; }
    int TempScans() const { return tempScans_; }
    const std::string& TempFolder() const { return tempFolder_; }
    const std::string& Source() const { return source_; }

    // May change the folder a scan is saved in (it receives the temporary folder).
    std::function<void(std::string& folder)> OnAskSaveFolder;
    // When set, saves the page instead of the component; false means the save failed.
    std::function<bool(const std::string& fileName, const TBitmap& image)> OnSaveFile;
    // Device options set before each scan, by name ("mode" = "Color" …).
    std::vector<std::pair<std::string, std::string>> Options;
    // Called at every poll while the page is read (tests press Cancel here).
    std::function<void(bool& cancel)> WhileScanning;
    // Shows the scan settings window before each page (Cancel there gives result 1).
    bool AskSettings = true;
    // Where each device's settings are kept.
    std::string SettingsFile = DefaultScanSettingsFile();

private:
    // Reserves the next free "~SCAN" + n + ".bmp" by an exclusive create; empty when none.
    std::string ReserveScanName(const std::string& folder);
    // Reserves "Scan <date time>.png" (or the first free " (n)" form) by an exclusive create.
    std::string ReserveDatedScanName(const std::string& folder);
    // The settings window, and the chosen settings set on the device; false when cancelled.
    bool ChooseSettings(TForm* owner, TSaneDevice& device);

    std::string tempFolder_;
    std::string source_;
    std::string sourceTitle_;
    bool sourceChosen_ = false;
    int scanNumber_ = 0;
    int tempScans_ = 0;
};

}  // namespace filetools
