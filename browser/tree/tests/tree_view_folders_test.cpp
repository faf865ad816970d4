// tree_view_folders_test.cpp — the folder tree over a temporary folder tree and an injected
// mount table: roots and captions, opening a deep folder, node paths, the slow-drive question
// on a fake clock, rename refusals, sorting by date, and drops with their refusals, effects,
// hover expansion and the file chosen after a move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/tree/folder_tree_hooks.h"
#include "browser/tree/tree_view_folders.h"
#include "core/files/folder_lists.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/forms.h"

namespace fs = std::filesystem;
using namespace browser;

namespace {

// Each call makes a new empty folder: tree1, tree2 and so on within one run, with remove_all
// clearing what an earlier run left under the same name. The returned path ends in a slash, so
// callers append "fixed/Photos" to it directly.
std::string TempRoot() {
    static int counter = 0;
    const fs::path p = fs::temp_directory_path() / ("tree" + std::to_string(++counter));
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string() + "/";
}

// Missing parents are made too, and a folder that exists is no error, so a test may call this
// again later to add folders behind the tree's back.
void MakeDirs(const std::string& base, const std::vector<std::string>& dirs) {
    for (const auto& d : dirs) fs::create_directories(base + d);
}

// The stream is a temporary, so the file is flushed and closed when the statement ends. The parent
// folder has to exist already, because opening a stream creates no folders.
void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

os::MountEntry NetworkMount(const std::string& point, const std::string& type, const std::string& source) {
    os::MountEntry m;
    m.mountPoint = point;
    m.fsType = type;
    m.source = source;
    m.root = "/";
    return m;
}

// A tree on a shown form over five drives: fixed, removable, CD, network and one of unknown kind.
struct Fixture {
    // The environment's functions are replaced before the first FillNodes, so the tree works from
    // this table and clock rather than the machine's. They capture this, so a Fixture must stay
    // where it was built and not be copied.
    Fixture() {
        base = TempRoot();
        MakeDirs(base, {"fixed", "usb", "cd", "nas/shared", "odd", "docs", "desk"});
        // The list is out of path order on purpose for the checks of the roots. Only the network
        // drive has a display name, which its caption then shows; the others fall back on their
        // kind. The tests expect the drive of unknown kind to get no root.
        drives = {{base + "fixed/", TreeDriveKind::Fixed, {}},
                  {base + "usb/", TreeDriveKind::Removable, {}},
                  {base + "cd/", TreeDriveKind::CDRom, {}},
                  {base + "nas/", TreeDriveKind::Remote, "Photos on Nas"},
                  {base + "odd/", TreeDriveKind::Unknown, {}}};
        tree = NewControl<TTreeViewFolders>(&form, &form, "TVFolders", 0, 0, 300, 400);
        form.SetClientSize(300, 400);
        auto& env = tree->Environment();
        env.Drives = [this] { return drives; };
        // The first mount point is one of the drives above, while "pics" is a mount that no drive
        // stands for. Together they give the network root two servers.
        env.Mounts = [this] {
            return std::vector<os::MountEntry>{NetworkMount(base + "nas", "nfs", "nas:/export/photos"),
                                               NetworkMount(base + "pics", "cifs", "//srv/pics")};
        };
        env.DocumentsFolder = [this] { return base + "docs/"; };
        env.DesktopFolder = [this] { return base + "desk/"; };
        // The clock moves forward by step before each reading. With step 0 it stands still at now;
        // with step 500 successive readings give 500, 1000, 1500, so elapsed time depends on how
        // often the tree looks at the clock and not on real time.
        env.NowMs = [this] { return now += step; };
        // Messages are collected in order, so a refusal can be checked by its text and no dialog
        // waits for an answer.
        env.ShowError = [this](const std::string& text) { errors.push_back(text); };
        form.Show();
    }
    // Looks only at direct children and compares the text exactly, case included. It gives nullptr
    // when nothing matches, so a caller that uses the result at once relies on having made that
    // folder.
    TTreeNode* Child(TTreeNode* parent, const std::string& text) {
        for (int i = 0; i < parent->Count(); ++i)
            if (parent->Item(i)->Text() == text) return parent->Item(i);
        return nullptr;
    }
    // The whole caption has to match, including a suffix such as " *  (Removable)".
    TTreeNode* Root(const std::string& text) {
        for (int i = 0; i < tree->TopCount(); ++i)
            if (tree->TopItem(i)->Text() == text) return tree->TopItem(i);
        return nullptr;
    }
    // Scrolls the node into view and lets pending layout events run before its rectangle is read,
    // since an earlier rectangle could be out of date. The point lies 3 pixels inside the text, so
    // it hits the caption and not the expand button. Processing events also delivers selections
    // posted earlier.
    TPoint TextPoint(TTreeNode* n) {
        n->MakeVisible();
        QApplication::processEvents();
        const TRect r = n->DisplayRect(true);
        return TPoint{r.Left + 3, (r.Top + r.Bottom) / 2};
    }
    std::string base;
    std::vector<TreeDrive> drives;
    std::int64_t now = 0;
    std::int64_t step = 0;
    std::vector<std::string> errors;
    // Declared after the data that the environment's functions read, so it is destroyed before
    // them and a call made while the form closes still finds live members.
    TForm form{nullptr};
    TTreeViewFolders* tree = nullptr;
};

std::vector<std::string> Texts(TTreeViewFolders* tree) {
    std::vector<std::string> out;
    for (int i = 0; i < tree->TopCount(); ++i) out.push_back(tree->TopItem(i)->Text());
    return out;
}

TEST(FolderTree, AllDrivesGiveTheKnownMountsThenTheSpecialRoots) {
    Fixture f;
    f.tree->SetShowAllDrives(true);
    f.tree->FillNodes("*/", true, false);
    const std::string b = f.base;
    // Drives come in path order whatever the order of the table, then the three special roots. The
    // "odd/" drive is missing because its kind is unknown.
    EXPECT_EQ(Texts(f.tree), (std::vector<std::string>{b + "cd/ *  (CD-ROM)", b + "fixed/",
                                                       b + "nas/ * Photos on Nas", b + "usb/ *  (Removable)",
                                                       kNetworkRootText, "(My Documents)", "(Desktop)"}));
    const std::vector<int> images = {kImageCDRom,       kImageFixed,     kImageNetwork, kImageRemovable,
                                     kImageNetworkRoot, kImageDocuments, kImageDesktop};
    for (int i = 0; i < f.tree->TopCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.tree->TopItem(i)->StateIndex(), images[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(f.tree->TopItem(i)->HasChildren());
        // Items 0 to 3 are drives in plain type; items 4 to 6 are the special roots in bold.
        EXPECT_EQ(f.tree->TopItem(i)->Bold(), i >= 4);
    }
    EXPECT_EQ(f.tree->GetNodePath(f.Root("(My Documents)")), b + "docs/");
    // Filling a folder the tree shows lists it anew, with the sub-folders made meanwhile.
    MakeDirs(b, {"fixed/Photos/2004"});
    f.tree->FillNodes(b + "fixed/", false, false);
    TTreeNode* fixed = f.Root(b + "fixed/");
    // Only "Photos" counts here; "2004" lies one level deeper.
    ASSERT_EQ(fixed->Count(), 1);
    MakeDirs(b, {"fixed/Other"});
    f.tree->FillNodes(b + "fixed/", false, false);
    // The node pointer taken before the second fill is still good: the root stays and only its
    // children are listed anew.
    EXPECT_EQ(fixed->Count(), 2);
    EXPECT_TRUE(fixed->Expanded());
    EXPECT_EQ(f.tree->Selected(), fixed);
}

TEST(FolderTree, FillingADeepFolderOpensItOnItsOwnDrive) {
    Fixture f;
    MakeDirs(f.base,
             {"fixed/Photos/2004/a", "fixed/Photos/2004/b/deeper", "fixed/Photos/2005", "fixed/Other"});
    std::vector<std::string> selected;
    f.tree->OnPathSelected = [&](TTreeNode*, const std::string& path, const std::string&, bool) {
        selected.push_back(path);
    };
    f.tree->FillNodes(f.base + "fixed/Photos/2004/", false, false);
    // All drives are not switched on here, so only the drive that holds the filled path becomes a
    // root.
    ASSERT_EQ(f.tree->TopCount(), 1);
    TTreeNode* root = f.tree->TopItem(0);
    EXPECT_EQ(root->Text(), f.base + "fixed/");
    TTreeNode* photos = f.Child(root, "Photos");
    ASSERT_NE(photos, nullptr);
    // A node gets its expand button from a look one level ahead: "Other" has no sub-folders, so it
    // has none, though it was never opened.
    EXPECT_FALSE(f.Child(root, "Other")->HasChildren());
    TTreeNode* y2004 = f.Child(photos, "2004");
    ASSERT_NE(y2004, nullptr);
    EXPECT_EQ(f.tree->Selected(), y2004);
    EXPECT_TRUE(y2004->Expanded());
    ASSERT_EQ(y2004->Count(), 2);
    EXPECT_FALSE(f.Child(y2004, "a")->HasChildren());
    // "b" holds "deeper" and so can be expanded, unlike its empty neighbour "a".
    EXPECT_TRUE(f.Child(y2004, "b")->HasChildren());
    EXPECT_EQ(f.tree->GetNodePath(y2004), f.base + "fixed/Photos/2004/");
    EXPECT_EQ(f.tree->GetNodeFolderName(y2004), "2004");
    EXPECT_EQ(f.tree->GetNodePath(nullptr), "??");
    // The fill does not report its own selection; a user's selection is posted.
    QApplication::processEvents();
    // Checked after the event loop has run, so a report that was merely late would show up here.
    EXPECT_TRUE(selected.empty());
    f.tree->SetSelected(f.Child(photos, "2005"));
    // Nothing has arrived yet because the report waits in the event queue until processEvents
    // below.
    EXPECT_TRUE(selected.empty());
    QApplication::processEvents();
    EXPECT_EQ(selected, std::vector<std::string>{f.base + "fixed/Photos/2005/"});
    // A second fill of a folder the tree has keeps the nodes and walks by exact names.
    f.tree->FillNodes(f.base + "fixed/photos/", false, false);
    // "photos" differs from "Photos" in case, so the walk finds no such child and stops at the
    // last node that matched, the drive root.
    EXPECT_EQ(f.tree->Selected(), f.tree->TopItem(0));
}

TEST(FolderTree, NetworkRootListsSharesByServerUnderTheRefreshEntry) {
    Fixture f;
    f.tree->SetShowAllDrives(true);
    f.tree->FillNodes("*/", true, false);
    TTreeNode* net = f.Root(kNetworkRootText);
    ASSERT_TRUE(net->Expand());
    // The refresh entry plus one node for each server: "nas" from "nas:/export/photos" and "srv"
    // from "//srv/pics".
    ASSERT_EQ(net->Count(), 3);
    EXPECT_EQ(net->Item(0)->Text(), kRefreshEntryText);
    EXPECT_EQ(net->Item(0)->Data(), kRefreshEntryData);
    // The order of the two servers is left open, so the one whose text starts with "nas" is
    // picked. Its caption may hold more than the name, which is why NodeFolderText is compared
    // next.
    TTreeNode* server = net->Item(1)->Text().rfind("nas", 0) == 0 ? net->Item(1) : net->Item(2);
    EXPECT_EQ(f.tree->NodeFolderText(server), "nas");
    EXPECT_EQ(server->StateIndex(), kImageServer);
    EXPECT_TRUE(f.tree->IsNetworkTreeNode(server));
    // The server was not expanded first: its shares are filled in along with it.
    ASSERT_EQ(server->Count(), 1);
    TTreeNode* share = server->Item(0);
    // The path of a share is its local mount point and not the server's "/export/photos", so
    // folders below it can be listed like those of a drive.
    EXPECT_EQ(f.tree->GetNodePath(share), f.base + "nas/");
    ASSERT_TRUE(share->Expand());
    EXPECT_EQ(f.tree->GetNodePath(f.Child(share, "shared")), f.base + "nas/shared/");

    f.tree->OnPathSelected = [](TTreeNode*, const std::string&, const std::string&, bool) {};
    // Choosing the refresh entry acts as a command. Once events have run, the network root has
    // lost its children but stays expandable, and the next Expand reads the mounts again. The
    // server and share pointers from above must not be used after this.
    f.tree->SetSelected(net->Item(0));
    QApplication::processEvents();
    EXPECT_EQ(net->Count(), 0);
    EXPECT_TRUE(net->HasChildren());
    ASSERT_TRUE(net->Expand());
    EXPECT_EQ(net->Count(), 3);  // enumerated anew
}

TEST(FolderTree, SlowListingAsksAgainAfterContinueAndAbortLeavesTheNodeExpandable) {
    Fixture f;
    std::vector<std::string> many;
    // Names run from f100 to f139. Forty folders give the listing enough clock readings to pass
    // the time limit twice.
    for (int i = 0; i < 40; ++i) many.push_back("fixed/many/f" + std::to_string(100 + i));
    MakeDirs(f.base, many);
    // The clock still stands at this point, so the preparing fill cannot raise the question.
    f.tree->FillNodes(f.base + "fixed/", false, false);
    TTreeNode* node = f.Child(f.tree->TopItem(0), "many");
    ASSERT_NE(node, nullptr);
    struct Question {
        int elapsed;
        bool already;
    };
    std::vector<Question> asked;
    f.tree->OnSlowDriveTimeOut = [&](TObject*, int ms, bool already, const std::string&,
                                     TVTimeOutAllow& allow) {
        asked.push_back({ms, already});
        // The entry has been pushed already, so size 1 means the first question: it is answered
        // with continue, and the next with abort.
        allow = asked.size() == 1 ? tvtaContinue : tvtaAbort;
    };
    f.step = 500;  // each reading of the clock is half a second later
    node->Expand();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[0].already);
    // If elapsed time is the difference of two readings, it is a multiple of 500, so a first value
    // above 8000 is 8500 when the clock is read at each step. The upper bound of 9000 leaves room
    // for one more reading.
    EXPECT_GT(asked[0].elapsed, 8000);
    EXPECT_LE(asked[0].elapsed, 9000);
    EXPECT_TRUE(asked[1].already);
    EXPECT_GT(asked[1].elapsed, 8000);  // counted again from the answer
    EXPECT_LE(asked[1].elapsed, 9000);
    EXPECT_EQ(f.tree->SlowDriveState(), tvtaAbort);
    // An abort throws away the part already listed rather than show it as complete, and the button
    // stays so that the user can try again.
    EXPECT_EQ(node->Count(), 0);
    EXPECT_TRUE(node->HasChildren());
}

TEST(FolderTree, RenamingInPlaceRefusesNamesOfAnotherPlace) {
    Fixture f;
    MakeDirs(f.base, {"fixed/Photos/2004"});
    f.tree->FillNodes(f.base + "fixed/Photos/2004/", false, false);
    TTreeNode* node = f.tree->Selected();
    std::vector<std::pair<std::string, std::string>> calls;
    f.tree->OnRename = [&](TTreeNode*, const std::string& s, const std::string& d) {
        calls.push_back({s, d});
        return true;
    };
    // Starts as true, so a false afterwards can only come from the tree's handler.
    bool allow = true;
    f.tree->OnEditing(f.tree, f.tree->TopItem(0), allow);
    EXPECT_FALSE(allow);  // a drive root
    struct Case {
        const char* typed;
        bool renamed;
    };
    // The accepted name has to come last: calls is cleared for each case, and the checks after the
    // loop read the call that this case leaves behind.
    for (const Case& c : {Case{"", false}, Case{".", false}, Case{"..", false}, Case{"a/b", false},
                          Case{"../x", false}, Case{"2005", true}}) {
        SCOPED_TRACE(c.typed);
        calls.clear();
        std::string text = c.typed;
        f.tree->OnEdited(f.tree, node, text);
        EXPECT_EQ(calls.size(), c.renamed ? 1u : 0u);
        // The text is passed by reference. After a refusal it holds the old name again, so the
        // node does not show a name that the folder lacks.
        EXPECT_EQ(text, c.renamed ? c.typed : "2004");
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, f.base + "fixed/Photos/2004/");
    // The new path is made from the parent folder and the typed name, with the closing slash kept.
    // The handler here only records and answers true, so nothing is renamed on disk.
    EXPECT_EQ(calls[0].second, f.base + "fixed/Photos/2005/");
}

TEST(FolderTree, SortingByDateKeepsExpandedFolders) {
    Fixture f;
    MakeDirs(f.base, {"fixed/a/inner", "fixed/b", "fixed/c"});
    const auto t = fs::file_time_type::clock::now();
    // The dates are set after all folders exist, because making "inner" changes the date of "a".
    // They are an hour, three days and thirty days old, so oldest first gives c, b, a, the reverse
    // of the order by name.
    fs::last_write_time(f.base + "fixed/a", t - std::chrono::hours(1));
    fs::last_write_time(f.base + "fixed/b", t - std::chrono::hours(72));
    fs::last_write_time(f.base + "fixed/c", t - std::chrono::hours(24 * 30));
    f.tree->FillNodes(f.base + "fixed/a/", false, false);
    TTreeNode* root = f.tree->TopItem(0);
    std::vector<std::string> names;
    for (int i = 0; i < root->Count(); ++i) names.push_back(root->Item(i)->Text());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    f.tree->SortFolders(1);
    names.clear();
    for (int i = 0; i < root->Count(); ++i) names.push_back(root->Item(i)->Text());
    EXPECT_EQ(names, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(f.Child(root, "a")->Expanded());
    // The node is looked up again by name, so the check holds whether sorting moves the nodes or
    // builds them anew.
    EXPECT_EQ(f.tree->Selected(), f.Child(root, "a"));
}

// Drops as a desktop would deliver them.
void Drop(TTreeViewFolders* tree, const TPoint& at, const std::vector<std::string>& names,
          Qt::KeyboardModifiers mods) {
    // The data lives on the stack, which is enough because sendEvent returns only after the tree
    // has handled the event. The effects of a drop can therefore be checked as soon as this
    // function returns.
    QMimeData mime;
    QList<QUrl> urls;
    for (const auto& n : names) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(n)));
    mime.setUrls(urls);
    // Qt hands the drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(at.X, at.Y), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, mods);
    QApplication::sendEvent(tree->QtTree()->viewport(), &enter);
    // Both copy and move are offered, so the modifier keys decide between them.
    QDropEvent e(QPointF(at.X, at.Y), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, mods);
    QApplication::sendEvent(tree->QtTree()->viewport(), &e);
}

