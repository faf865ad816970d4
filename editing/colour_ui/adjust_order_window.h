// adjust_order_window.h — TFZarnellAdjustOrder, "Order Of Adjustments Processing": the twelve
// colour steps in processing order, re-ordered by dragging a name onto another. Every drop
// publishes the order to the owner's callback.
#pragma once

#include <functional>
#include <vector>

#include "core/ui/snap_form.h"
#include "editing/colour/adjust_order.h"

class TButton;
class TLabel;
class TListBox;
class TSpeedButton;

namespace editing {

class TFZarnellAdjustOrder : public core::TSnapForm {
public:
    using TOrderCallback = std::function<void(TFZarnellAdjustOrder* dialog)>;

    explicit TFZarnellAdjustOrder(TComponent* AOwner);
    ~TFZarnellAdjustOrder() override;

    void SetChangeCallback(TOrderCallback callback) { callback_ = std::move(callback); }
    // The list as the owner fills it (names with their step ids), without publishing.
    void FillOrder(const std::vector<TOrderItem>& items);
    // default list := current list; the list box shows it.
    void AdoptAsDefaultOrder();
    // The default names and ids back into the list box, then PublishOrder.
    void RestoreDefaultOrder();
    // The current list from the list box, then the callback.
    void PublishOrder();

    const std::vector<TOrderItem>& CurrentOrder() const { return current_; }
    const std::vector<TOrderItem>& DefaultOrder() const { return default_; }
    TStepOrder StepOrder() const { return StepOrderOf(current_); }

    // A drag over the list at a client point is accepted over an item.
    bool AcceptsDropAt(TPoint p) const;
    // The selected item dropped onto item `target` (moved by the drop rule), then published.
    void DropOnto(int target);

    TLabel* Label1 = nullptr;
    TListBox* ListBox1 = nullptr;
    TButton* BClose = nullptr;
    TButton* BDefault = nullptr;
    TSpeedButton* SBHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<TOrderItem> ListItems() const;
    void ShowItems(const std::vector<TOrderItem>& items);
    std::vector<TOrderItem> current_;
    std::vector<TOrderItem> default_;
    TOrderCallback callback_;
    int dragFrom_ = -1;
    TPoint dragStart_;
};

}  // namespace editing
