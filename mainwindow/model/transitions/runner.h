// runner.h — composing the next frame of the picture area and running one effect over
// it: waits, showing each step, stopping on an abort, the exact next frame at the end.
#pragma once

#include "mainwindow/model/transitions/blend_table.h"
#include "mainwindow/model/transitions/effects.h"
#include "mainwindow/model/transitions/frame.h"

namespace transitions {

// The view's background: 0 the dark texture, 1 the coloured texture, 2 black.
struct ViewBackground {
    int mode = 1;
    // The background tile (tiled to the widest monitor); only its top-left W x H is used.
    ConstPixelView tile;
};

// FillViewBackground: modes 0 and 1 copy the same rectangle of the tile (as far as the
// tile reaches), 2 fills black, any other value leaves the area as it is.
void FillViewBackground(PixelView area, const ViewBackground& background);

// The frame a picture is shown in: the background, then the fitted picture (w x h) at
// ((W - w) div 2, (H - h) div 2), cut at the edges. Used for the work bitmap before an
// effect and by the redraw without one.
void ComposeFrame(PixelView area, const ViewBackground& background, ConstPixelView picture);

// What an effect needs of the main window.
class TransitionHost {
public:
    virtual ~TransitionHost() = default;
    // CenterZoomImage: true in zoom mode, where no effect draws anything.
    virtual bool CenterZoomImage() = 0;
    // The area's pixels changed: paint them on screen now.
    virtual void Present() = 0;
    // WaitTransitionStep: wait, and answer true when the effect must stop.
    virtual bool WaitTransitionStep(int milliseconds) = 0;
};

enum class TransitionResult {
    Skipped,    // zoom mode: nothing drawn, no wait
    Completed,  // the area holds the next frame exactly
    Aborted,    // stopped at a wait: the area holds the old frame again (Fade: partly blended)
    Failed,     // frames of the wrong size or no memory for the copy of the old frame: nothing drawn
};

struct TransitionRequest {
    int effect = 0;
    // The bitmap the view shows (W x H): the old frame on entry.
    PixelView area;
    // The composed work bitmap (W x H).
    ConstPixelView next;
    const BlendTable* blend = nullptr;  // needed by the Fade
    UniformSource random;               // needed by the Fizzle
};

// Runs one effect. Effect 0 (and a number outside 1 .. 24) copies the next frame into the
// area and shows it, without waits. The others run their steps with their waits; after
// the last step the next frame is copied into the area and shown, and a last wait of 1 ms
// lets the pending repaint run (also after an abort).
TransitionResult RunTransition(const TransitionRequest& request, TransitionHost& host);

}  // namespace transitions
