// tag_ranges.cpp — tag blocks, the tag commands and their texts.
#include "mainwindow/model/tag_ranges.h"

#include <algorithm>

namespace mainwindow {

TagBlock OrderedBlock(int a, int b) {
    // Clicks on 9 and then 4 give {4, 9}, a block of 6. ApplyTagChoice counts upward from the
    // first end, so a block in the wrong order would change nothing.
    return {std::min(a, b), std::max(a, b)};
}

bool TagAfter(TagChoice choice, bool tagged) {
    switch (choice) {
        case TagChoice::Check:
            return true;
        case TagChoice::Uncheck:
            return false;
        case TagChoice::Flip:
            return !tagged;
        // Leaves the switch for the return below, which hands back the old state.
        case TagChoice::Cancel:
            break;
    }
    return tagged;
}

int ApplyTagChoice(std::vector<bool>& tags, TagBlock block, TagChoice choice) {
    int changed = 0;
    // The size is cast to int before 1 is taken off, so an empty list gives -1 and the loop does
    // not run; in unsigned arithmetic it would wrap round.
    const int last = std::min(block.to, static_cast<int>(tags.size()) - 1);
    for (int i = std::max(block.from, 0); i <= last; ++i) {
        const bool now = TagAfter(choice, tags[static_cast<std::size_t>(i)]);
        // Compared before the write, so checking a tag that is already checked does not count as a
        // change.
        if (now != tags[static_cast<std::size_t>(i)]) ++changed;
        tags[static_cast<std::size_t>(i)] = now;
    }
    return changed;
}

bool TagAfter(TagAllCommand command, bool tagged) {
    switch (command) {
        case TagAllCommand::All:
            return true;
        case TagAllCommand::Flip:
            return !tagged;
        case TagAllCommand::None:
            // Reaches the final return: None clears the tag whatever it was, unlike Cancel in the
            // other overload, which keeps it.
            break;
    }
    return false;
}

void ApplyTagAll(std::vector<bool>& tags, TagAllCommand command) {
    for (std::size_t i = 0; i < tags.size(); ++i) tags[i] = TagAfter(command, tags[i]);
}

std::string CheckedCaption(int checkedCount) {
    return "Checked: " + std::to_string(checkedCount);
}

std::string BlockQuestionShortText(int count) {
    return "You have the choice of CHECKING/TAGGING the " + std::to_string(count) +
           " file(s) you just blocked off (highlighted) with the SHIFT key.";
}

std::string BlockQuestionLongText(const std::string& firstName, const std::string& lastName, int count) {
    const std::string n = std::to_string(count);
    return "Below are the starting and ending filenames:\r\r"
           "Start At:  " +
           firstName + "\rEnd At :  " + lastName + "\rHighlighted Files : " + n +
           "\r\r"
           "1. You can CheckMark all of them\r"
           "2. You can UN-CheckMark all of them\r"
           "3. You can Flip all of the CheckMarks\r\r"
           "Please select your choice for applying the checkmarks to the block of files you have selected "
           "with the SHIFT key.";
}

int KeepSelectionScroll(int topIndex, int selected, int visibleRows) {
    // With top row 10 and 5 visible rows, rows 10 to 14 show: selecting 14 gives 1, selecting 10
    // gives -1 and 11 to 13 give 0. At top row 0 there is nothing above to scroll to, so the
    // answer is 0.
    if (visibleRows < 2 || selected < 0) return 0;
    if (selected >= topIndex + visibleRows - 1) return 1;
    if (selected == topIndex && topIndex > 0) return -1;
    return 0;
}

}  // namespace mainwindow
