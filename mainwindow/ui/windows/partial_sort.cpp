// partial_sort.cpp — the partial file-name sort window's controls and handlers.
#include "mainwindow/ui/windows/partial_sort.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>

#include "core/base/bitmap_helpers.h"
#include "mainwindow/model/sort_orders.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// Lets the user choose which part of a file name is used for sorting, with sample names on the
// left and the resulting parts on the right. The part can be set by start and length in two spin
// edits or by selecting text in the samples. Both ways end in HighlightSlices, which marks the
// part in each sample and refills the right-hand list. Two counters stop the two ways from
// triggering each other: busy_ mutes SelectionChanged while code alters the samples, and guard_
// mutes HighlightSlices while a selection is being written to the spin edits.
constexpr const char* kFixedFont = "Liberation Mono";

// With a fixed-width font and no wrapping, the same character position lines up in all names.
TMemo* SampleBox(TFZarnellPartial* f, TWinControl* parent, const char* name, int left, int top, int width) {
    auto* memo = NewControl<TMemo>(f, parent, name, left, top, width, 260);
    memo->SetReadOnly(true);
    memo->SetWordWrap(false);
    memo->SetScrollBars(ssBoth);
    memo->Font().SetName(kFixedFont);
    memo->Font().SetSize(10);
    return memo;
}

TLabel* MakeLabel(TFZarnellPartial* f, TWinControl* parent, const char* name, int left, int top,
                  const char* text) {
    auto* label = NewControl<TLabel>(f, parent, name, left, top, 200, 16);
    label->SetCaption(text);
    return label;
}

// Both spin edits use the range 1 to 80, so neither a start nor a length of zero can be entered.
TSpinEdit* Spin(TFZarnellPartial* f, TWinControl* parent, const char* name, int left, int top) {
    auto* spin = NewControl<TSpinEdit>(f, parent, name, left, top, 60, 22);
    spin->SetMinValue(1);
    spin->SetMaxValue(80);
    spin->SetValue(3);
    return spin;
}

}  // namespace

TFZarnellPartial::TFZarnellPartial(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellPartial");
    SetCaption("Enter Partial FileName Sort Options");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(560);
    SetClientHeight(400);
    PMain = NewControl<TPanel>(this, this, "PMain", 0, 0, 560, 400);
    PMain->SetAlign(alClient);
    PMain->SetBevelOuter(bvNone);
    PMain->SetShowCaption(false);
    PSamples = NewControl<TPanel>(this, PMain, "PSamples", 8, 8, 544, 300);
    PSamples->SetBevelOuter(bvNone);
    PSamples->SetShowCaption(false);
    PSamples->SetColor(core::BlendColors(PMain->Color(), clWhite, 50));
    LSamples = MakeLabel(this, PSamples, "LSamples", 8, 4, "Example Filenames:");
    RichEdit1 = SampleBox(this, PSamples, "RichEdit1", 8, 24, 320);
    LSlices = MakeLabel(this, PSamples, "LSlices", 340, 4, "Partial filename used for sorting");
    Memo2 = SampleBox(this, PSamples, "Memo2", 340, 24, 196);
    LStart = MakeLabel(this, PMain, "LStart", 16, 320, "Start Position:");
    SEStart = Spin(this, PMain, "SEStart", 130, 316);
    LLength = MakeLabel(this, PMain, "LLength", 210, 320, "Partial filename size");
    SELength = Spin(this, PMain, "SELength", 350, 316);
    BOk = NewControl<TButton>(this, PMain, "BOk", 370, 360, 85, 28);
    BOk->SetCaption("Apply");
    BOk->SetModalResult(mrOk);
    BOk->SetDefault(true);
    BCancel = NewControl<TButton>(this, PMain, "BCancel", 465, 360, 85, 28);
    BCancel->SetCaption("Cancel");
    BCancel->SetModalResult(mrCancel);
    BCancel->SetCancel(true);

    // Attached only after both spin edits exist and have their first value, since HighlightSlices
    // reads the two of them together.
    SEStart->OnChange = [this](TObject*) { HighlightSlices(); };
    SELength->OnChange = [this](TObject*) { HighlightSlices(); };
    // Uses the Qt signal of the inner editor. That editor is also the context object, so the
    // connection ends with it.
    QObject::connect(RichEdit1->QtEdit(), &QPlainTextEdit::selectionChanged, RichEdit1->QtEdit(),
                     [this] { SelectionChanged(); });
    RichEdit1->OnMouseMove = [this](TObject*, TShiftState, int, int) {
        if (!RichEdit1->Focused()) RichEdit1->SetFocus();
    };
}

TFZarnellPartial::~TFZarnellPartial() = default;

