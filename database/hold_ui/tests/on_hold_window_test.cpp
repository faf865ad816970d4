// on_hold_window_test.cpp — the photos-on-hold window: additions with and without the progress
// meter, the tag buttons and the status text, the close question, delete through the main window's
// routine, print while the print window is open, copy and move, remove, the batch database editor,
// drag out and the one-window guard. Every operation must leave keep-enabled and keep-in-front
// running again and the window enabled.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include "browser/list/cool_list_view.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/change_entries.h"
#include "core/ui/tool_window_guard.h"
#include "database/hold_ui/on_hold_window.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

using namespace database;

namespace {

// Each test drives one on-hold window through its click handlers and checks the photo list, the
// tags, the status text and the button states afterwards. The rest of the program is played by
// lambdas: those in OnHoldHooks receive the files for delete, print, preview, database edit and
// drag out, and others set on the window itself supply file facts and do copy and move. Questions
// run modally inside the click, so a test queues its answer before the click that raises the
// question. Inside a hook the tests expect both timers suspended, and after the click ExpectNormal
// checks that they run again.
constexpr const char* kAsk = "TMultiAskMenu";

// Each test holds files of its own folder: a thumbnail list remembers the tags of a folder's
// files for the rest of the run.
std::vector<std::string> Names(int n, const std::string& folder = "/held/") {
    // Pads the number to four digits so that names sort in number order: 12 gives IMG_0012.jpg and
    // 1000 gives IMG_1000.jpg.
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        std::string number = std::to_string(i);
        // The min keeps the unsigned subtraction from wrapping round: a five-digit number gives 4
        // - 4 = 0 zeros instead of a huge count.
        names.push_back(folder + "IMG_" + std::string(4 - std::min<std::size_t>(4, number.size()), '0') +
                        number + ".jpg");
    }
    return names;
}

struct OnHold : ::testing::Test {
    // Runs once before the first test of the suite, so the formats are not registered again for
    // each window.
    static void SetUpTestSuite() { formats::RegisterPictureFormats(formats::AllPictureClasses()); }

    TModalResponder responder;
    std::vector<std::string> asked;
    // Made without an owner component, so the fixture alone frees it; tests that need it gone
    // early call reset.
    std::unique_ptr<TFZarnellOnHold> w;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        w = std::make_unique<TFZarnellOnHold>(nullptr);
        // Fixed facts let tests hold names that do not exist on disk. The print test expects these
        // same values, date 7 and size 1234, to arrive with each file.
        w->FileFactsLookup = [](const std::string&, std::int32_t& d, std::int64_t& s) {
            d = 7;
            s = 1234;
            return true;
        };
    }
    void TearDown() override {
        w.reset();
        // The hooks are global and the tests' lambdas refer to locals of a finished test body, so
        // none may stay behind for the next test.
        OnHoldHooks = {};
        // An answer still queued here means that a question the test expected was never asked.
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // Queues one answer for the next question box and notes its caption when it appears, so asked
    // lists the questions in the order they came. In these tests button 1 goes ahead and button 2
    // declines.
    void Answer(int button) {
        responder.Answer(kAsk, button, [this](TForm& f) { asked.push_back(f.Caption()); });
    }
    // The window is back to normal: enabled, with both timers running again.
    void ExpectNormal() {
        // A count above zero would mean that an operation suspended a timer and left, perhaps
        // through an exception, without resuming it.
        EXPECT_TRUE(w->Enabled());
        EXPECT_EQ(w->KeepEnabledSuspendCount(), 0);
        EXPECT_EQ(w->KeepInFrontSuspendCount(), 0);
    }
    // Meant to be called from inside a hook or a question, while the operation is still running;
    // both counts must be up at that moment.
    bool Suspended() const { return w->KeepEnabledSuspendCount() > 0 && w->KeepInFrontSuspendCount() > 0; }
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        browser::TclvListItems& items = w->CoolListView1->GetListData();
        for (int i = 0; i < items.Count(); ++i) {
            // Only the name is kept; d is there because ItemAt hands back both values.
            int d = -1;
            std::string n;
            items.ItemAt(i, d, n);
            names.push_back(n);
        }
        return names;
    }
    // The index is the position in the list at that moment, so it shifts when an earlier photo is
    // removed.
    bool Tagged(int shown) { return w->CoolListView1->GetListData().ItemAt(shown)->State.Checked != 0; }
    void Tag(int shown, bool on) { w->CoolListView1->clvItemChecked(shown, on, false); }
    std::string Status() { return w->StatusBar1->Panels()[0]->Text(); }
};

