// Tests of the gallery's text rules: escaping, link encoding, colours and font sizes.
#include <gtest/gtest.h>

#include "publishing/gallery/gallery_text.h"

namespace publishing {
namespace {

// Pins the exact strings that the gallery's text helpers put into its pages, by comparing literal
// inputs with literal outputs. The tests share no state; just the link cases run from a table.
TEST(GalleryText, EscapesEveryCharacterThatCouldOpenMarkup) {
    EXPECT_EQ(HtmlEscape("a&b #1.jpg"), "a&amp;b #1.jpg");
    EXPECT_EQ(HtmlEscape("<script>alert(\"x\")</script>"),
              "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;");
    EXPECT_EQ(HtmlEscape("Zoë's"), "Zoë's");
}

struct LinkCase {
    const char* target;
    const char* encoded;
};
// A percent sign is encoded even in a name that already looks encoded, a backslash becomes a
// slash, and a letter outside ASCII gives one escape per UTF-8 byte: ë is %C3%AB.
const LinkCase kLinkCases[] = {
    {"a&b #1.jpg", "a%26b%20%231.jpg"},
    {"../100% sure!.jpg", "../100%25%20sure%21.jpg"},
    {"../webthumbs\\WP_THUMB_0.JPG", "../webthumbs/WP_THUMB_0.JPG"},
    {"Web_Zoë.jpg.Html", "Web_Zo%C3%AB.jpg.Html"},
    {"a\"><script>.jpg", "a%22%3E%3Cscript%3E.jpg"},
    {"(1)+$,*'.png", "%281%29%2B%24%2C%2A%27.png"},
    {"tab\there.png", "tab%09here.png"},
    {"plain-name_2.JPG", "plain-name_2.JPG"},
};

TEST(GalleryText, EncodesLinkTargetsSoTheyResolveAndStayInTheirAttribute) {
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(EncodeLink(c.target), c.encoded);
    }
}

// Red is the low byte: 8388608 is 0x800000, blue 80, hence 000080.
TEST(GalleryText, ColoursAreRedGreenBlueFromTheWindowsValue) {
    EXPECT_EQ(ColorToHtml(16711935), "FF00FF");  // fuchsia
    EXPECT_EQ(ColorToHtml(8388608), "000080");   // navy
    EXPECT_EQ(ColorToHtml(65535), "FFFF00");     // yellow
    EXPECT_EQ(ColorToHtml(0x00123456), "563412");
}

// The tag holds size minus base, with base 2 unless given: 6 - 2 is +4, 2 - 3 is -1, and zero
// keeps its plus sign.
TEST(GalleryText, FontSizesAreSignedDifferences) {
    EXPECT_EQ(FontSizeTag(0), "<font size=-2>");     // "Very Small"
    EXPECT_EQ(FontSizeTag(2), "<font size=+0>");     // "Normal"
    EXPECT_EQ(FontSizeTag(6), "<font size=+4>");     // "Largest"
    EXPECT_EQ(FontSizeTag(2, 3), "<font size=-1>");  // the home-page block at "Normal"
}

TEST(GalleryText, LineHelpers) {
    EXPECT_EQ(LineBreaksToBr("a\r\nb\rc"), "a<br>\nb<br>c");
    EXPECT_EQ(SpacesToNbsp("a b  c"), "a&nbsp; b&nbsp; &nbsp; c");
    EXPECT_EQ(TrimText(" \r\n x y \t"), "x y");
}

}  // namespace
}  // namespace publishing
