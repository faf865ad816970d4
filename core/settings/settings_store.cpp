// settings_store.cpp — [General], the INI helpers, "Tolvaro_RAW.ini", "Autorun.INF" and the
// start-medium tests.
#include "core/settings/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "core/base/text_helpers.h"
#include "platform/os/mounts.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/base/unique_fd.h"
#include "platform/vcl/forms/application.h"

namespace core {

ShowMultiAskService ShowMultiAskHook;
std::function<void()> ReportShownNoviceHintsHook;

namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kFolderPreview = "FolderPreview";

std::string FileIn(const std::string& folder, const char* name) {
    return IncludeTrailingPathDelimiter(folder) + name;
}

// What opening a settings file for reading finds.
enum class FileState { Missing, Readable, Unreadable };

FileState StateOf(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable;
    struct stat st {};
    const bool regular = ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode);
    return regular ? FileState::Readable : FileState::Unreadable;
}

// A settings file that can be opened for reading: its drive is ready and it is a readable
// file or none at all.
bool CanRead(const std::string& path) {
    return !IsDriveNotReady(path) && StateOf(path) != FileState::Unreadable;
}

void TellNotSaved(const std::string& path, const std::string& reason) {
    if (!ShowMultiAskHook) return;
    try {
        ShowMultiAskHook("Settings not saved", "The settings could not be saved to \"" + path + "\".",
                         reason + "\r\rThe previous settings file was kept unchanged.", 1, 1,
                         {"-&Ok", "", "", "", "", ""});
    } catch (...) {
        // A dialog that fails must not turn a reported failure into a crash.
    }
}

// Writes a group of keys all or nothing: `write` works on an in-memory copy of the file, and the
// copy replaces the file in one atomic replace only when every write went in. The file keeps its
// permission bits; a symbolic link is followed and its target replaced.
template <class Write>
bool SaveAllOrNothing(const std::string& fileName, Write&& write) {
    std::error_code ec;
    std::string target = fileName;
    if (std::filesystem::is_symlink(target, ec)) {
        const auto real = std::filesystem::canonical(target, ec);
        if (ec) {
            TellNotSaved(fileName, "The settings file is a link whose target cannot be found.");
            return false;
        }
        target = real.string();
    }
    if (StateOf(target) == FileState::Unreadable) {
        // Never replace a file whose content we could not keep.
        TellNotSaved(fileName, "The existing settings file cannot be read.");
        return false;
    }
    std::string reason;
    try {
        TMemIniFile ini(target);
        if (ini.ReadFailed()) {
            TellNotSaved(fileName, "The existing settings file cannot be read.");
            return false;
        }
        write(ini);
        ini.UpdateFile();
        return true;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        // Any other failure is reported like a failed write; the old file stays.
        reason = "Unknown error.";
    }
    TellNotSaved(fileName, reason);
    return false;
}

// The first `count` characters (code points) of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == count) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

void ReadFolderPreview(const TIniFile& ini, bool& showPreview, std::int32_t& thumbnails) {
    showPreview = !ini.ReadBool(kFolderPreview, "HidePreview", false);
    thumbnails = ini.ReadInteger(kFolderPreview, "ShowThumbnails", 0);
}

void WriteFolderPreview(TMemIniFile& ini, bool showPreview, std::int32_t thumbnails) {
    ini.WriteBool(kFolderPreview, "HidePreview", !showPreview);
    ini.WriteInteger(kFolderPreview, "ShowThumbnails", thumbnails);
}

// Reads the keys of one section into the fields a visit names (see VisitGeneralFields and
// VisitRawFields).
struct IniFieldReader {
    const TIniFile& ini;
    const std::string& section;

