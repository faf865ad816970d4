// streams.h — the stream family: an abstract byte stream with 64-bit positions,
// a stream over a file descriptor and one over a memory block.
//
// Errors raise EStreamError with the class library's texts ("Stream read error",
// "Stream write error"); opening a file that cannot be opened raises EFOpenError
// (or EFCreateError for fmCreate). Share modes are accepted and ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/base/unique_fd.h"

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

// Open modes, as the class library combines them: one access mode or'ed with one share mode.
inline constexpr std::uint16_t fmCreate = 0xFF00;
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenWrite = 0x0001;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmShareCompat = 0x0000;
inline constexpr std::uint16_t fmShareExclusive = 0x0010;
inline constexpr std::uint16_t fmShareDenyWrite = 0x0020;
inline constexpr std::uint16_t fmShareDenyRead = 0x0030;
inline constexpr std::uint16_t fmShareDenyNone = 0x0040;

class TStream {
public:
    virtual ~TStream() = default;

    // Reads up to `count` bytes; returns how many were read (0 at the end).
    virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
    // Writes up to `count` bytes; returns how many were written.
    virtual std::int32_t Write(const void* buffer, std::int32_t count) = 0;
    // Moves the position; returns the new position.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    // Read or raise EReadError("Stream read error") when fewer bytes come.
    void ReadBuffer(void* buffer, std::int32_t count);
    // Write or raise EWriteError("Stream write error") when fewer bytes go.
    void WriteBuffer(const void* buffer, std::int32_t count);
    // Copies `count` bytes from `source` (all of it from its start when count is 0).
    std::int64_t CopyFrom(TStream& source, std::int64_t count);

    std::int64_t Position();
    void SetPosition(std::int64_t pos);
    virtual std::int64_t Size();
    virtual void SetSize(std::int64_t newSize);
};

// A stream over a descriptor it does not own (the caller closes it).
class THandleStream : public TStream {
public:
    explicit THandleStream(int fd) : fd_(fd) {}
    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    void SetSize(std::int64_t newSize) override;
    int Handle() const { return fd_; }

protected:
    int fd_ = -1;
};

class TFileStream : public THandleStream {
public:
    // mode: fmCreate, or fmOpenRead / fmOpenWrite / fmOpenReadWrite or'ed with a share mode.
    TFileStream(const std::string& fileName, std::uint16_t mode);
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    const std::string& FileName() const { return fileName_; }

private:
    void Own(int fd) {
        owned_.Reset(fd);
        fd_ = fd;
    }

    UniqueFd owned_;  // the descriptor fd_ names, closed with the stream
    std::string fileName_;
};

class TCustomMemoryStream : public TStream {
public:
    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    void SaveToStream(TStream& stream);
    void SaveToFile(const std::string& fileName);
    // The bytes; valid until the next write or size change.
    virtual const std::uint8_t* Memory() const = 0;

protected:
    std::int64_t position_ = 0;
};

class TMemoryStream : public TCustomMemoryStream {
public:
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }
    void SetSize(std::int64_t newSize) override;
    const std::uint8_t* Memory() const override { return data_.data(); }
    std::uint8_t* Memory() { return data_.data(); }
    void Clear();
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    const std::vector<std::uint8_t>& Bytes() const { return data_; }

private:
    std::vector<std::uint8_t> data_;
};
