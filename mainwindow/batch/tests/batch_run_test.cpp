// batch_run_test.cpp — the batch run over a recording host and recording editors: NONE steps
// convert, the first file sets up the editors and later files reuse them, the cancel question,
// the current file first, the overwrite and companion To-All answers, the output names, the
// countdown, the overlay problem list, the save errors, and files that must not be saved.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "formats/exif/exif_block.h"
#include "mainwindow/batch/batch_run.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace mainwindow {
namespace {

using filetools::TBatchOptions;
using filetools::TBatchStep;

// The editors of a run: a record is an int per step (0 = defaults). The first file's editor takes
// the next scripted value; a saved record paints the picture's first pixel with its value.
struct FakeEditors : TBatchEditors {
    // Keyed by the kind of step, so two steps of the same kind share one record and the later
    // editor overwrites it.
    std::map<TBatchStep, int> records;
    std::deque<int> firstAnswers;  // what the user accepts in each editor shown (0 = cancelled)
    // The failure is reported after the step has logged and painted, so the log still shows that
    // the step ran.
    std::set<std::string> failOn;  // resolved files on which every step fails
    TBatchOverlayReply reply;      // what each overlay step reports
    // Points to a list outside the editors, because they are destroyed when the run returns. It
    // must be set before the first step, as both step methods write through it without a check.
    std::vector<std::string>* log = nullptr;

    TBatchStepResult Result(TBatchStep step, const TBatchFile& file) const {
        TBatchStepResult r;
        r.Done = !failOn.count(file.Resolved);
        if (step == TBatchStep::bsOverlays) r.Reply = reply;
        return r;
    }
    TBatchStepResult EditFirst(TBatchStep step, TPicture& picture, const TBatchFile& file) override {
        // An exhausted script counts as a cancelled editor: the value 0 leaves the picture alone
        // and keeps the record at its default.
        const int value = firstAnswers.empty() ? 0 : firstAnswers.front();
        if (!firstAnswers.empty()) firstAnswers.pop_front();
        records[step] = value;
        log->push_back("edit " + ExtractFileName(file.Resolved));
        // The first byte of the picture carries the accepted value. SavePicture reads the same
        // byte back, which lets a test see which settings reached an output.
        if (value) picture.Bitmap().ScanLine(0)[0] = static_cast<std::uint8_t>(value);
        return Result(step, file);
    }
    TBatchStepResult ApplySaved(TBatchStep step, TPicture& picture, const TBatchFile& file) override {
        log->push_back("apply " + ExtractFileName(file.Resolved));
        // A record of 0 paints nothing, so the 1 written by LoadPicture or the value of an earlier
        // step stays.
        if (records[step]) picture.Bitmap().ScanLine(0)[0] = static_cast<std::uint8_t>(records[step]);
        return Result(step, file);
    }
    // True also when no editor has run and the map is empty, as in a run with NONE steps. One
    // non-zero record is enough to make it false.
    bool NothingToDo() const override {
        for (const auto& [step, value] : records)
            if (value) return false;
        return true;
    }
};

struct FakeHost : TBatchHost {
    std::string folder = "/photos/";
    std::string current;
    // By default the user proceeds with several files. A test switches to the current file alone
    // through the second flag.
    TBatchSelection selection{true, false, {}};
    TBatchOptions options;  // what the options window answers (its file list is filled in)
    bool optionsOk = true;
    // Stands for the disk. Files() puts sources in, and saving and companion copies add their
    // results, so later existence checks see what the run wrote.
    std::set<std::string> files;         // the files that exist
    std::set<std::string> unreadable;    // exist but do not load
    std::set<std::string> readOnlyDirs;  // saving there fails with 2
    std::map<std::string, TBatchCompanions> companions;
    // One queue serves the question dialogs and the companion overwrite question, so the order in
    // a test must follow the run: targets check first, then the questions per file, then the end
    // message.
    std::deque<int> answers;  // scripted answers to every question, in order
    std::vector<std::string> asked, log, progressTexts, informed;
    std::vector<int> percents;
    std::map<std::string, int> saved;  // output -> first pixel
    std::vector<std::string> problemWindow;
    std::string progressText;
    // The stop button counts as pressed once this many outputs are saved, and -1 means it stays
    // up.
    int tooLarge = 0, stopAfter = -1, pumps = 0;
    bool progressShown = false;

