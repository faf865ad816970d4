// preview_window_test.cpp — the preview windows: the View entries with their ampersands, the first
// size and the remembered one, tiling, the comparison over two previews (equal pictures give grey)
// and its closing when a compared preview goes, the dead-pixel test of a white shot, the
// animated-GIF question, the print question and ListPlayerWindows.
#include <gtest/gtest.h>

#include <QApplication>

#include <set>

#include "controls/xp/cool_track_bar.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "mainwindow/previews_ui/gif_player.h"
#include "mainwindow/previews_ui/preview_window.h"
#include "mainwindow/previews_ui/previews.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

using namespace mainwindow;
using testing_support::TempDir;

namespace {

// Closed windows are freed by a deferred delete. This carries out the pending ones at once, so
// that a test can check the state after a window is really gone.
void FreeReleased() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Builds a Previews menu and a host for each test, so that windows can be opened without the main
// window. The menu belongs to mainMenu, which outlives TearDown, so the windows' menu pointers
// stay valid while they are deleted.
struct Previewing : ::testing::Test {
    TempDir dir;
    TModalResponder responder;
    std::vector<std::string> failures;
    TMenuItem* menu = nullptr;
    std::unique_ptr<TMainMenu> mainMenu;

    void SetUp() override {
        // The fixture is built anew for each test, but the picture classes are registered in one
        // shared list; the static makes the registration run once per process.
        static const bool registered = [] {
            formats::RegisterPictureFormats(formats::AllPictureClasses());
            return true;
        }();
        (void)registered;
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        // The "Previews" menu as the main window builds it: two opening items, a separator, the
        // four commands and a separator.
        mainMenu = std::make_unique<TMainMenu>(nullptr);
        menu = new TMenuItem(mainMenu.get());
        menu->SetCaption("Previews");
        mainMenu->Items()->Add(menu);
        // These eight items take indexes 0 to 7 with tag 0. The commands start at index 3, as
        // previews.cpp expects, and View entries are appended from index 8.
        for (const char* caption :
             {"Open Preview Comparison Window", "Find Dead Pixels (Digital Camera Images)", "-",
              "Tile All Preview Windows", "Show All Preview Windows", "Hide All Preview Windows",
              "Close All Preview Windows", "-"}) {
            auto* item = new TMenuItem(mainMenu.get());
            item->SetCaption(caption);
            menu->Add(item);
        }
        // The host and the preview state are shared by the whole process. Resetting both gives
        // each test a counter at 0, so its first preview has tag 1, and no remembered size.
        PreviewHost() = {};
        PreviewHost().PreviewsMenu = [this] { return menu; };
        PreviewHost().SettingsFolder = [this] { return dir.Path(); };
        Previews() = {};
    }
    void TearDown() override {
        // Windows go first, while the host callbacks are still set; the host is cleared after the
        // deferred deletes have run.
        for (TFZarnellImage* w : OpenPreviewWindows()) delete w;
        for (TFZarnellGif* p : OpenGifPlayers()) delete p;
        FreeReleased();
        PreviewHost() = {};
        EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // Sets all three bytes of each pixel to one value, which gives an even grey: a row of w pixels
    // is w * 3 bytes.
    static void Fill(TPicture& picture, int w, int h, std::uint8_t value) {
        TBitmap bmp(w, h, pf24bit);
        for (int y = 0; y < h; ++y) std::fill(bmp.ScanLine(y), bmp.ScanLine(y) + w * 3, value);
        picture.Assign(&bmp);
    }
    // No file is written: the picture is passed in and the name serves for the caption, the menu
    // entry and lookups. The .bmp names used with it also avoid the animated-GIF question.
    TFZarnellImage* Open(const std::string& name, int w = 64, int h = 48, std::uint8_t value = 90) {
        TPicture picture;
        Fill(picture, w, h, value);
        TFZarnellImage* window = OpenPreviewWindow(&picture, dir / name, false, menu, nullptr, "test");
        if (window) DeliverPostedMessages(window);  // the first showing
        return window;
    }
    // Picks the View entries by their non-zero tag, in menu order, leaving out the commands and
    // separators.
    std::vector<std::string> ViewEntries() const {
        std::vector<std::string> captions;
        for (int i = 3; i < menu->Count(); ++i)
            if (menu->Items(i)->Tag() != 0) captions.push_back(menu->Items(i)->Caption());
        return captions;
    }
    // Gives null when no comparison is open, so tests use it to check both its opening and its
    // closing.
    TFZarnellImage* Comparison() {
        for (TFZarnellImage* w : OpenPreviewWindows())
            if (w->IsComparison()) return w;
        return nullptr;
    }
};

TEST_F(Previewing, ViewEntriesFollowTheOpenPreviewsWithAmpersandsDoubled) {
    TFZarnellImage* a = Open("Tom & Jerry.bmp");
    TFZarnellImage* b = Open("b.bmp");
    ASSERT_TRUE(a && b);
    // A single ampersand in a menu caption marks the shortcut letter, so the entry doubles it,
    // while the window's own caption keeps the file name as it is.
    EXPECT_EQ(ViewEntries(),
              (std::vector<std::string>{"View " + (dir / "Tom && Jerry.bmp"), "View " + (dir / "b.bmp")}));
    EXPECT_EQ(a->Tag(), 1);
    EXPECT_EQ(b->Tag(), 2);
    EXPECT_EQ(a->Caption(), dir / "Tom & Jerry.bmp");
    // Index 3 is the first command, standing here for the whole group that is switched together.
    EXPECT_TRUE(menu->Items(3)->Enabled());
    a->Close();
    FreeReleased();
    EXPECT_EQ(ViewEntries(), std::vector<std::string>{"View " + (dir / "b.bmp")});
    b->Close();
    FreeReleased();
    EXPECT_TRUE(ViewEntries().empty());
    EXPECT_FALSE(menu->Items(3)->Enabled());  // no preview left: the commands are off
    // Numbers are never reused.
    EXPECT_EQ(Open("c.bmp")->Tag(), 3);
}

// The stored size must not affect the first preview of a run. Closing a preview stores its size
// and sets RememberedSize, and from then on new previews take it.
TEST_F(Previewing, TheFirstPreviewUsesTheFormSizeLaterOnesTheRememberedSize) {
    // These values stand for an earlier run and are far from the form's own size, so using them by
    // mistake would break the limits below.
    core::IniWriteInteger(dir.Path(), "PreviewWindow", "Width", 640);
    core::IniWriteInteger(dir.Path(), "PreviewWindow", "Height", 480);
    TFZarnellImage* first = Open("a.bmp");
    // The form's own size (359 x 181 and the frame), not the size stored by an earlier run.
    EXPECT_LT(first->Width(), 400);
    EXPECT_LT(first->Height(), 220);
    // A size that matches neither the form nor the stored 640 x 480 shows that the values read
    // back come from this window.
    first->SetBounds(first->Left(), first->Top(), 500, 300);
    first->Close();
    FreeReleased();
    EXPECT_TRUE(Previews().RememberedSize);
    std::int32_t w = 0, h = 0;
    core::IniReadInteger(dir.Path(), "PreviewWindow", "Width", w);
    core::IniReadInteger(dir.Path(), "PreviewWindow", "Height", h);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 300);
    TFZarnellImage* second = Open("b.bmp");
    EXPECT_EQ(second->Width(), 500);
    EXPECT_EQ(second->Height(), 300);
}

TEST_F(Previewing, TilingFivePreviewsGivesThreeColumnsAndTwoRows) {
    for (const char* name : {"1.bmp", "2.bmp", "3.bmp", "4.bmp", "5.bmp"}) ASSERT_TRUE(Open(name));
    TilePreviewWindows();
    // Sets drop repeated positions, so their sizes are the numbers of distinct columns and rows.
    // Five windows fill five of the 3 x 2 = 6 cells.
    std::set<int> lefts, tops;
    for (TFZarnellImage* w : OpenPreviewWindows()) {
        lefts.insert(w->Left());
        tops.insert(w->Top());
    }
    EXPECT_EQ(lefts.size(), 3u);
    EXPECT_EQ(tops.size(), 2u);
}

TEST_F(Previewing, EqualPicturesCompareGreyAndAClosedPreviewClosesTheComparison) {
    TFZarnellImage* a = Open("a.bmp", 40, 30, 120);
    TFZarnellImage* b = Open("b.bmp", 20, 15, 120);                // narrower: drawn at the wider one's size
    // The first name is passed in upper case and must still find its preview.
    ShowImageComparison(UpperCase(dir / "a.bmp"), dir / "b.bmp");  // case ignored
    TFZarnellImage* c = Comparison();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Caption(), "Image Comparison Window");
    EXPECT_EQ(Previews().First, a);
    EXPECT_EQ(Previews().Second, b);
    // A comparison shows its own panel in place of the preview's.
    EXPECT_FALSE(c->Panel1->Visible());
    EXPECT_TRUE(c->Panel2->Visible());
    TBitmap& diff = c->Picture.Bitmap();
    ASSERT_EQ(diff.Width(), 40);
    // Equal pixels have a difference of 0, which this view shows as the middle grey 127. Byte 30
    // is the first byte of pixel 10, at three bytes a pixel.
    EXPECT_EQ(diff.ScanLine(10)[30], 127);
    c->SBPlus->SetDown(true);  // as the user's press does, then its click
    c->SBPlus->Click();
    // In this mode the same zero difference is drawn as black instead of grey.
    EXPECT_EQ(c->Picture.Bitmap().ScanLine(10)[30], 0);
    // Closing a compared preview shuts the comparison down with its message.
    std::string said;
    // The reply must be waiting before b closes, because the comparison's message is modal.
    responder.Answer("TMultiAskMenu", 1,
                     [&](TForm& f) { said = static_cast<core::TMultiAskMenu&>(f).Caption(); });
    // Closing b frees it first; the comparison then shuts itself down on its own posted message,
    // so that is delivered next, and a second round of deletes frees the comparison. Checking
    // earlier would still find it.
    b->Close();
    FreeReleased();
    DeliverPostedMessages(c);
    FreeReleased();
    EXPECT_EQ(Comparison(), nullptr);
    EXPECT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(OpenPreviewWindows().size(), 1u);
}

