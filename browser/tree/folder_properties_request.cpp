// folder_properties_request.cpp — the folder-properties request of a folder tree's node.
#include "browser/tree/folder_properties_request.h"

#include <algorithm>
#include <vector>

#include "browser/tree/tree_view_folders.h"

namespace browser {

// Describes one tree node for the folder-properties popup; without a node it returns early with
// only hasNode set.
core::FolderPropertiesRequest FolderPropertiesRequestFor(TTreeViewFolders& tree, TTreeNode* node) {
    core::FolderPropertiesRequest request;
    request.hasNode = node != nullptr;
    if (!node) return request;
    const std::vector<TTreeNode*> nodes = tree.AllNodes();
    request.folder = tree.GetNodePath(node);
    request.caption = tree.GetNodeFolderName(node);
    // Nodes are matched by pointer, and the index counts from 0 in AllNodes order.
    request.nodeIndex = static_cast<int>(std::find(nodes.begin(), nodes.end(), node) - nodes.begin());
    request.nodeCount = static_cast<int>(nodes.size());
    const TRect r = node->DisplayRect(true);
    // The line lies 7 below the label's bottom, turned from tree to screen coordinates.
    request.bottomLine = tree.ClientToScreen(TPoint{r.Left, r.Bottom + 7}).Y;
    return request;
}

}  // namespace browser
