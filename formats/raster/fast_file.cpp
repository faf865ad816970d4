// fast_file.cpp — the buffered file reader and writer.
//
// Share modes have no counterpart in POSIX file opening; like the platform's streams
// they are accepted and ignored. Positions are 64-bit all the way down.
#include "formats/raster/fast_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/vcl/base/streams.h"

namespace formats {

namespace {

// Reads and writes bytes through small buffers over POSIX descriptors or, for TFastFile, also a
// stream. TFastFile keeps rawPosition_ where the underlying file stands; the logical position is
// that minus unread_, the bytes loaded but not yet handed out. Written bytes gather in
// writeBuffer_ until a block is full or another operation calls WritePending, which goes through
// WriteAt and drops the read buffer. Operations that read, move or switch the target therefore
// flush first. TFastFileIO is the simpler reader: one buffer, no writing, and an end flag set by
// an empty refill or a failed seek.
std::atomic<std::int32_t> g_nextSerial{10};

// Loops until n bytes have arrived, so a short count means end of file or an error, never just a
// partial read. Bytes received before an error are still counted.
std::int32_t ReadFd(int fd, std::uint8_t* p, std::size_t n, std::int32_t& error) {
    error = 0;
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, p + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            error = errno;
            break;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<std::int32_t>(got);
}

std::int32_t WriteFd(int fd, const std::uint8_t* p, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, p + done, n - done);
        // A signal that interrupts the call before any byte moved is no failure, so the same range
        // is tried again.
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
    return static_cast<std::int32_t>(done);
}

}  // namespace

std::int32_t NextFastFileSerial(std::int32_t serial) {
    return serial == std::numeric_limits<std::int32_t>::max() ? 10 : serial + 1;
}

// ---- TFastFile ----

TFastFile::TFastFile(const std::string& fileName, std::int32_t mode, std::int32_t& error) {
    OpenFile(fileName, mode, error);
}

TFastFile::~TFastFile() {
    Close();
}

void TFastFile::OpenFile(const std::string& fileName, std::int32_t mode, std::int32_t& error) {
    name_ = fileName;
    std::int32_t serial = g_nextSerial.load();
    // On failure compare_exchange_weak reloads serial, so the successor is worked out afresh each
    // round. A plain atomic increment could not wrap from the largest value back to 10.
    while (!g_nextSerial.compare_exchange_weak(serial, NextFastFileSerial(serial))) {
    }
    serial_ = serial;
    endByFailedRead_ = (mode & kFastFileEndByFailedRead) != 0;
    create_ = (mode & kFastFileCreate) != 0;
    // The option bits now live in their own fields, which leaves mode_ with only the access and
    // sharing nibbles.
    mode &= ~(kFastFileEndByFailedRead | kFastFileCreate);
    if (endByFailedRead_) mode &= 0x00F0;  // read access, sharing kept
    mode_ = mode;
    Open(error);
}

void TFastFile::Open(std::int32_t& error) {
    // Close flushes pending bytes to the old target, so it has to run before pending_ is zeroed
    // below. OpenFile has already replaced name_ by then, but fd_ and stream_ still belong to the
    // previous file.
    if (open_) Close();
    unread_ = 0;
    readIndex_ = 0;
    loaded_ = 0;
    pending_ = 0;
    rawPosition_ = 0;
    if (name_.empty()) {
        stream_ = std::make_unique<TMemoryStream>();
        streamBacked_ = true;
    } else {
        streamBacked_ = false;
        int flags = O_CLOEXEC;
        switch (mode_ & 0x000F) {
            case 1:
                flags |= O_WRONLY;
                break;
            case 2:
                flags |= O_RDWR;
                break;
            default:
                flags |= O_RDONLY;
                break;
        }
        // A file made anew is always open for reading and writing.
        if (create_) flags = (flags & ~(O_WRONLY | O_RDONLY)) | O_RDWR | O_CREAT | O_TRUNC;
        fd_.Reset(::open(name_.c_str(), flags, 0666));
        error = !fd_.Valid() ? errno : 0;
        sizeAtOpen_ = 0;
        struct stat st {};
        if (fd_.Valid() && ::fstat(fd_.Get(), &st) == 0) sizeAtOpen_ = st.st_size;
    }
    // Set even when ::open failed; whether there is a descriptor to work on is told by
    // fd_.Valid().
    open_ = true;
}

