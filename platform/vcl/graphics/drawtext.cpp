// drawtext.cpp — DrawText: the system's formatted text layout (prefixes, tabs, word
// breaks, alignment, ellipses) measured with QFontMetrics, and its drawing on a canvas.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/canvas_surface.h"
#include "platform/vcl/graphics/drawtext_quality.h"

namespace {

struct Line {
    QString text;
    std::vector<int> underlined;  // character indexes in `text`
    int width = 0;
};

class Measure {
public:
    Measure(const QFontMetrics& fm, bool expandTabs) : fm_(fm), tabs_(expandTabs) {
        tabWidth_ = std::max(1, 8 * fm.averageCharWidth());
    }
    // Width of s drawn from x = 0, tabs to the next stop when expanded.
    int Width(const QString& s) const {
        if (!tabs_ || !s.contains('\t')) return fm_.horizontalAdvance(s);
        int x = 0;
        int start = 0;
        for (int i = 0; i <= s.size(); ++i) {
            if (i == s.size() || s[i] == '\t') {
                x += fm_.horizontalAdvance(s.mid(start, i - start));
                if (i < s.size()) x = (x / tabWidth_ + 1) * tabWidth_;
                start = i + 1;
            }
        }
        return x;
    }
    int TabWidth() const { return tabWidth_; }
    bool ExpandTabs() const { return tabs_; }
    const QFontMetrics& Metrics() const { return fm_; }

private:
    const QFontMetrics& fm_;
    bool tabs_;
    int tabWidth_ = 8;
};

// Strips the prefix characters: "&&" gives "&", "&x" gives x (underlined); a lone "&"
// at the end is dropped.
QString StripPrefixes(const QString& s, std::vector<int>& underlined, bool hideUnderline) {
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 >= s.size()) break;
            ++i;
            if (s[i] != '&' && !hideUnderline) underlined.push_back(static_cast<int>(out.size()));
        }
        out += s[i];
    }
    return out;
}

// The position of the last "/" or "\\" in p[start, end), or -1.
int LastSlashBefore(const QString& p, int start, int end) {
    for (int i = end - 1; i >= start; --i)
        if (p[i] == '/' || p[i] == '\\') return i;
    return -1;
}

// Breaks one paragraph into lines no wider than `width` between words. A word that alone
// is too wide is broken inside only with `breakWords`; otherwise it breaks after its last
// slash that fits (a path), and without one its line is wider. The
// spaces where a line breaks are dropped.
std::vector<std::pair<int, int>> WrapParagraph(const QString& p, int width, const Measure& m,
                                               bool breakWords) {
    std::vector<std::pair<int, int>> lines;  // (start, length)
    int start = 0;
    const int n = static_cast<int>(p.size());
    if (n == 0) {
        lines.emplace_back(0, 0);
        return lines;
    }
    while (start < n) {
        int lastBreak = -1;  // a space at which the line may end
        int end = start;
        while (end < n) {
            // Spaces never make a line too wide: a line ending there drops them.
            if (p[end] == ' ') {
                lastBreak = end;
                ++end;
                continue;
            }
            if (m.Width(p.mid(start, end - start + 1)) > width) break;
            ++end;
        }
        if (end >= n) {
            int len = n - start;
            while (len > 0 && p[start + len - 1] == ' ') --len;
            lines.emplace_back(start, len);
            break;
        }
        if (lastBreak > start) {
            int len = lastBreak - start;
            while (len > 0 && p[start + len - 1] == ' ') --len;
            lines.emplace_back(start, len);
            start = lastBreak + 1;
        } else if (breakWords) {
            // One word wider than the line, broken after the last character that fits
            // (at least one), as an edit control does.
            const int len = std::max(1, end - start);
            lines.emplace_back(start, len);
            start += len;
        } else if (const int slash = LastSlashBefore(p, start, end); slash > start) {
            // A path wider than the line wraps after the last slash that fits.
            lines.emplace_back(start, slash + 1 - start);
            start = slash + 1;
            continue;
        } else {
            // One word wider than the line stays whole and makes the line wider.
            int e = end;
            while (e < n && p[e] != ' ') ++e;
            lines.emplace_back(start, e - start);
            start = e;
        }
        while (start < n && p[start] == ' ') ++start;
    }
    return lines;
}

// The line cut down to `width` with "..." at its end.
QString EndEllipsis(const QString& s, int width, const Measure& m) {
    if (m.Width(s) <= width) return s;
    const QString dots = QStringLiteral("...");
    for (int len = static_cast<int>(s.size()) - 1; len >= 0; --len) {
        const QString t = s.left(len) + dots;
        if (m.Width(t) <= width) return t;
    }
    return dots;
}

// A path with its middle replaced by "...", keeping the last component whole when it can.
QString PathEllipsis(const QString& s, int width, const Measure& m) {
    if (m.Width(s) <= width) return s;
    const QString dots = QStringLiteral("...");
    const int slash = static_cast<int>(std::max(s.lastIndexOf('/'), s.lastIndexOf('\\')));
    if (slash < 0) return EndEllipsis(s, width, m);
    const QString tail = s.mid(slash);
    for (int len = slash - 1; len >= 0; --len) {
        const QString t = s.left(len) + dots + tail;
        if (m.Width(t) <= width) return t;
    }
    return EndEllipsis(dots + tail, width, m);
}

}  // namespace

