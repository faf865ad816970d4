// companions.cpp — text comments, voice memos, the folder-listing cache and folder music.
#include "core/files/companions.h"

#include <algorithm>
#include <exception>

#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/shell_links.h"
#include "core/base/text_helpers.h"
#include "core/services/file_kinds.h"
#include "platform/os/file_queries.h"
#include "platform/os/file_search.h"
#include "platform/os/processes.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/sysutils.h"

namespace core {

namespace {

// Folds only ASCII a-z, and compares the folded bytes as unsigned, so non-ASCII bytes sort after
// ASCII. Names differing only in ASCII case are neither less nor greater, and FindInCache relies
// on that to gather every spelling of a name in one range.
bool LessNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
}

// `candidate` names the file `wanted` names: the same text, or the same apart from the case of
// the extension.
bool SameCompanion(std::string_view wanted, std::string_view candidate) {
    if (wanted == candidate) return true;
    if (wanted.size() != candidate.size()) return false;
    const std::string ext = SafeExtractFileExt(wanted);
    // For "a.jpg.txt" the extension is ".txt" and the stem is the first 5 characters. The stem
    // must match exactly, so "a.jpg.TXT" is accepted but "A.jpg.txt" is not.
    const std::size_t stem = wanted.size() - ext.size();
    return wanted.substr(0, stem) == candidate.substr(0, stem) &&
           UpperCase(wanted.substr(stem)) == UpperCase(candidate.substr(stem));
}

// The real name of a file named `wanted` up to the case of its extension; empty when none.
std::string FindOnDisk(const std::string& wanted) {
    if (wanted.empty()) return {};
    // The exact spelling is tried first, so it wins when several spellings exist side by side.
    if (FileExists(wanted)) return wanted;
    const std::string name = SafeExtractFileName(wanted);
    // A "*" or "?" in a Linux name is part of it: no pattern search for such names.
    if (name.find_first_of("*?") != std::string::npos) return {};
    // A short extension of ASCII letters has few spellings: each is asked for by name, which
    // spares reading the whole of a large folder for a file that is not there. The search below
    // would find one of these same names.
    const std::string ext = SafeExtractFileExt(name);
    const std::size_t stem = wanted.size() - ext.size();
    // Positions within the full name of the extension's letters. The loop starts at 1 to skip the
    // dot, and digits are left out because they have no case.
    std::vector<std::size_t> letters;
    // The limit of 5 counts the dot, so there are at most four letters and 16 spellings to ask
    // for.
    bool askByName = ext.size() > 1 && ext.size() <= 5;
    for (std::size_t i = 1; askByName && i < ext.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(ext[i]);
        // The spelling loop can vary only ASCII letters, so an extension with other characters
        // goes to the directory search.
        if (c >= 0x80) askByName = false;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters.push_back(stem + i);
    }
    if (askByName) {
        std::string spelling = wanted;
        // Each bit of the mask sets the case of one letter. ".txt" has three letters and so 8
        // masks: 0 gives ".txt", 1 gives ".Txt", 7 gives ".TXT". The first hit is returned, so a
        // lower-case spelling is preferred to an upper-case one.
        for (std::uint32_t mask = 0; mask < (1u << letters.size()); ++mask) {
            for (std::size_t k = 0; k < letters.size(); ++k) {
                const char c = wanted[letters[k]];
                const char upper = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
                const char lower = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
                spelling[letters[k]] = (mask >> k) & 1 ? upper : lower;
            }
            if (spelling != wanted && FileExists(spelling)) return spelling;
        }
        return {};
    }
    TSearchRec rec;
    constexpr int kMask = os::faReadOnly | os::faHidden | os::faSysFile | os::faArchive;
    std::string found;
    // Reached when the extension is missing, is a bare dot, is longer than four characters after
    // the dot, or is not ASCII. The search is closed only if it was opened, and the break on a
    // match still passes through FindClose.
    if (core::FindFirst(wanted, kMask, rec) == 0) {
        do {
            if (!(rec.Attr & os::faDirectory) && SameCompanion(name, rec.Name)) {
                found = SafeExtractFilePath(wanted) + rec.Name;
                break;
            }
        } while (os::FindNext(rec) == 0);
        os::FindClose(rec);
    }
    return found;
}

// Holds the full names of one folder at a time. A lookup is answered from here only if its folder
// equals `folder`, so that field and `names` must change together.
struct FolderListingCache {
    bool on = false;
    std::string folder;
    std::uint32_t tick = 0;
    std::vector<std::string> names;  // sorted without regard to case
    int listings = 0;
};

FolderListingCache& Cache() {
    static FolderListingCache cache;
    return cache;
}

// Needs `names` sorted in an order that agrees with LessNoCase. The exact pass comes first because
// "a.TXT" sorts before "a.txt": a single pass asking for "a.txt" would stop at the wrong file.
std::string FindInCache(const std::string& wanted) {
    auto& c = Cache();
    auto range =
        std::equal_range(c.names.begin(), c.names.end(), wanted,
                         [](const std::string& a, const std::string& b) { return LessNoCase(a, b); });
    for (auto it = range.first; it != range.second; ++it)
        if (*it == wanted) return *it;
    for (auto it = range.first; it != range.second; ++it)
        if (SameCompanion(wanted, *it)) return *it;
    return {};
}

}  // namespace

