// main_form_duplicates.cpp — "Search For Duplicate Images" (menu, tool button, Quick Tools and the
// help tips' WM_DUPS): the tagged files of the current folder with their dates and sizes go to the
// duplicate finder, which runs its wizard and its window.
#include <exception>

#include "core/base/shell_links.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"

namespace mainwindow {

void TFZarnell1::RegisterDuplicatesCommands() {
    if (DuplicateFinderTools().StartSearch)
        Commands.Register(Command::Duplicates, [this] { MDuplicatesClick(); });
}

void TFZarnell1::MDuplicatesClick() {
    const auto& start = DuplicateFinderTools().StartSearch;
    if (!start) return;
    std::vector<DuplicateSearchFile> tagged;
    const TStrings& names = LBFileNames->Items();
    for (int i = 0; i < names.Count(); ++i) {
        if (!LBFileNames->Checked(i)) continue;
        DuplicateSearchFile file;
        file.Path = Startup.CurrentFolder + names[i];
        int attr = 0;
        // The file's own size and date, whole: the list keeps no sizes beyond 32 bits.
        core::GetFileSizeDateAttr(file.Path, file.Size, file.Date, attr, 0);
        tagged.push_back(std::move(file));
    }
    try {
        start(Startup.CurrentFolder, tagged);
    } catch (const std::exception&) {
        // A failure inside the finder ends it; the main window goes on as it was.
    }
}

}  // namespace mainwindow
