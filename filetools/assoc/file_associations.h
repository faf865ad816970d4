// file_associations.h — the program's file-type associations: which picture and movie types a
// double-click in the file manager opens with this program, made so and given back again.
//
// A type here is an extension of the supported-files mask; what the desktop associates is its
// MIME type (shared-mime-info), so ".JPG", ".JPE", ".JPEG" and ".JFIF" are one type. The program
// is the desktop entry "Tolvaro69.Class.desktop" in the user's applications folder, naming only
// the types it is the default of (the desktop offers an entry for every type it names), or, for
// an installed program, the entry installed with it, which the user's never shadows; the defaults
// are the [Default Applications] lines of the user's mimeapps.list. A default that is not ours is
// kept in the registry store (…\Tolvaro1.0\OldExt\OLD_ + extension) before ours replaces it, and
// comes back when the type is given back.
//
// The window's rules of the Vista class (version class 7) stay: there, reading also marks the
// types that are ours already, and applying only makes ticked types ours.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "filetools/assoc/mime_apps.h"

namespace filetools {

inline constexpr const char* kAssocClassName = "Tolvaro69.Class";
inline constexpr const char* kAssocDesktopId = "Tolvaro69.Class.desktop";
inline constexpr const char* kAssocDisplayName = "K7 - Tolvaro";
inline constexpr const char* kSavedValuesKey = "\\Software\\Brontel\\Tolvaro1.0\\OldExt\\";
inline constexpr std::size_t kTypeNamesRoom = 201;
// The desktop entry installed with the program (PREFIX/share/applications/), named after the
// program's application id, as are its icons and its AppStream metainfo.
inline constexpr const char* kInstalledAppId = "com.brontel.K7Tolvaro";
inline constexpr const char* kInstalledDesktopId = "com.brontel.K7Tolvaro.desktop";

// The upper-cased extension with the merges of related extensions (".JPEG" -> ".JPG" …). Only
// upper-case text merges.
std::string MergedTypeName(std::string_view extension);
// The entries of a ";"-separated mask, each without its leading "*", in the mask's order.
std::vector<std::string> TypeListFromMask(std::string_view mask);
// The MIME type the system gives files of this extension; empty when it knows none.
std::string MimeTypeOfExtension(std::string_view extension);
// The registry-store key that keeps the default an extension had before ours.
std::string SavedValuesKeyOf(std::string_view extension);

// Our desktop entry: Name "K7 - Tolvaro", Exec the executable (quoted where needed) and %f,
// MimeType the types given.
std::string ProgramDesktopEntryText(const std::string& executable, const std::vector<std::string>& mimeTypes);
// The installed entry: Exec "zarnell %F" (found on the PATH), the icon of the theme, every type
// the program opens.
std::string InstalledDesktopEntryText(const std::string& icon, const std::vector<std::string>& mimeTypes);
// The installed entry's file when `executable` was installed with it (the entry lies in
// <executable's folder>/../share/applications/ and the desktop finds it in its applications
// folders, and the program its Exec names on the PATH is `executable`); empty for a program
// run from its build folder or another copy.
std::string InstalledEntryOf(const TXdgPlaces& places, const std::string& executable);

struct TAssocEntry {
    std::string extension;  // ".JPG"
    std::string mimeType;   // "image/jpeg"
    bool checked = false;
    bool defaultAlready = false;  // Vista class: ours when read
};

// What could not be written, for the message after an apply.
struct TAssocFailure {
    bool failed = false;
    std::string file;
    std::string reason;
};
struct TAssocFailureMessage {
    std::string caption, shortText, longText;
};
TAssocFailureMessage AssociationFailureMessage(const TAssocFailure& failure);

class TFileAssociations {
public:
    struct Setup {
        TXdgPlaces places;
        std::string executable;  // the running program
        int versionClass = 5;
    };
    explicit TFileAssociations(Setup setup);

    // The type list from the supported-files mask; extensions the system has no MIME type for
    // cannot be associated and are left out. TypeNames start as the merged names.
    void FillTypeList(std::string_view supportedMask);
    // Sets the check marks (and on the Vista class the default-already marks) from the defaults
    // in force now; each entry's type name becomes its MIME type.
    void ReadAssociations();
    // Makes every ticked type ours and gives every unticked type that is ours back (on the
    // Vista class unticked types are left alone). Nothing is changed on disk when a file cannot
    // be written; the failure says which.
    TAssocFailure ApplyAssociations();
    // Tells the desktop that the entries changed: update-desktop-database on our folder, when
    // it is installed.
    void NotifyAssociationsChanged() const;
    // Removes our desktop entry (the uninstall, after every type was given back).
    bool RemoveProgramEntry() const;

    bool IsVistaClass() const { return setup_.versionClass == 7; }
    // The desktop entry the defaults name: the installed one when the running program came with
    // it (the user's own entry is then never written), else the user's own.
    bool UsesInstalledEntry() const { return usesInstalledEntry_; }
    std::string EntryId() const { return UsesInstalledEntry() ? kInstalledDesktopId : kAssocDesktopId; }
    bool IsOurs(const std::string& mimeType) const;
    std::string ProgramEntryPath() const { return setup_.places.UserApplications() + kAssocDesktopId; }
    const TXdgPlaces& Places() const { return setup_.places; }

    std::vector<TAssocEntry> Entries;
    std::vector<std::string> TypeNames;
    // Set by the uninstall: no failure message.
    bool Quiet = false;

private:
    bool WriteProgramEntry(const std::vector<std::string>& mimeTypes, TAssocFailure& failure) const;

    bool IsOurId(const std::string& id) const;

    Setup setup_;
    bool usesInstalledEntry_ = false;
};

}  // namespace filetools
