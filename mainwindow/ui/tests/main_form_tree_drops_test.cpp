// main_form_tree_drops_test.cpp — the folder tree's events on the main window (the drop stack,
// folders dropped on folders with the merge, the database warning of drops out of the program,
// the folded tree loads) and dragging files out (the threshold, the drop modes, pictures made
// smaller into unique temporary files, companions, the temporary files gone at close, and a drop
// that is cancelled or that nothing takes leaving nothing behind).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <fstream>
#include <set>

#include <unistd.h>

#include "browser/list/cool_list_view.h"
#include "core/base/program_globals.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/files/folder_lists.h"
#include "core/ui/check_list_box.h"
#include "core/ui/progress_window.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace mainwindow;

namespace {

// Exercises drops on the folder tree and drags out of the program with a shown main form and real
// files. A test builds files under the fixture's root, queues an answer for each expected question
// in order of appearance, calls a drop or drag method, then checks the disk and the path list,
// which the drop rewrites in place. Copies made for a drag carry ~S_ in their names and are
// tracked in DragTemps, to be removed on abort, refusal or close. FileDragRunner and DragRunner
// replace the system's drag loop. TearDown fails on unused answers, so a queued answer also proves
// its question.
constexpr const char* kAsk = "TMultiAskMenu";

bool Exists(const std::string& path) {
    return QFileInfo::exists(QString::fromStdString(path));
}

// A missing file and an empty one both give an empty string, so comparing with some text also
// proves that the file exists.
std::string ReadBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Creates the parent folders first, since ofstream does not. The temporary stream closes at the
// end of the statement, so the text is on disk when the function returns.
void WriteText(const std::string& path, const std::string& text) {
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    std::ofstream(path, std::ios::binary) << text;
}

// The image format follows from the file suffix. A failed ASSERT returns from this helper alone:
// the test is marked as failed but carries on.
void MakePhoto(const std::string& path, int w, int h) {
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(0xff8844cc);
    ASSERT_TRUE(image.save(QString::fromStdString(path), nullptr, 90));
}

struct TreeDrops : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    TFZarnell1* form = nullptr;
    std::string root;
    std::vector<std::vector<std::string>> notified;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        // The counter gives each test its own folder, treedrops-1, treedrops-2 and so on. Counting
        // restarts with the process, so a folder left by an earlier run is removed first.
        static int made = 0;
        root = QDir::tempPath().toStdString() + "/treedrops-" + std::to_string(++made) + "/";
        QDir(QString::fromStdString(root)).removeRecursively();
        MakePhoto(root + "view/a.jpg", 4, 3);
        form = CreateMainForm({.parameters = {root + "view/"}, .settingsFolder = root + "view/"});
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        form->Show();
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
        // The hook delivers the new name before the old one; the entry is stored as kind, old,
        // new.
        core::NotifyRenamedItemsHook = [this](int, int kind, const std::vector<std::string>&,
                                              const std::string& n, const std::string& o) {
            notified.push_back({std::to_string(kind), o, n});
        };
    }
    void TearDown() override {
        // The form goes first, while the hooks are still in place, and the globals are reset after
        // it. A test that deleted the form itself has set the pointer to null, which makes this
        // delete do nothing.
        delete form;
        core::NotifyRenamedItemsHook = nullptr;
        core::PhotoDatabaseHooks = {};
        EditingTools() = {};
        // The streamed part is evaluated on failure alone, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
};

}  // namespace

TEST_F(TreeDrops, TheDropStackRefusesWhenPoppedEmptyAndStopsWithTheWindow) {
    // Push saves the accepting state. The first pop finds it, returns 1 and accepts again; the
    // second finds the stack empty, returns 0 and leaves the window refusing drops.
    EXPECT_EQ(form->PushDropState(), 1);
    form->SetDropAcceptance(0);
    EXPECT_FALSE(form->acceptDrops());
    EXPECT_EQ(form->PopDropState(), 1);
    EXPECT_TRUE(form->acceptDrops());
    EXPECT_EQ(form->PopDropState(), 0);
    EXPECT_FALSE(form->acceptDrops());
    // The folder loader's slots reach the window's stack.
    auto& services = core::FolderListServices();
    // Calling an empty std::function throws, so the three slots are checked before one is used.
    ASSERT_TRUE(services.PushDropState && services.PopDropState && services.SetDropAcceptance);
    services.SetDropAcceptance(true);
    EXPECT_TRUE(form->acceptDrops());
    // The slots call into the form, so they must be emptied when it is destroyed. The pointer is
    // cleared to keep TearDown from deleting it twice.
    delete form;
    form = nullptr;
    EXPECT_FALSE(core::FolderListServices().PushDropState);
}