    // Records the question and hands out the next scripted answer. An unexpected question fails
    // the test but still returns 2, the second button, so the run can finish instead of reading
    // from an empty queue.
    int Next(const std::string& caption) {
        asked.push_back(caption);
        if (answers.empty()) {
            ADD_FAILURE() << "unanswered question: " << caption;
            return 2;
        }
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void StopSlideShow() override { log.push_back("stop show"); }
    void PlaySound(const std::string& name) override { log.push_back("sound " + name); }
    std::string CurrentFolder() const override { return folder; }
    std::string CurrentFile() const override { return current; }
    TBatchSelection AskFiles(const std::string& verb) override {
        log.push_back("ask files " + verb);
        return selection;
    }
    bool AskOptions(const std::string& f, const std::vector<std::string>& list,
                    const std::function<bool(const TBatchOptions&)>& mayContinue, TBatchOptions& o) override {
        log.push_back("options " + f);
        o = options;
        // The options take over the selected files, so the targets check and the walk see the same
        // list. An empty folder means that results go beside the sources.
        o.Files = list;
        if (o.Folder.empty()) o.Folder = f;
        // Calls the check it was given as the real window would, so a test with existing outputs
        // needs an answer for that question first. With optionsOk false the check is not called.
        return optionsOk && mayContinue(o);
    }
    void SaveBusyState() override {}
    void EnterBusyState() override { log.push_back("busy"); }
    void RestoreBusyState() override { log.push_back("not busy"); }
    void ShowStartingCursor() override {}
    void RestoreCursor() override {}
    void PumpMessages() override { ++pumps; }
    void RepaintMain() override {}
    void ReloadAndReselect() override { log.push_back("reload"); }
    void ProcessListViewMessages() override {}
    void BeginDatabaseUse() override { log.push_back("db open"); }
    void EndDatabaseUse() override { log.push_back("db release"); }
    void CreateProgress() override {}
    void ShowProgress(const std::string&, const std::string&) override { progressShown = true; }
    void SetProgress(int percent) override { percents.push_back(percent); }
    std::string ProgressText() const override { return progressText; }
    void SetProgressText(const std::string& text) override {
        progressText = text;
        progressTexts.push_back(text);
    }
    void ProcessProgressMessages() override {}
    // Depends on the saved outputs and not on the number of calls, so skipped or failed files do
    // not bring the stop closer.
    bool StopPressed() const override {
        return stopAfter >= 0 && static_cast<int>(saved.size()) >= stopAfter;
    }
    void CloseProgress() override { log.push_back("close progress"); }
    std::string Resolve(const std::string& path) override { return path; }
    bool IsStillPicture(const std::string& path) override {
        return UpperCase(ExtractFileExt(path)) != ".TXT";
    }
    bool FileExists(const std::string& path) override { return files.count(path) > 0; }
    TBatchCompanions Companions(const std::string& path) override {
        const auto it = companions.find(path);
        return it == companions.end() ? TBatchCompanions{} : it->second;
    }
    void CopyCompanion(const std::string& source, const std::string& dest, const std::string&,
                       int& answer) override {
        // Logs the answer as it was on entry, before a question can change it. This shows whether
        // a To-All answer was carried over from an earlier file.
        log.push_back("companion " + dest + " answer " + std::to_string(answer));
        if (files.count(dest) && answer != kBatchYesToAll && answer != kBatchNoToAll)
            answer = Next("companion");
        // Reached with the old or the new answer. An existing target is replaced only on Yes or
        // Yes To All, and a target that does not exist is created without regard to the answer.
        if (files.count(dest) && answer != kBatchYes && answer != kBatchYesToAll) return;
        files.insert(dest);
        (void)source;
    }
    bool LoadPicture(const std::string& path, bool, TPicture& picture, formats::TExifBlock&) override {
        if (unreadable.count(path)) return false;
        picture.Bitmap().SetPixelFormat(pf24bit);
        picture.Bitmap().SetSize(4, 4);
        // A known start value: an output saved with 1 was loaded but not changed by an editor.
        picture.Bitmap().ScanLine(0)[0] = 1;
        return true;
    }
    int SavePicture(int, const std::string& path, TPicture& picture, const formats::TExifBlock&) override {
        // Fails before anything is recorded, so the output appears neither among the files nor
        // among the saved ones. The folder is compared with its trailing "/".
        if (readOnlyDirs.count(ExtractFilePath(path))) return 2;
        files.insert(path);
        saved[path] = picture.Bitmap().ScanLine(0)[0];
        return 0;
    }
    void CopyNotesRecord(const std::string& source, const std::string& dest) override {
        log.push_back("record " + ExtractFileName(source) + " > " + ExtractFileName(dest));
    }
    int Ask(const TBatchQuestion& q) override {
        const int a = Next(q.Caption);
        // Keeps the texts of the two dialogs whose wording is tested. Short and long text of the
        // end message are joined with "|", so one search covers both.
        if (q.Caption == "ERROR...") informed.push_back(q.LongText);
        if (q.Caption == "Batch file warnings...") informed.push_back(q.ShortText + "|" + q.LongText);
        return a;
    }
    int AskYesNo(bool, const std::string& caption, const std::string&, const std::string&,
                 TBatchAskType) override {
        return Next(caption);
    }
    int AskYesOrNoToAll(const std::string&) override { return Next("missing"); }
    void Inform(const std::string& text) override { informed.push_back(text); }
    void ShowImageTooLargeError() override { ++tooLarge; }
    void ShowHelp(const std::string& key) override { log.push_back("help " + key); }
    void ShowProblemFiles(const std::vector<std::string>& list) override { problemWindow = list; }
};

struct BatchRunTest : ::testing::Test {
    FakeHost host;
    FakeEditors* editors = nullptr;  // owned by the run
    // Lives in the fixture so that it can be read after the run has destroyed its editors.
    std::vector<std::string> editorLog;
    std::deque<int> firstAnswers;
    std::set<std::string> failOn;
    TBatchOverlayReply reply;

