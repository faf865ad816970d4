// file_associations.cpp — reading, applying and announcing the program's file-type associations.
#include "filetools/assoc/file_associations.h"

#include <sys/stat.h>

#include <QMimeDatabase>
#include <QString>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <utility>

#include "platform/os/desktop_entry.h"
#include "platform/os/path_tools.h"
#include "platform/os/processes.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/registry.h"

namespace filetools {

namespace {

struct Merge {
    const char* from;
    const char* to;
};
constexpr Merge kMerges[] = {
    {".WMF", ".EMF"},  {".FLC", ".FLI"},   {".JFIF", ".JPG"}, {".JPE", ".JPG"},
    {".JPEG", ".JPG"}, {".MID", ".MIDI"},  {".MPE", ".MPG"},  {".MPEG", ".MPG"},
    {".MP2", ".MP3"},  {".TARGA", ".TGA"}, {".TIFF", ".TIF"}, {".PSD", ".PDD"},
};

// The default a type had before ours, as the registry store keeps it ("" when none).
std::string ReadSavedDefault(const std::string& extension) {
    try {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (!reg.OpenKeyReadOnly(SavedValuesKeyOf(extension))) return {};
        return reg.ReadString("");
    } catch (...) {
        // An unreadable store keeps nothing.
        return {};
    }
}

// Keeps `value` as the saved default of the extension; an empty value removes the saved key.
void WriteSavedDefault(const std::string& extension, const std::string& value) {
    try {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (value.empty()) {
            reg.DeleteKey(SavedValuesKeyOf(extension));
        } else if (reg.OpenKey(SavedValuesKeyOf(extension), true)) {
            reg.WriteString("", value);
            reg.CloseKey();
        }
    } catch (...) {
        // Registry errors are swallowed: the association itself is already written.
    }
}

// Replaces a file of the user's with new text. A file without the owner's write permission is
// the user's wish that it stays as it is, and is not replaced.
bool ReplaceUserFile(const std::string& path, const std::string& text, TAssocFailure& failure) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) {
        failure = {true, path, "The file is read-only."};
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    try {
        WriteFileAtomically(path, text);
        return true;
    } catch (const Exception& e) {
        failure = {true, path, e.Message};
    } catch (const std::exception& e) {
        failure = {true, path, e.what()};
    }
    return false;
}

std::vector<std::string> Without(std::vector<std::string> ids, const std::string& id) {
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    return ids;
}

// Without either of our entries.
std::vector<std::string> WithoutOurs(std::vector<std::string> ids, const std::string& id) {
    return Without(Without(std::move(ids), id), kAssocDesktopId);
}

}  // namespace

std::string MergedTypeName(std::string_view extension) {
    for (const Merge& m : kMerges)
        if (extension == m.from) return m.to;
    return os::AsciiUpper(extension);
}

std::vector<std::string> TypeListFromMask(std::string_view mask) {
    std::vector<std::string> out;
    while (!mask.empty()) {
        const auto semi = mask.find(';');
        std::string_view item = mask.substr(0, semi);
        if (!item.empty() && item.front() == '*') item.remove_prefix(1);
        if (!item.empty()) out.emplace_back(item);
        if (semi == std::string_view::npos) break;
        mask.remove_prefix(semi + 1);
    }
    return out;
}

std::string MimeTypeOfExtension(std::string_view extension) {
    if (extension.size() < 2 || extension.front() != '.') return {};
    static const QMimeDatabase database;
    const QString name =
        QStringLiteral("file") + QString::fromUtf8(extension.data(), extension.size()).toLower();
    const QList<QMimeType> types = database.mimeTypesForFileName(name);
    for (const QMimeType& t : types)
        if (t.isValid() && t.name() != QLatin1String("application/octet-stream"))
            return t.name().toStdString();
    return {};
}

std::string SavedValuesKeyOf(std::string_view extension) {
    return std::string(kSavedValuesKey) + "OLD_" + std::string(extension);
}

std::string ProgramDesktopEntryText(const std::string& executable,
                                    const std::vector<std::string>& mimeTypes) {
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + os::EscapeDesktopValue(kAssocDisplayName) + "\n";
    text += "Comment=View, edit and organise photos\n";
    text += "Exec=" + os::EscapeDesktopValue(os::BuildExecLine(executable, {}) + " %f") + "\n";
    text += "Terminal=false\nCategories=Graphics;Viewer;\n";
    if (!mimeTypes.empty()) text += "MimeType=" + JoinDesktopIdList(mimeTypes) + "\n";
    return text;
}

