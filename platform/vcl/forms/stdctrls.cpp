// stdctrls.cpp — the standard controls over their Qt widgets.
#include "platform/vcl/forms/stdctrls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <algorithm>
#include <climits>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/bitmap.h"

namespace {

// Connects each control to the Qt widget it wraps: setters write to the widget, and the widget's
// signals come back as Click, OnChange or OnSelect. The label has no such widget and measures and
// paints its own text. Changes made by the program are kept apart from the user's by blocked
// signals or by flags such as settingState_ and programmatic_. The lines of memos, combo boxes and
// list boxes are reached through TStrings adapters that hold no copy and work on the widget
// directly, with objects and tags stored in the item data.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string S(const QString& s) {
    return s.toStdString();
}

// The letter after a single "&" (the accelerator), or 0.
QChar AccelChar(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            // Steps over the second half of a doubled mark. In "A && &b" the result is B; without
            // this step the second mark would be read as an accelerator for the space after it.
            ++i;
            continue;
        }
        return QChar(caption[i + 1]).toUpper();
    }
    return QChar();
}

// A click anywhere on a check box or radio button toggles it, not only on its box and
// text, as in the class library.
class WholeCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& p) const override { return rect().contains(p); }
};

class WholeRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& p) const override { return rect().contains(p); }
};

// A scratch canvas for measuring text outside a paint event.
TCanvas& MeasureCanvas() {
    static TBitmap* bitmap = new TBitmap(1, 1);  // lives as long as the program
    // The canvas is shared, so a caller has to assign its own font before measuring, as TextSize
    // does.
    return bitmap->Canvas();
}

}  // namespace

// ---------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    InitSize(65, 13);
}

// Measuring and painting both take their flags from here, so the size worked out for a label fits
// the text as it is drawn.
unsigned TLabel::DrawTextFlags() const {
    unsigned f = DT_EXPANDTABS;
    if (wordWrap_) f |= DT_WORDBREAK;
    if (alignment_ == taCenter) f |= DT_CENTER;
    if (alignment_ == taRightJustify) f |= DT_RIGHT;
    // Without accelerators an ampersand is shown, and measured, as an ordinary character.
    if (!showAccelChar_) f |= DT_NOPREFIX;
    return f;
}

TSize TLabel::TextSize() const {
    TCanvas& c = MeasureCanvas();
    c.Font().Assign(Font());
    // A space stands in for an empty caption, so the label keeps the height of one line.
    const std::string text = Caption().empty() ? std::string(" ") : Caption();
    // Wrapped text is measured within the present width and yields a height; unwrapped text gets a
    // width large enough not to limit it.
    TRect r = Rect(0, 0, wordWrap_ ? std::max(1, Width()) : 10000, 0);
    // DT_CALCRECT draws nothing and writes the needed size back into r.
    DrawText(c, text, r, DrawTextFlags() | DT_CALCRECT);
    return {r.Width(), r.Height()};
}

void TLabel::AdjustSize() {
    // SetBounds below leads to SizeChanged, which would start another adjustment without the
    // adjusting_ guard.
    if (!autoSize_ || adjusting_) return;
    adjusting_ = true;
    const TSize s = TextSize();
    int left = Left();
    // A right-aligned label grows to the left, a centred one both ways.
    if (!wordWrap_) {
        // Keeps the right edge in place: going from width 65 to 40 moves the left edge by 25.
        if (alignment_ == taRightJustify) left += Width() - s.cx;
        // For the same change a centred label moves by 12, half the difference rounded down.
        if (alignment_ == taCenter) left += (Width() - s.cx) / 2;
    }
    // A wrapped label keeps the width it was given, and just its height follows the text.
    SetBounds(left, Top(), wordWrap_ ? Width() : s.cx, s.cy);
    adjusting_ = false;
}

void TLabel::SizeChanged() {
    TGraphicControl::SizeChanged();
    // A new width breaks wrapped text at other places and so changes its height. Unwrapped text
    // measures the same at any size.
    if (autoSize_ && wordWrap_ && !adjusting_) AdjustSize();
}

void TLabel::Paint() {
    TCanvas& c = Canvas();
    const TRect all = ClientRect();
    if (!transparent_) {
        c.Brush().SetColor(Color());
        c.Brush().SetStyle(bsSolid);
        c.FillRect(all);
    }
    c.Brush().SetStyle(bsClear);
    c.Font().Assign(Font());
    TRect r = all;
    const unsigned flags = DrawTextFlags();
    if (layout_ != tlTop) {
        // Measured in a copy, because DT_CALCRECT overwrites the rectangle it is given.
        TRect calc = all;
        DrawText(c, Caption().empty() ? std::string(" ") : Caption(), calc, flags | DT_CALCRECT);
        const int dy =
            layout_ == tlBottom ? all.Height() - calc.Height() : (all.Height() - calc.Height()) / 2;
        // In a label 50 high with text 13 high, the top moves down by 18 when centred and by 37 at
        // the bottom.
        r.Top += dy;
    }
    // Must follow the Assign above, which would overwrite the colour. It is set on the canvas
    // font, so the label's own font colour is there again once the label is enabled.
    if (!Enabled()) c.Font().SetColor(clGrayText);
    DrawText(c, Caption(), r, flags);
    if (OnPaint) OnPaint(this);
}

