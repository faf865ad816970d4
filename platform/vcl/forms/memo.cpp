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
// Lines added at the end while the lines are being updated (BeginUpdate … EndUpdate) go into the
// document as one change when the update ends, or before anything else reads or changes them: the
// memo then lays out none of them until it shows them.
//
// A change made through the lines is the program's, not the user's: it is no undo step (the
// document would otherwise keep every line ever added, and every line dropped, on its undo stack)
// and the user's own undo history starts again after it.
class TMemo::MemoLines : public TStrings {
public:
    explicit MemoLines(TMemo& memo) : memo_(memo) {}
    int Count() const override { return DocumentCount() + pendingCount_; }
    std::string Get(int index) const override {
        FlushPending();
        CheckIndex(index, Count());
        return S(Doc()->findBlockByNumber(index).text());
    }
    void Insert(int index, const std::string& s) override {
        const int count = Count();
        CheckIndex(index, count + 1);
        if (index == count && UpdateCount() > 0) {
            if (pendingCount_ == 0) pendingAfterLine_ = count > 0 && !LastLineEmpty();
            AppendLineText(pending_, pendingAfterLine_, s);
            ++pendingCount_;
            return;
        }
        FlushPending();
        LineEdit edit(Doc());
        QTextCursor& c = edit.Cursor();
        if (index < count) {
            c.setPosition(Doc()->findBlockByNumber(index).position());
            c.insertText(Q(s) + '\n');
            return;
        }
        c.movePosition(QTextCursor::End);
        QString text;
        bool afterLine = count > 0 && !LastLineEmpty();
        AppendLineText(text, afterLine, s);
        c.insertText(text);
    }
    void Delete(int index) override {
        FlushPending();
        const int count = Count();
        CheckIndex(index, count);
        if (count == 1) {
            Clear();
            return;
        }
        LineEdit edit(Doc());
        QTextCursor& c = edit.Cursor();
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
        FlushPending();
        const int count = Count();
        CheckIndex(index, count);
        if (index == count - 1) {
            // The last line decides the final line break.
            Delete(index);
            Insert(index, s);
            return;
        }
        const QTextBlock block = Doc()->findBlockByNumber(index);
        LineEdit edit(Doc());
        QTextCursor& c = edit.Cursor();
        c.setPosition(block.position());
        c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        c.insertText(Q(s));
    }
    void Clear() override {
        DropPending();
        memo_.edit_->setPlainText(QString());
    }
    void DropPending() {
        pending_.clear();
        pendingCount_ = 0;
    }
    // The lines added during an update go into the document.
    void FlushPending() const {
        if (pendingCount_ == 0) return;
        const QString text = std::move(pending_);
        pending_.clear();
        pendingCount_ = 0;
        LineEdit edit(Doc());
        edit.Cursor().movePosition(QTextCursor::End);
        edit.Cursor().insertText(text);
    }

protected:
    void SetUpdateState(bool updating) override {
        if (!updating) FlushPending();
    }

private:
    // One change of the lines: kept off the undo stack, and made as one edit block, so the cursor
    // does not lay out the line it ends on (the memo lays out the lines it shows, when it shows them).
    class LineEdit {
    public:
        explicit LineEdit(QTextDocument* doc) : doc_(doc), undo_(doc->isUndoRedoEnabled()), cursor_(doc) {
            doc_->setUndoRedoEnabled(false);
            cursor_.beginEditBlock();
        }
        ~LineEdit() {
            cursor_.endEditBlock();
            doc_->setUndoRedoEnabled(undo_);
        }
        LineEdit(const LineEdit&) = delete;
        LineEdit& operator=(const LineEdit&) = delete;
        QTextCursor& Cursor() { return cursor_; }

    private:
        QTextDocument* doc_;
        bool undo_;
        QTextCursor cursor_;
    };
    // The text that adds line `s` at the end of a text whose last line is not empty (`afterLine`)
    // or that is empty or ends in an empty line; `afterLine` then says the same of the new end.
    static void AppendLineText(QString& text, bool& afterLine, const std::string& s) {
        if (afterLine) text += '\n';
        text += Q(s);
        if (s.empty()) text += '\n';
        afterLine = !s.empty();
    }
    int DocumentCount() const {
        const QTextDocument* doc = Doc();
        int n = doc->blockCount();
        if (doc->lastBlock().text().isEmpty()) --n;
        return n;
    }
    bool LastLineEmpty() const { return Doc()->findBlockByNumber(DocumentCount() - 1).text().isEmpty(); }
    QTextDocument* Doc() const { return memo_.edit_->document(); }
    TMemo& memo_;
    mutable QString pending_;
    mutable int pendingCount_ = 0;
    bool pendingAfterLine_ = false;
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
    lines_->FlushPending();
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
    lines_->DropPending();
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
