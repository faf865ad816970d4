// search_options.h — the options of a duplicate search as one plain record that both the wizard and
// the finder window show (each copies it into its controls and back), the captions of the two
// radio groups, the rules that tie options together, and the check of the appearance options that
// the wizard and the search run share (WarnAboutAppearanceOptions).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "duplicates/search/fingerprint_search.h"

namespace duplicates {

// "Where to search", in the order of its items.
enum class TSearchScope {
    CurrentFolder = 0,
    CurrentDrive = 1,
    AllLocalDrives = 2,
    AllDrives = 3,
    SpecificDrives = 4,
    SpecificFolder = 5,
    MyDocuments = 6
};
// "How to search", in the order of its items.
enum class TSearchHow { NameDateSize = 0, DateSize = 1, Appearance = 2, ExactCopies = 3 };

inline constexpr int kScopeCount = 7, kHowCount = 4, kClosenessCount = 3;
extern const std::array<const char*, kScopeCount> kScopeCaptions;
extern const std::array<const char*, kHowCount> kHowCaptions;
extern const std::array<const char*, kClosenessCount> kClosenessCaptions;
// "Current Drive (" + drive + ")", the second scope item as the finder shows it.
std::string CurrentDriveCaption(const std::string& drive);

struct TSearchOptions {
    TSearchScope Where = TSearchScope::CurrentFolder;  // RGWhere
    bool SubFolders = true;                            // CBSubFolders
    std::string CustomFolder;                          // ESelected
    std::vector<std::string> Drives;                   // CBDrivesList
    bool UseExclusions = false;                        // CBExclude
    bool CompareTagged = false;                        // CBTagged
    TSearchHow How = TSearchHow::NameDateSize;         // RGHow
    int Closeness = kCloseMatch;                       // RGCloseNess
    bool MatchBright = true;                           // CBMatchBright
    bool WrongTint = false;                            // CBWrongTint
    bool CloseSize = false;                            // CBSize
    bool OnlyRotated = false;                          // CBOnlyRotated
    bool ExactNames = true;                            // CBExactNames
    bool ExactTimes = true;                            // CBExactTimes
    bool ExactMovies = true;                           // CBExactMovies
    bool ExactExif = true;                             // CBExactExif
    bool ExactLarge = true;                            // CBExactLarge
    bool operator==(const TSearchOptions&) const = default;
};

// "Search Sub-Folders too" can be changed only for the current and the specific folder.
bool SubFoldersEnabled(TSearchScope where);
// Sub-folders are searched when the box is enabled and checked, or when it is disabled.
bool SearchesSubFolders(const TSearchOptions& options);
// Whether the scope names one folder the report shows beside its caption.
bool ScopeShowsFolder(TSearchScope where);
// The fingerprint search's options for the appearance and exact methods.
TDuplicateSearchOptions FingerprintSearchOptions(const TSearchOptions& options);

// The question dialog and the message box, as the finder's logic reaches them.
struct TFinderPrompts {
    // ShowMultiAsk → the 1-based button. Unset: the last button.
    std::function<int(const std::string& caption, const std::string& shortText, const std::string& longText,
                      int dlgType, const std::vector<std::string>& buttons)>
        ShowMultiAsk;
    // A message box with OK. Unset: not shown.
    std::function<void(const std::string& text, int dlgType)> ShowMessage;

    int Ask(const std::string& caption, const std::string& shortText, const std::string& longText, int type,
            const std::vector<std::string>& buttons) const {
        return ShowMultiAsk ? ShowMultiAsk(caption, shortText, longText, type, buttons)
                            : static_cast<int>(buttons.size());
    }
    void Message(const std::string& text, int type) const {
        if (ShowMessage) ShowMessage(text, type);
    }
};
inline constexpr int kSearchBoxConfirmation = 3;

// Only for the appearance method with "Exact Match" and brightness or wrong colouring on: offers
// "Close Match" (chosen: Closeness becomes Close Match and the answer is false); then, with wrong
// colouring on and a file count given, tells about the false matches it can bring. True when the
// options may stay as they are.
bool WarnAboutAppearanceOptions(std::optional<std::size_t> fileCount, TSearchOptions& options,
                                const TFinderPrompts& prompts);

// The message shown when "Specific Folder" names a folder that does not exist.
inline constexpr const char* kMissingCustomFolderText =
    "You have entered a \"Specific Folder\" that does NOT exists. You will not find any duplicates...\r\r"
    "Please click the \"Custom Folder\" button to select a valid folder.";

}  // namespace duplicates
