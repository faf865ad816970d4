// main_form_favourites.cpp — the favourites of the main window: the Favorites menu and the
// browse menu's "Favorites" rebuilt from the favourites folder each time they open, opening a
// favourite, adding one and organising them, and the home folder: set, load, and asked for when
// the window closes without one.
#include <QFileInfo>

#include "browser/favourites/favourites_files.h"
#include "browser/favourites/ui/favourites_window.h"
#include "controls/help/help_tips_window.h"
#include "core/base/shell_links.h"
#include "core/settings/program_key.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/ui/main_form.h"
#include "platform/os/shortcuts.h"
#include "platform/vcl/forms/menus.h"

namespace mainwindow {

namespace {

constexpr int kFavoriteFolderImage = 93;
constexpr int kFavoriteItemImage = 94;

bool IsExistingFolder(const std::string& path) {
    return !path.empty() && QFileInfo(QString::fromStdString(path)).isDir();
}

// The position of the last separator among menu's items (-1 when it has none).
int LastSeparator(const TMenuItem* menu) {
    for (int i = menu->Count() - 1; i >= 0; --i)
        if (menu->Items(i)->IsLine()) return i;
    return -1;
}

}  // namespace

std::string TFZarnell1::FavoritesFolder() const {
    return FavoritesFolderPath.empty() ? browser::FavoritesFolder() : FavoritesFolderPath;
}

void TFZarnell1::RegisterFavoriteCommands() {
    Commands.Register({
        {Command::FavoritesAdd, [this] { MFavoritesAddClick(); }},
        {Command::FavoritesOrganize, [this] { MFavoritesOrganizeClick(); }},
        {Command::HomeFolder, [this] { AskHomeFolder(false); }},
        {Command::HomeButton, [this] { AskHomeFolder(false); }},
    });
}

void TFZarnell1::MFavoritesClick(TMenuItem* sender) {
    if (!sender) return;
    if (sender == MenuItem("MFavoritesBrowse")) {
        RebuildBrowseFavorites();
        return;
    }
    if (sender == MenuItem("MFavorites")) {
        PauseShow();
        ShowStatusBar(true, false);
        BrowseMenuFiller = [this](core::TPopupDataInfo& context) { FillBrowseContext(context); };
    }
    RefillFavoritesMenu(sender);
}

void TFZarnell1::RefillFavoritesMenu(TMenuItem* sender) {
    browser::TFZarnellFavorites favorites(nullptr);
    favorites.SetFavoritesFolder(FavoritesFolder(), kFavoriteFolderImage, kFavoriteItemImage);
    favorites.LoadFavorites();
    // The generated items follow the last separator; the fixed ones above it stay.
    const int separator = LastSeparator(sender);
    while (sender->Count() > separator + 1) sender->Delete(sender->Count() - 1);
    favorites.FillFavoritesMenu(sender, kFavoriteItemImage, kFavoriteFolderImage, FavoriteLinks,
                                [this](TObject* s) { OpenFavorite(dynamic_cast<TMenuItem*>(s)); });
    // The fixed items keep the menu usable when no favourite exists.
    sender->SetEnabled(true);
}

void TFZarnell1::RebuildBrowseFavorites() {
    TMenuItem* browse = MenuItem("MFavoritesBrowse");
    const TMenuItem* source = MenuItem("MFavorites");
    if (!browse || !source) return;
    browse->Clear();
    // The fixed items run the main menu's own commands; those items live as long as the window.
    const int separator = LastSeparator(source);
    for (int i = 0; i <= separator; ++i) {
        TMenuItem* from = source->Items(i);
        auto* item = new TMenuItem(this);
        item->SetCaption(from->Caption());
        item->SetHint(from->Hint());
        item->SetImageIndex(from->ImageIndex());
        item->SetEnabled(from->Enabled());
        if (!from->IsLine()) item->OnClick = [from](TObject*) { from->Click(); };
        browse->Add(item);
    }
    // The favourites are made for this menu: each opens the favourite at its own Tag.
    RefillFavoritesMenu(browse);
}

void TFZarnell1::OpenFavorite(TMenuItem* item) {
    if (!item) return;
    const auto index = static_cast<std::size_t>(item->Tag());
    if (index >= FavoriteLinks.size()) return;
    const std::string link = FavoriteLinks[index];
    std::string target = link, description, stored;
    int status = 0;
    bool readable = true;
    // A bookmark names its folder itself; a favourite is a shortcut to one.
    if (os::IsShortcutPath(link) || !IsExistingFolder(link)) {
        TCursor saved = Screen->Cursor();
        Screen->SetCursor(crHourGlass);
        readable = core::ResolveShortcut(link, target, description, status, stored, false, 3);
        Screen->SetCursor(saved);
        if (readable && target.empty()) target = stored;
    }
    if (!readable || !IsExistingFolder(target)) {
        core::ShowMultiAsk("Favorites...", "Could not find the Favorites folder.",
                           MissingFavoriteText(readable ? target : link), core::mtWarning, 1, "-&Ok");
        return;
    }
    LoadBrowsedFolder(target);
}

void TFZarnell1::MFavoritesAddClick() {
    PauseShow();
    PlayProgramSound("Sound1");
    ShowStatusBar(true, false);
    browser::TFZarnellFavorites favorites(nullptr);
    favorites.SetFavoritesFolder(FavoritesFolder(), kFavoriteFolderImage, kFavoriteItemImage);
    favorites.LoadFavorites();
    favorites.AddFavorite(Startup.CurrentFolder);
}

void TFZarnell1::MFavoritesOrganizeClick() {
    // Modal: one instance at a time.
    browser::TFZarnellFavorites favorites(this);
    favorites.SetFavoritesFolder(FavoritesFolder(), kFavoriteFolderImage, kFavoriteItemImage);
    favorites.LoadFavorites();
    favorites.ShowModal();
}

void TFZarnell1::AskHomeFolder(bool onlySet) {
    // A shown folder renamed or deleted outside the program is never offered as the home folder.
    if (onlySet && !IsExistingFolder(Startup.CurrentFolder)) return;
    const HomeFolderQuestion q = AskHomeFolderTexts(onlySet);
    const int button = core::ShowMultiAsk(q.caption, q.shortText, q.longText, core::mtInformation,
                                          static_cast<int>(q.buttons.size()), q.buttons[0], q.buttons[1],
                                          q.buttons.size() > 2 ? q.buttons[2] : std::string());
    switch (HomeFolderAnswerOf(onlySet, button)) {
        case HomeFolderAnswer::Set:
            if (IsExistingFolder(Startup.CurrentFolder))
                core::WriteHomeFolder(Startup.CurrentFolder);
            else
                core::AskMessageDlg(
                    "The folder " + Startup.CurrentFolder +
                        " no longer exists: it was renamed, moved or deleted. It was not made the "
                        "HOME FOLDER.",
                    core::mtWarning, core::mbOK);
            break;
        case HomeFolderAnswer::Load: {
            std::string home;
            if (core::ReadHomeFolder(home) && IsExistingFolder(home))
                LoadBrowsedFolder(home);
            else
                core::AskMessageDlg("You do not currently have a HOME FOLDER set.", core::mtInformation,
                                    core::mbOK);
            break;
        }
        case HomeFolderAnswer::Cancel:
            break;
    }
}

void TFZarnell1::SBFolderHelpClick() {
    controls::ShowHelpTip(false, "folderoptions");
}

}  // namespace mainwindow
