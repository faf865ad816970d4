// settings_store.h — the program's settings files: section [General] of "Tolvaro.ini" with
// TGeneralSettings, the start-up flags, the INI helpers other windows use for their own
// sections, the folder-preview keys, the RAW development settings file "Tolvaro_RAW.ini",
// the CD's "Autorun.INF" and the removable-medium tests.
//
// Every routine opens its file, does its work and closes it again; nothing is cached between
// calls and no exception escapes: failures come back as the results listed below. Folder
// arguments name the folder that holds the file (the settings folder in the program); a
// trailing "/" is optional.
//
// Saving a record (SaveGeneralSettings, SaveRawSettings) is all or nothing: the keys are
// written into a copy of the file beside it, which replaces the file only when every key
// went in. A save that fails (disk full, read-only folder, a file that exists but cannot be
// read) leaves the previous file byte for byte, answers false and tells the user through
// ShowMultiAskHook (when it is filled) which file was not saved and why.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "formats/raw/raw_settings.h"
#include "platform/vcl/forms/controls.h"

namespace core {

// ---- Services of the windows above this library ----------------------------------------------

// The question dialog; the windows library fills it at start-up with its ShowMultiAsk. Arguments:
// caption, short text, long text, dialog type (0 warning, 1 error, 2 information,
// 3 confirmation), button count and the six button texts; answers the button pressed (1 to 6).
using ShowMultiAskService =
    std::function<int(const std::string& caption, const std::string& shortText, const std::string& longText,
                      std::uint8_t dlgType, int buttonCount, const std::array<std::string, 6>& buttons)>;
extern ShowMultiAskService ShowMultiAskHook;

// Hands every novice-hint number shown during this run to the main window's hint-state
// callback, which sets the NoviceTipsShown flags of its own settings record. The main window
// fills it; SaveGeneralSettings calls it before it writes the flags of the record it was given.
extern std::function<void()> ReportShownNoviceHintsHook;

// ---- [General] --------------------------------------------------------------------------------

inline constexpr const char* kSettingsFileName = "Tolvaro.ini";
inline constexpr const char* kRawSettingsFileName = "Tolvaro_RAW.ini";
inline constexpr int kNoviceHintCount = 107;
inline constexpr std::size_t kCacheDriveMaxLength = 20;  // characters

struct TGeneralSettings {
    std::int32_t WindowStyle = 2;  // 0 borderless main window, any other value sizable
    std::int32_t WindowWidth = 0;
    std::int32_t WindowHeight = 0;
    bool ProgramSounds = true;
    bool AutoSlide = true;
    std::int32_t Background = 1;
    bool ThumbNailCheckBoxes = false;
    // The drive (mount point) of the caches, at most 20 characters. "/" stands for the
    // system drive here.
    std::string CacheDrive = "/";
    std::int32_t AutoHideMenu = 0;
    std::array<bool, kNoviceHintCount> NoviceTipsShown{};
    std::int32_t ShowNoviceHints = 0;  // 0 enabled, 1 no repeats, 2 off
    bool ShowToolTips = true;
    bool ShowFileProperties = true;
    std::int32_t ShowVCRButtons = 0;
    bool ShowAllTipsOFF = true;
    // Section "FolderPreview": whether the folder preview popup is shown, and its thumbnail
    // size (0 small, 1 medium, 2 large, 3 none). The size is kept as the integer the popup
    // stores, so that a load and save never narrows 2 or 3 to a Boolean.
    bool FolderPreviewShow = true;
    std::int32_t FolderPreviewThumbnails = 0;

