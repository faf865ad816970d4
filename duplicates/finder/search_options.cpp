// search_options.cpp — the search options' captions and rules, and the appearance-options check.
#include "duplicates/finder/search_options.h"

#include "core/base/text_helpers.h"

namespace duplicates {

// Indexed with the numeric value of TSearchScope, so the order must follow the enumerators. An
// entry left out would compile and leave a null pointer at the end.
const std::array<const char*, kScopeCount> kScopeCaptions = {
    "Current Folder",  "Current Drive",   "All Local Drives", "All Drives (local,network)",
    "Specific Drives", "Specific Folder", "My Documents"};
// WriteHead picks the report's "Searching by" text from here with the value of TSearchHow, so both
// orders must stay the same.
const std::array<const char*, kHowCount> kHowCaptions = {
    "Name/Date/Time/Size Duplicates (Quick)", "Date/Time/Size Duplicates (Quick)",
    "Images Appearing Duplicate (Slower)", "EXACT copies of each other (Slower)"};
const std::array<const char*, kClosenessCount> kClosenessCaptions = {"Exact Match", "Close Match  (Best)",
                                                                     "Loose Match"};

std::string CurrentDriveCaption(const std::string& drive) {
    return "Current Drive (" + drive + ")";
}

bool SubFoldersEnabled(TSearchScope where) {
    return where == TSearchScope::CurrentFolder || where == TSearchScope::SpecificFolder;
}

bool SearchesSubFolders(const TSearchOptions& options) {
    // An unchecked box counts only where it can be changed: with SubFolders false, CurrentFolder
    // gives false but MyDocuments still gives true.
    return !SubFoldersEnabled(options.Where) || options.SubFolders;
}

bool ScopeShowsFolder(TSearchScope where) {
    return where == TSearchScope::CurrentFolder || where == TSearchScope::SpecificFolder ||
           where == TSearchScope::MyDocuments;
}

TDuplicateSearchOptions FingerprintSearchOptions(const TSearchOptions& o) {
    TDuplicateSearchOptions f;
    // Every method but ExactCopies maps to Appearance, the quick ones too; TRun::Search handles
    // those before it gets here.
    f.Method = o.How == TSearchHow::ExactCopies ? TSearchMethod::ExactCopies : TSearchMethod::Appearance;
    f.Closeness = o.Closeness;
    f.Flags = {.Brightness = o.MatchBright,
               .Grey = o.WrongTint,
               .RotatedOnly = o.OnlyRotated,
               .CloseDimensions = o.CloseSize};
    f.UseExclusions = o.UseExclusions;
    f.CompareTagged = o.CompareTagged;
    // Despite their names, ExactNames and ExactTimes being true lets names and dates differ; they
    // are passed on without being inverted.
    f.NamesMayDiffer = o.ExactNames;
    f.DatesMayDiffer = o.ExactTimes;
    f.SearchMovies = o.ExactMovies;
    f.ExifOnly = o.ExactExif;
    f.LargeOnly = o.ExactLarge;
    return f;
}

bool WarnAboutAppearanceOptions(std::optional<std::size_t> fileCount, TSearchOptions& options,
                                const TFinderPrompts& prompts) {
    if (options.How != TSearchHow::Appearance || options.Closeness != kExactMatch) return true;
    if (!options.MatchBright && !options.WrongTint) return true;
    // Without a dialog slot, Ask answers with the last button, here 2, so the options stay as they
    // are.
    const int answer = prompts.Ask(
        "\"How Close To Match\" is improper",
        "The \"How Close To Match\" option has a setting that is undesirable.",
        "You SHOULD CHANGE to \"CLOSE Match\", because \"EXACT Match\" will have trouble finding:\r\r"
        "   1. B&W iamges matching with color images\r   2. Similar images of slightly different tints",
        kSearchBoxInformation, {"+&Choose CLOSE", "-&Leave EXACT"});
    if (answer == 1) {
        // Changes the caller's record. TRun::Collect relies on this: it ignores the answer and
        // searches on with the new closeness.
        options.Closeness = kCloseMatch;
        return false;
    }
    // Reached only when "Exact Match" stays; a caller without a file count gets no message.
    if (options.WrongTint && fileCount)
        prompts.Message(
            "When searching lots of files (" + core::IntToText(static_cast<std::int64_t>(*fileCount)) +
                "), the (Allow Wrong Coloring) option can introduce some false DUPS.\r\r"
                "Typically, you would use this option to find images that would NOT be found otherwise. Once "
                "you have delete the dups you don't want anymore, then you don't need to use this option "
                "again for the same set of files being search.",
            kSearchBoxInformation);
    return true;
}

}  // namespace duplicates
