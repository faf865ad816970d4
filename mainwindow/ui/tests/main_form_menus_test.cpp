// main_form_menus_test.cpp — the favourites menus, opening a favourite, the home folder and the
// right-click menus of the main window, under the offscreen platform.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <fstream>

#include "core/settings/program_key.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/folder_fixture.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/os/shortcuts.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"

using namespace mainwindow;

namespace {

std::vector<std::string> Captions(const TMenuItem* items) {
    std::vector<std::string> captions;
    for (int i = 0; i < items->Count(); ++i) captions.push_back(items->Items(i)->Caption());
    return captions;
}

// Counts exact matches of the whole caption, so a caption that merely contains the text is not
// counted.
int CountOf(const std::vector<std::string>& captions, const std::string& caption) {
    return static_cast<int>(std::count(captions.begin(), captions.end(), caption));
}

// Starts the main window on a folder of its own and collects failures and unanswered questions for
// TearDown. The form stays null until a test calls Create, and AddFavourite needs that form for
// its folder path.
struct Menus : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    TFZarnell1* form = nullptr;
    std::string folder;

    static void SetUpTestSuite() { RegisterPictureFormatsOnce(); }
    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        // The stored home folder does not belong to a form, so one set by an earlier test would
        // still be there. The home folder test relies on none being set at its start.
        core::WriteHomeFolder("");
    }
    void Create(const std::string& name) {
        folder = MakeFolder(name, {"a.jpg"});
        MainFormStart start;
        start.parameters = {folder};
        start.settingsFolder = folder;
        form = CreateMainForm(std::move(start));
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        // Points the favourites at a folder inside the test's own one before a menu is opened, so
        // the entries come from AddFavourite and not from the user's favourites.
        form->FavoritesFolderPath = folder + "Favorites/";
        QDir().mkpath(QString::fromStdString(form->FavoritesFolderPath));
        form->Show();
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
    }
    void TearDown() override {
        delete form;
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    TMenuItem* Item(const char* name) { return form->MenuItem(name); }
    // A favourite for `target` named `name` in the favourites folder.
    void AddFavourite(const std::string& name, const std::string& target) {
        // A failed ASSERT leaves only this helper, so the calling test goes on and fails again at
        // its own checks.
        ASSERT_TRUE(os::CreateShortcut(target, {}, form->FavoritesFolder() + name + ".lnk"));
    }
};

}  // namespace

TEST_F(Menus, TheFavoritesMenuHoldsEachFavouriteOnceAndKeepsItsFixedItems) {
    Create("menus-favourites");
    const std::string other = MakeFolder("menus-favourites-other", {"a.jpg"});
    AddFavourite("Other", other);
    TMenuItem* favorites = Item("MFavorites");
    form->MFavoritesClick(favorites);
    // The second click repeats the rebuild on a filled menu. If old entries were not taken out
    // first, "Other" would be counted twice below.
    form->MFavoritesClick(favorites);
    const std::vector<std::string> captions = Captions(favorites);
    EXPECT_EQ(CountOf(captions, "Other"), 1);
    EXPECT_EQ(CountOf(captions, "Add to Favorites..."), 1);
    EXPECT_EQ(CountOf(captions, "Home Folder"), 1);
    EXPECT_EQ(CountOf(captions, "Favorites List"), 0);  // the design's placeholder goes
    // Choosing it loads the folder.
    for (int i = 0; i < favorites->Count(); ++i)
        if (favorites->Items(i)->Caption() == "Other") favorites->Items(i)->Click();
    // No posted messages are delivered after the click, so the folder has to change during the
    // click itself.
    EXPECT_EQ(form->Startup.CurrentFolder, other);
}

