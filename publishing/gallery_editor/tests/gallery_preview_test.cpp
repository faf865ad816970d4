// gallery_preview_test.cpp — the advanced editor's mock-up of the first index page compared with
// golden pictures (the defaults, a tiled background with a main picture), where the thumbnail
// area goes when the description fills the page, the size choices, and the alternate programs'
// argument lists.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>

#include <cstdlib>

#include "platform/vcl/graphics/canvas.h"
#include "publishing/gallery_editor/gallery_preview.h"

namespace publishing {
namespace {

std::string GoldenPath(const std::string& name) {
    const char* source = std::getenv("TOLVARO_SOURCE_DIR");
    return std::string(source ? source : ".") + "/publishing/gallery_editor/tests/golden/" + name;
}

// The share of pixels that differ by more than a little in any channel (text edges may move by
// a shade from one font build to another; the layout may not).
double DifferingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 1.0;
    long long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 ||
                std::abs(qBlue(p) - qBlue(q)) > 48)
                ++differing;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

void ExpectLikeGolden(const TBitmap& page, const std::string& name) {
    const QImage drawn = page.toQImage().convertToFormat(QImage::Format_RGB32);
    // K7_WRITE_GOLDEN=folder writes the pictures there, to be looked at and copied in.
    if (const char* out = std::getenv("K7_WRITE_GOLDEN"))
        drawn.save(QString::fromStdString(std::string(out) + "/" + name));
    const QImage golden(QString::fromStdString(GoldenPath(name)));
    ASSERT_FALSE(golden.isNull()) << GoldenPath(name);
    EXPECT_LT(DifferingShare(drawn, golden.convertToFormat(QImage::Format_RGB32)), 0.005) << name;
}

void Fill(TBitmap& bitmap, int w, int h, TColor a, TColor b) {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(w, h);
    bitmap.Canvas().Brush().SetColor(a);
    bitmap.Canvas().FillRect(TRect(0, 0, w, h));
    bitmap.Canvas().Brush().SetColor(b);
    bitmap.Canvas().FillRect(TRect(0, 0, w / 2, h / 2));
}

class GalleryPreview : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The mock-up's font must really be there (offscreen Qt draws a missing one as boxes).
        QFont font("Times New Roman");
        ASSERT_TRUE(QFontInfo(font).family().contains("Liberation Serif") ||
                    QFontInfo(font).family().contains("Times"))
            << QFontInfo(font).family().toStdString();
    }
};

TEST_F(GalleryPreview, TheDefaultsLookLikeTheirGoldenPicture) {
    TGallerySettings s;
    TBitmap page;
    DrawGalleryPreview(s, {}, page);
    ASSERT_EQ(page.Width(), kGalleryPreviewWidth);
    ASSERT_EQ(page.Height(), kGalleryPreviewHeight);
    const QImage image = page.toQImage();
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 255));  // the blue background
    ExpectLikeGolden(page, "preview_defaults.png");
}

TEST_F(GalleryPreview, ATiledBackgroundAndAMainPictureLookLikeTheirGoldenPicture) {
    TGallerySettings s;
    s.bgImageUse = true;
    s.mainImageUse = true;
    TBitmap tile, main, page;
    Fill(tile, 40, 30, clSilver, clOlive);
    Fill(main, 400, 100, clRed, clYellow);
    DrawGalleryPreview(s, {&tile, &main}, page);
    const QImage image = page.toQImage();
    // Tiled from the top-left corner: every tile's top-left quarter is olive.
    for (const QPoint p : {QPoint(5, 5), QPoint(45, 35), QPoint(605, 935)}) {
        SCOPED_TRACE(p.x() * 1000 + p.y());
        EXPECT_EQ(image.pixel(p), qRgb(128, 128, 0));
    }
    EXPECT_EQ(image.pixel(25, 20), qRgb(192, 192, 192));
    ExpectLikeGolden(page, "preview_tiled.png");
    // "Use Image" unchecked leaves the colour alone.
    s.bgImageUse = false;
    DrawGalleryPreview(s, {&tile, &main}, page);
    EXPECT_EQ(page.toQImage().pixel(5, 5), qRgb(0, 0, 255));
}

TEST_F(GalleryPreview, NoThumbnailAreaWhenTheDescriptionFillsThePage) {
    TGallerySettings s;
    s.description.size = 6;  // "Largest"
    s.descriptionLines.assign(40, "A long line of the description");
    TBitmap page;
    DrawGalleryPreview(s, {}, page);
    const QImage image = page.toQImage();
    // The thumbnail area's black frame would start at x = 20; the text covers only its glyphs.
    int black = 0;
    for (int y = 0; y < kGalleryPreviewHeight; ++y) black += image.pixel(21, y) == qRgb(0, 0, 0);
    EXPECT_EQ(black, 0);
}

TEST(GallerySizeChoices, AreTheirPoints) {
    const int points[] = {8, 10, 12, 14, 18, 24, 36};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(SizeChoiceToPoints(i), points[i]);
    EXPECT_EQ(SizeChoiceToPoints(-1), 8);
    EXPECT_EQ(SizeChoiceToPoints(9), 36);
}

TEST(AlternatePrograms, ParametersSplitOnceAndThePathStaysOneArgument) {
    struct Case {
        const char* parameters;
        const char* path;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"", "/web/webpages/index.html", {"/web/webpages/index.html"}},
        {"-new-window", "/web/index.html", {"-new-window", "/web/index.html"}},
        {"--profile \"My Profile\"  -edit",
         "/web/index.html",
         {"--profile", "My Profile", "-edit", "/web/index.html"}},
        // A path with blanks, quotes and shell characters is handed over as it is.
        {"-edit", "/my web/\"odd\" page; rm -rf ~.html", {"-edit", "/my web/\"odd\" page; rm -rf ~.html"}},
        {"$(reboot) `id`", "/w/a b.html", {"$(reboot)", "`id`", "/w/a b.html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        EXPECT_EQ(AlternateProgramArguments(c.parameters, c.path), c.arguments);
    }
}

}  // namespace
}  // namespace publishing
