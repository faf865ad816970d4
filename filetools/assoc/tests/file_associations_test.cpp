// file_associations_test.cpp — associations in a private set of XDG folders with a fake viewer
// that owns image/jpeg: what xdg-mime then reports, the kept defaults, the user's own lines that
// must survive, a desktop-specific list, a list that cannot be written, and the program path.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filetools/assoc/file_associations.h"
#include "filetools/assoc/mime_apps.h"
#include "filetools/assoc/program_path.h"
#include "filetools/assoc/tests/xdg_sandbox.h"
#include "platform/os/desktop_entry.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/registry.h"
#include "tests/harness/fixtures.h"

using namespace filetools;
using testing_support::ReadText;
using testing_support::RunTool;
using testing_support::TempDir;
using testing_support::ToolAvailable;
using testing_support::XdgSandbox;

namespace {

// Four of the seven extensions (JFIF, JPE, JPEG and JPG) are expected to share image/jpeg, so a
// model filled from this mask holds several entries for one MIME type.
constexpr const char* kMask = "*.BMP;*.GIF;*.JFIF;*.JPE;*.JPEG;*.JPG;*.PNG";
// Members are initialised in the order they are declared, so xdg has to stay first: list and
// program are both built from its folder. gtest makes a new fixture for each test, so nothing
// written by one test reaches the next.
struct Associations : ::testing::Test {
    XdgSandbox xdg;
    std::string list = xdg.dir / "config/mimeapps.list";

    // Becomes a link to /bin/true in SetUp. The tests expect this path itself in the Exec line,
    // not the link's target.
    std::string program = xdg.dir / "bin/zarnell";

    // The bin folder is made before the link because symlink does not create parent folders. A
    // failed ASSERT here keeps gtest from running the test body.
    void SetUp() override {
        xdg.dir.Write("data/applications/fakeviewer.desktop", testing_support::kFakeViewerEntry);
        xdg.dir.MakeDir("bin");
        ASSERT_EQ(::symlink("/bin/true", program.c_str()), 0);
    }

    // Each call builds a new model from the environment and files as they stand at that moment, so
    // call it after changing either. FillTypeList comes first because ReadAssociations works on
    // the entries it made.
    TFileAssociations Model(int versionClass = 5) {
        TFileAssociations m({TXdgPlaces::FromEnvironment(), program, versionClass});
        m.FillTypeList(kMask);
        m.ReadAssociations();
        return m;
    }
    // Changes flags in memory only; the files stay as they are until ApplyAssociations. It sets
    // each entry of the type, so image/jpeg with kMask flips .JFIF, .JPE, .JPEG and .JPG together.
    // A type with no entry is passed over silently.
    static void Tick(TFileAssociations& m, const std::string& mimeType, bool on) {
        for (auto& e : m.Entries)
            if (e.mimeType == mimeType) e.checked = on;
    }
    // The comparison is exact, so the extension needs its dot and upper case. An unlisted
    // extension records a failure besides returning false; otherwise a misspelt name would satisfy
    // EXPECT_FALSE.
    static bool Checked(const TFileAssociations& m, const std::string& extension) {
        for (const auto& e : m.Entries)
            if (e.extension == extension) return e.checked;
        ADD_FAILURE() << extension << " is not listed";
        return false;
    }
    // Reads the default value of the extension's key. "(none)" stands for a missing key, which
    // keeps it apart from a key that holds an empty value.
    static std::string Saved(const std::string& extension) {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (!reg.OpenKeyReadOnly(SavedValuesKeyOf(extension))) return "(none)";
        return reg.ReadString("");
    }
    // Gives a second opinion from outside the program, to set beside DefaultApplicationOf. The
    // tool ends its answer with a newline, which is cut off so that the result compares equal to a
    // bare desktop id.
    static std::string QueryDefault(const std::string& mimeType) {
        const auto r = RunTool("xdg-mime", {"query", "default", mimeType});
        std::string out = r.out;
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }
    // Ticks (or unticks) image/jpeg and applies, expecting no failure.
    void ApplyJpeg(bool on) {
        // Starting from a freshly read model keeps the other types at their present state, so the
        // apply is a change to image/jpeg alone.
        TFileAssociations m = Model();
        Tick(m, "image/jpeg", on);
        const TAssocFailure f = m.ApplyAssociations();
        EXPECT_FALSE(f.failed) << f.file << ": " << f.reason;
        m.NotifyAssociationsChanged();
    }
};

}  // namespace