    // Adds each name to the selection and to the disk. A test for a missing file has to erase it
    // from the disk afterwards.
    void Files(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            host.selection.Files.push_back(host.folder + n);
            host.files.insert(host.folder + n);
        }
    }
    // Fills the steps from the front and leaves the rest at their default, so the list must not be
    // longer than the options have steps.
    void Steps(std::initializer_list<TBatchStep> steps) {
        std::size_t i = 0;
        for (TBatchStep s : steps) host.options.Steps[i++] = s;
    }
    // Copies the scripts into the editors when the run asks for them, so firstAnswers, failOn and
    // reply must be set before this call.
    TBatchReport Run() {
        return RunBatchAdjust(host, [this] {
            auto e = std::make_unique<FakeEditors>();
            e->firstAnswers = firstAnswers;
            e->failOn = failOn;
            e->reply = reply;
            e->log = &editorLog;
            editors = e.get();
            return e;
        });
    }
    // The output name with the default append text and extension, for results beside their
    // sources.
    std::string Out(const std::string& name) const { return host.folder + name + "_Adjusted.JPG"; }
    // Together with the failure in Next this makes the script exact: a question too many fails
    // there, and a question too few leaves an answer here.
    void TearDown() override { EXPECT_TRUE(host.answers.empty()) << "answers left"; }
};

// The editors have nothing to do here either, but the cancel question must not come, since no
// adjustment was chosen. No answer is scripted, so the question would fail the test.
TEST_F(BatchRunTest, AllStepsNoneConvertsEveryFileWithoutEditorsOrTheCancelQuestion) {
    Files({"a.jpg", "b.png", "c.bmp"});
    const TBatchReport report = Run();
    EXPECT_EQ(report.Saved, (std::vector<std::string>{Out("a.jpg"), Out("b.png"), Out("c.bmp")}));
    EXPECT_TRUE(editorLog.empty());
    EXPECT_TRUE(host.asked.empty());
    EXPECT_TRUE(report.NotDone.empty());
}

TEST_F(BatchRunTest, TheFirstFileSetsUpTheEditorsAndLaterFilesReuseThem) {
    Files({"a.jpg", "b.jpg", "c.jpg"});
    Steps({TBatchStep::bsColor, TBatchStep::bsNone, TBatchStep::bsSharpen});
    // 40 goes to the colour step and 50 to the sharpen step. The NONE step between them takes no
    // value and writes no log line, which leaves two entries per file.
    firstAnswers = {40, 50};
    const TBatchReport report = Run();
    EXPECT_EQ(editorLog, (std::vector<std::string>{"edit a.jpg", "edit a.jpg", "apply b.jpg", "apply b.jpg",
                                                   "apply c.jpg", "apply c.jpg"}));
    // Both records paint the same byte on c, first 40 and then 50, so 50 shows that the steps ran
    // in their order.
    EXPECT_EQ(host.saved[Out("c.jpg")], 50);
    EXPECT_TRUE(host.progressShown);  // from the second file on
    // The notes record of each source goes to its result.
    EXPECT_NE(std::find(host.log.begin(), host.log.end(), "record b.jpg > b.jpg_Adjusted.JPG"),
              host.log.end());
    // The step's status line is put back after it.
    EXPECT_NE(std::find(host.progressTexts.begin(), host.progressTexts.end(), "Sharpen Adjusting: c.jpg"),
              host.progressTexts.end());
    EXPECT_EQ(report.Saved.size(), 3u);
}

// The 0 cancels the editor on a, which leaves the run with nothing to do. After Continue the phase
// is still 0, so b gets the editor with 30 and c reuses it. a is not saved.
TEST_F(BatchRunTest, CancellingEveryEditorAsksAndContinueOpensTheEditorsOnTheNextFile) {
    Files({"a.jpg", "b.jpg", "c.jpg"});
    Steps({TBatchStep::bsRotation});
    firstAnswers = {0, 30};
    host.answers = {1};  // Continue
    const TBatchReport report = Run();
    EXPECT_EQ(host.asked, std::vector<std::string>{"Cancel Batch Function?"});
    EXPECT_EQ(editorLog, (std::vector<std::string>{"edit a.jpg", "edit b.jpg", "apply c.jpg"}));
    EXPECT_EQ(report.Saved, (std::vector<std::string>{Out("b.jpg"), Out("c.jpg")}));
}

TEST_F(BatchRunTest, CancelOfTheBatchQuestionEndsTheRunUnsaved) {
    Files({"a.jpg", "b.jpg"});
    Steps({TBatchStep::bsRotation});
    host.answers = {2};  // Cancel
    const TBatchReport report = Run();
    EXPECT_TRUE(report.Stopped);
    EXPECT_TRUE(report.Saved.empty());
    EXPECT_EQ(editorLog, std::vector<std::string>{"edit a.jpg"});
    // A cancelled batch still goes through the whole closing sequence, whose last call gives the
    // database back.
    EXPECT_EQ(host.log.back(), "db release");
}

TEST_F(BatchRunTest, TheCurrentFileIsProcessedFirstWhereverItIsListed) {
    Files({"a.jpg", "b.jpg", "c.jpg"});
    host.current = host.folder + "c.jpg";
    Steps({TBatchStep::bsColor});
    firstAnswers = {9};
    // The current file is moved to the front and the other two keep their order, so the value 9 is
    // set on c and reused for a and b.
    Run();
    EXPECT_EQ(editorLog, (std::vector<std::string>{"edit c.jpg", "apply a.jpg", "apply b.jpg"}));
}

TEST_F(BatchRunTest, NoToAllSkipsEveryExistingOutputAndASkippedFirstFileKeepsTheEditorsForTheNext) {
    Files({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    host.files.insert(Out("a.jpg"));
    host.files.insert(Out("c.jpg"));
    Steps({TBatchStep::bsColor});
    firstAnswers = {7};
    // The one No To All covers a and c. a is skipped in phase 0 and leaves it there. c is skipped
    // after b was edited, and d then gets b's saved value.
    host.answers = {1, kBatchNoToAll};  // "BATCH FILES ALREADY EXIST...": Continue; a: No To All
    const TBatchReport report = Run();
    EXPECT_EQ(host.asked, (std::vector<std::string>{"BATCH FILES ALREADY EXIST...", "Overwrite file?"}));
    // The first file was skipped before its editors: the editors open on b, not never.
    EXPECT_EQ(editorLog, (std::vector<std::string>{"edit b.jpg", "apply d.jpg"}));
    EXPECT_EQ(report.Saved, (std::vector<std::string>{Out("b.jpg"), Out("d.jpg")}));
    EXPECT_EQ(host.saved[Out("d.jpg")], 7);
}

TEST_F(BatchRunTest, OverwriteIsAskedPerFileUntilAToAllAnswer) {
    Files({"a.jpg", "b.jpg", "c.jpg"});
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) host.files.insert(Out(n));
    // 1 passes the targets check, Yes holds for a alone, and Yes To All on b also covers c, which
    // is written without a question.
    host.answers = {1, kBatchYes, kBatchYesToAll};
    const TBatchReport report = Run();
    EXPECT_EQ(host.asked.size(), 3u);  // the targets check, a, b
    EXPECT_EQ(report.Saved.size(), 3u);
}

// The editor is shown on a, then b is refused. c must get the saved settings and not a second
// editor, so the log has one edit and one apply.
TEST_F(BatchRunTest, ThePhaseMovesOnPastASkippedFileOnceTheEditorsWereShown) {
    Files({"a.jpg", "b.jpg", "c.jpg"});
    host.files.insert(Out("b.jpg"));
    Steps({TBatchStep::bsColor});
    firstAnswers = {5};
    host.answers = {1, kBatchNo};
    Run();
    EXPECT_EQ(editorLog, (std::vector<std::string>{"edit a.jpg", "apply c.jpg"}));
}

TEST_F(BatchRunTest, OutputsAndCompanionsKeepTheSourcesWholeName) {
    Files({"IMG_1.jpg"});
    // Takes the branch for a single file, which has no loop, no stop check and no busy state.
    host.selection.CurrentOnly = true;
    host.companions[host.folder + "IMG_1.jpg"] = {"", host.folder + "IMG_1.txt"};
    host.answers = {1};  // "Associated files...": Yes
    const TBatchReport report = Run();
    EXPECT_EQ(host.asked, std::vector<std::string>{"Associated files..."});
    EXPECT_EQ(report.Saved, std::vector<std::string>{"/photos/IMG_1.jpg_Adjusted.JPG"});
    // The comment is named after the whole output, so ".txt" follows ".JPG" and the source's own
    // extension stays in the middle.
    EXPECT_TRUE(host.files.count("/photos/IMG_1.jpg_Adjusted.JPG.txt"));
    // The current file alone: no busy state.
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "busy"), 0);
}

