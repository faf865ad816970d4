// commands.cpp — the handler names, the tool bar, the command messages, the hint callbacks
// and the keys of the main window as data.
#include "mainwindow/model/commands.h"

#include <array>
#include <utility>

namespace mainwindow {

namespace {

using C = Command;

// Each row names its own command, so the look-up depends neither on the order of the rows nor on
// the numeric values of the enum. CommandHandlerName takes the first matching row, so a second row
// for the same command would never be seen. Nothing ties the length of this table to
// kCommandCount: a command added to the enum without a row here still compiles and gets an empty
// handler name.
constexpr std::pair<Command, std::string_view> kHandlerNames[] = {
    {C::SaveFileAs, "SaveFileAs1Click"},
    {C::DeleteFiles, "SBDeleteClick"},
    {C::RenameFiles, "SBRenameClick"},
    {C::CopyFiles, "SBCopyClick"},
    {C::MoveFiles, "SBMoveClick"},
    {C::Revert, "MRevertClick"},
    {C::FilterFileTypes, "MFilterFileTypesDisplayed1Click"},
    {C::Explore, "MExploreClick"},
    {C::HomeFolder, "MStartupFolder1Click"},
    {C::NewFolder, "mNewFolderClick"},
    {C::RefreshFilesList, "RefreshFilesList1Click"},
    {C::RefreshFoldersList, "MRefreshFoldersListClick"},
    {C::DeleteFolder, "mDeleteFolderClick"},
    {C::RenameFolder, "MRenameFolderClick"},
    {C::ParentFolder, "mParentFolderClick"},
    {C::ScanInImage, "MScanInImageClick"},
    {C::SelectScanDevice, "MSelectScanDeviceClick"},
    {C::BurnCd, "MCDBurnClick"},
    {C::Duplicates, "MDuplicatesClick"},
    {C::WallPaper, "MWallPaperClick"},
    {C::PhotoQuilt, "MPhotoQuiltClick"},
    {C::WebGallery, "SBWebClick"},
    {C::PuzzleFun, "MPuzzleFunClick"},
    {C::Properties, "Properties1Click"},
    {C::Exit, "Exit1Click"},
    {C::RotateRight, "RotateRight1Click"},
    {C::RotateLeft, "RotateLeft1Click"},
    {C::FlipTopToBottom, "Fliptoptobottom1Click"},
    {C::MirrorLeftToRight, "Mirrorlefttoright1Click"},
    {C::RotateByAnyAngle, "SBRotateAnyClick"},
    {C::Shear, "MShearClick"},
    {C::Crop, "MCropClick"},
    {C::AdjustColors, "SBAdjustColorsClick"},
    {C::Gray, "MGrayClick"},
    {C::Sepia, "MSepiaClick"},
    {C::Negative, "MNegClick"},
    {C::Sharpen, "SBSharpClick"},
    {C::Resize, "SBZoomClick"},
    {C::TextBoxes, "SBTextClick"},
    {C::ImageOverlays, "MTextBoxesOverlays1Click"},
    {C::RedEye, "RedEyeGreenEyeReduction1Click"},
    {C::Batch, "MBatchClick"},
    {C::AutoEdit, "MEditor0Click"},
    {C::Editor1, "MEditor1Click"},
    {C::Editor2, "MEditor2Click"},
    {C::Editor3, "MEditor3Click"},
    {C::Editor4, "MEditor4Click"},
    {C::Editor5, "MEditor5Click"},
    {C::ConfigureEditors, "MEditorConfigureClick"},
    {C::CopyToClipboard, "MCopyToClipBoardClick"},
    {C::PasteFromClipboard, "PasteImagefromClipboard1Click"},
    {C::ScreenShot, "MScreenShotClick"},
    {C::ExifCopy, "MExifCutClick"},
    {C::ExifPaste, "MExifPasteClick"},
    {C::ExifHelp, "MHELPforEXIFCameraInformation1Click"},
    {C::CheckAll, "CheckAllFiles1Click"},
    {C::FlipChecked, "FlipAllCheckedFiles1Click"},
    {C::UncheckAll, "UnCheckAllFiles1Click"},
    {C::CopyChecked, "CopyAllCheckedFilesto1Click"},
    {C::MoveChecked, "MoveAllCheckedFilesto1Click"},
    {C::DeleteChecked, "DeleteAllCheckedFiles1Click"},
    {C::RenameChecked, "RenameAllCheckedFiles1Click"},
    {C::FavoritesAdd, "MFavoritesAddClick"},
    {C::FavoritesOrganize, "MFavoritesOrganizeClick"},
    {C::RecordVoiceMemo, "RecordVoiceMemo1Click"},
    {C::EnterComments, "EnterTextCommentsforphoto1Click"},
    {C::SaveComments, "CommentSave1Click"},
    {C::SearchComments, "CommentSearch1Click"},
    {C::ImportComments, "MImportCommentsDescriptionsClick"},
    {C::ExportComments, "MExportCommentsDescriptionsClick"},
    {C::DatabaseQuickEdit, "MDatabaseEditQuickClick"},
    {C::DatabaseEdit, "MDataBaseEditClick"},
    {C::DatabaseBatch, "MDatabaseAlterClick"},
    {C::DatabaseCompact, "MDatabaseCompactClick"},
    {C::DatabaseDelete, "MDatabaseDeleteClick"},
    {C::DatabaseBackup, "MDBBackupClick"},
    {C::DatabaseRestore, "MDBRestoreClick"},
    {C::DatabaseImport, "MDatabaseImportClick"},
    {C::DatabaseExport, "MDatabaseExportClick"},
    {C::OnHold, "MOnHoldClick"},
    {C::SizableWindow, "NSizeableClick"},
    {C::FullScreenWindow, "N5ActualScreenSize1Click"},
    {C::ToggleZoomFit, "ViewtoggleActualFit1Click"},
    {C::ButtonBarShow, "MButtonBarShowClick"},
    {C::ButtonBarAutoHide, "MButtonBarAutoHideClick"},
    {C::ButtonBarTwoRows, "MButtonBar2LinesClick"},
    {C::ButtonBarLarge, "MButtonBarLargeClick"},
    {C::ButtonBarCaptions, "MButtonBarShowCaptionsClick"},
    {C::ButtonBarConfigure, "MButtonBarConfigureClick"},
    {C::ViewAllPanels, "ViewAllSidePanels2Click"},
    {C::HideAllPanels, "HideAllSidePanels2Click"},
    {C::ToggleThumbnailsAtTop, "ViewHideThumbnailsAtTop1Click"},
    {C::ToggleCommentsAtBottom, "ViewHideCommentsAtBottom1Click"},
    {C::ToggleFilesListAtRight, "ViewHideFilesListAtRight1Click"},
    {C::ThumbnailCheckBoxes, "MThumbNailCheckBoxes1Click"},
    {C::ManyRows, "MManyRowsOfThumbnails1Click"},
    {C::ThumbSize1, "MTHSize1Click"},
    {C::ThumbSize2, "MTHSize2Click"},
    {C::ThumbSize3, "MTHSize3Click"},
    {C::ThumbSize4, "MTHSize4Click"},
    {C::ThumbSize5, "MTHSize5Click"},
    {C::ThumbSize6, "MTHSize6Click"},
    {C::ThumbSize7, "MTHSize7Click"},
    {C::LandscapeShape, "LandscapeShape1Click"},
    {C::PortraitShape, "PortraitShape1Click"},
    {C::SquareShape, "SquareShaped1Click"},
    {C::AutoHideMenu, "MEnableDisableAutoHideMenuClick"},
    {C::ConfigureTips, "MConfigureTipsClick"},
    {C::Play, "Play1Click"},
    {C::Pause, "Pause1Click"},
    {C::BackOne, "BackwardOne1Click"},
    {C::ForwardOne, "ForwardOne1Click"},
    {C::FullScreenShow, "MStartFullScreenZarnellClick"},
    {C::SelectPlayList, "MSelectAZarnellPlayListClick"},
    {C::EditPlayLists, "MZarnellPlayListClick"},
    {C::LocatePlayLists, "MLocateAllZarnellPlayListsInSystemClick"},
    {C::PrinterSetup, "PrinterSetup1Click"},
    {C::PrintFullPage, "Print1Click"},
    {C::PrintCustom, "MPrintCustomClick"},
    {C::ContactSheets, "MContactClick"},
    {C::ProgramOptions, "ZarnellOptions1Click"},
    {C::FileAssociations, "MSetupFileTypeAssociationsClick"},
    {C::CacheOptions, "MCacheClick"},
    {C::MonitorHelp, "Help2Click"},
    {C::MonitorShortcutsOn, "MMonSCOnClick"},
    {C::MonitorShortcutsOff, "MMonSCOffClick"},
    {C::MonitorAutoLoadOn, "MMonALOnClick"},
    {C::MonitorAutoLoadOff, "MMonAlOffClick"},
    {C::PreviewComparison, "MOpenPreviewComparisonWindowClick"},
    {C::DeadPixels, "MFindDeadPixelsDigitalCameraImagesClick"},
    {C::TilePreviews, "TileAllPreviewWindows1Click"},
    {C::ShowPreviews, "ShowAllPreviewWindows1Click"},
    {C::HidePreviews, "HideAllPreviewWindows1Click"},
    {C::ClosePreviews, "CloseAllPreviewWindows1Click"},
    {C::HelpTips, "HelpTips1Click"},
    {C::CdBurningTips, "CDROMBurningTips1Click"},
    {C::CheckForUpdates, "MCheckforupdatesonInternet1Click"},
    {C::About, "MAboutClick"},
    {C::Save, "SBSaveClick"},
    {C::Refresh, "SBRefreshClick"},
    {C::ScannerMenu, "TBScannerClick"},
    {C::DatabaseMenu, "MDataBase1Click"},
    {C::Preview, "SBPreviewClick"},
    {C::FullScreenButton, "SBZarnellClick"},
    {C::Filter, "SBFilterClick"},
    {C::HomeButton, "TBHomeFolderClick"},
    {C::RawQuality1, "MRawImagesQ1Click"},
    {C::RawQuality2, "MRawImagesQ2Click"},
    {C::RawQuality3, "MRawImagesQ3Click"},
    {C::RawAdjustments, "MRAWImageAdjustmentsClick"},
    {C::PcdQuality1, "MPCDImagesQ1Click"},
    {C::PcdQuality2, "MPCDImagesQ2Click"},
    {C::PcdQuality3, "MPCDImagesQ3Click"},
    {C::BrowseForFolder, "BrowseWindow1Click"},
    {C::NetworkFoldersRefresh, "MGetNetworkFoldersClick"},
    {C::ClearThumbnailCache, "MClearCacheClick"},
    {C::QuickTools, "WMCommonTools"},
    {C::FolderPreview, "WMFolderPreview"},
    {C::ButtonBarMenu, "PopupButtonBarMenu"},
    {C::BrowseButton, "SpeedButton1Click"},
    {C::RotateFiles, "SBRotateFileClick"},
};

// Buttons that click a button of the folder panel (SBRefresh, SBZarnell) run that button's
// command directly.
constexpr ToolButtonEntry kToolButtons[] = {
    {"TBLoad", "Load", C::None, {}, "PopupMenuBrowse", 0, 1},
    {"TBSave", "Save", C::Save, {}, {}, 0, 2},
    {"TBEdit", "Edit", C::None, {}, "PopupMenuEditors", 0, 33},
    {"TBSort", "Sort", C::None, {}, "PopupMenuSort", 0, 53},
    {"TBRevert", "Revert", C::Revert, "MRevert", {}, 0, 7},
    {"TBRefresh", "Refresh", C::Refresh, {}, {}, 0, 10},
    {"TBProperties", "Properties", C::Properties, {}, {}, 0, 17},
    {"TBScanner", "Scan Image", C::ScannerMenu, {}, {}, 0, 11},
    {"TBDataBase", "Database", C::DatabaseMenu, {}, "PopupMenuDataBase", 0, 81},
    {"TBDelete", "Delete", C::DeleteFiles, {}, {}, 0, 3},
    {"TBRename", "Rename", C::RenameFiles, {}, {}, 0, 4},
    {"TBBurnCD", "Burn CD", C::BurnCd, "MCDBurn", {}, 0, 12},
    {"TBBatch", "Batch", C::Batch, "MBatch", {}, 0, 32},
    {"ToolButton109", "", C::None, {}, {}, 0, -1, false, true},
    {"TBPreview", "Preview", C::Preview, {}, {}, 0, 54},
    {"TBOnHold", "On Hold", C::OnHold, "MOnHold", {}, 0, 41},
    {"TBPrint", "Print", C::PrintCustom, "MPrintCustom", {}, 0, 48},
    {"TBPlayLists", "Play Lists", C::EditPlayLists, "MZarnellPlayList", {}, 0, 47},
    {"TBZarnell", "Zarnell", C::FullScreenButton, {}, {}, 0, 60},
    {"TBVoice", "Voice", C::RecordVoiceMemo, {}, {}, 0, 39},
    {"TBComment", "Comment", C::EnterComments, "EnterTextCommentsforphoto1", {}, 0, 40},
    {"ToolButton108", "", C::None, {}, {}, 0, -1, false, true},
    {"TBResize", "Resize", C::Resize, {}, {}, 0, 29},
    {"TBColor", "Color", C::AdjustColors, {}, {}, 0, 24},
    {"TBTone", "Tone", C::Gray, "MGray", "PopupMenuTone", 0, 25},
    {"TBRedEye", "Red-Eye", C::RedEye, {}, {}, 0, 31},
    {"TBShear", "3D /Shear", C::Shear, {}, {}, 0, 22, true},
    {"TBCrop", "Crop", C::Crop, {}, {}, 0, 23},
    {"TBRotate", "Rotate", C::None, {}, "PopupMenuRotate", 0, 19},
    {"TBSharpness", "Sharpness", C::Sharpen, {}, {}, 0, 28},
    {"TBOverlays", "Overlays", C::TextBoxes, {}, {}, 0, 30},
    {"ToolButton102", "", C::None, {}, {}, 0, -1, false, true},
    {"TBWebPages", "Web Pages", C::WebGallery, {}, {}, 0, 15},
    {"TBContacts", "Contacts", C::ContactSheets, {}, {}, 0, 49},
    {"TBQuilting", "Quilting", C::PhotoQuilt, {}, {}, 0, 14},
    {"TBDuplicates", "Duplicates", C::Duplicates, "MDuplicates", {}, 0, 13},
    {"TBHelp", "Help", C::HelpTips, "HelpTips2", {}, 1, 51},
    {"TBPlay", "Play", C::Play, {}, {}, 1, 43},
    {"TBPause", "Pause", C::Pause, {}, {}, 1, 44},
    {"TBBack", "Back", C::BackOne, {}, {}, 1, 45},
    {"TBForward", "Forward", C::ForwardOne, {}, {}, 1, 46},
    {"TBOptions", "Options", C::ProgramOptions, {}, {}, 1, 50},
    {"TBZoom", "Zoom", C::ToggleZoomFit, {}, {}, 1, 42},
    {"TBTagAll", "Tag All", C::CheckAll, "CheckAllFiles1", {}, 1, 36},
    {"TBTagNone", "Tag None", C::UncheckAll, "UnCheckAllFiles1", {}, 1, 38},
    {"TBTagFlip", "Tag Flip", C::FlipChecked, "FlipAllCheckedFiles1", {}, 1, 37},
    {"TBCopyTags", "Copy Tags", C::CopyFiles, {}, {}, 1, 5},
    {"TBMoveTags", "Move Tags", C::MoveFiles, {}, {}, 1, 6},
    {"TBPuzzle", "Puzzle", C::PuzzleFun, "MPuzzleFun", {}, 1, 16},
    {"TBFilter", "Filter", C::Filter, {}, {}, 1, 8},
    {"TBHomeFolder", "Home", C::HomeButton, {}, {}, 0, 9},
};

// The numbers run without a gap from kFirstCommandMessage to kLastCommandMessage, so the row at
// index i holds number 1224 + i; 1244, for instance, is at index 20. FindCommandMessage compares
// the numbers themselves, but kNameOrder refers to rows by index. A row inserted in the middle
// would therefore shift the meaning of every later index there without any compile error. A new
// number also needs the bounds in the header moved, or FindCommandMessage turns it away before it
// looks here.
constexpr CommandMessage kMessages[] = {
    {1224, "WM_OPTIONS", C::ProgramOptions},
    {1225, "WM_COLOR", C::AdjustColors},
    {1226, "WM_ZOOM", C::Resize},
    {1227, "WM_ROTATEANGLE", C::RotateByAnyAngle},
    {1228, "WM_SHARPENING", C::Sharpen},
    {1229, "WM_TEXTBOXES", C::TextBoxes},
    {1230, "WM_BATCH", C::Batch},
    {1231, "WM_SAVE", C::Save},
    {1232, "WM_PROPERTIES", C::Properties},
    {1233, "WM_CROP", C::Crop},
    {1234, "WM_REDEYE", C::RedEye},
    {1235, "WM_RECORDVOICE", C::RecordVoiceMemo},
    {1236, "WM_CONTACTSHEETS", C::ContactSheets},
    {1237, "WM_PRINT", C::PrintCustom},
    {1238, "WM_COMMENTS", C::EnterComments, "EnterTextCommentsforphoto1"},
    {1239, "WM_COMMENTSEARCH", C::SearchComments},
    {1240, "WM_EDITORS", C::ConfigureEditors, "MEditorConfigure"},
    {1241, "WM_WEBPAGE", C::WebGallery},
    {1242, "WM_PUZZLE", C::PuzzleFun, "MPuzzleFun"},
    {1243, "WM_WALLPAPER", C::WallPaper},
    {1244, "WM_FILTER", C::Filter},
    {1245, "WM_PREVIEWS", C::Preview},
    {1246, "WM_COMMONTOOLS", C::QuickTools},
    {1247, "WM_CONFIGURETIPS", C::ConfigureTips, "MConfigureTips"},
    {1248, "WM_CDBURN", C::BurnCd, "MCDBurn"},
    {1249, "WM_PHOTOQUILT", C::PhotoQuilt, "MPhotoQuilt"},
    {1250, "WM_CACHE", C::CacheOptions, "MCache"},
    {1251, "WM_DUPS", C::Duplicates, "MDuplicates"},
    {1252, "WM_3DSHEAR", C::Shear, "MShear"},
    {1253, "WM_FOLDERPREVIEW", C::FolderPreview},
    {1254, "WM_ONHOLD", C::OnHold},
};

// Indices into kMessages, not message numbers. The sequence is 0 to 30 with two changes: 21
// (WM_PREVIEWS) comes before 20 (WM_FILTER), and 26 (WM_CACHE) is taken out of its place and put
// at the end. It has to stay a permutation with exactly one entry for each row of kMessages: a
// repeated index would push another message out of the list, a missing one would make
// HelpTipsNameOrder read past the end of this array, and an index above 30 would read past the end
// of kMessages.
constexpr int kNameOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                              16, 17, 18, 19, 21, 20, 22, 23, 24, 25, 27, 28, 29, 30, 26};

// The callback names are not command names, so go by the second column: "BrowseForFolder" runs
// BrowseButton although a command called BrowseForFolder exists too, and "StartFullScreen" runs
// FullScreenShow, not FullScreenButton. Rows that leave out the third column get an empty
// `clicks`, which means that no other item's click is forwarded.
constexpr HintCallback kHintCallbacks[] = {
    {"OpenPopUpConfiguration", C::ConfigureTips, "MConfigureTips"},
    {"OpenProgramOptions", C::ProgramOptions, "ProgramOptions1"},
    {"BrowseForFolder", C::BrowseButton},
    {"ConfigureEditors", C::ConfigureEditors, "MEditorConfigure"},
    {"ButtonBarMenu", C::ButtonBarMenu},
    {"StartFullScreen", C::FullScreenShow},
};

// Letters must be capitals, because FindKeyBinding works out the control character as the distance
// from 'A'. 'B' gives 2, while 'b' would give 34, which no Ctrl+letter produces. ManyRows is the
// one binding whose last field is false, so its repeated presses are not marked to be skipped.
constexpr KeyBinding kKeys[] = {
    {'B', C::BackOne, true}, {'F', C::ForwardOne, true}, {'P', C::Play, true},
    {'S', C::Pause, true},   {'R', C::ManyRows, false},
};

}  // namespace

