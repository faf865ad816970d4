// program_key_test.cpp — "HomeFolder", "DataBase_Backup" and the recent lists: moving entries
// to the top, the limit of 20, exact comparison of paths, clearing, compacting and the
// de-duplicating save.
#include "core/settings/program_key.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/base/registry.h"
#include "platform/vcl/forms/menus.h"
#include "tests/harness/fixtures.h"

namespace core {
namespace {

using testing_support::TempDir;

// Each test gets its own registry store.
class ProgramKey : public ::testing::Test {
protected:
    // Both the user and the machine store point into the test's own folder, so no test sees
    // entries of another one or touches the real settings.
    void SetUp() override { TRegistry::SetStoreFiles(dir_ / "user.reg", dir_ / "machine.reg"); }
    // This runs before dir_ is destroyed, so the store no longer points to files in a folder that
    // is about to go.
    void TearDown() override { TRegistry::SetStoreFiles("", ""); }

    // A list menu with `count` sub-items captioned "e0", "e1", ...
    static std::unique_ptr<TMenuItem> Menu(int count = kRecentListLength) {
        auto menu = std::make_unique<TMenuItem>(nullptr);
        for (int i = 0; i < count; ++i) {
            auto* item = new TMenuItem(nullptr);  // the menu frees its sub-items
            item->SetCaption("e" + std::to_string(i));
            menu->Add(item);
        }
        return menu;
    }
    static std::vector<std::string> Entries(const TMenuItem& menu) {
        std::vector<std::string> out;
        for (int i = 0; i < menu.Count(); ++i) out.push_back(menu.Items(i)->Caption());
        return out;
    }
    static void SetEntries(TMenuItem& menu, const std::vector<std::string>& entries) {
        // Only the first entries are replaced and the rest keep their "eN" captions. The list must
        // not be longer than the menu.
        for (std::size_t i = 0; i < entries.size(); ++i)
            menu.Items(static_cast<int>(i))->SetCaption(entries[i]);
    }
    static std::string Value(const std::string& list, int i) {
        TRegistry reg;
        // The key is opened without creating it, so a list that was never saved fails the test
        // here.
        EXPECT_TRUE(reg.OpenKey(std::string(kProgramKey) + "\\" + list + " List", false));
        return reg.ReadString(std::to_string(i));
    }

    TempDir dir_;
};

TEST_F(ProgramKey, AddingMovesAnEntryToTheTop) {
    auto menu = Menu();
    ASSERT_TRUE(AddMenuListEntry("e7", menu.get()));
    // e7 leaves place 7 for the top, e0 to e6 each move down by one, and e8 to e19 stay where they
    // were.
    std::vector<std::string> expected = {"e7", "e0", "e1", "e2", "e3", "e4", "e5", "e6"};
    for (int i = 8; i < 20; ++i) expected.push_back("e" + std::to_string(i));
    EXPECT_EQ(Entries(*menu), expected);

    // A new entry pushes the last one out; the list stays at 20.
    ASSERT_TRUE(FillRecentMenu("/photos/new", menu.get()));
    EXPECT_EQ(menu->Count(), 20);
    EXPECT_EQ(menu->Items(0)->Caption(), "/photos/new");
    EXPECT_EQ(menu->Items(1)->Caption(), "e7");
    // The new entry, e7 and e0 to e6 fill places 0 to 8, so e8 to e18 take 9 to 19 and e19 has
    // dropped out.
    EXPECT_EQ(menu->Items(19)->Caption(), "e18");
}

TEST_F(ProgramKey, PathsDifferingInCaseAreTwoEntries) {
    auto menu = Menu();
    SetEntries(*menu, {"/Photos", "/x", "/Photos"});
    ASSERT_TRUE(AddMenuListEntry("/photos", menu.get()));
    EXPECT_EQ(Entries(*menu)[0], "/photos");
    EXPECT_EQ(Entries(*menu)[1], "/Photos");
    // Nothing equals "/photos" exactly, so no entry is taken out and all of them move down one
    // place; the second "/Photos" goes from 2 to 3.
    EXPECT_EQ(Entries(*menu)[3], "/Photos");

    // Of two equal entries the later one is taken out.
    ASSERT_TRUE(AddMenuListEntry("/Photos", menu.get()));
    const auto entries = Entries(*menu);
    // "/Photos" stood at 1 and 3. The one at 3 is removed and the other moves to 2, so adding an
    // entry does not clear older duplicates.
    EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 5),
              (std::vector<std::string>{"/Photos", "/photos", "/Photos", "/x", "e3"}));
}