TEST(FolderTreeDrop, RefusalsAndTheExactContainmentRule) {
    Fixture f;
    MakeDirs(f.base, {"fixed/Photos/sub", "fixed/Photos2"});
    // Needed for the last drop below, which aims at the network root; a tree of one drive would
    // not have it.
    f.tree->SetShowAllDrives(true);
    f.tree->FillNodes(f.base + "fixed/Photos/sub/", false, false);
    TTreeNode* fixed = f.Root(f.base + "fixed/");
    TTreeNode* photos = f.Child(fixed, "Photos");
    std::vector<std::string> asked;
    f.tree->OnDropInsideFolder = [&](const TDropInsideFolderRequest& request, TDropInsideAnswer& answer) {
        asked.push_back(request.displayDest);
        // Declining stops the drop before the disk is touched, so the source folder is still in
        // place for the next drop.
        answer.continueDrop = false;
    };
    const std::string source = f.base + "fixed/Photos";
    // Set again before each drop, because a drop ends the drag; the last check shows that the flag
    // is cleared even after a refusal.
    f.tree->SetOwnDrag(true);
    Drop(f.tree, f.TextPoint(f.Child(photos, "sub")), {source}, Qt::NoModifier);
    f.tree->SetOwnDrag(true);
    Drop(f.tree, f.TextPoint(photos), {source}, Qt::NoModifier);
    ASSERT_EQ(f.errors.size(), 2u);
    EXPECT_EQ(f.errors[0], kInsideSourceText);
    EXPECT_EQ(f.errors[1], kInsideSourceText);
    // /p/Photos may go into /p/Photos2: only the source and what lies inside it are refused.
    f.tree->SetOwnDrag(true);
    Drop(f.tree, f.TextPoint(f.Child(fixed, "Photos2")), {source}, Qt::NoModifier);
    // One entry only: the two refused drops before it never got as far as the question.
    EXPECT_EQ(asked, std::vector<std::string>{"Photos2"});
    f.tree->SetOwnDrag(true);
    Drop(f.tree, f.TextPoint(f.Root(kNetworkRootText)), {source}, Qt::NoModifier);
    ASSERT_EQ(f.errors.size(), 3u);
    EXPECT_EQ(f.errors[2], kNotDroppableText);
    EXPECT_FALSE(f.tree->OwnDrag());
}