TEST_F(TreeDrops, FastTreeSelectionsLoadTheFirstAndThenOnlyTheLast) {
    int loads = 0;
    // The first load selects four more folders while it is still running. They are held back, and
    // afterwards one of them runs, so the count ends at 2 where loading all of them would give 5.
    form->TreeLoadOverride = [&](const std::string&) {
        ++loads;
        EXPECT_EQ(form->DropState.Acceptance(), 0);  // no drops while a load runs
        if (loads == 1)
            for (int i = 0; i < 4; ++i) form->TreeLoads.Selected(true, "/x/", [&] { ++loads; });
    };
    form->LoadSelectedTreeFolder(nullptr, "", false);
    EXPECT_EQ(loads, 2);
    // The refusal set for the load is lifted once the held-back selection has run too.
    EXPECT_TRUE(form->acceptDrops());
}

TEST_F(TreeDrops, AFolderDroppedOnAFolderGoesInsideAndMergesWithOneOfItsName) {
    MakePhoto(root + "A/x.jpg", 4, 3);
    WriteText(root + "A/sub/y.txt", "y");
    QDir().mkpath(QString::fromStdString(root + "B"));
    bool status = false;
    // The flag before status chooses a move, so A is gone from its old place afterwards.
    form->TVFoldersDropInsideFolderFunction(root + "A", root + "B", "A", "B", true, status);
    EXPECT_TRUE(status);
    EXPECT_TRUE(Exists(root + "B/A/x.jpg"));
    EXPECT_TRUE(Exists(root + "B/A/sub/y.txt"));
    EXPECT_FALSE(Exists(root + "A"));
    // Moving the whole folder is announced once, as kind 0 with both paths ending in a slash, and
    // not once for each file in it.
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0], (std::vector<std::string>{"0", root + "A/", root + "B/A/"}));

    // Again with B/A there: copied in and merged, the existing file only after its question.
    WriteText(root + "A/x.jpg", "new x");
    WriteText(root + "A/z.jpg", "z");
    WriteText(root + "B/A/x.jpg", "old x");
    // One answer is enough for two files: x.jpg exists in the target and is asked about, while
    // z.jpg is new there and is copied without a question.
    responder.Answer(kAsk, 2);  // "Overwriting file...": No
    status = false;
    form->TVFoldersDropInsideFolderFunction(root + "A", root + "B", "A", "B", false, status);
    EXPECT_TRUE(status);
    EXPECT_EQ(ReadBytes(root + "B/A/x.jpg"), "old x");
    EXPECT_EQ(ReadBytes(root + "B/A/z.jpg"), "z");
    // Merging goes into the existing B/A and does not nest a second A inside it.
    EXPECT_FALSE(Exists(root + "B/A/A"));
    EXPECT_TRUE(Exists(root + "A/x.jpg"));
    // The copy before has put z.jpg into B/A, so both files now collide, and the single answer has
    // to cover the second one as well.
    responder.Answer(kAsk, 4);  // Yes To All this time, on a move: z.jpg is not asked about
    form->TVFoldersDropInsideFolderFunction(root + "A", root + "B", "A", "B", true, status);
    EXPECT_EQ(ReadBytes(root + "B/A/x.jpg"), "new x");
    EXPECT_FALSE(Exists(root + "A"));
}

TEST_F(TreeDrops, TheDropQuestionsOfTheTreeStopTheDropOnAbort) {
    // Both flags are passed by reference: go says whether the drop continues, and moving may be
    // changed by the answer.
    bool moving = true, go = true;
    responder.Answer(kAsk, 2);
    form->TVFoldersDropInsideFiles({root + "view/a.jpg"}, root + "B", "B", moving, false, go);
    EXPECT_FALSE(go);
    go = true;
    responder.Answer(kAsk, 1);  // Copy
    // Choosing Copy lets the drop go on but turns the requested move into a copy.
    form->TVFoldersDropInsideFolder(root + "A", root + "B", "A", "B", moving, true, go);
    EXPECT_TRUE(go);
    EXPECT_FALSE(moving);
}

