// print_page_build.cpp — the controls of the print layout window: the folder panel and the
// thumbnail list at the top, the paper template with the column of steps 1 to 3 below, the crop
// panel on the right and the status bar, with their captions, hints and defaults.
#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_status_bar.h"
#include "core/ui/window_controls.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/print_layout_ui/print_crop_panel.h"
#include "publishing/print_layout_ui/print_page_window.h"
#include "publishing/print_slots/slot_rules.h"
#include "publishing/printer/printer_output.h"

namespace publishing {

namespace {

// Together with the 6 pixel splitter these widths share out the 1000 pixel client area: the left
// part gets 1000 - 300 - 6 = 694, and the paper template 694 - 236 = 458. The literals 1000 and
// 618 in BuildControls have to change along with them.
constexpr int kStepsWidth = 236;
constexpr int kCropWidth = 300;
constexpr int kTopHeight = 168;
// Lines start at x 6, so one ends at 232, 4 pixels inside kStepsWidth.
constexpr int kLine = 226;  // the width of a line in the steps column

// Makes a panel without bevel or caption that serves as a container. The alignment is applied
// last, after the bounds; with alNone the panel keeps exactly the bounds given, which Panel4,
// PPrint and PLayout rely on.
TPanel* Plain(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h,
              TAlign align = alNone) {
    auto* p = NewControl<TPanel>(owner, parent, name, x, y, w, h);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    if (align != alNone) p->SetAlign(align);
    return p;
}

// Makes a label of fixed size. The height also decides the wrapping: at the default 16 the text
// stays on one line, while LStep2a passes 34 and wraps over two.
TLabel* Label(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
              const char* caption, int h = 16, bool bold = false) {
    auto* l = NewControl<TLabel>(owner, parent, name, x, y, w, h);
    // Auto size goes off before the bounds are set again; with it on, a label fits itself to its
    // caption and loses the width asked for.
    l->SetAutoSize(false);
    l->SetBounds(x, y, w, h);
    l->SetWordWrap(h > 16);
    l->SetCaption(caption);
    if (bold) l->Font().SetStyle({fsBold});
    return l;
}

// The hint may be empty but not null, because the test below reads its first character. An empty
// one leaves the control's hint settings untouched.
TCheckBox* Check(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
                 const char* caption, const char* hint = "") {
    auto* c = NewControl<TCheckBox>(owner, parent, name, x, y, w, 20);
    c->SetCaption(caption);
    if (*hint) {
        c->SetHint(hint);
        c->SetShowHint(true);
    }
    return c;
}

TButton* Button(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
                const char* caption, const char* hint = "") {
    auto* b = NewControl<TButton>(owner, parent, name, x, y, w, 25);
    b->SetCaption(caption);
    if (*hint) {
        b->SetHint(hint);
        b->SetShowHint(true);
    }
    return b;
}

// Tool buttons are 28 wide and BuildFolderPanel places them 29 apart, which leaves a gap of one
// pixel; the sixth, at 145, ends at 173 in a panel 174 wide.
TSpeedButton* Tool(TComponent* owner, TWinControl* parent, const char* name, int x, const char* caption,
                   const char* hint) {
    auto* b = NewControl<TSpeedButton>(owner, parent, name, x, 1, 28, 24);
    b->SetCaption(caption);
    b->SetFlat(true);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
}

}  // namespace

// ReplicatePhoto shows this text at PGrid before it asks for the length. The 5.33 in the example
// is 4 * 1024 / 768, and each \r\r leaves an empty line.
const char* const kReplicateNoviceHint =
    "You have selected to take the first photo on the current page and to REPLICATE it throughout the whole "
    "page.\r\rJust enter the size in INCHES of the short side of the photo area. For example: If your image "
    "was 1024x768 and you selected the short side to be 4 inches. Then the long size will automatically be "
    "calculated for you (5.33). The resulting paper template would have room for 3 photos.\r\rNOTE: A good "
    "use "
    "for this feature is if you have a photo that is an odd shape that you want printed and you want as many "
    "as possible without a bunch of white space between photos.";

// BuildStepThree fills CBResize from this list and BPrintClick looks up the filter by the chosen
// item's index, so the combo must keep the order of the list and must not be sorted.
const std::vector<std::pair<const char*, int>>& PrintEnlargementMethods() {
    return EnlargementMethods();
}

// Runs first in the constructor, before WireEvents, so the values set here reach no handler of the
// page. Parents are made before their children: the folder panel and thumbnail list need PTop, the
// steps need Panel6 and the template needs PBottom.
void TFZarnellPrintPage::BuildControls() {
    SetName("FZarnellPrintPage");
    SetCaption("Print Custom Layout");
    SetPosition(poScreenCenter);
    SetClientWidth(1000);
    SetClientHeight(640);
    SetKeyPreview(true);
    SetShowHint(true);

    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 618, 1000, 22);
    StatusBar1->SetAlign(alBottom);
    // ShowStatus writes to panel 0, so at least this one panel has to exist.
    StatusBar1->Panels().Add()->SetWidth(1000);

