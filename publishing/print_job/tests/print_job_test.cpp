// print_job_test.cpp — the print job of the layout window printed to PDF files and read back
// through poppler's rasteriser: photos fitted and centred in their slotList, a landscape photo
// turned in a portrait slot, a crop, GENERIC's unresampled blocks, an empty slot passed over
// while "Processing" counts by position, cancel in the middle of a job, a mirrored slot whose
// overlay prints readable, an unreadable photo, the fit question and a printer that refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "core/desktop/display_metrics.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/print_job/print_job.h"
#include "publishing/print_slots/slot_print_geometry.h"
#include "publishing/print_slots_ui/drop_panel.h"
#include "publishing/printer/printer_output.h"

namespace publishing {
namespace {

constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF, kBlack = 0;

// Four solid quadrants: red, green / blue, yellow.
TColor Quadrant(int x, int y, int w, int h) {
    const bool right = x >= w / 2, bottom = y >= h / 2;
    return !bottom ? (right ? kGreen : kRed) : (right ? kYellow : kBlue);
}

class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        UsePdf("out.pdf");
        previousPrompt_ =
            core::SetStandardPrompt([this](const std::string& text, std::uint8_t, std::uint16_t) {
                prompts.push_back(text);
                return mrOk;
            });
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        ports.SetPrintingMode = [this](bool done) { modes.push_back(done); };
        ports.ShowStatus = [this](const std::string& s) { statuses.push_back(s); };
        ports.ProcessMessages = [] {};
        ports.LoadPicture = [this](const std::string& file, TPicture& picture) {
            loaded.push_back(file.substr(file.rfind('/') + 1));
            try {
                TBitmap bitmap;
                bitmap.LoadFromFile(file);
                picture.SetGraphic(&bitmap);
                return true;
            } catch (const std::exception&) {
                return false;
            }
        };
    }
    void TearDown() override {
        core::SetStandardPrompt(std::move(previousPrompt_));
        SlotEditHooks = {};
    }
    void UsePdf(const char* name) {
        pdf = dir.path() + "/" + name;
        Printer().UsePdfPrinter(pdf.toStdString(), QPageSize::Letter, 0.25, 300);
        InitPrintPlacement(placement, 1, 1, 0, 0, true, false, true, false);
    }
    std::string Photo(const char* name, int w, int h, const std::function<TColor(int, int)>& colour) {
        TBitmap bitmap(w, h, pf24bit);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bitmap.SetPixelColor(x, y, colour(x, y));
        const std::string path = dir.path().toStdString() + "/" + name;
        bitmap.SaveToFile(path);
        return path;
    }
    std::string Quadrants(const char* name, int w, int h) {
        return Photo(name, w, h, [w, h](int x, int y) { return Quadrant(x, y, w, h); });
    }
    static PrintJobSlot Slot(const std::string& file, TSpotRect spot, int w, int h) {
        PrintJobSlot s;
        s.FileName = file;
        s.SpotRect = spot;
        s.ImageWidth = w;
        s.ImageHeight = h;
        return s;
    }
    // Page 1 at 300 dpi; the printable area starts a quarter inch (75 pixels) in.
    QImage Page() {
        QProcess p;
        p.start("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.path() + "/page"});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QImage(dir.path() + "/page.png");
    }
    struct Probe {
        int x, y;  // printable-area pixels
        TColor colour;
    };
    static void ExpectColours(const QImage& page, const std::vector<Probe>& probes) {
        ASSERT_FALSE(page.isNull());
        for (const Probe& p : probes) {
            const QRgb c = page.pixel(75 + p.x, 75 + p.y);
            const int r = p.colour & 0xFF, g = (p.colour >> 8) & 0xFF, b = (p.colour >> 16) & 0xFF;
            EXPECT_TRUE(std::abs(qRed(c) - r) < 40 && std::abs(qGreen(c) - g) < 40 &&
                        std::abs(qBlue(c) - b) < 40)
                << "at " << p.x << "," << p.y << ": " << std::hex << c;
        }
    }

    QTemporaryDir dir;
    QString pdf;
    TPrintPlacement placement;
    TModalResponder responder;
    PrintJobPorts ports;
    std::vector<std::string> prompts, statuses, loaded;
    std::vector<bool> modes;
    core::StandardPrompt previousPrompt_;
};

constexpr TColor kWhite = 0xFFFFFF;

TEST_F(PrintJobTest, SlotsFittedTurnedCroppedAndCountedByPosition) {
    // Four 4 x 5 inch spots (1200 x 1500 pixels); slot 2 stays empty.
    std::vector<PrintJobSlot> slotList = {
        Slot(Quadrants("portrait.bmp", 1000, 1600), {0, 0, 4, 5}, 1000, 1600),
        Slot("", {4, 0, 8, 5}, 0, 0),
        Slot(Quadrants("landscape.bmp", 1500, 1000), {0, 5, 4, 10}, 1500, 1000),
        Slot(Quadrants("cropped.bmp", 1600, 1000), {4, 5, 8, 10}, 1600, 1000),
    };
    slotList[3].CropInfo = TCropInfo{800, 0, 1600, 1000, 0, 0, 1, 1};  // the right half: 800 x 1000
    // Slot 1 does not fit its spot perfectly: the fit question, answered "+&Print".
    responder.Answer("TMultiAskMenu", 1);
    TPrintLayoutJob job(ports);
    EXPECT_EQ(job.BPrintClick(slotList, ResizeFilterOfItem(kDefaultResizeItem), placement),
              TPrintLayoutJob::Outcome::Printed);
    EXPECT_EQ(responder.Pending(), 0u);
    EXPECT_EQ(modes, (std::vector<bool>{false, true}));
    EXPECT_EQ(statuses.front(), "Processing:[ Photo:4 ] portrait.bmp");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Processing:[ Photo:2 ] landscape.bmp"),
              statuses.end());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Processing:[ Photo:1 ] cropped.bmp"),
              statuses.end());
    EXPECT_EQ(statuses.back(), "");
    EXPECT_FALSE(job.Running());
    EXPECT_TRUE(prompts.empty());

    ExpectColours(Page(),
                  {// Slot 1, uncropped 1000 x 1600: 938 x 1500 centred across, x 131 .. 1069.
                   {60, 750, kWhite},
                   {131 + 40, 300, kRed},
                   {1069 - 40, 300, kGreen},
                   {300, 1200, kBlue},
                   {900, 1200, kYellow},
                   {1120, 750, kWhite},
                   // Slot 2 empty.
                   {1800, 750, kWhite},
                   // Slot 3, landscape turned a quarter clockwise: 1000 x 1500 at x 100 .. 1100.
                   {300, 1500 + 375, kBlue},
                   {800, 1500 + 375, kRed},
                   {300, 1500 + 1125, kYellow},
                   {800, 1500 + 1125, kGreen},
                   {50, 2250, kWhite},
                   // Slot 4, the crop of the right half fills its spot.
                   {1800, 1700, kGreen},
                   {1800, 2800, kYellow},
                   {1210, 1510, kGreen}});
}

