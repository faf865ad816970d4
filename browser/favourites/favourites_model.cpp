// favourites_model.cpp — the favourites tree and its disk operations.
#include "browser/favourites/favourites_model.h"

#include <algorithm>

#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/shortcuts.h"
#include "platform/os/trash.h"

namespace browser {

namespace {

const char* const kLinkExt = ".lnk";

std::string WithoutLinkExt(const std::string& name) {
    // The 4 is the length of ".lnk". The case of the extension does not matter: "A.LNK" gives "A"
    // as well.
    return os::EndsWithNoCase(name, kLinkExt) ? name.substr(0, name.size() - 4) : name;
}

// A label that names another place than a plain entry of the same folder.
bool InvalidName(const std::string& text) {
    // A "/" would carry the item into another folder, and a NUL would cut the path short where it
    // is passed on as a C string.
    return text.empty() || text == "." || text == ".." || text.find('/') != std::string::npos ||
           text.find('\0') != std::string::npos;
}

bool IsWithin(const FavoriteNode* node, const FavoriteNode* ancestor) {
    // The walk starts at the node itself, so a node counts as within itself. Move needs this to
    // refuse a folder as its own parent.
    for (; node; node = node->parent)
        if (node == ancestor) return true;
    return false;
}

void Collect(FavoriteNode* node, std::vector<FavoriteNode*>& out) {
    // The node goes in before its children, which gives the depth-first order that the order file
    // and the menu share. The pointers do not own the nodes and end with them.
    out.push_back(node);
    for (auto& c : node->children) Collect(c.get(), out);
}

FavoritesResult Message(FavoritesMessageKind kind, std::string text, bool close = false) {
    FavoritesResult r;
    r.kind = kind;
    r.message = std::move(text);
    r.closeWindow = close;
    return r;
}

FavoritesResult Done(FavoriteNode* node) {
    FavoritesResult r;
    r.ok = true;
    r.node = node;
    return r;
}

}  // namespace

int FavoriteNode::IndexInParent() const {
    // The root answers 0. A node that its parent does not hold answers -1.
    if (!parent) return 0;
    const auto& sib = parent->children;
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return -1;
}

std::string FavoritesWarningAddText(const std::string& folder) {
    return "Could not add the folder to the Favorites: list.\r\r   Location:" + folder;
}

FavoritesModel::FavoritesModel() : root_(std::make_unique<FavoriteNode>()) {
    // The root is the node without a parent, and the operations recognise it by that. Its text is
    // a caption and never becomes part of a path.
    root_->text = kFavoritesRootText;
    root_->folder = true;
}

bool FavoritesModel::SetFavoritesFolder(const std::string& folder) {
    // The trailing slash is needed because item paths are made by plain appending and
    // LoadFavorites strips this text as a prefix.
    folder_ = os::WithSlash(folder);
    // This destroys the nodes below the root, so pointers to them taken earlier must not be used
    // again.
    root_->children.clear();
    return !folder_.empty() && os::ForceDirectories(folder_);
}

FavoriteNode* FavoritesModel::AddPath(const std::string& relative, bool favourite) {
    // Walks the path part by part and makes what is missing. "Group/C" as a favourite finds or
    // makes the folder "Group" and then the favourite "C" in it. A link listed before its folder
    // therefore still finds its place, and the folder's own entry later meets the existing node.
    FavoriteNode* at = root_.get();
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        const bool last = end == std::string::npos;
        if (last) end = relative.size();
        const std::string part = relative.substr(start, end - start);
        start = end + 1;
        // Doubled slashes give empty parts, which are passed over; an empty last part ends the
        // walk at the folder reached.
        if (part.empty()) {
            if (last) break;
            continue;
        }
        const bool wantFolder = !(last && favourite);
        // The kind is compared along with the text, because a folder "Trips" and a link
        // "Trips.lnk" can lie side by side and show the same text.
        auto found = std::find_if(at->children.begin(), at->children.end(),
                                  [&](const auto& c) { return c->text == part && c->folder == wantFolder; });
        if (found != at->children.end()) {
            at = found->get();
        } else {
            auto node = std::make_unique<FavoriteNode>();
            node->text = part;
            node->folder = wantFolder;
            node->parent = at;
            at->children.push_back(std::move(node));
            at = at->children.back().get();
        }
        if (last) break;
    }
    return at;
}

void FavoritesModel::LoadFavorites() {
    root_->children.clear();
    if (folder_.empty()) return;
    const auto entries = MergeFavorites(ListFavoritesFolder(folder_), ReadFavoritesOrder(folder_));
    for (const FavoriteEntry& e : entries) {
        if (e.path.compare(0, folder_.size(), folder_) != 0) continue;
        const std::string relative = e.path.substr(folder_.size());
        // The folder test comes first, so a real folder whose name ends in ".lnk" stays a folder.
        // Files without the extension, the order file among them, get no node.
        if (e.folder)
            AddPath(relative, false);
        else if (os::EndsWithNoCase(relative, kLinkExt))
            AddPath(relative.substr(0, relative.size() - 4), true);
    }
}

