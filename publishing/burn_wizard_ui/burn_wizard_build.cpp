// burn_wizard_build.cpp — the controls of the burn wizard: the left panel with its help button,
// the nine pages with their texts and hints ("$Tolvaro" and "$QX-CD" are replaced when the wizard
// is made), the Prev / Next / Cancel bar and the status bar.
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_status_bar.h"
#include "core/ui/window_controls.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/burn_wizard_ui/burn_folder_list.h"
#include "publishing/burn_wizard_ui/burn_wizard.h"

namespace publishing {

namespace {

// The form is laid out from these three sizes: 140 + 480 = 620 wide, and the 372 of a page plus 36
// for the button bar and 22 for the status bar, 430 high. Many positions on the pages are plain
// numbers, so a smaller page needs those checked as well.
constexpr int kLeftWidth = 140;
constexpr int kPageWidth = 480;
constexpr int kPageHeight = 372;

// A hint text alone stays unseen: the control shows it only with ShowHint on, so the two are set
// together here.
void GiveHint(TControl* c, const char* hint) {
    c->SetHint(hint);
    c->SetShowHint(true);
}

// The owner (the form) frees the button, while the parent decides where x and y count from and
// with what it is shown. The height is fixed at 26, which the rows of buttons on the pages reckon
// with.
TButton* Button(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
                const char* caption, const char* hint) {
    auto* b = NewControl<TButton>(owner, parent, name, x, y, w, 26);
    b->SetCaption(caption);
    GiveHint(b, hint);
    return b;
}

TLabel* Label(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h,
              const std::string& caption) {
    auto* l = NewControl<TLabel>(owner, parent, name, x, y, w, h);
    // An auto-sizing label fits itself to its caption, so that goes off first and the bounds are
    // given again after it; the label then keeps the box asked for, whatever text it gets later.
    l->SetAutoSize(false);
    l->SetBounds(x, y, w, h);
    // A box higher than one line of 18 wraps its text: the gauge labels (18) stay on one line, the
    // page texts (48 and more) wrap.
    l->SetWordWrap(h > 18);
    l->SetCaption(caption);
    return l;
}

TCheckBox* Check(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
                 const char* caption, bool checked) {
    auto* c = NewControl<TCheckBox>(owner, parent, name, x, y, w, 22);
    c->SetCaption(caption);
    c->SetChecked(checked);
    return c;
}

// A page: its title in bold and its text below.
TPanel* MakePage(TComponent* owner, TWinControl* parent, int n, const char* title, const std::string& text,
                 int textHeight, TLabel** titleLabel = nullptr) {
    // The page number makes the component names, so page 3 gives PPage3, PPage3Title and
    // PPage3Text. The number must be different for each page.
    const std::string name = "PPage" + std::to_string(n);
    // The pages share the same bounds right of the left panel and so lie on top of each other;
    // nothing here chooses which one is seen.
    auto* p = NewControl<TPanel>(owner, parent, name, kLeftWidth, 0, kPageWidth, kPageHeight);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    TLabel* t = Label(owner, p, (name + "Title").c_str(), 16, 14, kPageWidth - 32, 24, title);
    // The title box is 24 high, over the limit of 18 in Label, so wrapping was switched on there
    // and is taken back here.
    t->SetWordWrap(false);
    t->Font().SetStyle(fsBold);
    t->Font().SetSize(12);
    // Handed out for a page whose title is changed later; page 6 uses this.
    if (titleLabel) *titleLabel = t;
    // An empty text makes no label at all. Pages 6 and 7 pass one and place their own labels
    // instead.
    if (!text.empty()) Label(owner, p, (name + "Text").c_str(), 16, 46, kPageWidth - 32, textHeight, text);
    return p;
}

core::SmoothProgressBar* Gauge(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
                               const char* hint) {
    auto* g = NewControl<core::SmoothProgressBar>(owner, parent, name, x, y, w, 16);
    // Positions are percentages, so callers can pass the plan's percent values straight in.
    g->SetRange(0, 100);
    GiveHint(g, hint);
    return g;
}

}  // namespace

// Makes the frame first (left panel, button bar, status bar) and then the pages through
// BuildPages. The form is the owner throughout, also where a panel is the parent, and the controls
// used later are kept in members.
void TFZarnellCDBurn::BuildControls() {
    SetName("FZarnellCDBurn");
    SetCaption("CD-ROM Burn - Wizard");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // With key preview the form sees a key before the focused control does, so Escape can cancel
    // the wizard from whichever field has the focus.
    SetKeyPreview(true);
    SetClientWidth(kLeftWidth + kPageWidth);
    SetClientHeight(kPageHeight + 36 + 22);

    PanelLeft = NewControl<TPanel>(this, this, "PanelLeft", 0, 0, kLeftWidth, kPageHeight);
    PanelLeft->SetShowCaption(false);
    PanelLeft->SetBevelOuter(bvLowered);
    PanelLeft->SetColor(TColor(0x00A05A28));
    ImageLeft = NewControl<TImage>(this, PanelLeft, "ImageLeft", 8, 8, kLeftWidth - 16, 220);
    // The label lies over the image (y 60 to 140, the image from 8 to 228), so it is made after it
    // to be on top. The \r characters break the caption into three lines.
    auto* brand = Label(this, PanelLeft, "LBrand", 8, 60, kLeftWidth - 16, 80, "CD-ROM\rBurning\rWizard");
    brand->SetAlignment(taCenter);
    brand->Font().SetStyle(fsBold);
    brand->Font().SetSize(13);
    brand->Font().SetColor(clWhite);
    DsFancyButton1 = NewControl<controls::TDsFancyButton>(this, PanelLeft, "DsFancyButton1", 20,
                                                          kPageHeight - 44, kLeftWidth - 40, 30);
    DsFancyButton1->SetCaption("Help");
    GiveHint(DsFancyButton1, "Help tips");

    PanelBottom = NewControl<TPanel>(this, this, "PanelBottom", 0, kPageHeight, kLeftWidth + kPageWidth, 36);
    PanelBottom->SetShowCaption(false);
    PanelBottom->SetBevelOuter(bvNone);
    // The buttons are placed from the right edge, 620: Prev at 324, Next at 420, Cancel at 522,
    // each 90 wide. That leaves 6 between Prev and Next, 12 before Cancel and 8 at the edge.
    const int right = kLeftWidth + kPageWidth;
    bPrev = Button(this, PanelBottom, "bPrev", right - 3 * 96 - 8, 5, 90, "&Prev",
                   "Back up to previous wizard screen");
    bNext = Button(this, PanelBottom, "bNext", right - 2 * 96 - 8, 5, 90, "&Next", "Continue with wizard");
    // Enter presses the default button, so the wizard can be walked through with that key.
    bNext->SetDefault(true);
    bCancel = Button(this, PanelBottom, "bCancel", right - 96 - 8 + 6, 5, 90, "&Cancel",
                     "Cancel wizard (Don't burn CD-ROM now)");

    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, kPageHeight + 36, right, 22);
    // The panel has to be added before index 0 can be given a text and a style. It takes the full
    // width, as it is the only one added.
    StatusBar1->Panels().Add()->SetWidth(right);
    StatusBar1->Panels()[0]->SetText("Status: Ready");
    StatusBar1->Panels()[0]->SetStyle(controls::psOwnerDraw);
    StatusBar1->SetBlendColorStart(TColor(0x0080FFFF));
    StatusBar1->SetBlendColorEnd(clYellow);
    GiveHint(StatusBar1, "Main folder ready to burn to CD-ROM");
    BuildPages();
}