TEST(MimeAppsText, EditsOnlyTheLinesItOwns) {
    struct Case {
        const char* before;
        bool set;  // set image/jpeg=ours.desktop; or remove it
        const char* after;
    };
    // The rows cover, in order: empty text, a missing group added after a blank line, a new key
    // placed before the blank line and comment that end its group, a replaced line keeping its
    // CRLF, an unterminated last line completed before another follows, a removal that spares the
    // same key in another group, and a removal that finds nothing.
    const Case kCases[] = {
        {"", true, "[Default Applications]\nimage/jpeg=ours.desktop;\n"},
        {"# mine\n[Added Associations]\nimage/png=a.desktop;\n", true,
         "# mine\n[Added Associations]\nimage/png=a.desktop;\n\n[Default "
         "Applications]\nimage/jpeg=ours.desktop;\n"},
        {"[Default Applications]\nimage/png=a.desktop;\n\n# end\n[Other]\nx=1", true,
         "[Default Applications]\nimage/png=a.desktop;\nimage/jpeg=ours.desktop;\n\n# end\n[Other]\nx=1"},
        {"[Default Applications]\r\nimage/jpeg = old.desktop;\r\nimage/png=a.desktop;\r\n", true,
         "[Default Applications]\r\nimage/jpeg=ours.desktop;\r\nimage/png=a.desktop;\r\n"},
        {"[Default Applications]\nimage/png=a.desktop;", true,
         "[Default Applications]\nimage/png=a.desktop;\nimage/jpeg=ours.desktop;\n"},
        {"[Default Applications]\nimage/jpeg=old.desktop;\n[Removed Associations]\nimage/jpeg=x.desktop;\n",
         false, "[Default Applications]\n[Removed Associations]\nimage/jpeg=x.desktop;\n"},
        {"[Added Associations]\nimage/jpeg=x.desktop;\n", false,
         "[Added Associations]\nimage/jpeg=x.desktop;\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.before);
        TMimeAppsText t(c.before);
        if (c.set)
            t.Set(kDefaultApplicationsGroup, "image/jpeg", "ours.desktop;");
        else
            t.Remove(kDefaultApplicationsGroup, "image/jpeg");
        EXPECT_EQ(t.Text(), c.after);
    }
    TMimeAppsText t("[Default Applications]\nimage/jpeg = a.desktop; b.desktop;\n");
    // Get strips only the blanks around the whole value, giving "a.desktop; b.desktop;". The blank
    // before the second id is left for SplitDesktopIdList to drop, and the final semicolon must
    // not produce an empty third entry.
    EXPECT_EQ(SplitDesktopIdList(t.Get(kDefaultApplicationsGroup, "image/jpeg").value()),
              (std::vector<std::string>{"a.desktop", "b.desktop"}));
    EXPECT_FALSE(t.Get("Added Associations", "image/jpeg"));
    t.Set(kDefaultApplicationsGroup, "image/jpeg", "a.desktop; b.desktop;");
    EXPECT_TRUE(t.Changed());  // blanks around "=" are not ours to keep
}

TEST(TypeNames, MergeRelatedExtensionsAndFollowTheMask) {
    // The last row shows that merging looks at upper case only: ".JPEG" becomes ".JPG", while
    // ".jpeg" is merely raised to ".JPEG".
    const std::pair<const char*, const char*> kCases[] = {
        {".JPEG", ".JPG"}, {".JFIF", ".JPG"}, {".JPE", ".JPG"},   {".TIFF", ".TIF"}, {".WMF", ".EMF"},
        {".PSD", ".PDD"},  {".MPEG", ".MPG"}, {".TARGA", ".TGA"}, {".BMP", ".BMP"},  {".jpeg", ".JPEG"},
    };
    for (const auto& [extension, name] : kCases) EXPECT_EQ(MergedTypeName(extension), name) << extension;
    // The doubled and the trailing semicolon must not yield empty types, and the star is dropped
    // from each pattern.
    EXPECT_EQ(TypeListFromMask("*.BMP;*.JPG;;*.MOV;"), (std::vector<std::string>{".BMP", ".JPG", ".MOV"}));
}

TEST(TypeNames, ExtensionsOfOneMimeTypeAreOneType) {
    EXPECT_EQ(MimeTypeOfExtension(".JPG"), "image/jpeg");
    for (const char* e : {".JPEG", ".JPE", ".jpg"}) EXPECT_EQ(MimeTypeOfExtension(e), "image/jpeg") << e;
    EXPECT_EQ(MimeTypeOfExtension(".BMP"), "image/bmp");
    EXPECT_EQ(MimeTypeOfExtension(".MOV"), "video/quicktime");
    // An unknown extension and a name without its dot both give an empty string rather than a
    // guess.
    EXPECT_EQ(MimeTypeOfExtension(".QQQZ"), "");
    EXPECT_EQ(MimeTypeOfExtension("JPG"), "");

    TFileAssociations m({TXdgPlaces::FromEnvironment(), "/usr/bin/zarnell", 5});
    m.FillTypeList("*.BMP;*.JFIF;*.JPG;*.PDD;*.PSD;*.QQQZ;*.JPEG");
    ASSERT_EQ(m.Entries.size(), 6u);  // nothing the desktop could associate is offered
    // Before ReadAssociations the names are merged extensions in mask order, so ".JFIF" shows as
    // ".JPG". Afterwards the same positions hold MIME types. The mask has seven extensions, but
    // ".QQQZ" has no MIME type and gets no entry.
    EXPECT_EQ(m.TypeNames, (std::vector<std::string>{".BMP", ".JPG", ".JPG", ".PDD", ".PDD", ".JPG"}));
    m.ReadAssociations();
    // A ".JFIF" is a JPEG picture even where the MIME database has no name for it.
    EXPECT_EQ(m.TypeNames,
              (std::vector<std::string>{"image/bmp", "image/jpeg", "image/jpeg", "image/vnd.adobe.photoshop",
                                        "image/vnd.adobe.photoshop", "image/jpeg"}));
}

TEST_F(Associations, TickingMakesUsTheDefaultAndKeepsTheOldOne) {
    xdg.dir.Write("config/mimeapps.list", "[Default Applications]\nimage/jpeg=fakeviewer.desktop;\n");
    EXPECT_FALSE(Checked(Model(), ".JPG"));
    ApplyJpeg(true);
    EXPECT_EQ(DefaultApplicationOf(TXdgPlaces::FromEnvironment(), "image/jpeg"), kAssocDesktopId);
    EXPECT_EQ(QueryDefault("image/jpeg"), kAssocDesktopId);
    // The whole list value is kept, final semicolon included, so that it can be put back exactly.
    // The list has one line per MIME type but the record is per extension, hence the same value
    // under .JPG and .JFIF.
    EXPECT_EQ(Saved(".JPG"), "fakeviewer.desktop;");
    EXPECT_EQ(Saved(".JFIF"), "fakeviewer.desktop;");
    const TFileAssociations again = Model();
    EXPECT_TRUE(Checked(again, ".JPG"));
    EXPECT_TRUE(Checked(again, ".JPEG"));
    EXPECT_FALSE(Checked(again, ".BMP"));
    // The entry is what the desktop reads.
    const auto entry = os::ParseDesktopEntry(ReadText(xdg.dir / "data/applications/Tolvaro69.Class.desktop"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "K7 - Tolvaro");
    EXPECT_EQ(entry->program, program);
    EXPECT_TRUE(entry->arguments.empty());  // %f is a field code, not an argument

    // Ticked a second time: ours stays and so does the default kept the first time.
    ApplyJpeg(true);
    // By now the line reads "Tolvaro69.Class.desktop;fakeviewer.desktop;". Saving that over the
    // first record would make a later untick restore our own id instead of the user's choice.
    EXPECT_EQ(Saved(".JPG"), "fakeviewer.desktop;");

    ApplyJpeg(false);
    EXPECT_EQ(DefaultApplicationOf(TXdgPlaces::FromEnvironment(), "image/jpeg"), "fakeviewer.desktop");
    EXPECT_EQ(QueryDefault("image/jpeg"), "fakeviewer.desktop");
    // Giving the type back also deletes the record, so a later claim saves whatever default is
    // current then.
    EXPECT_EQ(Saved(".JPG"), "(none)");
    EXPECT_FALSE(Checked(Model(), ".JPG"));
}

TEST_F(Associations, TheUsersOwnLinesSurviveByteForByte) {
    // The text mixes line endings, an indented comment inside the group, a value without a final
    // semicolon and doubled blanks, so any tidying of lines we do not own shows up in the final
    // comparison.
    const std::string original =
        "# my defaults, keep\n[Added Associations]\nimage/jpeg=fakeviewer.desktop;gimp.desktop;\n\n"
        "[Default Applications]\r\nimage/png=gimp.desktop;\nimage/jpeg=fakeviewer.desktop;\n"
        "  # a note in the group\ntext/plain=vim.desktop\n\n[X-Foreign Group]\nkey = value with  blanks\n";
    xdg.dir.Write("config/mimeapps.list", original);
    ApplyJpeg(true);
    const std::string ticked = ReadText(list);
    // Our id goes in front of the earlier list instead of replacing it, so a lookup can fall
    // through to fakeviewer.desktop if our entry is not installed.
    EXPECT_NE(ticked.find("image/jpeg=Tolvaro69.Class.desktop;fakeviewer.desktop;\n"), std::string::npos);
    EXPECT_NE(ticked.find("[X-Foreign Group]\nkey = value with  blanks\n"), std::string::npos);
    ApplyJpeg(false);
    EXPECT_EQ(ReadText(list), original);
}

TEST_F(Associations, WithoutAnEarlierDefaultUntickingRemovesOurLine) {
    const std::string original = "[Default Applications]\nimage/png=gimp.desktop;\n";
    xdg.dir.Write("config/mimeapps.list", original);
    ApplyJpeg(true);
    // There was no image/jpeg line, so there is nothing to keep. Unticking then has to take the
    // whole line out; writing back an empty value would leave the text different from the
    // original.
    EXPECT_EQ(Saved(".JPG"), "(none)");
    EXPECT_TRUE(Checked(Model(), ".JPG"));
    ApplyJpeg(false);
    EXPECT_EQ(ReadText(list), original);
}

TEST_F(Associations, ADesktopSpecificListOverridingOursReadsUnticked) {
    xdg.dir.Write("config/mimeapps.list", "[Default Applications]\nimage/jpeg=fakeviewer.desktop;\n");
    ApplyJpeg(true);
    xdg.dir.Write("config/testdesk-mimeapps.list",
                  "[Default Applications]\nimage/jpeg=fakeviewer.desktop;\n");
    // The names are lower-cased and tried in order. There is no other-mimeapps.list, so
    // testdesk-mimeapps.list answers before the plain list, which still names us. Without the
    // variable the plain list decides again.
    xdg.Set("XDG_CURRENT_DESKTOP", "Other:TestDesk");
    EXPECT_FALSE(Checked(Model(), ".JPG"));
    EXPECT_EQ(QueryDefault("image/jpeg"), "fakeviewer.desktop");
    xdg.Set("XDG_CURRENT_DESKTOP", std::nullopt);
    EXPECT_TRUE(Checked(Model(), ".JPG"));
}

TEST_F(Associations, ADefaultNamingAnEntryThatIsGoneDoesNotCount) {
    // Written by hand with no apply before it, so our id stands first in the list while no entry
    // file exists for it. The lookup has to step over it to the next installed id.
    xdg.dir.Write("config/mimeapps.list",
                  "[Default Applications]\nimage/jpeg=Tolvaro69.Class.desktop;fakeviewer.desktop;\n");
    EXPECT_FALSE(Checked(Model(), ".JPG"));  // our entry is not installed
    EXPECT_EQ(DefaultApplicationOf(TXdgPlaces::FromEnvironment(), "image/jpeg"), "fakeviewer.desktop");
}

TEST_F(Associations, AListThatCannotBeWrittenIsLeftAsItWas) {
    const std::string original = "[Default Applications]\nimage/jpeg=fakeviewer.desktop;\n";
    xdg.dir.Write("config/mimeapps.list", original);
    // File mode alone does not stop a rename over the file, which needs write permission only on
    // the folder. A replacement by rename therefore has to respect the read-only list explicitly.
    ASSERT_EQ(::chmod(list.c_str(), 0444), 0);
    TFileAssociations m = Model();
    Tick(m, "image/jpeg", true);
    const TAssocFailure f = m.ApplyAssociations();
    EXPECT_TRUE(f.failed);
    EXPECT_EQ(f.file, list);
    EXPECT_EQ(ReadText(list), original);
    EXPECT_EQ(Saved(".JPG"), "(none)");  // nothing kept for a change that did not happen
    const TAssocFailureMessage msg = AssociationFailureMessage(f);
    EXPECT_NE(msg.longText.find(list), std::string::npos);
    EXPECT_EQ(msg.longText.find("HKEY"), std::string::npos);

    ::chmod(list.c_str(), 0644);
    {
        // The list is writable again, but the rename step is made to fail. The fault ends with
        // this block, and the next apply on the same model succeeds, so a failed apply must leave
        // the ticks ready for another try.
        ReplaceFaultScope fault(ReplaceStep::Rename);
        EXPECT_TRUE(m.ApplyAssociations().failed);
    }
    EXPECT_EQ(ReadText(list), original);
    EXPECT_FALSE(m.ApplyAssociations().failed);
    EXPECT_EQ(Saved(".JPG"), "fakeviewer.desktop;");
}

TEST_F(Associations, VistaClassOnlyMakesTickedTypesOurs) {
    xdg.dir.Write("config/mimeapps.list", "[Default Applications]\nimage/jpeg=fakeviewer.desktop;\n");
    ApplyJpeg(true);
    // With version class 7 an entry reports whether it is already ours, and unticking it gives
    // nothing back: the apply below succeeds and leaves the list as it was.
    TFileAssociations m = Model(7);
    EXPECT_TRUE(Checked(m, ".JPG"));
    for (const auto& e : m.Entries) EXPECT_EQ(e.defaultAlready, e.mimeType == "image/jpeg") << e.extension;
    Tick(m, "image/jpeg", false);
    const std::string before = ReadText(list);
    EXPECT_FALSE(m.ApplyAssociations().failed);
    EXPECT_EQ(ReadText(list), before);
}

TEST_F(Associations, OurEntryIsAValidDesktopEntry) {
    ApplyJpeg(true);
    const std::string entry = xdg.dir / "data/applications/Tolvaro69.Class.desktop";
    const std::string text = ReadText(entry);
    EXPECT_NE(text.find("Exec=" + program + " %f\n"), std::string::npos);
    // Only the type we are the default of: the desktop offers an entry for every type it names.
    EXPECT_NE(text.find("MimeType=image/jpeg;\n"), std::string::npos) << text;
    const std::string spaced = ProgramDesktopEntryText("/opt/K7 Tolvaro/zarnell", {"image/png"});
    EXPECT_NE(spaced.find("Exec=\"/opt/K7 Tolvaro/zarnell\" %f\n"), std::string::npos);
    if (!ToolAvailable("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
    const auto r = RunTool("desktop-file-validate", {entry});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
    // A path with a percent sign or a quote cannot turn into a field code or a second argument.
    const std::string odd = ProgramDesktopEntryText("/opt/100% \"odd\"/zarnell", {"image/png"});
    // The escaped text is not compared directly. What counts is that parsing returns the original
    // path whole, with its blank, percent sign and quotes.
    const auto parsed = os::ParseDesktopEntry(odd);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->program, "/opt/100% \"odd\"/zarnell");
}

// What xdg-mime answers for every listed type, and the user's list, before a claim, after it and
// after giving the types back: only the ticked types change, and all of them come back.
TEST_F(Associations, OnlyTheTickedTypesAreClaimedAndAllComeBack) {
    if (!ToolAvailable("xdg-mime")) GTEST_SKIP() << "xdg-mime is not installed";
    xdg.dir.Write("data/applications/gifviewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Gif Viewer\nExec=true %f\nMimeType=image/gif;\n");
    const std::string original =
        "[Default Applications]\nimage/jpeg=fakeviewer.desktop;\nimage/gif=gifviewer.desktop;\n";
    xdg.dir.Write("config/mimeapps.list", original);
    const std::vector<std::string> types{"image/bmp", "image/gif", "image/jpeg", "image/png"};
    const auto answers = [&] {
        std::vector<std::string> out;
        for (const auto& t : types) out.push_back(QueryDefault(t));
        return out;
    };
    const std::vector<std::string> before = answers();
    // Only the two defaults set up above are fixed. The answers for image/bmp and image/png depend
    // on the machine, so they are compared only with themselves later.
    EXPECT_EQ(before[1], "gifviewer.desktop");
    EXPECT_EQ(before[2], "fakeviewer.desktop");

    struct Case {
        const char* name;
        std::vector<std::string> ticked;
    };
    // The cases run one after another in the same folders, so each relies on the one before having
    // given everything back. The ticked types are listed in mask order because they are compared
    // with the entry's MimeType list in sequence.
    const Case cases[] = {{"Custom Setup with only the GIF type", {"image/gif"}},
                          {"the quick types", {"image/bmp", "image/gif", "image/jpeg"}},
                          {"a type without an earlier default", {"image/png"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFileAssociations m = Model();
        for (const auto& t : c.ticked) Tick(m, t, true);
        ASSERT_FALSE(m.ApplyAssociations().failed);
        m.NotifyAssociationsChanged();
        const std::vector<std::string> after = answers();
        for (std::size_t i = 0; i < types.size(); ++i) {
            const bool ticked = std::find(c.ticked.begin(), c.ticked.end(), types[i]) != c.ticked.end();
            EXPECT_EQ(after[i], ticked ? std::string(kAssocDesktopId) : before[i]) << types[i];
        }
        // A desktop entry has the same group and key form as mimeapps.list, so the same class
        // reads it.
        const TMimeAppsText entry(ReadText(xdg.dir / "data/applications/Tolvaro69.Class.desktop"));
        EXPECT_EQ(SplitDesktopIdList(entry.Get("Desktop Entry", "MimeType").value_or("")), c.ticked);

        // Given back (the window's Quick Restore unticks the same way).
        TFileAssociations back = Model();
        for (auto& e : back.Entries) e.checked = false;
        ASSERT_FALSE(back.ApplyAssociations().failed);
        back.NotifyAssociationsChanged();
        EXPECT_EQ(answers(), before);
        EXPECT_EQ(ReadText(list), original);
    }
}

TEST_F(Associations, UninstallRemovesOurEntry) {
    ApplyJpeg(true);
    TFileAssociations m = Model();
    for (auto& e : m.Entries) e.checked = false;
    m.Quiet = true;
    // The defaults are given back before the entry file goes; the other way round, the list would
    // for a time name an entry that is no longer installed.
    EXPECT_FALSE(m.ApplyAssociations().failed);
    EXPECT_TRUE(m.RemoveProgramEntry());
    EXPECT_FALSE(DesktopEntryInstalled(TXdgPlaces::FromEnvironment(), kAssocDesktopId));
}

TEST(ProgramPath, RecordedOnlyFromFixedOrNetworkDrives) {
    XdgSandbox xdg;
    const std::pair<os::DriveKind, bool> kCases[] = {
        {os::DriveKind::Fixed, true},      {os::DriveKind::Remote, true},   {os::DriveKind::CDRom, false},
        {os::DriveKind::Removable, false}, {os::DriveKind::RamDisk, false},
    };
    EXPECT_EQ(GetProgramExePath(), "");
    // Only the refused kinds are tried here, so the record must still be empty after the loop.
    for (const auto& [kind, records] : kCases) {
        EXPECT_EQ(RecordsProgramPathFrom(kind), records);
        if (!records) {
            EXPECT_FALSE(SetProgramExePath("/media/cd/zarnell", kind));
        }
    }
    EXPECT_EQ(GetProgramExePath(), "");
    EXPECT_TRUE(SetProgramExePath("/opt/tolvaro/zarnell", os::DriveKind::Fixed));
    EXPECT_EQ(GetProgramExePath(), "/opt/tolvaro/zarnell");
    // A refused drive returns before the store is opened, so the earlier record is kept, not
    // cleared.
    EXPECT_FALSE(SetProgramExePath("/media/cd/zarnell", os::DriveKind::CDRom));
    EXPECT_EQ(GetProgramExePath(), "/opt/tolvaro/zarnell");
}

// An installed program names the entry installed with it, takes over the types its user's own
// entry held (from a run out of the build folder) and leaves no entry of its own to shadow it;
// the build's copy beside it keeps its own entry.
TEST_F(Associations, AnInstalledProgramNamesTheInstalledEntryAndWritesNoneOfItsOwn) {
    xdg.Set("XDG_DATA_DIRS", xdg.dir / "inst/share" + ":/usr/share");
    xdg.dir.Write(std::string("inst/share/applications/") + kInstalledDesktopId,
                  InstalledDesktopEntryText(kInstalledAppId, {"image/jpeg", "image/png", "image/bmp"}));
    xdg.dir.MakeDir("inst/bin");
    const std::string installed = xdg.dir / "inst/bin/zarnell";
    ASSERT_EQ(::symlink("/bin/true", installed.c_str()), 0);
    // Stands for what an earlier run from the build folder left behind: an entry in the user's own
    // folder, holding image/png.
    xdg.dir.Write("data/applications/Tolvaro69.Class.desktop",
                  ProgramDesktopEntryText(program, {"image/png"}));
    xdg.dir.Write(
        "config/mimeapps.list",
        "[Default Applications]\nimage/jpeg=fakeviewer.desktop;\nimage/png=Tolvaro69.Class.desktop;\n");

    // Its Exec names "zarnell": the installed entry is used only where the PATH finds this one.
    EXPECT_FALSE(TFileAssociations({TXdgPlaces::FromEnvironment(), installed, 5}).UsesInstalledEntry());
    const char* oldPath = std::getenv("PATH");
    // The new value is joined into its own string before Set runs, so oldPath is read while the
    // old environment text is still in place.
    xdg.Set("PATH", xdg.dir / "inst/bin" + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));
    // The PATH now finds inst/bin/zarnell, which is not this program, so the build's copy still
    // does not count as installed.
    EXPECT_FALSE(TFileAssociations({TXdgPlaces::FromEnvironment(), program, 5}).UsesInstalledEntry());
    TFileAssociations m({TXdgPlaces::FromEnvironment(), installed, 5});
    ASSERT_TRUE(m.UsesInstalledEntry());
    EXPECT_EQ(m.EntryId(), kInstalledDesktopId);
    m.FillTypeList(kMask);
    m.ReadAssociations();
    EXPECT_TRUE(Checked(m, ".PNG"));  // the build copy's default is ours
    EXPECT_FALSE(Checked(m, ".JPG"));
    Tick(m, "image/jpeg", true);
    const TAssocFailure f = m.ApplyAssociations();
    EXPECT_FALSE(f.failed) << f.file << ": " << f.reason;

    const TXdgPlaces places = TXdgPlaces::FromEnvironment();
    EXPECT_EQ(DefaultApplicationOf(places, "image/jpeg"), kInstalledDesktopId);
    // The test never ticked image/png. It was read as ours through the old id, and the apply moved
    // it to the installed entry.
    EXPECT_EQ(DefaultApplicationOf(places, "image/png"), kInstalledDesktopId);
    // The installed entry lists image/bmp among its types, but DefaultApplicationOf goes by the
    // lists alone.
    EXPECT_EQ(DefaultApplicationOf(places, "image/bmp"), "");  // unticked: not named
    EXPECT_EQ(Saved(".JPG"), "fakeviewer.desktop;");
    EXPECT_FALSE(DesktopEntryInstalled(places, kAssocDesktopId));
    const std::string text = ReadText(list);
    EXPECT_EQ(text.find("Tolvaro69.Class.desktop"), std::string::npos) << text;

    // places holds folder names, not file contents, so reusing it still reads the list as the
    // apply left it.
    TFileAssociations back({places, installed, 5});
    back.FillTypeList(kMask);
    back.ReadAssociations();
    Tick(back, "image/jpeg", false);
    EXPECT_FALSE(back.ApplyAssociations().failed);
    EXPECT_EQ(DefaultApplicationOf(places, "image/jpeg"), "fakeviewer.desktop");
    // Only image/jpeg was unticked, so image/png stays with the installed entry.
    EXPECT_EQ(DefaultApplicationOf(places, "image/png"), kInstalledDesktopId);
}
