// web_folders.h — the alternate browser and HTML editors of the web gallery (section
// [WebFolders] of "Tolvaro.ini", which also keeps the gallery's last folder), the option rule of
// the editors and the focus request the gallery hands the picking window.
#pragma once

#include <string>

namespace filetools {

inline constexpr const char* kWebFoldersSection = "WebFolders";

struct TWebFolderSettings {
    std::string LastPath;
    std::string AltBrowser, AltBrowserParm;
    std::string AltHTMLEditor1, AltHTMLEditor1Parm;
    std::string AltHTMLEditor2, AltHTMLEditor2Parm;
    std::string AltHTMLEditor3, AltHTMLEditor3Parm;

    std::string& Editor(int n);      // 1..3
    std::string& EditorParm(int n);  // 1..3
};
// The program-wide instance.
TWebFolderSettings& WebFolderSettings();

// Both swallow errors; missing keys read as empty texts.
void LoadWebFolderSettings(const std::string& iniPath);
void SaveWebFolderSettings(const std::string& iniPath);

// The option an HTML editor gets when its program is chosen: "-edit" for a file name that,
// upper-cased, begins with "NETSC" and ends with ".EXE"; empty otherwise.
std::string HtmlEditorOption(const std::string& programPath);

// The focus request: low byte 1 browser, 2 editor; high byte the editor number 1..3.
struct TFocusRequest {
    int edit = -1;     // 0 the browser's edit, 1..3 the editors', -1 none
    std::string text;  // "TYPE FILEPATH & NAME OF BROWSER #…" / "… EDITOR #…"
};
TFocusRequest DecodeFocusRequest(int request);

}  // namespace filetools
