// gallery_preview.cpp — the mock-up of a gallery's first index page and the alternate programs'
// argument lists.
#include "publishing/gallery_editor/gallery_preview.h"

#include <QProcess>
#include <QString>

#include <algorithm>

#include "platform/vcl/graphics/canvas.h"

namespace publishing {

namespace {

// Draws the mock-up page from top to bottom on a bitmap and splits an alternate program's
// parameters into arguments. DrawGalleryPreview moves one y position past the title, page lines,
// main picture and description, each by its measured height. The thumbnail area gets what is left
// above the bottom lines, whose places are counted up from the page's lower edge. The font set on
// the canvas is shared state: measuring and wrapping use whichever was set last.
constexpr const char* kPreviewFont = "Times New Roman";
constexpr const char* kPageLine = "Page 1 of 3";
constexpr const char* kLinksLine = "<<Prev Page   Next Page>>";
constexpr int kTextLeft = 20, kTextRight = 620;
// Equals kTextRight - kTextLeft, so wrapped lines keep a margin of 20 on both sides.
constexpr int kWrapWidth = 600;

void UseFont(TCanvas& c, const TGalleryFont& f) {
    c.Font().SetName(kPreviewFont);
    c.Font().SetSize(SizeChoiceToPoints(f.size));
    // Just the low 24 bits, the three colour bytes, reach the canvas.
    c.Font().SetColor(static_cast<TColor>(f.colour & 0xFFFFFF));
    c.Font().SetStyle((f.bold ? fsBold : 0) | (f.italic ? fsItalic : 0) | (f.underline ? fsUnderline : 0));
}

int LineHeight(TCanvas& c) {
    return c.TextHeight("Ag");
}

void Centred(TCanvas& c, int y, const std::string& text) {
    c.TextOut((kGalleryPreviewWidth - c.TextWidth(text)) / 2, y, text);
}

// Asks for at least 8 pixels each way, which also keeps the tiling step and the divisors of the
// scale above zero.
bool Loaded(const TBitmap* b) {
    return b && !b->Empty() && b->Width() > 7 && b->Height() > 7;
}

// The description's lines as drawn: each of its own lines wrapped at words so that no line
// reaches the wrap width; a word wider than that is broken where it reaches it.
std::vector<std::string> WrapDescription(TCanvas& c, const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string current;
        std::size_t at = 0;
        // An empty line stays as a blank line; the word loop would give nothing for it.
        if (line.empty()) out.emplace_back();
        while (at < line.size()) {
            const std::size_t space = line.find(' ', at);
            std::string word = line.substr(at, space == std::string::npos ? std::string::npos : space - at);
            at = space == std::string::npos ? line.size() : space + 1;
            // Two spaces in a row give an empty word, and joining it keeps both spaces inside a
            // line.
            const std::string joined = current.empty() ? word : current + " " + word;
            if (c.TextWidth(joined) < kWrapWidth) {
                current = joined;
                continue;
            }
            if (!current.empty()) out.push_back(current);
            current.clear();
            // A word too wide for a line on its own goes piece by piece.
            while (c.TextWidth(word) >= kWrapWidth && word.size() > 1) {
                // Tries ever shorter pieces but never less than one character, so each round
                // shortens the word and the loop ends.
                std::size_t n = word.size() - 1;
                while (n > 1 && c.TextWidth(word.substr(0, n)) >= kWrapWidth) --n;
                out.push_back(word.substr(0, n));
                word = word.substr(n);
            }
            // What is left starts the next line, and following words may still join it.
            current = word;
        }
        if (!current.empty()) out.push_back(current);
    }
    return out;
}

void DrawThumbnailArea(TCanvas& c, const TGallerySettings& s, int top, int bottom) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(clBlack);
    c.FillRect(TRect(kTextLeft, top, kTextRight, bottom));
    const TRect inside(kTextLeft + 10, top + 10, kTextRight - 10, bottom - 10);
    c.Brush().SetColor(clWhite);
    c.FillRect(inside);
    // A size of zero or below would let the steps of the loops stand still or run backwards.
    const int w = std::max(s.thumbWidth, 1), h = std::max(s.thumbHeight, 1);
    c.Brush().SetColor(clGray);
    // Only whole outlines are drawn, 10 apart: with a width of 150 they start at 30, 190 and 350,
    // since one at 510 would pass 610.
    for (int y = top + 10; y + h <= bottom - 10; y += h + 10)
        for (int x = 30; x + w <= 610; x += w + 10) c.FrameRect(TRect(x, y, x + w, y + h));
    c.Font().SetName(kPreviewFont);
    c.Font().SetColor(clBlack);
    c.Font().SetStyle(fsBold);
    c.Font().SetSize(42);
    const std::string first = "Space where clickable", second = "thumbs would be!";
    // The white field is 580 wide; the smaller size is taken when the first line does not fit in
    // it.
    if (c.TextWidth(first) > inside.Width()) c.Font().SetSize(32);
    const int lh = LineHeight(c);
    const int y = inside.Top + (inside.Height() - 2 * lh) / 2;
    Centred(c, y, first);
    Centred(c, y + lh, second);
}

}  // namespace

