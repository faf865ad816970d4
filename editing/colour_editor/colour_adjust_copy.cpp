// colour_adjust_copy.cpp — the colour editor's side of copy regions: the copy window and its
// events, capturing the copy, the copy size with its message loop that a newer size interrupts,
// mirror and flip, recapture, copying to and pasting from the region clipboard or the system
// clipboard, loading a picture as the overlay, sharpening the copy and the tolerance refresh.
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>

#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "core/desktop/display_metrics.h"
#include "core/pictures/picture_display.h"
#include "core/ui/question_dialog.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/colour_ui/region_copy_window.h"
#include "editing/colour_ui/region_panel.h"
#include "editing/regions/region_copy.h"
#include "editing/sharpen_ui/sharpen_window.h"
#include "formats/exif/exif_block.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Once a program run: picking the background colour is explained, and switching
// "Transparent" on starts the picking.
bool BackgroundExplained = false;
// Set before BackgroundClick and the "Transparent" handler call on each other, so that neither can
// start the other a second time. Being at file scope, it outlives the window.
bool TransparentPickedOnce = false;

}  // namespace

// Reads the region kind at the moment of the call, so a percentage kept from before a change of
// kind may no longer hold.
double TFColorAdjust::CopySizePercentNow() const {
    return CopySizePercent(copySizeValue_, CBRegionType->ItemIndex() == rkCopy);
}

