// notes_record_fuzzer.cpp — a notes database whose two files hold anything: the input's first
// four bytes give the length of the index part, the index file takes that much of the rest and
// the data file what is left. The database is opened and walked by index and by record number,
// then closed; nothing it reads may take it past its buffers, and a damaged record is a result,
// not a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "database/engine/notes_database.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace database;

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size != 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t claimed = std::size_t(data[0]) | std::size_t(data[1]) << 8 |
                                std::size_t(data[2]) << 16 | std::size_t(data[3]) << 24;
    const std::size_t indexSize = std::min(claimed, size - 4);
    const std::string base = fuzzing::PrivateFolder() + "Notes";
    WriteFile(base + ".IDX", data + 4, indexSize);
    WriteFile(base + ".NAM", data + 4 + indexSize, size - 4 - indexSize);

    TNotesDatabase db;
    db.CommitDelayMs = 0;
    std::uint16_t result = 0;
    OpenNotesDatabaseFiles(base, db, kNotesRecordLimit, result);
    if (result != 0) return 0;
    TNotesRecord record;
    std::string folder;
    std::int32_t recordNumber = 0;
    ReadFirstNotesRecord(true, db, result, recordNumber, folder, record);
    for (int steps = 0; steps < 64 && (result == 0 || result == 5); ++steps)
        ReadNextNotesRecord(true, db, result, recordNumber, folder, record);
    ReadLastNotesRecord(true, db, result, recordNumber, folder, record);
    const std::int32_t records = std::min<std::int32_t>(db.DataRecordCount(), 64);
    for (std::int32_t n = 0; n < records; ++n) ReadNotesDataRecord(db, n, result, record);
    std::string errorText;
    CloseNotesDatabase(db, result, errorText);
    return 0;
}
