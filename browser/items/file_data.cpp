// file_data.cpp — the stored form of the list record and its small rules.
#include "browser/items/file_data.h"

namespace browser {

// Packs the list record into bytes and unpacks it, resets and interprets records, and finds them
// through the display order. Encoder and decoder go through the fields in the same order and
// widths, so a change to one needs the same change in the other and in the offsets. These asserts
// stop the build when the blocks no longer join up, for example when the state's 11 + 27 bytes do
// not end at 38.
static_assert(kFileDataSize == kExifSummaryOffset + formats::kExifSummaryRecordSize);
static_assert(kImageInfoOffset + kImageInfoSize == kExifSummaryOffset);
static_assert(kItemStateOffset + kItemStateSize == kImageInfoOffset);

std::array<std::uint8_t, kFileDataSize> EncodeFileData(const TclvFileData& record) {
    std::array<std::uint8_t, kFileDataSize> bytes{};
    ByteWriter w(bytes.data(), bytes.size());
    w.U8(record.HeaderScanned);
    w.U8(record.ShortcutTargetMissing);
    w.I32(record.StoreOffset);
    w.I32(record.StoreLength);
    w.U8(record.Rebuild);
    // The bytes before this point, 1 + 1 + 4 + 4 + 1, put the state at offset 11. Writing field by
    // field keeps the struct's padding out of the stored form.
    const TclvItemState& s = record.State;
    w.U8(s.Checked);
    w.I32(s.Rotation);
    w.I32(s.Reserved16);
    w.U8(s.Reserved20);
    w.I32(s.Reserved21);
    w.I32(s.Reserved25);
    w.U8(s.Reserved29);
    w.I32(s.Reserved30);
    w.I32(s.Reserved34);
    WriteImageInfo(w, record.Info);
    const auto exif = formats::EncodeExifSummary(record.Exif);
    w.Bytes(exif.data(), exif.size());
    return bytes;
}

// No length is passed, so the caller must supply at least kFileDataSize readable bytes.
TclvFileData DecodeFileData(const std::uint8_t* bytes) {
    ByteReader r(bytes, kFileDataSize);
    TclvFileData record;
    record.HeaderScanned = r.U8();
    record.ShortcutTargetMissing = r.U8();
    record.StoreOffset = r.I32();
    record.StoreLength = r.I32();
    record.Rebuild = r.U8();
    TclvItemState& s = record.State;
    s.Checked = r.U8();
    s.Rotation = r.I32();
    s.Reserved16 = r.I32();
    s.Reserved20 = r.U8();
    s.Reserved21 = r.I32();
    s.Reserved25 = r.I32();
    s.Reserved29 = r.U8();
    s.Reserved30 = r.I32();
    s.Reserved34 = r.I32();
    record.Info = ReadImageInfo(r);
    record.Exif = formats::DecodeExifSummary(r.Take(formats::kExifSummaryRecordSize));
    return record;
}

void ClearExifInfo(formats::TExifSummary& summary) {
    formats::ClearExifSummary(summary);
}

void InitFileData(TclvFileData& record, bool isFolder) {
    record.HeaderScanned = 0;
    record.ShortcutTargetMissing = 0;
    ClearImageInfo(record.Info);
    // A fresh state is not all zero: Reserved29 gets its initial 32 back.
    record.State = TclvItemState{};
    ClearExifInfo(record.Exif);
    // Set after the image info has been cleared, so that clearing cannot undo it.
    if (isFolder) record.Info.IsFolder = 1;
    record.StoreOffset = -1;
    record.StoreLength = -1;
    record.Rebuild = 1;
}

int NormalizedRotation(const TclvFileData* record) {
    if (!record) return 0;
    // Seven quarter turns leave 3, which becomes -1, and -3 becomes 1. Half turns keep their sign,
    // so -6 gives -2.
    int r = record->State.Rotation % 4;  // keeps the sign of the count
    if (r == 3) r = -1;
    if (r == -3) r = 1;
    return r;
}

bool OrientationMismatch(int cellWidth, int cellHeight, const TclvFileData& record) {
    const int w = record.Info.Width;
    const int h = record.Info.Height;
    // A 160 by 120 cell mismatches a 600 by 800 image. An image with equal sides matches any cell.
    if (cellHeight < cellWidth) return h > w;
    if (cellWidth < cellHeight) return w > h;
    return false;
}

// Every entry of Order must be in range and none may repeat; with n entries this means each data
// index occurs exactly once. Kinds is not checked.
bool TclvListItems::Consistent() const {
    const auto n = Order.size();
    if (static_cast<std::size_t>(Names.Count()) != n || Data.size() != n) return false;
    std::vector<bool> seen(n, false);
    for (auto d : Order) {
        if (d < 0 || static_cast<std::size_t>(d) >= n || seen[static_cast<std::size_t>(d)]) return false;
        seen[static_cast<std::size_t>(d)] = true;
    }
    return true;
}

TclvFileData* TclvListItems::ItemAt(int displayIndex, int& dataIndex, std::string& fileName) {
    // The outputs are reset first, so every early return leaves -1 and an empty name.
    dataIndex = -1;
    fileName.clear();
    if (displayIndex < 0 || displayIndex >= static_cast<int>(Data.size()) || displayIndex >= Count())
        return nullptr;
    // Order turns the display index into a data index: with Order {2, 0, 1}, display index 0 gives
    // record 2. The returned pointer leads into Data and is invalid once that vector reallocates.
    const int d = Order[static_cast<std::size_t>(displayIndex)];
    if (d < 0 || d >= static_cast<int>(Data.size()) || d >= Names.Count()) return nullptr;
    dataIndex = d;
    fileName = Names[d];
    return &Data[static_cast<std::size_t>(d)];
}

// Unlike the other overload, this one does not look at Names, so it still finds a record whose
// name is absent.
const TclvFileData* TclvListItems::ItemAt(int displayIndex) const {
    if (displayIndex < 0 || displayIndex >= static_cast<int>(Data.size()) || displayIndex >= Count())
        return nullptr;
    const int d = Order[static_cast<std::size_t>(displayIndex)];
    if (d < 0 || d >= static_cast<int>(Data.size())) return nullptr;
    return &Data[static_cast<std::size_t>(d)];
}

}  // namespace browser
