// file_search.h — FindFirst / FindNext / FindClose over a folder, with the class
// library's search record and attribute mask.
//
// A pattern is a folder and a name mask: "/photos/*.jpg", "/photos/*", "/photos/a?.png".
// "*" and "?" are the wildcards and "*" also covers dots; "*.*" is everything, names
// without a dot included. The name is matched byte for byte, its extension without
// regard to ASCII case (".JPG" = ".jpg"), as file kinds are named by extension.
//
// Mask semantics: a file is always returned unless it is hidden (name begins with "."),
// a folder, system or volume label and the mask lacks that bit. "." and ".." are listed,
// first, like the class library lists them in a folder that is not a drive root; the root
// of the whole tree ("/") has neither.
#pragma once

#include "platform/os/file_queries.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace os {

namespace detail {
struct SearchState;
}

// The raw facts behind a search record (times as Unix seconds).
struct TFindData {
    std::int64_t ftCreationTime = 0;
    std::int64_t ftLastAccessTime = 0;
    std::int64_t ftLastWriteTime = 0;
    std::int64_t nFileSize = 0;
    int dwFileAttributes = 0;
    std::string cFileName;
};

struct TSearchRec {
    std::int32_t Time = 0;  // last write, local DOS date/time
    std::int64_t Size = 0;
    int Attr = 0;
    std::string Name;  // without folder
    int ExcludeAttr = 0;
    TFindData FindData;
    std::shared_ptr<detail::SearchState> FindHandle;
};

// 0 and the record filled with the first match; kErrorPathNotFound when the folder
// cannot be listed, kErrorFileNotFound when nothing matches (the search is then closed).
int FindFirst(const std::string& pattern, int attr, TSearchRec& rec);
// As FindFirst, for a caller that wants only the folders: entries the folder's listing already
// calls plain files are passed over without being looked at (a folder of many files is listed
// without a query per file). Folders, links and entries of unknown kind are reported as by
// FindFirst, and so are "." and ".." and a plain name; the caller still tests faDirectory.
int FindFirstFolder(const std::string& pattern, int attr, TSearchRec& rec);
// 0 and the next match, kErrorNoMoreFiles at the end.
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

// True when `name` matches the name mask under the rules above.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace os
