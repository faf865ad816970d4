// folder_popup_test.cpp — "Folder Properties" over temporary folders: the counts, the thumbnails
// in their places, the same node again, the close rules, the click test with the enlarged view,
// the settings window, the preview button and the busy display.
#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <thread>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "core/base/program_globals.h"
#include "core/pictures/picture_display.h"
#include "core/settings/settings_store.h"
#include "filetools/folder_props/folder_places.h"
#include "filetools/folder_props_ui/folder_popup.h"
#include "filetools/folder_props_ui/folder_preview_options.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "tests/harness/fixtures.h"

using namespace filetools;

namespace {

// Runs the folder popup against real temporary folders, with picture loading, modal answers and
// the mouse position replaced by controlled ones. A test builds a folder, makes a request for it
// and usually goes through ShowAndWait, which processes messages until the scan and the draws have
// ended. The picture hook, the extension list and the popup's slots are global, so SetUp and
// TearDown set and clear them around each test. TearDown also fails a test that leaves a modal
// answer unused.
struct FolderPopup : ::testing::Test {
    testing_support::TempDir dir;
    TModalResponder responder;
    core::TGeneralSettings settings;
    bool mouseInside = false;
    void SetUp() override {
        // A problem the responder meets with a modal window becomes a failure of the running test.
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        core::SupportedImageExtensions = "*.JPG;*.PNG;*.MOV;";
        // Every picture loads as a blue square.
        core::PictureDisplayHooks.GetPicture = [](const core::TCacheRequest&, core::TCacheLoadOptions&,
                                                  TPicture& picture, formats::TExifBlock&, bool&, TSize&,
                                                  bool&) {
            TBitmap b(200, 200, pf24bit);
            // A TColor keeps blue in the third byte and red in the lowest, so 0x00FF0000 is pure
            // blue. PixelAt looks for this same value.
            b.Canvas().Brush().SetColor(TColor(0x00FF0000));
            b.Canvas().FillRect(TRect(0, 0, 200, 200));
            picture.Assign(&b);
            return true;
        };
        settings.ShowAllTipsOFF = false;
    }
    void TearDown() override {
        // The popup goes first, while the picture hook and the fixture's settings it was given
        // still exist.
        CloseFolderProperties();
        Application->ProcessMessages();
        EXPECT_EQ(FolderPropertiesPopup(), nullptr);
        EXPECT_EQ(responder.Pending(), 0u);
        core::SupportedImageExtensions.clear();
        core::PictureDisplayHooks.GetPicture = nullptr;
        FolderPropertiesSlots() = {};
    }
    // Two requests with the default node count as the same node. The caption is long on purpose,
    // so that the popup has to shorten it. The settings are passed by address, which lets a test
    // see what the popup changes in them.
    core::FolderPropertiesRequest Request(const std::string& folder, int node = 1) {
        core::FolderPropertiesRequest r;
        r.folder = folder;
        r.caption = "Holiday pictures of a long summer";
        r.nodeIndex = node;
        r.nodeCount = 10;
        r.settings = &settings;
        return r;
    }
    // Shows the popup and waits until its scan and its draws are done.
    TFZarnellTVProperty* ShowAndWait(const core::FolderPropertiesRequest& r) {
        // The request may be refused, in which case there is no popup and the caller gets null.
        // Otherwise the mouse test is replaced, so the real pointer on the screen can't decide
        // whether the popup closes.
        filetools::ShowFolderProperties(r);
        TFZarnellTVProperty* p = FolderPropertiesPopup();
        if (!p) return nullptr;
        p->MouseInside = [this] { return mouseInside; };
        WaitDrawn(p);
        return p;
    }
    static void WaitDrawn(TFZarnellTVProperty* p) {
        // Sleeps at most 500 times 2 ms, about one second in all, and then gives up without
        // reporting anything. The checks after the call have to notice an unfinished scan.
        for (int i = 0; i < 500 && (p->Reading || p->QueuedDraws() > 0); ++i) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One more pass handles what was still in the queue when the loop ended, or when it had
        // nothing to wait for.
        Application->ProcessMessages();
    }
    static TColor PixelAt(TFZarnellTVProperty* p, int place) {
        // Samples the centre of the place, away from its edges.
        const TRect r = ThumbnailPlaceRect(place);
        return p->IThumbnails->Picture().Bitmap().Canvas().Pixels((r.Left + r.Right) / 2,
                                                                  (r.Top + r.Bottom) / 2);
    }
    // Makes the given number of 1000-byte pictures, one text file of 24 bytes and one empty
    // subfolder. The counts and sizes expected in the tests follow from these numbers.
    std::string Folder(int pictures) {
        for (int i = 0; i < pictures; ++i)
            dir.Write("f/p" + std::to_string(i) + ".jpg", std::string(1000, 'x'));
        dir.Write("f/readme.txt", std::string(24, 'x'));
        dir.MakeDir("f/sub");
        return dir / "f/";
    }
};

TEST_F(FolderPopup, ShowsCountsAndThreeThumbnailsInTheirPlaces) {
    TFZarnellTVProperty* p = ShowAndWait(Request(Folder(3)));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->Reading);
    EXPECT_EQ(p->LFolders->Caption(), "1");
    // Three pictures and the text file make 3 * 1000 + 24 = 3024 bytes, and 3024 / 1024 is 2.95.
    // The pictures alone are 3000 bytes, or 2.93 KB.
    EXPECT_EQ(p->LFiles->Caption(), "4 ( 2.95 KB )");
    EXPECT_EQ(p->LImages->Caption(), "3 ( 2.93 KB )");
    EXPECT_EQ(p->LMovies->Caption(), "0 ( 0.00 KB )");
    // Each entry is the index of the picture drawn in that place, with -1 for an empty place.
    // Three small thumbnails use places 0, 1 and 3, which the pixel checks below confirm.
    EXPECT_EQ(p->Places(), (std::array<int, 4>{0, 1, -1, 2}));
    EXPECT_EQ(PixelAt(p, 0), TColor(0x00FF0000));
    EXPECT_EQ(PixelAt(p, 1), TColor(0x00FF0000));
    EXPECT_EQ(PixelAt(p, 2), clYellow);  // the third place stays empty
    EXPECT_EQ(PixelAt(p, 3), TColor(0x00FF0000));
    EXPECT_NE(p->Label1->Caption(), "Holiday pictures of a long summer");  // shortened to fit
    EXPECT_EQ(p->Label1->Caption().substr(0, 3), "Hol");
}

