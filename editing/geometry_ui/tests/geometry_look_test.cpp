// geometry_look_test.cpp — not tests: each window on a generated photo, saved as a picture of the
// window for a look at it (run with --gtest_also_run_disabled_tests; the files go to
// $K7_SHOT_DIR, default the temporary folder).
#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>
#include <cstdlib>

#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_tabs.h"
#include "editing/geometry_ui/shear_window.h"
#include "editing/geometry_ui/zoom_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

// Draws a made-up landscape, brings the resize and shear windows into chosen states and writes a
// picture of each state to disk. The tests carry the DISABLED_ prefix, so a normal run skips them.
// Each one builds a window, gives it its data, shows it, moves some controls and calls Save, which
// lets pending events run before it grabs the form.
std::unique_ptr<TBitmap> Landscape(int w, int h) {
    auto photo = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = photo->ScanLine(y) + 3 * x;
            // The horizon is a sine wave around 62% of the height. At 900 x 600 it swings 42 rows
            // either side of row 372, and x / 90 runs to about 10 radians, roughly one and a half
            // waves.
            const double hill = h * 0.62 + h * 0.07 * std::sin(x / (w / 10.0));
            // Clamping first matters because converting an out-of-range double to a byte is
            // undefined.
            const auto level = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); };
            if (y > hill)
                p[0] = level(30), p[1] = level(90 + (h - y) * 100.0 / h), p[2] = level(50 + x * 40.0 / w);
            else
                p[0] = level(235 - y * 40.0 / h), p[1] = level(170 - y * 30.0 / h),
                p[2] = level(90 + y * 60.0 / h);
        }
    return photo;
}

void Save(TForm& form, const std::string& name) {
    // Showing and changing controls leaves events queued; without these rounds the grab could
    // catch a half-drawn window.
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    const char* dir = std::getenv("K7_SHOT_DIR");
    const std::string path = std::string(dir ? dir : "/tmp") + "/" + name + ".png";
    // The folder has to exist already, since saving does not create it. A failed save is reported,
    // but the test goes on to its next picture.
    EXPECT_TRUE(form.grab().save(QString::fromStdString(path)));
}

TEST(GeometryLook, DISABLED_ZoomWindow) {
    TFZarnellZoom form(nullptr);
    form.AfterConstruction();
    TResizeSettings s;
    InitResizeSettings(s);
    s.Width = 3000, s.Height = 2000;
    form.ApplySettings(s);
    form.Show();
    // Typed after Show, because showing turns the OK button off and an edit turns it on again. 64%
    // of 3000 x 2000 fills in 1920 x 1280.
    form.EZoom->SetText("64");
    Save(form, "zoom_window");
    TFZarnellZoom batch(nullptr);
    batch.AfterConstruction();
    batch.SetDimensions(640, 640);
    batch.SetBatchMode();
    batch.Show();
    Save(batch, "zoom_window_batch");
}

TEST(GeometryLook, DISABLED_ShearWindow) {
    auto photo = Landscape(900, 600);
    TPicture picture;
    picture.Assign(photo.get());
    TFZarnellShear form(nullptr);
    form.AfterConstruction();
    form.SetPicture(picture);
    form.Show();
    form.CTB4B->SetctbPosition(30);
    Save(form, "shear_perspective");
    form.PageControl1->SetActivePage(form.TSShear);
    form.CTB6->SetctbPosition(200);
    form.CBGrid->SetChecked(true);
    Save(form, "shear_shear");
    form.CBGrid->SetChecked(false);
    form.PageControl1->SetActivePage(form.TSFishEye);
    form.UpdatePreview();
    Save(form, "shear_fisheye");
    form.PageControl1->SetActivePage(form.TSEffects);
    // The index is set from code, so EffectChange is called by hand to bring the adjusters in line
    // before the picture is taken.
    form.CBCool->SetItemIndex(kEffectTwist);
    form.EffectChange();
    Save(form, "shear_twist");
    form.CBCool->SetItemIndex(kEffectEmboss);
    form.EffectChange();
    Save(form, "shear_emboss");
}

}  // namespace
}  // namespace editing
