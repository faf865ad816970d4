// main_form_previews_test.cpp — the main window's preview commands: a preview of the shown picture
// with its View entry in the Previews menu, the dead-pixel comparison, closing all previews, and
// the GIF player opened for an animated GIF shown.
#include <gtest/gtest.h>

#include <QApplication>

#include "mainwindow/previews_ui/gif_player.h"
#include "mainwindow/previews_ui/preview_window.h"
#include "mainwindow/ui/tests/main_form_fixture.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/tool_bar.h"
#include "tests/harness/fixtures.h"

using namespace mainwindow;

namespace {

// Runs the preview commands on a form opened on one file. Preview windows and GIF players are
// separate windows in global lists, so the fixture clears them itself after each test.
struct MainFormPreviews : MainFormOnFolder {
    void SetUp() override { StartOn("previews-main", {"a.jpg"}, false); }
    void TearDown() override {
        for (TFZarnellImage* w : OpenPreviewWindows()) delete w;
        for (TFZarnellGif* p : OpenGifPlayers()) delete p;
        // Windows released through a deferred delete exist until this event is delivered, so it is
        // flushed before the form goes.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainFormOnFolder::TearDown();
    }
    // Sets the loaded picture and the current file name directly, so no file is decoded.
    void ShowPicture(const std::string& file) {
        TBitmap bmp(32, 24, pf24bit);
        form->ImageSourceLoaded->Picture().Assign(&bmp);
        form->Viewer.CurrentFile = file;
    }
    // Counts the menu items with a non-zero Tag, which marks the View entries; the menu's other
    // items do not count.
    int ViewEntries() {
        TMenuItem* menu = form->MenuItem("MPreviews");
        int n = 0;
        for (int i = 0; i < menu->Count(); ++i) n += menu->Items(i)->Tag() != 0;
        return n;
    }
};

TEST_F(MainFormPreviews, PreviewCommandsOpenAndCloseThePreviews) {
    EXPECT_TRUE(form->MenuItem("MOpenPreviewComparisonWindow")->Enabled());
    EXPECT_TRUE(form->ToolButton("TBPreview")->Enabled());
    ShowPicture(folder + "a.jpg");
    EXPECT_TRUE(form->RunCommand(Command::Preview));
    ASSERT_EQ(OpenPreviewWindows().size(), 1u);
    EXPECT_EQ(OpenPreviewWindows().front()->FileName, folder + "a.jpg");
    EXPECT_EQ(ViewEntries(), 1);
    form->RunCommand(Command::DeadPixels);
    // The one open preview plus two new windows makes three, but the menu gains only one entry, as
    // the comparison window gets none.
    EXPECT_EQ(OpenPreviewWindows().size(), 3u);  // the second preview and its comparison
    EXPECT_EQ(ViewEntries(), 2);
    form->RunCommand(Command::ClosePreviews);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(OpenPreviewWindows().empty());
    EXPECT_EQ(ViewEntries(), 0);
}

TEST_F(MainFormPreviews, AnAnimatedGifShownOpensThePlayerWhoseKeysMoveTheList) {
    if (!testing_support::ToolAvailable("convert-im6.q16")) GTEST_SKIP() << "ImageMagick missing";
    const std::string gif = folder + "anim.gif";
    // Three 16x16 frames, red, blue and lime, make the file a real animation.
    ASSERT_EQ(testing_support::RunTool(
                  "convert-im6.q16", {"-delay", "10", "-size", "16x16", "xc:red", "xc:blue", "xc:lime", gif})
                  .exitCode,
              0);
    // The file was made after the folder was opened, so the viewer's state is set by hand, with
    // the size matching the frames.
    form->Viewer.CurrentFile = gif;
    form->GifWidth = form->GifHeight = 16;
    form->ShowAnimatedGif(-1);
    ASSERT_EQ(OpenGifPlayers().size(), 1u);
    TFZarnellGif* player = OpenGifPlayers().front();
    EXPECT_EQ(player->FileName, gif);
    EXPECT_TRUE(form->GifShowsCurrentFile());
    // A second GIF shown replaces a player the user did not move.
    form->ShowAnimatedGif(-1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(OpenGifPlayers().size(), 1u);
    // Fetched again, because the first player has been deleted and the old pointer must not be
    // used.
    player = OpenGifPlayers().front();
    Word key = VK_RIGHT;
    // The right arrow moves the list on from the GIF, so its player closes and the GIF no longer
    // counts as the current file.
    player->FormKeyDown(key, 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(OpenGifPlayers().empty());
    EXPECT_FALSE(form->GifShowsCurrentFile());
}

}  // namespace
