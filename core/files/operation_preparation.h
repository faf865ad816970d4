// operation_preparation.h — what a file operation does first: find and close the GIF players
// and movie windows that hold its files (with the user's consent), and ask whether it applies to
// the current file or to the checked files of a check-list box.
//
// The windows themselves belong to the main window; they are reached through
// MainWindowHooks.ListPlayerWindows. A window's file counts as affected when its path equals an
// affected path exactly, or (folder mode) lies inside the folder, on a whole-component boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/files/file_operation_hooks.h"

class TStrings;
namespace core {

class TCheckListBoxFix;

// Flags of AskCurrentOrCheckedFiles.
inline constexpr int kAskUseChecked = 1;
inline constexpr int kAskFileOperation = 2;
inline constexpr int kAskExportComments = 4;
inline constexpr int kAskExportRecords = 8;
inline constexpr int kAskOtherExport = 16;
inline constexpr int kAskSilent = 32;

// ---- Window lookups ----
// The first GIF player (screen order) that the user has not moved or sized; a reference with
// no close action and an empty file when there is none.
PlayerWindowRef FindGifPlayerWindow();
PlayerWindowRef FindGifPlayerForFile(const std::string& path);
int CountGifPlayerWindows();
int CountMoviePlayerWindows();
// The files of the players, each followed by "*".
std::string ListGifPlayerFiles();
std::string ListMoviePlayerFiles();
void CloseGifPlayerAndActivateMain(const PlayerWindowRef& window);
// An empty path closes them all.
void CloseGifPlayerWindows(const std::string& path);
void CloseMoviePlayerWindows(const std::string& path);
void CloseGifPlayersInFolder(const std::string& folder);
void CloseMoviePlayersInFolder(const std::string& folder);
void StopMovieMediaPlayer();
// True when `path` is `folder` itself or lies below it.
bool PathIsInFolder(const std::string& path, const std::string& folder);

// ---- Questions ----
int AskCurrentOrCheckedFiles(TCheckListBoxFix* listBox, int& itemIndex, int& lastChecked,
                             const std::string& verb, bool& proceed, std::vector<bool>& checked, int flags,
                             bool& currentOnly);
void ShowNoTaggedFilesMessage(const std::string& text);
// The three modes may be combined. `folder` ends with "/"; `list` is used with useList and, as
// the affected files, when neither of the other modes names them.
void CloseViewersBeforeFileOperation(bool folderMode, const std::string& folder, bool fromCheckList,
                                     const std::string& currentFile, TCheckListBoxFix* listBox, bool useList,
                                     const TStrings* list, int& checkedCount, int& lastChecked,
                                     int& itemIndex, const std::string& verb, bool& proceed,
                                     bool& currentOnly);
// The same as a request with named fields, the answers as a value:
//   auto r = CloseViewersBeforeFileOperation({.verb = "Delete", .folder = f, .folderMode = true});
struct TCloseViewersRequest {
    std::string verb;            // the operation the questions name
    std::string folder;          // ends with "/"
    bool folderMode = false;     // the viewers of every file in `folder` and below
    bool fromCheckList = false;  // the current or the checked files of `listBox`
    std::string currentFile;     // with fromCheckList
    TCheckListBoxFix* listBox = nullptr;
    bool useList = false;  // the files of `list`
    const TStrings* list = nullptr;
};
struct TCloseViewersResult {
    bool proceed = false;
    bool currentOnly = false;
    int checkedCount = -1;
    int lastChecked = -1;
    int itemIndex = -1;
};
TCloseViewersResult CloseViewersBeforeFileOperation(const TCloseViewersRequest& request);

}  // namespace core
