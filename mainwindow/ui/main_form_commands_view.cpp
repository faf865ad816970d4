// main_form_commands_view.cpp — the handlers of the commands whose features live in the window
// itself: browsing for a folder, program options, exit, the panel toggles, the thumbnail sizes
// and shapes, many rows, the window sizes, the zoom track bar and the view toggle, double
// clicks on the picture, and the Quick Tools and folder-preview messages.
#include <algorithm>

#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>

#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/help/help_tips_window.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/splitter.h"
#include "core/files/folder_lists.h"
#include "mainwindow/model/view_fit.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

// Fills the dispatch with handlers that mostly forward to the methods below. RegisterAllCommands
// calls this once the menus, tool bar and zoom bar are built, then refreshes the command states,
// so an entry here is what turns its menu item from disabled to enabled.
void TFZarnell1::RegisterViewCommands() {
    // Makes one handler per size; the inner lambda keeps its own copy of the number, so the seven
    // entries below share the code but not the value.
    const auto size = [this](int s) { return [this, s] { ThumbnailSizeClick(s); }; };
    Commands.Register({
        {Command::BrowseForFolder,
         [this] {
             // A set OnBrowse replaces the built-in dialog completely.
             if (OnBrowse) return OnBrowse();
             std::string folder = Startup.CurrentFolder;
             // The dialog starts from the current folder; a cancelled dialog or an empty result
             // leaves the window as it was.
             if (!core::BrowseForFolder("Browse for folder...", {}, folder) || folder.empty()) return;
             if (OpenFolder)
                 OpenFolder(folder);
             else
                 OpenPath(true, folder, "");
         }},
        {Command::BrowseButton, [this] { SpeedButton1Click(); }},
        {Command::NetworkFoldersRefresh, [this] { GetNetworkFoldersClick(); }},
        {Command::ProgramOptions, [this] { OptionsClick(); }},
        {Command::HelpTips, [] { controls::ShowHelpTip(false, ""); }},
        {Command::Exit, [this] { Exit1Click(); }},
        {Command::ToggleThumbnailsAtTop, [this] { ToggleThumbnailsAtTop(); }},
        {Command::ToggleCommentsAtBottom, [this] { CommentAtBottom1Click(); }},
        {Command::ToggleFilesListAtRight, [this] { ShowFilesList1Click(); }},
        {Command::ViewAllPanels, [this] { ViewALLSidePanels1Click(); }},
        {Command::HideAllPanels, [this] { HideALLSidePanels1Click(); }},
        {Command::ThumbnailCheckBoxes,
         [] { ProgramOptions().SetThumbnailCheckBoxes(!ProgramOptions().ThumbnailCheckBoxes); }},
        {Command::ThumbSize1, size(1)},
        {Command::ThumbSize2, size(2)},
        {Command::ThumbSize3, size(3)},
        {Command::ThumbSize4, size(4)},
        {Command::ThumbSize5, size(5)},
        {Command::ThumbSize6, size(6)},
        {Command::ThumbSize7, size(7)},
        {Command::LandscapeShape, [this] { ThumbnailShapeClick(ThumbnailShape::Landscape); }},
        {Command::PortraitShape, [this] { ThumbnailShapeClick(ThumbnailShape::Portrait); }},
        {Command::SquareShape, [this] { ThumbnailShapeClick(ThumbnailShape::Square); }},
        {Command::ManyRows, [this] { ManyRowsClick(); }},
        {Command::SizableWindow, [this] { NSizeableClick(); }},
        {Command::FullScreenWindow, [this] { N5ActualScreenSize1Click(); }},
        {Command::ToggleZoomFit, [this] { ViewtoggleActualFit1Click(); }},
        {Command::QuickTools, [this] { WMCommonTools(); }},
        {Command::FolderPreview, [this] { WMFolderPreview(); }},
        {Command::OnHold, [this] { MOnHoldClick(); }},
        {Command::ButtonBarMenu,
         [this] {
             // The menu opens at the mouse pointer, wherever the command was started from.
             const TPoint at = TMouse::Instance().CursorPos();
             Popup("PopupMenuButtonBar")->Popup(at.X, at.Y);
         }},
    });
}

