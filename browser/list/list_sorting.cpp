// list_sorting.cpp — the orders of a thumbnail list.
#include "browser/list/list_sorting.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>

#include "core/ui/sort_lists.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/sysutils.h"

namespace browser {

namespace {

// Turns a sort mode into one key per item and the sorted keys into a new display order.
// SortedDisplayOrder asks SortModeUsesText which kind of key to build, takes the keys from
// TextKey, IntegerKey or RandomRanks, and hands them to the sorter with the direction from
// SortModeDirection. Names and records stay where they are; the result is a list of data indexes.
// A new mode therefore needs matching cases in the key functions and in both mode tables.
constexpr std::size_t kMakeModelBytes = 45;

// Cuts a UTF-8 text to at most `bytes` bytes without splitting a character.
std::string CutUtf8(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // The byte at `end` is the first one dropped. If it is a continuation byte, the cut would
    // split a character, so `end` moves back to that character's first byte. With 44 ASCII bytes
    // followed by a two-byte letter, a limit of 45 gives a text of 44 bytes.
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// Covers the same modes for which SortModeUsesText answers true. A mode missing here would get
// empty keys, all equal, and the sort would change nothing. File name keys leave out the folder,
// so equal names from two folders keep their present order.
std::string TextKey(TSortMode mode, const TclvFileData& record, const std::string& name,
                    const TclvSortRequest& r) {
    switch (mode) {
        case smFileExtensionAsc:
        case smFileExtensionDesc:
            return AnsiUpperCase(ExtractFileExt(name));
        case smFileNameAsc:
        case smFileNameDesc:
            return ExtractFileName(name);
        case smFileNamePartialAsc:
        case smFileNamePartialDesc:
            return PartialNameKey(name, r.PartialStart, r.PartialLen);
        case smExifDateAsc:
        case smExifDateDesc:
            return ExifDateKey(record);
        case smExifMakeModelAsc:
        case smExifMakeModelDesc:
            return MakeModelKey(record);
        default:
            return {};
    }
}

std::intptr_t IntegerKey(TSortMode mode, const TclvFileData& record) {
    switch (mode) {
        case smImageDimensionsAsc:
        case smImageDimensionsDesc:
            // Multiplied in 64 bits, because 100,000 x 50,000 pixels no longer fits in 32. The key
            // is the area, so 4000 x 3000 and 3000 x 4000 are equal.
            return static_cast<std::intptr_t>(static_cast<std::int64_t>(record.Info.Width) *
                                              record.Info.Height);
        case smFileDateAsc:
        case smFileDateDesc:
            return record.Info.FileDate;
        case smFileSizeAsc:
        case smFileSizeDesc:
            return record.Info.FileSize;
        // Both checked modes sort with direction 'D', so the key is what differs: here checked
        // items get 1 and come first, in the mode below unchecked ones do.
        case smFileCheckedAsc:
            return record.State.Checked != 0 ? 1 : 0;
        case smFileCheckedDesc:
            return record.State.Checked != 0 ? 0 : 1;
        default:
            return 0;
    }
}

// Random ranks: 0 .. n-1 shuffled by n exchanges, then drawn out one random element at a time.
std::vector<std::intptr_t> RandomRanks(int n, std::uint32_t seed) {
    // A seed other than 0 gives the same ranks again for the same n.
    if (seed == 0)
        seed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 rng(seed);
    std::vector<std::intptr_t> pool(static_cast<std::size_t>(n));
    std::iota(pool.begin(), pool.end(), 0);
    // Must come before the distribution below, whose range 0 to -1 would be invalid.
    if (n == 0) return pool;
    std::uniform_int_distribution<int> any(0, n - 1);
    for (int k = 0; k < n; ++k)
        std::swap(pool[static_cast<std::size_t>(any(rng))], pool[static_cast<std::size_t>(any(rng))]);
    std::vector<std::intptr_t> ranks;
    ranks.reserve(pool.size());
    // Each rank is drawn once, so the sort meets no equal keys. Every erase moves the rest of the
    // pool down, which makes the cost grow with the square of n.
    while (!pool.empty()) {
        std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
        const std::size_t at = pick(rng);
        ranks.push_back(pool[at]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return ranks;
}

}  // namespace

bool SortModeUsesText(TSortMode mode) {
    switch (mode) {
        case smFileExtensionAsc:
        case smFileExtensionDesc:
        case smFileNameAsc:
        case smFileNameDesc:
        case smFileNamePartialAsc:
        case smFileNamePartialDesc:
        case smExifDateAsc:
        case smExifDateDesc:
        case smExifMakeModelAsc:
        case smExifMakeModelDesc:
            return true;
        default:
            return false;
    }
}

char SortModeDirection(TSortMode mode) {
    switch (mode) {
        case smImageDimensionsDesc:
        case smFileExtensionDesc:
        case smFileNameDesc:
        case smFileNamePartialDesc:
        case smFileDateDesc:
        case smFileSizeDesc:
        case smFileCheckedAsc:  // checked first
        case smFileCheckedDesc:
        case smFileRandom:
        case smExifDateDesc:
        case smExifMakeModelDesc:
            return 'D';
        default:
            return 'A';
    }
}

// For "IMG_0042.jpg" with start 5 and len 4 the key is "0042". A part that runs past the end of
// the name is cut short there.
std::string PartialNameKey(const std::string& fileName, int start, int len) {
    const std::string leaf = ExtractFileName(fileName);
    const std::string base = leaf.substr(0, leaf.size() - ExtractFileExt(leaf).size());
    if (len < 1) return {};
    const std::size_t from = static_cast<std::size_t>(std::max(1, start) - 1);
    // Without this test, substr would throw for a start beyond the end of the name.
    if (from >= base.size()) return {};
    return base.substr(from, static_cast<std::size_t>(len));
}

std::string ExifDateKey(const TclvFileData& record) {
    const std::string& exif = record.Exif.DateTime;
    if (!exif.empty() && exif[0] != ' ') return exif;
    if (!IsValidFileDate(record.Info.FileDate)) return " ";
    const TDateTime when = FileDateToDateTime(record.Info.FileDate);
    // Written in the EXIF layout, year first and zero-padded, so that file dates and EXIF dates
    // sort together as text, for example "2021:03:05 14:07:09 ". In the format strings "mm" is the
    // month and "nn" the minutes.
    return FormatDateTime("yyyy:mm:dd", when) + " " + FormatDateTime("hh:nn:ss", when) + " ";
}

std::string MakeModelKey(const TclvFileData& record) {
    // The limit applies to the joined text: a make of 40 bytes leaves 5 bytes for the model.
    return CutUtf8(record.Exif.Make + record.Exif.Model, kMakeModelBytes);
}

std::vector<std::int32_t> SortedDisplayOrder(const TclvListItems& items, const TclvSortRequest& request) {
    const TSortMode mode = request.Mode;
    // The consistency test protects the lookups below, which use the entries of Order as indexes
    // into Data and Names.
    if (mode == smFileNone || !items.Consistent()) return items.Order;
    const int n = items.Count();
    std::vector<int> permutation;
    permutation.reserve(static_cast<std::size_t>(n));
    const char direction = SortModeDirection(mode);
    if (SortModeUsesText(mode)) {
        TStringList keys;
        for (int i = 0; i < n; ++i) {
            // Keys are made in display order, not data order, so a stable sort keeps equal items
            // as they are shown now.
            const int d = items.Order[static_cast<std::size_t>(i)];
            keys.Add(TextKey(mode, items.Data[static_cast<std::size_t>(d)], items.Names[d], request));
        }
        core::TSortList sorter(nullptr, direction, keys);
        sorter.Sort();
        for (int k = 0; k < sorter.Order().Count(); ++k)
            permutation.push_back(static_cast<int>(sorter.Order()[k]));
    } else {
        TList keys;
        if (mode == smFileRandom) {
            for (std::intptr_t rank : RandomRanks(n, request.Seed)) keys.Add(rank);
        } else {
            for (int i = 0; i < n; ++i) {
                const int d = items.Order[static_cast<std::size_t>(i)];
                keys.Add(IntegerKey(mode, items.Data[static_cast<std::size_t>(d)]));
            }
        }
        core::TSortList sorter(nullptr, direction, keys);
        sorter.Sort();
        for (int k = 0; k < sorter.Order().Count(); ++k)
            permutation.push_back(static_cast<int>(sorter.Order()[k]));
    }
    std::vector<std::int32_t> order;
    order.reserve(static_cast<std::size_t>(n));
    // The sorter's answer holds old display positions, which are translated to data indexes here.
    // Order {2, 0, 1} with permutation {1, 2, 0} becomes {0, 1, 2}.
    for (int p : permutation) order.push_back(items.Order[static_cast<std::size_t>(p)]);
    // If the sorter gives back another number of positions, the old order stays, so that no item
    // is lost or listed twice.
    if (static_cast<int>(order.size()) != n) return items.Order;
    return order;
}

}  // namespace browser
