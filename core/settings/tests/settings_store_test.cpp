// settings_store_test.cpp — [General] round trips and defaults, bad values, the all-or-nothing
// save, the INI helpers, "Tolvaro_RAW.ini" and "Autorun.INF".
#include "core/settings/settings_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/base/program_globals.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/forms/application.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/replace_faults.h"

namespace core {
namespace {

using testing_support::FileSizeLimit;

using testing_support::ReadText;
using testing_support::TempDir;

std::string IniOf(const TempDir& dir) {
    return dir / kSettingsFileName;
}

// A settings record in which every field differs from its default.
TGeneralSettings Unusual() {
    TGeneralSettings s;
    s.WindowStyle = 0;
    s.WindowWidth = 1234;
    s.WindowHeight = -5;
    s.ProgramSounds = false;
    s.AutoSlide = false;
    s.Background = 7;
    s.ThumbNailCheckBoxes = true;
    s.CacheDrive = "/media/cache disk";
    s.AutoHideMenu = 2;
    // The first and last tip numbers are both set. They are saved as "0,5,106,", so an off-by-one
    // at either end of the array would show in the round trip.
    s.NoviceTipsShown[0] = s.NoviceTipsShown[5] = s.NoviceTipsShown[106] = true;
    s.ShowNoviceHints = 1;
    s.ShowToolTips = false;
    s.ShowFileProperties = false;
    // The value 2 is chosen because a stored 1 is reset to 0 on load; 2 comes back unchanged and
    // can be compared directly.
    s.ShowVCRButtons = 2;
    s.ShowAllTipsOFF = true;
    s.FolderPreviewShow = false;
    s.FolderPreviewThumbnails = 3;
    return s;
}

// Restores a global of the store when the test ends.
template <class T>
class Restore {
public:
    // The value is copied at construction, so the object must be declared before the test changes
    // the global. The global itself is held by reference and has to outlive the test body.
    explicit Restore(T& value) : ref_(value), saved_(value) {}
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so a changed
    // hook or folder does not leak into the next test.
    ~Restore() { ref_ = saved_; }

private:
    T& ref_;
    T saved_;
};

// The saved file is first read key by key and only then loaded as a record. A name or form that
// save and load both got wrong in the same way would pass the round trip but fail the first check.
TEST(GeneralSettings, EveryKeyKeepsItsValueThroughSaveAndLoad) {
    TempDir dir;
    const TGeneralSettings saved = Unusual();
    ASSERT_TRUE(SaveGeneralSettings(dir.Path(), saved));

    // The file holds each key in its stored form.
    const TIniFile ini(IniOf(dir));
    struct Key {
        const char* section;
        const char* key;
        const char* text;
    };
    // Booleans are stored as 0 or 1. FolderPreviewShow is stored inverted: false in the record
    // becomes HidePreview=1 in a section of its own.
    const std::vector<Key> keys = {
        {"General", "WindowStyle", "0"},
        {"General", "WindowWidth", "1234"},
        {"General", "WindowHeight", "-5"},
        {"General", "ProgramSounds", "0"},
        {"General", "AutoSlide", "0"},
        {"General", "Background", "7"},
        {"General", "ThumbNailCheckBoxes", "1"},
        {"General", "CacheDrive", "/media/cache disk"},
        {"General", "AutoHideMenu", "2"},
        {"General", "NoviceTipsShown", "0,5,106,"},
        {"General", "ShowNoviceHints", "1"},
        {"General", "ShowToolTips", "0"},
        {"General", "ShowFileProperties", "0"},
        {"General", "ShowVCRButtons", "2"},
        {"General", "ShowAllTipsOFF", "1"},
        {"FolderPreview", "HidePreview", "1"},
        {"FolderPreview", "ShowThumbnails", "3"},
    };
    // The fallback "?" is no valid stored text here, so a missing key fails the comparison instead
    // of passing as an empty or zero value.
    for (const auto& k : keys) EXPECT_EQ(ini.ReadString(k.section, k.key, "?"), k.text) << k.key;

    TGeneralSettings loaded;
    ASSERT_TRUE(LoadGeneralSettings(dir.Path(), loaded));
    // The one-run values come back as the load rules set them; the rest as saved.
    TGeneralSettings expected = saved;
    expected.ShowToolTips = true;
    expected.ShowFileProperties = true;
    expected.ShowAllTipsOFF = false;
    EXPECT_EQ(loaded, expected);
}

// The file holds the opposite of what the load rules give, so each reset is visible. The save then
// writes the reset values: ShowVCRButtons goes from 1 to 0 on load and is stored as 0,
// ShowToolTips goes from 0 to 1.
TEST(GeneralSettings, OneRunValuesAreResetOnLoadButSavedAsGiven) {
    TempDir dir;
    dir.Write(
        kSettingsFileName,
        "[General]\r\nShowVCRButtons=1\r\nShowToolTips=0\r\nShowFileProperties=0\r\nShowAllTipsOFF=1\r\n");
    TGeneralSettings s;
    ASSERT_TRUE(LoadGeneralSettings(dir.Path(), s));
    EXPECT_EQ(s.ShowVCRButtons, 0);
    EXPECT_TRUE(s.ShowToolTips);
    EXPECT_TRUE(s.ShowFileProperties);
    EXPECT_FALSE(s.ShowAllTipsOFF);
    ASSERT_TRUE(SaveGeneralSettings(dir.Path(), s));
    const TIniFile ini(IniOf(dir));
    EXPECT_EQ(ini.ReadString("General", "ShowVCRButtons", "?"), "0");
    EXPECT_EQ(ini.ReadString("General", "ShowToolTips", "?"), "1");
}

TEST(GeneralSettings, MissingEmptyAndNonsenseFilesLoadTheDefaults) {
    const TGeneralSettings defaults = [] {
        TGeneralSettings d = DefaultGeneralSettings();
        d.ShowAllTipsOFF = false;  // the load rule
        return d;
    }();
    // The cast drops the fraction, so the test has to cut in the same way: a screen 1366 wide
    // gives 1024.5 and therefore 1024.
    EXPECT_EQ(defaults.WindowWidth, static_cast<int>(Screen->Width() * 0.75));
    EXPECT_EQ(defaults.WindowHeight, static_cast<int>(Screen->Height() * 0.75));

    // The "missing" row is a marker, for which no file is written. The binary row passes its
    // length because its first byte is zero, where a plain C string would end. "[Generals]" checks
    // that a section name is matched whole and not by its beginning.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"missing", ""},
        {"empty", ""},
        {"truncated", "[General]\r\nWindowSt"},
        {"binary", std::string("\x00\xff\x12[Gen\x00eral]\n=\n==\n[", 16)},
        {"other sections only", "[Editors]\nWindowStyle=0\n[Generals]\nWindowWidth=5\n"},
    };
    for (const auto& [what, bytes] : files) {
        TempDir dir;
        if (std::string(what) != "missing") dir.Write(kSettingsFileName, bytes);
        // The record starts with unusual values, so a field that the load left untouched would
        // differ from the defaults and fail the comparison.
        TGeneralSettings s = Unusual();
        EXPECT_TRUE(LoadGeneralSettings(dir.Path(), s)) << what;
        EXPECT_EQ(s, defaults) << what;
    }
}

// One file mixes good and bad values, which shows that a bad key neither fails the load nor
// disturbs its neighbours: WindowHeight=480 is still taken between keys that fall back.
TEST(GeneralSettings, BadValuesGiveTheDefaultOfTheirKeyOnly) {
    TempDir dir;
    dir.Write(kSettingsFileName,
              "[General]\r\n"
              "WindowStyle=wide\r\n"         // integer: not a number
              "WindowWidth=99999999999\r\n"  // integer: too large
              "WindowHeight=480\r\n"         // good
              "ProgramSounds=yes\r\n"        // Boolean: not a number
              "AutoSlide=2\r\n"              // Boolean: any non-zero integer is true
              "Background=\r\n"              // integer: empty
              "CacheDrive=/media/an/extremely/long/cache/path\r\n"
              "NoviceTipsShown=5,200,-1,x,7\r\n");
    TGeneralSettings s;
    ASSERT_TRUE(LoadGeneralSettings(dir.Path(), s));
    const TGeneralSettings d = DefaultGeneralSettings();
    EXPECT_EQ(s.WindowStyle, d.WindowStyle);
    EXPECT_EQ(s.WindowWidth, d.WindowWidth);
    EXPECT_EQ(s.WindowHeight, 480);
    EXPECT_EQ(s.ProgramSounds, d.ProgramSounds);
    EXPECT_TRUE(s.AutoSlide);
    EXPECT_EQ(s.Background, d.Background);
    // The path is cut after 20 characters: "/media/" is 7, "an/" makes 10 and "extremely/" makes
    // 20.
    EXPECT_EQ(s.CacheDrive, "/media/an/extremely/");
    // Of "5,200,-1,x,7" the 200 and the -1 are out of range and skipped. The 7 is not set either,
    // because an item counts only once a comma has ended it.
    std::array<bool, kNoviceHintCount> expected{};
    expected[5] = true;
    expected[0] = true;  // "x" reads 0 by the lenient conversion
    EXPECT_EQ(s.NoviceTipsShown, expected);
}

TEST(GeneralSettings, CacheDriveIsCutByCharactersNotBytes) {
    TempDir dir;
    TGeneralSettings s;
    s.CacheDrive = "/média/é/ö/ü/ä/ß/å/ø/æ/z";  // 25 characters, more bytes
    ASSERT_TRUE(SaveGeneralSettings(dir.Path(), s));
    TGeneralSettings loaded;
    ASSERT_TRUE(LoadGeneralSettings(dir.Path(), loaded));
    // These are 20 characters. A cut at 20 bytes of UTF-8 would already have stopped after "ä/",
    // and with other text it could have split a letter in two.
    EXPECT_EQ(loaded.CacheDrive, "/média/é/ö/ü/ä/ß/å/ø");
}

TEST(NoviceTips, TextForms) {
    struct Case {
        std::string text;
        std::vector<int> set;
    };
    // An item is read by its leading digits, so "3x" gives 3, and an empty item gives 0, which is
    // why ",," sets tip 0. Repeats do no harm, numbers outside 0 to 106 are ignored, and the 7 in
    // "5,200,7" is dropped for want of a closing comma.
    const std::vector<Case> cases = {
        {"", {}}, {"5,5,106,", {5, 106}}, {"5,200,7", {5}}, {"3x,12,", {3, 12}}, {",,", {0}}, {"-3,107,", {}},
    };
    for (const auto& c : cases) {
        std::array<bool, kNoviceHintCount> flags;
        // All flags start as true to prove that the conversion clears the array before it sets
        // anything; the empty text must leave none set.
        flags.fill(true);
        NoviceTipsFromText(c.text, flags);
        std::array<bool, kNoviceHintCount> expected{};
        for (int n : c.set) expected[static_cast<std::size_t>(n)] = true;
        EXPECT_EQ(flags, expected) << c.text;
    }
    std::array<bool, kNoviceHintCount> flags{};
    EXPECT_EQ(NoviceTipsToText(flags), "");
    // The text lists the tips by rising number, with a comma after the last one too. The reader
    // needs that final comma, or it would lose the last tip.
    flags[106] = flags[2] = true;
    EXPECT_EQ(NoviceTipsToText(flags), "2,106,");
}

TEST(GeneralSettings, SaveAsksForTheShownHintsFirst) {
    Restore restore(ReportShownNoviceHintsHook);
    TempDir dir;
    TGeneralSettings mainWindowRecord;
    // The hook changes the very record that is being saved. The tip reaches the file only if the
    // save calls the hook before it turns the tips into text.
    ReportShownNoviceHintsHook = [&] { mainWindowRecord.NoviceTipsShown[42] = true; };
    ASSERT_TRUE(SaveGeneralSettings(dir.Path(), mainWindowRecord));
    EXPECT_EQ(TIniFile(IniOf(dir)).ReadString("General", "NoviceTipsShown", "?"), "42,");
}

TEST(GeneralSettings, FailedSaveKeepsTheOldFileByteForByteAndSaysSo) {
    Restore restore(ShowMultiAskHook);
    std::vector<std::string> told;
    ShowMultiAskHook = [&](const std::string& caption, const std::string& shortText, const std::string&,
                           std::uint8_t, int buttons, const std::array<std::string, 6>&) {
        told.push_back(caption + " | " + shortText);
        EXPECT_EQ(buttons, 1);
        return 1;
    };
    TempDir dir;
    // Other writers' sections and odd lines must survive too.
    const std::string old =
        "; kept\r\n[Editors]\r\nEditor1=/usr/bin/gimp\r\n[General]\r\nWindowStyle=0\r\nstray line\r\n";
    const std::string path = dir.Write(kSettingsFileName, old);
    TGeneralSettings s = Unusual();
    s.CacheDrive = std::string(20, 'x');
    {
        // The limit holds for this block only, so the checks and the later save run without it.
        // The two blocks make the save fail at different points: while adding keys, and while
        // copying the old text.
        FileSizeLimit limit(old.size() + 40);  // the copy fits, the new keys do not
        EXPECT_FALSE(SaveGeneralSettings(dir.Path(), s));
    }
    EXPECT_EQ(ReadText(path), old);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(path), std::string::npos);

