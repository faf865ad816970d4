// question_dialog_layout.cpp — caption syntax, text preparation and the layout loop.
#include "core/ui/question_dialog_layout.h"

#include <algorithm>

#include "core/base/text_helpers.h"

namespace core {

// Works out the geometry of the question dialog as plain numbers, without touching a window.
// LayoutMultiAsk parses the raw button arguments itself but takes its two texts as they come, so
// PrepareMultiAskText has to run on them first. It measures through the caller's functions,
// repeats the text layout with wider wrapping while the window is too tall, and places the button
// row last, because that needs the final width and height. The button marks are read in a fixed
// order, so "-+Ok" makes a Cancel button that shows "+Ok".
MultiAskButton ParseButtonCaption(const std::string& text) {
    MultiAskButton b;
    b.Present = !text.empty();
    std::string s = text;
    if (!s.empty() && s[0] == '@') {
        s.erase(0, 1);
        b.Enabled = false;
    }
    if (const auto bar = s.find('|'); bar != std::string::npos) {
        b.Hint = s.substr(bar + 1);
        b.ShowHint = !b.Hint.empty();
        s.erase(bar);
    }
    // Taken before the two marks go, so "+" and "-" count in the width: "@+&Yes|Go on" is measured
    // as "+&Yes" but shown as " &Yes ".
    b.WidthText = s;
    if (!s.empty() && s[0] == '+') {
        s.erase(0, 1);
        b.Focus = true;
    }
    if (!s.empty() && s[0] == '-') {
        s.erase(0, 1);
        b.Cancel = true;
    }
    b.Caption = " " + s + " ";
    return b;
}

std::string PrepareMultiAskText(const std::string& text) {
    std::string s;
    s.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        s += text[i];
        // A carriage return at the very end gets no line feed; the trimming below removes it
        // anyway, so "a\rb\r" becomes "a\r\nb".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] != '\n') s += '\n';
    }
    // Control characters go from both ends; blanks stay.
    auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20; };
    std::size_t first = 0, last = s.size();
    while (first < last && control(s[first])) ++first;
    while (last > first && control(s[last - 1])) --last;
    // Paths stay as they are written; a long one wraps at its slashes when drawn.
    return s.substr(first, last - first);
}