    PrintCropPorts ports;
    // The crop panel is made before BuildStepOne creates CBSpacing, so this port tests the pointer
    // and answers false while it is null.
    ports.AutoSpacing = [this] { return CBSpacing && CBSpacing->Checked(); };
    ports.CurrentFolder = [this] { return currentFolder_; };
    ports.RefreshThumbnails = [this] {
        // A saved crop lands in the folder: the list takes it in; a list of files only repaints.
        if (listMode_)
            CoolListView1->RefreshList();
        else
            ReloadFolder();
    };
    PMainCrop = new TPrintCropPanel(this, *this, std::move(ports));  // owned by the form
    PMainCrop->SetParent(this);
    PMainCrop->SetName("PMainCrop");
    PMainCrop->SetBounds(1000 - kCropWidth, 0, kCropWidth, 618);
    PMainCrop->SetAlign(alRight);
    // The splitter starts at 694, just left of the crop panel at 700, so right alignment puts it
    // against the inner edge of the panel it resizes.
    Splitter1 = NewControl<controls::TMySplitter>(this, this, "Splitter1", 1000 - kCropWidth - 6, 0, 6, 618);
    Splitter1->SetAlign(alRight);
    Splitter1->SetMinSize(100);

    // Client alignment gives this panel whatever the status bar, crop panel and splitter leave
    // over.
    auto* left = Plain(this, this, "PLeft", 0, 0, 1000 - kCropWidth - 6, 618, alClient);
    PTop = Plain(this, left, "PTop", 0, 0, left->Width(), kTopHeight, alTop);
    BuildFolderPanel();
    BuildThumbnailList();

    PBottom = Plain(this, left, "PBottom", 0, kTopHeight, left->Width(), 618 - kTopHeight, alClient);
    PSteps = Plain(this, PBottom, "PSteps", PBottom->Width() - kStepsWidth, 0, kStepsWidth, PBottom->Height(),
                   alRight);
    Panel6 = Plain(this, PSteps, "Panel6", 0, 0, kStepsWidth, 480, alTop);
    // The running y position in Panel6. Step 1 adds 262 for its panel and 40 for the step 2a line,
    // so step 3 starts at 302 and its 178 pixels end at 480, the height of Panel6.
    int top = 0;
    BuildStepOne(top);
    BuildStepThree(top);
    BuildTemplate();

    // One menu serves every slot. Its OnPopup handler stores the number of the slot it opened on
    // in the menu's tag, and RemoveSlotClick reads it from there.
    PopupDropPanel = new TPopupMenu(this);  // owned by the form
    MRemoveSlot = new TMenuItem(this);
    MRemoveSlot->SetCaption(kRemoveSlotPhotoItem);
    PopupDropPanel->Items()->Add(MRemoveSlot);
    SlotMenu = PopupDropPanel;

    TimerSizeMove = new TTimer(this);  // owned by the form
    // The timer stays off until resizeEvent starts it; 400 ms without another resize then counts
    // as the end of a size/move run.
    TimerSizeMove->SetEnabled(false);
    TimerSizeMove->SetInterval(400);
}

// Fills the left part of PTop. The tree's height of kTopHeight - 58 leaves out the button row (26)
// and the two label lines (16 each); at run time the alignments keep this stacking.
void TFZarnellPrintPage::BuildFolderPanel() {
    // FormShow sets the same width of 174 again at each show, so the two numbers belong together.
    PFolders = Plain(this, PTop, "PFolders", 0, 0, 174, kTopHeight, alLeft);
    PFolderButtons = Plain(this, PFolders, "PFolderButtons", 0, 0, 174, 26, alTop);
    SpeedButton1 = Tool(this, PFolderButtons, "SpeedButton1", 0, "...", "Browse");
    SBUpDir = Tool(this, PFolderButtons, "SBUpDir", 29, "Up", "Parent Folder");
    SBRefresh = Tool(this, PFolderButtons, "SBRefresh", 58, "Ref", "Refresh the list of files");
    SBNewFolder = Tool(this, PFolderButtons, "SBNewFolder", 87, "New", "Create a new sub folder");
    SBFolderDelete = Tool(this, PFolderButtons, "SBFolderDelete", 116, "Del", "Delete the folder");
    SBExplore = Tool(this, PFolderButtons, "SBExplore", 145, "Exp", "Explore the folder");
    LFolder = Label(this, PFolders, "LFolder", 0, 26, 174, "");
    LFolder->SetAlign(alTop);
    LFolder->SetShowHint(true);
    LSubFolders = Label(this, PFolders, "LSubFolders", 0, kTopHeight - 16, 174, "");
    LSubFolders->SetAlign(alBottom);
    TVFolders =
        NewControl<browser::TTreeViewFolders>(this, PFolders, "TVFolders", 0, 42, 174, kTopHeight - 58);
    TVFolders->SetAlign(alClient);
    Splitter2 = NewControl<controls::TMySplitter>(this, PTop, "Splitter2", 174, 0, 6, kTopHeight);
    Splitter2->SetAlign(alLeft);
}

