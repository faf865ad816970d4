// novice_hint_markup.cpp — parsing the markup of rich novice hint texts.
#include "controls/hints/novice_hint_markup.h"

#include <QList>
#include <QString>

namespace controls {

namespace {

// Turns hint text with in-band style codes into plain text and styled runs over it. Text is
// decoded to code points so that each code is a single element; one pass drops the codes and maps
// input positions to plain ones, and a second pairs openings with closings. Run offsets therefore
// count code points, not bytes of the returned UTF-8.
std::u32string Decode(const std::string& utf8) {
    const QList<uint> ucs = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4();
    return std::u32string(ucs.begin(), ucs.end());
}

std::string Encode(const std::u32string& text) {
    return QString::fromUcs4(text.data(), qsizetype(text.size())).toStdString();
}

// Line breaks stay in the text and may lie inside a run, but a run never starts or ends on one.
bool IsPlain(char32_t c) {
    return !IsHintMarkupChar(c) && c != U'\r' && c != U'\n';
}

}  // namespace

std::string HintMarkup(THintMarkupCode code) {
    const char32_t c = kHintMarkupBase + char32_t(code);
    return Encode(std::u32string(1, c));
}

bool IsHintMarkupChar(char32_t c) {
    return c >= kHintMarkupBase + hmBoldOn && c <= kHintMarkupBase + hmGreenOff;
}

TParsedHint ParseHintMarkup(const std::string& utf8) {
    const std::u32string in = Decode(utf8);
    const int n = int(in.size());
    // clean[i]: the index in the plain text of character i (codes: the index of the next kept one).
    std::vector<int> clean(std::size_t(n) + 1);
    std::u32string out;
    for (int i = 0; i < n; ++i) {
        clean[std::size_t(i)] = int(out.size());
        if (!IsHintMarkupChar(in[std::size_t(i)])) out.push_back(in[std::size_t(i)]);
    }
    clean[std::size_t(n)] = int(out.size());

    // With no plain character left this gives the text length, so a run opened there comes out
    // empty.
    auto startAt = [&](int pos) {
        for (int i = pos; i < n; ++i)
            if (IsPlain(in[std::size_t(i)])) return clean[std::size_t(i)];
        return int(out.size());
    };
    // The + 1 makes the end exclusive: for "Hi", CR and then a closing code, it returns 2.
    auto endAt = [&](int pos) {
        for (int i = pos; i >= 0; --i)
            if (IsPlain(in[std::size_t(i)])) return clean[std::size_t(i)] + 1;
        return 0;
    };

    TParsedHint result;
    // A closing code does not reset its start, so a second one without a new opening reuses the
    // old position.
    int boldStart = 0, size8 = 0, size12 = 0, size18 = 0, colourStart = 0;
    for (int i = 0; i < n; ++i) {
        const char32_t c = in[std::size_t(i)];
        if (!IsHintMarkupChar(c)) continue;
        const int code = int(c - kHintMarkupBase);
        // Relies on the codes alternating on and off from hmBoldOn: 0xCB is 2 away and opens, 0xCC
        // is 3 away and closes.
        const bool opening = (code - hmBoldOn) % 2 == 0;
        if (opening) {
            const int s = startAt(i);
            switch (code) {
                case hmBoldOn:
                    boldStart = s;
                    break;
                case hmSize8On:
                    size8 = s;
                    break;
                case hmSize12On:
                    size12 = s;
                    break;
                case hmSize18On:
                    size18 = s;
                    break;
                default:
                    colourStart = s;
                    break;
            }
            continue;
        }
        THintRun run;
        run.end = endAt(i);
        switch (code) {
            case hmBoldOff:
                run.kind = THintRunKind::Bold, run.start = boldStart;
                break;
            case hmSize8Off:
                run.kind = THintRunKind::Size, run.size = 8, run.start = size8;
                break;
            case hmSize12Off:
                run.kind = THintRunKind::Size, run.size = 12, run.start = size12;
                break;
            case hmSize18Off:
                run.kind = THintRunKind::Size, run.size = 18, run.start = size18;
                break;
            default: {
                // The order must match the colour codes in the enum: hmWhiteOff gives (0xD6 -
                // 0xD2) / 2 = 2, clWhite.
                static const TColor colours[] = {clRed, clBlack, clWhite, clYellow, clBlue, clGreen};
                run.kind = THintRunKind::Color;
                run.color = colours[(code - hmRedOff) / 2];
                run.start = colourStart;
                break;
            }
        }
        // Drops pairs with nothing between them, whose start is at or past their end. Runs are
        // stored in the order of their closing codes, not of their starts.
        if (run.end > run.start) result.runs.push_back(run);
    }
    result.text = Encode(out);
    return result;
}

}  // namespace controls
