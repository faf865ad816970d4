// The compositions of the right-click menus and the home-folder and favourite texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "mainwindow/model/context_menus.h"

namespace mainwindow {
namespace {

// Checks which entries make up the right-click menus and how the home folder and favourite texts
// read. The menus are ordered lists of entries, so the tests look for names with this helper and
// check the positions that matter, mainly the first and the last. The menus of the files list and
// the thumbnails come from one function whose flag swaps the panel items. The home folder question
// has a flag too, and its answers must be decoded with the same flag that built its buttons.
bool Holds(const std::vector<ContextEntry>& entries, std::string_view name) {
    return std::any_of(entries.begin(), entries.end(), [&](const ContextEntry& e) { return e.name == name; });
}

TEST(ContextMenus, FilesAndThumbnailMenusDifferOnlyInTheirPanelItems) {
    const auto files = ListPopupEntries(false);
    const auto thumbs = ListPopupEntries(true);
    EXPECT_TRUE(Holds(files, "ViewHideFilesListAtRight1"));
    for (const char* name : {"ViewHideThumbnailsAtTop1", "ThumbnailSizeShape1", "MThumbNailCheckBoxes1"}) {
        EXPECT_FALSE(Holds(files, name)) << name;
        EXPECT_TRUE(Holds(thumbs, name)) << name;
    }
    EXPECT_FALSE(Holds(thumbs, "ViewHideFilesListAtRight1"));
    // The panel toggles are copied without image and unchecked; the tag functions carry image 71.
    for (const auto& e : files)
        if (e.name == "ViewHideFilesListAtRight1") EXPECT_TRUE(e.noImage && e.unchecked);
    // This entry is looked up by its kind, which is what sets it apart from ordinary copied items.
    const auto tags = std::find_if(files.begin(), files.end(), [](const ContextEntry& e) {
        return e.kind == ContextEntryKind::TagFunctions;
    });
    // Without a match the iterator is the end and must not be read on the next line.
    ASSERT_NE(tags, files.end());
    EXPECT_EQ(tags->image, kTagFunctionsImage);
    EXPECT_EQ(files.front().name, "ProgramOptions1");
    EXPECT_EQ(files.back().name, "Properties2");
    EXPECT_EQ(files[1].kind, ContextEntryKind::BrowseCopy);
}

TEST(ContextMenus, FolderAndPictureCompositions) {
    const auto folders = FoldersPopupEntries();
    EXPECT_EQ(folders.back().name, "MExplore");
    EXPECT_TRUE(Holds(folders, "MSortFoldersList1"));
    const auto picture = PicturePopupEntries();
    EXPECT_EQ(picture.front().name, "Properties2");
    EXPECT_EQ(picture.back().name, "HideAllSidePanels2");
    for (const auto& e : picture)
        if (e.name == "Edit1" || e.name == "TextComments1") EXPECT_EQ(e.subLevels, 2);
}

TEST(HomeFolderTexts, OnlySetAsksSetOrCancel) {
    const HomeFolderQuestion set = AskHomeFolderTexts(true);
    EXPECT_EQ(set.caption, "Set Home Folder");
    ASSERT_EQ(set.buttons.size(), 2u);
    EXPECT_EQ(HomeFolderAnswerOf(true, 1), HomeFolderAnswer::Set);
    // Button numbers start at 1 and follow the order of the buttons shown. Button 2 is Cancel here
    // but Load in the full question, where Cancel moves to 3, so passing the wrong flag would load
    // a folder when the user cancelled.
    EXPECT_EQ(HomeFolderAnswerOf(true, 2), HomeFolderAnswer::Cancel);
    const HomeFolderQuestion full = AskHomeFolderTexts(false);
    EXPECT_EQ(full.caption, "Home Folder (Set / Load)");
    ASSERT_EQ(full.buttons.size(), 3u);
    EXPECT_NE(full.longText.find("LOAD HOME FOLDER:"), std::string::npos);
    EXPECT_EQ(set.longText.find("LOAD HOME FOLDER:"), std::string::npos);
    EXPECT_EQ(HomeFolderAnswerOf(false, 2), HomeFolderAnswer::Load);
    EXPECT_EQ(HomeFolderAnswerOf(false, 3), HomeFolderAnswer::Cancel);
    // 0 matches no button and counts as Cancel, so nothing is set or loaded without a clear
    // choice.
    EXPECT_EQ(HomeFolderAnswerOf(false, 0), HomeFolderAnswer::Cancel);
}

TEST(HomeFolderTexts, MissingFavoriteCapitalisesTheLocation) {
    const std::string text = MissingFavoriteText("/home/ann/old holiday photos");
    // A find result of 0 means that the text begins with this passage; what follows is left open.
    // Capitals are set after each slash and each space, so "old holiday photos" becomes "Old
    // Holiday Photos". The path in the text is for reading, since on a case-sensitive file system
    // it may no longer name the folder.
    EXPECT_EQ(
        text.find("Could not find the Favorites folder for:\r\r   Location:/Home/Ann/Old Holiday Photos\r\r"),
        0u);
}

}  // namespace
}  // namespace mainwindow
