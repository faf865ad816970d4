// gallery_wizard_build.cpp — the controls of the gallery wizard: the three steps of the simple
// wizard, the batch page of the mode step and the status bar, with their texts and hints.
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_status_bar.h"
#include "controls/xp/xp_tabs.h"
#include "core/ui/check_list_box.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/gallery_wizard_ui/gallery_wizard.h"

namespace publishing {

namespace {

// The hint pointer is read to see whether a text was given, so pass an empty string and not null
// for a button without a hint.
TButton* Button(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
                const char* caption, const char* hint = "") {
    auto* b = NewControl<TButton>(owner, parent, name, x, y, w, 26);
    b->SetCaption(caption);
    if (*hint) {
        b->SetHint(hint);
        b->SetShowHint(true);
    }
    return b;
}

// A height above 16 also turns on word wrap: a label built with 36 or 80 can break its text over
// lines, while the default of 16 keeps it on one. Auto-size is off before the caption goes in, so
// later texts do not change the box.
TLabel* Label(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
              const char* caption, int h = 16) {
    auto* l = NewControl<TLabel>(owner, parent, name, x, y, w, h);
    l->SetAutoSize(false);
    l->SetBounds(x, y, w, h);  // an empty caption sized the label down
    l->SetWordWrap(h > 16);
    l->SetCaption(caption);
    return l;
}

// The rectangle holds edges, not sizes: TRect(10, 4, 270, 84) gives a group 260 wide and 80 high.
// No item is selected here, so a caller that wants a preset sets ItemIndex itself, and code that
// reads the group has to allow for -1.
controls::TxpRadioGroup* Group(TComponent* owner, TWinControl* parent, const char* name, TRect r,
                               const char* caption, std::initializer_list<const char*> items,
                               int columns = 1) {
    auto* g = NewControl<controls::TxpRadioGroup>(owner, parent, name, r.Left, r.Top, r.Width(), r.Height());
    g->SetCaption(caption);
    g->SetColumns(columns);
    for (const char* item : items) g->Items().Add(item);
    return g;
}

// A bare panel used as a container. Hiding or disabling it takes its child controls along, which
// is how a wizard step is switched as a whole.
TPanel* Page(TComponent* owner, TWinControl* parent, const char* name, TRect r) {
    auto* p = NewControl<TPanel>(owner, parent, name, r.Left, r.Top, r.Width(), r.Height());
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    return p;
}

// The limits go in before the value, so the value is set against its final range; the batch
// thumbnails per page, for example, start at 30 within 1 to 99.
TSpinEdit* Spin(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int lo, int hi,
                int v) {
    auto* s = NewControl<TSpinEdit>(owner, parent, name, x, y, 70, 22);
    s->SetMinValue(lo);
    s->SetMaxValue(hi);
    s->SetValue(v);
    return s;
}

// The order is part of the meaning: the chosen position goes on as sizeChoice, and the batch group
// hands its position to RGSize. Moving an item shifts both, and the batch preset of 2 would no
// longer be "Limit to 640x480".
const std::initializer_list<const char*> kSizeItems = {
    "Limit to 1024x768", "Limit to 800x600", "Limit to 640x480", "Limit to 320x240", "Do Not Resize"};
// The position matters here as well: it becomes qualityChoice, and the batch preset of 2 stands
// for the medium entry with 70.
const std::initializer_list<const char*> kQualityItems = {"High   (92)", "Good   (85)", "Medium   (70)",
                                                          "Low   (50)"};
// The batch page preselects with kSplitLayout, so this order has to agree with the layout
// constants. The same holds for kColourItems with kBlackColours and for kCommentItems with
// kCommentsText.
const std::initializer_list<const char*> kLayoutItems = {"Linked Page Layout", "Split Window Layout"};
const std::initializer_list<const char*> kColourItems = {"Black background", "White background",
                                                         "Blue background"};
const std::initializer_list<const char*> kCommentItems = {
    "Don't Show Descriptions", "Text Comments",  "Database Category",
    "Database Keywords",       "Database Notes", "DB Category, Keywords, Notes"};
constexpr const char* kCommentHint = "Select what is shown below each thumbnail and on each image page";

// Shared by the three step panels: they cover 30 to 434, below the heading that ends at 26 and
// above the status bar that starts at 438.
constexpr int kPageTop = 30;
constexpr int kPageHeight = 404;

}  // namespace

// Builds the form from the top down. The three steps lie on the same rectangle, and the files and
// format panels are hidden at the end of their builders, which leaves the mode step in view.
void TFZarnellWebPage::BuildControls() {
    SetName("FZarnellWebPage");
    SetCaption("Web Page Gallery Wizard");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientWidth(680);
    SetClientHeight(460);
    LHeading = Label(this, this, "LHeading", 10, 6, 660, "Select Web Page Gallery Mode", 20);
    LHeading->Font().SetStyle(fsBold);
    LHeading->Font().SetSize(11);
    BuildModeStep();
    BuildFilesStep();
    BuildFormatStep();
    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 438, 680, 22);
    StatusBar1->Panels().Add()->SetWidth(680);
}

