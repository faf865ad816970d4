// scan_settings_window.h — "Scan Settings": before a page is read, the device's own options that
// decide the scan (source, colour mode, resolution and the scan area), each with the values the
// device offers, and the settings each device was last scanned with.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "filetools/scan/sane_scan.h"

class TComboBox;
class TEdit;
class TLabel;
namespace controls {
class TxpButton;
}

namespace filetools {

// The settings of one device by option name ("resolution" -> "300").
using TScanSettings = std::map<std::string, std::string>;

// The settings a device was last scanned with, kept in the ini file `iniFile` (a section for
// each device); empty when there are none.
TScanSettings LoadScanSettings(const std::string& iniFile, const std::string& device);
void SaveScanSettings(const std::string& iniFile, const std::string& device, const TScanSettings& settings);

class TFZarnellScanSettings : public core::TSnapForm {
public:
    explicit TFZarnellScanSettings(TComponent* AOwner);
    std::string ClassName() const override { return "TFZarnellScanSettings"; }

    // One row for each option; a remembered value that the option takes is shown in place of
    // the device's own.
    void SetOptions(const std::string& deviceTitle, const std::vector<TScanOptionInfo>& options,
                    const TScanSettings& remembered);
    // The values shown now, by option name.
    TScanSettings Chosen() const;
    // The field of an option (a list or an edit); null when the device has no such option.
    TComboBox* ChoiceOf(const std::string& name) const;
    TEdit* EditOf(const std::string& name) const;
    // "Scan": closes with OK when every value fits its option; otherwise says which does not.
    void ScanClick();

    TLabel* LDevice = nullptr;
    controls::TxpButton* BScan = nullptr;
    controls::TxpButton* BCancel = nullptr;

private:
    struct Row {
        TScanOptionInfo option;
        TLabel* label = nullptr;
        TComboBox* choice = nullptr;
        TEdit* edit = nullptr;
    };
    std::string ValueOf(const Row& row) const;
    std::vector<Row> rows_;
};

}  // namespace filetools