MultiAskLayout LayoutMultiAsk(const MultiAskLayoutInput& in, const MultiAskMeasure& measure) {
    using D = MultiAskDesign;
    MultiAskLayout out;
    // A count of 0 or less is laid out as one button, a count above six as six.
    const int count = std::clamp(in.ButtonCount, 1, kMultiAskMaxButtons);
    const bool hasShort = !in.ShortText.empty();
    const bool hasLong = !in.LongText.empty();
    out.MoreLessVisible = hasShort && hasLong;
    out.MoreLess = D::MoreLess;
    out.Icon = D::Icon;

    // Button widths, from the caption with its "+" or "-" still in front.
    const int extra = count <= 3 ? 40 : count == 4 ? 30 : 20;
    int sum = 0;
    for (int i = 0; i < kMultiAskMaxButtons; ++i) {
        out.Buttons[i] = ParseButtonCaption(i < count ? in.Buttons[i] : std::string());
        // The two extra blanks stand for those around the caption, and the padding shrinks as
        // buttons are added: a text 50 wide gives 90 among three buttons and 70 among five.
        out.ButtonWidths[i] =
            out.Buttons[i].Present ? measure.ButtonTextWidth(out.Buttons[i].WidthText + "  ") + extra : 0;
        sum += out.ButtonWidths[i];
    }
    if (count == 1) {
        out.Buttons[0].Cancel = true;
        out.Buttons[0].Default = true;
    }

    // Margins the labels keep at the right, from the design.
    const int longLeft = D::LongLabel.Left;
    const int longMargin = D::ClientWidth - D::LongLabel.Width() - D::LongLabel.Left;
    const int shortMargin = D::ClientWidth - D::ShortLabel.Width() - D::ShortLabel.Left;
    // The 50 covers the five 10-pixel gaps of a full row of six, so the row fits whatever the
    // texts need.
    int clientWidth = std::max(D::ClientWidth, sum + 50);

    auto size = [](const std::function<TSize(const std::string&, int)>& f, const std::string& text,
                   int width) { return text.empty() ? TSize{} : f(text, width); };

    int wrap = measure.ScreenWidth / 3;
    for (;;) {
        ++out.Passes;
        out.WrapWidth = wrap;
        // These widths come from the wrap limit; the heights below are measured again at the real
        // label widths, which are larger when the buttons or the other text widen the window.
        out.LongTextWidth = size(measure.LongTextSize, in.LongText, wrap).cx;
        out.ShortTextWidth = size(measure.ShortTextSize, in.ShortText, wrap).cx;
        const int needed = std::max(out.LongTextWidth + 8 + longLeft + longMargin,
                                    out.ShortTextWidth + 8 + D::ShortLabel.Left + shortMargin);
        const int newWidth = std::max(needed, clientWidth);

        // The short label takes the long label's place before it moves into its frame.
        const int longWidth = newWidth - longLeft - longMargin;
        const int shortWidth = newWidth - longLeft - shortMargin;
        const int longHeight = size(measure.LongTextSize, in.LongText, longWidth).cy;
        const int shortHeight = size(measure.ShortTextSize, in.ShortText, shortWidth).cy;

        const int gap = hasLong ? 20 : 0;
        const int less = out.MoreLessVisible ? 20 : 0;
        out.FoldStepBase = longHeight + 15;
        // The label's height also reserves the button row below the text: with both texts shown
        // and a long text 60 high it is 75 + 20 + 30 + 20 = 145.
        const int longLabelHeight = out.FoldStepBase + gap + D::ButtonHeight + less;

        out.ShortFrameVisible = false;
        out.ShortFrame = Bounds(113, D::LongLabel.Top, 105, 0);
        int shortOffset = 0;
        if (shortHeight > 0) {
            out.ShortFrameVisible = true;
            out.ShortFrame = Bounds(longLeft - 24, D::LongLabel.Top - 8, shortWidth + 48, shortHeight + 38);
            out.ShortLabel = Bounds(10, 5, shortWidth, shortHeight);
            if (out.MoreLessVisible)
                out.MoreLess = Bounds(out.ShortFrame.Left, out.ShortFrame.Bottom + 4, D::MoreLess.Width(),
                                      D::MoreLess.Height());
            shortOffset = 16;
        } else {
            // Moved once: the original moved it again on every pass of the loop.
            out.Icon = Bounds(D::Icon.Left + 4, D::Icon.Top, D::Icon.Width(), D::Icon.Height());
        }
        out.PanelHeight = out.ShortFrame.Height() + D::LongLabel.Top + longLabelHeight;
        out.LongLabel = Bounds(longLeft, out.ShortFrame.Top + out.ShortFrame.Height() + shortOffset + less,
                               longWidth, longLabelHeight);
        clientWidth = newWidth;
        // With a screen width of 1024 the wrap goes 341, 491, 641, 791, 941 and then stops, even
        // if the window is still taller than wide.
        if (clientWidth < out.PanelHeight && wrap + 150 <= measure.ScreenWidth) {
            wrap += 150;
            continue;
        }
        break;
    }
    out.ClientWidth = clientWidth;

    // The button row: centred in the window, or under the wider of the two texts.
    int total = 0;
    for (int i = 0; i < count; ++i) total += out.ButtonWidths[i];
    total += (count - 1) * 10;
    const int centred = (clientWidth - total) / 2;
    int areaLeft = 0, areaWidth = clientWidth;
    // The row is centred under the wider text when centring in the window would start it right of
    // that text's left edge. At width 400 with a long text of 282 and a row of 90, 155 > 75, so
    // the row starts at 75 + (282 - 90) / 2 = 171.
    if (out.LongTextWidth > out.ShortTextWidth && centred > out.LongLabel.Left) {
        areaLeft = out.LongLabel.Left;
        areaWidth = out.LongTextWidth;
    } else if (out.ShortTextWidth >= out.LongTextWidth && hasShort && centred > out.ShortFrame.Left) {
        areaLeft = out.ShortFrame.Left;
        areaWidth = out.ShortFrame.Width();
    }
    int left = areaLeft + (areaWidth - total) / 2;
    const int top = out.PanelHeight - D::ButtonBottomGap - D::ButtonHeight;
    for (int i = 0; i < kMultiAskMaxButtons; ++i) {
        out.ButtonVisible[i] = i < count;
        out.ButtonRects[i] = Bounds(left, top, out.ButtonWidths[i], D::ButtonHeight);
        if (i < count) left += out.ButtonWidths[i] + 10;
    }
    return out;
}

}  // namespace core
