// folder_properties_request.h — what a folder tree tells the folder-properties popup about one
// of its nodes: the node's path and name, its place among the tree's nodes, and the screen line
// just below its label that the popup's bottom meets.
#pragma once

#include "core/files/file_tool_slots.h"

class TTreeNode;

namespace browser {

class TTreeViewFolders;

// The node part of the request; no node gives hasNode false. The caller adds anchor, owner and
// its own settings.
core::FolderPropertiesRequest FolderPropertiesRequestFor(TTreeViewFolders& tree, TTreeNode* node);

}  // namespace browser
