// scan_settings_window.cpp — the scan settings window and the settings kept for each device.
#include "filetools/scan_ui/scan_settings_window.h"

#include <algorithm>

#include "controls/xp/xp_button.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/forms/stdctrls.h"

namespace filetools {

namespace {

// Builds a dialog from whatever options a device describes, and keeps the accepted values in an
// ini file. SetOptions turns each option into a label with a list or an edit, ScanClick lets the
// window close with OK only when every row's value fits, and Chosen then hands the values out as a
// map. The window itself does not touch the file: its caller loads the map before and saves it
// after. Loading and saving swallow std::exception, so a settings file that fails does not stop a
// scan.
constexpr int kRowHeight = 30;
constexpr int kTop = 40;

// Device "test:0" gets the section "Scanner test:0", which keeps the devices' values apart.
std::string SectionOf(const std::string& device) {
    return "Scanner " + device;
}

// The label of an option: its title with the unit.
std::string RowCaption(const TScanOptionInfo& o) {
    // A title "Width" with the unit "mm" gives "Width (mm):", and without a unit "Width:".
    std::string caption = o.title;
    if (!o.unit.empty()) caption += " (" + o.unit + ")";
    return caption + ":";
}

}  // namespace

TScanSettings LoadScanSettings(const std::string& iniFile, const std::string& device) {
    TScanSettings settings;
    try {
        const TIniFile ini(iniFile);
        for (const std::string& name : ScanSettingNames()) {
            const std::string value = ini.ReadString(SectionOf(device), name, "");
            // A missing key reads as the empty default and is left out of the map, so the window
            // falls back to the device's value for it.
            if (!value.empty()) settings[name] = value;
        }
    } catch (const std::exception&) {
        // An unreadable file keeps nothing: the device's own values are offered.
    }
    return settings;
}

void SaveScanSettings(const std::string& iniFile, const std::string& device, const TScanSettings& settings) {
    try {
        TIniFile ini(iniFile);
        // Written name by name; nothing clears the section first.
        for (const auto& [name, value] : settings) ini.WriteString(SectionOf(device), name, value);
    } catch (const std::exception&) {
        // Not kept: the next scan offers the device's values again.
    }
}

TFZarnellScanSettings::TFZarnellScanSettings(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellScanSettings");
    SetCaption("Scan Settings");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(400);
    SetClientHeight(120);
    LDevice = NewControl<TLabel>(this, this, "LDevice", 10, 10, 380, 20);
    BScan = NewControl<controls::TxpButton>(this, this, "BScan", 210, 80, 85, 28);
    BScan->SetCaption("&Scan");
    BScan->SetDefault(true);
    // Unlike Cancel, this button gets no modal result of its own: ScanClick must be able to refuse
    // and keep the window open.
    BScan->OnClick = [this](TObject*) { ScanClick(); };
    BCancel = NewControl<controls::TxpButton>(this, this, "BCancel", 305, 80, 85, 28);
    BCancel->SetCaption("Cancel");
    BCancel->SetCancel(true);
    BCancel->SetModalResult(mrCancel);
}

// Meant for one call per window: rows and controls are added and none are removed.
void TFZarnellScanSettings::SetOptions(const std::string& deviceTitle,
                                       const std::vector<TScanOptionInfo>& options,
                                       const TScanSettings& remembered) {
    LDevice->SetCaption("Device: " + deviceTitle);
    int y = kTop;
    for (const TScanOptionInfo& o : options) {
        Row row;
        row.option = o;
        // Control names come from the option, so "mode" gives the label "Lmode" and the field
        // "Fmode".
        const std::string field = "F" + o.name;
        row.label = NewControl<TLabel>(this, this, "L" + o.name, 10, y + 4, 200, 20);
        row.label->SetCaption(RowCaption(o));
        const auto kept = remembered.find(o.name);
        // A remembered value can stop fitting, for example 600 dpi when the device now ends at
        // 300; then the device's own value goes through ScanValueToOffer.
        const std::string value = kept != remembered.end() && ScanValueFits(o, kept->second)
                                      ? kept->second
                                      : ScanValueToOffer(o, o.value);
        if (!o.choices.empty()) {
            row.choice = NewControl<TComboBox>(this, this, field, 210, y, 180, 24);
            row.choice->SetStyle(csDropDownList);
            for (const std::string& c : o.choices) row.choice->Items().Add(c);
            const auto at = std::find(o.choices.begin(), o.choices.end(), value);
            // A value missing from the list selects the first entry, so the row does not start
            // without a choice.
            row.choice->SetItemIndex(at == o.choices.end() ? 0 : static_cast<int>(at - o.choices.begin()));
        } else {
            row.edit = NewControl<TEdit>(this, this, field, 210, y, 180, 24);
            row.edit->SetCaption(value);
            if (o.hasRange) {
                row.edit->SetHint("From " + ScanNumberText(o.min) + " to " + ScanNumberText(o.max) +
                                  (o.unit.empty() ? "" : " " + o.unit));
                row.edit->SetShowHint(true);
            }
        }
        rows_.push_back(std::move(row));
        y += kRowHeight;
    }
    // With seven rows y ends at 40 + 7 * 30 = 250, which puts the buttons at 260 and makes the
    // window 300 high.
    BScan->SetTop(y + 10);
    BCancel->SetTop(y + 10);
    SetClientHeight(y + 50);
}

// SetOptions creates either the list or the edit for a row, so the one that is not null holds the
// value.
std::string TFZarnellScanSettings::ValueOf(const Row& row) const {
    if (row.choice) return row.choice->Caption();
    return row.edit ? row.edit->Caption() : std::string();
}

TScanSettings TFZarnellScanSettings::Chosen() const {
    TScanSettings settings;
    for (const Row& row : rows_) settings[row.option.name] = ValueOf(row);
    return settings;
}

// Null also when the option exists but is shown as an edit; EditOf is the counterpart.
TComboBox* TFZarnellScanSettings::ChoiceOf(const std::string& name) const {
    for (const Row& row : rows_)
        if (row.option.name == name) return row.choice;
    return nullptr;
}

TEdit* TFZarnellScanSettings::EditOf(const std::string& name) const {
    for (const Row& row : rows_)
        if (row.option.name == name) return row.edit;
    return nullptr;
}

void TFZarnellScanSettings::ScanClick() {
    for (const Row& row : rows_) {
        const std::string value = ValueOf(row);
        // The first value that does not fit ends the check, so the user sees one message at a
        // time.
        if (ScanValueFits(row.option, value)) continue;
        std::string text = "\"" + value + "\" is not a value for " + row.option.title + ".";
        if (row.option.hasRange)
            text += "\r\rPlease enter a number from " + ScanNumberText(row.option.min) + " to " +
                    ScanNumberText(row.option.max) + ".";
        core::AskMessageDlg(text, core::mtWarning, core::mbOK);
        // Leaves without a modal result: the window stays open with the typed text in place.
        return;
    }
    SetModalResult(mrOk);
}

}  // namespace filetools
