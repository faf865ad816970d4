// text_comments.h — the text comments of photos as the main window keeps them: writing and
// deleting a photo's ".txt" companion, merging an imported comment with the old one, the import
// of comments from a CSV file or from the file names (which rows may be written, what is counted,
// the report), the export to a CSV file, and the search through the comments of a files list.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mainwindow {

// ---- One photo's comment ----

enum class CommentWrite { Saved, Deleted, Failed };

// The text, its line breaks made CR LF and trimmed, becomes the photo's comment (the file's
// "[COMMENTFONT=" and "[COMMENTSIZE=" lines kept); an empty text deletes the comment file (a
// write-protected one is made writable and deleted once more). The file is replaced atomically.
CommentWrite WriteTextComment(const std::string& photo, const std::string& text);
// The comment text of a photo (its lines joined by CR LF, without the font lines); "" when none.
std::string ReadTextComment(const std::string& photo);

// ---- Import ----

// The insertion methods, as the question numbers them.
enum class CommentMerge { Replace = 1, Insert = 2, Add = 3 };
// Replace: the imported text; Insert: imported + " - " + old; Add: old + " - " + imported; each
// part trimmed, and one part alone when the other is empty.
std::string MergeComment(CommentMerge merge, std::string_view oldText, std::string_view imported);
// The comment the file-name import gives a file: its name without the extension.
std::string CommentFromFileName(std::string_view fileName);

// The scopes of the import: 1 tagged files of the current folder, 2 every file of the current
// folder, 3 any file anywhere.
inline constexpr int kScopeTagged = 1, kScopeCurrentFolder = 2, kScopeAnyFolder = 3;

// One entry of the files list.
struct CommentListEntry {
    std::string name;      // as listed (a shortcut keeps its ".lnk" name)
    bool checked = false;  // tagged
};

// Where an imported row's file is and whether the scope of the import takes it (the comment and the
// notes-record imports apply the same rule).
struct ImportRowPlace {
    std::string folder;    // with "/"; the current folder for a row found as a listed shortcut's target
    std::string path;      // as the row names it (the current folder when it names none)
    std::string resolved;  // a shortcut resolved
    int listIndex = -1;    // its files-list entry, -1 when none
    bool inCurrentFolder = false;
};
class ImportFileScope {
public:
    // `currentFolder` ends in "/"; the shortcuts of the list are resolved once here.
    ImportFileScope(std::string currentFolder, std::vector<CommentListEntry> files, int scope,
                    std::function<std::string(const std::string&)> resolve);
    ImportRowPlace Place(const std::string& fileName) const;
    // Scope 1 takes tagged entries of the current folder, 2 any file of the current folder, 3 every file.
    bool Takes(const ImportRowPlace& place) const;
    int Scope() const { return scope_; }
    const std::string& CurrentFolder() const { return folder_; }

private:
    std::string folder_;
    std::vector<CommentListEntry> files_;
    std::vector<std::pair<std::string, std::size_t>> shortcutTargets_;  // target, list index
    int scope_;
    std::function<std::string(const std::string&)> resolve_;
};

// The case rules of the import's field assignment: 0 unchanged, 1 lower case, 2 capitalised words.
std::string ApplyImportCase(const std::string& text, int rule);

// What the import reads from the disk (tests give their own).
struct CommentImportPorts {
    // The target of a ".lnk" path, or the path itself when it is none (or cannot be read).
    std::function<std::string(const std::string& path)> resolve;
    std::function<bool(const std::string& path)> fileExists;
    std::function<std::string(const std::string& photo)> readComment;
    std::function<CommentWrite(const std::string& photo, const std::string& text)> writeComment;
    // Whether the path names a picture or movie the program shows.
    std::function<bool(const std::string& path)> isSupportedPicture;
};
CommentImportPorts DiskCommentImportPorts();

struct CommentImportCounts {
    int imported = 0;
    int fromCurrentFolder = 0;
    int fromOtherFolders = 0;
    std::set<std::string> folders;         // upper case
    std::vector<std::string> failedFiles;  // rows whose comment could not be written
};

class CommentImporter {
public:
    // `currentFolder` ends in "/"; the shortcuts of the list are resolved once here.
    CommentImporter(std::string currentFolder, std::vector<CommentListEntry> files, CommentMerge merge,
                    int scope, CommentImportPorts ports);
    // One row: a file name (with or without folder) and its comment. True when it was usable and
    // written (or its comment deleted).
    bool Row(const std::string& fileName, const std::string& comment);
    const CommentImportCounts& Counts() const { return counts_; }
    int Scope() const { return scope_.Scope(); }

private:
    CommentImportPorts ports_;
    ImportFileScope scope_;
    CommentMerge merge_;
    CommentImportCounts counts_;
};

// The report after the import (scopes 1 and 2 the short one, else the long one), with the rows
// whose comment could not be written named at the end.
std::string CommentImportReport(int scope, const CommentImportCounts& counts, int filesInList,
                                int checkedCount);

// The fields of a comments CSV as the field-assignment window maps them: a column (-1 none or
// blank data) and a case rule (0 unchanged, 1 lower case, 2 capitalised words) for each.
struct CommentCsvMapping {
    int fileNameColumn = 0, commentColumn = 1;
    int fileNameCase = 0, commentCase = 0;
};
// The fields of one CSV record (the notes CSV's field rules).
std::vector<std::string> SplitCommentCsvRecord(std::string record);
// The file name and comment of a record after the mapping and its case rules.
void MapCommentCsvRecord(const std::vector<std::string>& fields, const CommentCsvMapping& mapping,
                         std::string& fileName, std::string& comment);
// Whether a file name carries a folder part.
bool HasFolderPart(std::string_view fileName);

// ---- Export ----

// The header line and one file's line (path with shortcuts resolved, its comment), each without
// the final CR LF; keepLineBreaks is the "Standard" choice.
std::string CommentsCsvHeader();
std::string CommentsCsvLine(const std::string& path, std::string comment, bool keepLineBreaks);

// ---- Search ----

// Case-blind: the comment's text contains the search text; an empty search text never matches.
bool CommentContains(std::string_view comment, std::string_view searchText);
// The entries of the list (in order) whose comment in `folder` contains the text.
std::vector<std::string> SearchComments(const std::string& folder, const std::vector<std::string>& entries,
                                        const std::string& searchText,
                                        const std::function<std::string(const std::string&)>& readComment);

}  // namespace mainwindow
