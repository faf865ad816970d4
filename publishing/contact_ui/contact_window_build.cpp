// contact_window_build.cpp — the controls of the contact-sheet window: the options column with
// the notes group, the print and save panels and the statistics, the preview panel and the
// status bar, with their captions, hints and defaults.
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_status_bar.h"
#include "core/ui/window_controls.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/contact_ui/contact_window.h"
#include "publishing/printer/printer_output.h"

namespace publishing {

namespace {

// Creates the controls of the window and gives them their places, captions and starting values.
// Small helpers make one control of each common kind, and BuildControls uses them from top to
// bottom, calling BuildNotesGroup and BuildOutputPanels for the two nested parts. Each container
// must exist before the controls placed in it. The constructor runs all this before the events are
// wired, so setting defaults here triggers none of the window's handlers. The order of items in
// the combos and radio groups matters, because Options turns their indexes into settings.
TButton* Button(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
                const char* caption, const std::string& hint = "") {
    auto* b = NewControl<TButton>(owner, parent, name, x, y, w, 25);
    b->SetCaption(caption);
    if (!hint.empty()) {
        b->SetHint(hint);
        b->SetShowHint(true);
    }
    return b;
}

TCheckBox* Check(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
                 const char* caption, bool checked = false) {
    auto* c = NewControl<TCheckBox>(owner, parent, name, x, y, w, 20);
    c->SetCaption(caption);
    c->SetChecked(checked);
    return c;
}

TLabel* Label(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
              const char* caption, int h = 16) {
    auto* l = NewControl<TLabel>(owner, parent, name, x, y, w, h);
    l->SetAutoSize(false);
    // The bounds are given again once auto-sizing is off, so the label keeps its full width and
    // height whatever caption it gets later. Only labels taller than one 16-pixel line wrap, such
    // as LPrinter with its 32 pixels.
    l->SetBounds(x, y, w, h);
    l->SetWordWrap(h > 16);
    l->SetCaption(caption);
    return l;
}

TPanel* Plain(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
    auto* p = NewControl<TPanel>(owner, parent, name, x, y, w, h);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    return p;
}

// The index is set after the items, since it must refer to an existing one. An index of -1 leaves
// nothing selected, which suits a list that is filled later.
TComboBox* Combo(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
                 std::initializer_list<const char*> items, int index) {
    auto* c = NewControl<TComboBox>(owner, parent, name, x, y, w, 22);
    c->SetStyle(csDropDownList);
    for (const char* item : items) c->Items().Add(item);
    c->SetItemIndex(index);
    return c;
}

// The limits go in before the value, so the value is set with its range already in force.
TSpinEdit* Spin(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int lo, int hi,
                int v) {
    auto* s = NewControl<TSpinEdit>(owner, parent, name, x, y, 64, 22);
    s->SetMinValue(lo);
    s->SetMaxValue(hi);
    s->SetValue(v);
    return s;
}

constexpr int kOptionsWidth = 300;
// Lines start at x = 8, so 8 + 284 = 292 leaves the same 8 pixels free at the right edge of the
// 300-pixel panel. Paired controls end there too, for example 192 + 100 and 150 + 142.
constexpr int kColumn = 284;  // the width of a line of the options column

}  // namespace

const std::vector<std::pair<const char*, int>>& ContactEnlargementMethods() {
    return EnlargementMethods();
}

void TFZarnellContact::BuildControls() {
    SetName("FZarnellContact");
    SetCaption("Contact Sheets");
    // The form sees keys before the focused control does; FormKeyDown needs this for Escape and
    // Ctrl+D.
    SetKeyPreview(true);
    SetPosition(poDefaultPosOnly);
    SetClientWidth(860);
    SetClientHeight(648);

    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 626, 860, 22);
    StatusBar1->SetAlign(alBottom);
    // ShowStatus writes to panel 0, so this one panel has to exist before any run reports its
    // status.
    StatusBar1->Panels().Add()->SetWidth(860);
    StatusBar1->SetColor(clInfoBk);

