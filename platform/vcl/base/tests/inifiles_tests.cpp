// inifiles_tests.cpp — settings files: profile reading rules, numbers in the C locale,
// and whole-file rewrites that survive a failed write.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <clocale>
#include <csignal>
#include <filesystem>

#include "platform/vcl/base/inifiles.h"
#include "tests/harness/fixtures.h"

namespace {

using testing_support::ReadText;
using testing_support::TempDir;

// Several lines are there to be ignored or to lose: a second "windowstyle", a second "[general]"
// and a line without "=". Line endings are mixed on purpose. Two tests share this text, and one of
// them lists the keys of "General" in order, so a line added there changes its expectation too.
const char* const kSample =
    "; the program's settings\r\n"
    "[General]\r\n"
    "WindowStyle=2\r\n"
    "  Caption  =  K7 - Tolvaro  \r\n"
    "Formula=a=b+c\r\n"
    "windowstyle=5\r\n"
    "Quoted=\"  padded  \"\r\n"
    "BadNumber=12abc\r\n"
    "Hex1=$1F\r\n"
    "Hex2=0x1F\r\n"
    "Float=2.5\r\n"
    "Yes=7\r\n"
    "No=0\r\n"
    "Empty=\r\n"
    "just a line\r\n"
    "\r\n"
    "[general]\r\n"
    "Second=only in the second copy\r\n"
    "[Other]\n"
    "Key=other\n";

TEST(IniFile, ProfileReadingRules) {
    TempDir dir;
    TIniFile ini(dir.Write("Tolvaro.ini", kSample));
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"General", "WindowStyle", "2"},         // first key wins
        {"GENERAL", "windowSTYLE", "2"},         // names without case
        {"General", "Caption", "K7 - Tolvaro"},  // blanks around both trimmed
        {"General", "Formula", "a=b+c"},         // "=" inside a value
        {"General", "Quoted", "  padded  "},     // quotes keep blanks
        {"General", "Empty", ""},
        {"General", "Second", "<default>"},  // the first section wins
        {"Other", "Key", "other"},           // LF line endings
        {"Missing", "Key", "<default>"},
        {"General", "just a line", "<default>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // The default is a text that is not in the file, which tells a missing key from one with
        // an empty value.
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.value);
    }
    EXPECT_TRUE(ini.ValueExists("general", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("General", "Second"));
    EXPECT_TRUE(ini.SectionExists("OTHER"));
    EXPECT_FALSE(ini.SectionExists("Nope"));

    TStringList keys;
    ini.ReadSection("General", keys);
    // Keys come in file order and as first written. The repeated "windowstyle", the line without
    // "=" and the keys of the second "[general]" do not appear.
    EXPECT_EQ(keys.ToVector(),
              (std::vector<std::string>{"WindowStyle", "Caption", "Formula", "Quoted", "BadNumber", "Hex1",
                                        "Hex2", "Float", "Yes", "No", "Empty"}));
    TStringList sections;
    ini.ReadSections(sections);
    // A repeated section is listed once, under its first spelling.
    EXPECT_EQ(sections.ToVector(), (std::vector<std::string>{"General", "Other"}));
    TStringList values;
    ini.ReadSectionValues("Other", values);
    EXPECT_EQ(values.ToVector(), (std::vector<std::string>{"Key=other"}));
}