TEST_F(OnHold, WindowHasItsListSettingsAndStartsNormal) {
    EXPECT_EQ(w->Caption(), "Photos On Hold");
    EXPECT_EQ(w->Constraints().MinWidth, 215);
    browser::TCoolListView* list = w->CoolListView1;
    EXPECT_TRUE(list->CheckBoxes());
    EXPECT_TRUE(list->clvDropAddsToList());
    EXPECT_TRUE(list->clvShowCaptions());
    EXPECT_TRUE(list->clvCheckedBorder());
    EXPECT_FALSE(list->clvAutoRotate());
    EXPECT_EQ(list->clvSortMode(), browser::smFileNone);
    EXPECT_EQ(list->clvSelectedColor(), clGray);
    w->Show();
    EXPECT_EQ(list->ThumbnailWidth(), 106);
    EXPECT_EQ(list->ThumbnailHeight(), 80);
    // The client area is exactly the button panel, the list and the status bar stacked, with no
    // gap left over.
    EXPECT_EQ(w->ClientHeight(), w->Panel2->Height() + list->Height() + w->StatusBar1->Height());
    ExpectNormal();
    EXPECT_TRUE(w->KeepEnabledWithOwner);
    EXPECT_TRUE(w->KeepInFrontWithOwner);
    // The first-use hint comes after the window appeared.
    EXPECT_EQ(controls::FindNoviceHint(68), nullptr);
    // Show by itself leaves the hint unmade; it appears while messages are processed, which is why
    // the check before this call finds none and the one after it does.
    Application->ProcessMessages();
    EXPECT_NE(controls::FindNoviceHint(68), nullptr);
    // Closed here so that the hint does not outlive the test that raised it.
    controls::CloseAllNoviceHints();
}

TEST_F(OnHold, AdditionsShowTheMeterOnlyAboveOneThousandFiles) {
    // Stands for the window the photos come from, which has to be disabled while files are added
    // and enabled again afterwards.
    TForm caller(nullptr);
    caller.SetEnabled(true);
    // Starts true and is combined with every lookup, so a single lookup with either window enabled
    // turns it false for good.
    bool callerDisabledMeanwhile = true;
    int lookups = 0;
    w->FileFactsLookup = [&](const std::string& f, std::int32_t& d, std::int64_t& s) {
        ++lookups;
        callerDisabledMeanwhile = callerDisabledMeanwhile && !caller.Enabled() && !w->Enabled();
        // Four-digit numbering makes this match IMG_0003.jpg alone, so exactly one file of the
        // batch fails.
        if (f.find("0003") != std::string::npos) return false;  // unreadable: added with 0 and 0
        d = 99;
        s = 5000;
        return true;
    };
    // An empty batch must neither look anything up nor change the list.
    w->AddFiles(&caller, {});
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(Listed().size(), 0u);

    // IMG_0000 to IMG_0999: exactly one thousand files, the largest batch that shows no meter.
    const std::vector<std::string> thousand = Names(1000);
    w->AddFiles(&caller, thousand);
    EXPECT_FALSE(w->LastAddShowedMeter());
    EXPECT_EQ(Listed().size(), 1000u);
    EXPECT_TRUE(callerDisabledMeanwhile);
    EXPECT_TRUE(caller.Enabled());
    ExpectNormal();
    // The file whose lookup failed is still listed, with zeros for its facts, and its neighbour at
    // 4 keeps the values it was given.
    const browser::TclvFileData* third = w->CoolListView1->GetListData().ItemAt(3);
    EXPECT_EQ(third->Info.FileSize, 0);
    EXPECT_EQ(third->Info.FileDate, 0);
    EXPECT_EQ(w->CoolListView1->GetListData().ItemAt(4)->Info.FileSize, 5000);
    EXPECT_EQ(w->CoolListView1->SelectedIndex(), 0) << "the first file given is selected";

    // Emptied first so that all 1001 names of the next batch are new; with the thousand still
    // held, only IMG_1000.jpg would be.
    w->ClearList();
    EXPECT_EQ(Listed().size(), 0u);
    // One file over the limit, IMG_0000 to IMG_1000, is enough to bring up the meter.
    w->AddFiles(&caller, Names(1001));
    EXPECT_TRUE(w->LastAddShowedMeter());
    EXPECT_EQ(Listed().size(), 1001u);
    EXPECT_TRUE(caller.Enabled());
    ExpectNormal();

    // Names already held are not added again; a later batch selects its own first file.
    w->AddFiles(&caller, {"/held/IMG_0005.jpg", "/other/new.jpg"});
    // IMG_0005.jpg is already held and is skipped, so the two names given add one: 1001 + 1 =
    // 1002.
    EXPECT_EQ(Listed().size(), 1002u);
}

