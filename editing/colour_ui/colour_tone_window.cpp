// colour_tone_window.cpp — the shadows and highlights range window.
#include "editing/colour_ui/colour_tone_window.h"

#include <algorithm>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_slider_labels.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Lets the user shape a tone curve with two strengths and four range limits, and shows the result
// as a graph and a grey ramp. The controls hold the current values; RefreshTone copies them into
// tone_, has the curve rebuilt, repaints both pictures and hands the curve to the preview
// callback. A dragged triangle is judged by JudgeToneLimitMove first, and the end of a drag goes
// through LimitDragEnded, which also updates the labels and ramp marks. Two counters steer this:
// loading_ suspends the range rules and refreshing_ holds back redraws while code sets the
// controls.
constexpr int kRampLeft = 24, kRampTop = 262;  // Image1, the 256 x 48 ramp with the four triangles

// The 24 bit format must stay: PutGrey and PutColor find a pixel 3 * x bytes into its row, and
// DrawGraph clears 3 * 128 bytes per row.
TImage* PictureBox(TFZarnellColorTone* f, const char* name, int left, int top, int width, int height) {
    auto* image = NewControl<TImage>(f, f, name, left, top, width, height);
    TBitmap& b = image->Picture().Bitmap();
    b.SetPixelFormat(pf24bit);
    b.SetSize(width, height);
    return image;
}

// Neither this nor PutColor checks x and y, so callers must keep them inside the bitmap.
void PutGrey(TBitmap& b, int x, int y, int level) {
    std::uint8_t* p = b.ScanLine(y) + 3 * x;
    p[0] = p[1] = p[2] = static_cast<std::uint8_t>(level);
}

// A 24 bit row stores blue first, then green, then red, hence the reversed order.
void PutColor(TBitmap& b, int x, int y, TColor c) {
    std::uint8_t* p = b.ScanLine(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(GetBValue(c));
    p[1] = static_cast<std::uint8_t>(GetGValue(c));
    p[2] = static_cast<std::uint8_t>(GetRValue(c));
}

int ClampLevel(int v) {
    return std::clamp(v, 0, 255);
}

// Sets a 15 x 7 triangle flush with the ramp: its top is 262 - 7 = 255 when above, 262 + 48 = 310
// when below. BaseX equals the ramp's left edge and the ramp has one column per grey level, so
// position 100 belongs to column 100.
controls::TxpSlider* LimitSlider(TFZarnellColorTone* f, const char* name, bool above, TColor colour) {
    auto* s =
        NewControl<controls::TxpSlider>(f, f, name, kRampLeft, above ? kRampTop - 7 : kRampTop + 48, 15, 7);
    s->SetDirection(above ? controls::sdLeftRightDown : controls::sdLeftRightUp);
    s->SetBaseX(kRampLeft);
    s->SetMin(0);
    s->SetMax(255);
    s->SetColor(colour);
    return s;
}

TLabel* ValueLabel(TFZarnellColorTone* f, const char* name, int top) {
    auto* l = NewControl<TLabel>(f, f, name, kRampLeft, top, 28, 14);
    l->SetAlignment(taCenter);
    return l;
}

controls::TxpCoolTrackBar* StrengthBar(TFZarnellColorTone* f, const char* name, int left, int top) {
    auto* t = NewControl<controls::TxpCoolTrackBar>(f, f, name, left, top, 200, 30);
    t->SetctbMin(-15);
    t->SetctbMax(15);
    t->SetctbFrequency(5);
    t->SetctbPosition(0);
    return t;
}

}  // namespace

