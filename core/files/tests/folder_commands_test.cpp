// folder_commands_test.cpp — making, renaming and deleting folders, and the silent delete that
// must never leave the folder it was given.
#include "core/files/folder_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/files/file_operation_hooks.h"
#include "platform/os/file_queries.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

using namespace core;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

// Runs the folder commands on real files in a temporary directory and then looks at the disk, the
// return value and the reported renames. Dialogs never wait for a user: a test queues its answers
// in the responder before the call, in the order the dialogs will open. Renames and deletes reach
// the tests through a global hook that SetUp points at the fixture's own list. TearDown detaches
// that hook and checks that no queued answer is left over.
class FolderCommands : public testing::Test {
protected:
    void SetUp() override {
        // A failure inside the responder would otherwise go unnoticed by gtest, so it is turned
        // into a test failure with its message.
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        NotifyRenamedItemsHook = [this](int mode, int kind, const std::vector<std::string>&,
                                        const std::string& n, const std::string& o) {
            // One string per call: mode, kind, old name, ">", new name. Mode 0 and kind 2 with old
            // "/t/album/" and an empty new name give "02/t/album/>".
            notified.push_back(std::to_string(mode) + std::to_string(kind) + o + ">" + n);
        };
    }
    void TearDown() override {
        // The hook is global and its lambda holds `this`, so it must not outlive the fixture.
        NotifyRenamedItemsHook = nullptr;
        // An answer still queued means that a dialog the test counted on did not open.
        EXPECT_EQ(responder.Pending(), 0u);
    }
    TModalResponder responder;
    TempDir dir;
    std::vector<std::string> notified;
};

TEST_F(FolderCommands, SilentDeleteNeverFollowsLinks) {
    dir.Write("outside/keep.jpg", "keep");
    dir.Write("victim/a.jpg", "a");
    dir.Write("victim/sub/b.jpg", "b");
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "victim/link-to-folder").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "outside/keep.jpg").c_str(), (dir / "victim/sub/link-to-file").c_str()), 0);
    EXPECT_TRUE(DeleteFolderTree(dir / "victim/", true));
    EXPECT_FALSE(os::DirectoryExists(dir / "victim"));
    // The links themselves went with the folder, but what they pointed to must still be there.
    EXPECT_EQ(ReadText(dir / "outside/keep.jpg"), "keep");
}

TEST_F(FolderCommands, SilentDeleteWithoutRecursionKeepsSubFolders) {
    dir.Write("v/a.jpg", "a");
    dir.Write("v/sub/b.jpg", "b");
    // False here does not mean that nothing happened: the folder's own file is gone, and the
    // folder stays because "sub" is still in it.
    EXPECT_FALSE(DeleteFolderTree(dir / "v", false));
    EXPECT_FALSE(os::FileExists(dir / "v/a.jpg"));
    EXPECT_EQ(ReadText(dir / "v/sub/b.jpg"), "b");
}

TEST_F(FolderCommands, SilentDeleteRefusesRootHomeAndMountPoints) {
    dir.Write("home-marker", "x");  // HOME is the test's private root
    // "/proc" comes with and without its final slash, since both spellings must be recognised as
    // the same mount point.
    for (const std::string& f :
         {std::string("/"), os::HomeFolder(), std::string("/proc"), std::string("/proc/")}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(IsProtectedFolder(f));
        EXPECT_FALSE(DeleteFolderTree(f, true));
    }
    EXPECT_TRUE(os::DirectoryExists(os::HomeFolder()));
    EXPECT_FALSE(IsProtectedFolder(dir / "anything"));
    // A link in the folder's place is not emptied either.
    dir.Write("real/keep.jpg", "keep");
    ASSERT_EQ(::symlink((dir / "real").c_str(), (dir / "alias").c_str()), 0);
    EXPECT_FALSE(DeleteFolderTree(dir / "alias", true));
    EXPECT_EQ(ReadText(dir / "real/keep.jpg"), "keep");
}

