// contact_window_test.cpp — the contact-sheet window over a fake main-window file list, printing
// to a PDF: tag changes collapsed into one recount, the hit test from page 2 and with tagged
// files only, reordering by a drop (and one real drag under xcb), a resize that previews once at
// its end, requests that wait for a print run, closing refused while busy, the drag-out files with
// their companions, the double-click preview, Change Order's reset and the printer line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>

#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/graphic.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/contact_ui/contact_window.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

// Drives the real contact-sheet window through its public methods, with fakes at its edges. The
// fixture supplies the file list through a hook, prints to a PDF in a temporary folder, paints
// each thumbnail in a colour derived from its file number, and queues answers for the dialogs.
// Tests change the list, refresh the window, act on cells by their centres and read captions,
// counters and the order back. The hooks and FZarnellContact are global, so each test has to leave
// them cleared for the next one.
TColor ColourOf(int i) {
    static const TColor colours[] = {clRed,    clLime,  clBlue, clYellow, clFuchsia, clAqua,
                                     clMaroon, clGreen, clNavy, clOlive,  clPurple,  clTeal};
    // Repeats after twelve files: file 18 gets index 6, maroon.
    return colours[i % 12];
}

// Opens a window over 40 untagged files for each test and closes it afterwards; tests set during
// to run code in the middle of a thumbnail.
class ContactWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A problem the responder reports becomes a failure of the running test.
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        Printer().UsePdfPrinter(dir / "sheets.pdf", QPageSize::A4, 0, 600);
        SetFiles(40);
        // Returns the list as it is at the time of the call, so a test edits list and then
        // refreshes the window.
        ContactWindowHooks.MainFileList = [this] { return list; };
        ShowContactSheetWindow();
        w = FZarnellContact;
        ASSERT_NE(w, nullptr);
        w->RenderThumbnail = [this](const std::string& file, int width, int height, bool, TPicture& out) {
            ++thumbnails;
            // Runs inside the preview or print run that asked for the thumbnail, which is how a
            // test reaches the busy state.
            if (during) during();
            // Skips the slash and the letter p: "/p18.jpg" leaves "18.jpg", which stoi reads as
            // 18.
            const int i = std::stoi(file.substr(file.rfind('/') + 2));
            TBitmap b(width, height, pf24bit);
            b.Canvas().Brush().SetColor(ColourOf(i));
            b.Canvas().FillRect(TRect(0, 0, width, height));
            out.SetGraphic(&b);
            return true;
        };
        w->resize(900, 700);
        QApplication::processEvents();
        // Ends the resize at once, so no test starts with the size timer still pending.
        w->SizeMoveEnded();
    }
    void TearDown() override {
        if (FZarnellContact) {
            FZarnellContact->Requests() = {};
            delete FZarnellContact;
        }
        // The hooks capture the fixture, which is about to be destroyed.
        ContactWindowHooks = {};
        // An answer left over means that a dialog the test expected never came up.
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // Changes only the fake list; the window sees it at its next refresh or recount.
    void SetFiles(int n, std::vector<int> taggedEntries = {}) {
        list = {};
        list.Folder = dir.Path();
        for (int i = 0; i < n; ++i) list.Names.push_back("p" + std::to_string(i) + ".jpg");
        list.Tagged.assign(n, false);
        for (int i : taggedEntries) list.Tagged[i] = true;
    }
    TPoint Centre(int cell) const {
        // Reads the current rectangles, so a centre taken before a new layout may be out of date;
        // at() throws for a cell that doesn't exist.
        const TRect r = w->CellRects().at(static_cast<std::size_t>(cell));
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    testing_support::TempDir dir;
    TModalResponder responder;
    ContactSheetList list;
    TFZarnellContact* w = nullptr;
    int thumbnails = 0;
    std::function<void()> during;
};

TEST_F(ContactWindow, ShowsTheStatisticsAndThePrinter) {
    EXPECT_EQ(w->Caption(), "Contact Sheets");
    EXPECT_TRUE(IsContactSheetWindowShown());
    // 40 files at 18 a page fill two pages and leave 4 for the third.
    EXPECT_EQ(w->LNumPages->Caption(), "Pages: 3");
    EXPECT_EQ(w->LNumFiles->Caption(), "Files: 40");
    EXPECT_EQ(w->LPerPage->Caption(), "Photos on page: 18");
    EXPECT_EQ(w->LPrinter->Caption(), "Using printer: " + (dir / "sheets.pdf"));
    EXPECT_EQ(w->SEStart->MaxValue(), 3);
    EXPECT_EQ(w->SERows->MaxValue(), 20);
    EXPECT_EQ(w->CBResize->Text(), "Reed (Slow - Best on Photos)");
    w->CBSave->SetChecked(true);
    EXPECT_EQ(w->LPrinter->Caption(), "Saving to series of image files");
    EXPECT_TRUE(w->PSave->Visible());
    EXPECT_FALSE(w->PPrint->Visible());
    // Hides the window without destroying it, and the shown check must follow.
    SetContactSheetVisible(false);
    EXPECT_FALSE(IsContactSheetWindowShown());
}

TEST_F(ContactWindow, TenTagChangesInARowCauseOneRecount) {
    w->CBSelected->SetChecked(true);
    // Only the fake list changes here; the window learns of it through the messages below.
    list.Tagged[3] = true;
    const int before = w->RecountsMade;
    // Each call posts its own message; the collapsing happens when they are delivered.
    for (int i = 0; i < 10; ++i) ContactSheetTagsChanged(0);
    EXPECT_EQ(PostedMessageCount(w, WM_CONTACT_TAGS), 10u);
    DeliverPostedMessages(w);
    // The first message handled does the recount and the other nine must add none.
    EXPECT_EQ(w->RecountsMade, before + 1);
    EXPECT_EQ(w->LNumFiles->Caption(), "Files: 1");
    EXPECT_EQ(PostedMessageCount(w, WM_CONTACT_TAGS), 0u);
    // Without "Only Use Tagged Files:" nothing is posted.
    w->CBSelected->SetChecked(false);
    ContactSheetTagsChanged(0);
    EXPECT_EQ(PostedMessageCount(w, WM_CONTACT_TAGS), 0u);
}

TEST_F(ContactWindow, SixRowsThreeColumnsFromPageTwoBeginAtOrderPositionEighteen) {
    ASSERT_EQ(w->Layout().Columns, 3);
    ASSERT_EQ(ContactRowsPerPage(w->Layout()), 6);
    w->SEStart->SetValue(2);
    w->PreviewClick();
    ContactHit hit;
    // Page 1 holds 3 * 6 = 18 cells, so the first cell of page 2 is position 18 counted from 0.
    ASSERT_TRUE(w->CellAt(Centre(0).X, Centre(0).Y, hit));
    EXPECT_EQ(hit.OrderPosition, 18);
    // The order is still the default, so position and entry are the same number.
    EXPECT_EQ(hit.Entry, 18);
    // The previewed page drew its 18 cells.
    EXPECT_EQ(thumbnails, 18);
    // Bitmap and cell rectangles share one coordinate system, so the cell's centre can be sampled
    // directly.
    const QImage shown = w->ImageContact->Picture().Bitmap().toQImage();
    // TColor keeps red in its lowest byte and blue in the third, hence the shifts before building
    // the QColor.
    EXPECT_EQ(shown.pixel(Centre(0).X, Centre(0).Y),
              QColor(ColourOf(18) & 0xFF, (ColourOf(18) >> 8) & 0xFF, (ColourOf(18) >> 16) & 0xFF).rgb());
}

TEST_F(ContactWindow, TheTaggedOnlyHitTestWalksTheCheckedEntries) {
    SetFiles(10, {1, 4, 7});
    w->CBSelected->SetChecked(true);
    w->Refresh();
    EXPECT_EQ(w->LNumFiles->Caption(), "Files: 3");
    EXPECT_EQ(w->LSelected->Caption(), "Checked Files: 3");
    ContactHit hit;
    // The second cell shown is the second tagged file, entry 4 of 1, 4 and 7.
    ASSERT_TRUE(w->CellAt(Centre(1).X, Centre(1).Y, hit));
    EXPECT_EQ(hit.Entry, 4);
    // The position counts untagged files too, so it is 4 and not 1; a drop needs it in that form.
    EXPECT_EQ(hit.OrderPosition, 4);
    EXPECT_TRUE(w->CellRects()[3].Width() == 0);  // the last page holds only three cells
}

TEST_F(ContactWindow, DroppingTheFirstCellOnTheThirdMovesItThere) {
    w->PreviewClick();
    // Taken after the first preview, so the later check counts only the one caused by the drop.
    const int previews = w->PreviewsMade;
    // A drop while no cell was pressed does nothing.
    EXPECT_FALSE(w->DropAt(Centre(2).X, Centre(2).Y));
    w->PreviewMouseDown(Centre(0).X, Centre(0).Y);
    w->DragOverAt(Centre(2).X, Centre(2).Y);
    EXPECT_EQ(w->HighlightedCell(), 2);
    w->DragOverAt(Centre(0).X, Centre(0).Y);  // over the pressed cell: no highlight
    EXPECT_EQ(w->HighlightedCell(), -1);
    EXPECT_TRUE(w->DropAt(Centre(2).X, Centre(2).Y));
    // The moved entry ends at the target's place and those between slide down by one.
    EXPECT_EQ(std::vector<int>(w->Order().begin(), w->Order().begin() + 4), (std::vector<int>{1, 2, 0, 3}));
    // The refused drop and the highlighting must not have previewed.
    EXPECT_EQ(w->PreviewsMade, previews + 1);
    // A refresh from the main window takes the list's own order again.
    RefreshContactSheetWindow();
    EXPECT_EQ(w->Order()[0], 0);
}

TEST_F(ContactWindow, ChangeOrderResetsTheOrderWhenAsked) {
    w->PreviewMouseDown(Centre(0).X, Centre(0).Y);
    // Swaps the first two entries, so there is a changed order to reset.
    ASSERT_TRUE(w->DropAt(Centre(1).X, Centre(1).Y));
    responder.Answer("TMultiAskMenu", 2);  // "-&Continue"
    w->OrderClick();
    // Continue must leave the swapped order alone.
    EXPECT_EQ(w->Order()[0], 1);
    responder.Answer("TMultiAskMenu", 1);  // "+&Reset Order"
    w->OrderClick();
    EXPECT_EQ(w->Order(), DefaultContactOrder(40));
}

TEST_F(ContactWindow, ADragOutCarriesTheCompanionsThroughTheMainWindow) {
    // The files must really exist, because companions not found on disk are left out of the drag.
    testing_support::WriteBytes(dir / "p0.jpg", "x");
    testing_support::WriteBytes(dir / "p0.wav", "RIFF");
    testing_support::WriteBytes(dir / "p0.jpg.txt", "notes");
    std::vector<std::string> handed;
    // Keeps the list as the main window would receive it and leaves the flag untouched, so the
    // files go out.
    ContactWindowHooks.DropFilesOutside = [&](std::vector<std::string>& files, bool&) { handed = files; };
    std::vector<std::string> dropped;
    // Takes the place of the system drag; asking for urls() makes the data build its file list, as
    // an outside target would.
    w->DragRunner = [&](ContactDragData& data) {
        EXPECT_TRUE(data.hasFormat(ContactDragData::kCellFormat));
        for (const QUrl& url : data.urls()) dropped.push_back(url.toLocalFile().toStdString());
    };
    w->PreviewMouseDown(Centre(0).X, Centre(0).Y);
    // Five pixels stay below the drag distance, while the 25 used further down pass it.
    w->PreviewMouseMove(ssLeft, Centre(0).X + 5, Centre(0).Y);
    w->CheckDragStart();
    EXPECT_TRUE(dropped.empty());  // not far enough yet
    w->PreviewMouseMove(ssLeft, Centre(0).X + 25, Centre(0).Y);
    w->CheckDragStart();
    // The picture, its voice memo and its text comment.
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[0], dir / "p0.jpg");
    EXPECT_EQ(dropped, handed);
    // The drag state must be cleared once the runner has returned.
    EXPECT_FALSE(w->OwnDragActive());
}

