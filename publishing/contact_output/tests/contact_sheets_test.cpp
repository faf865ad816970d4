// contact_sheets_test.cpp — contact sheets printed to a PDF (page count with pdfinfo, header
// band, cells, frames and captions with pdftoppm), saved as a series of pictures from a
// starting page, a damaged picture, a full disk, the notes sources and the save questions.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>

#include "core/desktop/display_metrics.h"
#include "core/files/file_operation_hooks.h"
#include "core/pictures/picture_display.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/graphics/graphic.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/contact_output/contact_sheets.h"

namespace publishing {
namespace {

// Entry i of the list is drawn in colour i.
TColor ColourOf(int i) {
    // The index wraps after 14 entries, so entry 14 is clRed again like entry 0. A list whose
    // cells must be told apart by colour has to keep the entries it compares inside one run of 14.
    static const TColor colours[] = {clRed,   clLime, clBlue,  clYellow, clFuchsia, clAqua,   clMaroon,
                                     clGreen, clNavy, clOlive, clPurple, clTeal,    clSilver, clGray};
    return colours[i % 14];
}

// Fixture for sheets whose thumbnails are plain coloured rectangles, so a pixel tells which list
// entry landed in which cell. Questions reach the tests by two ways: the standard prompt, which is
// recorded and answered here, and the modal forms, which take the answers a test queues on the
// responder. A test queues those answers before the call that asks.
class ContactSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // The call hands back the prompt that was set before, and TearDown puts it back because
        // the setting outlives the test. Answering mrOk lets a run continue past the thumbnail
        // error, while the recorded text can still be checked.
        previous = core::SetStandardPrompt([this](const std::string& t, std::uint8_t, std::uint16_t) {
            prompts.push_back(t);
            return mrOk;
        });
        ports.RenderThumbnail = [](const std::string& file, int w, int h, bool, TPicture& out) {
            // This test has to stay ahead of the number parsing: for "bad9.jpg" the text after the
            // skipped letter is "ad9.jpg", and std::stoi throws on that.
            if (file.find("bad") != std::string::npos) return false;
            // Skips the slash and the one letter before the number: "/photos/trip/p12.jpg" gives
            // "12.jpg", which std::stoi reads as 12. List names therefore need exactly one letter
            // in front of their number.
            const int i = std::stoi(file.substr(file.rfind('/') + 2));
            TBitmap b(w, h, pf24bit);
            b.Canvas().Brush().SetColor(ColourOf(i));
            b.Canvas().FillRect(TRect(0, 0, w, h));
            out.SetGraphic(&b);
            return true;
        };
    }
    void TearDown() override { core::SetStandardPrompt(std::move(previous)); }
    // Entries are numbered from 0 and Tagged gets one value per name. Order stays empty, and the
    // page tests expect the cells in list order for such a list.
    ContactSheetList List(int n) {
        ContactSheetList list;
        list.Folder = "/photos/trip/";
        for (int i = 0; i < n; ++i) list.Names.push_back("p" + std::to_string(i) + ".jpg");
        list.Tagged.assign(n, false);
        return list;
    }
    // A TColor keeps red in its low byte and blue in its third, while a QRgb is taken apart by
    // Qt's own functions, so the channels are compared one by one and never as whole numbers. The
    // bound is exclusive: with the tolerance of 40, a wanted 80 accepts 41 to 119.
    static bool Near(QRgb c, TColor want, int tolerance = 40) {
        return std::abs(qRed(c) - (want & 0xFF)) < tolerance &&
               std::abs(qGreen(c) - ((want >> 8) & 0xFF)) < tolerance &&
               std::abs(qBlue(c) - ((want >> 16) & 0xFF)) < tolerance;
    }

    QTemporaryDir dir;
    TModalResponder responder;
    core::StandardPrompt previous;
    std::vector<std::string> prompts;
    // Passed by value to the TContactSheets constructor, so a test that adds a port must do it
    // before it creates the sheets.
    ContactSheetPorts ports;
};

