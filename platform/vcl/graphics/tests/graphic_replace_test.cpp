// graphic_replace_test.cpp — a picture saved over an old file goes through the one atomic replace.
#include <gtest/gtest.h>

#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/replace_faults.h"

using namespace testing_support;

namespace {

TEST(GraphicSave, EachFailingStepLeavesTheOldPicture) {
    TempDir dir;
    const std::string file = dir.Write("old.bmp", "not really a bitmap, but the bytes to keep");
    TBitmap bitmap(3, 2, pf24bit);
    ExpectReplaceFaultsKeepOldFile(file, [&] {
        bitmap.SaveToFile(file);
        return true;
    });
    EXPECT_EQ(ReadText(file).substr(0, 2), "BM");
}

}  // namespace