// Fills Pages[1] to Pages[9]; the index is the page number shown to the rest of the wizard, and
// nothing is put in slot 0 here. The variable p is the page being filled and moves on with each
// page that has controls of its own.
void TFZarnellCDBurn::BuildPages() {
    Pages[1] = MakePage(
        this, this, 1, "CD-ROM Burning Wizard",
        "Welcome to the CD-ROM burning wizard. This wizard will step you through a few simple questions "
        "in order to obtain the correct options for burning your CD-ROM.",
        80);

    TPanel* p = Pages[2] =
        MakePage(this, this, 2, "WHAT FILES TO BURN:",
                 "Choose what files you want to burn. If you don't want to burn the current viewing "
                 "folder, you can browse to select a different folder. If you choose web gallery, "
                 "then later in the wizard you can select which galleries to burn.",
                 68);
    RGWhatToBurn = NewControl<controls::TxpRadioGroup>(this, p, "RGWhatToBurn", 16, 120, 300, 120);
    RGWhatToBurn->SetCaption("Choose what to burn");
    GiveHint(RGWhatToBurn, "Current Folder is the default");
    // The item index is used as the job kind, as SetItemIndex(kBurnCurrentFolder) below does, so
    // these captions must stay in the order of the kBurn constants.
    for (const char* item : {"Current Folder: (Only Viewable Files)", "Any Folder: (Only Viewable Files)",
                             "Any Folder: (All Files)", "Web Gallery previously created"})
        RGWhatToBurn->Items().Add(item);
    RGWhatToBurn->SetItemIndex(kBurnCurrentFolder);
    SBBrowse = Button(this, p, "SBBrowse", 16, 250, 300, "&Browse (Change to another folder)",
                      "Browse for FOLDER to burn");
    BExploreWeb = Button(this, p, "BExploreWeb", 16, 284, 300, "&Show Web Gallery Folders (Explore)",
                         "Open the folder of your web galleries");
    SBWeb = Button(this, p, "SBWeb", 16, 318, 300, "Auto Web Page Gallery Creation",
                   "Create or re-build web galleries");
    // The three buttons start disabled to agree with the first choice, the current folder, which
    // needs neither another folder nor a gallery. They are switched again when the choice changes.
    SBBrowse->SetEnabled(false);
    BExploreWeb->SetEnabled(false);
    SBWeb->SetEnabled(false);

    p = Pages[3] =
        MakePage(this, this, 3, "CHOOSE FILES:",
                 "You have the choice to burn all image files from the current viewing folder, OR you can "
                 "select to burn just the TAGGED files. You can tag files by placing checkmarks next to the "
                 "filenames in the main viewing window.",
                 68);
    RGUseTagged = NewControl<controls::TxpRadioGroup>(this, p, "RGUseTagged", 16, 130, 340, 80);
    RGUseTagged->SetCaption("What files to burn");
    // The order matters: ChoicesToPlan takes index 1 as "tagged only", and index 0 is the default.
    RGUseTagged->Items().Add("All files viewable by $Tolvaro");
    RGUseTagged->Items().Add("Tagged files viewable by $Tolvaro");
    RGUseTagged->SetItemIndex(0);

    p = Pages[4] =
        MakePage(this, this, 4, "INCLUDE $Tolvaro:",
                 "Do you wish to place $Tolvaro on the CD-ROM as well. This runs $tolvaro in Slide Show mode "
                 "when CD is inserted.",
                 50);
    // This box also rules the three controls below it: UpdateViewerOptions enables them only while
    // it is ticked.
    CBTolvaro = Check(this, p, "CBTolvaro", 16, 110, 300, "Include $Tolvaro", false);
    // The disc cannot start a slide show by itself here: see the note below the boxes.
    CBTolvaro->SetEnabled(false);
    GiveHint(CBTolvaro,
             "Not available: discs are not started by themselves on this system, and $Tolvaro needs the "
             "system's libraries to run");
    // Ticked from the start, but a tick counts for the music only while its box is enabled, so
    // with the viewer box unticked no music is reckoned.
    CBAutoStart = Check(this, p, "CBAutoStart", 36, 138, 280, "Auto Start Slide Show", true);
    CBBackgroundMusic = Check(this, p, "CBBackgroundMusic", 36, 166, 280, "Include Background Music", true);
    GiveHint(CBBackgroundMusic,
             "If you have any Zarnell1.wav - Zarnell9.wav files, then they will get burned as "
             "well. These are played as background music.");
    CBDelay = NewControl<TComboBox>(this, p, "CBDelay", 36, 196, 180, 24);
    // A list to choose from only, with no typing, so the delay is one of the offered items or
    // none. Index 4 is the preset one and relies on SlideDelayItems() giving at least five.
    CBDelay->SetStyle(csDropDownList);
    for (const std::string& item : SlideDelayItems()) CBDelay->Items().Add(item);
    CBDelay->SetItemIndex(4);
    LViewerNote =
        Label(this, p, "LViewerNote", 16, 236, kPageWidth - 32, 70,
              "$Tolvaro cannot be placed on the disc to start by itself: discs are not started "
              "automatically on this system, and the program needs the system's own libraries. Burn the "
              "pictures, and view them with $Tolvaro installed on the other computer.");

    p = Pages[5] =
        MakePage(this, this, 5, "INCLUDE COMMENTS:",
                 "Do you wish to include any Voice or Text comments. This includes any *.txt or *.wav files "
                 "associated with your images.",
                 50);
    CBIncludeComments = Check(this, p, "CBIncludeComments", 16, 110, 300, "Include Comment Files", true);

    // The title label is kept in LSubFolders because this page serves two purposes: with web
    // galleries chosen its title becomes "INCLUDE WEB GALLERIES:". Its text differs too and is
    // therefore made in BuildFolderPage.
    Pages[6] = MakePage(this, this, 6, "INCLUDE SUB-FOLDERS:", "", 0, &LSubFolders);
    BuildFolderPage(Pages[6]);

    p = Pages[7] = MakePage(this, this, 7, "EXCLUDED FILES:", "", 0);
    Label(this, p, "LExclude1", 16, 46, kPageWidth - 32, 50,
          "List of filenames NOT to be burned. They are EXCLUDED from the burn process because they aren't "
          "viewable images or movies by $tolvaro.");
    // Read-only, as the list is information and not a choice; FillExcludedList writes it anew.
    MExcluded = NewControl<TMemo>(this, p, "MExcluded", 16, 100, kPageWidth - 32, 190);
    MExcluded->SetReadOnly(true);
    Label(
        this, p, "LExclude3", 16, 298, kPageWidth - 32, 50,
        "This is not an error, it's for your information only. So, don't delete your folders after you burn, "
        "because these files will not have been saved.");

    p = Pages[8] =
        MakePage(this, this, 8, "VOLUME NAME:",
                 "Each CD-ROM that you burn can have a unique Volume name. This volume name is shown next to "
                 "the drive letter in Windows Explorer. You may change the volume name below",
                 68);
    EVolume = NewControl<TEdit>(this, p, "EVolume", 16, 130, 200, 24);
    // Once the placeholder is replaced, the field holds "Tolvaro", the volume name of a job where
    // the user types none.
    EVolume->SetText("$QX-CD");

    Pages[9] = MakePage(
        this, this, 9, "READY TO BURN:",
        "Congratulations, you have completed the wizard. You can continue and BURN your CD-ROM now.", 50);
}