// Letter at 300 dots per inch is 2550 x 3300; a quarter inch, 75 dots, off each side leaves the
// 2400 x 3150 the layout works with. One 1940-wide cell leaves 460 dots, which makes a gap of 230
// on either side. Two cells a page put five files on three pages.
TEST_F(ContactSheetsTest, PrintedPdfHasThePagesHeaderCellsAndCaptions) {
    const QString pdf = dir.path() + "/sheets.pdf";
    Printer().UsePdfPrinter(pdf.toStdString(), QPageSize::Letter, 0.25, 300);
    ContactSheetOptions o;
    o.Layout.Rows = 2;  // 2,400 x 3,150: one 1,940-wide cell across, two rows
    o.Filter = 0;
    o.CompanyInfo = "Brontel Photo";
    TContactSheets sheets(o, List(5), ports);
    const ContactLayout counted = sheets.Render(ContactRenderMode::Count, 1, 999999);
    EXPECT_EQ(counted.Pages, 3);
    EXPECT_EQ(counted.Columns, 1);
    EXPECT_EQ(counted.Gap, 230);
    EXPECT_TRUE(sheets.Print(1, counted.Pages));
    EXPECT_EQ(Printer().Title(), "K7 - Tolvaro (Contact Sheet)");

    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    // The word boundary after the 3 keeps a count such as 30 from passing.
    EXPECT_TRUE(QString(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+3\\b")));

    QProcess raster;
    // Rasterising at the printer's own 300 dots per inch makes one image pixel equal one printer
    // dot, so layout coordinates can be used as they are. With -singlefile the output name gets no
    // page number, which is why p2.png can be opened by that exact name.
    raster.start("pdftoppm",
                 {"-r", "300", "-png", "-f", "2", "-l", "2", "-singlefile", pdf, dir.path() + "/p2"});
    ASSERT_TRUE(raster.waitForFinished(60000));
    const QImage page(dir.path() + "/p2.png");
    ASSERT_FALSE(page.isNull());
    // Layout coordinates start at the printable area, and the raster starts at the paper's edge,
    // 75 pixels further out in both directions.
    auto at = [&](int x, int y) { return page.pixel(75 + x, 75 + y); };
    EXPECT_TRUE(Near(at(2390, 10), RGB(80, 80, 80)));  // the header band
    // The cell runs from x 230 to 2170, so x 1200 is its middle. With two entries a page, page 1
    // takes entries 0 and 1, and page 2 shows 2 above 3. The frame is found at x 229, just outside
    // the cell's left edge.
    EXPECT_TRUE(Near(at(1200, 870), ColourOf(2)));     // page 2 begins with entry 2
    EXPECT_TRUE(Near(at(1200, 2400), ColourOf(3)));
    EXPECT_TRUE(Near(at(229, 870), clBlack));               // the frame
    EXPECT_TRUE(Near(at(100, 870), clWhite));               // the gap
    EXPECT_TRUE(Near(at(2100, 1640), RGB(176, 176, 176)));  // the caption's band
}

// Fourteen files at four a page make four pages: page 3 holds entries 8 to 11, page 4 only 12 and
// 13. The page numbers in the file names are those of the sheet, not a count from the first page
// saved.
TEST_F(ContactSheetsTest, SavingTwoPagesFromPageThreeWritesThreeAndFour) {
    ContactSheetOptions o;
    o.Layout.Rows = 2;
    o.SaveToDisk = true;
    o.SaveWidth = 1024;
    o.SaveHeight = 768;  // 2 x 2 cells a page
    ContactSheetList list = List(14);
    // Entry 9 is the second cell of page 3, so its failure falls inside the saved range and has a
    // good neighbour on the same page to compare with.
    list.Names[9] = "bad9.jpg";  // damaged: the thumbnail error, and the run goes on
    TContactSheets sheets(o, list, ports);
    EXPECT_EQ(sheets.Render(ContactRenderMode::Count, 1, 999999).Pages, 4);
    const std::string chosen = dir.path().toStdString() + "/sheet.bmp";
    // The third argument is a number of pages, not the last page: 3 and 2 mean pages 3 and 4.
    sheets.Save(chosen, 3, 2, -1);
    const std::string base = dir.path().toStdString() + "/sheet_CS_";
    // The chosen name is only a pattern: "_CS_" and the page number go before the extension, which
    // comes out in capitals, so "sheet.bmp" yields "sheet_CS_3.BMP".
    EXPECT_EQ(sheets.Written(), (std::vector<std::string>{base + "3.BMP", base + "4.BMP"}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(base + "1.BMP")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(base + "5.BMP")));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].rfind("Error in thumbnailing photo(s).", 0), 0u);

    const QImage page3(QString::fromStdString(base + "3.BMP"));
    ASSERT_EQ(page3.size(), QSize(1024, 768));
    // At 1024 x 768 the gap is 53, the header 75 high, a cell 432 wide and a row 346 high: 3 x 53
    // + 2 x 432 = 1023 across and 75 + 2 x 346 = 767 down. The 200 and 150 added to a cell's
    // corner reach into its picture.
    EXPECT_TRUE(Near(page3.pixel(53 + 200, 75 + 150), ColourOf(8)));         // page 3 begins with entry 8
    EXPECT_TRUE(Near(page3.pixel(53 + 432 + 53 + 200, 75 + 150), clWhite));  // entry 9 failed: white
    EXPECT_TRUE(Near(page3.pixel(1020, 20), RGB(80, 80, 80)));
    const QImage page4(QString::fromStdString(base + "4.BMP"));
    EXPECT_TRUE(Near(page4.pixel(53 + 200, 75 + 150), ColourOf(12)));
    EXPECT_TRUE(Near(page4.pixel(53 + 200, 75 + 346 + 150), clWhite));  // only two cells on the last page
}