TEST_F(PrintJobTest, TheWindowsSlotsPrintAsTheJobsSlots) {
    // A slot of the template with a mirrored photo, handed to the job as it stands.
    class SlotPage : public TPrintSlotPage {
    public:
        bool RenderThumbnail(const std::string&, int w, int h, TPicture& p, int& pw, int& ph) override {
            TBitmap b(w, h, pf24bit);
            p.SetGraphic(&b);
            pw = 1200;
            ph = 1500;
            return true;
        }
        void ProcessMessages() override {}
    } page;
    TForm form(nullptr);
    auto* slot = new TDropPanel(&form, page);  // owned by the form
    slot->SetParent(&form);
    slot->SlotNumber = 1;
    slot->SpotRect = {0, 0, 4, 5};
    slot->PrepareBlank(80, 100);
    page.SlotTable.push_back(slot);
    slot->SetPhoto(false,
                   Photo("halves.bmp", 1200, 1500, [](int x, int) { return x < 600 ? kRed : kGreen; }));
    slot->Info.Mirrored = true;
    const std::vector<PrintJobSlot> slotList = PrintJobSlotsOf(page);
    ASSERT_EQ(slotList.size(), 1u);
    EXPECT_EQ(slotList[0].ImageWidth, 1200);
    TPrintLayoutJob job(ports);
    EXPECT_EQ(job.BPrintClick(slotList, 7, placement), TPrintLayoutJob::Outcome::Printed);
    ExpectColours(Page(), {{300, 800, kGreen}, {900, 800, kRed}});
}

TEST_F(PrintJobTest, GenericPrintsUnresampledBlocks) {
    // Columns of red and green, one pixel each: GENERIC stretches each into a sharp 300-pixel block.
    const std::string file = Photo("columns.bmp", 4, 5, [](int x, int) { return x % 2 ? kGreen : kRed; });
    TPrintLayoutJob job(ports);
    EXPECT_EQ(job.BPrintClick({Slot(file, {0, 0, 4, 5}, 4, 5)}, ResizeFilterOfItem(0), placement),
              TPrintLayoutJob::Outcome::Printed);
    ExpectColours(Page(), {{292, 700, kRed}, {308, 700, kGreen}, {592, 700, kGreen}, {608, 700, kRed}});
}

