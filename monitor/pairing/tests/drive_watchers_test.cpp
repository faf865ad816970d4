// drive_watchers_test.cpp — the watchers per root over fake watchers: the drive list, a drive that
// cannot be watched, the user's uncheck question, Start and Stop, watch errors, drives that arrive
// and leave, and the events routed into the pairing with the root's file system.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/ui/question_dialog.h"
#include "monitor/pairing/drive_watchers.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/modal_runner.h"

namespace monitor {
namespace {

// Removes only the space character; line breaks and other whitespace stay. Expected dialog texts
// go through it because Expect strips the spaces from the captured text, so both sides must be
// reduced alike.
std::string Blankless(std::string text) {
    std::erase(text, ' ');
    return text;
}

// A watcher that touches no file system: a test plays the drive by calling the stored events
// itself. The failure flag is held by pointer and read at each switch-on, so a test can change the
// outcome after the watcher was made. Switching off always succeeds.
struct FakeWatcher : IDirectoryWatcher {
    FakeWatcher(bool* fail, WatcherEvents e) : failing(fail), events(std::move(e)) {}
    bool SetActive(bool on) override {
        if (on && *failing) return active = false;
        active = on;
        return true;
    }
    bool Active() const override { return active; }
    bool* failing;
    bool active = false;
    WatcherEvents events;
};

class DriveWatchersTest : public ::testing::Test {
protected:
    // Services() runs while the fixture is still being built; its lambdas capture the fixture and
    // use members declared above watchers, which therefore exist already.
    DriveWatchersTest() : pairing(PairingServicesForTest()), watchers(pairing, Services()) {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    PairingServices PairingServicesForTest() {
        PairingServices s;
        // A fixed clock: the fraction .5 is half a day, which gives the 12:00:00 stamp expected in
        // the memo.
        s.now = [] { return 46000.5; };
        s.isWatchedFile = [](const std::string& p) { return os::EndsWithNoCase(p, ".jpg"); };
        // Every photo here is the same file wherever it lies (a move keeps size and time).
        s.factsOf = [](const std::string&, WatchKind) {
            return std::optional<FileFacts>(FileFacts{.size = 7});
        };
        return s;
    }
    DriveWatcherServices Services() {
        DriveWatcherServices s;
        s.makeWatcher = [this](WatchKind kind, const std::string& root, WatcherEvents e) {
            // Indexing the map inserts false for a root no test has mentioned, so watchers work
            // unless told to fail. Map entries don't move when others are added, which keeps the
            // pointer valid.
            auto w = std::make_unique<FakeWatcher>(&failing[root], std::move(e));
            // Only a borrowed pointer is kept, as ownership goes to the caller. Making a watcher
            // again for the same root and kind replaces the entry.
            made[{root, kind}] = w.get();
            return w;
        };
        // Searching from position 0 makes this a prefix test: /media/u/CARD/ lies on file system
        // 2, /home/u/ on 1. Neither is 0, which would mean unknown and pair with any.
        s.deviceOf = [](const std::string& root) { return root.rfind("/media/", 0) == 0 ? 2u : 1u; };
        s.listChanged = [this] { ++changes; };
        s.driveArrived = [this](const std::string& r) { arrived.push_back(r); };
        s.driveRemoved = [this](const std::string& r) { removed.push_back(r); };
        return s;
    }
    // The root must be spelled with its closing slash; a key that was never made yields null.
    FakeWatcher* W(const std::string& root, WatchKind kind) { return made[{root, kind}]; }
    std::vector<bool> Checks() const {
        std::vector<bool> c;
        for (const auto& item : watchers.Items()) c.push_back(item.checked);
        return c;
    }
    // The caption and short text of the next question, answered with `button`.
    std::shared_ptr<std::string> Expect(int button) {
        // The text is filled in only when the dialog is shown, after Expect has returned. Sharing
        // it with the lambda keeps it alive even where the test drops the result.
        auto text = std::make_shared<std::string>();
        responder.Answer("TMultiAskMenu", TModalAnswer(button, [text](TForm& f) {
                             auto& m = dynamic_cast<core::TMultiAskMenu&>(f);
                             // The dialog lets long paths break at their slashes; compare without blanks.
                             *text = m.Caption() + "|" + m.MAskShort->Caption();
                             std::erase(*text, ' ');
                         }));
        return text;
    }

    // Order matters here: members are destroyed from the bottom up, so watchers goes while the
    // pairing it refers to and the flags its fakes point at still exist.
    TModalResponder responder;
    std::map<std::string, bool> failing;
    std::map<std::pair<std::string, WatchKind>, FakeWatcher*> made;
    int changes = 0;
    std::vector<std::string> arrived, removed;
    TRenamePairing pairing;
    TDriveWatchers watchers;
};

TEST_F(DriveWatchersTest, EveryRootGetsTwoWatchersAndOneThatFailsStaysUnchecked) {
    failing["/mnt/nas/"] = true;
    watchers.Init({"/home/u", "/media/u/CARD/", "/mnt/nas/"});
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(watchers.WatchedRoots(), (std::vector<std::string>{"/home/u/", "/media/u/CARD/"}));
    EXPECT_TRUE(W("/home/u/", WatchKind::File)->active);
    EXPECT_TRUE(W("/home/u/", WatchKind::Folder)->active);
    EXPECT_FALSE(W("/mnt/nas/", WatchKind::File)->active);
    EXPECT_FALSE(W("/mnt/nas/", WatchKind::Folder)->active);
    // One notification covers the whole list, not one for each of the three roots.
    EXPECT_EQ(changes, 1);
}

TEST_F(DriveWatchersTest, EventsReachThePairingWithTheirRootsFileSystem) {
    watchers.Init({"/home/u/", "/media/u/CARD/"});
    pairing.Remember({{"/media/u/CARD/DCIM/IMG_1.jpg", FileFacts{.size = 7}}});  // the start's scan saw it
    // The remembered size 7 equals what factsOf gives for the added file, the names match and the
    // devices are 2 and 1, so this removal and the next addition become one pair.
    W("/media/u/CARD/", WatchKind::File)->events.removed("/media/u/CARD/DCIM/IMG_1.jpg");
    W("/home/u/", WatchKind::File)->events.added("/home/u/p/IMG_1.jpg", false);
    W("/home/u/", WatchKind::File)->events.renamed("/home/u/p/a.jpg", "/home/u/p/b.jpg");
    W("/home/u/", WatchKind::Folder)->events.renamed("/home/u/Trip", "/home/u/Trip 2");
    W("/home/u/", WatchKind::Folder)->events.removed("/home/u/Old");
    W("/home/u/", WatchKind::Folder)->events.added("/home/u/x/Old", false);  // same file system: no pair
    W("/home/u/", WatchKind::File)->events.notify("Added", "/home/u/p/IMG_1.jpg");
    EXPECT_EQ(pairing.Pairs(), (std::vector<RenamePair>{
                                   {"/media/u/CARD/DCIM/IMG_1.jpg", "/home/u/p/IMG_1.jpg", WatchKind::File},
                                   {"/home/u/p/a.jpg", "/home/u/p/b.jpg", WatchKind::File},
                                   {"/home/u/Trip/", "/home/u/Trip 2/", WatchKind::Folder}}));
    // The card's removal was used up by its pair; what still waits is /home/u/Old, whose namesake
    // arrived on the same device 1.
    ASSERT_EQ(pairing.Removals().size(), 1u);
    EXPECT_EQ(pairing.Removals()[0].device, 1u);
    EXPECT_EQ(pairing.Memo().back(), "[12:00:00] Added:\t/home/u/p/IMG_1.jpg");
    // A watch that breaks down leaves its drive unchecked.
    W("/media/u/CARD/", WatchKind::Folder)->events.error();
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false}));
    // The error came from the folder watcher alone, yet the root's file watcher is stopped as
    // well.
    EXPECT_FALSE(W("/media/u/CARD/", WatchKind::File)->active);
}

