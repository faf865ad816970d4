// file_operation_hooks.h — the services of later subsystems that the file operations, their
// preparation, the edit-kind flags and the folder commands call. Each is a slot that the owning
// subsystem fills at start-up (the browser, the photo database, the main window, the file tools
// and the rename monitor); an empty slot means the service is absent and the call does nothing
// (or gives the answer stated beside it). Tests fill them with recording fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TForm;
class TStrings;
namespace core {

class TCheckListBoxFix;

// ---- Rename monitor ----
// Mode 0: one item (kind 0 renamed or moved oldName to newName, 1 copied, 2 deleted oldName);
// mode 1: `list` holds change entries (kind ignored).
using NotifyRenamedItemsFn = std::function<void(int mode, int kind, const std::vector<std::string>& list,
                                                const std::string& newName, const std::string& oldName)>;
extern NotifyRenamedItemsFn NotifyRenamedItemsHook;
// Calls the hook when it is set.
void NotifyRenamedItems(int mode, int kind, const std::vector<std::string>& list, const std::string& newName,
                        const std::string& oldName);
// The rename notifier's re-entry counter and changes-made flag are cleared at start-up.
extern std::function<void()> ResetRenameNotifierHook;

// ---- Photo database ----
struct PhotoDatabaseServices {
    std::function<void()> OpenNotesDatabase;     // begins a use of the shared database
    std::function<void()> ReleaseNotesDatabase;  // ends it
    std::function<void(const std::string& source, const std::string& dest)> CopyNotesRecord;
    std::function<void(const std::string& source, const std::string& dest)> CopyNotesRecordToShareFile;
    std::function<void(const std::string& oldFolder, const std::string& newFolder)> MoveNotesDatabaseFolder;
    // Copies the program's database path into the database.
    std::function<void(const std::string& databasePath)> ApplyNotesDatabasePath;
    // Reads the record of a file (key built inside): 0 found, 1 not found, 5 corrupted; the
    // texts are filled when found; lacksNotes when the record is not live or holds no notes.
    std::function<int(const std::string& file, std::string& category, std::string& keyWords,
                      std::string& notes, bool& lacksNotes)>
        ReadNotesForFile;
    // The program-wide database-off switch (a second running viewer).
    std::function<bool()> DatabaseTurnedOff;
};
extern PhotoDatabaseServices PhotoDatabaseHooks;

// ---- Folder and thumbnail browser ----
struct BrowserServices {
    // The thumbnail view's message pump learns of a rename in the main window's view.
    std::function<void(const std::string& oldName, const std::string& newName)> ThumbnailViewRenamed;
    // Removes the entries at these display indexes from the thumbnail view.
    std::function<void(const std::vector<int>& indexes)> RemoveListViewEntries;
};
extern BrowserServices BrowserHooks;

// ---- Main window, its GIF players and preview windows ----
// One open GIF player (kind Gif) or image preview window (kind Movie).
struct PlayerWindowRef {
    enum Kind { Gif, Movie } kind = Gif;
    const void* id = nullptr;     // the window, for the caller's own bookkeeping
    std::string file;             // the full path of the file it plays or shows
    bool movedOrSized = false;    // GIF player: the user moved or sized it
    bool moviePlaying = false;    // preview window: it is playing a movie
    std::function<void()> close;  // GIF: CloseGifPlayerWithoutNotify; preview: Close
};
struct MainWindowServices {
    // Every player and preview window, in screen order (front first).
    std::function<std::vector<PlayerWindowRef>()> ListPlayerWindows;
    // The file the program-wide media player holds (empty when none), and clearing it.
    std::function<std::string()> MediaPlayerFile;
    std::function<void()> ClearMediaPlayerFile;
    // ResetMediaPlayer(MediaPlayer, keepVolume).
    std::function<void(bool keepVolume)> ResetMediaPlayer;
    // Activates the main form after a GIF player closed.
    std::function<void()> ActivateMainForm;
    // The main window's file-name list (LBFileNames), or nullptr.
    std::function<TStrings*()> MainFileNameList;
    // Status panel 0 of the owner form during a transfer.
    std::function<void(const std::string& text)> SetStatusText;
    // Loads the file's folder in the main window and selects the file (when it exists).
    std::function<void(const std::string& path)> ShowFileInFolder;
    // Called around an external editor's run, while the main window waits for it disabled:
    // before the editor starts and after it has ended.
    std::function<void()> OnBeforeEdit;
    std::function<void()> OnAfterEdit;
};
extern MainWindowServices MainWindowHooks;

// ---- File tools ----
// Which rename settings the rename window works with: the record the main window keeps for as
// long as it runs, or a fresh one with the defaults (the duplicate finder's). The file tools own
// the record's type.
enum class RenameSettingsUse { MainWindow, FreshDefaults };
struct RenameWindowRequest {
    std::string folder;                     // ends with "/"
    TCheckListBoxFix* checkList = nullptr;  // names relative to folder
    TStrings* fileList = nullptr;           // the caller's list of full paths, or nullptr
    int currentIndex = 0;                   // the highlighted file (0 when none)
    int checkedIndex = -1;                  // the last checked file
    int checkedCount = 0;
    bool singleFile = false;  // only the file at currentIndex
    RenameSettingsUse settings = RenameSettingsUse::MainWindow;
};
struct FileToolServices {
    // The "ShortCuts Or Real Files" window: prepares for the operation and, when a question
    // is needed, shows itself modally. Returns 1 with choice set to go on, another modal result
    // otherwise; may throw (treated as cancel). Empty: the default choice, no question.
    std::function<int(const std::string& operation, int mode, const std::vector<std::string>& list,
                      std::uint8_t& choice)>
        ShortCutsWindow;
    // The "Rename File(s)" window over the folder and the check list: true when confirmed;
    // fills the performed renames as change entries and the check-list indexes to remove (-1 for
    // a replaced file that was not listed).
    std::function<bool(const RenameWindowRequest& request, std::vector<std::string>& changes,
                       std::vector<int>& removeIndexes)>
        RenameWindow;
};
extern FileToolServices FileToolHooks;

// ---- Controls and help ----
struct ControlsServices {
    // Novice hint `number` (kind 1: not shown again once its box is ticked) over the owner form;
    // answers the hint window, or nullptr when none is shown.
    std::function<TForm*(int number, int kind, TForm* owner, const std::string& text)> ShowNoviceHint;
};
extern ControlsServices ControlsHooks;

}  // namespace core
