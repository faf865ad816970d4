// pick_alt_window.h — TFZarnellPickAltIE, "Pick ALTernate Internet Browser & Editor programs":
// the web gallery's alternate browser and up to three HTML editors with their options.
#pragma once

#include <array>
#include <string>

#include "core/ui/snap_form.h"

class TEdit;
class TImage;
class TLabel;
class TMemo;
namespace controls {
class TxpButton;
}

namespace filetools {

class TFZarnellPickAltIE : public core::TSnapForm {
public:
    explicit TFZarnellPickAltIE(TComponent* AOwner);
    std::string ClassName() const override { return "TFZarnellPickAltIE"; }

    // The settings file read at show and written on save.
    void SetIniFileName(const std::string& path) { iniFile_ = path; }
    // Low byte 1 browser, 2 editor; high byte the editor number (the gallery's menu tag).
    void SetFocusRequest(int request) { focusRequest_ = request; }

    // "&Save Settings": the edits into the settings, written; closes with OK.
    void SaveClick();

    // Edit1 the browser, Edit2..Edit4 the editors; EParm1..EParm4 their options.
    std::array<TEdit*, 4> Edits{};
    std::array<TEdit*, 4> EParms{};
    std::array<TImage*, 4> Images{};
    std::array<controls::TxpButton*, 4> Browse{};  // Button1, Button4, Button5, Button6
    TLabel* LabelBrowser = nullptr;
    TLabel* LabelEditors = nullptr;
    TMemo* Memo1 = nullptr;
    controls::TxpButton* Button2 = nullptr;  // "&Save Settings"
    controls::TxpButton* Button3 = nullptr;  // "&Cancel"

private:
    void BuildRow(int row, int y);
    void FormShow();
    void RefreshIcon(int row);

    std::string iniFile_;
    int focusRequest_ = 0;
};

// The window shown modally on `iniPath` with the focus request; the settings re-read afterwards.
// True when saved.
bool RunPickAlternatePrograms(const std::string& iniPath, int focusRequest);

}  // namespace filetools