TEST_F(ProgramKey, ShortMenusAreLeftAlone) {
    // One entry short of the full list length is enough for adding and loading to refuse the menu
    // and leave its captions untouched.
    auto menu = Menu(19);
    EXPECT_FALSE(AddMenuListEntry("/a", menu.get()));
    EXPECT_EQ(menu->Items(0)->Caption(), "e0");
    EXPECT_FALSE(AddMenuListEntry("/a", nullptr));
    EXPECT_FALSE(LoadMenuListFromRegistry("Recent", menu.get()));
}

TEST_F(ProgramKey, ClearingAndCompacting) {
    auto menu = Menu();
    SetEntries(*menu, {"/a", "/b", "/A", "/b", "(entry not used yet)", "/c"});
    // With false as the last argument every match is marked unused in its own place, so both "/b"
    // entries change while "/A" stays at 2.
    ClearMenuListEntry("/b", menu.get(), false);
    EXPECT_EQ(Entries(*menu)[1], kEntryNotUsed);
    EXPECT_EQ(Entries(*menu)[2], "/A");
    EXPECT_EQ(Entries(*menu)[3], kEntryNotUsed);

    // The path is not in the list, so this call only compacts: unused entries move to the end and
    // the used ones keep their order.
    ClearMenuListEntry("/none", menu.get(), true);
    std::vector<std::string> expected = {"/a", "/A", "/c"};
    // Three paths and the 14 captions e6 to e19 make 17 used entries, which leaves three unused
    // ones at the end.
    for (int i = 6; i < 20; ++i) expected.push_back("e" + std::to_string(i));
    expected.push_back(kEntryNotUsed);
    expected.push_back(kEntryNotUsed);
    // The spelling set by hand counts as unused too, and it moves to the end with its text
    // unchanged.
    expected.push_back("(entry not used yet)");
    EXPECT_EQ(Entries(*menu), expected);
}

TEST_F(ProgramKey, SavePacksUsedEntriesOnceAndLoadMarksTheRestUnused) {
    auto menu = Menu();
    std::vector<std::string> entries(20, kEntryNotUsed);
    entries[0] = "/A";
    entries[2] = "/a";
    entries[3] = "/B";
    // This exact repeat of entry 0 is dropped by the save, while "/a" is kept because it differs
    // in case.
    entries[5] = "/A";
    // "&" has a meaning of its own in menu captions, so this path checks that it and a non-ASCII
    // letter survive both ways.
    entries[7] = "/Tom & Jerry/ü";
    SetEntries(*menu, entries);
    ASSERT_TRUE(SaveMenuListToRegistry("Recent", menu.get()));
    EXPECT_EQ(Value("Recent", 0), "/A");
    EXPECT_EQ(Value("Recent", 1), "/a");
    EXPECT_EQ(Value("Recent", 2), "/B");
    EXPECT_EQ(Value("Recent", 3), "/Tom & Jerry/ü");
    // The places left over are written as empty values, so that a longer list saved earlier leaves
    // nothing behind.
    for (int i = 4; i < 20; ++i) EXPECT_EQ(Value("Recent", i), "") << i;

    // The new menu starts with the captions e0 to e19, so the load has to set all 20 entries,
    // unused ones included.
    auto other = Menu();
    ASSERT_TRUE(LoadMenuListFromRegistry("Recent", other.get()));
    std::vector<std::string> expected = {"/A", "/a", "/B", "/Tom & Jerry/ü"};
    expected.resize(20, kEntryNotUsed);
    EXPECT_EQ(Entries(*other), expected);

    // The lists are kept apart; a list never saved loads all unused.
    auto history = Menu();
    ASSERT_TRUE(LoadMenuListFromRegistry("RecentHistory", history.get()));
    EXPECT_EQ(Entries(*history), std::vector<std::string>(20, kEntryNotUsed));
}