// The first save fills the disk with good pages, and the second runs over the same names under a
// file size limit. A failed write must leave the older file byte for byte as it was, leave no
// partial file under a new name, and not appear in Written().
TEST_F(ContactSheetsTest, FullDiskReportsEachPageAndKeepsThePagesWrittenBefore) {
    ContactSheetOptions o;
    o.Layout.Rows = 2;
    o.SaveToDisk = true;
    o.SaveWidth = 1024;
    o.SaveHeight = 768;
    TContactSheets sheets(o, List(12), ports);
    const std::string chosen = dir.path().toStdString() + "/sheet.bmp";
    sheets.Save(chosen, 1, 2, -1);
    ASSERT_EQ(sheets.Written().size(), 2u);
    // EXPECT is used inside the lambda because a googletest ASSERT returns without a value and
    // does not compile in a function that returns one.
    const QByteArray before = [&] {
        QFile f(QString::fromStdString(sheets.Written()[0]));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with an error the save code can report, as it would on a full disk.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. A 1024 x 768
    // page at three bytes a pixel has 2,359,296 bytes of pixels, so no page fits in 100,000.
    small.rlim_cur = 100000;  // far below one page
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Twelve files make three pages and each failed page asks once, so three answers are used up;
    // an answer left over would mean that the run stopped at an earlier failure.
    for (int i = 0; i < 3; ++i) responder.Answer("TMultiAskMenu", 1);  // "Could NOT save the contact sheet."
    sheets.Save(chosen, 1, 3, -1);
    // The limit and the signal handler belong to the whole process. The limit goes back first, so
    // that no write can meet the default handler while the small limit still holds.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(responder.Pending(), 0u);
    // Written() describes the last save only: the two names from the first run are gone, although
    // their files are still on the disk.
    EXPECT_TRUE(sheets.Written().empty());
    QFile f(QString::fromStdString(dir.path().toStdString() + "/sheet_CS_1.BMP"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_FALSE(QFile::exists(dir.path() + "/sheet_CS_3.BMP"));
}

// Each source is read through NotesOf, then one page is saved to see the notes box in its colour.
// The text comment loses its font line and the line end at its close, and its inner line ends
// become a single carriage return; the database text comes through unchanged, with both
// characters.
TEST_F(ContactSheetsTest, NotesFromEachSource) {
    const std::string photo = dir.path().toStdString() + "/p0.jpg";
    {
        QFile comment(QString::fromStdString(photo + ".txt"));
        ASSERT_TRUE(comment.open(QIODevice::WriteOnly));
        comment.write("[COMMENTFONT=Arial]\r\nAt the beach\r\nwith Ann\r\n");
    }
    auto& db = core::PhotoDatabaseHooks;
    // The hook is shared by the whole program, so the old one is kept here and put back once the
    // database cases are done.
    const auto savedRead = db.ReadNotesForFile;
    int code = 5;  // found, but its checksum fails: the texts are still taken
    // The result code is captured by reference, so setting code to 1 further down changes what the
    // same hook reports without installing it again.
    db.ReadNotesForFile = [&code](const std::string&, std::string& c, std::string& k, std::string& n,
                                  bool& lacks) {
        c = "Holiday";
        k = "sea;sand";
        n = "Notes\r\nline two";
        lacks = false;
        return code;
    };
    struct Case {
        ContactNotesSource source;
        const char* text;
    };
    const Case cases[] = {{ContactNotesSource::Blank, ""},
                          {ContactNotesSource::TextComment, "At the beach\rwith Ann"},
                          {ContactNotesSource::Category, "Holiday"},
                          {ContactNotesSource::Keywords, "sea;sand"},
                          {ContactNotesSource::Notes, "Notes\r\nline two"}};
    for (const auto& c : cases) {
        ContactSheetOptions o;
        o.NotesSource = c.source;
        TContactSheets sheets(o, List(1), ports);
        EXPECT_EQ(sheets.NotesOf(photo), c.text) << static_cast<int>(c.source);
    }
    // The hook still fills in the texts with this code, so the empty result shows that the code
    // decides, not the content of the strings.
    code = 1;  // no record: no notes
    ContactSheetOptions o;
    o.NotesSource = ContactNotesSource::Category;
    EXPECT_EQ(TContactSheets(o, List(1), ports).NotesOf(photo), "");
    db.ReadNotesForFile = savedRead;

    // A saved page with a notes box in its colour.
    o.NotesSource = ContactNotesSource::Category;
    o.Layout.Notes = true;
    o.Layout.NotesInches = 1.0;
    o.Layout.Rows = 1;
    o.NotesBoxColor = clYellow;
    o.SaveToDisk = true;
    TContactSheets sheets(o, List(1), ports);
    sheets.Save(dir.path().toStdString() + "/notes.bmp", 1, 1, -1);
    ASSERT_EQ(sheets.Written().size(), 1u);
    const QImage page(QString::fromStdString(sheets.Written()[0]));
    const ContactLayout l = sheets.Render(ContactRenderMode::Count, 1, 999999);
    // A row is the picture with the caption and notes below it. Three quarters of the way down
    // that lower part lies in the notes box, and 40 pixels in from the cell's right edge keeps
    // clear of the border.
    const int boxY = l.HeaderHeight + l.PictureHeight + (l.RowHeight - l.PictureHeight) * 3 / 4;
    EXPECT_TRUE(Near(page.pixel(l.Gap + l.CellWidthOnPage - 40, boxY), clYellow))
        << std::hex << page.pixel(l.Gap + l.CellWidthOnPage - 40, boxY);
}

// The responder's answers are queued in the order the questions come: extension, overwrite,
// quality, number of pages. Pending() at 0 then proves that every one of them was asked.
TEST_F(ContactSheetsTest, SaveQuestions) {
    const std::string folder = dir.path().toStdString() + "/";
    // Two pages of the series exist, written in different letter case, yet only one overwrite
    // answer is queued below: the warning comes once for the series, not once per file.
    for (const char* name : {"sheet_CS_1.JPG", "sheet_cs_2.jpg"}) {
        QFile f(QString::fromStdString(folder + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    std::vector<std::string> offered = {folder + "sheet.png", folder + "sheet.jpg"};
    std::size_t asked = 0;
    // Stands in for the file dialog: it offers the names in turn and, when they run out, returns
    // false as a cancelled dialog would. Both variables are captured by reference, so the GIF case
    // can refill the list and reset the counter.
    auto choose = [&](std::string& file) {
        if (asked >= offered.size()) return false;
        file = offered[asked++];
        return true;
    };
    responder.Answer("TMultiAskMenu", 1);                           // "WRONG EXTENSION..."
    responder.Answer("TMultiAskMenu", 1);                           // "Overwrite warning...": "+&Continue"
    responder.Answer("TMultiAskMenu", 2);                           // "&Medium quality"
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"9"}));  // more than the 4 pages: asked again
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"2"}));
    ContactSaveChoice choice;
    ASSERT_TRUE(AskContactSaveChoices(choose, 4, choice));
    EXPECT_EQ(responder.Pending(), 0u);
    EXPECT_EQ(asked, 2u);
    EXPECT_EQ(choice.File, folder + "sheet.jpg");
    // The second answer, medium quality, becomes JPEG quality 75. For a GIF the same menu gives a
    // colour mode instead, so the number has a meaning only together with the file's extension.
    EXPECT_EQ(choice.QualityOrMode, 75);
    EXPECT_EQ(choice.Pages, 2);

    // GIF, low quality: colour mode 4; cancelling the page count ends the save.
    offered = {folder + "other.gif"};
    asked = 0;
    // No overwrite answer is queued, as no page of the "other" series exists in the folder.
    responder.Answer("TMultiAskMenu", 3);
    responder.Answer("InputQuery", TModalAnswer(mrCancel));
    EXPECT_FALSE(AskContactSaveChoices(choose, 4, choice));
    // The choice is filled in question by question, so after a cancel it holds the answers given
    // so far. A caller may use it only when the function returned true.
    EXPECT_EQ(choice.QualityOrMode, 4);
    EXPECT_FALSE(AskContactSaveChoices(choose, 0, choice));  // nothing to save
}