TEST_F(ContactWindow, ADoubleClickOpensTheCellInAPreviewOnTop) {
    std::string opened;
    ContactWindowHooks.ShowImagePreviewOnTop = [&](const std::string& path, const std::string&) {
        opened = path;
    };
    // The double click takes its cell from this press, so the press has to come first.
    w->PreviewMouseDown(Centre(4).X, Centre(4).Y);
    w->PreviewDoubleClick();
    EXPECT_EQ(opened, dir / "p4.jpg");
}

TEST_F(ContactWindow, AFrameResizePreviewsOnceAfterItEnds) {
    w->CBAuto->SetChecked(true);
    const int previews = w->PreviewsMade;
    for (int i = 0; i < 5; ++i) {
        w->resize(900 + 10 * i, 700 + 5 * i);
        QApplication::processEvents();
    }
    EXPECT_EQ(w->PreviewsMade, previews);
    // A running timer shows that the preview is postponed, not lost.
    EXPECT_TRUE(w->TimerSizeMove->Enabled());
    // Polls for up to 50 * 20 ms, one second, and stops as soon as the preview has run.
    for (int i = 0; i < 50 && w->PreviewsMade == previews; ++i) QTest::qWait(20);
    EXPECT_EQ(w->PreviewsMade, previews + 1);
    // Waits on to catch a second preview that would come late.
    QTest::qWait(250);
    EXPECT_EQ(w->PreviewsMade, previews + 1);
}

