// notes_test_db.h — a notes database in a test folder, and records written into it.
#pragma once

#include <cstdint>
#include <string>

#include "database/engine/notes_database.h"

namespace notes_test {

// Gives tests a real notes database on disk plus helpers to build, store and fetch records. TestDb
// opens or creates the files at base on construction, so a second one on the same base sees what
// the first stored. Records go from MakeRecord through Store and come back by name through Fetch.
struct TestDb {
    explicit TestDb(const std::string& base) : base(base) {
        db.CommitDelayMs = 0;
        database::OpenOrCreateNotesDatabase(base, db, database::kNotesRecordLimit, result);
    }
    std::string base;
    database::TNotesDatabase db;
    // Starts at 99 so that an open that leaves it untouched does not pass for kNotesOk.
    std::uint16_t result = 99;
};

// A record of `name` with notes and a fingerprint, as the program would store it.
inline database::TNotesRecord MakeRecord(const std::string& name, const std::string& notes) {
    database::TNotesRecord r;
    std::string folder;
    // Splits the full path into the folder and the record's name, the key that later lookups use.
    database::MakeNotesKey(folder, r, name);
    r.SetCategory("Family");
    r.SetType1("Print");
    r.SetType2("Scan");
    r.SetValue1(-12);
    r.SetValue2(345);
    r.SetKeywords("beach, sun");
    r.SetNotes(notes);
    r.SetDatePhotoTaken("2005-07-04");
    r.SetFileModifiedDate(0x3456789A);
    r.SetResX(640);
    r.SetResY(480);
    database::TFingerPrint fp;
    // The cast wraps at 256: i = 37 gives 259, stored as 3.
    for (std::size_t i = 0; i < fp.Data.size(); ++i) fp.Data[i] = static_cast<std::uint8_t>(i * 7);
    database::SetNotesFingerprint(r, fp);
    r.SetFileDate(0x12345678);
    r.SetFileSize(1000);
    return r;
}

inline std::uint16_t Store(database::TNotesDatabase& db, database::TNotesRecord r,
                           std::uint8_t flags = database::kNotesHasNotes | database::kNotesHasFingerprint) {
    std::string folder, text;
    std::uint16_t result = 99;
    // Date and size come from the record itself, so the picture need not exist.
    database::WriteNotesRecord(db, r, folder, flags, true, r.FileDate(), r.FileSize(), result, text);
    return result;
}

inline database::TNotesRecord Fetch(database::TNotesDatabase& db, const std::string& name,
                                    std::uint16_t& result) {
    database::TNotesRecord r;
    std::string folder, text;
    database::MakeNotesKey(folder, r, name);
    database::ReadNotesRecord(db, r, folder, text, result);
    return r;
}

}  // namespace notes_test