// ---- Text comments ----

std::string FindTextCommentFile(const std::string& file) {
    if (file.empty()) return {};
    return FindFileCached(file + ".txt");
}

// Reads the disk directly, bypassing the listing cache. A font name of "?" and a size of 0 mean
// that no tag was found; they are set before anything can fail, so they also stand after an early
// return.
void LoadTextComment(const std::string& fileIn, TStrings& lines, std::string& fontName, int& fontSize) {
    lines.Clear();
    fontName = "?";
    fontSize = 0;
    try {
        std::string file = fileIn;
        ResolveIfShortcut(file, 2);
        if (file.empty()) return;
        const std::string comment = FindOnDisk(file + ".txt");
        if (comment.empty()) return;
        TStringList text;
        text.LoadFromFile(comment);
        for (int i = 0; i < text.Count(); ++i) lines.Add(text[i]);
        int i = 0;
        // The index moves on only past a line that is kept. Deleting a tag line brings the next
        // one to the same index, which must be examined too. If a tag is repeated, the last one
        // wins.
        while (i < lines.Count()) {
            const std::string line = lines[i];
            const std::string upper = UpperCase(line);
            const bool font = upper.find("[COMMENTFONT=") != std::string::npos;
            const bool size = upper.find("[COMMENTSIZE=") != std::string::npos;
            if (!font && !size) {
                ++i;
                continue;
            }
            // The value always starts at the 14th character, wherever the tag stands.
            if (font) fontName = line.size() >= 14 ? line.substr(13, 1) : std::string();
            // Both tags are 13 characters long, so index 13 is the first after a tag that opens
            // the line. "[COMMENTSIZE=12]" hands "12]" to TextToInt, while the font tag keeps just
            // one character.
            if (size)
                fontSize = static_cast<int>(TextToInt(line.size() >= 14 ? line.substr(13) : std::string()));
            lines.Delete(i);
        }
    } catch (const std::exception&) {
        // What was read stays.
    }
}

// ---- Voice memos ----

void GetVoiceMemoNames(const std::string& file, std::string& name1, std::string& name2, std::string& name3) {
    name1 = GetVoiceMemoName(file, 1);
    name2 = GetVoiceMemoName(file, 2);
    name3 = GetVoiceMemoName(file, 3);
}

// The order 1, 2, 3 is the priority when a file has several memos. memoName receives the spelling
// found, whose extension case may differ from the one built. The result is 0, with memoName empty,
// when there is none.
int FindVoiceMemoStyle(const std::string& file, std::string& memoName) {
    RefreshFolderListingCache(file);
    for (int style = 1; style <= 3; ++style) {
        const std::string found = FindFileCached(GetVoiceMemoName(file, style));
        if (!found.empty()) {
            memoName = found;
            return style;
        }
    }
    memoName.clear();
    return 0;
}

