// favourites_menu.cpp — the "Favorites" menu.
#include "browser/favourites/ui/favourites_menu.h"

#include "platform/os/shortcuts.h"

namespace browser {

namespace {

// A caption shows "&" as itself.
std::string MenuText(const std::string& text) {
    // Each "&" is doubled, since a single one would mark the next letter as the menu shortcut:
    // "R&D" becomes "R&&D".
    std::string out;
    for (char c : text) {
        if (c == '&') out += '&';
        out += c;
    }
    return out;
}

TMenuItem* NewItem(TMenuItem* parent, const std::string& caption, int image) {
    auto* item = new TMenuItem(parent->Owner());  // owned by the menu's owner, or by its parent item
    item->SetCaption(MenuText(caption));
    item->SetImageIndex(image);
    parent->Add(item);
    return item;
}

// Finds or makes the submenu for one folder step, so favourites that share a folder land in the
// same submenu. The search uses the escaped text because NewItem stored it that way, and an item
// with OnClick set is passed over, so a favourite of the same name is not taken for a folder.
TMenuItem* FolderChild(TMenuItem* parent, const std::string& caption, int folderImage) {
    const std::string text = MenuText(caption);
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* c = parent->Items(i);
        if (c->Caption() == text && c->ImageIndex() == folderImage && !c->OnClick) return c;
    }
    return NewItem(parent, caption, folderImage);
}

void AddFavouriteItem(TMenuItem* parent, const std::string& caption, int image, const std::string& hint,
                      const std::string& linkPath, std::vector<std::string>& linkPaths,
                      const TNotifyEvent& onClick) {
    TMenuItem* item = NewItem(parent, caption, image);
    item->SetHint(hint);
    // The tag is read before the push, so it equals the new entry's index: with 3 paths present
    // the tag is 3 and the path becomes linkPaths[3].
    item->SetTag(static_cast<std::intptr_t>(linkPaths.size()));
    linkPaths.push_back(linkPath);
    item->OnClick = onClick;
}

}  // namespace

void FillFavoritesMenu(const FavoritesModel& model, TMenuItem* ParentItem, int FolderImage, int ItemImage,
                       std::vector<std::string>& LinkPaths, const TNotifyEvent& OnClick,
                       const std::string& bookmarksFile) {
    if (!ParentItem) return;
    for (const FavoriteMenuLine& line : model.MenuLines()) {
        TMenuItem* at = ParentItem;
        // A favourite's last part is its own caption, so {"Work", "Docs"} gives one submenu and
        // one leaf. It needs at least one part, as size() - 1 is unsigned.
        const std::size_t folders = line.favourite ? line.parts.size() - 1 : line.parts.size();
        for (std::size_t i = 0; i < folders; ++i) at = FolderChild(at, line.parts[i], FolderImage);
        if (!line.favourite) continue;
        const auto data = os::ReadShortcut(line.linkFile);
        AddFavouriteItem(at, line.parts.back(), ItemImage, data ? data->target : kUnknownTarget,
                         line.linkFile, LinkPaths, OnClick);
    }
    std::vector<Bookmark> marks;
    if (ReadBookmarks(bookmarksFile, marks) && !marks.empty()) {
        TMenuItem* sub = NewItem(ParentItem, kBookmarksMenuCaption, FolderImage);
        for (const Bookmark& b : marks)
            AddFavouriteItem(sub, b.label, ItemImage, b.folder, b.folder, LinkPaths, OnClick);
    }
    // Items that were in ParentItem before the call count too.
    ParentItem->SetEnabled(ParentItem->Count() > 0);
}

}  // namespace browser
