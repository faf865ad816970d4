// main_form_browse_test.cpp — the main window's browse menu (its order, drive entries between
// their separators, its favourites, the empty-drive message, the network scan and its closing
// message), the folder commands beside the tree, the Quick Tools panel colour, the options
// command and the empty-list hint.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "browser/list/cool_list_view.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_panel.h"
#include "core/settings/settings_store.h"
#include "core/ui/check_list_box.h"
#include "database/panel/sub_caption.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/main_form_fixture.h"
#include "mainwindow/ui/windows/options_window.h"
#include "platform/os/shortcuts.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace mainwindow;

namespace {

// Holds a main window built with default parameters and not shown by SetUp. TearDown deletes
// whatever `form` points to, so a test may replace the window if it deletes the old one first.
struct Browse : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    TFZarnell1* form = nullptr;
    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        form = CreateMainForm({});
    }
    void TearDown() override {
        delete form;
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // Searches the top level of the browse menu only and returns the first match, or -1 when no
    // entry has the tag.
    int IndexOfTag(int tag) {
        TMenuItem* m = form->PopupMenuBrowse->Items();
        for (int i = 0; i < m->Count(); ++i)
            if (m->Items(i)->Tag() == tag) return i;
        return -1;
    }
};

// Lists one level in menu order and does not go into submenus.
std::vector<std::string> Captions(const TMenuItem* menu) {
    std::vector<std::string> captions;
    for (int i = 0; i < menu->Count(); ++i) captions.push_back(menu->Items(i)->Caption());
    return captions;
}

// A main window on a folder with two sub-folders, its favourites in a folder of its own.
struct BrowseOnFolder : MainFormOnFolder {
    void SetUp() override {
        StartOn("browse-on-folder", {}, false);
        // These two are the sub-folders counted by the "Sub folders:2" check. The favourites go
        // into a sibling folder so that they do not add to that count.
        for (const char* sub : {"inner1", "inner2"}) QDir().mkpath(QString::fromStdString(folder + sub));
        form->FavoritesFolderPath = MakeSibling("browse-on-folder-favourites", {});
    }
    void AddFavourite(const std::string& name, const std::string& target) {
        // The link's file name without ".lnk" is the caption the favourites menu shows.
        ASSERT_TRUE(os::CreateShortcut(target, {}, form->FavoritesFolderPath + name + ".lnk"));
    }
    // A folder beside the start folder holding `files`.
    std::string MakeSibling(const std::string& name, std::initializer_list<const char*> files) {
        // The trailing slash matters: callers append file names directly and compare the result
        // with the folder a window reports.
        const std::string made = QDir::tempPath().toStdString() + "/" + name + "/";
        // The tests share one favourites folder name, so without this a link such as "Elsewhere"
        // would turn up in another test's menu.
        QDir(QString::fromStdString(made)).removeRecursively();
        QDir().mkpath(QString::fromStdString(made));
        // The files hold a single character, not a picture. The tests that use them need only
        // names for the list.
        for (const char* f : files) std::ofstream(made + f) << "x";
        return made;
    }
};

}  // namespace

TEST_F(Browse, DriveEntriesSitBetweenTheSeparatorsAndOpenTheirRoot) {
    // Tags 998 and 999 mark the separators around the drive entries.
    const int first = IndexOfTag(998), last = IndexOfTag(999);
    ASSERT_GE(first, 0);
    ASSERT_GT(last, first);
    TMenuItem* menu = form->PopupMenuBrowse->Items();
    for (int i = first + 1; i < last; ++i) {
        // Drive tags count from 1 just after the opening separator: with `first` at 5, the entry
        // at 6 has tag 1.
        EXPECT_EQ(menu->Items(i)->Tag(), i - first);
        EXPECT_EQ(menu->Items(i)->Caption().rfind("Drive ", 0), 0u) << menu->Items(i)->Caption();
    }
    std::string opened;
    // Replaces the real folder loading, so the test sees only the path it would be given.
    form->OpenFolder = [&](const std::string& f) { opened = f; };
    TMenuItem entry(nullptr);
    // The entry is made by hand because the click takes its path from the hint. That avoids
    // depending on the drives of the machine.
    entry.SetHint(QDir::tempPath().toStdString() + "/");
    form->DriveEntryClick(&entry);
    EXPECT_EQ(opened, entry.Hint());
}

TEST_F(Browse, ADriveWithoutMediaGivesTheMessageAndOpensNothing) {
    bool opened = false;
    form->OpenFolder = [&](const std::string&) { opened = true; };
    TMenuItem entry(nullptr);
    // This path is meant not to exist, which stands for a drive with nothing in it.
    entry.SetHint("/media/no-such-cd/");
    responder.Answer("TMultiAskMenu", 1);
    form->DriveEntryClick(&entry);
    EXPECT_FALSE(opened);
    ASSERT_EQ(responder.Asked().size(), 1u);
}

