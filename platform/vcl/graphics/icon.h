// icon.h — TIcon, the picture class of Windows icon files (".ico"): one image of the
// file, drawn with its transparency, convertible to a bitmap.
//
// Which image of a file: the one with the most pixels; among equal sizes the one with
// the most bits per pixel; among equals the first. Entries of 1, 4, 8, 24 and 32 bits
// with an AND mask are decoded by our own code; PNG-compressed entries through Qt's PNG
// reader.
#pragma once

#include <cstdint>
#include <vector>

#include <QImage>

#include "platform/vcl/graphics/graphic.h"

class TIcon : public TGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TIcon)

    TIcon();
    ~TIcon() override;

    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    // Icons keep the size of their image: these raise EInvalidGraphicOperation
    // "Cannot change the size of an icon".
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    bool Empty() const override { return image_.isNull(); }
    bool Transparent() const override { return true; }

    // Reads an icon file; raises EInvalidGraphic "Invalid icon" for a file that is not
    // one. Saving writes the file as it was read, or a 32-bit icon of the image.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

    void Assign(const TGraphic* source) override;

    // The chosen image, in Format_ARGB32 (transparent where the mask says so).
    const QImage& Image() const { return image_; }
    void SetImage(const QImage& image);
    // The image as a pf32bit bitmap with afDefined alpha.
    void ToBitmap(TBitmap& bitmap) const;

protected:
    void Draw(TCanvas& canvas, const TRect& rect) override;
    void AssignTo(TGraphic& dest) const override;

private:
    QImage image_;
    std::vector<std::uint8_t> fileBytes_;  // the file as read, written back unchanged
};

// Decodes one icon or cursor file's chosen image; raises EInvalidGraphic "Invalid icon".
QImage DecodeIconFile(const std::uint8_t* data, std::size_t size);
