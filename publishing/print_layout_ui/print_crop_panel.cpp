// print_crop_panel.cpp — the crop panel of the print layout window.
#include "publishing/print_layout_ui/print_crop_panel.h"

#include "controls/crop/image_crop.h"
#include "publishing/print_slots_ui/drop_panel.h"

namespace publishing {

const char* const kCropNoviceHint = "";

TPrintCropPanel::TPrintCropPanel(TComponent* owner, TPrintSlotPage& page, PrintCropPorts ports)
    : TPanel(owner), page_(page), ports_(std::move(ports)) {}

TPrintCropPanel::~TPrintCropPanel() = default;

void TPrintCropPanel::SelectSlot(int) {}
void TPrintCropPanel::SetPhotoSize(double width, double height) {
    page_.PhotoWidth = width;
    page_.PhotoHeight = height;
}
void TPrintCropPanel::UpdateCropAspect() {}
void TPrintCropPanel::ApplyCropToSlots() {}
void TPrintCropPanel::StoreCropInfo() {}
void TPrintCropPanel::RestoreCrop() {}
void TPrintCropPanel::EnterSizeMove() {}
void TPrintCropPanel::ExitSizeMove() {}
void TPrintCropPanel::SplitterCanResize(int&, bool&) {}
void TPrintCropPanel::SplitterMoved(bool) {}
void TPrintCropPanel::SetBlank() {}
void TPrintCropPanel::SetEnabledForPrinting(bool) {}
void TPrintCropPanel::Release() {}
TDropPanel* TPrintCropPanel::Selected() const { return page_.Slot(page_.SelectedSlot); }

}  // namespace publishing