void TLabel::SetCaption(const std::string& text) {
    TControl::SetCaption(text);
}

void TLabel::CaptionChanged() {
    AdjustSize();
    UpdateShortcut();
    update();
}

void TLabel::FontChanged() {
    TControl::FontChanged();
    update();
}

void TLabel::ColorChanged() {
    TControl::ColorChanged();
    setAutoFillBackground(false);  // Paint fills (or not, when transparent)
}

void TLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    AdjustSize();
}

void TLabel::SetWordWrap(bool v) {
    wordWrap_ = v;
    AdjustSize();
    update();
}

void TLabel::SetTransparent(bool v) {
    transparent_ = v;
    update();
}

void TLabel::SetAlignment(TAlignment a) {
    alignment_ = a;
    update();
}

void TLabel::SetLayout(TTextLayout l) {
    layout_ = l;
    update();
}

void TLabel::SetShowAccelChar(bool v) {
    showAccelChar_ = v;
    // Whether ampersands are shown changes the text's width, and whether a shortcut exists at all,
    // so both are worked out again.
    AdjustSize();
    UpdateShortcut();
    update();
}

void TLabel::SetFocusControl(TWinControl* control) {
    focusControl_ = control;
    UpdateShortcut();
}

// Builds the shortcut anew from the caption, the accelerator setting and the focus control; the
// setters of all three call it. The old shortcut goes first, so its letter stops working even when
// no new one follows.
void TLabel::UpdateShortcut() {
    delete shortcut_;
    shortcut_ = nullptr;
    const QChar accel = showAccelChar_ ? AccelChar(Caption()) : QChar();
    if (!focusControl_ || accel.isNull()) return;
    auto* sc = new QShortcut(QKeySequence(Qt::ALT | accel.unicode()), this);  // owned by the label
    sc->setContext(Qt::WindowShortcut);
    QObject::connect(sc, &QShortcut::activated, this, [this] {
        // Checked when the key is pressed, since the target may have been cleared or become unable
        // to take the focus after the shortcut was made.
        if (focusControl_ && focusControl_->CanFocus()) focusControl_->SetFocus();
    });
    shortcut_ = sc;
}

// ---------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    button_ = new QPushButton(this);
    // Inside a QDialog, Qt would otherwise let a focused button act as the default one. Here
    // SetDefault decides that.
    button_->setAutoDefault(false);
    SetInnerWidget(button_);
    SetTabStop(true);
    InitSize(75, 25);
    QObject::connect(button_, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::SetDefault(bool v) {
    default_ = v;
    button_->setDefault(v);
}

void TButton::CaptionChanged() {
    button_->setText(Q(Caption()));
}

void TButton::Click() {
    // The form gets its result before the inherited Click runs, so code called from there sees it
    // and can still change it. A modalResult_ of 0 leaves the form alone.
    if (TForm* form = ParentForm(); form && modalResult_ != 0) form->SetModalResult(modalResult_);
    TControl::Click();
}

// ---------------------------------------------------------------------------
// TEdit

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    edit_ = new QLineEdit(this);
    SetInnerWidget(edit_);
    SetTabStop(true);
    SetColor(clWindow);
    InitSize(121, 21);
    // QLineEdit stops at 32767 characters by default. This large number stands for no limit, as it
    // does in SetMaxLength for 0 or less.
    edit_->setMaxLength(INT_MAX / 2);
    // textChanged comes for typed text and for text set by the program, so OnChange fires for
    // both.
    QObject::connect(edit_, &QLineEdit::textChanged, this, [this] {
        modified_ = true;
        if (OnChange) OnChange(this);
    });
}

std::string TEdit::Caption() const {
    return S(edit_->text());
}

void TEdit::SetCaption(const std::string& text) {
    // Setting the same text again fires no OnChange and leaves modified_ as it was.
    if (S(edit_->text()) == text) return;
    edit_->setText(Q(text));
    // Has to come after setText, whose signal sets the flag to true. An OnChange handler run by
    // that signal still sees true.
    modified_ = false;
}

void TEdit::SetMaxLength(int v) {
    maxLength_ = v;
    edit_->setMaxLength(v > 0 ? v : INT_MAX / 2);
}

bool TEdit::ReadOnly() const {
    return edit_->isReadOnly();
}
void TEdit::SetReadOnly(bool v) {
    edit_->setReadOnly(v);
}

