// vcr_bar.cpp — TFZarnell2: its controls, pictures, states, mouse actions and scaling.
#include "mainwindow/ui/windows/vcr_bar.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

#include "formats/raster/picture_drawing.h"
#include "platform/vcl/forms/messages.h"

namespace mainwindow {
namespace {

// The size of the bar at scale 1. The button table uses the same coordinates, and ApplyScale
// multiplies both by one factor, which keeps the buttons on their places on the skin.
constexpr int kSkinWidth = 329;
constexpr int kSkinHeight = 77;

struct Design {
    const char* name;
    int left, top, width, height;
    const char* hint;
};
// The order is fixed: an index into this table is also the VcrButton value and the index into
// `buttons_`, `tags_` and `pictures_`. The first four entries are the play controls that Disable
// greys by the loop 0 to 3.
constexpr Design kButtons[kVcrButtonCount] = {
    {"Image1", 4, 29, 60, 45, "Back One Photo ( Ctrl-B )"},
    {"Image2", 70, 29, 60, 45, "Play Slide Show ( Ctrl-P )"},
    {"Image3", 135, 29, 60, 45, "Stop/Continue Slide Show ( Ctrl-S )"},
    {"Image4", 200, 29, 60, 45, "Forward One Photo ( Ctrl-F )"},
    {"Image5", 266, 29, 60, 45, "Tools MENU( Ctrl-T )"},
    {"Image6", 312, 3, 16, 16, "Change the VCR button window size (Normal, small, large)"},
};

std::unique_ptr<TBitmap> ToBitmap(const QImage& image) {
    auto b = std::make_unique<TBitmap>();
    b->fromQImage(image.convertToFormat(QImage::Format_RGB32));
    b->SetPixelFormat(pf24bit);
    return b;
}

void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    p.drawPath(path);
}

// Draws with the painter's current brush. `s` is half the shorter side, and every offset is a
// fraction of it: on a 60 by 45 button the area is 25 by 25.8, so `s` is 12.5.
void DrawGlyph(QPainter& p, VcrButton button, const QRectF& r) {
    const double cx = r.center().x(), cy = r.center().y(), s = std::min(r.width(), r.height()) / 2.0;
    switch (button) {
        case VcrButton::Back:
            Triangle(p, {cx - s, cy}, {cx, cy - s * 0.8}, {cx, cy + s * 0.8});
            Triangle(p, {cx, cy}, {cx + s, cy - s * 0.8}, {cx + s, cy + s * 0.8});
            break;
        case VcrButton::Play:
            Triangle(p, {cx - s * 0.7, cy - s}, {cx + s, cy}, {cx - s * 0.7, cy + s});
            break;
        case VcrButton::Stop:
            // Two bars placed evenly around the centre, from -0.8 to -0.25 and from 0.25 to 0.8
            // times `s`: with `s` 12.5 each is 6.9 wide with a gap of 6.25.
            p.drawRect(QRectF(cx - s * 0.8, cy - s * 0.8, s * 0.55, s * 1.6));
            p.drawRect(QRectF(cx + s * 0.25, cy - s * 0.8, s * 0.55, s * 1.6));
            break;
        case VcrButton::Forward:
            Triangle(p, {cx - s, cy - s * 0.8}, {cx, cy}, {cx - s, cy + s * 0.8});
            Triangle(p, {cx, cy - s * 0.8}, {cx + s, cy}, {cx, cy + s * 0.8});
            break;
        case VcrButton::Tools:
            for (int i = -1; i <= 1; ++i)
                p.drawRect(QRectF(cx - s, cy + i * s * 0.6 - s * 0.15, 2 * s, s * 0.3));
            break;
        case VcrButton::Size:
            p.drawRect(QRectF(cx - s * 0.7, cy - s * 0.7, s * 1.4, s * 1.4));
            break;
    }
}

}  // namespace