TEST_F(DriveWatchersTest, UncheckingAsksAndADriveThatCannotBeWatchedIsReported) {
    watchers.Init({"/home/u/", "/media/u/CARD/"});
    auto keep = Expect(1);
    watchers.UserToggled(1, false);  // Keep Monitoring
    EXPECT_EQ(*keep,
              Blankless("Monitoring drive...|If you STOP monitoring drive /media/u/CARD/, then K7 - Tolvaro "
                        "may not be able to update it's internal components."));
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true}));
    EXPECT_TRUE(W("/media/u/CARD/", WatchKind::File)->active);
    Expect(2);
    watchers.UserToggled(1, false);  // Stop Monitoring
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(W("/media/u/CARD/", WatchKind::Folder)->active);
    // The flag is shared by both watchers of the root, so the next attempt to check it fails until
    // the flag is cleared below.
    failing["/media/u/CARD/"] = true;
    auto cannot = Expect(1);
    watchers.UserToggled(1, true);
    EXPECT_EQ(*cannot,
              Blankless("Cannot monitor drive /media/u/CARD/|Drive /media/u/CARD/ can NOT be monitored for "
                        "renamed or moved files or folders."));
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false}));
    failing["/media/u/CARD/"] = false;
    watchers.UserToggled(1, true);
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true}));
    // Each of the three queued answers was used, so every expected dialog really appeared.
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(DriveWatchersTest, StopAsksFirstAndStartWatchesEveryDriveAgain) {
    watchers.Init({"/home/u/", "/media/u/CARD/"});
    Expect(1);  // Keep Monitoring All Drives
    watchers.StopAll();
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true}));
    auto stop = Expect(2);
    watchers.StopAll();
    // Only the caption, the part before the bar, is compared.
    EXPECT_EQ(stop->substr(0, stop->find('|')), Blankless("Should stay running..."));
    EXPECT_EQ(Checks(), (std::vector<bool>{false, false}));
    EXPECT_TRUE(watchers.WatchedRoots().empty());
    watchers.StartAll();
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true}));
}

TEST_F(DriveWatchersTest, DrivesThatArriveAndLeaveFollowTheMountTable) {
    watchers.Init({"/home/u/"});
    watchers.AddToList({"/media/u/CARD/"});
    EXPECT_EQ(watchers.WatchedRoots(), (std::vector<std::string>{"/home/u/", "/media/u/CARD/"}));
    // The root given to Init is not reported as an arrival; only the added one is.
    EXPECT_EQ(arrived, (std::vector<std::string>{"/media/u/CARD/"}));
    watchers.RemoveFromList({"/media/u/CARD/"});
    EXPECT_EQ(removed, (std::vector<std::string>{"/media/u/CARD/"}));
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false}));  // listed, not watched
    // The card comes again: fresh watchers, the same place in the list.
    FakeWatcher* before = W("/media/u/CARD/", WatchKind::File);
    // Given without its slash, the path still finds the listed entry, so the list stays at two
    // items.
    watchers.AddToList({"/media/u/CARD"});
    EXPECT_NE(W("/media/u/CARD/", WatchKind::File), before);
    EXPECT_EQ(watchers.Items().size(), 2u);
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true}));
    // Init accounts for one change, and the add, the removal and the second add for the other
    // three.
    EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace monitor
