// hand_over_receive.h — the receiving side of the hand-over: what a second copy's argument
// list means to the running viewer (the path it hands over, the folder and file to open),
// and the index the select-and-show message lands on.
#pragma once

#include <string>
#include <vector>

#include "mainwindow/model/main_start.h"

namespace mainwindow {

// The path a second copy handed over: the last argument of its list, whole (blanks and all);
// empty for an empty list.
std::string HandedOverPathOf(const std::vector<std::string>& arguments);

// What OpenPath receives for a handed-over path.
struct HandedOverOpen {
    std::string folder;  // "/"-terminated, or empty
    std::string file;    // a name inside folder, or empty
    bool operator==(const HandedOverOpen&) const = default;
};
// An existing folder opens with a trailing "/" and no file; an existing file opens its folder
// with that file selected; anything else gives both empty.
HandedOverOpen OpenForHandedOverPath(const std::string& path, const PathFacts& facts);

// The files-list entry the select-and-show message reaches: an index at or past the end is cut
// to the last entry; -1 for an empty list.
int SelectAndShowIndex(unsigned long long wParam, int count);

}  // namespace mainwindow
