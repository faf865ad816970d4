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
#include <optional>
#include <utility>

#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "core/base/text_helpers.h"
#include "platform/os/mounts.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/base/sysutils.h"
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular ? FileState::Readable : FileState::Unreadable;
}

// The whole content of a readable file; nothing for one that cannot be read.
std::optional<std::string> ReadWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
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

// Writes a group of keys all or nothing: `write` works on a copy of the file made beside it,
// and the copy replaces the file only when every write went in. The copy keeps the file's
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
    std::string old;
    mode_t mode = 0666;
    const FileState state = StateOf(target);
    if (state == FileState::Unreadable) {
        // Never replace a file whose content we could not keep.
        TellNotSaved(fileName, "The existing settings file cannot be read.");
        return false;
    }
    if (state == FileState::Readable) {
        auto bytes = ReadWhole(target);
        struct stat st {};
        if (!bytes || ::stat(target.c_str(), &st) != 0) {
            TellNotSaved(fileName, "The existing settings file cannot be read.");
            return false;
        }
        old = std::move(*bytes);
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::string temp = target + ".~saveXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        TellNotSaved(fileName, SystemErrorText(errno));
        return false;
    }
    ::close(fd);
    std::string reason;
    bool ok = true;
    try {
        WriteFileAtomically(temp, old);
        if (::chmod(temp.c_str(), mode) != 0) throw EWriteError(SystemErrorText(errno));
        TIniFile ini(temp);
        write(ini);
        if (::rename(temp.c_str(), target.c_str()) != 0) throw EWriteError(SystemErrorText(errno));
    } catch (const std::exception& e) {
        ok = false;
        reason = e.what();
    } catch (...) {
        ok = false;
        reason = "Unknown error.";
    }
    if (!ok) {
        ::unlink(temp.c_str());
        TellNotSaved(fileName, reason);
        return false;
    }
    const std::string dir = ExtractFilePath(target);
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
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

void WriteFolderPreview(TIniFile& ini, bool showPreview, std::int32_t thumbnails) {
    ini.WriteBool(kFolderPreview, "HidePreview", !showPreview);
    ini.WriteInteger(kFolderPreview, "ShowThumbnails", thumbnails);
}

