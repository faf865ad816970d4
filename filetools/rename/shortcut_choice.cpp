// shortcut_choice.cpp — the rules of the shortcuts-or-real-files choice.
#include "filetools/rename/shortcut_choice.h"

#include <QString>

namespace filetools {

namespace {

// Decides how a copy, a move or a drop treats shortcut files and real files, as plain functions
// that keep no state between calls. PlanShortCutChoice scans the file names and says whether a
// choice has to be shown at all. ShortCutGroupsOf and the two Explain functions supply the texts
// of that choice, and ShortCutOptionsOf turns the chosen items into option bits. The functions
// that return texts pass the operation through Clamp first, so an unknown operation gets the texts
// of a copy.
constexpr const char* kCR = "\r";

// Looks at the end of the name alone, so "b.LNK" counts as a shortcut whatever the file holds; the
// file is not opened.
bool IsShortcutName(const std::string& name) {
    return QString::fromStdString(name).endsWith(".lnk", Qt::CaseInsensitive);
}

// Maps a value outside soCopy..soDrop (0..2) to soCopy, so both -1 and 7 become 0.
// ShortCutGroupsOf relies on this range to index its table of three rows.
int Clamp(int operation) {
    return operation < soCopy || operation > soDrop ? soCopy : operation;
}

}  // namespace

std::string ShortCutOperationName(int operation) {
    // After Clamp, soCopy is the one value left for the default branch.
    switch (Clamp(operation)) {
        case soMove:
            return "Move";
        case soDrop:
            return "Drop";
        default:
            return "Copy";
    }
}

TShortCutPlan PlanShortCutChoice(int operation, const std::vector<std::string>& files,
                                 const std::string& fileName, bool singleFile) {
    TShortCutPlan plan;
    // Marks the kind of one name and returns true once both kinds were seen. The marks go from
    // false to true and not back, so after that no further name can change the plan.
    auto look = [&](const std::string& name) {
        (IsShortcutName(name) ? plan.hasShortcuts : plan.hasRealFiles) = true;
        return plan.hasShortcuts && plan.hasRealFiles;
    };
    if (singleFile) {
        look(fileName);
    } else {
        for (const auto& f : files)
            if (look(f)) break;
    }
    // A copy keeps its window even for real files alone, because it offers two items for them
    // where a move or a drop offers one. An empty list holds no shortcuts, so moving or dropping
    // it skips the window too.
    plan.skipWindow = (operation == soMove || operation == soDrop) && !plan.hasShortcuts;
    return plan;
}

// Each step sets one bit of its own pair, which keeps the rule of exactly one bit per pair. An
// item other than 1, such as -1 for no selection, counts as the first. Items 1 and 0 give 4 | 2 =
// 6.
TShortCutOptions ShortCutOptionsOf(int realItem, int shortcutItem) {
    TShortCutOptions options = 0;
    options |= realItem == 1 ? RealFilesAsShortcuts : RealFilesAsIs;
    options |= shortcutItem == 1 ? ShortcutsAsTargets : ShortcutsAsIs;
    return options;
}

const TShortCutGroups& ShortCutGroupsOf(int operation) {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The rows must keep the order copy, move, drop, because the clamped operation is the
    // index.
    static const TShortCutGroups groups[3] = {
        {"How to Copy Real Files",
         {"Copy real files to destination", "Create SHORTCUTS to real files in destination"},
         "How to Copy SHORTCUT Files",
         {"Copy SHORTCUTS to destination", "Copy real files pointed to by shortcuts to destination"}},
        {"How to Move Real Files",
         {"Move real files to the destination"},
         "How to Move SHORTCUT Files",
         {"Move SHORTCUTS to destination",
          "Move real files pointed to by shortcuts to destination, then delete shortcut"}},
        {"How to Drop Real Files",
         {"Drop real files onto the destination"},
         "How to Drop SHORTCUT Files",
         {"Drop SHORTCUTS onto the destination", "Drop real files pointed to by shortcuts to destination"}},
    };
    return groups[Clamp(operation)];
}

// The second real-file item exists for a copy alone, so `item` is read in that branch and ignored
// for a move or a drop.
TShortCutExplanation ExplainRealFileChoice(int operation, int item) {
    switch (Clamp(operation)) {
        case soCopy:
            if (item == 1)
                return {"All REAL files processed will have a SHORTCUT CREATED in the destination folder. This "
                        "saves disk space, BUT you must TAKE CARE NOT TO DELETE the source real file, otherwise "
                        "the shortcuts to that source file will not work.",
                        true, 97,
                        "All REAL FILES will be copied by creating SHORTCUTS to the real files. This means that "
                        "you are not actually creating duplicate files. Thus YOU SHOULD NOT DELETE the original "
                        "real files from your systems."};
            return {std::string("DEFAULT SETTINGS:") + kCR +
                        "All REAL files processed will be copied intact as an exact duplicate into the "
                        "destination folder.",
                    false, 0, {}};
        case soMove:
            return {std::string("ONLY SETTING:") + kCR +
                        "All REAL files processed will be moved intact to the destination folder.",
                    false, 0, {}};
        default:
            return {std::string("ONLY SETTING:") + kCR +
                        "All REAL files processed will be dropped onto the drop site as you would normally "
                        "expect.",
                    false, 0, {}};
    }
}

// Shortcuts have two items under each operation, so each branch reads `item`; a value other than 1
// gives the default text.
TShortCutExplanation ExplainShortcutChoice(int operation, int item) {
    switch (Clamp(operation)) {
        case soCopy:
            if (item == 1)
                return {"All SHORTCUT files processed will have the source real files copied instead of the "
                        "shortcut copied. This means the destination folder will use more disk space than if "
                        "you had just copied the shortcuts.",
                        false, 0, {}};
            return {std::string("DEFAULT SETTING:") + kCR +
                        "All SHORTCUT files processed will be copied intact to the destination folder as an "
                        "exact duplicate. Essentially the destination folder will have a duplicate SHORTCUT "
                        "placed inside it.",
                    false, 0, {}};
        case soMove:
            // The one shortcut choice that asks for care: the real files leave folders the user
            // may not have in view.
            if (item == 1)
                return {"All SHORTCUT files processd will have the SOURCE real files moved into the destination "
                        "folder. These SOURCE real files could be located in just about any folder on your "
                        "system and they will be DELETED from those source areas because you are doing a MOVE "
                        "operation.",
                        true, 98,
                        "All SHORTCUT FILES will be moved to the destination, by moving the real file pointed "
                        "to by the SHORTCUT. This means that you MAY NOT BE MOVING any files from the current "
                        "folder, you are moving files from POTENTIALLY SOME OTHER FOLDER where the real file "
                        "exists. And they will be DELETED from those source areas because you are doing a MOVE "
                        "operation."};
            return {std::string("DEFAULT SETTING:") + kCR +
                        "All SHORTCUT files processed will be moved intact to the destination folder.",
                    false, 0, {}};
        default:
            if (item == 1)
                return {"All SHORTCUT files processed will have their SOURCE real files dropped instead. That "
                        "way if you drop a shortcut into an email attachement, you will be sending the actual "
                        "file instead of some meaningless tiny shortcut to your recipient.",
                        false, 0, {}};
            return {std::string("DEFAULT SETTING:") + kCR +
                        "All SHORTCUT files processed will be dropped as is with no conversion to a real file.",
                    false, 0, {}};
    }
}

}  // namespace filetools
