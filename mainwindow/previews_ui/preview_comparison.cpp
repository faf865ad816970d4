// preview_comparison.cpp — the comparison window (tag -1): its strip of buttons, its set-up over
// two previews or one preview against black or white, the difference picture, the partner window
// that follows its view, and closing itself when a compared preview goes.
#include <QScrollArea>

#include "controls/help/help_tips_window.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "core/desktop/display_metrics.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/previews/preview_layout.h"
#include "mainwindow/previews_ui/preview_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// Turns a preview window into a comparison window that shows the difference between two pictures,
// or between one picture and black or white. SetUpComparison needs the strip's controls to exist;
// it copies the compared pictures and runs ComputeDifference, which the buttons, slider and check
// boxes later run again on the same copies. ComputeDifference also picks the Partner, whose zoom
// and scroll position FollowPartner keeps in step with this window. Busy holds both back while
// controls are being changed. If a compared preview has gone, they post kComparedGoneMessage
// instead.
TSpeedButton* GroupButton(TFZarnellImage* f, const char* name, const char* caption, const char* hint,
                          int left) {
    auto* b = NewControl<TSpeedButton>(f, f->Panel2, name, left, 3, 26, 24);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    // Speed buttons that share a non-zero group release one another, so at most one of the three
    // is down when ComputeDifference reads them.
    b->SetGroupIndex(1);
    return b;
}

// The two captions of a compared window kept as text, and its picture as a 24-bit bitmap.
void CopyPictureOf(TFZarnellImage* window, TBitmap& target) {
    target.Assign(&window->Picture.Bitmap());
    // Set after Assign, because Assign brings the source's own pixel format with it.
    target.SetPixelFormat(pf24bit);
}

}  // namespace

void TFZarnellImage::BuildComparisonStrip() {
    SBAll = GroupButton(this, "SBAll", "A",
                        "Show ALL differences between the main image and the comparing-to image", 4);
    SBAll->SetDown(true);
    SBPlus = GroupButton(this, "SBPlus", "+", "Show only what's been added to the main image", 32);
    SBMinus = GroupButton(this, "SBMinus", "-", "Show only what's been subtracted from the main image", 60);
    CTBSensitive = NewControl<controls::TxpCoolTrackBar>(this, Panel2, "CTBSensitive", 92, 3, 150, 24);
    CTBSensitive->SetctbMin(kSensitivityMin);
    CTBSensitive->SetctbMax(kSensitivityMax);
    CTBSensitive->SetctbPosition(kSensitivityStart);
    SBHelp2 = NewControl<TSpeedButton>(this, Panel2, "SBHelp2", 248, 3, 24, 24);
    SBHelp2->SetCaption("?");
    SBHelp2->SetHint("Help tips");
    SBHelp2->OnClick = [](TObject*) { controls::OpenHelpTips(false, false, "PREVIEWS"); };
    CBBlack = NewControl<TCheckBox>(this, Panel2, "CBBlack", 280, 6, 140, 18);
    CBBlack->SetCaption("Compare with Black");
    CBBlack->SetVisible(false);
    CBWhite = NewControl<TCheckBox>(this, Panel2, "CBWhite", 424, 6, 140, 18);
    CBWhite->SetCaption("Compare with White");
    CBWhite->SetVisible(false);
    const auto recompute = [this](TObject*) { ComputeDifference(); };
    SBAll->OnClick = recompute;
    SBPlus->OnClick = recompute;
    SBMinus->OnClick = recompute;
    CTBSensitive->ctbOnPosition = recompute;
    // Black goes with Minus, and White below with Plus. Clearing the other box cannot bounce back:
    // its handler, if it runs, finds that box unchecked and leaves this one alone.
    CBBlack->OnClick = [this](TObject*) {
        if (CBBlack->Checked()) {
            CBWhite->SetChecked(false);
            SBMinus->SetDown(true);
        }
        ComputeDifference();
    };
    CBWhite->OnClick = [this](TObject*) {
        if (CBWhite->Checked()) {
            CBBlack->SetChecked(false);
            SBPlus->SetDown(true);
        }
        ComputeDifference();
    };
}

// Mode 0 compares two previews, and mode 1 compares the first with black or white. Busy is raised
// throughout, so that changing the controls does not compute a difference from half-prepared
// settings.
void TFZarnellImage::SetUpComparison(int mode, TFZarnellImage* first, TFZarnellImage* second) {
    ++Busy;
    CompareMode = mode;
    SetTag(kComparisonTag);
    FileName = mode == 1 ? "Comparing with True Black or White" : "Image Comparison Window";
    Description = first ? first->FileName : std::string();
    if (first) CopyPictureOf(first, MainPicture);
    if (mode == 0 && second) CopyPictureOf(second, ComparingPicture);
    if (mode == 1) {
        CBBlack->SetChecked(true);
        SBMinus->SetDown(true);
        SBAll->SetVisible(false);
        SBPlus->SetVisible(false);
        SBMinus->SetVisible(false);
        CTBSensitive->SetctbPosition(kDeadPixelSensitivity);
        // The strip closes up over the hidden buttons.
        CTBSensitive->SetLeft(4);
        // With the slider at 4 and its built width of 150, the help button lands at 4 + 150 + 6 =
        // 160.
        SBHelp2->SetLeft(CTBSensitive->Left() + CTBSensitive->Width() + 6);
        // Black is the starting choice, and a bright picture switches to white. ComputeDifference
        // tests White first, so it wins even if both boxes are checked.
        if (IsBrightPicture(MainPicture)) CBWhite->SetChecked(true);
    }
    Panel1->SetVisible(false);
    Panel2->SetVisible(true);
    SetPopupMenu(nullptr);
    // Has to drop before the next call, which returns at once while Busy is above zero.
    --Busy;
    ComputeDifference();
    CTBSensitive->SetHint(
        "Sensitivity to the differences between the two images:\r\rLeftmost is actual difference\rRightmost "
        "is "
        "differences magnified the most");
}

