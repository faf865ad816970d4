// memo.cpp — TMemo over its Qt widget.
#include "platform/vcl/forms/stdctrls.h"

#include <QPlainTextEdit>
#include <algorithm>

#include "platform/vcl/forms/std_controls_shared.h"

using namespace stdctrls_detail;

class TMemo::MemoLines : public TStrings {
public:
    explicit MemoLines(TMemo& memo) : memo_(memo) {}
    int Count() const override { return static_cast<int>(Read().size()); }
    std::string Get(int index) const override {
        const auto lines = Read();
        CheckIndex(index, static_cast<int>(lines.size()));
        return S(lines[index]);
    }
    void Insert(int index, const std::string& s) override {
        auto lines = Read();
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
        if (text.endsWith('\n')) text.chop(1);
        return text.split('\n');
    }
    // An empty last line is kept by a line break after it, which Read takes off again.
    void Write(const QStringList& lines) {
        QString text = lines.join('\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) text += '\n';
        memo_.edit_->setPlainText(text);
    }
    TMemo& memo_;
};

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) {
    edit_ = new QPlainTextEdit(this);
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
