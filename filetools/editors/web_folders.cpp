// web_folders.cpp — the [WebFolders] settings and their rules.
#include "filetools/editors/web_folders.h"

#include "platform/os/path_tools.h"
#include "platform/vcl/base/inifiles.h"

namespace filetools {

namespace {

// Ties each settings key to a member of TWebFolderSettings through a pointer to member, so loading
// and saving walk the same table and cannot disagree on a key. Both work on the one shared object
// behind WebFolderSettings. A new setting needs a row here to be stored. The remaining functions
// hold no state: they derive an editor option from a program name and unpack a focus request.
struct KeyField {
    const char* key;
    std::string TWebFolderSettings::*field;
};
constexpr KeyField kKeys[] = {
    {"LastPath", &TWebFolderSettings::LastPath},
    {"AltBrowser", &TWebFolderSettings::AltBrowser},
    {"AltBrowserParm", &TWebFolderSettings::AltBrowserParm},
    {"AltHTMLEditor#1", &TWebFolderSettings::AltHTMLEditor1},
    {"AltHTMLEditor#2", &TWebFolderSettings::AltHTMLEditor2},
    {"AltHTMLEditor#3", &TWebFolderSettings::AltHTMLEditor3},
    {"AltHTMLEditor#1Parm", &TWebFolderSettings::AltHTMLEditor1Parm},
    {"AltHTMLEditor#2Parm", &TWebFolderSettings::AltHTMLEditor2Parm},
    {"AltHTMLEditor#3Parm", &TWebFolderSettings::AltHTMLEditor3Parm},
};

}  // namespace

std::string& TWebFolderSettings::Editor(int n) {
    // No range check: a number other than 1 or 2 gives the third editor.
    return n == 1 ? AltHTMLEditor1 : n == 2 ? AltHTMLEditor2 : AltHTMLEditor3;
}
std::string& TWebFolderSettings::EditorParm(int n) {
    return n == 1 ? AltHTMLEditor1Parm : n == 2 ? AltHTMLEditor2Parm : AltHTMLEditor3Parm;
}

TWebFolderSettings& WebFolderSettings() {
    static TWebFolderSettings settings;
    return settings;
}

void LoadWebFolderSettings(const std::string& iniPath) {
    try {
        const TIniFile ini(iniPath);
        // Values are gathered in a local object and assigned once at the end, so an exception
        // halfway leaves the shared settings whole.
        TWebFolderSettings read;
        for (const auto& k : kKeys) read.*k.field = ini.ReadString(kWebFoldersSection, k.key, "");
        WebFolderSettings() = read;
    } catch (...) {
        // An unreadable settings file leaves the values as they were.
    }
}

void SaveWebFolderSettings(const std::string& iniPath) {
    try {
        TIniFile ini(iniPath);
        const TWebFolderSettings& s = WebFolderSettings();
        for (const auto& k : kKeys) ini.WriteString(kWebFoldersSection, k.key, s.*k.field);
    } catch (...) {
        // Settings-file failures are swallowed.
    }
}

std::string HtmlEditorOption(const std::string& programPath) {
    const std::string name = os::AsciiUpper(os::NameOf(programPath));
    // Nine is the length of "NETSC" plus ".EXE", so the two parts cannot overlap in a shorter
    // name.
    const bool netscape = name.size() >= 9 && name.rfind("NETSC", 0) == 0 && os::EndsWithNoCase(name, ".EXE");
    return netscape ? "-edit" : "";
}

TFocusRequest DecodeFocusRequest(int request) {
    // For 0x0202 the kind is 2 and the number is 2, which selects editor 2.
    const int kind = request & 0xFF, number = (request >> 8) & 0xFF;
    TFocusRequest focus;
    // A browser request accepts whatever number it carries and always targets edit 0; the number
    // shows up just in the text.
    if (kind == 1) {
        focus.edit = 0;
        focus.text = "TYPE FILEPATH & NAME OF BROWSER #" + std::to_string(number);
    } else if (kind == 2 && number >= 1 && number <= 3) {
        focus.edit = number;
        focus.text = "TYPE FILEPATH & NAME OF EDITOR #" + std::to_string(number);
    }
    return focus;
}

}  // namespace filetools
