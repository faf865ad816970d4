// question_dialog.cpp — TMultiAskMenu: building, laying out, folding, flashing and showing.
#include "core/ui/question_dialog.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/base/program_globals.h"
#include "core/desktop/form_helpers.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/icon.h"

namespace core {

// Shows modal question windows and tells the caller which button was pressed. The public functions
// all end in RunMultiAsk, which builds a TMultiAskMenu, has Prepare fill and lay it out, and runs
// it modally. Prepare sets the fonts first, because LayoutMultiAsk measures with them, then
// applies the computed rectangles. The long text can be folded away; MultiAskExpanded keeps that
// choice between windows, and a new window starts folded when it is false. Results are button
// numbers from 1, which AskMessageDlg and AskYesNo turn into mr constants.
bool MultiAskExpanded = true;
// Called with true when Unfold starts and with false when an animated Fold starts, before the
// window changes size. The silent fold in Prepare does not call it. It may be empty.
std::function<void(bool expanded)> MultiAskMoreLessHook;

namespace {

// Private to this window: OnShow posts it and the handler set in the constructor answers it with
// Flash.
constexpr UINT WM_MULTIASK_FLASH = WM_USER + 1;
constexpr TColor kMoreLessFace = clLime;

// What a dialog type changes in the window. Without setBackground the panel keeps the colour the
// constructor gave it, and without hasIcon no picture is loaded.
struct DialogTypeLook {
    const char* caption;  // nullptr: the design caption stays
    QStyle::StandardPixmap icon;
    bool hasIcon;
    TColor start, end;
    bool setBackground;
    TColor background;
};

// Indexed by the dialog type, so the order of the rows matters. The last row also serves every
// type above 4, because Prepare limits the index.
const DialogTypeLook kLooks[] = {
    {"Warning", QStyle::SP_MessageBoxWarning, true, RGB(176, 176, 64), RGB(255, 255, 96), true,
     RGB(160, 160, 0)},
    {"Error", QStyle::SP_MessageBoxCritical, true, clBlack, RGB(255, 0, 0), true, clRed},
    {"Information", QStyle::SP_MessageBoxInformation, true, clSilver, clSilver, true, clSilver},
    {"Confirmation", QStyle::SP_MessageBoxQuestion, true, RGB(180, 180, 220), RGB(236, 236, 250), true,
     clSilver},
    {nullptr, QStyle::SP_MessageBoxInformation, false, RGB(0, 0, 255), RGB(0, 0, 128), false, clGreen},
};

// Blocks the user-interface thread without handling events, so whatever should be seen during the
// pause must be repainted before the call.
void Pause(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
}

// The glyphs of the More/Less button: 0 "More" (a chevron down), 1 "Less" (up).
QImage Chevron(bool up) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2.2));
    // a is the height of the two outer ends and b that of the middle point. y grows downwards, so
    // for up the ends at 10.5 and the middle at 5.5 give a peak.
    const qreal a = up ? 10.5 : 5.5, b = up ? 5.5 : 10.5;
    p.drawLine(QPointF(3.5, a), QPointF(8, b));
    p.drawLine(QPointF(8, b), QPointF(12.5, a));
    return image;
}

// DT_CALCRECT makes DrawText compute the rectangle instead of painting, so a 1 by 1 bitmap is
// enough. The width is kept at 1 or more, so a zero or negative width still gives a valid
// rectangle to wrap in.
TSize MeasureWrapped(const TFont& font, const std::string& text, int width) {
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(font);
    // The labels paint without accelerator marks, so they are measured that way too.
    TRect r = Rect(0, 0, std::max(1, width), 0);
    DrawText(scratch.Canvas(), text, r, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX);
    return TSize{r.Width(), r.Height()};
}

}  // namespace