TEST_F(OnHold, TagButtonsSetTheStatusAndTheOperationButtons) {
    // PrintFileList is left unset, so Print can be seen to stay off with four photos tagged until
    // the end of the test installs that hook.
    OnHoldHooks.DeleteFileList = [](TForm*, const std::vector<std::string>&, std::vector<std::string>&) {};
    OnHoldHooks.BatchDatabaseEdit = [](TForm*, const std::vector<std::string>&) {};
    w->AddFiles(nullptr, Names(4, "/tags/"));
    const std::vector<controls::TDsFancyButton*> operations = {w->TBDelete, w->TBTagsCopy, w->TBTagsMove,
                                                               w->TBTagsDB};
    // With no tags the status carries a prompt after the count; with one or more it is the count
    // alone.
    EXPECT_EQ(Status(), "Tagged thumbnails: 0  <Tag files to Delete, Print, Copy, Move, Etc...>");
    for (auto* b : operations) EXPECT_FALSE(b->Enabled()) << b->Name();
    EXPECT_FALSE(w->TBPrint->Enabled());

    w->TBTagsOnClick();
    EXPECT_EQ(Status(), "Tagged thumbnails: 4");
    EXPECT_EQ(w->TaggedCount(), 4);
    for (auto* b : operations) EXPECT_TRUE(b->Enabled()) << b->Name();
    EXPECT_FALSE(w->TBPrint->Enabled()) << "no print layout window to hand the files to yet";

    // Untagging photo 1 leaves 0, 2 and 3 tagged, so the flip turns those three off and photo 1
    // on: one tag in all.
    Tag(1, false);
    w->TBTagsFlipClick();
    EXPECT_EQ(w->TaggedCount(), 1);
    EXPECT_TRUE(Tagged(1));
    w->TBTagsOffClick();
    EXPECT_EQ(w->TaggedCount(), 0);
    for (auto* b : operations) EXPECT_FALSE(b->Enabled()) << b->Name();

    // The selected ones only, whatever their earlier state.
    Tag(3, true);
    Tag(1, true);
    // Selected are 0 and 1, tagged are 1 and 3. Tagging the selection must turn 0 on, leave 1 on
    // rather than toggle it, and not touch 3, which lies outside the selection.
    w->CoolListView1->SetItemSelected(0, true);
    w->CoolListView1->SetItemSelected(1, true);
    w->TBCheckSelClick();
    EXPECT_TRUE(Tagged(0));
    EXPECT_TRUE(Tagged(1));
    EXPECT_FALSE(Tagged(2));
    EXPECT_TRUE(Tagged(3));
    // Both selected photos are tagged by now, so the flip turns both off, while photo 3 keeps its
    // tag.
    w->TBFlipSelClick();
    EXPECT_FALSE(Tagged(0));
    EXPECT_FALSE(Tagged(1));
    EXPECT_TRUE(Tagged(3));
    // Flips 0 and 1 on again so that the untag click has something to clear; only photo 3 remains,
    // which gives the count of 1 below.
    w->TBFlipSelClick();
    w->TBUnCheckSelClick();
    EXPECT_FALSE(Tagged(0));
    EXPECT_TRUE(Tagged(3));
    EXPECT_EQ(Status(), "Tagged thumbnails: 1");

    OnHoldHooks.PrintFileList = [](TForm*, browser::TSortMode, const TOnHoldFiles&) {};
    // Refreshes the button states after the hook was set; Print comes on because photo 3 is still
    // tagged.
    w->UpdateTagCount();
    EXPECT_TRUE(w->TBPrint->Enabled());
}

