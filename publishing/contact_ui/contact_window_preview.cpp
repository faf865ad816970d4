// contact_window_preview.cpp — the preview page of the contact-sheet window: its placeholder
// cells, the pictures the runs draw into it, the hint over a cell, reordering by dragging a cell
// onto another with the highlight under the pointer, dragging a cell out to other programs with
// its voice memo and text comment, and opening a cell in a preview window.
#include <QDrag>
#include <QDragEnterEvent>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

#include <cmath>

#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "core/base/windows_version.h"
#include "core/files/companions.h"
#include "core/services/file_kinds.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_helpers.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/canvas.h"
#include "publishing/contact_ui/contact_window.h"

namespace publishing {

namespace {
// Draws the preview page into one bitmap and turns mouse and drag events into cell actions.
// ResetPreview lays out the placeholders and fills cellRects_, which the hit test, the highlight
// and the drag picture all read. A press stores the cell in pressed_, a move stores the pointer,
// and CheckDragStart begins the drag once the distance is reached. While the drag runs, the
// preview control passes its events to DragOverAt, DragLeft and DropAt, and a drop that moves an
// entry previews again. pressed_ must therefore stay set until the drag has returned.
int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}
// Pixels kept free on each side of the page: a panel 400 wide leaves 392 for the fit.
constexpr int kPreviewMargin = 4;
}  // namespace

// ---- The drag's data ----

ContactDragData::ContactDragData(std::string file) : file_(std::move(file)) {}

// The cell format marks a drag as the preview's own; the URI list is what other programs read.
QStringList ContactDragData::formats() const {
    return {kCellFormat, "text/uri-list"};
}

const std::vector<std::string>& ContactDragData::DroppedFiles() const {
    if (made_) return files_;
    // Set before the work, so the hook runs once per drag however often the target asks for the
    // data.
    made_ = true;
    // The file with its voice memo and text comment where they exist.
    std::string name, voice, text, comment;
    bool has = false, named = false;
    core::DescribeFileCompanions(file_, name, voice, text, has, named, comment);
    // The companion names are joined straight to this folder, which keeps its trailing separator.
    const std::string folder = ExtractFilePath(file_);
    TStringList listed;
    core::AddPathWithVirtualStore(listed, file_);
    // An empty name has to be skipped, since folder + "" would name the folder itself.
    for (const std::string& companion : {voice, comment})
        if (!companion.empty() && core::DoesFileExist(folder + companion))
            core::AddPathWithVirtualStore(listed, folder + companion);
    for (int i = 0; i < listed.Count(); ++i) files_.push_back(listed[i]);
    bool go = true;
    // The hook gets the list by reference and can edit it, or clear go to hand out no files at
    // all.
    if (ContactWindowHooks.DropFilesOutside) ContactWindowHooks.DropFilesOutside(files_, go);
    if (!go) files_.clear();
    return files_;
}

QVariant ContactDragData::retrieveData(const QString& mimeType, QMetaType type) const {
    // Answering with the plain path leaves DroppedFiles uncalled, so reading this format never
    // triggers the hook.
    if (mimeType == kCellFormat) return QByteArray::fromStdString(file_);
    if (mimeType == "text/uri-list") {
        // Asked for only by a drop outside the preview.
        QList<QVariant> urls;
        for (const std::string& f : DroppedFiles())
            urls.append(QUrl::fromLocalFile(QString::fromStdString(f)));
        return urls;
    }
    return QMimeData::retrieveData(mimeType, type);
}

// ---- The preview control ----

TContactPreviewImage::TContactPreviewImage(TComponent* owner, TFZarnellContact& window)
    : TImage(owner), window_(window) {
    // Without this Qt sends the control none of the drag events handled below.
    setAcceptDrops(true);
}

void TContactPreviewImage::dragEnterEvent(QDragEnterEvent* e) {
    // Only the preview's own drags are taken.
    if (!window_.OwnDragActive() || !e->mimeData()->hasFormat(ContactDragData::kCellFormat)) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    window_.DragOverAt(e->position().toPoint().x(), e->position().toPoint().y());
}

