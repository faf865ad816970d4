// disc_reader.h — reads the files of the disc in a recorder back by their paths on the disc (the
// newest session's tree, as the disc's file system shows it), for the verify after a burn. The
// recorder stays open while the reader lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "publishing/burn/burn_codes.h"

struct Iso_Image;
struct iso_stream;

namespace publishing {

class TBurnDrive;

// One file of the disc, open for reading.
class TDiscFile {
public:
    ~TDiscFile();
    TDiscFile(const TDiscFile&) = delete;
    TDiscFile& operator=(const TDiscFile&) = delete;

    std::int64_t Size() const { return size_; }
    // Reads up to `count` bytes: the number read, 0 at the end, -1 when the disc cannot be read.
    int Read(void* buffer, int count);

private:
    friend class TDiscReader;
    TDiscFile(iso_stream* stream, std::int64_t size) : stream_(stream), size_(size) {}
    iso_stream* stream_;
    std::int64_t size_;
};

class TDiscReader {
public:
    // The disc in the recorder at `address`. Nullptr with `status` and `error` when the recorder
    // cannot be opened, holds no disc or the disc's files cannot be read.
    static std::unique_ptr<TDiscReader> Open(const std::string& address, HRESULT& status, std::string& error);
    ~TDiscReader();
    TDiscReader(const TDiscReader&) = delete;
    TDiscReader& operator=(const TDiscReader&) = delete;

    // The file at `discPath` ("/Photos/a.jpg", compared exactly); nullptr with `error` when the
    // disc has no such file or it cannot be opened.
    std::unique_ptr<TDiscFile> OpenFile(const std::string& discPath, std::string& error);
    // The disc's volume name.
    std::string VolumeName() const;

private:
    TDiscReader(std::unique_ptr<TBurnDrive> drive, Iso_Image* image);
    std::unique_ptr<TBurnDrive> drive_;
    Iso_Image* image_;
};

}  // namespace publishing
