// sub_caption_data.cpp — the annotation panel's edit menu and colour dialog.
#include "database/panel/sub_caption_data.h"

#include <QApplication>
#include <QColorDialog>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <charconv>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"

namespace database {

namespace {

// Builds one pop-up menu of edit commands whose items call the data module's own methods; these
// work on the memo last given to BindTo and do nothing while none is bound. One menu can thus
// serve several panels, provided the right memo is bound before an item is clicked. Apart from
// that, ChooseCaptionColor runs the colour dialog through the modal runner, and ParseColorText
// turns a scripted answer's text into a colour. Both return -1 for "no colour".
TMenuItem* AddItem(TPopupMenu* menu, TComponent* owner, const char* name, const char* caption,
                   const char* hint, TNotifyEvent onClick) {
    TMenuItem* item = NewItem(owner, caption, 0, std::move(onClick), name);
    item->SetHint(hint);
    menu->Items()->Add(item);
    return item;
}

}  // namespace

// The click handlers capture `this`, so the items must not outlive the module; making it the owner
// of the menu and the items ties their lifetimes together.
TSubCaptionData1::TSubCaptionData1(TComponent* AOwner) : TComponent(AOwner) {
    SetName("SubCaptionData1");
    PopupMenu1 = new TPopupMenu(this);  // owned by the data module
    PopupMenu1->SetName("PopupMenu1");
    Undo1 =
        AddItem(PopupMenu1, this, "Undo1", "&Undo", "Undo last edit operation", [this](TObject*) { Undo(); });
    N1 = AddItem(PopupMenu1, this, "N1", "-", "", {});
    Cut1 = AddItem(PopupMenu1, this, "Cut1", "Cu&t",
                   "remove selected text and place into clipboard copy buffer", [this](TObject*) { Cut(); });
    Copy1 = AddItem(PopupMenu1, this, "Copy1", "&Copy", "Copy selected text into clipboard buffer",
                    [this](TObject*) { Copy(); });
    Paste1 = AddItem(PopupMenu1, this, "Paste1", "&Paste", "Copy from clipboard buffer into text",
                     [this](TObject*) { Paste(); });
    Delete1 = AddItem(PopupMenu1, this, "Delete1", "De&lete", "Delete selected text",
                      [this](TObject*) { Delete(); });
    N2 = AddItem(PopupMenu1, this, "N2", "-", "", {});
    SelectAll1 = AddItem(PopupMenu1, this, "SelectAll1", "Select &All", "Select all text",
                         [this](TObject*) { SelectAll(); });
}

void TSubCaptionData1::Undo() {
    if (target_) target_->QtEdit()->undo();
}

void TSubCaptionData1::Cut() {
    if (target_) target_->QtEdit()->cut();
}

void TSubCaptionData1::Copy() {
    if (target_) target_->QtEdit()->copy();
}

void TSubCaptionData1::Paste() {
    if (target_) target_->QtEdit()->paste();
}

void TSubCaptionData1::Delete() {
    if (!target_) return;
    // Selecting one character stretches an empty selection over the one after the caret: "abcd"
    // with the caret at 1 selects "b" and leaves "acd".
    if (target_->SelLength() == 0) target_->SetSelLength(1);
    // textCursor() returns a copy. Removing through it edits the document, and setting it back
    // gives the editor the collapsed cursor.
    QTextCursor cursor = target_->QtEdit()->textCursor();
    cursor.removeSelectedText();
    target_->QtEdit()->setTextCursor(cursor);
}

void TSubCaptionData1::SelectAll() {
    if (!target_) return;
    target_->SetSelStart(0);
    target_->SelectAll();
}

TColor ParseColorText(const std::string& text) {
    if (text.empty()) return -1;
    const bool hex = text[0] == '$';
    const char* first = text.data() + (hex ? 1 : 0);
    const char* last = text.data() + text.size();
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The whole text must be digits: "12x" stops before the end, "$" has no digits, and "-5" fails
    // because an unsigned parse takes no minus sign. "$1000000" is one above the largest 24-bit
    // colour.
    if (ec != std::errc() || end != last || first == last || value > 0xFFFFFFu) return -1;
    return static_cast<TColor>(value);
}

// The first function shows the real dialog, the second reads a scripted answer. mrOk with an
// unreadable colour text still yields -1, so callers must test the colour.
TColor ChooseCaptionColor(TColor initial) {
    TColor chosen = -1;
    RunModalWindow(
        "ColorDialog",
        [&] {
            const QColor c = QColorDialog::getColor(ToQColor(initial), QApplication::activeWindow());
            if (!c.isValid()) return static_cast<int>(mrCancel);
            chosen = FromQColor(c);
            return static_cast<int>(mrOk);
        },
        [&](const TModalAnswer& a) {
            if (a.ModalResult == mrOk && !a.Texts.empty()) chosen = ParseColorText(a.Texts[0]);
            return a.ModalResult;
        });
    return chosen;
}

}  // namespace database
