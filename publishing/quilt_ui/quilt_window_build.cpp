// quilt_window_build.cpp — the controls of the quilt window: the source and "from a distance"
// previews, the options with their captions, ranges and hints, the folder browser with the
// texture list, and the result view.
#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_group_box.h"
#include "core/ui/window_controls.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/quilt_ui/quilt_window.h"

namespace publishing {

namespace {

// Creates the window's controls and gives them their start values, captions, ranges and hints.
// BuildControls sets up three areas side by side: the options on the left, the folder browser in
// the middle and the result, hidden at first, on the right. It calls BuildOptions and BuildBrowser
// for the first two, and small helpers make the common control kinds. The results land in the
// window's public pointers, so code that uses a control must run after these methods. Event
// handlers are not attached here.
constexpr int kLeftWidth = 470;
// Column A covers 8 to 230 and column B 242 to 464, which leaves 12 pixels between them and 6
// before the panel's edge at 470.
constexpr int kColumnA = 8, kColumnB = 242, kColumnWidth = 222;
constexpr const char* kFineTuning = "Slider - Fine tuning";

// An empty hint leaves the control untouched, so callers can pass their default straight through.
void SetTip(TControl* c, const std::string& hint) {
    if (hint.empty()) return;
    c->SetHint(hint);
    c->SetShowHint(true);
}

TCheckBox* Check(TComponent* owner, TWinControl* parent, const char* name, int x, int y, const char* caption,
                 const std::string& hint = {}, int w = kColumnWidth) {
    auto* c = NewControl<TCheckBox>(owner, parent, name, x, y, w, 20);
    c->SetCaption(caption);
    SetTip(c, hint);
    return c;
}

// The bounds are set again once auto-sizing is off, because the label may already have shrunk to
// its text. The fixed width then holds when a caption such as the folder path changes later.
TLabel* Label(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w,
              const char* caption) {
    auto* l = NewControl<TLabel>(owner, parent, name, x, y, w, 16);
    l->SetAutoSize(false);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(caption);
    return l;
}

TButton* Button(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h,
                const char* caption, const std::string& hint = {}) {
    auto* b = NewControl<TButton>(owner, parent, name, x, y, w, h);
    b->SetCaption(caption);
    SetTip(b, hint);
    return b;
}

// The drop-down list style allows a choice from the items but no typing. The first item is
// selected after the items are added, since an index needs an item to point at, so callers must
// put their default first.
TComboBox* Combo(TComponent* owner, TWinControl* parent, const char* name, int x, int y,
                 std::initializer_list<const char*> items, const std::string& hint) {
    auto* c = NewControl<TComboBox>(owner, parent, name, x, y, kColumnWidth, 22);
    c->SetStyle(csDropDownList);
    for (const char* item : items) c->Items().Add(item);
    c->SetItemIndex(0);
    SetTip(c, hint);
    return c;
}

// With `fineTuning` the buttons at both ends get the shared hint; otherwise they keep what
// NewCoolTrackBar gave them.
controls::TxpCoolTrackBar* Slider(TComponent* owner, TWinControl* parent, const char* name, int x, int y,
                                  int w, int min, int max, int position, const std::string& hint,
                                  bool fineTuning = false) {
    auto* t = controls::NewCoolTrackBar(owner, parent, name, x, y, w, min, max, position, hint);
    if (fineTuning) t->ctbHintLeftButton = t->ctbHintRightButton = kFineTuning;
    return t;
}

// A panel used purely as a container: without these two settings it would draw a raised edge and
// show its caption.
TPanel* Plain(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
    auto* p = NewControl<TPanel>(owner, parent, name, x, y, w, h);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    return p;
}

}  // namespace

void TFZarnellQuilt::BuildControls() {
    SetName("FZarnellQuilt");
    SetCaption("Photo Quilt Maker");
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetClientWidth(1060);
    SetClientHeight(690);

    // Left alignment keeps the width of 470 and lets the height follow the window.
    PLeft = Plain(this, this, "PLeft", 0, 0, kLeftWidth, 690);
    PLeft->SetAlign(alLeft);
    TPanel* p = PLeft;
    Label(this, p, "LSource", kColumnA, 4, 220, "Source Image");
    ImagePreview = NewControl<TImage>(this, p, "ImagePreview", kColumnA, 22, 220, 165);
    ImagePreview->SetCenter(true);
    SetTip(ImagePreview, "Preview of source image");
    Label(this, p, "LDistance", kColumnB, 4, 220, "Photo Quilt From A Distance");
    ImageDestShrunk = NewControl<TImage>(this, p, "ImageDestShrunk", kColumnB, 22, 220, 165);
    SetTip(ImageDestShrunk, "Photo Quilt From A Distance");
    BuildOptions(p);

    // The 540 is a start value: client alignment gives this panel what the others leave, which is
    // 1060 - 470 = 590 while the result is hidden.
    PMiddle = Plain(this, this, "PMiddle", kLeftWidth, 0, 540, 690);
    PMiddle->SetAlign(alClient);
    BuildBrowser();

    // The splitter and the result panel start invisible together, so the browser has the whole
    // right side until there is a quilt to show.
    SplitterResult = NewControl<controls::TMySplitter>(this, this, "SplitterResult", kLeftWidth, 0, 6, 690);
    SplitterResult->SetAlign(alRight);
    SplitterResult->SetMinSize(100);
    SplitterResult->SetVisible(false);
    PResult = NewControl<TPanel>(this, this, "PResult", kLeftWidth, 0, 300, 690);
    PResult->SetBevelOuter(bvLowered);
    PResult->SetShowCaption(false);
    PResult->SetVisible(false);
    // One pixel in from each side of the 300 x 690 panel, so the lowered bevel stays visible.
    ScrollBox1 = NewControl<TScrollBoxTiled>(this, PResult, "ScrollBox1", 1, 1, 298, 688);
    ScrollBox1->SetAlign(alClient);
    ScrollBox1->SetziScrollAround(true);
    // A child of the scroll box, so it can grow past the visible area and be scrolled; 10 x 10 is
    // a placeholder until there is a picture.
    ZoomImage1 = NewControl<TZoomImage>(this, ScrollBox1, "ZoomImage1", 0, 0, 10, 10);
    SetTip(ZoomImage1, "Drag to scroll around");

    TimerAbort = new TTimer(this);
    // Switched off before the interval is set, as a new timer starts enabled. The interval is in
    // milliseconds, so it ticks ten times a second once enabled.
    TimerAbort->SetEnabled(false);
    TimerAbort->SetInterval(100);
}

// Places the options with a running `y`: each block adds its own height, so inserting a control
// means raising the step after it, and everything below moves along. Both columns start at 196,
// just under the previews, which end at 22 + 165 = 187.
void TFZarnellQuilt::BuildOptions(TPanel* p) {
    int y = 196;
    Label(this, p, "LRows", kColumnA, y + 3, 80, "Quilt Rows:");
    SERows = NewControl<TSpinEdit>(this, p, "SERows", 100, y, 70, 22);
    // The range comes before the value so that 40 is set against the final limits.
    SERows->SetMinValue(kQuiltRowsMinimum);
    SERows->SetMaxValue(kQuiltRowsMaximum);
    SERows->SetValue(40);
    SetTip(SERows, "The number of rows of thumbnails in the quilted photo");
    y += 28;
    Label(this, p, "LWidth", kColumnA, y + 3, 46, "Width:");
    EWidth = NewControl<TEdit>(this, p, "EWidth", 56, y, 52, 22);
    EWidth->SetText("1500");
    Label(this, p, "LHeight", 116, y + 3, 50, "Height:");
    EHeight = NewControl<TEdit>(this, p, "EHeight", 168, y, 52, 22);
    EHeight->SetText("1200");
    SetTip(EWidth, "The width of the quilted photo (at most 6000)");
    SetTip(EHeight, "The height of the quilted photo (at most 6000)");
    y += 26;
    CBAspect = Check(this, p, "CBAspect", kColumnA, y, "Keep Aspect Ratio",
                     "Keep the aspect ratio of the source image when you type a width or a height");
    CBAspect->SetChecked(true);
    y += 22;
    RGShape = NewControl<controls::TxpRadioGroup>(this, p, "RGShape", kColumnA, y, kColumnWidth, 78);
    RGShape->SetCaption("Thumbnail Shape");
    for (const char* item : {"Square Shaped", "Landscape Shaped", "Portrait Shaped"})
        RGShape->Items().Add(item);
    // The constant serves as an item index, so the order of the three shapes above must agree with
    // the kQuiltShape values.
    RGShape->SetItemIndex(kQuiltShapeLandscape);
    y += 82;
    Label(this, p, "LActual", kColumnA, y, 90, "Actual Size:");
    // "1470" and "1200" are start texts, not worked out here; changing the default rows, size or
    // shape means looking at them as well.
    LDimensionsX = Label(this, p, "LDimensionsX", 100, y, 44, "1470");
    Label(this, p, "LBy", 146, y, 12, "x");
    LDimensionsY = Label(this, p, "LDimensionsY", 160, y, 44, "1200");
    SetTip(LDimensionsX, "The actual size of the quilted photo");
    SetTip(LDimensionsY, "The actual size of the quilted photo");
    y += 22;
    // The item's position is the colour source that TQuiltControlChoices carries, 0 for the folder
    // up to 8 for the last entry. Reordering or inserting items changes the meaning of that number
    // for the code that reads it.
    CBColors = Combo(this, p, "CBColors", kColumnA, y,
                     {"Folder of images", "Typewriter Letters", "Black & White", "Many Shades of Gray",
                      "Many Shades of Color", "Few Shades of Gray", "Few Shades of Color",
                      "Little Shades of Gray", "Little Shades of Color"},
                     "What the patches of the quilt are made of");
    y += 28;
    // The doubled ampersand shows as one; a single one would underline the next character as a
    // shortcut. Combo box items, as in CBColors, need no doubling.
    CBBlackWhite = Check(this, p, "CBBlackWhite", kColumnA, y, "Black && White Photo", "Make a grey quilt");
    y += 22;
    CBDither = Check(this, p, "CBDither", kColumnA, y, "Dither (For small photo collections)",
                     "Spread the colour differences to the neighbouring patches");
    y += 24;
    CBFrame =
        Combo(this, p, "CBFrame", kColumnA, y, {"No Thumbnail Framing", "Square Framing", "Circle Framing"},
              "A frame around every patch");
    y += 28;
    CBSolid =
        Check(this, p, "CBSolid", kColumnA, y, "Solid Colors", "Fill every patch with its average colour");
    y += 22;
    CBTextures = Check(this, p, "CBTextures", kColumnA, y, "Texturize Photo",
                       "Apply a texture to the photo instead of quilting it");
    y += 22;
    CBInvert = Check(this, p, "CBInvert", kColumnA, y, "Invert", "Use the negative of the texture");
    y += 22;
    Label(this, p, "LTextureColor", kColumnA, y, kColumnWidth, "How much colorization");
    // Starts at its left end, 2 of 100, while the strength slider below starts at 100 of 200,
    // about its middle.
    CTBTextureColor = Slider(this, p, "CTBTextureColor", kColumnA, y + 16, kColumnWidth, 2, 100, 2,
                             "How much of the texture's own colour is kept");
    y += 46;
    Label(this, p, "LTextureLumens", kColumnA, y, kColumnWidth, "How much strength");
    CTBTextureLumens = Slider(this, p, "CTBTextureLumens", kColumnA, y + 16, kColumnWidth, 1, 200, 100,
                              "The contrast of the texture");

    // Back to the top for the second column; from here `y` no longer says where column A ended.
    y = 196;
    CBUnique = Check(this, p, "CBUnique", kColumnB, y, "More variety");
    // The slider carries the explanation and the box has no hint. A \r in a hint starts a new
    // line.
    CTBUnique = Slider(this, p, "CTBUnique", kColumnB, y + 20, kColumnWidth, 1, 4, 1,
                       "Left is less variety, Right is more variety.\rNOTE: The more the variety, the less "
                       "quality of output image.",
                       true);
    y += 52;
    CBMirror = Check(this, p, "CBMirror", kColumnB, y, "Try Mirrors",
                     "Also try every thumbnail mirrored left to right (slower)");
    CBMirror->SetChecked(true);
    y += 22;
    CBPanning = Check(this, p, "CBPanning", kColumnB, y,
                      "Photo Panning:", "Also try crops of every thumbnail (slower)");
    // With a range of 1 to 2 this slider is a two-way switch, which is why its hint explains just
    // left and right.
    CTBPan =
        Slider(this, p, "CTBPan", kColumnB, y + 20, kColumnWidth, 1, 2, 1,
               "Left:  Crop thumbnails a little to find better matches\rRight: Crop more to find better "
               "matches\r\rNOTE: Slide to the right if your final quilt images don't look as good as you "
               "would like.");
    y += 54;
    // The enhancement cheats: colour and brightness towards the source.
    const int c = y;
    // The group is placed by offsets from `c`, not by steps of `y`. With `c` at 324 the colour
    // sliders sit at 344 and 372, the brightness box at 402 and its sliders at 422 and 450; the
    // step of 160 then puts the zoom label at 484. Moving a control inside the group means
    // checking that step.
    CBFilter = Check(this, p, "CBFilter", kColumnB, c, "Add Source Colors",
                     "Tint every patch towards the colours of the source image");
    CBFilter->SetChecked(true);
    CTBFilter = Slider(this, p, "CTBFilter", kColumnB, c + 20, kColumnWidth, 0, 10, 5,
                       "How much source colour", true);
    CTBColorVal = Slider(this, p, "CTBColorVal", kColumnB, c + 48, kColumnWidth, 0, 10, 0,
                         "Applying colors accuracy", true);
    CBUseLumens = Check(this, p, "CBUseLumens", kColumnB, c + 78, "Add Source Brightness",
                        "Light and darken every patch like the source image");
    CBUseLumens->SetChecked(true);
    CTBLumens = Slider(this, p, "CTBLumens", kColumnB, c + 98, kColumnWidth, 1, 100, 75,
                       "How much source brightness", true);
    CTBLumenVal = Slider(this, p, "CTBLumenVal", kColumnB, c + 126, kColumnWidth, 0, 10, 0,
                         "Applying light & dark accuracy", true);
    y += 160;
    Label(this, p, "LZoom", kColumnB, y, 60, "Zoom:");
    // The range comes from the header's constants, ten positions from -3 to 6. Position 1 and the
    // label's "100%" are set separately, so change the two start values together.
    CTBZoom1 = Slider(this, p, "CTBZoom1", kColumnB, y + 16, 160, kQuiltZoomMinimum, kQuiltZoomMaximum, 1,
                      "Zoom the quilted photo");
    LMagnify = Label(this, p, "LMagnify", kColumnB + 168, y + 20, 54, "100%");
    y += 46;
    CBAutoZoom = Check(this, p, "CBAutoZoom", kColumnB, y, "Auto Zoom",
                       "Zoom the quilted photo to fit its panel after it is made");
    CBAutoZoom->SetChecked(true);
    y += 26;
    // The ampersands give Make, Save and Defaults the keys M, S and D; a new caption here needs a
    // letter of its own.
    BMake = Button(this, p, "BMake", kColumnB, y, kColumnWidth, 32, "&Make Quilted Photo",
                   "Make the photo Quilted image now");
    y += 38;
    SBSave = NewControl<TSpeedButton>(this, p, "SBSave", kColumnB, y, 108, 28);
    SBSave->SetCaption("&Save");
    SetTip(SBSave, "Save the quilted photo to a file");
    // Starts 114 to the right, 6 past the end of Save, and ends at 464 like the full-width
    // controls above.
    BDefault = Button(this, p, "BDefault", kColumnB + 114, y, 108, 28, "&Defaults",
                      "Set every option back to its default");
    y += 32;
    SBHelp = NewControl<TSpeedButton>(this, p, "SBHelp", kColumnB, y, 108, 28);
    SBHelp->SetCaption("Help");
    SetTip(SBHelp, "Help on the photo quilt");
    ImageStatus = NewControl<TImage>(this, p, "ImageStatus", kColumnB + 114, y, 28, 28);
    ImageStatus->SetStretch(true);
    // Spans both columns at the foot of the panel, below the Help button's end at 654, and takes a
    // fixed place instead of following `y`.
    Gauge1 = NewControl<core::SmoothProgressBar>(this, p, "Gauge1", kColumnA, 668, 454, 14);
    Gauge1->SetVisible(false);
}

// The bar keeps the top 96 pixels, and the area under it is shared by PFolders, with the tree and
// thumbnails, and the texture list. Both are client-aligned, so just one of them should be visible
// at a time.
void TFZarnellQuilt::BuildBrowser() {
    // Two rows of buttons, so that the panel reads the same beside the result as alone.
    PFolderBar = Plain(this, PMiddle, "PFolderBar", 0, 0, 540, 96);
    TPanel* top = PFolderBar;
    top->SetAlign(alTop);
    BBrowse =
        Button(this, top, "BBrowse", 4, 4, 96, 24, "Browse", "Choose the folder of images for the quilt");
    BParent = Button(this, top, "BParent", 104, 4, 106, 24, "Parent Folder", "Go to the parent folder");
    BRefresh = Button(this, top, "BRefresh", 4, 32, 96, 24, "Refresh", "List the folder again");
    BExplore =
        Button(this, top, "BExplore", 104, 32, 106, 24, "Explore", "Open the folder in the file manager");
    LFolder = Label(this, top, "LFolder", 4, 60, 532, "");
    // Anchored on both sides so the label widens with the panel. Its 532 of 540 pixels match the 8
    // that UpdateFolderLabels takes off when it fits the path.
    LFolder->SetAnchors(akLeft | akTop | akRight);
    LSubFolders = Label(this, top, "LSubFolders", 4, 78, 104, "");
    LFiles = Label(this, top, "LFiles", 104, 78, 106, "Files:0");
    PFolders = Plain(this, PMiddle, "PFolders", 0, 96, 540, 594);
    PFolders->SetAlign(alClient);
    TVFolders = NewControl<browser::TTreeViewFolders>(this, PFolders, "TVFolders", 0, 0, 540, 190);
    TVFolders->SetAlign(alTop);
    // Takes what the tree's 190 pixels leave of the 594.
    CoolListView1 = NewControl<browser::TCoolListView>(this, PFolders, "CoolListView1", 0, 190, 540, 404);
    CoolListView1->SetAlign(alClient);
    // Its parent is PMiddle, not PFolders, so it can be shown while the folder browser is hidden.
    CoolListView2 = NewControl<browser::TCoolListView>(this, PMiddle, "CoolListView2", 0, 96, 540, 594);
    CoolListView2->SetAlign(alClient);
    CoolListView2->SetVisible(false);
    for (browser::TCoolListView* list : {CoolListView1, CoolListView2}) {
        list->SetReadOnly(true);
        list->SetShowHint(true);
        list->clvSetIconOptions(iaTop, true, false);
        list->SetclvShowCaptions(true);
        list->SetclvAutoRotate(false);
        list->SetclvSortMode(browser::smFileNameAsc);
    }
    CoolListView1->SetclvTempNames("_Q");
    CoolListView2->SetclvTempNames("_T");
    // Multiple selection and dragging are set for the thumbnails alone, which have the drag and
    // drop handlers in BuildBrowserEvents. The texture list is left out, as SelectedTexture
    // reports a single index.
    CoolListView1->SetMultiSelect(true);
    CoolListView1->SetclvAllowDragFrom(true);
    CoolListView1->SetclvAllowDropOnto(true);
}

}  // namespace publishing