std::vector<FavoriteNode*> FavoritesModel::Nodes() const {
    std::vector<FavoriteNode*> out;
    Collect(root_.get(), out);
    return out;
}

std::string FavoritesModel::NodePath(const FavoriteNode& node) const {
    std::vector<const FavoriteNode*> chain;
    // The chain stops below the root, whose place is taken by folder_. For "C" in "Group" the
    // result is folder_ + "Group/C/".
    for (const FavoriteNode* n = &node; n && n->parent; n = n->parent) chain.push_back(n);
    std::string path = folder_;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += (*it)->text + "/";
    return path;
}

std::string FavoritesModel::ItemPath(const FavoriteNode& node) const {
    // The slash must go before the extension is added: "Group/C/" becomes "Group/C" and then
    // "Group/C.lnk".
    const std::string path = os::WithoutSlash(NodePath(node));
    return node.folder ? path : path + kLinkExt;
}

std::vector<std::string> FavoritesModel::OrderEntries() const {
    std::vector<std::string> out;
    // The root yields the favourites folder itself as first entry.
    // UpdateFavoritesAfterFolderRename counts on that, and MergeFavorites drops it because the
    // listing holds only what lies below.
    for (const FavoriteNode* n : Nodes()) out.push_back(ItemPath(*n));
    return out;
}

bool FavoritesModel::SaveOrder() const {
    return !folder_.empty() && WriteFavoritesOrder(folder_, OrderEntries());
}

FavoriteNode* FavoritesModel::FindFolderNode(const std::string& folder) {
    // With the slash added, a folder given with or without one finds the same node. The comparison
    // is exact, so case matters.
    const std::string wanted = os::WithSlash(folder);
    for (FavoriteNode* n : Nodes())
        if (n->folder && NodePath(*n) == wanted) return n;
    return nullptr;
}

FavoritesResult FavoritesModel::AddFavorite(const std::string& folder) {
    // The link is made on disk before the tree changes, so a failure leaves the tree as it was.
    const std::string link = FreeFavoriteLinkFile(folder_, FavoriteNameFor(folder));
    if (link.empty() || !os::CreateShortcut(os::WithoutSlash(folder), {}, link))
        return Message(FavoritesMessageKind::Warning, FavoritesWarningAddText(folder));
    auto node = std::make_unique<FavoriteNode>();
    // The text comes from the link file really chosen, so a numbered name such as "Photos (2)"
    // shows as it is on disk.
    node->text = WithoutLinkExt(os::NameOf(link));
    node->parent = root_.get();
    root_->children.push_back(std::move(node));
    return Done(root_->children.back().get());
}

FavoritesResult FavoritesModel::CreateFolder(FavoriteNode& parent) {
    if (!parent.folder) return {};
    const std::string base = NodePath(parent);
    std::string name = "New Folder";
    // The first repeat is "New Folder (1)", not "(2)" as for links. The error comes when n reaches
    // 201, after the plain name and the numbers 1 to 200 were all found taken.
    for (int n = 1; PathTaken(base + name); ++n) {
        if (n > 200)
            return Message(
                FavoritesMessageKind::Error,
                "ERROR: There seems to be a problem in creating the Favorites: folder:\r\r   Location:" +
                    base + "New Folder");
        name = "New Folder (" + std::to_string(n) + ")";
    }
    if (!os::CreateDir(base + name))
        return Message(FavoritesMessageKind::Warning, "Could not create folder \"" + base + name + "\".");
    auto node = std::make_unique<FavoriteNode>();
    node->text = name;
    node->folder = true;
    node->parent = &parent;
    parent.children.push_back(std::move(node));
    return Done(parent.children.back().get());
}

FavoritesResult FavoritesModel::Rename(FavoriteNode& node, const std::string& newText) {
    if (!node.parent) return {};
    // This must come before the test for a taken path, which would otherwise find the item itself
    // and report a clash.
    if (newText == node.text) return Done(&node);
    if (InvalidName(newText)) return Message(FavoritesMessageKind::Warning, kFavoritesInvalidCharacters);
    const std::string oldPath = ItemPath(node);
    const std::string newPath = NodePath(*node.parent) + newText + (node.folder ? "" : kLinkExt);
    // A POSIX rename can silently replace an existing file, so the new path is checked first.
    if (PathTaken(newPath))
        return Message(FavoritesMessageKind::Information,
                       node.folder
                           ? "Item could not be renamed because there is already a folder by the same name."
                           : "Item could not be renamed because there is already a Favorites: item by the "
                             "same name.");
    if (!os::RenameFile(oldPath, newPath))
        return Message(FavoritesMessageKind::Warning, kFavoritesInvalidCharacters);
    // Paths are derived from the texts on demand, so the new text is enough for the children of a
    // renamed folder to follow.
    node.text = newText;
    return Done(&node);
}