// ---- Thumbnail size and shape ----

void TFZarnell1::ThumbnailSizeClick(int size) {
    // Out-of-range sizes are pulled to the nearest end, 0 becoming 1, so the item name built next
    // is one of those BuildCommandMenus has already looked up.
    ThumbnailSizeIndex = std::clamp(size, 1, kThumbnailSizes);
    MenuItem("MTHSize" + std::to_string(ThumbnailSizeIndex))->SetChecked(true);
    ReapplyThumbnailShape();
}

// The cell depends on size and shape together, so a new size runs the click of the checked shape
// again. The checked menu item decides the shape here, not ThumbShape; with none checked nothing
// is applied.
void TFZarnell1::ReapplyThumbnailShape() {
    for (auto [name, shape] : {std::pair{"LandscapeShape1", ThumbnailShape::Landscape},
                               std::pair{"PortraitShape1", ThumbnailShape::Portrait},
                               std::pair{"SquareShaped1", ThumbnailShape::Square}})
        if (MenuItem(name)->Checked()) return ThumbnailShapeClick(shape);
}

void TFZarnell1::ThumbnailShapeClick(ThumbnailShape shape) {
    ThumbShape = shape;
    const char* name = shape == ThumbnailShape::Landscape  ? "LandscapeShape1"
                       : shape == ThumbnailShape::Portrait ? "PortraitShape1"
                                                           : "SquareShaped1";
    TMenuItem* item = MenuItem(name);
    item->SetChecked(true);
    // ThumbnailSizeIndex must already hold the new size, which is why ThumbnailSizeClick stores it
    // before coming here.
    const CellSize cell = ThumbnailCell(ThumbnailSizeIndex, shape);
    ApplyThumbnailSize(item, cell.width, cell.height);
}

void TFZarnell1::ApplyThumbnailSize(TMenuItem* item, int width, int height) {
    if (item) item->SetChecked(true);
    ThumbCell = {width, height};
    CoolListView1->SetclvBorderThickness(ThumbnailBorder(ThumbnailSizeIndex));
    // Both start at -1, so a list that reports no height leaves the strip as it is.
    int listW = -1, listH = -1;
    CoolListView1->SetThumbnailSize(width, height, listW, listH);
    ThumbControlWidth = listW;
    ThumbControlHeight = listH;
    // The view fills the strip: the strip takes the height the view asks for, one row.
    if (listH > 0) PThumbNails->SetHeight(listH);
    // Read back from the panel, so it is valid even when the list gave no height. ManyRowsClick
    // uses it as the height of a single row.
    OneRowHeight = PThumbNails->Height();
    if (ThumbnailsShown) ShowThumbnails(true);
    RefitImage();
}

void TFZarnell1::ToggleThumbnailsAtTop() {
    ViewHideThumbnailsClick();
    // Read after the click handler has run, so this is the new state and not the old one.
    const bool shown = ThumbnailsShown;
    // A strip dragged almost shut would come back as a sliver: at 5 pixels high with a stored list
    // height of 90 it is set to 90. A stored height of -1 or 0 is not used.
    if (shown && PThumbNails->Height() < 16 && ThumbControlHeight > 0) {
        PThumbNails->SetHeight(ThumbControlHeight);
        ShowThumbnails(true);
    }
    Splitter3->SetVisible(shown);
    RefitImage();
}

void TFZarnell1::ManyRowsClick() {
    // The calculation below needs the strip's real bottom edge and height, so a hidden strip is
    // shown first.
    if (!ThumbnailsShown) ToggleThumbnailsAtTop();
    const ManyRowsResult r =
        ToggleManyRows(PThumbNails->Top() + PThumbNails->Height(), OneRowHeight, ClientHeight());
    PThumbNails->SetHeight(r.stripHeight);
    // Only the return to a single row sets the folder tree's height again.
    if (!r.manyRows) KeepFolderTreeHeight(TVFolders->Top() + 75);
    ShowThumbnails(true);
    RefitImage();
}

