// main_form_slideshow_test.cpp — the picture view and the slide show of the main window under
// the offscreen platform: the fitted copy with and without enlarging, the transition executor
// over Image1's bitmap (complete, aborted, zoom mode), the step wait that lets events run,
// the button bar in the view's corners, the slide timer running the show through the files
// list, next and previous with wrapping, and the full-screen show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <cstdlib>

#include "browser/cache/decoded_picture_cache.h"
#include "core/base/program_globals.h"
#include "core/settings/program_key.h"
#include "core/ui/check_list_box.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/model/transitions/bitmap_view.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"

using namespace mainwindow;

namespace {

// A folder of small PNG pictures, each of one colour.
std::string MakePictures(const std::string& name, int count) {
    const std::string folder = QDir::tempPath().toStdString() + "/" + name + "/";
    QDir(QString::fromStdString(folder)).removeRecursively();
    QDir().mkpath(QString::fromStdString(folder));
    for (int i = 0; i < count; ++i) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(40 * i + 20, 200 - 30 * i, 90));
        image.save(QString::fromStdString(folder + "p" + std::to_string(i) + ".png"));
    }
    return folder;
}

struct SlideShow : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    TFZarnell1* form = nullptr;
    std::string folder;

    static void SetUpTestSuite() { RegisterPictureFormatsOnce(); }
    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        // Started without a folder, the window opens the home folder an earlier test may have left.
        core::WriteHomeFolder("");
        folder = MakePictures("slideshow", 3);
        form = CreateMainForm({.parameters = {}, .sampleFolder = folder});
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        FZarnell2 = new TFZarnell2(form, form->VcrBarHost());
        FZarnell2->Hide();
        form->Show();
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
        ProgramOptions().SetEffect(0);
    }
    void TearDown() override {
        delete form;
        EXPECT_EQ(FZarnell2, nullptr);
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
    // The composed frame the view should show for the fitted copy now.
    std::unique_ptr<TBitmap> ExpectedFrame() {
        auto frame = std::make_unique<TBitmap>(form->Image1->Width(), form->Image1->Height(), pf24bit);
        form->FillViewBackground(*frame);
        transitions::ComposeFrame(
            transitions::ViewOf(*frame), {ProgramOptions().Background, {}},
            transitions::ViewOf(static_cast<const TBitmap&>(form->ImageDest->Picture().Bitmap())));
        return frame;
    }
    bool ViewShows(const TBitmap& frame) {
        TBitmap& shown = form->Image1->Picture().Bitmap();
        return transitions::SamePixels(transitions::ViewOf(static_cast<const TBitmap&>(shown)),
                                       transitions::ViewOf(frame));
    }
};

}  // namespace

TEST_F(SlideShow, EnlargingOffShowsASmallPictureAtItsOwnSize) {
    ASSERT_GT(form->Image1->Width(), 100);
    ProgramOptions().EnlargeToFit = false;
    form->ShowFile(folder + "p0.png", 2);
    EXPECT_EQ(form->ImageDest->Picture().Width(), 40);
    EXPECT_EQ(form->ImageDest->Picture().Height(), 30);
    ProgramOptions().SetEnlargeToFit(true);  // the refit follows at once
    EXPECT_GT(form->ImageDest->Picture().Width(), 40);
    EXPECT_TRUE(ViewShows(*ExpectedFrame()));
    // A change of background redraws at once: black around the picture.
    ProgramOptions().SetBackground(ProgramOptions().Background == 2 ? 1 : 2);
    EXPECT_TRUE(ViewShows(*ExpectedFrame()));
    ProgramOptions().SetBackground(2);
    EXPECT_EQ(form->Image1->Picture().Bitmap().PixelColor(0, 0), clBlack);
}

