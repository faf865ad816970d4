// drop_state_test.cpp — the drop-acceptance stack (an empty stack refuses, a destroyed window
// changes nothing), the folding of fast tree selections, and the temporary files of drops.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "mainwindow/model/drop_state.h"
#include "mainwindow/model/drop_temp_files.h"

using namespace mainwindow;

// Tests the state behind drag and drop: whether drops are accepted, which tree selections lead to
// a load, and which temporary files still have to be deleted. DropStateStack saves and restores a
// value and passes changes on through callbacks, until the window is marked as destroyed.
// TreeSelectionLoads collects selections that arrive while a load is running. DragTempList
// remembers files over several drags but can also take back those of the latest one, which depends
// on BeginDrag being called before each drag.
TEST(DropState, PushAndPopRestoreAndAnEmptyStackRefuses) {
    DropStateStack stack;
    std::vector<int> applied;
    stack.ApplyToWindowAndTree = [&](std::uint8_t s) { applied.push_back(s); };
    EXPECT_EQ(stack.Push(), 1);
    stack.SetDropAcceptance(0);
    EXPECT_EQ(stack.Push(), 0);
    EXPECT_EQ(stack.Pop(), 0);
    EXPECT_EQ(stack.Pop(), 1);
    EXPECT_EQ(stack.Acceptance(), 1);
    // One pop too many: drops are refused, not accepted by accident.
    EXPECT_EQ(stack.Pop(), 0);
    EXPECT_EQ(stack.Acceptance(), 0);
    // Only changes reach the callback, not pushes: 0 from setting it, 0 and 1 from the two
    // matching pops, and 0 from the pop on the empty stack.
    EXPECT_EQ(applied, (std::vector<int>{0, 0, 1, 0}));
}

TEST(DropState, AfterDestructionNothingChanges) {
    DropStateStack stack;
    int calls = 0;
    stack.ApplyToWindowAndTree = [&](std::uint8_t) { ++calls; };
    stack.ApplyToWindow = [&](std::uint8_t) { ++calls; };
    // This push comes before the window is destroyed, so one saved value is on the stack from here
    // on.
    stack.Push();
    stack.MarkDestroyed();
    stack.SetDropAcceptance(0);
    stack.SetWindowDropAcceptance(0);
    stack.Pop();
    stack.Push();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(stack.Acceptance(), 1);
    // The later pop and push had no effect, so the depth is still that of the first push.
    EXPECT_EQ(stack.Depth(), 1u);
}

TEST(DropState, FiveFastTreeSelectionsLoadTheFirstAndTheLast) {
    TreeSelectionLoads loads;
    int runs = 0;
    // Declared as std::function and not auto, because the lambda passes itself on to Selected and
    // needs a name that is already declared.
    std::function<void()> load = [&] {
        ++runs;
        // While the first load runs, four more folders are clicked.
        if (runs != 1) return;
        // These selections arrive inside the running load, so they only join the pending list and
        // start nothing themselves.
        for (const char* p : {"/b/", "/c/", "/d/", "/e/"}) loads.Selected(true, p, load);
        EXPECT_EQ(loads.Pending().size(), 4u);
    };
    loads.Selected(true, "/a/", load);
    // One more load follows for all four waiting folders, so five selections cost two loads and
    // not five.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(loads.Depth(), 0);
    EXPECT_TRUE(loads.Pending().empty());
    // The reload message (no node) always loads; a blocked load does nothing.
    loads.Selected(false, "", load);
    EXPECT_EQ(runs, 3);
    // Any load stays blocked while this counter is set, even with no other load running.
    loads.BlockCounter = 1;
    loads.Selected(true, "/f/", load);
    EXPECT_EQ(runs, 3);
}

TEST(DropTempFiles, TwoPhotosOfOneNameGetTwoFilesAndTheListDeletesThem) {
    const std::string folder = QDir::tempPath().toStdString() + "/drop-temp/";
    // Files left by an earlier run would take the plain name, and the first photo would then be
    // numbered as well.
    QDir(QString::fromStdString(folder)).removeRecursively();
    QDir().mkpath(QString::fromStdString(folder));
    // The file is created at once and not just named; that is how the second call finds the name
    // taken and adds "(2)" before the extension.
    const std::string first = CreateDropTempFile(folder, "photo.jpg");
    const std::string second = CreateDropTempFile(folder, "photo.jpg");
    EXPECT_EQ(first, folder + "~S_photo.jpg");
    EXPECT_EQ(second, folder + "~S_photo (2).jpg");
    EXPECT_EQ(CreateDropTempFile(folder + "missing/", "x.jpg"), "");
    DragTempList list;
    list.Add(first);
    list.Add(second);
    list.Add(first);
    // The first file was added twice but is kept once, so deleting does not meet the same path
    // again.
    EXPECT_EQ(list.Files().size(), 2u);
    list.DeleteAll();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(first)));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(second)));
    EXPECT_TRUE(list.Files().empty());
}

TEST(DropTempFiles, ADiscardedDragTakesOnlyItsOwnFilesAway) {
    const std::string folder = QDir::tempPath().toStdString() + "/drop-discard/";
    QDir(QString::fromStdString(folder)).removeRecursively();
    QDir().mkpath(QString::fromStdString(folder));
    const auto exists = [](const std::string& f) { return QFileInfo::exists(QString::fromStdString(f)); };
    DragTempList list;
    list.BeginDrag();
    const std::string earlier = CreateDropTempFile(folder, "landed.jpg");
    list.Add(earlier);  // a drop that landed: its target may still be reading it
    // Starts a new group: the earlier file stays in the full list but no longer belongs to the
    // current drag.
    list.BeginDrag();
    const std::string first = CreateDropTempFile(folder, "a.jpg");
    const std::string second = CreateDropTempFile(folder, "a.jpg.txt");
    list.Add(first);
    list.Add(second);
    list.Add(first);
    // The files of the drag keep the order in which they were added, and the repeated one appears
    // once.
    EXPECT_EQ(list.FilesOfThisDrag(), (std::vector<std::string>{first, second}));
    list.DiscardThisDrag();
    EXPECT_FALSE(exists(first));
    EXPECT_FALSE(exists(second));
    EXPECT_TRUE(exists(earlier));
    // Discarding also takes the files out of the full list, so only the landed file is left for
    // the final deletion.
    EXPECT_EQ(list.Files(), std::set<std::string>{earlier});
    EXPECT_TRUE(list.FilesOfThisDrag().empty());
    // A second discard has nothing left to take.
    list.DiscardThisDrag();
    EXPECT_TRUE(exists(earlier));
    // DeleteAll ignores the grouping by drag, which makes it the step that finally removes the
    // landed file.
    list.DeleteAll();
    EXPECT_FALSE(exists(earlier));
}
