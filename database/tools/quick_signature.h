// quick_signature.h — a cheap content signature of a file from at most 1,000 of its bytes (for
// the duplicate finder), and the reset of every fingerprint stored in the notes database.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace database {

class TNotesDatabase;

inline constexpr std::int64_t kQuickSignatureBytes = 1000;

// One piece of a sampling plan: `length` bytes from `offset` into the buffer at `bufferOffset`.
struct QuickSignaturePiece {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    std::int64_t bufferOffset = 0;
};

// Under 1,000 bytes: the file whole. Else four pieces of 250 bytes from 0, q, 2q and 3q (q = n / 4).
std::vector<QuickSignaturePiece> PlanQuickSignature(std::int64_t size);
// The weighted byte sum of the 1,000-byte buffer filled by the plan for `size` (a read that
// reaches the end of the file leaves the rest zero); -1 when a read fails.
std::int32_t QuickSignatureForSize(int fd, std::int64_t size);
// Mode 0: the signature, and -1 in both `less` values. Mode 1 also gives the signatures the file
// would have one and two bytes shorter. -1 for a file that cannot be opened or read.
std::int32_t ComputeQuickFileSignature(const std::string& fileName, int mode, std::int32_t& signatureLess1,
                                       std::int32_t& signatureLess2);

// (owner, caption, percent); percent -1 at the start and -2 at the end.
using NotesProgressFn = std::function<void(void* owner, const std::string& caption, std::int32_t percent)>;

// Zeroes the fingerprint block and clears the fingerprint bit of every record the index names
// (deleted ones too), keeping each record's stored size and date. Stops at the first record that
// does not read, or cannot be rewritten, with result 0; answers how many records were cleared.
// (ClearAllFingerprints, in the tools_ui library, runs it over the shared database.)
std::int32_t ClearFingerprintsOf(TNotesDatabase& db, const NotesProgressFn& progress, void* owner);

}  // namespace database
