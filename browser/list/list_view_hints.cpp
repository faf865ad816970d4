// list_view_hints.cpp — the thumbnail list's item hints: the simple file-name hint at the
// cursor, or the property hint window with the file's facts, camera data and notes text.
#include <QApplication>
#include <QListView>

#include "browser/list/cool_list_view.h"
#include "core/ui/window_helpers.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"

namespace browser {

void TCoolListView::CancelHint() {
    if (hintWindow_) hintWindow_->Hide();
}

void TCoolListView::ShowSimpleHint(const std::string& Text) {
    core::ShowHintAtCursor(this, Text, 0);
}

// A negative Index means that the pointer is over no item. clvOnHint may clear useDefault to take
// over: over empty space the hint on screen then stays as it is, and over an item no default hint
// follows.
void TCoolListView::HintAt(int X, int Y, int Index) {
    const bool moved = lastHintPos_ != TPoint(X, Y);
    lastHintPos_ = TPoint(X, Y);
    std::string hint;
    bool useDefault = true;
    if (Index < 0) {
        if (clvOnHint) clvOnHint(X, Y, -1, hint, useDefault);
        if (!useDefault) return;
        if (simpleHints_)
            Application->CancelHint();
        else
            CancelHint();
        return;
    }
    if (!mouseInside_) return;
    int dataIndex = -1;
    std::string name;
    if (!items_.ItemAt(Index, dataIndex, name)) return;
    if (!clvOnHint) {
        hint = ExtractFileName(name);
    } else if (moved) {
        // The handler starts from the full name and may replace it; without a handler the hint is
        // the file name alone.
        hint = name;
        clvOnHint(X, Y, Index, hint, useDefault);
    }
    if (!useDefault) return;
    if (simpleHints_) {
        ShowSimpleHint(hint);
        return;
    }
    const bool visible = hintWindow_->Visible();
    // Leaves early when the window already shows this item, or when it is hidden and the pointer
    // has not moved. Without the second test a cancelled hint would reopen under a resting
    // pointer.
    if ((visible && hintItem_ == Index) || (!visible && !moved)) return;
    if (clvOnSimpleHint && !clvOnSimpleHint(this)) return;
    hintItem_ = Index;
    const TRect box = ItemRect(Index, drBounds);
    const int imageHeight = LargeImages() ? LargeImages()->Height() : 0;
    // The anchor is the image's lower edge, held inside the client area: box.Top 450, image height
    // 100 and client height 500 give 500, not 550.
    const TPoint anchor(box.Left, std::min(box.Top + imageHeight, ClientHeight()));
    std::string dataBase;
    if (clvOnHintDataBase) clvOnHintDataBase(name, dataBase);
    ShowPropertyHint(Index, anchor, false, dataBase);
}

void TCoolListView::ShowPropertyHint(int Index, TPoint Anchor, bool AlignRight,
                                     const std::string& DataBaseText) {
    int dataIndex = -1;
    std::string name;
    const TclvFileData* record = items_.ItemAt(Index, dataIndex, name);
    if (!record) {
        CancelHint();
        return;
    }
    const TclvPropertyTexts texts = GetFilePropertyTexts(Index, *record, name, DataBaseText);
    // Only the size of this rectangle is kept. The width has to be known before the text is
    // formatted, because the elision below cuts lines to w - 8.
    TRect r = hintWindow_->CalcHintRect(texts.Measure, kHintMeasureWidth);
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    const QWidget* client = QtView() ? QtView()->viewport() : static_cast<const QWidget*>(this);
    const QPoint screen = client->mapToGlobal(QPoint(Anchor.X, Anchor.Y));
    // With AlignRight the anchor marks the right edge: screen x 500 and w 200 give left 300.
    const int left = AlignRight ? screen.x() - w : screen.x();
    r = Rect(left, screen.y(), left + w, screen.y() + h);
    const std::string text = FormatFilePropertyHint(
        texts, [this, w](const std::string& line) { return hintWindow_->Elided(line, w - 8); });
    hintWindow_->Show(r, text);
}

}  // namespace browser
