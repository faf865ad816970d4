// The help file that ships with the program, read through the real reader: every help key a
// window opens is a tip (with its anchor), the index reaches every tip, and every link lands.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstdlib>
#include <string>

#include "controls/help/help_actions.h"
#include "controls/help/help_file.h"
#include "controls/help/tests/help_key_file.h"
#include "controls/xp/xp_tabs.h"

namespace {

using namespace controls;

// Every key the program's Help buttons, questions and hints open the Help Tips window at.
const char* const kOpenedKeys[] = {
    // help and settings
    "HELP",
    "helptips",
    "tipshintsconfigure",
    "tipshintsconfigure|folderpreview",
    "options|zarnell",
    "options|1",
    "options|cool",
    "options|viewcomments",
    "options|bottom",
    "cache",
    "fileassociations",
    "features",
    "folderoptions",
    // viewing
    "filter",
    "PREVIEWS",
    "GIFAnimation",
    "PlayLists",
    "playlistsview",
    "voicecomments",
    "MovieThumbnail",
    // files
    "DragFrom|dbwarning",
    "dropreduction",
    "copymovedrop",
    "ShortCuts",
    "rename",
    "wallpaper",
    "EDIT",
    "save",
    "Exifrestore",
    // editing
    "Color",
    "Color|Colorbalance",
    "Color|colorrange",
    "color|region",
    "color|clone",
    "MultipleColorAdjustments",
    "MultipleColorAdjustmentsWindow",
    "colorwheel",
    "ColorTone",
    "textboxes",
    "textboxes|integration",
    "3dshear",
    "resizing",
    "sharpness",
    "crop",
    "rotation",
    "Redeye",
    "RAWADJUST",
    "batch",
    // database
    "DATABASESEARCH",
    "DatabaseSearch|Searching",
    "DataBaseQuick",
    "DataBaseBatch",
    "ImportFields",
    "DataBaseKeywords",
    "DatabaseHold",
    "GenericHold",
    "PhotosOnHold",
    "DBBACKUP",
    "DBRESTORE",
    "dupscompact",
    "databaseresolve1",
    "databaseresolve2",
    // duplicates
    "dupswizard",
    "dups|where",
    "dups|how",
    "dups|appearance",
    "dups|exactdups",
    "dups|results",
    "dupexactmatch",
    "dupexactmatch|protected",
    "dupsexclude",
    // printing, publishing and burning
    "Contacts",
    "PRINTMANY",
    "photoquilt",
    "webpage",
    "webpage|page1",
    "webpage|page2",
    "webpagebatch",
    "CDROMBURN",
    "CDBURN",
    "CDBURN|1",
    "CDBURN|2",
    "CDBURN|3",
    "CDBURN|4",
    "CDBURN|5",
    "CDBURN|6",
    "CDBURN|7",
    "CDBURN|8",
    "CDBURN|9",
    "CDBURNTHUMBNAILS",
    "CDBURN2",
    // monitor
    "Monitor",
    "Monitor|1",
    "Monitor|2",
    "Monitor|98",
    "Monitor3Help",
    "Monitor3Message",
    "Monitor98",
    "fixshortcuts",
};

// Loads the file once for the suite and shares it among the tests through a static pointer, so no
// test should change it in a way another could notice.
class ShippedHelp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The file is read from the source tree, so the variable must name the root of that tree.
        const char* source = std::getenv("TOLVARO_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        file_ = new THelpFile;
        file_->Load(std::string(source) + "/controls/help/Tolvaro.rtf");
    }
    static void TearDownTestSuite() {
        delete file_;
        file_ = nullptr;
    }
    // A fatal failure here keeps the test body from running, so the tests may take a loaded file
    // for granted.
    void SetUp() override { ASSERT_TRUE(file_->Loaded()); }
    static bool HasAnchor(const TShownTip& tip, const QString& name) {
        // The list above and the file may spell an anchor in different cases, so case does not
        // count.
        for (const TTipAnchor& a : tip.Anchors)
            if (a.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    static THelpFile* file_;
};

// Null until SetUpTestSuite loads the file, and null again after the suite.
THelpFile* ShippedHelp::file_ = nullptr;

TEST_F(ShippedHelp, EveryOpenedKeyIsATipWithItsAnchor) {
    for (const char* key : kOpenedKeys) {
        SCOPED_TRACE(key);
        const QString k = QString::fromLatin1(key);
        const TShownTip tip = file_->ShowTipTopic(k);
        // Ends the test at the first key without a tip; the keys after it are then not tried.
        ASSERT_TRUE(tip.Found);
        const int bar = k.indexOf(u'|');
        if (bar < 0) continue;
        // For "Color|colorrange" the bar is at index 5, so the anchor looked for is the text from
        // index 6, "colorrange".
        EXPECT_TRUE(HasAnchor(tip, k.mid(bar + 1)));
        EXPECT_GT(tip.Caret, 0);  // the window scrolls to the anchor, not to the tip's start
    }
}

TEST_F(ShippedHelp, IndexNamesOnlyTipsAndReachesEveryTip) {
    // An entry is reported by name for each missing topic; an empty list passes.
    for (const QString& m : file_->MissingTopics())
        ADD_FAILURE() << "index entry without a tip: " << m.toStdString();
    // A lower bound that catches a reader stopping early. It is half the number of keys because
    // many share a tip: CDBURN and CDBURN|1 to CDBURN|9 are ten keys for one tip.
    EXPECT_GE(file_->TipCount(), int(std::size(kOpenedKeys)) / 2);
    for (const THelpTipEntry& t : file_->Tips()) {
        // This tip is allowed to be absent from the index.
        if (t.Key == "NOTESTOMYSELF") continue;
        SCOPED_TRACE(t.Key.toStdString());
        // FindTip gives 0 for an unknown key, and a position above 0 means that the index lists
        // the tip.
        EXPECT_GT(file_->IndexPositionOf(file_->FindTip(t.Key)), 0);
    }
}

TEST_F(ShippedHelp, KeysAndEntryNamesAreUnique) {
    // The inner loop starts behind the outer one, so a pair is compared once and no tip with
    // itself: three tips give the pairs 0-1, 0-2 and 1-2.
    const auto& tips = file_->Tips();
    for (std::size_t i = 0; i < tips.size(); ++i)
        for (std::size_t j = i + 1; j < tips.size(); ++j) {
            EXPECT_NE(tips[i].Key, tips[j].Key);
            // Two names that differ just in case would look alike to a reader of the index, so
            // they count as equal.
            EXPECT_NE(tips[i].EntryName.toLower(), tips[j].EntryName.toLower()) << tips[i].Key.toStdString();
        }
}

TEST_F(ShippedHelp, EveryTipHasTextAndEveryLinkLands) {
    for (const THelpTipEntry& entry : file_->Tips()) {
        SCOPED_TRACE(entry.Key.toStdString());
        const TShownTip tip = file_->ShowTipTopic(entry.Key);
        ASSERT_TRUE(tip.Found);
        const QString text = tip.Document->toPlainText();
        // Marker and title, then the body: something to read beyond the title.
        const QStringList paragraphs = text.split(u'\n');
        // Must come before the lines below, which read paragraph 1 and all from paragraph 2 on.
        ASSERT_GE(paragraphs.size(), 3);
        // The title begins with its category in round brackets, as in "(Tools) Cropping".
        EXPECT_TRUE(paragraphs[1].startsWith(u'('));
        // simplified() folds runs of white space into one blank, so empty lines and padding do not
        // help a tip reach 80 characters.
        EXPECT_GE(paragraphs.mid(2).join(u' ').simplified().size(), 80);
        // Nothing of the link, anchor and placeholder marks is left to show.
        EXPECT_FALSE(text.contains(u'@'));
        EXPECT_FALSE(text.contains(QLatin1String("#^")));
        for (const TTipLink& l : tip.Links) {
            SCOPED_TRACE(l.Target.toStdString());
            // A link without visible text could not be clicked.
            EXPECT_FALSE(l.Display.trimmed().isEmpty());
            switch (TipLinkKind(l)) {
                case TTipLinkKind::Window:
                    // The target has to be a command name that the program knows.
                    EXPECT_TRUE(IsWMAction(l.Target.toStdString()));
                    break;
                case TTipLinkKind::Web:
                    EXPECT_TRUE(IsWebLinkTarget(l.Target.toStdString()));
                    break;
                case TTipLinkKind::Tip: {
                    // Takes the part before the bar, or the whole target when there is none.
                    const QString topic = l.Target.section(u'|', 0, 0);
                    if (file_->FindTip(topic) == 0) {
                        ADD_FAILURE() << "a link to no tip";
                        // Leaves just the switch, so the remaining links of the tip are still
                        // checked.
                        break;
                    }
                    // compare returns 0 for equal text. Since the anchor is already cut off, a
                    // link to a place within its own tip fails too.
                    EXPECT_NE(topic.compare(entry.Key, Qt::CaseInsensitive), 0)
                        << "a tip that links to itself";
                    if (l.Target.contains(u'|')) {
                        const TShownTip target = file_->ShowTipTopic(l.Target);
                        // Takes all that follows the first bar as the anchor name.
                        EXPECT_TRUE(HasAnchor(target, l.Target.section(u'|', 1)));
                    }
                    break;
                }
                case TTipLinkKind::None:
                    ADD_FAILURE() << "a link of no kind";
                    break;
            }
        }
    }
}

}  // namespace

// Saves pictures of the Help Tips window at a few tips of the shipped file for a look (run with
// --gtest_also_run_disabled_tests --gtest_filter=*Look*); they land in K7_SHOT_DIR (or /tmp) as
// k7-look-help_*.png.
TEST(ShippedHelpWindow, DISABLED_LookAtTips) {
    const char* source = std::getenv("TOLVARO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const char* shots = std::getenv("K7_SHOT_DIR");
    const std::string dir = shots ? shots : "/tmp";
    // Sets global hooks, which CloseHelpTips undoes at the end.
    help_testing::UseHelpFile(std::string(source) + "/controls/help/Tolvaro.rtf");
    for (const char* key : {"Color|colorrange", "CDBURN", "dups|how", "rename"}) {
        controls::ShowHelpTip(false, key);
        ASSERT_NE(controls::HelpTipsWindow(), nullptr);
        // Several rounds, because handling one event can post another, and the picture should show
        // the settled window.
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        // The bar is replaced for the file name: "Color|colorrange" is saved as
        // k7-look-help_color_colorrange.png.
        QString name = QString::fromLatin1(key).toLower().replace(u'|', u'_');
        controls::HelpTipsWindow()->grab().save(QString::fromStdString(dir) + "/k7-look-help_" + name +
                                                ".png");
    }
    // The window opened for the last key is still there and is used for the picture of the index
    // page.
    controls::TFZarnellTips* w = controls::HelpTipsWindow();
    w->PageControl1->SetActivePage(w->TabSheet1);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    w->grab().save(QString::fromStdString(dir) + "/k7-look-help_index.png");
    help_testing::CloseHelpTips();
}