    void Bool(const char* key, bool& field, bool def) { field = ini.ReadBool(section, key, def); }
    // A flag kept as a 32-bit integer.
    void Flag(const char* key, std::int32_t& field, bool def) {
        field = ini.ReadBool(section, key, def) ? 1 : 0;
    }
    // An integer outside [lo, hi] reads as `def`.
    void Integer(const char* key, std::int32_t& field, std::int32_t def,
                 std::int32_t lo = std::numeric_limits<std::int32_t>::min(),
                 std::int32_t hi = std::numeric_limits<std::int32_t>::max()) {
        const std::int32_t v = ini.ReadInteger(section, key, def);
        field = v < lo || v > hi ? def : v;
    }
    // A float that is missing, bad or does not fit a single reads as `def`.
    void Single(const char* key, float& field, float def) {
        const double v = ini.ReadFloat(section, key, def);
        const bool fits = std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
        field = fits ? static_cast<float>(v) : def;
    }
    // A text cut to its first `maxChars` characters.
    void Text(const char* key, std::string& field, const std::string& def, std::size_t maxChars) {
        field = FirstCharacters(ini.ReadString(section, key, def), maxChars);
    }
    void Tips(const char* key, std::array<bool, kNoviceHintCount>& field) {
        NoviceTipsFromText(ini.ReadString(section, key, ""), field);
    }
};

// Writes the fields a visit names; the defaults it is handed go unused.
struct IniFieldWriter {
    TMemIniFile& ini;
    const std::string& section;

    void Bool(const char* key, bool field, bool) { ini.WriteBool(section, key, field); }
    void Flag(const char* key, std::int32_t field, bool) { ini.WriteBool(section, key, field != 0); }
    void Integer(const char* key, std::int32_t field, std::int32_t, std::int32_t = 0, std::int32_t = 0) {
        ini.WriteInteger(section, key, field);
    }
    void Single(const char* key, float field, float) { ini.WriteFloat(section, key, field); }
    void Text(const char* key, const std::string& field, const std::string&, std::size_t maxChars) {
        ini.WriteString(section, key, FirstCharacters(field, maxChars));
    }
    void Tips(const char* key, const std::array<bool, kNoviceHintCount>& field) {
        ini.WriteString(section, key, NoviceTipsToText(field));
    }
};

// The keys of [General] in the order they are written, each with the value a missing one reads
// as (from `d`). `s` is the record read into or written from.
template <class Visitor, class Settings>
void VisitGeneralFields(Visitor& v, Settings& s, const TGeneralSettings& d) {
    v.Integer("WindowStyle", s.WindowStyle, d.WindowStyle);
    v.Integer("WindowWidth", s.WindowWidth, d.WindowWidth);
    v.Integer("WindowHeight", s.WindowHeight, d.WindowHeight);
    v.Bool("ProgramSounds", s.ProgramSounds, d.ProgramSounds);
    v.Bool("AutoSlide", s.AutoSlide, d.AutoSlide);
    v.Integer("Background", s.Background, d.Background);
    v.Bool("ThumbNailCheckBoxes", s.ThumbNailCheckBoxes, d.ThumbNailCheckBoxes);
    v.Text("CacheDrive", s.CacheDrive, d.CacheDrive, kCacheDriveMaxLength);
    v.Integer("AutoHideMenu", s.AutoHideMenu, d.AutoHideMenu);
    v.Integer("ShowNoviceHints", s.ShowNoviceHints, d.ShowNoviceHints);
    v.Tips("NoviceTipsShown", s.NoviceTipsShown);
    v.Bool("ShowToolTips", s.ShowToolTips, d.ShowToolTips);
    v.Bool("ShowFileProperties", s.ShowFileProperties, d.ShowFileProperties);
    v.Integer("ShowVCRButtons", s.ShowVCRButtons, d.ShowVCRButtons);
    v.Bool("ShowAllTipsOFF", s.ShowAllTipsOFF, d.ShowAllTipsOFF);
}

void ReadGeneral(const TIniFile& ini, TGeneralSettings& s, const TGeneralSettings& d) {
    ReadFolderPreview(ini, s.FolderPreviewShow, s.FolderPreviewThumbnails);
    const std::string section = kGeneral;
    IniFieldReader reader{ini, section};
    VisitGeneralFields(reader, s, d);
}

// These last for one run only, whatever the file holds.
void ApplyRunRules(TGeneralSettings& s) {
    if (s.ShowVCRButtons == 1) s.ShowVCRButtons = 0;
    s.ShowToolTips = true;
    s.ShowFileProperties = true;
    s.ShowAllTipsOFF = false;
}

}  // namespace

// ---- [General] --------------------------------------------------------------------------------

