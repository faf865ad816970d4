// print_crop_test_support.cpp — the slot page and the crop panel of the crop panel's tests.
#include "publishing/print_layout_ui/tests/print_crop_test_support.h"

#include <algorithm>

#include "controls/crop/image_crop.h"

namespace print_crop_test {

// Integer division keeps red and green between 0 and 254: x = 399 gives 399 * 255 / 400 = 254. The
// 400 columns share 255 steps, so neighbours can be equal (x = 0 and x = 1 both give red 0), and a
// colour places a pixel only to within a column or two.
TColor RampColor(int x, int y) {
    return RGB(x * 255 / kPhotoW, y * 255 / kPhotoH, 200);
}

bool FakePage::RenderThumbnail(const std::string&, int w, int h, TPicture& picture, int& pw, int& ph) {
    TBitmap b(w, h, pf24bit);
    b.Canvas().Brush().SetColor(clGray);
    b.Canvas().FillRect(TRect(0, 0, w, h));
    picture.SetGraphic(&b);
    pw = kPhotoW;
    ph = kPhotoH;
    return true;
}

bool FakePage::LoadPhoto(const std::string& file, TPicture& picture) {
    // Recorded before the name is checked, so a failed load counts too.
    loads.push_back(file);
    if (file.find("broken") != std::string::npos) return false;
    TBitmap b(kPhotoW, kPhotoH, pf24bit);
    for (int y = 0; y < kPhotoH; ++y)
        for (int x = 0; x < kPhotoW; ++x) b.SetPixelColor(x, y, RampColor(x, y));
    picture.SetGraphic(&b);
    return true;
}

void FakePage::LoadSlotIntoCropPanel(publishing::TDropPanel& slot) {
    // The panel is null until MakePanel has run; until then a selection loads nothing.
    if (panel) panel->SelectSlot(slot.SlotNumber);
}

void CropPanelTest::SetUp() {
    // The hooks are shared by the whole program, so they are kept here for TearDown to put back,
    // and a test's throwing hook cannot reach the next test.
    previousHooks = publishing::SlotEditHooks;
    publishing::SlotEditHooks = {};
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    previousPrompt = core::SetStandardPrompt([this](const std::string& t, std::uint8_t, std::uint16_t) {
        prompts.push_back(t);
        return mrOk;
    });
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 720, 540);
    page.PhotoWidth = 6;
    page.PhotoHeight = 4;
    for (int j = 1; j <= 4; ++j) {
        auto* slot = new publishing::TDropPanel(form.get(), page);  // owned by the form
        slot->SetParent(form.get());
        slot->SlotNumber = j;
        const bool portrait = j == 4;
        slot->SpotRect = portrait ? publishing::TSpotRect{0, 0, 4, 6} : publishing::TSpotRect{0, 0, 6, 4};
        slot->Aspect = portrait ? 4.0 / 6.0 : 1.5;
        slot->Rotated = portrait;
        const int w = portrait ? 80 : 120, h = portrait ? 120 : 80;
        // Two columns, 200 pixels apart: slot 4 lands at (200, 200).
        slot->SetBounds((j - 1) % 2 * 200, (j - 1) / 2 * 200, w, h);
        slot->PrepareBlank(w, h);
        slot->ImageMain->SetVisible(true);
        slot->SetVisible(true);
        page.SlotTable.push_back(slot);
    }
}

void CropPanelTest::TearDown() {
    publishing::SlotEditHooks = previousHooks;
    core::SetStandardPrompt(previousPrompt);
}

void CropPanelTest::MakePanel() {
    panel = new publishing::TPrintCropPanel(form.get(), page, ports);  // owned by the form
    panel->SetParent(form.get());
    panel->SetBounds(420, 0, 290, 520);
    page.panel = panel;
}

void CropPanelTest::Fill(int slot, const std::string& file) {
    Slot(slot).SetPhoto(false, file);
    Slot(slot).SelectSlot();
}

void CropPanelTest::Crop(const TRect& r) {
    panel->ImageCrop1->SetCropRect(r);
    // Called by hand so that the slot's record and thumbnail follow the new rectangle.
    panel->CropChanged();
}

TRect CropPanelTest::Content(publishing::TDropPanel& slot) {
    TBitmap& b = slot.ImageSourceSmall.Bitmap();
    // Starts inside out, so the first non-white pixel sets all four sides; an all-white picture
    // returns it unchanged, with negative sizes.
    TRect box(b.Width(), b.Height(), 0, 0);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.PixelColor(x, y) != clWhite) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                // Right and bottom are exclusive: a lone pixel at (5, 3) gives 5, 3, 6, 4.
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

}  // namespace print_crop_test
