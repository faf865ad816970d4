// preview_window.cpp — the preview window's controls, its set-up by the opener, the first
// showing, the fit and zoom views, the pixel readout, dragging out and closing.
#include "mainwindow/previews_ui/preview_window.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <array>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "core/base/size_fitting.h"
#include "core/desktop/display_metrics.h"
#include "core/services/file_kinds.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "formats/raster/picture_drawing.h"
#include "mainwindow/media/movie_player.h"
#include "mainwindow/model/commands_view.h"
#include "mainwindow/model/view_fit.h"
#include "mainwindow/previews/preview_layout.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// Runs one floating preview window from construction to closing. The opener calls SetUp to fill
// Picture or embed a movie; the first OnShow then posts a message, and FirstShow hands the bitmap
// to the zoom control and draws the fit view. After that ZoomMode tells which of the two view
// panels is showing, and the position of CTBZoom1 decides the zoom factor. Busy is raised while a
// view is being rebuilt and holds back redraws and the syncing of the partner window. The windows
// share the state behind Previews(), from which the destructor takes its own window out.
constexpr const char* kSection = "PreviewWindow";
constexpr int kFormWidth = 359, kFormHeight = 181;

constexpr const char* kFitHint =
    "DBL-Click to alternate:\r   1. Zoom mode\r   2. Fit-To-Window  mode\r\rHINT: You can drag & drop from "
    "this window";

constexpr const char* kHint52 =
    "The image should appear solid black as you scroll around in it. Otherwise, you have problems with your "
    "digital camera's image sensor. If you see spots of red and blue and white, then those are the pixels "
    "that are either HOT, STUCK or DEAD.\r\rNOTE: You can move the sensitivity slider all the way to the "
    "right to enhance the hot, stuck or dead pixels so that you can see where they are located more easily. "
    "Most cameras will have a few (2 or 3) faint spots that show when the slider is all the way to the left.";
constexpr const char* kHint51 =
    "As you DRAG the image around with your mouse, while zoomed in, the main image you are comparing against "
    "will ALSO drag along in sync.";

// Clamps the slider position before the lookup, so a value outside the slider's range takes the
// nearest end. The table is indexed by the step number from ZoomStepForPosition, so its order must
// match those steps.
TziZoomFactor FactorOfPosition(int position) {
    static constexpr TziZoomFactor kFactors[] = {xEigth, xFourth, xHalf, x01, x02, x04, x06, x09, x12};
    return kFactors[static_cast<int>(
        ZoomStepForPosition(std::clamp(position, kPreviewZoomMin, kPreviewZoomMax)))];
}

// The 100 by 30 is only a starting size: the alignment takes over, and callers set the height of
// the alTop strips afterwards.
TPanel* PlainPanel(TComponent* owner, TWinControl* parent, const char* name, TAlign align) {
    auto* p = NewControl<TPanel>(owner, parent, name, 0, 0, 100, 30);
    p->SetAlign(align);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    return p;
}

// An unset slot and an empty answer both fall back to the system's settings folder. FirstShow and
// FormClose both ask here, so the window size is read from the place it was written to.
std::string SettingsFolderOf() {
    const auto& host = PreviewHost();
    std::string folder = host.SettingsFolder ? host.SettingsFolder() : std::string();
    return folder.empty() ? os::SettingsFolder() : folder;
}

}  // namespace

// Built on the first call and shared by the whole program, so slots filled once are seen by every
// window.
PreviewHostSlots& PreviewHost() {
    static PreviewHostSlots host;
    return host;
}

PreviewState& Previews() {
    static PreviewState state;
    return state;
}