// A second call returns at once, so the window, its events and the message handler are set up a
// single time. Most events store the new value in region_ first and ask for a render after, so the
// render sees the new value.
void TFColorAdjust::CreateCopyWindow() {
    if (RegionCopy) return;
    RegionCopy = new TFZarnellRegionCopy(this);
    TFZarnellRegionCopy* w = RegionCopy;
    // A value of 1 opens a bracket and any other value closes it, so the calls have to come in
    // pairs. A counter rather than a flag lets brackets nest; closing one requests a forced render
    // for what changed inside it.
    w->OnUpdating = [this](int v) {
        if (v == 1) {
            ++requestSuppress_;
        } else {
            --requestSuppress_;
            RequestForcedRender();
        }
    };
    w->OnStrengthChange = [this](int main, int copy) {
        region_.MainStrength = main, region_.CopyStrength = copy;
        RequestRender();
    };
    w->OnCopySizeChange = [this](int v) {
        // Posted instead of applied here, so the slider's event returns immediately and a resize
        // already running can meet the newer value in its own message pump. Going through intptr_t
        // keeps the sign: -30 comes out of the WPARAM as -30 again.
        PostMessage(this, WM_COLOR_COPY_SIZE, static_cast<WPARAM>(static_cast<std::intptr_t>(v)));
    };
    w->OnSizeToPercent = [this](int v) { return CopySizePercent(v, CBRegionType->ItemIndex() == rkCopy); };
    w->OnMirror = [this] { MirrorCopy(false); };
    w->OnFlip = [this] { MirrorCopy(true); };
    w->OnRecapture = [this] { RecaptureCopy(); };
    w->OnCopyToClipboard = [this] { CopyToClipboard(); };
    w->OnPaste = [this] { PasteCopy(); };
    w->OnLoadImage = [this] { LoadOverlay(); };
    w->OnSharpen = [this] { SharpenCopy(); };
    w->OnTransparentChange = [this](bool on) {
        region_.Transparent = on;
        if (on && !TransparentPickedOnce) {
            TransparentPickedOnce = true;
            BackgroundClick();
        }
        ToleranceRefresh();
        RequestForcedRender();
    };
    w->OnFadeOutChange = [this](bool on) {
        region_.FadeOut = on;
        ToleranceRefresh();
        RequestForcedRender();
    };
    w->OnBackgroundClick = [this] { BackgroundClick(); };
    w->OnToleranceChange = [this](int colour, int shade) {
        region_.ColorTolerance = colour, region_.ShadeTolerance = shade;
        ToleranceRefresh();
        RequestRender();
    };
    w->OnResizeFilterChange = [this](int index) {
        resizeFilter_ = index;
        // The copy is scaled again from its original with the new filter. Passing false makes the
        // pass run to its end instead of giving way to a newer size.
        ApplyCopySize(copySizeValue_, false);
        RequestForcedRender();
    };
    w->OnPanelKeyDown = [this](Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    w->OnPanelKeyUp = [this](Word& key, TShiftState shift) { FormKeyUp(key, shift); };

    SetMessageHandler(WM_COLOR_COPY_SIZE, [this](TMessage& m) {
        copySizeValue_ = static_cast<int>(static_cast<std::intptr_t>(m.WParam));
        // A size that arrives while a pass is running gets here through the pump in ApplyCopySize.
        // It only records the value and raises the flag; the outer call then gives up its pass and
        // repeats it. If 20 and 30 are both handled in one pump while 10 is being worked on, the
        // next pass uses 30 and 20 is skipped.
        if (sizeChangeBusy_) {
            sizeChangedAgain_ = true;
            return;
        }
        sizeChangeBusy_ = true;
        bool aborted = false;
        do {
            // Cleared before each pass. Left set, it would abort the repeated pass at its first
            // poll and the loop would not end.
            sizeChangedAgain_ = false;
            if (aborted && RegionCopy) RegionCopy->Repaint();
            aborted = ApplyCopySize(copySizeValue_, true);
        } while (aborted);
        sizeChangeBusy_ = false;
    });
}

// Needs the copy window, since it uses RegionCopy without a test. The explanation comes up once a
// run; after it, picking is aimed at the background panel and "Transparent" is switched on if it
// was off.
void TFColorAdjust::BackgroundClick() {
    if (!BackgroundExplained) {
        BackgroundExplained = true;
        core::AskMessageDlg(
            "Please click on a spot in the image that you would like to use as the BACKGROUND "
            "Color.\r\rHINT: "
            "You can continue clicking on the image until you get the color you want. When you are FINISHED "
            "selecting the BACKGROUND Color, just RIGHT-CLICK the mouse instead of LEFT-CLICKING inside the "
            "image area.",
            core::mtInformation, core::mbOK);
    }
    StartPicking(RegionCopy->PBackground, ppTransparent);
    if (!RegionCopy->CBTransUse->Checked()) {
        // Set before the box is ticked, because ticking it can raise the "Transparent" handler,
        // which would otherwise call this method again.
        TransparentPickedOnce = true;
        RegionCopy->CBTransUse->SetChecked(true);
    }
}

// ---- The copy's pictures --------------------------------------------------------------------------

void TFColorAdjust::ClearCopy() {
    // An empty original is what the other methods take to mean "no copy". The pointers in region_
    // do not own the bitmaps, so they are dropped together with the contents; ScaleCopyNow sets
    // them again.
    copyOriginal_->SetSize(0, 0);
    copyPicture_->SetSize(0, 0);
    region_.CopyOriginal = region_.CopyPicture = nullptr;
}

// Rebuilds the visible copy from the unscaled original at the current size and zoom, so repeated
// resizing does not add up losses. Returns false when there is no copy or scaling fails; the
// pointers in region_ are set only after success.
bool TFColorAdjust::ScaleCopyNow() {
    if (copyOriginal_->Empty()) return false;
    const TRegionView view = RegionViewNow();
    TCopyGauge gauge([this](bool show, int percent) {
        // The window is tested because a copy can be scaled without the copy window being there.
        if (RegionCopy) RegionCopy->ShowGauge(show, percent);
    });
    if (!ScaleCopy(*copyOriginal_, *copyPicture_, view.copyPercent, view.z, resizeFilter_,
                   [&gauge](int percent) { gauge.Progress(percent); })) {
        // Scaling also fails when the result would be too small, and that is no memory error. The
        // message is shown only if both sides come to at least half a pixel: a copy 40 pixels wide
        // at 1 percent comes to less and fails silently.
        if (CopySizePercentNow() > 0 && copyOriginal_->Width() * view.copyPercent / 100 >= 0.5 &&
            copyOriginal_->Height() * view.copyPercent / 100 >= 0.5)
            core::ShowImageTooLargeError();
        return false;
    }
    region_.CopyOriginal = copyOriginal_.get();
    region_.CopyPicture = copyPicture_.get();
    return true;
}

void TFColorAdjust::CaptureCopy() {
    if (!region_.RegionHandle) return;
    // The region handle is in display coordinates, so its bounds go back through the zoom to find
    // the box to cut from the picture.
    const TRect box = DisplayToPicture(region_.RegionHandle->Bounds(), RegionViewNow().z);
    // The qualifier is needed: a plain CaptureCopy would find this member and not the free
    // function. On failure the old copy is cleared too, so that it cannot be taken for the new
    // region's content.
    if (!editing::CaptureCopy(*regionWorking_, box, *copyOriginal_)) {
        core::ShowImageTooLargeError();
        ClearCopy();
        return;
    }
    ScaleCopyNow();
}

// Derives the scaled copy, the sized mask, the edge map and the display region anew for a size,
// starting from the full mask and the original. Returns true only when a newer size interrupted
// the edge calculation; without a region it returns false, having stored the value for later use.
bool TFColorAdjust::ApplyCopySize(int value, bool abortable) {
    copySizeValue_ = value;
    if (!region_.RegionHandle || region_.FullMask.Empty()) return false;
    HideOutline();
    const TRegionView view = RegionViewNow();
    ScaleCopyNow();
    ScaleMask(region_.FullMask, region_.SizedMask, smNoZoom, view);
    const TScanRegion sized = MaskToRegion(region_.SizedMask);
    // A copy of the callbacks, so the abort test lasts for this call and does not stay behind in
    // region_.
    TEdgeCallbacks callbacks = region_.edgeCallbacks;
    if (abortable)
        callbacks.abort = [this] {
            // Lets a waiting size message run in the middle of the calculation. Its handler finds
            // sizeChangeBusy_ set and raises the flag that is returned here.
            Application->ProcessMessages();
            return sizeChangedAgain_;
        };
    const TEdgeResult edges =
        CalculateEdgeBoundaries(sized, region_.SizedMask, region_.BlendDirection, region_.EdgeMap, callbacks);
    region_.RegionPixelCount = edges.pixelCount;
    TBitmap display;
    // The region handle comes from a mask at display size, which starts at 0,0, so it is moved to
    // the box corner times the zoom. A left edge of 101 at zoom 0.5 gives 50.5, which rounds to
    // the even 50.
    if (ScaleMask(region_.FullMask, display, smPictureToDisplay, view)) {
        TScanRegion shown = MaskToRegion(display);
        shown.Offset(static_cast<int>(std::nearbyint(region_.RegionBox.Left * view.z)),
                     static_cast<int>(std::nearbyint(region_.RegionBox.Top * view.z)));
        // Has to be read before the move below, which takes the contents out of the local region.
        region_.MaskBox = DisplayToPicture(shown.Bounds(), view.z);
        region_.RegionHandle = std::move(shown);
    }
    ToleranceRefresh();
    RequestForcedRender();
    return edges.aborted;
}

// The lighter counterpart of ApplyCopySize for a zoom change: the copy and the display region are
// rebuilt, while the sized mask, edge map and mask box stay as they are. It requests no render
// itself.
void TFColorAdjust::RegionFollowsZoom() {
    ScaleCopyNow();
    if (!region_.RegionHandle || region_.FullMask.Empty()) return;
    const TRegionView view = RegionViewNow();
    TBitmap display;
    if (!ScaleMask(region_.FullMask, display, smPictureToDisplay, view)) return;
    TScanRegion shown = MaskToRegion(display);
    shown.Offset(static_cast<int>(std::nearbyint(region_.RegionBox.Left * view.z)),
                 static_cast<int>(std::nearbyint(region_.RegionBox.Top * view.z)));
    region_.RegionHandle = std::move(shown);
}

// Requests no render, so callers follow it with their own request.
void TFColorAdjust::ToleranceRefresh() {
    // The pass makes the transparent colour see-through itself; the visible copy is rebuilt at the
    // current size so it follows the newest tolerances.
    CheckRegionVisible();
}

// ---- The actions ----------------------------------------------------------------------------------

void TFColorAdjust::MirrorCopy(bool flip) {
    if (!region_.RegionHandle || copyOriginal_->Empty() || region_.FullMask.Empty()) return;
    try {
        // Mask and original are turned together, or the shape would no longer fit its content.
        // Turning the original, not the scaled copy, keeps the change through later resizes.
        if (flip) {
            FlipMask(region_.FullMask);
            FlipPicture(*copyOriginal_);
        } else {
            MirrorMask(region_.FullMask);
            MirrorPicture(*copyOriginal_);
        }
    } catch (...) {  // out of memory: the message, the copy as it was left
        core::ShowImageTooLargeError();
        return;
    }
    ApplyCopySize(copySizeValue_, false);
}

void TFColorAdjust::RecaptureCopy() {
    if (RegionPanel) RegionPanel->SetFlash(true);
    // A size value of 0 stands for 100 percent. The region must be back at that size before the
    // capture, because the capture takes its box from the region's present bounds.
    if (copySizeValue_ != 0) {
        core::AskMessageDlg(
            "The COPY SIZE MUST be set to 100% in order for you to recapture the copied/cloned region.",
            core::mtInformation, core::mbOK);
        if (RegionCopy) RegionCopy->SetCopySize(0);
        // Lets a size message posted by the slider be handled now, so it does not arrive after the
        // capture. The direct call that follows resets the size even when there is no copy window.
        Application->ProcessMessages();
        ApplyCopySize(0, false);
    }
    HideOutline();
    CaptureCopy();
    RestoreDrawingLayer();
    double marked = 0;
    RenderPreview(true, false, marked);
    region_.OutlineShown = 0;
    ToggleOutline();
    ZoomImage1->Repaint();
}

void TFColorAdjust::CopyToClipboard() {
    if (copyOriginal_->Empty() || region_.FullMask.Empty()) return;
    try {
        // Picture and mask go together into the program's own region clipboard, which PasteCopy
        // reads back for its second answer.
        WriteRegionCopy(RegionClipboard(), *copyOriginal_, region_.FullMask);
    } catch (...) {  // out of memory: the message, the clipboard holds what it could
        core::ShowImageTooLargeError();
    }
}

void TFColorAdjust::PasteCopy() {
    const int answer = core::ShowMultiAsk(
        "Choose Pasting Style...", "Please select how you want to PASTE.",
        "When you PASTE, you are taking an image that was stored on your clipboard by some application. Most "
        "programs use the standard way of keeping images stored on the clipboard. Even using the PRINT "
        "SCREEN "
        "key stores the screen image onto the clipboard in a standard way.\r\rK7 - Tolvaro has a CUT button "
        "on the Copy & Paste Settings panel. This CUT button uses a NON standard way of storing the image "
        "onto "
        "the clipboard. This is because it has to know the REGION shape (Circular, iiregular, etc...) "
        "instead "
        "of assuming a rectangular area.\r\rPaste using the standard way or the K7 - Tolvaro way...",
        core::mtConfirmation, 3,
        "+&Standard paste|Standard CUT or COPY operation placed image onto the clipboard",
        "K7 - Tolvaro paste|K7 - Tolvaro's CUT operation from this panel stored an image region onto the "
        "clipboard",
        "-&Cancel");
    // Answers follow the order of the buttons: 1 is the standard paste, 2 the region paste, and 3,
    // Cancel, falls through with nothing changed.
    if (answer == 1) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // A missing clipboard becomes a null image, so a single test covers both that and a
        // clipboard holding no picture.
        const QImage image = clipboard ? clipboard->image() : QImage();
        if (image.isNull()) {
            core::AskMessageDlg(
                "The last thing placed into the ClipBoard was NOT a graphic image.\r\rIt was probably text "
                "or "
                "something else.",
                core::mtInformation, core::mbOK);
            return;
        }
        TMemoryStream stream;
        try {
            TBitmap picture;
            picture.fromQImage(image);
            picture.SetPixelFormat(pf24bit);
            // Puts a plain picture into the stream form that LoadCopy reads with a mask, so both
            // ways of pasting share the rest of the path.
            WriteRectangleCopy(stream, picture);
        } catch (...) {  // too large: the message, nothing pasted
            core::ShowImageTooLargeError();
            return;
        }
        LoadCopy(stream, true);
    } else if (answer == 2) {
        LoadCopy(RegionClipboard(), true);
    }
}