TEST_F(Previewing, TwoFilesOpenAndCompareSideBySide) {
    // Unlike in Open, real files are needed here, because ShowImagesCompared loads both pictures
    // from disk.
    for (const char* name : {"one.bmp", "two.bmp"}) {
        TBitmap bmp(24, 16, pf24bit);
        bmp.SaveToFile(dir / name);
    }
    ShowImagesCompared(dir / "one.bmp", dir / "two.bmp");
    TFZarnellImage* c = Comparison();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(Previews().First, nullptr);
    EXPECT_EQ(Previews().First->FileName, dir / "one.bmp");
    EXPECT_EQ(Previews().Second->FileName, dir / "two.bmp");
    // Three windows are open, but the comparison has no View entry, so two remain.
    EXPECT_EQ(ViewEntries().size(), 2u);
}

TEST_F(Previewing, AComparisonWithAPreviewNotOpenOpensNothing) {
    Open("a.bmp");
    // The missing file's tag stays 0, so the open preview is placed but no comparison is created.
    ShowImageComparison(dir / "a.bmp", dir / "missing.bmp");
    EXPECT_EQ(Comparison(), nullptr);
}

TEST_F(Previewing, AMostlyWhiteShotIsComparedWithWhite) {
    // With every byte at 250 the picture is near white, so the test must choose white as its
    // reference.
    TFZarnellImage* white = Open("white.bmp", 30, 20, 250);
    white->FindDeadPixels();
    TFZarnellImage* c = Comparison();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Caption(), "Comparing with True Black or White");
    EXPECT_TRUE(c->CBWhite->Checked());
    EXPECT_TRUE(c->SBPlus->Down());
    EXPECT_FALSE(c->SBAll->Visible());
    EXPECT_EQ(c->CTBSensitive->ctbPosition(), 10);
    EXPECT_EQ(c->Picture.Bitmap().ScanLine(0)[0], 50);  // (255 - 250) x 10
    // The comparison of a dark shot replaces it and compares with black.
    TFZarnellImage* dark = Open("dark.bmp", 30, 20, 3);
    dark->FindDeadPixels();
    // The white comparison was closed when the dark one opened. It has to be freed first, or
    // Comparison() could return the old window.
    FreeReleased();
    TFZarnellImage* c2 = Comparison();
    ASSERT_NE(c2, nullptr);
    EXPECT_TRUE(c2->CBBlack->Checked());
    EXPECT_TRUE(c2->SBMinus->Down());
    // Measured from black this time: (3 - 0) x 10 = 30.
    EXPECT_EQ(c2->Picture.Bitmap().ScanLine(0)[0], 30);
}

