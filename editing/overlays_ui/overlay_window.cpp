// overlay_window.cpp — the overlay editor's controls, their events and its start-up.
#include "editing/overlays_ui/overlay_window.h"

#include <QResizeEvent>

#include "controls/crop/image_crop.h"
#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_status_bar.h"
#include "controls/xp/xp_tabs.h"
#include "core/base/bitmap_helpers.h"
#include "core/ui/question_dialog.h"
#include "editing/overlays/overlay_editor_rules.h"
#include "editing/overlays/overlay_styles.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Builds the overlay editor's window in code, connects its controls to their handlers and runs
// start-up. The constructor creates the controls first and wires them afterwards, holding busy_
// above zero so that values set by code are not taken for the user's edits. Later code raises the
// same counter around its own changes. Showing the window copies the caller's picture into
// result_, loads both views and posts a message; the handler of that message then loads or creates
// the first overlay and draws. Handlers mostly end in RenderOverlays, which reads the controls
// back into the current record before drawing.
TLabel* TextLabel(TComponent* owner, TWinControl* parent, const char* text, int l, int t, int w) {
    auto* label = NewControl<TLabel>(owner, parent, "", l, t, w, 16);
    label->SetCaption(text);
    return label;
}

TCheckBox* Check(TComponent* owner, TWinControl* parent, const char* name, const char* text, int l, int t,
                 int w) {
    auto* c = NewControl<TCheckBox>(owner, parent, name, l, t, w, 20);
    c->SetCaption(text);
    return c;
}

TButton* Button(TComponent* owner, TWinControl* parent, const char* name, const char* text, int l, int t,
                int w, int h = 26) {
    auto* b = NewControl<TButton>(owner, parent, name, l, t, w, h);
    b->SetCaption(text);
    return b;
}

// Needs a non-empty item list, since the first entry is selected at once. The position of an item
// is what the overlay record stores for most of these lists, so reordering items changes the
// meaning of saved indexes.
TComboBox* List(TComponent* owner, TWinControl* parent, const char* name,
                std::initializer_list<const char*> items, int l, int t, int w) {
    auto* c = NewControl<TComboBox>(owner, parent, name, l, t, w, 24);
    c->SetStyle(csDropDownList);
    for (const char* i : items) c->Items().Add(i);
    c->SetItemIndex(0);
    return c;
}

// The panel is both button and storage: its own Color is the chosen value, read back by
// StoreControls. Parent colour is switched off so that the panel keeps that value and does not
// follow the form around it.
TPanel* ColourPanel(TComponent* owner, TWinControl* parent, const char* name, const char* hint, int l, int t,
                    int w = 36) {
    auto* p = NewControl<TPanel>(owner, parent, name, l, t, w, 24);
    p->SetBevelOuter(bvLowered);
    p->SetParentColor(false);
    p->SetHint(hint);
    p->SetShowHint(true);
    return p;
}

TPanel* Area(TComponent* owner, TWinControl* parent, const char* name, int l, int t, int w, int h) {
    auto* p = NewControl<TPanel>(owner, parent, name, l, t, w, h);
    p->SetBevelOuter(bvNone);
    return p;
}

}  // namespace

// The set is created on the first call and lives until the program ends. It is handed out by
// reference, so whatever one window writes here is what the next one reads.
TAAdjustText& PreviousOverlaySet() {
    static TAAdjustText previous;
    return previous;
}

TFZarnellText::TFZarnellText(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellText");
    SetCaption("Text & Image Overlays");
    SetPosition(poScreenCenter);
    SetClientWidth(1040);
    SetClientHeight(740);
    // Lets the form see a key before the focused control does; without it Escape typed in the memo
    // would not reach the form's OnKeyPress.
    SetKeyPreview(true);
    TSizeConstraints limits;
    limits.MinWidth = 650;
    limits.MinHeight = 480;
    SetConstraints(limits);
    StyleFile = OverlayStyleFile();
    // Drawing goes into this separate picture, so the caller's picture can serve as the clean
    // source for each redraw.
    result_ = std::make_unique<TPicture>();
    result_->Bitmap().SetPixelFormat(pf24bit);
    // Held until the end of the constructor, because setting the overflow list below can fire the
    // handler that WireEvents has just attached.
    ++busy_;
    BuildControls();
    WireEvents();
    // Both boxes start hidden. ShowNoTextOption reveals this one and StartEditing reveals
    // CBRelative in batch mode. StoreControls tests the visibility of CBRelative before it copies
    // its state.
    CBNoText->SetVisible(false);
    CBRelative->SetVisible(false);
    CBTextOverflow->SetItemIndex(kOverflowCheckNoDescenders);
    --busy_;
}