TEST_F(TreeDrops, TheDatabaseWarningComesOnlyForFilesWithNotes) {
    std::vector<std::string> read;
    // The fake reports notes for file names containing "noted", through lacksNotes as well as the
    // return value.
    core::PhotoDatabaseHooks.ReadNotesForFile = [&](const std::string& file, std::string&, std::string&,
                                                    std::string&, bool& lacksNotes) {
        read.push_back(file);
        lacksNotes = file.find("noted") == std::string::npos;
        return lacksNotes ? 1 : 0;
    };
    EXPECT_TRUE(form->CheckDropForDbEntries("Drop", {root + "plain1.jpg", root + "plain2.jpg"}, true));
    // Both files are looked up, and with no notes found no window opens.
    EXPECT_EQ(read.size(), 2u);
    EXPECT_TRUE(responder.Asked().empty());
    responder.Answer(kAsk, 2);  // Cancel Drag/Drop
    // One file with notes among the dropped ones is enough to raise the question, and cancelling
    // it makes the check return false.
    EXPECT_FALSE(form->CheckDropForDbEntries("Drop", {root + "plain1.jpg", root + "noted.jpg"}, true));
    responder.Answer(kAsk, 1);  // Ok
    EXPECT_TRUE(form->CheckDropForDbEntries("Drop", {root + "noted.jpg"}, true));
    // With the last argument false the same file passes without a question; no answer is queued
    // for this call.
    EXPECT_TRUE(form->CheckDropForDbEntries("Drop", {root + "noted.jpg"}, false));
}

// ---- Dragging out ----

TEST_F(TreeDrops, NineteenPixelsStartNoDragTwentyDo) {
    std::vector<std::vector<std::string>> drags;
    form->FileDragRunner = [&](const std::vector<std::string>& files, bool) {
        drags.push_back(files);
        return 1;
    };
    // The press at 10, 10 is the point from which the distance is measured.
    form->Image1MouseDown(ssLeft, 10, 10);
    // 29 - 10 = 19 pixels, one short of the threshold.
    EXPECT_FALSE(form->StartFileDrag(ssLeft, 29, 10, 1, {root + "view/a.jpg"}));
    // Thirty pixels away, but with no button held in the shift state, so no drag starts.
    EXPECT_FALSE(form->StartFileDrag(0, 40, 10, 1, {root + "view/a.jpg"}));
    responder.Answer(kAsk, 1);  // Normal Drop
    // Here the distance is vertical: 30 - 10 = 20 pixels, which is enough.
    EXPECT_TRUE(form->StartFileDrag(ssLeft, 10, 30, 1, {root + "view/a.jpg"}));
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0], std::vector<std::string>{root + "view/a.jpg"});
    // The origin is reset after the drag and drops are accepted again, so the window is back in
    // its resting state.
    EXPECT_EQ(form->DragOrigin.X, -1);
    EXPECT_TRUE(form->acceptDrops());
}

TEST_F(TreeDrops, DroppedPicturesFitTheBoxEitherWay) {
    struct Case {
        int w, h, nw, nh;
    };
    // In an 800 by 600 box 3000x2000 is limited by its width: 2000 * 800 / 3000 = 533. For the
    // upright 2000x3000 the box is turned to 600 by 800, which gives 533 by 800 and not 400 by
    // 600. 500x400 already fits and is not enlarged.
    for (const Case& c : {Case{3000, 2000, 800, 533}, Case{2000, 3000, 533, 800}, Case{500, 400, 500, 400}}) {
        int w = 0, h = 0;
        TFZarnell1::FitDroppedPicture(c.w, c.h, 800, 600, w, h);
        // A tolerance of one pixel leaves the rounding of 533.33 open.
        EXPECT_NEAR(w, c.nw, 1) << c.w << "x" << c.h;
        EXPECT_NEAR(h, c.nh, 1) << c.w << "x" << c.h;
    }
}