// Covers both replies to the question. Each is queued before the call, since the question is modal
// and is answered during ShowImagePreview.
TEST_F(Previewing, AnAnimatedGifAsksWhichWindowToOpen) {
    if (!testing_support::ToolAvailable("convert-im6.q16")) GTEST_SKIP() << "ImageMagick missing";
    const std::string gif = dir / "anim.gif";
    ASSERT_EQ(testing_support::RunTool("convert-im6.q16",
                                       {"-delay", "10", "-size", "8x8", "xc:red", "xc:blue", "xc:lime", gif})
                  .exitCode,
              0);
    responder.Answer("TMultiAskMenu", 2);  // "Single Frame Preview Window"
    ShowImagePreview(gif, "test");
    ASSERT_EQ(OpenPreviewWindows().size(), 1u);
    EXPECT_TRUE(OpenGifPlayers().empty());
    responder.Answer("TMultiAskMenu", 1);  // "Play GIF Movie Window"
    ShowImagePreview(gif, "test");
    // Choosing the player adds no preview, so the count stays at the one opened by the first
    // reply.
    EXPECT_EQ(OpenPreviewWindows().size(), 1u);
    ASSERT_EQ(OpenGifPlayers().size(), 1u);
    EXPECT_TRUE(OpenGifPlayers().front()->OpenedFromPreview);
    // The list covers both kinds of window: one preview and one player.
    EXPECT_EQ(ListPlayerWindows().size(), 2u);
}

