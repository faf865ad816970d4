// form_hint.cpp — the novice hint box window.
#include "controls/hints/form_hint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>
#include <QToolTip>

#include "controls/hints/novice_hint_markup.h"
#include "controls/xp/xp_graphics.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/graphics/bitmap.h"

namespace controls {

// Runs a small frameless window that shows a hint, plain or rich, with boxes to close it, ask for
// help and tick it off. The caller sets text, colours and Placement; PlaceOnScreen then works out
// Target and posts the opening, which grows the window to that size. Paint and the mouse handlers
// take the box rectangles from the same Boxes call, so what is drawn is what can be hit. Closing
// by the X, by Esc, by PostClose or by a click passed on goes through Close to FormClose, which
// shrinks the window, tells this listener and has the form freed. Focus and keys that reach the
// window are handed to its owner control.
std::function<void(TFFormHint* Window)> OnNoviceHintClosed;
// Milliseconds between two animation steps; with 0 or less the steps follow each other without a
// wait.
int TFFormHint::AnimationStepMs = 15;

namespace {

const char* const kCloseTip = "Close this Novice Hint box window";
const char* const kHelpTip = "Open help screen to see details about these Novice Hint Boxes";
const char* const kCheckTip =
    "Checkmark so that this Novice Hint will not appear again until you re-run the program.\r\r"
    "TIP: You need to click the X button at the top to close this window.";

bool Inside(const TRect& r, QPoint p) {
    // Left and top edges belong to the box, right and bottom do not: a box from 10 to 23 takes x
    // from 10 to 22.
    return r.Width() > 0 && p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom;
}

void Pause() {
    // Sleeps in the calling thread, so no events are handled meanwhile and the animation loops
    // have to ask for the repaint of each step themselves.
    if (TFFormHint::AnimationStepMs > 0)
        QThread::msleep(static_cast<unsigned long>(TFFormHint::AnimationStepMs));
}

// A raised (or pushed) caption-style button face.
void DrawBoxFace(TCanvas& c, const TRect& r, bool pushed) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(clBtnFace);
    c.FillRect(r);
    FrameRing(c, r, pushed ? clBtnShadow : clBtnHighlight, pushed ? clBtnHighlight : RGB(64, 64, 64));
}

}  // namespace

TFFormHint::TFFormHint(TComponent* AOwner) : core::TSnapForm(AOwner) {
    SetBorderStyle(bsNone);
    SetBorderIcons(0);
    SetFormStyle(fsStayOnTop);
    // The box never takes the focus from the window the user types in, neither when it shows nor
    // when it is clicked.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
    SetPosition(poDefaultPosOnly);
    SetSelfPainted(true);
    // Without tracking, Qt sends move events just while a button is held, and the tips of the
    // boxes would not come up.
    setMouseTracking(true);
    SetColor(clInfoBk);
    Font().FromQFont(QApplication::font("QMessageBox"));
    Font().SetColor(clInfoText);

    actionButton_ = NewControl<TSpeedButton>(this, this, "SBAction", 0, 0, 19, 19);
    actionButton_->SetCaption("!");
    actionButton_->SetHint("Click action button to perform action");
    actionButton_->SetShowHint(true);
    // Hidden until the hint has an action; Paint moves it to its place.
    actionButton_->SetVisible(false);
    actionButton_->OnClick = [this](TObject*) { PressAction(); };

    richEdit_ = new QTextEdit(this);  // owned by the form
    richEdit_->setReadOnly(true);
    richEdit_->setFrameShape(QFrame::NoFrame);
    richEdit_->setFocusPolicy(Qt::NoFocus);
    // No scroll bars are needed, because MeasureBox sizes the window to the whole text.
    richEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    richEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rich body drags the box like the plain one: the mouse passes through it.
    richEdit_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont arial("Arial");
    arial.setPointSize(8);
    richEdit_->setFont(arial);
    richEdit_->hide();

    // Opening, the shown notice and the action come as posted messages, so they run after the call
    // that caused them has returned.
    SetMessageHandler(WM_HINT_OPEN, [this](TMessage&) { AnimateOpening(); });
    SetMessageHandler(WM_HINT_MODALSHOWN, [this](TMessage&) {
        if (ModalShownProc) ModalShownProc(this);
    });
    SetMessageHandler(WM_HINT_ACTION, [this](TMessage&) {
        if (OnAction) OnAction(this);
    });
    OnShow = [this](TObject*) {
        // The background depends on Kind and Rich, which are set after construction, so it is
        // worked out when the window shows.
        SetColor(BoxBackground());
        PostMessage(this, WM_HINT_MODALSHOWN);
    };
    OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
    // The box stays usable while another window is modal.
    SetKeepEnabled(true);
    ResetState(nullptr);
}