// Drawn once at design size and kept in `skin_`; ApplyScale makes each shown size from it.
std::unique_ptr<TBitmap> DrawVcrSkin() {
    QImage image(kSkinWidth, kSkinHeight, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, kSkinHeight);
    g.setColorAt(0, QColor(74, 84, 104));
    g.setColorAt(1, QColor(24, 28, 38));
    p.fillRect(image.rect(), g);
    p.setPen(QColor(130, 140, 165));
    // drawRect puts its right and bottom lines at left + width and top + height, so one is taken
    // off to keep the border inside the image.
    p.drawRect(0, 0, kSkinWidth - 1, kSkinHeight - 1);
    p.setPen(QColor(12, 14, 20));
    p.drawLine(1, kSkinHeight - 2, kSkinWidth - 2, kSkinHeight - 2);
    p.setPen(QColor(220, 226, 240));
    QFont font("Liberation Sans");
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(8, 4, 280, 20), Qt::AlignLeft | Qt::AlignVCenter, "K7 - Tolvaro  Slide Show");
    return ToBitmap(image);
}

// `look` is the number ShowState gets from Look. 1 turns the gradient round and moves the glyph
// one pixel right and down, as if pushed in; 2 is brighter with a yellow glyph; any other value
// gives the plain button.
std::unique_ptr<TBitmap> DrawVcrButton(VcrButton button, int look) {
    const Design& d = kButtons[int(button)];
    QImage image(d.width, d.height, QImage::Format_RGB32);
    image.fill(QColor(34, 38, 50));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor top = look == 1   ? QColor(40, 46, 60)
                       : look == 2 ? QColor(120, 138, 176)
                                   : QColor(92, 104, 132);
    const QColor bottom = look == 1   ? QColor(70, 80, 104)
                          : look == 2 ? QColor(58, 70, 98)
                                      : QColor(42, 48, 64);
    QLinearGradient g(0, 0, 0, d.height);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    // The half-pixel offset centres the one-pixel outline on whole pixels; with antialiasing it
    // would otherwise spread over two.
    const QRectF frame(0.5, 0.5, d.width - 1.0, d.height - 1.0);
    p.setPen(QColor(150, 160, 185));
    p.setBrush(g);
    p.drawRoundedRect(frame, d.width > 20 ? 6 : 2, d.width > 20 ? 6 : 2);
    QColor glyph = button == VcrButton::Play ? QColor(90, 220, 90) : QColor(235, 238, 245);
    if (look == 2) glyph = QColor(255, 220, 80);
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    const double inset = d.width > 20 ? 13 : 4;
    QRectF area = frame.adjusted(inset + 4, inset * 0.7, -inset - 4, -inset * 0.7);
    if (look == 1) area.translate(1, 1);
    DrawGlyph(p, button, area);
    return ToBitmap(image);
}