TEST(FolderTreeDrop, ShiftMovesCtrlShiftAndNothingCopy) {
    Fixture f;
    MakeDirs(f.base, {"fixed/dest"});
    // Without this a dropped file is not copied or moved at all; its folder is opened instead.
    f.tree->SetAllowInsideDrop(true);
    f.tree->FillNodes(f.base + "fixed/dest/", false, false);
    std::vector<bool> moving;
    std::vector<bool> effectChange;
    f.tree->OnDropInsideFiles = [&](const TDropInsideFilesRequest& request, TDropInsideAnswer& answer) {
        // On entry the answer already holds the tree's own choice from the modifier keys, so it is
        // recorded before the drop is declined.
        moving.push_back(answer.isMoving);
        effectChange.push_back(request.allowEffectChange);
        answer.continueDrop = false;
    };
    struct Case {
        Qt::KeyboardModifiers mods;
        bool moves;
    };
    const TPoint at = f.TextPoint(f.tree->Selected());
    for (const Case& c : {Case{Qt::ShiftModifier, true}, Case{Qt::ShiftModifier | Qt::ControlModifier, false},
                          Case{Qt::NoModifier, false}, Case{Qt::ControlModifier, false}}) {
        moving.clear();
        // No such file is made. The handler declines before anything would be copied or moved, so
        // the path is enough.
        Drop(f.tree, at, {f.base + "x.jpg"}, c.mods);
        ASSERT_EQ(moving.size(), 1u);
        EXPECT_EQ(moving[0], c.moves);
        EXPECT_TRUE(effectChange[0]);
    }
    EXPECT_EQ(DropEffectFor(true, false, false, false), tvdtCopy);
    EXPECT_EQ(DropEffectFor(true, false, true, false), tvdtMove);
}

