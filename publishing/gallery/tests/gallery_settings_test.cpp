// Tests of "WebInfo.INI": defaults, the round trip of every key, the description's comma text,
// values from a damaged or foreign file, and the server password kept out of the file.
#include <gtest/gtest.h>

#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_settings.h"
#include "publishing/gallery/tests/gallery_test_support.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

using gallery_testing::GalleryHookScope;

TEST(GallerySettings, AMissingFileGivesTheDefaults) {
    GalleryHookScope hooks;
    testing_support::TempDir dir;
    const TGallerySettings s = LoadGallerySettings(dir.Path());
    EXPECT_EQ(s.indexName, "index.html");
    // The choice follows from indexName: "index.html" is 1, and the round trip test gets 0 for
    // "default.htm".
    EXPECT_EQ(s.HomePageChoice(), 1);
    // The colours are plain decimal numbers here; in hexadecimal this one is 0xFF00FF, and the
    // next two are 0x800000 and 0xFF0000.
    EXPECT_EQ(s.linksColour, 16711935u);
    EXPECT_EQ(s.visitedLinksColour, 8388608u);
    EXPECT_EQ(s.backgroundColour, 16711680u);
    EXPECT_EQ(s.pageNumbers.colour, 65535u);
    EXPECT_EQ(s.pageNumbers.size, 4);
    EXPECT_TRUE(s.pageNumbers.bold);
    EXPECT_EQ(s.thumbWidth, 100);
    EXPECT_EQ(s.thumbsPerPage, 15);
    EXPECT_EQ(s.title.colour, 16776960u);
    EXPECT_EQ(s.title.size, 5);
    EXPECT_TRUE(s.title.underline);
    EXPECT_EQ(s.titleText, "Sample Title Goes Here");
    EXPECT_EQ(s.description.colour, 16777215u);
    EXPECT_EQ(s.descriptionLines, DefaultGalleryDescription());
    EXPECT_TRUE(s.comments);
    EXPECT_EQ(s.commentsField, 1);
    EXPECT_EQ(s.adURL, kDefaultAdvertAddress);
    EXPECT_FALSE(s.frames);
    // Reading the title alone has its own fallback: a missing file gives "No Description", not the
    // sample title of the full settings. It also takes the pages folder, not the gallery's folder.
    EXPECT_EQ(ReadGalleryTitle(PagesFolderOf(dir.Path())), "No Description");
}