// Runs both window commands on one TContactSheets, first to the printer and then to disk. This
// also shows that the company line entered for the print is still there for the save.
TEST_F(ContactSheetsTest, PrintAndSaveCommands) {
    const QString pdf = dir.path() + "/start.pdf";
    Printer().UsePdfPrinter(pdf.toStdString(), QPageSize::Letter, 0.25, 300);
    ContactSheetOptions o;
    o.Layout.Rows = 2;
    o.Filter = 0;
    std::vector<std::string> runTexts;
    ports.ShowRunText = [&](const std::string& t) { runTexts.push_back(t); };
    TContactSheets sheets(o, List(5), ports);  // 3 pages
    responder.Answer("PrintDialog", 1);        // all pages preselected, whatever the starting page
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"ACME Photo"}));
    EXPECT_TRUE(RunContactPrintCommand(sheets, 2));
    EXPECT_EQ(responder.Pending(), 0u);
    EXPECT_EQ(sheets.Options().CompanyInfo, "ACME Photo");
    // One text for each of the three pages and a different one before the job ends. The start page
    // was 2, so three page texts also show that the whole range was printed.
    EXPECT_EQ(runTexts,
              (std::vector<std::string>{"Please wait while this page of graphics are being processed...",
                                        "Please wait while this page of graphics are being processed...",
                                        "Please wait while this page of graphics are being processed...",
                                        "Please wait while graphics are begin processed..."}));
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+3\\b")));

    // No answer for the company line is queued here, because a cancelled print dialog must end the
    // command before that question.
    responder.Answer("PrintDialog", 2);  // cancelled: nothing asked or printed
    EXPECT_FALSE(RunContactPrintCommand(sheets, 1));

    // Options() returns a reference, so these settings change the same sheets object, and the next
    // layout is worked out for pictures instead of the printer. The five files now need two pages
    // instead of three.
    sheets.Options().SaveToDisk = true;
    sheets.Options().SaveWidth = 1024;
    sheets.Options().SaveHeight = 768;  // 4 cells a page: 2 pages
    const std::string chosen = dir.path().toStdString() + "/cmd.bmp";
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"1"}));  // pages
    // Cancelling this question only keeps the old line; the save itself goes on and returns true.
    responder.Answer("InputQuery", TModalAnswer(mrCancel));         // the company line stays
    EXPECT_TRUE(RunContactSaveCommand(sheets, 2, [&](std::string& f) {
        f = chosen;
        return true;
    }));
    EXPECT_EQ(responder.Pending(), 0u);
    EXPECT_EQ(sheets.Written(), (std::vector<std::string>{dir.path().toStdString() + "/cmd_CS_2.BMP"}));
    EXPECT_EQ(sheets.Options().CompanyInfo, "ACME Photo");
}

}  // namespace
}  // namespace publishing