void TFastFile::Close() {
    // Must come before the stream or descriptor is released, or the last partial block would have
    // nowhere to go.
    WritePending();
    if (streamBacked_) {
        stream_.reset();
        streamBacked_ = false;
    } else if (fd_.Valid()) {
        fd_.Reset();
    }
    unread_ = 0;
    readIndex_ = 0;
    loaded_ = 0;
    open_ = false;
}

std::int64_t TFastFile::Reopen() {
    WritePending();
    std::int32_t ignored = 0;
    Open(ignored);
    return SeekTo(0);
}

void TFastFile::AttachStream(std::unique_ptr<TStream> stream) {
    // Bytes still pending belong to the old target and are written there before the switch.
    WritePending();
    if (fd_.Valid()) {
        fd_.Reset();
    }
    stream_ = std::move(stream);
    streamBacked_ = stream_ != nullptr;
    rawPosition_ = 0;
    if (stream_) {
        try {
            stream_->SetPosition(0);
        } catch (const std::exception&) {
            lastError_ = -1;
        }
    }
    unread_ = 0;
    readIndex_ = 0;
    loaded_ = 0;
}

bool TFastFile::SetUnderlying(std::int64_t position) {
    if (streamBacked_) {
        if (!stream_) return false;
        try {
            // The position the stream reports is kept even when it differs from the one asked for,
            // so rawPosition_ stays in step with the stream while the caller gets false.
            rawPosition_ = stream_->Seek(position, soBeginning);
            return rawPosition_ == position;
        } catch (const std::exception&) {
            return false;
        }
    }
    if (!fd_.Valid()) return false;
    const off_t r = ::lseek(fd_.Get(), position, SEEK_SET);
    if (r < 0) return false;
    rawPosition_ = r;
    return true;
}

void TFastFile::FillReadBuffer() {
    WritePending();
    std::int32_t n = 0;
    std::int32_t error = 0;
    if (streamBacked_) {
        if (stream_) {
            try {
                n = stream_->Read(readBuffer_.data(), static_cast<std::int32_t>(kReadBufferSize));
            } catch (const std::exception&) {
                n = 0;
                error = -1;
            }
        }
    } else if (fd_.Valid()) {
        n = ReadFd(fd_.Get(), readBuffer_.data(), kReadBufferSize, error);
    } else {
        error = EBADF;
    }
    n = std::max(0, n);
    // Callers refill only when unread_ is 0, so rawPosition_ equals the logical position before
    // the read and the new bytes start exactly there.
    rawPosition_ += n;
    loaded_ = n;
    unread_ = n;
    readIndex_ = 0;
    // An empty read gives -1 whether it was the end or a failure; a system error number survives
    // only when some bytes came before it.
    lastError_ = n == 0 ? -1 : error;
}

std::int32_t TFastFile::Read(void* buffer, std::int32_t count) {
    WritePending();
    if (count <= 0) return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    // Fast path: the whole request is already in the buffer, and lastError_ is left alone.
    if (unread_ >= count) {
        std::memcpy(out, readBuffer_.data() + readIndex_, static_cast<std::size_t>(count));
        readIndex_ = static_cast<std::uint16_t>(readIndex_ + count);
        unread_ -= count;
        return count;
    }
    std::int32_t copied = 0;
    while (copied < count) {
        if (unread_ == 0) {
            FillReadBuffer();
            if (lastError_ != 0) return copied;
        }
        const std::int32_t n = std::min(unread_, count - copied);
        std::memcpy(out + copied, readBuffer_.data() + readIndex_, static_cast<std::size_t>(n));
        readIndex_ = static_cast<std::uint16_t>(readIndex_ + n);
        unread_ -= n;
        copied += n;
    }
    return copied;
}

std::uint8_t TFastFile::ReadByte() {
    WritePending();
    if (unread_ == 0) FillReadBuffer();
    if (unread_ == 0) return 0;  // end of data: the last error says so
    --unread_;
    return readBuffer_[readIndex_++];
}