TEST_F(TreeDrops, JpgConvertMakesUniqueSmallerCopiesHandsOverFailuresAndCleansUpAtClose) {
    MakePhoto(root + "one/photo.jpg", 300, 200);
    MakePhoto(root + "two/photo.jpg", 200, 300);
    WriteText(root + "one/photo.jpg.txt", "comment one");
    WriteText(root + "two/photo.jpg.txt", "comment two");
    WriteText(root + "bad/broken.jpg", "not a picture");
    WriteText(root + "m/clip1.avi", "movie");
    WriteText(root + "m/clip2.avi", "movie");
    // Takes the place of the settings window; returning true accepts the values.
    EditingTools().AskDropSmallerSettings = [](const std::vector<std::string>&, DropSmallerSettings& s) {
        s.MaxWidth = 80;
        s.MaxHeight = 60;
        s.Quality = 80;
        return true;
    };
    // Two pictures share one name, one cannot be decoded and two are movies, so each way through
    // the conversion is met in a single drop.
    std::vector<std::string> files{root + "one/photo.jpg", root + "two/photo.jpg", root + "bad/broken.jpg",
                                   root + "m/clip1.avi", root + "m/clip2.avi"};
    bool go = true;
    // The order of these answers matters, as they are handed out in sequence. The list is worked
    // from its end: movies first, then broken.jpg, then two/photo.jpg, and one/photo.jpg last,
    // which is why Yes To All given for the second picture covers the first.
    responder.Answer(kAsk, 3);  // JPGConvert
    responder.Answer(kAsk, 1);  // the note: movies go as they are (once)
    responder.Answer(kAsk, 1);  // the error of broken.jpg: it goes as it is
    responder.Answer(kAsk, 4);  // companions of two/photo.jpg: Yes To All (one/photo.jpg unasked)
    form->DropFilesOutside(files, false, go, false, form, false, true);
    EXPECT_TRUE(go);
    // Five dropped entries plus the two comment files that accompany the pictures.
    ASSERT_EQ(files.size(), 7u);
    // Both sources are called photo.jpg, so the copies need distinct names to live in one
    // temporary folder.
    EXPECT_NE(files[0], files[1]);
    for (int i : {0, 1}) {
        const std::string& f = files[static_cast<std::size_t>(i)];
        EXPECT_NE(f.find("~S_photo"), std::string::npos) << f;
        const QImage made(QString::fromStdString(f));
        // The 80 by 60 box turns with the picture: 300x200 becomes 80x53 and 200x300 becomes
        // 53x80, so the longer side is 80 and the shorter 53 in both.
        EXPECT_EQ(std::max(made.width(), made.height()), 80) << f;
        EXPECT_EQ(std::min(made.width(), made.height()), 53) << f;
    }
    // What cannot be made smaller keeps its place in the list with its original path.
    EXPECT_EQ(files[2], root + "bad/broken.jpg");
    EXPECT_EQ(files[3], root + "m/clip1.avi");
    // Companions are appended in working order, so the one for the second picture comes before the
    // one for the first.
    EXPECT_EQ(ReadBytes(files[5]), "comment two");
    EXPECT_EQ(ReadBytes(files[6]), "comment one");
    // The companion is named after the temporary copy and not after the source, so the pair still
    // belongs together at the target.
    EXPECT_EQ(files[6], files[0] + ".txt");
    TCloseAction action = caFree;
    // Calling the close handler directly triggers the clean-up while the form remains alive for
    // TearDown to delete.
    form->FormClose(action);
    // Just the four made files are expected to vanish; entries 2 to 4 are the user's own files.
    for (const auto& f : {files[0], files[1], files[5], files[6]}) EXPECT_FALSE(Exists(f)) << f;
    EXPECT_TRUE(Exists(root + "one/photo.jpg"));
}

TEST_F(TreeDrops, MaximumQualityStillMakesTheCopiesSmaller) {
    MakePhoto(root + "max/photo.jpg", 300, 200);
    EditingTools().AskDropSmallerSettings = [](const std::vector<std::string>&, DropSmallerSettings& s) {
        s.MaxWidth = 80;
        s.MaxHeight = 60;
        s.Quality = 80;
        // This flag concerns quality, not size: 300x200 must still come out as 80x53.
        s.MaximumQuality = true;
        return true;
    };
    std::vector<std::string> files{root + "max/photo.jpg"};
    bool go = true;
    responder.Answer(kAsk, 3);  // JPGConvert
    form->DropFilesOutside(files, false, go, false, form, false, true);
    ASSERT_TRUE(go);
    ASSERT_EQ(files.size(), 1u);
    const QImage made(QString::fromStdString(files[0]));
    EXPECT_EQ(made.width(), 80);
    EXPECT_EQ(made.height(), 53);
    TCloseAction action = caFree;
    form->FormClose(action);
}