TEST_F(BatchRunTest, NoToAllForCompanionsLeavesLaterCompanionsUntouchedWithoutAQuestion) {
    Files({"a.jpg", "b.jpg", "c.jpg"});
    for (const char* n : {"a", "b", "c"}) {
        host.companions[host.folder + n + ".jpg"] = {host.folder + n + ".wav", ""};
        // Only the voice notes of the outputs exist, not the pictures, so neither the targets
        // check nor the picture overwrite question comes up.
        host.files.insert(Out(std::string(n) + ".jpg") + ".wav");
    }
    host.answers = {1, kBatchNoToAll};  // copy companions: Yes; first overwrite: No To All
    Run();
    EXPECT_EQ(host.asked, (std::vector<std::string>{"Associated files...", "companion"}));
    // 9 is kBatchNoToAll. It was given at a and is still there when c is reached, which shows that
    // the run keeps one answer for all files.
    const std::string last = "companion " + Out("c.jpg") + ".wav answer 9";
    EXPECT_NE(std::find(host.log.begin(), host.log.end(), last), host.log.end());
}

TEST_F(BatchRunTest, TheProgressCounterCountsDown) {
    Files({"a.jpg", "b.jpg", "c.jpg"});
    Run();
    std::vector<std::string> processing;
    // Each save shows its own line and then puts the "Processing:" line back, so the same text is
    // recorded twice in a row. Repeats are dropped before comparing.
    for (const std::string& t : host.progressTexts)
        if (t.rfind("Processing:", 0) == 0 && (processing.empty() || processing.back() != t))
            processing.push_back(t);  // put back after each step's own line
    EXPECT_EQ(processing, (std::vector<std::string>{"Processing:[3]  a.jpg", "Processing:[2]  b.jpg",
                                                    "Processing:[1]  c.jpg"}));
    // Integer division of 100, 200 and 300 by 3.
    EXPECT_EQ(host.percents, (std::vector<int>{33, 66, 100}));
}