TEST_F(ContactWindow, ARefreshDuringAPrintRunWaitsUntilTheRunEnds) {
    // Answers are queued ahead, since PrintClick does not return until its dialogs and the run are
    // done.
    responder.Answer("PrintDialog", TModalAnswer(mrOk));
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"Brontel Photo"}));
    int recountsDuring = -1;
    during = [&] {
        // Called for each thumbnail, but only the first call does the check.
        if (recountsDuring >= 0) return;
        // Read inside the run, because PrintClick itself recounts before the run begins.
        recountsDuring = w->RecountsMade;
        // Tries both ways in, a direct refresh and a posted recount; processEvents then gives them
        // a chance to run.
        RefreshContactSheetWindow();
        PostMessage(w, WM_CONTACT_RECOUNT);
        QApplication::processEvents();
        EXPECT_EQ(w->RecountsMade, recountsDuring);  // nothing ran inside the run
        EXPECT_FALSE(w->CloseQuery());               // closing is refused while busy
    };
    w->PrintClick();
    // Still -1 if no thumbnail was drawn, in which case the checks inside the run never happened.
    EXPECT_GE(recountsDuring, 0);
    EXPECT_EQ(w->CompanyInfo, "Brontel Photo");
    EXPECT_TRUE(w->Requests().AnyDue());
    EXPECT_TRUE(w->Timer1->Enabled());
    const int before = w->RecountsMade;
    // Called directly instead of waiting for the timer to fire.
    w->Timer1Tick();
    EXPECT_FALSE(w->Requests().AnyDue());
    EXPECT_FALSE(w->Timer1->Enabled());
    EXPECT_GT(w->RecountsMade, before);
    EXPECT_TRUE(std::filesystem::exists(dir / "sheets.pdf"));
}

