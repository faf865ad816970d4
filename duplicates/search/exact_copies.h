// exact_copies.h — the two tests the exact-copies search adds to every pair: the cheap pre-check
// (size, date, name, quick signatures) before the fingerprints are compared, and the byte
// comparison after, with the pairs found identical kept for the rest of the search.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace duplicates {

// The quick signatures of one file (mode 1), computed on the first pre-check that needs them.
struct TQuickSignatures {
    bool Computed = false;
    std::int32_t Full = -1, Less1 = -1, Less2 = -1;  // -1: the file could not be read
};

// What the pre-check knows of one file. The search fills one per file once, so the pair test
// itself does no text work.
struct TExactCandidate {
    const std::string* Path = nullptr;
    std::int64_t Size = 0;
    std::int32_t Date = -1;                  // DOS date/time
    bool JpegName = false;                   // IsExactJpegName of the path
    const std::string* UpperName = nullptr;  // ExactCompareName of the path (names compared only)
    TQuickSignatures* Signatures = nullptr;
};
// ".JPG", ".JFIF" or ".JPEG" in any case: the files that may carry 2 bytes more or less.
bool IsExactJpegName(const std::string& path);
// The file name without folder, upper-cased.
std::string ExactCompareName(const std::string& path);

struct TExactCopyOptions {
    bool NamesMayDiffer = true;  // "Filenames can be different"
    bool DatesMayDiffer = true;  // "Time stamps can be different"
};

// Reads the file's quick signatures unless they are already known.
const TQuickSignatures& EnsureQuickSignatures(const TExactCandidate& file);

// May the two files be copies? The sizes may differ by 2 bytes when the first file is a JPEG by its
// name (".JPG", ".JFIF", ".JPEG"), else not at all; the DOS dates and the upper-cased names (no
// folder) must be equal unless allowed to differ; the quick signatures must agree, the longer
// file's taken as if it were as short as the other. A file that cannot be read is no copy.
bool ExactCopyPrecheck(const TExactCandidate& first, const TExactCandidate& second,
                       const TExactCopyOptions& options);

// The byte comparison with its memory: pairs once found identical answer at once.
class TIdenticalPairs {
public:
    // True when the files hold the same bytes over the length of the shorter one (CompareFiles with
    // the sizes ignored: the pre-check has already bounded the difference).
    // Either answer is remembered for both orders: no pair is read twice.
    bool FilesIdenticalCached(const std::string& a, const std::string& b);
    // The identical pairs remembered, each in both orders.
    std::size_t Count() const { return pairs_.size(); }

private:
    std::set<std::string> pairs_;      // a + '\0' + b, both orders
    std::set<std::string> differing_;  // the same for the pairs that differ (or could not be read)
};

}  // namespace duplicates