TEST(GallerySettings, EveryKeySurvivesSaveAndLoad) {
    GalleryHookScope hooks;
    testing_support::TempDir dir;
    dir.MakeDir("webpages");
    // Values such as the home page, the thumbnail sizes and the comments switch differ from the
    // defaults tested above. A key lost on either way would come back as its default and fail.
    TGallerySettings s;
    s.templateMode = true;
    s.indexName = "default.htm";
    s.linksColour = 0x102030;
    s.visitedLinksColour = 0x405060;
    s.backgroundColour = 0;
    s.bgImage = "WP_BGImage.GIF";
    s.bgImageUse = true;
    s.mainImage = "WP_MainImage.GIF";
    s.mainImageUse = true;
    // Colour, size, bold, italic and underline, in this order. Size 0 is a valid value and must
    // not be taken for a missing one.
    s.pageNumbers = {0x0000FF, 0, false, true, true};
    s.thumbWidth = 150;
    s.thumbHeight = 120;
    s.thumbsPerPage = 30;
    s.title = {0x00FF00, 6, false, true, false};
    // Quotes, a comma, markup and a letter outside ASCII in one title: none of them may end the
    // value early or be changed.
    s.titleText = "Zoë's \"trip\", 2026 <b>";
    s.description = {0xABCDEF, 3, true, true, true};
    // The lines share one comma-separated value in the file. Commas and quotes inside a line, an
    // empty line and blanks at the ends are what careless splitting or trimming would lose.
    s.descriptionLines = {"First, with a comma", "\"Quoted\" and 'single'", "", "  blanks at both ends  ",
                          "plain"};
    s.pageNumberStyle = 1;
    s.htmlImages = true;
    s.comments = false;
    s.commentsField = 5;
    s.frames = true;
    s.useAD = true;
    s.adURL = "https://example.org/shop?a=1&b=2";
    s.server = {
        "ftp.example.org", "/pub", "https://example.org/g", true, "me", "", true, "proxy", "8080", true};
    ASSERT_TRUE(SaveGallerySettings(dir.Path(), s));
    const TGallerySettings r = LoadGallerySettings(dir.Path());
    EXPECT_TRUE(r.templateMode);
    EXPECT_EQ(r.indexName, "default.htm");
    EXPECT_EQ(r.HomePageChoice(), 0);
    EXPECT_EQ(r.linksColour, s.linksColour);
    EXPECT_EQ(r.visitedLinksColour, s.visitedLinksColour);
    // Colour 0 must come back as 0 and not fall back to the default background.
    EXPECT_EQ(r.backgroundColour, 0u);
    EXPECT_EQ(r.bgImage, s.bgImage);
    EXPECT_TRUE(r.bgImageUse);
    EXPECT_EQ(r.mainImage, s.mainImage);
    EXPECT_TRUE(r.mainImageUse);
    EXPECT_EQ(r.pageNumbers.colour, 0x0000FFu);
    EXPECT_EQ(r.pageNumbers.size, 0);
    EXPECT_FALSE(r.pageNumbers.bold);
    EXPECT_TRUE(r.pageNumbers.italic);
    EXPECT_TRUE(r.pageNumbers.underline);
    // These sizes lie within the limits that loading enforces, so they return unchanged; the test
    // of a foreign file shows what happens outside them.
    EXPECT_EQ(r.thumbWidth, 150);
    EXPECT_EQ(r.thumbHeight, 120);
    EXPECT_EQ(r.thumbsPerPage, 30);
    EXPECT_EQ(r.title.size, 6);
    EXPECT_EQ(r.titleText, s.titleText);
    EXPECT_EQ(r.description.colour, 0xABCDEFu);
    EXPECT_TRUE(r.description.underline);
    // Comparing the whole list also checks the order and that the empty line is still there.
    EXPECT_EQ(r.descriptionLines, s.descriptionLines);
    EXPECT_EQ(r.pageNumberStyle, 1);
    EXPECT_TRUE(r.htmlImages);
    EXPECT_FALSE(r.comments);
    EXPECT_EQ(r.commentsField, 5);
    EXPECT_TRUE(r.frames);
    EXPECT_TRUE(r.useAD);
    EXPECT_EQ(r.adURL, s.adURL);
    EXPECT_EQ(r.server, s.server);
    EXPECT_EQ(ReadGalleryTitle(PagesFolderOf(dir.Path())), s.titleText);
}

TEST(GallerySettings, DescriptionLinesWithCommasAndQuotesSurviveEachOtherInAnyOrder) {
    GalleryHookScope hooks;
    testing_support::TempDir dir;
    dir.MakeDir("webpages");
    // The hard cases are a line that itself begins and ends with quotes, which must not be
    // mistaken for the file's own quoting, and two empty lines, which must not shrink to one or
    // none.
    const std::vector<std::vector<std::string>> cases{
        {"\"both ends quoted\""}, {"a,b", "c d"}, {"x"}, {"\"a\",\"b\""}, {"", ""}, {"one \"two\", three"}};
    // The cases share one folder, so each save must fully replace the description left by the case
    // before.
    for (const auto& lines : cases) {
        TGallerySettings s;
        s.descriptionLines = lines;
        ASSERT_TRUE(SaveGallerySettings(dir.Path(), s));
        // Each case has at least one line, so lines[0] exists for the failure text.
        EXPECT_EQ(LoadGallerySettings(dir.Path()).descriptionLines, lines) << lines[0];
    }
}