// Rebuilds the shown picture from the stored copies, which are not changed themselves, so it can
// run again after each change of a control.
void TFZarnellImage::ComputeDifference() {
    if (Busy > 0 || !IsComparison()) return;
    PreviewState& state = Previews();
    if (!state.First || (CompareMode == 0 && !state.Second)) {
        // Posted, so the click or slider handler that led here finishes before the window closes.
        PostMessage(this, kComparedGoneMessage);
        return;
    }
    ScreenCursorScope cursor(crAppStart);
    TBitmap main, comparing;
    main.Assign(&MainPicture);
    if (CompareMode == 0) comparing.Assign(&ComparingPicture);
    // Mode 1 has no second picture; the reference is bound to main only because it must bind to
    // something, and only the mode 0 branch uses it.
    TBitmap& other = CompareMode == 0 ? comparing : main;
    TBitmap result;
    bool ok = true;
    if (CompareMode == 0) {
        const bool mainResized = MatchComparedSizes(main, other, ok);
        // If the main picture was resized to match, the second preview is followed; otherwise the
        // first, also when the sizes already agreed.
        Partner = mainResized ? state.Second : state.First;
    } else {
        Partner = state.First;
    }
    // With neither Plus nor Minus down, all differences are shown.
    const DifferenceKind kind = SBPlus->Down()    ? DifferenceKind::Plus
                                : SBMinus->Down() ? DifferenceKind::Minus
                                                  : DifferenceKind::All;
    // In mode 1 Black also applies when neither box is checked, so there is always a reference.
    const DifferenceReference with = CompareMode == 1 && CBWhite->Checked()   ? DifferenceReference::White
                                     : CompareMode == 1 && CBBlack->Checked() ? DifferenceReference::Black
                                     : CompareMode == 1                       ? DifferenceReference::Black
                                                                              : DifferenceReference::Picture;
    if (ok) ok = MakeDifferencePicture(main, &comparing, with, kind, CTBSensitive->ctbPosition(), result);
    // A blank 100 x 100 picture stands in after a failure, so the view is not left showing an
    // outdated difference.
    if (!ok) {
        result.SetPixelFormat(pf24bit);
        result.SetSize(100, 100);
        core::ShowImageTooLargeError();
    }
    Picture.Assign(&result);
    ZoomImage1->SetBitmap(&Picture.Bitmap());
    RefreshFitView();
}

// Copies this window's view to the partner: first fit or zoom, then zoom position and scroll. The
// partner's Busy is raised around each change, so its own code can tell that the change did not
// come from the user.
void TFZarnellImage::FollowPartner() {
    if (!IsComparison() || Busy > 0) return;
    TFZarnellImage* partner = Partner;
    if (!partner) {
        const PreviewState& state = Previews();
        if (!state.First || (CompareMode == 0 && !state.Second)) PostMessage(this, kComparedGoneMessage);
        return;
    }
    ++partner->Busy;
    if (partner->ZoomMode != ZoomMode) {
        if (ZoomMode)
            partner->ShowZoomView(TPoint(0, 0));
        else
            partner->ShowFitView();
    }
    --partner->Busy;
    // In fit view there is no zoom or scroll position to pass on.
    if (!partner->ZoomMode) return;
    ++partner->Busy;
    // Zoom comes before scrolling, since the scroll range depends on the zoomed size.
    partner->SetZoomPosition(CTBZoom1->ctbPosition());
    partner->ScrollBox1->SetHorzScrollPosition(ScrollBox1->HorzScrollPosition());
    partner->ScrollBox1->SetVertScrollPosition(ScrollBox1->VertScrollPosition());
    partner->LastScrollX = ScrollBox1->HorzScrollPosition();
    partner->LastScrollY = ScrollBox1->VertScrollPosition();
    --partner->Busy;
}

// Several messages may be waiting when a preview goes, so the flag lets only the first one close
// the window and show the notice. No member is used after Close.
void TFZarnellImage::ComparedWindowGone() {
    if (ClosingItself) return;
    ClosingItself = true;
    Close();
    core::ShowMultiAsk(
        "Comparison closed...",
        "You have CLOSED one of the Preview Comparison windows. This comparison differences window "
        "will now shut down.",
        "", core::mtInformation, 1, "-&Ok");
}

void TFZarnellImage::FindDeadPixels() {
    // Mode 1 with this window's tag as the main picture; 0 stands for no second preview.
    OpenPreviewComparison(1, static_cast<int>(Tag()), 0);
}

}  // namespace mainwindow
