// exact_copies.cpp — the pre-check and the cached byte comparison of the exact-copies search.
#include "duplicates/search/exact_copies.h"

#include "core/base/path_helpers.h"
#include "core/base/system_helpers.h"
#include "database/tools/quick_signature.h"
#include "platform/vcl/base/sysutils.h"

namespace duplicates {

namespace {}  // namespace

// The candidate is const, but the signature record it points to is filled in here, so Signatures
// must not be null.
const TQuickSignatures& EnsureQuickSignatures(const TExactCandidate& file) {
    TQuickSignatures& s = *file.Signatures;
    if (!s.Computed) {
        s.Full = database::ComputeQuickFileSignature(*file.Path, 1, s.Less1, s.Less2);
        // Set even when the signatures came back as -1, so a file that could not be read is not
        // tried again.
        s.Computed = true;
    }
    return s;
}

bool IsExactJpegName(const std::string& path) {
    const std::string ext = UpperCase(ExtractFileExt(path));
    return ext == ".JPG" || ext == ".JFIF" || ext == ".JPEG";
}

std::string ExactCompareName(const std::string& path) {
    return AnsiUpperCase(core::SafeExtractFileName(path));
}

bool ExactCopyPrecheck(const TExactCandidate& first, const TExactCandidate& second,
                       const TExactCopyOptions& options) {
    // Only the first file's name counts, so the order matters: a .jpg of 1000 bytes accepts a .png
    // of 1002, but not the other way round.
    const std::int64_t allowed = first.JpegName ? 2 : 0;
    const std::int64_t difference = first.Size - second.Size;
    if (difference > allowed || -difference > allowed) return false;
    if (!options.DatesMayDiffer && first.Date != second.Date) return false;
    if (!options.NamesMayDiffer) {
        const std::string a = first.UpperName ? *first.UpperName : ExactCompareName(*first.Path);
        const std::string b = second.UpperName ? *second.UpperName : ExactCompareName(*second.Path);
        if (a != b) return false;
    }
    // Left until last because this may read both files, while the tests above use only facts
    // already held.
    const TQuickSignatures& a = EnsureQuickSignatures(first);
    const TQuickSignatures& b = EnsureQuickSignatures(second);
    std::int32_t longer = a.Full, shorter = b.Full;
    if (difference != 0) {
        // With sizes 1002 and 1000 the difference is 2, so the first file's Less2 is compared with
        // the second's Full.
        const TQuickSignatures& l = difference > 0 ? a : b;
        const TQuickSignatures& s = difference > 0 ? b : a;
        longer = (difference == 1 || difference == -1) ? l.Less1 : l.Less2;
        shorter = s.Full;
    }
    // Without the -1 tests, two unreadable files would count as equal.
    return longer != -1 && shorter != -1 && longer == shorter;
}

bool TIdenticalPairs::FilesIdenticalCached(const std::string& a, const std::string& b) {
    std::string key = a;
    // The separator keeps "ab" + "c" apart from "a" + "bc", as a path cannot contain a null
    // character.
    key += '\0';
    key += b;
    if (pairs_.count(key)) return true;
    if (differing_.count(key)) return false;
    // Starts as differing, so only an explicit equal result from the comparison counts as
    // identical.
    int code = core::kFileContentsDiffer;
    core::CompareFiles(a, b, true, code);
    const bool identical = code == core::kFilesEqual;
    std::set<std::string>& into = identical ? pairs_ : differing_;
    std::string reverse = b;
    reverse += '\0';
    reverse += a;
    into.insert(std::move(key));
    into.insert(std::move(reverse));
    return identical;
}

}  // namespace duplicates
