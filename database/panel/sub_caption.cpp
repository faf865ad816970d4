// sub_caption.cpp — the annotation panel: layout, text sizes, window sizes, the shared
// edit and view colours with the focus flash, the memo's keys and the shared menus.
#include "database/panel/sub_caption.h"

#include <QCursor>
#include <algorithm>
#include <memory>

#include "database/panel/sub_caption_data.h"
#include "database/panel/sub_caption_glyphs.h"

namespace database {

using controls::TDsFancyButton;

namespace {

// Builds an annotation panel, a memo beside two rows of three buttons, and keeps what the panels
// share: colours, a flash timer and popup menus. A panel enters g_list in its constructor and
// creates the shared pieces if there are none; its destructor takes it out, and the last one frees
// them. A button that opens a shared menu first stores its panel as the menu's PopupComponent, and
// the item handlers find the panel through that. Colour changes go into g_colors and are then
// painted on every live panel. Focus entering or leaving the memo switches between editing and
// viewing colours and starts or stops the flash.
constexpr int kButtonSize = 25;
// 16 ticks of 100 ms make a flash of about 1.6 seconds.
constexpr int kFlashTicks = 16;
constexpr unsigned kFlashInterval = 100;
// Added once for each step of the window size, so the three heights are the base, base + 20 and
// base + 40.
constexpr int kWindowSizeStep = 20;

// What lives for the program's run whatever panels come and go.
struct CaptionColors {
    // The enter pair applies while editing and the exit pair while viewing. These initial values
    // are also the defaults that a reset goes back to.
    TColor enterFore = clBlack;
    TColor enterBack = clWhite;
    TColor exitFore = clLime;
    TColor exitBack = clBlack;
};
CaptionColors g_colors;
// One flag for all panels: the first key typed in whichever memo clears it, and only
// ResetSharedState sets it again.
bool g_firstKey = true;
// The live panels in order of construction. The list does not own them; each adds and removes
// itself.
std::vector<TSubCaption*> g_list;

void SetDefaultCaptionColors() {
    g_colors = CaptionColors{};
}

// The flash inverts the colour the panel shows: a system colour is resolved first (its
// number inverted would be no colour at all).
TColor Inverted(TColor c) {
    // Inverting twice gives the first colour back, which the flash relies on: white 0xFFFFFF
    // becomes 0, and 0 becomes white again.
    return ColorToRGB(c) ^ 0xFFFFFF;
}

}  // namespace

// The shared Qt pieces: made with the first live panel, freed with the last.
struct SubCaptionMenus {
    SubCaptionMenus();
    static void ColorItem(int index);
    static void DBItem(int index);
    // Gives null when no panel is set or the component is something else, so callers must test the
    // result.
    static TSubCaption* Target(TPopupMenu* menu) {
        return dynamic_cast<TSubCaption*>(menu->PopupComponent());
    }