TFZarnellImage::TFZarnellImage(TComponent* AOwner) : TSnapForm(AOwner) {
    // The counter and the low 24 bits of the object's address keep the names apart. The prefix
    // must stay as it is, because OpenPreviewWindows finds the previews by it.
    SetName("FZarnellImage" + std::to_string(Previews().Counter) + "_" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFFF));
    SetCaption("Preview");
    SetPosition(poDefaultPosOnly);
    TSizeConstraints limits;
    limits.MinWidth = 190;
    limits.MinHeight = 150;
    SetConstraints(limits);
    SetBounds(Left(), Top(), kFormWidth, kFormHeight);
    BuildControls();
    // Usable while the main window shows a modal dialog.
    SetKeepEnabled(true);
    // shownOnce_ is set before posting, so hiding and showing again before the message arrives
    // cannot queue a second one. Posting lets the show event finish before FirstShow resizes and
    // draws.
    OnShow = [this](TObject*) {
        if (shownOnce_) return;
        shownOnce_ = true;
        PostMessage(this, kFirstShowMessage);
    };
    OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
    // Switching the timer off and on restarts its 200 ms, so InSizeMove ends only after a pause of
    // that length. The FirstShowDone test keeps early size changes out, including the stored size
    // that FirstShow applies.
    OnResize = [this](TObject*) {
        if (!FirstShowDone) return;
        InSizeMove = true;
        TimerSizeMove->SetEnabled(false);
        TimerSizeMove->SetEnabled(true);
        RefreshFitView();
    };
    OnDblClick = [this](TObject*) { ToggleView(); };
    SetMessageHandler(kFirstShowMessage, [this](TMessage&) { FirstShow(); });
    SetMessageHandler(kComparedGoneMessage, [this](TMessage&) { ComparedWindowGone(); });
    SetMessageHandler(kDragCheckMessage, [this](TMessage&) { DragCheck(); });
    TimerSizeMove = new TTimer(this);
    TimerSizeMove->SetEnabled(false);
    TimerSizeMove->SetInterval(200);
    // Works as a one-shot: it stops itself, then redraws with InSizeMove off, which replaces the
    // stretched drawing by a resampled one.
    TimerSizeMove->OnTimer = [this](TObject*) {
        TimerSizeMove->SetEnabled(false);
        InSizeMove = false;
        RefreshFitView();
    };
}

TFZarnellImage::~TFZarnellImage() {
    PreviewState& state = Previews();
    // Must be worked out before First and Second are cleared below, as the loop still needs the
    // answer.
    const bool compared = state.First == this || state.Second == this;
    if (state.First == this) state.First = nullptr;
    if (state.Second == this) state.Second = nullptr;
    // Other windows may still point here through Partner; clearing that keeps FollowPartner from
    // reaching a destroyed window.
    for (TFZarnellImage* other : OpenPreviewWindows()) {
        if (other == this) continue;
        if (other->Partner == this) other->Partner = nullptr;
        // The comparison of a window that goes shuts itself down.
        if (compared && other->IsComparison()) PostMessage(other, kComparedGoneMessage);
    }
    // FirstShow gave the zoom control the address of Picture's bitmap. Picture is a member and is
    // destroyed before the base class takes down the child controls, so the control has to let go
    // of it first.
    if (ZoomImage1) ZoomImage1->SetBitmap(nullptr);
    if (MoviePlayer) FreeMoviePlayer(MoviePlayer, true);
    formats::ExifBlockFree(Exif);
}