TEST_F(PrintJobTest, CancelDuringSlotTwoOfFourLeavesTheRest) {
    std::vector<PrintJobSlot> slotList;
    const TSpotRect spots[] = {{0, 0, 4, 5}, {4, 0, 8, 5}, {0, 5, 4, 10}, {4, 5, 8, 10}};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "p" + std::to_string(i + 1) + ".bmp";
        slotList.push_back(Slot(Quadrants(name.c_str(), 800, 1000), spots[i], 800, 1000));
    }
    TPrintLayoutJob job(ports);
    // "CANCEL" is clicked while slot 2 (3 remaining) reports progress: the click is the print
    // button's, which reads "CANCEL" while the job runs.
    int reports = 0;
    ports.ShowProgress = [&](bool, int) {
        ++reports;
        if (statuses.back() == "Processing:[ Photo:3 ] p2.bmp") job.BPrintClick(slotList, 7, placement);
    };
    job = TPrintLayoutJob(ports);
    EXPECT_EQ(job.BPrintClick(slotList, 7, placement), TPrintLayoutJob::Outcome::Cancelled);
    EXPECT_EQ(loaded, (std::vector<std::string>{"p1.bmp", "p2.bmp"}));
    EXPECT_TRUE(Printer().Aborted());
    EXPECT_EQ(modes, (std::vector<bool>{false, true}));
    EXPECT_FALSE(job.Running());
    EXPECT_GT(reports, 1);
}

TEST_F(PrintJobTest, MirroredSlotPrintsItsOverlayReadable) {
    // The overlay editor puts a black mark at the picture's top-left corner, as text starts there.
    SlotEditHooks[SlotEditor::Overlays].Apply = [](const EditRecord&, TPicture& picture,
                                                   const EditApplyContext&) {
        TBitmap& b = picture.Bitmap();
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) b.SetPixelColor(x, y, kBlack);
    };
    const std::string file =
        Photo("halves.bmp", 1200, 1500, [](int x, int) { return x < 600 ? kRed : kGreen; });
    PrintJobSlot slot = Slot(file, {0, 0, 4, 5}, 1200, 1500);
    slot.Mirrored = true;
    TPrintLayoutJob job(ports);
    EXPECT_EQ(job.BPrintClick({slot}, 7, placement), TPrintLayoutJob::Outcome::Printed);
    // Mirrored: green on the left; the mark where the preview shows it, at the top left.
    ExpectColours(Page(), {{50, 50, kBlack}, {1150, 50, kRed}, {300, 800, kGreen}, {900, 800, kRed}});
}

TEST_F(PrintJobTest, UnreadablePhotoShowsTheImageErrorAndTheJobGoesOn) {
    const std::string bad = dir.path().toStdString() + "/broken.bmp";
    {
        QFile f(QString::fromStdString(bad));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM not a bitmap");
    }
    const std::string good = Quadrants("good.bmp", 800, 1000);
    TPrintLayoutJob job(ports);
    EXPECT_EQ(job.BPrintClick({Slot(bad, {0, 0, 4, 5}, 800, 1000), Slot(good, {4, 0, 8, 5}, 800, 1000)}, 7,
                              placement),
              TPrintLayoutJob::Outcome::Printed);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].rfind("ERROR: Image may be too LARGE", 0), 0u);
    EXPECT_EQ(loaded, (std::vector<std::string>{"broken.bmp", "good.bmp"}));
    ExpectColours(Page(), {{600, 700, kWhite}, {1500, 300, kRed}, {2100, 1200, kYellow}});
}

TEST_F(PrintJobTest, FitQuestionDeclinedPrintsNothing) {
    const std::string file = Quadrants("wide.bmp", 1500, 1020);
    responder.Answer("TMultiAskMenu", 2);  // "-&Cancel"
    TPrintLayoutJob job(ports);
    EXPECT_EQ(job.BPrintClick({Slot(file, {0, 0, 6, 4}, 1500, 1020)}, 7, placement),
              TPrintLayoutJob::Outcome::Declined);
    EXPECT_TRUE(modes.empty());
    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(Printer().Printing());
}

TEST_F(PrintJobTest, RefusedJobReturnsToNormalModeWithThePrinterError) {
    QFile plain(dir.path() + "/plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    Printer().UsePdfPrinter((dir.path() + "/plain/out.pdf").toStdString(), QPageSize::Letter, 0.25, 300);
    responder.Answer("TMultiAskMenu", 1);  // the printer error
    TPrintLayoutJob job(ports);
    const std::string file = Quadrants("fits.bmp", 800, 1000);
    EXPECT_EQ(job.BPrintClick({Slot(file, {0, 0, 4, 5}, 800, 1000)}, 7, placement),
              TPrintLayoutJob::Outcome::PrinterFailed);
    EXPECT_EQ(responder.Pending(), 0u);
    EXPECT_EQ(modes, (std::vector<bool>{false, true}));
    EXPECT_FALSE(job.Running());
    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(Printer().Printing());
}

}  // namespace
}  // namespace publishing
