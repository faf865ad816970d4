// text_comments.cpp — writing, merging, importing, exporting and searching text comments.
//
// Paths are compared as the file system compares them (exactly): two folders whose names differ
// only in case are two folders here.
#include "mainwindow/model/text_comments.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/base/shell_links.h"
#include "core/base/text_helpers.h"
#include "core/files/companions.h"
#include "core/services/file_kinds.h"
#include "database/tools/notes_csv.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/sysutils.h"

namespace mainwindow {

namespace {

// The match is exact in case and only at the start of a line; the rest of the line is not looked
// at.
bool IsFontLine(std::string_view line) {
    return line.starts_with("[COMMENTFONT=") || line.starts_with("[COMMENTSIZE=");
}

// Lines ending in CR LF, the whole trimmed (what a string list makes of a memo's text).
std::string AsCrLfLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // CR LF, a lone CR and a lone LF each become one CR LF. The LF after a CR is skipped,
            // or every Windows line break would be doubled: "a\r\nb\rc\n" becomes "a\r\nb\r\nc"
            // after the trim.
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return Trim(out);
}

// Only a regular file counts, so a folder with a picture's name is refused. stat follows symbolic
// links, so a link to a regular file passes.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeleteCommentFile(const std::string& file) {
    if (std::remove(file.c_str()) == 0) return true;
    // A write-protected file: writable, then once more.
    ::chmod(file.c_str(), 0644);
    return std::remove(file.c_str()) == 0;
}

// Any rule number other than 1 and 2 leaves the text as it is.
std::string ApplyCase(const std::string& text, int rule) {
    switch (rule) {
        case 1:
            return AnsiLowerCase(text);
        case 2:
            return core::ProperCase(text);
        default:
            return text;
    }
}

}  // namespace

// ---- One photo's comment ----

CommentWrite WriteTextComment(const std::string& photo, const std::string& text) {
    std::string file = core::FindTextCommentFile(photo);
    const std::string body = AsCrLfLines(text);
    // Tested after the trim, so a text of blanks and line breaks deletes the comment too.
    if (body.empty()) {
        // Having nothing to delete is a success, not a failure; the importer counts such a row as
        // imported.
        if (file.empty()) return CommentWrite::Deleted;
        return DeleteCommentFile(file) ? CommentWrite::Deleted : CommentWrite::Failed;
    }
    // A new comment's file keeps the photo's extension in its name: "a.jpg" gets "a.jpg.txt".
    if (file.empty()) file = photo + ".txt";
    // The font lines must be collected before the file is replaced. They go to the top of the new
    // file in their old order, and the other old lines are dropped. For a new comment the stream
    // does not open and this stays empty.
    std::string kept;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // getline removes only the LF; without this the CR would stay and the kept line would end
        // in CR CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (IsFontLine(line)) kept += line + "\r\n";
    }
    in.close();
    try {
        // A failed write arrives as an exception and is turned into a result here, so that one bad
        // file does not stop an import.
        WriteFileAtomically(file, kept + body + "\r\n");
    } catch (const std::exception&) {
        return CommentWrite::Failed;
    }
    return CommentWrite::Saved;
}