TMultiAskMenu::TMultiAskMenu(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("MultiAskMenu");
    SetBorderIcons(0);
    SetBorderStyle(bsSingle);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetClientWidth(MultiAskDesign::ClientWidth);
    SetClientHeight(223);
    SetColor(clBtnFace);
    SetCaption("MultiAskMenu");

    ImageList1 = new TImageList(this);  // owned by the form
    ImageList1->SetSize(16, 16);
    // SetMoreLessLook picks these by index, so the down chevron must be added first and the up
    // chevron second.
    ImageList1->AddImage(Chevron(false));
    ImageList1->AddImage(Chevron(true));

    xpPanel1 = NewControl<DialogPanel>(this, this, "xpPanel1", 0, 0, 220, 161);
    xpPanel1->SetAnchors(akLeft | akTop | akRight);
    xpPanel1->SetColor(clGreen);
    xpPanel1->SetBevelOuter(bvNone);

    Image1 = NewControl<TImage>(this, xpPanel1, "Image1", 10, 25, 32, 32);
    Image1->SetTransparent(true);
    Image1->SetCenter(true);

    TransControl1 = NewControl<DialogTextBox>(this, xpPanel1, "TransControl1", 72, 56, 64, 64);
    TransControl1->SetTransparent(false);

    MAsk = NewControl<TLabel>(this, xpPanel1, "MAsk", 75, 24, 110, 24);
    MAskShort = NewControl<TLabel>(this, xpPanel1, "MAskShort", 72, 0, 113, 25);
    for (TLabel* l : {MAsk, MAskShort}) {
        l->SetAutoSize(false);
        l->SetShowAccelChar(false);
        l->SetTransparent(true);
        l->SetWordWrap(true);
    }

    BLess = NewControl<MoreLessButton>(this, xpPanel1, "BLess", 8, 59, 50, 22);
    BLess->SetCaption("Less");
    BLess->SetHint("Display MORE or LESS information");
    BLess->SetShowHint(true);
    BLess->SetImages(ImageList1);
    BLess->SetImageIndex(1);
    BLess->FancyEffects().SetShape(controls::btnCapsule);
    BLess->FancyEffects().SetFaceColor(kMoreLessFace);
    BLess->FancyEffects().SetFrameColor(clNavy);
    BLess->FancyEffects().SetFrameWidth(6);
    BLess->FancyEffects().SetHoverColor(16746632);
    BLess->SetMargin(3);
    BLess->SetSpacing(0);
    BLess->Font().SetHeight(11);
    BLess->Font().SetColor(clBlack);
    BLess->OnClick = [this](TObject*) { MoreLessClick(); };

    // The first five buttons start 64 pixels apart, at 8, 72, 136, 200 and 264; later ones start
    // at 320. These are only starting places, since Prepare sets each button's bounds from the
    // layout.
    for (int i = 0; i < kMultiAskMaxButtons; ++i) {
        const int left = i < 5 ? 8 + 64 * i : 320;
        auto* b =
            NewControl<DialogButton>(this, xpPanel1, "Button" + std::to_string(i + 1), left, 123, 65, 30);
        b->SetColor(RGB(21, 21, 255));
        b->SetAnchors(akLeft | akBottom);
        b->SetTabOrder(i < 5 ? i : 7);
        // The modal result is the button's number from 1, so that 0 (mrNone) can still mean that
        // nothing was pressed.
        b->SetModalResult(i + 1);
        Buttons[i] = b;
    }

    PAskShort = NewControl<DialogPanel>(this, xpPanel1, "PAskShort", 113, 57, 105, 55);
    PAskShort->SetVisible(false);
    PAskShort->SetBevelOuter(bvNone);
    PAskShort->SetBevelWidth(6);
    PAskShort->SetBorderWidth(1);
    PAskShort->SetBorderStyle(bsSingle);
    PAskShort->SetColor(clSilver);
    Panel2 = NewControl<DialogPanel>(this, PAskShort, "Panel2", 7, 7, 90, 41);
    Panel2->SetColor(clBlue);
    Panel2->SetBevelOuter(bvNone);
    Panel2->SetAnchors(akLeft | akTop | akRight | akBottom);
    Panel3 = NewControl<DialogPanel>(this, Panel2, "Panel3", 5, 5, 80, 31);
    Panel3->SetColor(clWhite);
    Panel3->SetBlendPercent(2);
    Panel3->SetBlendColorStart(clWhite);
    Panel3->SetBlendColorEnd(clWhite);
    Panel3->SetBorderStyle(bsSingle);
    Panel3->SetBevelOuter(bvNone);
    Panel3->SetAnchors(akLeft | akTop | akRight | akBottom);
    // From here the short label's bounds count from Panel3's corner, and it is hidden together
    // with the PAskShort frame around it.
    MAskShort->SetParent(Panel3);

    SetMessageHandler(WM_MULTIASK_FLASH, [this](TMessage&) { Flash(); });
    // Posted, not called directly: Flash sleeps between its repaints, and the message lets the
    // showing finish first.
    OnShow = [this](TObject*) { PostMessage(this, WM_MULTIASK_FLASH); };
    // The window has no close box; a close from the window system counts as the Cancel
    // button, and is refused when there is none (it never passes for another button).
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // A pressed button has already set its result, so that close goes through. Only a close
        // without a result has to look for a Cancel button.
        if (ModalResult() != mrNone) return;
        canClose = false;
        for (DialogButton* b : Buttons)
            if (b->Visible() && b->Enabled() && b->Cancel()) {
                canClose = true;
                SetModalResult(b->ModalResult());
                return;
            }
    };
    OnClose = [this](TObject*, TCloseAction&) {
        // The type icon is the style's shared one; only our copy goes.
        Image1->Picture().Assign(nullptr);
    };
}