void TFZarnellImage::BuildControls() {
    Panel2 = PlainPanel(this, this, "Panel2", alTop);
    Panel2->SetHeight(30);
    Panel2->SetVisible(false);
    BuildComparisonStrip();
    Panel1 = PlainPanel(this, this, "Panel1", alTop);
    Panel1->SetHeight(28);
    BuildToolBar();
    PanelImage = PlainPanel(this, this, "PanelImage", alClient);
    PanelImage->SetColor(clBlack);
    ImageToShow = NewControl<TImage>(this, PanelImage, "ImageToShow", 0, 0, 10, 10);
    ImageToShow->SetShowHint(true);
    // Fills the same client area as PanelImage. ShowFitView and ShowZoomView swap the visibility
    // of the two, so one is always hidden when the other is shown.
    PScrollBox1 = PlainPanel(this, this, "PScrollBox1", alClient);
    PScrollBox1->SetVisible(false);
    PZoomStrip = PlainPanel(this, PScrollBox1, "PZoomStrip", alTop);
    PZoomStrip->SetHeight(24);
    CTBZoom1 = NewControl<controls::TxpCoolTrackBar>(this, PZoomStrip, "CTBZoom1", 2, 1, 110, 22);
    CTBZoom1->SetctbMin(kPreviewZoomMin);
    CTBZoom1->SetctbMax(kPreviewZoomMax);
    CTBZoom1->SetctbPosition(kPreviewZoomStart);
    CTBZoom1->SetHint("Select the level of Zoom");
    // Connected only after the range and start position are set. ZoomChanged uses LMagnify,
    // ScrollBox1 and ZoomImage1, which are still null at this point.
    CTBZoom1->ctbOnPosition = [this](TObject*) { ZoomChanged(); };
    LMagnify = NewControl<TLabel>(this, PZoomStrip, "LMagnify", 116, 5, 44, 16);
    // A first text only; ZoomChanged replaces it with the zoom control's real scale.
    LMagnify->SetCaption("200%");
    LXY = NewControl<TLabel>(this, PZoomStrip, "LXY", 164, 5, 260, 16);
    LXY->SetCaption("");
    ScrollBox1 = NewControl<TScrollBoxTiled>(this, PScrollBox1, "ScrollBox1", 0, 24, 100, 100);
    ScrollBox1->SetAlign(alClient);
    ZoomImage1 = NewControl<TZoomImage>(this, ScrollBox1, "ZoomImage1", 0, 0, 100, 100);
    ZoomImage1->SetziZoomFactor(FactorOfPosition(kPreviewZoomStart));
    InstallMouse();
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    PopupMenu1->OnPopup = [this](TObject*) { BuildPopupMenu(); };
    SetPopupMenu(PopupMenu1);
}

void TFZarnellImage::InstallMouse() {
    // Without tracking, Qt reports mouse moves only while a button is held, and the pixel readout
    // must also follow a free mouse.
    ImageToShow->setMouseTracking(true);
    ZoomImage1->setMouseTracking(true);
    ImageToShow->OnDblClick = [this](TObject*) { ToggleView(); };
    PanelImage->OnDblClick = [this](TObject*) { ToggleView(); };
    ZoomImage1->OnDblClick = [this](TObject*) { ToggleView(); };
    ScrollBox1->OnDblClick = [this](TObject*) { ToggleView(); };
    // A start point of (-1, -1) means that no drag is armed; DragCheck tests for it by a negative
    // X.
    ImageToShow->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
        DragStart = TPoint(x, y);
    };
    ImageToShow->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        DragStart = TPoint(-1, -1);
    };
    // Only notes the latest position and posts, so a drag-out starts outside the mouse event.
    // Several queued checks do no harm: they all read the newest position, and the first to start
    // a drag disarms the rest.
    ImageToShow->OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
        LastMouse = TPoint(x, y);
        LastShift = shift;
        PostMessage(this, kDragCheckMessage);
    };
    ZoomImage1->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { ZoomMouseMove(x, y); };
    QScrollArea* area = ScrollBox1->QtScrollArea();
    // Positions set by ShowZoomView itself arrive here too; Busy filters them out, so the partner
    // is not moved to a half-finished view.
    const auto scrolled = [this] {
        if (Busy > 0 || !ZoomMode) return;
        LastScrollX = ScrollBox1->HorzScrollPosition();
        LastScrollY = ScrollBox1->VertScrollPosition();
        FollowPartner();
    };
    // Passing this as the context object makes Qt drop the connection when the window is
    // destroyed, so the lambda cannot run on a dead window.
    QObject::connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