TEST(IniFile, NumbersAndDefaults) {
    TempDir dir;
    TIniFile ini(dir.Write("Tolvaro.ini", kSample));
    EXPECT_EQ(ini.ReadInteger("General", "WindowStyle", -1), 2);
    // The whole value has to be a number; the leading 12 of "12abc" is not taken.
    EXPECT_EQ(ini.ReadInteger("General", "BadNumber", -1), -1);
    // Both hex notations are understood: 1F is 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("General", "Hex1", -1), 31);
    EXPECT_EQ(ini.ReadInteger("General", "Hex2", -1), 31);
    // An empty value counts as no number and gives the default, just like a missing key.
    EXPECT_EQ(ini.ReadInteger("General", "Empty", 9), 9);
    EXPECT_EQ(ini.ReadInteger("General", "Missing", 9), 9);
    // Any non-zero number is true, here 7; text that is no number falls back to the default.
    EXPECT_TRUE(ini.ReadBool("General", "Yes", false));
    EXPECT_FALSE(ini.ReadBool("General", "No", true));
    EXPECT_TRUE(ini.ReadBool("General", "BadNumber", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("General", "Float", 0), 2.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("General", "Caption", 1.25), 1.25);
}

// Opening a file that does not exist is no error: reads give their defaults and the section list
// is empty.
TEST(IniFile, MissingFileReadsEmpty) {
    TempDir dir;
    TIniFile ini(dir / "none.ini");
    EXPECT_EQ(ini.ReadString("General", "Key", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("General", "Key", 5), 5);
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 0);
    EXPECT_FALSE(ini.SectionExists("General"));
}

TEST(IniFile, WritesKeepOtherLinesAndReadBack) {
    TempDir dir;
    const std::string path =
        dir.Write("Tolvaro.ini", "; keep me\r\n[General]\r\nA=1\r\n\r\n[Editors]\r\nX=y\r\n");
    TIniFile ini(path);
    ini.WriteInteger("general", "a", 42);  // replaces, keeps the name as written
    ini.WriteString("General", "B", "two words");
    ini.WriteString("New", "Text", "  padded  ");
    ini.WriteBool("New", "Flag", true);
    ini.WriteFloat("New", "Gamma", 0.45);
    ini.WriteString("New", "Lines", "one\ntwo");
    // The changed line stays in its place but takes the spelling of the call, "a", while the
    // section header keeps its own. "B" goes before the blank line that closes its section, and
    // "[New]" goes to the end. Quotes are added because reading trims outer blanks, and the line
    // break becomes a space because a value must stay on one line.
    EXPECT_EQ(ReadText(path),
              "; keep me\r\n[General]\r\na=42\r\nB=two words\r\n\r\n[Editors]\r\nX=y\r\n"
              "[New]\r\nText=\"  padded  \"\r\nFlag=1\r\nGamma=0.45\r\nLines=one two\r\n");
    EXPECT_EQ(ini.ReadString("New", "Text", ""), "  padded  ");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("New", "Gamma", 0), 0.45);

    ini.DeleteKey("GENERAL", "b");
    ini.EraseSection("editors");
    // Erasing takes the section's header and its keys; the comment and the blank line before it
    // remain.
    EXPECT_EQ(ReadText(path),
              "; keep me\r\n[General]\r\na=42\r\n\r\n"
              "[New]\r\nText=\"  padded  \"\r\nFlag=1\r\nGamma=0.45\r\nLines=one two\r\n");
    // Such names could not be read back: "bad=key=v" would be read as key "bad" with the value
    // "key=v".
    EXPECT_THROW(ini.WriteString("General", "bad=key", "v"), EIniFileException);
    EXPECT_THROW(ini.WriteString("Bad]", "k", "v"), EIniFileException);

    const TDateTime when = EncodeDate(2005, 7, 4) + EncodeTime(13, 5, 9, 0);
    ini.WriteDateTime("Dates", "When", when);
    ini.WriteDate("Dates", "Day", when);
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("Dates", "When", 0), when);
    // WriteDate drops the time of day, so only the date comes back.
    EXPECT_DOUBLE_EQ(ini.ReadDate("Dates", "Day", 0), EncodeDate(2005, 7, 4));
    // "When" holds a date with a time, which ReadDate does not accept as a date, so the default
    // comes back.
    EXPECT_DOUBLE_EQ(ini.ReadDate("Dates", "When", -1), -1);
}

TEST(IniFile, FloatsUseTheCLocaleWhateverTheLocale) {
    // Copied into a string because later setlocale calls may overwrite the text behind the
    // returned pointer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // Takes the first of these locales that is installed; all use a decimal comma. If none is
    // installed, the locale stays as it was and the test still runs, though it then proves less.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name)) break;
    TempDir dir;
    TIniFile ini(dir / "f.ini");
    ini.WriteFloat("S", "V", 1234.5);
    EXPECT_EQ(ReadText(dir / "f.ini"), "[S]\r\nV=1234.5\r\n");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "V", 0), 1234.5);
    // The locale belongs to the whole process, so later tests would inherit it.
    std::setlocale(LC_ALL, saved.c_str());
}

// A write that cannot complete leaves the old file exactly as it was and raises.
TEST(IniFile, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    const std::string old = "[General]\r\nA=1\r\n";
    const std::string path = dir.Write("sub/Tolvaro.ini", old);
    TIniFile ini(path);

    // A file size limit makes the new file's write fail part-way (works as root too).
    {
        // By default this signal ends the process when a write passes the size limit. Ignored, the
        // write fails with an error that the code can turn into an exception.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // The old file has 16 bytes and the new one over 200, so 64 lets the write begin but not
        // finish. Only the soft limit is lowered, since a normal user could not raise the hard one
        // again.
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
        EXPECT_THROW(ini.WriteString("General", "Long", std::string(200, 'x')), EIniFileException);
        // Lifted right after the attempt, because the limit holds for every file the process
        // writes. EXPECT_THROW records a failure without leaving the block, so this line is
        // reached either way.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);
        EXPECT_EQ(ReadText(path), old);
    }

    // A read-only folder refuses the temporary file (only binding for a normal user).
    if (geteuid() != 0) {
        // The file itself stays writable here, so overwriting it in place would succeed. The
        // exception shows that a new file has to be made in the folder first.
        chmod((dir / "sub").c_str(), 0555);
        EXPECT_THROW(ini.WriteInteger("General", "A", 2), EIniFileException);
        chmod((dir / "sub").c_str(), 0755);
        EXPECT_EQ(ReadText(path), old);
    }

    // A file that exists but cannot be read is never replaced by a new one.
    if (geteuid() != 0) {
        // Write permission without read permission: the old lines cannot be carried over, so a
        // rewrite would lose "A=1".
        chmod(path.c_str(), 0200);
        EXPECT_THROW(ini.WriteInteger("General", "B", 2), EIniFileException);
        chmod(path.c_str(), 0644);
        EXPECT_EQ(ReadText(path), old);
    }

    // No temporary files are left behind.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "sub")) {
        (void)e;
        ++entries;
    }
    // The one entry is Tolvaro.ini itself.
    EXPECT_EQ(entries, 1);
}

}  // namespace
