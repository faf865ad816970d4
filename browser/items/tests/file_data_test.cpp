// Tests of the list record's stored layout and its small rules.
#include <gtest/gtest.h>

#include "browser/items/file_data.h"

namespace browser {
namespace {

// Sets a distinct value in most fields and then looks for each at a fixed byte offset, so a field
// that moves, grows or changes byte order shows up here. 0x01020304 has four different bytes and
// so pins the order too.
TEST(FileData, StoredLayoutPutsEveryFieldAtItsOffset) {
    TclvFileData r;
    InitFileData(r, true);
    r.HeaderScanned = 1;
    r.StoreOffset = 0x01020304;
    r.StoreLength = 77;
    r.State.Checked = 1;
    r.State.Rotation = -5;
    r.Info.Animated = 1;
    r.Info.Width = 70000;
    r.Info.Height = 480;
    r.Info.FileDate = 0x5A5B5C5D;
    r.Info.FileSize = 123456;
    r.Exif.Make = "Canon";
    r.Exif.Flash = "Fired";
    const auto b = EncodeFileData(r);
    // Reads four bytes with the lowest first. The top byte is widened to unsigned before its shift
    // so that a set high bit does not land in the sign of an int: FB FF FF FF becomes 0xFFFFFFFB,
    // which is -5.
    auto i32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                         static_cast<std::uint32_t>(b[at + 3]) << 24);
    };
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(i32(2), 0x01020304);
    EXPECT_EQ(i32(6), 77);
    EXPECT_EQ(b[10], 1);
    EXPECT_EQ(b[11], 1);
    EXPECT_EQ(i32(12), -5);
    EXPECT_EQ(b[29], 32);
    EXPECT_EQ(b[38], 1);  // folder
    EXPECT_EQ(b[39], 1);  // animated
    EXPECT_EQ(i32(49), 70000);
    EXPECT_EQ(i32(53), 480);
    EXPECT_EQ(i32(57), 0x5A5B5C5D);
    EXPECT_EQ(i32(61), 123456);
    EXPECT_EQ(b[75], 5);  // make: length byte, then its text
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[76]), 5), "Canon");
    EXPECT_EQ(b[198], 5);  // flash
    EXPECT_EQ(DecodeFileData(b.data()), r);
}

// Dirties fields of every group first; Rebuild gets 0 because 1 is its fresh value. The explicit
// checks after the comparison pin the defaults themselves, which comparing two records alike could
// not.
TEST(FileData, InitResetsEverythingButKeepsNothingOld) {
    TclvFileData r;
    r.HeaderScanned = 1;
    r.ShortcutTargetMissing = 1;
    r.StoreOffset = 5;
    r.Rebuild = 0;
    r.State.Checked = 1;
    r.State.Rotation = 3;
    r.Info.Width = 10;
    r.Exif.Model = "X";
    InitFileData(r, false);
    TclvFileData fresh;
    EXPECT_EQ(r, fresh);
    EXPECT_EQ(r.Info.Width, -1);
    EXPECT_EQ(r.Info.FileDate, -1);
    EXPECT_EQ(r.Rebuild, 1);
}

// Counts three steps apart from zero fold to one step the other way, 3 to -1 and -3 to 1, while 2
// and -2 keep their signs. A null record counts as unturned.
TEST(FileData, NormalizedRotationFollowsTheSignedRemainder) {
    const struct {
        int count, want;
    } cases[] = {{3, -1}, {-1, -1}, {7, -1}, {-3, 1}, {1, 1}, {5, 1},
                 {2, 2},  {-2, -2}, {4, 0},  {-4, 0}, {0, 0}};
    for (const auto& c : cases) {
        TclvFileData r;
        r.State.Rotation = c.count;
        EXPECT_EQ(NormalizedRotation(&r), c.want) << c.count;
    }
    EXPECT_EQ(NormalizedRotation(nullptr), 0);
}

// A square cell has no shape to disagree with, so it never mismatches here.
TEST(FileData, OrientationMismatchOnlyAcrossCellShape) {
    TclvFileData portrait, landscape;
    portrait.Info.Width = 300, portrait.Info.Height = 400;
    landscape.Info.Width = 400, landscape.Info.Height = 300;
    EXPECT_TRUE(OrientationMismatch(133, 100, portrait));
    EXPECT_FALSE(OrientationMismatch(133, 100, landscape));
    EXPECT_TRUE(OrientationMismatch(100, 133, landscape));
    EXPECT_FALSE(OrientationMismatch(100, 100, portrait));
}

TEST(FileData, ItemAtTranslatesThroughTheOrder) {
    TclvListItems items;
    items.Names.Add("/p/a.jpg");
    items.Names.Add("/p/b.jpg");
    items.Kinds = {0, 0};
    items.Data.resize(2);
    items.Data[1].State.Checked = 1;
    // Shown position 0 leads to data index 1, so the answer must carry the second name and its
    // checked mark.
    items.Order = {1, 0};
    ASSERT_TRUE(items.Consistent());
    int d = 0;
    std::string name;
    TclvFileData* r = items.ItemAt(0, d, name);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(name, "/p/b.jpg");
    EXPECT_EQ(r->State.Checked, 1);
    // A position past the end must also reset both outputs, which still hold the previous answer.
    EXPECT_EQ(items.ItemAt(2, d, name), nullptr);
    EXPECT_EQ(d, -1);
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(items.ItemAt(-1), nullptr);
    // Index 1 appears twice and index 0 is lost, so the order is no permutation.
    items.Order = {1, 1};
    EXPECT_FALSE(items.Consistent());
}

}  // namespace
}  // namespace browser