// Copies into writeBuffer_ and sends each full block at once, so pending_ is below
// kWriteBufferSize on return. With an empty buffer, 1500 bytes cause one write of 1024 and leave
// 476 waiting. A later failure of those 476 shows only in lastError_, since WritePending drops the
// count.
std::int32_t TFastFile::Write(const void* bytes, std::int32_t count) {
    std::int32_t result = count;
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    for (std::int32_t i = 0; i < count; ++i) {
        writeBuffer_[static_cast<std::size_t>(pending_++)] = in[i];
        if (pending_ == static_cast<std::int32_t>(kWriteBufferSize)) {
            pending_ = 0;
            if (WriteAt(writeBuffer_.data(), static_cast<std::int32_t>(kWriteBufferSize)) <
                static_cast<std::int32_t>(kWriteBufferSize))
                result = 0;
        }
    }
    return result;
}

void TFastFile::Flush() {
    WritePending();
}

void TFastFile::WritePending() {
    if (pending_ <= 0) return;
    const std::int32_t n = pending_;
    pending_ = 0;
    WriteAt(writeBuffer_.data(), n);
}

std::int32_t TFastFile::WriteRaw(const void* bytes, std::int32_t count) {
    // Pending bytes come first, so that nothing buffered earlier is lost or misplaced.
    WritePending();
    return WriteAt(static_cast<const std::uint8_t*>(bytes), count);
}

std::int32_t TFastFile::WriteAt(const std::uint8_t* bytes, std::int32_t count) {
    std::int32_t written = 0;
    // Reading ahead leaves the file beyond the logical position, so it is moved back first. After
    // a 4096-byte fill with 100 bytes consumed, unread_ is 3996 and the write lands at 4096 - 3996
    // = 100.
    if (count > 0 && SetUnderlying(GetPosition())) {
        if (streamBacked_) {
            try {
                written = stream_->Write(bytes, count);
            } catch (const std::exception&) {
                written = 0;
            }
        } else {
            written = WriteFd(fd_.Get(), bytes, static_cast<std::size_t>(count));
        }
        rawPosition_ += std::max(0, written);
    }
    // Only a shortfall is recorded; a successful write does not clear an earlier error.
    if (written < count) lastError_ = -1;
    // The buffered bytes may no longer match the file, and with unread_ at 0 the logical position
    // is the raw one, just behind the written bytes.
    unread_ = 0;
    readIndex_ = 0;
    loaded_ = 0;
    return written;
}

std::int64_t TFastFile::Seek(std::int32_t origin, std::int64_t offset) {
    // Flushing first also lets the size used for origin 2 include the bytes just written.
    WritePending();
    std::int64_t target;
    switch (origin) {
        case 1:
            target = GetPosition() + offset;
            break;
        case 2:
            target = GetSize() + offset;
            break;
        default:
            target = offset;
            break;
    }
    // The buffer holds the range from rawPosition_ - loaded_ up to, but not including,
    // rawPosition_. A target inside it needs no system call: with rawPosition_ and loaded_ both
    // 4096, target 10 gives readIndex_ 10 and unread_ 4086.
    if (target < rawPosition_ && target >= rawPosition_ - loaded_ && (unread_ != 0 || readIndex_ != 0)) {
        lastError_ = 0;
        readIndex_ = static_cast<std::uint16_t>(target - (rawPosition_ - loaded_));
        unread_ = loaded_ - readIndex_;
        return target;
    }
    const std::int64_t to = std::max<std::int64_t>(0, target);
    if (SetUnderlying(to))
        lastError_ = 0;
    else
        lastError_ = streamBacked_ ? -1 : (errno != 0 ? errno : -1);
    unread_ = 0;
    readIndex_ = 0;
    loaded_ = 0;
    return target;
}

// Unlike Seek, this always moves the underlying file, drops the buffer and leaves lastError_ as it
// was, even when the move fails.
void TFastFile::SetRawPosition(std::int64_t position) {
    WritePending();
    SetUnderlying(position);
    unread_ = 0;
    readIndex_ = 0;
    loaded_ = 0;
}