void TFZarnellPrintPage::BuildThumbnailList() {
    // 180 is the folder panel's 174 plus the 6 of Splitter2.
    PThumbs = Plain(this, PTop, "PThumbs", 180, 0, PTop->Width() - 180, kTopHeight, alClient);
    PThumbOptions = Plain(this, PThumbs, "PThumbOptions", 0, 0, PThumbs->Width(), 22, alTop);
    CBRotate = Check(this, PThumbOptions, "CBRotate", 6, 1, 100, "Auto Rotate",
                     "Turn the thumbnails by their camera orientation");
    CBPortrait = Check(this, PThumbOptions, "CBPortrait", 110, 1, 150, "Portrait Thumbnails",
                       "Show the thumbnails as portrait cells");
    CoolListView1 = NewControl<browser::TCoolListView>(this, PThumbs, "CoolListView1", 0, 22,
                                                       PThumbs->Width(), kTopHeight - 22);
    CoolListView1->SetAlign(alClient);
    CoolListView1->SetShowHint(true);
    CoolListView1->SetReadOnly(true);
    CoolListView1->clvSetIconOptions(iaLeft, true, false);
    CoolListView1->SetclvShowCaptions(true);
    CoolListView1->SetclvAllowDragFrom(true);
    CoolListView1->SetclvTempNames("_P");
}

// Builds the step 1 panel and the step 2a line below it, and moves top past both so the caller
// knows where step 3 begins.
void TFZarnellPrintPage::BuildStepOne(int& top) {
    Panel4 = Plain(this, Panel6, "Panel4", 0, top, kStepsWidth, 262);
    LStep1 = Label(this, Panel4, "LStep1", 6, 4, kLine, "Step 1:  Select Photo Size", 16, true);
    CBShape = NewControl<TComboBox>(this, Panel4, "CBShape", 6, 24, kLine, 22);
    CBShape->SetStyle(csDropDownList);
    // CBShapeChange casts the item index straight to PhotoPreset, so the names must come in the
    // order of that enumeration.
    for (const std::string& name : PhotoPresetNames()) CBShape->Items().Add(name);
    // A provisional choice: FirstSetup selects the full sheet before the first layout is built.
    CBShape->SetItemIndex(0);
    CBShape->SetHint("Select the size of the photos to print");
    CBShape->SetShowHint(true);

    // Made with NewControl and not Plain, so the custom size box keeps the panel's own bevel as a
    // frame.
    PCustom = NewControl<TPanel>(this, Panel4, "PCustom", 6, 50, kLine, 82);
    PCustom->SetShowCaption(false);
    LWidth = Label(this, PCustom, "LWidth", 6, 8, 50, "Width:");
    EWidth = NewControl<TEdit>(this, PCustom, "EWidth", 58, 5, 60, 22);
    EWidth->SetText("4");
    LHeight = Label(this, PCustom, "LHeight", 6, 34, 50, "Height:");
    EHeight = NewControl<TEdit>(this, PCustom, "EHeight", 58, 31, 60, 22);
    EHeight->SetText("6");
    RBInches = NewControl<TRadioButton>(this, PCustom, "RBInches", 126, 5, 96, 20);
    RBInches->SetCaption("Inches");
    // Checked before WireEvents attaches RBInchesClick, so this start value converts nothing and
    // lays out nothing.
    RBInches->SetChecked(true);
    RBCentimeters = NewControl<TRadioButton>(this, PCustom, "RBCentimeters", 126, 27, 96, 20);
    RBCentimeters->SetCaption("Centimeters");
    BAccept = Button(this, PCustom, "BAccept", 126, 52, 94, "Accept", "Use the size entered");
    BAccept->SetHeight(24);

    CBSpacing = Check(this, Panel4, "CBSpacing", 6, 138, kLine, "Auto Spacing Between Images",
                      "Spread the photos over the page with even gaps between them");
    // On by default. BuildLayout passes this state to the geometry, and RenderThumbnail uses it to
    // centre a picture in its slot.
    CBSpacing->SetChecked(true);
    CBPropagate =
        Check(this, Panel4, "CBPropagate", 6, 160, kLine, "Allow dropped photos to fill empty spots",
              "A dropped photo also fills every empty slot");
    // A bare caption until UpdatePrintArea adds the measured size when the window is shown.
    LPrinterSize = Label(this, Panel4, "LPrinterSize", 6, 186, kLine, "Print Area:");
    LGreen = Label(this, Panel4, "LGreen", 6, 206, kLine, kFitLegendPerfect);
    LGreen->Font().SetColor(clGreen);
    LRed = Label(this, Panel4, "LRed", 6, 224, kLine, kFitLegendMargins);
    LRed->Font().SetColor(clRed);
    top += Panel4->Height();
    LStep2a =
        Label(this, Panel6, "LStep2a", 6, top, kLine,
              "Step 2a:  Drag images from thumbnails above to the Paper template at the left.", 34, true);
    // The label is 34 high, which leaves 6 pixels before step 3.
    top += 40;
}

