// form_helpers.cpp — the disabled image list and the repaint of every form.
#include "core/desktop/form_helpers.h"

#include "core/base/bitmap_helpers.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/imglist.h"

namespace core {

// Rebuilds one image list as the disabled look of another and repaints the program's forms; the
// two functions share no state. The target is emptied before the strip is made, so a failed strip
// leaves no old images behind.
void MakeDisabledImageList(const TImageList& source, TImageList& destination) {
    if (&source == &destination) return;
    destination.SetSize(source.Width(), source.Height());
    destination.SetBkColor(source.BkColor());
    destination.SetBlendColor(source.BlendColor());
    destination.SetMasked(source.Masked());
    destination.Clear();
    auto strip = MakeDisabledStrip(source.Width(), source.Height(), source.Count(),
                                   [&source](TCanvas& tile, int index) { source.Draw(tile, 0, 0, index); });
    // White serves as the mask colour, so white pixels of the strip turn transparent.
    if (strip) destination.AddMasked(strip.get(), clWhite);
}

void UpdateAllForms(TForm* form) {
    if (form) form->Update();
    for (int i = 0; i < Screen->FormCount(); ++i) Screen->Forms(i)->Update();
}

}  // namespace core
