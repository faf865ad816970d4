// registry_tests.cpp — the registry store: value types round trip through the .reg text,
// key deletion with sub-keys, the read-only machine store.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/vcl/base/registry.h"
#include "platform/vcl/base/sysutils.h"
#include "tests/harness/fixtures.h"

namespace {

using testing_support::ReadText;
using testing_support::TempDir;

// Points both stores into a fresh folder for each test.
class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override {
        user_ = dir_ / "user/registry.reg";
        machine_ = dir_ / "machine/registry.reg";
        TRegistry::SetStoreFiles(user_, machine_);
    }
    void TearDown() override { TRegistry::SetStoreFiles("", ""); }
    TempDir dir_;
    std::string user_, machine_;
};

TEST_F(RegistryStore, DefaultPlaceIsTheConfigFolder) {
    TRegistry::SetStoreFiles("", "");
    // Undoes the paths from SetUp, so that the built-in places are reported. The expected user
    // path follows the environment the test runs in, while the machine path is fixed.
    EXPECT_EQ(TRegistry::UserStoreFile(),
              GetEnvironmentVariable("XDG_CONFIG_HOME") + "/Brontel/K7Tolvaro/registry.reg");
    EXPECT_EQ(TRegistry::MachineStoreFile(), "/etc/xdg/Brontel/K7Tolvaro/registry.reg");
}

TEST_F(RegistryStore, EveryValueTypeRoundTrips) {
    // Each text is awkward for a quoted line in its own way: quotes and backslashes need escaping,
    // a line break cannot stand inside the line, and a backslash at the end would otherwise escape
    // the closing quote.
    const std::string texts[] = {
        "plain",
        "",
        "C:\\Program Files\\K7 \"Tolvaro\"",
        "two\r\nlines\tand a tab",
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE6\x97\xA5\xE6\x9C\xAC",  // non-ASCII
        "trailing backslash\\",
    };
    std::vector<std::uint8_t> binary(300);
    // The values wrap at 256, and 300 bytes are enough to cover each byte value at least once.
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<std::uint8_t>(i * 7);
    {
        // The writing object lives only in this block; all checks below go through a new one that
        // has to find the values in the store.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Brontel\\K7Tolvaro", true));
        for (std::size_t i = 0; i < std::size(texts); ++i)
            reg.WriteString("Text" + std::to_string(i), texts[i]);
        // An empty name means the key's default value, which the file writes as "@".
        reg.WriteString("", "default value");
        reg.WriteInteger("Count", -2);
        reg.WriteInteger("Big", 0x7FFFFFFF);
        reg.WriteBool("Flag", true);
        reg.WriteBinaryData("Blob", binary.data(), static_cast<std::int32_t>(binary.size()));
        // A null pointer is accepted together with size 0, and the value then exists with no
        // bytes.
        reg.WriteBinaryData("Nothing", nullptr, 0);
        reg.WriteDateTime("DataBase_Backup", 38537.5);
        reg.WriteExpandString("Path", "%HOME%\\x");
        // Value names can hold quotes and backslashes too, so they need the same escaping as
        // texts.
        reg.WriteString("Name \"quoted\" \\", "v");
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\brontel\\k7tolvaro", false));  // names without case
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reg.ReadString("text" + std::to_string(i)), texts[i]);
        EXPECT_EQ(reg.GetDataType("Text" + std::to_string(i)), rdString);
    }
    EXPECT_EQ(reg.ReadString(""), "default value");
    EXPECT_EQ(reg.ReadInteger("Count"), -2);
    EXPECT_EQ(reg.ReadInteger("Big"), 0x7FFFFFFF);
    EXPECT_TRUE(reg.ReadBool("Flag"));
    EXPECT_EQ(reg.ReadBinary("Blob"), binary);
    EXPECT_EQ(reg.GetDataSize("Blob"), 300);
    EXPECT_EQ(reg.GetDataSize("Nothing"), 0);
    // "plain" has 5 characters; the size counts the closing NUL as well.
    EXPECT_EQ(reg.GetDataSize("Text0"), 6);
    // -1 marks a missing value, since 0 is the size of one that exists but is empty.
    EXPECT_EQ(reg.GetDataSize("Missing"), -1);
    EXPECT_DOUBLE_EQ(reg.ReadDateTime("DataBase_Backup"), 38537.5);
    // The text comes back as stored; %HOME% is not replaced on reading.
    EXPECT_EQ(reg.ReadString("Path"), "%HOME%\\x");
    EXPECT_EQ(reg.GetDataType("Path"), rdExpandString);
    EXPECT_EQ(reg.ReadString("Name \"quoted\" \\"), "v");
    EXPECT_EQ(reg.GetDataType("Blob"), rdBinary);
    EXPECT_EQ(reg.GetDataType("Count"), rdInteger);

    double d = 0;
    // A date is kept as the 8 raw bytes of its double, so it can also be read as binary.
    EXPECT_EQ(reg.ReadBinaryData("DataBase_Backup", &d, sizeof d), 8);
    EXPECT_EQ(reg.ReadBinaryData("Missing", &d, sizeof d), 0);
    std::uint8_t small[4];
    // A buffer that is too small raises; the 300 bytes are not cut down to 4.
    EXPECT_THROW(reg.ReadBinaryData("Blob", small, sizeof small), ERegistryException);
    // A missing text reads as empty, but a missing number raises, as there is no value to stand
    // for "none". A value of the wrong type raises in both directions.
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Text0"), ERegistryException);
    EXPECT_THROW(reg.ReadString("Count"), ERegistryException);

    // The file is the .reg text form.
    const std::string text = ReadText(user_);
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\r\n", 0), 0u);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Brontel\\K7Tolvaro]\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Text2\"=\"C:\\\\Program Files\\\\K7 \\\"Tolvaro\\\"\"\r\n"), std::string::npos);
    // -2 is written as its 32-bit two's complement.
    EXPECT_NE(text.find("\"Count\"=dword:fffffffe\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Flag\"=dword:00000001\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Blob\"=hex:00,07,0e,15,"), std::string::npos);
    // A text with line breaks is not written in quotes but as hex of its UTF-16 units, low byte
    // first: "t" is 74,00 and the line break 0d,00,0a,00. The type number 1 keeps it a string on
    // reading.
    EXPECT_NE(text.find("\"Text3\"=hex(1):74,00,77,00,6f,00,0d,00,0a,00"), std::string::npos);
    EXPECT_NE(text.find("@=\"default value\"\r\n"), std::string::npos);
}

