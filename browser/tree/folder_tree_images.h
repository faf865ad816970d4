// folder_tree_images.h — the folder tree's sixteen 16 x 16 state images: 0 unused, then removable,
// fixed, network, network unavailable, RAM disk, CD-ROM, fixed unavailable, closed folder, open
// folder, unchecked folder, desktop, documents, network root, server and refresh.
#pragma once

class TComponent;
class TImageList;

namespace browser {

// A new image list owned by `owner`.
TImageList* MakeFolderTreeImages(TComponent* owner);

}  // namespace browser
