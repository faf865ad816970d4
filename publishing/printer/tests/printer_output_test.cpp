// printer_output_test.cpp — the band printer onto bitmap pages (bands, progress, both copy and
// stretch methods and the file mode drawing the same page), and whole prints to PDF files read
// back through poppler's rasteriser.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/printer/printer_output.h"

namespace publishing {
namespace {

// A picture of four solid quadrants: red, green / blue, yellow.
void FillQuadrants(TPicture& picture, int w, int h) {
    TBitmap bitmap(w, h, pf24bit);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            // The colour values hold red in the lowest byte: 0x0000FF is red, 0xFF0000 blue and
            // 0x00FFFF yellow.
            bitmap.SetPixelColor(x, y,
                                 !bottom ? (right ? 0x00FF00 : 0x0000FF) : (right ? 0x00FFFF : 0xFF0000));
        }
    }
    picture.SetGraphic(&bitmap);
}

// Red grows with x, green with y, and blue runs along the diagonal, so a band that is shifted,
// swapped or flipped changes the page's bytes. Solid quadrants would hide a small shift.
void FillGradient(TPicture& picture, int w, int h) {
    TBitmap bitmap(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.SetPixelColor(
                x, y, static_cast<TColor>((x * 255 / w) | ((y * 255 / h) << 8) | (((x + y) % 256) << 16)));
    picture.SetGraphic(&bitmap);
}

// The print settings are shared by the whole process, so a test that changes them must declare
// this guard first. Its destructor restores them even when an ASSERT leaves the test early.
struct SettingsGuard {
    PrintSettings saved = CurrentPrintSettings();
    ~SettingsGuard() { CurrentPrintSettings() = saved; }
};

// Prints onto a bitmap page and answers the page's bytes.
std::vector<std::uint8_t> PrintToBitmap(TPicture& picture, int filter, const BandPrintOptions& options,
                                        int& result, std::vector<int>* percents = nullptr) {
    // The page is larger than the 800 x 600 target, so pixels drawn outside the target would show
    // up in a comparison too.
    TBitmap page(900, 700, pf24bit);
    std::string errorText;
    bool cancelled = false;
    TPrintProgressEvent progress;
    if (percents) {
        progress = [percents](bool, int percent, int, int, bool&) { percents->push_back(percent); };
    }
    result = PrintPictureInBands(page.Canvas(), TRect(50, 40, 850, 640), picture, filter, progress, errorText,
                                 cancelled, options);
    EXPECT_FALSE(cancelled);
    // The bytes are copied out, since the page is destroyed on return.
    return {page.Bits(), page.Bits() + static_cast<std::size_t>(page.BytesPerLine()) * page.Height()};
}

TEST(BandPrinter, MethodsAndFileModeDrawTheSamePage) {
    SettingsGuard guard;
    TPicture picture;
    FillGradient(picture, 1100, 900);
    // A small band size splits the page into several bands, which brings their seams into the
    // comparison.
    CurrentPrintSettings().BandMaxSize = 300;
    // 9 is none of the three result codes, so a value that was never written cannot pass for a
    // success.
    int result = 9;
    const auto reference = PrintToBitmap(picture, 7, {}, result);
    EXPECT_EQ(result, kBandsPrinted);
    struct Case {
        const char* name;
        bool newCopy, newStretch;
        int limitMB;
    };
    // The limit of 0 forces the file mode: the target takes 800 * 600 * 3 = 1440000 bytes, counted
    // as 1 MB, which is not below 0. With 320 the same page is resampled in memory.
    const Case cases[] = {{"old copy", false, false, 320},
                          {"new stretch", true, true, 320},
                          {"old copy, new stretch", false, true, 320},
                          {"file mode", true, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentPrintSettings().UseNewCopyMethod = c.newCopy;
        CurrentPrintSettings().UseNewStretchMethod = c.newStretch;
        BandPrintOptions options;
        options.MemoryLimitMB = c.limitMB;
        const auto page = PrintToBitmap(picture, 7, options, result);
        EXPECT_EQ(result, kBandsPrinted);
        // The pages must agree byte for byte, without any tolerance, so the choice of method may
        // not change a single pixel.
        EXPECT_TRUE(page == reference);
    }
    // The file mode leaves no "~zm" file behind.
    const QStringList left = QDir(QDir::tempPath()).entryList({"~zm*"}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(",").toStdString();
}

TEST(BandPrinter, ProgressReportsAndCancel) {
    SettingsGuard guard;
    TPicture picture;
    FillQuadrants(picture, 800, 600);
    CurrentPrintSettings().BandMaxSize = 400;
    std::vector<int> percents;
    int result = 9;
    // Filter 0 skips the resample, so the bands are cut from the picture's own 800 x 600 pixels.
    PrintToBitmap(picture, 0, {}, result, &percents);  // 800 x 600 source: 2 x 1 bands
    EXPECT_EQ(percents, (std::vector<int>{50, 100}));
    percents.clear();
    CurrentPrintSettings().BandMaxSize = 300;  // 2 x 2
    PrintToBitmap(picture, 0, {}, result, &percents);
    EXPECT_EQ(percents, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_EQ(result, kBandsPrinted);

    // A device that refuses a band: failed, with the report's texts.
    BandPrintOptions failing;
    // The refusal stops the loop at the first band.
    failing.DeviceOk = [] { return false; };
    TBitmap page(900, 700, pf24bit);
    std::string errorText;
    bool cancelled = false;
    result = PrintPictureInBands(page.Canvas(), TRect(0, 0, 800, 600), picture, 0, {}, errorText, cancelled,
                                 failing);
    EXPECT_EQ(result, kBandsFailed);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(errorText.rfind("Running low on system resources...\r\r", 0), 0u);

    // Cancel stops before the band is drawn.
    int calls = 0;
    TBitmap blank(900, 700, pf24bit);
    result = PrintPictureInBands(
        blank.Canvas(), TRect(0, 0, 800, 600), picture, 0,
        [&](bool, int, int done, int, bool& cancel) { cancel = ++calls == 2 && done == 2; }, errorText,
        cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(calls, 2);
    // With this band size the bands are 400 x 300: the point (100, 100) lies in the first and
    // (500, 100) in the second, which keeps the bitmap's initial 0.
    EXPECT_EQ(blank.PixelColor(100, 100), static_cast<TColor>(0x0000FF));  // band 1 drawn
    EXPECT_EQ(blank.PixelColor(500, 100), static_cast<TColor>(0));         // band 2 not

    // Every band reported on request: result 1 with the last band's report.
    CurrentPrintSettings().ShowAllPrintResults = true;
    TModalResponder responder;
    // One answer for each of the four bands' message boxes. None may be left over at the end,
    // which proves that every band was reported.
    for (int i = 0; i < 4; ++i) responder.Answer("TMultiAskMenu", 1);
    result = PrintPictureInBands(blank.Canvas(), TRect(0, 0, 800, 600), picture, 0, {}, errorText, cancelled);
    EXPECT_EQ(result, kBandsReported);
    EXPECT_EQ(responder.Pending(), 0u);
    // The band itself succeeded, so the result is kBandsReported only because all reports were
    // asked for.
    EXPECT_NE(errorText.find("StretchDIBits (must be >0) Result=1"), std::string::npos);
    EXPECT_NE(errorText.find("Image current box info=Left:0 Top:0 Width:400 Height:300"), std::string::npos);
}

// Rasterises page 1 of a PDF at 300 dpi.
QImage Rasterise(const QString& pdf, const QString& folder) {
    QProcess p;
    // Needs the pdftoppm program on the path. With -singlefile the output is named page.png
    // without a page number, which is the name read below.
    p.start("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, folder + "/page"});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QImage(folder + "/page.png");
}

// Allows each channel to be off by less than 40, since resampling and the PDF's rendering can
// alter solid colours slightly.
bool Near(QRgb c, QRgb want) {
    return std::abs(qRed(c) - qRed(want)) < 40 && std::abs(qGreen(c) - qGreen(want)) < 40 &&
           std::abs(qBlue(c) - qBlue(want)) < 40;
}

TEST(PdfPrint, LetterPageWithQuadrants) {
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/out.pdf";
    // A Letter page of 8.5 x 11 inches has 2550 x 3300 pixels at 300 dpi. The margin of 0.25 inch
    // takes 75 from each side, which leaves the 2400 x 3150 expected below.
    Printer().UsePdfPrinter(pdf.toStdString(), QPageSize::Letter, 0.25, 300);
    EXPECT_FALSE(NoPrinterInstalled());

    TPrintPlacement placement;
    InitPrintPlacement(placement, 800, 1050, 0, 0, true, false, true, true);
    EXPECT_EQ(placement.PageWidth, 2400);
    EXPECT_EQ(placement.PageHeight, 3150);
    EXPECT_EQ(placement.DpiX, 300);
    EXPECT_NE(placement.PrinterHandle, nullptr);

    TPicture picture;
    // 800 x 1050 is exactly a third of the printable area both ways, so the fitted picture must
    // fill it without a border.
    FillQuadrants(picture, 800, 1050);
    PrintPicture(picture, "/photos/quadrants.jpg", placement);
    EXPECT_EQ(TRect(placement.Left, placement.Top, placement.Right, placement.Bottom),
              TRect(0, 0, 2400, 3150));
    EXPECT_EQ(Printer().Title(), "quadrants.jpg");
    ASSERT_TRUE(QFile::exists(pdf));

    const QImage page = Rasterise(pdf, dir.path());
    ASSERT_EQ(page.size(), QSize(2550, 3300));
    // The printable area starts a quarter inch in: 75 pixels.
    struct Probe {
        int x, y;
        QRgb colour;
    };
    // The first four points are the quadrants' centres, at a quarter and three quarters of 2400
    // and 3150. The point (30, 30) lies in the unprinted margin and must stay white. The last two
    // lie 20 pixels inside opposite corners and show that the picture reaches the edges.
    const Probe probes[] = {{75 + 600, 75 + 787, qRgb(255, 0, 0)},
                            {75 + 1800, 75 + 787, qRgb(0, 255, 0)},
                            {75 + 600, 75 + 2362, qRgb(0, 0, 255)},
                            {75 + 1800, 75 + 2362, qRgb(255, 255, 0)},
                            {30, 30, qRgb(255, 255, 255)},
                            {75 + 20, 75 + 20, qRgb(255, 0, 0)},
                            {75 + 2380, 75 + 3130, qRgb(255, 255, 0)}};
    for (const auto& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_TRUE(Near(page.pixel(p.x, p.y), p.colour)) << std::hex << page.pixel(p.x, p.y);
    }
}

TEST(PdfPrint, UnwritablePathShowsThePrinterError) {
    QTemporaryDir dir;
    QFile plain(dir.path() + "/plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The path treats an ordinary file as a folder, so the PDF cannot be created there.
    Printer().UsePdfPrinter((dir.path() + "/plain/out.pdf").toStdString(), QPageSize::Letter, 0.25, 300);
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    // Exactly one box is expected. The pending count below checks that it was shown, and the last
    // check that no job was left open.
    responder.Answer("TMultiAskMenu", 1);
    TPicture picture;
    FillQuadrants(picture, 80, 105);
    TPrintPlacement placement;
    PrintPicture(picture, "a.jpg", placement);
    EXPECT_EQ(responder.Pending(), 0u);
    EXPECT_FALSE(Printer().Printing());
}

TEST(FittedText, DrawsWhiteInsideTheRectangle) {
    TBitmap page(400, 200, pf24bit);
    DrawTextFitted(page.Canvas(), TRect(0, 0, 400, 200), "HELLO");
    int white = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) white += page.PixelColor(x, y) == static_cast<TColor>(0xFFFFFF);
    // At size 6 the word would cover far fewer pixels, so the count tells whether the search
    // stopped at a large size.
    EXPECT_GT(white, 2000);  // large letters, not size 6
    // The drawing switches to Arial; a default name here shows that the font was put back.
    EXPECT_EQ(page.Canvas().Font().Name(), TFont().Name());
    TBitmap tiny(10, 5, pf24bit);
    // No size fits into 10 x 5 pixels, so this goes through the fallback after the loop. The empty
    // text below takes the early return.
    DrawTextFitted(tiny.Canvas(), TRect(0, 0, 10, 5), "does not fit");  // drawn at 6, no crash
    DrawTextFitted(tiny.Canvas(), TRect(0, 0, 10, 5), "");
}

}  // namespace
}  // namespace publishing
