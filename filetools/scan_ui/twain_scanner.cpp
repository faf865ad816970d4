// twain_scanner.cpp — the scanner component over SANE.
#include "filetools/scan_ui/twain_scanner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include <QDateTime>
#include <QImage>

#include "controls/xp/xp_button.h"
#include "core/ui/progress_window.h"
#include "filetools/scan/sane_scan.h"
#include "filetools/scan_ui/scan_settings_window.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/unique_fd.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"

namespace filetools {

namespace {
// Scans one page into a bitmap and a file. Acquire picks a source on its first call, opens the
// device, lets the settings window set it up, reads the frames on a worker thread, joins them into
// a bitmap and saves it under a name reserved by creating the file. The folder decides the form:
// the temporary one gets numbered BMP files, any other gets dated PNG files. The source, its title
// and the scan number stay in the component between calls. This limit ends both name searches, so
// a folder full of clashes gives a failure and not an endless loop.
constexpr int kMaxNamesTried = 100000;
}

std::string DefaultScanFolder() {
    return os::CacheHome() + "Brontel/Temp/";
}

std::string DefaultScanSettingsFile() {
    return os::WithSlash(os::SettingsFolder()) + "Scanner.ini";
}

// Attempt 1 adds no number; from attempt 2 on it stands in brackets before the extension.
std::string DatedScanName(const std::string& when, int attempt) {
    return "Scan " + when + (attempt > 1 ? " (" + std::to_string(attempt) + ")" : std::string()) + ".png";
}

// Returns how many files were really removed. Trouble with one file only skips that file, while an
// error in walking the folder ends the loop with the count so far.
int DeleteTempScanFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int deleted = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The shortest match is "~SCAN.bmp", 5 + 4 = 9 characters. Only the extension is compared
        // without regard to case, and whatever stands between prefix and extension is accepted.
        if (name.size() < 9 || name.compare(0, 5, "~SCAN") != 0 ||
            os::AsciiUpper(os::ExtensionOf(name)) != ".BMP")
            continue;
        std::error_code kind;
        // is_regular_file follows links, so a link to a file would pass without the second test.
        if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
        if (fs::remove(it->path(), kind)) ++deleted;
    }
    return deleted;
}

TFZarnellScanSource::TFZarnellScanSource(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellScanSource");
    SetCaption("Select Source");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(380);
    SetClientHeight(240);
    Label1 = NewControl<TLabel>(this, this, "Label1", 10, 8, 360, 18);
    Label1->SetCaption("Sources:");
    ListBox1 = NewControl<TListBox>(this, this, "ListBox1", 10, 28, 360, 160);
    ListBox1->OnDblClick = [this](TObject*) {
        // A double click with no entry selected must not close the window with OK.
        if (ListBox1->ItemIndex() >= 0) SetModalResult(mrOk);
    };
    BOk = NewControl<controls::TxpButton>(this, this, "BOk", 200, 200, 80, 28);
    BOk->SetCaption("Select");
    BOk->SetDefault(true);
    BOk->SetModalResult(mrOk);
    BCancel = NewControl<controls::TxpButton>(this, this, "BCancel", 290, 200, 80, 28);
    BCancel->SetCaption("Cancel");
    BCancel->SetCancel(true);
    BCancel->SetModalResult(mrCancel);
}

// names_ and the list lines are filled in step, because Chosen uses the selected index to get from
// the shown text back to the device name.
void TFZarnellScanSource::SetDevices(const std::vector<std::pair<std::string, std::string>>& devices) {
    names_.clear();
    ListBox1->Clear();
    for (const auto& [name, description] : devices) {
        names_.push_back(name);
        ListBox1->Items().Add(description.empty() ? name : description + " (" + name + ")");
    }
    // With an entry selected from the start, the default button works at once.
    if (!names_.empty()) ListBox1->SetItemIndex(0);
}

