// damaged_settings_tests.cpp — a settings file damaged on disk (an INI file, the registry store)
// is kept beside the new one as ".damaged-" + date when the program next writes, byte for byte,
// once; a sound file is rewritten without a copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/vcl/base/damaged_file.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/base/registry.h"
#include "tests/harness/fixtures.h"

namespace {

using testing_support::TempDir;

// Copies are recognised by name alone: an entry in the same folder whose name begins with the
// file's own name plus ".damaged-". rfind with start position 0 can match only at the beginning,
// so the file itself is not counted, and the date after the prefix is left open because the test
// cannot know it.
std::vector<std::string> DamagedCopies(const std::string& file) {
    std::vector<std::string> copies;
    const std::filesystem::path p(file);
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path()))
        if (e.path().filename().string().rfind(p.filename().string() + ".damaged-", 0) == 0)
            copies.push_back(e.path().string());
    return copies;
}

enum class Writer { Ini, MemIni, Registry };

struct Case {
    const char* name;
    Writer writer;
    std::string content;  // what is on disk before the write
    bool damaged;
};

// The bytes follow a fixed formula so that the copy can be compared with them exactly. 37 is odd,
// so the first 256 values (11, 48, 85, ...) hit each byte value once, NUL and the other control
// characters included.
std::string Garbage() {
    std::string g;
    for (int i = 0; i < 300; ++i) g += static_cast<char>((i * 37 + 11) % 256);
    return g;
}

struct DamagedSettings : ::testing::TestWithParam<Case> {
    TempDir dir;
    // The store paths are static and would otherwise carry over from this case into whatever test
    // runs next.
    void TearDown() override { TRegistry::SetStoreFiles("", ""); }
    // Writes one value as the program does; reads it back.
    std::string WriteAndRead(Writer writer, const std::string& file) {
        switch (writer) {
            case Writer::Ini: {
                TIniFile ini(file);
                ini.WriteString("General", "Background", "3");
                return ini.ReadString("General", "Background", "");
            }
            case Writer::MemIni: {
                TMemIniFile ini(file);
                ini.WriteString("General", "Background", "3");
                // The in-memory variant needs this call to put its change on disk. The value is
                // then read through a separate TIniFile, so the result comes from the file and not
                // from the object that wrote it.
                ini.UpdateFile();
                return TIniFile(file).ReadString("General", "Background", "");
            }
            case Writer::Registry: {
                TRegistry::SetStoreFiles(file, dir / "machine.reg");
                TRegistry reg;
                EXPECT_TRUE(reg.OpenKey("\\Software\\Brontel\\K7", true));
                reg.WriteString("Background", "3");
                reg.CloseKey();
                // A second object opens the key with create set to false, so success shows that
                // the key was really stored.
                TRegistry read;
                EXPECT_TRUE(read.OpenKey("\\Software\\Brontel\\K7", false));
                return read.ReadString("Background");
            }
        }
        return {};
    }
};

}  // namespace

TEST_P(DamagedSettings, DamagedFileIsKeptBesideTheNewOneOnce) {
    const Case c = GetParam();
    const std::string file = dir.Write("settings/store.txt", c.content);
    // Damage must not block the write: the new value has to arrive whatever the file held before.
    EXPECT_EQ(WriteAndRead(c.writer, file), "3");
    const auto copies = DamagedCopies(file);
    if (!c.damaged) {
        EXPECT_TRUE(copies.empty());
        return;
    }
    // This is an ASSERT because the next line indexes copies[0].
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(testing_support::ReadText(copies[0]), c.content) << "kept byte for byte";
    // The new file is sound: the next write keeps no further copy.
    EXPECT_EQ(WriteAndRead(c.writer, file), "3");
    EXPECT_EQ(DamagedCopies(file).size(), 1u);
}

// A missing header alone makes a store damaged, although its text has no control characters. In
// GarbageIni the damage comes after readable lines, so a sound beginning is not enough. The names
// become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettings,
    ::testing::Values(
        Case{"SoundIni", Writer::Ini, "[General]\r\nProgramSounds=1\r\n", false},
        Case{"GarbageIni", Writer::Ini, "[General]\r\nAutoSlide=1\r\n" + Garbage(), true},
        Case{"GarbageMemIni", Writer::MemIni, Garbage(), true},
        Case{
            "SoundStore", Writer::Registry,
            "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\X]\r\n\"A\"=\"1\"\r\n",
            false},
        Case{"GarbageStore", Writer::Registry, Garbage(), true},
        Case{"StoreWithDamageInsideItsLines", Writer::Registry,
             "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\X\x01\x02]\r\n"
             "\"A\"=\"1\x03\"\r\n",
             true},
        Case{"StoreWithoutItsHeader", Writer::Registry, "[HKEY_CURRENT_USER\\Software\\X]\r\n\"A\"=\"1\"\r\n",
             true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(DamagedText, ControlCharactersButTabsLineEndsAndTheEndMarkAreDamage) {
    EXPECT_FALSE(LooksLikeDamagedText("a=1\r\n\tb=2\n\x1A"));
    // Bytes of 0x80 and above are not control characters, so UTF-8 text passes. The literal is
    // split because the "e" would otherwise be read as another digit of the hex escape.
    EXPECT_FALSE(
        LooksLikeDamagedText("Gr\xC3\xBC\xC3\x9F"
                             "e"));
    // The length is given because a plain literal would end at the NUL, leaving only "a=".
    EXPECT_TRUE(LooksLikeDamagedText(std::string("a=\0", 3)));
    EXPECT_TRUE(LooksLikeDamagedText("a=\x07"));
}