void TFColorAdjust::LoadCopy(TStream& stream, bool withMask) {
    TBitmap picture, mask;
    // Read into local bitmaps first, so a stream that cannot be read leaves the present region and
    // copy alone. Without withMask the existing full mask is kept for the new picture.
    if (!ReadRegionCopy(stream, picture, withMask ? &mask : nullptr)) return;
    HideOutline();
    const TPoint origin = PastedCopyOrigin(ScrollBoxTiled1->HorzScrollPosition(),
                                           ScrollBoxTiled1->VertScrollPosition(), ZoomImage1->GetScale());
    // An empty box that only marks the corner. ApplyCopySize takes its offset from it, and
    // CheckRegionVisible skips an empty box, so no warning appears halfway through. The real
    // extent is filled in after the sizing.
    region_.RegionBox = TRect(origin.X, origin.Y, origin.X, origin.Y);
    copySizeValue_ = 0;
    copyOriginal_->Assign(&picture);
    if (withMask) region_.FullMask.Assign(&mask);
    region_.SizedMask.Assign(&region_.FullMask);
    // A provisional region, needed because ApplyCopySize returns early without a handle. It
    // replaces this one with the region at display size and position.
    region_.RegionHandle = MaskToRegion(region_.SizedMask);
    ScaleCopyNow();
    ApplyCopySize(0, false);
    if (region_.RegionHandle)
        region_.RegionBox = DisplayToPicture(region_.RegionHandle->Bounds(), RegionViewNow().z);
    // A pasted copy is a change of its own, even before it is moved.
    region_.CopyMoves = std::max(region_.CopyMoves, 1);
    if (RegionPanel) RegionPanel->SetDrawDown(false);
    if (RegionCopy && RegionCopy->CTBCopySize->ctbPosition() != 0) RegionCopy->SetCopySize(0);
    RestoreDrawingLayer();
    ToggleOutline();
    ZoomImage1->Repaint();
}