bool TFZarnellImage::SetUp(TPicture* picture, const std::string& file, const std::string& description,
                           const formats::TExifBlock* exif) {
    FileName = file;
    Description = description;
    if (exif) formats::ExifBlockCopy(*exif, Exif);
    if (!core::IsMovieFile(file)) {
        // A missing or empty picture is not a failure: Picture stays empty, SetUp still answers
        // true, and RefreshFitView then shows a blank image.
        if (picture && picture->Graphic() && !picture->Graphic()->Empty()) {
            TBitmap copy;
            formats::DrawPictureTo24Bit(*picture->Graphic(), copy);
            Picture.Assign(&copy);
        }
        return true;
    }
    // Every path in this block answers false, even after the user chose to play, because the movie
    // then runs in another program and this window is not needed.
    if (!CanPlayMovieFile(file)) {
        if (UpperCase(ExtractFileExt(file)) == ".MOV") {
            const int answer = core::ShowMultiAsk("Movie Playing Option...",
                                                  "You are about to play a movie using Quick Time.",
                                                  "You have chosen a movie file. If you choose to play the "
                                                  "movie clip, K7 - Tolvaro minimizes to the "
                                                  "task bar. In order to display K7 - Tolvaro again, just "
                                                  "click on the program in your task bar at "
                                                  "the bottom of the screen.\r\rNOTE: The reason for "
                                                  "minimizing is so that you can see the MOVIE "
                                                  "while it's playing.",
                                                  core::mtInformation, 2, "+&Play Movie", "-&Cancel");
            if (answer == 1) {
                // Minimising comes first, so the program's own windows are out of the way when the
                // movie opens.
                if (PreviewHost().MinimizeApplication) PreviewHost().MinimizeApplication();
                if (PreviewHost().OpenWithDesktop) PreviewHost().OpenWithDesktop(file);
            }
        }
        return false;
    }
    bool created = false;
    EmbedMoviePlayer(file, MoviePlayer, PanelImage, created, nullptr, nullptr);
    // From here on ToggleView, RefreshFitView and ShowZoomView return at once, leaving the panel
    // to the player.
    HasMovie = true;
    Panel1->SetVisible(false);
    SetWidth(320);
    // PanelImage reaches from its Top to the bottom of the client area, so this leaves the movie a
    // height of 280 pixels.
    SetClientHeight(PanelImage->Top() + 280);
    TBitmap black(2, 2, pf24bit);
    Picture.Assign(&black);
    return true;
}

void TFZarnellImage::FirstShow() {
    if (FirstShowDone) return;
    // While Busy is up, the refresh inside ShowFitView does nothing. The picture is drawn once, by
    // the last line, when the final window size is known.
    ++Busy;
    ZoomImage1->SetBitmap(&Picture.Bitmap());
    ShowFitView();
    SetCaption(FileName);
    std::string hint = kFitHint;
    if (!IsComparison()) hint += std::string("\r") + "\r" + "NOTE: Right-Click for Pop-Up menu";
    ImageToShow->SetHint(hint);
    PanelImage->SetHint(hint);
    if (IsComparison() && CompareMode == 1) controls::ShowNoviceHint(0, 0, 52, nullptr, this, kHint52);
    // The stored size is used only after FormClose has written one in this run; a size left by an
    // earlier run is not read.
    if (!IsComparison() && Previews().RememberedSize) {
        std::int32_t w = 0, h = 0;
        const std::string folder = SettingsFolderOf();
        core::IniReadInteger(folder, kSection, "Width", w);
        core::IniReadInteger(folder, kSection, "Height", h);
        const TSize size = PreviewStartSize(true, w, h, Width(), Height());
        SetBounds(Left(), Top(), size.cx, size.cy);
    }
    --Busy;
    // Set after SetBounds, so the size change above does not count as a live resize and the
    // refresh below draws at full quality.
    FirstShowDone = true;
    RefreshFitView();
}

void TFZarnellImage::ToggleView() {
    if (HasMovie) return;
    if (ZoomMode) {
        ShowFitView();
    } else {
        // Converted to ImageToShow's coordinates so that the zoom view can open at the spot under
        // the mouse. The point may lie outside the picture.
        const TPoint at = ImageToShow->ScreenToClient(TMouse::Instance().CursorPos());
        ShowZoomView(at);
    }
    FollowPartner();
}

void TFZarnellImage::ShowFitView() {
    // Must come before RefreshFitView, which returns at once in zoom mode.
    ZoomMode = false;
    PScrollBox1->SetVisible(false);
    PanelImage->SetVisible(true);
    RefreshFitView();
}

