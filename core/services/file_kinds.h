// file_kinds.h — what a file is by its extension (picture, camera RAW, JPEG, movie, sound, web
// page, comment companion), the recursive listing of a folder into a text list, the two EXIF
// shortcuts that look into a file without showing it, and small name and attribute helpers.
//
// Extensions are compared upper-cased with their dot. Nothing here raises: failures answer
// false, 0 or an unchanged text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/exif/exif_block.h"

class TStrings;

namespace core {

// ---- Tests on a path's extension ----
bool IsJpegFileName(std::string_view path);
// The extension appears (as "*" + extension, possibly as the start of a longer entry) in the
// RAW extension list. A name without an extension is never a RAW file.
bool IsRawFileName(std::string_view path);
bool IsHtmlFileName(std::string_view path);
// "*" + extension + ";" occurs in SupportedImageExtensions.
bool HasSupportedImageExtension(std::string_view path);
// The extension contains ".TXT" or ".WAV": the text comment and voice memo of a photo.
bool IsCommentFileName(std::string_view path);
bool IsMovieFile(std::string_view path);
bool IsQuickTimeMovieFile(std::string_view path);
// The movie extensions without ".ASF" and ".WMV".
bool IsVideoExtension(std::string_view path);
bool IsStillPictureFile(std::string_view path);
bool IsSoundFileName(std::string_view path);

// ---- Tests on an extension (with its dot) ----
// 1 BMP, 2 GIF, 3 JPEG, 4 PNG, 0 anything else.
int CommonImageKind(std::string_view extension);
bool IsCommonImageFileName(std::string_view extension);

// ---- Mask lists ----
std::string GetMovieFileMasks();
// Every kind the program opens as one mask list: the registered picture classes' masks,
// upper-cased, and the movie masks, sorted by SortExtensionList ("*.AVI;*.BMP;…;"). The list
// the program offers and the installed desktop entry's types are made of it.
std::string ProgramFileMasks();
// The list ended by ";", cut into entries, sorted, duplicates (any case) dropped, joined again.
std::string SortExtensionList(std::string_view masks);
// The mask list of the camera RAW class's extensions ("*.032;*.BAY;…"), upper-cased and sorted.
const std::string& RawExtensionList();
// Replaces the RAW extension list (tests; empty text restores the loader's list).
void SetRawExtensionList(const std::string& masks);

// ---- Names ----
// The file-name part without folder and extension.
std::string RemoveFileExtension(std::string_view path);
// The voice memo of a photo by naming style. 1: file + ".WAV"; 2: folder + base name + ".WAV";
// 3: folder + "SND_" + characters 5 to 8 of the base name + ".WAV" (a camera's sound memo:
// DSCN1234.JPG gives SND_1234.WAV). Any other style gives an empty text.
std::string GetVoiceMemoName(const std::string& file, int style);
// The numbered folder-music files: the template's name with a last digit 1..9.
inline constexpr const char* kProgramSoundTemplate = "Zarnell1.Wav";
bool IsProgramSoundFileName(const std::string& file);
// Every character other than A..Z, a..z, 0..9 and ! $ & ( ) , - . @ [ ] ^ _ { } becomes a blank.
std::string ReplaceUnsafeNameChars(std::string_view text);

// ---- Folders ----
inline constexpr int kMaxFolderDepth = 128;
bool IsFolderTooDeep(std::string_view path, int depth);
// Adds the files of `folder` (full names) to `list`; with `recurse` those of every folder below.
// With `foldersOnly` the folder itself (as spelled by the caller) and every folder below are
// added instead, one a line. Symbolic links to folders are listed as entries but never entered,
// so a link loop cannot make the walk endless; the walk also stops at kMaxFolderDepth.
void AddFolderFilesToList(const std::string& folder, TStrings& list, bool recurse, bool foldersOnly);
// True when `path` is a symbolic link that leads to a folder.
bool IsLinkToFolder(const std::string& path);

// Removes the read-only attribute (the only one a Linux file carries: hidden is a name, system
// does not exist) so the file can be replaced or deleted. True when the file's owner may write it
// afterwards.
bool ClearFileAttributes(const std::string& path);

// ---- EXIF shortcuts ----
// A JPEG (at offset 0, or behind a 128-byte header) whose first segment is an EXIF APP1; a RAW
// file whose picture class found an EXIF block.
bool FileHasExifBlock(const std::string& path);
// The nine camera texts of a ".JPG", ".PNG", ".TIF" or RAW file; fields of tags that are not found
// keep their value. True when the file's picture class carries such texts.
bool ReadExifSummaryFromFile(const std::string& path, formats::TExifSummary& summary);

// Executables here carry no version resource: the numbers of the "VERSION" file beside the program
// (see program_version.h); false, the numbers set to 0, when there is none.
bool GetFileVersionNumbers(const std::string& path, int& major, int& minor, int& release, int& build);

// ---- Dragging ----
inline constexpr int kDragDistance = 20;
// False when no drag started (startX -1) or neither mouse button is down; true when the point
// is kDragDistance pixels or more away from the start on either axis.
bool IsDragDistanceReached(int startX, int startY, bool leftDown, bool rightDown, int x, int y);

}  // namespace core