    POptions = Plain(this, this, "POptions", 0, 0, kOptionsWidth, 626);
    POptions->SetAlign(alLeft);
    TPanel* o = POptions;
    Label(this, o, "LRows", 8, 11, 176, "Number of rows in contact:");
    // The 20 here is also the ceiling in Recount, which lowers the maximum further when fewer rows
    // fit and raises it again when more do.
    SERows = Spin(this, o, "SERows", 200, 8, 1, 20, 6);
    RGAspect = NewControl<controls::TxpRadioGroup>(this, o, "RGAspect", 8, 36, kColumn, 44);
    RGAspect->SetCaption("Contact Shape");
    RGAspect->SetColumns(3);
    // The item positions are cast straight to ContactShape, so reordering them would change the
    // shape that each choice produces.
    for (const char* item : {"Landscape", "Square", "Portrait"}) RGAspect->Items().Add(item);
    RGAspect->SetItemIndex(0);
    CBSelected = Check(this, o, "CBSelected", 8, 86, kColumn, "Only Use Tagged Files:");
    CBBorders = Check(this, o, "CBBorders", 8, 108, kColumn, "Print Filenames && Header", true);
    CBNotes = Check(this, o, "CBNotes", 8, 130, kColumn, "Allocate Notes Space");
    // The group starts at 152 and is 90 high, ending at 242, just above the starting page line at
    // 248. A taller group means moving everything below it.
    BuildNotesGroup(152);

    Label(this, o, "LStart", 8, 251, 176, "Starting Page #:");
    // Only page 1 can be chosen until the first recount raises the maximum to the number of pages.
    SEStart = Spin(this, o, "SEStart", 200, 248, 1, 1, 1);
    BPreview = Button(this, o, "BPreview", 8, 278, 176, "&Preview Contact Sheet",
                      "Builds a preview of the starting page.\r\rNOTE: Check AUTO PREVIEW if you want to "
                      "always have the preview built.");
    BOrder = Button(this, o, "BOrder", 192, 278, 100, "Change Order",
                    "How to change the order of the pictures, and how to reset it");
    CBSmartRotate = Check(this, o, "CBSmartRotate", 8, 308, 136, "Smart Rotate");
    CBAuto = Check(this, o, "CBAuto", 150, 308, 142, "Auto Preview");
    CBSave = Check(this, o, "CBSave", 8, 334, kColumn, "Save Contacts to DISK");
    BuildOutputPanels(358);

    LPrinter = Label(this, o, "LPrinter", 8, 488, kColumn, "", 32);
    LNumPages = Label(this, o, "LNumPages", 8, 522, 140, "Pages: 0");
    LNumFiles = Label(this, o, "LNumFiles", 150, 522, 142, "Files: 0");
    LSelected = Label(this, o, "LSelected", 8, 542, 140, "Checked Files: 0");
    LPerPage = Label(this, o, "LPerPage", 150, 542, 142, "Photos on page: 0");
    SBHelpCrop = NewControl<TSpeedButton>(this, o, "SBHelpCrop", 8, 570, 70, 25);
    SBHelpCrop->SetCaption("Help");

    PContact = NewControl<TPanel>(this, this, "PContact", kOptionsWidth, 0, 560, 626);
    // With the status bar at the bottom and the options at the left, the preview panel takes all
    // the remaining room and is the part that grows with the window.
    PContact->SetAlign(alClient);
    PContact->SetBevelOuter(bvLowered);
    PContact->SetShowCaption(false);
    PContact->SetColor(clGray);
    // Built directly rather than through NewControl, because its constructor also needs the window
    // to which it forwards drags.
    ImageContact = new TContactPreviewImage(this, *this);
    ImageContact->SetName("ImageContact");
    ImageContact->SetParent(PContact);

    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    // A request that finds a run busy is tried again every 2 seconds; the timer stays off while
    // nothing waits.
    Timer1->SetInterval(2000);
    Timer1->SetEnabled(false);
    TimerSizeMove = new TTimer(this);
    TimerSizeMove->SetName("TimerSizeMove");
    TimerSizeMove->SetInterval(200);
    TimerSizeMove->SetEnabled(false);
}

