// editor_settings.cpp — the [Editors] settings, the automatic configuration and the plan of an
// editor run.
#include "filetools/editors/editor_settings.h"

#include <algorithm>
#include <map>

#include "core/services/file_kinds.h"
#include "filetools/assoc/file_associations.h"
#include "platform/os/desktop_entry.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/inifiles.h"

namespace filetools {

namespace {

// Keeps the editor assignments in one shared state and decides from them which program opens a
// picture. LoadEditorSettings fills the state from the settings file, then passes it to
// AutoConfigureEditors, which may assign programs and store them through SaveEditorSettings;
// PlanEditorLaunch later reads that state without changing it. A type is one string such as "[2]
// .JPG": the digit at index 1 and the extension from index 4 are read and rewritten by small
// helpers. Digit d selects slot d - 1 of Paths and Quoted, and 0 leaves the type without an
// editor.
constexpr std::size_t kMaxCandidatePairs = 1000;

std::string PathKey(int n) {
    return "Editor#" + std::to_string(n);
}

}  // namespace

TEditorState& EditorState() {
    static TEditorState state;
    return state;
}

std::string EditorTypeEntry(char digit, std::string_view extension) {
    return std::string("[") + digit + "] " + std::string(extension);
}

char EditorTypeDigit(std::string_view entry) {
    // An entry too short to hold a digit, or with a character outside 0..5, counts as editor 1.
    return entry.size() > 1 && entry[1] >= '0' && entry[1] <= '5' ? entry[1] : '1';
}

std::string EditorTypeExtension(std::string_view entry) {
    // The prefix "[d] " takes four characters, so "[3] .JPG" gives ".JPG" and an entry of four
    // characters or fewer gives an empty extension.
    return entry.size() > 4 ? std::string(entry.substr(4)) : std::string{};
}

void SetEditorTypeDigit(std::string& entry, char digit) {
    if (entry.size() > 1) entry[1] = digit;
}

std::vector<std::string> EditorTypesFromMask(std::string_view mask) {
    std::vector<std::string> types;
    for (const std::string& extension : TypeListFromMask(mask)) {
        const std::string upper = os::AsciiUpper(extension);
        // The check takes a file name, so "x" is put in front to turn ".CRW" into "xCRW"-style
        // input with its dot kept: "x.CRW".
        if (upper.empty() || core::IsRawFileName("x" + upper)) continue;
        types.push_back(EditorTypeEntry('1', upper));
    }
    return types;
}

char EditorTypeDigitFromText(std::string_view value) {
    // The whole value must be one character: "12" and " 2" both read as 1 instead of being cut or
    // trimmed.
    return value.size() == 1 && value[0] >= '0' && value[0] <= '5' ? value[0] : '1';
}

// Extension, MIME type, application id and entry file are looked up in turn, and the first empty
// answer ends the chain with an empty result.
std::string FindShellViewer(const TXdgPlaces& places, std::string_view extension) {
    const std::string mime = MimeTypeOfExtension(os::AsciiLower(extension));
    if (mime.empty()) return {};
    const std::string id = DefaultApplicationOf(places, mime);
    if (id.empty()) return {};
    const std::string entryFile = FindDesktopEntryFile(places, id);
    return entryFile.empty() ? std::string{} : os::ProgramOfEntryFile(entryFile);
}

TAutoConfigSources DefaultAutoConfigSources() {
    TAutoConfigSources sources;
    // The places are captured by value when the sources are built, so a later change of the
    // environment does not reach this lookup.
    sources.ShellViewer = [places = TXdgPlaces::FromEnvironment()](const std::string& extension) {
        return FindShellViewer(places, extension);
    };
    sources.Self = os::RealPathOf("/proc/self/exe");
    return sources;
}

std::vector<std::string> AutoConfigureEditors(TEditorState& state, bool listMode,
                                              const TAutoConfigSources& sources) {
    // One path naming an existing file is enough to keep the user's setup. List mode skips this
    // test, since it assigns nothing.
    if (!listMode && std::any_of(state.Paths.begin(), state.Paths.end(),
                                 [](const std::string& p) { return !p.empty() && os::FileExists(p); }))
        return {};
    // The programs by path, each with its types in the list's order.
    struct Group {
        std::string program;
        std::vector<std::string> types;
        std::size_t first = 0;
    };
    std::map<std::string, Group> byProgram;
    std::size_t pairs = 0;
    for (const std::string& entry : state.Types) {
        const std::string extension = EditorTypeExtension(entry);
        // Movie types do not count towards a program's rank. The test for an empty ShellViewer is
        // needed because calling an empty std::function throws.
        if (extension.empty() || core::IsMovieFile("x" + extension) || !sources.ShellViewer) continue;
        const std::string program = sources.ShellViewer(extension);
        if (program.empty() || os::SameProgram(program, sources.Self)) continue;
        // Counts type and program pairs, not distinct programs. Reaching the limit ends the scan
        // but keeps the groups gathered so far.
        if (++pairs > kMaxCandidatePairs) break;
        // try_emplace leaves an existing group alone, so a program met again just gains another
        // type.
        auto [it, added] = byProgram.try_emplace(program, Group{program, {}, byProgram.size()});
        it->second.types.push_back(extension);
    }
    std::vector<Group> groups;
    // The map is walked in ascending path order, which the stable sort below keeps for programs
    // with equal counts.
    for (auto& [path, group] : byProgram) groups.push_back(std::move(group));
    // The program opening most types first; equal counts in path order.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.types.size() > b.types.size(); });
    if (groups.size() > kEditorCount) groups.resize(kEditorCount);

    std::vector<std::string> programs;
    for (const Group& g : groups) programs.push_back(g.program);
    // Both cases leave before the state is touched, so neither writes the settings file.
    if (listMode || groups.empty()) return programs;

    for (std::size_t j = 0; j < groups.size(); ++j) {
        state.Paths[j] = groups[j].program;
        state.Quoted[j] = true;
        // The resize above keeps j at 4 or less, so the digit stays within '1'..'5'.
        const char digit = static_cast<char>('1' + j);
        for (std::string& entry : state.Types) {
            const std::string extension = EditorTypeExtension(entry);
            // Types whose program did not make the first five match no group and keep the digit
            // they had.
            if (std::find(groups[j].types.begin(), groups[j].types.end(), extension) != groups[j].types.end())
                SetEditorTypeDigit(entry, digit);
        }
    }
    // SaveEditorSettings assigns into state.Types while it reads the given list, so it gets a
    // separate copy.
    const std::vector<std::string> types = state.Types;
    SaveEditorSettings(state, &types);
    return programs;
}

void LoadEditorSettings(TEditorState& state, const std::string& iniPath, std::string_view supportedMask,
                        std::array<std::string, kEditorCount>& paths, const TAutoConfigSources& sources) {
    // Must be set before the automatic configuration runs: its save returns at once when IniPath
    // is empty.
    state.IniPath = iniPath;
    // The list is rebuilt from the mask, so a stored "Type:" key for an extension outside it is
    // not read.
    state.Types = EditorTypesFromMask(supportedMask);
    try {
        const TIniFile ini(iniPath);
        for (int n = 1; n <= kEditorCount; ++n) {
            state.Paths[n - 1] = ini.ReadString(kEditorsSection, PathKey(n), "");
            state.Quoted[n - 1] = ini.ReadBool(kEditorsSection, PathKey(n) + "_Quoted", true);
        }
        for (std::string& entry : state.Types) {
            const std::string value =
                ini.ReadString(kEditorsSection, "Type:" + EditorTypeExtension(entry), "1");
            SetEditorTypeDigit(entry, EditorTypeDigitFromText(value));
        }
    } catch (...) {
        // An unreadable settings file leaves the defaults.
    }
    // Stands outside the try block, so it also runs after a failed read. The paths are copied out
    // afterwards to include what it assigned.
    AutoConfigureEditors(state, false, sources);
    paths = state.Paths;
}

void SaveEditorSettings(TEditorState& state, const std::vector<std::string>* types) {
    if (state.IniPath.empty()) return;
    try {
        TIniFile ini(state.IniPath);
        for (int n = 1; n <= kEditorCount; ++n) {
            ini.WriteString(kEditorsSection, PathKey(n), state.Paths[n - 1]);
            ini.WriteBool(kEditorsSection, PathKey(n) + "_Quoted", state.Quoted[n - 1]);
        }
        // Without a list the stored "Type:" values stay as they are.
        if (!types) return;
        for (std::size_t i = 0; i < types->size(); ++i) {
            const std::string& entry = (*types)[i];
            // An entry beyond the end of state.Types still goes to the file but is not added to
            // the state.
            if (i < state.Types.size()) state.Types[i] = entry;
            ini.WriteString(kEditorsSection, "Type:" + EditorTypeExtension(entry),
                            std::string(1, EditorTypeDigit(entry)));
        }
    } catch (...) {
        // Settings-file failures are swallowed.
    }
}

TEditorLaunch PlanEditorLaunch(const TEditorState& state, const std::string& file, int editorNumber) {
    TEditorLaunch plan;
    if (!os::FileExists(file)) return plan;
    plan.extension = os::AsciiUpper(os::ExtensionOf(os::NameOf(file)));
    int editor = 0;
    if (!state.Types.empty()) {
        // Starts with the first entry as the fallback. The loop has no break, so the last matching
        // entry wins.
        std::string chosen = state.Types.front();
        for (const std::string& entry : state.Types)
            if (EditorTypeExtension(entry) == plan.extension) chosen = entry;
        editor = EditorTypeDigit(chosen) - '0';
    }
    // A given number replaces the type's choice, even a digit 0. A number outside 1..5 ends as
    // NoEditor.
    if (editorNumber != -1) editor = editorNumber;
    plan.editor = editor;
    const bool known = editor >= 1 && editor <= kEditorCount;
    const std::string program = known ? state.Paths[editor - 1] : std::string{};
    // A path of nothing but spaces counts as unset, just like an empty one.
    if (program.find_first_not_of(' ') == std::string::npos) {
        plan.outcome = TEditorLaunch::NoEditor;
        return plan;
    }
    plan.outcome = TEditorLaunch::Run;
    plan.program = program;
    plan.arguments = {file};
    return plan;
}

std::string NoEditorMessage(const std::string& extension) {
    return "K7 - Tolvaro: NO EDITOR assigned to file type of \"" + extension +
           "\". Select \"EDIT\" from the main menu, then select the \"EDITORS (EDIT IMAGE / CONFIGURE "
           "EDITORS\" "
           "menu item, then select \"Configure All Editors\". Then assign an Editor # for the file type in "
           "order "
           "to be able to edit files of type \"" +
           extension + "\".";
}

std::string EditHintText(const std::string& extension, bool byType) {
    std::string text;
    // Only this opening sentence depends on the type; the instructions after it are the same in
    // both cases.
    if (byType)
        text = "Your favorite editor for \"" + extension +
               "\" type images will be loaded to edit your photo.\r\r";
    text +=
        "While you are editing the image, K7 - Tolvaro will remain disabled until you close the editor "
        "program.\r\rIf you want to change your favorite editors:\r\r"
        "    1. Select \"Edit\" from the main menu.\r"
        "    2. Select \"Editors (Edit Image / Configure Editors)\" menu item.\r"
        "    3. Select \"Configure All Editors\" menu item.\r"
        "    4. Follow program instructions.\r\r"
        "NOTE: You can also click the green action button at the upper right corner of this message to load "
        "the \"Configure All Editors\" screen now.";
    return text;
}

}  // namespace filetools
