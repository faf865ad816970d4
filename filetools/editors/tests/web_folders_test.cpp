// web_folders_test.cpp — the [WebFolders] values, the NETSC option rule and the focus request.
#include <gtest/gtest.h>

#include "filetools/editors/web_folders.h"
#include "platform/vcl/base/inifiles.h"
#include "tests/harness/fixtures.h"

using namespace filetools;

namespace {

// Exercises the web folder settings through a temporary settings file, then two pure rules: the
// option an editor gets from its file name and the decoding of a packed focus request. The
// settings live in one shared object, so the first test plants a stale value to prove that a load
// replaces it, and resets the object at the end to leave nothing behind for other tests.
TEST(WebFolders, LoadAndSaveTheNineKeys) {
    testing_support::TempDir dir;
    const std::string ini = dir / "Tolvaro.ini";
    {
        TIniFile f(ini);
        f.WriteString("WebFolders", "LastPath", "/g/");
        f.WriteString("WebFolders", "AltBrowser", "/usr/bin/b");
        f.WriteString("WebFolders", "AltHTMLEditor#2", "/usr/bin/e2");
        f.WriteString("WebFolders", "AltHTMLEditor#2Parm", "-x");
    }
    WebFolderSettings().AltHTMLEditor3 = "stale";
    LoadWebFolderSettings(ini);
    auto& s = WebFolderSettings();
    EXPECT_EQ(s.LastPath, "/g/");
    EXPECT_EQ(s.AltBrowser, "/usr/bin/b");
    EXPECT_EQ(s.Editor(2), "/usr/bin/e2");
    EXPECT_EQ(s.EditorParm(2), "-x");
    EXPECT_EQ(s.AltHTMLEditor3, "");  // missing keys read empty
    s.AltHTMLEditor1 = "/usr/bin/e1";
    SaveWebFolderSettings(ini);
    EXPECT_EQ(TIniFile(ini).ReadString("WebFolders", "AltHTMLEditor#1", ""), "/usr/bin/e1");
    EXPECT_EQ(TIniFile(ini).ReadString("WebFolders", "LastPath", ""), "/g/");
    s = {};
}

TEST(WebFolders, NetscapeEditorsGetTheEditOption) {
    struct Case {
        const char* path;
        const char* option;
    };
    // The match needs the file name itself to start with NETSC and end in .EXE, in any case. A
    // folder with such a name, a prefix before it or a missing extension gives no option.
    const Case cases[] = {
        {"/opt/netscape.exe", "-edit"},
        {"/opt/NETSCAPE.EXE", "-edit"},
        {"/x/Netsc.Exe", "-edit"},
        {"/opt/netscape", ""},
        {"/netscape.exe/other", ""},
        {"/opt/mynetscape.exe", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HtmlEditorOption(c.path), c.option);
    }
}

TEST(WebFolders, FocusRequestNamesTheEditAndItsText) {
    struct Case {
        int request, edit;
        const char* text;
    };
    // The low byte is the kind and the next byte the number: 0x0302 is kind 2, number 3. Editor 4
    // and kind 3 fall outside the rules and give -1 with no text.
    const Case cases[] = {
        {0, -1, ""},
        {0x0001, 0, "TYPE FILEPATH & NAME OF BROWSER #0"},
        {0x0101, 0, "TYPE FILEPATH & NAME OF BROWSER #1"},
        {0x0202, 2, "TYPE FILEPATH & NAME OF EDITOR #2"},
        {0x0302, 3, "TYPE FILEPATH & NAME OF EDITOR #3"},
        {0x0402, -1, ""},
        {0x0203, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const TFocusRequest f = DecodeFocusRequest(c.request);
        EXPECT_EQ(f.edit, c.edit);
        EXPECT_EQ(f.text, c.text);
    }
}

}  // namespace