// Takes top by value, as nothing is placed below this step.
void TFZarnellPrintPage::BuildStepThree(int top) {
    PPrint = Plain(this, Panel6, "PPrint", 0, top, kStepsWidth, 178);
    LStep3 = Label(this, PPrint, "LStep3", 6, 4, kLine, "Step 3:  Printer Functions", 16, true);
    Button5 =
        Button(this, PPrint, "Button5", 6, 24, 110, "Printer &Setup", "Choose the printer and its paper");
    // SetPrintingMode turns this same button into CANCEL while a job runs and writes this caption
    // back afterwards, so both places must carry the same text.
    BPrint = Button(this, PPrint, "BPrint", 122, 24, 104, "&Print", "Print the template now");
    LResize = Label(this, PPrint, "LResize", 6, 56, kLine, "Enlargement Method");
    CBResize = NewControl<TComboBox>(this, PPrint, "CBResize", 6, 74, kLine, 22);
    CBResize->SetStyle(csDropDownList);
    for (const auto& [name, filter] : PrintEnlargementMethods()) CBResize->Items().Add(name);
    CBResize->SetHint(
        "Select enlargement method to use when image needs to be enlarged to fit the destination");
    CBResize->SetShowHint(true);
    // The bar and the RAM label stay hidden until SetPrintingMode(false) shows them for the length
    // of a job; BPrintClick's progress port then moves the bar from 0 to 100 and switches the
    // label between RAM and Disk.
    Gauge1 = NewControl<core::SmoothProgressBar>(this, PPrint, "Gauge1", 6, 104, 170, 16);
    Gauge1->SetRange(0, 100);
    Gauge1->SetHint("Progress for each image being processed");
    Gauge1->SetShowHint(true);
    Gauge1->SetVisible(false);
    LZoom = Label(this, PPrint, "LZoom", 182, 104, 44, "RAM");
    LZoom->SetHint("RAM or DISK space is used to resize image to fit printer output");
    LZoom->SetShowHint(true);
    LZoom->SetVisible(false);
    SBHelpSmooth = NewControl<TSpeedButton>(this, PPrint, "SBHelpSmooth", 6, 130, 60, 24);
    SBHelpSmooth->SetCaption("Help");
    SBHelpSmooth->SetHint("Help");
    SBHelpSmooth->SetShowHint(true);
}

// Nests the template as Panel5, PGrid, PPaperGrid and PLayout. PPaperGrid is the grey area whose
// client size limits the paper drawing, and PLayout is the paper itself, the parent of the slots.
void TFZarnellPrintPage::BuildTemplate() {
    Panel5 =
        Plain(this, PBottom, "Panel5", 0, 0, PBottom->Width() - kStepsWidth, PBottom->Height(), alClient);
    LStep2b =
        Label(this, Panel5, "LStep2b", 0, 0, Panel5->Width(), "  Step 2b:  Drop Photos Onto Paper", 16, true);
    LStep2b->SetAlign(alTop);
    PGrid = Plain(this, Panel5, "PGrid", 0, 16, Panel5->Width(), Panel5->Height() - 16, alClient);
    PPaperGrid = Plain(this, PGrid, "PPaperGrid", 0, 0, PGrid->Width(), PGrid->Height(), alClient);
    PPaperGrid->SetColor(clGray);
    // The 10 by 10 size is a placeholder: BuildLayout sets the real bounds from the computed
    // geometry. It takes no alignment, which would override those bounds.
    PLayout = Plain(this, PPaperGrid, "PLayout", 0, 0, 10, 10);
}

}  // namespace publishing