TEST_F(FolderPopup, SameNodeAgainKeepsTheScanAndTheNextNodeStartsOne) {
    const std::string folder = Folder(2);
    // Called directly and not through ShowAndWait, because the second request has to arrive before
    // the scan has been waited for.
    filetools::ShowFolderProperties(Request(folder));
    TFZarnellTVProperty* p = FolderPropertiesPopup();
    ASSERT_NE(p, nullptr);
    TThreadFolder* worker = p->Worker();
    filetools::ShowFolderProperties(Request(folder));  // while the scan runs
    EXPECT_EQ(FolderPropertiesPopup(), p);
    // An unchanged worker shows that the repeated request did not start another scan.
    EXPECT_EQ(p->Worker(), worker);
    EXPECT_FALSE(p->Timer7Sec->Enabled());  // kept open while the scan runs
    WaitDrawn(p);
    filetools::ShowFolderProperties(Request(folder));  // after it: nothing new
    EXPECT_FALSE(p->Reading);
    filetools::ShowFolderProperties(Request(folder, 2));
    // Checked before any messages are processed, so the new scan can't yet have been reported as
    // finished.
    EXPECT_TRUE(p->Reading);
    WaitDrawn(p);
    EXPECT_EQ(p->Found().counts.pictures, 2);
}