TGeneralSettings DefaultGeneralSettings() {
    TGeneralSettings d;
    d.WindowWidth = static_cast<std::int32_t>(Screen->Width() * 0.75);
    d.WindowHeight = static_cast<std::int32_t>(Screen->Height() * 0.75);
    return d;
}

std::string NoviceTipsToText(const std::array<bool, kNoviceHintCount>& flags) {
    std::string text;
    for (int i = 0; i < kNoviceHintCount; ++i)
        if (flags[static_cast<std::size_t>(i)]) text += std::to_string(i) + ",";
    return text;
}

void NoviceTipsFromText(const std::string& text, std::array<bool, kNoviceHintCount>& flags) {
    flags.fill(false);
    std::size_t start = 0;
    for (std::size_t comma = text.find(',', start); comma != std::string::npos;
         start = comma + 1, comma = text.find(',', start)) {
        const std::int64_t n = TextToInt(std::string_view(text).substr(start, comma - start));
        if (n >= 0 && n < kNoviceHintCount) flags[static_cast<std::size_t>(n)] = true;
    }
}

bool HasSavedWindowSize(const std::string& folder) {
    try {
        const std::string path = FileIn(folder, kSettingsFileName);
        if (!CanRead(path)) return false;
        const TIniFile ini(path);
        return ini.ValueExists("General", "WindowWidth") && ini.ValueExists("General", "WindowHeight");
    } catch (...) {
        return false;
    }
}

bool LoadGeneralSettings(const std::string& folder, TGeneralSettings& settings) {
    const TGeneralSettings defaults = DefaultGeneralSettings();
    try {
        const std::string path = FileIn(folder, kSettingsFileName);
        if (!CanRead(path)) {
            settings = defaults;
            ApplyRunRules(settings);
            return false;
        }
        const TIniFile ini(path);
        ReadGeneral(ini, settings, defaults);
        ApplyRunRules(settings);
        return true;
    } catch (...) {
        // An unreadable settings file reads as false; the caller keeps its defaults.
        return false;
    }
}

bool SaveGeneralSettings(const std::string& folder, const TGeneralSettings& settings) {
    try {
        // The hook may set flags in `settings` (the main window's own record): read them after it.
        if (ReportShownNoviceHintsHook) ReportShownNoviceHintsHook();
        const TGeneralSettings s = settings;
        return SaveAllOrNothing(FileIn(folder, kSettingsFileName), [&](TMemIniFile& ini) {
            WriteFolderPreview(ini, s.FolderPreviewShow, s.FolderPreviewThumbnails);
            const std::string section = kGeneral;
            IniFieldWriter writer{ini, section};
            VisitGeneralFields(writer, s, s);  // a writer has no use for defaults
        });
    } catch (...) {
        // A settings file that cannot be written is reported as false; the old file stays.
        return false;
    }
}

bool ReadInstalledFlag(const std::string& folder) {
    std::int32_t v = 0;
    return IniReadInteger(folder, kGeneral, "Installed", v) && v == 1;
}

void WriteInstalledFlag(const std::string& folder) {
    IniWriteInteger(folder, kGeneral, "Installed", 1);
}

bool ReadDefaultCheckSetting(const std::string& folder) {
    try {
        const std::string path = FileIn(folder, kSettingsFileName);
        if (!CanRead(path)) return false;
        return TIniFile(path).ReadInteger(kGeneral, "DefaultCheck", 1) == 1;
    } catch (...) {
        // An unreadable settings file gives false, as a missing one does.
        return false;
    }
}

void WriteDefaultCheckSetting(const std::string& folder, bool value) {
    IniWriteInteger(folder, kGeneral, "DefaultCheck", value ? 1 : 0);
}

TBorderStyle WindowStyleToBorderStyle(std::int32_t style) {
    return style == 0 ? bsNone : bsSizeable;
}

bool ReadFolderPreviewSettings(const std::string& folder, bool& showPreview, std::int32_t& thumbnails) {
    try {
        const std::string path = FileIn(folder, kSettingsFileName);
        const bool readable = CanRead(path);
        ReadFolderPreview(TIniFile(readable ? path : std::string()), showPreview, thumbnails);
        return readable;
    } catch (...) {
        // An unreadable settings file gives false and leaves the defaults.
        return false;
    }
}