TEST_F(TreeDrops, AMoveOutOfTheProgramIsRefused) {
    std::vector<std::string> files{root + "view/a.jpg"};
    bool go = true;
    responder.Answer(kAsk, 1);
    // The second argument requests a move. The drop is refused after one question, and the
    // question about the drop mode is not reached.
    form->DropFilesOutside(files, true, go, false, form, false, true);
    EXPECT_FALSE(go);
    EXPECT_EQ(responder.Asked().size(), 1u);
}

TEST_F(TreeDrops, AnotherViewsDragOutHandsOverItsCurrentOrTaggedFiles) {
    MakePhoto(root + "other/p1.jpg", 4, 3);
    MakePhoto(root + "other/p2.jpg", 4, 3);
    browser::TCoolListView* view = form->CoolListView1;
    view->FillItems(root + "other/", {root + "other/p1.jpg", root + "other/p2.jpg"}, {});
    // Checks the second row, p2.jpg, so that checked files and the current file can be told apart.
    view->clvItemChecked(1, true, false);
    bool go = true;
    // Two questions in a row: which files to take, then how to drop them.
    responder.Answer(kAsk, 2);  // "Choose SINGLE or CHECKED files...": ALL Checked Files
    responder.Answer(kAsk, 1);  // Normal Drop
    form->PrepareThumbnailDragOut(view, form, false, go);
    EXPECT_TRUE(go);
    EXPECT_EQ(view->DropFiles().ToVector(), std::vector<std::string>{root + "other/p2.jpg"});
}

TEST_F(TreeDrops, APlainDragOutOfAnotherViewAsksNoDropQuestion) {
    MakePhoto(root + "other/p1.jpg", 4, 3);
    browser::TCoolListView* view = form->CoolListView1;
    view->FillItems(root + "other/", {root + "other/p1.jpg"}, {});
    view->SelectIndexOnly(0);
    // Starts as false, so the check below proves that the method itself allows the drop.
    bool go = false;
    // The layout window's drags onto its own slots: the files as they are, nothing asked.
    form->PrepareThumbnailDragOut(view, form, false, go, true);
    EXPECT_TRUE(go);
    EXPECT_TRUE(responder.Asked().empty());
    EXPECT_EQ(view->DropFiles().ToVector(), std::vector<std::string>{root + "other/p1.jpg"});
}

namespace {

// The files a drop made in the run's temporary folder that are still there.
std::vector<std::string> LeftInTemp(const std::vector<std::string>& files) {
    // Originals can stand in the same list, so entries are counted by the ~S_ prefix right after
    // the slash as well as by being on disk.
    std::vector<std::string> left;
    for (const auto& f : files)
        if (f.find("/~S_") != std::string::npos && Exists(f)) left.push_back(f);
    return left;
}

// The box of 8 by 6 is far below the 40 by 30 test photos, so these do need reducing.
void SmallerCopies() {
    EditingTools().AskDropSmallerSettings = [](const std::vector<std::string>&, DropSmallerSettings& s) {
        s.MaxWidth = 8;
        s.MaxHeight = 6;
        s.Quality = 80;
        return true;
    };
}

}  // namespace