TEST_F(BatchRunTest, OverlayProblemsAreCountedPerStepAndListedOncePerOutput) {
    Files({"a.jpg", "b.jpg"});
    // Two overlay steps on two files make four replies. Each has overflow and clipping set, so
    // both counters reach 4 while the distorted one stays at 0.
    Steps({TBatchStep::bsOverlays, TBatchStep::bsOverlays});
    firstAnswers = {3, 3};
    reply.Overflowed = true;
    reply.BoxOutside = true;
    host.answers = {1};  // View list
    const TBatchReport report = Run();
    EXPECT_EQ(report.Counters, (std::array<int, 3>{4, 0, 4}));
    // Four replies but two entries, because the outputs are collected in a sorted set.
    EXPECT_EQ(host.problemWindow, (std::vector<std::string>{Out("a.jpg"), Out("b.jpg")}));
    ASSERT_EQ(host.informed.size(), 1u);
    EXPECT_NE(host.informed[0].find("There were 4 file(s) that had overflowed text boxes.\r"),
              std::string::npos);
    EXPECT_NE(host.informed[0].find("There were 4 file(s) that had images CUT SHORT (clipped).\r"),
              std::string::npos);
    // A counter of 0 adds no sentence, so the text about thinned images must be missing.
    EXPECT_EQ(host.informed[0].find("thinned"), std::string::npos);
}