TFZarnellColorTone::TFZarnellColorTone(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellColorTone");
    SetCaption("Adjust Shadows / HighLights Ranges");
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);
    SetClientWidth(547);
    SetClientHeight(447);
    // Key preview lets the form's OnKeyDown see Escape before the focused control does.
    SetKeyPreview(true);
    // Has to precede the SetToneValues call at the end, which leads to BuildToneCurve on tone_.
    // The destructor releases the curve again.
    InitToneCurve(tone_);

    // The curve: output grey on the left edge, input grey under it.
    IDest = PictureBox(this, "IDest", 24, 16, 8, 128);
    IGraph = PictureBox(this, "IGraph", 36, 16, 128, 128);
    ISource = PictureBox(this, "ISource", 36, 148, 128, 8);
    // Light at the top to match the graph, whose row 0 is the highest output: y = 0 gives 254 and
    // y = 127 gives 0.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 8; ++x) PutGrey(IDest->Picture().Bitmap(), x, y, 254 - 2 * y);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 128; ++x) PutGrey(ISource->Picture().Bitmap(), x, y, 2 * x + 1);

    Memo1 = NewControl<TMemo>(this, this, "Memo1", 184, 16, 347, 140);
    Memo1->SetReadOnly(true);
    Memo1->SetWordWrap(true);
    Memo1->SetCaption(
        "TIP: You can use the Preview checkbox to show real-time updates to your main color editing window "
        "as you move the sliders around.\r\n\r\nDrag the lower triangles to set the range of dark tones that "
        "the Shadows slider changes, and the upper triangles for the light tones of the HighLights slider. "
        "The graph shows how every grey level of your photo is changed.");

    LShadows = NewControl<TLabel>(this, this, "LShadows", 24, 172, 120, 16);
    LShadows->SetCaption("Shadows");
    CTBCSH = StrengthBar(this, "CTBCSH", 24, 190);
    LSH = NewControl<TLabel>(this, this, "LSH", 230, 198, 30, 16);
    LHighlights = NewControl<TLabel>(this, this, "LHighlights", 290, 172, 120, 16);
    LHighlights->SetCaption("HighLights");
    CTBCHL = StrengthBar(this, "CTBCHL", 290, 190);
    LHL = NewControl<TLabel>(this, this, "LHL", 496, 198, 30, 16);

    Image1 = PictureBox(this, "Image1", kRampLeft, kRampTop, 256, 48);
    LSlider3 = ValueLabel(this, "LSlider3", kRampTop - 24);
    LSlider4 = ValueLabel(this, "LSlider4", kRampTop - 24);
    LSlider1 = ValueLabel(this, "LSlider1", kRampTop + 58);
    LSlider2 = ValueLabel(this, "LSlider2", kRampTop + 58);
    slFirstSH = LimitSlider(this, "slFirstSH", false, clLime);
    slLastSH = LimitSlider(this, "slLastSH", false, clLime);
    slFirstHL = LimitSlider(this, "slFirstHL", true, clYellow);
    slLastHL = LimitSlider(this, "slLastHL", true, clYellow);

    CBPreview = NewControl<TCheckBox>(this, this, "CBPreview", 300, 270, 230, 20);
    CBPreview->SetCaption("Preview main editing window");
    BDefault = NewControl<TButton>(this, this, "BDefault", 300, 300, 90, 26);
    BDefault->SetCaption("Default");
    SBHelp = NewControl<TSpeedButton>(this, this, "SBHelp", 400, 300, 60, 26);
    SBHelp->SetCaption("Help");
    SBHelp->SetHint("Help tips");
    SBHelp->SetShowHint(true);
    BApply = NewControl<TButton>(this, this, "BApply", 330, 400, 95, 30);
    BApply->SetCaption("Apply");
    BApply->SetModalResult(mrOk);
    BApply->SetDefault(true);
    BCancel = NewControl<TButton>(this, this, "BCancel", 436, 400, 95, 30);
    BCancel->SetCaption("Cancel");
    BCancel->SetModalResult(mrCancel);
    BCancel->SetCancel(true);

    struct Wiring {
        controls::TxpSlider* slider;
        ToneLimit limit;
    };
    for (const Wiring& w :
         {Wiring{slFirstSH, ToneLimit::FirstShadow}, Wiring{slLastSH, ToneLimit::LastShadow},
          Wiring{slFirstHL, ToneLimit::FirstHighlight}, Wiring{slLastHL, ToneLimit::LastHighlight}}) {
        // Limit and slider are copied out of w because the handlers outlive the temporary list it
        // refers to.
        const ToneLimit limit = w.limit;
        controls::TxpSlider* s = w.slider;
        s->OnPosition = [this, limit](TObject*, int, int newPos, int, bool& accept) {
            // Positions set from code are not judged: the limits are set one after another, so
            // until the last one the four are a mix of old and new values.
            if (loading_ > 0) return;
            const TToneLimitMove m = JudgeToneLimitMove(limit, Limits(), newPos, Slider(limit)->Width());
            accept = m.accept;
            if (m.accept && m.hint != 0) controls::ShowNoviceHint(0, 0, m.hint, {}, this, m.hintText);
        };
        s->OnPositionDone = [this](TObject*) { RefreshTone(); };
        s->OnStartDrag = [s](TObject*) { s->raise(); };
        s->OnEndDrag = [this](TObject*) { LimitDragEnded(); };
    }
    auto strengthChanged = [this](TObject*) {
        if (refreshing_ == 0) RefreshTone();
    };
    CTBCSH->ctbOnPosition = strengthChanged;
    CTBCHL->ctbOnPosition = strengthChanged;
    CBPreview->OnClick = [this](TObject*) { RefreshTone(); };
    BDefault->OnClick = [this](TObject*) { DefaultClick(); };
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "ColorTone"); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            key = 0;
            SetModalResult(mrCancel);
            Close();
        }
    };

    // Runs once all controls and handlers exist. As defaults_ starts at -1 throughout, this load
    // also makes 0, 100, 150 and 255 the positions for "Default" until SetToneDefaults replaces
    // them.
    SetToneValues(0, 0, 0, 100, 150, 255);
}