    {
        FileSizeLimit limit(10);  // not even the copy fits
        EXPECT_FALSE(SaveGeneralSettings(dir.Path(), s));
    }
    EXPECT_EQ(ReadText(path), old);

    // No temporary files are left behind.
    int entries = 0;
    // Counting the folder's entries after both failures finds leftovers whatever their names are;
    // only the settings file itself may remain.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    // The same save goes through once there is room, and keeps the other sections.
    ASSERT_TRUE(SaveGeneralSettings(dir.Path(), s));
    EXPECT_EQ(TIniFile(path).ReadString("Editors", "Editor1", ""), "/usr/bin/gimp");
    EXPECT_NE(ReadText(path).find("; kept"), std::string::npos);
}

TEST(GeneralSettings, UnreadableFileIsNeverReplaced) {
    TempDir dir;
    dir.MakeDir(kSettingsFileName);  // a folder in its place cannot be read, even by root
    TGeneralSettings s = Unusual();
    EXPECT_FALSE(LoadGeneralSettings(dir.Path(), s));
    // The record came in with WindowStyle 0, so a 2 here shows that the load filled in defaults
    // although it returned false.
    EXPECT_EQ(s.WindowStyle, 2);  // the defaults, for use all the same
    EXPECT_FALSE(SaveGeneralSettings(dir.Path(), s));
    EXPECT_TRUE(std::filesystem::is_directory(IniOf(dir)));
}

