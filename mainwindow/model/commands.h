// commands.h — the main window's vocabulary of commands as data: one Command per handler, the
// twelve menus of the main menu with their items in order, the tool bar's 50 buttons, the design
// contents of the pop-up menus, the 31 command messages of the help tips, the hint callbacks
// and the keys of the window. Items and buttons that "click" another item carry that item's
// name in `clicks`, and the command they run is the clicked item's.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace mainwindow {

// One entry per handler of the main window.
enum class Command {
    None,  // a sub-menu, a divider or an entry filled at run time
    // File
    SaveFileAs,
    DeleteFiles,
    RenameFiles,
    CopyFiles,
    MoveFiles,
    Revert,
    FilterFileTypes,
    Explore,
    HomeFolder,
    NewFolder,
    RefreshFilesList,
    RefreshFoldersList,
    DeleteFolder,
    RenameFolder,
    ParentFolder,
    ScanInImage,
    SelectScanDevice,
    BurnCd,
    Duplicates,
    WallPaper,
    PhotoQuilt,
    WebGallery,
    PuzzleFun,
    Properties,
    Exit,
    // Edit
    RotateRight,
    RotateLeft,
    FlipTopToBottom,
    MirrorLeftToRight,
    RotateByAnyAngle,
    Shear,
    Crop,
    AdjustColors,
    Gray,
    Sepia,
    Negative,
    Sharpen,
    Resize,
    TextBoxes,
    ImageOverlays,
    RedEye,
    Batch,
    AutoEdit,
    Editor1,
    Editor2,
    Editor3,
    Editor4,
    Editor5,
    ConfigureEditors,
    CopyToClipboard,
    PasteFromClipboard,
    ScreenShot,
    ExifCopy,
    ExifPaste,
    ExifHelp,
    // Tags
    CheckAll,
    FlipChecked,
    UncheckAll,
    CopyChecked,
    MoveChecked,
    DeleteChecked,
    RenameChecked,
    // Favourites
    FavoritesAdd,
    FavoritesOrganize,
    // Comments
    RecordVoiceMemo,
    EnterComments,
    SaveComments,
    SearchComments,
    ImportComments,
    ExportComments,
    // Database
    DatabaseQuickEdit,
    DatabaseEdit,
    DatabaseBatch,
    DatabaseCompact,
    DatabaseDelete,
    DatabaseBackup,
    DatabaseRestore,
    DatabaseImport,
    DatabaseExport,
    // View
    OnHold,
    SizableWindow,
    FullScreenWindow,
    ToggleZoomFit,
    ButtonBarShow,
    ButtonBarAutoHide,
    ButtonBarTwoRows,
    ButtonBarLarge,
    ButtonBarCaptions,
    ButtonBarConfigure,
    ViewAllPanels,
    HideAllPanels,
    ToggleThumbnailsAtTop,
    ToggleCommentsAtBottom,
    ToggleFilesListAtRight,
    ThumbnailCheckBoxes,
    ManyRows,
    ThumbSize1,
    ThumbSize2,
    ThumbSize3,
    ThumbSize4,
    ThumbSize5,
    ThumbSize6,
    ThumbSize7,
    LandscapeShape,
    PortraitShape,
    SquareShape,
    AutoHideMenu,
    ConfigureTips,
    // Slide show
    Play,
    Pause,
    BackOne,
    ForwardOne,
    FullScreenShow,
    SelectPlayList,
    EditPlayLists,
    LocatePlayLists,
    // Print
    PrinterSetup,
    PrintFullPage,
    PrintCustom,
    ContactSheets,
    // Options
    ProgramOptions,
    FileAssociations,
    CacheOptions,
    MonitorHelp,
    MonitorShortcutsOn,
    MonitorShortcutsOff,
    MonitorAutoLoadOn,
    MonitorAutoLoadOff,
    // Previews
    PreviewComparison,
    DeadPixels,
    TilePreviews,
    ShowPreviews,
    HidePreviews,
    ClosePreviews,
    // Help
    HelpTips,
    CdBurningTips,
    CheckForUpdates,
    About,
    // Tool bar, pop-ups, messages and hint callbacks
    Save,
    Refresh,
    ScannerMenu,
    DatabaseMenu,
    Preview,
    FullScreenButton,
    Filter,
    HomeButton,
    RawQuality1,
    RawQuality2,
    RawQuality3,
    RawAdjustments,
    PcdQuality1,
    PcdQuality2,
    PcdQuality3,
    BrowseForFolder,
    NetworkFoldersRefresh,
    ClearThumbnailCache,
    QuickTools,
    FolderPreview,
    ButtonBarMenu,
    BrowseButton,
    // File operations
    RotateFiles,
    Count_
};

