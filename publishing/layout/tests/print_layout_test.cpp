// print_layout_test.cpp — picture placement on pages of known geometry, the band plan, and
// the packing of photo spots with its presets, size checks and custom sizes.
#include <gtest/gtest.h>

#include "publishing/layout/page_packing.h"
#include "publishing/layout/print_placement.h"

namespace publishing {
namespace {

// Checks the layout arithmetic against numbers worked out by hand, with no printer or window
// involved. The placement and band tests feed known page sizes and resolutions and compare
// whole-pixel rectangles. The packing tests go from size checks and presets through a single strip
// to the complete layout, where strips compete with regular grids. The last test covers the texts
// and units of the custom size edits and the replicate size.
TEST(PrintPlacement, TableOfPages) {
    struct Case {
        const char* name;
        std::uint16_t dpiX, dpiY, pageW, pageH, w, h;
        double margin;
        bool noMargins, actual, centred;
        std::int32_t l, t, r, b;
        std::uint16_t imageW, imageH;
    };
    // After the inputs come the expected rectangle and the corrected picture size. In the margins
    // case the area is 2100x2850, so the scale is 2.1, the picture becomes 2100x2100 and Top is
    // (3150 - 2100) / 2 = 525.
    const Case cases[] = {
        // The fallback page, a landscape picture filling its width.
        {"fallback", 300, 300, 2400, 3150, 1200, 900, 0, true, false, true, 0, 675, 2400, 2475, 1200, 900},
        // 600 across, 300 down: the width doubles so pixels stay square.
        {"600x300", 600, 300, 4800, 3000, 1000, 1000, 0, true, false, true, 0, 300, 4800, 2700, 2000, 1000},
        // Margins shrink the area but play no part in the centred position.
        {"margins", 300, 300, 2400, 3150, 1000, 1000, 0.5, false, false, true, 150, 525, 2250, 2625, 1000,
         1000},
        // Uncentred: the whole area inside the margins, aspect not kept.
        {"uncentred", 300, 300, 2400, 3150, 1000, 1000, 0.5, false, false, false, 150, 150, 2250, 3000, 1000,
         1000},
        {"actual size", 300, 300, 2400, 3150, 600, 400, 0, true, true, true, 900, 1375, 1500, 1775, 600, 400},
        {"zero counts as one", 300, 300, 2400, 3150, 0, 0, 0, true, false, true, 0, 375, 2400, 2775, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the resolution and page size are filled in, being all that the placement step reads
        // from the record.
        TPrintPlacement p;
        p.DpiX = c.dpiX;
        p.DpiY = c.dpiY;
        p.PageWidth = c.pageW;
        p.PageHeight = c.pageH;
        PlacePictureOnPage(p, c.w, c.h, c.margin, c.margin, c.noMargins, c.actual, c.centred);
        EXPECT_EQ(p.ImageWidth, c.imageW);
        EXPECT_EQ(p.ImageHeight, c.imageH);
        EXPECT_EQ(p.Left, c.l);
        EXPECT_EQ(p.Top, c.t);
        EXPECT_EQ(p.Right, c.r);
        EXPECT_EQ(p.Bottom, c.b);
    }
}

TEST(PrintPlacement, BitmapPageAndHalving) {
    TPrintPlacement p;
    // The picture is the page itself, so the scale must come out as 1 and the target must cover
    // the whole bitmap.
    InitBitmapPagePlacement(p, 1600, 1200);
    EXPECT_EQ(p.PrinterHandle, nullptr);
    EXPECT_EQ(p.DpiX, 150);
    EXPECT_EQ(p.ImageWidth, 1600);
    EXPECT_DOUBLE_EQ(p.Scale, 1.0);
    EXPECT_EQ(TRect(p.Left, p.Top, p.Right, p.Bottom), TRect(0, 0, 1600, 1200));

    int a = 5000, b = 3000;
    HalveToPrintLimit(a, b);
    EXPECT_EQ(a, 1250);
    EXPECT_EQ(b, 750);
    // 2400 alone would be left as it is, but 2401 forces a halving of both sides, and 2401 / 2
    // drops the odd half.
    a = 2400;
    b = 2401;
    HalveToPrintLimit(a, b);
    EXPECT_EQ(a, 1200);
    EXPECT_EQ(b, 1200);
}

TEST(BandPlan, CountsAndSpans) {
    struct Case {
        int sw, sh;
        int columns, rows;
        std::vector<int> widths;
    };
    // The limit is 500 in these cases. 1499 / 500 gives 2 columns of 749.5, rounded to 750 and
    // 749, while 500 is not above the limit and stays in one band.
    const Case cases[] = {
        {1200, 300, 2, 1, {600, 600}},
        {1499, 300, 2, 1, {750, 749}},
        {499, 400, 1, 1, {499}},
        {500, 500, 1, 1, {500}},
        {1000, 1000, 2, 2, {500, 500, 500, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sw);
        // The destination has the source's size, so its bands must match the source bands moved
        // right by 10.
        const auto plan = PlanBands(c.sw, c.sh, 10, 20, c.sw, c.sh, 500);
        EXPECT_EQ(plan.Columns, c.columns);
        EXPECT_EQ(plan.Rows, c.rows);
        ASSERT_EQ(plan.Bands.size(), c.widths.size());
        int x = 0;
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            EXPECT_EQ(plan.Bands[i].SourceWidth, c.widths[i]);
            // Bands are stored row by row, so the running left edge starts again at each multiple
            // of Columns.
            if (static_cast<int>(i) % plan.Columns == 0) x = 0;
            EXPECT_EQ(plan.Bands[i].SourceLeft, x);
            EXPECT_EQ(plan.Bands[i].DestLeft, 10 + x);
            x += c.widths[i];
        }
    }
    // Destination spans tile the target without gaps even when the scale is fractional.
    const auto plan = PlanBands(1499, 1000, 0, 0, 2001, 1333, 500);
    // The loop runs over the first row and keeps the right edge of its last band. Two columns of
    // 1000.5 become 1000 and 1001, which add up to 2001.
    int right = 0;
    for (int i = 0; i < plan.Columns; ++i) right = plan.Bands[i].DestLeft + plan.Bands[i].DestWidth;
    EXPECT_EQ(right, 2001);
    // The last band is the bottom right one, so its lower edge must be the full target height.
    EXPECT_EQ(plan.Bands.back().DestTop + plan.Bands.back().DestHeight, 1333);
    EXPECT_EQ(PixelSpan(0.5, 1.0), 2);  // round(1.5) - round(0.5) = 2 - 0
}

TEST(PageSizes, ChecksAndSnapping) {
    // 2400 x 3150 at 300 dpi: 8 x 10 fits upright; the packing page is 8.01 x 10.51.
    auto r = CheckPhotoSize(8, 10, 8, 10.5);
    EXPECT_EQ(r.Check, PhotoSizeCheck::Fits);
    EXPECT_DOUBLE_EQ(PackingInches(8.0), 8.01);
    EXPECT_DOUBLE_EQ(PackingInches(10.5), 10.51);
    // 7.999 + 0.01 = 8.009, which is cut to 8.00 and not rounded to 8.01.
    EXPECT_DOUBLE_EQ(PackingInches(7.999), 8.00);

    // 10.004 is within the tolerance of 0.005 and is snapped to the page; 10.006 below is not, and
    // shows as 10.01 in the message.
    r = CheckPhotoSize(8.0, 10.004, 8.0, 10.0);
    EXPECT_EQ(r.Check, PhotoSizeCheck::Fits);
    EXPECT_DOUBLE_EQ(r.Height, 10.0);
    r = CheckPhotoSize(8.0, 10.006, 8.0, 10.0);
    EXPECT_EQ(r.Check, PhotoSizeCheck::TooLarge);
    EXPECT_NE(r.Message.find("Your photo size of 8.00x10.01 is LARGER than the selected printer paper size "
                             "(8.00x10.00 inches.)"),
              std::string::npos);
    // Turned it fits.
    EXPECT_EQ(CheckPhotoSize(10, 8, 8, 10.5).Check, PhotoSizeCheck::Fits);
    r = CheckPhotoSize(0.05, 3, 8, 10);
    EXPECT_EQ(r.Check, PhotoSizeCheck::TooSmall);
    EXPECT_EQ(r.Message, "You need a value greater than 0.1 inches.");
    EXPECT_EQ(PrintAreaText(8, 10.5), "8.00x10.50");

    // Fit2 puts two photos on the page, so each has the full width and half the height, 11 / 2 =
    // 5.5.
    const auto fit2 = PresetPhotoSize(PhotoPreset::Fit2, 8.5, 11);
    ASSERT_TRUE(fit2);
    EXPECT_DOUBLE_EQ(fit2->Width, 8.5);
    EXPECT_DOUBLE_EQ(fit2->Height, 5.5);
    EXPECT_FALSE(PresetPhotoSize(PhotoPreset::Custom, 8.5, 11));
    // The names follow the order of PhotoPreset, where Wallet has index 8; a new preset must be
    // added to both.
    EXPECT_EQ(PhotoPresetNames().size(), 14u);
    EXPECT_EQ(PhotoPresetNames()[8], "Wallet Size");
}

TEST(PagePacking, FourBySixOnLetter) {
    FreeRect free{0, 0, 8.51, 11.01};
    const auto first = PackStrip(free, 4, 6, true);
    ASSERT_EQ(first.size(), 2u);
    // Two photos 4 wide leave 8.51 - 8 = 0.51, shared by three gaps of 0.17; the second photo
    // starts at 0.17 + 4 + 0.17 = 4.34.
    EXPECT_NEAR(first[0].Left, 0.17, 1e-9);
    EXPECT_NEAR(first[1].Left, 4.34, 1e-9);
    EXPECT_EQ(first[0].Rotated, 0);
    EXPECT_NEAR(free.Top, 6, 1e-9);
    // The first strip left 8.51 x 5.01, too low for an upright photo 6 high, so only a turned one
    // fits. This call relies on the rectangle shrunk by the previous one.
    const auto second = PackStrip(free, 4, 6, true);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Rotated, 1);  // strips 3 and 4 tie: the row wins
    EXPECT_NEAR(second[0].Right - second[0].Left, 6, 1e-9);
    // A single photo is centred across its strip.
    EXPECT_NEAR(second[0].Top, 6 + (5.01 - 4) / 2, 1e-9);

    // The packing gets 2 + 1 = 3 photos, while a regular grid holds only 2 either way up.
    const auto layout = BuildLayoutGeometry(8.51, 11.01, 4, 6, true, 400, 400);
    EXPECT_EQ(layout.Chosen, PageLayout::Kind::Packed);
    EXPECT_EQ(layout.Slots.size(), 3u);
}

TEST(PagePacking, GridsAndSpacing) {
    auto layout = BuildLayoutGeometry(8.51, 11.01, 2.5, 3.33333, true, 851, 1101);
    // Strips reach 8 photos, but 3 columns of 2.5 and 3 rows of 3.33333 fit the page, so the grid
    // of 9 wins.
    EXPECT_EQ(layout.PackedCount, 8);
    EXPECT_EQ(layout.Chosen, PageLayout::Kind::UprightGrid);
    ASSERT_EQ(layout.Slots.size(), 9u);

    layout = BuildLayoutGeometry(8.51, 11.01, 2.5, 3.33333, false, 851, 1101);
    EXPECT_DOUBLE_EQ(layout.Slots[0].Left, 0);
    EXPECT_DOUBLE_EQ(layout.Slots[0].Top, 0);
    EXPECT_DOUBLE_EQ(layout.Slots[1].Left, layout.Slots[0].Right);  // spots touch
    // With three columns, Slots[3] is the first photo of the second row.
    EXPECT_DOUBLE_EQ(layout.Slots[3].Top, layout.Slots[0].Bottom);
    // The template is the page at 100 pixels an inch here.
    EXPECT_EQ(layout.Template, TRect(0, 0, 851, 1101));
    // Slots[4] is the middle photo: its bottom of 6.66666 inches becomes 667 pixels.
    EXPECT_EQ(layout.Slots[4].PixelRect, TRect(250, 333, 500, 667));

    // Fit-2 on a tall page: two photos one above the other.
    layout = BuildLayoutGeometry(8.51, 11.01, 8.5, 5.5, true, 200, 200);
    ASSERT_EQ(layout.Slots.size(), 2u);
    EXPECT_LT(layout.Slots[0].Bottom, layout.Slots[1].Top + 1e-9);
    EXPECT_EQ(layout.Slots[0].Rotated, 0);

    // Never more than 19,999 slots; the probe cuts only when resources run short.
    layout = BuildLayoutGeometry(8.51, 11.01, 0.05, 0.05, false, 100, 100, [] { return 80; });
    // About 170 x 220 photos of this size would fit, well over the limit, so the cap decides the
    // count.
    EXPECT_EQ(static_cast<int>(layout.Slots.size()), kMaxLayoutSlots);
    EXPECT_FALSE(layout.CutForResources);
    // The probe reports 80 four times and then 3, which is below 5, so the layout stops with four
    // slots.
    int calls = 0;
    layout =
        BuildLayoutGeometry(8.51, 11.01, 2.5, 3.33333, true, 100, 100, [&] { return ++calls > 4 ? 3 : 80; });
    EXPECT_EQ(layout.Slots.size(), 4u);
    EXPECT_TRUE(layout.CutForResources);
}

TEST(CustomSizes, EditsUnitsAndReplicate) {
    struct Case {
        const char* text;
        SizeUnit unit;
        bool passed;
        const char* warning;
        const char* newText;
    };
    // The page side is 8.5 inches, or 21.59 cm. A value beyond it still passes but comes back with
    // replacement text, whereas a refused one carries a warning and no new text.
    const Case cases[] = {
        {"15", SizeUnit::Centimeters, true, "", nullptr},  // 15 cm < 21.59 cm
        {"abc", SizeUnit::Inches, false,
         "The number is INVALID, you must enter a NUMERIC value LARGER than 0.1", nullptr},
        {"0.05", SizeUnit::Inches, false, "The number is too small, you must enter a number LARGER than 0.1",
         nullptr},
        {"12", SizeUnit::Inches, true, "", "8.50"},
        {"30", SizeUnit::Centimeters, true, "", "21.59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = ValidateCustomEdit(c.text, 8.5, c.unit, false);
        EXPECT_EQ(r.Passed, c.passed);
        EXPECT_EQ(r.Warning, c.warning);
        EXPECT_EQ(r.NewText.has_value(), c.newText != nullptr);
        if (c.newText && r.NewText) {
            EXPECT_EQ(*r.NewText, c.newText);
        }
    }
    EXPECT_FALSE(ValidateCustomEdit("5", 8.5, SizeUnit::Inches, true).Passed);  // guard set
    const auto inches = CustomSizeInches(15, 10, SizeUnit::Centimeters);
    EXPECT_NEAR(inches.Width, 5.906, 0.0005);
    // 0.01 is first raised to 0.1 inches, and 0.1 * 2.54 = 0.254.
    EXPECT_EQ(ConvertCustomText("0.01", SizeUnit::Centimeters), "0.254");
    EXPECT_EQ(ConvertCustomText("2.54", SizeUnit::Inches), "1");

    auto rep = ReplicatePhotoSize(1024, 768, 4);
    EXPECT_FALSE(rep.Adjusted);
    // The short side of 4 goes to the width, and the height follows the pixels: 4 * 1024 / 768 =
    // 5.3333.
    EXPECT_NEAR(rep.Height, 5.3333, 0.001);
    rep = ReplicatePhotoSize(500, 500, 0.5);
    EXPECT_TRUE(rep.Adjusted);
    EXPECT_DOUBLE_EQ(rep.Width, 0.7);
    EXPECT_DOUBLE_EQ(rep.Height, 0.7);
}

}  // namespace
}  // namespace publishing