TEST_F(BatchRunTest, AReadOnlyDestinationShowsTheSecondErrorBoxAndTheRunGoesOn) {
    Files({"a.jpg", "b.jpg"});
    host.options.Folder = "/cdrom/";
    host.readOnlyDirs.insert("/cdrom/");
    // One answer for each error box. No end message follows, because a failed save is told at once
    // and does not count as a file not processed.
    host.answers = {1, 1};
    const TBatchReport report = Run();
    EXPECT_EQ(host.asked, (std::vector<std::string>{"ERROR...", "ERROR..."}));
    ASSERT_EQ(host.informed.size(), 2u);
    // rfind with position 0 tests for a prefix, so the text has to start with the output's path
    // and go on with the disk wording of result 2.
    EXPECT_EQ(
        host.informed[1].rfind("/cdrom/b.jpg_Adjusted.JPG\r\rMore than likely you are trying to save to a "
                               "disk that is LOW on disk space",
                               0),
        0u);
    EXPECT_TRUE(report.Saved.empty());
}

TEST_F(BatchRunTest, MissingAndUnreadableFilesAreSkippedUnsavedAndNamedAtTheEnd) {
    Files({"gone.jpg", "bad.jpg", "b.jpg", "c.jpg", "gone2.jpg"});
    // Erased after Files() so that both names stay in the selection but are gone from the disk, as
    // if deleted since the list was read.
    host.files.erase(host.folder + "gone.jpg");
    host.files.erase(host.folder + "gone2.jpg");
    host.unreadable.insert(host.folder + "bad.jpg");
    Steps({TBatchStep::bsColor});
    firstAnswers = {8};
    host.answers = {kBatchNoToAll, 2};  // the missing file: No To All (gone2 is not asked); end: Done
    const TBatchReport report = Run();
    EXPECT_EQ(host.asked, (std::vector<std::string>{"missing", "Batch file warnings..."}));
    // Only bad.jpg raises this error, as it exists but does not load. The two missing files go
    // through the other question.
    EXPECT_EQ(host.tooLarge, 1);
    // The phase did not move: the editors open on the first file that loaded.
    EXPECT_EQ(editorLog, (std::vector<std::string>{"edit b.jpg", "apply c.jpg"}));
    EXPECT_EQ(report.Saved, (std::vector<std::string>{Out("b.jpg"), Out("c.jpg")}));
    // In walk order. gone2.jpg is listed although its message was silenced, since No To All stops
    // the question and not the record.
    EXPECT_EQ(report.NotDone, (std::vector<std::string>{host.folder + "gone.jpg", host.folder + "bad.jpg",
                                                        host.folder + "gone2.jpg"}));
    ASSERT_EQ(host.informed.size(), 1u);
    // The counted total, 3, comes from one unreadable and two missing files.
    EXPECT_NE(host.informed[0].find("There were 3 file(s) that were NOT processed."), std::string::npos);
    EXPECT_NE(host.informed[0].find("/photos/bad.jpg\r"), std::string::npos);
    EXPECT_TRUE(host.problemWindow.empty());
}

