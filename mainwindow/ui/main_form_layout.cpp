// main_form_layout.cpp — the panels around the picture: the side-panel toggles and their
// captions, "View All Side Panels" and "Hide All Side Panels", the three splitters and their
// limits, the lists' resizes, the end of a burst of resizes, the files list's drag hint, the
// tagged-files hint, the tiled background and the end of the desktop session.
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QSessionManager>

#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/splitter.h"
#include "core/base/bitmap_helpers.h"
#include "core/files/folder_lists.h"
#include "core/ui/check_list_box.h"
#include "database/panel/sub_caption.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/windows/vcr_bar.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace mainwindow {

namespace {

void HideVcrBarWindow() {
    // The bar's window may not have been created yet, hence the pointer test.
    if (FZarnell2 && FZarnell2->Visible()) FZarnell2->Hide();
}

}  // namespace

void TFZarnell1::BuildLayoutHandlers() {
    Splitter1->OnMoved = [this](TObject*) { Splitter1Moved(); };
    Splitter1->OnCanResize = [this](TObject*, int& newSize, bool& accept) {
        HideVcrBarWindow();
        const int least = LBFileNames->Constraints().MinWidth;
        // A size that is too small is refused, not corrected: with a minimum of 120, 119 is
        // rejected and 120 accepted.
        if (newSize < least) accept = false;
    };
    Splitter2->OnMoved = [this](TObject*) { Splitter2Moved(); };
    Splitter3->OnMoved = [this](TObject*) { Splitter3Moved(); };
    Splitter3->OnCanResize = [](TObject*, int&, bool&) { HideVcrBarWindow(); };
    PLists->OnResize = [this](TObject*) { PListsResize(); };
    PFolders->OnResize = [this](TObject*) { PFoldersResize(); };
    OnResize = [this](TObject*) { FormResize(); };
    TimerSizeMove = new TTimer(this);
    TimerSizeMove->SetName("TimerSizeMove");
    // The timer stays off until FormResize starts it.
    TimerSizeMove->SetEnabled(false);
    TimerSizeMove->SetInterval(kSizeMoveEndMs);
    TimerSizeMove->OnTimer = [this](TObject*) { SizeMoveEnded(); };
    CoolListView1->OnEnter = [this](TObject*) { CoolListView1Enter(); };
    LBFileNames->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
        LBFileNamesMouseDown(x, y);
    };
    LBFileNames->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { LBFileNamesMouseUp(); };
    LBFileNames->OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
        LBFileNamesMouseMove(x, y, (shift & ssLeft) != 0);
    };
    SetMessageHandler(msg::TaggedFilesHint, [this](TMessage&) { WMTagHint(); });
    // A session end cannot be refused here: a pending edit is offered for saving first.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, this,
                     [this](QSessionManager&) { SessionEnding(); });
}

// ---- Side panels ----

void TFZarnell1::ShowFilesList1Click() {
    HideVcrBarWindow();
    ViewHideFilesListClick();
    // Read after ViewHideFilesListClick has run, so the sound, width and focus follow the state it
    // leaves behind.
    const bool shown = FilesListShown;
    PlayProgramSound(shown ? "Sound3" : "Sound2");
    if (shown) {
        // The panel gets its width before the list is shown in it.
        PLists->SetWidth(RestoredListsWidth(PLists->Width()));
        ShowFilesList(true);
    }
    Update();
    // The list takes room from the picture or gives it back, so a fitted picture is fitted again;
    // in zoom mode it keeps its scale.
    if (!ProgramOptions().ZoomMode) RefitImage();
    if (shown) FocusFileList(false);
}

void TFZarnell1::CommentAtBottom1Click() {
    T3& o = ProgramOptions();
    o.SetCommentsAtBottom(!o.CommentsAtBottom);
    // The option was flipped just above, so this tests the new value.
    PlayProgramSound(o.CommentsAtBottom ? "Sound3" : "Sound2");
}

void TFZarnell1::ViewALLSidePanels1Click() {
    ViewAllSidePanels(true);
    PlaceUnderThumbnails();
    if (!PButtonBar->Visible()) {
        PButtonBar->SetTop(Splitter3->Top() + Splitter3->Height());
        // The check mark is made to agree with the hidden bar before the menu's own handler is
        // called. HideALLSidePanels1Click does the same the other way round.
        MenuItem("MButtonBarShow")->SetChecked(false);
        MButtonBarShowClick();
    }
}