void TContactPreviewImage::dragMoveEvent(QDragMoveEvent* e) {
    // The format was checked on entry, so a move only asks whether the drag is still the window's
    // own.
    if (!window_.OwnDragActive()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    window_.DragOverAt(e->position().toPoint().x(), e->position().toPoint().y());
}

void TContactPreviewImage::dragLeaveEvent(QDragLeaveEvent*) {
    window_.DragLeft();
}

void TContactPreviewImage::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasFormat(ContactDragData::kCellFormat)) {
        e->ignore();
        return;
    }
    // Accepted before the preview is rebuilt, so the drag ends as a copy inside the program.
    e->acceptProposedAction();
    window_.DropAt(e->position().toPoint().x(), e->position().toPoint().y());
}

// ---- The preview page ----

TBitmap& TFZarnellContact::PreviewBitmap() {
    return ImageContact->Picture().Bitmap();
}

void TFZarnellContact::ResetPreview(bool allPositions) {
    // The bitmap is about to be redrawn; a highlight still marked as shown would later paste old
    // pixels into the new page.
    highlighted_ = -1;
    frame_ = FitContactPreview(layout_, PContact->ClientWidth() - 2 * kPreviewMargin,
                               PContact->ClientHeight() - 2 * kPreviewMargin);
    // The fit knows nothing of the margin, so its rectangle is shifted right and down by it.
    frame_.Rect = TRect(frame_.Rect.Left + kPreviewMargin, frame_.Rect.Top + kPreviewMargin,
                        frame_.Rect.Right + kPreviewMargin, frame_.Rect.Bottom + kPreviewMargin);
    ImageContact->SetBounds(frame_.Rect.Left, frame_.Rect.Top, frame_.Rect.Width(), frame_.Rect.Height());
    TBitmap& b = PreviewBitmap();
    b.SetPixelFormat(pf24bit);
    b.SetSize(frame_.Rect.Width(), frame_.Rect.Height());
    TCanvas& c = b.Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(clWhite);
    c.FillRect(TRect(0, 0, b.Width(), b.Height()));
    const ContactSheetOptions o = Options();
    if (o.Layout.HeaderAndNames) {
        c.Brush().SetColor(RGB(80, 80, 80));
        // Dividing by ScaleY turns layout units into preview pixels: a header of 200 at a scale of
        // 5 becomes 40 rows.
        c.FillRect(TRect(0, 0, b.Width(), Round(layout_.HeaderHeight / frame_.ScaleY)));
    }
    // A position without a picture keeps a rectangle of zero width, so an index here still equals
    // the cell position.
    cellRects_ = ContactPreviewCells(layout_, frame_, SEStart->Value(), allPositions);
    // The caption and notes areas below each picture, without their texts.
    const int area = Round((layout_.RowHeight - layout_.PictureHeight) * 0.85 / frame_.ScaleY);
    // The caption's part of that area. With NotesInches 0.5 it is 0.112 / (0.85 * 0.65), about
    // 0.203, so 34 pixels give the caption 7 and the notes 27; without notes the caption takes it
    // all.
    const double nameShare = o.Layout.Notes ? 0.112 / (0.85 * (0.15 + o.Layout.NotesInches)) : 1.0;
    for (const TRect& r : cellRects_) {
        if (r.Width() <= 0) continue;
        c.Brush().SetColor(clBlack);
        c.FrameRect(r);
        const int top = r.Bottom + 1;
        // Stays at top when there are no names, which gives the notes box the whole area.
        int notesTop = top;
        if (o.Layout.HeaderAndNames) {
            notesTop = top + (o.Layout.Notes ? Round(area * nameShare) : area);
            c.Brush().SetColor(RGB(176, 176, 176));
            c.FillRect(TRect(r.Left, top, r.Right, notesTop));
        }
        // A box of two rows or fewer would be nothing but its own frame.
        if (o.Layout.Notes && top + area - notesTop > 2) {
            const TRect box(r.Left, notesTop, r.Right, top + area);
            c.Brush().SetColor(o.NotesBoxColor);
            c.FillRect(box);
            c.Brush().SetColor(clBlack);
            c.FrameRect(box);
        }
    }
    ImageContact->Invalidate();
}

void TFZarnellContact::DrawPreviewCell(TPicture& picture, const TRect& rect) {
    TBitmap& b = PreviewBitmap();
    // There is nothing to draw into until ResetPreview has given the bitmap a size.
    if (b.Empty()) return;
    formats::SmoothDrawPicture(true, false, static_cast<TPicture*>(nullptr), picture, &b.Canvas(), rect,
                               formats::kDrawSmoothAlways);
    // The preview shows the run's progress every third cell.
    if (++previewCells_ % 3 == 0) ImageContact->Repaint();
}