    TComponent root{nullptr};  // owns everything below
    TTimer* flashTimer;
    TPopupMenu* dbPopup;
    TPopupMenu* colorPopup;
    TSubCaptionData1* data;
    // Not owned. It is null or a live panel, and the panel's destructor clears it so that no tick
    // reaches a freed panel.
    TSubCaption* flashTarget = nullptr;
    int flashCount = 0;
};

namespace {
std::unique_ptr<SubCaptionMenus> g_menus;

SubCaptionMenus& Menus() {
    // Creates the shared pieces on demand. Code that runs while panels are going away tests
    // g_menus instead, so that it does not bring them back.
    if (!g_menus) g_menus = std::make_unique<SubCaptionMenus>();
    return *g_menus;
}
}  // namespace

SubCaptionMenus::SubCaptionMenus() {
    flashTimer = new TTimer(&root);  // owned by root
    flashTimer->SetName("SubCaptionFlashTimer");
    // Stays off until a memo receives the focus.
    flashTimer->SetEnabled(false);
    flashTimer->SetInterval(kFlashInterval);
    flashTimer->OnTimer = [](TObject*) { TSubCaption::FlashTick(); };

    dbPopup = new TPopupMenu(&root);
    dbPopup->SetName("SubCaptionDBPopup");
    // The positions are the indices DBItem tests, so a new or moved entry needs a change there
    // too.
    const char* dbItems[] = {"Search database for specified text", "Edit file's database record fields",
                             "Change which field in database is displayed as the Sub Caption text"};
    for (int i = 0; i < 3; ++i)
        dbPopup->Items()->Add(NewItem(&root, dbItems[i], 0, [i](TObject*) { DBItem(i); }));

    colorPopup = new TPopupMenu(&root);
    colorPopup->SetName("SubCaptionPopup");
    // The positions are the case numbers in ColorItem. The separator takes index 4, which is why
    // the presets begin at 5.
    const char* colorItems[] = {"Change Text color (for editing mode)",
                                "Change background color (for editing mode)",
                                "Change Text color (for viewing mode)",
                                "Change background color (for viewing mode)",
                                "-",
                                "Preset #1 (Classic Blue)",
                                "Preset #2 (Traditional Windows)",
                                "Preset #3 (Wild Maroon)",
                                "DEFAULT Colors"};
    // The bound must equal the number of entries above. Each handler copies i, so it keeps its own
    // index after the loop ends.
    for (int i = 0; i < 9; ++i)
        colorPopup->Items()->Add(NewItem(&root, colorItems[i], 0, [i](TObject*) { ColorItem(i); }));

    data = new TSubCaptionData1(&root);
    data->PopupMenu1->OnPopup = [this](TObject*) {
        // The memo that has the focus is the one whose menu opened (a right click focuses it).
        for (TSubCaption* p : g_list)
            if (p->Memo->Focused()) data->BindTo(p->Memo);
    };
}

void SubCaptionMenus::ColorItem(int index) {
    // The panel whose button opened the menu; it is null if that panel was destroyed meanwhile,
    // and then the choice is dropped.
    TSubCaption* panel = Target(g_menus->colorPopup);
    if (!panel) return;
    // Replaces all four colours: a preset chooses the viewing pair and always puts editing back to
    // black on white.
    auto preset = [](TColor viewFore, TColor viewBack) {
        g_colors = {clBlack, clWhite, viewFore, viewBack};
        TSubCaption::RecolorAll();
    };
    switch (index) {
        case 0:
            // The setters skip a colour of -1, so such a result from the chooser leaves the stored
            // colour as it was.
            panel->SetstEnterForeColor(ChooseCaptionColor(panel->stEnterForeColor()));
            break;
        case 1:
            panel->SetstEnterBackColor(ChooseCaptionColor(panel->stEnterBackColor()));
            break;
        case 2:
            panel->SetstExitForeColor(ChooseCaptionColor(panel->stExitForeColor()));
            break;
        case 3:
            panel->SetstExitBackColor(ChooseCaptionColor(panel->stExitBackColor()));
            break;
        case 5:
            preset(clWhite, clBlue);
            break;
        case 6:
            preset(clBlack, clBtnFace);
            break;
        case 7:
            preset(clWhite, clMaroon);
            break;
        case 8:
            SetDefaultCaptionColors();
            TSubCaption::RecolorAll();
            break;
        // Index 4, the separator, ends up here and does nothing.
        default:
            break;
    }
}

void SubCaptionMenus::DBItem(int index) {
    TSubCaption* panel = Target(g_menus->dbPopup);
    if (!panel) return;
    // Index 0 is the search, 1 the record edit, and any other value picks the field.
    const TNotifyEvent& event = index == 0   ? panel->OnDBSearch
                                : index == 1 ? panel->OnDBEdit
                                             : panel->OnDBPickField;
    panel->Fire(event, panel);
}

// ---------------------------------------------------------------------------

TSubCaption::TSubCaption(TComponent* AOwner) : TxpPanel(AOwner) {
    // Must come before the memo is set up, which takes its popup menu from the shared data.
    SubCaptionMenus& shared = Menus();
    // From here on RecolorAll reaches this panel and uses its Memo, so nothing may recolour the
    // panels before the memo is made below.
    g_list.push_back(this);
    SetDoubleBuffered(true);
    hintSave_ = "Save your sub caption text changes.";
    hintMemo_ = "Click in this memo area to edit the Sub Caption Text";

    SizeButton = MakeButton("SizeButton", "L", nullptr, 0,
                            std::string("Select ") + "Large/Medium/Small" + " Font for the Sub Caption Text");
    SizeButton->OnClick = [this](TObject*) { CycleTextSize(); };
    WindowSizeButton =
        MakeButton("WindowSizeButton", "W", nullptr, 0, "Select Window Size for the Sub Caption area");
    WindowSizeButton->OnClick = [this](TObject*) { CycleWindowSize(); };
    RestoreButton =
        MakeButton("RestoreButton", "", "BRestore", 1, "Restore sub caption text (before your changes)");
    RestoreButton->OnClick = [this](TObject*) { Restore(); };
    ColorButton =
        MakeButton("ColorButton", "", "BColor", 1, "Select Colors to use while Editing and NOT-Editing");
    ColorButton->OnClick = [this](TObject*) { PopupShared(Menus().colorPopup); };
    SaveButton = MakeButton("SaveButton", "", "BSave", 2, hintSave_);
    SaveButton->OnClick = [this](TObject*) { Fire(OnSave, SaveButton); };
    DatabaseButton =
        MakeButton("DatabaseButton", "", "BDatabase2", 1,
                   "Database Functions (Search Notes Database for sub caption text, and more...)");
    DatabaseButton->OnClick = [this](TObject*) { PopupShared(Menus().dbPopup); };

    Memo = NewControl<TMemo>(this, this, "Memo", 0, 0, 185, 50);
    Memo->Font().SetName(kSubCaptionFontName);
    Memo->Font().SetStyle(fsBold);
    Memo->SetScrollBars(ssVertical);
    // Lets the Tab key reach the memo's key handlers, which use it to leave the memo instead of
    // typing it.
    Memo->SetWantTabs(true);
    Memo->SetShowHint(true);
    Memo->SetHint(hintMemo_);
    Memo->SetDoubleBuffered(true);
    Memo->SetAnchors(akLeft | akTop | akRight | akBottom);
    // All memos share this one menu; its OnPopup binds the shared data to the memo that has the
    // focus.
    Memo->SetPopupMenu(shared.data->PopupMenu1);
    Memo->OnEnter = [this](TObject*) { MemoEnter(); };
    Memo->OnExit = [this](TObject*) { MemoExit(); };
    Memo->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { MemoKeyDown(key, shift); };
    Memo->OnKeyPress = [this](TObject*, char& key) { MemoKeyPress(key); };
    Memo->OnKeyUp = [this](TObject*, Word& key, TShiftState shift) { MemoKeyUp(key, shift); };
    Memo->OnChange = [this](TObject*) { MemoChange(); };

    SetCaption(" ");
    // This panel is already in the list, so a size of 1 means no other is alive, and it starts
    // again from the default colours.
    if (g_list.size() == 1) {
        SetDefaultCaptionColors();
        windowSize_ = 0;
    }
    SetstPanelColor(clBtnFace);
    textSize_ = 0;
    ApplyTextSize();
    // Until now Arrange returned at once, so size changes during construction could not lay out
    // controls that did not exist yet.
    constructed_ = true;
    ExitEditMode();
    SetstText("Sample sub caption text");
    borderWidth_ = 4;
    // Two rows of 25, two borders of 4 and 6 more make 64. Arrange uses 4 of those 6 between the
    // rows.
    baseHeight_ = 2 * SizeButton->Height() + 2 * borderWidth_ + 6;
    SetHeight(baseHeight_);
    SetWindowSize(windowSize_);
    Arrange();
    SetHint("Sub Captioning text displayer / editor");
    eventNesting_ = 0;
}

TSubCaption::~TSubCaption() {
    // The memo goes after this body: its focus-out must not reach a panel half gone.
    Memo->OnEnter = nullptr;
    Memo->OnExit = nullptr;
    Memo->OnChange = nullptr;
    // Must come before the checks below: RecolorAll must no longer find this panel, and the empty
    // test has to see the list without it.
    std::erase(g_list, this);
    if (g_menus) {
        if (g_menus->flashTarget == this) {
            g_menus->flashTarget = nullptr;
            g_menus->flashTimer->SetEnabled(false);
        }
        // A menu still pointing at this panel would hand Target a dangling pointer on the next
        // choice.
        for (TPopupMenu* m : {g_menus->colorPopup, g_menus->dbPopup})
            if (m->PopupComponent() == this) m->SetPopupComponent(nullptr);
        if (g_menus->data->Target() == Memo) g_menus->data->BindTo(nullptr);
        // The last panel frees the timer, both menus and the data together, through their common
        // root.
        if (g_list.empty()) g_menus.reset();
    }
}

TDsFancyButton* TSubCaption::MakeButton(const char* name, const std::string& caption, const char* glyph,
                                        int glyphCount, const std::string& hint) {
    // The position does not matter here, because Arrange places all the buttons.
    auto* b = NewControl<TDsFancyButton>(this, this, name, 0, 0, kButtonSize, kButtonSize);
    b->FancyEffects().SetButtonType(controls::btToolButton);
    b->SetSmoothing(true);
    b->Font().SetName(kSubCaptionFontName);
    b->Font().SetSize(12);
    b->Font().SetStyle(fsBold);
    b->SetShowHint(true);
    b->SetHint(hint);
    b->SetCaption(caption);
    // Text buttons pass null and show their caption instead.
    if (glyph) {
        const auto bitmap = SubCaptionGlyph(glyph);
        b->Glyphs().SetGlyph(bitmap.get());
        b->Glyphs().SetNumber(glyphCount);
    }
    return b;
}

// ---- text, hints and properties ----

std::string TSubCaption::stText() const {
    return Memo->Text();
}

void TSubCaption::SetstText(const std::string& text) {
    // Text set by the program becomes what Restore goes back to; typing changes only the memo and
    // leaves this copy alone.
    restoreText_ = text;
    Memo->SetText(text);
}

void TSubCaption::SetstHintSave(const std::string& hint) {
    hintSave_ = hint;
    SaveButton->SetHint(hint);
}

void TSubCaption::SetstHintMemo(const std::string& hint) {
    hintMemo_ = hint;
    Memo->SetHint(hint);
}

TColor TSubCaption::stEnterForeColor() const {
    return g_colors.enterFore;
}
TColor TSubCaption::stEnterBackColor() const {
    return g_colors.enterBack;
}
TColor TSubCaption::stExitForeColor() const {
    return g_colors.exitFore;
}
TColor TSubCaption::stExitBackColor() const {
    return g_colors.exitBack;
}

void TSubCaption::SetstEnterForeColor(TColor c) {
    // -1 stands for no colour and keeps the old one, yet the panels are repainted all the same.
    if (c != -1) g_colors.enterFore = c;
    EnterEditMode();
}
void TSubCaption::SetstEnterBackColor(TColor c) {
    if (c != -1) g_colors.enterBack = c;
    EnterEditMode();
}
void TSubCaption::SetstExitForeColor(TColor c) {
    if (c != -1) g_colors.exitFore = c;
    // Switches this panel to viewing colours, so the new choice is visible even if the memo was
    // being edited.
    ExitEditMode();
}
void TSubCaption::SetstExitBackColor(TColor c) {
    if (c != -1) g_colors.exitBack = c;
    ExitEditMode();
}

void TSubCaption::SetstFontLarge(int size) {
    // Slots 0, 1 and 2 are large, medium and small, the same numbers textSize_ takes.
    fontSizes_[0] = size;
    ApplyTextSize();
}
void TSubCaption::SetstFontMedium(int size) {
    fontSizes_[1] = size;
    ApplyTextSize();
}
void TSubCaption::SetstFontSmall(int size) {
    fontSizes_[2] = size;
    ApplyTextSize();
}

void TSubCaption::SetstPanelColor(TColor c) {
    // Kept apart from the control's own colour, which the flash and the disabled state overwrite,
    // so that both can return to it.
    panelColor_ = c;
    SetColor(c);
}

void TSubCaption::SetstBorderWidth(int w) {
    borderWidth_ = w;
    Arrange();
}

// ---- sizes and layout ----

void TSubCaption::SetTextSize(int index) {
    // Keeps the index inside the three-entry tables that ApplyTextSize reads: -1 becomes 0 and 5
    // becomes 2.
    textSize_ = std::clamp(index, 0, 2);
    ApplyTextSize();
}

void TSubCaption::ApplyTextSize() {
    static const char* const kCaptions[] = {"L", "M", "S"};
    Memo->Font().SetSize(fontSizes_[textSize_]);
    // The small size is shown in regular weight, the other two in bold.
    Memo->Font().SetStyle(textSize_ == 2 ? 0 : fsBold);
    SizeButton->SetCaption(kCaptions[textSize_]);
}

void TSubCaption::SetWindowSize(int index) {
    windowSize_ = std::clamp(index, 0, 2);
    // With the base of 64 set in the constructor, the steps give heights of 64, 84 and 104.
    SetHeight(baseHeight_ + kWindowSizeStep * windowSize_);
}

void TSubCaption::CycleTextSize() {
    // Goes round L, M, S and back to L; the event fires after the new size is in place.
    SetTextSize((textSize_ + 1) % 3);
    Fire(OnMyLarge, SizeButton);
}

void TSubCaption::CycleWindowSize() {
    SetWindowSize((windowSize_ + 1) % 3);
    Fire(OnMyWSize, this, LiveCount(), true);
}

void TSubCaption::Restore() {
    Memo->SetText(restoreText_);
    // Cleared after the text is set, because a change of text can run MemoChange, which sets the
    // flag.
    modified_ = false;
}

void TSubCaption::Arrange() {
    if (!constructed_) return;
    const int b = borderWidth_;
    const int top = b;
    const int w = kButtonSize;
    const int h = kButtonSize;
    SizeButton->SetBounds(b + 2, top, w, h);
    // With a border of 4 the second row starts at 4 + 25 + 4 = 33.
    const int row2 = SizeButton->Top() + SizeButton->Height() + 4;
    WindowSizeButton->SetBounds(SizeButton->Left(), row2, w, h);
    RestoreButton->SetBounds(SizeButton->Left() + SizeButton->Width() + 4, top, w, h);
    ColorButton->SetBounds(RestoreButton->Left(), row2, w, h);
    SaveButton->SetBounds(RestoreButton->Left() + RestoreButton->Width() + 4, top, w, h);
    DatabaseButton->SetBounds(SaveButton->Left(), row2, w, h);
    // With a border of 4 the columns start at 6, 35 and 64, so the memo starts at 93.
    const int memoLeft = DatabaseButton->Left() + DatabaseButton->Width() + 4;
    // The memo takes the rest: a panel 300 wide leaves 300 - 93 - 4 = 203. The max keeps a very
    // small panel from giving a negative size.
    Memo->SetBounds(memoLeft, top, std::max(0, Width() - memoLeft - b), std::max(0, Height() - 2 * b));
}

void TSubCaption::SizeChanged() {
    TxpPanel::SizeChanged();
    Arrange();
}

// ---- colours ----

void TSubCaption::ApplyColors(bool editing) {
    Memo->SetColor(editing ? g_colors.enterBack : g_colors.exitBack);
    Memo->Font().SetColor(editing ? g_colors.enterFore : g_colors.exitFore);
}

void TSubCaption::RecolorAll() {
    for (TSubCaption* p : g_list) {
        // Each panel is coloured by its own focus, so the one being edited gets the editing pair
        // and the others the viewing pair.
        p->ApplyColors(p->Memo->Focused());
        p->SetColor(p->Enabled() ? p->panelColor_ : clBtnShadow);
    }
}

void TSubCaption::EnterEditMode() {
    RecolorAll();
    // The focus is asked for only if the memo can take it and does not have it yet, so a hidden or
    // disabled panel just changes its colours.
    if (!Memo->Focused() && Memo->CanFocus() && Memo->isVisible()) Memo->SetFocus();
    // Repeated for this panel because RecolorAll goes by focus: a memo that could not take the
    // focus would otherwise show viewing colours.
    ApplyColors(true);
}

void TSubCaption::ExitEditMode() {
    RecolorAll();
    // The panel does not move the focus itself; it fires the event so that its user can do so.
    if (Memo->Focused() && Memo->isVisible()) Fire(OnMakeExit, this);
    ApplyColors(false);
}

int TSubCaption::LiveCount() {
    return static_cast<int>(g_list.size());
}

std::vector<TSubCaption*> TSubCaption::LivePanels() {
    // Returns a copy, so the caller's list does not change as panels come and go, but its pointers
    // last only as long as the panels.
    return g_list;
}

// ---- the focus flash ----

void TSubCaption::MemoEnter() {
    SubCaptionMenus& shared = Menus();
    shared.data->BindTo(Memo);
    // There is one timer for all panels, so focus moving to another memo takes the flash away from
    // the previous one.
    shared.flashTarget = this;
    shared.flashCount = 0;
    shared.flashTimer->SetEnabled(true);
    SetColor(Inverted(panelColor_));
    EnterEditMode();
}

void TSubCaption::MemoExit() {
    // Ends a flash in mid-course, when the panel may be showing the inverted colour.
    SetColor(panelColor_);
    if (g_menus) {
        g_menus->flashTarget = nullptr;
        g_menus->flashTimer->SetEnabled(false);
    }
    ExitEditMode();
}

void TSubCaption::FlashTick() {
    // A tick that comes after the target was cleared has nothing to paint.
    if (!g_menus || !g_menus->flashTarget) return;
    TSubCaption* p = g_menus->flashTarget;
    p->SetColor(Inverted(p->Color()));
    // Stops on the 16th tick and sets the panel's own colour outright, whatever the inversions
    // left. The target stays set until the memo loses the focus.
    if (++g_menus->flashCount >= kFlashTicks) {
        g_menus->flashTimer->SetEnabled(false);
        p->SetColor(p->panelColor_);
    }
}

// ---- the memo's keys ----

void TSubCaption::MemoKeyDown(Word& key, TShiftState shift) {
    if (g_firstKey) {
        // Cleared before the event, so a handler that leads to another key press does not fire it
        // a second time.
        g_firstKey = false;
        Fire(OnFirstKeyTyped, Memo);
    }
    Fire(OnKeyDown, Memo, key, shift);
    // Tab is handled after the user's handler has run: it asks to leave the memo, and the zeroed
    // key is then not processed further.
    if (key == VK_TAB) {
        Fire(OnMakeExit, Memo);
        key = 0;
    }
}

void TSubCaption::MemoKeyPress(char& key) {
    Fire(OnKeyPress, Memo, key);
    // Tab also arrives as a character; without this it would be typed into the text although the
    // key press was meant to leave the memo.
    if (key == '\t') key = 0;
}

void TSubCaption::MemoKeyUp(Word& key, TShiftState shift) {
    Fire(OnKeyUp, Memo, key, shift);
}

void TSubCaption::MemoChange() {
    // Set before the event, so a handler already sees the text as modified.
    modified_ = true;
    Fire(OnChange, this);
}

// ---- enabled, visible, menus ----

void TSubCaption::SetEnabled(bool v) {
    TxpPanel::SetEnabled(v);
    // The casts give the list one common pointer type, which a braced list of buttons and a memo
    // needs.
    for (TControl* c : {static_cast<TControl*>(SizeButton), static_cast<TControl*>(WindowSizeButton),
                        static_cast<TControl*>(RestoreButton), static_cast<TControl*>(ColorButton),
                        static_cast<TControl*>(SaveButton), static_cast<TControl*>(DatabaseButton),
                        static_cast<TControl*>(Memo)})
        c->SetEnabled(v);
    // A disabled panel shows the shadow colour, the same rule RecolorAll follows.
    SetColor(v ? panelColor_ : clBtnShadow);
    Repaint();
}

void TSubCaption::SetVisible(bool v) {
    // Compared before the base call changes the state, so the event fires only on a real change.
    const bool changed = v != Visible();
    TxpPanel::SetVisible(v);
    if (changed) Fire(OnMyVisibleChange, this);
}

void TSubCaption::PopupShared(TPopupMenu* menu) {
    // Must be set before the menu opens, since the item handlers find their panel through it.
    menu->SetPopupComponent(this);
    const QPoint at = QCursor::pos();
    menu->Popup(at.x(), at.y());
}

TTimer* TSubCaption::FlashTimer() {
    // Like the three accessors below, this creates the shared pieces if they do not exist yet.
    return Menus().flashTimer;
}
TPopupMenu* TSubCaption::SubCaptionPopup() {
    return Menus().colorPopup;
}
TPopupMenu* TSubCaption::SubCaptionDBPopup() {
    return Menus().dbPopup;
}
TSubCaptionData1* TSubCaption::SubCaptionData1() {
    return Menus().data;
}

void TSubCaption::ResetSharedState() {
    // Makes the next key typed count as the first again and restores the default colours on live
    // panels; their texts and sizes stay as they are.
    g_firstKey = true;
    SetDefaultCaptionColors();
    RecolorAll();
}

}  // namespace database