TEST_F(FolderPopup, ClosesUnlessTheMouseIsOverIt) {
    TFZarnellTVProperty* p = ShowAndWait(Request(Folder(1)));
    ASSERT_NE(p, nullptr);
    // Dismissing only starts a delay of 400 ms. No messages are processed before the next steps,
    // so the popup is still there for the direct Close.
    DismissFolderProperties();
    EXPECT_TRUE(p->TimerClose->Enabled());
    EXPECT_EQ(p->TimerClose->Interval(), 400u);
    mouseInside = true;
    p->Close();
    EXPECT_EQ(FolderPropertiesPopup(), p);  // refused
    EXPECT_TRUE(p->Timer7Sec->Enabled());
    CloseFolderProperties();  // at once, mouse or not
    EXPECT_EQ(FolderPropertiesPopup(), nullptr);
}

TEST_F(FolderPopup, NotShownWhenSwitchedOffOrWhileEditing) {
    const std::string folder = Folder(1);
    // Each refusal is tried alone: the earlier cause is put back before the next is set, so a
    // missing popup can be due only to the one under test.
    settings.FolderPreviewShow = false;
    filetools::ShowFolderProperties(Request(folder));
    EXPECT_EQ(FolderPropertiesPopup(), nullptr);
    settings.FolderPreviewShow = true;
    FolderPropertiesSlots().IsFolderPreviewOn = [](const core::TGeneralSettings&) { return false; };
    filetools::ShowFolderProperties(Request(folder));
    EXPECT_EQ(FolderPropertiesPopup(), nullptr);
    FolderPropertiesSlots().IsFolderPreviewOn = nullptr;
    auto editing = Request(folder);
    editing.treeEditing = true;
    filetools::ShowFolderProperties(editing);
    EXPECT_EQ(FolderPropertiesPopup(), nullptr);
    auto noNode = Request(folder);
    noNode.hasNode = false;
    // A popup has to be open first. The request without a node is then shown to close it, not
    // merely to open none.
    ASSERT_NE(ShowAndWait(Request(folder)), nullptr);
    filetools::ShowFolderProperties(noNode);
    EXPECT_EQ(FolderPropertiesPopup(), nullptr);
}

TEST_F(FolderPopup, OtherStayOpenReplacesThePopup) {
    const std::string folder = Folder(1);
    TFZarnellTVProperty* first = ShowAndWait(Request(folder));
    ASSERT_NE(first, nullptr);
    auto stay = Request(folder);
    stay.stayOpen = true;
    // Only stayOpen differs from the first request. The popup is fetched again into its own
    // pointer, and the first one is not used after this, since its window may be gone.
    TFZarnellTVProperty* second = ShowAndWait(stay);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->StayOpen);
    EXPECT_FALSE(second->Timer7Sec->Enabled());
}

TEST_F(FolderPopup, ClickOnOverlappingMediumPlacesEnlargesTheSecondFile) {
    settings.FolderPreviewThumbnails = ftsMedium;
    TFZarnellTVProperty* p = ShowAndWait(Request(Folder(3)));
    ASSERT_NE(p, nullptr);
    // The medium size shows two of the three pictures: place 0 holds index 0 and place 1 holds
    // index 2. The click below is expected to pick place 1, which is p2.jpg.
    EXPECT_EQ(p->Places(), (std::array<int, 4>{0, 2, -1, -1}));
    p->ThumbnailClick({80, 80});
    WaitDrawn(p);
    EXPECT_EQ(p->EnlargedFile(), dir / "f/p2.jpg");
    EXPECT_TRUE(p->TimerLarger->Enabled());
    EXPECT_TRUE(p->BPreview->Visible());
    EXPECT_FALSE(p->BSettings->Visible());
    std::vector<std::string> previews;
    // Stands in for the real preview and records the file it is given. It refers to a local
    // vector, so it is of use only inside this test; TearDown clears the slot.
    FolderPropertiesSlots().ShowImagePreview = [&](const std::string& f, const std::string&) {
        previews.push_back(f);
    };
    p->PreviewClick();
    EXPECT_EQ(previews, std::vector<std::string>{dir / "f/p2.jpg"});
    p->ThumbnailClick({80, 80});  // again within 3 s: the normal view
    EXPECT_FALSE(p->TimerLarger->Enabled());
    EXPECT_FALSE(p->BPreview->Visible());
    EXPECT_TRUE(p->BSettings->Visible());
    // Lets draws queued by the second click finish before TearDown closes the popup.
    WaitDrawn(p);
}

