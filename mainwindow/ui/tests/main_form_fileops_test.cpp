// main_form_fileops_test.cpp — the file operations of the main window on a real folder: delete
// with its To-All answers and the one trash call, move and copy with companions and shortcut
// options, rotating files by both methods (checked with ImageMagick's -auto-orient), and turning
// the picture on screen.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <fstream>

#include "browser/list/cool_list_view.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/ui/check_list_box.h"
#include "formats/exif/exif_writer.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace mainwindow;

namespace {

// The class name under which the responder recognises the form's question window.
constexpr const char* kAsk = "TMultiAskMenu";
// Button numbers of that window, in the order of its buttons. RotateOneFile takes
// core::kAnswerYesToAll for its running answer instead.
constexpr int kYes = 1, kNoToAll = 3, kYesToAll = 4;
constexpr int kAllChecked = 2;  // "Choose SINGLE or CHECKED files...": ALL Checked Files

// Gives an empty string when the file cannot be opened, so a missing file and an empty one look
// the same here. Use Exists() to tell them apart.
std::string ReadBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// The stream is a temporary and is closed at the end of the statement, so the file is complete
// when the function returns.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Follows links: a link whose target is gone counts as not existing. Tests that mean the link
// itself ask isSymLink().
bool Exists(const std::string& path) {
    return QFileInfo::exists(QString::fromStdString(path));
}

// A 16 x 8 photo whose four 8 x 4 quarters differ, so every turn and mirror shows.
void MakePhoto(const std::string& path) {
    // Red above green on the left, blue above white on the right. The sides differ too, so a
    // quarter turn changes 16 x 8 into 8 x 16.
    QImage image(16, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y,
                           x < 8 ? (y < 4 ? 0xffff0000 : 0xff00ff00) : (y < 4 ? 0xff0000ff : 0xffffffff));
    ASSERT_TRUE(image.save(QString::fromStdString(path), nullptr, 95));
}

// One call of the rename notification, with the list of files it was given.
struct Notified {
    int mode, kind;
    std::vector<std::string> list;
};

// Works on real files. A test calls Create() to make its folder and its form, sets the hooks it
// needs on that form and queues the answers before it runs the command. Companions are a text file
// and a sound file named after the whole photo name, such as a.jpg.txt and a.jpg.wav.
struct MainFormFileOps : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    TFZarnell1* form = nullptr;
    std::string folder;
    std::vector<Notified> notified;

    void SetUp() override {
        // Collected here and reported in TearDown, so one unexpected question does not hide what
        // the test itself finds.
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        core::NotifyRenamedItemsHook = [this](int mode, int kind, const std::vector<std::string>& list,
                                              const std::string&, const std::string&) {
            notified.push_back({mode, kind, list});
        };
    }
    void TearDown() override {
        // The form may be null, when a test was skipped before Create() or has deleted the form
        // itself; deleting null does nothing.
        delete form;
        core::NotifyRenamedItemsHook = nullptr;
        core::FileToolHooks = {};
        // The text after << is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // A folder of its own with these photos (and companions for names ending in "+").
    void Create(const std::vector<std::string>& photos) {
        // A new number for each call gives every form a folder of its own, even within one test.
        // The numbers start again in the next run, so leftovers are removed first.
        static int made = 0;
        folder = QDir::tempPath().toStdString() + "/fileops-" + std::to_string(++made) + "/";
        QDir(QString::fromStdString(folder)).removeRecursively();
        QDir().mkpath(QString::fromStdString(folder));
        for (std::string p : photos) {
            // "b.jpg+" becomes b.jpg with b.jpg.txt and b.jpg.wav beside it. The names must not be
            // empty, as back() reads the last character.
            const bool companions = p.back() == '+';
            if (companions) p.pop_back();
            if (p.ends_with(".jpg") || p.ends_with(".png"))
                MakePhoto(folder + p);
            else
                WriteText(folder + p, "x");
            if (companions) {
                WriteText(folder + p + ".txt", "comment of " + p);
                WriteText(folder + p + ".wav", "memo of " + p);
            }
        }
        form = CreateMainForm({.parameters = {folder}, .settingsFolder = folder});
        // A fixed work area keeps the layout independent of the screen the test runs on.
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        form->Show();
        // Startup goes on through posted messages. Five rounds at most, so a startup that never
        // finishes fails the test instead of hanging it.
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
        std::vector<std::string> names;
        for (int i = 0; i < form->LBFileNames->Items().Count(); ++i)
            names.push_back(folder + form->LBFileNames->Items()[i]);
        // Fills the thumbnail list by hand with the full paths of the files in the list box, so
        // both lists hold the same files.
        form->CoolListView1->FillItems(folder, names, {});
        DeliverPostedMessages(form);
    }
    // Ticks files by their position in the list box.
    void Tag(std::initializer_list<int> indexes) {
        for (int i : indexes) form->LBFileNames->SetChecked(i, true);
    }
    int IndexOf(const std::string& name) { return form->LBFileNames->Items().IndexOf(name); }
};

}  // namespace