TEST_F(TreeDrops, CancelInTheProgressWindowAbortsWithNothingLeftOrContinues) {
    struct Case {
        const char* name;
        int mode;    // the drop mode's button: 1 Normal, 3 JPGConvert
        int answer;  // to "Reduction Canceled...": 1 Abort, 2 Continue
        bool goesOn;
    };
    // The normal drop is included because it goes through the same progress window and the same
    // cancel question, under another caption.
    const Case cases[] = {
        {"convert, abort", 3, 1, false},
        {"convert, continue", 3, 2, true},
        {"normal, abort", 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir =
            root + std::string("cancel-") + std::to_string(c.mode) + std::to_string(c.answer) + "/";
        for (const char* n : {"p1.jpg", "p2.jpg", "p3.jpg"}) MakePhoto(dir + n, 40, 30);
        SmallerCopies();
        // The drop rewrites files in place, so the untouched list is kept to compare with after an
        // abort.
        const std::vector<std::string> given{dir + "p1.jpg", dir + "p2.jpg", dir + "p3.jpg"};
        std::vector<std::string> files = given;
        std::vector<std::string> seen;  // the entries as the progress saw them
        std::string caption;
        // The list is captured by reference and recorded at each progress step, because an abort
        // restores it and the names of the copies could not be learned from it afterwards. Work
        // runs from the end, so at index 1 entry 2 is already a copy.
        form->OnDropProgress = [&](core::TFZarnellCancel& window, int index) {
            caption = window.Caption();
            for (const auto& f : files) seen.push_back(f);
            if (index == 1) window.Cancelled = true;  // after the last entry was made smaller
        };
        responder.Answer(kAsk, c.mode);
        responder.Answer(kAsk, c.answer, [](TForm& f) { EXPECT_EQ(f.Caption(), "Reduction Canceled..."); });
        bool go = true;
        form->DropFilesOutside(files, false, go, false, form, false, true);
        EXPECT_EQ(go, c.goesOn);
        EXPECT_EQ(caption, c.mode == 3 ? "Making Images Smaller..." : "Dropping files...");
        if (c.goesOn) {
            // Continuing finishes the work: all three entries are copies, including those not yet
            // reached when Cancel was pressed.
            EXPECT_EQ(LeftInTemp(files).size(), 3u);
        } else {
            EXPECT_EQ(files, given);  // the list as it came
            EXPECT_TRUE(LeftInTemp(seen).empty()) << "a copy of the aborted drop is still there";
        }
        EXPECT_TRUE(form->Enabled());  // no longer busy
        // Removes the copies of the case that went on, so the next case starts with none.
        form->DeleteDragTemps();
        EXPECT_TRUE(LeftInTemp(files).empty());
    }
    // The lambda refers to variables of the loop body, which no longer exist here.
    form->OnDropProgress = nullptr;
}

TEST_F(TreeDrops, AbortingAShortcutDropOfManyFilesTakesItsShortcutsAway) {
    std::vector<std::string> given;
    for (int i = 0; i < 101; ++i) {
        given.push_back(root + "many/f" + std::to_string(i) + ".txt");
        WriteText(given.back(), "x");
    }
    std::vector<std::string> files = given;
    std::vector<std::string> made;
    form->OnDropProgress = [&](core::TFZarnellCancel& window, int index) {
        EXPECT_EQ(window.Caption(), "Dropping ShortCuts...");
        // Shortcuts are also made from the end, so at index 90 entries 91 to 100 already hold
        // shortcut paths. These ten are noted before the abort puts the list back.
        if (index == 90) {
            for (int i = 91; i < 101; ++i) made.push_back(files[static_cast<std::size_t>(i)]);
            window.Cancelled = true;
        }
    };
    responder.Answer(kAsk, 2);                                                                // ShortCut Drop
    responder.Answer(kAsk, 1, [](TForm& f) { EXPECT_EQ(f.Caption(), "Drop Canceled..."); });  // Abort
    bool go = true;
    form->DropFilesOutside(files, false, go, false, form, false, true);
    form->OnDropProgress = nullptr;
    EXPECT_FALSE(go);
    EXPECT_EQ(files, given);
    ASSERT_EQ(made.size(), 10u);
    // The first one noted is entry 91, so its name contains f91.txt.
    EXPECT_NE(made[0].find("~S_ShortCut_f91.txt"), std::string::npos) << made[0];
    // Shortcuts are symbolic links here. isSymLink looks at the link itself, whereas an existence
    // test would follow it to the target.
    for (const auto& m : made) EXPECT_FALSE(QFileInfo(QString::fromStdString(m)).isSymLink()) << m;
    // The aborted shortcuts are also struck from the record, not just deleted from disk.
    EXPECT_TRUE(form->DragTemps.Files().empty());
}

TEST_F(TreeDrops, ADragNothingTookTakesAwayItsCopiesAndKeepsEarlierDrops) {
    MakePhoto(root + "out/p.jpg", 40, 30);
    SmallerCopies();
    // Captured by reference, this decides how the fake drag ends: a copy for the first drag,
    // ignored for the second.
    int action = Qt::CopyAction;
    std::vector<std::string> handed;
    form->FileDragRunner = [&](const std::vector<std::string>& files, bool) {
        handed = files;
        return action;
    };
    // A drop that landed: its copy stays for its target.
    form->Image1MouseDown(ssLeft, 0, 0);
    responder.Answer(kAsk, 3);  // JPGConvert
    ASSERT_TRUE(form->StartFileDrag(ssLeft, 30, 0, 1, {root + "out/p.jpg"}));
    ASSERT_EQ(handed.size(), 1u);
    const std::string landed = handed[0];
    EXPECT_TRUE(Exists(landed));
    // Esc, or a target that refuses: the copy goes at once.
    action = Qt::IgnoreAction;
    form->Image1MouseDown(ssLeft, 0, 0);
    responder.Answer(kAsk, 3);
    // StartFileDrag still returns true: a drag did start, even though no target took it.
    ASSERT_TRUE(form->StartFileDrag(ssLeft, 30, 0, 1, {root + "out/p.jpg"}));
    ASSERT_EQ(handed.size(), 1u);
    // The first copy is still on disk, so the second drag had to choose another name for the same
    // picture.
    EXPECT_NE(handed[0], landed);
    EXPECT_FALSE(Exists(handed[0]));
    EXPECT_TRUE(Exists(landed));
    // The record keeps the landed copy, so it can still be removed later, while the refused one is
    // forgotten.
    EXPECT_EQ(form->DragTemps.Files(), std::set<std::string>{landed});
    EXPECT_TRUE(Exists(root + "out/p.jpg"));
}

// The refused pass comes first, so that the single entry counted in the second pass can come from
// that pass alone.
TEST_F(TreeDrops, TheThumbnailViewsDragThatNothingTookTakesAwayItsCopies) {
    SmallerCopies();
    browser::TCoolListView* view = form->CoolListView1;
    ASSERT_GT(view->ItemCount(), 0);
    view->SelectIndex(0);
    bool fetch = false;
    std::vector<std::string> urls;
    // Plays the drop target: it either refuses without looking at the data, or reads the file
    // addresses and reports a copy.
    view->DragRunner = [&](QMimeData* data, Qt::DropActions) {
        urls.clear();
        if (!fetch) return Qt::IgnoreAction;
        for (const QUrl& u : data->urls()) urls.push_back(u.toLocalFile().toStdString());
        return Qt::CopyAction;
    };
    for (bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "taken" : "refused");
        fetch = taken;
        responder.Answer(kAsk, 3);  // JPGConvert
        view->HandleMouseMove(ssLeft, 100, 100);
        // Thirty pixels from the position just given, beyond the distance at which a drag starts.
        view->StartDragOut(ssLeft, 130, 100);
        EXPECT_EQ(form->DragTemps.Files().size(), taken ? 1u : 0u);
        if (taken) {
            ASSERT_EQ(urls.size(), 1u);
            // a.jpg is 4 by 3 and already fits the 8 by 6 box, yet a temporary copy is handed over
            // and not the original.
            EXPECT_NE(urls[0].find("~S_a.jpg"), std::string::npos) << urls[0];
            EXPECT_TRUE(Exists(urls[0]));
        }
    }
    EXPECT_TRUE(form->acceptDrops());
}

