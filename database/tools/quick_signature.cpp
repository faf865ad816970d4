// quick_signature.cpp — the sampled file signature and the fingerprint reset.
#include "database/tools/quick_signature.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

#include "core/base/record_checksum.h"
#include "core/base/shell_links.h"
#include "database/engine/notes_database.h"
#include "platform/os/path_tools.h"

namespace database {

// The pieces fill the 1,000-byte buffer without gaps or overlap. For 10,003 bytes q is 2,500, so
// they start at 0, 2,500, 5,000 and 7,500. At exactly 1,000 bytes q is 250 and they join up to
// cover the whole file.
std::vector<QuickSignaturePiece> PlanQuickSignature(std::int64_t size) {
    // Compared as an unsigned number: a size the file system cannot give (negative) is sampled.
    if (static_cast<std::uint64_t>(size) < static_cast<std::uint64_t>(kQuickSignatureBytes))
        return {{0, size, 0}};
    // The division drops the remainder, so sizes 1,000 to 1,003 share one plan. Sizes -1 and -2,
    // which an empty file gives in mode 1, have q = 0 and sample from the start four times.
    const std::int64_t q = size / 4;
    return {{0, 250, 0}, {q, 250, 250}, {2 * q, 250, 500}, {3 * q, 250, 750}};
}

namespace {

// Mode 1 reads files up to this size whole, once, instead of sampling them three times.
constexpr std::int64_t kWholeReadBytes = 64 * 1024;

// QuickSignatureForSize over the first `length` bytes of a file held in memory: what a read
// beyond them would not find stays zero.
std::int32_t QuickSignatureOfBytes(const std::uint8_t* data, std::int64_t length, std::int64_t size) {
    // Must start zeroed: the sum runs over all 1,000 bytes, whatever part of them the pieces fill.
    std::array<std::uint8_t, kQuickSignatureBytes> buffer{};
    for (const QuickSignaturePiece& piece : PlanQuickSignature(size)) {
        // Both ends are limited to the bytes held. With 600 bytes held and a plan for 1,000, the
        // piece at 500 copies 100 bytes and the piece at 750 copies none.
        const std::int64_t from = std::clamp<std::int64_t>(piece.offset, 0, length);
        const std::int64_t to = std::clamp<std::int64_t>(piece.offset + piece.length, 0, length);
        if (to > from) std::copy(data + from, data + to, buffer.data() + piece.bufferOffset);
    }
    return static_cast<std::int32_t>(core::WeightedByteSum(buffer.data(), buffer.size()));
}

}  // namespace

// Reads by position and never moves the descriptor's own offset, so one descriptor serves several
// calls in a row.
std::int32_t QuickSignatureForSize(int fd, std::int64_t size) {
    std::array<std::uint8_t, kQuickSignatureBytes> buffer{};
    for (const QuickSignaturePiece& piece : PlanQuickSignature(size)) {
        std::int64_t done = 0;
        // A read may return fewer bytes than asked for, so each piece is continued until full; an
        // interrupted read is simply repeated.
        while (done < piece.length) {
            const ssize_t r = ::pread(fd, buffer.data() + piece.bufferOffset + done,
                                      static_cast<std::size_t>(piece.length - done), piece.offset + done);
            if (r < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            if (r == 0) break;  // the end of the file: the rest stays zero
            done += r;
        }
    }
    return static_cast<std::int32_t>(core::WeightedByteSum(buffer.data(), buffer.size()));
}

std::int32_t ComputeQuickFileSignature(const std::string& fileName, int mode, std::int32_t& signatureLess1,
                                       std::int32_t& signatureLess2) {
    // Set first, so that every early return leaves both at -1.
    signatureLess1 = -1;
    signatureLess2 = -1;
    std::int64_t size = 0;
    std::int32_t date = 0;
    int attr = -1;
    core::GetFileSizeDateAttr(fileName, size, date, attr, 1);
    if (attr == -1) return -1;
    os::UniqueFd fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    // Checked on the opened descriptor itself, so folders, pipes and devices are turned away.
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    // Covers 1 to 65,536 bytes. An empty file takes the sampling path below, where every read ends
    // at once and the buffer stays zero.
    if (mode == 1 && size > 0 && size <= kWholeReadBytes) {
        // A small file is read once; the three signatures are taken from the same bytes.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        std::int64_t got = 0;
        while (got < size) {
            const ssize_t r =
                ::pread(fd.Get(), bytes.data() + got, static_cast<std::size_t>(size - got), got);
            if (r < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            if (r == 0) break;
            got += r;
        }
        // Each shorter size gets a plan of its own, not just a cut tail: 1,004 bytes sample at
        // steps of 251, but 1,003 at steps of 250. If the file shrank while being read, `got` is
        // below `size` and the rest counts as zeros.
        signatureLess1 = QuickSignatureOfBytes(bytes.data(), got, size - 1);
        signatureLess2 = QuickSignatureOfBytes(bytes.data(), got, size - 2);
        return QuickSignatureOfBytes(bytes.data(), got, size);
    }
    const std::int32_t signature = QuickSignatureForSize(fd.Get(), size);
    if (signature == -1 || mode != 1) return signature;
    const std::int32_t less1 = QuickSignatureForSize(fd.Get(), size - 1);
    const std::int32_t less2 = QuickSignatureForSize(fd.Get(), size - 2);
    // The two shorter signatures are handed out together or not at all.
    if (less1 == -1 || less2 == -1) return -1;
    signatureLess1 = less1;
    signatureLess2 = less2;
    return signature;
}

std::int32_t ClearFingerprintsOf(TNotesDatabase& db, const NotesProgressFn& progress, void* owner) {
    std::uint16_t result = kNotesFailed;
    std::int32_t recordNumber = 0;
    std::string folder;
    TNotesRecord record;
    ReadFirstNotesRecord(true, db, result, recordNumber, folder, record);
    // Kept at 1 or more, since the percentage below divides by it.
    const std::int32_t total = std::max(db.EntryCount() - 1, 1);
    if (progress) progress(owner, "", -1);
    std::int32_t done = 0;
    while (result == kNotesOk) {
        ClearNotesFingerprintBlock(record);
        record.SetFlags(static_cast<std::uint8_t>(record.Flags() & ~kNotesHasFingerprint));
        // The walk continues from this position, so it is put back after the rewrite, whether or
        // not that succeeded.
        const std::int32_t position = db.CurrentIndexPosition;
        std::uint16_t written = kNotesFailed;
        RewriteNotesRecordAt(db, recordNumber, record,
                             TNotesFileInfo{true, record.FileDate(), record.FileSize()}, written);
        db.CurrentIndexPosition = position;
        // Leaves before the count goes up, so the failed record is not included; records cleared
        // earlier stay cleared.
        if (written != kNotesOk) break;
        ++done;
        // Reports on every hundredth record: with a total of 400, the first report is 101 * 100 /
        // 400, rounded to 25.
        if (done % 100 == 0 && progress)
            progress(owner, "Database:", static_cast<std::int32_t>(std::lround((done + 1) * 100.0 / total)));
        ReadNextNotesRecord(true, db, result, recordNumber, folder, record);
    }
    // Sent after an early stop too, so each start has its matching end.
    if (progress) progress(owner, "", -2);
    return done;
}

}  // namespace database