TFZarnellColorTone::~TFZarnellColorTone() {
    FreeToneCurve(tone_);
}

void TFZarnellColorTone::showEvent(QShowEvent* e) {
    TSnapForm::showEvent(e);
    RefreshTone();
}

controls::TxpSlider* TFZarnellColorTone::Slider(ToneLimit limit) const {
    switch (limit) {
        case ToneLimit::FirstShadow:
            return slFirstSH;
        case ToneLimit::LastShadow:
            return slLastSH;
        case ToneLimit::FirstHighlight:
            return slFirstHL;
        case ToneLimit::LastHighlight:
            return slLastHL;
    }
    // Reached only for a value outside the four cases. DragLimitTo and the OnPosition handler use
    // the result untested, so a new ToneLimit needs its own case above.
    return nullptr;
}

TToneLimits TFZarnellColorTone::Limits() const {
    return {slFirstSH->Position(), slLastSH->Position(), slFirstHL->Position(), slLastHL->Position()};
}

void TFZarnellColorTone::SetToneDefaults(int shadowFirst, int shadowLast, int highlightFirst,
                                         int highlightLast) {
    defaults_ = {shadowFirst, shadowLast, highlightFirst, highlightLast};
}

// With both counters raised, the six position changes are neither judged nor drawn one by one.
// LimitDragEnded then does a single refresh; it has to follow the decrements, because RefreshTone
// returns at once while refreshing_ is above 0.
void TFZarnellColorTone::SetToneValues(int shadowStrength, int highlightStrength, int shadowFirst,
                                       int shadowLast, int highlightFirst, int highlightLast) {
    ++loading_;
    ++refreshing_;
    CTBCSH->SetctbPosition(shadowStrength);
    CTBCHL->SetctbPosition(highlightStrength);
    slFirstSH->SetPosition(shadowFirst);
    slLastSH->SetPosition(shadowLast);
    slFirstHL->SetPosition(highlightFirst);
    slLastHL->SetPosition(highlightLast);
    // A negative entry means unset. The constructor's own call fills all four, so later calls
    // change nothing here unless SetToneDefaults has stored a negative value.
    if (defaults_.firstShadow < 0) defaults_.firstShadow = shadowFirst;
    if (defaults_.lastShadow < 0) defaults_.lastShadow = shadowLast;
    if (defaults_.firstHighlight < 0) defaults_.firstHighlight = highlightFirst;
    if (defaults_.lastHighlight < 0) defaults_.lastHighlight = highlightLast;
    --refreshing_;
    --loading_;
    LimitDragEnded();
}

TToneValues TFZarnellColorTone::GetToneValues() const {
    const TToneLimits l = Limits();
    return {CTBCSH->ctbPosition(), CTBCHL->ctbPosition(), l.firstShadow,
            l.lastShadow,          l.firstHighlight,      l.lastHighlight};
}