std::string TFZarnellScanSource::Chosen() const {
    const int i = ListBox1->ItemIndex();
    // No selection gives an empty name, which SelectSource handles like a cancel.
    return i >= 0 && i < static_cast<int>(names_.size()) ? names_[static_cast<std::size_t>(i)]
                                                         : std::string{};
}

// The slash is added here because Acquire compares this folder with the callback's answer as text.
TTWAIN::TTWAIN(TComponent* AOwner, std::string tempFolder)
    : TComponent(AOwner), tempFolder_(os::WithSlash(tempFolder)) {}

bool TTWAIN::SelectSource(TForm* owner) {
    // Set before anything can fail, so Acquire opens the chooser by itself only once, even if it
    // was cancelled.
    sourceChosen_ = true;
    TSaneSession session;
    if (!session.Ready()) return false;
    std::vector<std::pair<std::string, std::string>> devices;
    for (const TScanDevice& d : session.Devices()) {
        std::string description = d.vendor;
        // Vendor "A" and model "B" give "A B"; without a vendor there is no leading blank.
        if (!d.model.empty()) description += (description.empty() ? "" : " ") + d.model;
        devices.push_back({d.name, description});
    }
    TFZarnellScanSource chooser(owner);
    chooser.SetDevices(devices);
    if (chooser.ShowModal() != mrOk || chooser.Chosen().empty()) return false;
    // Reached only after OK with a device chosen, so a cancel keeps the earlier source.
    source_ = chooser.Chosen();
    sourceTitle_ = source_;
    // A device without a description keeps its plain name as the title.
    for (const auto& [name, description] : devices)
        if (name == source_ && !description.empty()) sourceTitle_ = description + " (" + name + ")";
    return true;
}

bool TTWAIN::ChooseSettings(TForm* owner, TSaneDevice& device) {
    const TScanSettings remembered = LoadScanSettings(SettingsFile, source_);
    // The kept source and mode first: they decide which resolutions and areas are offered.
    for (const std::string& name : ScanSettingNames()) {
        const auto kept = remembered.find(name);
        // The result is not checked: SetOptions tests each remembered value again and falls back
        // to the device's own.
        if (kept != remembered.end()) device.SetOption(name, kept->second);
    }
    TFZarnellScanSettings window(owner);
    window.SetOptions(sourceTitle_.empty() ? source_ : sourceTitle_,
                      device.DescribeOptions(ScanSettingNames()), remembered);
    if (window.ShowModal() != mrOk) return false;
    const TScanSettings chosen = window.Chosen();
    // Goes by ScanSettingNames and not by the map, whose alphabetical order would set "br-x"
    // before "mode", although the mode can change what later options accept.
    for (const std::string& name : ScanSettingNames()) {
        const auto value = chosen.find(name);
        if (value != chosen.end()) device.SetOption(name, value->second);
    }
    // Comes after OK only, so a cancelled window leaves the kept values alone.
    SaveScanSettings(SettingsFile, source_, chosen);
    return true;
}

std::string TTWAIN::ReserveScanName(const std::string& folder) {
    for (int tries = 0; tries < kMaxNamesTried; ++tries) {
        // Rises for taken names too, so the next search starts after them: with 1 and 2 on disk
        // the first scan gets 3 and the next tries 4.
        ++scanNumber_;
        const std::string name = folder + "~SCAN" + std::to_string(scanNumber_) + ".bmp";
        // O_EXCL makes the test and the creation one step, so no other process can take the name
        // in between. The descriptor closes at once and the empty file holds the name.
        if (UniqueFd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)).Valid())
            return name;
        // Any other error, such as a missing folder or no permission, would only repeat with the
        // next number.
        if (errno != EEXIST) return {};
    }
    return {};
}

std::string TTWAIN::ReserveDatedScanName(const std::string& folder) {
    // Taken once before the loop, so the attempts differ only in their suffix.
    const std::string when = QDateTime::currentDateTime().toString("yyyy-MM-dd HH-mm-ss").toStdString();
    for (int attempt = 1; attempt < kMaxNamesTried; ++attempt) {
        ++scanNumber_;
        const std::string name = folder + DatedScanName(when, attempt);
        // Readable by other users, unlike the temporary scans, which are created with 0600.
        if (UniqueFd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)).Valid())
            return name;
        if (errno != EEXIST) return {};
    }
    return {};
}

