// folder_tree_hooks.h — the folder tree's side of core's folder loading: fills the tree slots of
// core::FolderListServices() from one tree (the main window's folder panel).
#pragma once

namespace browser {

class TTreeViewFolders;

// FillTreeNodes opens the path (expand: a forced fill), SelectedNodeChildCount and
// SelectedNodeIsTopOrNetwork read the tree's selected node. The tree must outlive the slots:
// call RemoveFolderTreeHooks before it goes.
void InstallFolderTreeHooks(TTreeViewFolders* tree);
// The owner windows' answers to a slow drive: OnSlowDriveTimeOut asks core's slow-drive question
// (AskContinueSlowFolderLoad), OnSlowDrive places the slow-drive notice over the tree
// (PlaceSlowDriveNotice).
void UseStandardSlowDriveAnswers(TTreeViewFolders* tree);
// Empties the three slots (only when they were filled for `tree`, or for any tree with null).
void RemoveFolderTreeHooks(TTreeViewFolders* tree = nullptr);

}  // namespace browser