TEST(FolderTreeDrop, HoveringOnAButtonTogglesTheNodeEverySecond) {
    Fixture f;
    MakeDirs(f.base, {"fixed/a/inner"});
    f.tree->FillNodes(f.base + "fixed/", false, false);
    TTreeNode* a = f.Child(f.tree->TopItem(0), "a");
    ASSERT_TRUE(a->HasChildren());
    // Called only for its side effect: the node is in view and laid out before its row is
    // measured.
    f.TextPoint(a);
    const QRect row = f.tree->QtTree()->visualItemRect(a->QtItem());
    // The row's rectangle begins after the indentation, so five pixels to its left is the area of
    // the expand button. The hit test below confirms this before the timing is tried.
    const TPoint button{row.left() - 5, row.center().y()};
    ASSERT_EQ(f.tree->GetHitTestInfoAt(button.X, button.Y), htOnButton);
    struct Step {
        std::int64_t at;
        bool expanded;
    };
    // Time 0 starts the timing and 900 is too early. At 1001 the node opens and the timing starts
    // over, so 1900 is only 899 later and changes nothing, while 2100 is 1099 later and closes it
    // again.
    for (const Step& s :
         {Step{0, false}, Step{900, false}, Step{1001, true}, Step{1900, true}, Step{2100, false}}) {
        SCOPED_TRACE(s.at);
        f.now = s.at;
        f.tree->DragHover(button);
        EXPECT_EQ(a->Expanded(), s.expanded);
    }
    // Elsewhere the timing stops.
    f.now = 5000;
    f.tree->DragHover(f.TextPoint(a));
    f.now = 9000;
    // The move onto the text ended the earlier timing, so this call only starts a new one. The
    // four seconds in between do not count.
    f.tree->DragHover(button);
    EXPECT_FALSE(a->Expanded());
}

