// editors_window.h — "Editor's Configuration Setup Window" (TEditorsMenu), in which the user sets
// the five external editors and assigns one to each picture type; its "Quick Pick List"
// (TFZarnellEditorsQP); the "Edit with" menu items; and the editor run itself.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "filetools/editors/editor_settings.h"

class TCheckBox;
class TEdit;
class TImage;
class TImageList;
class TLabel;
class TListBox;
class TMemo;
class TMenuItem;
class TSpinEdit;
namespace controls {
class TxpButton;
}

namespace filetools {

using TEditMenuItems = std::array<TMenuItem*, kEditorCount>;

// Each item: "Edit with: " + the program's file name and its icon as image k of `images` (when
// given), or "Configure Editor Now..." with image `configureImageIndex` for an empty path.
void SetEditWithMenuItems(const TEditMenuItems& items, int configureImageIndex,
                          const std::array<std::string, kEditorCount>& paths, TImageList* images);

class TFZarnellEditorsQP : public core::TSnapForm {
public:
    explicit TFZarnellEditorsQP(TComponent* AOwner);
    std::string ClassName() const override { return "TFZarnellEditorsQP"; }

    void SetPrograms(const std::vector<std::string>& programs);
    // The chosen program (folder + file name of the selected item); empty when none.
    std::string Chosen() const;
    // "Apply": closes with Yes when an item is selected, else says one must be.
    void ApplyClick();

    TLabel* Label1 = nullptr;
    TListBox* ListView1 = nullptr;
    controls::TxpButton* BApply = nullptr;
    controls::TxpButton* BCancel = nullptr;

private:
    std::vector<std::string> programs_;
};

class TEditorsMenu : public core::TSnapForm {
public:
    explicit TEditorsMenu(TComponent* AOwner);
    std::string ClassName() const override { return "TEditorsMenu"; }

    // The "Edit with" items of the main menu, updated after a saved change, and its images.
    void SetMenuItems(const TEditMenuItems& items, TImageList* images);
    // Where the automatic candidates of the quick pick come from.
    TAutoConfigSources Sources = DefaultAutoConfigSources();

    // The window's rules, which its controls call.
    void QuickPick(int slot);  // 0..4
    void ListSelectionChanged();
    void SpinChanged();
    // On closing with OK: the state, the settings file and the menu.
    void StoreOnClose();

    TMemo* Memo1 = nullptr;
    std::array<TLabel*, kEditorCount> Labels{};
    std::array<TEdit*, kEditorCount> Edits{};
    std::array<TCheckBox*, kEditorCount> CBs{};
    std::array<controls::TxpButton*, kEditorCount> Browse{};
    std::array<controls::TxpButton*, kEditorCount> BQuick{};
    std::array<TImage*, kEditorCount> Images{};
    TListBox* ListBox1 = nullptr;
    TSpinEdit* SpinEdit1 = nullptr;
    TLabel* LabelTypes = nullptr;
    TLabel* LabelSpin = nullptr;
    controls::TxpButton* BApply = nullptr;
    controls::TxpButton* SBHelpCrop = nullptr;

private:
    void BuildEditorRow(int slot);
    void RefreshIcon(int slot);
    void FormShow();

    TEditMenuItems menuItems_{};
    TImageList* menuImages_ = nullptr;
    bool settingSpin_ = false;
};

// "Configure All Editors": the window through the one-tool-window guard, shown modally and freed.
void RunEditorsConfiguration(const TEditMenuItems& items, TImageList* images);

// What the editor run calls around the wait.
struct TEditRunHooks {
    std::function<void()> OnBeforeEdit, OnAfterEdit;
    // The action of the hint's button: opens the configuration window.
    std::function<void()> OnConfigure;
};
// EditWithEditor: 0 done (or nothing to do), 1 the editor could not be started, 2 no editor for
// the type. The owner (the main window) is disabled while the editor runs.
int EditWithEditor(TForm* owner, const std::string& fileName, int editorNumber, const TEditRunHooks& hooks,
                   bool noOverwriteWarning);

}  // namespace filetools
