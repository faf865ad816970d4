// registry_replace_test.cpp — TRegistry::ReplaceKeys: several keys replaced in one write of the
// store, or none when the store cannot be written.
#include <gtest/gtest.h>

#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/registry.h"
#include "tests/harness/fixtures.h"

namespace {

using testing_support::TempDir;

class RegistryReplace : public ::testing::Test {
protected:
    void SetUp() override {
        // Both stores lie in separate subfolders of the test's folder, so the keys below start
        // from an empty user store.
        TRegistry::SetStoreFiles(dir_ / "user/registry.reg", dir_ / "machine/registry.reg");
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\P\\A", true));
        reg.WriteString("0", "old a");
        reg.WriteString("1", "old a too");
        // The leading backslash makes the path start at the root, so the next key can be opened
        // without closing the previous one.
        ASSERT_TRUE(reg.OpenKey("\\Software\\P\\A\\Below", true));
        reg.WriteString("x", "below");
        ASSERT_TRUE(reg.OpenKey("\\Software\\P\\B", true));
        reg.WriteString("0", "old b");
        ASSERT_TRUE(reg.OpenKey("\\Software\\P\\Other", true));
        reg.WriteString("kept", "yes");
    }
    void TearDown() override { TRegistry::SetStoreFiles("", ""); }

    // Lists a key's values as "name=value", with integers in decimal because ReadString raises on
    // them. A key that cannot be opened and a key without values both give an empty list, so
    // callers that need the difference ask KeyExists as well.
    static std::vector<std::string> Values(const std::string& key) {
        TRegistry reg;
        std::vector<std::string> out;
        if (!reg.OpenKeyReadOnly(key)) return out;
        TStringList names;
        reg.GetValueNames(names);
        for (int i = 0; i < names.Count(); ++i) {
            const std::string n = names[i];
            out.push_back(
                n + "=" +
                (reg.GetDataType(n) == rdInteger ? std::to_string(reg.ReadInteger(n)) : reg.ReadString(n)));
        }
        return out;
    }

    TempDir dir_;
};

TEST_F(RegistryReplace, ReplacesEveryKeyWithItsSubKeysAndLeavesTheRest) {
    TRegKeyContent a("\\Software\\P\\A");
    a.WriteString("0", "new a");
    a.WriteBool("Checked:0", true);
    TRegKeyContent b("Software\\P\\B");  // taken from the root as well
    TRegistry reg;
    // One call takes both keys. "b" was given no values, which still counts as content: its key is
    // to be emptied, not skipped.
    ASSERT_TRUE(reg.ReplaceKeys({a, b}));
    // The old value "1" is gone, so the content is replaced and not merged. The bool is stored as
    // an integer and reads as 1.
    EXPECT_EQ(Values("\\Software\\P\\A"), (std::vector<std::string>{"0=new a", "Checked:0=1"}));
    EXPECT_FALSE(reg.KeyExists("\\Software\\P\\A\\Below"));
    // Checked together with the empty list below: the key itself stays although nothing is left in
    // it.
    EXPECT_TRUE(reg.KeyExists("\\Software\\P\\B"));
    EXPECT_TRUE(Values("\\Software\\P\\B").empty());
    EXPECT_EQ(Values("\\Software\\P\\Other"), (std::vector<std::string>{"kept=yes"}));
}

TEST_F(RegistryReplace, FailedWriteKeepsEveryKeyAsItWas) {
    const std::string before = testing_support::ReadText(TRegistry::UserStoreFile());
    TRegKeyContent a("\\Software\\P\\A");
    a.WriteString("0", "new a");
    TRegKeyContent b("\\Software\\P\\B");
    TRegistry reg;
    {
        // Makes the write step fail while this object lives. The braces end it before the later
        // calls, which must fail for reasons of their own.
        ReplaceFaultScope fault(ReplaceStep::Write);
        EXPECT_FALSE(reg.ReplaceKeys({a, b}));
    }
    // Comparing the whole file also shows that neither key was changed on its own.
    EXPECT_EQ(testing_support::ReadText(TRegistry::UserStoreFile()), before);
    EXPECT_FALSE(reg.ReplaceKeys({TRegKeyContent("\\")}));  // never the root itself
    TRegistry machine;
    machine.RootKey = HKEY_LOCAL_MACHINE;
    // The same content that is valid for the user store is refused under the machine root.
    EXPECT_FALSE(machine.ReplaceKeys({a}));
}

}  // namespace