TFZarnellText::~TFZarnellText() {
    // Covers a window destroyed without passing through OnClose. That handler clears notesOpen_
    // after releasing, so the database use is not released twice.
    if (notesOpen_) database::ReleaseNotesDatabase(notesUse_);
}

// Controls are created parent first, because each child needs its parent's pointer. The scroll box
// is aligned to the client area and so takes what the aligned bars and panels leave over.
void TFZarnellText::BuildControls() {
    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 0, 1040, 20);
    StatusBar1->SetAlign(alBottom);
    StatusBar1->Panels().Add()->SetWidth(116);
    StatusBar1->Panels().Add()->SetWidth(300);
    PBottom = Area(this, this, "PBottom", 0, 0, 1040, 84);
    PBottom->SetAlign(alBottom);
    TabText1 = NewControl<controls::TxpTabControl>(this, this, "TabText1", 0, 0, 1040, 26);
    TabText1->SetAlign(alTop);
    TabText1->SetHotTrack(true);
    PSide = Area(this, this, "PSide", 0, 0, 400, 610);
    PSide->SetAlign(alRight);
    ScrollBoxTiled2 = NewControl<TScrollBoxTiled>(this, this, "ScrollBoxTiled2", 0, 0, 640, 610);
    ScrollBoxTiled2->SetAlign(alClient);
    // The full-size view sits inside the scroll box, while ImageCrop1 below sits in the small
    // preview panel. Both show result_ and the same box.
    ImageCrop2 = NewControl<controls::TImageCrop>(this, ScrollBoxTiled2, "ImageCrop2", 0, 0, 100, 100);
    ImageCrop2->SeticShowHandles(false);
    PPreviewSmall = NewControl<TPanel>(this, PSide, "PPreviewSmall", 4, 2, 392, 190);
    PPreviewSmall->SetBevelOuter(bvLowered);
    ImageCrop1 = NewControl<controls::TImageCrop>(this, PPreviewSmall, "ImageCrop1", 0, 0, 100, 100);
    ImageCrop1->SeticShowHandles(false);
    for (controls::TImageCrop* c : {ImageCrop1, ImageCrop2}) {
        c->SeticNoDblClick(true);
        c->SeticColorHandles(clYellow);
    }
    // The doubled ampersand shows as a single one; one alone would mark the next character as a
    // shortcut key.
    CBLogo = Check(this, PSide, "CBLogo", "Image Overlay && Double-Exposure", 8, 198, 260);
    // The text and image panels take the same rectangle, 400 by 202 at top 222. LoadControls shows
    // one and hides the other, according to UseLogo.
    BuildTextPanel();
    BuildImagePanel();

    TPanel* s = PSide;
    CBTransparent = Check(this, s, "CBTransparent", "Transparent Background", 8, 428, 200);
    TextLabel(this, s, "Strength (Main)", 8, 456, 110);
    CTBOpaque = controls::NewCoolTrackBar(this, s, "CTBOpaque", 120, 450, 200, 0, kStrengthMax, 0,
                                          "How much of the picture shows under the box");
    BLink = Button(this, s, "BLink", "Linked", 328, 450, 64, 24);
    BLink->SetHint("Link or unlink the two strength sliders");
    BLink->SetShowHint(true);
    TextLabel(this, s, "Strength (Overlay)", 8, 484, 110);
    CTBOpaque2 = controls::NewCoolTrackBar(this, s, "CTBOpaque2", 120, 478, 200, 0, kStrengthMax,
                                           kStrengthMax, "How much of the overlay shows");
    CBFeather = NewControl<TComboBox>(this, s, "CBFeather", 8, 512, 186, 24);
    CBFeather->SetStyle(csDropDownList);
    // Item positions follow kFeatherNames and become FeatherIndex. At position 0 LoadControls
    // disables the amount slider.
    for (const char* f : kFeatherNames) CBFeather->Items().Add(f);
    CBFeather->SetItemIndex(0);
    CTBFeather =
        controls::NewCoolTrackBar(this, s, "CTBFeather", 200, 510, 192, 0, 75, 0, "How much feathering");
    // Positions 0 to 2 are the overflow modes that LoadOverlays selects from a set's OverflowMode,
    // so the order of these texts matters.
    CBTextOverflow = List(this, s, "CBTextOverflow",
                          {"Ignore text overflow", "Check that text fits inisde box",
                           "Check that text fits inside box (ignoring descenders)"},
                          8, 544, 384);
    CBRelative = Check(this, s, "CBRelative", "Batch Mode Auto Sizing", 8, 576, 190);
    CBAspect = Check(this, s, "CBAspect", "Cropping Aspect Locked", 200, 576, 190);
    BuildBottomPanel();
    // Owned by the form, so it needs no delete. It waits 750 ms after the last keystroke in the
    // memo or a margin field before the overlay is drawn.
    Timer1 = new TTimer(this);
    Timer1->SetEnabled(false);
    Timer1->SetInterval(750);
}