TEST_F(OnHold, ClosingAsksOnlyAboveOnePhoto) {
    // Starts false, so the first true has to come from the handler.
    bool canClose = false;
    w->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose) << "empty";
    w->AddFiles(nullptr, Names(1));
    w->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose) << "one photo";
    EXPECT_TRUE(asked.empty());

    // Another folder, so neither name is a duplicate: 1 + 2 = 3 photos, enough for the question.
    w->AddFiles(nullptr, Names(2, "/more/"));
    Answer(2);
    w->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose) << "Keep ON-Hold Open";
    Answer(1);
    w->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    // Two captions for four close attempts: the empty window and the single photo asked nothing.
    EXPECT_EQ(asked,
              (std::vector<std::string>{"ON-HOLD has several photos...", "ON-HOLD has several photos..."}));
    ExpectNormal();
}

TEST_F(OnHold, DeleteRemovesOnlyWhatTheMainWindowDeleted) {
    std::vector<std::vector<std::string>> handed;
    bool suspendedMeanwhile = false;
    bool fail = false;
    OnHoldHooks.DeleteFileList = [&](TForm* owner, const std::vector<std::string>& files,
                                     std::vector<std::string>& deleted) {
        EXPECT_EQ(owner, w.get());
        // Recorded rather than checked here, because the hook is also called later for the failing
        // delete; the test reads it after the first successful one.
        suspendedMeanwhile = Suspended();
        handed.push_back(files);
        // Only the first of the files handed over is reported as deleted, so the window has to go
        // by this list and not by what it asked for.
        deleted = {files[0]};  // the user kept the others
        // Thrown after the report is filled in, so the window has to use a partial result even
        // when the call fails.
        if (fail) throw std::runtime_error("trash refused");
    };
    w->AddFiles(nullptr, Names(4, "/delete/"));
    // Tagged in the order 3, 1, 2; the hook must still receive them in list order.
    Tag(3, true);
    Tag(1, true);
    Tag(2, true);

    Answer(2);  // "-&No": nothing is deleted
    w->TBDeleteClick();
    EXPECT_TRUE(handed.empty());
    ExpectNormal();

    Answer(1);
    w->TBDeleteClick();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], (std::vector<std::string>{"/delete/IMG_0001.jpg", "/delete/IMG_0002.jpg",
                                                   "/delete/IMG_0003.jpg"}));
    EXPECT_TRUE(suspendedMeanwhile);
    // Only IMG_0001.jpg was reported, so the other two tagged photos stay listed and stay tagged,
    // which makes the count 2.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"/delete/IMG_0000.jpg", "/delete/IMG_0002.jpg",
                                                  "/delete/IMG_0003.jpg"}));
    EXPECT_EQ(w->TaggedCount(), 2);
    EXPECT_EQ(asked, (std::vector<std::string>{"Delete files...", "Delete files..."}));
    ExpectNormal();

    // A failing delete: what it reported before failing goes; the window keeps working.
    fail = true;
    // Tagged now are IMG_0002.jpg and IMG_0003.jpg. The hook reports the first and then throws, so
    // 0002 leaves the list and 0003 keeps its tag.
    Answer(1);
    w->TBDeleteClick();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"/delete/IMG_0000.jpg", "/delete/IMG_0003.jpg"}));
    EXPECT_EQ(w->TaggedCount(), 1);
    ExpectNormal();
}

TEST_F(OnHold, NothingTaggedIsExplainedAndNothingRuns) {
    int deletes = 0;
    OnHoldHooks.DeleteFileList = [&](TForm*, const std::vector<std::string>&, std::vector<std::string>&) {
        ++deletes;
    };
    w->AddFiles(nullptr, Names(2, "/none/"));
    // Queued directly instead of through Answer, because the check has to run while the
    // explanation is on screen.
    responder.Answer(kAsk, 1, [&](TForm&) { EXPECT_TRUE(Suspended()); });
    w->TBDeleteClick();
    EXPECT_EQ(deletes, 0);
    ExpectNormal();
}

