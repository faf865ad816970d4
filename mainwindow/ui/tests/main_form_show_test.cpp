// main_form_show_test.cpp — showing files in the main window: placeholders and the zoom values
// they put aside, the ".MOV" hand-over, the comment panel and its unsaved-changes question, and
// the message held back until a show ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <fstream>
#include <sstream>

#include "core/ui/window_controls.h"
#include "database/panel/sub_caption.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"

using namespace mainwindow;

namespace {

struct ShowFixture : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    std::vector<std::string> captions;
    TFZarnell1* form = nullptr;
    std::string folder;

    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            const auto classes = formats::AllPictureClasses();
            formats::RegisterPictureFormats(classes);
            registered = true;
        }
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        folder = QDir::tempPath().toStdString() + "/show/";
        QDir().mkpath(QString::fromStdString(folder));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(30, 90, 200));
        picture.save(QString::fromStdString(folder + "a.png"));
        std::ofstream(folder + "clip.mov") << "not a movie";
        form = CreateMainForm({.parameters = {folder}});
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        form->Show();
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
        form->OpenWithDesktop = [this](const std::string& p) {
            opened.push_back(p);
            return true;
        };
    }
    void TearDown() override {
        delete form;
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
    // Answers the next question dialog with button `button`, noting its caption.
    void AnswerQuestion(int button) {
        responder.Answer("TMultiAskMenu", button, [this](TForm& f) { captions.push_back(f.Caption()); });
    }
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(ShowFixture, AMissingFileTurnsZoomOffUntilARealPictureBringsItBack) {
    ProgramOptions().SetZoomMode(true);
    ProgramOptions().SetEnlargeToFit(false);
    form->ShowFile(folder + "gone.jpg", 1);
    EXPECT_EQ(form->ImageSourceLoaded->Tag(), 1);
    EXPECT_EQ(form->ImageSourceLoaded->Picture().Width(), form->ImageFNF->Picture().Width());
    EXPECT_FALSE(ProgramOptions().ZoomMode);
    EXPECT_TRUE(ProgramOptions().EnlargeToFit);
    // A second placeholder keeps the first values aside.
    form->ShowFile("", 1);
    EXPECT_FALSE(ProgramOptions().ZoomMode);
    form->ShowFile(folder + "a.png", 1);
    EXPECT_EQ(form->ImageSourceLoaded->Tag(), 0);
    EXPECT_EQ(form->ImageSourceLoaded->Picture().Width(), 64);
    EXPECT_TRUE(ProgramOptions().ZoomMode);
    EXPECT_FALSE(ProgramOptions().EnlargeToFit);
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "a.png");
    // Zoom mode is back: the zoom view shows the picture, without a transition.
    EXPECT_EQ(form->LastTransition, transitions::TransitionResult::Skipped);
    EXPECT_EQ(form->Shows().ShowBusy(), 0);
}

TEST_F(ShowFixture, AnUnreadableFileShowsTheBadFilePicture) {
    std::ofstream(folder + "bad.png") << "garbage";
    form->ShowFile(folder + "bad.png", 1);
    EXPECT_EQ(form->ImageSourceLoaded->Tag(), 1);
    EXPECT_EQ(form->ImageSourceLoaded->Picture().Width(), form->ImageBadFile->Picture().Width());
}

TEST_F(ShowFixture, AMovFileThePlayerCannotOpenIsHandedToTheDesktopOnlyWhenAsked) {
    const int effect = form->Shows().EffectNumber();
    // In a slide show (mode 2) no question is asked and nothing starts.
    form->ShowFile(folder + "clip.mov", 2);
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "clip.mov");
    EXPECT_EQ(form->Image1->Picture().Width(), form->ImageMovie->Picture().Width());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(form->Shows().EffectNumber(), effect);  // no effect ran
    // From the list the question comes; Cancel starts nothing, Play opens it.
    AnswerQuestion(2);
    form->ShowFile(folder + "clip.mov", 1);
    EXPECT_TRUE(opened.empty());
    AnswerQuestion(1);
    form->ShowFile(folder + "clip.mov", 1);
    EXPECT_EQ(opened, std::vector<std::string>{folder + "clip.mov"});
    EXPECT_EQ(captions, (std::vector<std::string>{"Movie Playing Option...", "Movie Playing Option..."}));
}