bool WriteFolderPreviewSettings(const std::string& folder, bool showPreview, std::int32_t thumbnails) {
    try {
        return SaveAllOrNothing(FileIn(folder, kSettingsFileName),
                                [&](TMemIniFile& ini) { WriteFolderPreview(ini, showPreview, thumbnails); });
    } catch (...) {
        // A settings file that cannot be written is reported as false; the old file stays.
        return false;
    }
}

// ---- Other sections --------------------------------------------------------------------------

namespace {

template <class Write>
bool IniWrite(const std::string& folder, Write&& write) {
    try {
        const std::string path = FileIn(folder, kSettingsFileName);
        if (IsDriveNotReady(path)) return false;
        TIniFile ini(path);
        write(ini);
        return true;
    } catch (...) {
        // A settings file that cannot be written is reported as false.
        return false;
    }
}

template <class Read>
bool IniRead(const std::string& folder, Read&& read) {
    try {
        const std::string path = FileIn(folder, kSettingsFileName);
        if (!CanRead(path)) return false;
        const TIniFile ini(path);
        read(ini);
        return true;
    } catch (...) {
        // An unreadable settings file gives false; the caller keeps its values.
        return false;
    }
}

}  // namespace

bool IniWriteInteger(const std::string& folder, const std::string& section, const std::string& key,
                     std::int32_t value) {
    return IniWrite(folder, [&](TIniFile& ini) { ini.WriteInteger(section, key, value); });
}

bool IniWriteFloat(const std::string& folder, const std::string& section, const std::string& key,
                   double value) {
    return IniWrite(folder, [&](TIniFile& ini) { ini.WriteFloat(section, key, value); });
}

bool IniWriteBool(const std::string& folder, const std::string& section, const std::string& key, bool value) {
    return IniWrite(folder, [&](TIniFile& ini) { ini.WriteBool(section, key, value); });
}

bool IniReadInteger(const std::string& folder, const std::string& section, const std::string& key,
                    std::int32_t& value) {
    value = 0;
    return IniRead(folder, [&](const TIniFile& ini) { value = ini.ReadInteger(section, key, 0); });
}

bool IniReadFloat(const std::string& folder, const std::string& section, const std::string& key,
                  double& value) {
    value = 0;
    return IniRead(folder, [&](const TIniFile& ini) {
        const double v = ini.ReadFloat(section, key, 0);
        value = std::isfinite(v) ? v : 0;
    });
}

bool IniReadBool(const std::string& folder, const std::string& section, const std::string& key, bool& value) {
    value = true;
    return IniRead(folder, [&](const TIniFile& ini) { value = ini.ReadBool(section, key, false); });
}

// ---- "Tolvaro_RAW.ini" -----------------------------------------------------------------------

