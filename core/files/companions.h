// companions.h — the companion files of a photo: its text comment (with the font and size
// control lines) and its voice memo in three naming styles, the description of both for the file
// operations' questions, the check that a memo shared through a naming style belongs to one
// photo only, a short-lived listing of one folder for many look-ups, the numbered folder-music
// files and opening a folder in the file manager.
//
// A companion is found whatever the case of its extension ("a.jpg.TXT", "SND_0042.wav") and is
// then used by the name it really has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/services/file_kinds.h"

class TStrings;

namespace core {

// ---- Text comments ----
// Lines := the comment text of `file` (its name + ".txt"), without the "[COMMENTFONT=" and
// "[COMMENTSIZE=" lines, whose values go to fontName ("?" when absent) and fontSize (0).
void LoadTextComment(const std::string& file, TStrings& lines, std::string& fontName, int& fontSize);
// The real name of the comment file of `file` (any case of ".txt"); empty when there is none.
std::string FindTextCommentFile(const std::string& file);

// ---- Voice memos ----
// The names of the three styles: GetVoiceMemoName (file_kinds.h).
void GetVoiceMemoNames(const std::string& file, std::string& name1, std::string& name2, std::string& name3);
// The first style whose memo exists (as really named); when none: the style-1 name with
// useStyle1WhenNone, else empty.
void FindVoiceMemoFile(const std::string& file, bool useStyle1WhenNone, std::string& memoName);
// The style through which FindVoiceMemoFile finds its memo (1..3), 0 when it finds none.
int FindVoiceMemoStyle(const std::string& file, std::string& memoName);

// The pictures of the photo's folder other than `photo` that find the same voice memo `memo`
// through the same look-up. Empty when the memo carries the photo's own full name (style 1) or no
// other picture finds it. A file operation leaves a memo with other owners where it is.
std::vector<std::string> OtherVoiceMemoOwners(const std::string& photo, const std::string& memo);
// The line a file operation's report gives for a memo left in place.
std::string SharedVoiceMemoNotice(const std::string& memo, const std::vector<std::string>& owners);

// FileName := the name of `file` without folder; VoiceName, CommentName := the names of its
// companions (empty when missing); Text lists the three for a question; HasCompanions when a
// companion exists; VoiceNamedAfterFile when the memo's name contains the file's name.
void DescribeFileCompanions(const std::string& file, std::string& fileName, std::string& voiceName,
                            std::string& text, bool& hasCompanions, bool& voiceNamedAfterFile,
                            std::string& commentName);

// ---- The folder-listing cache ----
inline constexpr std::uint32_t kFolderListingCacheMs = 5000;
// Off also forgets the cached folder.
void EnableFolderListingCache(bool on);
// Lists the folder of `file` unless it is the cached one and the listing is at most 5 s old.
void RefreshFolderListingCache(const std::string& file);
bool FileExistsCached(const std::string& name);
// The real name of `name` when a file of that name (extension in any case) exists; empty otherwise.
std::string FindFileCached(const std::string& name);
void RenameInFolderListingCache(const std::string& oldName, const std::string& newName);
// How often the cache listed a folder (for tests).
int FolderListingCacheListings();

// ---- Folder music ----
// The names of the numbered music files: kProgramSoundTemplate, IsProgramSoundFileName (file_kinds.h).
std::string MakeNumberedFileName(const std::string& templateName, const std::string& folder, int n);
int NumberOfNumberedFile(const std::string& file);
std::int64_t TotalSizeOfNumberedFiles(const std::string& folder, const std::string& templateName);
std::int64_t TotalSizeOfNumberedFilesKB(const std::string& folder, const std::string& templateName);
// The KB the nine numbered music files of `folder` take (a missing one counts 0): their bytes
// plus 512, div 1,024. 64-bit, so music of any size counts in full.
std::int64_t ProgramSoundFilesSizeKB(const std::string& folder, const std::string& musicName);

// Opens the folder in the desktop's file manager (through the desktop's opener, never a command
// text); false when the opener could not be started.
bool ExploreFolder(const std::string& folder);

}  // namespace core
