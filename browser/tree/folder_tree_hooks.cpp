// folder_tree_hooks.cpp — the tree slots of core's folder loading (see folder_tree_hooks.h).
#include "browser/tree/folder_tree_hooks.h"

#include "browser/tree/tree_view_folders.h"
#include "core/files/folder_lists.h"

namespace browser {

namespace {
TTreeViewFolders* g_hookedTree = nullptr;  // the tree the slots were filled for
}

void InstallFolderTreeHooks(TTreeViewFolders* tree) {
    auto& hooks = core::FolderListServices();
    g_hookedTree = tree;
    hooks.FillTreeNodes = [tree](const std::string& path, bool expand) {
        tree->FillNodes(path, expand, false);
    };
    hooks.SelectedNodeChildCount = [tree] {
        const TTreeNode* n = tree->Selected();
        return n ? n->Count() : 0;
    };
    hooks.SelectedNodeIsTopOrNetwork = [tree] {
        const TTreeNode* n = tree->Selected();
        if (!n) return false;
        return n->Level() == 0 || tree->IsNetworkTreeNode(n->Parent());
    };
}

void RemoveFolderTreeHooks(TTreeViewFolders* tree) {
    if (tree && tree != g_hookedTree) return;
    auto& hooks = core::FolderListServices();
    hooks.FillTreeNodes = nullptr;
    hooks.SelectedNodeChildCount = nullptr;
    hooks.SelectedNodeIsTopOrNetwork = nullptr;
    g_hookedTree = nullptr;
}

}  // namespace browser
