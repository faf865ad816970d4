// gallery_programs.h — the programs the gallery wizard's advanced editor starts: the menu items
// of the alternate browser and the three alternate HTML editors (their captions, tags and
// argument lists), and the "edit" verb that opens a page or a template for editing.
#pragma once

#include <string>
#include <vector>

#include "filetools/editors/web_folders.h"

namespace publishing {

// The caption of an alternate item whose program is not set up.
inline constexpr const char* kSetupAlternateCaption = "Click here to Setup Alternate Browsers/Editors";

// The tags an item not set up hands the picking window as its focus request: low byte 1 the
// browser, 2 an editor; high byte the editor's number.
inline constexpr int kAlternateBrowserTag = 257;
int AlternateEditorTag(int editor);  // 258, 514, 770 for editors 1 .. 3

// One alternate menu item: "View" (the browser) or "Edit" + " with " + the program's file name,
// or the set-up item with its tag when no program is set.
struct TAlternateItem {
    std::string caption;
    std::string program;     // empty: not set up
    std::string parameters;  // the program's command-line option
    int tag = 0;             // the focus request of the set-up item (0 when set up)
    bool SetUp() const { return !program.empty(); }
};
TAlternateItem AlternateBrowserItem(const filetools::TWebFolderSettings& settings);
TAlternateItem AlternateEditorItem(const filetools::TWebFolderSettings& settings, int editor);

// A program and the arguments it is started with (never through a shell).
struct TProgramLaunch {
    std::string program;  // empty: nothing to start
    std::vector<std::string> arguments;
};
// An alternate item's program on `path`: its option split into words, then the path whole.
TProgramLaunch AlternateLaunch(const TAlternateItem& item, const std::string& path);
// The "edit" verb on `path`: the first alternate HTML editor that is set (with its option), else
// `textEditor` (the desktop's default application for plain text) with the path alone; nothing
// when neither is there.
TProgramLaunch EditVerbLaunch(const filetools::TWebFolderSettings& settings, const std::string& textEditor,
                              const std::string& path);
// The message when the "edit" verb finds no program.
std::string NoHtmlEditorText(const std::string& path);

}  // namespace publishing