TEST(GeneralSettings, TwoReadersSeeWhatAThirdWrote) {
    TempDir dir;
    const TGeneralSettings written = Unusual();
    ASSERT_TRUE(SaveGeneralSettings(dir.Path(), written));
    TGeneralSettings first, second;
    ASSERT_TRUE(LoadGeneralSettings(dir.Path(), first));
    ASSERT_TRUE(LoadGeneralSettings(dir.Path(), second));
    // Equality alone would also hold if both loads had fallen back to the defaults, so the next
    // two lines compare with values that were really written.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.WindowWidth, 1234);
    EXPECT_EQ(first.FolderPreviewThumbnails, 3);
}

TEST(GeneralSettings, SaveFollowsALinkAndKeepsPermissions) {
    TempDir dir;
    const std::string real = dir.Write("real/Tolvaro.ini", "[General]\r\n");
    // Mode 0640 is set explicitly, so the later check does not depend on the umask. A save that
    // swaps in a new file has to carry the mode over.
    std::filesystem::permissions(real, std::filesystem::perms(0640));
    dir.MakeDir("conf");
    std::filesystem::create_symlink(real, dir / "conf/Tolvaro.ini");
    ASSERT_TRUE(SaveGeneralSettings(dir / "conf", Unusual()));
    // A file renamed onto the link's own path would replace the link by an ordinary file and leave
    // the real one stale, so the link and its target are both checked.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "conf/Tolvaro.ini"));
    EXPECT_EQ(TIniFile(real).ReadInteger("General", "WindowWidth", 0), 1234);
    EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms(0640));
}