// Does not flush, so pending bytes that would extend the file are not counted yet.
std::int64_t TFastFile::GetSize() {
    if (streamBacked_) {
        if (!stream_) return 0;
        try {
            return stream_->Size();
        } catch (const std::exception&) {
            return 0;
        }
    }
    struct stat st {};
    if (fd_.Valid() && ::fstat(fd_.Get(), &st) == 0) return st.st_size;
    return 0;
}

bool TFastFile::IsEof() {
    // In this mode the end shows only after a read has come back empty or failed, not when the
    // last byte is consumed.
    if (endByFailedRead_) return lastError_ != 0;
    // A stream has no size at open; its current size is the one to compare with.
    const std::int64_t size = (!streamBacked_ && (mode_ & 0x000F) == 0) ? sizeAtOpen_ : GetSize();
    return GetPosition() >= size;
}

// The underlying file is not moved back, so the logical position jumps to the raw one: from 100 to
// 4096 after a 4096-byte fill with 100 bytes consumed.
void TFastFile::DiscardReadBuffer() {
    WritePending();
    unread_ = 0;
    readIndex_ = 0;
    loaded_ = 0;
}

// ---- TFastFileIO ----

TFastFileIO::~TFastFileIO() {
    Close();
}

void TFastFileIO::OpenRead(const std::string& fileName, bool& ok) {
    Close();
    // Without this, bytes left from the previous file would be served as the start of the new one.
    ClearBuffer();
    fd_.Reset(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd_.Valid()) ok = false;
    end_ = false;
    filePosition_ = 0;
}

void TFastFileIO::Close() {
    fd_.Reset();
}

void TFastFileIO::FillBuffer() {
    buffer_.fill(0);
    std::int32_t error = 0;
    const std::int32_t n = fd_.Valid() ? ReadFd(fd_.Get(), buffer_.data(), kBufferSize, error) : 0;
    filePosition_ += n;
    unread_ = n;
    readIndex_ = 0;
    // A failed read that yields nothing counts as the end too, because the error code is not kept.
    if (n == 0) end_ = true;
}

void TFastFileIO::ClearBuffer() {
    unread_ = 0;
    readIndex_ = 0;
}

std::uint8_t TFastFileIO::ReadByte() {
    if (unread_ == 0) FillBuffer();
    if (unread_ == 0) return 0;
    --unread_;
    return buffer_[readIndex_++];
}

std::uint16_t TFastFileIO::ReadWord() {
    // Separate statements fix the order of the two reads, and each may refill, so a word can
    // straddle two buffers. Bytes 34 12 (hex) give 0x1234; a lone last byte gets a zero high byte.
    const std::uint16_t lo = ReadByte();
    const std::uint16_t hi = ReadByte();
    return static_cast<std::uint16_t>(lo | (hi << 8));
}

void TFastFileIO::ReadBlock(void* destination, std::uint16_t count) {
    auto* out = static_cast<std::uint8_t*>(destination);
    // A request that exactly empties the buffer returns here without a refill, so end_ stays unset
    // even at the end of the file.
    if (count <= unread_) {
        std::memcpy(out, buffer_.data() + readIndex_, count);
        readIndex_ = static_cast<std::uint16_t>(readIndex_ + count);
        unread_ -= count;
        return;
    }
    if (unread_ == 0) FillBuffer();
    for (std::uint16_t i = 0; i < count; ++i) {
        if (unread_ > 0) {
            out[i] = buffer_[readIndex_++];
            --unread_;
        } else {
            out[i] = 0;
        }
        // Refilling as soon as the buffer runs dry can set end_ in the very call that delivers the
        // last byte. The end_ test avoids a further read for each missing byte.
        if (unread_ == 0 && !end_) FillBuffer();
    }
}

void TFastFileIO::Seek(std::int64_t position) {
    // A stale end flag would keep ReadBlock from refilling in mid-block after the move.
    end_ = false;
    if (!fd_.Valid() || ::lseek(fd_.Get(), position, SEEK_SET) < 0) {
        end_ = true;
        return;
    }
    filePosition_ = position;
}

std::int64_t TFastFileIO::GetSize() const {
    struct stat st {};
    if (fd_.Valid() && ::fstat(fd_.Get(), &st) == 0) return st.st_size;
    return 0;
}

}  // namespace formats