TEST_F(Previewing, PrintAsksAboutSavingEvenWhenUnedited) {
    std::vector<std::string> printed;
    // The button reflects whether this callback is set when the preview opens, so it must be in
    // place before Open.
    PreviewHost().PrintFile = [&](const std::string& f) { printed.push_back(f); };
    TFZarnellImage* w = Open("p.bmp");
    EXPECT_TRUE(w->SpeedButton1->Enabled());
    responder.Answer("TMultiAskMenu", 2);  // "-&No"
    w->PrintClick();
    EXPECT_EQ(responder.Asked().size(), 1u);
    // Declining to save does not cancel the print: the file itself goes to the callback, once.
    EXPECT_EQ(printed, std::vector<std::string>{dir / "p.bmp"});
    // Without a print window the button is off.
    PreviewHost().PrintFile = nullptr;
    EXPECT_FALSE(Open("q.bmp")->SpeedButton1->Enabled());
}

TEST_F(Previewing, AnEditedPictureAsksBeforeClosing) {
    TFZarnellImage* w = Open("e.bmp");
    // Marks the picture as edited without running an edit, which is enough to make Close ask.
    w->EditKinds.Color = 1;
    // TearDown requires that no answer is left over, so the test also proves that the question was
    // asked.
    responder.Answer("TMultiAskMenu", 2);  // "-&No": closes without saving
    w->Close();
    FreeReleased();
    EXPECT_TRUE(OpenPreviewWindows().empty());
}

// Left out of normal runs by its prefix. It saves the fitted view, the zoomed view and the
// dead-pixel comparison as pictures for judging by eye.
TEST_F(Previewing, DISABLED_Look) {
    TPicture picture;
    TBitmap bmp(400, 300, pf24bit);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            // Pixels are three bytes each, so column x starts at x * 3. The first two bytes rise
            // across the width and down the height, and the third repeats every 256 steps along x
            // + y.
            std::uint8_t* p = bmp.ScanLine(y) + x * 3;
            p[0] = static_cast<std::uint8_t>(x * 255 / 400);
            p[1] = static_cast<std::uint8_t>(y * 255 / 300);
            p[2] = static_cast<std::uint8_t>((x + y) % 256);
        }
    // Raises the first byte of the pixel at column 200, row 100 from the gradient's 200 * 255 /
    // 400 = 127 to 255, giving one pixel that stands out from its neighbours.
    bmp.ScanLine(100)[3 * 200] = 255;
    picture.Assign(&bmp);
    TFZarnellImage* w = OpenPreviewWindow(&picture, dir / "look.bmp", false, menu, nullptr, "test");
    DeliverPostedMessages(w);
    w->SetBounds(40, 40, 520, 420);
    // Gives the new size and the painting time to settle before the grab.
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    const char* shots = std::getenv("K7_SHOT_DIR");
    const std::string out = shots ? shots : "/tmp";
    EXPECT_TRUE(w->grab().save(QString::fromStdString(out + "/preview_window.png")));
    w->ShowZoomView(TPoint(200, 150));
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(out + "/preview_zoom.png")));
    // Returns from the zoomed to the fitted view before the dead-pixel comparison is opened.
    w->ShowFitView();
    w->FindDeadPixels();
    TFZarnellImage* c = Comparison();
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    EXPECT_TRUE(c->grab().save(QString::fromStdString(out + "/preview_comparison.png")));
}

}  // namespace