TEST_F(MainFormFileOps, DeleteOfThreeTaggedFilesAsksOnceForAllAndTrashesInOneCall) {
    struct Case {
        const char* what;
        int firstAnswer;
        bool deleted;
    };
    for (const Case& c : {Case{"No To All", kNoToAll, false}, Case{"Yes To All", kYesToAll, true}}) {
        SCOPED_TRACE(c.what);
        // The files a, b and c are tagged below; d.jpg is not, and must survive both answers.
        Create({"a.jpg+", "b.jpg+", "c.jpg", "d.jpg"});
        int calls = 0;
        std::string trashed;
        // Notes the list and then really deletes the files, without the trash, so that the reload
        // afterwards finds them gone.
        form->TrashFiles = [&](const std::string& names, TForm*) {
            ++calls;
            trashed = names;
            return core::DeleteFileList(names, false, nullptr);
        };
        Tag({0, 1, 2});
        // Two answers for three files: which files are meant, and the question for a.jpg. Asking
        // again for b.jpg would find no answer and be reported as a failure.
        responder.Answer(kAsk, kAllChecked);
        responder.Answer(kAsk, c.firstAnswer);  // asked for a.jpg, then for all
        form->SBDeleteClick();
        DeliverPostedMessages(form);
        // With No To All the trash function is not even called; with Yes To All there is one call
        // for the seven names together.
        EXPECT_EQ(calls, c.deleted ? 1 : 0);
        for (const char* f : {"a.jpg", "a.jpg.txt", "a.jpg.wav", "b.jpg", "b.jpg.txt", "b.jpg.wav", "c.jpg"})
            EXPECT_EQ(Exists(folder + f), !c.deleted) << f;
        EXPECT_TRUE(Exists(folder + "d.jpg"));
        if (c.deleted) {
            // The names are joined into one string, a zero after each and one more at the end. For
            // each photo the memo comes before the comment. The zeros are added as characters, so
            // they do not cut the string short.
            EXPECT_EQ(trashed, folder + "a.jpg" + '\0' + folder + "a.jpg.wav" + '\0' + folder + "a.jpg.txt" +
                                   '\0' + folder + "b.jpg" + '\0' + folder + "b.jpg.wav" + '\0' + folder +
                                   "b.jpg.txt" + '\0' + folder + "c.jpg" + '\0' + '\0');
            // The reload shows the file that took the first deleted file's place.
            ASSERT_EQ(form->LBFileNames->Items().Count(), 1);
            EXPECT_EQ(form->LBFileNames->ItemIndex(), 0);
        }
        // The next pass creates a new form over this pointer, and TearDown deletes what it finds
        // there, so the old form is deleted and the pointer cleared here.
        delete form;
        form = nullptr;
    }
}

TEST_F(MainFormFileOps, MovingTheCurrentPhotoCarriesItsMemoAndCommentAndShowsTheNextFile) {
    Create({"a.jpg", "b.jpg+", "c.jpg"});
    const std::string dest = folder + "moved/";
    QDir().mkpath(QString::fromStdString(dest));
    // Replaces the folder dialog; the destination must exist already and is created above.
    form->AskDestinationFolder = [&](const std::string&, const std::string&) { return dest; };
    // Nothing is tagged, so the current file is meant and the question about single or checked
    // files does not come up.
    form->LBFileNames->SetItemIndex(1);
    responder.Answer(kAsk, kYes);  // the move question
    form->SBMoveClick();
    DeliverPostedMessages(form);
    for (const char* f : {"b.jpg", "b.jpg.txt", "b.jpg.wav"}) {
        EXPECT_FALSE(Exists(folder + f)) << f;
        EXPECT_TRUE(Exists(dest + f)) << f;
    }
    EXPECT_EQ(ReadBytes(dest + "b.jpg.txt"), "comment of b.jpg");
    // One notification for the whole move, listing the photo, its comment and its memo.
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].mode, 1);
    EXPECT_EQ(notified[0].list.size(), 3u);
    EXPECT_EQ(form->LastDestinationFolder, dest);
    ASSERT_EQ(form->LBFileNames->Items().Count(), 2);
    // The moved photo was at position 1; c.jpg has moved up into that place and is shown next.
    EXPECT_EQ(form->LBFileNames->Items()[form->LBFileNames->ItemIndex()], "c.jpg");
}