TEST_F(RegistryStore, ReadsHandWrittenFiles) {
    // Differs from what the program writes: a byte order mark, bare LF endings, upper-case hex
    // digits, a value continued after a backslash, a comment and a line whose quote never closes.
    dir_.Write("user/registry.reg",
               "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Brontel\\K7Tolvaro\\Recent List]\n"
               "\"0\"=\"/photos/\"\n"
               "\"1\"=dword:0000001F\n"
               "\"2\"=hex:01,02,\\\n  03,04\n"
               "; a comment\n"
               "\"broken line\n"
               "\"3\"=\"after the broken line\"\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Brontel\\K7Tolvaro\\Recent List"));
    EXPECT_EQ(reg.ReadString("0"), "/photos/");
    EXPECT_EQ(reg.ReadInteger("1"), 31);
    EXPECT_EQ(reg.ReadBinary("2"), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    // A broken line is skipped alone; the value after it must not be lost with it.
    EXPECT_EQ(reg.ReadString("3"), "after the broken line");
    EXPECT_THROW(reg.WriteString("0", "x"), ERegistryException);  // opened read only
    reg.CloseKey();
    // Parents of a stored key exist.
    EXPECT_TRUE(reg.KeyExists("\\Software\\Brontel"));
}

TEST_F(RegistryStore, KeysSubKeysAndDeletion) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brontel\\K7Tolvaro", true));
    // Without a leading backslash the path is taken from the open key, as the full path on the
    // next line shows.
    ASSERT_TRUE(reg.OpenKey("ButtonBar", true));  // below the open key
    EXPECT_EQ(reg.CurrentPath(), "Software\\Brontel\\K7Tolvaro\\ButtonBar");
    reg.WriteInteger("Count", 3);
    reg.CloseKey();
    // Creates "Recent List" on the way to "Deeper".
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brontel\\K7Tolvaro\\Recent List\\Deeper", true));
    reg.WriteString("x", "y");
    reg.CloseKey();

    ASSERT_TRUE(reg.OpenKey("\\Software\\Brontel\\K7Tolvaro", false));
    TStringList names;
    reg.GetKeyNames(names);
    // Only direct sub-keys are listed, so "Deeper" does not appear.
    EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"ButtonBar", "Recent List"}));
    EXPECT_TRUE(reg.HasSubKeys());
    EXPECT_TRUE(reg.KeyExists("recent list\\DEEPER"));
    // Deleting takes the whole branch, so no sub-key has to be removed first.
    EXPECT_TRUE(reg.DeleteKey("Recent List"));
    EXPECT_FALSE(reg.KeyExists("Recent List"));
    EXPECT_FALSE(reg.KeyExists("Recent List\\Deeper"));
    EXPECT_TRUE(reg.KeyExists("ButtonBar"));
    // Deleting something that is no longer there returns false and does not raise.
    EXPECT_FALSE(reg.DeleteKey("Recent List"));
    EXPECT_FALSE(reg.OpenKey("\\Software\\Nothing", false));

    ASSERT_TRUE(reg.OpenKey("\\Software\\Brontel\\K7Tolvaro\\ButtonBar", false));
    TStringList values;
    reg.GetValueNames(values);
    EXPECT_EQ(values.ToVector(), (std::vector<std::string>{"Count"}));
    EXPECT_TRUE(reg.ValueExists("COUNT"));
    EXPECT_TRUE(reg.DeleteValue("count"));
    EXPECT_FALSE(reg.ValueExists("Count"));
    EXPECT_FALSE(reg.DeleteValue("Count"));
}

