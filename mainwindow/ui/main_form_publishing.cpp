// main_form_publishing.cpp — the publishing commands whose windows exist: the web page gallery
// wizard over the current folder and the files list.
#include "core/ui/check_list_box.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/publishing_slots.h"

namespace mainwindow {

void TFZarnell1::RegisterPublishingCommands() {
    if (PublishingHooks.ShowWebPage) Commands.Register(Command::WebGallery, [this] { SBWebClick(); });
}

void TFZarnell1::SBWebClick() {
    PauseShow();
    const auto& show = PublishingHooks.ShowWebPage;
    if (!show) return;
    std::vector<std::string> files;
    const int count = LBFileNames->Items().Count();
    files.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) files.push_back(LBFileNames->Items()[i]);
    show(Startup.CurrentFolder, files);
    // The wizard may have copied pictures into the folder.
    RefreshFilesList(false);
}

}  // namespace mainwindow
