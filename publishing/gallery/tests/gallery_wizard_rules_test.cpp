// Tests of the gallery wizard's folder rules (typed locations, dot names, links out of the
// galleries root), the settings of the simple layouts and the batch summary.
#include <gtest/gtest.h>

#include <filesystem>

#include "publishing/gallery/gallery_wizard_rules.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

namespace fs = std::filesystem;

// Checks which folders the gallery wizard accepts, how it names them, and the settings, summary
// lines and copy labels it derives from the user's choices. The folder tests build real
// directories and symbolic links in a temporary folder, because the answers depend on where a link
// leads and not just on the spelling of a path. The other tests pass plain values and compare the
// results.
struct LocationCase {
    const char* typed;  // after the root ("~" stands for the root in any case, "^" for its parent)
    const char* accepted;
};
// A null `accepted` means the location must be refused; otherwise it is expanded like `typed` and
// must match exactly. Spaces and a missing final slash are thus kept as typed.
const LocationCase kLocations[] = {
    {"~Trip/", "~Trip/"},
    {"~Trip", "~Trip"},  // while typing, before the slash
    {"~Trip  Day 1/", "~Trip  Day 1/"},
    {"~a.b/", "~a.b/"},
    {"", nullptr},  // the documents folder's other places
    {"^Other/", nullptr},
    {"~", nullptr},      // the root itself
    {"~a/b/", nullptr},  // two levels below the root
    {"~a/b", nullptr},
    {"~../", nullptr},  // the root's parent
    {"~..", nullptr},
    {"~./", nullptr},
    {"~ . /", nullptr},
    {"~out/", nullptr},  // a link that leads out of the root
    {"~in/", "~in/"},    // a link that stays inside
};

TEST(GalleryWizardRules, TypedLocationsStayOneLevelBelowTheRoot) {
    testing_support::TempDir dir;
    // Names are appended straight to root, here and in the table, so it has to end in a slash.
    const std::string root = dir.MakeDir("Docs/Tolvaro/WebGalleries");
    const std::string parent = dir / "Docs/Tolvaro/";
    fs::create_directories(dir / "outside");
    // The target comes first and the link second: "out" sits below the root but leads to a folder
    // beside Docs, while "in" leads to Real within the root.
    fs::create_directory_symlink(dir / "outside", root + "out");
    fs::create_directories(root + "Real");
    fs::create_directory_symlink(root + "Real", root + "in");
    // "~Trip/" becomes root + "Trip/" and "^Other/" becomes parent + "Other/"; an empty text gives
    // a place that has nothing to do with the root.
    const auto expand = [&](const char* text) {
        std::string s = text;
        if (!s.empty() && s[0] == '~') return root + s.substr(1);
        if (!s.empty() && s[0] == '^') return parent + s.substr(1);
        return dir / "elsewhere/";
    };
    for (const LocationCase& c : kLocations) {
        SCOPED_TRACE(c.typed);
        const auto accepted = AcceptWebLocation(expand(c.typed), root);
        if (!c.accepted) {
            // The streamed text is evaluated just when the check fails, so an empty optional is
            // not dereferenced.
            EXPECT_FALSE(accepted.has_value()) << *accepted;
        } else {
            ASSERT_TRUE(accepted.has_value());
            EXPECT_EQ(*accepted, expand(c.accepted));
        }
    }
    // The root is matched in any case and spelled in its own.
    std::string upper = root;
    // Raises ASCII letters alone; the accepted path must come back with the root's own spelling,
    // not this one.
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    const auto accepted = AcceptWebLocation(upper + "Trip/", root);
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(*accepted, root + "Trip/");
}

// Unlike a typed location, a folder here may lie several levels down and need not exist yet: "a"
// and "(Batch)/Trip" are never created. A link that leads away also rules out whatever is named
// beneath it.
TEST(GalleryWizardRules, FoldersBelowTheRootAreCheckedOnDisk) {
    testing_support::TempDir dir;
    const std::string root = dir.MakeDir("g");
    fs::create_directories(dir / "x");
    fs::create_directory_symlink(dir / "x", root + "away");
    EXPECT_TRUE(IsFolderBelowRoot(root + "a/", root));
    EXPECT_TRUE(IsFolderBelowRoot(root + "(Batch)/Trip/", root));
    EXPECT_FALSE(IsFolderBelowRoot(root, root));
    EXPECT_FALSE(IsFolderBelowRoot(root + "a/../../y/", root));
    EXPECT_FALSE(IsFolderBelowRoot(root + "away/", root));
    EXPECT_FALSE(IsFolderBelowRoot(root + "away/deeper/", root));
    EXPECT_FALSE(IsFolderBelowRoot(dir / "gg/", root));  // a longer name is no child
    EXPECT_FALSE(IsFolderBelowRoot("", root));
}

