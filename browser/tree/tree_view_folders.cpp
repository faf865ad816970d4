// tree_view_folders.cpp — the folder tree's nodes: roots, listing on expansion, opening a path,
// the slow-drive check, renaming and sorting (see tree_view_folders.h). Mouse, hints and drag and
// drop are in tree_view_folders_input.cpp.
#include "browser/tree/tree_view_folders.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include "browser/tree/folder_tree_images.h"
#include "browser/tree/tree_transfer.h"
#include "core/ui/question_dialog.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/forms.h"

namespace browser {

namespace {

std::vector<std::string> SplitNames(const std::string& rest) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < rest.size()) {
        const std::size_t end = rest.find('/', start);
        const std::string name =
            rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!name.empty()) out.push_back(name);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}
}  // namespace

TTreeViewFolders::TTreeViewFolders(TComponent* AOwner) : TTreeView(AOwner) {
    ForgetSlowDriveQuestion();
    env_.DocumentsFolder = os::DocumentsFolder;
    env_.DesktopFolder = os::DesktopFolder;
    env_.ShowError = [](const std::string& text) { core::AskMessageDlg(text, core::mtError, core::mbOK); };
    env_.Transfer = [this](const std::vector<std::string>& sources, const std::string& dest, bool moving) {
        return TransferIntoFolder(sources, dest, moving, this);
    };
    SetIndent(16);
    InitSize(100, 100);
    SetHideSelection(false);
    SetShowLines(false);
    SetToolTips(false);
    images_ = MakeFolderTreeImages(this);
    SetStateImages(images_);

    hint_ = new QLabel(this, Qt::ToolTip);  // a Qt child of the tree
    hint_->setAutoFillBackground(true);
    QPalette p = hint_->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 225));
    p.setColor(QPalette::WindowText, Qt::black);
    hint_->setPalette(p);
    hint_->hide();
    hintTimer_ = new QTimer(this);  // a Qt child of the tree
    hintTimer_->setSingleShot(true);
    QObject::connect(hintTimer_, &QTimer::timeout, this, [this] { HideHint(); });
    propertyTimer_ = new QTimer(this);  // a Qt child of the tree
    propertyTimer_->setSingleShot(true);
    propertyTimer_->setInterval(propertyDelay_);
    QObject::connect(propertyTimer_, &QTimer::timeout, this, [this] {
        // Not over an open menu (the tree's own right-click menu): the pop-up would close it.
        if (!OnProperty || QApplication::activePopupWidget()) return;
        ++ownerEvent_;
        OnProperty(GetNodeAt(lastMouse_.x(), lastMouse_.y()));
        --ownerEvent_;
    });
    QtTree()->viewport()->setMouseTracking(true);

    OnExpanding = [this](TObject*, TTreeNode* n, bool& allow) { DoExpanding(n, allow); };
    OnCollapsing = [this](TObject*, TTreeNode* n, bool& allow) { DoCollapsing(n, allow); };
    OnChange = [this](TObject*, TTreeNode* n) { DoChange(n); };
    OnEditing = [this](TObject*, TTreeNode* n, bool& allow) { DoEditing(n, allow); };
    OnEdited = [this](TObject*, TTreeNode* n, std::string& s) { DoEdited(n, s); };
    SetMessageHandler(kPathSelectedMessage, [this](TMessage&) { PathSelectedMessage(); });
    SetMessageHandler(kDragCheckMessage, [this](TMessage&) { DragCheckMessage(); });
    UpdateDropTarget();
}

TTreeViewFolders::~TTreeViewFolders() {
    RemovePostedMessages(this, kPathSelectedMessage);
    RemovePostedMessages(this, kDragCheckMessage);
    OnPathSelected = nullptr;
    OnProperty = nullptr;
}

void TTreeViewFolders::NodeDeleting(TTreeNode* node) {
    driveRoots_.erase(node);
    if (pendingSelected_ == node) pendingSelected_ = nullptr;
    if (hintNode_ == node) hintNode_ = nullptr;
    if (hoverNode_ == node) hoverNode_ = nullptr;
}

// ---- Node facts ----

bool TTreeViewFolders::IsNetworkRoot(const TTreeNode* node) const {
    return node && node->Level() == 0 && node->Text() == kNetworkRootText;
}

bool TTreeViewFolders::IsRefreshEntry(const TTreeNode* node) const {
    return node && node->Data() == kRefreshEntryData && node->Text() == kRefreshEntryText;
}

bool TTreeViewFolders::IsNetworkTreeNode(const TTreeNode* node) const {
    if (!node) return false;
    return IsNetworkRoot(node) || node->Data() != 0 ||
           node->Text().find(kNetworkFolderText) != std::string::npos;
}