int SizeChoiceToPoints(int choice) {
    static const int points[] = {8, 10, 12, 14, 18, 24, 36};
    // The choice is the index; clamping keeps the read within the seven entries, so -1 gives 8 and
    // 9 gives 36.
    return points[std::clamp(choice, 0, 6)];
}

void DrawGalleryPreview(const TGallerySettings& s, const GalleryPreviewPictures& pictures, TBitmap& page) {
    page.SetPixelFormat(pf24bit);
    page.SetSize(kGalleryPreviewWidth, kGalleryPreviewHeight);
    TCanvas& c = page.Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(static_cast<TColor>(s.backgroundColour & 0xFFFFFF));
    c.FillRect(TRect(0, 0, kGalleryPreviewWidth, kGalleryPreviewHeight));
    if (s.bgImageUse && Loaded(pictures.Background)) {
        TBitmap tile;
        tile.Assign(pictures.Background);
        for (int y = 0; y < kGalleryPreviewHeight; y += tile.Height())
            for (int x = 0; x < kGalleryPreviewWidth; x += tile.Width()) c.Draw(x, y, &tile);
    }
    c.SetBkMode(TRANSPARENT);

    int y = 50;
    UseFont(c, s.title);
    Centred(c, y, s.titleText);
    y += LineHeight(c) + 15;
    UseFont(c, s.pageNumbers);
    // Kept for later, because the bottom lines and the end of the thumbnail area are reckoned from
    // it too.
    const int pageLine = LineHeight(c);
    Centred(c, y, kPageLine);
    y += pageLine + 10;
    Centred(c, y, kLinksLine);
    y += pageLine + 15;

    if (s.mainImageUse && Loaded(pictures.Main)) {
        // The tighter side decides: 400 x 400 gives min(0.5, 0.4375) and becomes 175 x 175. Small
        // pictures are enlarged: 100 x 50 becomes 200 x 100.
        const double scale = std::min(200.0 / pictures.Main->Width(), 175.0 / pictures.Main->Height());
        // A very flat or narrow picture could round down to 0 pixels.
        const int w = std::max(1, static_cast<int>(pictures.Main->Width() * scale));
        const int h = std::max(1, static_cast<int>(pictures.Main->Height() * scale));
        TBitmap main;
        main.Assign(pictures.Main);
        const int left = (kGalleryPreviewWidth - w) / 2;
        c.StretchDraw(TRect(left, y, left + w, y + h), &main);
        y += h + 10;
    }

    // Must come before wrapping, which measures the words in the current font.
    UseFont(c, s.description);
    const int descriptionLine = LineHeight(c);
    for (const std::string& line : WrapDescription(c, s.descriptionLines)) {
        c.TextOut(kTextLeft, y, line);
        y += descriptionLine;
    }

    // Ends 10 above the lower page line: with a line height of 18 the area ends at 904 and the
    // lines start at 914 and 942.
    const int areaEnd = 940 - 2 * pageLine;
    // The area's black border takes 10 at the top and bottom, so 20 or less leaves no white field.
    if (areaEnd - y > 20) DrawThumbnailArea(c, s, y, areaEnd);

    c.SetBkMode(TRANSPARENT);
    // The thumbnail area has left its own font on the canvas.
    UseFont(c, s.pageNumbers);
    Centred(c, 950 - 2 * pageLine, kPageLine);
    Centred(c, 960 - pageLine, kLinksLine);
}

std::vector<std::string> AlternateProgramArguments(const std::string& parameters, const std::string& path) {
    std::vector<std::string> arguments;
    // The path is added after the split, so its spaces cannot divide it: -new "a b" with /x y.html
    // gives three arguments.
    for (const QString& word : QProcess::splitCommand(QString::fromStdString(parameters)))
        arguments.push_back(word.toStdString());
    if (!path.empty()) arguments.push_back(path);
    return arguments;
}

}  // namespace publishing
