// main_form_batch_test.cpp — "Batch Image Adjustments" on a real folder through the main window,
// with a fake options window and fake editors: results written beside the sources under their
// whole names with their comments, the current file first, a read-only destination answered
// with the write error for each file while the run goes on, and the command disabled until both
// the options window and the editors are there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <fstream>

#include "browser/list/cool_list_view.h"
#include "core/pictures/picture_display.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/graphic.h"

using namespace mainwindow;

namespace {

// The responder matches dialogs by this class name. The scope question, the companion question and
// the write errors all come as this class, so queued answers must stand in the order the run asks.
constexpr const char* kAsk = "TMultiAskMenu";
// Button number for the "Choose SINGLE or CHECKED files..." question that makes the run take every
// checked file.
constexpr int kAllChecked = 2;

bool Exists(const std::string& path) {
    return QFileInfo::exists(QString::fromStdString(path));
}

// Inverts the picture; the first file's editor accepts, so every later file is inverted too.
struct InvertingEditors : TBatchEditors {
    // Points at the fixture's vector, which outlives the editors handed to the run, so a test can
    // still read the order of calls afterwards.
    std::vector<std::string>* log;
    bool accepted = false;
    bool overflow = false;  // every step reports text that did not fit
    explicit InvertingEditors(std::vector<std::string>* l) : log(l) {}
    // Flips every byte, so the channel order does not matter. A second call would restore the
    // source colours, so a file processed twice would fail the pixel check.
    static void Invert(TPicture& picture) {
        TBitmap& b = picture.Bitmap();
        // Must come before the loop, which counts three bytes per pixel in each row.
        b.SetPixelFormat(pf24bit);
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < 3 * b.Width(); ++x)
                b.ScanLine(y)[x] = static_cast<std::uint8_t>(255 - b.ScanLine(y)[x]);
    }
    // Sets `accepted` for the later files and inverts this one at once. The step itself is
    // ignored, so there is one inversion per call.
    TBatchStepResult EditFirst(filetools::TBatchStep, TPicture& picture, const TBatchFile& file) override {
        log->push_back("edit " + ExtractFileName(file.Resolved));
        accepted = true;
        Invert(picture);
        return Result();
    }
    // Logs the call even when nothing was accepted, but changes the picture only after EditFirst
    // has run on this same object.
    TBatchStepResult ApplySaved(filetools::TBatchStep, TPicture& picture, const TBatchFile& file) override {
        log->push_back("apply " + ExtractFileName(file.Resolved));
        if (accepted) Invert(picture);
        return Result();
    }
    bool NothingToDo() const override { return !accepted; }
    TBatchStepResult Result() const {
        TBatchStepResult r;
        r.Reply.Overflowed = overflow;
        return r;
    }
};

