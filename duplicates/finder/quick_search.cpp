// quick_search.cpp — keys, sets and the report of the quick methods.
#include "duplicates/finder/quick_search.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/base/path_helpers.h"
#include "core/base/text_helpers.h"
#include "platform/vcl/base/classes.h"

namespace duplicates {

namespace {

// `value` right-aligned in `width` places, as printf's "%*" PRId64 writes it.
void AppendPadded(std::string& out, std::int64_t value, std::size_t width) {
    // The longest 64-bit value, with its minus sign, takes 20 characters, so 24 are enough and the
    // conversion cannot run out of room. No terminating zero is written; the length comes from the
    // returned end pointer.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<std::size_t>(written - digits);
    // Padding only fills up and never cuts: with width 10, the size 1234 becomes six spaces and
    // "1234", while a twelve-digit size is written with all its digits.
    if (length < width) out.append(width - length, ' ');
    out.append(digits, length);
}

// Appends to `out` instead of returning a string, so QuickSearch can lay all keys into one buffer.
// With the name, "/a/b.jpg" of 1234 bytes and date 77 gives "|      1234|b.jpg|77". A "|" inside a
// file name cannot make two different files share a key, because the size stands before the second
// bar and the date after the last one.
void AppendKey(std::string& out, const TSearchFile& file, bool withName) {
    out += '|';
    AppendPadded(out, file.Size, 10);
    if (withName) {
        out += '|';
        // The folder is left out, so files of the same name in different folders can match. A path
        // without a slash counts as a name as a whole.
        const auto slash = file.Path.rfind('/');
        out.append(slash == std::string::npos ? std::string_view(file.Path)
                                              : std::string_view(file.Path).substr(slash + 1));
    }
    out += '|';
    AppendPadded(out, file.Date, 0);
}

// The keys of all files written one after another into one text, and the files in key order.
struct TKeyTable {
    // Position and length are kept instead of a view, because `text` may move to a new buffer
    // while keys are still being appended.
    struct Entry {
        // Eight bytes of the key past the part every key shares, the first one highest; zeros past
        // the key's end (no key holds a zero byte). Keys whose heads differ are ordered by it alone.
        std::uint64_t head;
        std::size_t start;
        std::uint32_t length;
        std::uint32_t file;
    };
    std::string text;
    std::vector<Entry> entries;

    // The view points into `text` and is valid only until `text` changes.
    std::string_view Key(const Entry& e) const { return std::string_view(text).substr(e.start, e.length); }

    // The files in key order; equal keys in the order of the files.
    void Sort() {
        if (entries.empty()) return;
        const std::string_view first = Key(entries.front());
        // Finds the length of the prefix common to all keys, starting with the whole first key and
        // shrinking it key by key. With the sizes 1234567 and 1239999 it is the bar, three spaces
        // and "123", 7 characters. Skipping it puts the first differing characters into the heads.
        std::size_t shared = first.size();
        for (const Entry& e : entries) {
            const std::string_view key = Key(e);
            std::size_t n = 0;
            while (n < shared && n < key.size() && key[n] == first[n]) ++n;
            shared = n;
        }
        for (Entry& e : entries) {
            // `shared` is never longer than any key, so substr cannot throw; a key that is all
            // prefix gives an empty rest and the head 0.
            const std::string_view rest = Key(e).substr(shared);
            e.head = 0;
            // The rest "AB" becomes 0x4142000000000000. The cast to unsigned char keeps bytes
            // above 127 in the order that string_view's compare gives them.
            for (std::size_t i = 0; i < 8; ++i)
                e.head = (e.head << 8) | (i < rest.size() ? static_cast<unsigned char>(rest[i]) : 0u);
        }
        std::sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
            if (a.head != b.head) return a.head < b.head;
            // Equal heads say nothing about later characters, so the whole keys decide. The file
            // index breaks the last tie, which std::sort needs here because it is not stable.
            const int order = Key(a).compare(Key(b));
            return order != 0 ? order < 0 : a.file < b.file;
        });
    }
};

}  // namespace

std::string QuickSearchKey(const TSearchFile& file, bool withName) {
    std::string key;
    AppendKey(key, file, withName);
    return key;
}

