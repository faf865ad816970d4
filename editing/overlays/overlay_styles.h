// overlay_styles.h — overlay sets saved under a style name as the section "Overlays_" + name of
// "Tolvaro.ini", the two built-in styles "<Defaults>" and "<Business Cards>", style names, and
// the search for a logo file that moved with its style.
#pragma once

#include <string>
#include <vector>

#include "editing/overlays/overlay_record.h"

namespace editing {

inline constexpr const char* kDefaultsStyle = "<Defaults>";
inline constexpr const char* kBusinessCardsStyle = "<Business Cards>";
inline constexpr const char* kOverlayStylePrefix = "Overlays_";

// The settings file the styles live in: os::SettingsFolder() + "Tolvaro.ini".
std::string OverlayStyleFile();

class TOverlayStyleStore {
public:
    explicit TOverlayStyleStore(std::string iniFile);
    const std::string& FileName() const { return file_; }

    // The saved names (the sections whose first nine characters are "Overlays_" in any case,
    // without that prefix, sorted once) after "<Defaults>" and "<Business Cards>".
    std::vector<std::string> StyleNames() const;
    bool Exists(const std::string& name) const;
    // "ArrayCount" of a saved style (0 when there is none).
    int OverlayCount(const std::string& name) const;

    // Erases the section and writes every key; false on any failure.
    bool Save(const std::string& name, const TAAdjustText& set) const;
    // Appends the style's overlays to `set`: "<Business Cards>" from the built-in set, any other
    // name from its keys (missing keys take the record's load defaults, every overlay comes in
    // relative); the set takes the style's base size. False on any failure (the overlays
    // appended before it stay).
    bool Append(const std::string& name, TAAdjustText& set) const;
    void Remove(const std::string& name) const;

private:
    std::string file_;
};

// Not empty, and only digits, ASCII letters and "_".
bool IsValidStyleName(const std::string& name);
// The five overlays of "<Business Cards>" appended, with its base size 1114 x 614.
void AppendBusinessCards(TAAdjustText& set);

// The first existing file of: the stored path, the path relative to the start folder, the start
// folder with the path's file name, and the data folder's "BusinessCards/" with the file name.
// Empty when none exists (a drive that is not ready answers at once).
std::string ResolveLogoFile(const std::string& path, const std::string& startFolder,
                            const std::string& dataFolder);

// The text of "_SText" (lines as one comma text) and back (lines joined with CR LF).
std::string OverlayTextToCommaText(const std::string& text);
std::string OverlayTextFromCommaText(const std::string& value);

}  // namespace editing