// The colon turns into a space, which gives "Trip  Day 1" two spaces. Titles of dots, spaces and
// forbidden characters must give an empty name, since "." or ".." as a folder would mean the root
// or its parent.
TEST(GalleryWizardRules, TitlesMadeOnlyOfDotsNameNoFolder) {
    EXPECT_EQ(GalleryFolderNameForTitle("Trip: Day 1"), "Trip  Day 1");
    EXPECT_EQ(GalleryFolderNameForTitle("a.b"), "a.b");
    for (const char* title : {"", ".", "..", "...", ". .", " ", "?/?"}) {
        SCOPED_TRACE(title);
        EXPECT_EQ(GalleryFolderNameForTitle(title), "");
    }
}

TEST(GalleryWizardRules, SimpleLayoutsSetFramesSizesColoursAndThumbnails) {
    TGallerySettings base;
    base.descriptionLines = {"one", "two"};
    // An unusual value, so that finding it again after the black scheme shows that the link colour
    // is carried over from base.
    base.linksColour = 0x123456;
    TSimpleGalleryChoices split;
    split.layout = kSplitLayout;
    split.colours = kBlackColours;
    split.commentSource = kCommentsKeywords;
    const TGallerySettings s = SimpleGallerySettings(base, split);
    EXPECT_TRUE(s.frames);
    EXPECT_EQ(s.pageNumbers.size, 2);
    EXPECT_EQ(s.title.size, 2);
    EXPECT_EQ(s.backgroundColour, kColourBlack);
    EXPECT_EQ(s.visitedLinksColour, kColourSilver);
    EXPECT_EQ(s.linksColour, 0x123456u);
    EXPECT_EQ(s.title.colour, kColourAqua);
    EXPECT_EQ(s.pageNumbers.colour, kColourYellow);
    EXPECT_EQ(s.description.colour, kColourWhite);
    EXPECT_TRUE(s.htmlImages);
    EXPECT_TRUE(s.comments);
    EXPECT_EQ(s.commentsField, kCommentsKeywords);
    // The choices above set no thumbnail numbers, so 30 per page and a width of 150 must come out
    // unasked.
    EXPECT_EQ(s.thumbsPerPage, 30);
    EXPECT_EQ(s.thumbWidth, 150);
    // The two lines in base are replaced, not added to.
    EXPECT_EQ(s.descriptionLines, std::vector<std::string>{kSimpleDescription});

    TSimpleGalleryChoices linked;
    linked.colours = kWhiteColours;
    linked.batch = true;
    linked.thumbsPerPage = 12;
    linked.thumbWidth = 400;  // above the control's limit
    linked.thumbHeight = 80;
    const TGallerySettings l = SimpleGallerySettings(base, linked);
    EXPECT_FALSE(l.frames);
    EXPECT_EQ(l.pageNumbers.size, 4);
    EXPECT_EQ(l.title.size, 5);
    EXPECT_EQ(l.backgroundColour, kColourWhite);
    EXPECT_EQ(l.title.colour, kColourBlue);
    EXPECT_EQ(l.pageNumbers.colour, kColourGreen);
    // The white scheme leaves the visited-link colour of base, where the black one sets silver.
    EXPECT_EQ(l.visitedLinksColour, base.visitedLinksColour);
    EXPECT_EQ(l.thumbsPerPage, 12);
    // 400 is cut to 300, while the height of 80 passes unchanged.
    EXPECT_EQ(l.thumbWidth, 300);
    EXPECT_EQ(l.thumbHeight, 80);
}

// The arguments are folders selected, galleries made and galleries failed. A failure adds a line
// at index 4 and makes nine lines; without one that index holds an empty line and there are eight.
TEST(GalleryWizardRules, BatchSummaryNamesWhatWasNotMadeOnlyWhenSomethingWasNot) {
    const std::vector<std::string> some = BatchSummaryLines(3, 2, 1);
    ASSERT_EQ(some.size(), 9u);
    EXPECT_EQ(some[2], "There were 3 folders selected for making galleries.");
    EXPECT_EQ(some[3], "There were 2 galleries made.");
    EXPECT_EQ(some[4], "There were 1 galleries NOT made because of some error listed below.");
    const std::vector<std::string> all = BatchSummaryLines(2, 2, 0);
    EXPECT_EQ(all.size(), 8u);
    EXPECT_EQ(all[4], "");
}

// The counts 5, 2 and 7 differ so that each label shows which one it used. With copying off the
// mode has no effect: All is passed, yet the label speaks of the 7 images.
TEST(GalleryWizardRules, CopyLabels) {
    EXPECT_EQ(CopyChoiceLabel(true, TCopyMode::NotChosen, 5, 2, 0),
              "Please select \"Copy All Files\", or \"Only Copy Checked Files\"");
    EXPECT_EQ(CopyChoiceLabel(true, TCopyMode::All, 5, 2, 0), "Copy all 5 files from current folder");
    EXPECT_EQ(CopyChoiceLabel(true, TCopyMode::CheckedOnly, 5, 2, 0),
              "Copy ONLY 2 checked files from current folder");
    EXPECT_EQ(CopyChoiceLabel(false, TCopyMode::All, 5, 2, 7),
              "DON'T copy any files, Web location already contains 7 images.");
}

}  // namespace
}  // namespace publishing