TFZarnell2::TFZarnell2(TComponent* AOwner, TVcrBarHost* host) : TForm(AOwner), host_(host) {
    SetName("FZarnell2");
    SetBorderStyle(bsNone);
    SetColor(clBtnShadow);
    SetKeyPreview(true);
    SetAutoSize(true);
    // A replaceable function instead of a stored number: ApplyScale asks again each time, so a
    // move to another screen counts the next time the bar is shown or rescaled.
    MonitorWidth = [this] {
        const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        return screen ? screen->geometry().width() : 1280;
    };

    skin_ = DrawVcrSkin();
    ImagePanel = NewControl<TImage>(this, this, "ImagePanel", 0, 0, kSkinWidth, kSkinHeight);
    ImagePanel->Picture().Assign(skin_.get());
    // The skin lies behind the buttons, so the mouse moving over it means that no button is under
    // it; -1 ends a hover.
    ImagePanel->OnMouseMove = [this](TObject*, TShiftState, int, int) { MouseOver(-1); };
    for (int i = 0; i < kVcrButtonCount; ++i) {
        const Design& d = kButtons[i];
        TImage* b = NewControl<TImage>(this, this, d.name, d.left, d.top, d.width, d.height);
        b->SetHint(d.hint);
        b->SetShowHint(true);
        // The index is captured by value, because the handler runs long after this loop has ended.
        // Other mouse buttons are ignored.
        b->OnMouseDown = [this, i](TObject*, TMouseButton button, TShiftState, int, int) {
            if (button == mbLeft) MouseDown(i);
        };
        b->OnMouseUp = [this, i](TObject*, TMouseButton button, TShiftState, int, int) {
            if (button == mbLeft) MouseUp(i);
        };
        b->OnMouseMove = [this, i](TObject*, TShiftState, int, int) { MouseOver(i); };
        buttons_[i] = b;
        designBounds_[i] = TRect(d.left, d.top, d.left + d.width, d.top + d.height);
        // All 18 pictures (six buttons, three looks) are drawn here at design size; later changes
        // of state only choose one and scale it.
        for (int look = 0; look < 3; ++look) pictures_[i][look] = DrawVcrButton(VcrButton(i), look);
    }
    Image1 = buttons_[0], Image2 = buttons_[1], Image3 = buttons_[2];
    Image4 = buttons_[3], Image5 = buttons_[4], Image6 = buttons_[5];

    // Posted by MouseDown for the Tools button, so the menu opens from the message queue after the
    // mouse handler has returned.
    SetMessageHandler(WM_USER + 1, [this](TMessage&) {
        if (host_) host_->PopupToolsMenu();
    });
    // Posted by MouseUp for the Size button: the new bounds are set after the button's own mouse
    // handler has finished.
    SetMessageHandler(WM_USER + 2, [this](TMessage&) {
        sizeStep_ = NextVcrSizeStep(sizeStep_);
        Rescale();
    });
    SetMessageHandler(WM_USER + 4, [this](TMessage&) {
        if (host_) host_->FocusFileList();
    });

    // The parent has to be set before ApplyScale, whose screen factor depends on whether there is
    // one. ResetAll comes last, since it draws the pictures at the sizes ApplyScale gave the
    // buttons.
    if (auto* parent = dynamic_cast<TWinControl*>(AOwner)) SetParent(parent);
    ApplyScale();
    ResetAll();
}

TFZarnell2* FZarnell2 = nullptr;

TFZarnell2::~TFZarnell2() {
    // Cleared only when it points to this bar, so destroying another one leaves the registered bar
    // in place.
    if (FZarnell2 == this) FZarnell2 = nullptr;
}

// Scales again on showing, as parent or screen may have changed since construction, and redraws
// each button in the state its tag holds. A paused show therefore still has its Stop button
// pressed.
void TFZarnell2::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    ApplyScale();
    for (int i = 0; i < kVcrButtonCount; ++i) {
        const int tag = tags_[i];
        tags_[i] = kVcrUnknown;
        ShowState(i, tag == kVcrPressed ? Look::Down : tag == kVcrHover ? Look::Over : Look::Up);
        tags_[i] = tag;
    }
    // The redraw above replaced the grey pictures with coloured ones, so the checkerboard is put
    // on again.
    if (!playControlsEnabled_)
        for (int i = 0; i < 4; ++i) GreyOut(i);
}

// Works out the factor from screen and size step, then sizes skin, buttons and window. It starts
// from `skin_` and `designBounds_` each time, so rounding does not add up over repeated changes.
// The button pictures are left alone: a caller has to redraw them afterwards, as the constructor,
// showEvent and Rescale do.
void TFZarnell2::ApplyScale() {
    scale_ = VcrScreenFactor(MonitorWidth ? MonitorWidth() : 1280, parentWidget() != nullptr) *
             VcrSizeFactor(sizeStep_);
    const int w = VcrScaled(kSkinWidth, scale_), h = VcrScaled(kSkinHeight, scale_);
    ImagePanel->SetBounds(0, 0, w, h);
    TBitmap scaled;
    scaled.SetPixelFormat(pf24bit);
    scaled.SetSize(w, h);
    formats::SmoothDrawPicture(true, false, &scaled, *skin_, nullptr, TRect(0, 0, w, h),
                               formats::kDrawSmoothAlways);
    ImagePanel->Picture().Assign(&scaled);
    for (int i = 0; i < kVcrButtonCount; ++i) {
        const TRect& d = designBounds_[i];
        buttons_[i]->SetStretch(true);
        buttons_[i]->SetBounds(VcrScaled(d.Left, scale_), VcrScaled(d.Top, scale_),
                               VcrScaled(d.Width(), scale_), VcrScaled(d.Height(), scale_));
    }
    SetClientWidth(w);
    SetClientHeight(h);
}