namespace publishing {
namespace {

// Not a test: a saved sheet with header, captions and notes to look at
// (--gtest_also_run_disabled_tests --gtest_filter=*Look*; LOOK_PNG names the file).
TEST_F(ContactSheetsTest, DISABLED_SheetLook) {
    ContactSheetOptions o;
    o.Layout.Rows = 2;
    o.Layout.Notes = true;
    o.Layout.NotesInches = 0.5;
    o.NotesBoxColor = RGB(255, 255, 200);
    o.SaveToDisk = true;
    o.CompanyInfo = "Brontel Photo Studio";
    // Of the names p0 to p6 only p1 matches. Its 200 letters without a space show how a word wider
    // than the box is broken, and the words after them how ordinary wrapping and the lower edge
    // behave. The other cells show a note with a carriage return.
    ports.ReadNotes = [](const std::string& file, ContactNotesSource) {
        return file.find("p1") != std::string::npos
                   ? std::string(200, 'x') + " a long note that runs past the box on the right and the bottom"
                   : "Beach, summer\rwith Ann";
    };
    TContactSheets sheets(o, List(7), ports);
    const char* out = std::getenv("LOOK_PNG");
    // The name goes through the series naming like any other, so the default is written as
    // /tmp/contact_sheet_look_CS_1.BMP.
    const std::string file = out ? out : "/tmp/contact_sheet_look.bmp";
    sheets.Save(file, 1, 1, -1);
}

}  // namespace
}  // namespace publishing

