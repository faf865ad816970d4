// thumbnail_building.cpp — the list's thumbnail building: one item's rendered cell from a
// placeholder, the thumbnail caches or the file, and the background scan's steps.
#include <algorithm>

#include "browser/list/cool_list_view.h"

namespace browser {

void TCoolListView::BuildThumbnail(TclvFileData& Record, const std::string& FileName,
                                   const std::string& OriginalName, int CellWidth, int CellHeight,
                                   TBitmap& Picture, bool DiskHasRoom, bool AutoRotate, bool& ErrorFlag) {
    (void)Record, (void)FileName, (void)OriginalName, (void)DiskHasRoom, (void)AutoRotate;
    ErrorFlag = false;
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(std::max(1, CellWidth), std::max(1, CellHeight));
}

TBitmap* TCoolListView::BuildItemThumbnail(int Index) {
    (void)Index;
    return nullptr;
}

void TCoolListView::ScanNextItems() {}

int TCoolListView::NextItemToBuild(int FromIndex) const {
    (void)FromIndex;
    return -1;
}

void TCoolListView::RescanItem(int Index, bool Quick) {
    (void)Index, (void)Quick;
}

void TCoolListView::RestartScanNear(int StartIndex, int EndIndex) {
    (void)StartIndex, (void)EndIndex;
}

bool TCoolListView::BuildFailedSinceFill(int DataIndex) const {
    return std::binary_search(failedBuilds_.begin(), failedBuilds_.end(), DataIndex);
}

void TCoolListView::NoteBuildResult(int DataIndex, bool Built) {
    (void)DataIndex, (void)Built;
}

}  // namespace browser