// With the flag set, memoName may name a file that does not exist, so a non-empty name alone does
// not prove there is a memo.
void FindVoiceMemoFile(const std::string& file, bool useStyle1WhenNone, std::string& memoName) {
    if (FindVoiceMemoStyle(file, memoName) == 0 && useStyle1WhenNone) memoName = GetVoiceMemoName(file, 1);
}

// `memo` must be the spelling found on disk, since it is compared exactly with what each other
// picture's lookup returns. The folder and the names are read from the disk, not from the cache.
std::vector<std::string> OtherVoiceMemoOwners(const std::string& photo, const std::string& memo) {
    std::vector<std::string> owners;
    if (memo.empty()) return owners;
    // A memo under the photo's own full name is the photo's alone.
    if (SameCompanion(GetVoiceMemoName(photo, 1), memo)) return owners;
    const std::string folder = SafeExtractFilePath(photo);
    TStringList files;
    AddFolderFilesToList(folder, files, false, false);
    for (int i = 0; i < files.Count(); ++i) {
        const std::string other = files[i];
        if (other == photo || !HasSupportedImageExtension(other) || IsMovieFile(other)) continue;
        // Only a picture whose own look-up ends at this memo claims it.
        std::string found;
        // Follows the priority of FindVoiceMemoStyle: a picture with a style 1 memo of its own
        // stops there and does not claim a shared memo of a later style.
        for (int style = 1; style <= 3 && found.empty(); ++style)
            found = FindOnDisk(GetVoiceMemoName(other, style));
        if (found == memo) owners.push_back(other);
    }
    return owners;
}

// Expects at least one owner; with an empty list the sentence would end without a name.
std::string SharedVoiceMemoNotice(const std::string& memo, const std::vector<std::string>& owners) {
    std::string text =
        "The voice memo " + SafeExtractFileName(memo) + " was left in place: it also belongs to ";
    for (std::size_t i = 0; i < owners.size(); ++i) {
        if (i) text += ", ";
        text += SafeExtractFileName(owners[i]);
    }
    return text + ".";
}

void DescribeFileCompanions(const std::string& file, std::string& fileName, std::string& voiceName,
                            std::string& text, bool& hasCompanions, bool& voiceNamedAfterFile,
                            std::string& commentName) {
    // One refresh serves both the memo and the comment lookups below.
    RefreshFolderListingCache(file);
    hasCompanions = false;
    voiceNamedAfterFile = false;
    fileName = SafeExtractFileName(file);
    std::string memo;
    FindVoiceMemoFile(file, false, memo);
    voiceName = SafeExtractFileName(memo);
    voiceNamedAfterFile =
        !voiceName.empty() && UpperCase(voiceName).find(UpperCase(fileName)) != std::string::npos;
    const std::string comment = FindFileCached(file + ".txt");
    commentName = comment.empty() ? std::string() : SafeExtractFileName(comment);
    text = "          (File)  -  " + fileName + "\r";
    if (!commentName.empty()) {
        text += "          (Comments)  -  " + commentName + "\r";
        hasCompanions = true;
    }
    if (!voiceName.empty()) {
        text += "          (Voice)  -  " + voiceName + "\r";
        hasCompanions = true;
    }
    text += "\r";
}

// ---- The folder-listing cache ----

void EnableFolderListingCache(bool on) {
    auto& c = Cache();
    c.on = on;
    // Forgetting the folder makes the next refresh after switching on read again, even within the
    // cache's time limit.
    if (!on) {
        c.folder.clear();
        c.names.clear();
    }
}