// Returns an empty string when the user cancels. The first function shows the file dialog; the
// second takes a ready answer in its place and uses its first text as the file name.
std::string TFColorAdjust::AskOverlayFile() {
    std::string chosen;
    const std::string folder = overlayFolder_;
    RunModalWindow(
        "OpenPictureDialog",
        [&] {
            const QString name = QFileDialog::getOpenFileName(this, "Open", QString::fromStdString(folder),
                                                              QString::fromStdString(GraphicFilter(nullptr)));
            if (name.isEmpty()) return int(mrCancel);
            chosen = name.toStdString();
            return int(mrOk);
        },
        [&](const TModalAnswer& a) {
            if (a.ModalResult == mrOk && !a.Texts.empty()) chosen = a.Texts.front();
            return a.ModalResult;
        });
    // Cleared after use, so a folder set beforehand serves for one dialog.
    overlayFolder_.clear();
    return chosen;
}

void TFColorAdjust::LoadOverlay() {
    const std::string file = AskOverlayFile();
    if (file.empty()) return;
    TPicture loaded;
    bool ok = false;
    try {
        // The cached loader is used only when the display hook is installed; otherwise the picture
        // reads the file itself.
        if (core::PictureDisplayHooks.GetPicture) {
            formats::TExifBlock exif;
            core::LoadPictureCached({.file = file, .make24Bit = true}, loaded, exif);
        } else {
            loaded.LoadFromFile(file);
        }
        // A load that yields no graphic or a zero size counts as failed, just like an exception.
        // It also ensures that the corner pixel read below exists.
        ok = loaded.Graphic() && loaded.Width() > 0 && loaded.Height() > 0;
    } catch (...) {  // a damaged or unreadable picture: the message below
        ok = false;
    }
    if (!ok) {
        core::AskMessageDlg("Not able to load image as an overlay.", core::mtError, core::mbOK);
        return;
    }
    TMemoryStream stream;
    try {
        TBitmap picture;
        picture.Assign(loaded.Graphic());
        picture.SetPixelFormat(pf24bit);
        // The bottom left pixel serves as the transparent colour: in a picture 200 by 100 that is
        // the one at 0, 99. The background panel is set to match.
        region_.TransparentColor = picture.PixelColor(0, picture.Height() - 1);
        if (RegionCopy) RegionCopy->PBackground->SetColor(region_.TransparentColor);
        WriteRectangleCopy(stream, picture);
    } catch (...) {  // too large to hold twice: the message, nothing loaded
        core::ShowImageTooLargeError();
        return;
    }
    LoadCopy(stream, true);
    // Stays set until a newly drawn outline is finished in ZoomMouseUp.
    loadedOverlay_ = true;
}

