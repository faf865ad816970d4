// main_form_view_bar.cpp — the slide show's button bar in a corner of the picture view: its
// placing, its showing when the cursor moves into a corner, the view's mouse handlers and
// the enabling of the play commands. The rules are model/view_fit's.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <cstdio>

#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "core/files/file_tool_slots.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/model/view_fit.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// Shared by the two places that raise hint 18, so both show the same text.
constexpr const char* kHint18 =
    "You can turn the \"Slide Show Controls (VCR Buttons)\" ON or OFF.\r\rFrom the main menu's \"VIEW\" "
    "menu, "
    "select \"Configure Pop-Ups Like (Tool-Tips, Novice Hints, File Properties & Slide Show Controls (VCR "
    "Buttons)\" menu option.\r\rNOTE: You can also click the green action button at the upper right corner "
    "of "
    "this message to take you to the Configure Pop-Ups screen.";

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 127 can have.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Puts the bar at (x, y) of the view's area, checked on screen: the bar's parent may count
// its client coordinates below its menu bar.
void MoveBarTo(TFZarnell2* bar, TControl* view, TPoint origin, int x, int y) {
    // A first try, then a measured correction: if the bar was wanted at screen height 140 and is
    // found at 160, its top is moved by -20.
    bar->SetBounds(origin.X + x, origin.Y + y, bar->Width(), bar->Height());
    const TPoint want = view->ClientToScreen(TPoint(x, y));
    const QPoint got = bar->mapToGlobal(QPoint(0, 0));
    if (got.x() != want.X || got.y() != want.Y)
        bar->SetBounds(bar->Left() + want.X - got.x(), bar->Top() + want.Y - got.y(), bar->Width(),
                       bar->Height());
}

}  // namespace

// Remembers the corner, so ApplyZoomMode can ask for the same one again, then gathers the
// measurements and carries out the decision of the model's function. Without a bar, or while
// closing, it returns before the remembered corner changes.
void TFZarnell1::PlaceButtonBar(int horizontal, int vertical) {
    TFZarnell2* bar = FZarnell2;
    if (!bar || Closing) return;
    BarHorizontal = horizontal;
    BarVertical = vertical;
    // The area in the coordinates of the main window, which is the bar's parent.
    TControl* view = ProgramOptions().ZoomMode ? static_cast<TControl*>(ScrollBox1) : Image1;
    TWinControl* parent = bar->Parent() ? bar->Parent() : this;
    // Going through screen coordinates gives the view's top left corner relative to the bar's
    // parent, however deeply the view is nested.
    const TPoint origin = parent->ScreenToClient(view->ClientToScreen(TPoint(0, 0)));
    BarPlacementInput in;
    if (ProgramOptions().ZoomMode) {
        QScrollArea* area = ScrollBox1->QtScrollArea();
        ScrollBoxMetrics m;
        m.top = origin.Y;
        m.width = ScrollBox1->Width();
        m.height = ScrollBox1->Height();
        // The style's general extent stands in for a scroll bar that reports a width or height of
        // 0.
        const int metric = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        m.verticalBarShown = area->verticalScrollBar()->isVisible();
        m.verticalBarWidth =
            area->verticalScrollBar()->width() > 0 ? area->verticalScrollBar()->width() : metric;
        m.horizontalBarShown = area->horizontalScrollBar()->isVisible();
        m.horizontalBarHeight =
            area->horizontalScrollBar()->height() > 0 ? area->horizontalScrollBar()->height() : metric;
        m.singleBorder = ScrollBox1->BorderStyle() == bsSingle;
        m.borderWidth = area->frameWidth();
        in.area = ZoomViewArea(m);
    } else {
        // The area starts at origin.Y, so the placement's top is counted from the parent's top and
        // not from the view's.
        in.area = ViewArea{origin.Y, Image1->Width(), Image1->Height()};
    }
    in.barWidth = bar->Width();
    in.barHeight = bar->Height();
    in.horizontal = horizontal;
    in.vertical = vertical;
    in.closing = Closing;
    in.firstShowingDone = Startup.ShowHandlerDone;
    // The setting counts the other way round: 0 means that the bar may pop up.
    in.popupEnabled = Settings.ShowVCRButtons == 0;
    in.movieShown = MovieShown;
    in.barVisible = bar->Visible();
    // The namespace is needed: inside this method the bare name would find the member function
    // instead of the model's.
    const BarPlacement placed = mainwindow::PlaceButtonBar(in);
    switch (placed.action) {
        case BarPlacement::Action::Unchanged:
            // Leaves the method at once, so the hint below is considered only after Hide or Place.
            return;
        case BarPlacement::Action::Hide:
            bar->Hide();
            break;
        case BarPlacement::Action::Place:
            // MoveBarTo adds the origin itself, so it is taken off here. With origin.Y at 30 and a
            // placed top of 430 it receives 400 and arrives at 430 again.
            MoveBarTo(bar, view, origin, placed.left, placed.top - origin.Y);
            if (placed.show) {
                // The size is noted before Show, because the corner was worked out from it.
                const int width = bar->Width(), height = bar->Height();
                bar->Show();
                bar->BringToFront();
                // Showing applies the bar's scale: a bar that changed its size is placed again.
                if (bar->Width() != width || bar->Height() != height) {
                    // The second pass measures the bar at its new size and deals with the hint
                    // itself; the return keeps the outer pass from raising it again. The
                    // repetition ends once showing no longer alters the size.
                    PlaceButtonBar(horizontal, vertical);
                    return;
                }
            } else {
                // The bar has been moved to its corner all the same, so its position is up to date
                // while it stays hidden.
                bar->Hide();
            }
            break;
    }
    if (placed.hint18) {
        controls::ShowNoviceHintAt({.flags = controls::nhAction,
                                    .hintNumber = 18,
                                    .onAction = [this](TObject*) { PostMessage(this, msg::ConfigurePopups); },
                                    .x = ClientToScreen(TPoint(bar->Left() + bar->Width(), bar->Top())).X,
                                    .y = ClientToScreen(TPoint(bar->Left(), bar->Top())).Y,
                                    .width = 400,
                                    .owner = this,
                                    .text = kHint18});
    }
}

