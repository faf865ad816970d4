// shortcut_autofix_window.h — TFZarnellShortCuts2 "Auto-Fix Broken SHORTCUT files...": the manual
// auto-fix of the classes before 2000, where the monitor keeps no shortcut store. It scans the
// chosen roots for shortcut files and repairs them from the shortcut journal's lines, asking per
// shortcut with TFZarnellShortCuts3. RunShortcutAutoFixWindow is the monitor's B98Update flow.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "monitor/shortcuts/autofix_rules.h"

class TLabel;
class TMemo;
class TButton;
class TComboBox;

namespace controls {
class TDsFancyButton;
class TxpRadioGroup;
}  // namespace controls
namespace core {
class SmoothProgressBar;
}
namespace journal {
class RenameJournals;
}

namespace monitor {

class TFZarnellShortCuts2 : public core::TSnapForm {
public:
    explicit TFZarnellShortCuts2(TComponent* owner);

    TLabel* Label1 = nullptr;
    TMemo* Memo1 = nullptr;
    controls::TxpRadioGroup* RGWhere = nullptr;
    TComboBox* CBDrives = nullptr;
    TButton* BDrives = nullptr;
    TButton* BStart = nullptr;
    core::SmoothProgressBar* GStatus = nullptr;
    TLabel* LAction = nullptr;
    TLabel* LStatus = nullptr;
    TButton* BCancelPath = nullptr;
    controls::TDsFancyButton* DsFancyButton2 = nullptr;
    controls::TDsFancyButton* DsFancyButton3 = nullptr;

    // The journal lines to use.
    std::vector<std::string> JournalLines;
    // The choice for one shortcut (AskShortcutChoice unless set).
    std::function<int(const std::string& path)> OnChoose;

    // RGWhere's handling of its item: ALL fills CBDrives with the fixed drives.
    void WhereChanged();
    // BDrives: the drive and network-folder picker over the current list.
    void PickDrives();
    // BStart: the scan-and-fix run; closes with OK on success.
    void StartFix();
    // The run itself; true on success.
    bool ScanAndFix();
    // What the last run updated.
    const AutoFixOutcome& Outcome() const { return outcome_; }

private:
    void ShowProgress(bool on);
    std::string Fitted(TLabel* label, const std::string& text) const;
    bool cancelPath_ = false;
    bool running_ = false;
    bool askingCancel_ = false;
    AutoFixOutcome outcome_;
};

// B98Update's window: the shortcut journal is read and emptied; its lines without moved shortcut
// files go to the window, shown modally unless none is left; Cancel puts every line read back.
// Empty journals: journal::Journals().
void RunShortcutAutoFixWindow(journal::RenameJournals* journals = nullptr);

}  // namespace monitor