bool TTreeViewFolders::IsDroppableNode(const TTreeNode* node) const {
    return node && !IsNetworkRoot(node) && node->Data() == 0 && !IsRefreshEntry(node);
}

std::string TTreeViewFolders::NodeFolderText(const TTreeNode* node) const {
    if (!node) return {};
    const std::string text = node->Text();
    if (node->Level() > 0) {
        const auto n = static_cast<std::size_t>(node->Data());
        return n > 0 && n <= text.size() ? text.substr(0, n) : text;
    }
    if (auto it = driveRoots_.find(node); it != driveRoots_.end())
        return it->second.root == "/" ? std::string() : os::WithoutSlash(it->second.root);
    if (text == kDocumentsRootText && env_.DocumentsFolder) return os::WithoutSlash(env_.DocumentsFolder());
    if (text == kDesktopRootText && env_.DesktopFolder) return os::WithoutSlash(env_.DesktopFolder());
    return text;
}

std::string TTreeViewFolders::GetNodePath(const TTreeNode* node) const {
    if (!node) return "??";
    std::vector<std::string> parts;
    for (const TTreeNode* n = node; n; n = n->Parent()) {
        if (IsNetworkRoot(n)) break;
        parts.push_back(NodeFolderText(n));
        // A network folder stands for its mount point: the server above it adds nothing.
        const TTreeNode* p = n->Parent();
        if (p && p->Data() != 0 && IsNetworkRoot(p->Parent())) break;
    }
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (it != parts.rbegin()) path += '/';
        path += *it;
    }
    return path + "/";
}

std::string TTreeViewFolders::GetNodeFolderName(const TTreeNode* node) const {
    if (!node) return "??";
    if (IsNetworkRoot(node)) return kNetworkFolderText;
    if (node->Level() == 0) {
        const std::string f = NodeFolderText(node);
        return f.empty() ? "/" : f;
    }
    return os::NameOf(GetNodePath(node));
}

TTreeNode* TTreeViewFolders::FindNodeByPath(const std::string& path) const {
    const std::string want = os::WithSlash(path);
    for (TTreeNode* n : AllNodes()) {
        if (IsNetworkTreeNode(n)) continue;
        if (GetNodePath(n) == want) return n;
    }
    return nullptr;
}

// ---- Images ----

void TTreeViewFolders::SetNodeImage(TTreeNode* node, int image) {
    if (node && showFolderIcons_) node->SetStateIndex(image);
}

void TTreeViewFolders::SetFolderImage(TTreeNode* node, int image) {
    if (!node || !showFolderIcons_) return;
    if (image == 0 || image == kImageFolderClosed || image == kImageFolderOpen ||
        image == kImageFolderUnchecked)
        node->SetStateIndex(image);
}

void TTreeViewFolders::SetShowFolderIcons(bool v) {
    if (showFolderIcons_ == v) return;
    showFolderIcons_ = v;
    for (TTreeNode* n : AllNodes()) {
        if (n->Level() == 0 || n->Data() != 0) continue;
        if (!v)
            n->SetStateIndex(-1);
        else if (n->StateIndex() != kImageFolderUnchecked)
            n->SetStateIndex(n->Expanded() ? kImageFolderOpen : kImageFolderClosed);
    }
}

void TTreeViewFolders::SetShowAllDrives(bool v) {
    showAllDrives_ = v;
    if (!v) return;
    for (int i = 0; i < TopCount(); ++i) {
        TTreeNode* root = TopItem(i);
        if (root->StateIndex() > 0 && root->StateIndex() != kImageFolderUnchecked) continue;
        if (IsNetworkRoot(root))
            SetNodeImage(root, kImageNetworkRoot);
        else if (auto it = driveRoots_.find(root); it != driveRoots_.end())
            SetNodeImage(root, DriveKindImage(it->second.kind));
    }
}

// ---- Roots ----

TTreeNode* TTreeViewFolders::AddDriveRoot(const TreeDrive& drive) {
    TTreeNode* before = nullptr;
    for (int i = 0; i < TopCount() && !before; ++i) {
        TTreeNode* r = TopItem(i);
        auto it = driveRoots_.find(r);
        if (it == driveRoots_.end() || it->second.root > drive.root) before = r;
    }
    TTreeNode* node = before ? Insert(before, DriveRootText(drive)) : AddChild(nullptr, DriveRootText(drive));
    driveRoots_[node] = drive;
    node->SetHasChildren(true);
    SetNodeImage(node, DriveKindImage(drive.kind));
    return node;
}