TEST_F(SlideShow, EffectsEndWithTheComposedFrameInTheView) {
    ProgramOptions().SetBackground(2);
    for (int effect : {0, 1, 2, 6, 9, 16, 19, 24}) {
        SCOPED_TRACE(effect);
        form->StepWaitOverride = [](int, const transitions::StepWaitPorts&) { return false; };
        form->ShowFile(folder + "p" + std::to_string(effect % 3) + ".png", 2);
        form->RunTransitionEffect(effect);
        EXPECT_EQ(form->LastTransition, transitions::TransitionResult::Completed);
        EXPECT_TRUE(ViewShows(*ExpectedFrame()));
    }
}

TEST_F(SlideShow, AnAbortKeepsTheOldFrameAndZoomModeDrawsNothing) {
    form->StepWaitOverride = [](int, const transitions::StepWaitPorts&) { return false; };
    form->ShowFile(folder + "p0.png", 2);
    TBitmap old;
    old.Assign(&form->Image1->Picture().Bitmap());
    // A request arrives during the first wait: the effect stops there.
    form->StepWaitOverride = [this](int, const transitions::StepWaitPorts&) {
        form->Viewer.QueuedCount = 1;
        return true;
    };
    form->ImageSourceLoaded->Picture().LoadFromFile(folder + "p2.png");
    form->Viewer.CurrentFile = folder + "p2.png";
    form->RefitImage();  // redraws: the view shows p2 now; put the old frame back as on screen
    form->Image1->Picture().Assign(&old);
    form->RunTransitionEffect(2);
    EXPECT_EQ(form->LastTransition, transitions::TransitionResult::Aborted);
    EXPECT_TRUE(ViewShows(old));
    form->Viewer.QueuedCount = 0;

    ProgramOptions().SetZoomMode(true);
    form->Image1->Picture().Assign(&old);
    form->RunTransitionEffect(2);
    EXPECT_EQ(form->LastTransition, transitions::TransitionResult::Skipped);
    form->RedrawPicture();
    EXPECT_TRUE(ViewShows(old));
}

TEST_F(SlideShow, AShowDuringAnEffectTakesTheViewAndTheOlderEffectStops) {
    form->StepWaitOverride = [](int, const transitions::StepWaitPorts&) { return false; };
    form->ShowFile(folder + "p0.png", 2);
    // During the first wait of a wipe to p1, p2 is shown (a click in the files list).
    bool nested = false;
    form->StepWaitOverride = [&](int, const transitions::StepWaitPorts&) {
        if (!nested) {
            nested = true;
            ProgramOptions().SetEffect(0);
            form->ShowFile(folder + "p2.png", 2);
        }
        return false;
    };
    form->ImageSourceLoaded->Picture().LoadFromFile(folder + "p1.png");
    form->Viewer.CurrentFile = folder + "p1.png";
    form->Viewer.FittedFileName.clear();
    form->PrepareFittedPicture(form->ImageSourceLoaded, true);
    form->RunTransitionEffect(2);
    EXPECT_EQ(form->LastTransition, transitions::TransitionResult::Aborted);
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p2.png");
    EXPECT_TRUE(ViewShows(*ExpectedFrame()));  // p2, not the rest of the wipe to p1
}

TEST_F(SlideShow, TheStepWaitLetsEventsRunAndSeesARequestInItsFirstSlice) {
    form->SetMessageHandler(0x4F0, [this](TMessage&) { form->Viewer.QueuedCount = 1; });
    PostMessage(form, 0x4F0);
    EXPECT_TRUE(form->WaitTransitionStep(10000));
    form->Viewer.QueuedCount = 0;
    EXPECT_FALSE(form->WaitTransitionStep(1));
}