TFFormHint::~TFFormHint() {
    // The listener is told last and gets a window already being destroyed: it should forget the
    // pointer, not go on using the window.
    InUse = false;
    QToolTip::hideText();
    if (DestroyNotification) DestroyNotification(this);
}

// Clears what belongs to a single hint and sets the new owner, which may be null. Kind, Rich, the
// colours, Placement and the callbacks keep their values, so the caller has to set those it needs.
void TFFormHint::ResetState(TControl* owner) {
    paintedOnce_ = false;
    text_.clear();
    PaintingEnabled = false;
    Checked = false;
    closePressed_ = helpPressed_ = false;
    CheckVisible = ActionVisible = false;
    HintNumber = 0;
    // A negative x stands for "no button pressed"; the move and release handlers test for it.
    dragOrigin_ = QPoint(-1, -1);
    dragging_ = false;
    ownerControl_ = owner;
}

void TFFormHint::SetHintText(const std::string& text) {
    // The plain body is painted from this unchanged text; the cleaned copy built below goes to the
    // rich body.
    text_ = text;
    // Trailing blanks and control characters go; each CR-separated piece is one line.
    std::string t = text;
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.pop_back();
    std::string html;
    QString plain;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cr = t.find('\r', start);
        std::string piece = t.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
        // Drops the line feed of a line break pair. "One\r\nTwo" splits at the carriage return
        // into "One" and "\nTwo" and ends up as two clean lines.
        if (!piece.empty() && piece.back() == '\n') piece.pop_back();
        if (!piece.empty() && piece.front() == '\n') piece.erase(0, 1);
        // The test of `start` keeps an empty first line: for "\rA" nothing has been collected yet
        // at the second piece, but the break still has to go in.
        if (!plain.isEmpty() || start > 0) plain += QChar('\n');
        plain += QString::fromStdString(piece);
        if (cr == std::string::npos) break;
        start = cr + 1;
    }
    richEdit_->setPlainText(plain);
}

void TFFormHint::SetColors(TColor background, TColor text) {
    BackColor = background;
    TextColor = text;
    SetColor(background);
    QPalette p = richEdit_->palette();
    // The rich body is a widget of its own and does not follow the form's colour, so its palette
    // is set to match.
    p.setColor(QPalette::Base, ToQColor(background));
    p.setColor(QPalette::Text, ToQColor(text));
    richEdit_->setPalette(p);
}

TColor TFFormHint::BoxBackground() const {
    return NoviceHintBackground(Kind, Rich, BackColor);
}

THintBoxes TFFormHint::Boxes() const {
    // Worked out from the current width on each call, so the boxes stay right while the window is
    // growing or shrinking.
    return NoviceHintBoxes(ClientWidth(), CheckVisible, ActionVisible);
}

// Takes the marked text out of the rich body, puts it back without the codes and then formats the
// runs. A second call finds no codes, so SetHintText has to supply the marked text again before
// the next measuring.
void TFFormHint::ApplyMarkup() {
    // The codes are private-use characters, so removing them never touches the text itself.
    const TParsedHint parsed = ParseHintMarkup(richEdit_->toPlainText().toStdString());
    const QString clean = QString::fromStdString(parsed.text);
    richEdit_->setPlainText(clean);
    // Run offsets are in code points; the document counts UTF-16 units.
    const QList<uint> ucs = clean.toUcs4();
    // Entry i is the UTF-16 position of code point i. A letter, a character above U+FFFF and a
    // letter give 0, 1, 3, 4; the extra last entry serves runs that reach the end of the text.
    std::vector<int> unit(std::size_t(ucs.size()) + 1, 0);
    for (qsizetype i = 0; i < ucs.size(); ++i)
        unit[std::size_t(i) + 1] = unit[std::size_t(i)] + (ucs[i] > 0xFFFF ? 2 : 1);
    for (const THintRun& run : parsed.runs) {
        QTextCursor cur(richEdit_->document());
        cur.setPosition(unit[std::size_t(run.start)]);
        // Keeping the anchor selects from the run's start up to, but not including, its end.
        cur.setPosition(unit[std::size_t(run.end)], QTextCursor::KeepAnchor);
        QTextCharFormat f;
        switch (run.kind) {
            case THintRunKind::Bold:
                f.setFontWeight(QFont::Bold);
                break;
            case THintRunKind::Size:
                f.setFontPointSize(run.size);
                break;
            case THintRunKind::Color:
                f.setForeground(ToQColor(run.color));
                break;
        }
        // Merging changes just the property set above, so a bold run and a colour run may overlap
        // and both show.
        cur.mergeCharFormat(f);
    }
}