void TEdit::SetPasswordChar(char c) {
    passwordChar_ = c;
    edit_->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

int TEdit::SelStart() const {
    // With a selection the cursor may stand at either end, so the start is asked for: selecting 2
    // to 5 gives 2 even with the cursor at 5.
    return edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
}

// Drops the selection, so a caller that wants a range sets the start first and the length
// afterwards.
void TEdit::SetSelStart(int v) {
    edit_->deselect();
    edit_->setCursorPosition(v);
}

int TEdit::SelLength() const {
    return edit_->hasSelectedText() ? int(edit_->selectedText().size()) : 0;
}

void TEdit::SetSelLength(int v) {
    const int start = SelStart();
    // A length of zero or less collapses the selection to its start.
    if (v <= 0)
        edit_->setCursorPosition(start);
    else
        edit_->setSelection(start, v);
}

std::string TEdit::SelText() const {
    return S(edit_->selectedText());
}
void TEdit::SetSelText(const std::string& text) {
    // Replaces the selected text, or inserts at the cursor when nothing is selected.
    edit_->insert(Q(text));
}
void TEdit::SelectAll() {
    edit_->selectAll();
}

void TEdit::SetBorderStyle(TBorderStyle s) {
    borderStyle_ = s;
    edit_->setFrame(s != bsNone);
}

// ---------------------------------------------------------------------------
// TMemo

class TMemo::MemoLines : public TStrings {
public:
    // Each read fetches the editor's whole text, and each change writes all of it back. Nothing
    // can go stale, but long loops over the lines are costly, and a write resets the cursor and
    // the undo history and raises textChanged.
    explicit MemoLines(TMemo& memo) : memo_(memo) {}
    int Count() const override { return static_cast<int>(Read().size()); }
    std::string Get(int index) const override {
        const auto lines = Read();
        CheckIndex(index, static_cast<int>(lines.size()));
        return S(lines[index]);
    }
    void Insert(int index, const std::string& s) override {
        auto lines = Read();
        // One more than the last index is allowed, so that inserting at Count appends.
        CheckIndex(index, static_cast<int>(lines.size()) + 1);
        lines.insert(index, Q(s));
        Write(lines);
    }
    void Delete(int index) override {
        auto lines = Read();
        CheckIndex(index, static_cast<int>(lines.size()));
        lines.removeAt(index);
        Write(lines);
    }
    void Put(int index, const std::string& s) override {
        auto lines = Read();
        CheckIndex(index, static_cast<int>(lines.size()));
        lines[index] = Q(s);
        Write(lines);
    }
    void Clear() override { memo_.edit_->setPlainText(QString()); }

private:
    // The memo's lines; an empty memo has none, a final line break starts no line.
    QStringList Read() const {
        QString text = memo_.edit_->toPlainText();
        if (text.isEmpty()) return {};
        // Takes off one break at most: "a\nb\n" gives a and b, while "a\n\n" gives a and an empty
        // line.
        if (text.endsWith('\n')) text.chop(1);
        return text.split('\n');
    }
    void Write(const QStringList& lines) { memo_.edit_->setPlainText(lines.join('\n')); }
    TMemo& memo_;
};

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) {
    edit_ = new QPlainTextEdit(this);
    lines_ = std::make_unique<MemoLines>(*this);
    SetInnerWidget(edit_);
    SetTabStop(true);
    SetColor(clWindow);
    InitSize(185, 89);
    // Tab moves on to the next control until SetWantTabs(true) gives it to the text.
    edit_->setTabChangesFocus(true);
    SetScrollBars(ssNone);
    SetWordWrap(true);
    // Connected last, so the settings made above cannot reach OnChange.
    QObject::connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        // Text over the limit is cut from its end, wherever the new characters were put: with a
        // limit of 5, "abcdef" becomes "abcde".
        if (maxLength_ > 0 && edit_->toPlainText().size() > maxLength_) {
            QString t = edit_->toPlainText().left(maxLength_);
            // This raises textChanged again, now with text that fits. The nested run calls
            // OnChange, and the outer one returns without calling it a second time.
            edit_->setPlainText(t);
            edit_->moveCursor(QTextCursor::End);
            return;
        }
        if (OnChange) OnChange(this);
    });
}

// Defined here because destroying lines_ needs the full MemoLines class, which is declared in this
// file.
TMemo::~TMemo() = default;

TStrings& TMemo::Lines() {
    return *lines_;
}

// The editor separates lines with a single line feed, and callers get a carriage return before
// each: "a\nb" comes out as "a\r\nb". Positions in this string therefore run ahead of SelStart by
// one for each earlier line break.
std::string TMemo::Caption() const {
    std::string text = S(edit_->toPlainText());
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

void TMemo::SetCaption(const std::string& text) {
    std::string t;
    t.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            t += '\n';
            // A pair counts as one break and a lone carriage return as another, so "a\r\nb\rc"
            // becomes three lines.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            t += text[i];
        }
    }
    edit_->setPlainText(Q(t));
}