TMultiAskMenu::~TMultiAskMenu() = default;

// Works in a fixed order: fonts and colours, measuring, bounds, then the starting fold, which
// needs the finished layout. It is meant to run once per window, because the short text's size is
// raised from its current value and would grow again on a second call.
void TMultiAskMenu::Prepare(const std::string& caption, const std::string& shortText,
                            const std::string& longText, std::uint8_t dlgType, int buttonCount,
                            const std::array<std::string, kMultiAskMaxButtons>& buttons, bool expandedOnly) {
    const std::string shortPrepared = PrepareMultiAskText(shortText);
    const std::string longPrepared = PrepareMultiAskText(longText);
    xpPanel1->SetWidth(ClientWidth());

    // The labels and buttons keep the dialog font (the desktop's message font has no
    // place in these fixed layouts; Liberation Sans has the metrics they were made for).
    const DialogTypeLook& look = kLooks[std::min<int>(dlgType, 4)];
    if (look.caption) SetCaption(look.caption);
    gradientStart_ = look.start;
    gradientEnd_ = look.end;
    if (look.setBackground) xpPanel1->SetColor(look.background);
    // Must come before the measuring below, because bold text is wider and may wrap into more
    // lines.
    if (dlgType == mtError) {
        MAsk->Font().SetColor(clYellow);
        MAsk->Font().SetStyle(fsBold);
    }

    // The short text grows with the monitor the dialog opens on.
    MAskShort->Font().SetName("Arial");
    MAskShort->Font().SetColor(RGB(0, 32, 160));
    MAskShort->Font().SetStyle(fsBold);
    const int monitorWidth = Screen->MonitorFromWindow(Screen->ActiveForm(), mdPrimary).Width();
    // A monitor 1024 wide adds 3 to the size, one 800 wide adds 1, and one 640 wide leaves it
    // alone.
    if (monitorWidth > 800)
        MAskShort->Font().SetSize(MAskShort->Font().Size() + 3);
    else if (monitorWidth > 640)
        MAskShort->Font().SetSize(MAskShort->Font().Size() + 1);

    // The caller's caption wins over the type's. If both are missing, the caption from the
    // constructor stays.
    if (!caption.empty()) SetCaption(caption);
    if (look.hasIcon) {
        const QIcon icon = QApplication::style()->standardIcon(look.icon);
        Image1->Picture().Icon().SetImage(icon.pixmap(32, 32).toImage());
    }

    MultiAskLayoutInput in;
    in.ShortText = shortPrepared;
    in.LongText = longPrepared;
    in.ButtonCount = buttonCount;
    in.Buttons = buttons;
    MultiAskMeasure measure;
    // One button's font stands for all of them. The lambda below holds it by reference, so the
    // measure must not be used after this function returns.
    const TFont buttonFont = Buttons[0]->Font();
    measure.ButtonTextWidth = [&buttonFont](const std::string& text) {
        TBitmap scratch(1, 1);
        scratch.Canvas().Font().Assign(buttonFont);
        TRect r = Rect(0, 0, 1000, 50);
        // DT_NOPREFIX is left out here, unlike in MeasureWrapped: buttons show "&" as an
        // accelerator mark, so it must not add to the width.
        DrawText(scratch.Canvas(), text, r, DT_CALCRECT | DT_SINGLELINE);
        return r.Width();
    };
    measure.LongTextSize = [this](const std::string& t, int w) { return MeasureWrapped(MAsk->Font(), t, w); };
    measure.ShortTextSize = [this](const std::string& t, int w) {
        return MeasureWrapped(MAskShort->Font(), t, w);
    };
    measure.ScreenWidth = Screen->Width();
    layout_ = LayoutMultiAsk(in, measure);

    // What the layout computed becomes the window.
    MAsk->SetCaption(longPrepared);
    MAskShort->SetCaption(shortPrepared);
    MAskShort->SetTransparent(true);
    SetClientWidth(layout_.ClientWidth);
    xpPanel1->SetWidth(layout_.ClientWidth);
    // This also moves every button, so it has to come before the loop below that gives the buttons
    // their final rectangles.
    SetPanelHeight(layout_.PanelHeight);
    Image1->SetBoundsRect(layout_.Icon);
    PAskShort->SetVisible(layout_.ShortFrameVisible);
    if (layout_.ShortFrameVisible) {
        PAskShort->SetBoundsRect(layout_.ShortFrame);
        // Each panel sits inside the one around it by a fixed margin. A frame of 105 by 55 gives
        // Panel2 the rectangle 7, 7, 98, 48, which is 91 by 41, and Panel3 then gets 5, 5, 86, 36.
        // Panel2 goes first because Panel3 reads its new size.
        Panel2->SetBoundsRect(Rect(7, 7, layout_.ShortFrame.Width() - 7, layout_.ShortFrame.Height() - 7));
        Panel3->SetBoundsRect(Rect(5, 5, Panel2->Width() - 5, Panel2->Height() - 5));
        MAskShort->SetBoundsRect(layout_.ShortLabel);
    }
    BLess->SetVisible(layout_.MoreLessVisible);
    // Disabling the button is what keeps the long text open: the starting fold, MoreLessClick and
    // Flash all check Enabled and do nothing without it.
    BLess->SetEnabled(!expandedOnly);
    BLess->SetBoundsRect(layout_.MoreLess);

    TControl* focus = nullptr;
    for (int i = 0; i < kMultiAskMaxButtons; ++i) {
        DialogButton* b = Buttons[i];
        const MultiAskButton& spec = layout_.Buttons[i];
        b->SetVisible(layout_.ButtonVisible[i]);
        b->SetBoundsRect(layout_.ButtonRects[i]);
        b->SetCaption(spec.Caption);
        b->SetHint(spec.Hint);
        b->SetShowHint(spec.ShowHint);
        b->SetCancel(spec.Cancel);
        b->SetDefault(spec.Default);
        b->SetEnabled(spec.Enabled);
        b->SetParentColor(true);
        if (spec.Focus && layout_.ButtonVisible[i]) focus = b;
    }
    // Each "+" button takes the focus in turn, so the last one keeps it.
    if (focus) SetActiveControl(focus);

    xpPanel1->SetBlendColorStart(gradientStart_);
    xpPanel1->SetBlendColorEnd(gradientEnd_);

    // The long text lies in a transparent container behind the buttons.
    TransControl1->SetBoundsRect(layout_.LongLabel);
    TransControl1->SetTransparent(true);
    // From now on the label's position counts from the container. Folding slides it to a negative
    // top, where the container clips it, and unfolding brings it back to 0.
    MAsk->SetParent(TransControl1);
    MAsk->SetBounds(0, 0, layout_.LongLabel.Width(), layout_.LongLabel.Height());
    TransControl1->SendToBack();
    TransControl1->SetDoubleBuffered(true);
    xpPanel1->SetDoubleBuffered(true);

    folded_ = false;
    // Folds without animation, since the window is not on the screen yet. The bounds above are
    // always set for the unfolded window, so folded_ has to be false before this call.
    if (BLess->Visible() && BLess->Enabled() && !MultiAskExpanded) Fold(false);
}

