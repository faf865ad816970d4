// wire_gallery.cpp — the web gallery's part of the wiring: its message box, rename road and
// message pump, the template pages, the product's documents folder the main window asks the
// publishing tools for, and the gallery wizard behind the main window's web-page command with its
// "&CD Burn" button on the main window's "Burn CD-ROM" command.
#include "core/base/path_helpers.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/publishing_slots.h"
#include "publishing/gallery/gallery_generator.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_templates.h"
#include "publishing/gallery_ui/gallery_services.h"
#include "publishing/gallery_wizard_ui/gallery_wizard.h"

namespace app {

namespace {

// The check marks of the files the main window hands over, read from its files list: a file has
// its mark when the list shows it at the same place, checked.
std::vector<bool> MainListCheckMarks(const std::vector<std::string>& names) {
    std::vector<bool> checked(names.size(), false);
    mainwindow::TFZarnell1* form = mainwindow::FZarnell1;
    if (!form || !form->LBFileNames) return checked;
    core::TCheckListBoxFix& list = *form->LBFileNames;
    for (std::size_t i = 0; i < names.size() && int(i) < list.Count(); ++i)
        if (core::SafeExtractFileName(list.Items()[int(i)]) == names[i]) checked[i] = list.Checked(int(i));
    return checked;
}

}  // namespace

void WireGallery(TProgram&) {
    publishing::InstallGalleryServices();
    mainwindow::PublishingHooks.GetDocumentsProductFolder = [](TControl*, std::string& folder) {
        folder = publishing::GetDocumentsProductFolder();
        return !folder.empty();
    };
    publishing::InstallGalleryTemplates();
    NoteEmptySlot("GalleryHooks.ShowStatus", "filled by the gallery wizard (its status bar)");
    mainwindow::PublishingHooks.ShowWebPage = [](const std::string& folder,
                                                 const std::vector<std::string>& files) {
        std::vector<std::string> names;
        names.reserve(files.size());
        for (const std::string& file : files) names.push_back(core::SafeExtractFileName(file));
        publishing::RunGalleryWizard(mainwindow::FZarnell1, folder, names, MainListCheckMarks(names));
    };
    publishing::GalleryWizardHooks.BurnCd = [] {
        if (mainwindow::FZarnell1) mainwindow::FZarnell1->Commands.Run(mainwindow::Command::BurnCd);
    };
}

void UnwireGallery(TProgram&) {
    publishing::EmptyGalleryServices();
    publishing::GalleryTemplateHooks = {};
    publishing::GalleryWizardHooks = {};
    mainwindow::PublishingHooks.GetDocumentsProductFolder = nullptr;
    mainwindow::PublishingHooks.ShowWebPage = nullptr;
}

}  // namespace app
