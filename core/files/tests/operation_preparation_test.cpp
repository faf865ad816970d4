// operation_preparation_test.cpp — finding and closing the players that hold a file operation's
// files, and the current-or-checked question.
#include "core/files/operation_preparation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/file_operation_hooks.h"
#include "core/ui/check_list_box.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"

using namespace core;

namespace {

// Open windows as the main window would list them; closing one records its file.
class PlayerFake {
public:
    // The hooks are global and capture this, so the object must stay in place while they are
    // installed. Windows can be filled in afterwards, because the list is built anew on each call.
    PlayerFake() {
        MainWindowHooks.ListPlayerWindows = [this] {
            std::vector<PlayerWindowRef> out;
            for (std::size_t i = 0; i < windows.size(); ++i) {
                // Closed windows stay in the vector and are only skipped here. Nothing is erased,
                // so the index held by each close callback stays right.
                if (windows[i].closed) continue;
                PlayerWindowRef ref;
                ref.kind = windows[i].gif ? PlayerWindowRef::Gif : PlayerWindowRef::Movie;
                ref.file = windows[i].file;
                ref.moviePlaying = !windows[i].gif;
                // Captures the index by value, since the loop variable is gone by the time the
                // callback runs.
                ref.close = [this, i] {
                    windows[i].closed = true;
                    closed.push_back(windows[i].file);
                };
                out.push_back(ref);
            }
            return out;
        };
        // Packs two facts into one number: a reset that keeps adds 100, any other adds 1. A total
        // of 1 therefore means exactly one reset without keeping.
        MainWindowHooks.ResetMediaPlayer = [this](bool keep) { mediaResets += keep ? 100 : 1; };
    }
    // Clears the global hooks, which would otherwise call into a destroyed object in the next
    // test.
    ~PlayerFake() { MainWindowHooks = {}; }
    struct Window {
        bool gif;
        std::string file;
        bool closed = false;
    };
    std::vector<Window> windows;
    // Holds the files in the order in which they were closed.
    std::vector<std::string> closed;
    int mediaResets = 0;
};

// Turns a failure reported by the modal responder into a failure of the running test.
struct Responder : TModalResponder {
    Responder() {
        OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
};

TEST(OperationPreparation, PathsMatchExactlyAndFoldersOnWholeNames) {
    EXPECT_TRUE(PathIsInFolder("/p/album/a.gif", "/p/album/"));
    EXPECT_TRUE(PathIsInFolder("/p/album/sub/a.gif", "/p/album"));
    // "/p/album" is a plain text prefix of "/p/album2/a.gif", so matching must stop at a path
    // separator.
    EXPECT_FALSE(PathIsInFolder("/p/album2/a.gif", "/p/album"));
    EXPECT_FALSE(PathIsInFolder("/P/ALBUM/a.gif", "/p/album/"));

    PlayerFake fake;
    fake.windows = {{true, "/p/A.gif"}, {true, "/p/a.gif"}, {false, "/p/movie.mov"}};
    // Each name is followed by "*", the last one too. The names differ only in case and count as
    // two files.
    EXPECT_EQ(ListGifPlayerFiles(), "/p/A.gif*/p/a.gif*");
    EXPECT_EQ(ListMoviePlayerFiles(), "/p/movie.mov*");
    CloseGifPlayerWindows("/p/a.gif");
    EXPECT_EQ(fake.closed, std::vector<std::string>{"/p/a.gif"});
    // An empty name closes the GIF windows still open, but leaves the movie window alone.
    CloseGifPlayerWindows("");
    EXPECT_EQ(CountGifPlayerWindows(), 0);
    EXPECT_EQ(CountMoviePlayerWindows(), 1);
}

TEST(OperationPreparation, FolderModeClosesPlayersBelowTheFolder) {
    Responder responder;
    PlayerFake fake;
    fake.windows = {{true, "/p/album/sub/a.gif"}, {true, "/p/other/b.gif"}, {false, "/p/album/m.mov"}};
    // One answer is queued for each question, GIF players first, so the order of these two lines
    // matters. The GIF under /p/other must stay open.
    responder.Answer("TMultiAskMenu", 1);  // close the GIF players
    responder.Answer("TMultiAskMenu", 1);  // close the movie players
    bool proceed = false, currentOnly = true;
    int count = 0, last = 0, index = 0;
    CloseViewersBeforeFileOperation(true, "/p/album/", false, {}, nullptr, false, nullptr, count, last, index,
                                    "Rename", proceed, currentOnly);
    EXPECT_TRUE(proceed);
    EXPECT_EQ(fake.closed, (std::vector<std::string>{"/p/album/sub/a.gif", "/p/album/m.mov"}));
    EXPECT_EQ(fake.mediaResets, 1);  // stopped, volume not kept
}

TEST(OperationPreparation, RefusingToCloseStopsTheOperation) {
    Responder responder;
    PlayerFake fake;
    fake.windows = {{true, "/p/a.gif"}};
    TStringList list;
    list.Add("/p/a.gif");
    responder.Answer("TMultiAskMenu", 2);  // Cancel
    // Starts as true, so the false expected below can only come from the refused question.
    bool proceed = true, currentOnly = false;
    int count = 0, last = 0, index = 0;
    CloseViewersBeforeFileOperation(false, "/p/", false, {}, nullptr, true, &list, count, last, index,
                                    "Delete", proceed, currentOnly);
    EXPECT_FALSE(proceed);
    EXPECT_TRUE(fake.closed.empty());
    EXPECT_EQ(fake.mediaResets, 0);
}

TEST(OperationPreparation, CurrentOrCheckedQuestion) {
    Responder responder;
    TCheckListBoxFix box(nullptr);
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) box.Items().Add(n);
    // The current file is b.jpg, which is not checked in either half of the test, so current and
    // checked files cannot be confused.
    box.SetItemIndex(1);
    std::vector<bool> checked;
    bool proceed = false, currentOnly = false;
    int index = 0, last = 0;
    // Nothing checked: the current file alone, no question.
    EXPECT_EQ(
        AskCurrentOrCheckedFiles(&box, index, last, "Move", proceed, checked, kAskFileOperation, currentOnly),
        0);
    EXPECT_TRUE(proceed);
    EXPECT_TRUE(currentOnly);
    // -1 stands for no checked file.
    EXPECT_EQ(last, -1);

    box.SetChecked(0, true);
    box.SetChecked(2, true);
    struct Case {
        int button;
        bool proceed, currentOnly;
    };
    // Button 1 goes on with the current file alone, button 2 with the checked files, and button 3
    // stops.
    for (const Case c : {Case{1, true, true}, Case{2, true, false}, Case{3, false, false}}) {
        SCOPED_TRACE(c.button);
        responder.Answer("TMultiAskMenu", c.button);
        currentOnly = false;
        // The return value is the number of checked files. It is 2 whichever button is pressed,
        // even when the operation is stopped.
        EXPECT_EQ(AskCurrentOrCheckedFiles(&box, index, last, "Move", proceed, checked, kAskFileOperation,
                                           currentOnly),
                  2);
        EXPECT_EQ(proceed, c.proceed);
        // After a stop, currentOnly is not compared.
        if (c.proceed) {
            EXPECT_EQ(currentOnly, c.currentOnly);
        }
        EXPECT_EQ(index, 1);
        // Index of the last checked entry, c.jpg, while index above is that of the current one.
        EXPECT_EQ(last, 2);
        EXPECT_EQ(checked, (std::vector<bool>{true, false, true}));
    }
}

}  // namespace
