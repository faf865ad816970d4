// main_form_view_effects.cpp — drawing the picture area: the redraw without a transition,
// the background, the transition executor over Image1's bitmap with a synchronous repaint
// after each step, and the step wait during which the window's events keep running. The
// effects themselves are model/transitions'.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <algorithm>

#include "browser/items/file_data.h"
#include "browser/list/cool_list_view.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/model/transitions/bitmap_view.h"
#include "mainwindow/model/transitions/runner.h"
#include "mainwindow/model/transitions/step_wait.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/extctrls.h"

namespace mainwindow {

namespace {

// The background tile's pixels when it is a usable 24-bit bitmap, else none.
transitions::ViewBackground BackgroundOf(TImage* tile, int mode) {
    transitions::ViewBackground bg;
    bg.mode = mode;
    if (tile && tile->Picture().Graphic() && !tile->Picture().Graphic()->Empty()) {
        TBitmap& b = tile->Picture().Bitmap();
        if (b.PixelFormat() != pf24bit) b.SetPixelFormat(pf24bit);
        bg.tile = transitions::ViewOf(static_cast<const TBitmap&>(b));
    }
    // Without a tile the textured backgrounds are black: nothing of an older frame stays.
    if ((mode == 0 || mode == 1) && bg.tile.Empty()) bg.mode = 2;
    return bg;
}

// The fitted copy's pixels (empty when there is none).
transitions::ConstPixelView PictureOf(TImage* image) {
    if (!image || !image->Picture().Graphic() || image->Picture().Graphic()->Empty()) return {};
    TBitmap& b = image->Picture().Bitmap();
    if (b.PixelFormat() != pf24bit) b.SetPixelFormat(pf24bit);
    return transitions::ViewOf(static_cast<const TBitmap&>(b));
}

// The effects draw into a frame of their own, copied into Image1's bitmap at each step: the
// events that run during a wait may replace that bitmap (a redraw) or change its size.
class ViewHost : public transitions::TransitionHost {
public:
    ViewHost(TFZarnell1& form, transitions::ConstPixelView frame)
        : form_(form), frame_(frame), generation_(++form.ViewGeneration) {}
    bool CenterZoomImage() override { return form_.CenterZoomImage(); }
    void Present() override {
        // Another show or a redraw took the view meanwhile: this effect draws nothing more.
        if (form_.ViewGeneration != generation_) return;
        TBitmap& shown = form_.Image1->Picture().Bitmap();
        if (shown.PixelFormat() != pf24bit || shown.Width() != frame_.width ||
            shown.Height() != frame_.height)
            return;
        transitions::CopyFrame(transitions::ViewOf(shown), frame_);
        form_.Image1->Repaint();
    }
    bool WaitTransitionStep(int ms) override {
        return form_.WaitTransitionStep(ms) || form_.ViewGeneration != generation_;
    }

private:
    TFZarnell1& form_;
    transitions::ConstPixelView frame_;
    int generation_;
};

}  // namespace

void TFZarnell1::FillViewBackground(TBitmap& bitmap) {
    if (bitmap.PixelFormat() != pf24bit) bitmap.SetPixelFormat(pf24bit);
    transitions::FillViewBackground(transitions::ViewOf(bitmap),
                                    BackgroundOf(ImageViewTile, ProgramOptions().Background));
}

void TFZarnell1::RedrawPicture() {
    if (ProgramOptions().ZoomMode) return;
    ++ViewGeneration;
    const int w = std::max(Image1->Width(), 1), h = std::max(Image1->Height(), 1);
    try {
        TBitmap frame(w, h, pf24bit);
        transitions::ComposeFrame(transitions::ViewOf(frame),
                                  BackgroundOf(ImageViewTile, ProgramOptions().Background),
                                  PictureOf(ImageDest));
        Image1->Picture().Assign(&frame);
    } catch (const std::exception&) {
        // A frame that cannot be made leaves the old one; the repaint still happens.
    }
    Image1->Repaint();
}

bool TFZarnell1::WaitTransitionStep(int milliseconds) {
    transitions::StepWaitPorts ports;
    ports.processEvents = [] { QApplication::processEvents(QEventLoop::AllEvents); };
    ports.abortRequested = [this] { return Viewer.QueuedCount > 0 || Viewer.StopRequested; };
    ports.sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    ports.nowMs = [] {
        static QElapsedTimer clock = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return clock.elapsed();
    };
    if (StepWaitOverride) return StepWaitOverride(milliseconds, ports);
    return transitions::WaitTransitionStep(milliseconds, ports);
}

void TFZarnell1::RunTransitionEffect(int effect) {
    if (CenterZoomImage()) {
        LastTransition = transitions::TransitionResult::Skipped;
        return;
    }
    const int w = std::max(Image1->Width(), 1), h = std::max(Image1->Height(), 1);
    if (effect < 1 || effect >= transitions::kEffectCount) {
        // No transition: the new frame is composed where it is shown and painted once.
        try {
            ++ViewGeneration;
            TBitmap& shown = Image1->Picture().Bitmap();
            if (shown.PixelFormat() != pf24bit) shown.SetPixelFormat(pf24bit);
            if (shown.Width() != w || shown.Height() != h) shown.SetSize(w, h);
            transitions::ComposeFrame(transitions::ViewOf(shown),
                                      BackgroundOf(ImageViewTile, ProgramOptions().Background),
                                      PictureOf(ImageDest));
            Image1->Repaint();
            LastTransition = transitions::TransitionResult::Completed;
        } catch (const std::exception&) {
            LastTransition = transitions::TransitionResult::Failed;
        }
        return;
    }
    try {
        if (WorkBitmap->PixelFormat() != pf24bit) WorkBitmap->SetPixelFormat(pf24bit);
        if (WorkBitmap->Width() != w || WorkBitmap->Height() != h) WorkBitmap->SetSize(w, h);
        transitions::ComposeFrame(transitions::ViewOf(*WorkBitmap),
                                  BackgroundOf(ImageViewTile, ProgramOptions().Background),
                                  PictureOf(ImageDest));
        // Image1's bitmap holds the frame on screen; it keeps it (W x H, 24-bit) for the effect.
        TBitmap& shown = Image1->Picture().Bitmap();
        if (shown.PixelFormat() != pf24bit) shown.SetPixelFormat(pf24bit);
        if (shown.Width() != w || shown.Height() != h) shown.SetSize(w, h);
        transitions::Frame frame(transitions::ViewOf(static_cast<const TBitmap&>(shown)));
        const transitions::Frame next(transitions::ViewOf(static_cast<const TBitmap&>(*WorkBitmap)));
        if (!Blend) Blend = std::make_unique<transitions::BlendTable>();
        transitions::TransitionRequest request;
        request.effect = effect;
        request.area = frame.View();
        request.next = next.View();
        request.blend = Blend.get();
        request.random = transitions::MakeUniformSource();
        ViewHost host(*this, frame.View());
        LastTransition = transitions::RunTransition(request, host);
    } catch (const std::exception&) {
        // A frame that cannot be made ends the effect quietly.
        LastTransition = transitions::TransitionResult::Failed;
    }
}

void TFZarnell1::ReshowIfRotated() {
    if (Viewer.CurrentFile.empty()) return;
    const auto slash = Viewer.CurrentFile.rfind('/');
    const std::string name =
        slash == std::string::npos ? Viewer.CurrentFile : Viewer.CurrentFile.substr(slash + 1);
    const int index = LBFileNames->Items().IndexOf(name);
    if (index < 0) return;
    browser::TclvListItems& items = CoolListView1->GetListData();
    const int data = items.Names.IndexOf(name);
    if (data < 0 || data >= static_cast<int>(items.Data.size())) return;
    if (browser::NormalizedRotation(&items.Data[static_cast<std::size_t>(data)]) != 0)
        JumpToFile(Viewer.CurrentFile);
}

}  // namespace mainwindow