int TTWAIN::Acquire(TForm* owner, TBitmap& bitmap, std::string& fileName) {
    // A return before a name is reserved therefore leaves it empty; after a failed save it still
    // holds the name that was tried.
    fileName.clear();
    TSaneSession session;
    if (!session.Ready()) return kScanNoManager;
    // The result is not needed, since an empty source_ below covers both a cancel and a failure.
    if (!sourceChosen_) SelectSource(owner);
    if (source_.empty()) return kScanNoPage;
    TSaneDevice device(source_);
    if (!device.Open()) return kScanNoPage;
    // The settings window stands where a TWAIN source shows its own dialog.
    if (AskSettings && !ChooseSettings(owner, device)) return kScanNoPage;
    // Comes after the settings window, so an entry here overrides the user's value of the same
    // name.
    for (const auto& [name, value] : Options) device.SetOption(name, value);

    // The page is read on a worker thread; this thread keeps the progress window alive.
    std::vector<TScanFrame> frames;
    std::string error;
    TScanOutcome outcome = TScanOutcome::Failed;
    bool cancelSent = false;
    {
        core::TFZarnellCancel progress(nullptr);
        progress.ShowProgressWindow("Scanning...", "Cancel", owner);
        // The only value both threads use during the read. The worker sets it after writing
        // `outcome`, and the results are looked at after join.
        std::atomic<bool> done{false};
        std::thread reader([&] {
            outcome = device.ReadPage(frames, error);
            done = true;
        });
        while (!done) {
            progress.ProcessOwnMessages();
            bool cancel = progress.Cancelled;
            // The hook receives the button's state and may change it either way.
            if (WhileScanning) WhileScanning(cancel);
            if (cancel && !cancelSent) {
                // Called from this thread while ReadPage is still running in the other; the flag
                // keeps it to one call.
                device.Cancel();
                cancelSent = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Needed even though `done` is set, because destroying a thread that was not joined
        // terminates the program.
        reader.join();
        progress.Hide();
    }
    // A cancel can reach the device after its last read: the page may then come back whole,
    // but the user asked for none.
    if (cancelSent || outcome != TScanOutcome::Done) return kScanNoPage;
    if (!FramesToBitmap(frames, bitmap, error)) return kScanNoBitmap;

    std::string folder = tempFolder_;
    if (OnAskSaveFolder) OnAskSaveFolder(folder);
    folder = os::WithSlash(folder);
    // Both sides end in a slash by now, so the same folder given without one still counts as
    // temporary.
    const bool temporary = folder == tempFolder_;
    if (temporary) ++tempScans_;
    // Creating a file does not create its folder, so reserving a name in a missing one would fail.
    os::ForceDirectories(folder);
    fileName = temporary ? ReserveScanName(folder) : ReserveDatedScanName(folder);
    if (fileName.empty()) return kScanSaveFailed;
    try {
        // A hook replaces both built-in writers. It and the PNG writer report failure by returning
        // false, the BMP branch by an exception caught below; each way the reserved file is
        // removed.
        if (OnSaveFile) {
            if (!OnSaveFile(fileName, bitmap)) {
                os::DeleteFile(fileName);  // the name reserved for it holds nothing
                return kScanSaveFailed;
            }
        } else if (!temporary) {
            if (!bitmap.toQImage().save(QString::fromStdString(fileName), "PNG")) {
                os::DeleteFile(fileName);
                return kScanSaveFailed;
            }
        } else {
            bitmap.SaveToFile(fileName);
        }
    } catch (const std::exception&) {
        // A write that failed: the file we reserved holds nothing of worth.
        os::DeleteFile(fileName);
        return kScanSaveFailed;
    }
    return kScanSaved;
}

}  // namespace filetools
