// raw_library.cpp — loading libTolvaro.so, the file-access table and the call wrappers.
#include "formats/raw/raw_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "formats/raw/raw_callbacks.h"
#include "platform/os/special_folders.h"

namespace formats {

namespace {

// The loaded library and its two calls; all empty when it is not loaded.
struct RawLibrary {
    // The three fields are set together and cleared together, so a non-null handle also means that
    // both calls can be used.
    void* handle = nullptr;
    TRawInfoFunction rawInfo = nullptr;
    TFromRawToPSDFunction fromRawToPSD = nullptr;
};
// One record serves the whole process and has no lock, so loading and unloading must not overlap a
// call into the library.
RawLibrary g_library;

// The name handed to the library when the picture has none.
constexpr const char* kNominalRawName = "*:\\***.***";

// The null test comes first because the tag is read through the pointer. A handle that is
// initialised but has no File yet also fails.
bool Valid(const TRawFileHandle* h) {
    return h && h->Tag == kRawFileHandleTag && h->File;
}

// The library's text buffers hold 64 bytes. Stopping there keeps a text that fills its buffer
// without a closing zero from being read past its end.
std::string Text64(const char* text) {
    return std::string(text, strnlen(text, 64));
}

// Reads up to `total` bytes in pieces the 32-bit reader takes.
std::int64_t ReadBytes(TFastFile& file, std::uint8_t* out, std::int64_t total) {
    std::int64_t done = 0;
    while (done < total) {
        // Each piece is at most 1 GiB, which fits the reader's 32-bit count. A request for 2.5 GiB
        // becomes two reads of 1,073,741,824 bytes and one of 536,870,912.
        const auto chunk = static_cast<std::int32_t>(std::min<std::int64_t>(total - done, 1 << 30));
        const std::int32_t got = file.Read(out + done, chunk);
        if (got <= 0) break;
        done += got;
        // A short piece ends the loop, and the bytes read so far are still counted.
        if (got < chunk) break;
    }
    return done;
}

std::int64_t WriteBytes(TRawFileHandle& h, const std::uint8_t* in, std::int64_t total) {
    // An append handle goes back to its own end position before each write, so a seek or read in
    // between cannot make it overwrite earlier data.
    if (h.Append) h.File->SeekTo(h.AppendPosition);
    std::int64_t done = 0;
    while (done < total) {
        const auto chunk = static_cast<std::int32_t>(std::min<std::int64_t>(total - done, 1 << 30));
        const std::int32_t wrote = h.File->WriteRaw(in + done, chunk);
        if (wrote > 0) done += wrote;
        if (wrote < chunk) break;
    }
    // Advances by the bytes really written, so after a partial write the next one continues
    // directly behind them.
    if (h.Append) h.AppendPosition += done;
    return done;
}

}  // namespace

// ---- loading ----

bool LoadRawLibraryFrom(const std::string& path) {
    // The old library goes first, even when the path turns out to be empty or unusable. A failed
    // load therefore leaves no library loaded.
    UnloadRawLibrary();
    if (path.empty()) return false;
    // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a decode, and
    // RTLD_LOCAL keeps the library's symbols from resolving references in libraries loaded later.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    auto info = reinterpret_cast<TRawInfoFunction>(::dlsym(handle, "RawInfo"));
    auto decode = reinterpret_cast<TFromRawToPSDFunction>(::dlsym(handle, "FromRawToPSD"));
    if (!info || !decode) {
        ::dlclose(handle);
        return false;
    }
    // Stored only once both entry points are found, so a library with just one of them never
    // counts as loaded.
    g_library = {handle, info, decode};
    return true;
}

// The folder must end in a slash, because the names are simply appended to it; LoadRawLibrary sees
// to that.
std::vector<std::string> RawLibraryCandidates(const std::string& programFolder) {
    return {programFolder + kRawLibraryName, programFolder + "../lib/k7tolvaro/" + kRawLibraryName};
}

bool LoadRawLibrary() {
    std::string folder = os::ProgramFolder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (!folder.empty())
        for (const std::string& candidate : RawLibraryCandidates(folder))
            if (LoadRawLibraryFrom(candidate)) return true;
    // A bare name makes dlopen search the library path (LD_LIBRARY_PATH, the system's folders).
    return LoadRawLibraryFrom(kRawLibraryName);
}

void UnloadRawLibrary() {
    if (g_library.handle) ::dlclose(g_library.handle);
    // Clearing the pointers makes later calls answer kRawLibraryMissing instead of jumping into
    // code that may be unmapped.
    g_library = {};
}

bool RawLibraryLoaded() {
    return g_library.handle != nullptr;
}

// ---- tables and records ----

void InitRawFileHandle(TRawFileHandle& handle) {
    handle.File = nullptr;
    handle.Tag = kRawFileHandleTag;
    handle.Append = 0;
    handle.AppendPosition = 0;
    // Without an Owned file, RawFileClose leaves the handle and its file alone. RawFileOpen fills
    // Owned afterwards for the files it opens itself.
    handle.Owned.reset();
}

void InitRawFileAccess(TRawFileAccess& access) {
    access = {};
    access.TableSize = sizeof(TRawFileAccess);
    access.FileNumber = RawFileNumber;
    access.ReadLine = RawFileReadLine;
    access.Open = RawFileOpen;
    access.Close = RawFileClose;
    access.Tell = RawFileTell;
    // A lambda without captures converts to a plain function pointer, which is what a table slot
    // needs.
    access.NoOperation1 = [] { return std::int32_t{0}; };
    access.Read = RawFileRead;
    access.ReadByte = RawFileReadByte;
    access.Write = RawFileWrite;
    access.WriteByte = RawFileWriteByte;
    access.WriteText = RawFileWriteText;
    access.AtEnd = RawFileAtEnd;
    access.Seek = RawFileSeek;
    access.NoOperation2 = [] { return std::int32_t{0}; };
}

void InitRawImageSink(TRawImageSink& sink, TRAWImage* host) {
    sink = {};
    sink.TableSize = sizeof(TRawImageSink);
    sink.Progress = RawSinkProgress;
    sink.Host = host;
    sink.Description = nullptr;
    sink.KeepTable = RawSinkKeepTable;
    // The slots' own argument lists pick the adapters among the overloads.
    sink.Histogram = static_cast<decltype(sink.Histogram)>(RawSinkHistogram);
    sink.WhiteLevel = static_cast<decltype(sink.WhiteLevel)>(RawSinkWhiteLevel);
    sink.Curve = static_cast<decltype(sink.Curve)>(RawSinkCurve);
    sink.CheckSettings = RawSinkCheckSettings;
    sink.ColorFilter = RawSinkColorFilter;
    sink.Stash = RawSinkStash;
    sink.Restore = RawSinkRestore;
    sink.Release = RawSinkRelease;
    sink.PrepareStash = RawSinkStashInit;
    // The six hooks stay empty: the program's own work always runs.
    sink.Develop = RawSinkDevelop;
}

void InitRawDecodeSettings(TRawDecodeSettings& s) {
    s = {};
    s.RecordSize = sizeof(TRawDecodeSettings);
    // With -1 the library chooses the interpolation itself; a caller that wants a certain one sets
    // it after this call.
    s.Quality = -1;
    s.Flip = -1;
    s.WhiteLevelMode = 1;
    s.WhiteLevelFactor = 0.02f;
}

// ---- the file-access slots ----

std::int32_t RawFileNumber(TRawFileHandle* h) {
    return Valid(h) ? h->File->Serial() : -1;
}

char* RawFileReadLine(char* buffer, std::int32_t count, TRawFileHandle* h) {
    // An invalid handle gets this empty line, while null is kept for the end of the file and for
    // an unusable buffer.
    static char empty[1] = {0};
    if (!Valid(h)) return empty;
    if (!buffer || count <= 0) return nullptr;
    if (h->File->GetPosition() >= h->File->GetSize()) return nullptr;
    std::int32_t n = 0;
    // One byte stays free for the closing zero. With a count of 4, the line "abcdef" comes back as
    // "abc", then "def", then an empty string when the newline itself is read.
    while (n < count - 1) {
        std::uint8_t byte = 0;
        if (h->File->Read(&byte, 1) != 1) break;
        // The newline is consumed but not stored, unlike with fgets.
        if (byte == '\n') break;
        buffer[n++] = static_cast<char>(byte);
    }
    buffer[n] = 0;
    return buffer;
}

TRawFileHandle* RawFileOpen(const char* fileName, const char* mode) {
    try {
        if (!fileName) return nullptr;
        const std::string m = mode ? mode : "";
        // A null mode, or one with none of the letters tested below, opens for reading.
        std::int32_t access = kFastFileRead;
        bool append = false;
        // The first of these parts that occurs decides.
        if (m.find("r+") != std::string::npos) {
            // "r+" has to be tested before the single 'r', which would match it too and open the
            // file for reading only.
            access = kFastFileReadWrite;
        } else if (m.find('r') != std::string::npos) {
            access = kFastFileRead;
        } else if (m.find('w') != std::string::npos) {
            access = kFastFileReadWrite | kFastFileCreate;
        } else if (m.find('a') != std::string::npos) {
            access = kFastFileReadWrite;
            append = true;
        }
        std::int32_t error = 0;
        auto file = std::make_unique<TFastFile>(fileName, access | kFastFileShareDenyNone, error);
        if (error != 0) return nullptr;
        auto handle = std::make_unique<TRawFileHandle>();
        InitRawFileHandle(*handle);
        // The plain pointer is taken before the move, since the moved-from unique_ptr would give
        // null.
        handle->File = file.get();
        handle->Owned = std::move(file);
        if (append) {
            handle->Append = 1;
            handle->AppendPosition = handle->File->GetSize();
        }
        // The library owns the handle until it closes it.
        return handle.release();
    } catch (...) {
        // The library's C interface cannot carry exceptions: a file that cannot be opened is a null handle.
        return nullptr;
    }
}

std::int32_t RawFileClose(TRawFileHandle* h) {
    // Only handles from RawFileOpen own their file. Those are closed and deleted here, so the
    // pointer must not be used again; for other handles the call does nothing and still answers 0.
    if (Valid(h) && h->Owned) {
        h->Owned->Close();
        std::unique_ptr<TRawFileHandle> gone(h);
    }
    return 0;
}

std::int32_t RawFileTell(TRawFileHandle* h) {
    if (!Valid(h)) return -1;
    // Only the low 32 bits of the position are kept, so 3,221,225,472 is reported as
    // -1,073,741,824.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(h->File->GetPosition()));
}

std::int32_t RawFileRead(void* buffer, std::int32_t itemSize, std::int32_t itemCount, TRawFileHandle* h) {
    if (!Valid(h)) return -1;
    if (itemSize <= 0 || itemCount <= 0 || !buffer) return 0;
    // Widened before multiplying: 65,536 items of 65,536 bytes are 4,294,967,296 bytes, too many
    // for 32 bits.
    const std::int64_t total = std::int64_t(itemSize) * itemCount;
    const std::int64_t got = ReadBytes(*h->File, static_cast<std::uint8_t*>(buffer), total);
    // Counts whole items, as fread does: 10 bytes read with an item size of 4 give 2.
    return static_cast<std::int32_t>(got / itemSize);
}

std::int32_t RawFileReadByte(TRawFileHandle* h) {
    // Checked for presence only, as the readers call it once a byte.
    if (!h || !h->File) return -1;
    const std::uint8_t byte = h->File->ReadByte();
    // The error state tells a failed read from real data. A byte of 255 is returned as 255 and
    // cannot be mistaken for -1.
    return h->File->GetError() != 0 ? -1 : byte;
}

std::int32_t RawFileWrite(const void* buffer, std::int32_t itemSize, std::int32_t itemCount,
                          TRawFileHandle* h) {
    if (!Valid(h)) return -1;
    if (itemSize <= 0 || itemCount <= 0 || !buffer) return 0;
    const std::int64_t total = std::int64_t(itemSize) * itemCount;
    return static_cast<std::int32_t>(WriteBytes(*h, static_cast<const std::uint8_t*>(buffer), total) /
                                     itemSize);
}

std::int32_t RawFileWriteByte(std::int32_t byte, TRawFileHandle* h) {
    // A null handle means standard output here, so this test must come before Valid, which would
    // reject it.
    if (!h) {
        std::putchar(byte & 0xFF);
        return byte & 0xFF;
    }
    if (!Valid(h)) return -1;
    const std::uint8_t b = static_cast<std::uint8_t>(byte);
    return WriteBytes(*h, &b, 1) == 1 ? b : -1;
}

std::int32_t RawFileWriteText(const char* text, TRawFileHandle* h) {
    if (!Valid(h) || !text) return -1;
    const std::int64_t n = static_cast<std::int64_t>(std::strlen(text));
    // An empty text counts as written. Otherwise 1 means that every byte went out, without the
    // closing zero, and a partial write gives -1.
    if (n == 0) return 1;
    return WriteBytes(*h, reinterpret_cast<const std::uint8_t*>(text), n) == n ? 1 : -1;
}

std::int32_t RawFileAtEnd(TRawFileHandle* h) {
    if (!Valid(h)) return -1;
    // Any nonzero answer means the end, as with feof. An invalid handle also answers -1, so a loop
    // that reads until the end stops.
    return h->File->GetPosition() == h->File->GetSize() ? -1 : 0;
}

std::int32_t RawFileSeek(TRawFileHandle* h, std::int32_t offset, std::int32_t origin) {
    if (!Valid(h) || origin < 0 || origin > 2) return -1;
    const std::int64_t target = h->File->Seek(origin, offset);
    // Answers 0 for success, as fseek does, and not the new position.
    return target < 0 ? -1 : 0;
}

// ---- the wrappers ----

namespace {

// One call into the library: the nominal name when the picture has none, the floating-point
// protocol around it, and the camera's make, model and date it wrote copied into `query`.
// -1 when the library set its abort flag, else the call's result.
template <class Call>
std::int32_t CallWithCameraText(const std::string& fileName, TRawQuery& query, Call call) {
    // Zero-filled, so a text the library does not write comes back empty.
    char make[64] = {}, model[64] = {}, date[64] = {};
    std::uint8_t abortFlag = 0;
    const std::string name = fileName.empty() ? kNominalRawName : fileName;
    EnterRawLibraryFloatingPoint();
    std::int32_t result;
    try {
        result = call(name.c_str(), make, model, date, &abortFlag);
    } catch (...) {
        // Restores the floating-point state of the program, then hands the failure on.
        LeaveRawLibraryFloatingPoint();
        throw;
    }
    LeaveRawLibraryFloatingPoint();
    query.Make = Text64(make);
    query.Model = Text64(model);
    query.DateTaken = Text64(date);
    // The abort flag outranks the result. The texts have been copied by then, so the query holds
    // them after a cancelled call too.
    return abortFlag ? -1 : result;
}

}  // namespace

std::int32_t CallRawInfo(const TRawFileAccess* access, const std::string& fileName, std::int32_t selector,
                         TRawQuery& query) {
    // Cleared before the library check, so a failed call leaves no values from an earlier picture.
    query = {};
    if (!g_library.rawInfo) return kRawLibraryMissing;
    // The call needs somewhere to put these two values; they are dropped afterwards.
    std::int32_t colors = 0, bits = 0;
    return CallWithCameraText(
        fileName, query, [&](const char* name, char* make, char* model, char* date, std::uint8_t* abortFlag) {
            return g_library.rawInfo(access, &query.Exif, &query.Info, name, selector, &query.Width,
                                     &query.Height, &colors, &bits, make, model, date, abortFlag);
        });
}

TRawDecodeResult CallFromRawToPSD(const TRawDecodeRequest& request, TRawQuery& query) {
    // The requested size goes in and the library may overwrite it through the pointers. When no
    // library is loaded, the caller gets the requested size back.
    TRawDecodeResult result{.width = request.width, .height = request.height};
    if (!g_library.fromRawToPSD) {
        result.code = kRawLibraryMissing;
        return result;
    }
    result.code = CallWithCameraText(
        request.fileName, query,
        [&](const char* name, char* make, char* model, char* date, std::uint8_t* abortFlag) {
            return g_library.fromRawToPSD(request.access, 0, 0, &query.Info, request.sink, name,
                                          request.outputName.c_str(), request.settings, request.rows,
                                          &result.width, &result.height, make, model, date, abortFlag);
        });
    return result;
}

std::int32_t ExtractRawPreview(TRAWImage* picture, const TRawFileAccess& access, const std::string& fileName,
                               const std::string& outputName, std::int32_t& kind) {
    kind = 0;
    TRawImageSink sink;
    InitRawImageSink(sink, picture);
    TRawDecodeSettings settings;
    InitRawDecodeSettings(settings);
    settings.ExtractPreview = 1;
    std::int32_t size = 0;  // one variable for both sides: a preview has no rows
    TRawQuery query;
    const std::int32_t result =
        CallFromRawToPSD(&access, &sink, fileName, outputName, settings, nullptr, size, size, query);
    if (result == -1) return -1;
    // Apart from -1, the call's result is not looked at: the kind in the settings record decides.
    // Kinds 1 to 3 are passed on with the answer 1, and anything else gives 0 with kind left at 0.
    if (settings.PreviewKind >= 1 && settings.PreviewKind <= 3) {
        kind = settings.PreviewKind;
        return 1;
    }
    return 0;
}

}  // namespace formats
