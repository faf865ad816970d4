// help_export_test.cpp — the HTML pages of the help file in both modes, and the summary the
// Configure Pop-Ups window gives on "Apply".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "controls/help/help_html_export.h"
#include "controls/help/popup_settings.h"
#include "controls/help/tests/help_fixture.h"
#include "tests/harness/fixtures.h"

using namespace controls;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

// Exercises the HTML export of a help file loaded from a string, writing into a temporary folder
// and searching the pages for exact fragments. The export tests cover one page for everything, one
// page per tip, keys that must not become paths, and a page that can't be written. The list of
// written files is compared in order, so it also fixes the sequence of index first and tips after
// it. A table of settings at the end checks the text for "Apply" character by character.
std::unique_ptr<THelpFile> Fixture(const std::string& rtf = help_testing::kHelpRtf) {
    auto f = std::make_unique<THelpFile>();
    f->LoadFromText(rtf, "/opt/Tolvaro.rtf");
    return f;
}

// Tells only that the fragment occurs somewhere in the page, not where or how often.
bool Has(const std::string& page, const std::string& part) {
    return page.find(part) != std::string::npos;
}

// Names become lower case, a blank turns into an underscore, and dots and slashes of both kinds
// are dropped. That is what turns "../x" into "x", so a tip key can't point out of the folder.
TEST(HelpHtmlName, KeepsLettersDigitsDashAndUnderscore) {
    EXPECT_EQ(HelpHtmlName("Web Page"), "web_page");
    EXPECT_EQ(HelpHtmlName("../x"), "x");
    EXPECT_EQ(HelpHtmlName("a/b\\c.d-e_f"), "abcd-e_f");
    EXPECT_EQ(HtmlEscape("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
}

TEST(HelpHtmlExport, SingleFileHoldsTheIndexAndEveryTip) {
    TempDir dir;
    const auto f = Fixture();
    const THelpHtmlExportResult r =
        ExportHelpHtml(*f, {.Folder = dir.Path(), .WebPath = "/help/", .SingleFile = true});
    ASSERT_TRUE(r.Ok) << r.Error;
    // An exact comparison: with SingleFile set, no page besides help.html may be reported.
    ASSERT_EQ(r.Files, std::vector<std::string>{dir / "help.html"});
    const std::string page = ReadText(dir / "help.html");
    EXPECT_TRUE(Has(page, "charset=utf-8"));
    EXPECT_TRUE(Has(page, "<center>Tolvaro HELP</center>\r\n"));
    EXPECT_TRUE(Has(page, "<a name=\"top_of_help\"></a>\r\n"));
    // The index: categories and tip entries pointing at the sections.
    EXPECT_TRUE(Has(page, "<br>\r\n&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Getting started<br>\r\n"));
    // The link target is the tip's key in lower case plus an underscore. An anchor inside a tip
    // adds its name after that, as in "helptips_finding" below, so equal anchor names in two tips
    // stay apart on the shared page.
    EXPECT_TRUE(Has(page, "&nbsp;<a href=\"#welcome_\">Welcome to TOLVARO</a><br>\r\n"));
    // Each section starts with its anchor; anchors inside a tip carry the key.
    EXPECT_TRUE(Has(page, "<a name=\"welcome_\"></a>\r\n<br>\r\n"));
    EXPECT_TRUE(Has(page, "<a name=\"helptips_finding\"></a>\r\n"));
    EXPECT_TRUE(Has(page, "<a href=\"#helptips_finding\">the help tips</a>"));
    // A program window has no section in the page, so its link goes to a page named after the
    // target, with WebPath in front and its case kept.
    EXPECT_TRUE(Has(page, "<a href=\"/help/WM_CROP.gif.html\">crop a photo</a>"));
    EXPECT_TRUE(Has(page, "<a href=\"http://example.org/\">our site</a>"));
    // Text is escaped, a second blank is a hard one, letters stay UTF-8.
    EXPECT_TRUE(Has(page, "Cropping &lt;not&gt; built &amp; ready"));
    // HTML folds a run of blanks into one, so the second has to be a hard blank to stay visible.
    EXPECT_TRUE(Has(page, "two &nbsp;blanks"));
    // The expected letters are spelled out as UTF-8 bytes, so the check does not depend on the
    // encoding of this source.
    EXPECT_TRUE(Has(page, "Caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC"));
    EXPECT_TRUE(Has(page, "<tt>fixed</tt>") || Has(page, "<tt>fixed"));
    EXPECT_TRUE(Has(page, "<font color=#FF0000>red"));
    EXPECT_TRUE(Has(page, "<BR>\r\n"));
    EXPECT_TRUE(Has(page, "<center>Centred line"));
    EXPECT_TRUE(Has(page, "<li>"));
    EXPECT_TRUE(Has(page, "</body></html>"));
}

// WebPath has a capital on purpose: it shows which links are lowered as a whole and which keep
// their case.
TEST(HelpHtmlExport, OneFilePerTipLinksBetweenPages) {
    TempDir dir;
    const auto f = Fixture();
    const THelpHtmlExportResult r =
        ExportHelpHtml(*f, {.Folder = dir.Path(), .WebPath = "/Help/", .SingleFile = false});
    ASSERT_TRUE(r.Ok) << r.Error;
    // Index first, then the tips in the order they have in the help file.
    EXPECT_EQ(r.Files, (std::vector<std::string>{dir / "help.html", dir / "help_welcome.html",
                                                 dir / "help_helptips.html", dir / "help_crop.html"}));
    const std::string index = ReadText(dir / "help.html");
    EXPECT_TRUE(Has(index, "<a href=\"/Help/help_welcome.html\">"));
    EXPECT_TRUE(Has(index, "</body></html>"));
    const std::string welcome = ReadText(dir / "help_welcome.html");
    // Tip links: lower case, anchor after "#"; window links keep their case.
    EXPECT_TRUE(Has(welcome, "<a href=\"/help/help_helptips.html#finding\">the help tips</a>"));
    EXPECT_TRUE(Has(welcome, "<a href=\"/Help/WM_CROP.gif.html\">"));
    // The way back to the index is written without quotes round the address, and the check follows
    // that exactly.
    EXPECT_TRUE(Has(welcome, "Jump to <a href=/Help/help.html>Help table of contents...</a>"));
    EXPECT_TRUE(Has(ReadText(dir / "help_helptips.html"), "<a name=\"finding\"></a>\r\n"));
}

TEST(HelpHtmlExport, KeysNeverLeaveTheFolderAndNotesAreLeftOut) {
    TempDir dir;
    // The first tip has a key that looks like a path to the folder above; the second has the key
    // NOTESTOMYSELF, which the export must leave out.
    const std::string rtf =
        "{\\rtf1 TipCategoriesStart\\par Cat\\par +Out\\par TipCategoriesEnd\\par "
        "Tip # ../x\\par (Cat) Out\\par a\\par Tip # NOTESTOMYSELF\\par (Cat) Mine\\par private\\par}";
    const auto f = Fixture(rtf);
    const std::string folder = dir.MakeDir("pages");
    const THelpHtmlExportResult r = ExportHelpHtml(*f, {.Folder = folder, .SingleFile = false});
    ASSERT_TRUE(r.Ok) << r.Error;
    // Two files only: the index and the tip "../x" under its cleaned name. The notes tip adds
    // none.
    EXPECT_EQ(r.Files, (std::vector<std::string>{folder + "help.html", folder + "help_x.html"}));
    struct stat st;
    // Looks one level above the export folder, where "../x" would lead if it were used as a path.
    EXPECT_NE(stat((dir / "x.html").c_str(), &st), 0);
}

TEST(HelpHtmlExport, AFailingFileIsReportedAndStopsTheExport) {
    TempDir dir;
    const auto f = Fixture();
    const std::string folder = dir.MakeDir("pages");
    // A folder of that name makes opening the page for writing fail even for a user whom file
    // permissions would not stop.
    dir.MakeDir("pages/help_helptips.html");  // a folder where a page must go
    const THelpHtmlExportResult r = ExportHelpHtml(*f, {.Folder = folder, .SingleFile = false});
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("help_helptips.html"), std::string::npos) << r.Error;
    // The two pages written before the failure stay in the list; the failing one is not added.
    EXPECT_EQ(r.Files, (std::vector<std::string>{folder + "help.html", folder + "help_welcome.html"}));
    struct stat st;
    // The crop page comes after the failing one, so its absence shows that the export stopped
    // there.
    EXPECT_NE(stat((folder + "help_crop.html").c_str(), &st), 0);
}

// One row of the table: the settings, the exact text expected, and whether the extra question
// follows.
struct ApplyCase {
    const char* name;
    TPopupSettings settings;
    std::string text;
    bool allOffNotice;
};

// Which heading is used depends on how long a choice lasts: "No Repeats" and "Turned OFF" outlive
// the run, while "Disabled" and the tick boxes do not.
TEST(PopupApplySummary, ListsWhatStaysOffAndForHowLong) {
    const std::string runHead = "The following pop-ups are disabled until you re-run the program.\r";
    const std::string lastHead = "The following pop-ups remain disabled EVEN AFTER you re-run the program.\r";
    // Expected when the VCR buttons are merely disabled, by their own setting or by AllOff, but
    // not when only tool-tips or the folder preview are off.
    const std::string note =
        "\rNOTE: If you want the Novice Hint Boxes or VCR Buttons to remain disabled EVEN AFTER you re-run "
        "the "
        "program, select the \"Turn OFF\" option.";
    // Fields not named keep the defaults of TPopupSettings, so {} has every pop-up on and must
    // give an empty text. With AllOff the four items are listed although their own settings are
    // still on.
    const ApplyCase cases[] = {
        {"nothing off", {}, "", false},
        {"no repeats", {.NoviceMode = 1}, lastHead + "     Novice Hint Boxes: (No Repeats)\r", false},
        {"VCR disabled",
         {.VCRMode = 1},
         runHead + "     Slide-Show-Controls (VCR Buttons): (Disabled)\r\r" + note,
         false},
        {"VCR and hints turned off",
         {.NoviceMode = 2, .VCRMode = 2},
         lastHead +
             "     Novice Hint Boxes: (Turned OFF)\r     Slide-Show-Controls (VCR Buttons): (Turned OFF)\r",
         false},
        {"tool-tips and preview off",
         {.ToolTips = false, .FolderPreview = false},
         runHead + "     Tool-Tips: (Disabled)\r     Folder Preview Properties: (Disabled)\r\r",
         false},
        {"all off",
         {.AllOff = true},
         runHead +
             "     Slide-Show-Controls (VCR Buttons): (Disabled)\r     Tool-Tips: (Disabled)\r"
             "     File Properties info boxes: (Disabled)\r     Folder Preview Properties: (Disabled)\r\r" +
             note,
         true},
    };
    for (const ApplyCase& c : cases) {
        // Adds the row's name to a failure message, as the checks are on the same lines for each
        // row.
        SCOPED_TRACE(c.name);
        const TPopupApplySummary s = PopupApplySummary(c.settings);
        EXPECT_EQ(s.Text, c.text);
        EXPECT_EQ(s.AllOffNotice, c.allOffNotice);
    }
}

}  // namespace
