// editor_settings_test.cpp — the [Editors] values read back as a table, the automatic first
// configuration from fake desktop entries in private XDG folders, and the plan of an editor run
// for paths a command line would break.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/services/file_kinds.h"
#include "filetools/assoc/file_associations.h"
#include "filetools/assoc/tests/xdg_sandbox.h"
#include "filetools/editors/editor_settings.h"
#include "platform/vcl/base/inifiles.h"
#include "tests/harness/fixtures.h"

using namespace filetools;
using testing_support::TempDir;
using testing_support::XdgSandbox;

namespace {

// Checks the editor settings against real files in temporary folders, with fixtures that build on
// one another. RawList sets the camera RAW extensions, EditorIni adds a settings file, AutoConfig
// adds fake programs with desktop entries, and Launch prepares a state in memory. The mask mixes
// ordinary pictures with .CRW, which must drop out of the type list, and .MOV, which stays in the
// list but must not count when programs are ranked. Expected indexes into state.Types therefore
// follow the mask with .CRW removed.
constexpr const char* kMask = "*.BMP;*.GIF;*.JPG;*.PNG;*.TIF;*.PCX;*.TGA;*.ICO;*.CRW;*.MOV;";

// The RAW list is set through a free function and outlives a fixture object, so TearDown empties
// it again for the tests that follow.
struct RawList : ::testing::Test {
    void SetUp() override { core::SetRawExtensionList("*.CRW;*.NEF;"); }
    void TearDown() override { core::SetRawExtensionList(""); }
};

using EditorTypes = RawList;

TEST_F(EditorTypes, ComeFromTheMaskWithoutRawTypesAndReadBadDigitsAsOne) {
    // Mixed case in the mask shows the upper-casing, and .CRW falls out because SetUp listed it as
    // RAW.
    const auto types = EditorTypesFromMask("*.bmp;*.Jpg;*.CRW;*.MOV");
    EXPECT_EQ(types, (std::vector<std::string>{"[1] .BMP", "[1] .JPG", "[1] .MOV"}));
    EXPECT_EQ(EditorTypeExtension("[3] .JPG"), ".JPG");
    EXPECT_EQ(EditorTypeDigit("[3] .JPG"), '3');

    struct Case {
        const char* stored;
        char digit;
    };
    // Covers both ends of the range, the first digit past it, and text that holds a valid digit
    // but is not exactly one character long.
    const Case cases[] = {{"0", '0'}, {"5", '5'}, {"3", '3'},  {"6", '1'}, {"12", '1'},
                          {"a", '1'}, {"", '1'},  {" 2", '1'}, {"-1", '1'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(EditorTypeDigitFromText(c.stored), c.digit);
    }
}

struct EditorIni : RawList {
    TempDir dir;
    std::string ini = dir / "Tolvaro.ini";
    // Answers no viewer for any extension, so a load with it cannot assign programs and shows just
    // what the file holds.
    TAutoConfigSources none{[](const std::string&) { return std::string{}; }, ""};
};

TEST_F(EditorIni, ReadsPathsQuotesAndTypesAndWritesThemBack) {
    const std::string editor = dir.Write("bin/my editor", "#!/bin/sh\n");
    {
        // The inner block ends this object's life before the load below opens the same file.
        TIniFile f(ini);
        f.WriteString("Editors", "Editor#1", editor);
        f.WriteString("Editors", "Editor#2", "/nowhere/gone");
        // Editor#1 gets no "_Quoted" key, so the checks below see the default true for it beside
        // the stored false here.
        f.WriteString("Editors", "Editor#2_Quoted", "0");
        f.WriteString("Editors", "Type:.GIF", "0");
        f.WriteString("Editors", "Type:.JPG", "2");
        f.WriteString("Editors", "Type:.PNG", "9");
        f.WriteString("Editors", "Type:.BMP", "x");
    }
    TEditorState state;
    std::array<std::string, kEditorCount> paths;
    // A viewer is offered, but one configured editor still exists: nothing is configured.
    TAutoConfigSources offered{[](const std::string&) { return std::string("/usr/bin/true"); }, ""};
    LoadEditorSettings(state, ini, kMask, paths, offered);
    EXPECT_EQ(paths[0], editor);
    EXPECT_EQ(paths[1], "/nowhere/gone");
    EXPECT_TRUE(state.Quoted[0]);
    EXPECT_FALSE(state.Quoted[1]);
    // The stored "9" and "x" and the absent keys all come out as 1, while "0" and "2" are kept.
    // The order is the mask's, without .CRW.
    EXPECT_EQ(state.Types,
              (std::vector<std::string>{"[1] .BMP", "[0] .GIF", "[2] .JPG", "[1] .PNG", "[1] .TIF",
                                        "[1] .PCX", "[1] .TGA", "[1] .ICO", "[1] .MOV"}));

    // Saved through the window's list, read back unchanged by a new load.
    std::vector<std::string> edited = state.Types;
    // The flag and the type are changed in different places: the type in the passed list, the flag
    // in the state. The save has to pick up both.
    edited[0] = "[4] .BMP";
    state.Quoted[0] = false;
    SaveEditorSettings(state, &edited);
    TEditorState again;
    LoadEditorSettings(again, ini, kMask, paths, none);
    EXPECT_EQ(again.Types[0], "[4] .BMP");
    EXPECT_EQ(again.Types[1], "[0] .GIF");
    EXPECT_FALSE(again.Quoted[0]);
    EXPECT_EQ(TIniFile(ini).ReadString("Editors", "Type:.BMP", ""), "4");
}

// Private XDG folders with one desktop entry per fake program and the user's defaults.
struct AutoConfig : RawList {
    XdgSandbox xdg;
    std::string self;

    // Creates an executable script and a desktop entry named after it, so "viewa.desktop" in the
    // defaults leads back to the returned path. The Exec path is quoted and followed by a field
    // code, which the lookup has to strip.
    std::string Program(const std::string& name) {
        const std::string path = xdg.dir.Write("bin/" + name, "#!/bin/sh\nexit 0\n");
        ::chmod(path.c_str(), 0755);
        xdg.dir.Write("data/applications/" + name + ".desktop",
                      "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=\"" + path + "\" %f\n");
        return path;
    }
    void SetUp() override {
        // The base SetUp must still run; without it the RAW list would be unset and .CRW would
        // shift the type indexes checked below.
        RawList::SetUp();
        self = Program("zarnell");
    }
};

TEST_F(AutoConfig, TakesTheProgramOpeningMostTypesFirstAtMostFiveNeverItself) {
    const std::string a = Program("viewa"), b = Program("viewb"), c = Program("viewc"), d = Program("viewd"),
                      e = Program("viewe"), f = Program("viewf");
    // The MIME types as this system's database names them.
    const std::pair<const char*, const char*> owners[] = {
        {".jpg", "viewb"}, {".png", "viewb"}, {".gif", "viewb"}, {".bmp", "viewa"}, {".tif", "viewc"},
        {".pcx", "viewd"}, {".tga", "viewe"}, {".ico", "viewf"}, {".mov", "viewa"}};
    std::string defaults = "[Default Applications]\n";
    // The defaults are built from the MIME names the lookup itself returns. An extension without
    // one stops the test here by name, before the ranking checks could fail less clearly.
    for (const auto& [extension, program] : owners) {
        const std::string mime = MimeTypeOfExtension(extension);
        ASSERT_FALSE(mime.empty()) << extension;
        defaults += mime + "=" + program + ".desktop;\n";
    }
    xdg.dir.Write("config/mimeapps.list", defaults);
    TempDir dir;
    const std::string ini = dir / "Tolvaro.ini";
    // The state is new and the settings file does not exist yet, so no path is set and the load
    // goes on to the automatic configuration.
    TEditorState state;
    std::array<std::string, kEditorCount> paths;
    TAutoConfigSources sources = DefaultAutoConfigSources();
    // The real running program is the test binary, so the fake "zarnell" takes its place before
    // the load.
    sources.Self = self;
    LoadEditorSettings(state, ini, kMask, paths, sources);

    EXPECT_EQ(FindShellViewer(TXdgPlaces::FromEnvironment(), ".JPG"), b);
    ASSERT_EQ(paths[0], b);  // three types
    EXPECT_EQ(paths[1], a);  // one type (the movie does not count), then by path
    EXPECT_EQ(paths[2], c);
    EXPECT_EQ(paths[3], d);
    EXPECT_EQ(paths[4], e);  // the sixth program is left out
    // viewa came second, so its .BMP gets digit 2. .JPG belongs to viewb in first place and .TIF
    // to viewc in third.
    EXPECT_EQ(state.Types[0], "[2] .BMP");
    EXPECT_EQ(state.Types[2], "[1] .JPG");
    EXPECT_EQ(state.Types[4], "[3] .TIF");
    EXPECT_EQ(TIniFile(ini).ReadString("Editors", "Editor#1", ""), b);
    EXPECT_EQ(TIniFile(ini).ReadString("Editors", "Type:.PNG", ""), "1");

    // The list mode offers the same candidates and changes nothing.
    state.Paths = {};
    // The paths were emptied just before, so an assignment made by list mode would show up in the
    // check of Paths[0].
    const auto list = AutoConfigureEditors(state, true, sources);
    EXPECT_EQ(list, (std::vector<std::string>{b, a, c, d, e}));
    EXPECT_TRUE(state.Paths[0].empty());
    (void)f;
}

TEST_F(AutoConfig, NeverChoosesTheRunningProgram) {
    // The one default set here points to the program given as Self, so skipping it leaves no
    // candidate and no path is assigned.
    xdg.dir.Write("config/mimeapps.list", "[Default Applications]\nimage/jpeg=zarnell.desktop;\n");
    TEditorState state;
    state.Types = EditorTypesFromMask(kMask);
    TAutoConfigSources sources = DefaultAutoConfigSources();
    sources.Self = self;
    EXPECT_TRUE(AutoConfigureEditors(state, false, sources).empty());
    EXPECT_TRUE(state.Paths[0].empty());
}

struct Launch : RawList {
    TempDir dir;
    TEditorState state;
    // Leaves .JPG on editor 1, .PNG on editor 3 and .GIF on 0. Editor 2 has an empty path, which
    // gives the cases a numbered editor that cannot run.
    void SetUp() override {
        RawList::SetUp();
        state.Types = EditorTypesFromMask("*.JPG;*.PNG;*.GIF");
        state.Paths = {"/opt/first editor/ed", "", "/opt/third", "", ""};
        SetEditorTypeDigit(state.Types[1], '3');
        SetEditorTypeDigit(state.Types[2], '0');
    }
};

TEST_F(Launch, PassesThePathWholeAndInItsOwnCase) {
    // Spaces and both kinds of quotes would need escaping in a command line; here the path must
    // arrive as one unchanged argument. Only the reported extension is upper-cased.
    const std::string photo = dir.Write("My \"best\" photo's.jpg", "x");
    const TEditorLaunch plan = PlanEditorLaunch(state, photo, -1);
    ASSERT_EQ(plan.outcome, TEditorLaunch::Run);
    EXPECT_EQ(plan.program, "/opt/first editor/ed");
    EXPECT_EQ(plan.arguments, (std::vector<std::string>{photo}));
    EXPECT_EQ(plan.extension, ".JPG");
}

TEST_F(Launch, ChoosesTheEditorByTypeNumberOrFirstEntry) {
    struct Case {
        const char* name;
        int number;
        TEditorLaunch::Outcome outcome;
        int editor;
    };
    // With number 3, a.gif runs despite its digit 0. With number 2, a.jpg finds an empty path but
    // still reports editor 2. The RAW file a.crw has no entry and falls back to the first one,
    // editor 1.
    const Case cases[] = {
        {"a.png", -1, TEditorLaunch::Run, 3},      {"a.PNG", -1, TEditorLaunch::Run, 3},
        {"a.gif", -1, TEditorLaunch::NoEditor, 0}, {"a.gif", 3, TEditorLaunch::Run, 3},
        {"a.jpg", 2, TEditorLaunch::NoEditor, 2},  {"a.crw", -1, TEditorLaunch::Run, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.number));
        const TEditorLaunch plan = PlanEditorLaunch(state, dir.Write(c.name, "x"), c.number);
        EXPECT_EQ(plan.outcome, c.outcome);
        EXPECT_EQ(plan.editor, c.editor);
    }
    // The path is never written, so the plan stops at the existence check with its default
    // outcome.
    EXPECT_EQ(PlanEditorLaunch(state, dir / "missing.jpg", -1).outcome, TEditorLaunch::Nothing);
    EXPECT_NE(NoEditorMessage(".GIF").find("NO EDITOR assigned to file type of \".GIF\""), std::string::npos);
}

}  // namespace
