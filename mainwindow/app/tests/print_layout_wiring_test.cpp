// print_layout_wiring_test.cpp — the main window's "Print &Custom Layout" opens the print layout
// window through its slot on the current file, the window loads the folder through the main
// window's browse services, and the photos on hold's print opens it in list mode.
#include <gtest/gtest.h>

#include <QApplication>

#include "browser/list/cool_list_view.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "core/pictures/picture_display.h"
#include "database/hold_ui/on_hold_window.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/publishing_slots.h"
#include "mainwindow/ui/tests/main_form_fixture.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/print_layout_ui/print_page_window.h"

namespace app {
namespace {

// Writes a 160 x 120, 24-bit picture of one flat colour; the rectangle spans the whole bitmap, so
// no pixel keeps its initial value.
void WritePicture(const std::string& path, TColor colour) {
    TBitmap b(160, 120, pf24bit);
    b.Canvas().Brush().SetColor(colour);
    b.Canvas().FillRect(TRect(0, 0, 160, 120));
    b.SaveToFile(path);
}

struct PrintLayoutWiring : mainwindow::MainFormOnFolder {
    void SetUp() override {
        // Read before the publishing hooks are wired, so a wiring that altered the cache's box
        // would show as a difference in the first test.
        boxBefore = {browser::CacheBoxWidth(), browser::CacheBoxHeight()};
        WirePublishing(program);
        StartOn("print-layout-main", {}, false);
        // Output goes to a PDF in the test's own folder, so the tests do not depend on the
        // printers of the machine.
        Printer().UsePdfPrinter(folder + "layout.pdf", QPageSize::Letter, 0.25, 300);
        // Two files, so that opening on b.bmp can be told apart from simply taking the first file
        // of the folder.
        WritePicture(folder + "a.bmp", clRed);
        WritePicture(folder + "b.bmp", clBlue);
        // The photos at full size straight from their files.
        core::PictureDisplayHooks.GetPicture = [](const core::TCacheRequest& r, core::TCacheLoadOptions&,
                                                  TPicture& picture, formats::TExifBlock&, bool& aborted,
                                                  TSize& size, bool& isRaw) {
            aborted = isRaw = false;
            picture.LoadFromFile(r.FileName);
            // Taken after the load, because the picture has its dimensions only then: 160 x 120
            // for these files.
            size = TSize(picture.Width(), picture.Height());
            return true;
        };
    }
    void TearDown() override {
        // The hook is global and would outlive the fixture, so it is emptied here before the next
        // test runs.
        core::PictureDisplayHooks.GetPicture = nullptr;
        UnwirePublishing(program);
        ForgetEmptySlotNotes();
        MainFormOnFolder::TearDown();
    }
    // Handling one event can post others, so the queue is drained five times; this does not wait
    // for timers that are not yet due.
    static void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    TProgram program{{"zarnell"}};
    std::pair<int, int> boxBefore;
};

TEST_F(PrintLayoutWiring, PrintCustomLayoutOpensTheWindowOnTheCurrentFile) {
    EXPECT_TRUE(FindSlot(HookCensus(), "PublishingHooks.ShowPrintLayout").filled);
    EXPECT_TRUE(FindSlot(HookCensus(), "OnHoldHooks.PrintFileList").filled);
    EXPECT_EQ(core::PictureDisplayHooks.ThumbnailWidth(), publishing::kOutputThumbnailWidth);
    EXPECT_EQ(core::PictureDisplayHooks.ThumbnailHeight(), publishing::kOutputThumbnailHeight);
    // Output asks for its own size; the thumbnails the cache stores keep the cache's box.
    EXPECT_EQ(browser::CacheBoxWidth(), boxBefore.first);
    EXPECT_EQ(browser::CacheBoxHeight(), boxBefore.second);
    form->Viewer.CurrentFile = folder + "b.bmp";
    form->ImageSourceLoaded->Picture().LoadFromFile(folder + "b.bmp");
    // The commands have to be registered before RunCommand can find PrintCustom below.
    form->RegisterAllCommands();
    // Shows that the callback ran: without it, a window that never opened would skip every check
    // inside and the test would still pass.
    bool opened = false;
    // Set up before the command runs, because the window opens and is answered with mrCancel
    // inside that call.
    responder.Answer("TFZarnellPrintPage", mrCancel, [&](TForm& f) {
        Settle();
        auto& w = dynamic_cast<publishing::TFZarnellPrintPage&>(f);
        opened = true;
        EXPECT_EQ(w.StartFile(), folder + "b.bmp");
        EXPECT_EQ(w.CurrentFolder(), folder);
        EXPECT_EQ(w.CoolListView1->GetListData().Count(), 2);
        // Slots count from 1. A failed ASSERT here leaves only the lambda, which keeps Slot(1)
        // from being reached when the count is wrong.
        ASSERT_EQ(w.SlotCount(), 1);
        EXPECT_EQ(w.Slot(1)->FileName, folder + "b.bmp");
        // A picture of the window is saved only when K7_SHOT_DIR is set; an ordinary run writes
        // none.
        if (const char* shots = std::getenv("K7_SHOT_DIR"))
            w.grab().save(QString::fromStdString(std::string(shots) + "/print_page_from_main.png"));
    });
    form->RunCommand(mainwindow::Command::PrintCustom);
    EXPECT_TRUE(opened);
    // The global pointer must be null again once the window has closed.
    EXPECT_EQ(publishing::FZarnellPrintPage, nullptr);
}

TEST_F(PrintLayoutWiring, ThePhotosOnHoldPrintOpensTheWindowInListMode) {
    bool opened = false;
    responder.Answer("TFZarnellPrintPage", mrCancel, [&](TForm& f) {
        Settle();
        auto& w = dynamic_cast<publishing::TFZarnellPrintPage&>(f);
        opened = true;
        EXPECT_TRUE(w.ListMode());
        EXPECT_FALSE(w.PFolders->Visible());
        EXPECT_EQ(w.Slot(1)->FileName, folder + "a.bmp");
    });
    database::TOnHoldFiles files;
    // The three lists run in parallel, one entry a file, so they must keep the same length; the
    // first name is the one expected in slot 1.
    files.Names = {folder + "a.bmp", folder + "b.bmp"};
    files.Sizes = {1, 1};
    files.Dates = {0, 0};
    database::OnHoldHooks.PrintFileList(form, browser::smFileNone, files);
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace app