TEST_F(FolderCommands, DeleteByMaskTakesMatchingFilesOnly) {
    dir.Write("out/a.tmp", "");
    dir.Write("out/b.tmp", "");
    dir.Write("out/c.jpg", "");
    // A folder whose name fits the mask shows that the match is limited to files.
    dir.MakeDir("out/d.tmp");
    DeleteFilesByMask(dir / "out/*.tmp");
    EXPECT_FALSE(os::FileExists(dir / "out/a.tmp"));
    EXPECT_FALSE(os::FileExists(dir / "out/b.tmp"));
    EXPECT_TRUE(os::FileExists(dir / "out/c.jpg"));
    EXPECT_TRUE(os::DirectoryExists(dir / "out/d.tmp"));
}

TEST_F(FolderCommands, CreateSubFolder) {
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"New"}));
    EXPECT_TRUE(CreateSubFolderWithPrompt(dir.Path()));
    EXPECT_TRUE(os::DirectoryExists(dir / "New"));
    // The same name again fails with the list of causes.
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"New"}));
    responder.Answer("TMultiAskMenu", 1);
    EXPECT_FALSE(CreateSubFolderWithPrompt(dir.Path()));
    // Cancel returns false like the failure above, but no message is queued for it, so an error
    // box would fail the test.
    responder.Answer("InputQuery", TModalAnswer(mrCancel));
    EXPECT_FALSE(CreateSubFolderWithPrompt(dir.Path()));
}

TEST_F(FolderCommands, RenameFolderNeverReplacesAFolder) {
    dir.Write("a/x.jpg", "x");
    dir.Write("b/y.jpg", "y");
    responder.Answer("TMultiAskMenu", 1);  // the error message
    EXPECT_FALSE(RenameFolderWithPrompt(dir / "a/", dir / "b/"));
    EXPECT_EQ(ReadText(dir / "b/y.jpg"), "y");
    // A refused rename must not be reported, or listeners would act on a name change that did not
    // take place.
    EXPECT_TRUE(notified.empty());
    EXPECT_TRUE(RenameFolderWithPrompt(dir / "a/", dir / "c/"));
    EXPECT_EQ(ReadText(dir / "c/x.jpg"), "x");
    // The folders were passed with a final slash and are reported without one.
    EXPECT_EQ(notified, std::vector<std::string>{"00" + (dir / "a") + ">" + (dir / "c")});
}

TEST_F(FolderCommands, DeleteFolderAnswers) {
    dir.Write("album/a.jpg", "a");
    // Skip & View shows the list and deletes nothing.
    responder.Answer("TMultiAskMenu", 1);  // Yes, delete
    responder.Answer("TMultiAskMenu", 3);  // Skip & View Files
    responder.Answer("TFListBox", mrOk);
    EXPECT_FALSE(DeleteFolderWithPrompt(dir / "album/", nullptr));
    EXPECT_TRUE(os::FileExists(dir / "album/a.jpg"));
    // The root folder is listed, then refused.
    responder.Answer("TMultiAskMenu", 1);
    responder.Answer("TMultiAskMenu", 1);
    responder.Answer("TMultiAskMenu", 1);  // the root message
    EXPECT_FALSE(DeleteFolderWithPrompt("/", nullptr));
    // Delete Folder Now: into the trash, with the folder reported.
    responder.Answer("TMultiAskMenu", 1);
    responder.Answer("TMultiAskMenu", 1);
    EXPECT_TRUE(DeleteFolderWithPrompt(dir / "album", nullptr));
    EXPECT_FALSE(os::DirectoryExists(dir / "album"));
    // Here it is the other way round: the folder was passed without a final slash and is reported
    // with one. The empty new name after ">" goes with a delete.
    EXPECT_EQ(notified, std::vector<std::string>{"02" + (dir / "album/") + ">"});
}

TEST_F(FolderCommands, OnlyTheFirstDroppedItemIsRead) {
    dir.Write("a.jpg", "a");
    dir.Write("b.jpg", "b");
    TStringList names;
    std::string first;
    // "b.jpg" exists and "c.jpg" does not; neither may reach the list, so being on disk is not
    // what decides.
    GetDroppedFileNames({dir / "a.jpg", dir / "b.jpg", dir / "c.jpg"}, names, first);
    EXPECT_EQ(names.ToVector(), std::vector<std::string>{dir / "a.jpg"});
    EXPECT_EQ(first, dir / "a.jpg");
}

}  // namespace