std::string InstalledDesktopEntryText(const std::string& icon, const std::vector<std::string>& mimeTypes) {
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + os::EscapeDesktopValue(kAssocDisplayName) + "\n";
    text += "GenericName=Photo Viewer\n";
    text += "Comment=View, edit and organise photos, other images and movie clips\n";
    text += "Icon=" + os::EscapeDesktopValue(icon) + "\n";
    text += "TryExec=zarnell\nExec=zarnell %F\n";
    text += "Terminal=false\nCategories=Graphics;Viewer;Photography;\n";
    text += "Keywords=photo;picture;image;viewer;slide show;\n";
    if (!mimeTypes.empty()) text += "MimeType=" + JoinDesktopIdList(mimeTypes) + "\n";
    return text;
}

std::string InstalledEntryOf(const TXdgPlaces& places, const std::string& executable) {
    const std::string found = FindDesktopEntryFile(places, kInstalledDesktopId);
    if (found.empty() || executable.empty()) return {};
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path beside =
        fs::path(executable).parent_path() / ".." / "share" / "applications" / kInstalledDesktopId;
    const fs::path a = fs::canonical(beside, ec);
    if (ec) return {};
    const fs::path b = fs::canonical(found, ec);
    if (ec || a != b) return {};
    // The entry starts the program its Exec names, found on the PATH: it must be this one.
    if (!fs::exists(executable, ec)) return {};
    return os::SameProgram(os::ProgramOfEntryFile(found), executable) ? found : std::string{};
}

TAssocFailureMessage AssociationFailureMessage(const TAssocFailure& failure) {
    TAssocFailureMessage m;
    m.caption = "File associations not changed...";
    m.shortText = "Your file type associations could not be changed.";
    m.longText = "The file in question could not be written:\r\r            " + failure.file + "\r\r" +
                 failure.reason +
                 "\r\rPlease make sure that you may write to this file and to its folder, and try again.";
    return m;
}

TFileAssociations::TFileAssociations(Setup setup)
    : setup_(std::move(setup)),
      usesInstalledEntry_(!InstalledEntryOf(setup_.places, setup_.executable).empty()) {}

bool TFileAssociations::IsOurId(const std::string& id) const {
    // An installed program takes over the defaults its user's own entry held before.
    return id == EntryId() || (UsesInstalledEntry() && id == kAssocDesktopId);
}

void TFileAssociations::FillTypeList(std::string_view supportedMask) {
    Entries.clear();
    TypeNames.clear();
    std::vector<std::string> extensions = TypeListFromMask(supportedMask);
    if (extensions.size() > kTypeNamesRoom) extensions.resize(kTypeNamesRoom);
    std::vector<std::string> types;
    for (const std::string& extension : extensions) types.push_back(MimeTypeOfExtension(extension));
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        const std::string name = MergedTypeName(extensions[i]);
        // An extension the MIME database does not know takes the type of one it merges with
        // (".JFIF" is a ".JPG", ".PDD" a ".PSD").
        for (std::size_t j = 0; types[i].empty() && j < extensions.size(); ++j)
            if (MergedTypeName(extensions[j]) == name) types[i] = types[j];
        if (types[i].empty()) continue;
        Entries.push_back({extensions[i], types[i]});
        TypeNames.push_back(name);
    }
}

bool TFileAssociations::IsOurs(const std::string& mimeType) const {
    return !mimeType.empty() && IsOurId(DefaultApplicationOf(setup_.places, mimeType));
}

void TFileAssociations::ReadAssociations() {
    TypeNames.resize(Entries.size());
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        TAssocEntry& e = Entries[i];
        e.checked = IsOurs(e.mimeType);
        e.defaultAlready = IsVistaClass() && e.checked;
        TypeNames[i] = e.mimeType;
    }
}

bool TFileAssociations::WriteProgramEntry(const std::vector<std::string>& mimeTypes,
                                          TAssocFailure& failure) const {
    const std::string text = ProgramDesktopEntryText(setup_.executable, mimeTypes);
    std::string old;
    if (os::ReadWholeFile(ProgramEntryPath(), old, 1u << 20) && old == text) return true;
    return ReplaceUserFile(ProgramEntryPath(), text, failure);
}