// The sample picture and the batch page use the same space on the right: IModeSample covers 290 to
// 670 and PBatch 280 to 676, so PBatch lies over the picture when it is shown.
void TFZarnellWebPage::BuildModeStep() {
    PMode = Page(this, this, "PMode", TRect(0, kPageTop, 680, kPageTop + kPageHeight));
    RGMode = Group(this, PMode, "RGMode", TRect(10, 4, 270, 84), "Select Gallery Creation Mode",
                   {"Normal Mode (Create Single Gallery)", "Batch Mode  (Create MULTIPLE Galleries)"});
    LModeInfo = Label(this, PMode, "LModeInfo", 10, 96, 260, "", 80);
    IModeSample = NewControl<TImage>(this, PMode, "IModeSample", 290, 4, 380, 240);
    BModeNext = Button(this, PMode, "BModeNext", 10, 370, 84, "&Next", "Continue to next screen");
    BModeHelp = Button(this, PMode, "BModeHelp", 98, 370, 84, "Help");
    BModeCancel = Button(this, PMode, "BModeCancel", 186, 370, 84, "&Cancel");
    // No mode is preselected in this method, so Next starts switched off.
    BModeNext->SetEnabled(false);
    BuildBatchPage();
}

// PBatch is a child of PMode, so disabling PMode during a batch run also blocks these controls.
// Positions inside it count from its own corner, not from that of the form.
void TFZarnellWebPage::BuildBatchPage() {
    PBatch = Page(this, PMode, "PBatch", TRect(280, 0, 676, kPageHeight));
    BBrowseGroup = Button(this, PBatch, "BBrowseGroup", 0, 4, 210, "Browse For Group Of Folders",
                          "Select the folder whose sub-folders become web galleries");
    ETopFolder = NewControl<TEdit>(this, PBatch, "ETopFolder", 0, 34, 392, 22);
    // Read-only, because SetTopFolder writes the path together with topFolder_ and the folder
    // list; a typed path would leave these three at odds.
    ETopFolder->SetReadOnly(true);
    LBFolders = NewControl<core::TCheckListBoxFix>(this, PBatch, "LBFolders", 0, 60, 286, 116);
    // Sorted, so a folder's position follows its name and not the order of the directory; a batch
    // works through the folders in that order.
    LBFolders->SetSorted(true);
    BCheckAll = Button(this, PBatch, "BCheckAll", 292, 60, 100, "Check ALL");
    BUncheckAll = Button(this, PBatch, "BUncheckAll", 292, 90, 100, "Un-check ALL");
    CBUseTemplates = NewControl<TCheckBox>(this, PBatch, "CBUseTemplates", 0, 184, 128, 20);
    CBUseTemplates->SetCaption("Use TEMPLATES");
    BBrowseTemplates = Button(this, PBatch, "BBrowseTemplates", 134, 180, 160, "Browse Template Path",
                              "Select the folder of the template files (a finished gallery will do)");
    ETemplatePath = NewControl<TEdit>(this, PBatch, "ETemplatePath", 0, 210, 392, 22);
    ETemplatePath->SetReadOnly(true);
    // Matches the unchecked CBUseTemplates: the same state UseTemplatesClick sets when the box is
    // cleared.
    BBrowseTemplates->SetEnabled(false);
    ETemplatePath->SetEnabled(false);

    PCBatch = NewControl<controls::TxpPageControl>(this, PBatch, "PCBatch", 0, 238, 394, 164);
    // A sheet is created without a parent and gets its place through SetPageControl. The controls
    // are put on it afterwards, with positions counted inside the sheet.
    const auto sheet = [this](const char* name, const char* caption) {
        auto* s = NewControl<controls::TTabSheet>(this, nullptr, name, 0, 0, 386, 134);
        s->SetPageControl(PCBatch);
        s->SetCaption(caption);
        return s;
    };
    auto* copying = sheet("TSBatchCopying", "Copying && Resizing");
    auto* layout = sheet("TSBatchLayout", "Layout");
    auto* thumbs = sheet("TSBatchThumbs", "Thumbnail Options");
    auto* comments = sheet("TSBatchComments", "Comments");
    RGBatchSize =
        Group(this, copying, "RGBatchSize", TRect(4, 2, 190, 130), "Web Page Image Sizes", kSizeItems);
    RGBatchSize->SetItemIndex(2);
    RGBatchQuality = Group(this, copying, "RGBatchQuality", TRect(196, 2, 382, 130),
                           "Quality of copied files", kQualityItems);
    RGBatchQuality->SetItemIndex(2);
    RGBatchLayout =
        Group(this, layout, "RGBatchLayout", TRect(4, 2, 190, 80), "Web Page Gallery Layout", kLayoutItems);
    RGBatchLayout->SetItemIndex(kSplitLayout);
    RGBatchColours = Group(this, layout, "RGBatchColours", TRect(196, 2, 382, 100), "Web Page Gallery Colors",
                           kColourItems);
    RGBatchColours->SetItemIndex(kBlackColours);
    Label(this, thumbs, "LBatchThumbs", 10, 14, 130, "Thumbnails/Page:");
    SEBatchThumbs = Spin(this, thumbs, "SEBatchThumbs", 150, 10, 1, 99, 30);
    Label(this, thumbs, "LBatchWidth", 10, 46, 130, "Maximum Width:");
    SEBatchWidth = Spin(this, thumbs, "SEBatchWidth", 150, 42, 32, 300, 150);
    Label(this, thumbs, "LBatchHeight", 10, 78, 130, "Maximun Height:");
    SEBatchHeight = Spin(this, thumbs, "SEBatchHeight", 150, 74, 32, 300, 150);
    RGBatchComments =
        Group(this, comments, "RGBatchComments", TRect(4, 2, 382, 110), "Show Description", kCommentItems, 2);
    RGBatchComments->SetItemIndex(kCommentsText);
    RGBatchComments->SetHint(kCommentHint);
    // Needs the sheets in place; index 0 is the copying sheet, which was added first.
    PCBatch->SetActivePageIndex(0);
    PBatch->SetVisible(false);
}