void TFColorAdjust::SharpenCopy() {
    if (!region_.RegionHandle || copyOriginal_->Empty()) {
        core::AskMessageDlg(
            "Please draw a region FIRST so that the SHARPEN/SMOOTH function knows what part of the image "
            "should "
            "end up being sharpened/smoothed.",
            core::mtInformation, core::mbOK);
        return;
    }
    if (!CBFull->Checked()) CBFull->SetChecked(true);
    CTBZoom1->SetctbPosition(1);
    TPicture picture;
    try {
        // The sharpen window works on a picture of its own, so cancelling leaves the copy
        // untouched.
        picture.Bitmap().Assign(copyOriginal_.get());
    } catch (...) {  // too large to copy
        core::ShowImageTooLargeError();
        return;
    }
    bool offNotice = false;
    if (!RunSharpenWindow(picture, false, offNotice)) return;
    // The result replaces the unscaled original, so later size changes start from the sharpened
    // picture. ApplyCopySize then brings the visible copy up to date.
    copyOriginal_->Assign(&picture.Bitmap());
    copyOriginal_->SetPixelFormat(pf24bit);
    ApplyCopySize(copySizeValue_, false);
    core::AskMessageDlg(
        "Please complete your region adjustments (Edge Blending etc...) and then click the \"APPLY\" button "
        "when done making the region adjustments.",
        core::mtInformation, core::mbOK);
}

}  // namespace editing