TEST_F(OnHold, PrintWhileThePrintWindowIsOpenLeavesTheWindowWorking) {
    // Only its existence matters: it is handed to the refusal below as the window already open.
    TForm printWindow(nullptr);  // the print layout window some other command opened
    std::vector<std::string> printed;
    browser::TSortMode mode = browser::smFileNone;
    // Selects how the hook behaves on each of the three prints: it takes the files, refuses with a
    // message, or throws.
    enum { Open, Refused, Failing } state = Open;
    OnHoldHooks.PrintFileList = [&](TForm* owner, browser::TSortMode sortMode, const TOnHoldFiles& files) {
        EXPECT_EQ(owner, w.get());
        EXPECT_TRUE(Suspended());
        if (state == Refused) {
            core::RefuseSecondToolWindow(&printWindow, "Print Custom Layout");
            return;
        }
        // The exception passes out of the hook into the click handler, which must not let it reach
        // the test.
        if (state == Failing) throw std::runtime_error("printer gone");
        printed = files.Names;
        mode = sortMode;
        // Sizes and dates run parallel to the names, one entry for each tagged file, with the
        // values from the lookup in SetUp.
        EXPECT_EQ(files.Sizes, (std::vector<std::int64_t>{1234, 1234}));
        EXPECT_EQ(files.Dates, (std::vector<std::int32_t>{7, 7}));
    };
    w->AddFiles(nullptr, Names(3, "/print/"));
    w->TBTagsOnClick();
    // Leaves 0 and 2 tagged out of three, so the printed list shows that untagged photos are left
    // out.
    Tag(1, false);
    w->UpdateTagCount();
    w->TBPrintClick();
    EXPECT_EQ(printed, (std::vector<std::string>{"/print/IMG_0000.jpg", "/print/IMG_0002.jpg"}));
    EXPECT_EQ(mode, w->CoolListView1->clvSortMode());

    for (auto s : {Refused, Failing}) {
        state = s;
        // Only the refusal raises a message box; an answer queued for the failing run would be
        // left over and reported in TearDown.
        if (s == Refused) Answer(1);
        w->TBPrintClick();
        ExpectNormal();
        // Fully usable afterwards.
        w->TBTagsOffClick();
        EXPECT_EQ(w->TaggedCount(), 0);
        w->TBTagsOnClick();
        // Tagging all gives 3, more than the 2 tagged before, which shows the list still takes
        // commands after the failed print.
        EXPECT_EQ(w->TaggedCount(), 3);
        EXPECT_TRUE(w->TBPrint->Enabled());
    }
}

TEST_F(OnHold, CopyAndMoveHandTheTaggedFilesOnAndMovedOnesStayHeld) {
    // One record for each transfer, so that the copy and the move can be compared after both have
    // run.
    struct Call {
        int mode;
        std::vector<std::string> files;
        std::string participle, operation, caption;
    };
    std::vector<Call> calls;
    w->TransferFileList = [&](TForm* owner, const TStrings& files, int mode, TStrings& changes,
                              const std::string& participle, const std::string& operation,
                              const std::string& caption) {
        EXPECT_EQ(owner, w.get());
        EXPECT_TRUE(Suspended());
        Call c{mode, {}, participle, operation, caption};
        for (int i = 0; i < files.Count(); ++i) c.files.push_back(files[i]);
        calls.push_back(c);
        // Mode 0 is a copy and 1 a move. Only a move reports a change, since a copy leaves the
        // held file where it was.
        if (mode == 1) {
            std::string entry;
            // Packs the old and the new path into one entry, from which the window learns the
            // photo's new name.
            core::MakeChangeEntry(files[0], "/moved/IMG_0001.jpg", 0, entry);
            changes.Add(entry);
        }
        return true;
    };
    w->AddFiles(nullptr, Names(3, "/copy/"));
    Tag(1, true);
    // The copy leaves the tag in place, so the move straight after it hands on the same file.
    w->TBTagsCopyClick();
    w->TBTagsMoveClick();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].mode, 0);
    EXPECT_EQ(calls[0].files, std::vector<std::string>{"/copy/IMG_0001.jpg"});
    // The three wordings are joined to check them at once: copied, Copy and Copying files...
    EXPECT_EQ(calls[0].participle + calls[0].operation + calls[0].caption, "copiedCopyCopying files...");
    EXPECT_EQ(calls[1].participle + calls[1].operation + calls[1].caption, "movedMoveMoving files...");
    // The moved photo keeps its place in the list and only its path changes.
    EXPECT_EQ(Listed()[1], "/moved/IMG_0001.jpg");
    ExpectNormal();

    // A copy that fails part way leaves the window and its list as they were.
    w->TransferFileList = [&](TForm*, const TStrings&, int, TStrings&, const std::string&, const std::string&,
                              const std::string&) -> bool { throw std::runtime_error("disk full"); };
    w->TBTagsCopyClick();
    EXPECT_EQ(Listed().size(), 3u);
    EXPECT_EQ(w->TaggedCount(), 1);
    ExpectNormal();
}