// The view points at a string literal, so it stays valid for the whole run and callers may keep
// it.
std::string_view CommandHandlerName(Command c) {
    for (const auto& [command, name] : kHandlerNames)
        if (command == c) return name;
    // Command::None ends up here because it has no row, and so would Count_ or a newly added
    // command that was not entered in the table.
    return {};
}

// Buttons come in table order, and `tag` is not a sort key: TBHomeFolder has tag 0 but stands
// last, after the buttons with tag 1. Command::None does not identify a divider either, since
// TBLoad, TBEdit, TBSort and TBRotate have it as well and offer only their pop-up. Test `divider`
// to tell the two apart.
std::span<const ToolButtonEntry> ToolButtonEntries() {
    return kToolButtons;
}
// Rows come in ascending number order; HelpTipsNameOrder gives the same rows in the other
// sequence.
std::span<const CommandMessage> CommandMessages() {
    return kMessages;
}

// Rearranges copies of the kMessages rows by kNameOrder, so number, command and `clicks` are kept
// in one place only and the two lists cannot disagree about them. Pointers from FindCommandMessage
// point into kMessages, not into this copy, so compare entries by number rather than by address.
std::span<const CommandMessage> HelpTipsNameOrder() {
    // Being static, the array is built once, on the first call, and outlives the function. The
    // returned span only refers to it, so with an ordinary local array it would dangle as soon as
    // the function returned.
    static const auto ordered = [] {
        std::array<CommandMessage, std::size(kMessages)> out{};
        // The loop is bounded by the size of kMessages, not of kNameOrder. For example, i = 20
        // reads index 21 and puts 1245 there, i = 21 reads index 20 and puts 1244, and i = 30
        // reads index 26 and puts 1250.
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = kMessages[kNameOrder[i]];
        return out;
    }();
    return ordered;
}

