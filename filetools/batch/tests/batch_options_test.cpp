/*
 * Checks the batch option rules on plain values, with no window open. Most tests run a table of
 * inputs and expected results through one or two functions, and several add the row's input to the
 * failure message. The cases cover the values at and just past the limits as well as the usual
 * ones, because the window passes combo items and typed text straight to these functions.
 */
#include <gtest/gtest.h>

#include <array>

#include "filetools/batch/batch_options.h"

namespace filetools {

TEST(BatchStepCodes, ComboItemsMapToCodesAndBack) {
    const struct {
        int item;
        TBatchStep step;
    } cases[] = {{0, TBatchStep::bsNone},    {1, TBatchStep::bsColor},  {2, TBatchStep::bsRotation},
                 {3, TBatchStep::bsSharpen}, {4, TBatchStep::bsResize}, {5, TBatchStep::bsOverlays},
                 {6, TBatchStep::bsEffects}};
    // Each row is checked in both directions, so a changed enum code or combo order shows up here.
    for (const auto& c : cases) {
        EXPECT_EQ(BatchStepFromComboItem(c.item), c.step) << c.item;
        EXPECT_EQ(ComboItemFromBatchStep(c.step), c.item) << c.item;
    }
    // The nearest items on either side of the valid 0..6.
    EXPECT_EQ(BatchStepFromComboItem(-1), TBatchStep::bsNone);
    EXPECT_EQ(BatchStepFromComboItem(7), TBatchStep::bsNone);
}

}  // namespace filetools

namespace filetools {

TEST(BatchStepCombos, ChoosingAStepTwiceResetsTheOtherCombo) {
    struct Case {
        std::array<int, 6> before;
        int changed;
        std::array<int, 6> after;
    };
    // In the second row combo 5 has just taken item 2, so combo 1 loses it while item 4 in combo 0
    // stays. In the last row the changed combo shows NONE and item 3 in combo 0 is kept.
    const Case cases[] = {
        {{1, 0, 1, 0, 0, 0}, 2, {0, 0, 1, 0, 0, 0}},  // Color in step 3 resets step 1
        {{4, 2, 0, 0, 0, 2}, 5, {4, 0, 0, 0, 0, 2}},
        {{0, 0, 0, 0, 0, 0}, 0, {0, 0, 0, 0, 0, 0}},  // NONE changes nothing
        {{3, 0, 0, 0, 0, 0}, 1, {3, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto items = c.before;
        ExcludeRepeatedStep(items, c.changed);
        EXPECT_EQ(items, c.after);
    }
}

TEST(BatchStepCombos, ResizingFourthAndColorFirstGiveTheirCodes) {
    // Items 1 and 4 become codes 0 and 3; each NONE becomes 6.
    const auto steps = BatchStepsFromItems({1, 0, 0, 4, 0, 0});
    const std::array<int, 6> codes{static_cast<int>(steps[0]), static_cast<int>(steps[1]),
                                   static_cast<int>(steps[2]), static_cast<int>(steps[3]),
                                   static_cast<int>(steps[4]), static_cast<int>(steps[5])};
    EXPECT_EQ(codes, (std::array<int, 6>{0, 6, 6, 3, 6, 6}));
}

TEST(BatchFormat, ControlsAndKeepExifFollowTheFormat) {
    struct Case {
        const char* ext;
        bool exifEnabled, jpegEnabled, jpegVisible, gifVisible;
    };
    const Case cases[] = {{".JPG", true, true, true, false},
                          {".BMP", false, false, false, false},
                          {".GIF", false, false, false, true},
                          {".PNG", true, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        const auto f = BatchFormatControls(c.ext);
        EXPECT_EQ(f.keepExifEnabled, c.exifEnabled);
        EXPECT_EQ(f.jpegEnabled, c.jpegEnabled);
        EXPECT_EQ(f.jpegVisible, c.jpegVisible);
        EXPECT_EQ(f.gifVisible, c.gifVisible);
        // A ticked box counts only where the format enables it, so the expected value is the same
        // as for keepExifEnabled.
        EXPECT_EQ(BatchKeepExif(c.ext, true), c.exifEnabled);
        EXPECT_FALSE(BatchKeepExif(c.ext, false));
    }
}

TEST(BatchFormat, QualityValuesByFormatAndItem) {
    struct Case {
        const char* ext;
        int jpegItem, custom, gifItem, previous, quality;
    };
    // The custom value 61 comes back only for JPEG item 0. The GIF rows carry JPEG item 2 to show
    // that it is ignored, and the ".BMP" and ".PNG" rows return the previous values 5 and 77.
    const Case cases[] = {
        {".JPG", 0, 61, 0, 5, 61}, {".JPG", 1, 61, 0, 5, 97},  {".JPG", 2, 61, 0, 5, 92},
        {".JPG", 3, 61, 0, 5, 80}, {".JPG", 4, 61, 0, 5, 70},  {".JPG", 5, 61, 0, 5, 50},
        {".GIF", 2, 61, 0, 5, 1},  {".GIF", 2, 61, 1, 5, 2},   {".GIF", 2, 61, 3, 5, 4},
        {".BMP", 1, 61, 2, 5, 5},  {".PNG", 1, 61, 2, 77, 77},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatchQuality(c.ext, c.jpegItem, c.custom, c.gifItem, c.previous), c.quality)
            << c.ext << " " << c.jpegItem << " " << c.gifItem;
    EXPECT_EQ(CustomJpegQualityFromText("75"), 75);
    // A number outside 40..99 goes to the nearer limit; only text that is no number gives 88.
    EXPECT_EQ(CustomJpegQualityFromText("12"), 40);
    EXPECT_EQ(CustomJpegQualityFromText("120"), 99);
    EXPECT_EQ(CustomJpegQualityFromText("x"), 88);
}

TEST(BatchAppendText, OnlyThreeOrMoreValidCharactersPass) {
    // "ab" fails by its length, while "abé" is long enough and fails because the bytes of "é"
    // match none of the allowed characters.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"(1)", true},  {"[x]_", true},   {"ABC", true}, {"_Adjusted", true}, {"ab", false},
                 {"a b", false}, {"ab\\c", false}, {"", false},   {"ab.c", false},     {"abé", false}};
    for (const auto& c : cases) EXPECT_EQ(IsValidAppendText(c.text), c.valid) << c.text;
}

TEST(BatchDestination, FolderGetsOneSeparator) {
    EXPECT_EQ(BatchDestinationFolder("/home/u/Out"), "/home/u/Out/");
    EXPECT_EQ(BatchDestinationFolder("/home/u/Out/"), "/home/u/Out/");
    // A closing backslash counts as a separator too, so no slash is added after it.
    EXPECT_EQ(BatchDestinationFolder("C:\\Out\\"), "C:\\Out\\");
    EXPECT_EQ(BatchDestinationFolder(""), "");
}

TEST(BatchCloseCheck, AsksOnlyWithoutStepsOrConversion) {
    std::array<TBatchStep, 6> none;
    none.fill(TBatchStep::bsNone);
    EXPECT_TRUE(NoBatchFunctionsChosen(none, false));
    EXPECT_FALSE(NoBatchFunctionsChosen(none, true));
    auto one = none;
    // One step in any position is enough, here the fifth with the others at NONE.
    one[4] = TBatchStep::bsRotation;
    EXPECT_FALSE(NoBatchFunctionsChosen(one, false));
}

}  // namespace filetools