// Returns the window rectangle needed for the text at the given width. A plain hint measures
// `text`; a rich one ignores it and measures what SetHintText has put into the rich body.
TRect TFFormHint::MeasureBox(bool checkVisible, bool actionVisible, const std::string& text, int width) {
    TSize size;
    if (!Rich) {
        // The bitmap just lends a canvas with the form's font; nothing is drawn on it.
        TBitmap scratch(1, 1);
        scratch.Canvas().Font().Assign(Font());
        TRect r = Rect(0, 0, width, 0);
        // Word break and no-prefix are the flags Paint uses too; with different ones the lines
        // could wrap differently and no longer fit the measured box.
        DrawText(scratch.Canvas(), text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        size = TSize(r.Width(), r.Height());
    } else {
        richEdit_->setGeometry(10, 10, width, 10);
        richEdit_->show();
        // Has to come before the height is read, since bold and larger runs change it.
        ApplyMarkup();
        richEdit_->document()->setTextWidth(width);
        const int h = int(richEdit_->document()->size().height());
        richEdit_->setGeometry(10, 10, width, h);
        size = TSize(width, h);
    }
    return NoviceHintBoxRect(size, checkVisible, actionVisible);
}

void TFFormHint::PlaceOnScreen() {
    std::vector<TRect> monitors;
    for (const TMonitor& m : Screen->AllMonitors()) monitors.push_back(m.BoundsRect);
    const TRect r = KeepHintOnScreen(Placement, monitors);
    // Starts small at the final corner; the full size is kept in Target for the animation.
    SetBounds(r.Left, r.Top, 20, 20);
    Target = r;
    PostMessage(this, WM_HINT_OPEN);
}

void TFFormHint::FinishOpening(TFFormHint* window) {
    if (!window) return;
    // Runs a pending opening at once. The count of removed messages tells whether it was still
    // waiting, so an opening that already ran is not repeated.
    if (RemovePostedMessages(window, WM_HINT_OPEN) > 0) window->AnimateOpening();
}

void TFFormHint::PostClose(TFFormHint* window) {
    if (!window) return;
    // Closes on a later turn of the event loop. The window is the context of the call, so Qt drops
    // the call if the window is destroyed first.
    QMetaObject::invokeMethod(
        window, [window] { window->Close(); }, Qt::QueuedConnection);
}

// Gives the window its full size in one step, without the animation, at the place where it is now.
void TFFormHint::RestoreLayout(TFFormHint* window) {
    if (!window) return;
    window->actionButton_->SetVisible(window->ActionVisible);
    window->SetBounds(window->Left(), window->Top(), window->Target.Width(), window->Target.Height());
    window->ShowPlaced();
}

void TFFormHint::ShowPlaced() {
    InUse = true;
    // Must be set before the repaint, because Paint returns at once without it.
    PaintingEnabled = true;
    Repaint();
    Update();
}

void TFFormHint::AnimateOpening() {
    actionButton_->SetVisible(ActionVisible);
    const auto steps = NoviceHintAnimationSteps(Target);
    // Takes the window down to nothing and lets the owner paint itself before the growing box
    // covers it.
    SetBounds(Target.Left, Target.Top, 0, 0);
    if (ownerControl_) ownerControl_->Update();
    PaintingEnabled = true;
    for (const TSize& s : steps) {
        SetBounds(Target.Left, Target.Top, s.cx, s.cy);
        Repaint();
        Pause();
    }
}

void TFFormHint::AnimateClosing() {
    const auto steps = NoviceHintAnimationSteps(Target);
    // Plays the opening sizes backwards from index 9, so the step list must hold at least ten. The
    // corner is the current one, not Target's, because the user may have dragged the box.
    for (int i = 9; i >= 0; --i) {
        SetBounds(Left(), Top(), steps[std::size_t(i)].cx, steps[std::size_t(i)].cy);
        Repaint();
        Pause();
    }
}

void TFFormHint::FormClose(TCloseAction& action) {
    // Set before the animation, so that Esc does not start a second close.
    Closing = true;
    AnimateClosing();
    SetVisible(false);
    QToolTip::hideText();
    // The form is to be freed after closing; the listener below still gets a living window but
    // must not keep the pointer.
    action = caFree;
    if (OnNoviceHintClosed) OnNoviceHintClosed(this);
}

void TFFormHint::Paint() {
    // Keeps the window blank until the opening or ShowPlaced allows painting.
    if (!PaintingEnabled) return;
    TCanvas& c = Canvas();
    const int w = ClientWidth(), h = ClientHeight();
    const TColor back = BoxBackground();
    c.Font().Assign(Font());
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(back);
    c.FillRect(Rect(0, 0, w, h));
    const THintBoxes b = Boxes();
    if (!Rich) {
        const TColor light = BlendColors(ColorToRGB(back), clWhite, 20);
        double hh, ss, ll;
        // The lower end of the gradient is the light colour with its lightness cut to nine tenths,
        // 0.80 becoming 0.72, and then mixed with black.
        RGBToHSL(light, hh, ss, ll);
        const TColor dark = BlendColors(HSLToRGB(hh, ss, 0.9 * ll), clBlack, 10);
        // The margin of 2 leaves room for the two one-pixel rings drawn next.
        FillGradientRect(c, Rect(2, 2, w - 2, h - 2), light, dark, fdTopToBottom);
    }
    // Two raised edges: around the window and one pixel inside it.
    FrameRing(c, Rect(0, 0, w, h), clBtnFace, RGB(64, 64, 64));
    FrameRing(c, Rect(1, 1, w - 1, h - 1), clBtnHighlight, clBtnShadow);

    if (!Rich) {
        c.SetBkMode(TRANSPARENT);
        c.Brush().SetStyle(bsClear);
        c.Font().SetColor(clBlack);
        // Comes to a text width of w - 55, with 45 pixels kept free on the right: in a window 255
        // wide the text runs from 10 to 210.
        TRect tr = Rect(10, 10, w - 55 + 10, h - 20 + 10);
        DrawText(c, text_, tr, DT_WORDBREAK | DT_NOPREFIX);
    }

    // The close box (an X), the help box (a question mark) and the check box.
    DrawBoxFace(c, b.close, closePressed_);
    // A pushed box draws its mark one pixel further right and down.
    const int s = closePressed_ ? 1 : 0;
    c.Pen().SetColor(clBlack);
    // Draws the cross twice, one pixel apart, for thicker strokes.
    for (int t = 0; t < 2; ++t) {
        c.MoveTo(b.close.Left + 5 + t + s, b.close.Top + 5 + s);
        c.LineTo(b.close.Right - 5 + t + s, b.close.Bottom - 5 + s);
        c.MoveTo(b.close.Right - 6 + t + s, b.close.Top + 5 + s);
        c.LineTo(b.close.Left + 4 + t + s, b.close.Bottom - 5 + s);
    }
    DrawBoxFace(c, b.help, helpPressed_);
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(clBlack);
    c.Font().SetStyle(fsBold);
    TRect hr = b.help;
    if (helpPressed_) hr = Rect(hr.Left + 1, hr.Top + 1, hr.Right + 1, hr.Bottom + 1);
    DrawText(c, "?", hr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Takes the bold of the question mark off again.
    c.Font().Assign(Font());
    if (CheckVisible) {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(clWindow);
        c.FillRect(b.check);
        c.Brush().SetColor(clBtnShadow);
        c.FrameRect(b.check);
        if (Checked) {
            c.Pen().SetColor(clBlack);
            const int x = b.check.Left + 5, y = b.check.Top + 8;
            // Three strokes below each other make the tick: from x, y down to x + 3, y + 3 and up
            // to x + 10, y - 4.
            for (int t = 0; t < 3; ++t) {
                c.MoveTo(x, y + t);
                c.LineTo(x + 3, y + 3 + t);
                c.LineTo(x + 10, y - 4 + t);
            }
        }
    }
    InUse = true;
    if (ActionVisible) {
        // Placed while painting, because its rectangle depends on the current width.
        actionButton_->SetBounds(b.action.Left, b.action.Top, 19, 19);
        actionButton_->SetVisible(true);
    }
    paintedOnce_ = true;
    if (Rich) {
        // The same width as the plain text. During the animation the window can be narrower than
        // 55, so negative sizes are held at 0: a width of 20 would give -35.
        richEdit_->setGeometry(10, 5, std::max(0, w - 55), std::max(0, h - 10));
        richEdit_->show();
    } else {
        richEdit_->hide();
    }
}

void TFFormHint::PressClose() {
    InUse = false;
    // Marks the close as the user's own choice; PassClickBeneath leaves this flag alone.
    ClosedByX = true;
    Close();
}

void TFFormHint::PressHelp() {
    if (OnHelp) OnHelp(HintNumber, this);
}

void TFFormHint::ToggleCheck() {
    Checked = !Checked;
    Repaint();
    // Reports the new state at the click and does not wait for the window to close.
    if (DontShowProc) DontShowProc(HintNumber, Checked);
}

void TFFormHint::PressAction() {
    // The action runs after the click has finished.
    if (OnAction) PostMessage(this, WM_HINT_ACTION);
}

void TFFormHint::ShowBoxTip(const TRect& box, const std::string& text) {
    const QPoint at = mapToGlobal(QPoint(box.Left + 16, box.Top + 16));
    QString t = QString::fromStdString(text);
    // The tip texts break lines with carriage returns, while Qt expects line feeds.
    t.replace('\r', '\n');
    QToolTip::showText(at, t, this, QRect(), Application->HintHidePause());
}

void TFFormHint::mousePressEvent(QMouseEvent* e) {
    // The press just arms the close and help boxes, which act on release; the check box alone
    // changes at once.
    const QPoint p = e->position().toPoint();
    dragOrigin_ = p;
    dragging_ = false;
    const THintBoxes b = Boxes();
    if (Inside(b.close, p)) {
        closePressed_ = true;
        Repaint();
    } else if (Inside(b.help, p)) {
        helpPressed_ = true;
        Repaint();
    } else if (CheckVisible && Inside(b.check, p)) {
        ToggleCheck();
    }
}

void TFFormHint::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const THintBoxes b = Boxes();
    // 0 is the close box, 1 the help box, 2 the check box and -1 none of them.
    int over = Inside(b.close, p) ? 0 : Inside(b.help, p) ? 1 : (CheckVisible && Inside(b.check, p)) ? 2 : -1;
    // Acts just when the pointer changes boxes, so a move within one box does not show its tip
    // anew.
    if (over != tipBox_) {
        tipBox_ = over;
        if (over == 0) ShowBoxTip(b.close, kCloseTip);
        if (over == 1) ShowBoxTip(b.help, kHelpTip);
        if (over == 2) ShowBoxTip(b.check, kCheckTip);
        if (over < 0) QToolTip::hideText();
    }
    // Sliding off a pushed box cancels it; coming back does not push it again.
    if (closePressed_ && over != 0) closePressed_ = false, Repaint();
    if (helpPressed_ && over != 1) helpPressed_ = false, Repaint();
    if (dragOrigin_.x() < 0 || closePressed_ || helpPressed_ || over >= 0 || !(e->buttons() & Qt::LeftButton))
        return;
    const QPoint d = p - dragOrigin_;
    if (dragging_ || std::abs(d.x()) > 10 || std::abs(d.y()) > 10) {
        // Positions are relative to the window, so the origin stays fixed: pressed at x 30 and
        // moved to 42, the window goes 12 to the right and the pointer is at 30 again. The limit
        // of 10 pixels applies until the drag has begun; then smaller moves count too.
        SetBounds(Left() + d.x(), Top() + d.y(), Width(), Height());
        dragging_ = true;
    }
}

void TFFormHint::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // Copied first, because the fields are cleared before the cases below are told apart.
    const bool closeWasPressed = closePressed_, helpWasPressed = helpPressed_;
    const bool bodyClick = dragOrigin_.x() >= 0 && !dragging_ && e->button() == Qt::LeftButton;
    closePressed_ = helpPressed_ = false;
    dragOrigin_ = QPoint(-1, -1);
    dragging_ = false;
    const THintBoxes b = Boxes();
    // The press and the release both have to fall in the same box.
    if (closeWasPressed && Inside(b.close, p)) {
        Repaint();
        PressClose();
    } else if (helpWasPressed && Inside(b.help, p)) {
        Repaint();
        PressHelp();
    } else if (PassesClicks && bodyClick && !Inside(b.close, p) && !Inside(b.help, p) &&
               !(CheckVisible && Inside(b.check, p))) {
        PassClickBeneath(e->globalPosition().toPoint(), e->modifiers());
    } else {
        Repaint();
    }
}

