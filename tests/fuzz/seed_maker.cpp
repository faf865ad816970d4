// seed_maker.cpp — writes the first inputs of the targets whose inputs are files of the program's
// own (a notes database, a thumbnail cache) or its messages (a second copy's request), made by the
// program's own writers, in the form each target takes them apart:
//   make_fuzz_seeds FOLDER   -> FOLDER/notes_record/, FOLDER/thumbnail_cache/, FOLDER/shared_request/
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browser/cache/thumbnail_cache.h"
#include "core/desktop/shared_requests.h"
#include "database/engine/notes_database.h"
#include "formats/jpeg/jpeg_image.h"
#include "platform/vcl/base/message_numbers.h"
#include "platform/vcl/graphics/bitmap.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lowest byte first, which is how the targets put their length fields together again: 300 (0x12C)
// becomes 2C 01 00 00. Bits above the lower 32 are dropped.
std::string U32(std::size_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
    return s;
}

// Builds a real database of two records in the private folder, then joins its two files into the
// single input that the notes target splits again.
bool NotesSeed(const fs::path& out) {
    using namespace database;
    const std::string base = fuzzing::PrivateFolder() + "SeedNotes";
    TNotesDatabase db;
    db.CommitDelayMs = 0;
    std::uint16_t result = 0;
    std::string errorText, folder;
    CreateNotesDatabase(base, db, result);
    if (result != 0) return false;
    OpenNotesDatabaseFiles(base, db, kNotesRecordLimit, result);
    if (result != 0) return false;
    for (const char* name : {"/home/me/Pictures/Beach.jpg", "/home/me/Pictures/Trip/Hill.png"}) {
        TNotesRecord record;
        record.SetFileName(name);
        record.SetCategory("Holiday");
        WriteNotesRecord(db, record, folder, 0, true, 0x5A2B3C4D, 12345, result, errorText);
        if (result != 0) return false;
    }
    // The files are read back only after the close, so whatever the database writes while closing
    // is part of the seed.
    CloseNotesDatabase(db, result, errorText);
    const std::string idx = ReadAll(base + ".IDX"), nam = ReadAll(base + ".NAM");
    // Only the index needs a length in front, because the target gives everything after the index
    // to the data file. With an index of 512 bytes the seed starts 00 02 00 00 and the data part
    // begins at byte 516.
    Write(out / "notes_record" / "two-records", U32(idx.size()) + idx + nam);
    return true;
}

bool ThumbnailSeed(const fs::path& out) {
    const std::string folder = fuzzing::PrivateFolder() + "seedcache/";
    fs::create_directories(folder);
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(8, 6);
    const std::vector<std::uint8_t> jpeg = formats::EncodeJpegBytes(picture, 80);
    {
        // The inner block ends the cache's life before its files are read, so that neither an open
        // handle nor work left to its destructor can make the copies differ from what stays on
        // disk.
        browser::TCache_Thumbs cache(folder);
        cache.Open();
        browser::TclvImageInfo info;
        browser::ClearImageInfo(info);
        info.Width = 8;
        info.Height = 6;
        info.FileSize = 4321;
        info.FileDate = 0x5A2B3C4D;
        if (!cache.Store("/home/me/Pictures/Beach.jpg", nullptr, 100, 100, info, {}, 1, true, &jpeg, false))
            return false;
        cache.Save(true, true);
    }
    const std::string dir = ReadAll(folder + "ThumbsCache.dir"), dat = ReadAll(folder + "ThumbsCache.dat"),
                      thm = ReadAll(folder + "ThumbsCache.thm");
    // Two lengths lead, for the name list and the entries, and the blob file takes the rest
    // without one. The three bodies must follow in this order, since the target finds each by
    // adding up the lengths before it.
    Write(out / "thumbnail_cache" / "one-thumbnail", U32(dir.size()) + U32(dat.size()) + dir + dat + thm);
    return true;
}

bool RequestSeed(const fs::path& out) {
    const auto request = core::EncodeSharedRequest({"/home/me/Pictures/Beach.jpg", "/SLIDESHOW"});
    if (!request) return false;
    const UINT msg = RegisterWindowMessage(core::kViewerMessageName);
    // The frames are in the order a listener has to see them: the block is filled first, because
    // the target's message handler answers from that block as soon as the posted message arrives.
    Write(out / "shared_request" / "command-line", core::EncodeBlockWriteFrame(0, *request) +
                                                       core::EncodePostFrame(msg, core::kSharedRequest, 0) +
                                                       core::EncodeActivateFrame());
    // A second, smaller seed: a posted message with no block written before it.
    Write(out / "shared_request" / "ping", core::EncodePostFrame(msg, core::kSharedPing, 0));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    fuzzing::PrepareOnce();
    const fs::path out(argv[1]);
    // The && stops at the first seed that fails, so the later ones are not written and the folder
    // may hold only part of the set. The exit code is then 1, while 2 is kept for wrong usage.
    const bool ok = NotesSeed(out) && ThumbnailSeed(out) && RequestSeed(out);
    if (!ok) std::fprintf(stderr, "make_fuzz_seeds: a seed could not be made\n");
    return ok ? 0 : 1;
}
