// main_form_components.cpp — the main window's component table: panels, splitters, the
// picture views, the lists, the status bar and the menus, in their design places.
#include <QApplication>

#include "browser/list/cool_list_view.h"
#include "browser/tree/folder_tree_hooks.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "core/ui/check_list_box.h"
#include "core/ui/window_controls.h"
#include "mainwindow/ui/main_form.h"

#include "database/panel/sub_caption.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// Creates a flat panel without bevel or caption. The caption is switched off because a VCL panel
// would otherwise display its own name; a panel that needs one has to switch it on again, as
// xpPFiles does.
TPanel* Panel(TFZarnell1* f, TWinControl* parent, const char* name, int l, int t, int w, int h,
              TAlign align) {
    auto* p = NewControl<TPanel>(f, parent, name, l, t, w, h);
    p->SetAlign(align);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    return p;
}

// Creates a splitter 8 pixels thick at position 0, 0. The caller moves it next to the control it
// resizes, because the order of controls with the same alignment follows from their positions.
controls::TMySplitter* Splitter(TFZarnell1* f, TWinControl* parent, const char* name, TAlign align,
                                int minSize, const char* hint) {
    // Top and bottom splitters lie across the window, so alTop starts as 100 by 8 and alRight as 8
    // by 100. The long side is only a start value that the alignment stretches.
    const bool across = align == alTop || align == alBottom;
    auto* s = NewControl<controls::TMySplitter>(f, parent, name, 0, 0, across ? 100 : 8, across ? 8 : 100);
    s->SetAlign(align);
    // The splitter starts aligned left (filling the parent's height): its thickness is set
    // again once it has its own alignment.
    if (across)
        s->SetHeight(8);
    else
        s->SetWidth(8);
    s->SetMinSize(minSize);
    s->SetColor(clGreen);
    s->SetColorMouseOver(clLime);
    s->SetColorHandle(clSilver);
    s->SetResizeStyle(controls::rsUpdate);
    s->SetHint(hint);
    s->SetShowHint(true);
    return s;
}

}  // namespace

