// commands_menus.cpp — the main menu and the designed pop-ups as data.
#include "mainwindow/model/commands.h"

#include <array>

namespace mainwindow {

namespace {

using C = Command;

// Menu tree written flat: the leading number is the depth, and an entry belongs to the nearest
// earlier one that is a level shallower, so RotateRight1 at level 2 sits under MRotates at level
// 1, under Edit1 at level 0. Order is therefore structure, and moving a parent means moving its
// children with it. Names are keys matched by exact, case-sensitive spelling in FindMenuEntry and
// repeated as literals in the context menu lists, so a rename must be made there too. Dividers
// have the caption "-" and no name, and "&&" in a caption shows one ampersand.
constexpr MenuEntry kMainMenu[] = {
    // File
    {0, "File1", "&File"},
    {1,
     "Browse1",
     "&Browse For Photo Folder",
     C::None,
     {},
     1,
     "Browse for a folder of photos, or pick a recent one"},
    {1,
     "SaveFileAs1",
     "&Save File As...",
     C::SaveFileAs,
     {},
     2,
     "Save the current photo under another name or type"},
    {1, "MDelete", "Delete Current File(s)", C::DeleteFiles, {}, 3},
    {1, "MRename", "Rename Current File(s)", C::RenameFiles, {}, 4},
    {1, "CopyCurrentFiles1", "Copy Current File(s)", C::CopyFiles, {}, 5},
    {1, "MoveCurrentFiles1", "Move Current File(s)", C::MoveFiles, {}, 6},
    {1, "MRevert", "Reload /Revert Image", C::Revert, {}, 7, "Load the photo again from its file"},
    {1, "MFilterFileTypesDisplayed1", "Filter File Types Displayed", C::FilterFileTypes, {}, 8},
    {1, "MExplore", "Explore current folder in tree mode", C::Explore},
    {1, "MStartupFolder1", "Home Folder (Load Or Set Start-Up folder)", C::HomeFolder, {}, 9},
    {1, "", "-"},
    {1, "mNewFolder", "Create new folder in current folder", C::NewFolder},
    {1, "RefreshFilesList1", "&Refresh Files List (Reload Current Folder)", C::RefreshFilesList, {}, 10},
    {1, "MRefreshFoldersList", "Refresh Folders List", C::RefreshFoldersList},
    {1, "mDeleteFolder", "Delete Current Folder", C::DeleteFolder},
    {1, "MRenameFolder", "Rename Current Folder", C::RenameFolder},
    {1, "mParentFolder", "Parent Folder", C::ParentFolder},
    {1, "", "-"},
    {1, "MScanner", "Scanner Functions", C::None, {}, 11},
    {2, "MScanInImage", "Scan In Image", C::ScanInImage},
    {2, "MSelectScanDevice", "Select Scanner Device", C::SelectScanDevice},
    {1, "MCDBurn", "Burn CD-ROM", C::BurnCd, {}, 12},
    {1, "MDuplicates", "Search For Duplicate Images", C::Duplicates, {}, 13},
    {1, "MWallPaper2", "Use Current Photo As Windows Wall Paper", C::WallPaper},
    {1, "MPhotoQuilt", "Photo Quilting (Using a mosaic of photos)", C::PhotoQuilt, {}, 14},
    {1, "AutoWebPageCreation1", "Auto Web Page Gallery Creation", C::WebGallery, {}, 15},
    {1, "MPuzzleFun", "Puzzle Fun", C::PuzzleFun, {}, 16},
    {1, "Properties2", "&Properties", C::Properties, {}, 17},
    {1, "Exit2", "&Exit", C::Exit, "Exit1", 18, "Close $QX"},
    // Edit
    {0, "Edit1", "&Edit"},
    {1, "MRotates", "Rotate / Flip / Mirror Image", C::None, {}, 19},
    {2, "RotateRight1", "Rotate Right", C::RotateRight, {}, 20},
    {2, "RotateLeft1", "Rotate Left", C::RotateLeft, {}, 21},
    {2, "Fliptoptobottom1", "Flip top to bottom", C::FlipTopToBottom, {}, 56},
    {2, "Mirrorlefttoright1", "Mirror left to right", C::MirrorLeftToRight, {}, 57},
    {2, "", "-"},
    {2, "RotatebyanyAngle1", "Rotate by any Angle", C::RotateByAnyAngle, {}, 55},
    {1, "MShear", "3D Perspective / Shear / Fish-Eye / Special Effects", C::Shear, {}, 22},
    {1, "CropImage1", "&Crop Image", C::Crop, {}, 23},
    {1, "MAdjustColors", "&Adjust Colors (Contrast, hue etc...)", C::AdjustColors, {}, 24},
    {1, "MGray", "Gray Scale", C::Gray, {}, 25},
    {1, "MSepia", "Sepia Tone", C::Sepia, {}, 26},
    {1, "MNeg", "Negative Image", C::Negative, {}, 27},
    {1, "MSharp", "Sharpen / Smoothing", C::Sharpen, {}, 28},
    {1, "MZoom", "Resizing Dimensions", C::Resize, {}, 29},
    {1, "MTextBoxes", "Text Boxes Overlays", C::TextBoxes, {}, 30},
    {1, "MTextBoxesOverlays1", "Image Overlays", C::ImageOverlays},
    {1, "RedEyeGreenEyeRemoval1", "Red Eye / Green Eye Removal", C::RedEye, {}, 31},
    {1, "MBatch", "Batch Image Adjustments", C::Batch, {}, 32},
    {1, "", "-"},
    {1, "EditPhoto1", "&Editors (Edit Image / Configure Editors)", C::None, {}, 33},
    {2, "MEditor0", "Auto Edit Image", C::AutoEdit},
    {2, "MEditor1", "Edit Image with Editor #1", C::Editor1},
    {2, "MEditor2", "Edit Image with Editor #2", C::Editor2},
    {2, "MEditor3", "Edit Image with Editor #3", C::Editor3},
    {2, "MEditor4", "Edit Image with Editor #4", C::Editor4},
    {2, "MEditor5", "Edit Image with Editor #5", C::Editor5},
    {2, "MEditorConfigure", "Configure All Editors", C::ConfigureEditors},
    {1, "MCopyToClipBoard", "Copy Image to Clipboard", C::CopyToClipboard, {}, 34},
    {1, "PasteImagefromClipboard1", "Paste Image from Clipboard", C::PasteFromClipboard, {}, 35},
    {1, "MScreenShot", "Paste Screen (Screen SnapShot)", C::ScreenShot},
    {1, "", "-"},
    {1, "MExifCut", "COPY EXIF Camera Information", C::ExifCopy},
    {1, "MExifPaste", "PASTE EXIF Camera Information", C::ExifPaste},
    {1, "MHELPforEXIFCameraInformation1", "HELP for EXIF Camera Information", C::ExifHelp},
    // Tags
    {0, "Tags1", "&Tags"},
    {1, "CheckAllFiles1", "Chec&K Mark All Files", C::CheckAll, {}, 36},
    {1, "FlipAllCheckedFiles1", "&Flip All Checked Files", C::FlipChecked, {}, 37},
    {1, "UnCheckAllFiles1", "&Un-Check All Files", C::UncheckAll, {}, 38},
    {1, "", "-"},
    {1, "CopyAllCheckedFilesto1", "&Copy All Checked Files to...", C::CopyChecked},
    {1, "MoveAllCheckedFilesto1", "&Move All Checked Files to...", C::MoveChecked},
    {1, "DeleteAllCheckedFiles1", "&Delete All Checked Files", C::DeleteChecked},
    {1, "RenameAllCheckedFiles1", "&Rename All Checked Files", C::RenameChecked},
    {1, "", "-"},
    {1, "BatchImageAdjustments1", "Batch Image Adjustments", C::Batch},
    {1, "ImportCommentsDescriptions1", "Import Comments/Descriptions", C::ImportComments},
    {1, "ExportCommentsDescriptions1", "Export Comments/Descriptions", C::ExportComments},
    // Favorites
    {0, "MFavorites", "Favorites"},
    {1, "MFavoritesAdd", "Add to Favorites...", C::FavoritesAdd},
    {1, "MFavoritesOrganize", "Organize Favorites...", C::FavoritesOrganize},
    {1, "MStartUpFolder2", "Home Folder", C::HomeFolder},
    {1, "", "-"},
    {1, "MFavoritesList", "Favorites List"},
    // Comments
    {0, "TextComments1", "&Comments"},
    {1, "RecordVoiceMemo2", "Record Voice Memo", C::RecordVoiceMemo, {}, 39},
    {1, "EnterTextCommentsforphoto1", "Enter Text Comments for photo", C::EnterComments, {}, 40},
    {1, "SaveTextCommentsforphoto1", "Save Text Comments for photo", C::SaveComments},
    {1, "SearchALLphotosfortextcomment1", "Search ALL photos for a text comment", C::SearchComments},
    {1, "", "-"},
    {1, "MImportCommentsDescriptions", "Import Comments/Descriptions", C::ImportComments},
    {1, "MExportCommentsDescriptions", "Export Comments/Descriptions", C::ExportComments},
    // Database
    {0, "MDataBase1", "&Database"},
    {1, "MDatabaseEditQuick", "Database Simple Record Editor / Searching", C::DatabaseQuickEdit},
    {1, "MDataBaseEdit", "Database Advanced Record Editor / Searching", C::DatabaseEdit},
    {1, "MDatabaseAlter", "Database BATCH Tagged Functions", C::DatabaseBatch},
    {1, "MDatabaseCompact", "Verify / Compact / Fix Database", C::DatabaseCompact},
    {1, "", "-"},
    {1, "MDatabaseDelete", "Database Delete", C::DatabaseDelete},
    {1, "MDBBackup", "Database BACKUP", C::DatabaseBackup},
    {1, "MDBRestore", "Database RESTORE", C::DatabaseRestore},
    {1, "MDatabaseImport", "Database Import", C::DatabaseImport},
    {1, "MDatabaseExport", "Database Export", C::DatabaseExport},
    // View
    {0, "MView1", "&View"},
    {1, "MOnHold", "Open ON-HOLD Container (Handy for printing many photos)", C::OnHold, {}, 41},
    {1, "WindowSize1", "Program Window Size"},
    {2, "NSizeable", "Sizable && Movable", C::SizableWindow},
    {2, "N5ActualScreenSize1", "FULL Screen Size", C::FullScreenWindow},
    {1,
     "ViewToggleZoomModeorFitToScreenMode1",
     "&View Toggle (Zoom Mode or Fit-To-Screen Mode)",
     C::ToggleZoomFit,
     {},
     42},
    {1, "MSortFoldersList1", "Sort Folders List"},
    {1, "MSortFilesList1", "Sort Files List"},
    {1, "", "-"},
    {1, "MButtonBar", "Button Bar Settings"},
    {2, "MButtonBarShow", "Show Button Bar", C::ButtonBarShow},
    {2, "MButtonBarAutoHide", "Auto Hide", C::ButtonBarAutoHide},
    {2, "MButtonBar2Lines", "Show 2 Rows of Button Bar", C::ButtonBarTwoRows},
    {2, "MButtonBarLarge", "Show Large Buttons", C::ButtonBarLarge},
    {2, "MButtonBarShowCaptions", "Show Captions", C::ButtonBarCaptions},
    {2, "", "-"},
    {2, "MButtonBarConfigure", "Customize Button Bar", C::ButtonBarConfigure},
    {1, "ViewHidePanels1", "View/Hide Side Panels"},
    {2, "ViewAllSidePanels2", "View All Side Panels", C::ViewAllPanels},
    {2, "HideAllSidePanels2", "Hide All Side Panels", C::HideAllPanels},
    {2, "ViewHideThumbnailsAtTop1", "View/Hide Thumbnails At Top", C::ToggleThumbnailsAtTop},
    {2, "ViewHideCommentsAtBottom1", "View/Hide Comments At Bottom", C::ToggleCommentsAtBottom},
    {2, "ViewHideFilesListAtRight1", "View/Hide Files List At Right", C::ToggleFilesListAtRight},
    {1, "", "-"},
    {1, "MThumbNailCheckBoxes1", "Thumbnail Check Boxes", C::ThumbnailCheckBoxes},
    {1, "ThumbnailSizeShape1", "Thumbnail Size && Shape"},
    {2, "MManyRowsOfThumbnails1", "Many Rows Of Thumbnails (Toggle)", C::ManyRows},
    {2, "", "-"},
    {2, "MTHSize1", "Tiny", C::ThumbSize1},
    {2, "MTHSize2", "Very Small", C::ThumbSize2},
    {2, "MTHSize3", "Small", C::ThumbSize3},
    {2, "MTHSize4", "Medium", C::ThumbSize4},
    {2, "MTHSize5", "Large", C::ThumbSize5},
    {2, "MTHSize6", "Very Large", C::ThumbSize6},
    {2, "MTHSize7", "Huge", C::ThumbSize7},
    {2, "", "-"},
    {2, "LandscapeShape1", "Landscape Shape", C::LandscapeShape},
    {2, "PortraitShape1", "Portrait Shape", C::PortraitShape},
    {2, "SquareShaped1", "Square Shaped", C::SquareShape},
    {1, "", "-"},
    {1, "MEnableDisableAutoHideMenu", "Enable/Disable Auto-Hide Main Menu", C::AutoHideMenu},
    {1, "MConfigureTips", "Configure Pop-Ups like (Tool-Tips, Novice Hints, File Properties && VCR Buttons)",
     C::ConfigureTips},
    {1, "", "-"},
    {1, "MRAWImagesLoadingQuality1", "RAW Images Loading Quality"},
    {1, "MPCDImagesLoadingQuality1", "PCD Images Loading Quality"},
    // Slide Show
    {0, "MZarnell1", "&Slide Show"},
    {1, "Play2", "&Play", C::Play, {}, 43},
    {1, "Stop1", "Pa&use", C::Pause, {}, 44},
    {1, "Previous1", "&Backward One", C::BackOne, {}, 45},
    {1, "Next1", "&Forward One", C::ForwardOne, {}, 46},
    {1, "", "-"},
    {1, "MStartFullScreenZarnell", "&Start FULL Screen Slide Show", C::FullScreenShow, {}, 60},
    {1, "", "-"},
    {1, "MSelectAZarnellPlayList", "Select  A Slide Show Play List", C::SelectPlayList},
    {1, "MZarnellPlayList", "Create / Edit Slide Show Play Lists", C::EditPlayLists, {}, 47},
    {1, "MLocateAllZarnellPlayListsInSystem", "Locate All Slide Show Play Lists In System",
     C::LocatePlayLists},
    // Print
    {0, "Print2", "&Print"},
    {1, "PrinterSetup2", "Printer Setup", C::PrinterSetup},
    {1, "PrintFullPageorCustomLayout1", "Print Full Page or Custom Layout", C::None, {}, 48},
    {2, "Print1", "Print &Full Page", C::PrintFullPage},
    {2, "MPrintCustom", "Print &Custom Layout", C::PrintCustom},
    {1, "PrintContactSheets1", "Print Contact Sheets", C::ContactSheets, {}, 49},
    // Options
    {0, "Options1", "&Options"},
    {1,
     "ProgramOptions1",
     "Program Options (Slide Show && Others)",
     C::ProgramOptions,
     {},
     50,
     "Options of the slide show and the viewer"},
    {1, "MSetupFileTypeAssociations", "Setup File Type Associations", C::FileAssociations},
    {1, "MCache", "Cache Options", C::CacheOptions},
    {1, "MMonitorOptions", "Monitor Options"},
    {2, "Help2", "&Help for Monitor", C::MonitorHelp},
    {2, "", "-"},
    {2, "MMonSCOn", "Monitor ShortCuts (ON)", C::MonitorShortcutsOn},
    {2, "MMonSCOff", "Monitor ShortCuts (OFF)", C::MonitorShortcutsOff},
    {2, "MMonALOn", "Monitor Auto-Loading (ON)", C::MonitorAutoLoadOn},
    {2, "MMonAlOff", "Monitor Auto-Loading (OFF)", C::MonitorAutoLoadOff},
    // Previews
    {0, "MPreviews", "Previews"},
    {1, "MOpenPreviewComparisonWindow", "Open Preview Comparison Window", C::PreviewComparison},
    {1, "MFindDeadPixelsDigitalCameraImages", "Find Dead Pixels (Digital Camera Images)", C::DeadPixels},
    {1, "", "-"},
    {1, "TileAllPreviewWindows1", "Tile All Preview Windows", C::TilePreviews},
    {1, "ShowAllPreviewWindows1", "Show All Preview Windows", C::ShowPreviews},
    {1, "HideAllPreviewWindows1", "Hide All Preview Windows", C::HidePreviews},
    {1, "CloseAllPreviewWindows1", "Close All Preview Windows", C::ClosePreviews},
    {1, "", "-"},
    // Help
    {0, "Help1", "&Help"},
    {1, "HelpTips2", "&Help Tips", C::HelpTips, {}, 51},
    {1, "CDROMBurningTips2", "CD-ROM Burning Tips", C::CdBurningTips},
    {1, "MCheckforupdatesonInternet1", "Check for updates on Internet", C::CheckForUpdates},
    {1, "About1", "&About", C::About, "MAbout", 52},
};

// Level 0 here is the pop-up's own top row, not a menu bar. The RAW and PCD quality choices exist
// as entries only in this table; their namesakes in the main menu's View section carry no
// children. The two neighbouring level 0 dividers look redundant but bracket the place where the
// block from PicturePopupEntries belongs, so keep both. Exit1 and MAbout are the click targets of
// Exit2 and About1 in the main menu: rename either one and ResolveClicks returns no command for
// its partner.
constexpr MenuEntry kImageContext[] = {
    {0, "MRawImagesLoadingQuality2", "Raw Images Loading Quality"},
    {1, "MRawImagesQ1", "Raw Images At Full Size - Best Quality", C::RawQuality1},
    {1, "MRawImagesQ2", "Raw Images At Full Size - Good Quality", C::RawQuality2},
    {1, "MRawImagesQ3", "Raw Images At Quarter Size - Decent Quality", C::RawQuality3},
    {1, "", "-"},
    {1, "MRAWImageAdjustments", "RAW Image Color Adjustments", C::RawAdjustments},
    {0, "MPCDImagesLoadingQuality2", "PCD Images Loading Quality"},
    {1, "MPCDImagesQ1", "PCD Images At 512x768", C::PcdQuality1},
    {1, "MPCDImagesQ2", "PCD Images At 1024x1536", C::PcdQuality2},
    {1, "MPCDImagesQ3", "PCD Images At 2048x3072", C::PcdQuality3},
    {0, "", "-"},
    {0, "", "-"},
    {0, "HelpTips1", "&Help Tips", C::HelpTips, {}, 51},
    {0, "MAbout", "&About", C::About, {}, 52},
    {0, "Exit1", "&Exit Program", C::Exit, {}, 18, "Close $QX"},
};

// Top to bottom: the folder picker, the two recent lists and the favourites (both filled at
// run time), the web galleries, the drive entries between the dividers tagged 998 and 999, and
// the network folders.
constexpr MenuEntry kBrowse[] = {
    {0,
     "BrowseWindow1",
     "Browse for folder...",
     C::BrowseForFolder,
     {},
     1,
     "Browse for a folder to load into the files list"},
    {0, "RecentFolders1", "Recent \"Browse for folder...\" selections"},
    {0, "RecentHistory1", "Recently Viewed Folders"},
    {0, "MFavoritesBrowse", "Favorites"},
    {0, "WebGalleries1", "Web Galleries"},
    {0, "MSep998", "-", C::None, {}, -1, {}, 998},
    {0, "MSep999", "-", C::None, {}, -1, {}, 999},
    {0,
     "MNetworkFolders",
     "Network Folders...",
     C::None,
     {},
     -1,
     "Pick from a list of available Network Folders"},
    {1,
     "MGetNetworkFolders",
     "Get/Refresh Network Folders List",
     C::NetworkFoldersRefresh,
     {},
     -1,
     "Scan network for available folders"},
    {1,
     "MShowNetworkFolders",
     "Show List Of Computers/Folders",
     C::None,
     {},
     -1,
     "Show available network folders"},
    {2, "MNetworkJunk", "JUNK"},
};

// MRefreshList2 runs the same command as RefreshFilesList1 in the main menu, so CommandCaption
// reports the main menu's wording for it and not this one. ClearThumbnailCache has no main menu
// entry, which makes the caption here the one that is found.
constexpr MenuEntry kRefresh[] = {
    {0, "MRefreshList2", "Refresh List -(Re-Loads files list from the current folder)", C::RefreshFilesList},
    {0, "MClearCache", "Clear Thumbnail Cache for the current folder", C::ClearThumbnailCache},
};

// Holds more names than there are designs: PopupDesign has a table for the first three and returns
// an empty span for the other eleven. The order counts, because CommandCaption walks the pop-ups
// in this sequence and stops at the first match. The size is written out, so adding a name means
// raising the 14 as well; raising it without adding a name would leave an empty string at the end.
constexpr std::array<std::string_view, 14> kPopupNames = {
    "PopupMenuImageContext", "PopupMenuBrowse",  "PopupMenuRefresh",  "PopupMenuRotate",  "PopupMenuTone",
    "PopupMenuButtonBar",    "PopupMenuEditors", "PopupMenuDataBase", "PopupMenuScanner", "PopupMenuSort",
    "PopupMenuSortFolder",   "PopupMenuThumbs",  "PopupMenuFiles",    "PopupMenuFolders",
};

}  // namespace

// The span views a constant table with static storage, so it stays valid for the whole run and
// callers may keep it or pointers into it. It holds the flat list, which leaves rebuilding the
// tree from the levels to the caller.
std::span<const MenuEntry> MainMenuEntries() {
    return kMainMenu;
}

// Maps a pop-up's name to its table by exact comparison. A new designed pop-up needs a line here,
// its name in kPopupNames so that CommandCaption visits it, and its table in the list inside
// FindMenuEntry; leaving out one of these makes its entries visible to some lookups and not to
// others.
std::span<const MenuEntry> PopupDesign(std::string_view popup) {
    if (popup == "PopupMenuImageContext") return kImageContext;
    if (popup == "PopupMenuBrowse") return kBrowse;
    if (popup == "PopupMenuRefresh") return kRefresh;
    // Covers two cases the caller cannot tell apart from the result: a listed pop-up without a
    // design, such as PopupMenuRotate, and a name that is not known at all. Loops over the span
    // simply run zero times.
    return {};
}

// A name from this list does not promise entries; check whether the PopupDesign span is empty
// before relying on its first element.
std::span<const std::string_view> PopupNames() {
    return kPopupNames;
}

// Linear search through the four tables, returning the first entry whose name matches exactly, or
// null. Main menu entries win if a name is ever used twice, so names should stay unique across the
// tables. The pointer refers to constant static data, so it remains valid and must not be freed.
// For example, "MAbout" is no entry name in the main menu, where it appears just as the click
// target of About1, so the search goes on and finds it in kImageContext.
const MenuEntry* FindMenuEntry(std::string_view name) {
    // Dividers have empty names, so without this check an empty search would match the first
    // divider of the File menu and return it as if it were a real item.
    if (name.empty()) return nullptr;
    // The spans in this array are local, but they view the static tables, so the address returned
    // from the loop outlives the array. The order sets which table wins a name clash.
    const std::span<const MenuEntry> tables[] = {kMainMenu, kImageContext, kBrowse, kRefresh};
    for (const auto& table : tables)
        for (const auto& e : table)
            if (e.name == name) return &e;
    return nullptr;
}

// Returns the caption of the first entry carrying the command, looking at the main menu, then the
// designed pop-ups, then the tool buttons. Several commands appear more than once, so table order
// decides the text: HomeFolder gives "Home Folder (Load Or Set Start-Up folder)" from File, not
// the shorter "Home Folder" from Favorites. Reordering the menus can therefore change captions
// shown elsewhere. The text comes back as stored, with its "&" markers, and a caller that wants
// plain text must handle them.
std::string_view CommandCaption(Command c) {
    // None is shared by entries that have no action of their own, Browse1 among them, so a search
    // for it would return the caption of some unrelated entry.
    if (c == Command::None) return {};
    for (const auto& e : kMainMenu)
        if (e.command == c) return e.caption;
    // Reached for commands that the main menu lacks, such as RawQuality1 or ClearThumbnailCache.
    // Names without a design yield empty spans and drop out, so the list needs no filtering first.
    for (std::string_view popup : kPopupNames)
        for (const auto& e : PopupDesign(popup))
            if (e.command == c) return e.caption;
    // The tool buttons come last, so a button's caption is used only when no menu entry carries
    // the command; a button worded differently from its menu item does not change the result.
    for (const auto& b : ToolButtonEntries())
        if (b.command == c) return b.caption;
    return {};
}

// Finds the command an item finally triggers by following its click target from entry to entry.
// "Exit2" names "Exit1" as its target; the second lookup finds Exit1 in kImageContext, which has
// no target, and its command Exit is the answer. The result has three outcomes to keep apart: a
// real command, None for an item such as MRotates that has no action of its own, and no value when
// a name cannot be found or the chain does not end.
std::optional<Command> ResolveClicks(std::string_view name) {
    // The bound stops entries that point at each other from looping forever. Eight lookups are
    // allowed, so a chain may have at most seven redirections; the ones in these tables have one.
    for (int hops = 0; hops < 8; ++hops) {
        const MenuEntry* e = FindMenuEntry(name);
        // Applies to the starting name and to each target alike. A target that is missing gives no
        // value even if the entry pointing to it has a command of its own, so a misspelt target
        // disables the item instead of falling back.
        if (!e) return std::nullopt;
        // An entry's own command counts only when it has no target. Exit2 carries C::Exit as well,
        // but that value is passed over here in favour of the one on Exit1.
        if (e->clicks.empty()) return e->command;
        name = e->clicks;
    }
    return std::nullopt;
}

}  // namespace mainwindow