TEST_F(SlideShow, TheButtonBarShowsInACornerOfThePictureAndHidesElsewhere) {
    TFZarnell2* bar = FZarnell2;
    form->SetWindowLayout(1200, 900, false);
    QTest::qWait(20);
    const int w = form->Image1->Width(), h = form->Image1->Height();
    ASSERT_GT(w, 2 * bar->Width());
    ASSERT_GT(h, 2 * bar->Height());
    form->ShowButtonBarNearCursor(form->Image1, w - 5, h - 5);
    EXPECT_TRUE(bar->Visible());
    // On screen the bar's bottom-right corner is the picture's.
    const TPoint corner = form->Image1->ClientToScreen(TPoint(w, h));
    const QPoint barCorner = bar->mapToGlobal(QPoint(bar->Width(), bar->Height()));
    EXPECT_EQ(barCorner.x(), corner.X);
    EXPECT_EQ(barCorner.y(), corner.Y);
    form->ShowButtonBarNearCursor(form->Image1, 5, 5);
    EXPECT_TRUE(bar->Visible());
    const TPoint origin = form->Image1->ClientToScreen(TPoint(0, 0));
    EXPECT_EQ(bar->mapToGlobal(QPoint(0, 0)), QPoint(origin.X, origin.Y));
    form->ShowButtonBarNearCursor(form->Image1, w / 2, h / 2);
    EXPECT_FALSE(bar->Visible());
    // A real move of the mouse, without a button held, into the bottom-left corner.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, h - 3), form->Image1->mapToGlobal(QPointF(3, h - 3)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->Image1, &move);
    EXPECT_TRUE(bar->Visible());
    EXPECT_EQ(form->BarHorizontal, 0);
    EXPECT_EQ(form->BarVertical, 1);
}

TEST_F(SlideShow, PlayRunsThroughTheFilesAndStopsAfterTheLastWithoutLooping) {
    ProgramOptions().SetDelay(0);
    ProgramOptions().SetLooping(false);
    form->StepWaitOverride = [](int, const transitions::StepWaitPorts&) { return false; };
    form->Viewer.CurrentIndex = -1;
    form->Play1Click();
    EXPECT_FALSE(form->Viewer.ShowStopped);
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p0.png");
    EXPECT_TRUE(form->Timer1->Enabled());
    form->Timer1Timer();
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p1.png");
    form->Timer1Timer();
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p2.png");
    form->Timer1Timer();  // past the last: the show stops on the last file
    EXPECT_TRUE(form->Viewer.ShowStopped);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(form->Viewer.CurrentIndex, 2);
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p2.png");
    EXPECT_EQ(FZarnell2->ButtonTag(VcrButton::Stop), 1);
}

TEST_F(SlideShow, TheSlideIntervalIsTheDelayWhateverThePreCacheCosts) {
    // The show road's clock is a test clock that a running show moves on by 160 ms at every
    // look (the load, and the pre-caching of the next file, which looks at it four times),
    // and the timer's events come when the timer was armed for.
    auto cache = std::make_shared<browser::TCacheFile>();
    cache->SetCacheFolder(QDir::tempPath().toStdString() + "/slide_interval_cache");
    cache->MinPixels = 0;
    core::ImageCache = cache;
    long long now = 1'000'000;
    form->ShowClockMs = [&] {
        if (form->Shows().ShowBusy() > 0) now += 160;
        return now;
    };
    ProgramOptions().SetDelay(5);
    ProgramOptions().SetLooping(true);
    form->StepWaitOverride = [](int, const transitions::StepWaitPorts&) { return false; };
    form->Viewer.CurrentIndex = -1;
    std::vector<long long> shownAt{now};
    form->Play1Click();
    ASSERT_EQ(form->Viewer.CurrentFile, folder + "p0.png");
    EXPECT_GE(form->Viewer.PreloadCost, 160);  // the next file was pre-cached
    for (int i = 0; i < 1000 && shownAt.size() < 4; ++i) {
        ASSERT_TRUE(form->Timer1->Enabled());
        now += form->Timer1->Interval();
        const long long at = now;
        const std::string before = form->Viewer.CurrentFile;
        form->Timer1Timer();
        if (form->Viewer.CurrentFile != before) shownAt.push_back(at);
    }
    ASSERT_EQ(shownAt.size(), 4u);
    for (std::size_t i = 1; i < shownAt.size(); ++i) {
        EXPECT_GE(shownAt[i] - shownAt[i - 1], 4950) << "slide " << i;
        EXPECT_LE(shownAt[i] - shownAt[i - 1], 5050) << "slide " << i;
    }
    form->Pause1Click();
    core::ImageCache.reset();
}