TEST_F(OnHold, RemoveKeepsTheFilesOnDiskAndClearAsksFirst) {
    testing_support::TempDir dir;
    // Real files of one byte each, so that the size read from disk can be told from the fixture's
    // 1234.
    const std::vector<std::string> files = {dir.Write("a.jpg", "x"), dir.Write("b.jpg", "x"),
                                            dir.Write("c.jpg", "x")};
    w->FileFactsLookup = nullptr;  // the folder file cache reads the real files
    w->AddFiles(nullptr, files);
    EXPECT_EQ(w->CoolListView1->GetListData().ItemAt(0)->Info.FileSize, 1);
    Tag(0, true);
    Tag(2, true);
    w->MRemoveClick();
    EXPECT_EQ(Listed(), std::vector<std::string>{files[1]});
    EXPECT_EQ(w->TaggedCount(), 0);
    // Removing takes photos off the list only, so all three files must still exist, including the
    // two removed.
    for (const auto& f : files) EXPECT_TRUE(std::filesystem::exists(f)) << f;

    Answer(2);  // "-&Don't clear window"
    w->MClearClick();
    EXPECT_EQ(Listed().size(), 1u);
    Answer(1);
    w->MClearClick();
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(asked, (std::vector<std::string>{"Clear ON-HOLD?", "Clear ON-HOLD?"}));
    ExpectNormal();
}

TEST_F(OnHold, DatabaseEditorPreviewTipsAndDragOut) {
    std::vector<std::string> edited, previewed;
    OnHoldHooks.BatchDatabaseEdit = [&](TForm*, const std::vector<std::string>& files) {
        EXPECT_TRUE(Suspended());
        edited = files;
    };
    OnHoldHooks.ShowImagePreview = [&](const std::string& f, const std::string&) { previewed.push_back(f); };
    browser::TCoolListView* dragged = nullptr;
    // Starts true so that the copy drag below has to turn it false.
    bool draggedMove = true;
    OnHoldHooks.PrepareThumbnailDragOut = [&](browser::TCoolListView* view, TForm* owner, bool move,
                                              bool& go) {
        EXPECT_EQ(owner, w.get());
        dragged = view;
        draggedMove = move;
        go = true;
    };
    w->AddFiles(nullptr, Names(3, "/db/"));
    // Tagged last to first; the database editor still gets them in list order.
    Tag(2, true);
    Tag(0, true);
    w->TBTagsDBClick();
    EXPECT_EQ(edited, (std::vector<std::string>{"/db/IMG_0000.jpg", "/db/IMG_0002.jpg"}));

    // Preview goes by the selected photo and not by tags: photo 1 is selected but untagged.
    w->CoolListView1->SelectIndexOnly(1);
    w->MPreviewClick();
    EXPECT_EQ(previewed, std::vector<std::string>{"/db/IMG_0001.jpg"});
    // With nothing selected the click explains itself in a message and calls no preview, so the
    // count stays at 1.
    w->CoolListView1->SetItemSelected(1, false);
    Answer(1);  // "You need to select an image first..."
    w->MPreviewClick();
    EXPECT_EQ(previewed.size(), 1u);

    // The checked menu item stands for the full tips, so the first click turns simple hints on and
    // the second turns them off.
    EXPECT_TRUE(w->MTurnFilePropertiesTipOnOff->Checked());
    w->MTurnFilePropertiesTipOnOffClick();
    EXPECT_TRUE(w->CoolListView1->clvSimpleHints());
    w->MTurnFilePropertiesTipOnOffClick();
    EXPECT_FALSE(w->CoolListView1->clvSimpleHints());

    bool go = false;
    // The list's event is called directly in place of a mouse drag; dtCopy must arrive at the hook
    // as move = false, and the hook's go must come back here.
    w->CoolListView1->clvOnDropped(w->CoolListView1, browser::dtCopy, go);
    EXPECT_EQ(dragged, w->CoolListView1);
    EXPECT_FALSE(draggedMove);
    EXPECT_TRUE(go);
    ExpectNormal();
}