void TMemo::SetScrollBars(TScrollStyle s) {
    scrollBars_ = s;
    const bool h = s == ssHorizontal || s == ssBoth;
    const bool v = s == ssVertical || s == ssBoth;
    edit_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The horizontal bar decides whether wrapping is possible, so the wrap mode is worked out
    // again from the stored wish.
    SetWordWrap(wordWrap_);
}

void TMemo::SetWordWrap(bool v) {
    // Stores what was asked for, not what is in effect, so wrapping returns once the horizontal
    // bar is removed.
    wordWrap_ = v;
    // A horizontal scroll bar turns wrapping off, as in the class library.
    const bool wrap = v && scrollBars_ != ssHorizontal && scrollBars_ != ssBoth;
    edit_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

bool TMemo::ReadOnly() const {
    return edit_->isReadOnly();
}
void TMemo::SetReadOnly(bool v) {
    edit_->setReadOnly(v);
}

void TMemo::SetWantTabs(bool v) {
    wantTabs_ = v;
    edit_->setTabChangesFocus(!v);
}

int TMemo::SelStart() const {
    return edit_->textCursor().selectionStart();
}

void TMemo::SetSelStart(int v) {
    QTextCursor c = edit_->textCursor();
    // characterCount includes the closing paragraph mark, so the last valid position is one less.
    // For an empty memo that leaves 0.
    c.setPosition(std::clamp(v, 0, int(edit_->document()->characterCount() - 1)));
    edit_->setTextCursor(c);
}

int TMemo::SelLength() const {
    const QTextCursor c = edit_->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TMemo::SetSelLength(int v) {
    QTextCursor c = edit_->textCursor();
    const int start = c.selectionStart();
    // Puts the anchor at the start; the second move keeps it there and stretches the selection to
    // the end position.
    c.setPosition(start);
    // The end is held within the text: in "hello", start 3 and length 10 ask for 13 and get 5,
    // which selects two characters.
    c.setPosition(std::clamp(start + std::max(0, v), 0, int(edit_->document()->characterCount() - 1)),
                  QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

void TMemo::SelectAll() {
    edit_->selectAll();
}

void TMemo::SetAlignment(TAlignment a) {
    alignment_ = a;
    // Works on a copy of the present options, so that the others stay as they are, and sets it for
    // the whole document rather than for single paragraphs.
    QTextOption opt = edit_->document()->defaultTextOption();
    opt.setAlignment(a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
    edit_->document()->setDefaultTextOption(opt);
}

// ---------------------------------------------------------------------------
// TCheckBox

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    box_ = new WholeCheckBox(this);
    SetInnerWidget(box_);
    SetTabStop(true);
    InitSize(97, 17);
    // Every change of state, whoever makes it, is one click.
    QObject::connect(box_, &QCheckBox::stateChanged, this, [this](int s) {
        // Set while SetState and SetAllowGrayed change the widget themselves; SetState then does
        // its one Click on its own.
        if (settingState_) return;
        state_ = s == Qt::Checked ? cbChecked : s == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
        Click();
    });
}

void TCheckBox::SetState(TCheckBoxState s) {
    // Setting the state the box already has is no click.
    if (s == state_) return;
    // Stored before the widget changes and before Click, so a handler reads the new state, and
    // setting that state again from the handler ends at the check above.
    state_ = s;
    settingState_ = true;
    if (s == cbGrayed) box_->setTristate(true);
    box_->setCheckState(s == cbChecked ? Qt::Checked : s == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    // A grayed box keeps its third state even when allowGrayed_ is off. Setting it to checked or
    // unchecked takes that state away again, unless it is allowed.
    box_->setTristate(allowGrayed_ || s == cbGrayed);
    settingState_ = false;
    Click();
}

void TCheckBox::SetAllowGrayed(bool v) {
    allowGrayed_ = v;
    settingState_ = true;
    box_->setTristate(v || state_ == cbGrayed);
    settingState_ = false;
}

void TCheckBox::SetAlignment(TAlignment a) {
    alignment_ = a;
    // Right to left puts the box on the right of its caption, which is how a left-aligned caption
    // is shown.
    box_->setLayoutDirection(a == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCheckBox::CaptionChanged() {
    box_->setText(Q(Caption()));
}

// ---------------------------------------------------------------------------
// TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {
    radio_ = new WholeRadioButton(this);
    radio_->setAutoExclusive(false);  // siblings are found through the parent control
    SetInnerWidget(radio_);
    SetTabStop(true);
    InitSize(113, 17);
    // Qt sends clicked for a click, not for setChecked, so the calls made in here do not come back
    // to this handler.
    QObject::connect(radio_, &QRadioButton::clicked, this, [this] {
        // A click never unchecks a radio button.
        if (!radio_->isChecked()) radio_->setChecked(true);
        SetChecked(true);
    });
}

void TRadioButton::SetChecked(bool v) {
    // After a user's click the widget has already changed while checked_ has not, so the two are
    // compared separately.
    if (radio_->isChecked() != v) radio_->setChecked(v);
    if (checked_ == v) return;
    checked_ = v;
    if (v) {
        // Unchecks the other radio buttons of the same parent; a button without a parent has no
        // group. The nested calls pass false and so do not search the siblings again.
        if (TWinControl* p = Parent())
            for (int i = 0; i < p->ControlCount(); ++i)
                if (auto* other = dynamic_cast<TRadioButton*>(p->Controls(i)); other && other != this)
                    other->SetChecked(false);
        // Comes after the siblings are off, so a handler finds one button checked. Unchecking does
        // not click.
        Click();
    }
}

void TRadioButton::SetAlignment(TAlignment a) {
    alignment_ = a;
    radio_->setLayoutDirection(a == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TRadioButton::CaptionChanged() {
    radio_->setText(Q(Caption()));
}

// ---------------------------------------------------------------------------
// The item lists of the combo and list boxes

namespace {

// Items that a box may keep sorted: Add on a sorted box puts the line after every line
// that does not sort after it, so equal lines keep the order they came in.
class BoxItems : public TStrings {
public:
    // Holds a reference, not a copy, so a later SetSorted on the box takes effect at the next Add.
    explicit BoxItems(const bool& sorted) : sorted_(sorted) {}
    int Add(const std::string& s) override {
        int at = Count();
        // In a sorted list of a, c, c, adding b gives index 1 and adding another c gives 3. The
        // scan relies on the lines already being in order, which SetSorted sees to by sorting when
        // it is switched on.
        if (sorted_) {
            at = 0;
            while (at < Count() && CompareStrings(Get(at), s) <= 0) ++at;
        }
        Insert(at, s);
        return at;
    }
    using TStrings::CompareStrings;

private:
    const bool& sorted_;  // the owning box's flag
};

}  // namespace

// ---------------------------------------------------------------------------
// TComboBox

class TComboBox::ComboItems : public BoxItems {
public:
    explicit ComboItems(TComboBox& owner) : BoxItems(owner.sorted_), c_(owner) {}
    int Count() const override { return c_.combo_->count(); }
    std::string Get(int index) const override {
        CheckIndex(index, Count());
        return S(c_.combo_->itemText(index));
    }
    void Insert(int index, const std::string& s) override {
        CheckIndex(index, Count() + 1);
        c_.combo_->blockSignals(true);
        // Inserting into an empty combo box makes Qt select the new item and show it in the edit,
        // so text typed earlier is kept here and put back below.
        const QString keep = c_.combo_->isEditable() ? c_.combo_->currentText() : QString();
        c_.combo_->insertItem(index, Q(s));
        // Undoes Qt's automatic choice of the first item; a csDropDownList box keeps it.
        if (c_.combo_->count() == 1 && c_.style_ != csDropDownList) c_.combo_->setCurrentIndex(-1);
        if (c_.combo_->isEditable()) c_.combo_->setEditText(keep);
        c_.combo_->blockSignals(false);
    }
    void Delete(int index) override {
        CheckIndex(index, Count());
        c_.combo_->blockSignals(true);
        c_.combo_->removeItem(index);
        c_.combo_->blockSignals(false);
    }
    void Put(int index, const std::string& s) override {
        CheckIndex(index, Count());
        // Changes the text in place, so the item's object and tag stay with it. A sorted box is
        // not sorted again.
        c_.combo_->setItemText(index, Q(s));
    }
    void Clear() override {
        c_.combo_->blockSignals(true);
        c_.combo_->clear();
        c_.combo_->blockSignals(false);
    }
    TObject* Objects(int index) const override {
        CheckIndex(index, Count());
        // The pointer is stored as a number in the item data, and an item without one gives null.
        // Deleting an item or clearing the list does not free the object.
        return reinterpret_cast<TObject*>(c_.combo_->itemData(index, Qt::UserRole).value<qulonglong>());
    }
    void PutObject(int index, TObject* object) override {
        CheckIndex(index, Count());
        c_.combo_->setItemData(
            index, QVariant::fromValue(qulonglong(reinterpret_cast<std::uintptr_t>(object))), Qt::UserRole);
    }
    std::intptr_t Tags(int index) const override {
        CheckIndex(index, Count());
        // Tags have a role of their own next to the objects, so an item can carry both. An item
        // without a tag gives 0.
        return static_cast<std::intptr_t>(c_.combo_->itemData(index, Qt::UserRole + 1).value<qlonglong>());
    }
    void PutTag(int index, std::intptr_t tag) override {
        CheckIndex(index, Count());
        c_.combo_->setItemData(index, QVariant::fromValue(qlonglong(tag)), Qt::UserRole + 1);
    }

private:
    TComboBox& c_;
};

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner) {
    combo_ = new QComboBox(this);
    items_ = std::make_unique<ComboItems>(*this);
    SetInnerWidget(combo_);
    SetTabStop(true);
    SetColor(clWindow);
    InitSize(145, 21);
    // Otherwise Qt would add typed text to the list when Enter is pressed.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    SetStyle(csDropDown);
    // activated is sent when the user picks an item, even the one already chosen, and not when the
    // program sets the index.
    QObject::connect(combo_, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        if (OnSelect) OnSelect(this);
        if (OnChange) OnChange(this);
    });
}

TComboBox::~TComboBox() = default;

TStrings& TComboBox::Items() {
    return *items_;
}

int TComboBox::ItemIndex() const {
    if (combo_->isEditable()) {
        const int i = combo_->currentIndex();
        // Typing text that is no item leaves no item selected.
        if (i >= 0 && combo_->itemText(i) != combo_->currentText()) return -1;
        return i;
    }
    return combo_->currentIndex();
}

void TComboBox::SetItemIndex(int index) {
    combo_->blockSignals(true);
    // An index past the end selects nothing, as a negative one does.
    combo_->setCurrentIndex(index < combo_->count() ? index : -1);
    if (index < 0 && combo_->isEditable()) combo_->setEditText(QString());
    combo_->blockSignals(false);
}

void TComboBox::SetStyle(TComboBoxStyle s) {
    style_ = s;
    // Read before the switch: when the box becomes editable Qt creates a new line edit, which
    // needs the text and the length limit put into it.
    const QString keep = combo_->currentText();
    const bool editable = s == csDropDown || s == csSimple;
    combo_->setEditable(editable);
    if (editable && combo_->lineEdit()) {
        combo_->lineEdit()->setText(keep);
        combo_->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : INT_MAX / 2);
        QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (OnChange) OnChange(this);
        });
    }
}

std::string TComboBox::Caption() const {
    return S(combo_->currentText());
}

void TComboBox::SetCaption(const std::string& text) {
    combo_->blockSignals(true);
    if (combo_->isEditable()) {
        // This match ignores case. With an item "Red", the caption "red" finds it, and the edit
        // then shows "red" as given.
        const int i = combo_->findText(Q(text), Qt::MatchFixedString);
        if (i >= 0) combo_->setCurrentIndex(i);
        combo_->setEditText(Q(text));
    } else {
        // A list without an edit can only show one of its items.
        combo_->setCurrentIndex(combo_->findText(Q(text), Qt::MatchFixedString));
    }
    combo_->blockSignals(false);
}

int TComboBox::DropDownCount() const {
    return combo_->maxVisibleItems();
}
void TComboBox::SetDropDownCount(int n) {
    // At least one row stays visible, whatever is asked for.
    combo_->setMaxVisibleItems(std::max(1, n));
}

// Switching sorting off leaves the items in their present order.
void TComboBox::SetSorted(bool v) {
    sorted_ = v;
    if (v) SortItems();
}

void TComboBox::SortItems() {
    std::vector<std::pair<std::string, int>> rows;
    // The old row number travels with each text, so the object and tag can be looked up after
    // sorting.
    for (int i = 0; i < combo_->count(); ++i) rows.emplace_back(S(combo_->itemText(i)), i);
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return items_->CompareStrings(a.first, b.first) < 0;
    });
    // Has to be collected before clear() below, which destroys the item data.
    std::vector<std::pair<QVariant, QVariant>> data;
    for (auto& r : rows)
        data.emplace_back(combo_->itemData(r.second, Qt::UserRole),
                          combo_->itemData(r.second, Qt::UserRole + 1));
    const QString current = combo_->currentText();
    combo_->blockSignals(true);
    combo_->clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        combo_->addItem(Q(rows[i].first));
        combo_->setItemData(int(i), data[i].first, Qt::UserRole);
        combo_->setItemData(int(i), data[i].second, Qt::UserRole + 1);
    }
    // Rows have moved, so what was shown is restored by its text. In a list without an edit, the
    // first of several equal lines is chosen.
    if (combo_->isEditable())
        combo_->setEditText(current);
    else
        combo_->setCurrentIndex(combo_->findText(current));
    combo_->blockSignals(false);
}