TEST_F(MainFormFileOps, CopyingWithShortcutsCreatesOnlyTheLink) {
    Create({"a.jpg+"});
    const std::string dest = folder + "links/";
    QDir().mkpath(QString::fromStdString(dest));
    form->AskDestinationFolder = [&](const std::string&, const std::string&) { return dest; };
    // Plays the shortcut window: choice tells how to treat real files, here as links, and the
    // return value 1 confirms it.
    core::FileToolHooks.ShortCutsWindow = [](const std::string&, int, const std::vector<std::string>&,
                                             std::uint8_t& choice) {
        choice = core::kChoiceRealAsShortcut;
        return 1;
    };
    form->LBFileNames->SetItemIndex(0);
    responder.Answer(kAsk, kYes);
    form->SBCopyClick();
    const QFileInfo link(QString::fromStdString(dest + "a.jpg.lnk"));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget().toStdString(), folder + "a.jpg");
    // QDir::System makes Qt list broken links too. One entry in all means that neither the comment
    // nor the memo was copied or linked.
    EXPECT_EQ(QDir(QString::fromStdString(dest)).entryList(QDir::Files | QDir::System).size(), 1);
    EXPECT_TRUE(Exists(folder + "a.jpg.txt"));
}

TEST_F(MainFormFileOps, MovingAShortcutAsItsTargetMovesTheTargetAndDeletesTheLink) {
    Create({"x.jpg"});
    const std::string elsewhere = folder + "elsewhere/", dest = folder + "dest/";
    QDir().mkpath(QString::fromStdString(elsewhere));
    QDir().mkpath(QString::fromStdString(dest));
    MakePhoto(elsewhere + "p.jpg");
    WriteText(elsewhere + "p.jpg.txt", "comment");
    // Made after the form had read the folder, so the link is not in its list; it is passed to the
    // command through args.files instead.
    ASSERT_EQ(::symlink((elsewhere + "p.jpg").c_str(), (folder + "p.jpg.lnk").c_str()), 0);
    core::FileToolHooks.ShortCutsWindow = [](const std::string&, int, const std::vector<std::string>&,
                                             std::uint8_t& choice) {
        // Two choices combined: links stand for the files they point to, and real files are moved
        // as files.
        choice = core::kChoiceLinksAsTargets | core::kChoiceRealAsFiles;
        return 1;
    };
    const std::vector<std::string> files{folder + "p.jpg.lnk"};
    TFZarnell1::CopyMoveArgs args;
    args.destFolder = dest;
    // Only a pointer is kept, so the vector has to live until the command has returned.
    args.files = &files;
    args.participle = "moved";
    args.verb = "Move";
    responder.Answer(kAsk, kYes);
    EXPECT_TRUE(form->CopyMoveTaggedFiles(core::kModeMove, "Moving files...", args));
    EXPECT_TRUE(Exists(dest + "p.jpg"));
    EXPECT_EQ(ReadBytes(dest + "p.jpg.txt"), "comment");
    // The photo was moved out of the folder the link pointed to, not the one the link was in.
    EXPECT_FALSE(Exists(elsewhere + "p.jpg"));
    // Exists() would be false for a link left without its target as well, so the link itself is
    // looked for.
    EXPECT_FALSE(QFileInfo(QString::fromStdString(folder + "p.jpg.lnk")).isSymLink());
}

// ---- Rotating files ----

