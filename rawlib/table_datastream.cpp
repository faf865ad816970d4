// table_datastream.cpp — LibRaw reading through the caller's file-access table.
#include "rawlib/table_datastream.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace rawlib {

namespace {

// The largest single transfer handed to a slot (its counts are 32-bit).
constexpr std::int64_t kMaxChunk = 1 << 30;
constexpr std::int64_t kMaxSeekStep = std::numeric_limits<std::int32_t>::max();

}  // namespace

TableDatastream::TableDatastream(const TRawFileAccess& access, TRawFileHandle* handle, std::string name)
    : access_(access), handle_(handle), name_(std::move(name)) {
    if (handle_ && access_.Seek) {
        try {
            access_.Seek(handle_, 0, 0);
        } catch (...) {
            // The decoder's C interface cannot carry exceptions: the failure is kept and raised again once
            // control is back on our side.
            failure_ = std::current_exception();
        }
    }
}

int TableDatastream::valid() {
    return handle_ != nullptr && access_.Read != nullptr && access_.Seek != nullptr && !failure_;
}

int TableDatastream::read(void* buffer, size_t size, size_t count) {
    std::lock_guard guard(mutex_);
    if (!handle_ || size == 0 || count == 0 || failure_) return 0;
    const std::uint64_t total64 = static_cast<std::uint64_t>(size) * count;
    if (count != 0 && total64 / count != size) return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0;
    const auto total = static_cast<std::int64_t>(total64);
    try {
        while (done < total) {
            const auto chunk = static_cast<std::int32_t>(std::min(total - done, kMaxChunk));
            // Item size 1, so that the count is exact bytes and the position stays known.
            const std::int32_t got = access_.Read(out + done, 1, chunk, handle_);
            if (got <= 0) break;
            done += got;
            if (got < chunk) break;
        }
    } catch (...) {
        // Kept and raised again once control is back on our side (the C interface cannot carry exceptions).
        failure_ = std::current_exception();
    }
    position_ += done;
    return static_cast<int>(done / static_cast<std::int64_t>(size));
}

bool TableDatastream::SeekAbsolute(std::int64_t target) {
    if (target < 0) return false;
    try {
        std::int64_t first = std::min(target, kMaxSeekStep);
        if (access_.Seek(handle_, static_cast<std::int32_t>(first), 0) != 0) return false;
        std::int64_t at = first;
        while (at < target) {
            const std::int64_t step = std::min(target - at, kMaxSeekStep);
            if (access_.Seek(handle_, static_cast<std::int32_t>(step), 1) != 0) return false;
            at += step;
        }
    } catch (...) {
        // Kept and raised again once control is back on our side (the C interface cannot carry exceptions).
        failure_ = std::current_exception();
        return false;
    }
    position_ = target;
    return true;
}

int TableDatastream::seek(INT64 offset, int whence) {
    std::lock_guard guard(mutex_);
    if (!handle_ || failure_) return -1;
    std::int64_t target;
    switch (whence) {
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = position_ + offset;
            break;
        case SEEK_END:
            target = size() + offset;
            break;
        default:
            return -1;
    }
    // Like fseek, a position past the end is allowed; reads there find nothing.
    return SeekAbsolute(target) ? 0 : -1;
}

INT64 TableDatastream::tell() {
    std::lock_guard guard(mutex_);
    return position_;
}

INT64 TableDatastream::size() {
    std::lock_guard guard(mutex_);
    if (size_ >= 0) return size_;
    if (!handle_ || failure_) return 0;
    const std::int64_t keep = position_;
    try {
        if (access_.Seek(handle_, 0, 2) == 0 && access_.Tell) {
            // The slot reports the low 32 bits; files up to 4 GB are measured right.
            size_ = static_cast<std::uint32_t>(access_.Tell(handle_));
        } else {
            size_ = 0;
        }
    } catch (...) {
        // Kept and raised again once control is back on our side (the C interface cannot carry exceptions).
        failure_ = std::current_exception();
        size_ = 0;
    }
    SeekAbsolute(keep);
    return size_;
}

int TableDatastream::GetCharLocked() {
    if (!handle_ || failure_) return -1;
    try {
        // The byte slot is the cheap one; the decoders of packed data read a byte at a time.
        if (access_.ReadByte) {
            const std::int32_t c = access_.ReadByte(handle_);
            if (c < 0 || c > 255) return -1;
            ++position_;
            return c;
        }
        std::uint8_t byte = 0;
        if (access_.Read(&byte, 1, 1, handle_) != 1) return -1;
        ++position_;
        return byte;
    } catch (...) {
        // Kept and raised again once control is back on our side (the C interface cannot carry exceptions).
        failure_ = std::current_exception();
        return -1;
    }
}

int TableDatastream::get_char() {
    std::lock_guard guard(mutex_);
    return GetCharLocked();
}

// fgets: up to count - 1 bytes, the line feed kept, NUL at the end; NULL when nothing was read.
char* TableDatastream::gets(char* buffer, int count) {
    std::lock_guard guard(mutex_);
    if (count <= 0) return nullptr;
    int n = 0;
    while (n < count - 1) {
        const int c = GetCharLocked();
        if (c < 0) break;
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[n] = 0;
    return n == 0 ? nullptr : buffer;
}

// The one-value fscanf LibRaw uses: "%d", "%u", "%x", "%f" (and "%ld"-like forms of them).
int TableDatastream::scanf_one(const char* format, void* value) {
    std::lock_guard guard(mutex_);
    const std::string f = format ? format : "";
    const char kind = f.empty() ? 0 : f.back();
    int c = GetCharLocked();
    while (c >= 0 && std::isspace(c)) c = GetCharLocked();
    if (c < 0) return EOF;
    std::string token;
    auto accepts = [&](int ch) {
        if (kind == 'f' || kind == 'g' || kind == 'e')
            return std::isdigit(ch) || ch == '.' || ch == 'e' || ch == 'E' || ch == '+' || ch == '-';
        if (kind == 'x') return std::isxdigit(ch) != 0;
        return std::isdigit(ch) || ((ch == '-' || ch == '+') && token.empty());
    };
    while (c >= 0 && accepts(c) && token.size() < 64) {
        token += static_cast<char>(c);
        c = GetCharLocked();
    }
    // The byte that ended the number is left for the next read.
    if (c >= 0) SeekAbsolute(position_ - 1);
    if (token.empty()) return 0;
    if (kind == 'f' || kind == 'g' || kind == 'e')
        *static_cast<float*>(value) = std::strtof(token.c_str(), nullptr);
    else if (kind == 'x')
        *static_cast<unsigned*>(value) = static_cast<unsigned>(std::strtoul(token.c_str(), nullptr, 16));
    else
        *static_cast<int*>(value) = static_cast<int>(std::strtol(token.c_str(), nullptr, 10));
    return 1;
}

int TableDatastream::eof() {
    std::lock_guard guard(mutex_);
    return position_ >= size() ? 1 : 0;
}

int TableDatastream::lock() {
    mutex_.lock();
    return 1;
}

void TableDatastream::unlock() {
    mutex_.unlock();
}

std::exception_ptr TableDatastream::TakeFailure() {
    std::lock_guard guard(mutex_);
    auto f = failure_;
    failure_ = nullptr;
    return f;
}

}  // namespace rawlib