void TFZarnellText::BuildTextPanel() {
    PText = Area(this, PSide, "PText", 0, 222, 400, 202);
    TPanel* p = PText;
    MText = NewControl<TMemo>(this, p, "MText", 8, 2, 384, 66);
    MText->SetWordWrap(false);
    MText->SetScrollBars(ssBoth);
    MText->SetHint("Enter your text here");
    MText->SetShowHint(true);
    SBFont = Button(this, p, "SBFont", "Font...", 8, 74, 80);
    TextLabel(this, p, "Text", 96, 79, 34);
    PColorFore = ColourPanel(this, p, "PColorFore", "Text color", 130, 75);
    TextLabel(this, p, "Box", 174, 79, 30);
    PColorBack = ColourPanel(this, p, "PColorBack", "Box background color", 204, 75);
    CBFontSmooth = Check(this, p, "CBFontSmooth", "Smoothing", 250, 77, 140);
    CBOutlineText = Check(this, p, "CBOutlineText", "Outline Text", 8, 108, 110);
    POutlineColor = ColourPanel(this, p, "POutlineColor", "Outline color", 120, 106);
    // The position becomes LocationIndex. Position 0 leaves the box free to move, and the crop
    // handlers refuse drags for the others while a text overlay is shown.
    CBLocation =
        List(this, p, "CBLocation",
             {kLocationNames[0], kLocationNames[1], kLocationNames[2], kLocationNames[3], kLocationNames[4]},
             166, 106, 226);
    CBJustify = List(this, p, "CBJustify", {"Left Justified", "Centered", "Right Justified"}, 8, 138, 118);
    CBDirection =
        List(this, p, "CBDirection", {"Normal - Horizontal", "Vertical UP", "Vertical DOWN"}, 130, 138, 132);
    TextLabel(this, p, "Margins", 268, 142, 48);
    EML = NewControl<TEdit>(this, p, "EML", 318, 138, 36, 24);
    EMR = NewControl<TEdit>(this, p, "EMR", 358, 138, 34, 24);
    // Matches the value StoreControls falls back to when a margin field holds no valid number.
    EML->SetText("0");
    EMR->SetText("0");
    EML->SetHint("Left margin in pixels");
    EMR->SetHint("Right margin in pixels");
    EML->SetShowHint(true);
    EMR->SetShowHint(true);
    CBShadow = Check(this, p, "CBShadow", "3-D Shadow Effects", 8, 172, 150);
    SEShadowDepth = NewControl<TSpinEdit>(this, p, "SEShadowDepth", 160, 170, 48, 24);
    SEShadowDepth->SetMinValue(0);
    SEShadowDepth->SetMaxValue(50);
    PShadowColor = ColourPanel(this, p, "PShadowColor", "Shadow color", 212, 170, 30);
    // The positions 0 to 3 are stored as ShadowDirectionIndex, so new directions belong at the
    // end, together with a wider clamp in LoadControls.
    CBShadowStyle = List(this, p, "CBShadowStyle", {"Upper Left", "Lower Right", "Lower Left", "Upper Right"},
                         246, 170, 54);
    // Widens the list so that its right edge, 246 + 146 = 392, lines up with that of the memo, 8 +
    // 384.
    CBShadowStyle->SetWidth(146);
}