void TComboBox::SetMaxLength(int v) {
    // Remembered for a box without a line edit as well; SetStyle applies it once there is one.
    maxLength_ = v;
    if (combo_->lineEdit()) combo_->lineEdit()->setMaxLength(v > 0 ? v : INT_MAX / 2);
}

bool TComboBox::DroppedDown() const {
    return combo_->view() && combo_->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool v) {
    if (v) {
        // Called before the list opens, so the handler can still fill it.
        if (OnDropDown) OnDropDown(this);
        combo_->showPopup();
    } else {
        combo_->hidePopup();
        if (OnCloseUp) OnCloseUp(this);
    }
}

void TComboBox::Clear() {
    items_->Clear();
    // Clearing the items is not relied on to empty the edit, whose text need not be one of them.
    if (combo_->isEditable()) combo_->setEditText(QString());
}

bool TComboBox::WantsDialogKey(Word key) const {
    // While the list is open, Enter and Escape belong to it: they pick an item or close it.
    return DroppedDown() && (key == VK_RETURN || key == VK_ESCAPE);
}

// ---------------------------------------------------------------------------
// TListBox

class TListBox::ListItems : public BoxItems {
public:
    explicit ListItems(TListBox& owner) : BoxItems(owner.sorted_), l_(owner) {}
    int Count() const override { return l_.list_->count(); }
    std::string Get(int index) const override {
        CheckIndex(index, Count());
        return S(l_.list_->item(index)->text());
    }
    void Insert(int index, const std::string& s) override {
        CheckIndex(index, Count() + 1);
        // Changing rows can move Qt's selection, and the flag keeps that from counting as a click.
        // It is a plain flag and not a counter, so code between setting and clearing it must not
        // call another method that clears it.
        l_.programmatic_ = true;
        auto* item = new QListWidgetItem(Q(s));  // owned by the list widget
        l_.list_->insertItem(index, item);
        l_.programmatic_ = false;
    }
    void Delete(int index) override {
        CheckIndex(index, Count());
        l_.programmatic_ = true;
        // takeItem hands the item over to the caller, who has to delete it.
        delete l_.list_->takeItem(index);
        l_.programmatic_ = false;
    }
    void Put(int index, const std::string& s) override {
        CheckIndex(index, Count());
        l_.list_->item(index)->setText(Q(s));
    }
    void Clear() override {
        l_.programmatic_ = true;
        l_.list_->clear();
        l_.programmatic_ = false;
    }
    TObject* Objects(int index) const override {
        CheckIndex(index, Count());
        return reinterpret_cast<TObject*>(l_.list_->item(index)->data(Qt::UserRole).value<qulonglong>());
    }
    void PutObject(int index, TObject* object) override {
        CheckIndex(index, Count());
        l_.list_->item(index)->setData(
            Qt::UserRole, QVariant::fromValue(qulonglong(reinterpret_cast<std::uintptr_t>(object))));
    }
    std::intptr_t Tags(int index) const override {
        CheckIndex(index, Count());
        return static_cast<std::intptr_t>(l_.list_->item(index)->data(Qt::UserRole + 1).value<qlonglong>());
    }
    void PutTag(int index, std::intptr_t tag) override {
        CheckIndex(index, Count());
        l_.list_->item(index)->setData(Qt::UserRole + 1, QVariant::fromValue(qlonglong(tag)));
    }

private:
    TListBox& l_;
};

