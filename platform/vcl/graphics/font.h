// font.h — TFont, TPen and TBrush: the drawing attributes a canvas and a control carry.
// Each is a plain value with an OnChange callback fired when a property is set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/vcl/graphics/color.h"

// Holds the font, pen and brush settings as values that announce their own changes. A setter
// compares the new value with the stored one, stores it and calls OnChange through the private
// Changed, so a call that changes nothing is silent. A font stores only its point size; the pixel
// height is computed from it on the way in and out.
class QFont;

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;  // or'ed TFontStyle bits
enum TFontPitch { fpDefault, fpVariable, fpFixed };

class TFont {
public:
    TFont();
    std::string Name() const { return name_; }
    // An empty name is ignored and leaves the current one.
    void SetName(const std::string& name);
    // Size in points; Height in pixels (negative = character height, as the class library keeps it).
    int Size() const { return size_; }
    void SetSize(int points);
    int Height() const;
    // Stores the nearest whole point size, so some heights read back changed: -14 becomes 11
    // points, which Height gives as -15.
    void SetHeight(int pixels);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch pitch);
    int Charset() const { return charset_; }
    void SetCharset(int charset);

    // Copies the attributes but not OnChange, and fires once at most, after the last field is set;
    // a plain = copies the callback too.
    void Assign(const TFont& other);
    bool operator==(const TFont& other) const;

    QFont ToQFont() const;
    // Fires OnChange even when nothing differs; colour and charset keep their values.
    void FromQFont(const QFont& font);

    std::function<void()> OnChange;

private:
    void Changed();
    std::string name_;
    int size_;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    TFontPitch pitch_ = fpDefault;
    int charset_ = 1;  // DEFAULT_CHARSET
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

class TPen {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    int Width() const { return width_; }
    // Widths below 1 are stored as 1.
    void SetWidth(int width);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle style);
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode mode);
    // Unlike TFont::Assign, this fires even when both pens are equal; only self-assignment is
    // silent.
    void Assign(const TPen& other);
    std::function<void()> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange();
    }
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
    TPenMode mode_ = pmCopy;
};

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

class TBrush {
public:
    TColor Color() const { return color_; }
    // Giving a clear brush the colour it already has still fires, because its style changes to
    // solid.
    void SetColor(TColor color);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle style);
    void Assign(const TBrush& other);
    std::function<void()> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange();
    }
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};