void TFZarnellImage::RefreshFitView() {
    if (ZoomMode || HasMovie || Busy > 0) return;
    const int pw = Picture.Width(), ph = Picture.Height();
    if (pw <= 0 || ph <= 0) {
        ImageToShow->Picture().Assign(nullptr);
        return;
    }
    std::uint32_t fw = 1, fh = 1;
    // A collapsed panel would give a size of 0, and a negative one would turn into a huge unsigned
    // number, hence the lower limit of 1.
    core::FitSizeKeepAspect(static_cast<std::uint32_t>(pw), static_cast<std::uint32_t>(ph),
                            static_cast<std::uint32_t>(std::max(1, PanelImage->Width())),
                            static_cast<std::uint32_t>(std::max(1, PanelImage->Height())), fw, fh);
    const int w = static_cast<int>(fw), h = static_cast<int>(fh);
    // Centres the picture: a fitted size of 800 by 600 in a panel of 800 by 800 is placed at (0,
    // 100).
    ImageToShow->SetBounds((PanelImage->Width() - w) / 2, (PanelImage->Height() - h) / 2, w, h);
    if (InSizeMove) {
        // While the user drags the size the last drawing is only stretched.
        ImageToShow->SetStretch(true);
        return;
    }
    ImageToShow->SetStretch(false);
    TBitmap fitted;
    fitted.SetPixelFormat(pf24bit);
    fitted.SetSize(w, h);
    // Any result other than 0 is taken as a failed drawing. The full picture is then assigned and
    // stretched by the control, so something still shows.
    if (formats::SmoothDrawPicture(true, false, &fitted, Picture.Bitmap(), nullptr, TRect(0, 0, w, h),
                                   formats::kDrawSmoothAlways) != 0) {
        ImageToShow->SetStretch(true);
        ImageToShow->Picture().Assign(&Picture.Bitmap());
        return;
    }
    ImageToShow->Picture().Assign(&fitted);
}

void TFZarnellImage::ShowZoomView(TPoint mouseOverFit) {
    if (HasMovie) return;
    ++Busy;
    ZoomMode = true;
    PanelImage->SetVisible(false);
    PScrollBox1->SetVisible(true);
    // The zoom factor and the scroll range have to be set before the positions below, since a
    // scroll bar cuts a value to its current range.
    ZoomImage1->SetziZoomFactor(FactorOfPosition(CTBZoom1->ctbPosition()));
    ScrollBox1->UpdateScrollRange();
    const double scale = ZoomImage1->GetScale();
    // ImageToShow keeps its fitted size while hidden, and mouseOverFit is measured in that size. A
    // negative result becomes 0, the left edge.
    ScrollBox1->SetHorzScrollPosition(
        std::max(0, ZoomEntryScroll(mouseOverFit.X, Picture.Width(), ImageToShow->Width(), scale,
                                    ScrollBox1->ClientWidth())));
    ScrollBox1->SetVertScrollPosition(
        std::max(0, ZoomEntryScroll(mouseOverFit.Y, Picture.Height(), ImageToShow->Height(), scale,
                                    ScrollBox1->ClientHeight())));
    --Busy;
    // Called after Busy is lowered, because ZoomChanged moves the partner only when Busy is 0.
    ZoomChanged();
    if (IsComparison() && CompareMode == 1) controls::ShowNoviceHint(0, 0, 51, nullptr, this, kHint51);
}

// An unchanged position leaves the slider alone, so ZoomChanged is called directly and the view is
// brought up to date either way.
void TFZarnellImage::SetZoomPosition(int position) {
    if (CTBZoom1->ctbPosition() != position)
        CTBZoom1->SetctbPosition(position);  // its handler runs ZoomChanged
    else
        ZoomChanged();
}

