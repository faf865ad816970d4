// list_painting.cpp — the thumbnail list's painting: the background (plain or a texture that
// scrolls with the view, the cells' band of a one-row strip left out), each item's cell from its
// RAM slot, the store or built now, its marking and its check box.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QTimer>

#include "browser/list/cool_list_view.h"
#include "browser/list/list_marking.h"

namespace browser {

namespace {

// Items whose cell ends at most this far above the client area are still painted (and built).
constexpr int kPaintAboveClient = 10;
// The first item may drift this far from its place before the window is re-created.
constexpr int kFirstItemDrift = 20;

struct DepthGuard {
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    int& depth_;
};

// Copies the cell into the border bitmap `top` rows down (both 24-bit, the same width).
void CopyCellInto(const TBitmap& cell, TBitmap& border, int top) {
    const int rows = std::min(cell.Height(), border.Height() - top);
    const std::size_t bytes = static_cast<std::size_t>(std::min(cell.BytesPerLine(), border.BytesPerLine()));
    for (int y = 0; y < rows; ++y) std::memcpy(border.ScanLine(top + y), cell.ScanLine(y), bytes);
}

}  // namespace

void TCoolListView::PaintBackground(const TRect& clientRect, bool& defaultDraw) {
    defaultDraw = true;
    TCanvas& canvas = Canvas();
    try {
        const TRect clip = canvas.ClipRect();
        std::vector<TRect> parts{clip};
        const int count = ItemCount();
        const bool strip =
            !showCaptions_ && count > 0 && Arrangement() == iaLeft && layout_.WantedHeight >= Height();
        if (strip) {
            // The row of cells paints itself: leaving its band out keeps a strip from flickering.
            const TPoint origin = ViewOrigin();
            const int top = layout_.Border / 2 - origin.Y;
            const int right = origin.X == 0 ? layout_.SpacingX * count : clip.Right;
            const TRect band = Rect(clip.Left, top, std::min(right, clip.Right), top + layout_.SpacingY + 1);
            parts = {Rect(clip.Left, clip.Top, clip.Right, std::min(clip.Bottom, band.Top)),
                     Rect(clip.Left, std::max(clip.Top, band.Bottom), clip.Right, clip.Bottom),
                     Rect(std::max(clip.Left, band.Right), std::max(clip.Top, band.Top), clip.Right,
                          std::min(clip.Bottom, band.Bottom))};
        }
        TImage* marble = marble_.data();
        TImage* tile = marbleTile_.data();
        const bool textured = marble && tile && marble->Picture().Graphic() && tile->Picture().Graphic();
        for (const TRect& part : parts) {
            if (part.Right <= part.Left || part.Bottom <= part.Top) continue;
            if (!textured) {
                canvas.Brush().SetStyle(bsSolid);
                canvas.Brush().SetColor(Color());
                canvas.FillRect(part);
                continue;
            }
            // The texture's pixels come from the tile at the view origin modulo the marble's
            // size, so the background moves with the items.
            const TPoint origin = ViewOrigin();
            const int mw = std::max(1, marble->Picture().Graphic()->Width());
            const int mh = std::max(1, marble->Picture().Graphic()->Height());
            TBitmap& source = tile->Picture().Bitmap();
            const int sx = origin.X % mw, sy = origin.Y % mh;
            canvas.CopyRect(part, source.Canvas(),
                            Rect(sx + part.Left, sy + part.Top, sx + part.Right, sy + part.Bottom));
        }
    } catch (const std::exception&) {
        // a background that cannot be painted leaves the control's own
    }
    (void)clientRect;
}

void TCoolListView::HandleCustomDrawItem(TListView* sender, TListItem& item, TCustomDrawState state,
                                         bool& defaultDraw) {
    // The control draws the caption only when captions are on; the image is always the list's.
    if (!showCaptions_) defaultDraw = false;
    if (paintDepth_ != 0) return;
    int dataIndex = -1;
    std::string name;
    TclvFileData* record = items_.ItemAt(item.Index(), dataIndex, name);
    if (!record) return;
    try {
        DepthGuard depth(paintDepth_);
        PaintCell(item.Index(), dataIndex, *record, name);
        if (checkBoxes_) {
            const TRect box =
                CheckBoxRect(layout_, ItemRect(item.Index(), drBounds), showCaptions_, IconSpacingSettable());
            DrawCheckBox(Canvas(), box, record->State.Checked != 0);
        }
    } catch (const std::exception&) {
        // an item that cannot be painted stays as it was
    }
    if (OnCustomDrawItem) OnCustomDrawItem(sender, item, state, defaultDraw);
    Canvas().Font().Assign(font_);
}

TBitmap* TCoolListView::BuildCellWhilePainting(int index) {
    return BuildItemThumbnail(index);
}

void TCoolListView::PaintCell(int index, int dataIndex, TclvFileData& record, const std::string& fileName) {
    if (ViewStyle() != vsIcon || !store_->Prepared()) return;
    const TRect box = ItemRect(index, drBounds);
    if (box.Top + layout_.Height < -kPaintAboveClient) return;

    CheckFileChanged(&record, fileName);
    if (!record.Rebuild || store_->FindRamSlot(dataIndex) >= 0) {
        if (store_->FillCellBitmap(record, dataIndex, nullptr))
            DecorateAndDraw(index, record, fileName, box);
        else
            record.Rebuild = 1;  // the stored cell cannot be read: build it again
    } else if (TBitmap* built = BuildCellWhilePainting(index)) {
        // The builder set the rebuild flag as after every build; a cell that must be built
        // again is shown once and not kept.
        int nowData = -1;
        std::string nowName;
        TclvFileData* now = items_.ItemAt(index, nowData, nowName);
        if (now && store_->FillCellBitmap(*now, dataIndex, built)) {
            DecorateAndDraw(index, *now, fileName, box);
            if (now->Rebuild) store_->ForgetRamSlot(dataIndex);
        }
    }

    const TPoint first = ItemPosition(0);
    const bool drifted = (Arrangement() == iaLeft && first.X > kFirstItemDrift) ||
                         (Arrangement() == iaTop && first.Y > kFirstItemDrift);
    if (drifted && PostedMessageCount(this, WM_CLV_RECREATEWINDOW) == 0)
        PostMessage(this, WM_CLV_RECREATEWINDOW);
}

void TCoolListView::DecorateAndDraw(int index, const TclvFileData& record, const std::string& fileName,
                                    const TRect& itemBox) {
    TBitmap* cell = store_->CellBitmap();
    if (!cell) return;
    if (!firstScreenNoted_) {
        firstScreenNoted_ = true;
        // For the start-up benchmarks: with K7_REPORT_FIRST_SCREEN set, a line on standard error
        // once the paint that drew the first cells has ended (the rest of that screen with it).
        if (std::getenv("K7_REPORT_FIRST_SCREEN"))
            QTimer::singleShot(0, [] { std::fprintf(stderr, "first screen of thumbnails\n"); });
    }
    const TRect image = CellImageRect(layout_, itemBox, showCaptions_);
    const bool selected = ItemSelected(index);
    const bool checked = record.State.Checked != 0;
    if (!selected && !checked) {
        Canvas().Draw(image.Left, image.Top, cell);
        return;
    }
    const TColor color = checked ? checkedColor_ : selectedColor_;
    if (showCaptions_) {
        TBitmap marked;
        marked.Assign(cell);
        if (selected || !checkedBorder_) {
            const TColor dot = !useBorderColors_ ? TColor(0x808080)
                               : selected        ? selectedColor_
                                                 : checkedColor_;
            DrawDottedOverlay(marked, Rect(0, 0, marked.Width(), marked.Height()), dot);
        }
        if (checked && checkedBorder_) DrawCheckedFrames(marked, checkedColor_);
        Canvas().Draw(image.Left, image.Top, &marked);
        return;
    }
    TBitmap* border = store_->BorderBitmap();
    if (!border) {
        Canvas().Draw(image.Left, image.Top, cell);
        return;
    }
    const int half = layout_.Border / 2;
    border->Canvas().Brush().SetStyle(bsSolid);
    border->Canvas().Brush().SetColor(Color());
    border->Canvas().FillRect(Rect(0, 0, border->Width(), border->Height()));
    CopyCellInto(*cell, *border, half);
    TclvMarkRings rings;
    rings.Rings = IconSpacingSettable() ? half : layout_.Border;
    rings.Color = color;
    rings.Split = selected && checked;
    rings.Checked = checkedColor_;
    rings.Selected = selectedColor_;
    // The movie and shortcut marks keep their corners.
    const int markW = cell->Width() / 3, markH = cell->Height() / 3;
    if (record.Info.Animated) rings.Protected.push_back(Rect(0, half, markW, half + markH));
    if (allowShortCuts_ && IsShortcutName(fileName))
        rings.Protected.push_back(Rect(cell->Width() - markW, half, cell->Width(), half + markH));
    DrawMarkRings(*border, rings);
    Canvas().Draw(image.Left, image.Top - half, border);
}

}  // namespace browser