TEST(FolderTreeDrop, AfterAMoveTheNextFileOfTheOwnersListIsChosen) {
    Fixture f;
    MakeDirs(f.base, {"fixed/src", "fixed/dst"});
    for (const char* n : {"A.jpg", "B.jpg", "C.jpg"}) Touch(f.base + "fixed/src/" + n);
    f.tree->SetAllowInsideDrop(true);
    f.tree->FillNodes(f.base + "fixed/src/", false, false);
    const std::string src = f.base + "fixed/src/";
    f.tree->OnGetFilesList = [&](TStringList& list) {
        for (const char* n : {"A.jpg", "B.jpg", "C.jpg"}) list.Add(src + n);
    };
    std::vector<std::string> chosen;
    f.tree->OnPathSelected = [&](TTreeNode*, const std::string&, const std::string& file, bool) {
        chosen.push_back(file);
    };
    bool succeeded = false;
    f.tree->OnDropSuccessFiles = [&](const std::vector<std::string>&, const std::string&, bool moving) {
        // Takes the moving flag, so a drop carried out as a copy would leave it false.
        succeeded = moving;
    };
    Drop(f.tree, f.TextPoint(f.Child(f.tree->TopItem(0), "dst")), {src + "A.jpg"}, Qt::ShiftModifier);
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(fs::exists(f.base + "fixed/dst/A.jpg"));
    EXPECT_FALSE(fs::exists(src + "A.jpg"));
    // "A.jpg" is gone, so the next name in the owner's list follows, given with its full path. No
    // events are processed after the drop, so this report does not wait in the queue as one from
    // SetSelected does.
    EXPECT_EQ(chosen, std::vector<std::string>{src + "B.jpg"});

    struct Case {
        const char* moved;
        const char* expected;
    };
    const std::vector<std::string> files = {"a", "B", "c"};
    // Names match without regard to case: "b" finds "B" and gives its follower "c". "C" finds the
    // last entry, which has no follower, so that entry itself is the answer. "zz" is not in the
    // list and gives the first, "a".
    for (const Case& c : {Case{"b", "c"}, Case{"C", "c"}, Case{"zz", "a"}})
        EXPECT_EQ(ChooseFileAfterDrop(files, c.moved, ""), c.expected) << c.moved;
    // A file named in the third argument is taken even though it is not in the list.
    EXPECT_EQ(ChooseFileAfterDrop(files, "b", "x"), "x");
}