void TFZarnellText::BuildImagePanel() {
    PImage = Area(this, PSide, "PImage", 0, 222, 400, 202);
    TPanel* p = PImage;
    BBrowse = Button(this, p, "BBrowse", "Browse Image Overlay", 8, 2, 170);
    ELogo = NewControl<TEdit>(this, p, "ELogo", 184, 4, 208, 22);
    ELogo->SetReadOnly(true);
    // Must stay the same text as kNoLogoText in the editing code: StoreControls compares the field
    // with it to tell "no file chosen" from a file name.
    ELogo->SetText("Click the BROWSE button");
    PImageLogoX = NewControl<TPanel>(this, p, "PImageLogoX", 8, 34, 120, 120);
    PImageLogoX->SetBevelOuter(bvLowered);
    ImageLogo = NewControl<TImage>(this, PImageLogoX, "ImageLogo", 2, 2, 116, 116);
    ImageLogo->SetCenter(true);
    BResize = Button(this, p, "BResize", "Set Image Crop Box 100%", 136, 34, 190);
    LWidthPerc = TextLabel(this, p, "", 136, 66, 200);
    LHeightPerc = TextLabel(this, p, "", 136, 84, 200);
    CBUseTrans = Check(this, p, "CBUseTrans", "EnableTransparency Features", 136, 106, 240);
    PImageColor = ColourPanel(this, p, "PImageColor", "New Background Color", 136, 130, 160);
    PImageColor->SetCaption("New Background Color");
    LTolerance = TextLabel(this, p, "Tolerance", 8, 168, 70);
    CTBTolerance = controls::NewCoolTrackBar(this, p, "CTBTolerance", 80, 162, 312, 0, 75, 0,
                                             "How close a colour must be to the background to count as it");
    PImage->SetVisible(false);
}

void TFZarnellText::BuildBottomPanel() {
    TPanel* p = PBottom;
    TextLabel(this, p, "Styles", 8, 12, 44);
    // Left empty here; FormShow fills it through FillStyleList.
    CBStyles = NewControl<TComboBox>(this, p, "CBStyles", 54, 8, 220, 24);
    CBStyles->SetStyle(csDropDownList);
    BSave = Button(this, p, "BSave", "Save Settings", 282, 6, 120);
    BRemove = Button(this, p, "BRemove", "Remove Settings", 408, 6, 130);
    BPrevious = Button(this, p, "BPrevious", "Previous Settings", 548, 6, 150);
    BPrevious->SetHint("Use the LAST ACCEPTED Settings");
    BPrevious->SetShowHint(true);
    SBHelpCrop = NewControl<TSpeedButton>(this, p, "SBHelpCrop", 706, 6, 90, 26);
    SBHelpCrop->SetCaption("Help tips");
    BAddText = Button(this, p, "BAddText", "Add Overlay", 8, 44, 130, 30);
    BDelText = Button(this, p, "BDelText", "Delete Overlay", 144, 44, 130, 30);
    BApply = Button(this, p, "BApply", "Re-Build  All Overlays", 280, 44, 180, 30);
    CBNoText = Check(this, p, "CBNoText", "No Text/Image Overlay Boxes", 470, 50, 230);
    Button1 = Button(this, p, "Button1", "Accept", 800, 44, 110, 30);
    Button2 = Button(this, p, "Button2", "Cancel", 918, 44, 110, 30);
}