TEST(StartFlags, DefaultsAndValues) {
    TempDir dir;
    EXPECT_FALSE(ReadInstalledFlag(dir.Path()));
    EXPECT_TRUE(ReadDefaultCheckSetting(dir.Path()));
    WriteInstalledFlag(dir.Path());
    WriteDefaultCheckSetting(dir.Path(), false);
    EXPECT_TRUE(ReadInstalledFlag(dir.Path()));
    EXPECT_FALSE(ReadDefaultCheckSetting(dir.Path()));
    WriteDefaultCheckSetting(dir.Path(), true);
    EXPECT_TRUE(ReadDefaultCheckSetting(dir.Path()));

    TempDir bad;
    bad.MakeDir(kSettingsFileName);
    EXPECT_FALSE(ReadInstalledFlag(bad.Path()));
    // Here a missing and an unreadable file differ: without a file the default check is on, but
    // with one that cannot be read it is off.
    EXPECT_FALSE(ReadDefaultCheckSetting(bad.Path()));

    EXPECT_EQ(WindowStyleToBorderStyle(0), bsNone);
    EXPECT_EQ(WindowStyleToBorderStyle(2), bsSizeable);
    // Style -1 stands for a value outside the known ones and must still give a usable window
    // border.
    EXPECT_EQ(WindowStyleToBorderStyle(-1), bsSizeable);
}