// b fails in phase 1, after the editor was shown on a. Its picture is dropped, and c still gets
// the saved settings.
TEST_F(BatchRunTest, AFileWhoseStepFailedIsNotSavedAndIsNamedAtTheEnd) {
    Files({"a.jpg", "b.jpg", "c.jpg"});
    Steps({TBatchStep::bsSharpen});
    firstAnswers = {4};
    failOn = {host.folder + "b.jpg"};
    host.answers = {2};
    const TBatchReport report = Run();
    EXPECT_EQ(report.Saved, (std::vector<std::string>{Out("a.jpg"), Out("c.jpg")}));
    EXPECT_FALSE(host.files.count(Out("b.jpg")));
    EXPECT_EQ(report.NotDone, std::vector<std::string>{host.folder + "b.jpg"});
    EXPECT_EQ(host.asked, std::vector<std::string>{"Batch file warnings..."});
}

TEST_F(BatchRunTest, AnEditorThatRaisesShowsTheTooLargeErrorAndTheRunGoesOn) {
    // Overrides the later-file call alone. The first file still goes through the inherited editor,
    // so the phase leaves 0 before b raises.
    struct Raising : FakeEditors {
        TBatchStepResult ApplySaved(TBatchStep, TPicture&, const TBatchFile& f) override {
            if (ExtractFileName(f.Resolved) == "b.jpg") throw std::runtime_error("out of memory");
            return {};
        }
    };
    Files({"a.jpg", "b.jpg", "c.jpg"});
    Steps({TBatchStep::bsResize});
    host.answers = {2};
    // Calls the run directly, because the fixture's Run() makes plain FakeEditors.
    const TBatchReport report = RunBatchAdjust(host, [] {
        auto e = std::make_unique<Raising>();
        e->firstAnswers = {1};
        // Static, so the log pointer stays valid after the factory function has returned. The
        // inherited EditFirst writes to it.
        static std::vector<std::string> log;
        e->log = &log;
        return e;
    });
    // The exception is caught around the single step and not around the whole walk, which is why c
    // is still saved.
    EXPECT_EQ(host.tooLarge, 1);
    EXPECT_EQ(report.Saved, (std::vector<std::string>{Out("a.jpg"), Out("c.jpg")}));
}