// Shows one look at the button's present size without touching its tag. The new picture replaces
// the old one completely, including any grey pattern from GreyOut.
void TFZarnell2::ShowState(int button, Look look) {
    TBitmap& source = *pictures_[button][int(look)];
    TImage* b = buttons_[button];
    TBitmap shown;
    shown.SetPixelFormat(pf24bit);
    if (VcrDrawsUnscaled(scale_)) {
        shown.SetSize(b->Width(), b->Height());
        shown.Canvas().Draw(0, 0, &source);
    } else {
        shown.SetSize(b->Width(), b->Height());
        formats::SmoothDrawPicture(true, false, &shown, source, nullptr, TRect(0, 0, b->Width(), b->Height()),
                                   formats::kDrawSmoothAlways);
    }
    b->Picture().Assign(&shown);
}

void TFZarnell2::SetUp(int button) {
    // The tag changes first, and the button is drawn only when the helper asks for it; SetPressed
    // and SetHover work the same way.
    if (VcrSetUp(tags_[button])) ShowState(button, Look::Up);
}

void TFZarnell2::SetPressed(int button) {
    if (VcrSetPressed(tags_[button])) ShowState(button, Look::Down);
}

void TFZarnell2::SetHover(int button) {
    if (VcrSetHover(tags_[button])) ShowState(button, Look::Over);
}

void TFZarnell2::ResetAll() {
    // With the state unknown, SetUp cannot take a button for already drawn, so each one is drawn
    // again even if it was up before.
    tags_.fill(kVcrUnknown);
    for (int i = 0; i < kVcrButtonCount; ++i) SetUp(i);
}

void TFZarnell2::MouseOver(int button) {
    std::array<bool, kVcrButtonCount> draw{};
    // Updates the tags for the button under the mouse (-1 for none) and marks in `draw` the
    // buttons whose look changed. Only these are redrawn, which keeps plain mouse movement cheap.
    VcrHoverOver(tags_, button, draw);
    for (int i = 0; i < kVcrButtonCount; ++i)
        if (draw[i]) ShowState(i, tags_[i] == kVcrHover ? Look::Over : Look::Up);
}

// Most actions start on the press, not on the release. Repaint comes before the host is called, so
// the pressed look is on the screen while the host works.
void TFZarnell2::MouseDown(int button) {
    if (!buttons_[button]->Enabled()) return;
    switch (VcrButton(button)) {
        case VcrButton::Back:
            SetPressed(button);
            buttons_[button]->Repaint();
            if (host_) host_->BackOnePhoto();
            break;
        case VcrButton::Play:
            buttons_[button]->Repaint();
            Play();
            break;
        case VcrButton::Stop:
            // This button switches between pausing and continuing, and its tag is the only memory
            // of which one is due: not pressed pauses the show.
            if (tags_[button] != kVcrPressed) {
                Stop();
            } else {
                // Pressed means paused: continue the show.
                SetUp(int(VcrButton::Stop));
                SetPressed(int(VcrButton::Play));
                Image2->Repaint();
                Image3->Repaint();
                if (host_) host_->PlayShow();
            }
            break;
        case VcrButton::Forward:
            SetPressed(button);
            buttons_[button]->Repaint();
            if (host_) host_->ForwardOnePhoto();
            break;
        case VcrButton::Tools:
            SetPressed(button);
            buttons_[button]->Repaint();
            PostMessage(this, WM_USER + 1);
            break;
        case VcrButton::Size:
            // Only the look changes here; the new size waits for the release in MouseUp.
            SetPressed(button);
            buttons_[button]->Repaint();
            break;
    }
}