void TFZarnellText::WireEvents() {
    // Shared by the controls whose change needs nothing but a redraw. RenderOverlays makes the
    // busy_ test too and reads the new value from the control itself.
    auto renderIfIdle = [this](TObject*) {
        if (busy_ == 0) RenderOverlays(false, false);
    };
    // Runs before the tab switches, while current_ still names the old overlay. The controls must
    // be stored now, because OnChange then loads the new overlay's values over them.
    TabText1->OnChanging = [this](TObject*, bool&) {
        if (busy_ > 0) return;
        CBAspect->SetChecked(false);
        StoreControls();
    };
    // LoadControls also sets the tab index, but it sets current_ first, so a change event coming
    // from there finds the index already current and returns.
    TabText1->OnChange = [this](TObject*) { SelectOverlay(TabText1->TabIndex()); };
    MText->OnChange = [this](TObject*) { MemoChanged(); };
    MText->OnKeyPress = [this](TObject*, char&) {
        if (!firstKey_) return;
        // Cleared before the hint is shown, so the hint is asked for at the first key alone. The
        // key itself is left unchanged and still reaches the memo.
        firstKey_ = false;
        controls::ShowNoviceHint(
            0, 0, 94, [](TObject*) { controls::ShowHelpTip(false, "textboxes|integration"); }, MText,
            "Any text you type will appear in the text overlay box.\r\rYou can also use these macros in your "
            "text: "
            "<TextComments> (the photo's text comment), <DBCategory>, <DBKeywords> and <DBNotes> (the fields "
            "of "
            "its database record).");
    };
    for (TEdit* e : {EML, EMR})
        e->OnChange = [this](TObject*) {
            if (busy_ > 0) return;
            // Turning the timer off and on restarts its wait: typing 1, 2, 0 quickly gives one
            // redraw with margin 120, not three.
            Timer1->SetEnabled(false);
            Timer1->SetEnabled(true);
        };
    Timer1->OnTimer = [this](TObject*) {
        // Makes the timer fire once per edit. RenderOverlays stops it as well, but not when it
        // returns early, and then the timer would keep firing.
        Timer1->SetEnabled(false);
        RenderOverlays(false, false);
    };
    // Each handler captures its own panel pointer, so one method serves the five colour panels.
    for (TPanel* p : {PColorFore, PColorBack, POutlineColor, PShadowColor, PImageColor})
        p->OnClick = [this, p](TObject*) { ChooseColour(p); };
    SBFont->OnClick = [this](TObject*) { FontClick(); };
    for (TCheckBox* c : {CBFontSmooth, CBOutlineText, CBTransparent}) c->OnClick = renderIfIdle;
    CBShadow->OnClick = [this](TObject*) {
        // Runs even while busy_ is raised, so the dependent controls follow the check box whoever
        // changed it; only the redraw waits for idle.
        UpdateEnabledStates();
        if (busy_ == 0) RenderOverlays(false, false);
    };
    SEShadowDepth->OnChange = renderIfIdle;
    for (TComboBox* c : {CBJustify, CBDirection, CBShadowStyle, CBTextOverflow}) c->OnChange = renderIfIdle;
    CBUseTrans->OnClick = [this](TObject*) {
        UpdateEnabledStates();
        if (busy_ == 0) RenderOverlays(false, false);
    };
    CBLogo->OnClick = [this](TObject*) { LogoClick(); };
    BBrowse->OnClick = [this](TObject*) { BrowseLogoClick(); };
    BResize->OnClick = [this](TObject*) { ResizeLogoBoxClick(); };
    CBAspect->OnClick = [this](TObject*) { AspectClick(); };
    CTBOpaque->ctbOnPosition = [this](TObject*) { StrengthChanged(true); };
    CTBOpaque2->ctbOnPosition = [this](TObject*) { StrengthChanged(false); };
    BLink->OnClick = [this](TObject*) { LinkClick(); };
    CBFeather->OnChange = [this](TObject*) { FeatherChanged(); };
    CTBFeather->ctbOnPosition = CTBTolerance->ctbOnPosition = renderIfIdle;
    CBLocation->OnChange = [this](TObject*) { LocationChanged(); };
    // Passing true redraws the whole set, not just the current overlay.
    BApply->OnClick = [this](TObject*) { RenderOverlays(true, false); };
    BAddText->OnClick = [this](TObject*) { AddOverlayClick(); };
    BDelText->OnClick = [this](TObject*) { DeleteOverlayClick(); };
    CBStyles->OnChange = [this](TObject*) { StyleChosen(); };
    BSave->OnClick = [this](TObject*) { SaveStyleClick(); };
    BRemove->OnClick = [this](TObject*) { RemoveStyleClick(); };
    BPrevious->OnClick = [this](TObject*) { PreviousClick(); };
    CBNoText->OnClick = [this](TObject*) { NoTextClick(); };
    Button1->OnClick = [this](TObject*) { AcceptClick(); };
    Button2->OnClick = [this](TObject*) { CancelClick(); };
    SBHelpCrop->OnClick = [](TObject*) { controls::ShowHelpTip(false, "textboxes"); };
    WireCropEvents(ImageCrop1, false);
    WireCropEvents(ImageCrop2, true);
    SetMessageHandler(WM_OVERLAY_TABS, [this](TMessage&) {
        // Drops the copies still queued, so several renders in a row lead to one repaint of the
        // tabs.
        RemovePostedMessages(this, WM_OVERLAY_TABS);
        TabText1->Repaint();
    });
    SetMessageHandler(WM_OVERLAY_START, [this](TMessage&) { StartEditing(); });
    OnKeyPress = [this](TObject*, char& key) {
        // 27 is Escape. Setting the key to 0 swallows it, so the focused control does not handle
        // it as well.
        if (key == 27) {
            key = 0;
            CancelClick();
        }
    };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // A modal result of 1 means the overlays were accepted, so the window closes without
        // asking. Other ways out need the first button, Yes, which answers 1.
        if (ModalResult() == 1) return;
        canClose = core::ShowMultiAsk("Exit window...",
                                      "Are you sure you want to QUIT this Text/Image Overlay window?", "",
                                      core::mtConfirmation, 2, "+&Yes", "-&No") == 1;
    };
    OnClose = [this](TObject*, TCloseAction&) {
        if (notesOpen_) database::ReleaseNotesDatabase(notesUse_);
        // Keeps the destructor from releasing again, and lets ReadNotes open the database anew if
        // it is called later.
        notesOpen_ = false;
    };
}