inline constexpr int kCommandCount = static_cast<int>(Command::Count_);

// The handler's name ("Play1Click" …); "" for Command::None.
std::string_view CommandHandlerName(Command c);

// One entry of a menu: depth 0 is a top-level menu (or a pop-up's first level), each deeper
// entry belongs to the last shallower one before it. A divider has the caption "-".
struct MenuEntry {
    int depth;
    std::string_view name;
    std::string_view caption;
    Command command = Command::None;
    std::string_view clicks = {};  // the item whose click it forwards to ("" = its own handler)
    int image = -1;
    std::string_view hint = {};
    int tag = 0;
};

// The main menu, menu after menu, items in order.
std::span<const MenuEntry> MainMenuEntries();
// The design contents of the named pop-up ("PopupMenuImageContext", "PopupMenuBrowse",
// "PopupMenuRefresh"); empty for pop-ups filled at run time or unknown names.
std::span<const MenuEntry> PopupDesign(std::string_view popup);
// The pop-ups the window owns, in creation order.
std::span<const std::string_view> PopupNames();

struct ToolButtonEntry {
    std::string_view name;
    std::string_view caption;  // "" for a divider
    Command command = Command::None;
    std::string_view clicks = {};
    std::string_view dropdown = {};  // the pop-up shown by its arrow
    int tag = 0;                     // 1: hidden until the bar's configuration lists it
    int image = -1;
    bool startsInvisible = false;
    bool divider = false;
};
std::span<const ToolButtonEntry> ToolButtonEntries();

// A command message posted by the help tips.
struct CommandMessage {
    int number;
    std::string_view name;
    Command command;
    std::string_view clicks = {};
};
inline constexpr int kFirstCommandMessage = 1224;
inline constexpr int kLastCommandMessage = 1254;
std::span<const CommandMessage> CommandMessages();
// The help tips' own look-up order of the same pairs ("WM_PREVIEWS" before "WM_FILTER",
// "WM_CACHE" last).
std::span<const CommandMessage> HelpTipsNameOrder();
const CommandMessage* FindCommandMessage(int number);

// The parameterless methods that novice hint boxes call.
struct HintCallback {
    std::string_view name;
    Command command;
    std::string_view clicks = {};
};
std::span<const HintCallback> HintCallbacks();

// The window's Ctrl keys (characters of FormKeyPress, Ctrl+letter = letter - 'A' + 1).
struct KeyBinding {
    char letter;  // 'B', 'F' …
    Command command;
    bool skippedWhileKeyWaits;  // auto-repeated presses are ignored
};
std::span<const KeyBinding> KeyBindings();
const KeyBinding* FindKeyBinding(char ctrlCharacter);

// The caption users know a command by: its first main-menu item's, else its tool button's
// ("" when neither has one).
std::string_view CommandCaption(Command c);

// The menu entry of the main menu or a pop-up with this name; null when none.
const MenuEntry* FindMenuEntry(std::string_view name);
// The command an entry runs, following its `clicks` forward (null when the forward names no
// item or loops).
std::optional<Command> ResolveClicks(std::string_view name);

}  // namespace mainwindow