TEST(GallerySettings, TitlesAndDescriptionsKeepEveryCharacterAsUtf8) {
    GalleryHookScope hooks;
    testing_support::TempDir dir;
    dir.MakeDir("webpages");
    TGallerySettings s;
    s.titleText = "Caf\u00e9 M\u00fcller \u65e5\u672c";
    // The second line has a comma between letters outside ASCII, so splitting and quoting meet
    // multi-byte characters here.
    s.descriptionLines = {"Ferien \u00fc", "\u65e5\u672c, \u00e9t\u00e9"};
    ASSERT_TRUE(SaveGallerySettings(dir.Path(), s));
    const TGallerySettings back = LoadGallerySettings(dir.Path());
    EXPECT_EQ(back.titleText, s.titleText);
    EXPECT_EQ(back.descriptionLines, s.descriptionLines);
    EXPECT_EQ(ReadGalleryTitle(dir.Path() + "webpages/"), s.titleText);
}

TEST(GallerySettings, AForeignFileCannotReachOutsideThePagesFolderOrBreakTheRun) {
    GalleryHookScope hooks;
    testing_support::TempDir dir;
    // The file is written by hand, because saving would not produce such values. In Desc_Text the
    // outer pair of quotes goes first, which leaves "Line one",Two and so two lines.
    dir.Write(
        "webpages/WebInfo.INI",
        "[General]\r\nIndexName=../../evil.html\r\nBG_Image=../../../etc/passwd\r\nMain_Image=/x/y.GIF\r\n"
        "[ThumbNails]\r\nWidth=0\r\nHeight=100000\r\nMax_Number=0\r\n[Title]\r\nSize=99\r\n"
        "[AdvancedOptions]\r\nCommentsField=17\r\nPageNumberStyle=-4\r\nAD_URL=\r\n"
        "[Description]\r\nDesc_Text=\"\"Line one\",Two\"\r\n");
    const TGallerySettings s = LoadGallerySettings(dir.Path());
    // A home page name with a path is not cut down to "evil.html" but replaced by the default
    // name.
    EXPECT_EQ(s.indexName, "index.html");
    // Of a picture's path only the last part is kept, so "../../../etc/passwd" becomes "passwd"
    // and stays within the pages folder.
    EXPECT_EQ(s.bgImage, "passwd");
    EXPECT_EQ(s.mainImage, "y.GIF");
    // Numbers out of range move to the nearest limit instead of the default: width 0 becomes 32,
    // height 100000 becomes 300, and no thumbnails per page becomes 1.
    EXPECT_EQ(s.thumbWidth, 32);
    EXPECT_EQ(s.thumbHeight, 300);
    EXPECT_EQ(s.thumbsPerPage, 1);
    EXPECT_EQ(s.title.size, 6);
    // The same limiting applies here: 17 becomes 5, and the page number style -4 becomes 0.
    EXPECT_EQ(s.commentsField, 5);
    EXPECT_EQ(s.pageNumberStyle, 0);
    // The key is present but empty, which counts the same as a missing one.
    EXPECT_EQ(s.adURL, kDefaultAdvertAddress);
    // A value written with the outer pair of quotes by another writer reads the same.
    EXPECT_EQ(s.descriptionLines, (std::vector<std::string>{"Line one", "Two"}));
}