namespace publishing {
namespace {

// The bounding box of the pixels near `want` in a rectangle of the picture.
QRect AreaOf(const QImage& image, const QRect& within, QRgb want) {
    // Starts as a null rectangle, which a union replaces with the other operand, so the first
    // match sets the box. Without a match it stays empty, which callers test with isEmpty().
    // QRect's right() and bottom() are the last column and row inside it, hence the inclusive
    // loops.
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (std::abs(qRed(c) - qRed(want)) < 40 && std::abs(qGreen(c) - qGreen(want)) < 40 &&
                std::abs(qBlue(c) - qBlue(want)) < 40)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// Fixture for sheets made from real image files through the program's own thumbnail code: no ports
// are passed, and only the loading of a picture is replaced. It checks shapes and positions that
// plain coloured cells cannot show.
class ContactSheetsOfRealPhotosTest : public ::testing::Test {
protected:
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        folder = dir.path().toStdString() + "/";
        // The picture cache stands in as a plain loader; the thumbnails are the program's own.
        core::PictureDisplayHooks.GetPicture = [](const core::TCacheRequest& r, core::TCacheLoadOptions&,
                                                  TPicture& picture, formats::TExifBlock&, bool&, TSize& size,
                                                  bool&) {
            const QImage image(QString::fromStdString(r.FileName));
            // A file Qt cannot read is reported as not loaded, before the bitmap or the size is
            // touched.
            if (image.isNull()) return false;
            TBitmap bitmap;
            bitmap.fromQImage(image);
            picture.Assign(&bitmap);
            size = TSize(image.width(), image.height());
            return true;
        };
    }
    // The hook is global and would otherwise go on serving this loader to the tests that follow.
    void TearDown() override { core::PictureDisplayHooks.GetPicture = nullptr; }
    // A photo file of one colour; the list names it.
    void Photo(const std::string& name, int w, int h, QColor colour) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(folder + name)));
        // Names and Tagged grow together, since the list needs one check mark for each name. The
        // caller sets list.Folder itself.
        list.Names.push_back(name);
        list.Tagged.push_back(false);
    }
    QTemporaryDir dir;
    TModalResponder responder;
    std::string folder;
    ContactSheetList list;
};

TEST_F(ContactSheetsOfRealPhotosTest, ASavedSheetKeepsEachPhotosShape) {
    Photo("portrait.png", 200, 300, Qt::red);
    Photo("landscape.png", 300, 200, Qt::blue);
    list.Folder = folder;
    for (const bool smartRotate : {false, true}) {
        ContactSheetOptions o;
        o.Layout.Rows = 2;
        o.Layout.SmartRotate = smartRotate;
        o.SaveToDisk = true;
        o.SaveWidth = 1024;
        o.SaveHeight = 768;
        o.Filter = 0;
        TContactSheets sheets(o, list);
        const ContactLayout l = sheets.Render(ContactRenderMode::Count, 1, 999999);
        sheets.Save(dir.path().toStdString() + (smartRotate ? "/turned.bmp" : "/kept.bmp"), 1, 1, -1);
        ASSERT_EQ(sheets.Written().size(), 1u);
        const QImage page(QString::fromStdString(sheets.Written()[0]));
        ASSERT_FALSE(page.isNull());
        const QRect first(l.Gap, l.HeaderHeight, l.CellWidthOnPage, l.PictureHeight);
        // The next cell starts one cell width and one gap further right; the portrait photo is
        // entry 0 and the landscape photo entry 1.
        const QRect second = first.translated(l.CellWidthOnPage + l.Gap, 0);
        const QRect red = AreaOf(page, first, qRgb(255, 0, 0));
        const QRect blue = AreaOf(page, second, qRgb(0, 0, 255));
        ASSERT_FALSE(red.isEmpty());
        ASSERT_FALSE(blue.isEmpty());
        // Landscape cells: the landscape photo fills its cell's height at 3:2; the portrait photo
        // stands at 2:3, or with "Smart Rotate" lies down at 3:2 across its cell.
        const double redAspect = static_cast<double>(red.width()) / red.height();
        EXPECT_NEAR(redAspect, smartRotate ? 1.5 : 2.0 / 3.0, 0.05) << red.width() << "x" << red.height();
        EXPECT_NEAR(static_cast<double>(blue.width()) / blue.height(), 1.5, 0.05);
        // The aspect alone would also fit a small turned picture. The width shows that the photo
        // was scaled to the cell after turning: in a cell 432 wide it must cover more than 388
        // pixels.
        if (smartRotate) EXPECT_GT(red.width(), l.CellWidthOnPage * 9 / 10);
    }
}