TEST(FolderTreeDrop, WithoutInsideDropAFileOpensItsFolder) {
    Fixture f;
    MakeDirs(f.base, {"fixed/Photos", "fixed/Other"});
    Touch(f.base + "fixed/Photos/A.JPG");
    f.tree->FillNodes(f.base + "fixed/Other/", false, false);
    std::vector<std::pair<std::string, std::string>> selected;
    f.tree->OnPathSelected = [&](TTreeNode*, const std::string& path, const std::string& file, bool) {
        selected.push_back({path, file});
    };
    // The point plays no part here: the file's own folder is opened, not the row under the mouse.
    // Shift is held to show that even a move request leaves the file where it is.
    Drop(f.tree, TPoint{5, 5}, {f.base + "fixed/Photos/A.JPG"}, Qt::ShiftModifier);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].first, f.base + "fixed/Photos/");
    EXPECT_EQ(selected[0].second, f.base + "fixed/Photos/A.JPG");
    EXPECT_TRUE(fs::exists(f.base + "fixed/Photos/A.JPG"));
}

TEST(FolderTree, CoreFolderLoadingReachesTheTreeThroughItsHooks) {
    Fixture f;
    MakeDirs(f.base, {"fixed/Photos/a", "fixed/Photos/b"});
    InstallFolderTreeHooks(f.tree);
    // A reference to the shared services, so the removal at the end is visible through it.
    auto& hooks = core::FolderListServices();
    hooks.FillTreeNodes(f.base + "fixed/Photos/", false);
    EXPECT_EQ(f.tree->GetNodePath(f.tree->Selected()), f.base + "fixed/Photos/");
    EXPECT_EQ(hooks.SelectedNodeChildCount(), 2);
    EXPECT_FALSE(hooks.SelectedNodeIsTopOrNetwork());
    f.tree->SetSelected(f.tree->TopItem(0));
    EXPECT_TRUE(hooks.SelectedNodeIsTopOrNetwork());
    // The services outlive this test while the tree goes with the fixture, so the hooks have to be
    // taken out before that.
    RemoveFolderTreeHooks(f.tree);
    EXPECT_FALSE(hooks.FillTreeNodes);
}

TEST(FolderTree, DragStartsAfterTwentyPixelsFromAFolderOnly) {
    // Each axis is measured on its own: 19 across and 18 down is not enough, though the straight
    // distance is about 26. Twenty on one axis is enough, in either direction.
    EXPECT_FALSE(DragDistanceReached(10, 10, 29, 28));
    EXPECT_TRUE(DragDistanceReached(10, 10, 30, 10));
    EXPECT_TRUE(DragDistanceReached(10, 10, 10, -10));
    Fixture f;
    const QImage img = f.tree->DragImage("Photos");
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::black));
}

}  // namespace