void ReadGeneral(const TIniFile& ini, TGeneralSettings& s, const TGeneralSettings& d) {
    ReadFolderPreview(ini, s.FolderPreviewShow, s.FolderPreviewThumbnails);
    s.WindowStyle = ini.ReadInteger(kGeneral, "WindowStyle", d.WindowStyle);
    s.WindowWidth = ini.ReadInteger(kGeneral, "WindowWidth", d.WindowWidth);
    s.WindowHeight = ini.ReadInteger(kGeneral, "WindowHeight", d.WindowHeight);
    s.ProgramSounds = ini.ReadBool(kGeneral, "ProgramSounds", d.ProgramSounds);
    s.AutoSlide = ini.ReadBool(kGeneral, "AutoSlide", d.AutoSlide);
    s.Background = ini.ReadInteger(kGeneral, "Background", d.Background);
    s.ThumbNailCheckBoxes = ini.ReadBool(kGeneral, "ThumbNailCheckBoxes", d.ThumbNailCheckBoxes);
    s.CacheDrive =
        FirstCharacters(ini.ReadString(kGeneral, "CacheDrive", d.CacheDrive), kCacheDriveMaxLength);
    s.AutoHideMenu = ini.ReadInteger(kGeneral, "AutoHideMenu", d.AutoHideMenu);
    NoviceTipsFromText(ini.ReadString(kGeneral, "NoviceTipsShown", ""), s.NoviceTipsShown);
    s.ShowNoviceHints = ini.ReadInteger(kGeneral, "ShowNoviceHints", d.ShowNoviceHints);
    s.ShowToolTips = ini.ReadBool(kGeneral, "ShowToolTips", d.ShowToolTips);
    s.ShowFileProperties = ini.ReadBool(kGeneral, "ShowFileProperties", d.ShowFileProperties);
    s.ShowVCRButtons = ini.ReadInteger(kGeneral, "ShowVCRButtons", d.ShowVCRButtons);
    s.ShowAllTipsOFF = ini.ReadBool(kGeneral, "ShowAllTipsOFF", d.ShowAllTipsOFF);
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

bool LoadGeneralSettings(const std::string& folder, TGeneralSettings& settings) {
    const TGeneralSettings defaults = DefaultGeneralSettings();
    try {
        const std::string path = FileIn(folder, kSettingsFileName);
        if (IsDriveNotReady(path) || StateOf(path) == FileState::Unreadable) {
            settings = defaults;
            ApplyRunRules(settings);
            return false;
        }
        const TIniFile ini(path);
        ReadGeneral(ini, settings, defaults);
        ApplyRunRules(settings);
        return true;
    } catch (...) {
        return false;
    }
}

bool SaveGeneralSettings(const std::string& folder, const TGeneralSettings& settings) {
    try {
        // The hook may set flags in `settings` (the main window's own record): read them after it.
        if (ReportShownNoviceHintsHook) ReportShownNoviceHintsHook();
        const TGeneralSettings s = settings;
        return SaveAllOrNothing(FileIn(folder, kSettingsFileName), [&](TIniFile& ini) {
            WriteFolderPreview(ini, s.FolderPreviewShow, s.FolderPreviewThumbnails);
            ini.WriteInteger(kGeneral, "WindowStyle", s.WindowStyle);
            ini.WriteInteger(kGeneral, "WindowWidth", s.WindowWidth);
            ini.WriteInteger(kGeneral, "WindowHeight", s.WindowHeight);
            ini.WriteBool(kGeneral, "ProgramSounds", s.ProgramSounds);
            ini.WriteBool(kGeneral, "AutoSlide", s.AutoSlide);
            ini.WriteInteger(kGeneral, "Background", s.Background);
            ini.WriteBool(kGeneral, "ThumbNailCheckBoxes", s.ThumbNailCheckBoxes);
            ini.WriteString(kGeneral, "CacheDrive", FirstCharacters(s.CacheDrive, kCacheDriveMaxLength));
            ini.WriteInteger(kGeneral, "AutoHideMenu", s.AutoHideMenu);
            ini.WriteInteger(kGeneral, "ShowNoviceHints", s.ShowNoviceHints);
            ini.WriteString(kGeneral, "NoviceTipsShown", NoviceTipsToText(s.NoviceTipsShown));
            ini.WriteBool(kGeneral, "ShowToolTips", s.ShowToolTips);
            ini.WriteBool(kGeneral, "ShowFileProperties", s.ShowFileProperties);
            ini.WriteInteger(kGeneral, "ShowVCRButtons", s.ShowVCRButtons);
            ini.WriteBool(kGeneral, "ShowAllTipsOFF", s.ShowAllTipsOFF);
        });
    } catch (...) {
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
        if (IsDriveNotReady(path) || StateOf(path) == FileState::Unreadable) return false;
        return TIniFile(path).ReadInteger(kGeneral, "DefaultCheck", 1) == 1;
    } catch (...) {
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
        const bool readable = !IsDriveNotReady(path) && StateOf(path) != FileState::Unreadable;
        ReadFolderPreview(TIniFile(readable ? path : std::string()), showPreview, thumbnails);
        return readable;
    } catch (...) {
        return false;
    }
}

bool WriteFolderPreviewSettings(const std::string& folder, bool showPreview, std::int32_t thumbnails) {
    try {
        return SaveAllOrNothing(FileIn(folder, kSettingsFileName),
                                [&](TIniFile& ini) { WriteFolderPreview(ini, showPreview, thumbnails); });
    } catch (...) {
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
        return false;
    }
}

template <class Read>
bool IniRead(const std::string& folder, Read&& read) {
    try {
        const std::string path = FileIn(folder, kSettingsFileName);
        if (IsDriveNotReady(path) || StateOf(path) == FileState::Unreadable) return false;
        const TIniFile ini(path);
        read(ini);
        return true;
    } catch (...) {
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

bool DeleteRawSettingsFile(const std::string& folder) {
    const std::string path = FileIn(folder, kRawSettingsFileName);
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

namespace {

// A float value of the file, or `def` when it is missing, bad or does not fit a single.
float ReadSingle(const TIniFile& ini, const std::string& section, const char* key, float def) {
    const double v = ini.ReadFloat(section, key, def);
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return def;
    return static_cast<float>(v);
}

// An integer that the RAW development takes as an index: outside [lo, hi] gives `def`.
std::int32_t ReadInRange(const TIniFile& ini, const std::string& section, const char* key, std::int32_t def,
                         std::int32_t lo, std::int32_t hi) {
    const std::int32_t v = ini.ReadInteger(section, key, def);
    return v < lo || v > hi ? def : v;
}

void ReadRaw(const TIniFile& ini, const std::string& sec, TRawSettings& s) {
    const TRawSettings& d = DefaultRawSettings;
    s.UseCustom = ini.ReadBool(sec, "UseCustom", false) ? 1 : 0;
    s.GammaValue = ReadSingle(ini, sec, "GammaValue", d.GammaValue);
    s.BrightValue = ReadSingle(ini, sec, "BrightValue", d.BrightValue);
    s.BrightAddedValue = ReadSingle(ini, sec, "BrightAddedValue", d.BrightAddedValue);
    s.ContrastValue = ReadSingle(ini, sec, "ContrastValue", d.ContrastValue);
    s.RGB_ColorSpace = ReadInRange(ini, sec, "RGB_ColorSpace", d.RGB_ColorSpace, 0, 5);
    s.NR = ReadInRange(ini, sec, "NR", d.NR, 0, std::numeric_limits<std::int32_t>::max());
    s.Highlights = ReadInRange(ini, sec, "Highlights", d.Highlights, 0, 9);
    s.NoAutoBrightness = ini.ReadBool(sec, "NoAutoBrightness", d.NoAutoBrightness != 0) ? 1 : 0;
    s.SetBlackPoint = ini.ReadBool(sec, "SetBlackPoint", false) ? 1 : 0;
    s.BlackPoint = ini.ReadInteger(sec, "BlackPoint", d.BlackPoint);
    s.ColorBalance = ReadInRange(ini, sec, "ColorBalance", 1, 0, 3);
    s.ScaleR = ReadSingle(ini, sec, "ScaleR", 0);
    s.ScaleG = ReadSingle(ini, sec, "ScaleG", 0);
    s.ScaleB = ReadSingle(ini, sec, "ScaleB", 0);
    s.ScaleG2 = ReadSingle(ini, sec, "ScaleG2", 0);
}

}  // namespace

bool LoadRawSettings(const std::string& folder, const std::string& cameraKey, TRawSettings& settings) {
    try {
        const std::string path = FileIn(folder, kRawSettingsFileName);
        const bool readable = !IsDriveNotReady(path) && StateOf(path) != FileState::Unreadable;
        ReadRaw(TIniFile(readable ? path : std::string()), RawSettingsSection(cameraKey), settings);
        return readable;
    } catch (...) {
        return false;
    }
}

bool SaveRawSettings(const std::string& folder, const std::string& cameraKey, const TRawSettings& s) {
    try {
        const std::string sec = RawSettingsSection(cameraKey);
        return SaveAllOrNothing(FileIn(folder, kRawSettingsFileName), [&](TIniFile& ini) {
            ini.WriteBool(sec, "UseCustom", s.UseCustom != 0);
            ini.WriteFloat(sec, "GammaValue", s.GammaValue);
            ini.WriteFloat(sec, "BrightValue", s.BrightValue);
            ini.WriteFloat(sec, "BrightAddedValue", s.BrightAddedValue);
            ini.WriteFloat(sec, "ContrastValue", s.ContrastValue);
            ini.WriteInteger(sec, "RGB_ColorSpace", s.RGB_ColorSpace);
            ini.WriteInteger(sec, "NR", s.NR);
            ini.WriteInteger(sec, "Highlights", s.Highlights);
            ini.WriteBool(sec, "NoAutoBrightness", s.NoAutoBrightness != 0);
            ini.WriteBool(sec, "SetBlackPoint", s.SetBlackPoint != 0);
            ini.WriteInteger(sec, "BlackPoint", s.BlackPoint);
            ini.WriteInteger(sec, "ColorBalance", s.ColorBalance);
            ini.WriteFloat(sec, "ScaleR", s.ScaleR);
            ini.WriteFloat(sec, "ScaleG", s.ScaleG);
            ini.WriteFloat(sec, "ScaleB", s.ScaleB);
            ini.WriteFloat(sec, "ScaleG2", s.ScaleG2);
        });
    } catch (...) {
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
        return 5;
    }
}

bool ReadAutorunAutoPlay() {
    try {
        const std::string path = AutorunFile();
        return path.empty() || TIniFile(path).ReadInteger("Zarnell", "AutoPlay", 1) == 1;
    } catch (...) {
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
        return false;
    }
}

bool IsRunningFromRemovableMedia() {
    return IsRemovableOrCDPath(StartFolder.empty() ? GetCurrentFolder("./") : StartFolder);
}

}  // namespace core
