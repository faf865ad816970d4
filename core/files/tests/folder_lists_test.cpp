// folder_lists_test.cpp — folder scans into the file lists (kinds, folders, companions, links,
// recursion, roots), the services the scans ask of later windows, the slow-drive question and the
// folder signature.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/base/record_checksum.h"
#include "core/files/folder_lists.h"
#include "core/files/tests/files_test_support.h"
#include "core/ui/question_dialog.h"
#include "platform/os/mounts.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

using namespace core;
using testing_support::TempDir;

namespace {

// Scans small trees on disk and checks what ends up in the file lists for the various flags,
// folder modes and recursion depths. One struct owns the output lists of a scan and turns them
// into sets of relative names, so the order in which the disk returns entries does not matter.
// Later tests replace the global service hooks with recorders, run the code that calls them, and
// put a default set back before their local variables go away. Dialogs are answered by a responder
// that presses buttons in place of a user.
struct Scan {
    TStringList names, rejected, links;
    TList dates, sizes;
    bool isRoot = false;
    bool abort = false;
    int count = 0;

    void Run(const std::string& folder, std::uint16_t flags, std::uint8_t folderMode, std::uint8_t recursion,
             const TScanCallback& callback = {}) {
        // The positional form takes the lists in the order rejected, sizes, dates, links, names;
        // the request form further down takes names, dates, sizes, links, rejected. Several of
        // them share a type, so a swap would still compile.
        ScanFolderIntoLists(true, folder, abort, 0, isRoot, flags, folderMode, rejected, sizes, dates, links,
                            names, callback, recursion, count);
    }
    // Names relative to `base`, folders marked with a final "/".
    std::set<std::string> Listed(const std::string& base) const {
        // `base` must be a prefix of the names and end in "/", because it is cut off by length
        // alone. With base "/t/", the folder entry "/t/sub" becomes "sub/".
        std::set<std::string> out;
        for (int i = 0; i < names.Count(); ++i)
            out.insert(names[i].substr(base.size()) + (names.Tags(i) == kFolderEntryTag ? "/" : ""));
        return out;
    }
    std::set<std::string> Refused(const std::string& base) const {
        std::set<std::string> out;
        for (int i = 0; i < rejected.Count(); ++i) out.insert(rejected[i].substr(base.size()));
        return out;
    }
};

// A tree with a file of every kind, hidden files, companions in mixed case and a link loop.
void MakeTree(const TempDir& t) {
    t.Write("a.jpg", "12345");
    // A companion named after the whole picture name, with the extension in another case. The WAV
    // two lines down is paired differently: SND_0042 belongs to IMG_0042 through its number.
    // "orphan.txt" and "lonely.WAV" have no picture to go with.
    t.Write("a.jpg.TXT", "comment");
    t.Write("IMG_0042.JPG", "x");
    t.Write("SND_0042.Wav", "memo");
    t.Write("orphan.txt", "x");
    t.Write("lonely.WAV", "x");
    t.Write(".hidden.png", "x");
    t.Write("clip.mov", "x");
    t.Write("page.html", "x");
    t.Write("list.PlyLst", "x");
    t.Write("notes.doc", "x");
    t.Write("sub/b.gif", "x");
    t.Write("sub/deep/c.png", "x");
    ASSERT_EQ(::symlink((t / "a.jpg").c_str(), (t / "link.lnk").c_str()), 0);
    // Leads back to the top of the tree, so a scan that entered it would meet the same folders
    // again and again.
    ASSERT_EQ(::symlink(t.Path().c_str(), (t / "sub/deep/loop").c_str()), 0);
}

}  // namespace

