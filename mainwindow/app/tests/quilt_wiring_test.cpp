// quilt_wiring_test.cpp — the main window's "Photo Quilting" slot opens the photo quilt maker on
// the picture, its path and folder, modally and once at a time; a file that is no still picture
// opens nothing; unwiring empties the slots again.
#include <gtest/gtest.h>

#include "core/base/program_globals.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/publishing_slots.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/quilt_ui/quilt_window.h"
#include "tests/harness/fixtures.h"

namespace app {
namespace {

class QuiltWiring : public ::testing::Test {
protected:
    void SetUp() override {
        savedExtensions_ = core::SupportedImageExtensions;
        core::SupportedImageExtensions = "*.JPG;*.PNG;";
        WirePublishing(program);
        TBitmap b(64, 48, pf24bit);
        picture.Assign(&b);
    }
    void TearDown() override {
        UnwirePublishing(program);
        ForgetEmptySlotNotes();
        core::SupportedImageExtensions = savedExtensions_;
    }
    testing_support::TempDir dir;
    TProgram program{{"zarnell"}};
    TPicture picture;

private:
    std::string savedExtensions_;
};

TEST_F(QuiltWiring, ThePhotoQuiltSlotOpensTheQuiltMakerOnThePicture) {
    for (const char* slot :
         {"PublishingHooks.ShowQuilt", "QuiltWindowHooks.LoadPanelFolder", "QuiltWindowHooks.PopupBrowseMenu",
          "QuiltWindowHooks.RefreshPanelFiles", "QuiltWindowHooks.PrepareThumbnailDragOut"})
        EXPECT_TRUE(FindSlot(HookCensus(), slot).filled) << slot;
    const std::string folder = dir.MakeDir("photos") + "/";
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    bool shown = false;
    responder.Answer("TFZarnellQuilt", mrCancel, [&](TForm& form) {
        auto& quilt = dynamic_cast<publishing::TFZarnellQuilt&>(form);
        shown = true;
        EXPECT_EQ(quilt.Caption(), "Photo Quilt Maker");
        EXPECT_EQ(quilt.SourcePicture().Width(), 64);
        EXPECT_EQ(quilt.QuiltFolder(), folder);
    });
    const mainwindow::QuiltResult result =
        mainwindow::PublishingHooks.ShowQuilt(picture, folder + "a.jpg", folder);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.savedFile, "");

    // A file that is no still picture: nothing opens.
    const mainwindow::QuiltResult refused =
        mainwindow::PublishingHooks.ShowQuilt(picture, folder + "notes.txt", folder);
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(responder.Pending(), 0u);

    UnwirePublishing(program);
    EXPECT_FALSE(FindSlot(HookCensus(), "PublishingHooks.ShowQuilt").filled);
    EXPECT_FALSE(FindSlot(HookCensus(), "QuiltWindowHooks.LoadPanelFolder").filled);
    WirePublishing(program);  // TearDown unwires once more
}

}  // namespace
}  // namespace app
