// records_test_db.h — the shared notes database at a test folder, and records written into it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/engine/shared_notes_database.h"
#include "database/tools/tests/notes_test_db.h"
#include "tests/harness/fixtures.h"

namespace records_test {

// The shared database at a fresh folder; closed at the end.
struct SharedDbTest : ::testing::Test {
    testing_support::TempDir dir;
    std::string base = dir / "QX_Database";
    database::TNotesDatabaseUse use;

    void SetUp() override {
        database::DatabasePath = base;
        database::OpenNotesDatabase(use);
        ASSERT_TRUE(Db().Open);
        // Commits wait for the close: the records are on disk at once, only the index waits.
        Db().CommitDelayMs = 3600 * 1000;
    }
    void TearDown() override {
        database::ReleaseNotesDatabase(use);
        database::CloseSharedNotesDatabase();
        database::DatabasePath = "KVNOTES";
    }
    // A fresh, empty database in a new folder (for the rows of a table).
    void Reopen(const std::string& name) {
        database::ReleaseNotesDatabase(use);
        database::CloseSharedNotesDatabase();
        base = dir.MakeDir(name) + "/QX_Database";
        SetUp();
    }
    static database::TNotesDatabase& Db() { return database::SharedNotesDatabase(); }

    // A record with notes; `category` tells records apart.
    static void Put(const std::string& name, const std::string& category = "Family",
                    std::uint8_t flags = database::kNotesHasNotes) {
        auto r = notes_test::MakeRecord(name, "notes of " + name);
        r.SetCategory(category);
        ASSERT_EQ(notes_test::Store(Db(), r, flags), database::kNotesOk) << name;
    }
    static database::TNotesRecord Get(const std::string& name, std::uint16_t& result) {
        return notes_test::Fetch(Db(), name, result);
    }
    // "live", "deleted" or "none".
    static std::string State(const std::string& name) {
        std::uint16_t result = 0;
        const auto r = Get(name, result);
        if (result != database::kNotesOk) return "none";
        return (r.Flags() & database::kNotesLive) ? "live" : "deleted";
    }
    // Every key in index order.
    static std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        database::TNotesRecord r;
        std::string folder;
        std::uint16_t result = 0;
        std::int32_t number = 0;
        database::ReadFirstNotesRecord(true, Db(), result, number, folder, r);
        while (result == database::kNotesOk) {
            keys.push_back(r.FileName());
            database::ReadNextNotesRecord(true, Db(), result, number, folder, r);
        }
        return keys;
    }
};

}  // namespace records_test