TEST_F(Menus, AFavouriteWhoseFolderWasRenamedSaysSoAndLoadsNothing) {
    Create("menus-renamed");
    const std::string old = MakeFolder("menus-renamed-old", {"a.jpg"});
    AddFavourite("Old", old);
    // The last character is cut off because the path ends in a slash. Without that, "-moved" would
    // name an entry inside the folder instead of a sibling: "old/" becomes "old" and then
    // "old-moved".
    QDir().rename(QString::fromStdString(old.substr(0, old.size() - 1)),
                  QString::fromStdString(old.substr(0, old.size() - 1) + "-moved"));
    TMenuItem* favorites = Item("MFavorites");
    form->MFavoritesClick(favorites);
    responder.Answer("TMultiAskMenu", 1);  // "Could not find the Favorites folder for:"
    // Taken after the menu is built and just before the click, so the comparison covers the click
    // alone.
    const std::string before = form->Startup.CurrentFolder;
    for (int i = 0; i < favorites->Count(); ++i)
        if (favorites->Items(i)->Caption() == "Old") favorites->Items(i)->Click();
    EXPECT_EQ(form->Startup.CurrentFolder, before);
    // The queued answer must have been used, which proves that the message was shown and the click
    // did not pass silently.
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(Menus, HomeFolderQuestionsAndTheLoadOfAMissingOne) {
    Create("menus-home");
    // Only Set or Cancel; Cancel leaves the store alone.
    responder.Answer("TMultiAskMenu", 2);
    // With true the question has two answers, 1 for Set and 2 for Cancel. With false, further
    // down, 2 means Load, so the numbers depend on the argument.
    form->AskHomeFolder(true);
    std::string home;
    EXPECT_FALSE(core::ReadHomeFolder(home));
    responder.Answer("TMultiAskMenu", 1);
    form->AskHomeFolder(true);
    EXPECT_TRUE(core::ReadHomeFolder(home));
    // Set stores the folder that is open at that moment.
    EXPECT_EQ(home, form->Startup.CurrentFolder);
    // A stored folder that is gone: none is set.
    const std::string gone = MakeFolder("menus-home-gone", {"a.jpg"});
    // The path is written while the folder exists and the folder is deleted afterwards, which
    // leaves a stored home that can no longer be loaded.
    core::WriteHomeFolder(gone);
    QDir(QString::fromStdString(gone)).removeRecursively();
    responder.Answer("TMultiAskMenu", 2);     // Load
    responder.Answer("TMultiAskMenu", mrOk);  // "You do not currently have a HOME FOLDER set."
    // Uses up both answers in the order they were queued: the choice to load, then the notice that
    // no home folder is set.
    form->AskHomeFolder(false);
    EXPECT_EQ(responder.Pending(), 0u);
    EXPECT_EQ(Item("MStartupFolder1")->Caption(), "Home Folder (Load Or Set Start-Up folder)");
}

TEST_F(Menus, ContextMenusRebuildTheSameItemsEachTime) {
    Create("menus-context");
    TPopupMenu* files = form->Popup("PopupMenuFiles");
    TPopupMenu* thumbs = form->Popup("PopupMenuThumbs");
    // The flag picks the variant: false builds the files list menu, true the thumbnail strip menu.
    // Each holds an item that the other must lack, which the counts of 1 and 0 check both ways.
    form->BuildListPopup(files, false);
    const std::vector<std::string> once = Captions(files->Items());
    form->BuildListPopup(files, false);
    // Comparing the full lists catches changed order and lost items as well as duplicates.
    EXPECT_EQ(Captions(files->Items()), once);
    EXPECT_EQ(CountOf(once, form->MenuItem("ViewHideFilesListAtRight1")->Caption()), 1);
    EXPECT_EQ(CountOf(once, form->MenuItem("ThumbnailSizeShape1")->Caption()), 0);
    EXPECT_EQ(CountOf(once, "Tag Functions (CheckBoxes)"), 1);
    form->BuildListPopup(thumbs, true);
    const std::vector<std::string> strip = Captions(thumbs->Items());
    EXPECT_EQ(CountOf(strip, form->MenuItem("ThumbnailSizeShape1")->Caption()), 1);
    EXPECT_EQ(CountOf(strip, form->MenuItem("ViewHideFilesListAtRight1")->Caption()), 0);

    // The picture menu keeps its designed items around the generated block.
    TPopupMenu* picture = form->PopupMenuImageContext;
    form->PopupMenuImageContextPopup();
    const std::vector<std::string> first = Captions(picture->Items());
    form->PopupMenuImageContextPopup();
    // The first and last captions below are designed items, so generated entries must land between
    // them on each popup.
    EXPECT_EQ(Captions(picture->Items()), first);
    EXPECT_EQ(first.back(), "&Exit Program");
    EXPECT_EQ(first.front(), "Raw Images Loading Quality");
    EXPECT_EQ(CountOf(first, "&Properties"), 1);

    form->PopupMenuFoldersPopup();
    // Opened twice so that an entry added again on each popup would give a count of 2.
    form->PopupMenuFoldersPopup();
    EXPECT_EQ(
        CountOf(Captions(form->Popup("PopupMenuFolders")->Items()), "Explore current folder in tree mode"),
        1);
}

TEST_F(Menus, AFavouriteAddedBetweenTwoPopupsShowsInTheCopiedBrowseMenu) {
    Create("menus-browse");
    TPopupMenu* files = form->Popup("PopupMenuFiles");
    // Rebuilds the files menu on each call, then reads the "Favorites" submenu of the browse entry
    // at index 1. It returns an empty list when there is no such submenu, so the later count of 1
    // also proves that the submenu is there.
    const auto browseFavourites = [&]() -> std::vector<std::string> {
        form->BuildListPopup(files, false);
        const TMenuItem* browse = files->Items()->Items(1);
        for (int i = 0; i < browse->Count(); ++i)
            if (browse->Items(i)->Caption() == "Favorites") return Captions(browse->Items(i));
        return {};
    };
    EXPECT_EQ(CountOf(browseFavourites(), "Later"), 0);
    AddFavourite("Later", MakeFolder("menus-browse-later", {"a.jpg"}));
    // The favourite was added after the first build, so it shows only if the copied submenu is
    // read afresh and not reused.
    EXPECT_EQ(CountOf(browseFavourites(), "Later"), 1);
}