TEST_F(ContactSheetsOfRealPhotosTest, TheHeaderLinesStayInsideTheirBand) {
    Photo("p.png", 60, 40, Qt::green);
    list.Folder = folder;
    // Two sizes are tried because the band and the font scale with the page, and rounding may push
    // the last line over the edge at one size only.
    for (const int width : {1024, 2048}) {
        ContactSheetOptions o;
        o.SaveToDisk = true;
        o.SaveWidth = width;
        o.SaveHeight = width * 3 / 4;
        // The letters J, g, y and q reach below the baseline, which makes the line as deep as it
        // can get.
        o.CompanyInfo = "Brontel Photo Jgyq";
        TContactSheets sheets(o, list);
        const ContactLayout l = sheets.Render(ContactRenderMode::Count, 1, 999999);
        sheets.Save(dir.path().toStdString() + "/h" + std::to_string(width) + ".bmp", 1, 1, -1);
        ASSERT_EQ(sheets.Written().size(), 1u);
        const QImage page(QString::fromStdString(sheets.Written()[0]));
        // The band's last rows are the band's grey: the third line's glyphs end above them.
        const QRect bottomRows(0, l.HeaderHeight - 2, page.width(), 2);
        // White counts from 216 up in each channel, so neither the band's grey of 80 nor faint
        // glyph edges are taken for text.
        EXPECT_TRUE(AreaOf(page, bottomRows, qRgb(255, 255, 255)).isEmpty()) << width;
        // Every line is there: white glyphs in each third of the band.
        for (int third = 0; third < 3; ++third) {
            // Multiplying before dividing keeps the thirds even: a band of 75 rows gives starts at
            // 0, 25 and 50. Only the left half of the page is searched.
            const QRect rows(0, l.HeaderHeight * third / 3, page.width() / 2, l.HeaderHeight / 3);
            EXPECT_FALSE(AreaOf(page, rows, qRgb(255, 255, 255)).isEmpty()) << width << " " << third;
        }
    }
}

TEST_F(ContactSheetsOfRealPhotosTest, TwentyOnePhotosPrintOnTwoPages) {
    // The red part grows by 10 per photo and ends at 200 for the last one, inside the range a
    // QColor accepts.
    for (int i = 0; i < 21; ++i) Photo("p" + std::to_string(i) + ".png", 60, 40, QColor(10 * i, 100, 200));
    list.Folder = folder;
    const QString pdf = dir.path() + "/sheets.pdf";
    Printer().UsePdfPrinter(pdf.toStdString(), QPageSize::Letter, 0.25, 150);
    ContactSheetOptions o;  // the window's defaults: 6 rows of landscape cells, three across
    o.Filter = 0;
    TContactSheets sheets(o, list);
    const ContactLayout l = sheets.Render(ContactRenderMode::Count, 1, 999999);
    // Six rows of three cells hold 18 photos, so 21 leave three for a second page.
    ASSERT_EQ(l.Columns * 6, 18);
    ASSERT_EQ(l.Pages, 2);
    responder.Answer("PrintDialog", 1);
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"Brontel Photo"}));
    EXPECT_TRUE(RunContactPrintCommand(sheets, 1));
    EXPECT_EQ(responder.Pending(), 0u);
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+2\\b")));
}

}  // namespace
}  // namespace publishing