TEST(FolderScan, KindFlagsChooseTheFiles) {
    files_test::UseTestPictureMasks();
    TempDir t;
    MakeTree(t);
    struct Case {
        const char* name;
        std::uint16_t flags;
        std::set<std::string> listed;
    };
    // Web files take in still pictures but not "clip.mov". A followed shortcut counts as what it
    // points to, which is why "link.lnk" is listed among the pictures.
    const Case cases[] = {
        {"pictures, shortcut followed",
         kListPictures,
         {".hidden.png", "a.jpg", "IMG_0042.JPG", "clip.mov", "link.lnk"}},
        {"pictures, shortcuts not followed",
         kListPictures | kListNoShortcutFollow,
         {".hidden.png", "a.jpg", "IMG_0042.JPG", "clip.mov"}},
        {"pictures and their companions",
         kListPictures | kListCompanions,
         {".hidden.png", "a.jpg", "a.jpg.TXT", "IMG_0042.JPG", "SND_0042.Wav", "clip.mov", "link.lnk"}},
        {"web files", kListWebFiles, {".hidden.png", "a.jpg", "IMG_0042.JPG", "page.html"}},
        {"play lists and shortcuts", kListPlayLists | kListShortcuts, {"list.PlyLst", "link.lnk"}},
        {"no files", kListNoFiles | kListPictures, {}},
        {"every file wins over none",
         kListAllFiles | kListNoFiles,
         {".hidden.png", "a.jpg", "a.jpg.TXT", "IMG_0042.JPG", "SND_0042.Wav", "orphan.txt", "lonely.WAV",
          "clip.mov", "page.html", "list.PlyLst", "notes.doc", "link.lnk"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scan s;
        s.Run(t.Path(), c.flags, kNoFolders, kThisFolderOnly);
        EXPECT_EQ(s.Listed(t.Path()), c.listed);
        // The lists run in parallel: index i must mean the same entry in names, dates, sizes and
        // links, so their lengths have to agree.
        EXPECT_EQ(s.names.Count(), s.dates.Count());
        EXPECT_EQ(s.names.Count(), s.sizes.Count());
        EXPECT_EQ(s.names.Count(), s.links.Count());
        // The top folder holds eleven files and one link to a file. Whatever is not listed must be
        // refused, so the two counts add up to 12 for every set of flags. A new top-level file in
        // MakeTree changes this number.
        EXPECT_EQ(s.names.Count() + s.rejected.Count(), 12);
    }
    Scan s;
    s.Run(t.Path(), kListPictures | kListCompanions, kNoFolders, kThisFolderOnly);
    // Seven names are listed with these flags, which leaves these five. A text or sound file
    // without its picture is refused like any foreign file.
    EXPECT_EQ(s.Refused(t.Path()),
              (std::set<std::string>{"orphan.txt", "lonely.WAV", "page.html", "list.PlyLst", "notes.doc"}));
    // The index found in names is used on sizes, which also shows that the lists line up: "a.jpg"
    // was written with 5 bytes.
    const int a = s.names.IndexOf(t / "a.jpg");
    ASSERT_GE(a, 0);
    EXPECT_EQ(s.sizes[a], 5);
}

TEST(FolderScan, ShortcutTargetsAreRecordedWhenAsked) {
    TempDir t;
    MakeTree(t);
    Scan s;
    s.Run(t.Path(), kListShortcuts | kListLinkTargets, kNoFolders, kThisFolderOnly);
    ASSERT_EQ(s.names.Count(), 1);
    // The name in the list stays that of the link; its target goes into `links` at the same index.
    EXPECT_EQ(s.links[0], t / "a.jpg");
}

TEST(FolderScan, TheRequestFormIsThePositionalScan) {
    files_test::UseTestPictureMasks();
    TempDir t;
    MakeTree(t);
    Scan positional;
    positional.Run(t.Path(), kListPictures | kListCompanions, kNoFolders, kThisFolderOnly);
    Scan s;
    // Same flags and modes as the positional run above, so a difference in the results can only
    // come from the way the scan was called.
    const auto result = ScanFolderIntoLists({.folder = t.Path(),
                                             .flags = kListPictures | kListCompanions,
                                             .folderMode = kNoFolders,
                                             .recursionMode = kThisFolderOnly,
                                             .checkDrive = true},
                                            {s.names, s.dates, s.sizes, s.links, s.rejected});
    EXPECT_FALSE(result.aborted);
    EXPECT_EQ(result.isRoot, positional.isRoot);
    EXPECT_EQ(result.count, positional.count);
    EXPECT_EQ(s.Listed(t.Path()), positional.Listed(t.Path()));
    EXPECT_EQ(s.Refused(t.Path()), positional.Refused(t.Path()));
}

TEST(FolderScan, FolderModesRootsAndRecursion) {
    files_test::UseTestPictureMasks();
    TempDir t;
    MakeTree(t);
    {
        Scan s;
        s.Run(t.Path(), kListNoFiles, kFoldersWithParent, kThisFolderOnly);
        // With files switched off only folder entries remain, and the parent entry counts as one
        // of them.
        EXPECT_EQ(s.Listed(t.Path()), (std::set<std::string>{"../", "sub/"}));
        EXPECT_FALSE(s.isRoot);
    }
    {
        Scan s;
        s.Run(t.Path(), kListPictures, kSubFoldersOnly, kDirectSubFolders);
        // One level down is entered: "sub/b.gif" is there and "sub/deep/" is listed as a folder,
        // but "sub/deep/c.png" is not reached.
        EXPECT_EQ(s.Listed(t.Path()),
                  (std::set<std::string>{".hidden.png", "a.jpg", "IMG_0042.JPG", "clip.mov", "link.lnk",
                                         "sub/", "sub/b.gif", "sub/deep/"}));
    }
    {
        // The whole tree, without following the link that leads back to the top.
        Scan s;
        s.Run(t / "sub", kListPictures, kSubFoldersOnly, kWholeTree);
        // The scan starts in "sub", but names are cut relative to the top, hence the "sub/" in
        // front. The link "loop" is listed as a folder and nothing below it appears.
        EXPECT_EQ(s.Listed(t.Path()),
                  (std::set<std::string>{"sub/b.gif", "sub/deep/", "sub/deep/c.png", "sub/deep/loop/"}));
        EXPECT_GT(s.count, 0);
    }
    {
        Scan s;
        s.Run("/", kListNoFiles, kFoldersWithParent, kThisFolderOnly);
        EXPECT_TRUE(s.isRoot);
        // There is nothing above "/", so no parent entry may be offered although the mode asks for
        // one.
        EXPECT_EQ(s.names.IndexOf("/.."), -1);
    }
    // A mount point is the root of its drive too: its ".." leaves the drive.
    for (const auto& m : os::ReadMountTable()) {
        // "/" was checked above, and a mount point that cannot be read or entered would give no
        // useful listing. The first usable one is enough; on a machine without any, this part
        // checks nothing.
        if (m.mountPoint == "/" || ::access(m.mountPoint.c_str(), R_OK | X_OK) != 0) continue;
        SCOPED_TRACE(m.mountPoint);
        Scan s;
        s.Run(m.mountPoint, kListNoFiles, kFoldersWithParent, kThisFolderOnly);
        EXPECT_TRUE(s.isRoot);
        EXPECT_EQ(s.names.IndexOf(m.mountPoint + "/.."), -1);
        break;
    }
}

TEST(FolderScan, DeepTreesStopDescending) {
    TempDir t;
    std::string path = t.Path();
    // Each level holds exactly one folder, so the number of names listed equals the number of
    // levels the scan got through.
    for (int i = 0; i < 135; ++i) path += "d/";
    ASSERT_TRUE(std::filesystem::create_directories(path));
    Scan s;
    s.Run(t.Path(), kListNoFiles, kSubFoldersOnly, kWholeTree);
    // 135 levels exist and 128 are listed: the depth limit ends the descent quietly, without
    // losing what was already found.
    EXPECT_EQ(s.names.Count(), 128);
}

TEST(FolderScan, CallbackSkipsFilesAndAborts) {
    TempDir t;
    MakeTree(t);
    Scan s;
    s.Run(
        t.Path(), kListAllFiles, kNoFolders, kThisFolderOnly,
        [](const std::string&, const std::string& name, int, bool&, bool& skip) { skip = name == "a.jpg"; });
    // Skipping differs from refusing: a skipped file appears in neither list, while a file of the
    // wrong kind goes to `rejected`.
    EXPECT_EQ(s.names.IndexOf(t / "a.jpg"), -1);
    EXPECT_EQ(s.rejected.IndexOf(t / "a.jpg"), -1);
    // A skipped folder is neither entered nor listed.
    Scan tree;
    tree.Run(
        t.Path(), kListAllFiles, kFoldersWithParent, kWholeTree,
        [](const std::string&, const std::string& name, int, bool&, bool& skip) { skip = name == "deep"; });
    // "sub" itself was not skipped, so its file must be present. Without this check an empty scan
    // would pass the two that follow.
    EXPECT_NE(tree.names.IndexOf(t / "sub/b.gif"), -1);
    EXPECT_EQ(tree.names.IndexOf(t / "sub/deep"), -1);
    EXPECT_EQ(tree.names.IndexOf(t / "sub/deep/c.png"), -1);
    Scan stopped;
    stopped.Run(
        t.Path(), kListAllFiles, kNoFolders, kThisFolderOnly,
        [](const std::string&, const std::string&, int count, bool& abort, bool&) { abort = count >= 3; });
    // The callback sees the running count and sets abort when it reaches 3; the count must stop
    // there and not include another entry.
    EXPECT_EQ(stopped.count, 3);
}

TEST(FolderScan, BuildFileListRefusesDropsMeanwhile) {
    files_test::UseTestPictureMasks();
    TempDir t;
    MakeTree(t);
    std::vector<std::string> calls;
    // A reference to the shared hooks, not a copy. The lambdas capture local variables, so the
    // reset after the call has to come before those go out of scope.
    auto& hooks = FolderListServices();
    hooks.PushDropState = [&] { calls.push_back("push"); };
    hooks.SetDropAcceptance = [&](bool on) { calls.push_back(on ? "accept" : "refuse"); };
    hooks.PopDropState = [&] { calls.push_back("pop"); };
    // The final slash is taken off on purpose: the call gets the folder by reference and must put
    // the slash back.
    std::string folder = t.Path().substr(0, t.Path().size() - 1);
    TStringList names;
    TList dates, sizes;
    bool isRoot = false;
    ListFolderEntries(folder, names, dates, isRoot, kListPictures, kNoFolders, sizes);
    hooks = FolderListHooks{};
    // "accept" must not appear: the earlier state comes back through the pop, so drops that were
    // already refused before the call stay refused.
    EXPECT_EQ(calls, (std::vector<std::string>{"push", "refuse", "pop"}));
    EXPECT_EQ(folder, t.Path());
    // The five are ".hidden.png", "a.jpg", "IMG_0042.JPG", "clip.mov" and the followed "link.lnk".
    EXPECT_EQ(names.Count(), 5);
}

TEST(FolderScan, BuildFileListRequestRefusesDropsMeanwhile) {
    files_test::UseTestPictureMasks();
    TempDir t;
    MakeTree(t);
    std::vector<std::string> calls;
    auto& hooks = FolderListServices();
    hooks.PushDropState = [&] { calls.push_back("push"); };
    hooks.SetDropAcceptance = [&](bool on) { calls.push_back(on ? "accept" : "refuse"); };
    hooks.PopDropState = [&] { calls.push_back("pop"); };
    Scan positional;
    // Runs with the recording hooks already in place. The calls expected below hold a single push,
    // refuse and pop, so the plain scan must leave the drop state alone and only BuildFileList may
    // touch it.
    positional.Run(t.Path(), kListPictures, kNoFolders, kThisFolderOnly);
    Scan s;
    const auto result = BuildFileList({.folder = t.Path(),
                                       .flags = kListPictures,
                                       .folderMode = kNoFolders,
                                       .recursionMode = kThisFolderOnly,
                                       .checkDrive = true},
                                      {s.names, s.dates, s.sizes, s.links, s.rejected});
    hooks = FolderListHooks{};
    EXPECT_EQ(calls, (std::vector<std::string>{"push", "refuse", "pop"}));
    EXPECT_FALSE(result.aborted);
    EXPECT_EQ(result.count, positional.count);
    EXPECT_EQ(s.Listed(t.Path()), positional.Listed(t.Path()));
}

TEST(SlowDrive, TheQuestionMapsItsButtonsToChoices) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    // Button pressed (0-based), choice before, choice after.
    const struct { int button, before, after; } cases[] = {{0, 7, 1}, {1, 7, 0}, {2, 7, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The function gets the open form, so the texts can be checked before a button is clicked
        // on it as a user would.
        responder.Answer("TMultiAskMenu", 0, [&](TForm& f) {
            auto& d = dynamic_cast<TMultiAskMenu&>(f);
            EXPECT_EQ(d.Caption(), "Slow drive or lots of files...");
            EXPECT_NE(d.Buttons[0]->Caption().find("&Continue for another 15 seconds"), std::string::npos);
            // Only the first 40 characters of the hint are compared; the rest may change without
            // breaking the test.
            EXPECT_EQ(d.Buttons[1]->Hint().substr(0, 40), "Continue loading the folder structure un");
            EXPECT_TRUE(d.Buttons[2]->Cancel());
            d.Buttons[c.button]->Click();
        });
        int choice = c.before;
        AskContinueSlowFolderLoad(15500, choice);
        EXPECT_EQ(choice, c.after);
    }
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST(SlowDrive, NoticeGoesToTheHintOverTheTree) {
    auto& hooks = FolderListServices();
    int number = 0, width = 0;
    std::string text;
    hooks.ShowNoviceHint = [&](int n, const std::string& t, int w) {
        number = n;
        text = t;
        width = w;
    };
    PlaceSlowDriveNotice();
    // Put back before the checks, so that no hook keeps references to `number`, `text` and
    // `width`.
    hooks = FolderListHooks{};
    EXPECT_EQ(number, 80);
    EXPECT_EQ(width, 350);
    EXPECT_NE(text.find("a yellow \"?\" will be placed"), std::string::npos);
}

TEST(FolderTree, LoadingFillsTheViewAndTheCaptions) {
    files_test::UseTestPictureMasks();
    TempDir t;
    t.Write("a.jpg", "x");
    t.Write("b.txt", "x");
    auto& hooks = FolderListServices();
    std::vector<std::string> shown, opened;
    hooks.LoadFileList = [&](const TStrings& names, const TList&, const TList&) { shown = names.ToVector(); };
    hooks.FillTreeNodes = [&](const std::string& path, bool) { opened.push_back(path); };
    // The temporary folder has no sub folders, so the 3 in the caption can only come from this
    // hook and not from the disk.
    hooks.SelectedNodeChildCount = [] { return 3; };
    // With a top or network node selected there is no parent to go to, which is why
    // ParentControlsEnabled must end up false.
    hooks.SelectedNodeIsTopOrNetwork = [] { return true; };
    TFolderLoadContext context;
    context.Folder = t.Path();
    context.HasTree = true;
    context.OpenInTree = true;
    context.RememberedSubPath = "/x/y/";
    LoadFolderIntoTree(false, false, context);
    hooks = FolderListHooks{};
    // "b.txt" is dropped because the load lists pictures and no picture goes with it.
    EXPECT_EQ(shown, std::vector<std::string>{t / "a.jpg"});
    EXPECT_EQ(opened, std::vector<std::string>{t.Path()});
    EXPECT_EQ(context.CountCaption, "Sub folders:3");
    EXPECT_EQ(context.RememberedSubPath, "/x/y");
    EXPECT_FALSE(context.ParentControlsEnabled);

    std::string caption, hint;
    // Counts 7 units per character: the 19 characters need 133 of the 1000 available, so the
    // caption must come back uncut. The hint gets spaces around its slashes in any case.
    FitPathCaption(
        "/photos/2024/summer", 1000, [](const std::string& s) { return int(s.size()) * 7; }, caption, hint);
    EXPECT_EQ(caption, "/photos/2024/summer");
    EXPECT_EQ(hint, "/ photos / 2024 / summer");
}

TEST(FolderSignature, ChangesWithTheFolderAndHasItsShape) {
    TempDir t;
    const std::string volume = GetVolumeText(t.Path());
    EXPECT_NE(volume, "call failed");
    EXPECT_NE(volume.find(", "), std::string::npos);
    EXPECT_EQ(GetVolumeText(t / "missing/"), "call failed");
    // A missing folder still yields a full signature: count 0, the failure text, empty fields and
    // the hash of an empty name.
    EXPECT_EQ(GetFolderSignature(t / "missing/"),
              "0|call failed||||" + std::to_string(FileNameHash("", false)));

    t.Write("a.jpg", "1");
    const std::string one = GetFolderSignature(t.Path());
    // ".", ".." and the file.
    EXPECT_EQ(one.substr(0, 2 + volume.size() + 1), "3|" + volume + "|");
    t.Write("b.jpg", "22");
    const std::string two = GetFolderSignature(t.Path());
    EXPECT_NE(one, two);
    // Without a change on disk the signature must repeat exactly, or a comparison would report
    // changes that never happened.
    EXPECT_EQ(two, GetFolderSignature(t.Path()));
    EXPECT_EQ(GetFileSizeOfFile(t / "b.jpg"), 2);
    // A missing file gives 0, the same as an empty one, so the size alone cannot tell whether a
    // file exists.
    EXPECT_EQ(GetFileSizeOfFile(t / "none.jpg"), 0);
}

TEST(FolderDialogs, AnsweredThroughTheModalRunner) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    // Result 1 with a text stands for a confirmed choice; the 2 queued for the second dialog
    // carries no text and makes it return false.
    responder.Answer("BrowseForFolder", TModalAnswer(1, {}, {"/chosen"}));
    responder.Answer("SelectDirectory", TModalAnswer(2, {}, {}));
    std::string folder = "old";
    EXPECT_TRUE(BrowseForFolder("Pick", "/", folder));
    EXPECT_EQ(folder, "/chosen");
    EXPECT_FALSE(SelectDirectoryClassic(folder));
    // A dismissed dialog must leave the caller's folder as it was, here the one picked just
    // before.
    EXPECT_EQ(folder, "/chosen");
    EXPECT_EQ(responder.Pending(), 0u);
}