    bool operator==(const TGeneralSettings&) const = default;
};

// The record with every default, the window three quarters of the primary screen.
TGeneralSettings DefaultGeneralSettings();

// Reads [General] and the folder-preview keys into `settings`. A missing file or key gives the
// key's default, and so does a value that does not read as its type. Whatever the file holds,
// ShowVCRButtons 1 loads as 0, ShowToolTips and ShowFileProperties load true and ShowAllTipsOFF
// false. False (with every field at its default) when the file exists but cannot be read.
bool LoadGeneralSettings(const std::string& folder, TGeneralSettings& settings);
// True when the settings file in `folder` holds a window size ("WindowWidth" and "WindowHeight"),
// that is when a run has ended there before.
bool HasSavedWindowSize(const std::string& folder);
// Calls ReportShownNoviceHintsHook first (which may set flags in `settings`, the main window's
// own record), then writes every key. True when all keys were written.
bool SaveGeneralSettings(const std::string& folder, const TGeneralSettings& settings);

// The "NoviceTipsShown" text: the numbers of the set flags, ascending, each followed by ",".
std::string NoviceTipsToText(const std::array<bool, kNoviceHintCount>& flags);
// Clears every flag, then sets the flag of each comma-terminated number in 0 to 106 (a number
// with trailing junk counts by its leading digits; text after the last comma is ignored).
void NoviceTipsFromText(const std::string& text, std::array<bool, kNoviceHintCount>& flags);

bool ReadInstalledFlag(const std::string& folder);
void WriteInstalledFlag(const std::string& folder);
bool ReadDefaultCheckSetting(const std::string& folder);
void WriteDefaultCheckSetting(const std::string& folder, bool value);

TBorderStyle WindowStyleToBorderStyle(std::int32_t style);

// Section "FolderPreview": "HidePreview" (stored inverted, missing = shown) and
// "ShowThumbnails" (missing = 0). Read answers false when the file exists but cannot be read.
bool ReadFolderPreviewSettings(const std::string& folder, bool& showPreview, std::int32_t& thumbnails);
bool WriteFolderPreviewSettings(const std::string& folder, bool showPreview, std::int32_t thumbnails);

// ---- Other sections of "Tolvaro.ini" ---------------------------------------------------------

// Each answers true on success, false when the file could not be read or written.
bool IniWriteInteger(const std::string& folder, const std::string& section, const std::string& key,
                     std::int32_t value);
bool IniWriteFloat(const std::string& folder, const std::string& section, const std::string& key,
                   double value);
bool IniWriteBool(const std::string& folder, const std::string& section, const std::string& key, bool value);
// A missing key (or one that does not read as its type) reads 0, 0.0 and false.
bool IniReadInteger(const std::string& folder, const std::string& section, const std::string& key,
                    std::int32_t& value);
bool IniReadFloat(const std::string& folder, const std::string& section, const std::string& key,
                  double& value);
bool IniReadBool(const std::string& folder, const std::string& section, const std::string& key, bool& value);

// ---- "Tolvaro_RAW.ini" -----------------------------------------------------------------------

// The section of a camera key: every character other than blank, ",", "-", "/", digits,
// ASCII letters and "_" becomes a blank.
std::string RawSettingsSection(const std::string& cameraKey);
// The folder of this run's "Tolvaro_RAW.ini": the run's private temporary folder. The settings
// last for one run, and no other running copy shares the folder, so no copy's close removes
// the settings another copy is using.
std::string RawSettingsFolder();
bool DeleteRawSettingsFile(const std::string& folder);
// Missing keys and values that do not read as their type (or lie outside what the RAW
// development takes) give their defaults, most from DefaultRawSettings. False (with the
// defaults loaded) when the file exists but cannot be read.
bool LoadRawSettings(const std::string& folder, const std::string& cameraKey, TRawSettings& settings);
bool SaveRawSettings(const std::string& folder, const std::string& cameraKey, const TRawSettings& settings);

// ---- The CD's "Autorun.INF" and the start medium ---------------------------------------------

// [Zarnell] "DelaySeconds" of "Autorun.INF" in StartFolder (found without regard to case, as
// CD file systems often show it in lower case); 5 when missing or on any failure.
std::int32_t ReadAutorunDelaySeconds();
// [Zarnell] "AutoPlay" is 1 (missing = 1); true on any failure.
bool ReadAutorunAutoPlay();
// True when the drive (mount) holding `path` is removable or optical; a relative path is taken
// from the current folder.
bool IsRemovableOrCDPath(const std::string& path);
bool IsRunningFromRemovableMedia();

}  // namespace core