TEST_F(Browse, NetworkScanEndsWithItsMessageAndEnablesTheList) {
    EXPECT_FALSE(form->MShowNetworkFolders->Enabled());
    // Queued before the click, because the closing message is shown and answered before the call
    // returns.
    responder.Answer("TMultiAskMenu", 1);  // "Network scanning is complete..."
    form->GetNetworkFoldersClick();
    EXPECT_TRUE(form->MShowNetworkFolders->Enabled());
    // The main window must also be usable again once the scan is over.
    EXPECT_TRUE(form->Enabled());
}

TEST_F(Browse, QuickToolsPanelColourFollowsThePointerUnlessChecked) {
    const TColor hot = TColor(0x004080FF), cold = TColor(0x00204080);
    // The last argument drives the colour: 1 gives the hot one, 0 the cold one.
    SendMessage(form, 0x421, 0, 1);
    EXPECT_EQ(form->PFeatures->Color(), hot);
    SendMessage(form, 0x421, 0, 0);
    EXPECT_EQ(form->PFeatures->Color(), cold);
    form->CBPFeatures->SetChecked(true);
    // Sends the same message that gave the cold colour above, so only the check box can account
    // for the hot one.
    SendMessage(form, 0x421, 0, 0);
    EXPECT_EQ(form->PFeatures->Color(), hot);
}

TEST_F(Browse, OptionsCommandOpensTheOptionsWindowOnce) {
    form->MOptions->Click();
    // The next line reads through this pointer, so the test must stop here if the window was not
    // created.
    ASSERT_NE(FZarnell3, nullptr);
    EXPECT_EQ(FZarnell3->EFontName->Text(), form->SubCaptionMemo1->Font().Name());
    // TearDown deletes only the main form, so the options window is deleted here.
    delete FZarnell3;
}

TEST_F(Browse, AnEmptyStartFolderShowsTheBrowseHint) {
    // The window from SetUp had no start folder. It is replaced by one started on the empty
    // folder, which TearDown then deletes.
    delete form;
    const std::string empty = QDir::tempPath().toStdString() + "/empty-start/";
    QDir().mkpath(QString::fromStdString(empty));
    form = CreateMainForm({.parameters = {empty}});
    form->Show();
    for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
    EXPECT_NE(controls::FindNoviceHint(21), nullptr);
    // Hints are looked up through free functions, not through the form, so the flags are cleared
    // here rather than left for later tests.
    controls::ClearNoviceHintFlags(21);
}

TEST(MainFormRaw, DecodersGetTheCameraSettingsStoredForMakeAndModel) {
    const std::string folder = QDir::tempPath().toStdString() + "/raw-settings/";
    QDir().mkpath(QString::fromStdString(folder));
    // Both records start at zero, so a gamma of 0.6 in `asked` can only have come from the stored
    // settings.
    core::TRawSettings stored{};
    stored.GammaValue = 0.6f;
    // This run's settings, where the RAW development window keeps them.
    ASSERT_TRUE(core::SaveRawSettings(core::RawSettingsFolder(), "CanonEOS 10D", stored));
    TFZarnell1* form = CreateMainForm({.settingsFolder = folder});
    core::TRawSettings asked{};
    // Make and model are joined without a space to form the key: "Canon" and "EOS 10D" find the
    // record saved as "CanonEOS 10D".
    form->RawSettingsRequest("/p/a.crw", "Canon", "EOS 10D", asked);
    EXPECT_FLOAT_EQ(asked.GammaValue, 0.6f);
    delete form;
}

TEST_F(BrowseOnFolder, TheBrowseMenuRunsFromThePickerToTheNetworkFolders) {
    TMenuItem* menu = form->PopupMenuBrowse->Items();
    const std::vector<std::string> top = {"BrowseWindow1",    "RecentFolders1", "RecentHistory1",
                                          "MFavoritesBrowse", "WebGalleries1",  "MSep998"};
    // The 2 stands for the closing separator and the network folders. The count must be above 6 +
    // 2, which leaves room for at least one drive.
    ASSERT_GT(menu->Count(), static_cast<int>(top.size()) + 2);
    for (std::size_t i = 0; i < top.size(); ++i)
        EXPECT_EQ(menu->Items(static_cast<int>(i))->Name(), top[i]) << "position " << i;
    // The drive entries, then the closing separator and the network folders last.
    int at = static_cast<int>(top.size());
    // Walks the tags 1, 2, 3 and so on, and stops at the separator, whose tag 999 breaks the
    // sequence. With two drives, `at` goes from 6 to 8 and the menu must hold 10 entries.
    for (int drive = 1; menu->Items(at)->Tag() == drive; ++drive) ++at;
    EXPECT_GT(at, static_cast<int>(top.size()));
    ASSERT_EQ(menu->Count(), at + 2);
    EXPECT_EQ(menu->Items(at)->Tag(), 999);
    EXPECT_EQ(menu->Items(at + 1)->Name(), "MNetworkFolders");
    EXPECT_EQ(menu->Find("Home Folder (Load Or Set Start-Up folder)"), nullptr);

    // A copy of the menu carries the two recent lists and the favourites at the same places.
    AddFavourite("Elsewhere", MakeSibling("browse-elsewhere", {"e.png"}));
    TMenuItem copy(nullptr);
    form->CopyBrowseMenu(&copy);
    ASSERT_EQ(copy.Count(), menu->Count());
    // Positions 1, 2 and 3 are those of RecentFolders1, RecentHistory1 and MFavoritesBrowse in
    // `top`.
    EXPECT_EQ(Captions(copy.Items(1)), Captions(form->RecentFolders1));
    EXPECT_EQ(Captions(copy.Items(2)), Captions(form->RecentHistory1));
    EXPECT_EQ(Captions(copy.Items(3)),
              (std::vector<std::string>{"Add to Favorites...", "Organize Favorites...", "Home Folder", "-",
                                        "Elsewhere"}));
}