void TTreeViewFolders::AddSpecialRoots() {
    struct Special {
        const char* text;
        int image;
    };
    for (const Special& s :
         {Special{kNetworkRootText, kImageNetworkRoot}, Special{kDocumentsRootText, kImageDocuments},
          Special{kDesktopRootText, kImageDesktop}}) {
        bool found = false;
        for (int i = 0; i < TopCount(); ++i) found = found || TopItem(i)->Text() == s.text;
        if (found) continue;
        TTreeNode* n = AddChild(nullptr, s.text);
        n->SetBold(true);
        n->SetHasChildren(true);
        SetNodeImage(n, s.image);
    }
}

void TTreeViewFolders::FillNodes(const std::string& path, bool force, bool keepChange) {
    ResetSlowDrive();
    ++fillDepth_;
    if (!keepChange) ++changeOff_;
    drives_ = env_.Drives ? env_.Drives() : std::vector<TreeDrive>{};
    const bool allDrives = path == "*/" || path == "*:/";
    const std::string folder = allDrives ? std::string() : os::WithoutSlash(path);
    const TreeDrive* drive = allDrives ? nullptr : DriveHolding(drives_, folder);
    BeginUpdate();
    if (force || showAllDrives_ || (!allDrives && !FindNodeByPath(folder))) {
        if (showAllDrives_) {
            if (TTreeNode* node = allDrives ? nullptr : FindNodeByPath(folder)) {
                node->DeleteChildren();
                node->SetHasChildren(true);
                slowFound_ = false;
            } else {
                for (const TreeDrive& d : drives_) {
                    if (!DriveShown(d)) continue;
                    bool present = false;
                    for (const auto& [n, r] : driveRoots_) present = present || r.root == d.root;
                    if (!present) AddDriveRoot(d);
                }
                AddSpecialRoots();
            }
        } else if (drive) {
            ClearNodes();
            slowFound_ = false;
            TTreeNode* root = AddDriveRoot(*drive);
            AddNodes(root, drive->root);
        }
    }
    EndUpdate();
    if (!allDrives) SetFolder_RAW(folder);
    if (!keepChange) --changeOff_;
    --fillDepth_;
}

void TTreeViewFolders::SetFolder(const std::string& path) {
    ResetSlowDrive();
    SetFolder_RAW(path);
}

void TTreeViewFolders::SetFolder_RAW(const std::string& path) {
    if (TopCount() == 0) return;
    const std::string p = os::WithSlash(path.empty() ? std::string("/") : path);
    TTreeNode* root = nullptr;
    std::size_t rootLength = 0;
    for (int i = 0; i < TopCount(); ++i) {
        TTreeNode* r = TopItem(i);
        auto it = driveRoots_.find(r);
        if (it == driveRoots_.end() || p.compare(0, it->second.root.size(), it->second.root) != 0) continue;
        if (!showAllDrives_ && root) break;
        if (!root || it->second.root.size() > rootLength) root = r, rootLength = it->second.root.size();
    }
    if (!root) return;
    SetAutoExpandScroll(false);
    root->Expand();
    TTreeNode* node = root;
    for (const std::string& name : SplitNames(p.substr(rootLength))) {
        TTreeNode* next = nullptr;
        for (int i = 0; i < node->Count() && !next; ++i)
            if (NodeFolderText(node->Item(i)) == name) next = node->Item(i);
        if (!next) break;
        next->Expand();
        node = next;
        SlowDriveCheck(p);
        if (slowState_ == tvtaAbort) break;
    }
    SetSelected(nullptr);
    SetSelected(node);
    node->MakeVisible();
    node->Expand();
    SetAutoExpandScroll(true);
}

void TTreeViewFolders::RefreshSelectedFolder(bool keepChange) {
    if (TTreeNode* n = Selected()) FillNodes(GetNodePath(n), true, keepChange);
}

void TTreeViewFolders::RefreshDrive(const std::string& path, bool keepChange) {
    drives_ = env_.Drives ? env_.Drives() : std::vector<TreeDrive>{};
    if (path.find(kNetworkFolderText) == 0) {
        for (int i = 0; i < TopCount(); ++i)
            if (IsNetworkRoot(TopItem(i))) {
                TopItem(i)->DeleteChildren();
                TopItem(i)->SetHasChildren(true);
            }
        return;
    }
    const TreeDrive* d = DriveHolding(drives_, path);
    for (const auto& [node, drive] : driveRoots_)
        if (d && drive.root == d->root) {
            FillNodes(drive.root, true, keepChange);
            return;
        }
    FillNodes(path, true, keepChange);
}

void TTreeViewFolders::RefreshAllDrives(bool keepChange) {
    FillNodes("*/", true, keepChange);
}

void TTreeViewFolders::ShowSelected() {
    if (TTreeNode* n = Selected()) n->MakeVisible();
}

// ---- The tree's own handlers ----