void TFZarnell2::MouseUp(int button) {
    if (!buttons_[button]->Enabled()) return;
    switch (VcrButton(button)) {
        case VcrButton::Back:
        case VcrButton::Forward:
        case VcrButton::Tools:
            SetUp(button);
            break;
        case VcrButton::Size:
            SetUp(button);
            PostMessage(this, WM_USER + 2);
            break;
        // Play and Stop keep their look after the release, because it shows whether the show runs
        // or is paused.
        default:
            break;
    }
}

// Play and Stop act as a pair: one is pressed while the other is up. The flag is checked here too,
// so a direct call does nothing while the controls are disabled.
void TFZarnell2::Play() {
    if (!playControlsEnabled_) return;
    SetPressed(int(VcrButton::Play));
    SetUp(int(VcrButton::Stop));
    Image2->Repaint();
    Image3->Repaint();
    if (host_) host_->PlayShow();
}

void TFZarnell2::Stop() {
    if (!playControlsEnabled_) return;
    SetPressed(int(VcrButton::Stop));
    SetUp(int(VcrButton::Play));
    Image2->Repaint();
    Image3->Repaint();
    if (host_) host_->PauseShow();
}

bool TFZarnell2::IsOverPlayButtons(TPoint screenPoint) const {
    const TPoint p = ScreenToClient(screenPoint);
    for (VcrButton b : {VcrButton::Back, VcrButton::Play, VcrButton::Forward}) {
        const TImage* c = buttons_[int(b)];
        // The edges do not count: at scale 1 the Play button reaches from x 71 to 129, and 70 and
        // 130 are outside. Over Stop, Tools and Size the answer is false.
        if (p.X > c->Left() && p.X < c->Left() + c->Width() && p.Y > c->Top() && p.Y < c->Top() + c->Height())
            return true;
    }
    return false;
}

void TFZarnell2::Rescale() {
    // Flag and tags are copied first, because Enable below sets the flag to true and its ResetAll
    // wipes the tags.
    const bool wasEnabled = playControlsEnabled_;
    const auto tags = tags_;
    ApplyScale();
    // Enabling redraws all buttons at the new size. Disabled controls are then greyed again, so
    // the host is told true and then false.
    Enable();
    if (!wasEnabled) {
        Disable();
        return;
    }
    // Only pressed buttons are restored, which keeps a running or paused show visible; a hover
    // returns with the next mouse movement.
    for (int i = 0; i < kVcrButtonCount; ++i)
        if (tags[i] == kVcrPressed) SetPressed(i);
}

// Draws the pattern into the bitmap on show, not into `pictures_`, so the next ShowState brings
// the colours back. Disabling the control also makes MouseDown and MouseUp ignore it.
void TFZarnell2::GreyOut(int button) {
    TImage* b = buttons_[button];
    TBitmap& shown = b->Picture().Bitmap();
    shown.SetPixelFormat(pf24bit);
    if (!shown.Empty())
        VcrGreyCheckerboard(shown.ScanLine(0), shown.Width(), shown.Height(), shown.BytesPerLine());
    b->Picture().Changed();
    b->SetEnabled(false);
}

void TFZarnell2::Disable() {
    playControlsEnabled_ = false;
    // The reset must come before the greying, as it would draw plain pictures over the pattern.
    // Tools and Size are not in the loop and stay usable.
    ResetAll();
    for (int i = 0; i < 4; ++i) GreyOut(i);
    if (host_) host_->EnablePlayControls(false);
}

void TFZarnell2::Enable() {
    playControlsEnabled_ = true;
    for (int i = 0; i < 4; ++i) buttons_[i]->SetEnabled(true);
    if (host_) host_->EnablePlayControls(true);
    // Draws every button up and in colour, so a pressed Play or Stop is lost here unless the
    // caller sets it again, as Rescale does.
    ResetAll();
}

}  // namespace mainwindow