TEST_F(BrowseOnFolder, TheBrowseMenuOfAnotherWindowOffersTheFavoritesMenuAndLoadsIntoThatWindow) {
    const std::string first = MakeSibling("browse-fav-first", {"f1.png", "f2.png"});
    const std::string second = MakeSibling("browse-fav-second", {"s1.png"});
    AddFavourite("First", first);
    // Stands for a second window with its own folder and file view, so a load into it can be told
    // apart from one into the main window.
    OtherWindowPanel other;
    const auto filler = other.Filler();
    const std::vector<std::string> fixed = {"Add to Favorites...", "Organize Favorites...", "Home Folder",
                                            "-"};
    TMenuItem* favorites = form->MenuItem("MFavoritesBrowse");
    responder.Answer("PopupMenu", TModalAnswer(0));
    form->PopupBrowseMenuFor(filler, &other.window);
    // `want` grows along with the links on disk. Comparing the whole list also catches an entry
    // left over from the previous pop-up.
    std::vector<std::string> want = fixed;
    want.push_back("First");
    EXPECT_EQ(Captions(favorites), want);
    // Each pop-up reads the favourites afresh, and lists each once.
    AddFavourite("Second", second);
    responder.Answer("PopupMenu", TModalAnswer(0));
    form->PopupBrowseMenuFor(filler, &other.window);
    want.push_back("Second");
    EXPECT_EQ(Captions(favorites), want);

    // A favourite picked there loads into the window that popped the menu.
    favorites->Find("Second")->Click();
    EXPECT_EQ(other.folder, second);
    EXPECT_EQ(other.view->GetListData().Count(), 1);
    EXPECT_EQ(other.loaded, 1);
    // The main window must stay on its own folder while the other one loads.
    EXPECT_EQ(form->Startup.CurrentFolder, folder);
    // The fixed items are the main menu's commands: this one adds the main window's folder.
    favorites->Find("Add to Favorites...")->Click();
    EXPECT_TRUE(
        QFileInfo::exists(QString::fromStdString(form->FavoritesFolderPath + "browse-on-folder.lnk")));
}

TEST_F(BrowseOnFolder, TheFolderCommandsAreOffBeforeTheTopOfTheTreeAndRunBelowIt) {
    const std::string inner = folder + "inner1/";
    struct Case {
        const char* what;
        std::string open;
        bool enabled;
    };
    // The order matters: going from "/" back to the start folder shows that the commands are
    // switched on again. The last case also leaves the window on the folder whose two sub-folders
    // are counted after the loop.
    const Case kCases[] = {
        {"a folder below the top", inner, true},
        {"the top of the tree", "/", false},
        {"the start folder again", folder, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        form->OpenPath(false, c.open, "");
        // The buttons beside the tree and the menu items must agree, so both sets are checked
        // against the same flag.
        for (TSpeedButton* b : {form->SBUpDir, form->SBRenameFolder, form->SBFolderDelete})
            EXPECT_EQ(b->Enabled(), c.enabled) << b->Name();
        for (const char* name : {"mParentFolder", "mDeleteFolder", "MRenameFolder"})
            EXPECT_EQ(form->MenuItem(name)->Enabled(), c.enabled) << name;
    }
    EXPECT_EQ(form->LFolders->Caption(), "Sub folders:2");
    // Parent goes up from the inner folder.
    form->OpenPath(false, inner, "");
    // inner1 was created empty, so the count falls from 2 to 0 before the parent command is tried.
    EXPECT_EQ(form->LFolders->Caption(), "Sub folders:0");
    form->SBUpDir->Click();
    EXPECT_EQ(form->Startup.CurrentFolder, folder);
}