std::string RawSettingsSection(const std::string& cameraKey) {
    std::string section;
    for (std::size_t i = 0; i < cameraKey.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(cameraKey[i]);
        if ((c & 0xC0) == 0x80) continue;  // the rest of a multi-byte character: one blank for it
        const bool keep = c == ' ' || c == ',' || c == '-' || c == '/' || c == '_' ||
                          (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        section += keep ? static_cast<char>(c) : ' ';
    }
    return section;
}

std::string RawSettingsFolder() {
    return GetTempFolder();
}

bool DeleteRawSettingsFile(const std::string& folder) {
    const std::string path = FileIn(folder, kRawSettingsFileName);
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

namespace {

// The keys of a camera's section in the order they are written, each with the value a missing
// or bad one reads as; the ranges keep the integers the RAW development takes as indexes valid.
// `s` is the record read into or written from.
template <class Visitor, class Settings>
void VisitRawFields(Visitor& v, Settings& s) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const TRawSettings& d = DefaultRawSettings;
    v.Flag("UseCustom", s.UseCustom, false);
    v.Single("GammaValue", s.GammaValue, d.GammaValue);
    v.Single("BrightValue", s.BrightValue, d.BrightValue);
    v.Single("BrightAddedValue", s.BrightAddedValue, d.BrightAddedValue);
    v.Single("ContrastValue", s.ContrastValue, d.ContrastValue);
    v.Integer("RGB_ColorSpace", s.RGB_ColorSpace, d.RGB_ColorSpace, 0, 5);
    v.Integer("NR", s.NR, d.NR, 0, kMax);
    v.Integer("Highlights", s.Highlights, d.Highlights, 0, 9);
    v.Flag("NoAutoBrightness", s.NoAutoBrightness, d.NoAutoBrightness != 0);
    v.Flag("SetBlackPoint", s.SetBlackPoint, false);
    v.Integer("BlackPoint", s.BlackPoint, d.BlackPoint);
    v.Integer("ColorBalance", s.ColorBalance, 1, 0, 3);
    v.Single("ScaleR", s.ScaleR, 0);
    v.Single("ScaleG", s.ScaleG, 0);
    v.Single("ScaleB", s.ScaleB, 0);
    v.Single("ScaleG2", s.ScaleG2, 0);
}

}  // namespace

bool LoadRawSettings(const std::string& folder, const std::string& cameraKey, TRawSettings& settings) {
    try {
        const std::string path = FileIn(folder, kRawSettingsFileName);
        const bool readable = CanRead(path);
        const TIniFile ini(readable ? path : std::string());
        const std::string sec = RawSettingsSection(cameraKey);
        IniFieldReader reader{ini, sec};
        VisitRawFields(reader, settings);
        return readable;
    } catch (...) {
        // An unreadable RAW settings file gives false and leaves the defaults.
        return false;
    }
}

bool SaveRawSettings(const std::string& folder, const std::string& cameraKey, const TRawSettings& s) {
    try {
        const std::string sec = RawSettingsSection(cameraKey);
        return SaveAllOrNothing(FileIn(folder, kRawSettingsFileName), [&](TMemIniFile& ini) {
            IniFieldWriter writer{ini, sec};
            VisitRawFields(writer, s);
        });
    } catch (...) {
        // A RAW settings file that cannot be written is reported as false; the old file stays.
        return false;
    }
}

// ---- Autorun and the start medium ------------------------------------------------------------

namespace {

// "Autorun.INF" in StartFolder as it is spelled there; empty when there is none.
std::string AutorunFile() {
    const std::string folder =
        IncludeTrailingPathDelimiter(StartFolder.empty() ? GetCurrentFolder("./") : StartFolder);
    if (IsDriveNotReady(folder)) return {};
    const std::string exact = folder + "Autorun.INF";
    if (StateOf(exact) == FileState::Readable) return exact;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (SameText(name, "Autorun.INF") && StateOf(folder + name) == FileState::Readable)
            return folder + name;
    }
    return {};
}

}  // namespace

std::int32_t ReadAutorunDelaySeconds() {
    try {
        const std::string path = AutorunFile();
        return path.empty() ? 5 : TIniFile(path).ReadInteger("Zarnell", "DelaySeconds", 5);
    } catch (...) {
        // An unreadable autorun file gives the default delay.
        return 5;
    }
}

bool ReadAutorunAutoPlay() {
    try {
        const std::string path = AutorunFile();
        return path.empty() || TIniFile(path).ReadInteger("Zarnell", "AutoPlay", 1) == 1;
    } catch (...) {
        // An unreadable autorun file gives the default (play).
        return true;
    }
}

bool IsRemovableOrCDPath(const std::string& path) {
    try {
        std::error_code ec;
        auto full = std::filesystem::absolute(path.empty() ? std::string(".") : path, ec);
        if (ec) return false;
        const auto real = std::filesystem::weakly_canonical(full, ec);
        if (!ec) full = real;
        const auto mounts = os::ReadMountTable();
        const os::MountEntry* mount = os::FindMountHolding(mounts, full.string());
        if (!mount) return false;
        const os::DriveKind kind = os::ClassifyMount(*mount);
        return kind == os::DriveKind::Removable || kind == os::DriveKind::CDRom;
    } catch (...) {
        // A mount table that cannot be read means "not removable".
        return false;
    }
}

bool IsRunningFromRemovableMedia() {
    return IsRemovableOrCDPath(StartFolder.empty() ? GetCurrentFolder("./") : StartFolder);
}

}  // namespace core
