// font.cpp — TFont, TPen and TBrush: property setters with change notification, and the
// TFont <-> QFont conversion at the Qt boundary.
#include "platform/vcl/graphics/font.h"

#include <QFont>
#include <QFontMetrics>
#include <cstdlib>

namespace {

// The system's MulDiv: a * b / c in 64 bits, rounded half away from zero.
int MulDivRounded(int a, int b, int c) {
    const long long p = static_cast<long long>(a) * b;
    const long long q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<long long>(c)));
    return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

// Font sizes are converted at 96 pixels per inch whatever the screen says, so layouts
// measured in tests and on every desktop agree.
constexpr int kPixelsPerInch = 96;

}  // namespace

// The default is the 8-point sans-serif of dialogs; Liberation Sans has the metrics of
// the fonts the layouts were made with and is installed on every Debian desktop.
TFont::TFont() : name_("Liberation Sans"), size_(8) {}

void TFont::Changed() {
    if (OnChange) OnChange();
}

void TFont::SetName(const std::string& name) {
    if (name == name_ || name.empty()) return;
    name_ = name;
    Changed();
}

void TFont::SetSize(int points) {
    if (points == size_) return;
    size_ = points;
    Changed();
}

// A positive size gives a negative height (the character height); a negative size is
// the one a positive (cell) height was set with.
int TFont::Height() const {
    return -MulDivRounded(size_, kPixelsPerInch, 72);
}

void TFont::SetHeight(int pixels) {
    SetSize(-MulDivRounded(pixels, 72, kPixelsPerInch));
}

void TFont::SetStyle(TFontStyles style) {
    if (style == style_) return;
    style_ = style;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch == pitch_) return;
    pitch_ = pitch;
    Changed();
}

void TFont::SetCharset(int charset) {
    if (charset == charset_) return;
    charset_ = charset;
    Changed();
}

void TFont::Assign(const TFont& other) {
    if (&other == this) return;
    const bool same = *this == other;
    name_ = other.name_;
    size_ = other.size_;
    style_ = other.style_;
    color_ = other.color_;
    pitch_ = other.pitch_;
    charset_ = other.charset_;
    if (!same) Changed();
}

bool TFont::operator==(const TFont& other) const {
    return name_ == other.name_ && size_ == other.size_ && style_ == other.style_ && color_ == other.color_ &&
           pitch_ == other.pitch_ && charset_ == other.charset_;
}

QFont TFont::ToQFont() const {
    QFont f(QString::fromStdString(name_));
    const int h = Height();
    if (h < 0) {
        // The character (em) height in pixels.
        f.setPixelSize(-h);
    } else if (h > 0) {
        // A cell height: the em size whose ascent plus descent makes it.
        f.setPixelSize(h);
        const QFontMetrics fm(f);
        const int cell = fm.ascent() + fm.descent();
        if (cell > 0) f.setPixelSize(std::max(1, h * h / cell));
    }
    f.setBold((style_ & fsBold) != 0);
    f.setItalic((style_ & fsItalic) != 0);
    f.setUnderline((style_ & fsUnderline) != 0);
    f.setStrikeOut((style_ & fsStrikeOut) != 0);
    if (pitch_ == fpFixed) f.setFixedPitch(true);
    f.setKerning(false);
    return f;
}

void TFont::FromQFont(const QFont& font) {
    name_ = font.family().toStdString();
    if (font.pixelSize() > 0) {
        size_ = -MulDivRounded(-font.pixelSize(), 72, kPixelsPerInch);
    } else {
        size_ = static_cast<int>(font.pointSizeF() + 0.5);
    }
    style_ = 0;
    if (font.bold()) style_ |= fsBold;
    if (font.italic()) style_ |= fsItalic;
    if (font.underline()) style_ |= fsUnderline;
    if (font.strikeOut()) style_ |= fsStrikeOut;
    pitch_ = font.fixedPitch() ? fpFixed : fpDefault;
    Changed();
}

void TPen::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    Changed();
}

void TPen::SetWidth(int width) {
    if (width < 1) width = 1;
    if (width == width_) return;
    width_ = width;
    Changed();
}

void TPen::SetStyle(TPenStyle style) {
    if (style == style_) return;
    style_ = style;
    Changed();
}

void TPen::SetMode(TPenMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    Changed();
}

void TPen::Assign(const TPen& other) {
    if (&other == this) return;
    color_ = other.color_;
    width_ = other.width_;
    style_ = other.style_;
    mode_ = other.mode_;
    Changed();
}

void TBrush::SetColor(TColor color) {
    // Setting a colour on a clear brush makes it solid, as the class library does.
    if (color == color_ && style_ != bsClear) return;
    color_ = color;
    if (style_ == bsClear) style_ = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style == style_) return;
    style_ = style;
    Changed();
}

void TBrush::Assign(const TBrush& other) {
    if (&other == this) return;
    color_ = other.color_;
    style_ = other.style_;
    Changed();
}