// SetUp installs the fake windows, Create builds the folder and the form, and Answer queues the
// replies a command will use up. `options` and `overflow` are read only when the fakes are called,
// so a test may change them after Create but before it runs the command.
struct MainFormBatch : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures, editorLog, asked;
    TFZarnell1* form = nullptr;
    std::string folder;
    filetools::TBatchOptions options;
    bool overflow = false;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        // Loads straight from the file named in the request and leaves the other outputs
        // untouched, so the pixels a test sees come from the files on disk.
        core::PictureDisplayHooks.GetPicture = [](const core::TCacheRequest& r, core::TCacheLoadOptions&,
                                                  TPicture& picture, formats::TExifBlock&, bool&, TSize&,
                                                  bool&) {
            picture.LoadFromFile(r.FileName);
            return true;
        };
        options.Steps[0] = filetools::TBatchStep::bsColor;
        options.Extension = ".PNG";
        FileToolWindows().AskBatchOptions =
            [this](const std::string& f, const std::vector<std::string>& files,
                   const std::function<bool(const filetools::TBatchOptions&)>& ok,
                   filetools::TBatchOptions& o) {
                // Works on a copy, so the source folder filled in below does not stick in the
                // fixture. The caller's own `ok` check decides whether the options are accepted.
                o = options;
                if (o.Folder.empty()) o.Folder = f;
                o.Files = files;
                return ok(o);
            };
        // Each run gets new editors with `accepted` still false, so nothing carries over from an
        // earlier run.
        EditingTools().StartBatchEditors = [this] {
            auto editors = std::make_unique<InvertingEditors>(&editorLog);
            editors->overflow = overflow;
            return editors;
        };
    }
    void TearDown() override {
        // The form goes while the hooks are still in place. It may be null here, which delete
        // allows.
        delete form;
        // The hooks are global and their lambdas capture this fixture or stand in for its tests,
        // so they must not outlive it.
        FileToolWindows().AskBatchOptions = nullptr;
        EditingTools().StartBatchEditors = nullptr;
        core::PictureDisplayHooks.GetPicture = nullptr;
        EXPECT_TRUE(failures.empty()) << failures.front();
        // A queued answer that no dialog used fails the test, so each test also proves how many
        // questions were asked.
        EXPECT_EQ(responder.Pending(), 0u);
    }
    void Create(const std::string& name) {
        folder = QDir::tempPath().toStdString() + "/" + name + "/";
        // Results left by an earlier run would satisfy the existence checks, so the folder starts
        // out empty.
        QDir(QString::fromStdString(folder)).removeRecursively();
        QDir().mkpath(QString::fromStdString(folder));
        for (const char* n : {"a.png", "b.png", "c.png"}) {
            QImage image(12, 8, QImage::Format_RGB32);
            image.fill(QColor(200, 40, 10));
            ASSERT_TRUE(image.save(QString::fromStdString(folder + n), "PNG"));
        }
        std::ofstream(folder + "b.png.txt") << "comment of b";
        form = CreateMainForm({.parameters = {folder}, .settingsFolder = folder});
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        form->Show();
        // Stops as soon as startup is over. The limit of five rounds keeps a startup that never
        // ends from hanging the test.
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
        for (int i = 0; i < form->LBFileNames->Items().Count(); ++i) form->LBFileNames->SetChecked(i, true);
    }
    // Queues one reply and records the dialog's caption when it appears, so `asked` holds the
    // captions in the order they were shown.
    void Answer(int button) {
        responder.Answer(kAsk, button, [this](TForm& f) {
            if (auto* ask = dynamic_cast<core::TMultiAskMenu*>(&f)) asked.push_back(ask->Caption());
        });
    }
};

TEST_F(MainFormBatch, TaggedFilesAreWrittenUnderTheirWholeNamesWithTheirComments) {
    Create("batch-tagged");
    // The last file in the list is made current, so the expected order c, a, b differs from plain
    // list order.
    form->Viewer.CurrentFile = folder + "c.png";
    Answer(kAllChecked);
    Answer(1);  // "Associated files...": copy them
    EXPECT_TRUE(form->RunCommand(Command::Batch));
    EXPECT_EQ(asked, (std::vector<std::string>{"Choose SINGLE or CHECKED files...", "Associated files..."}));
    EXPECT_EQ(editorLog, (std::vector<std::string>{"edit c.png", "apply a.png", "apply b.png"}));
    for (const char* n : {"a.png", "b.png", "c.png"}) {
        // The old extension stays in the name: a.png becomes a.png_Adjusted.PNG, with the ending
        // taken from `options.Extension`.
        const std::string out = folder + n + "_Adjusted.PNG";
        ASSERT_TRUE(Exists(out)) << out;
        const QImage result(QString::fromStdString(out));
        // Inverted once, (200, 40, 10) gives 255-200=55, 255-40=215 and 255-10=245. PNG is
        // lossless, so the comparison can be exact.
        EXPECT_EQ(result.pixelColor(3, 3), QColor(55, 215, 245)) << out;
    }
    // Only b.png was given a comment file, so only its result may have one.
    EXPECT_TRUE(Exists(folder + "b.png_Adjusted.PNG.txt"));
    EXPECT_FALSE(Exists(folder + "a.png_Adjusted.PNG.txt"));
    // The sources are never changed.
    EXPECT_EQ(QImage(QString::fromStdString(folder + "a.png")).pixelColor(3, 3), QColor(200, 40, 10));
    // The new files are in the list after the reload.
    DeliverPostedMessages(form);
    EXPECT_GE(form->LBFileNames->Items().IndexOf("a.png_Adjusted.PNG"), 0);
}