// An empty list of names skips the clearing, so the samples are then added after whatever the box
// already holds.
void TFZarnellPartial::LoadSamples(const std::vector<std::string>& names) {
    const std::vector<std::string> samples = PartialSamples(names);
    longest_ = 0;
    for (const auto& s : samples) longest_ = std::max(longest_, static_cast<int>(s.size()));
    // Filling the box can raise selection signals; without the counter SelectionChanged would
    // overwrite the spin edits with a selection the user never made.
    ++busy_;
    if (!names.empty()) RichEdit1->Lines().Clear();
    for (const auto& s : samples) RichEdit1->Lines().Add(s);
    RichEdit1->SetSelStart(0);
    --busy_;
    HighlightSlices();
}

// Rebuilds everything from the two spin values: clears the old marks, marks each line anew,
// refills the list and selects the first marked part. It does nothing while guard_ is up.
void TFZarnellPartial::HighlightSlices() {
    if (guard_ > 0) return;
    ++busy_;
    QPlainTextEdit* edit = RichEdit1->QtEdit();
    QTextDocument* doc = edit->document();
    QTextCursor all(doc);
    // Groups all format changes into one edit of the document; it must be matched by endEditBlock
    // below.
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setForeground(Qt::black);
    plain.setFontWeight(QFont::Normal);
    // Removes the marks of the previous run, which would otherwise stay beside the new ones.
    // Merging changes only colour and weight and keeps the font.
    all.mergeCharFormat(plain);
    const int start = SEStart->Value();
    const int length = SELength->Value();
    std::vector<std::string> slices;
    QTextCharFormat marked;
    marked.setForeground(Qt::blue);
    marked.setFontWeight(QFont::Bold);
    int firstFrom = -1, firstCount = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const std::string line = block.text().toStdString();
        if (line.empty()) continue;
        // Added before the span is tested, so a name too short to be marked still has its row in
        // the list. Empty lines were skipped above and get none.
        slices.push_back(PartialSlice(line, start, length));
        const SliceSpan span = HighlightSpan(static_cast<int>(line.size()), start, length);
        if (span.count <= 0) continue;
        QTextCursor c(doc);
        // The column counts within the line and block.position() within the document. For a line
        // starting at 20 with column 2 and count 3, the cursor runs from 22 to 25.
        c.setPosition(block.position() + span.column);
        c.setPosition(block.position() + span.column + span.count, QTextCursor::KeepAnchor);
        c.mergeCharFormat(marked);
        if (firstFrom < 0) {
            firstFrom = block.position() + span.column;
            firstCount = span.count;
        }
    }
    all.endEditBlock();
    Memo2->Lines().BeginUpdate();
    Memo2->Lines().Clear();
    for (const auto& s : slices) Memo2->Lines().Add(s);
    Memo2->Lines().EndUpdate();
    Memo2->SetSelStart(0);
    // If no line was marked, firstFrom is still -1 and the selection stays as it is. This has to
    // happen before busy_ drops, or the new selection would be taken for one made by the user.
    if (firstFrom >= 0) {
        QTextCursor c(doc);
        c.setPosition(firstFrom);
        c.setPosition(firstFrom + firstCount, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    }
    --busy_;
}

void TFZarnellPartial::SelectionChanged() {
    if (busy_ > 0) return;
    const QTextCursor c = RichEdit1->QtEdit()->textCursor();
    QTextDocument* doc = RichEdit1->QtEdit()->document();
    const QTextBlock first = doc->findBlock(c.selectionStart());
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    // Each end is measured from the start of its own line. A selection from 22 to 45 over lines
    // starting at 20 and 40 gives columns 2 and 5. Across lines the end column can be smaller than
    // the start column.
    const int startColumn = c.selectionStart() - first.position();
    const int endColumn = c.selectionEnd() - last.position();
    const PartialSlicePick pick = SliceFromSelection(startColumn, endColumn);
    // Each SetValue can fire OnChange; the first would redraw with the new start and the old
    // length. With guard_ up both are stored quietly, and the one call below, made after it drops,
    // draws the final pair.
    ++guard_;
    SEStart->SetValue(pick.start);
    SELength->SetValue(pick.length);
    --guard_;
    HighlightSlices();
}

// Line and columns count from zero and the end is exclusive, so 2 and 5 select three characters.
// An unknown line is ignored, but the columns are not checked. As busy_ is not raised, the
// selection passes through SelectionChanged just as one by the user does.
void TFZarnellPartial::SelectInSamples(int line, int from, int to) {
    QTextDocument* doc = RichEdit1->QtEdit()->document();
    const QTextBlock block = doc->findBlockByNumber(line);
    if (!block.isValid()) return;
    QTextCursor c(doc);
    c.setPosition(block.position() + from);
    c.setPosition(block.position() + to, QTextCursor::KeepAnchor);
    RichEdit1->QtEdit()->setTextCursor(c);
}

}  // namespace mainwindow