TEST_F(FolderPopup, SettingsWindowChangesBothSettings) {
    TFZarnellTVProperty* p = ShowAndWait(Request(Folder(1)));
    ASSERT_NE(p, nullptr);
    // The answer is queued before SettingsClick, because that call returns only when the modal
    // window has closed. The function checks the starting values and then makes the choices that
    // mrOk accepts.
    responder.Answer("TFZarnellTVProperty2", mrOk, [](TForm& f) {
        auto& w = dynamic_cast<TFZarnellTVProperty2&>(f);
        EXPECT_EQ(w.Caption(), "Folder Preview Properties");
        EXPECT_EQ(w.RGShow->ItemIndex(), 0);
        EXPECT_EQ(w.RGThumbnail->ItemIndex(), 0);
        EXPECT_EQ(w.RGThumbnail->Items()[3], "NONE  (0)");
        w.RGShow->SetItemIndex(1);
        w.RGThumbnail->SetItemIndex(2);
    });
    p->SettingsClick();
    EXPECT_FALSE(settings.FolderPreviewShow);
    EXPECT_EQ(settings.FolderPreviewThumbnails, 2);
    // Moves the selection and then cancels, so the value must stay at the 2 saved before.
    responder.Answer("TFZarnellTVProperty2", mrCancel,
                     [](TForm& f) { dynamic_cast<TFZarnellTVProperty2&>(f).RGThumbnail->SetItemIndex(0); });
    p->SettingsClick();
    EXPECT_EQ(settings.FolderPreviewThumbnails, 2);
}

TEST_F(FolderPopup, BusyDisplayWhileReadingAndItsEnd) {
    TFZarnellTVProperty* p = ShowAndWait(Request(Folder(1)));
    ASSERT_NE(p, nullptr);
    // The scan of this small folder has already ended, so Reading is set by hand. The busy display
    // can then be checked without racing a real scan.
    p->Reading = true;
    p->StartBusy();
    EXPECT_TRUE(p->Busy());
    EXPECT_EQ(p->LSubFolders->Caption(), "Busy reading folder...");
    EXPECT_FALSE(p->LFiles->Visible());
    EXPECT_FALSE(p->Timer7Sec->Enabled());
    p->Reading = false;
    p->EndBusy();
    EXPECT_EQ(p->LSubFolders->Caption(), "SubFolders:");
    EXPECT_TRUE(p->LFiles->Visible());
    EXPECT_TRUE(p->Timer7Sec->Enabled());
}

TEST_F(FolderPopup, NoThumbnailsSizeHidesThemAndFitsTheHeight) {
    settings.FolderPreviewThumbnails = ftsNone;
    TFZarnellTVProperty* p = ShowAndWait(Request(Folder(2)));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->IThumbnails->Visible());
    // Without thumbnails the buttons move up to where the thumbnail label was, and the window ends
    // 6 pixels below them.
    EXPECT_EQ(p->BSettings->Top(), p->LThumbnails->Top());
    EXPECT_EQ(p->ClientHeight(), p->BSettings->Top() + p->BSettings->Height() + 6);
    EXPECT_EQ(p->QueuedDraws(), 0);
}

// GoogleTest skips names that begin with DISABLED_ unless told to run them. This one saves three
// pictures for a person to look at and does not check their appearance.
TEST_F(FolderPopup, DISABLED_LookForScreenshot) {
    // Null when the variable is not set; the pictures then go to /tmp.
    const char* out = std::getenv("K7_SHOT_DIR");
    TFZarnellTVProperty* p = ShowAndWait(Request(Folder(5)));
    ASSERT_NE(p, nullptr);
    p->grab().save(QString(out ? out : "/tmp") + "/folder_popup.png");
    p->ThumbnailClick({20, 40});
    WaitDrawn(p);
    p->grab().save(QString(out ? out : "/tmp") + "/folder_popup_large.png");
    TFZarnellTVProperty2 options(nullptr);
    // Shown without ShowModal, which would wait for an answer before the window could be captured.
    options.Show();
    options.grab().save(QString(out ? out : "/tmp") + "/folder_preview_options.png");
}

}  // namespace
