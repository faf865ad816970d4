// disc_name_checks.h — the checks the burner runs over its list before every burn: the file pass
// (long or not allowed file names are renamed, shortened or dropped as the user answers), the
// comment pass (renamed pictures take their text and voice comments along; comments whose picture
// is not on the disc are dropped) and the folder pass (the same for every folder on the way).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace publishing {

// The burner's two parallel lists and the renamed marks. A disc path begins with "/".
struct TDiscList {
    std::vector<std::string> sources;    // the files on the computer
    std::vector<std::string> discPaths;  // where they go on the disc
    std::vector<bool> renamed;           // set when the file pass renamed the item

    int Count() const { return static_cast<int>(discPaths.size()); }
    void Add(std::string source, std::string discPath);
    void Delete(int index);
};

// The answers of the long-name dialog (its modal results), also kept as the decision of a pass.
enum TLongNameAnswer : int {
    lnAccept = 101,         // rename to the typed name; ask again next time
    lnAutoRenameAll = 102,  // rename automatically, this one and all further ones
    lnKeep = 103,           // keep this name; ask again next time
    lnKeepAll = 104,        // keep this and all further names
    lnRemove = 105,         // drop this one from the burn; ask again next time
    lnRemoveAll = 106,      // drop this and all further ones
};

// Shows the long-name dialog for `name` of `kind` ("File" or "Folder"): the answer is stored in
// `decision` and returned; `name` comes back as the dialog's new name.
using TAskLongName = std::function<int(std::string& name, int& decision, const std::string& kind)>;

// The decisions the burner window keeps, -1 until its first check. Each pass starts again at
// lnAccept, so an answer "All" holds for the rest of that pass only.
struct TDiscNameDecisions {
    int file = -1;
    int folder = -1;
};

// The file pass, followed by the comment pass. Comment files are never asked about.
void CheckFileNames(TDiscList& list, const TAskLongName& ask, TDiscNameDecisions& decisions, bool allFiles);
// The comment pass alone: comments of renamed pictures follow them; a comment file that no picture
// on the list owns (by its ".TXT" name or any of the voice memo styles) is dropped, unless the job
// burns all files. The numbered folder-music files are always kept.
void FixCommentFiles(TDiscList& list, bool allFiles);
// The folder pass. A folder kept once (lnKeep) is not asked about again in the same pass.
void CheckFolderNames(TDiscList& list, const TAskLongName& ask, TDiscNameDecisions& decisions);

}  // namespace publishing