namespace {

bool HaveConvert() {
    // execute() returns a negative number if the program cannot be started, so a missing
    // ImageMagick gives false and the test is skipped.
    return QProcess::execute("convert-im6.q16", {"-version"}) == 0;
}

// The picture as ImageMagick shows it upright, after the extra operations, as raw RGB.
std::string AutoOriented(const std::string& file, const QStringList& extra = {}) {
    // Gives 16 x 8 x 3 = 384 bytes for a test photo, turned or not. The size of the picture is not
    // in the output, but a turn changes the order of the pixels and so the bytes. If the program
    // fails or takes longer than 20 seconds the result may be empty, which the caller checks.
    QProcess p;
    QStringList args{QString::fromStdString(file), "-auto-orient"};
    args += extra;
    args += {"-depth", "8", "rgb:-"};
    p.start("convert-im6.q16", args);
    p.waitForFinished(20000);
    return p.readAllStandardOutput().toStdString();
}

// The same request as ImageMagick operations: the flip or mirror first, then the quarter turn.
QStringList RequestOperations(const RotationRequest& r) {
    // The order matters: a flip followed by a right turn is a different picture from a right turn
    // followed by a flip.
    QStringList ops;
    if (r.manipulation & kManipulationFlip) ops << "-flip";
    if (r.manipulation & kManipulationMirror) ops << "-flop";
    if (r.turn == QuarterTurn::Right)
        ops << "-rotate"
            << "90";
    if (r.turn == QuarterTurn::Left)
        ops << "-rotate"
            << "-90";
    return ops;
}

}  // namespace

TEST_F(MainFormFileOps, TheAttributeMethodTurnsEveryOrientationAsAsked) {
    if (!HaveConvert()) GTEST_SKIP() << "convert-im6.q16 is not installed";
    Create({"base.jpg"});
    // Three turns by four manipulations make twelve pairs; the one that changes nothing is left
    // out. With eight orientations that is 88 cases.
    const std::vector<RotationRequest> requests{
        {QuarterTurn::Right, 0}, {QuarterTurn::Left, 0},  {QuarterTurn::None, 1},  {QuarterTurn::Right, 1},
        {QuarterTurn::Left, 1},  {QuarterTurn::None, 2},  {QuarterTurn::Right, 2}, {QuarterTurn::Left, 2},
        {QuarterTurn::None, 3},  {QuarterTurn::Right, 3}, {QuarterTurn::Left, 3}};
    const std::string photo = folder + "photo.jpg";
    for (int present = 1; present <= 8; ++present) {
        for (const RotationRequest& r : requests) {
            SCOPED_TRACE("orientation " + std::to_string(present) + " turn " +
                         std::to_string(static_cast<int>(r.turn)) + " other " +
                         std::to_string(r.manipulation));
            ::unlink(photo.c_str());
            // A fresh copy for every case, carrying the orientation to start from, so no case
            // builds on the result of another.
            ASSERT_TRUE(formats::WriteJpegWithNewExif(folder + "base.jpg", photo, present));
            // Worked out before the file is changed: the picture as it is seen now, with the
            // request applied by ImageMagick. Afterwards the file alone, seen upright, must look
            // the same.
            const std::string expected = AutoOriented(photo, RequestOperations(r));
            // Starting from Yes To All keeps RotateOneFile from asking; no answer is queued here.
            int answer = core::kAnswerYesToAll;
            form->RotateOneFile(photo, false, r, answer, false);
            ASSERT_FALSE(expected.empty());
            // An exact comparison is possible because this method changes the orientation entry
            // and does not compress the picture again.
            EXPECT_EQ(AutoOriented(photo), expected);
        }
    }
}

TEST_F(MainFormFileOps, AJpegWithoutExifGetsOrientationSixWithItsScanDataUnchanged) {
    Create({"a.jpg"});
    const std::string before = ReadBytes(folder + "a.jpg");
    int answer = core::kAnswerYesToAll;
    form->RotateOneFile(folder + "a.jpg", false, {QuarterTurn::Right, 0}, answer, true);
    const std::string after = ReadBytes(folder + "a.jpg");
    ASSERT_GT(after.size(), before.size());
    // A JPEG starts with two marker bytes, and the new segment follows with two more. Its length
    // is in bytes 4 and 5, high byte first, and counts those two bytes as well. A length of 96
    // would put the rest of the file at 2 + 2 + 96 = 100.
    const std::size_t app1 =
        (static_cast<unsigned char>(after[4]) << 8) | static_cast<unsigned char>(after[5]);
    // After the inserted segment comes the old file without its first two bytes, unchanged.
    EXPECT_EQ(after.substr(2 + 2 + app1), before.substr(2));
    formats::TExifBlock block;
    ASSERT_TRUE(formats::ReadExifBlockFromFile(folder + "a.jpg", block));
    formats::ExifTagValues values;
    ASSERT_TRUE(formats::ReadExifTag(block.Data, 6, 0x112, values));
    // In EXIF, orientation 6 tells a viewer to turn the picture a quarter to the right, which is
    // what was asked for.
    EXPECT_EQ(values.FirstValue, 6);
}