void TFZarnellWebPage::BuildFilesStep() {
    PFiles = Page(this, this, "PFiles", TRect(0, kPageTop, 680, kPageTop + kPageHeight));
    // Radio buttons with the same parent exclude each other, so this pair sits on a panel of its
    // own and the copy pair on PCopyChoice. On one common panel, choosing "Copy all files" would
    // clear "New Web Page".
    auto* kind = Page(this, PFiles, "PKind", TRect(10, 0, 400, 24));
    RBNew = NewControl<TRadioButton>(this, kind, "RBNew", 0, 2, 150, 20);
    RBNew->SetCaption("New Web Page");
    RBExisting = NewControl<TRadioButton>(this, kind, "RBExisting", 170, 2, 180, 20);
    RBExisting->SetCaption("Existing Web Page");
    Label(this, PFiles, "LCurrent", 10, 34, 100, "Current Folder:");
    ECurrent = NewControl<TEdit>(this, PFiles, "ECurrent", 112, 30, 400, 22);
    // Not typed into, but more than a display: CopyChosenClick takes its source folder from this
    // text.
    ECurrent->SetReadOnly(true);
    LCurrentCount = Label(this, PFiles, "LCurrentCount", 518, 34, 156, "");
    Label(this, PFiles, "LTitle", 10, 62, 100, "Web Page Title:");
    ETitle = NewControl<TEdit>(this, PFiles, "ETitle", 112, 58, 400, 22);
    Label(this, PFiles, "LLocation", 10, 90, 100, "Web Location:");
    ELocation = NewControl<TEdit>(this, PFiles, "ELocation", 112, 86, 400, 22);
    BBrowse =
        Button(this, PFiles, "BBrowse", 518, 84, 80, "Browse", "Select an existing Web Page Gallery folder");
    LLocationCount = Label(this, PFiles, "LLocationCount", 112, 110, 400, "");
    CBCopy = NewControl<TCheckBox>(this, PFiles, "CBCopy", 10, 132, 440, 20);
    CBCopy->SetCaption("Copy Files FROM current folder TO Web Page Location");
    PCopyChoice = Page(this, PFiles, "PCopyChoice", TRect(30, 154, 460, 178));
    RBCopyAll = NewControl<TRadioButton>(this, PCopyChoice, "RBCopyAll", 0, 2, 150, 20);
    RBCopyAll->SetCaption("Copy all files");
    RBCopyChecked = NewControl<TRadioButton>(this, PCopyChoice, "RBCopyChecked", 170, 2, 220, 20);
    RBCopyChecked->SetCaption("Only copy checked files");
    LCopyLabel = Label(this, PFiles, "LCopyLabel", 30, 180, 640, "");
    // Unlike the batch group, this one gets no preset here; RefreshCopyLabels and CopyChosenClick
    // count a missing selection as 0, the first item.
    RGSize = Group(this, PFiles, "RGSize", TRect(10, 200, 200, 320), "Web Page Image Sizes", kSizeItems);
    RGQuality =
        Group(this, PFiles, "RGQuality", TRect(210, 200, 420, 320), "Quality of copied files", kQualityItems);
    CBKeepJpeg = NewControl<TCheckBox>(this, PFiles, "CBKeepJpeg", 430, 210, 240, 36);
    CBKeepJpeg->SetWordWrap(true);
    CBKeepJpeg->SetCaption("Source JPGs maintain original quality");
    LSizeLabel = Label(this, PFiles, "LSizeLabel", 10, 324, 660, "");
    CBAdvanced = NewControl<TCheckBox>(this, PFiles, "CBAdvanced", 10, 346, 260, 20);
    CBAdvanced->SetCaption("Advanced Settings and options");
    BCopyChosen = Button(this, PFiles, "BCopyChosen", 10, 370, 160, "&Copy Chosen Files",
                         "Copy the chosen files into the Web Page Gallery folder");
    BFilesHelp = Button(this, PFiles, "BFilesHelp", 494, 370, 84, "Help");
    BFilesNext = Button(this, PFiles, "BFilesNext", 586, 370, 84, "&Next",
                        "Click here to Build Web Page Galleries using simple layouts.");
    PFiles->SetVisible(false);
}