TEST_F(BatchRunTest, TheStopButtonEndsTheWalkWithItsMessage) {
    Files({"a.jpg", "b.jpg", "c.jpg"});
    // With a saved, the check before b finds the button pressed, so b and c are not started.
    host.stopAfter = 1;
    const TBatchReport report = Run();
    EXPECT_TRUE(report.Stopped);
    EXPECT_EQ(report.Saved.size(), 1u);
    EXPECT_EQ(host.informed, std::vector<std::string>{"Batch edits operation has been stopped!"});
    // A stopped run still reloads the list, so that the outputs written so far can show up.
    EXPECT_NE(std::find(host.log.begin(), host.log.end(), "reload"), host.log.end());
}

TEST_F(BatchRunTest, NothingRunsWhenTheQuestionOrTheOptionsWindowIsCancelled) {
    Files({"a.jpg"});
    // Two runs on one host: the first ends at the file question, the second at the options window.
    // The log collects both.
    host.selection.Proceed = false;
    EXPECT_FALSE(Run().Ran);
    host.selection.Proceed = true;
    host.optionsOk = false;
    EXPECT_FALSE(Run().Ran);
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "reload"), 0);
    // One release per run, since each early exit gives back the database use it began.
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "db release"), 2);
}

TEST(BatchTargets, ExistingOutputsAskContinueCancelOrHelp) {
    // Each row has whether an output exists, the scripted button, the expected result and whether
    // help opens. The row with 0 scripts no answer, so a question there would fail.
    struct Case {
        bool exists;
        int answer;  // 0: not asked
        bool accepted;
        bool help;
    };
    const Case cases[] = {
        {false, 0, true, false}, {true, 1, true, false}, {true, 2, false, false}, {true, 3, false, true}};
    for (const Case& c : cases) {
        FakeHost host;
        TBatchOptions options;
        options.Folder = "/out/";
        options.Files = {"/photos/a.jpg", "/photos/b.jpg"};
        // Only the second file's output exists, which shows that one hit among the files is enough
        // to ask.
        if (c.exists) host.files.insert("/out/b.jpg_Adjusted.JPG");
        if (c.answer) host.answers = {c.answer};
        EXPECT_EQ(CheckBatchTargets(host, options), c.accepted) << c.answer;
        EXPECT_EQ(host.asked.size(), c.answer ? 1u : 0u);
        // The help entry is the only thing this check can log, so the row with button 3 expects
        // that line and the others expect none.
        EXPECT_EQ(host.log.size() == 1 && host.log[0] == "help batch", c.help);
    }
}

TEST(BatchOutputName, IsFolderWholeNameAppendTextAndExtension) {
    TBatchOptions options;
    options.Folder = "/out/";
    EXPECT_EQ(BatchOutputName(options, "/photos/IMG_1.jpg"), "/out/IMG_1.jpg_Adjusted.JPG");
    options.AppendText = "";
    options.Extension = ".PNG";
    // The name comes from the shortcut as listed, not from its target. With an empty append text
    // the new extension follows ".lnk" directly.
    EXPECT_EQ(BatchOutputName(options, "/photos/link.lnk"), "/out/link.lnk.PNG");
}

}  // namespace
}  // namespace mainwindow