void TFZarnell1::KeepFolderTreeHeight(int wanted) {
    // The tree stays usable: at least a third of the side panel, whatever the strip above took.
    const int third = PLists->Height() / 3;
    // With a side panel 600 high the floor is 200: a wanted 120 becomes 200, while 260 stays 260.
    PFolders->SetHeight(std::max(wanted, third));
}

void TFZarnell1::ViewAllSidePanels(bool shown) {
    const auto set = [this, shown](TMenuItem* item) {
        // A click toggles its panel, so only the items whose state differs are clicked; clicking
        // one that already matches would reverse it.
        if (PanelShown(item) != shown) item->Click();
    };
    set(ViewHideFilesListAtRight1);
    set(ViewHideThumbnailsAtTop1);
    set(ViewHideCommentsAtBottom1);
}

// ---- Window sizes ----

void TFZarnell1::NSizeableClick() {
    NSizeable->SetChecked(true);
    N5ActualScreenSize1->SetChecked(false);
    const LayoutRect area = WorkArea();
    // Takes 85% of the work area in whole pixels: 1920 by 1040 gives 1632 by 884.
    SetWindowLayout(area.width * 85 / 100, area.height * 85 / 100, false);
}

void TFZarnell1::N5ActualScreenSize1Click() {
    N5ActualScreenSize1->SetChecked(true);
    NSizeable->SetChecked(false);
    SetWindowLayout(-1, -1, false);
    RefitImage();
}

// ---- Zoom ----

void TFZarnell1::BuildZoomBar() {
    CTBZoom1 = NewControl<controls::TxpCoolTrackBar>(this, PButtonBar, "CTBZoom1", 0, 0, 120, 22);
    CTBZoom1->SetAlign(alRight);
    CTBZoom1->SetctbMin(kZoomTrackMin);
    CTBZoom1->SetctbMax(kZoomTrackMax);
    CTBZoom1->SetctbPosition(kZoomTrackStart);
    CTBZoom1->SetHint("Select the level of Zoom");
    // Attached after the range and start position are set, so those calls cannot reach a handler
    // that writes to LMagnify, which is created only below.
    CTBZoom1->ctbOnPosition = [this](TObject*) { CTBZoom1ctbOnPosition(); };
    LMagnify = NewControl<TLabel>(this, PButtonBar, "LMagnify", 0, 0, 44, 22);
    LMagnify->SetAlign(alRight);
    LMagnify->SetCaption("100%");
    LMagnify->Font().SetColor(clBlack);
}

void TFZarnell1::CTBZoom1ctbOnPosition() {
    // Indexed by the zoom step, so the order must follow the values ZoomStepForPosition returns.
    static constexpr TziZoomFactor kFactors[] = {xEigth, xFourth, xHalf, x01, x02, x04, x06, x09, x12};
    const TziZoomFactor factor = kFactors[static_cast<int>(ZoomStepForPosition(CTBZoom1->ctbPosition()))];
    ZoomImage1->SetziZoomFactor(factor);
    SetZoomFactor(factor);
    ScrollBox1->Invalidate();
    std::array<char, 16> buffer{};
    // The scale is read after the new factor is set, so the label shows the zoom now in force.
    LMagnify->SetCaption(std::string(MagnifyText(ZoomImage1->GetScale(), buffer)));
}