TEST_F(OnHold, PhotosComeOnHoldUntaggedInEveryNewWindow) {
    w->AddFiles(nullptr, Names(3, "/again/"));
    w->TBTagsOnClick();
    // Destroys the window while all three photos are tagged, which is the state the next window
    // must not inherit.
    w.reset();  // closed with its list
    // This window does not have the fixture's lookup, which does not matter here because only the
    // tags are checked.
    w = std::make_unique<TFZarnellOnHold>(nullptr);
    w->AddFiles(nullptr, Names(3, "/again/"));
    EXPECT_EQ(w->TaggedCount(), 0);
    EXPECT_FALSE(Tagged(0));
}

// Does without the fixture, since ShowOnHoldWindow makes the window itself and keeps it in the
// global FZarnellOnHold.
TEST(OnHoldWindow, OneAtATimeAndForgottenWhenClosed) {
    // The first form the application makes is its main form, whose close ends the program.
    if (!Application->MainForm()) Application->CreateForm<TForm>();
    // The one-window rule rests on this global, so the test is only meaningful if no earlier
    // window is left in it.
    ASSERT_EQ(FZarnellOnHold, nullptr);
    TFZarnellOnHold* first = ShowOnHoldWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ShowOnHoldWindow(), first) << "the open window takes the next photos";
    first->AddFiles(nullptr, {"/held/one.jpg"});
    first->Close();  // one photo: no question
    // The global is looked at only after messages have run, because a closed form may be freed
    // later than Close returns.
    Application->ProcessMessages();
    EXPECT_EQ(FZarnellOnHold, nullptr);
}

}  // namespace

// Shows the window with a few photos for a look (run with --gtest_also_run_disabled_tests
// --gtest_filter=*Look* under a display).
TEST(OnHoldWindowLook, DISABLED_ShowsTheWindow) {
    // This test stands outside the fixture, so it has to register the formats itself.
    formats::RegisterPictureFormats(formats::AllPictureClasses());
    testing_support::TempDir dir;
    std::vector<std::string> files;
    const char* colours[] = {"red", "orange", "gold", "green", "teal", "navy"};
    // The bound must match the six colours above. Even numbers become landscape pictures of 120x80
    // and odd ones portrait of 60x90.
    for (int i = 0; i < 6; ++i) {
        const std::string file = dir / ("Photo_" + std::to_string(i + 1) + ".jpg");
        testing_support::MakeWithImageMagick(
            {"-size", i % 2 ? "60x90" : "120x80", std::string("gradient:") + colours[i] + "-white", file});
        files.push_back(file);
    }
    TFZarnellOnHold* w = ShowOnHoldWindow();
    w->AddFiles(nullptr, files);
    w->CoolListView1->clvItemChecked(1, true, false);
    w->CoolListView1->clvItemChecked(2, true, false);
    w->UpdateTagCount();
    // 300 rounds of 20 ms keep the window on screen for at least six seconds while it still
    // handles input.
    for (int i = 0; i < 300; ++i) {
        Application->ProcessMessages();
        ::usleep(20000);
    }
    // Deleted directly instead of closed, so the question about several photos does not come up.
    delete w;
}