// Turns a mouse position into one of three outcomes: place the bar in a corner, leave it alone, or
// hide it. x and y arrive relative to the sender and must be relative to the visible view before
// the zone is worked out.
void TFZarnell1::ShowButtonBarNearCursor(TObject* sender, int x, int y) {
    TFZarnell2* bar = FZarnell2;
    if (!bar || Closing) return;
    int width = Image1->Width(), height = Image1->Height();
    if (ProgramOptions().ZoomMode) {
        const QSize client = ScrollBox1->QtScrollArea()->viewport()->size();
        width = client.width();
        height = client.height();
        // Positions from the zoom picture count from its own corner, which may be scrolled out of
        // sight. With Left at 0 and a scroll position of 200, x = 250 becomes 50 in the viewport.
        // Other senders' positions are used as they come.
        if (sender == ZoomImage1) {
            x += ZoomImage1->Left() - ScrollBox1->HorzScrollPosition();
            y += ZoomImage1->Top() - ScrollBox1->VertScrollPosition();
        }
    }
    const bool primaryDown = (QApplication::mouseButtons() & Qt::LeftButton) != 0;
    const CursorZoneResult zone =
        ButtonBarZone(x, y, width, height, bar->Width(), bar->Height(), primaryDown);
    switch (zone.action) {
        case CursorZoneResult::Action::Place:
            PlaceButtonBar(zone.horizontal, zone.vertical);
            break;
        case CursorZoneResult::Action::Hold:
            break;
        case CursorZoneResult::Action::Hide:
            // The hint belongs to the change from shown to hidden. Without this test it would be
            // requested on every mouse move while the bar is already away.
            if (bar->Visible()) {
                bar->Hide();
                controls::ShowNoviceHintAt(
                    0, controls::nhAction, 18, [this](TObject*) { PostMessage(this, msg::ConfigurePopups); },
                    ClientToScreen(TPoint(bar->Left() + bar->Width(), bar->Top())).X,
                    ClientToScreen(TPoint(bar->Left(), bar->Top())).Y, 400, this, kHint18);
            }
            break;
    }
}

// DragPoint and DragShift are set before the post, since the message itself carries only the
// position and not the shift state.
void TFZarnell1::ImageScrollMouseMove(TObject* sender, TShiftState shift, int x, int y) {
    core::DismissFolderProperties();
    ShowButtonBarNearCursor(sender, x, y);
    DragPoint = TPoint(x, y);
    DragShift = shift;
    PostMessage(this, msg::StartDragOut, WPARAM(x), LPARAM(y));
}

// Unlike the handler for Image1 this one posts no drag message; in the zoom view that is done by
// the ziOnDragIt handler set in BuildViewParts. It reports the pixel under the cursor instead.
void TFZarnell1::ZoomImage1MouseMove(TObject* sender, TShiftState shift, int x, int y) {
    core::DismissFolderProperties();
    ShowButtonBarNearCursor(sender, x, y);
    DragPoint = TPoint(x, y);
    DragShift = shift;
    int column = 0, row = 0;
    // column and row are filled by the call and give the position shown in the label, in place of
    // the mouse position x and y.
    const TColor c = ZoomImage1->GetImagePixel(x, y, column, row);
    const unsigned rgb = static_cast<unsigned>(c);
    char text[96];
    // The colour holds red in its lowest byte, then green, then blue: 0xFF8040 is shown as
    // 64:128:255. The size passed to snprintf keeps a long text within the buffer.
    std::snprintf(text, sizeof text, "X:%d,  Y:%d     RGB(%3u:%3u:%3u)", column, row, rgb & 0xFF,
                  (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    LXY->SetCaption(text);
}

void TFZarnell1::ZoomImage1Click() {
    // The next hint over the picture is not shown: the click was meant for the picture.
    PictureClick();
}

// Menu items may be null and are then skipped. Buttons of the configurable bar have to be searched
// for among the form's components, since they are known here only by caption.
void TFZarnell1::EnablePlayControls(bool enabled) {
    for (TMenuItem* item : {Play1, Pause1, BackwardOne1, ForwardOne1})
        if (item) item->SetEnabled(enabled);
    // Buttons of the configurable button bar with the captions of the play buttons.
    static const char* const kCaptions[] = {"PLAY", "STOP", "BACK", "FORWARD"};
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* button = dynamic_cast<TSpeedButton*>(Components(i));
        // SBZarnell is left out whatever its caption says, so its enabled state is not changed
        // here.
        if (!button || button == SBZarnell) continue;
        const std::string caption = Upper(button->Caption());
        // The whole caption must match once it is in capitals: "Play" is switched, "Play All" is
        // not.
        for (const char* c : kCaptions)
            if (caption == c) button->SetEnabled(enabled);
    }
}

}  // namespace mainwindow
