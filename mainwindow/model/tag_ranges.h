// tag_ranges.h — the tags (check marks) of the files list as plain logic: Shift-click blocks,
// the choices of the block question, the tag-all commands, the block question's texts and the
// one-line scroll that keeps the selected row of the list in view.
#pragma once

#include <string>
#include <vector>

namespace mainwindow {

// A block of display positions, From <= To, both ends included.
struct TagBlock {
    int from = 0;
    int to = 0;
    int Count() const { return to - from + 1; }
    bool operator==(const TagBlock&) const = default;
};
// The block between two clicked positions, in either order.
TagBlock OrderedBlock(int a, int b);

// The answers of the block question (1 to 4).
enum class TagChoice { Check = 1, Uncheck = 2, Flip = 3, Cancel = 4 };
// The new state of one tag under a choice (Cancel keeps it).
bool TagAfter(TagChoice choice, bool tagged);
// Applies a choice to the block's tags (positions outside `tags` are skipped); returns how many
// tags changed.
int ApplyTagChoice(std::vector<bool>& tags, TagBlock block, TagChoice choice);

// The tag commands over the whole list.
enum class TagAllCommand { All, Flip, None };
bool TagAfter(TagAllCommand command, bool tagged);
void ApplyTagAll(std::vector<bool>& tags, TagAllCommand command);

// "Checked:" followed by the count.
std::string CheckedCaption(int checkedCount);

// The block question.
inline constexpr const char* kSelectionOptionsCaption = "Selection options...";
std::string BlockQuestionShortText(int count);
std::string BlockQuestionLongText(const std::string& firstName, const std::string& lastName, int count);

// The one-line scroll of the list box that keeps the selected row in view: +1 when the selected
// row is the last visible one or below, -1 when it is the top row, 0 otherwise or when fewer
// than two rows fit.
int KeepSelectionScroll(int topIndex, int selected, int visibleRows);

}  // namespace mainwindow