TEST(IniHelpers, ValuesMissingKeysAndFailures) {
    TempDir dir;
    EXPECT_TRUE(IniWriteInteger(dir.Path(), "Monitor", "Left", -20));
    EXPECT_TRUE(IniWriteFloat(dir.Path(), "Monitor", "Zoom", 1.25));
    EXPECT_TRUE(IniWriteBool(dir.Path(), "Monitor", "Visible", true));
    // The variables start at values that a missing key does not give, so the zeros expected
    // further down must come from the reads.
    std::int32_t i = 9;
    double f = 9;
    bool b = false;
    EXPECT_TRUE(IniReadInteger(dir.Path(), "Monitor", "Left", i));
    EXPECT_TRUE(IniReadFloat(dir.Path(), "Monitor", "Zoom", f));
    EXPECT_TRUE(IniReadBool(dir.Path(), "Monitor", "Visible", b));
    EXPECT_EQ(i, -20);
    EXPECT_EQ(f, 1.25);
    EXPECT_TRUE(b);
    // A missing key is no failure: the read returns true and stores zero or false over the earlier
    // value, here -20 and 1.25.
    EXPECT_TRUE(IniReadInteger(dir.Path(), "Monitor", "Top", i));
    EXPECT_TRUE(IniReadFloat(dir.Path(), "Monitor", "Scale", f));
    EXPECT_TRUE(IniReadBool(dir.Path(), "Monitor", "Hidden", b));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(f, 0.0);
    EXPECT_FALSE(b);

    TempDir bad;
    bad.MakeDir(kSettingsFileName);
    EXPECT_FALSE(IniWriteInteger(bad.Path(), "Monitor", "Left", 1));
    EXPECT_FALSE(IniReadInteger(bad.Path(), "Monitor", "Left", i));
    EXPECT_FALSE(IniReadBool(bad.Path(), "Monitor", "Left", b));
    // The variable was false after the "Hidden" read above, so the failed read itself must have
    // set it to true while returning false.
    EXPECT_TRUE(b);  // set before the read, as callers rely on
}

