// print_page_window_test.cpp — the print layout window opened as its two callers open it, on a
// folder of small pictures and a PDF printer: list mode (the photos on hold) hides the folder
// panel and starts with the first photo in a full-sheet slot; single-file mode selects the file's
// thumbnail and fills slot 1; without printers the printer buttons stay disabled; the first-show
// size rules; the 4 x 6 template filled (a look at it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinterInfo>

#include "browser/list/cool_list_view.h"
#include "controls/xp/splitter.h"
#include "core/pictures/picture_display.h"
#include "core/ui/window_controls.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/print_layout_ui/print_page_window.h"
#include "publishing/print_layout_ui/tests/print_page_test_support.h"

namespace publishing {
namespace {

TEST_F(PrintPageWithPrinter, FromThePhotosOnHoldTheFolderPanelIsHiddenAndTheFirstPhotoFillsTheSheet) {
    bool checked = false;
    OnWindow([&](TFZarnellPrintPage& w) {
        checked = true;
        EXPECT_EQ(w.Caption(), "Print Custom Layout");
        EXPECT_TRUE(w.ListMode());
        EXPECT_FALSE(w.PFolders->Visible());
        EXPECT_FALSE(w.Splitter2->Visible());
        EXPECT_EQ(w.CoolListView1->ThumbnailWidth(), kPrintThumbWidth);
        EXPECT_EQ(w.CoolListView1->ThumbnailHeight(), kPrintThumbHeight);
        EXPECT_EQ(w.CoolListView1->SelectedIndex(), 0);
        EXPECT_EQ(w.CBShape->Text(), "Full Sheet");
        ASSERT_EQ(w.SlotCount(), 1);
        EXPECT_EQ(w.Slot(1)->FileName, files[0]);
        EXPECT_EQ(w.SelectedSlot, 1);
        EXPECT_EQ(w.PrintAreaText(), "8.00x10.50");
        EXPECT_EQ(w.LPrinterSize->Caption(), "Print Area: 8.00x10.50  inches.");
        EXPECT_TRUE(w.Button5->Enabled());
        EXPECT_TRUE(w.BPrint->Enabled());
        EXPECT_EQ(w.CBResize->Text(), "Reed (Slow - Best on Photos)");
        // The folder commands do nothing in list mode.
        const std::string folder = w.CurrentFolder();
        w.UpDirClick();
        w.NewFolderClick();
        EXPECT_EQ(w.CurrentFolder(), folder);
        // "Portrait Thumbnails" switches the cells.
        w.CBPortrait->SetChecked(true);
        EXPECT_EQ(w.CoolListView1->ThumbnailWidth(), kPrintPortraitThumbWidth);
        w.CBPortrait->SetChecked(false);
        EXPECT_EQ(w.CoolListView1->ThumbnailWidth(), kPrintThumbWidth);
    });
    ShowPrintLayoutForList(nullptr, 0, files, {10, 10, 10}, {0, 0, 0});
    EXPECT_TRUE(checked);
}

TEST_F(PrintPageWithPrinter, OnAFileItsThumbnailIsSelectedAndItFillsSlotOne) {
    bool checked = false;
    OnWindow([&](TFZarnellPrintPage& w) {
        checked = true;
        EXPECT_FALSE(w.ListMode());
        EXPECT_TRUE(w.PFolders->Visible());
        EXPECT_EQ(w.CurrentFolder(), dir.Path());
        ASSERT_EQ(w.CoolListView1->GetListData().Count(), 3);
        browser::TclvFileData* record = nullptr;
        int dataIndex = -1;
        std::string selected;
        ASSERT_TRUE(
            w.CoolListView1->GetItemFileData(w.CoolListView1->SelectedIndex(), record, dataIndex, selected));
        EXPECT_EQ(selected, files[1]);
        ASSERT_EQ(w.SlotCount(), 1);
        EXPECT_EQ(w.Slot(1)->FileName, files[1]);
        // A smaller size keeps the photo in slot 1 and makes more slots.
        w.CBShape->SetItemIndex(static_cast<int>(PhotoPreset::Size4x6));
        w.CBShapeChange();
        EXPECT_EQ(w.SlotCount(), 3);
        EXPECT_EQ(w.Slot(1)->FileName, files[1]);
        EXPECT_TRUE(w.Slot(2)->FileName.empty());
    });
    EXPECT_EQ(ShowPrintLayoutForFile(nullptr, files[1], 0), "");
    EXPECT_TRUE(checked);
}

TEST_F(PrintPageWithPrinter, ASizeLargerThanThePageFallsBackToTheFullSheet) {
    OnWindow([&](TFZarnellPrintPage& w) {
        responder.Answer("TMultiAskMenu", mrOk);
        w.CBShape->SetItemIndex(static_cast<int>(PhotoPreset::Size16x20));
        w.CBShapeChange();
        EXPECT_EQ(w.CBShape->Text(), "Full Sheet");
        EXPECT_EQ(w.SlotCount(), 1);
        EXPECT_DOUBLE_EQ(w.PhotoWidth, 8.0);
    });
    ShowPrintLayoutForFile(nullptr, files[0], 0);
}

TEST_F(PrintPageWithPrinter, PrintingDisablesTheSizeTemplateAndCropPanels) {
    OnWindow([&](TFZarnellPrintPage& w) {
        w.SetPrintingMode(false);
        EXPECT_FALSE(w.Panel4->Enabled());
        EXPECT_FALSE(w.Panel5->Enabled());
        EXPECT_FALSE(w.Button5->Enabled());
        EXPECT_EQ(w.BPrint->Caption(), "CANCEL");
        EXPECT_TRUE(w.Gauge1->Visible());
        w.SetPrintingMode(true);
        EXPECT_TRUE(w.Panel4->Enabled());
        EXPECT_EQ(w.BPrint->Caption(), "&Print");
        EXPECT_FALSE(w.Gauge1->Visible());
    });
    ShowPrintLayoutForFile(nullptr, files[0], 0);
}

TEST_F(PrintPageWindow, WithoutPrintersTheSetupAndPrintButtonsStayDisabled) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty() || !NoPrinterAvailable())
        GTEST_SKIP() << "this machine has a printer";
    // The print area is asked of the printer, which is not there: its error, then the fallback page.
    responder.Answer("TMultiAskMenu", mrOk);
    OnWindow([&](TFZarnellPrintPage& w) {
        EXPECT_FALSE(w.Button5->Enabled());
        EXPECT_FALSE(w.BPrint->Enabled());
        EXPECT_EQ(w.PrintAreaText(), "8.00x10.50");
        EXPECT_EQ(w.Slot(1)->FileName, files[0]);
    });
    ShowPrintLayoutForFile(nullptr, files[0], 0);
}