// ---- The cells under the mouse ----

bool TFZarnellContact::CellAt(int x, int y, ContactHit& hit) const {
    // The tags of the last run: the cells show what it counted.
    return ContactCellAt(cellRects_, x, y,
                         {.startPage = SEStart->Value(),
                          .cellsPerPage = ContactCellsPerPage(layout_),
                          .order = order_,
                          .tagged = tagged_,
                          .taggedOnly = CBSelected->Checked()},
                         hit) &&
           hit.Entry < static_cast<int>(orderNames_.size());
}

void TFZarnellContact::PreviewMouseDown(int x, int y) {
    // Kept even when the press misses every cell, because the double click looks its cell up from
    // this point.
    pressPoint_ = TPoint(x, y);
    if (!CellAt(x, y, pressed_)) pressed_ = {};
}

void TFZarnellContact::PreviewMouseMove(TShiftState shift, int x, int y) {
    ContactHit hit;
    if (CellAt(x, y, hit)) {
        core::ShowHintAtCursor(ImageContact, ContactCellHint(orderNames_[hit.Entry]), 0);
        ImageContact->SetCursor(crHandPoint);
    } else {
        // The hint is cancelled only if a cell had set one, not on each move over empty space.
        if (!ImageContact->Hint().empty()) Application->CancelHint();
        ImageContact->SetHint("");
        ImageContact->SetCursor(crDefault);
    }
    // No cell is held down, so the move can't become a drag.
    if (pressed_.OrderPosition < 0) return;
    movePoint_ = TPoint(x, y);
    moveShift_ = shift;
    // Posting lets this mouse handler return first; CheckDragStart later reads the point and shift
    // state stored above.
    if (!dragging_ && Application->Active()) PostMessage(this, WM_CONTACT_DRAG);
}

void TFZarnellContact::PreviewMouseUp() {
    // A drag check still queued after the release finds the negative X and gives up.
    movePoint_ = TPoint(-1, -1);
    pressed_ = {};
}

void TFZarnellContact::PreviewDoubleClick() {
    ContactHit hit;
    // The release has already cleared pressed_, so the cell is found again from the press point.
    if (!CellAt(pressPoint_.X, pressPoint_.Y, hit)) return;
    std::string path = CurrentList().Folder + orderNames_[hit.Entry];
    // Keeps the name from before a shortcut is resolved; the hook receives both.
    const std::string shown = path;
    core::ResolveIfShortcut(path, 0);
    if (ContactWindowHooks.ShowImagePreviewOnTop) ContactWindowHooks.ShowImagePreviewOnTop(path, shown);
}

// ---- Dragging a cell ----

void TFZarnellContact::CheckDragStart() {
    // dragging_ stops a second start while the drag's own event loop is still delivering moves.
    if (dragging_ || pressed_.OrderPosition < 0 || movePoint_.X < 0) return;
    if (!core::IsDragDistanceReached(pressPoint_.X, pressPoint_.Y, (moveShift_ & ssLeft) != 0,
                                     (moveShift_ & ssRight) != 0, movePoint_.X, movePoint_.Y))
        return;
    Application->CancelHint();
    dragging_ = true;
    try {
        auto* data =
            new ContactDragData(CurrentList().Folder + orderNames_[pressed_.Entry]);  // owned by the drag
        // A DragRunner only borrows the data, which is deleted here; in the other branch
        // setMimeData hands it to the QDrag.
        if (DragRunner) {
            DragRunner(*data);
            delete data;
        } else {
            QPointer<QDrag> drag = new QDrag(ImageContact);  // freed by Qt after its run
            drag->setMimeData(data);
            // Copied before the drag starts, because a drop can rebuild cellRects_ while exec is
            // still running.
            const TRect cell = cellRects_[static_cast<std::size_t>(pressed_.CellPosition)];
            const QImage whole = PreviewBitmap().toQImage();
            // The extra pixel takes in the right and bottom border: Left 10 and Right 110 give 101
            // columns.
            const QImage cut = whole.copy(cell.Left, cell.Top, cell.Width() + 1, cell.Height() + 1);
            drag->setPixmap(QPixmap::fromImage(cut));
            drag->setHotSpot(QPoint(cut.width() / 2, cut.height() / 2 - 2));
            core::ExecuteFileDrag([drag] { drag->exec(Qt::CopyAction, Qt::CopyAction); });
            // The QPointer turns null if Qt has already deleted the drag, so it is not deleted
            // twice.
            if (drag) drag->deleteLater();
        }
    } catch (const std::exception&) {
        // A drag that fails ends as if nothing was dragged.
    }
    dragging_ = false;
    // A drag that ends over a cell without a drop still shows its frame; after a drop this does
    // nothing.
    RestoreHighlight();
    // Cleared only now, since DragOverAt and DropAt compare with pressed_ during the drag.
    pressed_ = {};
    pressPoint_ = movePoint_ = TPoint(-1, -1);
    ImageContact->Invalidate();
}

