// filter_window.h — TFZarnellFilter, the modal window "Filter File Types..." where the user
// chooses which file types the file list shows: a report list with a check box per type,
// Check All, Un-Check All, Flip Checkmarks, Apply (refused while nothing is checked) and Help,
// which opens the help tips at "filter".
//
// The main window fills it with LoadFileTypes, shows it modally and, after mrOk, reads the
// choice back with GetFileTypes.
#pragma once

#include <string>
#include <vector>

#include "browser/filter/file_type_filter.h"
#include "core/ui/snap_form.h"

class QTreeWidget;
class TLabel;
namespace controls {
class TxpButton;
class TxpPanel;
class TDsFancyButton;
}  // namespace controls

namespace browser {

// The two-column list with check boxes ("File Type", "File Extensions"), read-only, whole rows.
class FileTypeListView : public TWinControl {
public:
    explicit FileTypeListView(TComponent* AOwner);
    void SetRows(const std::vector<FileTypeRow>& rows);
    // The rows with the check marks as they stand now.
    std::vector<FileTypeRow> Rows() const;
    int Count() const;
    bool Checked(int index) const;
    void SetChecked(int index, bool value);
    QTreeWidget* QtList() const { return list_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QTreeWidget* list_;
};

class TFZarnellFilter : public core::TSnapForm {
public:
    explicit TFZarnellFilter(TComponent* AOwner);

    void LoadFileTypes(const std::string& AllTypes, const std::string& CheckedTypes);
    void GetFileTypes(std::string& Masks, std::string& CheckedTypes) const;

    void CheckAll();
    void UnCheckAll();
    void Flip();

    controls::TxpPanel* xpPanel1 = nullptr;
    TLabel* Label1 = nullptr;
    FileTypeListView* ListView1 = nullptr;
    controls::TDsFancyButton* BApply = nullptr;
    controls::TDsFancyButton* BCancel = nullptr;
    controls::TDsFancyButton* SBHelp = nullptr;
    controls::TxpButton* BCheckAll = nullptr;
    controls::TxpButton* BUnCheckAll = nullptr;
    controls::TxpButton* BFlip = nullptr;
};

inline constexpr const char* kFilterNothingChecked =
    "You NEED to have at least ONE file type checked. Otherwise the files list will not show any files to "
    "display!";

}  // namespace browser
