// raw_adjust_run.cpp — the real-time run of the RAW development window: the RAW file is loaded
// and fully decoded with the window's development hook, which shows each development and waits
// in a local event loop for the next request (a slider, a list, the defaults, stop); a request
// ends the wait and the picture develops again from its unpacked sensor data.
#include <QEventLoop>

#include "controls/xp/cool_track_bar.h"
#include "core/ui/window_controls.h"
#include "core/ui/window_helpers.h"
#include "editing/raw_adjust_ui/raw_adjust_window.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

// Reads the state before run_.Request changes it, because only a run that was waiting has a loop
// to end. waitLoop_ is null while OnRealTimeWaiting runs, so a request made there only changes the
// state, and DevelopCallback then skips the loop.
void TFZarnellRAWAdjust::Request(TRealTimeState state) {
    const bool wasWaiting = run_.State() == TRealTimeState::Waiting;
    if (run_.Request(state) && wasWaiting && waitLoop_) waitLoop_->quit();
}

void TFZarnellRAWAdjust::BeginRunLayout() {
    for (TControl* c : std::initializer_list<TControl*>{GRaw, LProgress}) c->SetVisible(true);
    GRaw->SetPosition(0);
    LProgress->SetCaption("");
    Image1->Picture().Assign(nullptr);
    Image1->SetBounds(0, 0, 10, 10);
    SetBorderStyle(bsSizeable);
    SetBorderIcons(biSystemMenu | biMaximize);
    // The width and height read here are still those from before the run, so they become the
    // smallest size the user can drag to; zero sets no maximum.
    SetConstraints({Width(), Height(), 0, 0});
    SetBounds(Left(), Top(), kRawAdjustRunWidth, Height());
    CenterOn(Screen->WorkAreaRect());
}

void TFZarnellRAWAdjust::EndRunLayout() {
    SizeImageToPicture();
    for (TControl* c : std::initializer_list<TControl*>{GRaw, LProgress, CBUseDefault, BStop})
        c->SetVisible(false);
    BRealTime->SetVisible(true);
    // A maximized window has to return to normal, and the run's minimum size has to go, before the
    // fixed client size below can take effect.
    SetWindowState(wsNormal);
    SetConstraints({});
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetClientWidth(kRawAdjustClientWidth);
    SetClientHeight(kRawAdjustClientHeight);
    UpdateEnabling();
}

void TFZarnellRAWAdjust::SizeImageToPicture() {
    // An empty picture measures 0 by 0 and still gets a 1 by 1 image.
    Image1->SetBounds(0, 0, std::max(1, Image1->Picture().Width()), std::max(1, Image1->Picture().Height()));
    SBPicture->UpdateScrollRange();
}

// Does nothing during a run or without custom settings. Otherwise the whole run happens inside
// this call: EnsureDecoded calls DevelopCallback, whose local loop keeps the window responsive,
// and the layout is restored only after the decode returns.
void TFZarnellRAWAdjust::RealTimeClick() {
    if (run_.Running() || !CBCustom->Checked()) return;
    run_.Start();
    closeRequested_ = false;
    BeginRunLayout();
    UpdateEnabling();
    try {
        Image1->Picture().LoadFromFile(fileName_);
    } catch (const std::exception&) {
        // What the loader could not read leaves the picture empty; no run starts.
    }
    // The cast gives null for an empty picture or another kind of graphic; the decode is then
    // skipped, but the run still ends and the layout is restored.
    if (auto* raw = dynamic_cast<formats::TRAWImage*>(Image1->Picture().Graphic())) {
        noMultipliers_ = raw->NoCameraMultipliers();
        raw->SetDevelopHook([this](formats::TRAWImage& picture, const float* camera, float& brightness,
                                   float& adder, float& contrast, float& gamma) {
            return DevelopCallback(picture, camera, brightness, adder, contrast, gamma);
        });
        raw->SetPreviewMode(false);
        TRawColorSettings s;
        GetRawSettings(s);
        formats::ApplyRawColorSettings(*raw, s);
        Image1->Picture().OnProgress = [this](TGraphic*, TProgressStage stage, std::uint8_t percent, bool,
                                              const TRect&, const std::string& message) {
            GRaw->SetPosition(stage == psEnding ? 0 : percent);
            LProgress->SetCaption(message);
            GRaw->Repaint();
        };
        const TCursor saved = Screen->Cursor();
        Screen->SetCursor(crHourGlass);
        try {
            raw->EnsureDecoded();
        } catch (const std::exception&) {
            // A decode that fails shows what it made of the picture.
        }
        Screen->SetCursor(saved);
        // Both callbacks capture this window while the picture stays in Image1, so they are
        // removed once the decode is over.
        raw->SetDevelopHook(nullptr);
        Image1->Picture().OnProgress = nullptr;
    }
    run_.End();
    EndRunLayout();
    // A close asked for during the run comes now that the decode has returned.
    if (closeRequested_) {
        closeRequested_ = false;
        // OnCloseQuery refused the first close because the run was active; this one comes after
        // run_.End.
        Close();
    }
}