TEST(GallerySettings, ThePasswordGoesToTheSecretStoreAndNeverIntoTheFile) {
    GalleryHookScope hooks;
    testing_support::TempDir dir;
    dir.MakeDir("webpages");
    TWebServerInfo info;
    info.serverName = "ftp.example.org";
    info.userName = "me";
    // The characters "=", ";" and the quote have a meaning in many INI files; the store must
    // return them unchanged.
    info.password = "s3cret=;\"x";
    SaveWebServerInfo(dir.Path(), info);
    const std::string file = testing_support::ReadText(PagesFolderOf(dir.Path()) + "WebInfo.INI");
    EXPECT_EQ(file.find("s3cret"), std::string::npos);
    // Not even the key is written, so the file does not hint that a password exists.
    EXPECT_EQ(file.find("Password"), std::string::npos);
    EXPECT_NE(file.find("ServerName=ftp.example.org"), std::string::npos);
    // Indexing adds an empty entry when the key is missing, so a password that was not stored
    // fails the comparison.
    EXPECT_EQ(hooks.secrets[GalleryPasswordKey(dir.Path())], info.password);
    EXPECT_FALSE(GalleryPasswordNotKept());
    TWebServerInfo back;
    LoadWebServerInfo(dir.Path(), back);
    // The file has no password, so the equal one in back can only come from the store.
    EXPECT_EQ(back, info);
    // An emptied password leaves the store too.
    info.password.clear();
    // Saving an empty password removes the entry instead of storing an empty one.
    SaveWebServerInfo(dir.Path(), info);
    EXPECT_TRUE(hooks.secrets.empty());
}

TEST(GallerySettings, AnOlderStoredPasswordMovesToTheStoreAndLeavesTheFileAtTheNextSave) {
    GalleryHookScope hooks;
    testing_support::TempDir dir;
    EXPECT_EQ(DecodeLegacyPassword(EncodeLegacyPassword("pässword")), "pässword");
    // A text that cannot be decoded gives no value at all, which keeps it apart from a password
    // that is empty.
    EXPECT_FALSE(DecodeLegacyPassword("ABC"));
    EXPECT_FALSE(DecodeLegacyPassword("zz"));
    dir.Write("webpages/WebInfo.INI",
              "[WebServerInfo]\r\nUserName=me\r\nPassword=" + EncodeLegacyPassword("old pw") + "\r\n");
    // Loading alone already copies the password to the store; the file loses it with the save
    // below.
    const TGallerySettings s = LoadGallerySettings(dir.Path());
    EXPECT_EQ(s.server.password, "old pw");
    EXPECT_EQ(hooks.secrets[GalleryPasswordKey(dir.Path())], "old pw");
    ASSERT_TRUE(SaveGallerySettings(dir.Path(), s));
    const std::string file = testing_support::ReadText(PagesFolderOf(dir.Path()) + "WebInfo.INI");
    EXPECT_EQ(file.find("Password"), std::string::npos);
    // The saved file no longer has the key, so this value comes from the store.
    EXPECT_EQ(LoadGallerySettings(dir.Path()).server.password, "old pw");
}

TEST(GallerySettings, WithoutASecretServiceThePasswordIsNotKept) {
    GalleryHookScope hooks;
    // The switch has to be set before the save, so that the store already refuses when the
    // password arrives.
    hooks.secretStoreAnswers = false;
    testing_support::TempDir dir;
    dir.MakeDir("webpages");
    TWebServerInfo info;
    info.password = "pw";
    SaveWebServerInfo(dir.Path(), info);
    // The save reports the loss through this flag, and the password is not put into the file
    // instead.
    EXPECT_TRUE(GalleryPasswordNotKept());
    EXPECT_EQ(testing_support::ReadText(PagesFolderOf(dir.Path()) + "WebInfo.INI").find("pw"),
              std::string::npos);
    TWebServerInfo back;
    LoadWebServerInfo(dir.Path(), back);
    EXPECT_EQ(back.password, "");
}

TEST(GallerySettings, AFolderThatCannotBeWrittenKeepsItsDefaultsAndSaysSo) {
    GalleryHookScope hooks;
    testing_support::TempDir dir;
    // With a plain file under this name the pages folder cannot exist, so the settings file has no
    // place to go.
    dir.Write("webpages", "a file where the pages folder should be");
    EXPECT_FALSE(SaveGallerySettings(dir.Path(), TGallerySettings()));
    // An empty folder name is refused for saving, while loading from it gives the defaults.
    EXPECT_FALSE(SaveGallerySettings("", TGallerySettings()));
    EXPECT_EQ(LoadGallerySettings("").titleText, "Sample Title Goes Here");
}

}  // namespace
}  // namespace publishing
