// main_form_selection_test.cpp — the files list and the thumbnail view in step: Shift blocks in
// either direction, the block choices, the tag commands (also on an empty list), check marks
// both ways with the note for Shift, the scan line and the busy cursor.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>

#include "browser/list/cool_list_view.h"
#include "core/ui/check_list_box.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace mainwindow;

namespace {

// Any earlier folder of that name is wiped first, so leftover files cannot shift the indexes. The
// returned path ends in a slash, which lets callers append a file name directly.
std::string MakeFolder(const std::string& name, int files) {
    const std::string folder = QDir::tempPath().toStdString() + "/" + name + "/";
    QDir(QString::fromStdString(folder)).removeRecursively();
    QDir().mkpath(QString::fromStdString(folder));
    for (int i = 0; i < files; ++i) {
        // Two digits keep name order equal to index order, as in f02.jpg before f10.jpg.
        char n[16];
        std::snprintf(n, sizeof n, "f%02d.jpg", i);
        // The temporary stream closes the file at the end of the statement. One byte is enough,
        // because these tests use names and check marks, not pictures.
        std::ofstream(folder + n) << "x";
    }
    return folder;
}

// Each test calls Create first, because the number of files differs per test and SetUp makes no
// form. Answers to questions are queued on the responder before the action that asks them.
struct MainFormSelection : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    TFZarnell1* form = nullptr;
    // Read by the form through ShiftHeld, so a test can hold Shift without a keyboard.
    bool shift = false;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        // The options are shared by the whole program; resetting them keeps one test from changing
        // the next.
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
    }
    void TearDown() override {
        // Deleted before the checks, so failures reported while the form closes still count.
        delete form;
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(failures.empty()) << failures.front();
        // An answer left over means that an expected question was never asked.
        EXPECT_EQ(responder.Pending(), 0u);
    }
    void Create(int files) {
        // A folder of its own for each test: the thumbnail view keeps the check marks of a folder
        // it showed before.
        static int made = 0;
        const std::string folder =
            MakeFolder("selection-" + std::to_string(++made) + "-" + std::to_string(files), files);
        form = CreateMainForm({.parameters = {folder}, .settingsFolder = folder});
        // A fixed work area keeps the layout independent of the real screen.
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        form->ShiftHeld = [this] { return shift; };
        form->Show();
        // Startup advances through posted messages; the limit of five rounds keeps a stuck startup
        // from hanging the test.
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
        // The thumbnail view holds the same names (its folder scan is not run here).
        std::vector<std::string> names;
        for (int i = 0; i < form->LBFileNames->Items().Count(); ++i)
            names.push_back(folder + form->LBFileNames->Items()[i]);
        // Filled in list order, so one index means the same file on both sides.
        form->CoolListView1->FillItems(folder, names, {});
    }
    // The handler takes no index, so the row is selected before it is called. Shift is released
    // before the posted messages are delivered: only the click itself sees it held.
    void Click(int index, bool withShift) {
        shift = withShift;
        form->LBFileNames->SetItemIndex(index);
        form->LBFileNamesClick();
        shift = false;
        DeliverPostedMessages(form);
    }
    // A missing record also gives false, the same as an unchecked file. The order of the
    // conditions keeps a null record from being read.
    bool ViewTagged(int index) {
        browser::TclvFileData* record = nullptr;
        int dataIndex = -1;
        std::string name;
        return form->CoolListView1->GetItemFileData(index, record, dataIndex, name) && record &&
               record->State.Checked != 0;
    }
    std::vector<bool> ListTags() {
        std::vector<bool> tags;
        for (int i = 0; i < form->LBFileNames->Items().Count(); ++i)
            tags.push_back(form->LBFileNames->Checked(i));
        return tags;
    }
};

}  // namespace

TEST_F(MainFormSelection, ShiftBlocksInEitherDirectionFlipTheSameEightFiles) {
    Create(16);
    ASSERT_EQ(form->LBFileNames->Items().Count(), 16);
    ASSERT_EQ(form->CoolListView1->ItemCount(), 16);
    // The marks cover both ends of the block (5 and 12), its inside (8) and the row just past it
    // (13), which exposes a block that runs one too far. Both sides are set by hand so that they
    // start in step.
    for (int i : {5, 8, 12, 13}) form->LBFileNames->SetChecked(i, true);
    for (int i : {5, 8, 12, 13}) form->CoolListView1->clvItemChecked(i, true, false);
    const std::vector<bool> before = ListTags();

    // The first pass unchecks 5, 8 and 12 and checks 6, 7, 9, 10 and 11, so six marks remain with
    // 13. The second pass, clicked from the other end, brings back the original four.
    for (auto [from, to] : {std::pair{5, 12}, std::pair{12, 5}}) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        const std::vector<bool> start = ListTags();
        Click(from, false);
        // Queued before the Shift click, because the question is answered while that click runs.
        responder.Answer("TMultiAskMenu", 3);  // Flip CheckMarks
        Click(to, true);
        for (int i = 0; i < 16; ++i) {
            const bool inside = i >= 5 && i <= 12;
            EXPECT_EQ(form->LBFileNames->Checked(i), inside ? !start[i] : start[i]) << i;
            EXPECT_EQ(ViewTagged(i), form->LBFileNames->Checked(i)) << i;
        }
        EXPECT_FALSE(form->LBFileNames->MultiSelect());
    }
    // Flipped twice: as before.
    EXPECT_EQ(ListTags(), before);
    EXPECT_EQ(form->LSelected->Caption(), "Checked: 4");
}

