// streams.cpp — the stream family over file descriptors and memory.
#include "platform/vcl/base/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

#include "platform/vcl/base/atomic_file.h"

namespace {

// Moves bytes between buffers, descriptors and memory blocks behind one set of stream calls.
// Derived streams supply Read, Write and Seek, which may come up short, and the base class builds
// the strict ReadBuffer and WriteBuffer, copying and positioning on them. Descriptor streams loop
// over system calls and leave the position to the kernel, while memory streams keep position_
// themselves. Single transfers take 32-bit counts but sizes are 64-bit, so long ones are cut up by
// InPieces.
constexpr std::int32_t kCopyChunk = 1 << 16;
// The largest piece a memory stream hands over in one ReadBuffer or WriteBuffer.
constexpr std::int32_t kMemoryPiece = 1 << 30;

// Repeats `io` (a read or a write at an offset into the buffer) until `count` bytes went,
// the end came or an error other than EINTR; answers the bytes that went.
template <typename Io>
std::int32_t Transfer(std::int32_t count, Io io) {
    std::int32_t done = 0;
    while (done < count) {
        const ssize_t n = io(done, static_cast<std::size_t>(count - done));
        if (n < 0) {
            // A signal interrupted the call before any byte moved, so the same piece is asked for
            // again.
            if (errno == EINTR) continue;
            // Bytes moved before the error still count, so the caller sees a short total and not
            // the error itself.
            break;
        }
        if (n == 0) break;
        done += static_cast<std::int32_t>(n);
    }
    return done;
}

// Calls `piece(done, n)` for consecutive pieces of at most `most` bytes that cover `size`
// bytes (a 32-bit count each, as ReadBuffer and WriteBuffer take it).
template <typename Piece>
void InPieces(std::int64_t size, std::int32_t most, Piece piece) {
    // With size 150000 and most 65536 the pieces are 65536, 65536 and 18928; a size of zero or
    // less calls nothing.
    for (std::int64_t done = 0; done < size;) {
        const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(size - done, most));
        piece(done, n);
        done += n;
    }
}

}  // namespace

// ---- TStream ----

void TStream::ReadBuffer(void* buffer, std::int32_t count) {
    // A zero count never reaches Read, so it succeeds at the end of the stream too.
    if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int32_t count) {
    if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

// A nonzero count copies from the source's current position. If the source runs out, ReadBuffer
// raises after the earlier chunks have already been written here.
std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    // InPieces hands out at most kCopyChunk bytes and never more than count, so each piece fits
    // this buffer.
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(std::min<std::int64_t>(count, kCopyChunk)));
    InPieces(count, kCopyChunk, [&](std::int64_t, std::int32_t n) {
        source.ReadBuffer(buf.data(), n);
        WriteBuffer(buf.data(), n);
    });
    return count;
}

std::int64_t TStream::Position() {
    return Seek(0, soCurrent);
}

void TStream::SetPosition(std::int64_t pos) {
    Seek(pos, soBeginning);
}