TEST_F(RegistryStore, MachineStoreIsReadOnly) {
    dir_.Write("machine/registry.reg",
               "Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]\r\n"
               "\"CommonFilesDir\"=\"/usr/share\"\r\n");
    const std::string before = ReadText(machine_);
    TRegistry reg;
    reg.RootKey = HKEY_LOCAL_MACHINE;
    EXPECT_FALSE(reg.OpenKey("\\Software\\TestRegistryAdminMode", true));
    // Refused although the key exists: asking to create already counts as asking for write access.
    EXPECT_FALSE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion", true));
    EXPECT_FALSE(reg.CreateKey("\\Software\\X"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion"));
    EXPECT_EQ(reg.ReadString("CommonFilesDir"), "/usr/share");
    EXPECT_THROW(reg.WriteString("CommonFilesDir", "x"), ERegistryException);
    EXPECT_FALSE(reg.DeleteValue("CommonFilesDir"));
    EXPECT_FALSE(reg.DeleteKey("\\Software"));
    // Without the create flag the key does open, but the write on the next line must still raise.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion", false));
    EXPECT_THROW(reg.WriteInteger("N", 1), ERegistryException);
    EXPECT_EQ(ReadText(machine_), before);

    // An absent machine store is empty.
    std::filesystem::remove(machine_);
    // The same object that read the key before no longer finds it, so the deleted file's content
    // does not live on in memory.
    EXPECT_FALSE(reg.OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion"));
    // The user store is apart from it.
    TRegistry user;
    ASSERT_TRUE(user.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion", true));
    user.WriteString("CommonFilesDir", "mine");
    // The key just written under the user root must not show up under the machine root.
    EXPECT_FALSE(reg.KeyExists("\\Software\\Microsoft"));
}

TEST_F(RegistryStore, WritesWithoutAnOpenKeyOrWithReadAccessRaise) {
    TRegistry reg;
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
    TRegistry reader(KEY_READ);
    // Read access limits writing of values only: the key is still created and opened here.
    ASSERT_TRUE(reader.OpenKey("\\Software\\K", true));
    EXPECT_THROW(reader.WriteString("x", "y"), ERegistryException);
    // The two checks above already require the exception; this repeat looks at its text, which
    // names the value that could not be written.
    try {
        reader.WriteString("x", "y");
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message, "Failed to set data for 'x'");
    }
}

}  // namespace