TAssocFailure TFileAssociations::ApplyAssociations() {
    TAssocFailure failure;
    const std::string listPath = setup_.places.UserMimeAppsList();
    bool missing = false;
    const std::optional<std::string> content = ReadWholeFile(listPath, missing);
    if (!content && !missing) {
        failure = {true, listPath, "The file cannot be read."};
        return failure;
    }
    TMimeAppsText list(content ? *content : std::string());

    std::vector<std::pair<std::string, std::string>> saves;  // extension, default kept ("" = none)
    std::vector<std::string> ours;  // the types we are the default of afterwards, in list order
    std::set<std::string> done;
    for (const TAssocEntry& e : Entries) {
        if (!done.insert(e.mimeType).second) continue;
        std::vector<const TAssocEntry*> sameType;
        for (const TAssocEntry& s : Entries)
            if (s.mimeType == e.mimeType) sameType.push_back(&s);
        const std::optional<std::string> value = list.Get(kDefaultApplicationsGroup, e.mimeType);
        std::vector<std::string> ids = value ? SplitDesktopIdList(*value) : std::vector<std::string>{};
        const std::string ourId = EntryId();
        const bool oursFirst = !ids.empty() && IsOurId(ids.front());
        if (e.checked) {
            ours.push_back(e.mimeType);
            if (oursFirst && ids.front() == ourId) continue;
            if (!oursFirst)
                for (const TAssocEntry* s : sameType)
                    if (s->checked) saves.emplace_back(s->extension, value.value_or(std::string()));
            // The old defaults stay behind ours: should our entry go, they are in force again.
            ids = WithoutOurs(std::move(ids), ourId);
            ids.insert(ids.begin(), ourId);
            list.Set(kDefaultApplicationsGroup, e.mimeType, JoinDesktopIdList(ids));
        } else if (!IsVistaClass() && oursFirst) {
            std::vector<std::string> saved;
            for (const TAssocEntry* s : sameType) {
                saved = WithoutOurs(SplitDesktopIdList(ReadSavedDefault(s->extension)), ourId);
                if (!saved.empty()) break;
            }
            for (const TAssocEntry* s : sameType) saves.emplace_back(s->extension, std::string());
            if (saved.empty()) saved = WithoutOurs(std::move(ids), ourId);
            if (saved.empty())
                list.Remove(kDefaultApplicationsGroup, e.mimeType);
            else
                list.Set(kDefaultApplicationsGroup, e.mimeType, JoinDesktopIdList(saved));
        } else if (oursFirst) {
            ours.push_back(e.mimeType);  // the Vista class leaves unticked types as they are
            if (ids.front() != ourId) {
                ids = WithoutOurs(std::move(ids), ourId);
                ids.insert(ids.begin(), ourId);
                list.Set(kDefaultApplicationsGroup, e.mimeType, JoinDesktopIdList(ids));
            }
        }
    }

    // Our entry names exactly the types we are the default of: the desktop's own caches
    // (mimeinfo.cache) offer an entry for every type it names, also where no list chose it.
    std::string oldEntry;
    const bool hadEntry = os::ReadWholeFile(ProgramEntryPath(), oldEntry, 1u << 20);
    if (UsesInstalledEntry()) {
        // The installed entry names every type already; our own would only shadow it.
        if (list.Changed() && !ReplaceUserFile(listPath, list.Text(), failure)) return failure;
        if (hadEntry) RemoveProgramEntry();
        for (const auto& [extension, value] : saves) WriteSavedDefault(extension, value);
        return failure;
    }
    if ((!ours.empty() || hadEntry) && !WriteProgramEntry(ours, failure)) {
        // A default may only name an entry that is there.
        if (!ours.empty() && !DesktopEntryInstalled(setup_.places, kAssocDesktopId)) return failure;
        failure = {};
    }
    if (list.Changed() && !ReplaceUserFile(listPath, list.Text(), failure)) {
        if (hadEntry) {
            TAssocFailure ignored;
            ReplaceUserFile(ProgramEntryPath(), oldEntry, ignored);
        } else {
            RemoveProgramEntry();
        }
        return failure;
    }
    // The saved defaults change only with the list they belong to.
    for (const auto& [extension, value] : saves) WriteSavedDefault(extension, value);
    return failure;
}

void TFileAssociations::NotifyAssociationsChanged() const {
    struct stat st {};
    const std::string folder = setup_.places.UserApplications();
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    os::ProcessOptions options;
    options.timeout = std::chrono::seconds(20);
    options.killOnTimeout = true;
    // Not installed, or failing: the desktop reads the entries again on its own, only later.
    os::RunProgramAndWait("update-desktop-database", {folder}, options);
}

bool TFileAssociations::RemoveProgramEntry() const {
    std::error_code ec;
    return std::filesystem::remove(ProgramEntryPath(), ec) && !ec;
}

}  // namespace filetools