TEST(RawSettingsFile, RoundTripAndSections) {
    TempDir dir;
    TRawSettings s;
    s.UseCustom = 1;
    s.GammaValue = 0.45f;
    s.BrightValue = 1.5f;
    s.BrightAddedValue = -0.25f;
    s.ContrastValue = 1.125f;
    s.RGB_ColorSpace = 2;
    s.NR = 100;
    s.Highlights = 5;
    s.SetBlackPoint = 1;
    s.BlackPoint = 64;
    s.ColorBalance = 3;
    s.NoAutoBrightness = 1;
    s.ScaleR = 2.0f;
    s.ScaleG = 1.0f;
    s.ScaleB = 1.4f;
    s.ScaleG2 = 0.1f;
    const std::string camera = "Canon EOS 5D Mark II: v1.0";
    ASSERT_TRUE(SaveRawSettings(dir.Path(), camera, s));
    // A second camera is saved into the same file to show that the section of the first one
    // survives.
    ASSERT_TRUE(SaveRawSettings(dir.Path(), "NIKON D700", kFactoryRawSettings));
    TRawSettings loaded;
    ASSERT_TRUE(LoadRawSettings(dir.Path(), camera, loaded));
    // The comparison is exact. Values such as 0.45f have no exact binary form, so the text in the
    // file must carry enough digits to give the same float again.
    EXPECT_EQ(loaded, s);
    EXPECT_TRUE(TIniFile(dir / kRawSettingsFileName).SectionExists("Canon EOS 5D Mark II  v1 0"));

    // Each character that is not allowed becomes one space, the line break included. The é also
    // gives a single space, although it is two bytes in UTF-8.
    EXPECT_EQ(RawSettingsSection("A]b=c\nd.é"), "A b c d  ");
    EXPECT_EQ(RawSettingsSection("Fuji X-T1, 1/2_3"), "Fuji X-T1, 1/2_3");

    EXPECT_TRUE(DeleteRawSettingsFile(dir.Path()));
    EXPECT_FALSE(std::filesystem::exists(dir / kRawSettingsFileName));
    // Deleting a file that is already gone counts as success.
    EXPECT_TRUE(DeleteRawSettingsFile(dir.Path()));
}