// Seeks to the end and back, so the position moves for a moment; TMemoryStream overrides this with
// the size it already knows.
std::int64_t TStream::Size() {
    const std::int64_t pos = Seek(0, soCurrent);
    const std::int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

// A stream whose size cannot be set ignores the request without an error.
void TStream::SetSize(std::int64_t) {}

// ---- THandleStream ----

std::int32_t THandleStream::Read(void* buffer, std::int32_t count) {
    // fd_ is -1 when no file is held; the zero returned here becomes EReadError in ReadBuffer.
    if (count <= 0 || fd_ < 0) return 0;
    auto* p = static_cast<std::uint8_t*>(buffer);
    return Transfer(count, [&](std::int32_t at, std::size_t n) { return ::read(fd_, p + at, n); });
}

std::int32_t THandleStream::Write(const void* buffer, std::int32_t count) {
    if (count <= 0 || fd_ < 0) return 0;
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    return Transfer(count, [&](std::int32_t at, std::size_t n) { return ::write(fd_, p + at, n); });
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    return static_cast<std::int64_t>(::lseek(fd_, static_cast<off_t>(offset), whence));
}

void THandleStream::SetSize(std::int64_t newSize) {
    // Taken before the cut, because ftruncate leaves the file offset alone even when the file now
    // ends before it.
    const std::int64_t pos = Position();
    if (newSize < 0 || ::ftruncate(fd_, static_cast<off_t>(newSize)) != 0)
        throw EWriteError("Stream write error");
    // The position stays where it was unless the file now ends before it.
    if (pos > newSize) Seek(newSize, soBeginning);
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& fileName, std::uint16_t mode)
    : THandleStream(-1), fileName_(fileName) {
    // Compared as a whole before the access bits are masked, since fmCreate & 3 is 0 and would
    // pass for fmOpenRead.
    if (mode == fmCreate) {
        Own(::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (fd_ < 0) {
            // Saved first, because building the message may change errno.
            const int err = errno;
            throw EFCreateError("Cannot create file \"" + fileName + "\". " + SystemErrorText(err));
        }
        return;
    }
    const int access = (mode & 3) == fmOpenWrite       ? O_WRONLY
                       : (mode & 3) == fmOpenReadWrite ? O_RDWR
                                                       : O_RDONLY;
    Own(::open(fileName.c_str(), access | O_CLOEXEC));
    int err = errno;
    if (fd_ >= 0) {
        // A folder opens read-only on Linux; as a stream it is no file at all.
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
            // Drops the folder's descriptor and sets fd_ to -1, so the check below raises with the
            // EISDIR text.
            Own(-1);
            err = EISDIR;
        }
    }
    if (fd_ < 0) throw EFOpenError("Cannot open file \"" + fileName + "\". " + SystemErrorText(err));
}

// ---- TCustomMemoryStream ----

std::int32_t TCustomMemoryStream::Read(void* buffer, std::int32_t count) {
    const std::int64_t size = Size();
    // Seek allows positions past the end, so this also keeps size - position_ above zero.
    if (count <= 0 || position_ < 0 || position_ >= size) return 0;
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(count, size - position_));
    std::copy_n(Memory() + position_, n, static_cast<std::uint8_t*>(buffer));
    position_ += n;
    return n;
}

std::int64_t TCustomMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    // There is no upper limit: reading past the end gives 0 bytes, and a TMemoryStream write there
    // fills the gap with zeros as the block grows.
    std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : Size();
    std::int64_t next = base + offset;
    if (next < 0) return -1;  // refused; the position is unchanged
    position_ = next;
    return position_;
}

void TCustomMemoryStream::SaveToStream(TStream& stream) {
    const std::int64_t size = Size();
    const std::uint8_t* p = Memory();
    InPieces(size, kMemoryPiece, [&](std::int64_t done, std::int32_t n) { stream.WriteBuffer(p + done, n); });
}

void TCustomMemoryStream::SaveToFile(const std::string& fileName) {
    WriteFileAtomically(fileName, Memory(), static_cast<std::size_t>(Size()));
}

// ---- TMemoryStream ----

std::int32_t TMemoryStream::Write(const void* buffer, std::int32_t count) {
    if (count <= 0 || position_ < 0) return 0;
    const std::int64_t end = position_ + count;
    // Growing may move the block, so data_.data() is taken only afterwards. At position 3 in a
    // 4-byte block, writing 5 bytes grows it to 8.
    if (end > static_cast<std::int64_t>(data_.size())) SetSize(end);
    std::copy_n(static_cast<const std::uint8_t*>(buffer), count, data_.data() + position_);
    position_ = end;
    return count;
}

void TMemoryStream::SetSize(std::int64_t newSize) {
    if (newSize < 0) throw EStreamError("Stream write error");
    try {
        data_.resize(static_cast<std::size_t>(newSize));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory");
    } catch (const std::length_error&) {
        throw EOutOfMemory("Out of memory");
    }
    // Write never triggers this, as it only grows the block to an end beyond position_.
    if (position_ > newSize) position_ = newSize;
}

void TMemoryStream::Clear() {
    data_.clear();
    // clear alone keeps the capacity, so the vector is also asked to give the memory back.
    data_.shrink_to_fit();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    stream.SetPosition(0);
    const std::int64_t size = stream.Size();
    // The old contents are replaced from here on, so a read error below leaves the block at the
    // new size with only part of the data.
    SetSize(size);
    InPieces(size, kMemoryPiece,
             [&](std::int64_t done, std::int32_t n) { stream.ReadBuffer(data_.data() + done, n); });
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}