TEST_F(SlideShow, TheNextSlideFromThePreCacheShowsWhatAFreshLoadShows) {
    auto cache = std::make_shared<browser::TCacheFile>();
    cache->SetCacheFolder(QDir::tempPath().toStdString() + "/slide_pixels_cache");
    cache->MinPixels = 0;
    core::ImageCache = cache;
    long long now = 0;
    form->ShowClockMs = [&] { return ++now; };  // every look takes a millisecond
    ProgramOptions().SetDelay(600);
    ProgramOptions().SetLooping(true);
    form->StepWaitOverride = [](int, const transitions::StepWaitPorts&) { return false; };
    form->Viewer.CurrentIndex = -1;
    form->Play1Click();
    ASSERT_EQ(form->Viewer.CurrentFile, folder + "p0.png");
    EXPECT_GT(form->Viewer.PreloadCost, 0);  // the next file was pre-cached
    form->ForwardOnePhoto();
    ASSERT_EQ(form->Viewer.CurrentFile, folder + "p1.png");
    const auto copy = [](TImage* image) {
        auto b = std::make_unique<TBitmap>();
        b->Assign(&image->Picture().Bitmap());
        return b;
    };
    const auto source = copy(form->ImageSourceLoaded), fitted = copy(form->ImageDest),
               frame = copy(form->Image1);
    // The same file shown with nothing pre-cached.
    form->Pause1Click();
    form->ShowFile(folder + "p2.png", 2);
    form->ShowFile(folder + "p1.png", 2);
    const auto same = [](TImage* image, const TBitmap& expected) {
        return transitions::SamePixels(
            transitions::ViewOf(static_cast<const TBitmap&>(image->Picture().Bitmap())),
            transitions::ViewOf(expected));
    };
    EXPECT_TRUE(same(form->ImageSourceLoaded, *source));
    EXPECT_TRUE(same(form->ImageDest, *fitted));
    EXPECT_TRUE(same(form->Image1, *frame));
    core::ImageCache.reset();
}

TEST_F(SlideShow, NextAtTheLastFileWrapsAndTheMessagesMoveTheShow) {
    form->StepWaitOverride = [](int, const transitions::StepWaitPorts&) { return false; };
    form->JumpToFile(folder + "p2.png");
    EXPECT_EQ(form->Viewer.CurrentIndex, 2);
    form->ForwardOnePhoto();
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p0.png");
    form->BackOnePhoto();
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p2.png");
    form->PostBack(2);
    DeliverPostedMessages(form);
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p0.png");
    form->PostForward(1);
    DeliverPostedMessages(form);
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p1.png");
    // A disabled bar disables next and previous.
    FZarnell2->Disable();
    EXPECT_FALSE(form->Play1->Enabled());
    form->ForwardOnePhoto();
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p1.png");
    FZarnell2->Enable();
    EXPECT_TRUE(form->Play1->Enabled());
}

TEST_F(SlideShow, FullScreenStartsTheShowWithItsMessageAndStopsItAgain) {
    form->StepWaitOverride = [](int, const transitions::StepWaitPorts&) { return false; };
    responder.Answer("TMultiAskMenu", 1);
    form->SBZarnellClick();
    EXPECT_EQ(responder.Asked().size(), 1u);
    EXPECT_TRUE(form->IsFullScreen());
    EXPECT_FALSE(form->Viewer.ShowStopped);
    EXPECT_EQ(form->MStartFullScreenZarnell->Caption(), "&Stop FULL Screen Slide Show");
    form->MStartFullScreenZarnellClick();
    EXPECT_FALSE(form->IsFullScreen());
    EXPECT_TRUE(form->Viewer.ShowStopped);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(form->MStartFullScreenZarnell->Caption(), "&Start FULL Screen Slide Show");
}

