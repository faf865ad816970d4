// fast_file.h — buffered byte access to files for the format code: TFastFile (read
// and write buffers, 64-bit positions, on a disk file or a stream) and TFastFileIO (a
// read-only reader with a 16 KB buffer). Neither raises: failures come back as codes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/base/unique_fd.h"

class TStream;

namespace formats {

// Mode word of TFastFile: access in the low nibble, sharing in the next one, and two
// option bits.
inline constexpr std::int32_t kFastFileRead = 0x0000;
inline constexpr std::int32_t kFastFileWrite = 0x0001;
inline constexpr std::int32_t kFastFileReadWrite = 0x0002;
inline constexpr std::int32_t kFastFileShareExclusive = 0x0010;
inline constexpr std::int32_t kFastFileShareDenyWrite = 0x0020;
inline constexpr std::int32_t kFastFileShareDenyRead = 0x0030;
inline constexpr std::int32_t kFastFileShareDenyNone = 0x0040;
inline constexpr std::int32_t kFastFileCreate = 0x4000;
inline constexpr std::int32_t kFastFileEndByFailedRead = 0x8000;

// The serial number that follows `serial` (10 again after the largest 32-bit value).
std::int32_t NextFastFileSerial(std::int32_t serial);

class TFastFile {
public:
    static constexpr std::size_t kReadBufferSize = 4096;
    static constexpr std::size_t kWriteBufferSize = 1024;

    // Opens at once; `error` receives 0 or the system's error number (an empty name
    // works on a fresh in-memory stream and leaves `error` as it was). The object
    // exists either way; reads after a failed open find no data.
    TFastFile(const std::string& fileName, std::int32_t mode, std::int32_t& error);
    ~TFastFile();
    TFastFile(const TFastFile&) = delete;
    TFastFile& operator=(const TFastFile&) = delete;

    void OpenFile(const std::string& fileName, std::int32_t mode, std::int32_t& error);
    void Open(std::int32_t& error);
    void Close();
    std::int64_t Reopen();
    // The object owns `stream` from now on and frees it on Close.
    void AttachStream(std::unique_ptr<TStream> stream);

    std::int32_t Read(void* buffer, std::int32_t count);
    std::uint8_t ReadByte();
    // Buffered; the result is count, or 0 when a block write fell short.
    std::int32_t Write(const void* bytes, std::int32_t count);
    void Flush();
    // Writes at once at the logical position (after the pending bytes); the result is
    // the number of bytes written.
    std::int32_t WriteRaw(const void* bytes, std::int32_t count);

    // origin 0 start, 1 logical position, 2 end (others count as 0). The result is the
    // computed target, not clamped.
    std::int64_t Seek(std::int32_t origin, std::int64_t offset);
    std::int64_t SeekTo(std::int64_t position) { return Seek(0, position); }
    void SetRawPosition(std::int64_t position);
    std::int64_t GetPosition() const { return rawPosition_ - unread_; }
    std::int64_t GetRawPosition() const { return rawPosition_; }
    std::int64_t GetSize();
    bool IsEof();
    std::int32_t GetError() const { return lastError_; }
    void DiscardReadBuffer();

    bool IsOpen() const { return open_; }
    std::int32_t Serial() const { return serial_; }
    const std::string& FileName() const { return name_; }
    // The stream the object works on, when stream-backed.
    TStream* Stream() const { return stream_.get(); }

private:
    void FillReadBuffer();
    void WritePending();
    // Writes at the logical position without looking at the pending bytes.
    std::int32_t WriteAt(const std::uint8_t* bytes, std::int32_t count);
    bool SetUnderlying(std::int64_t position);

    UniqueFd fd_;
    std::int32_t loaded_ = 0;
    bool streamBacked_ = false;
    std::string name_;
    std::int32_t mode_ = 0;
    bool open_ = false;
    bool endByFailedRead_ = false;
    bool create_ = false;
    std::int64_t sizeAtOpen_ = 0;
    std::int32_t unread_ = 0;
    std::uint16_t readIndex_ = 0;
    std::array<std::uint8_t, kReadBufferSize> readBuffer_{};
    std::array<std::uint8_t, kWriteBufferSize> writeBuffer_{};
    std::int32_t pending_ = 0;
    std::int32_t serial_ = 0;
    std::int32_t lastError_ = 0;
    std::unique_ptr<TStream> stream_;
    std::int64_t rawPosition_ = 0;  // position of the file or stream, kept here to spare system calls
};

class TFastFileIO {
public:
    static constexpr std::size_t kBufferSize = 16384;

    TFastFileIO() = default;
    ~TFastFileIO();
    TFastFileIO(const TFastFileIO&) = delete;
    TFastFileIO& operator=(const TFastFileIO&) = delete;

    // Sets `ok` to false on failure and never to true (callers preset it).
    void OpenRead(const std::string& fileName, bool& ok);
    void Close();
    // Past the end: 0, and the end flag stays set.
    std::uint8_t ReadByte();
    // Two bytes, the first low.
    std::uint16_t ReadWord();
    // Past the end the missing bytes are zeros.
    void ReadBlock(void* destination, std::uint16_t count);
    void FillBuffer();
    void ClearBuffer();
    // Moves the file position (the buffer is left alone: follow with ClearBuffer).
    void Seek(std::int64_t position);
    std::int64_t GetSize() const;
    std::int64_t GetFilePosition() const { return filePosition_; }
    std::int64_t GetPosition() const { return filePosition_ - unread_; }
    bool IsEof() const { return end_; }

private:
    UniqueFd fd_;
    std::array<std::uint8_t, kBufferSize> buffer_{};
    bool end_ = false;
    std::int32_t unread_ = 0;
    std::uint16_t readIndex_ = 0;
    std::int64_t filePosition_ = 0;
};

}  // namespace formats