TEST_F(MainFormBatch, AReadOnlyDestinationGivesTheWriteErrorForEachFileAndTheRunGoesOn) {
    Create("batch-readonly");
    options.Folder = "/proc/";  // refuses every new file, whoever runs the test
    Answer(kAllChecked);
    Answer(2);  // "Associated files...": no
    std::vector<std::string> errors;
    // One reply per file: a run that stopped at the first error would leave two answers pending.
    for (int i = 0; i < 3; ++i)
        responder.Answer(kAsk, 1, [&errors](TForm& f) {
            auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
            errors.push_back(ask.Caption() + "|" + ask.MAsk->Caption());
        });
    form->RunCommand(Command::Batch);
    ASSERT_EQ(errors.size(), 3u);
    for (const std::string& e : errors) {
        EXPECT_EQ(e.rfind("ERROR...|", 0), 0u) << e;  // the label breaks the path at its slashes
        EXPECT_NE(e.find("proc"), std::string::npos) << e;
        EXPECT_NE(e.find("READ-ONLY Drive like a CD-ROM drive"), std::string::npos) << e;
    }
    // All three pictures reached the editors although none could be written.
    EXPECT_EQ(editorLog.size(), 3u);
}

TEST_F(MainFormBatch, TheCommandWaitsForTheOptionsWindowAndTheEditors) {
    // Cleared after SetUp installed it and before the form is built, so this form starts without
    // an options window.
    FileToolWindows().AskBatchOptions = nullptr;
    Create("batch-missing");
    EXPECT_FALSE(form->MenuItem("MBatch")->Enabled());
    delete form;
    form = nullptr;
    // Installs the fakes again for the second form. The first form is deleted beforehand because
    // Create simply overwrites the pointer.
    SetUp();
    Create("batch-present");
    EXPECT_TRUE(form->MenuItem("MBatch")->Enabled());
}

// Not a test: the end message of a run with overlay problems and a file that did not load, and
// the problem list it opens, saved for a look (--gtest_also_run_disabled_tests --gtest_filter=*Look*).
TEST_F(MainFormBatch, DISABLED_LookEndMessageAndProblemList) {
    Create("batch-look");
    // Written after Create has filled and checked the list, so the list must be refreshed and
    // every entry checked again.
    std::ofstream(folder + "damaged.png") << "not a picture";
    form->RunCommand(Command::RefreshFilesList);
    DeliverPostedMessages(form);
    for (int i = 0; i < form->LBFileNames->Items().Count(); ++i) form->LBFileNames->SetChecked(i, true);
    options.Steps[0] = filetools::TBatchStep::bsOverlays;
    overflow = true;
    const char* shots = std::getenv("K7_SHOT_DIR");
    const std::string dir = shots ? shots : "/tmp";
    Answer(kAllChecked);
    Answer(2);  // no companions
    responder.Answer(kAsk, 1, [&dir](TForm& f) {
        // Lets pending paint and layout events run before the window is grabbed.
        for (int i = 0; i < 10; ++i) Application->ProcessMessages();
        EXPECT_TRUE(f.grab().save(QString::fromStdString(dir + "/batch_warnings.png")));
    });
    form->RunCommand(Command::Batch);
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "BATCH: Problem records...")
            EXPECT_TRUE(w->grab().save(QString::fromStdString(dir + "/batch_problems.png")));
    // Failures reported from here on, while the windows close, are not collected. Those already
    // recorded still fail the test.
    responder.OnFailure = nullptr;
}

}  // namespace