// The button tops are worked out from the new height and not shifted by a difference, so the
// rounded steps of an animation cannot add up to an error. Hidden buttons move too.
void TMultiAskMenu::SetPanelHeight(int height) {
    // The window sizes itself to the background panel; the buttons keep their distance
    // from its bottom edge.
    xpPanel1->SetHeight(height);
    SetClientHeight(height);
    const int top = height - MultiAskDesign::ButtonBottomGap - MultiAskDesign::ButtonHeight;
    for (DialogButton* b : Buttons) b->SetTop(top);
}

// The button names what a click will do, not the present state: an expanded window offers "Less".
void TMultiAskMenu::SetMoreLessLook(bool expanded) {
    BLess->SetImageIndex(expanded ? 1 : 0);
    BLess->SetCaption(expanded ? "Less" : "More");
}

// Flips the program-wide choice as well as this window, so the next question opens the way the
// user left this one.
void TMultiAskMenu::MoreLessClick() {
    if (!BLess->Visible() || !BLess->Enabled()) return;
    MultiAskExpanded = !MultiAskExpanded;
    if (MultiAskExpanded)
        Unfold();
    else
        Fold(true);
}

// The exact reverse of Fold: both use layout_.FoldStepBase plus 10 as the distance. The label
// becomes visible before the first step, so that the text slides in while the window grows.
void TMultiAskMenu::Unfold() {
    if (!folded_) return;
    const int h = layout_.FoldStepBase;
    SetMoreLessLook(true);
    if (MultiAskMoreLessHook) MultiAskMoreLessHook(true);
    MAsk->SetVisible(true);
    const int startPanel = xpPanel1->Height();
    const int startTop = MAsk->Top();
    const double step = (h + 10) / 4.0;
    for (int i = 1; i <= 4; ++i) {
        // Each step is rounded from the full distance, not from the step before. With h = 35 the
        // distance is 45 and the step 11.25, so grown runs 11, 22, 34, 45 under the default
        // rounding, which takes 22.5 to the even 22.
        const int grown = static_cast<int>(std::nearbyint(step * i));
        SetPanelHeight(startPanel + grown);
        MAsk->SetTop(startTop + grown);
        Repaint();
        Pause(15);
    }
    MAsk->SetTop(0);
    SetPanelHeight(startPanel + h + 10);
    folded_ = false;
}

