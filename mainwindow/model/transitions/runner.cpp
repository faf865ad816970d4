// runner.cpp — the common frame around every effect.
#include "mainwindow/model/transitions/runner.h"

#include <new>
#include <optional>

namespace transitions {

void FillViewBackground(PixelView area, const ViewBackground& background) {
    if (background.mode == 0 || background.mode == 1) {
        CopyBox(area, 0, 0, background.tile, {0, 0, area.width, area.height});
    } else if (background.mode == 2) {
        FillBlack(area);
    }
}

void ComposeFrame(PixelView area, const ViewBackground& background, ConstPixelView picture) {
    FillViewBackground(area, background);
    CopyBox(area, (area.width - picture.width) / 2, (area.height - picture.height) / 2, picture,
            {0, 0, picture.width, picture.height});
}

TransitionResult RunTransition(const TransitionRequest& request, TransitionHost& host) {
    if (host.CenterZoomImage()) return TransitionResult::Skipped;
    const PixelView area = request.area;
    if (area.width != request.next.width || area.height != request.next.height)
        return TransitionResult::Failed;
    const int effect = request.effect;
    if (effect < 1 || effect >= kEffectCount || area.Empty()) {
        CopyFrame(area, request.next);
        host.Present();
        return TransitionResult::Completed;
    }
    if (effect == static_cast<int>(Effect::Fade) && request.blend == nullptr) return TransitionResult::Failed;

    // The old frame is read by the shoves and Zoom Out while the area is drawn over, and
    // put back when the effect is stopped; the Fade keeps its partly blended area.
    std::optional<Frame> old;
    try {
        old.emplace(ConstPixelView(area));
    } catch (const std::bad_alloc&) {
        return TransitionResult::Failed;  // nothing drawn yet: the area still shows the old frame
    }
    const EffectPlan plan(effect, area.width, area.height, request.blend, request.random);
    const EffectFrames frames{old->View(), request.next};

    bool aborted = false;
    for (int step = 0; step < plan.StepCount() && !aborted; ++step) {
        const StepTiming t = plan.Timing(step);
        if (t.waitBeforeMs > 0 && host.WaitTransitionStep(t.waitBeforeMs)) {
            aborted = true;
            break;
        }
        plan.Draw(step, frames, area);
        if (t.present) host.Present();
        if (t.waitAfterMs > 0 && host.WaitTransitionStep(t.waitAfterMs)) aborted = true;
    }
    if (aborted) {
        if (effect != static_cast<int>(Effect::Fade)) CopyFrame(area, old->View());
    } else {
        CopyFrame(area, request.next);
        host.Present();
    }
    host.WaitTransitionStep(1);
    return aborted ? TransitionResult::Aborted : TransitionResult::Completed;
}

}  // namespace transitions
