// Tests of the copy names, the size limits and their labels, and the clearing of earlier copies.
#include <gtest/gtest.h>

#include <filesystem>

#include "publishing/disc/disc_names.h"
#include "publishing/gallery/gallery_copy_names.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

namespace fs = std::filesystem;

TEST(GalleryCopyNames, NamesArePrefixedDecodedAndShortened) {
    // Fixes the number that goes into a shortened name, so that "_001F_" can be expected below.
    SetDiscNameCounter(0x1F);
    std::string copy;
    // The ".jpg" is added even to a name that has the ending already, and the original's "JPG"
    // keeps its case.
    ASSERT_TRUE(MakeGalleryCopyName("/w/", "IMG_7.JPG", copy));
    EXPECT_EQ(copy, "/w/qxWeb_IMG_7.JPG.jpg");
    // The folder is given without its slash here; the result must have exactly one all the same.
    ASSERT_TRUE(MakeGalleryCopyName("/w", "my%20trip.jpg", copy));
    EXPECT_EQ(copy, "/w/qxWeb_my trip.jpg.jpg");
    // Lower-case digits are no code and stay.
    ASSERT_TRUE(MakeGalleryCopyName("/w/", "a%2fb.jpg", copy));
    EXPECT_EQ(copy, "/w/qxWeb_a%2fb.jpg.jpg");
    // 70 + 10 = 80 characters, too long to be kept whole. The copy keeps the first 19 and the last
    // 20 around the 6 of "_001F_", which makes 45; with "qxWeb_" and ".jpg" that is 55.
    const std::string eighty = std::string(70, 'n') + "123456.jpg";
    ASSERT_EQ(eighty.size(), 80u);
    ASSERT_TRUE(MakeGalleryCopyName("/w/", eighty, copy));
    // Drops the three characters of "/w/".
    const std::string name = copy.substr(3);
    EXPECT_EQ(name,
              "qxWeb_" + std::string(19, 'n') + "_001F_" + std::string(10, 'n') + "123456.jpg" + ".jpg");
    EXPECT_EQ(name.size(), 55u);
}

TEST(GalleryCopyNames, ACodedSeparatorOrNulCannotLeaveTheWebFolder) {
    std::string copy;
    for (const char* name :
         {"a%2F..%2Fx.jpg", "..%2F..%2Fetc%2Fpasswd", "a%00b.jpg", "%2E%2E", "x%5C..%5Cy.jpg"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(MakeGalleryCopyName("/w/", name, copy));
        // rfind with position 0 looks at the start only, so this reads "begins with".
        EXPECT_EQ(copy.rfind("/w/qxWeb_", 0), 0u);
        // The search starts behind "/w/", so a slash found would be part of the name.
        EXPECT_EQ(copy.find('/', 3), std::string::npos);
        EXPECT_EQ(copy.find('\0'), std::string::npos);
    }
    ASSERT_TRUE(MakeGalleryCopyName("/w/", "a%2F..%2Fx.jpg", copy));
    EXPECT_EQ(copy, "/w/qxWeb_a_.._x.jpg.jpg");
    // An empty name is refused, and the output, which still holds the previous name, must be
    // emptied as well.
    EXPECT_FALSE(MakeGalleryCopyName("/w/", "", copy));
    EXPECT_EQ(copy, "");
}

// The limit is turned to suit the picture: 800x600 becomes 600x800 for 1200x1600. A picture of
// 500x300 stays as it is under 640x480. For 3000x1000 the width decides: 1000 * 640 / 3000 =
// 213.3, cut to 213. Choice 4 does not resize, yet a side stops at 99999.
TEST(GalleryCopyNames, CopiesFitTheLimitEitherWayRoundWithoutEnlarging) {
    struct Case {
        int w, h, choice, newW, newH;
    };
    const Case cases[] = {
        {1200, 1600, 1, 600, 800},  {1600, 1200, 1, 800, 600},  {500, 300, 2, 500, 300},
        {4000, 3000, 0, 1024, 768}, {4000, 3000, 3, 320, 240},  {4000, 3000, 4, 4000, 3000},
        {3000, 1000, 2, 640, 213},  {100000, 10, 4, 99999, 10},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        FitCopySize(c.w, c.h, c.choice, w, h);
        EXPECT_EQ(w, c.newW) << c.w << "x" << c.h << " at " << c.choice;
        EXPECT_EQ(h, c.newH) << c.w << "x" << c.h << " at " << c.choice;
    }
    EXPECT_EQ(CopyQuality(0), 92);
    EXPECT_EQ(CopyQuality(1), 85);
    EXPECT_EQ(CopyQuality(2), 70);
    EXPECT_EQ(CopyQuality(3), 50);
    // The average depends on both the size choice and the quality choice; with choice 4 the label
    // gives none.
    EXPECT_EQ(CopyLimitLabel(2, 1),
              "Images copied to Web Pages are restricted to 640x480, averaging 92K in size");
    EXPECT_EQ(CopyLimitLabel(0, 0),
              "Images copied to Web Pages are restricted to 1024x768, averaging 332K in size");
    EXPECT_EQ(CopyLimitLabel(3, 3),
              "Images copied to Web Pages are restricted to 320x240, averaging 20K in size");
    EXPECT_EQ(CopyLimitLabel(4, 1), "Images copied to Web Pages are NOT resized.");
}

TEST(GalleryCopyNames, ClearingTakesOnlyTheCopiesAndTheirCompanions) {
    testing_support::TempDir dir;
    // The prefix counts in any case. "qxWeb_z" has a companion but no picture, and the companion
    // must go nonetheless; "qxWeb_notes.doc" has the prefix but a foreign ending and must stay.
    for (const char* name : {"qxWeb_a.jpg.jpg", "QXWEB_b.jpg.jpg", "qxWeb_a.jpg.jpg.txt",
                             "qxWeb_z.jpg.jpg.qxDB", "mine.jpg", "mine.jpg.txt", "qxWeb_notes.doc"})
        dir.Write(name, "x");
    // The caller's list is changed along with the folder: names of removed copies leave it,
    // whatever their place.
    std::vector<std::string> pictures{"QXWEB_b.jpg.jpg", "mine.jpg", "qxWeb_a.jpg.jpg"};
    ClearOldCopies(dir.Path(), pictures);
    EXPECT_EQ(pictures, std::vector<std::string>{"mine.jpg"});
    for (const char* gone :
         {"qxWeb_a.jpg.jpg", "QXWEB_b.jpg.jpg", "qxWeb_a.jpg.jpg.txt", "qxWeb_z.jpg.jpg.qxDB"})
        EXPECT_FALSE(fs::exists(dir / gone)) << gone;
    for (const char* kept : {"mine.jpg", "mine.jpg.txt", "qxWeb_notes.doc"})
        EXPECT_TRUE(fs::exists(dir / kept)) << kept;
}

}  // namespace
}  // namespace publishing