TEST(PrintPageFirstShow, TakesThreeQuartersOfTheWorkAreaAndAtLeast675By480) {
    struct Case {
        int workW, workH, frameW, frameH, width, height;
    };
    const Case cases[] = {
        {1920, 1080, 0, 0, 1440, 810},   // 75 percent
        {1366, 767, 10, 30, 1024, 575},  // cut to whole pixels
        {800, 600, 0, 0, 675, 480},      // too small: the least client size
        {1000, 600, 10, 30, 685, 510},   // the height alone too small: both become the least
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workW);
        const FirstShowSize s = FirstShowWindowSize(c.workW, c.workH, c.frameW, c.frameH);
        EXPECT_EQ(s.Width, c.width);
        EXPECT_EQ(s.Height, c.height);
    }
    EXPECT_EQ(Panel6Growth(500, 600), 0);
    EXPECT_EQ(Panel6Growth(596, 600), 0);
    EXPECT_EQ(Panel6Growth(610, 600), 14);
}

TEST_F(PrintPageWithPrinter, DISABLED_Look) {
    const char* env = std::getenv("K7_SHOT_DIR");
    const std::string shots = env ? env : "/tmp";
    OnWindow([&](TFZarnellPrintPage& w) {
        w.resize(1100, 720);
        Settle();
        w.CBShape->SetItemIndex(static_cast<int>(PhotoPreset::Size4x6));
        w.CBShapeChange();
        for (int j = 2; j <= w.SlotCount(); ++j) w.Slot(j)->SetPhoto(false, files[(j - 1) % 3]);
        w.Slot(1)->SelectSlot();
        Settle();
        w.grab().save(QString::fromStdString(shots + "/print_page_4x6.png"));
    });
    ShowPrintLayoutForFile(nullptr, files[0], 0);
}

}  // namespace
}  // namespace publishing