// Layout and colours get no preset in this method, while the description group starts on
// kCommentsText like its batch twin. A batch run overwrites the selections of these three groups
// with its own.
void TFZarnellWebPage::BuildFormatStep() {
    PFormat = Page(this, this, "PFormat", TRect(0, kPageTop, 680, kPageTop + kPageHeight));
    RGLayout =
        Group(this, PFormat, "RGLayout", TRect(10, 0, 250, 76), "Web Page Gallery Layout", kLayoutItems);
    LLayoutLabel = Label(this, PFormat, "LLayoutLabel", 10, 80, 240, "", 36);
    RGColours =
        Group(this, PFormat, "RGColours", TRect(10, 120, 250, 216), "Web Page Gallery Colors", kColourItems);
    LColoursLabel = Label(this, PFormat, "LColoursLabel", 10, 220, 240, "", 36);
    ISample = NewControl<TImage>(this, PFormat, "ISample", 262, 4, 408, 260);
    RGComments =
        Group(this, PFormat, "RGComments", TRect(262, 270, 670, 360), "Show Description", kCommentItems, 2);
    RGComments->SetItemIndex(kCommentsText);
    RGComments->SetHint(kCommentHint);
    BMake = Button(this, PFormat, "BMake", 10, 370, 140, "&Make Web Pages", "Make the Web Page Gallery now");
    BDone = Button(this, PFormat, "BDone", 158, 370, 84, "&Done");
    BBack = Button(this, PFormat, "BBack", 250, 370, 84, "&Back");
    BCDBurn = Button(this, PFormat, "BCDBurn", 342, 370, 100, "&CD Burn",
                     "Burn the Web Page Gallery onto a CD-ROM");
    BFormatHelp = Button(this, PFormat, "BFormatHelp", 586, 370, 84, "Help");
    // No pages have been made yet, so Done and CD Burn start switched off; FilesNextClick switches
    // CD Burn off again on the way to this step.
    BDone->SetEnabled(false);
    BCDBurn->SetEnabled(false);
    PFormat->SetVisible(false);
}

}  // namespace publishing