TQuickSearchResult QuickSearch(
    const std::vector<TSearchFile>& files, const TQuickSearchRequest& request,
    const std::function<void(std::string&& line)>& addLine, const std::function<int()>& lineCount,
    const std::function<void(const TStrings&, const TStrings&, bool)>& writePreamble,
    const TFinderProgress& progress) {
    TQuickSearchResult result;
    TStatusThrottle throttle(progress);
    TKeyTable keys;
    keys.entries.reserve(files.size());
    // An estimate per key to spare reallocations; longer keys simply let the text grow.
    keys.text.reserve(files.size() * (request.WithName ? 32 : 20));
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (throttle.Due()) {
            progress.Status("Searching files:" +
                            core::IntToText(static_cast<std::int64_t>(files.size() - i)));
            progress.Pump();
        }
        const std::size_t start = keys.text.size();
        AppendKey(keys.text, files[i], request.WithName);
        // The head stays 0 until Sort fills it, since the shared prefix is known only when all
        // keys are there.
        keys.entries.push_back(
            {0, start, static_cast<std::uint32_t>(keys.text.size() - start), static_cast<std::uint32_t>(i)});
    }
    // Equal keys keep the scan order among them.
    keys.Sort();
    std::vector<std::size_t> order(files.size());
    // From here on a position in key order stands for a file: `order` turns it into the index in
    // `files`, while sameKey takes positions, not file indexes.
    for (std::size_t n = 0; n < order.size(); ++n) order[n] = keys.entries[n].file;
    const auto sameKey = [&keys](std::size_t a, std::size_t b) {
        return keys.Key(keys.entries[a]) == keys.Key(keys.entries[b]);
    };

    // The sets are gathered before anything is written, because the line with the total comes
    // ahead of the first set in the report.
    std::vector<std::size_t> members;  // positions in key order of the files of kept sets
    for (std::size_t run = 0; run < order.size();) {
        // Sorting made equal keys neighbours, so comparing with the run's first key is enough. A
        // run of one file is no set and is passed over.
        std::size_t end = run + 1;
        while (end < order.size() && sameKey(end, run)) ++end;
        if (end - run >= 2) {
            // Without CompareTagged the set is kept at once. With it, one tagged file keeps the
            // whole set, its untagged files included.
            bool keep = !request.CompareTagged;
            for (std::size_t k = run; k < end && !keep; ++k) keep = files[order[k]].Tagged;
            if (keep)
                for (std::size_t k = run; k < end; ++k) members.push_back(k);
        }
        run = end;
    }

    if (writePreamble && request.Exclusions && request.Inclusions)
        writePreamble(*request.Exclusions, *request.Inclusions, request.UseInclusions);
    if (request.CompareTagged) {
        addLine("; Settings: Compare only TAGGED images against the rest of the images");
        addLine(";");
    }
    addLine("*** There are " + core::IntToText(static_cast<std::int64_t>(members.size())) +
            " Duplicates in the list.");
    // Taken after the count line and before the first set header, so the headers lie inside the
    // range as well as the file lines.
    result.ResultsStart = lineCount ? lineCount() : -1;
    const std::string methodWords = std::string("DATE") + " and SIZE" + (request.WithName ? " and NAME" : "");
    result.ResultFiles.reserve(members.size());
    result.ResultDates.reserve(members.size());
    result.ResultSizes.reserve(members.size());
    for (std::size_t n = 0; n < members.size(); ++n) {
        const TSearchFile& f = files[order[members[n]]];
        // A change of key between neighbours in `members` starts a new set. The description comes
        // from the set's first file, which is right for all, as they share size, date and, if
        // used, name.
        if (n == 0 || !sameKey(members[n - 1], members[n])) {
            std::string description =
                core::DosDateToText(f.Date) + ", " + core::IntToText(f.Size) + " Bytes.";
            if (request.WithName) description += ", " + core::SafeExtractFileName(f.Path);
            addLine("**** Found \"" + description + "\" match on these files in: " + methodWords + " ****");
        }
        std::string line;
        line.reserve(18 + f.Path.size());
        line += "     File:";
        AppendPadded(line, static_cast<std::int64_t>(n + 1), 5);
        line += "  ";
        line += f.Path;
        addLine(std::move(line));
        // The three lists grow in step: index n in each belongs to the file that the report
        // numbers n + 1, counted across all sets.
        result.ResultFiles.push_back(f.Path);
        result.ResultDates.push_back(f.Date);
        result.ResultSizes.push_back(f.Size);
    }
    result.ResultsEnd = lineCount ? lineCount() : -1;
    return result;
}

}  // namespace duplicates