// Two pairs of controls share one place on this page: LFolder with LWWW, and LVFolders with
// LNoFolders. Just one of a pair should be visible at a time, and the second of each starts
// hidden.
void TFZarnellCDBurn::BuildFolderPage(TPanel* p) {
    LFolder =
        Label(this, p, "LFolder", 16, 42, kPageWidth - 32, 48,
              "Include any/all sub-folders that exist in the selected folder. While allowing you to include "
              "more photos, it also makes the CD-ROM space requirements larger.");
    LWWW = Label(
        this, p, "LWWW", 16, 42, kPageWidth - 32, 48,
        "Please select at least ONE Web Gallery folder to burn. The more you select, the more disk space "
        "will be required on the burned CD-ROM.");
    LWWW->SetVisible(false);
    // The list ends at x = 416 and the tag buttons stand from 422 to 464, the same right edge as
    // the texts and the gauges.
    LVFolders = NewControl<TBurnFolderList>(this, p, "LVFolders", 16, 94, kPageWidth - 80, 178);
    // Left empty here: FillFolderSizes gives the message for galleries or for sub-folders and
    // shows it in place of the list when that has no rows.
    LNoFolders = Label(this, p, "LNoFolders", 24, 140, kPageWidth - 96, 70, "");
    LNoFolders->SetVisible(false);
    SBTagsOn = Button(this, p, "SBTagsOn", kPageWidth - 58, 94, 42, "All",
                      "Checkmark ALL folders in following list");
    SBTagsFlip = Button(this, p, "SBTagsFlip", kPageWidth - 58, 126, 42, "Flip",
                        "Flip all checkmarks in following list");
    SBTagsOff = Button(this, p, "SBTagsOff", kPageWidth - 58, 158, 42, "None",
                       "UN-check all checkmarks in following list");
    L47GB = Label(this, p, "L47GB", 16, 282, 100, 18, "4.7GB Usage:");
    G47GB = Gauge(this, p, "G47GB", 120, 283, kPageWidth - 136, "How much of a 4.7GB DVD would be used");
    L700 = Label(this, p, "L700", 16, 304, 100, 18, "700MB Usage");
    G700 = Gauge(this, p, "G700", 120, 305, kPageWidth - 136, "How much of a 700MB CD would be used");
    // Hidden until BuildThumbnailsForCD needs it, and hidden again afterwards.
    GThmDB = Gauge(this, p, "GThmDB", 120, 327, kPageWidth - 136, "");
    GThmDB->SetVisible(false);
    LSpaceError = Label(this, p, "LSpaceError", 16, 346, kPageWidth - 32, 18, "");
}

}  // namespace publishing
