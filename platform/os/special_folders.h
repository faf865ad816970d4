// special_folders.h — the folders the program keeps its files in, after the XDG base
// directory and user-dirs conventions. Every folder text ends with "/"; nothing is created.
#pragma once

#include <string>
#include <vector>

namespace os {

// $HOME (from the password database when HOME is unset).
std::string HomeFolder();
// The folder of the running executable.
std::string ProgramFolder();
// Read-only data installed with the program: <program folder>/../share/k7tolvaro/ when it
// exists, else the program folder itself (a build tree keeps its data beside the program).
std::string ProgramDataFolder();
// The same for the program in `programFolder` (ending with "/"; empty: the current folder's).
std::string ProgramDataFolderOf(const std::string& programFolder);
// $XDG_CONFIG_HOME/Brontel/K7Tolvaro/ — settings, INI files, the registry store.
std::string SettingsFolder();
// $XDG_DATA_HOME/Brontel/ — data shared by every copy of the program (the database).
std::string CommonDataFolder();
// $XDG_CACHE_HOME/Brontel/ThumbnailCacheV1/
std::string ThumbnailCacheFolder();
// The user's documents, pictures and desktop folders from $XDG_CONFIG_HOME/user-dirs.dirs,
// else $HOME/Documents, $HOME/Pictures, $HOME/Desktop.
std::string DocumentsFolder();
std::string PicturesFolder();
std::string DesktopFolder();
// The folder a file dialog for the user's own files opens in: the first of `wanted` that exists
// and is none of the program's places (the program's folder and everything below the folder above
// it, where a build keeps its tree, and the temporary folder, $TMPDIR or /tmp), else the
// documents folder when it exists, else the home folder. Empty entries are passed over.
std::string UserFileDialogFolder(const std::vector<std::string>& wanted);
// $XDG_CONFIG_HOME/autostart/ — desktop entries started at login.
std::string StartupFolder();

// The XDG base folders ($XDG_CONFIG_HOME …, falling back to the standard places under
// $HOME when unset or not absolute).
std::string ConfigHome();
std::string DataHome();
std::string CacheHome();

// One entry of a user-dirs.dirs text ("XDG_PICTURES_DIR" …), with $HOME expanded; empty
// when the text does not set it. An entry set to $HOME alone means the folder is turned off
// and gives $HOME.
std::string UserDirFromText(const std::string& text, const std::string& key, const std::string& home);

}  // namespace os
