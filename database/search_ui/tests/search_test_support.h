// search_test_support.h — the shared database at a test folder, records put into it, and the
// scripted answers of the question dialog with what each question said.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/tests/notes_test_db.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

namespace search_test {

inline constexpr const char* kAsk = "TMultiAskMenu";

struct DbTest : ::testing::Test {
    testing_support::TempDir dir;
    TModalResponder responder;
    // Every question: its caption, short and long text, and its button captions.
    std::vector<std::string> asked;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) {
            ADD_FAILURE() << m << " after: " << (asked.empty() ? std::string("-") : asked.back());
        };
        database::DatabasePath = dir / "QX_Database";
        database::TNotesDatabaseUse use;
        database::OpenNotesDatabase(use);
        database::ReleaseNotesDatabase(use);
    }
    void TearDown() override {
        EXPECT_EQ(responder.Pending(), 0u);
        if (HasFailure())
            for (const auto& a : asked) ADD_FAILURE() << "asked: " << a;
        database::CloseSharedNotesDatabase();
        database::DatabasePath = "KVNOTES";
    }
    // Answers the next question with `button` (1-based) and notes what it said.
    void Answer(int button) {
        responder.Answer(kAsk, button, [this](TForm& f) {
            auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
            std::string text = f.Caption() + " | " + ask.MAskShort->Caption() + " | " + ask.MAsk->Caption();
            for (auto* b : ask.Buttons)
                if (b && !b->Caption().empty()) text += " [" + b->Caption() + "]";
            asked.push_back(text);
        });
    }
    bool AskedAbout(const std::string& words) const {
        for (const auto& a : asked)
            if (a.find(words) != std::string::npos) return true;
        return false;
    }
    static database::TNotesDatabase& Db() { return database::SharedNotesDatabase(); }
    // A record with notes, written into the shared database (opened for the write when needed).
    static void Put(const std::string& name, const std::string& category, bool live = true) {
        database::TNotesDatabaseUse use;
        database::OpenNotesDatabase(use);
        auto r = notes_test::MakeRecord(name, "n");
        r.SetCategory(category);
        r.SetValue1(12);  // the editor takes digits only
        ASSERT_EQ(notes_test::Store(Db(), r, database::kNotesHasNotes), database::kNotesOk);
        if (!live) {
            std::string folder, text;
            std::uint16_t result = 0;
            database::DeleteNotesRecord(Db(), r, folder, text, result);
        }
        database::ReleaseNotesDatabase(use);
    }
    static database::TNotesRecord Get(const std::string& name, std::uint16_t& result) {
        database::TNotesDatabaseUse use;
        database::OpenNotesDatabase(use);
        const auto r = notes_test::Fetch(Db(), name, result);
        database::ReleaseNotesDatabase(use);
        return r;
    }
    // Damages the stored bytes of the record at ".NAM" record number `number` (the checksum then fails).
    void Damage(int number) {
        database::CloseSharedNotesDatabase();
        const std::string nam = dir / "QX_Database.NAM";
        auto bytes = testing_support::ReadBytes(nam);
        bytes.at(static_cast<std::size_t>(number) * 1024 + database::kNotesNotesOffset + 1) ^= 0x5A;
        testing_support::WriteBytes(nam, bytes);
    }
};

}  // namespace search_test