void TFFormHint::PassClickBeneath(const QPoint& global, Qt::KeyboardModifiers modifiers) {
    // The control beneath, in the window of the box's owner (the window system may still have the
    // box itself there). Closed as by its close box, but not for good: the next field may show it
    // again.
    hide();
    QWidget* beneath = nullptr;
    if (ownerControl_)
        if (QWidget* top = ownerControl_->window(); top && top != this && top->isVisible()) {
            const QPoint at = top->mapFromGlobal(global);
            // childAt gives null where no child lies; the window itself then takes the click.
            beneath = top->rect().contains(at) ? top->childAt(at) : nullptr;
            if (!beneath && top->rect().contains(at)) beneath = top;
        }
    // Closing, the focus change and the press can each run code that destroys the control, so this
    // pointer, which Qt then sets to null, is tested after each of them.
    const QPointer<QWidget> target(beneath);
    InUse = false;
    Close();
    if (!target) return;
    const QPointF local = target->mapFromGlobal(QPointF(global));
    // The focus as a real click gives it (the application does so only for the window system's own
    // presses), then the press itself (a field puts its caret there).
    for (QWidget* w = target; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            // Goes to the nearest enabled widget that accepts focus by click, looking from the
            // target upwards and no further than its window.
            w->setFocus(Qt::MouseFocusReason);
            break;
        }
    if (!target) return;
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(global), Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    QApplication::sendEvent(target, &press);
    if (!target) return;
    // The position is worked out again, since the press may have moved the control.
    QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(QPointF(global)), QPointF(global),
                        Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(target, &release);
}