void TFZarnell1::HideALLSidePanels1Click() {
    ViewAllSidePanels(false);
    if (PButtonBar->Visible()) {
        MenuItem("MButtonBarShow")->SetChecked(true);
        MButtonBarShowClick();
    }
}

void TFZarnell1::PlaceUnderThumbnails() {
    if (!PThumbNails->Visible() || !ThumbnailsShown) return;
    // The splitter moves first because the bar's place is worked out from it. With thumbnails at 0
    // and 120 high and a splitter 5 high, the splitter goes to 120 and the bar to 125.
    Splitter3->SetTop(PThumbNails->Top() + PThumbNails->Height());
    PButtonBar->SetTop(Splitter3->Top() + Splitter3->Height());
}

// ---- Splitters and resizing ----

void TFZarnell1::FitFilesList() {
    // An aligned list fills its panel already.
    if (LBFileNames->Align() == alClient) return;
    const int h = FittedFilesListHeight(PFiles->Height(), LBFileNames->Top());
    // Setting the height only when it differs avoids a needless resize.
    if (LBFileNames->Height() != h) LBFileNames->SetHeight(h);
}

void TFZarnell1::Splitter1Moved() {
    FitFilesList();
    // Without the left button down this is not a drag by the user, and fitting the list is enough.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
    LBFileNames->Invalidate();
    if (!PScrollBox1->Visible()) FitWithFreshScale(true);
    // Set here too because a zoomed view skips FitWithFreshScale, which otherwise sets it.
    Resizes.relayout = true;
}

void TFZarnell1::Splitter2Moved() {
    FitFilesList();
}

void TFZarnell1::Splitter3Moved() {
    Splitter1Moved();
    // A thumbnails panel that has left the top of the window gets its splitter and the button bar
    // stacked below it again.
    if (PThumbNails->Top() != 0) PlaceUnderThumbnails();
    controls::ShowNoviceHint(
        0, 0, 48, nullptr, this,
        "Thumbnails Tip:\rBy resizing the thumbnails panel, you can control how many rows of "
        "thumbnails are showing.\r\rNOTE: You can control the size of the thumbnails by "
        "using the \"View\" main menu option, then click on the \"Thumbnail Size & Shape\" "
        "menu item.");
}

void TFZarnell1::PListsResize() {
    const int h = LimitedFoldersHeight(PLists->Height(), PFolders->Height(), Splitter2->MinSize());
    // A negative answer means the folders panel keeps its height. A changed height brings on
    // PFoldersResize in turn.
    if (h >= 0) PFolders->SetHeight(h);
}

void TFZarnell1::PFoldersResize() {
    // Until a folder is open there is no path to shorten.
    if (Startup.CurrentFolder.empty()) return;
    // The label's own font does the measuring, so the shortened path is judged at the width it
    // will be drawn with. The room available is that of the panel, not of the label.
    const QFontMetrics metrics(LFolder->Font().ToQFont());
    std::string caption, hint;
    core::FitPathCaption(
        Startup.CurrentFolder, PFolders->Width(),
        [&](const std::string& t) { return metrics.horizontalAdvance(QString::fromStdString(t)); }, caption,
        hint);
    LFolder->SetCaption(caption);
    LFolder->SetHint(hint);
}

void TFZarnell1::FormResize() {
    // Sizes set before the window has been shown, or during a load, start no loop and leave the
    // timer alone.
    if (!Startup.ShowHandlerDone || Loading) return;
    // Every resize starts or continues a size-move loop, which ends 200 ms after the last one.
    if (!Resizes.InLoop()) Resizes.LoopEntered(Width(), Height());
    // Off and on again restarts the full wait, so a burst ends once: resizes at 0, 150 and 300 ms
    // give a single SizeMoveEnded at about 500 ms.
    TimerSizeMove->SetEnabled(false);
    TimerSizeMove->SetEnabled(true);
    // Resized is told whether the fitted view is showing and decides whether to fit during the
    // drag. The remembered file name is kept here, unlike in Splitter1Moved.
    if (Resizes.Resized(!PScrollBox1->Visible())) FitWithFreshScale(false);
}