void TTreeViewFolders::ScrollForLevel(const TTreeNode* node) {
    if (hoverToggling_) return;
    SetScrollX(node->Level() > 0 ? (node->Level() - 1) * Indent() : 0);
}

void TTreeViewFolders::DoExpanding(TTreeNode* node, bool& allow) {
    if (expansionOff_) {
        allow = false;
        return;
    }
    if (fillDepth_ == 0) ResetSlowDrive();
    if (node->Count() == 0) AddNodes(node, GetNodePath(node));
    if (node->Level() > 0 && node->Data() == 0 && node->StateIndex() != kImageFolderUnchecked)
        SetFolderImage(node, node->Count() > 0 ? kImageFolderOpen : kImageFolderClosed);
    ScrollForLevel(node);
}

void TTreeViewFolders::DoCollapsing(TTreeNode* node, bool& allow) {
    if (expansionOff_) {
        allow = false;
        return;
    }
    if (!hoverToggling_) SetSelected(node);
    if (node->Level() > 0 && node->Data() == 0 && node->StateIndex() == kImageFolderOpen)
        SetFolderImage(node, kImageFolderClosed);
    ScrollForLevel(node);
}

void TTreeViewFolders::DoChange(TTreeNode* node) {
    if (!node || changeOff_) return;
    if (!IsRefreshEntry(node) && !OnPathSelected) return;
    pendingSelected_ = node;
    PostMessage(this, kPathSelectedMessage);
}

void TTreeViewFolders::PathSelectedMessage() {
    TTreeNode* node = pendingSelected_;
    pendingSelected_ = nullptr;
    if (!node) return;
    if (IsRefreshEntry(node)) {
        // The network is enumerated again at the next expansion.
        TTreeNode* parent = node->Parent();
        if (!parent) return;
        ++changeOff_;
        SetSelected(parent);
        parent->Collapse();
        parent->DeleteChildren();
        parent->SetHasChildren(true);
        --changeOff_;
        return;
    }
    ResetSlowDrive();
    if (!OnPathSelected) return;
    ++ownerEvent_;
    OnPathSelected(node, GetNodePath(node), "", false);
    --ownerEvent_;
}

void TTreeViewFolders::DoEditing(TTreeNode* node, bool& allow) {
    // Only a folder can be renamed, and only when the owner does the renaming on disk.
    allow = OnRename && node->Level() > 0 && node->Data() == 0 && !IsNetworkTreeNode(node->Parent()) &&
            !IsNetworkRoot(node->Parent());
}

void TTreeViewFolders::DoEdited(TTreeNode* node, std::string& text) {
    const std::string old = node->Text();
    if (text == old) return;
    // A name with "/" or "." / ".." (or none) would name another place than the folder beside it.
    if (!IsValidFolderRename(text) || !OnRename) {
        text = old;
        return;
    }
    const std::string source = GetNodePath(node);
    const std::string dest = GetNodePath(node->Parent()) + text + "/";
    ++ownerEvent_;
    const bool ok = OnRename(node, source, dest);
    --ownerEvent_;
    if (!ok) text = old;
}

void TTreeViewFolders::SortFolders(int mode) {
    sortMode_ = mode;
    auto rank = [this](const TTreeNode* n) {
        if (IsRefreshEntry(n)) return 0;
        if (n->Level() == 0) {
            const std::string t = n->Text();
            if (t == kNetworkRootText) return 2;
            if (t == kDocumentsRootText) return 3;
            if (t == kDesktopRootText) return 4;
        }
        return 1;
    };
    auto date = [this](const TTreeNode* n) -> std::int64_t {
        return n->Level() == 0 || IsRefreshEntry(n) ? -1 : n->SortValue();
    };
    ++expansionOff_;
    CustomSort([&](const TTreeNode* a, const TTreeNode* b) {
        if (mode == 1) {
            const auto da = date(a), db = date(b);
            return da < db ? -1 : da > db ? 1 : 0;
        }
        const int ra = rank(a), rb = rank(b);
        if (ra != rb) return ra < rb ? -1 : 1;
        const std::string ta = os::AsciiUpper(a->Text()), tb = os::AsciiUpper(b->Text());
        return ta < tb ? -1 : ta > tb ? 1 : 0;
    });
    --expansionOff_;
    if (TTreeNode* n = Selected()) {
        n->MakeVisible();
        n->Expand();
    }
}

// ---- Messages and copying ----

void TTreeViewFolders::ShowError(const std::string& text) {
    if (!env_.ShowError) return;
    ++ownerEvent_;
    env_.ShowError(text);
    --ownerEvent_;
}

bool TTreeViewFolders::Transfer(const std::vector<std::string>& sources, const std::string& dest,
                                bool moving) {
    return env_.Transfer && env_.Transfer(sources, dest, moving);
}

}  // namespace browser
