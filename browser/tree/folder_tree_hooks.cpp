// folder_tree_hooks.cpp — the tree slots of core's folder loading (see folder_tree_hooks.h).
#include "browser/tree/folder_tree_hooks.h"

#include "browser/tree/tree_view_folders.h"
#include "core/files/folder_lists.h"

namespace browser {

namespace {
// Connects one folder tree to core's folder loading by filling three shared slots with lambdas
// that hold its bare pointer. This variable remembers which tree filled them last, so that removal
// can tell whether the slots are still that tree's.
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
        // With nothing selected the answer is 0, and the next slot's is false.
        return n ? n->Count() : 0;
    };
    hooks.SelectedNodeIsTopOrNetwork = [tree] {
        const TTreeNode* n = tree->Selected();
        if (!n) return false;
        return n->Level() == 0 || tree->IsNetworkTreeNode(n->Parent());
    };
}

void UseStandardSlowDriveAnswers(TTreeViewFolders* tree) {
    tree->OnSlowDriveTimeOut = [](TObject*, int ms, bool, const std::string&, TVTimeOutAllow& allow) {
        // The question takes an int by reference, so the enum goes in and comes back through a
        // copy.
        int choice = allow;
        core::AskContinueSlowFolderLoad(ms, choice);
        allow = static_cast<TVTimeOutAllow>(choice);
    };
    tree->OnSlowDrive = [](TObject*, const std::string&) { core::PlaceSlowDriveNotice(); };
}

void RemoveFolderTreeHooks(TTreeViewFolders* tree) {
    // Keeps a tree that another has since replaced from emptying its successor's slots.
    if (tree && tree != g_hookedTree) return;
    auto& hooks = core::FolderListServices();
    hooks.FillTreeNodes = nullptr;
    hooks.SelectedNodeChildCount = nullptr;
    hooks.SelectedNodeIsTopOrNetwork = nullptr;
    g_hookedTree = nullptr;
}

}  // namespace browser