std::string ReadTextComment(const std::string& photo) {
    TStringList lines;
    std::string font;
    int size = 0;
    // The font and size come back apart from the lines and are not used here, so the text can be
    // handed to WriteTextComment, which takes the font lines from the file itself.
    core::LoadTextComment(photo, lines, font, size);
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

// ---- Import ----

std::string MergeComment(CommentMerge merge, std::string_view oldText, std::string_view imported) {
    const std::string o = Trim(oldText), n = Trim(imported);
    // Replace is decided first and gives the imported text even when it is empty, which makes
    // WriteTextComment delete the old comment. Insert and Add with an empty import keep the old
    // text.
    if (merge == CommentMerge::Replace || o.empty()) return n;
    if (n.empty()) return o;
    // With the old text "Beach" and the imported "2004", Insert gives "2004 - Beach" and Add
    // "Beach - 2004". Nothing checks for repeats: adding the same text again appends it again.
    return merge == CommentMerge::Insert ? n + " - " + o : o + " - " + n;
}

std::string CommentFromFileName(std::string_view fileName) {
    // Only the last extension goes: "a.b.jpg" gives "a.b".
    return ChangeFileExt(ExtractFileName(fileName), "");
}

CommentImportPorts DiskCommentImportPorts() {
    CommentImportPorts p;
    p.resolve = [](const std::string& path) {
        std::string resolved = path;
        // The call changes its argument in place, so it works on a copy of the caller's path.
        core::ResolveIfShortcut(resolved, 3);
        return resolved;
    };
    p.fileExists = FileExists;
    p.readComment = ReadTextComment;
    p.writeComment = WriteTextComment;
    p.isSupportedPicture = [](const std::string& path) { return core::HasSupportedImageExtension(path); };
    return p;
}

ImportFileScope::ImportFileScope(std::string currentFolder, std::vector<CommentListEntry> files, int scope,
                                 std::function<std::string(const std::string&)> resolve)
    : folder_(std::move(currentFolder)),
      files_(std::move(files)),
      scope_(scope),
      resolve_(std::move(resolve)) {
    // The parameters have been moved from by now; from here on only the members may be used.
    for (std::size_t i = 0; i < files_.size(); ++i) {
        // The extension is compared without case, so ".LNK" counts as well.
        if (!SameText(ExtractFileExt(files_[i].name), ".lnk")) continue;
        const std::string link = folder_ + files_[i].name;
        const std::string target = resolve_(link);
        // An unchanged path means the link could not be resolved, so it has no target to be found
        // by. The stored index stays valid because files_ does not change after construction.
        if (target != link) shortcutTargets_.emplace_back(target, i);
    }
}

// Finds the row's folder and list entry in two tries, by name and then by shortcut target. It does
// not check that the file exists; CommentImporter::Row does that. An empty name gives the folder
// itself as the path.
ImportRowPlace ImportFileScope::Place(const std::string& fileName) const {
    ImportRowPlace place;
    place.folder = ExtractFilePath(fileName);
    if (place.folder.empty()) place.folder = folder_;
    place.path = place.folder + ExtractFileName(fileName);
    place.resolved = resolve_(place.path);
    // The row's entry in the files list: by name in the current folder, else as a shortcut's target.
    if (place.folder == folder_) {
        // Names are compared exactly, case included, and the first equal entry wins.
        const std::string name = ExtractFileName(fileName);
        for (std::size_t i = 0; i < files_.size(); ++i)
            if (files_[i].name == name) {
                place.listIndex = static_cast<int>(i);
                break;
            }
    }
    // With "a.lnk" in the current folder "/p/" pointing to "/q/a.jpg", a row naming "/q/a.jpg"
    // gets the index of "a.lnk" and the folder "/p/". It then counts as a file of the current
    // folder, while path and resolved still name the real file.
    if (place.listIndex < 0) {
        for (const auto& [target, index] : shortcutTargets_)
            if (target == place.path || target == place.resolved) {
                place.listIndex = static_cast<int>(index);
                place.folder = folder_;
                break;
            }
    }
    // Worked out last, because a shortcut match above may have changed the folder.
    place.inCurrentFolder = place.folder == folder_;
    return place;
}

bool ImportFileScope::Takes(const ImportRowPlace& place) const {
    switch (scope_) {
        case kScopeTagged:
            // The index must be tested before files_ is read: a row without a list entry carries
            // -1.
            return place.listIndex >= 0 && place.inCurrentFolder &&
                   files_[static_cast<std::size_t>(place.listIndex)].checked;
        case kScopeCurrentFolder:
            return place.inCurrentFolder;
        default:
            return true;
    }
}

std::string ApplyImportCase(const std::string& text, int rule) {
    return ApplyCase(text, rule);
}

// scope_ is built from ports_.resolve, so ports_ has to stay declared before scope_ in the class:
// members are initialised in the order of declaration, whatever the order written here.
CommentImporter::CommentImporter(std::string currentFolder, std::vector<CommentListEntry> files,
                                 CommentMerge merge, int scope, CommentImportPorts ports)
    : ports_(std::move(ports)),
      scope_(std::move(currentFolder), std::move(files), scope, ports_.resolve),
      merge_(merge) {}

bool CommentImporter::Row(const std::string& fileName, const std::string& comment) {
    const ImportRowPlace place = scope_.Place(fileName);
    const std::string& resolved = place.resolved;
    // The existence and scope checks come before any reading or writing. A row they refuse returns
    // false without being counted or named in the report.
    if (!ports_.fileExists(resolved)) return false;
    if (!scope_.Takes(place)) return false;
    // A file named by a CSV from elsewhere: only pictures and movies have comments, so a
    // row can never rewrite or delete "<some file>.txt" beside any other kind of file.
    if (scope_.Scope() != kScopeTagged && scope_.Scope() != kScopeCurrentFolder &&
        !ports_.isSupportedPicture(resolved))
        return false;

    // Replace does not need the old comment, so the file is not read. The comment is read from and
    // written beside the resolved file, not the shortcut.
    const std::string text =
        MergeComment(merge_, merge_ == CommentMerge::Replace ? "" : ports_.readComment(resolved), comment);
    if (ports_.writeComment(resolved, text) == CommentWrite::Failed) {
        // Only a failed write is recorded here, for the list at the end of the report.
        counts_.failedFiles.push_back(resolved);
        return false;
    }
    // A comment deleted by an empty text is counted as imported too.
    ++counts_.imported;
    const bool inCurrent = place.inCurrentFolder;
    const std::string& folder = place.folder;
    if (inCurrent)
        ++counts_.fromCurrentFolder;
    else
        ++counts_.fromOtherFolders;
    counts_.folders.insert(AnsiUpperCase(folder));
    return true;
}

std::string CommentImportReport(int scope, const CommentImportCounts& c, int filesInList, int checkedCount) {
    // Lines of the report are parted by a lone CR, not CR LF.
    std::string text = std::to_string(c.imported) + " comment files were imported.\r\r";
    if (scope == kScopeTagged || scope == kScopeCurrentFolder) {
        text += "There are " + std::to_string(filesInList) + " files in files list.\rThere are " +
                std::to_string(checkedCount) + " files tagged in the files list.";
    } else {
        text += std::to_string(c.fromCurrentFolder) + " were from the current folder.\r" +
                std::to_string(c.fromOtherFolders) + " were from other folders.\rThere were " +
                std::to_string(c.folders.size()) + " different folders that contained imported comments.\r" +
                "There are " + std::to_string(filesInList) + " files in files list.\rThere are " +
                std::to_string(checkedCount) + " files tagged in the files list.";
    }
    if (!c.failedFiles.empty()) {
        text += "\r\r" + std::to_string(c.failedFiles.size()) +
                " comments could NOT be saved (write protected drive or folder?):";
        // At most ten files are named so that the message stays readable in size: with 12 failures
        // ten are listed, followed by "... and 2 more."; with exactly ten there is no such line.
        constexpr std::size_t kNamed = 10;
        for (std::size_t i = 0; i < c.failedFiles.size() && i < kNamed; ++i)
            text += "\r   " + c.failedFiles[i];
        if (c.failedFiles.size() > kNamed)
            text += "\r   ... and " + std::to_string(c.failedFiles.size() - kNamed) + " more.";
    }
    return text;
}

std::vector<std::string> SplitCommentCsvRecord(std::string record) {
    std::vector<std::string> fields;
    constexpr std::size_t kMostFields = 10000;
    // Each call takes one field off the front of record, which is this function's own copy. The
    // body runs before the test, so even an empty record gives one field, and the limit ends the
    // loop after 10000 fields.
    do {
        std::string field;
        database::TakeNotesCsvField(record, field);
        fields.push_back(std::move(field));
    } while (!record.empty() && fields.size() < kMostFields);
    return fields;
}

void MapCommentCsvRecord(const std::vector<std::string>& fields, const CommentCsvMapping& m,
                         std::string& fileName, std::string& comment) {
    // A column of -1 or one past the end of a short record reads as an empty text, so records of
    // uneven length need no check by the caller.
    const auto at = [&](int column) {
        return column >= 0 && column < static_cast<int>(fields.size())
                   ? fields[static_cast<std::size_t>(column)]
                   : std::string();
    };
    fileName = ApplyCase(at(m.fileNameColumn), m.fileNameCase);
    // A name written on Windows (backslashes and no "/") is read with slashes.
    if (fileName.find('/') == std::string::npos && fileName.find('\\') != std::string::npos)
        fileName = core::BackslashesToSlashes(fileName);
    comment = ApplyCase(at(m.commentColumn), m.commentCase);
}

bool HasFolderPart(std::string_view fileName) {
    // Only "/" counts, so a Windows name has to go through MapCommentCsvRecord first to have its
    // backslashes turned.
    return fileName.find('/') != std::string_view::npos;
}

// ---- Export ----

std::string CommentsCsvHeader() {
    return "\"Filename\",\"Text Comments\"";
}

std::string CommentsCsvLine(const std::string& path, std::string comment, bool keepLineBreaks) {
    // All closing line breaks go, not just one: "a\r\n\r\n" is exported as "a". Breaks inside the
    // text are left to the encoder and keepLineBreaks.
    if (comment.size() > 2)
        while (comment.size() >= 2 && comment.ends_with("\r\n")) comment.resize(comment.size() - 2);
    return "\"" + database::EncodeNotesCsvText(keepLineBreaks, path) + "\",\"" +
           database::EncodeNotesCsvText(keepLineBreaks, comment) + "\"";
}

// ---- Search ----

bool CommentContains(std::string_view comment, std::string_view searchText) {
    // Needed because find reports an empty text at position 0, which would make every comment
    // match.
    if (searchText.empty()) return false;
    return AnsiUpperCase(comment).find(AnsiUpperCase(searchText)) != std::string::npos;
}

// Folder and entry are joined as they are, so the folder must end in "/". The result holds the
// entries as listed, without the folder, and readComment is called once for each of them.
std::vector<std::string> SearchComments(const std::string& folder, const std::vector<std::string>& entries,
                                        const std::string& searchText,
                                        const std::function<std::string(const std::string&)>& readComment) {
    std::vector<std::string> found;
    for (const std::string& entry : entries)
        if (CommentContains(readComment(folder + entry), searchText)) found.push_back(entry);
    return found;
}

}  // namespace mainwindow
