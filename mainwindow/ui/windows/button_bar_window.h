// button_bar_window.h — TFZarnellButtonBar, "Button Bar Configuration": the buttons that can be
// placed on the left, the bar as it will be on the right; buttons are dragged across or within
// the right list, dividers and spaces inserted, items deleted, the default layout restored.
// Apply stores the layout and has the bar rebuilt. The rules are model/button_bar_edit's.
#pragma once

#include <functional>

#include "core/settings/button_bar_layout.h"
#include "core/ui/snap_form.h"
#include "mainwindow/model/button_bar_edit.h"

class QListWidget;
class TButton;
class TImageList;
class TLabel;

namespace mainwindow {

class TFZarnellButtonBar : public core::TSnapForm {
public:
    explicit TFZarnellButtonBar(TComponent* AOwner);
    ~TFZarnellButtonBar() override;

    // The bar being configured and whether it shows large buttons; given before showing.
    void SetToolBar(core::ButtonBar* bar, bool large);
    bool Large() const { return large_; }
    // The pictures of the buttons (may be null).
    TImageList* Images = nullptr;
    // Called after the layout was stored, to rebuild the bar from it.
    std::function<void()> OnRebuild;

    // Fills both lists from the bar (the show handler).
    void FillLists();
    // A drop on the right list at `y` (pixels from its top) over item `itemUnder` (-1: none),
    // dragged from the left list (its selected item) or within the right one.
    void DropOnBar(bool fromAvailable, int itemUnder, int y);
    void BDividerClick();
    void BSpacerClick();
    void BDeleteClick();
    void BDefaultClick();
    // Stores the layout and rebuilds the bar; false when it could not be stored.
    bool ApplyLayout();
    const ButtonBarEditor& Editor() const { return editor_; }

    QListWidget* ListView1 = nullptr;
    QListWidget* ListView2 = nullptr;
    TButton* BDivider = nullptr;
    TButton* BSpacer = nullptr;
    TButton* BDelete = nullptr;
    TButton* BDefault = nullptr;
    TButton* BApply = nullptr;
    TButton* BCancel = nullptr;

private:
    void ShowBar();
    void Refuse(BarEditRefusal refusal);
    core::ButtonBar* bar_ = nullptr;
    bool large_ = false;
    bool closingAsked_ = false;
    ButtonBarEditor editor_;
};

}  // namespace mainwindow