FavoritesResult FavoritesModel::Delete(FavoriteNode& node) {
    if (!node.parent) return {};
    const std::string path = ItemPath(node);
    if (!os::MoveToTrash(path).ok)
        return Message(FavoritesMessageKind::Error,
                       "There was a problem with deleting the Favorites: item.\r\r  Location:" + path);
    // The returned owner is dropped here, which destroys the node with its children. The caller's
    // reference is dead from now on, and the result therefore carries no node.
    Detach(node);
    return Done(nullptr);
}

std::unique_ptr<FavoriteNode> FavoritesModel::Detach(FavoriteNode& node) {
    // The node must have a parent that holds it; the search result is used without a test.
    auto& sib = node.parent->children;
    auto it = std::find_if(sib.begin(), sib.end(), [&](const auto& c) { return c.get() == &node; });
    // Ownership is taken out before the erase, so the erase removes an empty pointer. The node
    // keeps its address, and references to it stay valid through Detach and Attach.
    std::unique_ptr<FavoriteNode> owned = std::move(*it);
    sib.erase(it);
    owned->parent = nullptr;
    return owned;
}

void FavoritesModel::Attach(std::unique_ptr<FavoriteNode> node, FavoriteNode& parent, std::size_t index) {
    node->parent = &parent;
    index = std::min(index, parent.children.size());
    parent.children.insert(parent.children.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
}

FavoritesResult FavoritesModel::Move(FavoriteNode& node, FavoriteNode& target, FavoritePlacement placement) {
    if (!node.parent || &node == &target) return {};
    if (placement == FavoritePlacement::Before && !target.parent)
        return Message(
            FavoritesMessageKind::Warning,
            "You can NOT insert an item in front of the \"Favorites:\" which of course is your top most "
            "item.");
    // A favourite cannot hold children, so FirstChild on one means its parent folder, and the node
    // lands just before it.
    FavoriteNode* newParent =
        placement == FavoritePlacement::Before || !target.folder ? target.parent : &target;
    // Tested before anything is detached, since a folder below itself would form a cycle of owners
    // cut off from the root.
    if (IsWithin(newParent, &node)) return {};  // a folder never goes into itself

    // The old path must be taken now, because ItemPath follows the parents and gives the new place
    // once the node is attached there.
    const std::string oldPath = ItemPath(node);
    const std::string oldText = node.text;
    FavoriteNode* oldParent = node.parent;
    const std::size_t oldIndex = static_cast<std::size_t>(node.IndexInParent());

    std::unique_ptr<FavoriteNode> owned = Detach(node);
    // The target's index is read after the node was taken out. Moving A before C in A, B, C leaves
    // B, C with C at 1, and inserting there gives B, A, C.
    const std::size_t index =
        newParent == target.parent ? static_cast<std::size_t>(target.IndexInParent()) : std::size_t{0};
    Attach(std::move(owned), *newParent, index);
    // A move within one folder changes the order alone; the path stays equal and no file is
    // touched.
    if (ItemPath(node) == oldPath) return Done(&node);

    auto tryPath = [&](const std::string& path) { return !PathTaken(path) && os::RenameFile(oldPath, path); };
    if (tryPath(ItemPath(node))) return Done(&node);
    std::string stem = oldText;
    if (node.folder) {
        // For the numbered names a folder's text is cut at its last dot: "Trips.old" is retried as
        // "Trips (2)". A favourite keeps its dots, its text being without the extension already.
        const std::size_t dot = stem.rfind('.');
        if (dot != std::string::npos) stem = stem.substr(0, dot);
    }
    for (int n = 2; n <= 100; ++n) {
        node.text = stem + " (" + std::to_string(n) + ")";
        if (tryPath(ItemPath(node))) return Done(&node);
    }
    // The number 101 is not tried on disk; it appears in the message alone. The path is built
    // while the node still hangs in the new folder.
    node.text = stem + " (101)";
    const std::string lastTry = ItemPath(node);
    // With the node detached again the old siblings stand as they did after the first Detach, so
    // oldIndex is its exact former place.
    node.text = oldText;
    owned = Detach(node);
    Attach(std::move(owned), *oldParent, oldIndex);
    return Message(FavoritesMessageKind::Error,
                   "ERROR: Problem in renaming your Favorites: item.\r\r   Source:" + oldPath +
                       "\r   Move To:" + lastTry,
                   true);
}

std::vector<FavoriteMenuLine> FavoritesModel::MenuLines() const {
    std::vector<FavoriteMenuLine> lines;
    for (const FavoriteNode* n : Nodes()) {
        if (!n->parent) continue;
        FavoriteMenuLine line;
        // Parts are put in front while climbing, so they read from the top down; the loop ends
        // before the root's caption would be added.
        for (const FavoriteNode* p = n; p->parent; p = p->parent)
            line.parts.insert(line.parts.begin(), p->text);
        line.favourite = !n->folder;
        if (line.favourite) line.linkFile = ItemPath(*n);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace browser