void TFZarnell1::SizeMoveEnded() {
    // The timer would otherwise keep firing; one tick ends the burst.
    TimerSizeMove->SetEnabled(false);
    // A picture still loading (its progress lets the timer through) is fitted once it is
    // loaded: fitting it now would decode it a second time beside the decode in progress.
    if (Loading) {
        // Tries again after another interval, until the load is over.
        TimerSizeMove->SetEnabled(true);
        return;
    }
    FitFilesList();
    // LoopLeft gets the final size, as LoopEntered got the one at the start. When it answers false
    // the picture and the bar stay as they are, but the files list has been fitted already.
    if (!Resizes.LoopLeft(Width(), Height())) return;
    if (!PScrollBox1->Visible()) RefitImage();
    if (FZarnell2 && FZarnell2->Visible()) PlaceButtonBar(BarHorizontal, BarVertical);
}

void TFZarnell1::FitWithFreshScale(bool force) {
    // Forgetting the fitted file's name must come before RefitImage, which then no longer finds
    // this file recorded as fitted.
    if (force) Viewer.FittedFileName.clear();
    RefitImage();
    Resizes.relayout = true;
}

// ---- Other handlers ----

void TFZarnell1::CoolListView1Enter() {
    // The thumbnails do not keep the keyboard focus: entering them hands it to the files list.
    FocusFileList(false);
}

void TFZarnell1::CoolListView1clvOnClicked() {
    // Posted rather than called, so the entry is shown only after the click has been dealt with.
    PostMessage(this, msg::ShowSelectedEntry);
}

void TFZarnell1::LBFileNamesMouseDown(int x, int y) {
    FilesListPressPoint = TPoint(x, y);
    FilesListPressed = true;
}

void TFZarnell1::LBFileNamesMouseUp() {
    FilesListPressed = false;
}

void TFZarnell1::LBFileNamesMouseMove(int x, int y, bool primaryDown) {
    // Both tests are needed: the flag proves the press began in this list, and the button state
    // covers a release that the list was never told about.
    if (!FilesListPressed || !primaryDown) return;
    if (!IsFilesListDragAttempt(FilesListPressPoint.X, FilesListPressPoint.Y, x, y)) return;
    // Moves arrive in a stream during a drag; while hint 104 is up, further ones must not show it
    // again.
    if (controls::FindNoviceHint(104)) return;
    controls::ShowNoviceHint(
        2, 0, 104, nullptr, this,
        "You are trying to DRAG/DROP a file from the files list. You can not do this.\r\rIn order to drag "
        "files "
        "onto your desktop or Windows Explorer (file manager) or another program, you can do so by Dragging "
        "the "
        "main image being displayed.\r\rYou will then have the opportunity to select if you want to drop the "
        "current image or all tagged images.");
}

void TFZarnell1::WMTagHint() {
    controls::ShowNoviceHint(
        0, 0, 24, nullptr, this,
        "When you tagged files, they can be Copied, Moved, Renamed or Deleted as a group.\r\rNOTE: They can "
        "also "
        "be BATCH processed so that you can perform the same operation on many files all at once, like "
        "(color "
        "balancing, rotating, adding image overlays(logos), adding copyright notices, resizing "
        "etc...)\r\rTIP : "
        "They can also be placed into the ON-HOLD window for later processing (printing/copying/moving).\r\r"
        "HINT: They can also be used to Drag/Drop from K7 - Tolvaro to Email attachments (Outlook, Eudora, "
        "Netscape etc.), some folder or another program (like MS-Paint or Adobe).");
}

void TFZarnell1::SessionEnding() {
    // The desktop ends the session whatever the answer: Yes saves the edit first.
    AskSaveEditedImage();
}

void TFZarnell1::MakeTiledBackground(TPicture& texture, int width, int height, TBitmap& result) {
    try {
        const int tw = texture.Width(), th = texture.Height();
        const TileCopies copies = TilesFor(tw, th, width, height);
        // A texture that needs no repeating is copied as it is, and the result then has the
        // texture's size.
        if (copies.copyWhole) {
            core::PictureToBitmap24(texture, result, false);
            return;
        }
        // Sides of at least 1 keep the bitmap's size valid for an empty texture, which the test
        // below then leaves undrawn.
        const int w = std::max(1, tw), h = std::max(1, th);
        result.SetPixelFormat(pf24bit);
        result.SetSize(copies.across * w, copies.down * h);
        if (tw <= 0 || th <= 0) return;
        // Copies are laid row by row from the top left. A 64 x 64 texture, 3 across and 2 down,
        // fills 192 x 128, its last copy starting at (128, 64).
        for (int y = 0; y < copies.down; ++y)
            for (int x = 0; x < copies.across; ++x) result.Canvas().Draw(x * w, y * h, texture.Graphic());
    } catch (...) {
        // A texture that cannot be drawn leaves the background plain.
    }
}

}  // namespace mainwindow
