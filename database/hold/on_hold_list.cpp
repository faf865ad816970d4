// on_hold_list.cpp — the window-free rules of the photos-on-hold list.
#include "database/hold/on_hold_list.h"

#include <algorithm>

namespace database {

namespace {

// Returns -1, 0 or 1. Only A to Z are folded, whatever the locale; other bytes compare by value,
// unsigned, so those from 0x80 up come after ASCII. When one name begins with the other, the
// shorter comes first.
int CompareIgnoringCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto fold = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        const unsigned char x = static_cast<unsigned char>(fold(a[i]));
        const unsigned char y = static_cast<unsigned char>(fold(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

void GatherFileFacts(const std::vector<std::string>& files, const TFileFactsLookup& lookup,
                     const std::function<void(int percent)>& progress, const std::function<void()>& pump,
                     std::vector<std::int32_t>& dates, std::vector<std::int64_t>& sizes) {
    dates.clear();
    sizes.clear();
    const std::size_t count = files.size();
    dates.reserve(count);
    sizes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The division is reached only inside the loop, so an empty file list never divides by
        // zero.
        if (progress) progress(static_cast<int>((i + 1) * 100 / count));
        std::int32_t date = 0;
        std::int64_t size = 0;
        // A lookup that fails may have written to its outputs already, so both are set back to 0.
        if (!lookup || !lookup(files[i], date, size)) {
            date = 0;
            size = 0;
        }
        dates.push_back(date);
        sizes.push_back(size);
        if (pump && i % kOnHoldPumpEvery == 0) pump();
    }
}

std::string OnHoldTagCountText(int count) {
    std::string text = "Tagged thumbnails: " + std::to_string(count);
    if (count == 0) text += "  <Tag files to Delete, Print, Copy, Move, Etc...>";
    return text;
}

TOnHoldFiles CollectTaggedFiles(const std::vector<TOnHoldItem>& items,
                                const std::function<void(std::string& name)>& resolve) {
    std::vector<TOnHoldItem> tagged;
    for (const TOnHoldItem& item : items) {
        if (!item.Checked) continue;
        TOnHoldItem copy = item;
        // Done before sorting, so that a resolved name takes its proper place and merges with an
        // item that already has that name.
        if (resolve) resolve(copy.Name);
        tagged.push_back(std::move(copy));
    }
    std::stable_sort(tagged.begin(), tagged.end(), [](const TOnHoldItem& a, const TOnHoldItem& b) {
        const int c = CompareIgnoringCase(a.Name, b.Name);
        // The exact comparison brings equal names together. Without it "b", "B", "b" would all tie
        // and keep that order, and the neighbour check below would miss the repeated "b".
        return c != 0 ? c < 0 : a.Name < b.Name;
    });
    TOnHoldFiles files;
    for (TOnHoldItem& item : tagged) {
        // Of exact repeats the first in list order supplies size and date, because the sort is
        // stable.
        if (!files.Names.empty() && files.Names.back() == item.Name) continue;
        files.Names.push_back(std::move(item.Name));
        files.Sizes.push_back(item.Size);
        files.Dates.push_back(item.Date);
    }
    return files;
}

}  // namespace database