TEST_F(ContactWindow, SavingWritesTheSeriesFromTheStartingPage) {
    w->CBSave->SetChecked(true);
    ASSERT_EQ(w->LNumPages->Caption(), "Pages: 1");  // 40 cells fit on a 1500 x 1125 page
    // With 40 files there is no page 2 to start from; 80 make a second one.
    SetFiles(80);
    RefreshContactSheetWindow();
    ASSERT_EQ(w->LNumPages->Caption(), "Pages: 2");
    w->SEStart->SetValue(2);
    // Stands in for the file dialog, so only the two text questions need answers.
    w->ChooseSaveFile = [this](std::string& file) {
        file = dir / "sheet.bmp";
        return true;
    };
    // Both questions use the same dialog name, so the order of the answers decides which gets
    // which.
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"1"}));              // "Number of pages:"
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"Brontel Photo"}));  // "Company info line:"
    w->SaveClick();
    // The number in the name is the page, not a count from 1: the single file written from page 2
    // ends in 2.
    EXPECT_TRUE(std::filesystem::exists(dir / "sheet_CS_2.BMP"));
    EXPECT_FALSE(std::filesystem::exists(dir / "sheet_CS_1.BMP"));
    EXPECT_EQ(w->CompanyInfo, "Brontel Photo");
    // The window is disabled during the run and must be usable again afterwards.
    EXPECT_TRUE(w->Enabled());
}