TEST(RawSettingsFile, MissingAndBadKeysTakeTheirDefaults) {
    Restore restore(DefaultRawSettings);
    DefaultRawSettings.GammaValue = 0.6f;
    DefaultRawSettings.RGB_ColorSpace = 4;
    DefaultRawSettings.BlackPoint = 10;
    DefaultRawSettings.NoAutoBrightness = 1;
    TempDir dir;
    dir.Write(kRawSettingsFileName,
              "[Cam]\r\nUseCustom=1\r\nGammaValue=nan\r\nBrightValue=1e300\r\nContrastValue=abc\r\n"
              "RGB_ColorSpace=77\r\nHighlights=-1\r\nColorBalance=9\r\nScaleR=1.5\r\nNR=-4\r\n");
    TRawSettings s;
    // ScaleG is missing from the section, so this 5 must be replaced by 0 and not survive the
    // load.
    s.ScaleG = 5;
    ASSERT_TRUE(LoadRawSettings(dir.Path(), "Cam", s));
    EXPECT_EQ(s.UseCustom, 1);
    EXPECT_EQ(s.GammaValue, 0.6f);
    EXPECT_EQ(s.BrightValue, DefaultRawSettings.BrightValue);
    EXPECT_EQ(s.ContrastValue, DefaultRawSettings.ContrastValue);
    EXPECT_EQ(s.RGB_ColorSpace, 4);
    EXPECT_EQ(s.Highlights, DefaultRawSettings.Highlights);
    // The 9 is out of range and comes back as 1. It is compared with the number, as this test does
    // not set the ColorBalance default.
    EXPECT_EQ(s.ColorBalance, 1);
    EXPECT_EQ(s.NR, DefaultRawSettings.NR);
    EXPECT_EQ(s.ScaleR, 1.5f);
    EXPECT_EQ(s.ScaleG, 0.0f);
    EXPECT_EQ(s.BlackPoint, 10);
    EXPECT_EQ(s.NoAutoBrightness, 1);
    EXPECT_EQ(s.SetBlackPoint, 0);

    TRawSettings other;
    // A camera without a section is no error: the load succeeds with UseCustom off and the current
    // defaults, such as the gamma of 0.6 set above.
    ASSERT_TRUE(LoadRawSettings(dir.Path(), "Unknown camera", other));
    EXPECT_EQ(other.UseCustom, 0);
    EXPECT_EQ(other.GammaValue, 0.6f);
}

TEST(RawSettingsFile, FailedSaveKeepsTheOldFile) {
    TempDir dir;
    ASSERT_TRUE(SaveRawSettings(dir.Path(), "Cam A", kFactoryRawSettings));
    const std::string path = dir / kRawSettingsFileName;
    const std::string old = ReadText(path);
    {
        FileSizeLimit limit(old.size() + 30);
        EXPECT_FALSE(SaveRawSettings(dir.Path(), "Cam B", kFactoryRawSettings));
    }
    EXPECT_EQ(ReadText(path), old);
}

TEST(Autorun, ValuesDefaultsAndCase) {
    Restore restore(StartFolder);
    TempDir dir;
    StartFolder = dir.Path();
    // With no file at all the delay is 5 seconds and AutoPlay is on. An AutoPlay value other than
    // 1 turns it off, so a missing key and a bad one give different results.
    EXPECT_EQ(ReadAutorunDelaySeconds(), 5);
    EXPECT_TRUE(ReadAutorunAutoPlay());

    // CD file systems often show the name in lower case.
    dir.Write("autorun.inf", "[autorun]\r\nopen=x\r\n[Zarnell]\r\nDelaySeconds=12\r\nAutoPlay=0\r\n");
    EXPECT_EQ(ReadAutorunDelaySeconds(), 12);
    EXPECT_FALSE(ReadAutorunAutoPlay());

    dir.Write("autorun.inf", "[Zarnell]\r\nDelaySeconds=soon\r\nAutoPlay=2\r\n");
    EXPECT_EQ(ReadAutorunDelaySeconds(), 5);
    EXPECT_FALSE(ReadAutorunAutoPlay());  // only 1 plays
}

TEST(StartMedium, OrdinaryFoldersAreNotRemovable) {
    TempDir dir;
    EXPECT_FALSE(IsRemovableOrCDPath(dir.Path()));
    EXPECT_FALSE(IsRemovableOrCDPath("relative/path"));
}

TEST(GeneralSettings, EachFailingReplaceStepKeepsTheOldSettingsFile) {
    TempDir dir;
    ASSERT_TRUE(SaveGeneralSettings(dir.Path(), DefaultGeneralSettings()));
    TGeneralSettings changed = DefaultGeneralSettings();
    // The new record must differ from the saved one, or a file replaced in spite of the fault
    // would look the same as the old one.
    changed.CacheDrive = "/elsewhere/";
    testing_support::ExpectReplaceFaultsKeepOldFile(dir / "Tolvaro.ini",
                                                    [&] { return SaveGeneralSettings(dir.Path(), changed); });
}

}  // namespace
}  // namespace core
