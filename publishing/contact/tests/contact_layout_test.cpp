// contact_layout_test.cpp — the contact sheet's geometry on known pages, the page flow with
// tagged files and page ranges, the preview cells, the notes text and the saved series names.
#include <gtest/gtest.h>

#include "publishing/contact/contact_layout.h"

namespace publishing {
namespace {

// Checks the layout arithmetic, page flow, preview rectangles, texts and series names against
// fixed numbers. Most layout cases use a 4960 x 7015 page at 600 dpi, where the default options
// give 3 columns by 6 rows, or 18 cells a page. The flow test feeds a computed layout to
// PlanContactPages, so its page counts depend on the geometry tested before it.
TEST(ContactLayout, A4At600DotsPerInch) {
    ContactLayoutOptions o;  // 6 rows, landscape, header and captions, no notes
    const ContactLayout l = ComputeContactLayout(4960, 7015, 600, 600, o);
    EXPECT_EQ(l.HeaderHeight, 300);
    // (7015 - 300) / 6 rows gives 1119; the 0.15 inch caption takes 90 of it and leaves a picture
    // of 1029.
    EXPECT_EQ(l.RowHeight, 1119);
    EXPECT_EQ(l.PictureHeight, 1029);
    EXPECT_EQ(l.CellWidth, 1372);
    EXPECT_EQ(l.Columns, 3);
    EXPECT_EQ(l.Gap, 211);
    // A quarter inch a row: 6715 / 600 x 4 = 44.77, truncated.
    EXPECT_EQ(l.MaxRows, 44);
    EXPECT_EQ(l.RenderWidth, 1372);
    EXPECT_TRUE(l.SmartRotate);
}

TEST(ContactLayout, ShapesNotesAndLimits) {
    struct Case {
        const char* name;
        int pageW, pageH, dpiX, dpiY;
        ContactLayoutOptions o;
        int H, R, P, W, columns, maxRows;
        bool smartRotate;
    };
    // Square cells are as wide as the 1029 picture, so 4 fit. Portrait divides by 1.333333 to get
    // 772, so 6 fit. In the notes case the 9 rows asked for are cut to 7: 7015 / 7 = 1002, less
    // 600 for notes and 30 for the caption, leaves 372.
    const Case cases[] = {
        // Square cells never rotate thumbnails.
        {"square",
         4960,
         7015,
         600,
         600,
         {6, ContactShape::Square, true, false, 1, true},
         300,
         1119,
         1029,
         1029,
         4,
         44,
         false},
        {"portrait",
         4960,
         7015,
         600,
         600,
         {6, ContactShape::Portrait, true, false, 1, true},
         300,
         1119,
         1029,
         772,
         6,
         44,
         true},
        // Notes of 1 inch: rows limited to Trunc(6715 / 600 / 1.5) = 7; no header, 0.05 inch captions.
        {"notes",
         4960,
         7015,
         600,
         600,
         {9, ContactShape::Landscape, false, true, 1.0, true},
         0,
         1002,
         372,
         496,
         10,
         7,
         true},
        // One row on a portrait bitmap page: a 1,236-wide cell does not fit 768, the row shrinks.
        {"shrinks",
         768,
         1024,
         150,
         150,
         {1, ContactShape::Landscape, true, false, 1, true},
         75,
         597,
         575,
         767,
         1,
         25,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ContactLayout l = ComputeContactLayout(c.pageW, c.pageH, c.dpiX, c.dpiY, c.o);
        EXPECT_EQ(l.HeaderHeight, c.H);
        EXPECT_EQ(l.RowHeight, c.R);
        EXPECT_EQ(l.PictureHeight, c.P);
        EXPECT_EQ(l.CellWidth, c.W);
        EXPECT_EQ(l.Columns, c.columns);
        EXPECT_EQ(l.MaxRows, c.maxRows);
        EXPECT_EQ(l.SmartRotate, c.smartRotate);
        // Holds for the shrinking case too: its second pass gives a 767-wide cell on a 768-wide
        // page.
        EXPECT_LE(l.CellWidthOnPage, c.pageW);
    }
    // Thumbnails at most 2,400 pixels a side: 1,200 x 600 dpi doubles them, then halving.
    ContactLayoutOptions big{1, ContactShape::Landscape, false, false, 1, true};
    // The row shrinks once, from 6000 to 3629, giving a cell of 4799 by 3599 in row units.
    // Doubling makes that 9598 x 7198 before the print limit is applied.
    const ContactLayout l = ComputeContactLayout(9600, 6000, 1200, 600, big);
    EXPECT_LE(std::max(l.RenderWidth, l.RenderHeight), 2400);
    // The lower bound catches a thumbnail reduced further than the limit calls for.
    EXPECT_GT(l.RenderWidth, 1000);
}

TEST(ContactLayout, PageFlowTaggedAndRanges) {
    ContactLayout l = ComputeContactLayout(4960, 7015, 600, 600, {});  // 3 columns x 6 rows a page
    ASSERT_EQ(l.Columns, 3);
    // The 40 flags also set the length of the file list for PlanContactPages.
    std::vector<bool> tagged(40, false);
    auto cells = PlanContactPages(l, DefaultContactOrder(40), tagged, true, 1, 999999);
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(l.Pages, 0);  // tagged only, nothing tagged

    // The range 2 to 2 affects only Drawn; the counts cover the whole run: 18 + 18 + 4 files on 3
    // pages.
    cells = PlanContactPages(l, DefaultContactOrder(40), tagged, false, 2, 2);
    EXPECT_EQ(l.Pages, 3);
    EXPECT_EQ(l.FilesUsed, 40);
    EXPECT_EQ(l.CellsOnLastPage, 4);
    ASSERT_EQ(cells.size(), 40u);
    EXPECT_EQ(cells[0].X, l.Gap);
    EXPECT_EQ(cells[0].Y, l.HeaderHeight);
    // Index 4 is the second cell of the second row, so a gap, a cell and another gap lie to its
    // left.
    EXPECT_EQ(cells[4].X, l.Gap + l.CellWidthOnPage + l.Gap);
    EXPECT_EQ(cells[4].Y, l.HeaderHeight + l.RowHeight);
    EXPECT_EQ(cells[17].Y, l.HeaderHeight + 5 * l.RowHeight);
    // Index 18 is the first cell past the 18 of page 1, so the position starts again below the
    // header.
    EXPECT_EQ(cells[18].Page, 2);
    EXPECT_EQ(cells[18].CellOnPage, 1);
    EXPECT_EQ(cells[18].Y, l.HeaderHeight);
    for (const auto& c : cells) EXPECT_EQ(c.Drawn, c.Page == 2) << c.Entry;

    // A reordered, partly tagged list.
    tagged[3] = tagged[9] = tagged[1] = true;
    // 42 lies past the 40 files and is skipped; 8, 2 and 0 are untagged. The remaining 9, 3 and 1
    // fill columns 0 to 2 in that order.
    cells = PlanContactPages(l, {9, 8, 3, 2, 1, 0, 42}, tagged, true, 1, 999999);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].Entry, 9);
    EXPECT_EQ(cells[2].Entry, 1);
    EXPECT_EQ(cells[2].Column, 2);
}

TEST(ContactLayout, PreviewCellsAndTexts) {
    // 1,372-wide cells, gap 211, scale 10: column 1 of row 0; a cell of nothing keeps one pixel.
    EXPECT_EQ(ContactCellRect(1, 0, 10, 10, 300, 211, 1029, 1119, 1372), TRect(179, 30, 317, 133));
    // Both edges move in by one, so the 138-wide cell becomes 136 wide.
    EXPECT_EQ(ContactCellRect(1, 0, 10, 10, 300, 211, 1029, 1119, 1372, true), TRect(180, 31, 316, 132));
    // At scale 1000 the cell rounds to nothing, and the inset minimum yields a 1 x 1 rectangle.
    EXPECT_EQ(ContactCellRect(0, 0, 1000, 1000, 0, 0, 10, 10, 10, true), TRect(1, 1, 2, 2));
    int rowUnits = 0;
    EXPECT_EQ(ContactCellGap(4960, 1372, rowUnits, 2.0), 211);
    // 211 / 2.0 = 105.5 is truncated, not rounded.
    EXPECT_EQ(rowUnits, 105);

    // The page number counts from the first page of the range: page 4 of 3 to 5 is the second of
    // three.
    EXPECT_EQ(ContactPageText(4, 3, 5), "Contact Sheet Page 2 Of 3");
    EXPECT_EQ(ContactFolderText("/photos/trip/"), "Folder: /photos/trip/");
    EXPECT_EQ(ContactStatusText(2, 5, "a.jpg"), "Processing:[ Page:2 File:5 ] a.jpg");
    // The breaks at both ends are trimmed first; after that "\r\n" and a lone "\r" each become one
    // "\n".
    EXPECT_EQ(CleanContactNotes("\r\n\r\nfirst\r\nsecond\rthird\n\r\n"), "first\nsecond\nthird");
    EXPECT_EQ(CleanContactNotes("\r\n"), "");
}

TEST(ContactSeries, NamesAndTheOverwriteWarning) {
    EXPECT_EQ(ContactSeriesFileName("/x/sheet.jpg", 3), "/x/sheet_CS_3.JPG");
    std::string ext;
    int page = 0;
    // The marker matches in lower case, and the extension comes back upper-cased whatever it is.
    EXPECT_TRUE(ParseContactSeriesFileName("sheet", "/x/sheet_cs_12.jpeg", ext, page));
    EXPECT_EQ(page, 12);
    EXPECT_EQ(ext, ".JPEG");
    // Each of these fails for a different reason: no digits, an extra letter before the marker,
    // and a letter after the digits.
    EXPECT_FALSE(ParseContactSeriesFileName("sheet", "sheet_CS_.jpg", ext, page));
    EXPECT_FALSE(ParseContactSeriesFileName("sheet", "sheets_CS_1.jpg", ext, page));
    EXPECT_FALSE(ParseContactSeriesFileName("sheet", "sheet_CS_1x.jpg", ext, page));

    struct Case {
        std::vector<std::string> names;
        const char* word;  // nullptr: no warning
    };
    // The extension compares without case, so sheet.jpg matches .JPG but not .BMP. Page 20000 is
    // above the 10,000 limit and gives no warning.
    const Case cases[] = {
        {{"sheet_CS_1.JPG", "sheet_cs_2.jpg"}, "will"},
        {{"sheet_CS_7.JPG"}, "might"},
        {{"sheet_CS_20000.JPG"}, nullptr},
        {{"sheet_CS_3.BMP"}, nullptr},
        {{"sheet.jpg", "other_CS_1.JPG"}, nullptr},
    };
    for (const auto& c : cases) {
        const auto word = SeriesOverwriteWord("/x/sheet.jpg", c.names);
        if (c.word) {
            ASSERT_TRUE(word.has_value()) << c.names[0];
            EXPECT_EQ(*word, c.word);
        } else {
            EXPECT_FALSE(word.has_value()) << c.names[0];
        }
    }
    EXPECT_TRUE(IsContactSaveExtension("/x/a.gif"));
    EXPECT_TRUE(IsContactSaveExtension("/x/a.JPG"));
    EXPECT_FALSE(IsContactSaveExtension("/x/a.png"));
    EXPECT_FALSE(IsContactSaveExtension("/x/a"));
}

}  // namespace
}  // namespace publishing