TEST_F(SlideShow, MusicIsWantedOnlyWithItsFileWhileAShowRuns) {
    ProgramOptions().Music = true;
    EXPECT_FALSE(form->IsMusicWanted());  // no show
    form->Viewer.ShowStopped = false;
    EXPECT_FALSE(form->IsMusicWanted());  // no music file
    QFile(QString::fromStdString(folder + "zarnell1.wav")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(form->IsMusicWanted());  // the letters' case does not matter
    form->Viewer.ShowStopped = true;
}

// With K7_GRAB_DIR set, the view is saved there: the bar in a corner, a transition half way
// and the full-screen show.
TEST_F(SlideShow, GrabWhenAsked) {
    const char* dir = std::getenv("K7_GRAB_DIR");
    if (!dir) GTEST_SKIP() << "K7_GRAB_DIR not set";
    const QString out = QString::fromUtf8(dir);
    ProgramOptions().SetEnlargeToFit(true);
    form->SetWindowLayout(1200, 800, false);
    QTest::qWait(50);
    form->ShowFile(folder + "p0.png", 2);
    form->ImageScrollMouseMove(form->Image1, 0, form->Image1->Width() - 4, form->Image1->Height() - 4);
    QTest::qWait(50);
    form->grab().save(out + "/bar_in_corner.png");
    ProgramOptions().SetEffect(2);
    int steps = 0;
    form->StepWaitOverride = [&](int, const transitions::StepWaitPorts&) {
        if (++steps == 16) form->grab().save(out + "/wipe_half_way.png");
        return false;
    };
    form->Viewer.CurrentIndex = 1;
    form->Play1Click();
    responder.Answer("TMultiAskMenu", 1);
    form->SBZarnellClick();
    QTest::qWait(50);
    form->grab().save(out + "/full_screen.png");
    form->MStartFullScreenZarnellClick();
}

TEST_F(SlideShow, TheSlideShowMenuKeysAndWheelRunTheShowOnce) {
    form->StepWaitOverride = [](int, const transitions::StepWaitPorts&) { return false; };
    // Each entry of the Slide Show menu exists once, and the show's names point at it.
    int plays = 0;
    for (int i = 0; i < form->MSlideShow->Count(); ++i)
        if (form->MSlideShow->Items(i)->Caption() == "&Play") ++plays;
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(form->Play1, form->MenuItem("Play2"));
    EXPECT_EQ(form->MStartFullScreenZarnell, form->MenuItem("MStartFullScreenZarnell"));
    for (TMenuItem* item :
         {form->Play1, form->Pause1, form->BackwardOne1, form->ForwardOne1, form->MStartFullScreenZarnell})
        EXPECT_TRUE(item->Enabled()) << item->Name();
    form->JumpToFile(folder + "p0.png");
    form->ForwardOne1->Click();
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p1.png");
    char ctrlB = 'B' - 'A' + 1;
    form->FormKeyPress(ctrlB);
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p0.png");
    bool handled = false;
    form->FormMouseWheel(-120, handled);  // wheel down: forward
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p1.png");
    form->FormMouseWheel(120, handled);  // wheel up: back
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "p0.png");
    form->Play1->Click();
    EXPECT_FALSE(form->Viewer.ShowStopped);
    form->Pause1->Click();
    EXPECT_TRUE(form->Viewer.ShowStopped);
}

TEST_F(SlideShow, EscapeLeavesTheFullScreenShow) {
    form->StepWaitOverride = [](int, const transitions::StepWaitPorts&) { return false; };
    responder.Answer("TMultiAskMenu", 1);
    form->MStartFullScreenZarnell->Click();
    ASSERT_TRUE(form->InFullScreen());
    responder.Answer("TMultiAskMenu", 1);  // "Do you wish to return to normal viewing mode?": Yes
    char escape = 27;
    form->FormKeyPress(escape);
    EXPECT_FALSE(form->InFullScreen());
    EXPECT_FALSE(form->IsFullScreen());
    EXPECT_TRUE(form->Viewer.ShowStopped);
}