TEST_F(MainFormFileOps, APngIsSkippedAfterOneNoteByTheAttributeMethod) {
    Create({"a.jpg", "b.png"});
    const std::string png = ReadBytes(folder + "b.png");
    Tag({0, 1});
    // Three answers: all checked files, the note, and the question for a.jpg. The PNG gets no
    // rotate question of its own.
    responder.Answer(kAsk, kAllChecked);
    responder.Answer(kAsk, 1);     // the note that only JPEG files are turned this way
    responder.Answer(kAsk, kYes);  // the rotate question of a.jpg
    form->RotateJpegFilesLossless(false, QuarterTurn::Left, 0);
    EXPECT_EQ(ReadBytes(folder + "b.png"), png);
    formats::TExifBlock block;
    // The photo had no EXIF data when it was made, so finding a block shows that it was turned
    // although the PNG beside it was skipped.
    EXPECT_TRUE(formats::ReadExifBlockFromFile(folder + "a.jpg", block));
}

TEST_F(MainFormFileOps, TheActualFileMethodLeavesAUsersR1FileAloneAndAFullDiskLeavesTheOriginal) {
    Create({"photo.jpg", "photo_r1.jpg"});
    // Replaces the photo with plain text, so any use of this name as a working file would show in
    // its content.
    WriteText(folder + "photo_r1.jpg", "the user's own file");
    const std::string original = ReadBytes(folder + "photo.jpg");
    {
        // Makes the write step of replacing a file fail for as long as it is in scope; the braces
        // end it before the second attempt.
        ReplaceFaultScope full(ReplaceStep::Write);
        int answer = core::kAnswerYesToAll;
        responder.Answer(kAsk, 1);  // "There was an error in UPDATING the rotation flag in the file."
        form->RotateOneFile(folder + "photo.jpg", true, {QuarterTurn::Right, 0}, answer, true);
    }
    EXPECT_EQ(ReadBytes(folder + "photo.jpg"), original);
    // Just the two files from the start. Hidden files are counted too, so a half-written temporary
    // file would be noticed.
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden).size(), 2);

    int answer = core::kAnswerYesToAll;
    form->RotateOneFile(folder + "photo.jpg", true, {QuarterTurn::Right, 0}, answer, true);
    // QImage does not apply the EXIF orientation by itself, so 8 x 16 proves that the pixels were
    // turned and not just the mark.
    const QImage turned(QString::fromStdString(folder + "photo.jpg"));
    EXPECT_EQ(turned.width(), 8);
    EXPECT_EQ(turned.height(), 16);
    // Re-saved no larger than the photo it replaces.
    EXPECT_LE(ReadBytes(folder + "photo.jpg").size(), original.size());
    EXPECT_EQ(ReadBytes(folder + "photo_r1.jpg"), "the user's own file");
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(MainFormFileOps, LeftLeftRightLeavesTheRecordOneTurnLeft) {
    Create({"a.jpg", "b.jpg"});
    form->Viewer.CurrentFile = folder + "a.jpg";
    // Loaded by hand, so the shown picture surely matches the file whose record is looked up
    // below.
    form->ImageSourceLoaded->Picture().LoadFromFile(folder + "a.jpg");
    browser::TclvFileData* record = nullptr;
    int turns = 0;
    // Gives a pointer to the live record, not a copy, so the changes made by the turns can be read
    // through it.
    ASSERT_TRUE(form->GetThumbRotation(folder + "a.jpg", record, turns));
    // The checks are made against this value and not against 0.
    const int before = record->State.Rotation;
    form->TurnShownPicture(-1);
    form->TurnShownPicture(-1);
    form->TurnShownPicture(1);
    // -1 - 1 + 1 is one turn to the left in all. The picture has made the same turns, so its width
    // went from 16 to 8.
    EXPECT_EQ(record->State.Rotation, before - 1);
    EXPECT_EQ(form->ImageSourceLoaded->Picture().Width(), 8);
    form->FlipShownPicture(true);
    // A flip is not a turn, so it leaves the count alone.
    EXPECT_EQ(record->State.Rotation, before - 1);
}
