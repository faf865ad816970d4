// file_operations.h — deleting into the trash, copying, moving and renaming photos together with
// their text comments and voice memos: the confirmation and overwrite questions with their "to
// all" answers, the shortcut choice, releasing files that the media player holds, the retry after
// clearing the read-only attribute, and the change entries handed to the rename notifier.
//
// No existing file is ever replaced without the user's Yes (or Yes to All): renames and moves that
// must not overwrite use the kernel's no-replace rename, so a target that appears between the
// question and the move is left alone and asked about.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/files/file_operation_hooks.h"

class TForm;
class TStrings;
namespace core {

class TCheckListBoxFix;

// Answers as the operations keep them.
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
inline constexpr int kAnswerNoToAll = 9;
inline constexpr int kAnswerYesToAll = 10;

// Shortcut choice bits.
inline constexpr std::uint8_t kChoiceRealAsFiles = 1;
inline constexpr std::uint8_t kChoiceLinksAsLinks = 2;
inline constexpr std::uint8_t kChoiceRealAsShortcut = 4;
inline constexpr std::uint8_t kChoiceLinksAsTargets = 8;
inline constexpr std::uint8_t kDefaultShortCutOptions = 3;

// Transfer modes.
inline constexpr int kModeCopy = 0;
inline constexpr int kModeMove = 1;

// The system calls that can fail in ways a test wants to provoke (another file system, a source
// that cannot be deleted). Each answers 0 or an errno value. The defaults are the real calls.
struct FileOperationCalls {
    // Renames without ever replacing an existing target (EEXIST then).
    std::function<int(const std::string& from, const std::string& to)> RenameNoReplace;
    // Renames over an existing target (only after the user allowed it).
    std::function<int(const std::string& from, const std::string& to)> RenameReplace;
    // Deletes one file.
    std::function<int(const std::string& path)> Unlink;
};
FileOperationCalls& FileCalls();
// Puts the real calls back.
void ResetFileCalls();

// The real no-replace rename: renameat2 RENAME_NOREPLACE, or a hard link and unlink where the
// file system lacks it. 0 or an errno value.
int RenameNoReplaceSystem(const std::string& from, const std::string& to);

// ---- Trash and deletion ----
// Names: items separated by '\0' (an empty item ends the list).
bool MoveToRecycleBin(const std::string& names, TForm* ownerWindow);
void BeginDeleteBatch();
void EndDeleteBatch();
// 0 deleted, 1 the trash refused, 2 the user refused.
int DeleteFileList(const std::string& names, bool wholeFolders, TForm* ownerWindow);

// ---- Questions ----
int ConfirmFileOperation(const std::string& operation, bool single, const std::string& longText);
void ConfirmDeleteFiles(const std::string& file, const std::string& voiceName, const std::string& commentName,
                        std::string& deleteList, bool& anyToDelete, bool single, const std::string& listText,
                        int& firstIndex, int index, int& answer, int& rememberedAnswer);
// The same question as a request with named fields; the list being built and the answers "for all
// files" are carried from one file to the next in `batch`:
//   ConfirmDeleteFiles({.file = f, .voiceName = v, .commentName = c, .listText = t, .index = i}, batch)
struct TDeleteRequest {
    std::string file;
    std::string voiceName;    // the voice memo's name in the file's folder ("" for none)
    std::string commentName;  // the text comment's name in the file's folder ("" for none)
    std::string listText;     // the files the question names
    bool single = false;
    int index = 0;
};
struct TDeleteBatch {
    std::string deleteList;  // items separated by '\0', as DeleteFileList takes them
    bool anyToDelete = false;
    int firstIndex = -1;  // the index of the first file the user let go
    int answer = 0;
    int rememberedAnswer = 0;
};
void ConfirmDeleteFiles(const TDeleteRequest& request, TDeleteBatch& batch);
// The source and destination block of the overwrite questions.
std::string OverwriteDetails(const std::string& source, const std::string& dest);

// ---- Single files ----
bool ReleaseMovieFile(const std::string& file);
bool IsFolderAvailable(const std::string& folder);
// Renames or moves without replacing an existing target; retried once after clearing the
// read-only attribute.
bool RenameFileWithRetry(const std::string& oldName, const std::string& newName);
bool CopyFileWithOverwritePrompt(const std::string& source, const std::string& dest, int recordMode,
                                 const std::string& shortText, int& answer, bool withAll, bool ask);
bool ApplyShortcutChoice(std::string& path, const std::string& operation, std::uint8_t choice);
int AskShortcutsOrRealFiles(const std::string& operation, int mode, std::uint8_t& choice,
                            const TStrings& list);
// One file or one companion of a copy or move; true when it was transferred. Change entries
// go to changeList.
bool ConfirmOverwriteFile(int mode, std::uint8_t choice, bool isShortcut, TStrings& changeList,
                          int& overwriteAnswer, int& operationAnswer, const std::string& dest,
                          const std::string& source, const std::string& linkTarget, bool single);
// The same step as a request with named fields; the answers "for all files" are carried in `answers`
// (the type is declared below with CopyMoveOneFile's request).
struct TOverwriteRequest {
    int mode = 0;
    std::uint8_t choice = 0;
    bool isShortcut = false;
    std::string dest;
    std::string source;
    std::string linkTarget;
    bool single = false;
};
struct TCopyMoveAnswers;
bool ConfirmOverwriteFile(const TOverwriteRequest& request, TStrings& changeList, TCopyMoveAnswers& answers);

// The per-file transfer of a copy or move: the operation question (unless answered for all),
// the overwrite questions of its voice memo and comment (a No keeps the photo with its own ones
// and says so), the file's overwrite question and transfer, then the companions; a companion
// that cannot follow takes the photo back.
bool CopyMoveOneFile(const std::string& operation, const std::string& sourceFolder, TStrings& changeList,
                     int& overwriteAnswer, int& operationAnswer, const std::string& companionText,
                     bool hasCompanions, bool single, std::uint8_t choice, int mode,
                     const std::string& commentName, const std::string& voiceName,
                     const std::string& fileName, const std::string& resolvedPath,
                     const std::string& listedPath, const std::string& destFolder);
// The main window may put its own per-file transfer here; empty means CopyMoveOneFile.
// The positional form's type (CopyMoveOneFile is overloaded: name this type to take its address).
using CopyMoveOneFilePositional = bool(const std::string& operation, const std::string& sourceFolder,
                                       TStrings& changeList, int& overwriteAnswer, int& operationAnswer,
                                       const std::string& companionText, bool hasCompanions, bool single,
                                       std::uint8_t choice, int mode, const std::string& commentName,
                                       const std::string& voiceName, const std::string& fileName,
                                       const std::string& resolvedPath, const std::string& listedPath,
                                       const std::string& destFolder);
using CopyMoveOneFileFn = std::function<CopyMoveOneFilePositional>;

// The same transfer as a request with named fields; the answers "for all files" are carried
// from one file to the next in `answers`:
//   CopyMoveOneFile({.operation = "Copy", .sourceFolder = from, .destFolder = to, .fileName = f,
//                    .resolvedPath = f, .listedPath = f, .single = true}, changes, answers)
struct TCopyMoveRequest {
    std::string operation;
    std::string sourceFolder;
    std::string destFolder;
    std::string fileName;
    std::string resolvedPath;  // the file itself (a shortcut's target when it is one)
    std::string listedPath;    // the name as listed
    std::string companionText;
    std::string commentName;
    std::string voiceName;
    bool hasCompanions = false;
    bool single = false;
    std::uint8_t choice = 0;
    int mode = 0;
};
struct TCopyMoveAnswers {
    int overwrite = 0;
    int operation = 0;
};
bool CopyMoveOneFile(const TCopyMoveRequest& request, TStrings& changeList, TCopyMoveAnswers& answers);
extern CopyMoveOneFileFn CopyMoveOneFileHook;

// ---- Lists of files ----
// Copies or moves the files into a folder the user picks.
bool TransferFileList(TForm* ownerForm, const TStrings& files, int mode, TStrings& changeList,
                      const std::string& participle, const std::string& operation,
                      const std::string& caption);
// The folder the last transfer went to ("" until then).
const std::string& LastTransferFolder();
void SetLastTransferFolder(const std::string& folder);

// Renames one photo and its companions: the comment becomes newName + its ".txt" ending (case
// kept), a memo named after the whole file follows the new name, a memo named after the base
// name (or the camera's "SND_" number) follows when no other picture shares it. Nothing is
// renamed when the new name or one of the companions' new names exists already. Change entries
// go to changeList.
bool RenameFileWithCompanions(const std::string& oldName, const std::string& newName, TStrings& changeList);

// `settings` picks the rename settings record (the main window's, or fresh defaults for the
// duplicate finder); `fileList` is the caller's list of full paths that renames update.
bool RenameFilesWithDialog(TForm* ownerForm, const std::string& folder, const std::string& currentName,
                           std::string& newCurrentName, TStrings& changeList, TCheckListBoxFix* checkList,
                           RenameSettingsUse settings = RenameSettingsUse::MainWindow,
                           TStrings* fileList = nullptr);
// After a rename: the thumbnail views are told; the old full path becomes the new one in `strings`
// (the caller's list of full paths) and the old name the new one in the check list and in the main
// window's file-name list.
void UpdateRenamedFileInLists(const std::string& oldName, const std::string& newName, TStrings* strings,
                              TCheckListBoxFix* checkList);
void DeleteDragTempFiles();

// The message text of the last failed call of these operations; empty when none failed.
std::string GetLastErrorText();
void SetLastFileError(int code);
double TextToFloat(const std::string& text);

// Start-up and shutdown of this module.
void InitFileOperations();
void FreeFileOperations();

}  // namespace core
