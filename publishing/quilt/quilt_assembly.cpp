// quilt_assembly.cpp — drawing the quilt, patch by patch.
#include "publishing/quilt/quilt_assembly.h"

namespace publishing {

std::unique_ptr<TBitmap> QuiltSourceAtOutputSize(TBitmap&, TQuiltSize actual) {
    return std::make_unique<TBitmap>(actual.width, actual.height, pf24bit);
}
TQuiltCells PrepareQuiltCells(TBitmap&, TQuiltLibrary&, const TQuiltOptions&, TQuiltPatchSize) {
    return {};
}
TQuiltAssemblyResult AssembleQuilt(const TQuiltAssemblyRequest&) {
    return {};
}
TRect QuiltPanCrop(int, int width, int height) {
    return TRect(0, 0, width, height);
}
std::array<std::uint8_t, 256> QuiltTextureContrastTable(int) {
    return {};
}
std::unique_ptr<TBitmap> QuiltFrameBitmap(int, TQuiltPatchSize) {
    return nullptr;
}
int QuiltFrameCompensation(int frame) {
    return frame == kQuiltSquareFrame ? 4 : frame == kQuiltCircleFrame ? 7 : 0;
}
TQuiltPreview QuiltSmallPreview(TBitmap&, int, int) {
    return {};
}

}  // namespace publishing