TEST_F(ContactWindow, TheStartingPageIsClampedToThePages) {
    w->SEStart->SetValue(3);
    EXPECT_EQ(w->SEStart->Value(), 3);
    // Five files fit on one page, so the start value 3 is out of range and must drop to 1 with the
    // maximum.
    SetFiles(5);
    RefreshContactSheetWindow();
    EXPECT_EQ(w->SEStart->Value(), 1);
    EXPECT_EQ(w->SEStart->MaxValue(), 1);
}

TEST_F(ContactWindow, EscapeClosesAndClearsTheReference) {
    Word key = VK_ESCAPE;
    w->OnKeyDown(w, key, {});
    // Qt puts off deferred deletes until an event loop takes them; this carries them out now so
    // the pointer can be checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FZarnellContact, nullptr);
    EXPECT_FALSE(IsContactSheetWindowShown());
}

// One real drag of the first cell onto the third, with the pointer driven by events; runs where
// the window system carries drags (xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(ContactWindow, ARealDragReordersTheCells) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform";
    w->PreviewClick();
    QApplication::processEvents();
    QWindow* window = w->windowHandle();
    ASSERT_NE(window, nullptr);
    // Cell points are relative to the image, but the mouse events are sent to the window.
    auto inWindow = [&](TPoint p) { return w->ImageContact->mapTo(w, QPoint(p.X, p.Y)); };
    const QPoint from = inWindow(Centre(0)), to = inWindow(Centre(2));
    // Set up before the drag, because CheckDragStart blocks until the drop; the timers fire inside
    // the drag's own loop.
    QTimer::singleShot(100, [&] {
        // Goes in ten steps of 20 ms, so the cells on the way receive move events.
        for (int i = 1; i <= 10; ++i) QTest::mouseMove(window, from + (to - from) * i / 10, 20);
        QTimer::singleShot(200, [&] { QTest::mouseRelease(window, Qt::LeftButton, {}, to); });
    });
    // The start goes through direct calls; only the movement and the release are simulated events.
    w->PreviewMouseDown(Centre(0).X, Centre(0).Y);
    w->PreviewMouseMove(ssLeft, Centre(0).X + 30, Centre(0).Y);
    w->CheckDragStart();
    EXPECT_EQ(std::vector<int>(w->Order().begin(), w->Order().begin() + 3), (std::vector<int>{1, 2, 0}));
}

// Checks nothing: it saves two screenshots to look at, and gtest skips it unless disabled tests
// are asked for.
TEST_F(ContactWindow, DISABLED_Look) {
    w->CBAuto->SetChecked(true);
    w->CBNotes->SetChecked(true);
    w->SEStart->SetValue(3);
    QApplication::processEvents();
    w->PreviewMouseDown(Centre(0).X, Centre(0).Y);
    // Pressing one cell and hovering over another puts the highlight into the first picture.
    w->DragOverAt(Centre(2).X, Centre(2).Y);
    const char* env = std::getenv("K7_SHOT_DIR");
    const std::string shots = env ? env : "/tmp";
    w->grab().save(QString::fromStdString(shots + "/contact_window.png"));
    w->CBNotes->SetChecked(false);
    w->CBSave->SetChecked(true);
    w->SEStart->SetValue(1);
    QApplication::processEvents();
    w->grab().save(QString::fromStdString(shots + "/contact_window_page1.png"));
}

}  // namespace
}  // namespace publishing