void TFZarnellContact::BuildNotesGroup(int top) {
    PNotes = NewControl<TPanel>(this, POptions, "PNotes", 8, top, kColumn, 90);
    PNotes->SetBevelOuter(bvLowered);
    PNotes->SetShowCaption(false);
    // Options casts this index to the notes source and clamps it to 0 to 4, matching these five
    // items; a new source needs both places changed.
    CBComments = Combo(
        this, PNotes, "CBComments", 4, 4, 160,
        {"Leave blank", "Text Comments", "Database Category", "Database Keywords", "Database Notes"}, 1);
    CBCommentsSize = Combo(this, PNotes, "CBCommentsSize", 170, 4, 108, {"Small", "Medium", "Large"}, 0);
    PFontColor = NewControl<TPanel>(this, PNotes, "PFontColor", 4, 34, 22, 22);
    PFontColor->SetShowCaption(false);
    PFontColor->SetColor(clBlack);
    BFont = Button(this, PNotes, "BFont", 32, 32, 90, "Font", "The font of the notes");
    LPFont = Label(this, PNotes, "LPFont", 130, 37, 60, "10");
    PBoxColor = NewControl<TPanel>(this, PNotes, "PBoxColor", 4, 62, 22, 22);
    PBoxColor->SetShowCaption(false);
    // This panel is more than a sample: Options reads the colour of the notes box from it. The
    // colour of the text comes from NotesFont, and PFontColor merely shows it.
    PBoxColor->SetColor(RGB(208, 208, 208));
    BBackground =
        Button(this, PNotes, "BBackground", 32, 60, 110, "Background", "The colour of the notes box");
}

// The print and save panels occupy the same rectangle, and the CBSave handler shows one and hides
// the other. PSave starts hidden to match the unchecked box. Both end at 358 + 124 = 482, just
// above the printer line at 488.
void TFZarnellContact::BuildOutputPanels(int top) {
    PPrint = Plain(this, POptions, "PPrint", 8, top, kColumn, 124);
    BSetup = Button(this, PPrint, "BSetup", 0, 0, 120, "Printer Setup");
    BPrint = Button(this, PPrint, "BPrint", 126, 0, 158, "Print Contact Sheet(s)");
    CBLandscape = Check(this, PPrint, "CBLandscape", 0, 30, kColumn, "Landscape Printing");
    LResize = Label(this, PPrint, "LResize", 0, 54, kColumn, "Enlargement Method:");
    std::initializer_list<const char*> none = {};
    CBResize = Combo(this, PPrint, "CBResize", 0, 72, kColumn, none, -1);
    // Items are added in the order of the method list, because Options looks up the filter by the
    // selected position.
    for (const auto& [item, filter] : ContactEnlargementMethods()) CBResize->Items().Add(item);
    CBResize->SetItemIndex(1);  // "Reed (Slow - Best on Photos)"
    LZoom = Label(this, PPrint, "LZoom", 0, 76, kColumn, "RAM");
    // The label overlaps the method combo, so it starts hidden; the progress callback in RunPorts
    // sets its text but does not show it.
    LZoom->SetVisible(false);
    Gauge1 = NewControl<core::SmoothProgressBar>(this, PPrint, "Gauge1", 0, 102, kColumn, 14);
    // The range matches the percentages that the progress callback passes on unchanged.
    Gauge1->SetRange(0, 100);
    Gauge1->SetHint("Progress for each image being processed");
    Gauge1->SetShowHint(true);

    PSave = Plain(this, POptions, "PSave", 8, top, kColumn, 124);
    PSave->SetVisible(false);
    RGSave = NewControl<controls::TxpRadioGroup>(this, PSave, "RGSave", 0, 0, kColumn, 80);
    RGSave->SetCaption("Contact Sheet Image Size");
    // These captions must stay in step with the size table in Options, which is read by position
    // and not from the text.
    for (const char* item : {"2048x1536", "1500x1125", "1024x768"}) RGSave->Items().Add(item);
    RGSave->SetItemIndex(1);
    BSave = Button(this, PSave, "BSave", 0, 88, 180, "Save Contact Sheet(s)");
}

}  // namespace publishing