TEST_F(ShowFixture, TheCommentIsShownAndUnsavedChangesAreOffered) {
    std::ofstream(folder + "a.png.txt", std::ios::binary) << "Beach day\r\n\r\n";
    form->ShowFile(folder + "a.png", 1);
    EXPECT_EQ(form->SubCaptionMemo1->stText(), "Beach day");
    // Changed and not saved: Yes writes it back before the next file loads.
    form->SubCaptionMemo1->SetstText("Beach day at noon");
    form->SubCaptionMemo1->SetModified(true);
    AnswerQuestion(1);
    form->ShowFile(folder + "gone.jpg", 1);
    EXPECT_EQ(captions, std::vector<std::string>{"Text comments changed..."});
    std::ifstream in(folder + "a.png.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "Beach day at noon\r\n");  // as the comment editor's Save writes it
    EXPECT_EQ(form->SubCaptionMemo1->stText(), "");
}

TEST_F(ShowFixture, AHeldBackMessageIsPostedOnceWhenNoShowRuns) {
    constexpr UINT kLater = WM_USER + 0x7F;
    int delivered = 0;
    form->SetMessageHandler(kLater, [&](TMessage& m) {
        ++delivered;
        EXPECT_EQ(m.WParam, 5u);
    });
    SendMessage(form, 0x40E, 5, kLater);
    DeliverPostedMessages(form);
    EXPECT_EQ(delivered, 1);
    // While a show runs it waits for the show's end.
    form->Shows().SetPendingMessage(kLater, 5);
    form->ShowFile(folder + "a.png", 1);
    DeliverPostedMessages(form);
    EXPECT_EQ(delivered, 2);
    form->ShowFile(folder + "a.png", 1);
    DeliverPostedMessages(form);
    EXPECT_EQ(delivered, 2);
}

TEST_F(ShowFixture, TenRequestsDuringALoadShowOnlyTheLast) {
    ProgramOptions().SetEffectsMode(1);
    for (int i = 0; i < 10; ++i)
        QImage(8 + i, 8, QImage::Format_RGB32)
            .save(QString::fromStdString(folder + "b" + std::to_string(i) + ".png"));
    form->ShowFile(folder + "a.png", 1);
    const int effect = form->Shows().EffectNumber();
    // The unsaved-comment question runs inside the load: ten clicks arrive meanwhile.
    form->SubCaptionMemo1->SetModified(true);
    responder.Answer("TMultiAskMenu", 2, [this](TForm&) {
        for (int i = 0; i < 10; ++i) form->ShowFile(folder + "b" + std::to_string(i) + ".png", 1);
        EXPECT_EQ(form->Shows().QueuedCount(), 10);
    });
    form->ShowFile(folder + "a.png", 1);  // checks for newer requests right before it decodes
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "b9.png");
    EXPECT_EQ(form->ImageSourceLoaded->Picture().Width(), 17);
    // The stale load was skipped without an effect; the newest one ran one.
    EXPECT_EQ(form->Shows().EffectNumber(), effect + 1);
    EXPECT_EQ(form->Shows().ShowBusy(), 0);
    EXPECT_EQ(form->Shows().QueuedCount(), 0);
}

TEST_F(ShowFixture, LoadProgressShowsTheGaugeOnlyAfterTheDelay) {
    long long now = 0;
    form->ShowClockMs = [&] { return now; };
    form->PictureLoadProgress(0, "", false, 0);
    now = 1000;
    form->PictureLoadProgress(1, "Loading", false, 40);
    EXPECT_FALSE(form->GRaw->Visible());
    now = 1500;
    form->PictureLoadProgress(1, "Loading", false, 50);  // the run's first accepted report
    now = 1600;
    form->PictureLoadProgress(1, "Loading RAW", false, 60);
    EXPECT_TRUE(form->GRaw->Visible());
    EXPECT_EQ(form->GRaw->Position(), 60);
    now = 1650;
    form->PictureLoadProgress(1, "Loading RAW", false, 70);  // within 100 ms
    EXPECT_EQ(form->GRaw->Position(), 60);
    form->PictureLoadProgress(2, "", false, 100);
    EXPECT_FALSE(form->GRaw->Visible());
}