int DrawText(TCanvas& canvas, const std::string& text, TRect& rect, unsigned flags) {
    return DrawTextQuality(canvas, text, rect, flags, TTextQuality::Default);
}

int DrawTextQuality(TCanvas& canvas, const std::string& text, TRect& rect, unsigned flags,
                    TTextQuality quality) {
    QFont font = canvas.Font().ToQFont();
    if (quality == TTextQuality::Antialiased) font.setStyleStrategy(QFont::PreferAntialias);
    if (quality == TTextQuality::NonAntialiased) font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(font);
    const Measure m(fm, (flags & DT_EXPANDTABS) != 0);
    const int lineHeight = fm.height() + ((flags & DT_EXTERNALLEADING) ? fm.leading() : 0);
    const int boxWidth = rect.Width();
    QString all = QString::fromStdString(text);

    // Paragraphs.
    QStringList paragraphs;
    if (flags & DT_SINGLELINE) {
        all.remove('\r');
        all.remove('\n');
        paragraphs << all;
    } else {
        all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        all.replace('\r', '\n');
        paragraphs = all.split('\n');
        // A final line break starts no new line.
        if (paragraphs.size() > 1 && paragraphs.back().isEmpty()) paragraphs.removeLast();
    }

    std::vector<Line> lines;
    for (const QString& raw : paragraphs) {
        std::vector<int> underlined;
        const QString p =
            (flags & DT_NOPREFIX) ? raw : StripPrefixes(raw, underlined, (flags & DT_HIDEPREFIX) != 0);
        std::vector<std::pair<int, int>> pieces;
        if ((flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE))
            pieces = WrapParagraph(p, std::max(boxWidth, 1), m, (flags & DT_EDITCONTROL) != 0);
        else
            pieces.emplace_back(0, static_cast<int>(p.size()));
        for (const auto& [start, len] : pieces) {
            Line line;
            line.text = p.mid(start, len);
            for (int u : underlined)
                if (u >= start && u < start + len) line.underlined.push_back(u - start);
            if (flags & DT_PATH_ELLIPSIS)
                line.text = PathEllipsis(line.text, boxWidth, m);
            else if (flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
                line.text = EndEllipsis(line.text, boxWidth, m);
            line.width = m.Width(line.text);
            lines.push_back(std::move(line));
        }
    }
    if (text.empty()) lines.clear();

    const int textHeight = lines.empty() ? ((flags & DT_SINGLELINE) ? lineHeight : 0)
                                         : lineHeight * static_cast<int>(lines.size());
    int maxWidth = 0;
    for (const Line& l : lines) maxWidth = std::max(maxWidth, l.width);

    if (flags & DT_CALCRECT) {
        rect.Right = rect.Left + maxWidth;
        rect.Bottom = rect.Top + textHeight;
        return textHeight;
    }

    // Vertical placement applies to single lines only, as the system does.
    int y = rect.Top;
    if (flags & DT_SINGLELINE) {
        if (flags & DT_VCENTER)
            y = rect.Top + (rect.Height() - textHeight) / 2;
        else if (flags & DT_BOTTOM)
            y = rect.Bottom - textHeight;
    }
    const int top = y;

    CanvasSurface s(canvas);
    if (s.painter() != nullptr) {
        QPainter& p = *s.painter();
        if (!(flags & DT_NOCLIP)) p.setClipRect(ToQRect(rect), Qt::IntersectClip);
        const bool opaque = canvas.Brush().Style() != bsClear && canvas.BkMode() == OPAQUE;
        QFont underlineFont = font;
        underlineFont.setUnderline(true);
        for (const Line& l : lines) {
            int x = rect.Left;
            if (flags & DT_CENTER)
                x = rect.Left + (boxWidth - l.width) / 2;
            else if (flags & DT_RIGHT)
                x = rect.Right - l.width;
            if (opaque) p.fillRect(QRect(x, y, l.width, lineHeight), ToQColor(canvas.Brush().Color()));
            p.setPen(ToQColor(canvas.Font().Color()));
            // Draw piece by piece so that tabs land on their stops and prefixed characters
            // get their underline.
            int cx = x;
            for (int i = 0; i < l.text.size(); ++i) {
                const QChar ch = l.text[i];
                if (ch == '\t' && m.ExpandTabs()) {
                    cx = x + ((cx - x) / m.TabWidth() + 1) * m.TabWidth();
                    continue;
                }
                const bool under =
                    std::find(l.underlined.begin(), l.underlined.end(), i) != l.underlined.end();
                p.setFont(under ? underlineFont : font);
                // Runs of plain characters are drawn together to keep Qt's shaping.
                int j = i;
                QString run;
                if (under) {
                    run = ch;
                } else {
                    while (j < l.text.size() && !(l.text[j] == '\t' && m.ExpandTabs()) &&
                           std::find(l.underlined.begin(), l.underlined.end(), j) == l.underlined.end())
                        run += l.text[j++];
                    i = j - 1;
                }
                p.drawText(cx, y + fm.ascent(), run);
                cx += fm.horizontalAdvance(run);
            }
            y += lineHeight;
        }
    }
    if ((flags & DT_VCENTER) || (flags & DT_BOTTOM)) return top - rect.Top + textHeight;
    return textHeight;
}