void TFZarnellImage::ZoomChanged() {
    // Painting is held until the image has its final place, so the steps in between are not seen.
    ScrollBox1->setUpdatesEnabled(false);
    ZoomImage1->SetziZoomFactor(FactorOfPosition(CTBZoom1->ctbPosition()));
    ScrollBox1->UpdateScrollRange();
    QScrollArea* area = ScrollBox1->QtScrollArea();
    // A maximum above 0 means that the image is larger than the view in that direction and can be
    // scrolled.
    const bool hBar = area->horizontalScrollBar()->maximum() > 0,
               vBar = area->verticalScrollBar()->maximum() > 0;
    // A positive offset can remain from a smaller zoom; once the image scrolls, it would show as a
    // gap at the edge.
    if (hBar && ZoomImage1->Left() > 0) ZoomImage1->SetLeft(0);
    if (vBar && ZoomImage1->Top() > 0) ZoomImage1->SetTop(0);
    // The computed offset is applied only in a direction without a scroll bar; where there is one,
    // the scroll position places the image.
    const Offset at = ZoomImageOffset(ScrollBox1->ClientWidth(), ScrollBox1->ClientHeight(),
                                      ZoomImage1->Width(), ZoomImage1->Height(), hBar, vBar);
    if (!hBar) ZoomImage1->SetLeft(at.x);
    if (!vBar) ZoomImage1->SetTop(at.y);
    ScrollBox1->setUpdatesEnabled(true);
    std::array<char, 16> buffer{};
    LMagnify->SetCaption(std::string(MagnifyText(ZoomImage1->GetScale(), buffer)));
    // Read again here because a new range can move the bars, and the scroll handler skips its own
    // update while Busy is up.
    LastScrollX = ScrollBox1->HorzScrollPosition();
    LastScrollY = ScrollBox1->VertScrollPosition();
    if (Busy == 0) FollowPartner();
}

void TFZarnellImage::ZoomMouseMove(int x, int y) {
    int px = 0, py = 0;
    // TColor keeps red in the lowest byte, then green, then blue: 0x00FF8040 reads as red 64,
    // green 128, blue 255.
    const TColor c = ZoomImage1->GetImagePixel(x, y, px, py);
    LXY->SetCaption(PixelReadout(px, py, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
}

void TFZarnellImage::DragCheck() {
    if (DragStart.X < 0) return;
    const bool left = (LastShift & ssLeft) != 0, right = (LastShift & ssRight) != 0;
    if (!core::IsDragDistanceReached(DragStart.X, DragStart.Y, left, right, LastMouse.X, LastMouse.Y)) return;
    // Disarmed before the host is called, so check messages still in the queue cannot start a
    // second drag.
    DragStart = TPoint(-1, -1);
    if (PreviewHost().DragFilesOut) PreviewHost().DragFilesOut(LastShift, {FileName});
}

void TFZarnellImage::FormCloseQuery(bool& canClose) {
    canClose = true;
    // A comparison window or an unedited picture closes without a question.
    if (IsComparison() || !EditKinds.IsEdited()) return;
    std::string edits;
    EditKinds.DescribeEdits(edits);
    const int answer = core::ShowMultiAsk(
        "Image has been edited...", "The image has been edited.\r\rDo you wish to SAVE the image now?",
        edits + "Do you want to save the edited image so that you don't lose all edits you made?",
        core::mtWarning, 2, "+&Yes", "-&No");
    // After Yes, a save that does not succeed keeps the window open, so the edits are not lost.
    // Any other answer lets it close.
    if (answer == 1 && !SaveClick()) canClose = false;
}

void TFZarnellImage::FormClose(TCloseAction& action) {
    // A comparison that closes for any reason says nothing more when its compared windows go.
    if (IsComparison()) ClosingItself = true;
    // Only a preview stores its size and removes its menu entry, which is found by the window's
    // Tag; a comparison does neither.
    if (!IsComparison()) {
        const std::string folder = SettingsFolderOf();
        core::IniWriteInteger(folder, kSection, "Width", Width());
        core::IniWriteInteger(folder, kSection, "Height", Height());
        Previews().RememberedSize = true;
        RemovePreviewMenuItem(PreviewsMenu, static_cast<int>(Tag()));
    }
    // Closing destroys the form rather than hiding it, and the destructor then clears the pointers
    // other windows hold to it.
    action = caFree;
}

}  // namespace mainwindow