void TFZarnellContact::RestoreHighlight() {
    if (highlighted_ < 0) return;
    // Puts back the pixels saved by DragOverAt, so the thumbnail need not be rendered again.
    PreviewBitmap().Canvas().Draw(highlightRect_.Left, highlightRect_.Top, &highlightSaved_);
    highlighted_ = -1;
    ImageContact->Invalidate();
}

void TFZarnellContact::DragOverAt(int x, int y) {
    ContactHit hit;
    // The cell being dragged is no target and gets no highlight.
    const bool over = CellAt(x, y, hit) && hit.CellPosition != pressed_.CellPosition;
    const int cell = over ? hit.CellPosition : -1;
    // Most moves stay within one cell; leaving here avoids repainting it each time.
    if (cell == highlighted_) return;
    // There is a single save buffer, so the old cell must be restored before the next one is
    // copied into it.
    RestoreHighlight();
    if (cell < 0) return;
    // A black frame, two lime frames inside it, another black frame, and a white checkerboard
    // over the rest of the inside.
    const TRect r = cellRects_[static_cast<std::size_t>(cell)];
    // One pixel larger than the cell rectangle, so the saved copy covers the border at Right and
    // Bottom too.
    highlightRect_ = TRect(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
    TBitmap& b = PreviewBitmap();
    highlightSaved_.SetPixelFormat(pf24bit);
    highlightSaved_.SetSize(highlightRect_.Width(), highlightRect_.Height());
    // The copy has to be taken before the rings are painted, or the restore would bring them back.
    highlightSaved_.Canvas().CopyRect(TRect(0, 0, highlightRect_.Width(), highlightRect_.Height()),
                                      b.Canvas(), highlightRect_);
    TCanvas& c = b.Canvas();
    const TColor rings[] = {clBlack, clLime, clLime, clBlack};
    // Shrinks by one pixel per ring: a cell from 0 to 100 leaves 4 to 96 for the checkerboard.
    TRect ring = r;
    for (const TColor colour : rings) {
        c.Brush().SetColor(colour);
        c.FrameRect(ring);
        ring = TRect(ring.Left + 1, ring.Top + 1, ring.Right - 1, ring.Bottom - 1);
    }
    // Odd rows start one pixel further right and the step is two, so half of the picture shows
    // through.
    for (int py = ring.Top; py < ring.Bottom; ++py)
        for (int px = ring.Left + ((py - ring.Top) & 1); px < ring.Right; px += 2)
            c.SetPixels(px, py, clWhite);
    highlighted_ = cell;
    ImageContact->Invalidate();
}

void TFZarnellContact::DragLeft() {
    RestoreHighlight();
}

bool TFZarnellContact::DropAt(int x, int y) {
    // Comes first so the frame is gone even when the drop is refused or changes nothing.
    RestoreHighlight();
    if (pressed_.OrderPosition < 0) return false;  // not a drag of the preview's own
    ContactHit hit;
    bool moved = false;
    try {
        // Compares places in the order, not cells on the page; moving position 0 to 2 turns 0, 1,
        // 2, 3 into 1, 2, 0, 3.
        if (CellAt(x, y, hit) && hit.OrderPosition != pressed_.OrderPosition)
            moved = MoveContactEntry(order_, pressed_.OrderPosition, hit.OrderPosition);
    } catch (const std::exception&) {
        moved = false;  // a drop that fails leaves the order as it was
    }
    // Previewing again rebuilds the cells in the new order; a drop that moved nothing skips that
    // work.
    if (moved) PreviewClick();
    return moved;
}

}  // namespace publishing
