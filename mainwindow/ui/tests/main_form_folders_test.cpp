// main_form_folders_test.cpp — opening folders and paths in the main window, the CD slide-show
// question, refreshing, clearing a folder's thumbnails, and the loads from the folder tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <fstream>

#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "core/base/program_globals.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/publishing_slots.h"
#include "mainwindow/ui/tests/folder_fixture.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/forms/tree_view.h"

using namespace mainwindow;

namespace {

// Opens folders in the main window by path, tree, menu, dialog and drop, and checks which folder
// became current, which file is shown and what the files list holds. The folders and pictures are
// real ones, made before the call that loads them. Questions are answered by the responder, whose
// answers must be queued before the call that asks; an empty queue afterwards shows that the
// question did come up. A pick in the folder tree reaches the window as a posted message, so those
// tests deliver the tree's messages before they look at the result.
std::string Folder(const std::string& path) {
    // Keeps everything up to and including the last slash, so a folder that ends in one comes back
    // unchanged. Without a slash rfind returns npos, adding 1 wraps it to 0, and the result is
    // empty.
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

TEST_F(FolderForm, OpenPathAcceptsEveryFormOfPath) {
    const std::string photos = MakeFolder("Photos", {"b.png", "a.png", "c.jpg"});
    const std::string other = MakeFolder("Other", {"x.png", "y.png"});
    const std::string noSlash = photos.substr(0, photos.size() - 1);
    // Shortcuts: to a file elsewhere, to a folder, and to a file that is gone.
    QFile::link(QString::fromStdString(other + "y.png"), QString::fromStdString(photos + "toY.png.lnk"));
    QFile::link(QString::fromStdString(noSlash), QString::fromStdString(other + "toPhotos.lnk"));
    // gone.png is not created at any point, so this shortcut has a name but no target.
    QFile::link(QString::fromStdString(other + "gone.png"), QString::fromStdString(other + "bad.png.lnk"));
    struct Case {
        const char* what;
        bool resolve;
        // The first two are the arguments for OpenPath; folder and shown are what the window must
        // report afterwards.
        std::string folderArg, fileArg, folder, shown;
        bool badShortcut;
    };
    const Case kCases[] = {
        {"folder with its slash", true, photos, "", photos, photos + "a.png", false},
        {"folder without its slash", true, noSlash, "", photos, photos + "a.png", false},
        {"a file", true, photos + "c.jpg", photos + "c.jpg", photos, photos + "c.jpg", false},
        {"a shortcut to a file, resolved", true, photos + "toY.png.lnk", photos + "toY.png.lnk", other,
         other + "y.png", false},
        {"a shortcut to a file, kept", false, photos + "toY.png.lnk", photos + "toY.png.lnk", photos,
         photos + "toY.png.lnk", false},
        {"a shortcut to a folder", true, other + "toPhotos.lnk", "", photos, photos + "a.png", false},
        // The shortcut's folder, whose first file is the shortcut itself.
        {"a shortcut whose target is gone", true, other + "bad.png.lnk", other + "bad.png.lnk", other,
         other + "bad.png.lnk", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Several rows expect the same file, so a value left from the row before could pass for a
        // fresh load.
        form->FileShownAfterLoad.clear();
        // Only the broken shortcut brings up a message. In the other rows nothing is queued, so an
        // unexpected question fails the test.
        if (c.badShortcut) responder.Answer("TMultiAskMenu", 1);
        form->OpenPath(c.resolve, c.folderArg, c.fileArg);
        EXPECT_EQ(responder.Pending(), 0u);
        EXPECT_EQ(form->Startup.CurrentFolder, c.folder);
        EXPECT_EQ(form->FileShownAfterLoad, c.shown);
        EXPECT_EQ(Folder(form->CoolListView1->Folder().empty() ? c.folder : form->CoolListView1->Folder()),
                  c.folder);
    }
    EXPECT_EQ(form->LFiles->Caption(), "Files:3");  // x, y and the shortcut to a picture
}

TEST_F(FolderForm, TheFilesListFollowsTheThumbnailViewInNameOrder) {
    const std::string photos = MakeFolder("names", {"B.png", "a.png", "c.png"});
    form->OpenPath(true, photos, "");
    // Case is ignored: B.png sits between a.png and c.png, while a plain byte comparison would put
    // the capital first.
    EXPECT_EQ(form->LBFileNames->Items().ToVector(), (std::vector<std::string>{"a.png", "B.png", "c.png"}));
    EXPECT_EQ(form->LFiles->Caption(), "Files:3");
    EXPECT_EQ(form->LFolder->Hint().empty(), false);
    // An empty or missing folder loads an empty list.
    form->OpenPath(true, photos + "missing/", "");
    // This second load is the one the checks below see. The missing folder before it has no answer
    // queued, so it must open without a question.
    form->OpenPath(true, MakeFolder("empty", {}), "");
    EXPECT_EQ(form->LBFileNames->Items().Count(), 0);
    EXPECT_EQ(form->LFiles->Caption(), "Files:0");
}

TEST_F(FolderForm, TheCdQuestionIsAskedOnCdFoldersUntilADontAskAgainAnswer) {
    const std::string cd = MakeFolder("cd", {"a.png", "b.png"});
    form->Startup.AutoSlideShow = true;
    // Makes the temporary folder pass for a CD, so the question can be tested without a drive.
    form->IsRemovablePath = [](const std::string&) { return true; };
    responder.Answer("TMultiAskMenu", 3);  // normal viewing: asked again next time
    form->OpenPath(true, cd, "");
    EXPECT_EQ(form->Viewer.CurrentFile, cd + "a.png");
    responder.Answer("TMultiAskMenu", 4);  // normal viewing, don't ask again
    form->OpenPath(true, cd, "");
    // One answer serves two loads: the first load takes it and this one must not ask, or the
    // question would go unanswered.
    form->OpenPath(true, cd, "");
    EXPECT_EQ(responder.Pending(), 0u);
    EXPECT_FALSE(ProgramOptions().RandomEffects);

    // Undoes the remembered "don't ask again", so that the next load asks once more.
    form->CDSlideShowAnswer = 1;
    responder.Answer("TMultiAskMenu", 2);  // slide show, don't ask again
    form->Viewer.CurrentFile.clear();
    form->OpenPath(true, cd, "");
    EXPECT_TRUE(ProgramOptions().RandomEffects);
    EXPECT_FALSE(form->Viewer.ShowStopped);  // the slide show runs through the files
    EXPECT_TRUE(form->AskCDAutoShow());      // not asked again
    // Not on a CD drive: nothing is asked and nothing starts.
    form->IsRemovablePath = [](const std::string&) { return false; };
    // The slide show answer is still remembered here, yet a folder that isn't on a CD overrides
    // it: the call returns false and the random effects switched on above are off again.
    EXPECT_FALSE(form->AskCDAutoShow());
    EXPECT_FALSE(ProgramOptions().RandomEffects);
}

TEST_F(FolderForm, ReloadKeepsTheShownFileOrShowsTheFirstWhenItWasDeleted) {
    const std::string folder = MakeFolder("reload", {"a.png", "b.png", "c.png"});
    form->OpenPath(true, folder, folder + "b.png");
    ASSERT_EQ(form->Viewer.CurrentFile, folder + "b.png");
    MakePicture(folder + "d.png", 2, 2);
    form->RefreshFilesList(false);
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "b.png");
    EXPECT_EQ(form->LBFileNames->Items().Count(), 4);
    // The shown file itself disappears. The window must fall back to a.png, the first in the list,
    // and not to c.png, which followed the deleted file.
    QFile::remove(QString::fromStdString(folder + "b.png"));
    form->RefreshFilesList(false);
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "a.png");
    EXPECT_EQ(form->LBFileNames->Items().Count(), 3);
}

TEST_F(FolderForm, ClearingTheCacheMarksOnlyTheFolderOwnFilesAndHelpAsksAgain) {
    const std::string mine = MakeFolder("mine", {"a.png", "b.png"});
    const std::string theirs = MakeFolder("theirs", {"c.png"});
    form->OpenPath(true, mine, "");
    browser::TCoolListView::TclvIncoming in;
    // Puts a file from another folder into the view next to the open folder's own two, a mix that
    // opening a folder would not give.
    for (const std::string& f : {mine + "a.png", mine + "b.png", theirs + "c.png"}) {
        // Names, Dates and Sizes are parallel lists, so each file adds one entry to all three.
        in.Names.Add(f);
        in.Dates.push_back(0);
        in.Sizes.push_back(1);
    }
    form->CoolListView1->LoadFileList(in, false, true);
    auto& items = form->CoolListView1->GetListData();
    for (auto& r : items.Data) {
        // Sets the three fields to the opposite of what clearing leaves behind, so a record that
        // was skipped can be told from one that was cleared.
        r.Rebuild = 0;
        r.HeaderScanned = 1;
        r.State.Rotation = 1;
    }
    core::TPopupDataInfo context;
    form->FillBrowseContext(context);
    responder.Answer("TMultiAskMenu", 1);  // No: nothing changes
    form->ClearFolderThumbnails(context);
    EXPECT_EQ(items.Data[0].Rebuild, 0);
    responder.Answer("TMultiAskMenu", 3);  // Help, then asked again
    // Both answers belong to the single call below: Help returns to the same question, and 2 then
    // confirms the clearing.
    responder.Answer("TMultiAskMenu", 2);
    form->ClearFolderThumbnails(context);
    EXPECT_EQ(responder.Pending(), 0u);
    for (int i = 0; i < items.Names.Count(); ++i) {
        SCOPED_TRACE(items.Names[i]);
        // With a start position of 0, rfind can match at the very beginning only, which makes this
        // a "starts with" test on the full path.
        const bool own = items.Names[i].rfind(mine, 0) == 0;
        const auto& r = items.Data[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.Rebuild, own ? 1 : 0);
        EXPECT_EQ(r.HeaderScanned, own ? 0 : 1);
        EXPECT_EQ(r.State.Rotation, own ? 0 : 1);
    }
}

TEST_F(FolderForm, AFolderPickedInTheTreeLoads) {
    const std::string parent = MakeFolder("tree", {"p.png"});
    const std::string child = MakeFolder("tree/child", {"c1.png", "c2.png"});
    form->OpenPath(true, parent, "");
    // The child folder already exists below this one, so a count of 1 also shows that subfolders
    // and their pictures stay out of the list.
    ASSERT_EQ(form->LBFileNames->Items().Count(), 1);
    // The user's pick: the tree opened at the folder (with its change event, as a click does);
    // the selection change reaches the window as the tree's posted path event.
    form->TVFolders->FillNodes(child, false, true);
    ASSERT_NE(form->TVFolders->Selected(), nullptr);
    // Until this runs the pick is only queued and the parent is still the current folder.
    DeliverPostedMessages(form->TVFolders);
    EXPECT_EQ(form->Startup.CurrentFolder, child);
    EXPECT_EQ(form->LBFileNames->Items().ToVector(), (std::vector<std::string>{"c1.png", "c2.png"}));
    EXPECT_EQ(form->Viewer.CurrentFile, child + "c1.png");
    // The click handler itself loads the selected node's folder.
    form->OpenPath(true, parent, "");
    form->TVFolders->SetSelected(form->TVFolders->FindNodeByPath(child));
    // No messages are delivered between this call and the check, so the load has to come from the
    // handler and not from the tree's posted event.
    form->LBFoldersClick();
    EXPECT_EQ(form->Startup.CurrentFolder, child);
}

TEST_F(FolderForm, ADroppedShortcutAsksWhichFolderToView) {
    const std::string photos = MakeFolder("dropped", {"a.png"});
    const std::string other = MakeFolder("dropsrc", {"z.png"});
    QFile::link(QString::fromStdString(other + "z.png"), QString::fromStdString(photos + "z.png.lnk"));
    responder.Answer("TMultiAskMenu", 1);  // the shortcut's own folder
    form->OpenDroppedPath({photos + "z.png.lnk"});
    EXPECT_EQ(form->Startup.CurrentFolder, photos);
    responder.Answer("TMultiAskMenu", 2);  // the real file's folder
    // The same drop as before with the other answer, so the different folder is due to the answer
    // alone.
    form->OpenDroppedPath({photos + "z.png.lnk"});
    EXPECT_EQ(form->Startup.CurrentFolder, other);
    EXPECT_EQ(form->Viewer.CurrentFile, other + "z.png");
    // An empty drop brings up a message too; the empty queue at the end of the test confirms that
    // this answer was used.
    responder.Answer("TMultiAskMenu", 1);
    form->OpenDroppedPath({});
    // A busy window refuses drops.
    form->SetEnabled(false);
    // The refusal is a message as well and needs its own answer. The current folder stays the one
    // from the second drop.
    responder.Answer("TMultiAskMenu", 1);
    form->OpenDroppedPath({photos});
    EXPECT_EQ(form->Startup.CurrentFolder, other);
    form->SetEnabled(true);
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(FolderForm, BrowseCommandsActOnTheContextOfTheWindowThatPoppedTheMenu) {
    const std::string docs = MakeFolder("docs", {});
    MakeFolder("docs/WebGalleries", {"g1.png", "g2.png"});
    // The hook is global and this lambda refers to the local docs, so it has to be cleared before
    // the test returns.
    PublishingHooks.GetDocumentsProductFolder = [&](TControl*, std::string& folder) {
        folder = docs;
        return true;
    };
    OtherWindowPanel other;
    const auto filler = other.Filler();
    form->OpenPath(true, MakeFolder("mainfolder", {"m.png"}), "");
    // Picks the menu entry by its caption, so the test doesn't depend on the entry's position.
    TModalAnswer pick(0, {}, {"Web Galleries"});
    responder.Answer("PopupMenu", pick);
    // The filler describes the other window's panel. The chosen folder must be loaded there, which
    // its own folder, view and load counter show.
    form->PopupBrowseMenuFor(filler, &other.window);
    EXPECT_EQ(other.folder, docs + "WebGalleries/");
    EXPECT_EQ(other.view->GetListData().Count(), 2);
    EXPECT_EQ(other.loaded, 1);
    // The main window's files list is left alone.
    EXPECT_EQ(form->LBFileNames->Items().ToVector(), std::vector<std::string>{"m.png"});

    // After a copy of the menu the browse commands act on the main window again.
    TMenuItem copy(nullptr);
    // The menu was last popped up for the other window. Copying it has to point the commands back
    // at the main window, or the click below would raise other.loaded to 2.
    form->CopyBrowseMenu(&copy);
    ASSERT_EQ(copy.Count(), form->PopupMenuBrowse->Items()->Count());
    copy.Find("Web Galleries")->Click();
    EXPECT_EQ(form->Startup.CurrentFolder, docs + "WebGalleries/");
    EXPECT_EQ(form->FileShownAfterLoad, docs + "WebGalleries/g1.png");
    EXPECT_EQ(other.loaded, 1);
    PublishingHooks.GetDocumentsProductFolder = nullptr;
}

TEST_F(FolderForm, BrowseForPictureOpensThePickedFileInItsFolder) {
    const std::string folder = MakeFolder("picked", {"a.png", "b.png"});
    responder.Answer("OpenDialog", TModalAnswer(0, {}, {folder + "b.png"}));
    form->BrowseWindow1Click();
    EXPECT_EQ(form->Startup.CurrentFolder, folder);
    EXPECT_EQ(form->FileShownAfterLoad, folder + "b.png");
    // An answer without a file stands for a dialog that was closed without a choice.
    responder.Answer("OpenDialog", TModalAnswer(0, {}, {}));
    core::TPopupDataInfo context;
    form->FillBrowseContext(context);
    // Starts as false, so the true expected below must have been set by BrowseForPicture.
    bool cancelled = false;
    EXPECT_FALSE(form->BrowseForPicture(context, cancelled));
    EXPECT_TRUE(cancelled);
}

TEST_F(FolderForm, AMouseClickOnAFolderInTheTreeLoadsIt) {
    const std::string parent = MakeFolder("clicks", {"p.png"});
    const std::string child = MakeFolder("clicks/inner", {"i1.png"});
    // Gives the window a fixed, roomy size, since the click further down needs the tree laid out
    // on screen.
    form->SetBounds(0, 0, 1200, 900);
    form->Show();
    form->OpenPath(true, parent, "");
    form->TVFolders->FillNodes(child, false, false);  // opened without its change event
    // The parent has to be selected before the click; clicking a node that is already selected
    // would not change the selection.
    form->TVFolders->SetSelected(form->TVFolders->FindNodeByPath(parent));
    DeliverPostedMessages(form->TVFolders);
    ASSERT_EQ(form->Startup.CurrentFolder, parent);
    TTreeNode* node = form->TVFolders->FindNodeByPath(child);
    ASSERT_NE(node, nullptr);
    QTreeWidget* tree = form->TVFolders->QtTree();
    tree->scrollToItem(tree->currentItem());
    // Lets the scrolling and layout finish first, because the node's rectangle is read in screen
    // positions that both can move.
    QApplication::processEvents();
    const TRect r = node->DisplayRect(true);
    // Item views take mouse input through their viewport, in its coordinates. The point lies 4
    // pixels inside the left edge of the node's text and halfway down its height, for example y =
    // 30 for a row from 20 to 40.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.Left + 4, (r.Top + r.Bottom) / 2));
    DeliverPostedMessages(form->TVFolders);
    EXPECT_EQ(form->Startup.CurrentFolder, child);
    EXPECT_EQ(form->LBFileNames->Items().ToVector(), std::vector<std::string>{"i1.png"});
    EXPECT_EQ(form->FileShownAfterLoad, child + "i1.png");
}

TEST_F(FolderForm, TheFolderCommandsRunFromTheirMenusAndEachEntryExistsOnce) {
    const std::string parent = MakeFolder("Parent", {"p.png"});
    // Ends in a slash like the paths from MakeFolder, because CurrentFolder is compared with it as
    // plain text.
    const std::string child = parent + "Child/";
    QDir().mkpath(QString::fromStdString(child));
    MakePicture(child + "c.png", 4, 3);
    form->OpenPath(false, child, "");
    ASSERT_EQ(form->Startup.CurrentFolder, child);
    // The parent folder command opens the folder above and shows its first file.
    TMenuItem* up = form->MenuItem("mParentFolder");
    ASSERT_TRUE(up->Enabled());
    up->Click();
    EXPECT_EQ(form->Startup.CurrentFolder, parent);
    EXPECT_EQ(form->FileShownAfterLoad, parent + "p.png");
    // Reloading the files list finds a file made meanwhile.
    MakePicture(parent + "q.png", 4, 3);
    form->MenuItem("RefreshFilesList1")->Click();
    // p.png and the new q.png; the Child folder is not counted.
    EXPECT_EQ(form->LFiles->Caption(), "Files:2");
    // The sort menus, the refresh menu and the web galleries entry are the table's own items.
    const auto count = [](TMenuItem* menu, const std::string& caption) {
        int n = 0;
        // The comparison yields 0 or 1, so n grows by one for each entry with that caption.
        for (int i = 0; i < menu->Count(); ++i) n += menu->Items(i)->Caption() == caption;
        return n;
    };
    // A result of 2 would mean the entry was added a second time, 0 that it is missing.
    EXPECT_EQ(count(form->MView, "Sort Files List"), 1);
    EXPECT_EQ(count(form->MView, "Sort Folders List"), 1);
    EXPECT_GT(form->MSortFilesList1->Count(), 2);
    EXPECT_EQ(form->PopupMenuRefresh->Items()->Count(), 2);
    EXPECT_EQ(count(form->PopupMenuBrowse->Items(), "Web Galleries"), 1);
    // Compares pointers: the member and the lookup by name must lead to the same menu object, not
    // to two equal ones.
    EXPECT_EQ(form->PopupMenuSort, form->Popup("PopupMenuSort"));
    EXPECT_TRUE(form->MenuItem("MRefreshFoldersList")->Enabled());
}

TEST_F(FolderForm, AFileDroppedOnTheWindowOpensItsFolder) {
    const std::string folder = MakeFolder("Dropped", {"a.png", "b.png"});
    // The events keep a bare pointer to this data and don't own it, so it has to outlive both of
    // them.
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(folder + "b.png"))});
    const QPointF at(10, 10);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &enter);
    // In a real drag Qt offers the drop only to a widget that accepted the drag. Here the drop is
    // sent regardless, so acceptance needs its own check.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &drop);
    // Runs whatever the drop left in the event queue before the result is read.
    QApplication::processEvents();
    EXPECT_EQ(form->Startup.CurrentFolder, folder);
    // b.png is the second file, so showing it proves that the dropped file was used and not just
    // its folder.
    EXPECT_EQ(form->FileShownAfterLoad, folder + "b.png");
}