// The pointer refers to the constant table, so the caller must not free it and it never expires;
// null means the number is not a command message.
const CommandMessage* FindCommandMessage(int number) {
    // Both bounds are inclusive, so 1224 and 1254 pass while 1223 and 1255 are turned away without
    // a search.
    if (number < kFirstCommandMessage || number > kLastCommandMessage) return nullptr;
    for (const auto& m : kMessages)
        if (m.number == number) return &m;
    // With a row for each number in the range this is not reached; it answers for a number whose
    // row has been removed while the bounds stayed as they were.
    return nullptr;
}

std::span<const HintCallback> HintCallbacks() {
    return kHintCallbacks;
}
std::span<const KeyBinding> KeyBindings() {
    return kKeys;
}

// Expects the control character itself, not the letter: Ctrl+P arrives as 16 and finds Play. A
// plain 'P' is 80 and matches nothing, so ordinary typing gets null.
const KeyBinding* FindKeyBinding(char ctrlCharacter) {
    // The subtraction is done in int, and the five bound letters give 2, 6, 16, 19 and 18. Codes
    // must stay distinct, since the first match wins.
    for (const auto& k : kKeys)
        if (k.letter - 'A' + 1 == ctrlCharacter) return &k;
    // Null also covers Ctrl+letter combinations that have no binding, such as Ctrl+A with code 1,
    // so callers must check before using the result.
    return nullptr;
}

}  // namespace mainwindow
