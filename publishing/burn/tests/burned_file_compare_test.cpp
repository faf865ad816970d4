// burned_file_compare_test.cpp — comparing sources with their copies on a burned disc: equal
// files, a changed byte, a changed size, missing files, an unreadable disc file and a stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "publishing/burn/burned_file_compare.h"
#include "publishing/burn/disc_reader.h"
#include "publishing/burn/tests/burn_fixture.h"

using namespace publishing;

using BurnedFileCompare = burn_test::BurnFixture;

// Burns files to an image and checks the result CompareBurnedFile gives for each kind of pair. The
// sources are changed after the burn, so the disc keeps the old bytes and the differences are
// known. One TDiscReader serves the whole table, which also shows that it can open file after
// file.
TEST_F(BurnedFileCompare, EveryOutcomeHasItsCode) {
    auto burner = MakeBurner();
    // 3 * 64000 + 17 = 192017 bytes: three full blocks and a last one of 17 bytes.
    const std::string big(3 * kCompareBlock + 17, 'q');
    const std::string same = AddSource(*burner, "/a/same.jpg", big);
    const std::string flipped = AddSource(*burner, "/a/flipped.jpg", big);
    const std::string longer = AddSource(*burner, "/a/longer.jpg", "short");
    const std::string empty = AddSource(*burner, "/a/empty.txt", "");
    ASSERT_EQ(BurnAndWait(*burner), S_OK) << burner->LastErrorText();
    {
        std::fstream f(flipped, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 128005 is in the third block, so two equal blocks pass first. Opening for both
        // input and output keeps the length, so the size check passes as well.
        f.seekp(2 * kCompareBlock + 5);
        f.put('Q');
    }
    // "short" grows to "shorter", 7 bytes against the 5 on the disc, so the sizes decide before a
    // byte is compared.
    std::ofstream(longer, std::ios::app) << "er";

    HRESULT status = S_OK;
    std::string error;
    auto disc = TDiscReader::Open("stdio:" + image, status, error);
    ASSERT_TRUE(disc) << error;
    struct Case {
        std::string source, discPath;
        TCompareResult result;
    };
    const Case cases[] = {
        {same, "/a/same.jpg", cmpEqual},
        {empty, "/a/empty.txt", cmpEqual},
        {flipped, "/a/flipped.jpg", cmpBytesDiffer},
        {longer, "/a/longer.jpg", cmpSizeDiffers},
        {"", "/a/same.jpg", cmpSourceNotOpened},
        {dir / "missing", "/a/same.jpg", cmpSourceNotOpened},
        {same, "/a/missing.jpg", cmpCopyNotOpened},
        {same, "/A/same.jpg", cmpCopyNotOpened},  // disc paths are compared exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discPath + " " + c.source);
        EXPECT_EQ(CompareBurnedFile(c.source, *disc, c.discPath), c.result);
    }
    int blocks = 0;
    // The callback answers true after the first block and false after the second, so the compare
    // stops with two of four blocks read.
    EXPECT_EQ(CompareBurnedFile(same, *disc, "/a/same.jpg", [&] { return ++blocks < 2; }), cmpCancelled);
    EXPECT_EQ(blocks, 2);
}

TEST_F(BurnedFileCompare, ADiscThatCannotBeReadToItsEndIsNoMatch) {
    auto burner = MakeBurner();
    const std::string big(40 * kCompareBlock, 'z');
    const std::string source = AddSource(*burner, "/big.bin", big);
    ASSERT_EQ(BurnAndWait(*burner), S_OK) << burner->LastErrorText();
    HRESULT status = S_OK;
    std::string error;
    auto disc = TDiscReader::Open("stdio:" + image, status, error);
    ASSERT_TRUE(disc) << error;
    // The image loses its end while the disc is open: the file's last blocks cannot be read.
    std::filesystem::resize_file(image, std::filesystem::file_size(image) - 20 * kCompareBlock);
    // The size comes from the tree loaded before the cut and still matches; the failure shows only
    // when a block comes back short or with an error.
    EXPECT_EQ(CompareBurnedFile(source, *disc, "/big.bin"), cmpReadError);
}