// Owner drawing: each item is painted by OnDrawItem on the list box's canvas.
class TListBox::Delegate : public QStyledItemDelegate {
public:
    Delegate(TListBox& owner, QObject* parent) : QStyledItemDelegate(parent), l_(owner) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Without a handler, an owner-drawn box still shows its items in the normal way.
        if (l_.style_ == lbStandard || !l_.OnDrawItem) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected) state |= odSelected;
        if (option.state & QStyle::State_HasFocus) state |= odFocused;
        if (!(option.state & QStyle::State_Enabled)) state |= odDisabled;
        TCanvas& c = l_.Canvas();
        // Lends the view's painter to the canvas for this one item. Detach must follow before
        // paint returns, as the painter belongs to the caller.
        c.AttachPainter(painter);
        c.Font().Assign(l_.Font());
        // Background, font and colours are ready before the handler runs, so one that just writes
        // text already gets the highlight right.
        c.Brush().SetColor(state & odSelected ? clHighlight : l_.Color());
        c.Brush().SetStyle(bsSolid);
        c.Font().SetColor(state & odSelected ? clHighlightText : l_.Font().Color());
        const TRect r = FromQRect(option.rect);
        c.FillRect(r);
        l_.OnDrawItem(&l_, index.row(), r, state);
        c.Detach();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Owner-drawn rows take their height from the ItemHeight setting; the width stays Qt's
        // own.
        if (l_.style_ == lbOwnerDrawFixed || l_.style_ == lbOwnerDrawVariable) s.setHeight(l_.itemHeight_);
        return s;
    }

