// table_datastream.h — a LibRaw datastream that reads a file through the caller's
// file-access table (32-bit offsets and positions on the far side, 64-bit here).
#pragma once

#include <libraw/libraw.h>

#include <cstdint>
#include <exception>
#include <mutex>
#include <string>

#include "rawlib/tolvaro_raw.h"

namespace rawlib {

class TableDatastream : public LibRaw_abstract_datastream {
public:
    TableDatastream(const TRawFileAccess& access, TRawFileHandle* handle, std::string name);

    int valid() override;
    int read(void* buffer, size_t size, size_t count) override;
    int seek(INT64 offset, int whence) override;
    INT64 tell() override;
    INT64 size() override;
    int get_char() override;
    char* gets(char* buffer, int count) override;
    int scanf_one(const char* format, void* value) override;
    int eof() override;
    void* make_jas_stream() override { return nullptr; }
    // Parallel decoders of LibRaw take the lock around a seek and its reads.
    int lock() override;
    void unlock() override;
    const char* fname() override { return name_.empty() ? nullptr : name_.c_str(); }

    // An exception a table slot threw (they should not): kept until LibRaw returns.
    std::exception_ptr TakeFailure();

private:
    bool SeekAbsolute(std::int64_t target);
    int GetCharLocked();

    const TRawFileAccess& access_;
    TRawFileHandle* handle_;
    std::string name_;
    std::int64_t position_ = 0;
    std::int64_t size_ = -1;
    std::recursive_mutex mutex_;
    std::exception_ptr failure_;
};

}  // namespace rawlib