// With h = 50 a panel 200 high shrinks to 140 and the label's top goes from 0 to -60. Without
// animation the same end state is set in one go, with no hook call and no pauses.
void TMultiAskMenu::Fold(bool animated) {
    if (folded_) return;
    const int h = layout_.FoldStepBase;
    SetMoreLessLook(false);
    const int startPanel = xpPanel1->Height();
    const int startTop = MAsk->Top();
    if (animated) {
        if (MultiAskMoreLessHook) MultiAskMoreLessHook(false);
        const double step = (h + 10) / 4.0;
        for (int i = 1; i <= 4; ++i) {
            const int shrunk = static_cast<int>(std::nearbyint(step * i));
            SetPanelHeight(startPanel - shrunk);
            MAsk->SetTop(startTop - shrunk);
            Repaint();
            // The shrinking window uncovers what lies behind it, and paint events would otherwise
            // wait until the animation ends. Unfold only covers more, so its loop does not need
            // this.
            UpdateAllForms(nullptr);
            Pause(15);
        }
    }
    // Counted from the starting values, so it is right both after the four steps and when the loop
    // was skipped. The label is hidden last, or it would vanish before sliding away.
    SetPanelHeight(startPanel - h - 10);
    MAsk->SetTop(startTop - (h + 10));
    MAsk->SetVisible(false);
    folded_ = true;
}

