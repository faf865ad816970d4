// maintenance_stamp_test.cpp — "LastCompressed" read from the settings folder, with a value left
// beside the program taken over once: the later of the two wins, the old key goes only after the
// new file holds it, and a settings folder that cannot be written keeps the old value in place.
#include <gtest/gtest.h>

#include <string>

#include "database/verify/maintenance_stamp.h"
#include "platform/vcl/base/inifiles.h"
#include "tests/harness/fixtures.h"

using namespace database;

namespace {

constexpr double kNone = -1;  // no key in that file

void Put(const std::string& folder, double value) {
    if (value == kNone) return;
    TIniFile(folder + "Tolvaro.ini").WriteFloat("DataBase", "LastCompressed", value);
}

bool Has(const std::string& folder) {
    return TIniFile(folder + "Tolvaro.ini").ValueExists("DataBase", "LastCompressed");
}

double Value(const std::string& folder) {
    return TIniFile(folder + "Tolvaro.ini").ReadFloat("DataBase", "LastCompressed", 0);
}

TEST(LastCompressed, TakesAnOldValueOverOnce) {
    struct Case {
        const char* name;
        double settings, old;
        double read;     // what the read answers
        double settled;  // what the settings folder holds afterwards (kNone: no key)
    };
    const Case cases[] = {
        {"neither", kNone, kNone, 0, kNone},
        {"settings only", 45000.5, kNone, 45000.5, 45000.5},
        {"old only", kNone, 45010.25, 45010.25, 45010.25},
        {"old is later", 45000.5, 45010.25, 45010.25, 45010.25},
        {"settings is later", 45020.75, 45010.25, 45020.75, 45020.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const std::string settings = dir.MakeDir("config"), program = dir.MakeDir("program");
        Put(settings, c.settings);
        Put(program, c.old);
        TIniFile(program + "Tolvaro.ini").WriteString("DataBase", "LastUpdated", "45001");

        EXPECT_DOUBLE_EQ(ReadLastCompressed(settings, program), c.read);
        EXPECT_EQ(Has(settings), c.settled != kNone);
        if (c.settled != kNone) EXPECT_DOUBLE_EQ(Value(settings), c.settled);
        EXPECT_FALSE(Has(program)) << "the old place is read only once";
        EXPECT_EQ(TIniFile(program + "Tolvaro.ini").ReadString("DataBase", "LastUpdated", ""), "45001")
            << "the other keys of the old file stay";
        // A second read finds the same in the settings folder alone.
        EXPECT_DOUBLE_EQ(ReadLastCompressed(settings, program), c.read);
    }
}

TEST(LastCompressed, AnUnwritableSettingsFolderKeepsTheOldValueInPlace) {
    testing_support::TempDir dir;
    const std::string program = dir.MakeDir("program");
    Put(program, 45010.25);
    const std::string missing = dir / "no/such/folder/";
    EXPECT_DOUBLE_EQ(ReadLastCompressed(missing, program), 45010.25);
    EXPECT_TRUE(Has(program)) << "not taken over: it must not be lost";
    EXPECT_DOUBLE_EQ(Value(program), 45010.25);
}

TEST(LastCompressed, TheSameFolderTwiceIsJustRead) {
    testing_support::TempDir dir;
    Put(dir.Path(), 45000.5);
    EXPECT_DOUBLE_EQ(ReadLastCompressed(dir.Path(), dir.Path()), 45000.5);
    EXPECT_DOUBLE_EQ(ReadLastCompressed(dir.Path(), ""), 45000.5);
    EXPECT_TRUE(Has(dir.Path()));
}

}  // namespace
