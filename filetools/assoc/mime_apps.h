// mime_apps.h — the freedesktop default-application files: the text of a mimeapps.list edited
// line by line (every line we do not change stays byte for byte, comments and foreign groups
// included), the search order of those files, and the default application of a MIME type.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace filetools {

inline constexpr const char* kDefaultApplicationsGroup = "Default Applications";

// One mimeapps.list (or any desktop-style key file) held as its lines.
class TMimeAppsText {
public:
    TMimeAppsText() = default;
    explicit TMimeAppsText(std::string_view text);

    // The value of `key` in `group` (the first such line), without surrounding blanks; nothing
    // when the group or the key is missing.
    std::optional<std::string> Get(std::string_view group, std::string_view key) const;
    // Sets the first line of `key` in `group`, or adds one after the group's last entry; a
    // missing group is added at the end.
    void Set(std::string_view group, std::string_view key, std::string_view value);
    // Removes the first line of `key` in `group`; false when there was none.
    bool Remove(std::string_view group, std::string_view key);

    std::string Text() const;
    bool Changed() const { return changed_; }

private:
    struct Range {
        std::size_t header = 0;  // the group's header line
        std::size_t end = 0;     // one past its last line
    };
    std::optional<Range> FindGroup(std::string_view group) const;
    std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const;
    std::string LineEnd() const;

    std::vector<std::string> lines_;  // each with its own line ending, the last maybe without
    bool changed_ = false;
};

// A list value ("a.desktop;b.desktop;") as its entries, and back.
std::vector<std::string> SplitDesktopIdList(std::string_view value);
std::string JoinDesktopIdList(const std::vector<std::string>& ids);

// The XDG folders the files are looked up in, each with a final "/".
struct TXdgPlaces {
    std::string configHome;
    std::vector<std::string> configDirs;
    std::string dataHome;
    std::vector<std::string> dataDirs;
    // The current desktops, lower-cased, most wanted first ($XDG_CURRENT_DESKTOP).
    std::vector<std::string> desktops;

    // From the environment, with the standard fall-backs for unset variables.
    static TXdgPlaces FromEnvironment();

    // The user's own list, which the program writes.
    std::string UserMimeAppsList() const { return configHome + "mimeapps.list"; }
    // The folder of the user's desktop entries.
    std::string UserApplications() const { return dataHome + "applications/"; }
    // Every mimeapps.list in the order a lookup reads them: for each folder the desktop-specific
    // lists first, then the plain one; configuration folders before the applications folders.
    std::vector<std::string> MimeAppsLookupOrder() const;
    // The applications folders, user's first.
    std::vector<std::string> ApplicationFolders() const;
};

// True when a desktop entry of this id is installed in one of the applications folders (an id
// "vendor-name.desktop" may also live as "vendor/name.desktop").
bool DesktopEntryInstalled(const TXdgPlaces& places, const std::string& desktopId);
// The file of that installed entry, the first in the applications folders' order; empty when
// none is installed.
std::string FindDesktopEntryFile(const TXdgPlaces& places, const std::string& desktopId);

// The default application of a MIME type: the first installed entry of the first list that
// names one. Empty when no list does.
std::string DefaultApplicationOf(const TXdgPlaces& places, const std::string& mimeType);

}  // namespace filetools