void TFZarnell1::SetZoomFactor(int factor) {
    // Nothing is done while the zoom panel is hidden; this also means that showing it again at the
    // end never opens a panel that was closed.
    if (!PScrollBox1->Visible()) return;
    ScrollBox1->setUpdatesEnabled(false);
    ZoomImage1->SetziZoomFactor(static_cast<TziZoomFactor>(factor));
    QScrollArea* area = ScrollBox1->QtScrollArea();
    // Read after the new factor is set, because the size of the zoomed picture decides which bars
    // are needed.
    const bool hBar = area->horizontalScrollBar()->isVisible(), vBar = area->verticalScrollBar()->isVisible();
    // A bar that shows starts at the picture's start; an axis without one centres it.
    if (hBar && ZoomImage1->Left() != 0) {
        ScrollBox1->SetHorzScrollPosition(0);
        ZoomImage1->SetLeft(0);
    }
    if (vBar && ZoomImage1->Top() != 0) {
        ScrollBox1->SetVertScrollPosition(0);
        ZoomImage1->SetTop(0);
    }
    const Offset at = ZoomImageOffset(ScrollBox1->ClientWidth(), ScrollBox1->ClientHeight(),
                                      ZoomImage1->Width(), ZoomImage1->Height(), hBar, vBar);
    // Only an axis without a bar takes the computed offset; the other keeps the position set
    // above.
    if (!hBar) ZoomImage1->SetLeft(at.x);
    if (!vBar) ZoomImage1->SetTop(at.y);
    // Hidden and shown: one repaint of the panel.
    PScrollBox1->SetVisible(false);
    PScrollBox1->SetVisible(true);
    // Must be reached after every change above, or the scroll box would stay without repaints.
    ScrollBox1->setUpdatesEnabled(true);
}

void TFZarnell1::ViewtoggleActualFit1Click() {
    // The menu command has no click point, so going to the zoom view uses the middle of the
    // picture.
    if (PScrollBox1->Visible())
        ZoomImage1DblClick();
    else
        Image1DblClick(Image1->Width() / 2, Image1->Height() / 2);
}

void TFZarnell1::Image1DblClick(int x, int y) {
    T3& o = ProgramOptions();
    const int loadedW = ImageSourceLoaded->Picture().Width(), loadedH = ImageSourceLoaded->Picture().Height();
    // Being larger than its display in either direction counts as shrunk. A 3000 by 2000 picture
    // shown at 900 by 600 goes straight to zoom; a 400 by 300 one enlarged to 800 by 600 first
    // loses its enlargement, and the next double click zooms.
    const bool shrunk = loadedW > Image1->Width() || loadedH > Image1->Height();
    if (!shrunk && o.EnlargeToFit) {
        o.SetEnlargeToFit(false);
        return;
    }
    o.SetZoomMode(true);
    // The double-clicked point comes to the centre of the zoom view.
    const PicturePoint p =
        LoadedPointOfClick(x, y, Image1->Width(), Image1->Height(), loadedW, loadedH, o.EnlargeToFit);
    // Scale and client sizes are read after zoom mode is switched on, so the scroll positions fit
    // the view being entered.
    const double scale = ZoomImage1->GetScale();
    ScrollBox1->SetHorzScrollPosition(ScrollToCentre(p.x, scale, ScrollBox1->ClientWidth()));
    ScrollBox1->SetVertScrollPosition(ScrollToCentre(p.y, scale, ScrollBox1->ClientHeight()));
}

void TFZarnell1::ZoomImage1DblClick() {
    T3& o = ProgramOptions();
    o.SetZoomMode(false);
    // Enlargement is switched on again, so the next double click on a small picture starts with
    // the step that removes it.
    o.SetEnlargeToFit(true);
}

void TFZarnell1::SaveWindowBusyState(TControl& control, core::TBusyState& state) {
    core::SaveBusyState(
        control, state,
        [this] {
            // Tested when the callback runs, not when it is handed over, so a palette hook set in
            // between is still used.
            if (EnableQuickToolsPalette) EnableQuickToolsPalette(true);
        },
        [this] {
            if (EnableQuickToolsPalette) EnableQuickToolsPalette(false);
        },
        [this] { FocusFileList(); });
}

void TFZarnell1::PictureClick() {
    SuppressNextPictureHint = true;
}

// The fitted picture and the zoom view are separate controls, so each gets the same text and the
// hint does not depend on which is showing.
void TFZarnell1::SetPictureHint(const std::string& text) {
    ImageSourceLoaded->SetHint(text);
    ScrollBox1->SetHint(text);
    Image1->SetHint(text);
}

}  // namespace mainwindow
