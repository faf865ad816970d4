// memo.cpp — TMemo over its Qt widget.
#include "platform/vcl/forms/stdctrls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "platform/vcl/forms/std_controls_shared.h"

using namespace stdctrls_detail;

// The lines live in the text document itself, one block each, so adding, changing or removing
// a line touches that line only: a memo that gets a line per event (a history, a log) costs time
// in proportion to what is added, not to what it already holds. The text is the lines joined by
// line breaks, with one more line break when the last line is empty (an empty memo has no line).
class TMemo::MemoLines : public TStrings {
public:
    explicit MemoLines(TMemo& memo) : memo_(memo) {}
    int Count() const override {
        const QTextDocument* doc = Doc();
        int n = doc->blockCount();
        if (doc->lastBlock().text().isEmpty()) --n;
        return n;
    }
    std::string Get(int index) const override {
        CheckIndex(index, Count());
        return S(Doc()->findBlockByNumber(index).text());
    }
    void Insert(int index, const std::string& s) override {
        const int count = Count();
        CheckIndex(index, count + 1);
        QTextCursor c(Doc());
        if (index < count) {
            c.setPosition(Doc()->findBlockByNumber(index).position());
            c.insertText(Q(s) + '\n');
            return;
        }
        c.movePosition(QTextCursor::End);
        QString text;
        if (count > 0 && !Doc()->findBlockByNumber(count - 1).text().isEmpty()) text += '\n';
        text += Q(s);
        if (s.empty()) text += '\n';
        c.insertText(text);
    }
    void Delete(int index) override {
        const int count = Count();
        CheckIndex(index, count);
        if (count == 1) {
            Clear();
            return;
        }
        QTextCursor c(Doc());
        if (index < count - 1) {
            c.setPosition(Doc()->findBlockByNumber(index).position());
            c.setPosition(Doc()->findBlockByNumber(index + 1).position(), QTextCursor::KeepAnchor);
        } else {
            // The last line goes with the line break before it; an empty line left last keeps its own.
            const QTextBlock before = Doc()->findBlockByNumber(index - 1);
            c.setPosition(before.position() + before.length() - 1 + (before.text().isEmpty() ? 1 : 0));
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        c.removeSelectedText();
    }
    void Put(int index, const std::string& s) override {
        const int count = Count();
        CheckIndex(index, count);
        if (index == count - 1) {
            // The last line decides the final line break.
            Delete(index);
            Insert(index, s);
            return;
        }
        const QTextBlock block = Doc()->findBlockByNumber(index);
        QTextCursor c(Doc());
        c.setPosition(block.position());
        c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        c.insertText(Q(s));
    }
    void Clear() override { memo_.edit_->setPlainText(QString()); }

private:
    QTextDocument* Doc() const { return memo_.edit_->document(); }
    TMemo& memo_;
};

namespace {

// The middle button pastes the window system's selection. When no program holds one, Qt's text
// edit dereferences what it gets back and the program crashes; with nothing to paste the click
// is taken here instead.
class EmptySelectionPasteGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton) {
            const QClipboard* clipboard = QGuiApplication::clipboard();
            const QMimeData* selection = clipboard && clipboard->supportsSelection()
                                             ? clipboard->mimeData(QClipboard::Selection)
                                             : nullptr;
            if (clipboard && clipboard->supportsSelection() && (!selection || selection->formats().isEmpty()))
                return true;
        }
        return QObject::eventFilter(watched, e);
    }
};

}  // namespace

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) {
    edit_ = new QPlainTextEdit(this);
    edit_->viewport()->installEventFilter(new EmptySelectionPasteGuard(edit_));  // owned by the edit
    lines_ = std::make_unique<MemoLines>(*this);
    SetInnerWidget(edit_);
    SetTabStop(true);
    SetColor(clWindow);
    InitSize(185, 89);
    edit_->setTabChangesFocus(true);
    SetScrollBars(ssNone);
    SetWordWrap(true);
    QObject::connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        if (maxLength_ > 0 && edit_->toPlainText().size() > maxLength_) {
            QString t = edit_->toPlainText().left(maxLength_);
            edit_->setPlainText(t);
            edit_->moveCursor(QTextCursor::End);
            return;
        }
        if (OnChange) OnChange(this);
    });
}

TMemo::~TMemo() = default;

TStrings& TMemo::Lines() {
    return *lines_;
}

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
    SetWordWrap(wordWrap_);
}

void TMemo::SetWordWrap(bool v) {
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
    c.setPosition(start);
    c.setPosition(std::clamp(start + std::max(0, v), 0, int(edit_->document()->characterCount() - 1)),
                  QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

void TMemo::SelectAll() {
    edit_->selectAll();
}

void TMemo::SetAlignment(TAlignment a) {
    alignment_ = a;
    QTextOption opt = edit_->document()->defaultTextOption();
    opt.setAlignment(a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
    edit_->document()->setDefaultTextOption(opt);
}

// ---------------------------------------------------------------------------