TEST_F(MainFormSelection, CancelledBlockChangesNothing) {
    Create(16);
    Click(3, false);
    responder.Answer("TMultiAskMenu", 4);
    Click(6, true);
    EXPECT_EQ(ListTags(), std::vector<bool>(16, false));
    // The clicked row is recorded even though the block was cancelled: 6, not the earlier 3.
    EXPECT_EQ(form->LastClickedIndex, 6);
}

TEST_F(MainFormSelection, TagCommandsKeepListAndViewInStep) {
    Create(6);
    form->LBFileNames->SetChecked(1, true);
    form->CoolListView1->clvItemChecked(1, true, false);
    form->SBCheckFlipClick();
    // One of six was checked, so the flip leaves five.
    EXPECT_EQ(ListTags(), (std::vector<bool>{true, false, true, true, true, true}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ViewTagged(i), i != 1) << i;
    EXPECT_EQ(form->LSelected->Caption(), "Checked: 5");
    form->SBCheckAllClick();
    EXPECT_EQ(ListTags(), std::vector<bool>(6, true));
    form->SBCheckNoneClick();
    EXPECT_EQ(ListTags(), std::vector<bool>(6, false));
    EXPECT_FALSE(ViewTagged(0));
    EXPECT_EQ(form->LSelected->Caption(), "Checked: 0");
    // The Tags menu runs the same commands.
    form->MenuItem("CheckAllFiles1")->Click();
    EXPECT_EQ(ListTags(), std::vector<bool>(6, true));
    form->MenuItem("FlipAllCheckedFiles1")->Click();
    EXPECT_EQ(ListTags(), std::vector<bool>(6, false));
    // Everything is checked first, so that the uncheck command has marks to clear.
    form->MenuItem("CheckAllFiles1")->Click();
    form->MenuItem("UnCheckAllFiles1")->Click();
    EXPECT_EQ(form->LSelected->Caption(), "Checked: 0");
}

TEST_F(MainFormSelection, TagAllOnAnEmptyListChangesNothing) {
    Create(0);
    ASSERT_EQ(form->LBFileNames->Items().Count(), 0);
    form->SBCheckAllClick();
    form->SBCheckFlipClick();
    EXPECT_EQ(form->LSelected->Caption(), "Checked: 0");
}

TEST_F(MainFormSelection, CheckMarksTravelBothWays) {
    Create(4);
    form->LBFileNames->ToggleClickCheck(2);
    EXPECT_TRUE(ViewTagged(2));
    EXPECT_EQ(form->LSelected->Caption(), "Checked: 1");
    form->CoolListView1clvOnChecked(3, true);
    EXPECT_TRUE(form->LBFileNames->Checked(3));
    EXPECT_EQ(form->LSelected->Caption(), "Checked: 2");
    // Counted before any delivery, while the notes from both changes are still queued.
    EXPECT_GE(PostedMessageCount(form, msg::TaggedFilesHint), 2u);
    // With Shift held the check still changes that one file, then the note comes.
    shift = true;
    responder.Answer("TMultiAskMenu", 1);
    form->LBFileNames->ToggleClickCheck(0);
    shift = false;
    EXPECT_TRUE(ViewTagged(0));
    EXPECT_EQ(form->LSelected->Caption(), "Checked: 3");
    // TearDown then confirms that the queued answer was used.
    DeliverPostedMessages(form);
}

TEST_F(MainFormSelection, ClickSelectsInTheViewAndTheViewSelectsInTheList) {
    Create(5);
    Click(3, false);
    EXPECT_TRUE(form->CoolListView1->ItemSelected(3));
    EXPECT_EQ(form->CoolListView1->SelCount(), 1);
    form->CoolListView1->SelectIndexOnly(1);
    form->CoolListView1clvOnSelected();
    EXPECT_EQ(form->LBFileNames->ItemIndex(), 1);
}

TEST_F(MainFormSelection, ScanLineStartsTheListBelowIt) {
    Create(3);
    form->CoolListView1->clvOnScanning("f01.jpg", 1);
    EXPECT_TRUE(form->PScanning->Visible());
    // The index is zero-based but the caption counts from one, so 1 is shown as [2].
    EXPECT_EQ(form->LScanning->Caption(), "Scan: [2] - f01.jpg");
    EXPECT_TRUE(form->LFiles->Font().Style() & fsBold);
    EXPECT_EQ(form->LBFileNames->Top(), form->PScanning->Top() + form->PScanning->Height() + 4);
    form->CoolListView1->clvOnScanningDone(form->CoolListView1);
    EXPECT_FALSE(form->PScanning->Visible());
    EXPECT_FALSE(form->LFiles->Font().Style() & fsBold);
    // With the scan line hidden, the list sits directly under the panel, without the gap of 4.
    EXPECT_EQ(form->LBFileNames->Top(), form->xpPFiles->Top() + form->xpPFiles->Height());
}

TEST_F(MainFormSelection, BusyCursorIsRestored) {
    Create(1);
    // The cursor belongs to the shared screen object, so the test sets a known start and puts it
    // back at the end.
    Screen->SetCursor(crDefault);
    form->CoolListView1clvOnLengthyOperationStart();
    EXPECT_EQ(Screen->Cursor(), crAppStart);
    form->CoolListView1clvOnLengthyOperationEnd();
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // With none saved, the end leaves the cursor alone.
    Screen->SetCursor(crHourGlass);
    // This end has no matching start; restoring the value saved earlier would wrongly give
    // crDefault.
    form->CoolListView1clvOnLengthyOperationEnd();
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    Screen->SetCursor(crDefault);
}