namespace {

TEST(FolderTree, ASlowProbeOnANetworkDriveTurnsToQuickProbes) {
    Fixture f;
    MakeDirs(f.base, {"nas/list/a/inner", "nas/list/b", "nas/list/c/inner", "nas/list/d"});
    UseStandardSlowDriveAnswers(f.tree);
    f.tree->OnSlowDriveTimeOut = nullptr;  // only the probe's time counts here
    int notices = 0;
    core::FolderListServices().ShowNoviceHint = [&](int number, const std::string&, int) {
        notices += number == 80;
    };
    // Filled while the clock stands still, so no probe counts as slow before "list" is expanded.
    f.tree->FillNodes(f.base + "nas/", false, false);
    TTreeNode* list = f.Child(f.tree->TopItem(0), "list");
    ASSERT_NE(list, nullptr);
    f.step = 4500;  // every probe now seems to take 4.5 seconds
    list->Expand();
    // The function holds a reference to the local counter, so it must not stay in the shared
    // services after the test.
    core::FolderListServices().ShowNoviceHint = nullptr;
    EXPECT_EQ(notices, 1);  // once per fill
    ASSERT_EQ(list->Count(), 4);
    // "a" was probed fully; the rest quickly: always expandable, "?" where nothing was found.
    EXPECT_TRUE(f.Child(list, "a")->HasChildren());
    // "b" has no sub-folders, yet it gets a button: a quick probe that finds nothing does not
    // prove that there is nothing.
    EXPECT_TRUE(f.Child(list, "b")->HasChildren());
    EXPECT_EQ(f.Child(list, "b")->StateIndex(), kImageFolderUnchecked);
    EXPECT_EQ(f.Child(list, "c")->StateIndex(), kImageFolderClosed);
}

TEST(FolderTree, ClippedTextShowsItsHintUnlessHintTextIsOff) {
    Fixture f;
    const std::string longName(60, 'w');
    MakeDirs(f.base, {"fixed/" + longName, "fixed/s"});
    // Narrow enough that sixty letters cannot fit, while "s" can.
    f.tree->SetBounds(0, 0, 120, 300);
    f.tree->FillNodes(f.base + "fixed/", false, false);
    TTreeNode* root = f.tree->TopItem(0);
    QWidget* viewport = f.tree->QtTree()->viewport();
    auto hover = [&](TTreeNode* n) {
        const TPoint p = f.TextPoint(n);
        QMouseEvent move(QEvent::MouseMove, QPointF(p.X, p.Y), viewport->mapToGlobal(QPointF(p.X, p.Y)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    };
    hover(f.Child(root, longName));
    EXPECT_TRUE(f.tree->HintWindow()->isVisible());
    EXPECT_EQ(f.tree->HintWindow()->text().toStdString(), longName);
    hover(f.Child(root, "s"));
    EXPECT_FALSE(f.tree->HintWindow()->isVisible());
    // The property pop-up: the node under the resting mouse, and nil when the mouse leaves.
    std::vector<TTreeNode*> shown;
    // Order matters here: the old timer is allowed to run out while OnProperty is still unset, so
    // it adds nothing to the list checked below.
    f.tree->SetPropertyDelay(0);
    QApplication::processEvents();  // the timer the earlier moves started
    f.tree->OnProperty = [&](TTreeNode* n) { shown.push_back(n); };
    hover(f.Child(root, "s"));
    // Even a delay of 0 needs the event loop, so the pop-up is reported here and before the mouse
    // leaves.
    QApplication::processEvents();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewport, &leave);
    EXPECT_EQ(shown, (std::vector<TTreeNode*>{f.Child(root, "s"), nullptr}));
    f.tree->SetHintText(false);
    hover(f.Child(root, longName));
    EXPECT_FALSE(f.tree->HintWindow()->isVisible());
}

TEST(FolderTree, APressBeforeThePointerRestedKeepsTheFolderPopUpAway) {
    // A right-click opens the tree's menu; the folder pop-up of the rest before it would close it.
    Fixture f;
    MakeDirs(f.base, {"fixed/s"});
    f.tree->FillNodes(f.base + "fixed/", false, false);
    TTreeNode* node = f.Child(f.tree->TopItem(0), "s");
    QWidget* viewport = f.tree->QtTree()->viewport();
    f.tree->SetPropertyDelay(0);
    QApplication::processEvents();
    std::vector<TTreeNode*> shown;
    f.tree->OnProperty = [&](TTreeNode* n) { shown.push_back(n); };
    const TPoint p = f.TextPoint(node);
    const QPointF at(p.X, p.Y);
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // Sent straight after the move with no events processed in between, so the timer of the rest
    // is still pending when the button goes down. The processEvents that follows would report the
    // node if the press had not cancelled it.
    QApplication::sendEvent(viewport, &press);
    QApplication::processEvents();
    EXPECT_TRUE(shown.empty());
    // The handler refers to shown, which is destroyed before the fixture and its tree.
    f.tree->OnProperty = nullptr;
}

TEST(FolderTree, DragNeedsTwentyPixelsFromAFolderNode) {
    Fixture f;
    MakeDirs(f.base, {"fixed/a"});
    f.tree->AllowDrag = true;
    f.tree->FillNodes(f.base + "fixed/a/", false, false);
    const TPoint p = f.TextPoint(f.tree->Selected());
    QWidget* viewport = f.tree->QtTree()->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p.X, p.Y), viewport->mapToGlobal(QPointF(p.X, p.Y)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    // Distance is counted from the press above: 19 pixels are too few, 20 are enough, and upwards
    // counts as well.
    EXPECT_FALSE(f.tree->CanStartDrag(p.X + 19, p.Y, true));
    EXPECT_TRUE(f.tree->CanStartDrag(p.X + 20, p.Y, true));
    EXPECT_TRUE(f.tree->CanStartDrag(p.X, p.Y - 20, true));
    EXPECT_FALSE(f.tree->CanStartDrag(p.X + 20, p.Y, false));
    f.tree->SetSelected(f.tree->TopItem(0));  // a drive root is never dragged
    // The distance is the same that was accepted above, so the refusal comes from the selected
    // node alone.
    EXPECT_FALSE(f.tree->CanStartDrag(p.X + 20, p.Y, true));
    f.tree->AllowDrag = false;
    // A folder that may be dragged is chosen again, so that only AllowDrag can be the reason for
    // the refusal.
    f.tree->SetSelected(f.Child(f.tree->TopItem(0), "a"));
    EXPECT_FALSE(f.tree->CanStartDrag(p.X + 20, p.Y, true));
}

TEST(FolderTreeRules, RecursiveListingNeverEntersALinkToAFolder) {
    const std::string base = TempRoot();
    MakeDirs(base, {"top/a/b"});
    // The link leads back to its own ancestor, so following it would give top/a/loop/a/loop
    // without end. It is listed as a folder but not entered.
    fs::create_directory_symlink(base + "top", base + "top/a/loop");
    auto listed = ListSubFolders(base + "top/", false, false, true, 0);
    std::vector<std::string> names;
    for (const auto& l : listed) names.push_back(l.path.substr(base.size()));
    EXPECT_EQ(names, (std::vector<std::string>{"top/a", "top/a/b", "top/a/loop"}));
    EXPECT_EQ(ListSubFolders(base + "top/", false, true, false, 0).size(), 1u);
    MakeDirs(base, {"q/x.y", "q/xy"});
    listed = ListSubFolders(base + "q/", true, false, false, 0);
    // With the second argument true, a name with a dot such as "x.y" is left out.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].path, base + "q/xy");
}

TEST(FolderTreeRules, ContainmentComparesWholeComponents) {
    struct Case {
        const char* dest;
        const char* source;
        bool inside;
    };
    // "/p/Photos2" starts with the text "/p/Photos" but is another folder, so comparing text alone
    // would not do. Case counts, and a folder above the source is not inside it.
    for (const Case& c : {Case{"/p/Photos", "/p/Photos", true}, Case{"/p/Photos/sub", "/p/Photos", true},
                          Case{"/p/Photos2", "/p/Photos", false}, Case{"/p/photos/sub", "/p/Photos", false},
                          Case{"/p", "/p/Photos", false}, Case{"/", "/p", false}}) {
        EXPECT_EQ(IsSameOrInside(c.dest, c.source), c.inside) << c.dest << " <- " << c.source;
    }
    for (const char* bad : {"", ".", "..", "a/b", "/"}) EXPECT_FALSE(IsValidFolderRename(bad)) << bad;
    // Only the exact names "." and ".." are special; "..a" is an ordinary name.
    EXPECT_TRUE(IsValidFolderRename("..a"));
}

}  // namespace

namespace {

TEST(FolderTreeRules, TheSystemsDrivesAlwaysHoldTheRoot) {
    const std::vector<TreeDrive> drives = SystemDrives();
    // This reads the mounts of the machine that runs the test, so it checks only what holds
    // everywhere: some drive contains /usr, be it the root or a mount of its own.
    ASSERT_NE(DriveHolding(drives, "/usr/"), nullptr);
    for (const TreeDrive& d : drives)
        if (DriveShown(d)) {
            // Tree paths are made by appending folder names to the root, which needs the closing
            // slash.
            EXPECT_EQ(d.root.back(), '/') << d.root;
        }
    const TreeDrive usb{"/media/card/", TreeDriveKind::Removable, {}};
    EXPECT_EQ(DriveRootText(usb), "/media/card/ *  (Removable)");
    // The path is given without its slash and still counts as the drive, shown by its root but
    // without the kind suffix. A path below it gives only its last part.
    EXPECT_EQ(DisplayNameOf("/media/card", {usb}), "/media/card/");
    EXPECT_EQ(DisplayNameOf("/media/card/DCIM", {usb}), "DCIM");
}

}  // namespace