// Builds the window from the edges inwards, and the coordinates are those of a 1000 by 700 client
// area. Across the height, 150 for thumbnails, 8 for the splitter and 44 for the buttons put the
// middle at 202, and it ends at 681, where the status bar begins.
void TFZarnell1::BuildComponents() {
    SetClientWidth(1000);
    SetClientHeight(700);
    SetColor(clBlack);
    // Bottom: the status bar with the RAW progress, then the comment panel.
    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 681, 1000, 19);
    StatusBar1->SetAlign(alBottom);
    StatusBar1->SetColor(clInfoBk);
    // The widths decide where the RAW controls go: the first two panels take 360 + 200 = 560
    // pixels, so the progress bar at 562 starts just inside the third. A change here means moving
    // GRaw and SBAbortRAW as well.
    StatusBar1->Panels().Add()->SetWidth(360);
    StatusBar1->Panels().Add()->SetWidth(200);
    StatusBar1->Panels().Add()->SetWidth(200);
    GRaw = NewControl<core::SmoothProgressBar>(this, StatusBar1, "GRaw", 562, 2, 150, 15);
    GRaw->SetRange(0, 100);
    // The bar and its abort button are created hidden, as no RAW photo is loading while the window
    // is built.
    GRaw->SetVisible(false);
    SBAbortRAW = NewControl<TSpeedButton>(this, StatusBar1, "SBAbortRAW", 714, 1, 60, 17);
    SBAbortRAW->SetCaption("Abort");
    SBAbortRAW->SetHint("Stop loading the RAW photo");
    SBAbortRAW->SetVisible(false);

    // Top: the thumbnails, their splitter and the button bar.
    PThumbNails = Panel(this, this, "PThumbNails", 0, 0, 1000, 150, alTop);
    CoolListView1 = NewControl<browser::TCoolListView>(this, PThumbNails, "CoolListView1", 0, 0, 1000, 150);
    CoolListView1->SetAlign(alClient);
    Splitter3 = Splitter(this, this, "Splitter3", alTop, 10,
                         "Drag this to make the Thumbnails window bigger or smaller");
    // Places the splitter below the 150 pixel high thumbnail panel. Left at 0 it would compete
    // with that panel for the top edge, and dragging it would not resize the thumbnails.
    Splitter3->SetTop(150);
    PButtonBar = Panel(this, this, "PButtonBar", 0, 158, 1000, 44, alTop);
    PSButtonBar = Panel(this, PButtonBar, "PSButtonBar", 0, 0, 1000, 44, alClient);
    // TColor keeps blue in the high byte and red in the low one, so this value is RGB(192, 208,
    // 240), a light blue.
    PSButtonBar->SetColor(TColor(0x00F0D0C0));

    // Right: folders over files.
    PLists = Panel(this, this, "PLists", 742, 202, 258, 479, alRight);
    PFolders = Panel(this, PLists, "PFolders", 0, 0, 258, 200, alTop);
    PFolders->SetConstraints(TSizeConstraints{0, 120, 0, 0});
    LFolder = NewControl<TLabel>(this, PFolders, "LFolder", 0, 0, 258, 16);
    LFolder->SetAlign(alTop);
    LFolder->SetAutoSize(false);
    LFolder->Font().SetStyle(fsBold);
    // With the byte order blue, green, red this is RGB(224, 224, 0), a yellow that stands out on
    // the black label.
    LFolder->Font().SetColor(TColor(0x0000E0E0));
    LFolder->SetColor(clBlack);
    TVFolders = NewControl<browser::TTreeViewFolders>(this, PFolders, "TVFolders", 0, 16, 258, 184);
    TVFolders->SetAlign(alClient);
    browser::UseStandardSlowDriveAnswers(TVFolders);
    Splitter2 = Splitter(this, PLists, "Splitter2", alTop, 100,
                         "Drag this to make the Folders List & Files List window bigger or smaller");
    // Matches the height of PFolders, so the splitter lies under the folders, and its 8 pixels
    // bring the files panel to 208.
    Splitter2->SetTop(200);
    PFiles = Panel(this, PLists, "PFiles", 0, 208, 258, 271, alClient);
    PFeatures = NewControl<controls::TxpPanel>(this, PFiles, "PFeatures", 0, 0, 258, 24);
    PFeatures->SetAlign(alTop);
    PFeatures->SetBlendPercent(0);
    PFeatures->SetColor(TColor(0x00204080));  // RGB(128, 64, 32)
    CBPFeatures = NewControl<controls::TxpCheckBox>(this, PFeatures, "CBPFeatures", 6, 3, 120, 18);
    CBPFeatures->SetCaption("Quick Tools");
    CBPFeatures->Font().SetColor(clWhite);
    xpPFiles = Panel(this, PFiles, "xpPFiles", 0, 24, 258, 20, alTop);
    // Panel has switched the caption off, so this heading strip turns it on again.
    xpPFiles->SetShowCaption(true);
    xpPFiles->SetCaption("Files List");
    LBFileNames = NewControl<core::TCheckListBoxFix>(this, PFiles, "LBFileNames", 0, 44, 258, 223);
    LBFileNames->SetAlign(alClient);
    Splitter1 = Splitter(this, this, "Splitter1", alRight, 1,
                         "Drag this to make the Files List window bigger or smaller");
    // The lists begin at 742, so a splitter 8 pixels wide at 734 touches their left edge. Without
    // this it would stay at 0, away from the panel it has to resize.
    Splitter1->SetLeft(734);

    // The comment panel at the bottom.
    PComment = Panel(this, this, "PComment", 0, 561, 734, 120, alBottom);
    // The caption editor is created directly and not through NewControl, so its name, parent and
    // bounds are set by hand. The comment handlers rely on this object.
    SubCaptionMemo1 = new database::TSubCaption(this);
    SubCaptionMemo1->SetName("SubCaptionMemo1");
    SubCaptionMemo1->SetParent(PComment);
    SubCaptionMemo1->SetBounds(0, 0, 734, 120);
    SubCaptionMemo1->SetAlign(alClient);

    // The picture area: the fitted view and the zoom view.
    PView = Panel(this, this, "PView", 0, 202, 734, 359, alClient);
    PView->SetColor(clBlack);
    Image1 = NewControl<TImage>(this, PView, "Image1", 0, 0, 734, 359);
    // Together these settings scale the photo to the whole area, keep its proportions and centre
    // it in the space left over.
    Image1->SetAlign(alClient);
    Image1->SetCenter(true);
    Image1->SetProportional(true);
    Image1->SetStretch(true);
    // Lies in the same area as Image1 and also fills it, so only one of the two should be visible.
    // The window starts with the fitted view and the zoom view hidden.
    PScrollBox1 = Panel(this, PView, "PScrollBox1", 0, 0, 734, 359, alClient);
    PScrollBox1->SetVisible(false);
    ScrollBox1 = NewControl<TScrollBoxTiled>(this, PScrollBox1, "ScrollBox1", 0, 0, 734, 359);
    ScrollBox1->SetAlign(alClient);
    // Gets no alignment, so its size is not tied to the box and it can grow beyond it and be
    // scrolled.
    ZoomImage1 = NewControl<TZoomImage>(this, ScrollBox1, "ZoomImage1", 0, 0, 100, 100);
    // These three images have an owner but no parent: they are never drawn in the window and only
    // hold pictures, and the form frees them.
    ImageSourceLoaded = new TImage(this);
    ImageSourceLoaded->SetName("ImageSourceLoaded");
    ImageViewTile = new TImage(this);
    ImageViewTile->SetName("ImageViewTile");
    ImageThumbTile = new TImage(this);
    ImageThumbTile->SetName("ImageThumbTile");

    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    // An interval of 100 milliseconds, but switched off: building the window must not start it.
    // SubCaptionMemo1Save relies on being able to pause and resume this timer.
    Timer1->SetInterval(100);
    Timer1->SetEnabled(false);
    // Must follow the controls above, since BuildMenus sets events on PFeatures.
    BuildMenus();
    BuildBarParts();
}

void TFZarnell1::BuildMenus() {
    // The menus, pop-ups and tool bar come from the command table (main_form_commands.cpp).
    BuildCommandMenus();
    // CBPFeatures's click opens the Quick Tools palette (main_form_tool_windows.cpp).
    PFeatures->OnMouseEnter = [this](TObject*) { PostMessage(this, 0x421, 0, 1); };
    // Entering and leaving post the same message and differ only in the last parameter, 1 or 0.
    // Being queued, it is handled after the mouse event has returned.
    PFeatures->OnMouseExit = [this](TObject*) { PostMessage(this, 0x421, 0, 0); };
}

}  // namespace mainwindow