void TFZarnellText::showEvent(QShowEvent* e) {
    TSnapForm::showEvent(e);
    // FormShow sets showing_, so hiding and showing the window again does not reset the result or
    // start editing a second time.
    if (!showing_) FormShow();
}

void TFZarnellText::resizeEvent(QResizeEvent* e) {
    TSnapForm::resizeEvent(e);
    UpdateTabWidth();
}

void TFZarnellText::UpdateTabWidth() {
    // A resize can arrive while the constructor sets the client size, before the tab control
    // exists; hence the null test.
    if (TabText1) TabText1->SetTabWidth(OverlayTabWidth(TabText1->Width(), TabText1->TabWidth()));
}

// Keeps a pointer to the picture, not a copy, so the picture must outlive the window's use of it.
// Both sides must reach the minimum: 30 x 30 passes, 29 x 500 does not. The arguments are kept
// even when the answer is false.
bool TFZarnellText::PrepareImage(const std::string& startFolder, const std::string& fileName,
                                 TPicture& picture) {
    startFolder_ = startFolder;
    fileName_ = fileName;
    base_ = &picture;
    const TGraphic* g = picture.Graphic();
    return g && g->Width() >= kOverlayMinPicture && g->Height() >= kOverlayMinPicture;
}

// Sets a flag that StartEditing reads, so it has to be called before the window is shown.
void TFZarnellText::SetBatchMode() {
    batch_ = true;
}

void TFZarnellText::ShowNoTextOption() {
    CBNoText->SetVisible(true);
}

void TFZarnellText::FormShow() {
    showing_ = true;
    FillStyleList();
    if (base_) {
        // Changes the caller's picture in place: from here on it is 24-bit, the same format as the
        // result.
        core::ConvertPictureTo24Bit(*base_);
        result_->Bitmap().Assign(&base_->Bitmap());
        result_->Bitmap().SetPixelFormat(pf24bit);
    }
    // Loading a picture can make the views report a changed box; busy_ keeps BoxChanged from
    // acting on it.
    ++busy_;
    ImageCrop1->LoadPicture(*result_, true);
    ImageCrop2->LoadPicture(*result_, true);
    --busy_;
    UpdateTabWidth();
    // Posted rather than called, so that the show event finishes before the first overlay is
    // loaded and drawn.
    PostMessage(this, WM_OVERLAY_START);
}

void TFZarnellText::StartEditing() {
    // Also makes the render inside AddOverlayClick return at once; the single render further down
    // replaces it.
    ++busy_;
    CBJustify->SetItemIndex(0);
    CBLocation->SetItemIndex(0);
    CBShadowStyle->SetItemIndex(0);
    CBDirection->SetItemIndex(0);
    CBFeather->SetItemIndex(0);
    if (batch_) {
        CBRelative->SetVisible(true);
        CBRelative->SetChecked(true);
    }
    // Both conditions are needed: an opener that asked for loaded overlays but passed an empty set
    // still gets one new overlay.
    const bool withLoaded = useLoaded_ && !set_.Overlays.empty();
    if (!withLoaded) {
        ImageCrop1->ResetCropArea(false);
        ImageCrop2->ResetCropArea(false);
        set_.Overlays.clear();
        TabText1->Tabs().Clear();
        // With no current overlay, AddOverlayClick stores nothing and passes no record to copy
        // from, so the first overlay starts from defaults.
        current_ = -1;
        AddOverlayClick();
    }
    --busy_;
    // Tested after busy_ has dropped, since RenderOverlays does nothing while it is raised.
    if (!withLoaded) {
        RenderOverlays(false, false);
        return;
    }
    LoadControls(0);
    // A loaded set may hold several overlays and none is drawn yet, so all are drawn; the fresh
    // start above has just the current one.
    RenderOverlays(true, false);
    ScrollBoxIntoView();
}

}  // namespace editing