TEST_F(TreeDrops, ShortcutsAmongDroppedFilesAskTheDropQuestion) {
    const std::string target = root + "view/a.jpg";
    // A symbolic link ending in .lnk serves as the shortcut.
    ASSERT_EQ(::symlink(target.c_str(), (root + "view/a.jpg.lnk").c_str()), 0);
    std::vector<int> modes;
    std::vector<std::string> operations;
    // Replaces the shortcut question. The two bits set in choice ask for real files as they are
    // and for links to be replaced by what they point to.
    core::FileToolHooks.ShortCutsWindow = [&](const std::string& operation, int mode,
                                              const std::vector<std::string>&, std::uint8_t& choice) {
        operations.push_back(operation);
        modes.push_back(mode);
        choice = core::kChoiceRealAsFiles | core::kChoiceLinksAsTargets;
        return 1;
    };
    std::vector<std::string> files{root + "view/a.jpg.lnk"};
    bool go = false;
    responder.Answer(kAsk, 1);  // Normal Drop
    form->DropFilesOutside(files, false, go, false, form, false, true);
    // Emptied here because the lambda refers to locals of this test and the fixture does not reset
    // this hook.
    core::FileToolHooks.ShortCutsWindow = nullptr;
    EXPECT_TRUE(go);
    EXPECT_EQ(operations, std::vector<std::string>{"Drop"});
    EXPECT_EQ(modes, std::vector<int>{2});
    EXPECT_EQ(files, std::vector<std::string>{target});  // the real file the shortcut points to
}