// The raised counter also stops re-entry: a control event or callback that leads back here during
// a refresh does nothing. refreshes_ therefore counts only the passes that did the work.
void TFZarnellColorTone::RefreshTone() {
    if (refreshing_ > 0) return;
    ++refreshing_;
    ++refreshes_;
    LSH->SetCaption(std::to_string(CTBCSH->ctbPosition()));
    LHL->SetCaption(std::to_string(CTBCHL->ctbPosition()));
    const TToneValues v = GetToneValues();
    tone_.ShadowStrength = v.shadowStrength;
    tone_.HighlightStrength = v.highlightStrength;
    tone_.ShadowFirst = v.shadowFirst;
    tone_.ShadowLast = v.shadowLast;
    tone_.HighlightFirst = v.highlightFirst;
    tone_.HighlightLast = v.highlightLast;
    BuildToneCurve(tone_);
    DrawGraph();
    DrawRamp();
    // Comes last so that the callback gets the finished curve. refreshing_ is still raised, so a
    // strength changed from inside the callback starts no second refresh.
    if (CBPreview->Checked() && preview_) preview_(tone_);
    --refreshing_;
}

void TFZarnellColorTone::DrawGraph() {
    TBitmap& g = IGraph->Picture().Bitmap();
    for (int y = 0; y < 128; ++y) std::fill_n(g.ScanLine(y), 3 * 128, 0);
    for (int i = 0; i <= 254; i += 2) {
        // The 256 levels are halved to fit 128 x 128 pixels, with output growing upwards: input
        // 100 with output 200 lands in column 50, row 127 - 100 = 27. An output of 300 would give
        // row -23 and is left out.
        const int row = 127 - tone_.Curve[i] / 2;
        if (row >= 0 && row < 128) PutColor(g, i / 2, row, clLime);
    }
    IGraph->Invalidate();
}

// Column x stands for input level x: the upper half shows the curve's output for it, the lower
// half the level itself, with a black line at row 24 between them. The limit lines come from
// marked_ and not from the sliders, so they stay put during a drag until LimitDragEnded. They are
// painted last, or the greys would cover them.
void TFZarnellColorTone::DrawRamp() {
    TBitmap& b = Image1->Picture().Bitmap();
    for (int x = 0; x < 256; ++x) {
        const int top = ClampLevel(tone_.Curve[x]);
        for (int y = 0; y < 24; ++y) PutGrey(b, x, y, top);
        for (int y = 24; y < 48; ++y) PutGrey(b, x, y, x);
        PutGrey(b, x, 24, 0);
    }
    for (int limit : {marked_.firstShadow, marked_.lastShadow, marked_.firstHighlight, marked_.lastHighlight})
        if (limit >= 0 && limit < 256)
            for (int y = 0; y < 48; ++y) PutColor(b, limit, y, clLime);
    Image1->Invalidate();
}

void TFZarnellColorTone::PlaceLabels() {
    struct Place {
        TLabel* label;
        controls::TxpSlider* slider;
        bool first;
    };
    for (const Place& p : {Place{LSlider1, slFirstSH, true}, Place{LSlider2, slLastSH, false},
                           Place{LSlider3, slFirstHL, true}, Place{LSlider4, slLastHL, false}}) {
        p.label->SetCaption(std::to_string(p.slider->Position()));
        const int tip = kRampLeft + p.slider->Position();
        // The values sit inside their range: a first value right of its triangle, a last value
        // left of it.
        p.label->SetAlignment(p.first ? taLeftJustify : taRightJustify);
        // With a label 28 wide and a limit at 100, the tip is at 24 + 100 = 124: a first value
        // starts at 130, a last value at 124 - 6 - 28 = 90.
        p.label->SetLeft(p.first ? tip + 6 : tip - 6 - p.label->Width());
    }
}

void TFZarnellColorTone::LimitDragEnded() {
    PlaceLabels();
    // Must be stored before RefreshTone, whose DrawRamp paints the marks from it.
    marked_ = Limits();
    RefreshTone();
}

void TFZarnellColorTone::DragLimitTo(ToneLimit limit, int position) {
    controls::TxpSlider* s = Slider(limit);
    // Turns a level into the triangle's left edge, 7 being half of its width of 15: level 100
    // gives 100 + 24 - 7 = 117.
    s->DragTo(position + s->BaseX() - 7);
}

// Restores the four limits only; both strengths keep their values. The counters serve as in
// SetToneValues, giving one refresh at the end.
void TFZarnellColorTone::DefaultClick() {
    ++loading_;
    ++refreshing_;
    slFirstSH->SetPosition(defaults_.firstShadow);
    slLastSH->SetPosition(defaults_.lastShadow);
    slFirstHL->SetPosition(defaults_.firstHighlight);
    slLastHL->SetPosition(defaults_.lastHighlight);
    --refreshing_;
    --loading_;
    LimitDragEnded();
}

}  // namespace editing