void RefreshFolderListingCache(const std::string& file) {
    auto& c = Cache();
    if (!c.on) return;
    const std::string folder = AddTrailingBackslash(SafeExtractFilePath(file));
    const std::uint32_t now = GetTickCount();
    // The listing is reused only for the same folder and while it is young enough.
    if (folder == c.folder && TickDiff(c.tick, now) <= kFolderListingCacheMs) return;
    TStringList files;
    AddFolderFilesToList(folder, files, false, false);
    c.names = files.ToVector();
    // Names equal but for case are ordered by their bytes. This keeps the sort compatible with
    // LessNoCase and gives RenameInFolderListingCache one definite place to insert.
    std::sort(c.names.begin(), c.names.end(), [](const std::string& a, const std::string& b) {
        return LessNoCase(a, b) || (!LessNoCase(b, a) && a < b);
    });
    c.folder = folder;
    c.tick = now;
    ++c.listings;
}

// Inside the cached folder a miss is final and the disk is not asked, so a file created since the
// listing stays unseen until a refresh. This function does not check the listing's age; callers
// refresh first.
std::string FindFileCached(const std::string& name) {
    if (Cache().on) {
        // Names outside the cached folder are asked of the disk.
        if (AddTrailingBackslash(SafeExtractFilePath(name)) == Cache().folder) return FindInCache(name);
    }
    if (IsDriveNotReady(SafeExtractFilePath(name))) return {};
    return FindOnDisk(name);
}

bool FileExistsCached(const std::string& name) {
    return !FindFileCached(name).empty();
}

// Keeps the listing usable after a rename without reading the folder again. If the old name is not
// listed, the new one is not added either.
void RenameInFolderListingCache(const std::string& oldName, const std::string& newName) {
    auto& c = Cache();
    auto it = std::find(c.names.begin(), c.names.end(), oldName);
    if (it == c.names.end()) return;
    c.names.erase(it);
    auto less = [](const std::string& a, const std::string& b) {
        return LessNoCase(a, b) || (!LessNoCase(b, a) && a < b);
    };
    // Inserted at its sorted place, because FindInCache uses a binary search.
    c.names.insert(std::upper_bound(c.names.begin(), c.names.end(), newName, less), newName);
}

int FolderListingCacheListings() {
    return Cache().listings;
}

// ---- Folder music ----

std::string MakeNumberedFileName(const std::string& templateName, const std::string& folder, int n) {
    // The last character of the base name is replaced by the number: "tune1.mid" with n = 3 gives
    // "tune3.mid". `folder` must already end with its separator.
    const std::string base = SafeExtractBaseName(templateName);
    return folder + (base.empty() ? base : base.substr(0, base.size() - 1)) + std::to_string(n) +
           SafeExtractFileExt(templateName);
}

// Only the last digit counts, so "tune12.mid" gives 2. A result of 0 means either no final digit
// or a final 0.
int NumberOfNumberedFile(const std::string& file) {
    const std::string base = SafeExtractBaseName(file);
    if (base.empty() || base.back() < '0' || base.back() > '9') return 0;
    return base.back() - '0';
}

std::int64_t TotalSizeOfNumberedFiles(const std::string& folder, const std::string& templateName) {
    std::int64_t total = 0;
    // A gap in the numbering does not end the count; missing files simply add nothing.
    for (int n = 1; n <= 9; ++n) {
        const std::string found =
            FindOnDisk(MakeNumberedFileName(templateName, AddTrailingBackslash(folder), n));
        if (!found.empty()) total += std::max<std::int64_t>(0, os::FileSizeOf(found));
    }
    return total;
}

std::int64_t TotalSizeOfNumberedFilesKB(const std::string& folder, const std::string& templateName) {
    // Rounds to the nearest KB: 1535 bytes give 1, 1536 give 2, and a total under 512 gives 0.
    return (TotalSizeOfNumberedFiles(folder, templateName) + 512) / 1024;
}

std::int64_t ProgramSoundFilesSizeKB(const std::string& folder, const std::string& musicName) {
    return TotalSizeOfNumberedFilesKB(folder, musicName);
}

bool ExploreFolder(const std::string& folder) {
    // A single-character path such as "/" is kept whole, since removing its separator would leave
    // nothing to open.
    const std::string path = folder.size() > 1 ? RemoveTrailingBackslash(folder) : folder;
    return os::OpenDocument(path);
}

}  // namespace core
