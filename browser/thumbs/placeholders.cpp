// placeholders.cpp — placeholder bitmaps, fitted text and name tests of the thumbnail cells.
#include "browser/thumbs/placeholders.h"

#include <QFile>
#include <QImage>

#include "platform/vcl/base/sysutils.h"

// Supplies the placeholder pictures of thumbnail cells and draws text at the largest size that
// fits. Text passes through three steps: its flags are taken from the raw string, its line ends
// are converted, and FindSize then tries font sizes on the canvas itself, which is why the public
// functions save and restore canvas settings around it. The resource initialiser stands outside
// the namespace because Q_INIT_RESOURCE cannot be used inside one. Loading a bitmap runs it once,
// before the first resource path is opened.
static void InitPlaceholderResources() {
    Q_INIT_RESOURCE(thumbnail_placeholders);
}

namespace browser {

namespace {

// Indexed by the TFileTypeBitmap values, so the order here must follow the enum.
constexpr const char* kResources[] = {":/placeholders/LVSOUNDEAR.bmp", ":/placeholders/LVMOVIE.bmp",
                                      ":/placeholders/LVFOLDER.bmp", ":/placeholders/LVSHORTCUT.jpg"};

// Needs the text as it was passed in: LaidOutText replaces each CR, and after that a text of
// several lines would be taken for a single line.
unsigned TextFlags(const std::string& text) {
    unsigned flags = DT_CENTER | DT_VCENTER | DT_NOCLIP;
    if (text.find('\r') == std::string::npos) flags |= DT_SINGLELINE;
    return flags;
}

// Lines broken at CR, as the layout wants them.
std::string LaidOutText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // CR and LF together make one line break: "A\r\nB\rC" becomes "A\nB\nC".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Tries 142, 140 and so on until the text is smaller than the rectangle both ways; an equal width
// or height does not count as fitting. At 6 the loop ends whether the text fits or not. The canvas
// font is left at the size returned, which DrawFittedText relies on.
int FindSize(TCanvas& canvas, const TRect& rect, const std::string& text, unsigned flags, TRect& measured) {
    int size = 144;
    do {
        size -= 2;
        canvas.Font().SetSize(size);
        // DT_CALCRECT writes the measured size into the rectangle, so each try starts again from
        // the full one.
        measured = rect;
        DrawText(canvas, text, measured, flags | DT_CALCRECT | DT_BOTTOM);
    } while (!(measured.Width() < rect.Width() && measured.Height() < rect.Height()) && size > 6);
    return size;
}

void Step(TRect& r) {
    ++r.Left, ++r.Right, ++r.Top, ++r.Bottom;
}

}  // namespace

void LoadFileTypeBitmap(int Kind, TBitmap& Bitmap) {
    // Keeps the index within kResources.
    if (Kind < 0 || Kind > 3) return;
    static const bool initialised = (InitPlaceholderResources(), true);
    (void)initialised;
    try {
        QImage image(QString::fromLatin1(kResources[Kind]));
        if (image.isNull()) {
            if (Kind == ftbShortcut) {
                Bitmap.SetPixelFormat(pf24bit);
                Bitmap.SetSize(1, 1);
            }
            // For the other kinds the bitmap stays untouched, so a caller that passed in an empty
            // one can tell that nothing was loaded.
            return;
        }
        Bitmap.fromQImage(image.convertToFormat(QImage::Format_RGB888));
        Bitmap.SetPixelFormat(pf24bit);
    } catch (...) {
        // A placeholder that cannot be drawn leaves the bitmap as it was; the thumbnail shows blank.
    }
}

int FittedTextSize(TCanvas& Canvas, const TRect& Rect, const std::string& Text) {
    const std::string text = LaidOutText(Text);
    const std::string oldName = Canvas.Font().Name();
    const int oldSize = Canvas.Font().Size();
    Canvas.Font().SetName("Liberation Sans");
    TRect measured;
    const int size = FindSize(Canvas, Rect, text, TextFlags(Text), measured);
    Canvas.Font().SetSize(oldSize);
    Canvas.Font().SetName(oldName);
    return size;
}

void DrawFittedText(TCanvas& Canvas, const TRect& Rect, const std::string& Text, bool Shadow,
                    bool ThickShadow) {
    if (Text.empty()) return;
    const unsigned flags = TextFlags(Text);
    const std::string text = LaidOutText(Text);
    TFont& font = Canvas.Font();
    // Everything saved here must be read before the first change below, since font is a reference
    // to the canvas's own font and not a copy.
    const std::string oldName = font.Name();
    const int oldSize = font.Size();
    const TColor oldColor = font.Color();
    const TColor oldBrushColor = Canvas.Brush().Color();
    const TBrushStyle oldBrushStyle = Canvas.Brush().Style();
    const TPenStyle oldPenStyle = Canvas.Pen().Style();
    const TBkMode oldBkMode = Canvas.BkMode();

    font.SetName("Liberation Sans");
    font.SetPitch(fpVariable);
    TRect measured;
    FindSize(Canvas, Rect, text, flags, measured);

    TRect r = Rect;
    // Half of the spare height goes above the text: a rectangle 100 high with text 40 high moves
    // the top down by 30.
    r.Top += (Rect.Height() - measured.Height()) / 2;
    Canvas.SetBkMode(TRANSPARENT);
    if (Shadow) {
        font.SetColor(clBlack);
        Canvas.Brush().SetColor(clWhite);
        // Each pass steps first, so the black copies lie 1 to 3 pixels off, or 1 to 12 with a
        // thick shadow, and the white text follows one step further, at 4 or 13. Without a shadow
        // it lies at 1.
        for (int pass = 0; pass < (ThickShadow ? 12 : 3); ++pass) {
            Step(r);
            // DrawText gets a copy, so that r moves through Step alone.
            TRect pr = r;
            DrawText(Canvas, text, pr, flags);
        }
    }
    Step(r);
    font.SetColor(clWhite);
    Canvas.Brush().SetColor(clBlack);
    TRect pr = r;
    DrawText(Canvas, text, pr, flags);

    font.SetSize(oldSize);
    font.SetColor(oldColor);
    font.SetName(oldName);
    Canvas.Brush().SetColor(oldBrushColor);
    Canvas.Brush().SetStyle(oldBrushStyle);
    Canvas.Pen().SetStyle(oldPenStyle);
    Canvas.SetBkMode(oldBkMode);
}

bool IsSoundFile(const std::string& FileName) {
    const std::string ext = UpperCase(ExtractFileExt(FileName));
    return ext == ".WAV" || ext == ".MID" || ext == ".MIDI";
}

std::string FileBaseName(const std::string& Path) {
    std::string name = ExtractFileName(Path);
    // Searched in the file name only, so dots in folder names do not count. Just the last
    // extension goes: "a.tar.gz" gives "a.tar", and ".hidden" gives an empty name.
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

}  // namespace browser
