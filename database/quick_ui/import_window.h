// import_window.h — TFZarnellImport, "Import Fields Selection...": the user says which column of a
// CSV import file feeds which target field and how the letter case of each text is treated. The
// caller fills it (LoadImportFields), shows it modally and, after "Apply", reads the choices back
// (GetFieldAssignments); the import itself is the caller's.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/ui/snap_form.h"
#include "database/quick/import_fields.h"

class TLabel;
class TListBox;
namespace controls {
class TDsFancyButton;
class TxpButton;
class TxpPanel;
}  // namespace controls
namespace core {
class TCheckListBoxFix;
}

namespace database {

class TFZarnellImport : public core::TSnapForm {
public:
    explicit TFZarnellImport(TComponent* AOwner);

    // The target fields, the first data lines of the file (cut to 1,000 here) and its header line.
    void LoadImportFields(const std::vector<std::string>& targetFields, std::vector<std::string>& dataLines,
                          const std::string& headerLine);
    // Per target field its name and the index of its chosen import row; the import rows with their
    // objects; per target field its case rule (0 leave, 1 lower, 2 upper/lower).
    void GetFieldAssignments(std::vector<std::pair<std::string, int>>& targetFields,
                             std::vector<TImportRow>& importRows, std::vector<int>& caseRules) const;

    void FormShow();
    // WM_USER + 1: the automatic mapping by the header's names.
    void AutoMap();
    // A click on an import row: it feeds the selected target field.
    void ImportRowClick();
    // The selected target field shows its import row.
    void TargetRowSelected();
    void ApplyClick();
    // The "Imported From" list, rebuilt; the case rules are taken from the check marks.
    void RefreshView();
    const TImportMapping& Mapping() const { return mapping_; }

    controls::TxpPanel* xpPanel1 = nullptr;
    core::TCheckListBoxFix* CLBFieldsReal = nullptr;
    TListBox* CLBFieldsImport = nullptr;
    TListBox* LBImportData = nullptr;
    TListBox* LVFields = nullptr;  // two columns: "Field Names", "Imported From"
    TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label7 = nullptr, *Label8 = nullptr,
           *Label9 = nullptr, *LData = nullptr, *LHeader = nullptr;
    controls::TxpButton *BOk = nullptr, *BCancel = nullptr;
    controls::TDsFancyButton* SBHelp1 = nullptr;

private:
    TImportMapping mapping_;
    int selectingImportRow_ = 0;
    int assigningImportRow_ = 0;
};

}  // namespace database