// Draws the eye to the More/Less button by switching its face between the panel colour and white
// three times. This holds the thread for about 600 milliseconds, so clicks made meanwhile are
// handled afterwards. The original colour is put back at the end, and flashCount_ counts only the
// runs that got past the check.
void TMultiAskMenu::Flash() {
    if (!BLess->Visible() || !BLess->Enabled()) return;
    UpdateAllForms(nullptr);
    const TColor before = BLess->FancyEffects().FaceColor();
    for (int i = 0; i < 3; ++i) {
        BLess->FancyEffects().SetFaceColor(xpPanel1->Color());
        BLess->Repaint();
        Pause(100);
        BLess->FancyEffects().SetFaceColor(clWhite);
        BLess->Repaint();
        Pause(100);
    }
    BLess->FancyEffects().SetFaceColor(before);
    BLess->Repaint();
    ++flashCount_;
}

// ---------------------------------------------------------------------------

namespace {

// Returns the modal result, which is the number of the pressed button from 1. A close through the
// window system gives the number of the Cancel button.
int RunMultiAsk(bool expandedOnly, const std::string& caption, const std::string& shortText,
                const std::string& longText, std::uint8_t dlgType, int buttonCount,
                const std::array<std::string, kMultiAskMaxButtons>& buttons) {
    // Made with the application as its owner, but never as the main form.
    auto dialog = std::make_unique<TMultiAskMenu>(&*Application);
    dialog->AfterConstruction();
    dialog->Prepare(caption, shortText, longText, dlgType, buttonCount, buttons, expandedOnly);
    const int result = dialog->ShowModal();
    // The window is destroyed before the other forms are updated, so they can repaint the area it
    // covered before the caller goes on, perhaps with long work.
    dialog.reset();
    UpdateAllForms(nullptr);
    return result;
}

}  // namespace

// The result is a position, not an mr constant: pressing the button given as b2 returns 2.
int ShowMultiAsk(const std::string& caption, const std::string& shortText, const std::string& longText,
                 std::uint8_t dlgType, int buttonCount, const std::string& b1, const std::string& b2,
                 const std::string& b3, const std::string& b4, const std::string& b5, const std::string& b6) {
    return RunMultiAsk(false, caption, shortText, longText, dlgType, buttonCount, {b1, b2, b3, b4, b5, b6});
}

int ShowMultiAsk(const TMultiAskRequest& request) {
    std::array<std::string, kMultiAskMaxButtons> buttons;
    // Captions beyond the array's size are dropped, and slots without a caption stay empty.
    const std::size_t count = std::min(request.buttons.size(), buttons.size());
    std::copy_n(request.buttons.begin(), count, buttons.begin());
    return RunMultiAsk(request.expandedOnly, request.caption, request.shortText, request.longText,
                       request.type, static_cast<int>(count), buttons);
}