void TFFormHint::leaveEvent(QEvent* e) {
    core::TSnapForm::leaveEvent(e);
    closePressed_ = helpPressed_ = false;
    dragOrigin_ = QPoint(-1, -1);
    dragging_ = false;
    // Forgets the last box, so its tip shows again when the pointer comes back to it.
    tipBox_ = -1;
}

void TFFormHint::ReturnFocus() {
    // The owner may be hidden or disabled by now (its window closed behind the box, or a
    // modal run disabled it): the focus then stays where it is.
    if (!ownerControl_ || !ownerControl_->CanFocus()) return;
    ownerControl_->SetFocus();
    if (TForm* f = ownerControl_->ParentForm(); f && f != this && f->Visible() && f->Enabled())
        f->activateWindow();
}

bool TFFormHint::HandleKeyDown(QKeyEvent* e) {
    // Esc closes the box as its close box does; other keys never act on it: the owner gets the
    // focus back, and the key with it (a box that came up while the user typed must not swallow
    // what was typed).
    if (e && e->key() == Qt::Key_Escape && !Closing) {
        PressClose();
        return true;
    }
    // The focus goes first, because ForwardKey sends the key to the widget that then has it.
    ReturnFocus();
    ForwardKey(e);
    return true;
}

bool TFFormHint::HandleKeyUp(QKeyEvent* e) {
    ReturnFocus();
    ForwardKey(e);
    return true;
}

void TFFormHint::keyPressEvent(QKeyEvent* e) {
    HandleKeyDown(e);
    // Accepted whatever happened, so Qt does not offer the key to a parent widget as well.
    e->accept();
}

void TFFormHint::keyReleaseEvent(QKeyEvent* e) {
    HandleKeyUp(e);
    e->accept();
}

void TFFormHint::ForwardKey(QKeyEvent* e) {
    if (!e || !ownerControl_) return;
    QWidget* to = QApplication::focusWidget();
    // When nothing or a part of this box has the focus, the key goes to the owner's inner widget.
    if (!to || to == this || isAncestorOf(to)) to = ownerControl_->InnerWidget();
    // A key sent to the box itself would come back here and be forwarded without end.
    if (!to || to == this || isAncestorOf(to)) return;
    // Sends a copy with the native codes, text and repeat data, so the receiver sees the same key
    // stroke.
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                   e->nativeModifiers(), e->text(), e->isAutoRepeat(), static_cast<quint16>(e->count()));
    QCoreApplication::sendEvent(to, &copy);
}

void TFFormHint::wheelEvent(QWheelEvent* e) {
    // The wheel movement ends here: the owner gets the focus but not the scrolling.
    e->accept();
    ReturnFocus();
}

}  // namespace controls
