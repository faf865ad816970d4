// gallery_programs.cpp — the alternate items and the "edit" verb of the gallery's editor.
#include "publishing/gallery_editor/gallery_programs.h"

#include "platform/vcl/base/sysutils.h"
#include "publishing/gallery_editor/gallery_preview.h"

namespace publishing {

namespace {

// Turns the web folder settings into menu items and the items into program launches. An item
// without a program gets the set-up caption and the caller's tag; one with a program gets a "verb
// with file name" caption and keeps its default tag. AlternateLaunch adds the path to the item's
// parameters, and EditVerbLaunch chooses among the editors before it does so.
TAlternateItem Item(const std::string& verb, const std::string& program, const std::string& parameters,
                    int tag) {
    TAlternateItem item;
    if (program.empty()) {
        item.caption = kSetupAlternateCaption;
        item.tag = tag;
        return item;
    }
    item.caption = verb + " with " + ExtractFileName(program);
    item.program = program;
    item.parameters = parameters;
    return item;
}

}  // namespace

// The low byte is 2 and the editor's number sits above it: editor 1 gives 258, editor 3 gives 770.
int AlternateEditorTag(int editor) {
    return 2 + (editor << 8);
}

TAlternateItem AlternateBrowserItem(const filetools::TWebFolderSettings& settings) {
    return Item("View", settings.AltBrowser, settings.AltBrowserParm, kAlternateBrowserTag);
}

TAlternateItem AlternateEditorItem(const filetools::TWebFolderSettings& settings, int editor) {
    filetools::TWebFolderSettings s = settings;  // Editor() has no const form
    return Item("Edit", s.Editor(editor), s.EditorParm(editor), AlternateEditorTag(editor));
}

// An item not set up gives an empty launch, which callers must check for.
TProgramLaunch AlternateLaunch(const TAlternateItem& item, const std::string& path) {
    if (!item.SetUp()) return {};
    return {item.program, AlternateProgramArguments(item.parameters, path)};
}

TProgramLaunch EditVerbLaunch(const filetools::TWebFolderSettings& settings, const std::string& textEditor,
                              const std::string& path) {
    // The lowest-numbered editor that is set up wins; the text editor is used after all three
    // fail, with the path as its sole argument.
    for (int n = 1; n <= 3; ++n) {
        const TAlternateItem item = AlternateEditorItem(settings, n);
        if (item.SetUp()) return AlternateLaunch(item, path);
    }
    if (textEditor.empty()) return {};
    return {textEditor, {path}};
}

std::string NoHtmlEditorText(const std::string& path) {
    return "There is no HTML editor to open\r\r" + path +
           "\r\rwith: no ALTERNATE HTML Editor is set up and the desktop has no default program for "
           "text files.\r\rUse \"&Assign ALTERNATE Web Browsers / Editors\" to choose one.";
}

}  // namespace publishing