// Shows the finished development, waits for a request, then hands the next settings back through
// the picture and the four references. True asks for another development; false leaves the
// references untouched.
bool TFZarnellRAWAdjust::DevelopCallback(formats::TRAWImage& picture, const float* camera, float& brightness,
                                         float& adder, float& contrast, float& gamma) {
    ++developments_;
    // Copied so that LoadCameraClick can fill the boxes from it later.
    for (std::size_t i = 0; i < 4; ++i) camera_[i] = camera[i];
    noMultipliers_ = picture.NoCameraMultipliers();
    SizeImageToPicture();
    Image1->Invalidate();
    GRaw->SetVisible(false);
    LProgress->SetVisible(false);
    CBUseDefault->SetVisible(true);
    BStop->SetVisible(true);
    BRealTime->SetVisible(false);
    Screen->SetCursor(crDefault);
    if (cameraRequested_) {
        ++busy_;
        for (std::size_t i = 0; i < 4; ++i) SE[i]->SetText(MultiplierText(camera_[i]));
        --busy_;
        cameraRequested_ = false;
    }
    UpdateEnabling();
    if (run_.Enter() == TRealTimeState::Waiting) {
        if (OnRealTimeWaiting) OnRealTimeWaiting(*this);
        // The handler above may already have made a request; entering the loop then would wait for
        // a second one.
        if (run_.State() == TRealTimeState::Waiting) {
            QEventLoop loop;
            waitLoop_ = &loop;
            loop.exec();
            // The loop is a local object, so the pointer is cleared before it goes out of scope.
            waitLoop_ = nullptr;
        }
    }
    const TRealTimeState state = run_.State();
    // Still Waiting here means the loop ended without any request, which is treated like a stop.
    if (state == TRealTimeState::Stop || state == TRealTimeState::Waiting) return false;
    // The controls are read just below, so a multiplier edit still on the timer is included and
    // needs no development of its own.
    TimerLoop->SetEnabled(false);
    const TRawDevelopment d = DevelopmentOf(CurrentControls(), state == TRealTimeState::DevelopDefaults);
    // Compared before the new conversion settings go to the picture, while it still holds the old
    // value.
    const bool noiseChanged = d.conversion.NoiseReduction != picture.NoiseReduction();
    picture.SetConversionSettings(d.conversion);
    brightness = d.brightness;
    adder = d.adder;
    contrast = d.contrast;
    gamma = d.gamma;
    // A new noise reduction takes long: the gauge shows its progress.
    if (noiseChanged) {
        GRaw->SetPosition(0);
        GRaw->SetVisible(true);
        LProgress->SetVisible(true);
    }
    Screen->SetCursor(crHourGlass);
    return true;
}

void TFZarnellRAWAdjust::ShowPixelHint(int x, int y) {
    auto* raw = dynamic_cast<formats::TRAWImage*>(Image1->Picture().Graphic());
    const TBitmap* b = raw ? raw->Bitmap() : nullptr;
    // Leaves early unless the point lies inside a 24-bit bitmap, since the pointer arithmetic
    // below relies on three bytes per pixel.
    if (!b || b->PixelFormat() != pf24bit || x < 0 || y < 0 || x >= b->Width() || y >= b->Height()) return;
    // Pixels are stored blue, green, red: x = 10 starts at byte 30, and red is byte 32, so the
    // hint takes them in reverse.
    const std::uint8_t* p = b->ScanLine(y) + 3 * x;
    core::ShowHintAtCursor(Image1, PixelHintText(x, y, p[2], p[1], p[0]), 250);
}

}  // namespace editing