TEST_F(ProgramKey, ValuesOfTheWrongTypeReadAsUnused) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(std::string(kProgramKey) + "\\Recent List", true));
        // An integer where a string is expected spoils only its own entry: the load still succeeds
        // and reads the next value.
        reg.WriteInteger("0", 5);
        reg.WriteString("1", "/ok");
    }
    auto menu = Menu();
    ASSERT_TRUE(LoadMenuListFromRegistry("Recent", menu.get()));
    EXPECT_EQ(menu->Items(0)->Caption(), kEntryNotUsed);
    EXPECT_EQ(menu->Items(1)->Caption(), "/ok");
}

TEST_F(ProgramKey, HomeFolder) {
    // The starting text shows that a failed read overwrites the caller's variable.
    std::string folder = "x";
    EXPECT_FALSE(ReadHomeFolder(folder));
    EXPECT_EQ(folder, "");
    ASSERT_TRUE(WriteHomeFolder(dir_.Path()));
    EXPECT_TRUE(ReadHomeFolder(folder));
    EXPECT_EQ(folder, dir_.Path());
    ASSERT_TRUE(WriteHomeFolder(dir_ / "gone/"));
    // A folder that no longer exists gives false, yet the stored path is handed back, so false
    // alone does not mean that nothing was saved.
    EXPECT_FALSE(ReadHomeFolder(folder));
    EXPECT_EQ(folder, dir_ / "gone/");
}

TEST_F(ProgramKey, DatabaseBackupDate) {
    EXPECT_EQ(ReadDatabaseBackupDate(), 0.0);
    WriteDatabaseBackupDate(45000.75);
    EXPECT_EQ(ReadDatabaseBackupDate(), 45000.75);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kProgramKey, false));
        const std::uint8_t four[4] = {1, 2, 3, 4};
        // Four bytes are too few for the eight of a date value, so the read must give 0.0 and not
        // use a partly filled number.
        reg.WriteBinaryData("DataBase_Backup", four, 4);
    }
    EXPECT_EQ(ReadDatabaseBackupDate(), 0.0);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kProgramKey, false));
        reg.WriteString("DataBase_Backup", "yesterday");
    }
    EXPECT_EQ(ReadDatabaseBackupDate(), 0.0);
}

TEST_F(ProgramKey, UnusableStoreGivesEachReadItsFailureValue) {
    // A store whose folder cannot exist: the key can neither be opened nor created.
    const std::string blocker = dir_.Write("blocker", "x");
    // A plain file stands where the path needs a folder, so neither store file can be opened or
    // made.
    TRegistry::SetStoreFiles(blocker + "/user.reg", blocker + "/machine.reg");
    const TDateTime before = Now();
    // A store that cannot be opened gives the current time, not the 0.0 of a missing value, so the
    // backup looks as if it had just been made.
    EXPECT_GE(ReadDatabaseBackupDate(), before);
    std::string folder = "x";
    EXPECT_FALSE(ReadHomeFolder(folder));
    EXPECT_EQ(folder, "");
    EXPECT_FALSE(WriteHomeFolder("/"));
    auto menu = Menu();
    EXPECT_FALSE(SaveMenuListToRegistry("Recent", menu.get()));
    EXPECT_FALSE(LoadMenuListFromRegistry("Recent", menu.get()));
    // A failed load leaves the menu as it was, unlike a list never saved, which loads as 20 unused
    // entries.
    EXPECT_EQ(menu->Items(0)->Caption(), "e0");
}

}  // namespace
}  // namespace core