private:
    TListBox& l_;
};

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner) {
    list_ = new QListWidget(this);
    items_ = std::make_unique<ListItems>(*this);
    SetInnerWidget(list_);
    SetTabStop(true);
    SetColor(clWindow);
    InitSize(121, 97);
    // The view does not take ownership of a delegate; having list_ as its parent is what frees it.
    list_->setItemDelegate(new Delegate(*this, list_));
    list_->setUniformItemSizes(true);
    SetMultiSelect(false);
    QObject::connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!programmatic_) Click();
    });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, this, [this] { DblClick(); });
}

TListBox::~TListBox() = default;

TStrings& TListBox::Items() {
    return *items_;
}
int TListBox::Count() const {
    return list_->count();
}

int TListBox::ItemIndex() const {
    return list_->currentRow();
}

void TListBox::SetItemIndex(int index) {
    programmatic_ = true;
    // An index out of range clears the current row. A multi-select box keeps its selected items
    // then, as it does when the current row moves.
    if (index < 0 || index >= list_->count()) {
        list_->setCurrentRow(-1);
        if (!multiSelect_) list_->clearSelection();
    } else {
        list_->setCurrentRow(
            index, multiSelect_ ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
    }
    programmatic_ = false;
}

void TListBox::SetMultiSelect(bool v) {
    multiSelect_ = v;
    // The Qt mode depends on both flags, so the stored extended setting is applied again.
    SetExtendedSelect(extendedSelect_);
}

void TListBox::SetExtendedSelect(bool v) {
    extendedSelect_ = v;
    // Without multi-select the mode is single, whatever v says; v is still stored and counts once
    // multi-select is switched on.
    list_->setSelectionMode(!multiSelect_ ? QAbstractItemView::SingleSelection
                            : v           ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::MultiSelection);
}

bool TListBox::Selected(int index) const {
    if (index < 0 || index >= list_->count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return list_->item(index)->isSelected();
}

void TListBox::SetSelected(int index, bool v) {
    if (index < 0 || index >= list_->count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    programmatic_ = true;
    // In a single-select box the current row follows the selection, so that ItemIndex agrees with
    // it.
    if (!multiSelect_ && v) list_->setCurrentRow(index);
    list_->item(index)->setSelected(v);
    programmatic_ = false;
}

int TListBox::SelCount() const {
    // -1 tells a single-select box from a multi-select box with nothing selected, which gives 0.
    return multiSelect_ ? int(list_->selectedItems().size()) : -1;
}

void TListBox::ClearSelection() {
    programmatic_ = true;
    list_->clearSelection();
    programmatic_ = false;
}

void TListBox::SelectAll() {
    if (!multiSelect_) return;
    programmatic_ = true;
    list_->selectAll();
    programmatic_ = false;
}

void TListBox::SetSorted(bool v) {
    sorted_ = v;
    if (v) SortItems();
}

void TListBox::SortItems() {
    // Holds the items themselves while they are out of the widget. As they are moved and not
    // copied, their objects and tags come along.
    std::vector<QListWidgetItem*> rows;
    programmatic_ = true;
    while (list_->count() > 0) rows.push_back(list_->takeItem(0));
    // A stable sort, so equal lines keep their order, as Add does.
    std::stable_sort(rows.begin(), rows.end(), [&](QListWidgetItem* a, QListWidgetItem* b) {
        return items_->CompareStrings(S(a->text()), S(b->text())) < 0;
    });
    for (auto* r : rows) list_->addItem(r);
    programmatic_ = false;
}

int TListBox::TopIndex() const {
    // A point just inside the top left corner finds the first visible row; an empty list gives 0.
    const QModelIndex i = list_->indexAt(QPoint(2, 2));
    return i.isValid() ? i.row() : 0;
}

void TListBox::SetTopIndex(int index) {
    if (index >= 0 && index < list_->count())
        list_->scrollToItem(list_->item(index), QAbstractItemView::PositionAtTop);
}

int TListBox::ItemHeight() const {
    // An owner-drawn box answers with its setting, others with the first row's measured height,
    // and an empty one with the height of its font.
    if (style_ == lbOwnerDrawFixed || style_ == lbOwnerDrawVariable) return itemHeight_;
    if (list_->count() > 0) return list_->visualItemRect(list_->item(0)).height();
    return QFontMetrics(list_->font()).height();
}

void TListBox::SetItemHeight(int h) {
    itemHeight_ = std::max(1, h);
    // Lays the rows out again, which makes the view ask the delegate for their new height.
    list_->doItemsLayout();
}

void TListBox::SetStyle(TListBoxStyle s) {
    style_ = s;
    // With uniform sizes Qt measures one row and uses it for the rest, which rows of varying
    // height do not allow.
    list_->setUniformItemSizes(s != lbOwnerDrawVariable);
    list_->doItemsLayout();
    list_->viewport()->update();
}

int TListBox::ItemAtPos(TPoint p, bool existing) const {
    // The point is relative to the whole control, while indexAt expects the viewport inside its
    // frame. With a frame of 1 pixel, (5, 1) becomes (4, 0).
    const QPoint vp = list_->viewport()->mapFrom(list_, QPoint(p.X, p.Y));
    const QModelIndex i = list_->indexAt(vp);
    if (i.isValid()) return i.row();
    // Where there is no item, a caller who accepts just existing items gets -1; otherwise the
    // answer is Count, the place for appending.
    return existing ? -1 : list_->count();
}

TRect TListBox::ItemRect(int index) const {
    // An index out of range gives an empty rectangle.
    if (index < 0 || index >= list_->count()) return {};
    return FromQRect(list_->visualItemRect(list_->item(index)));
}

void TListBox::Clear() {
    items_->Clear();
}