// The long text is shown whatever MultiAskExpanded says, and the user cannot fold it; the stored
// choice is left as it is.
int ShowMultiAskExpanded(const std::string& caption, const std::string& shortText,
                         const std::string& longText, std::uint8_t dlgType, int buttonCount,
                         const std::string& b1, const std::string& b2, const std::string& b3,
                         const std::string& b4, const std::string& b5, const std::string& b6) {
    return RunMultiAsk(true, caption, shortText, longText, dlgType, buttonCount, {b1, b2, b3, b4, b5, b6});
}

// Takes the request by value, so setting the flag does not change the caller's copy.
int ShowMultiAskExpanded(TMultiAskRequest request) {
    request.expandedOnly = true;
    return ShowMultiAsk(request);
}

// Turns a set of standard buttons into captions and the pressed position back into an mr constant.
// For Yes and Cancel, the captions land in slots 0 and 1; pressing the second returns 2, and
// results[1] is mrCancel.
int AskMessageDlg(const std::string& msg, std::uint8_t dlgType, TMsgDlgButtons buttons, int /*helpCtx*/) {
    struct Entry {
        TMsgDlgBtn button;
        const char* caption;
        int result;
    };
    // The order here is the order on the screen, and it also decides which buttons survive when
    // more than five are asked for.
    static constexpr Entry kOrder[] = {
        {mbYes, "+&Yes", mrYes},
        {mbNo, "-&No", mrNo},
        {mbOK, "+OK", mrOk},
        {mbCancel, "-Cancel", mrCancel},
        {mbAbort, "-&Abort", mrAbort},
        {mbRetry, "+&Retry", mrRetry},
        {mbIgnore, "&Ignore", mrIgnore},
        {mbAll, "&All", mrAll},
        {mbNoToAll, "-N&o to All", mrNoToAll},
        {mbYesToAll, "+Yes to &All", mrYesToAll},
        {mbHelp, "&Help", 0},
    };
    std::array<std::string, kMultiAskMaxButtons> captions;
    std::array<int, kMultiAskMaxButtons> results{};
    int count = 0;
    for (const Entry& e : kOrder) {
        // Stops at five buttons; later entries of the table are skipped. Captions and results
        // advance together, which keeps their indexes matched.
        if (!(buttons & e.button) || count == 5) continue;
        captions[count] = e.caption;
        results[count] = e.result;
        ++count;
    }
    // Without any known button no window is shown, as the user would have no way to answer it.
    if (count == 0) return 0;
    // The message shows as it is: the long text's label gives "&" no meaning, so it is
    // not doubled (doubled, it would show twice).
    const int pressed = RunMultiAsk(false, "", "", msg, dlgType, count, captions);
    // Guards the array access: a result of 0, for instance, would read before the first entry.
    // Help also returns 0, so callers cannot tell it from no answer.
    if (pressed < 1 || pressed > count) return 0;
    return results[pressed - 1];
}

// Uses the expanded form, so the long text is in view when the user decides.
int AskYesNo(bool withAll, const std::string& caption, const std::string& shortText,
             const std::string& longText, std::uint8_t dlgType) {
    const int pressed = withAll
                            ? ShowMultiAskExpanded(caption, shortText, longText, dlgType, 4, "+&Yes", "-&No",
                                                   "N&o To All", "Yes To &All")
                            : ShowMultiAskExpanded(caption, shortText, longText, dlgType, 2, "+&Yes", "-&No");
    // The numbers follow the caption order above: 1 Yes, 2 No, 3 No to All, 4 Yes to All. Changing
    // that order means changing these cases too.
    switch (pressed) {
        case 1:
            return mrYes;
        case 3:
            return mrNoToAll;
        case 4:
            return mrYesToAll;
        default:
            return mrNo;  // No, or no button at all: the answer that changes nothing
    }
}

}  // namespace core
