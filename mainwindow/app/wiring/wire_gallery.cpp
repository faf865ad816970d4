// wire_gallery.cpp — the web gallery's part of the wiring: its message box, rename road and
// message pump, the template pages, and the product's documents folder the main window asks the publishing
// tools for.
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/publishing_slots.h"
#include "publishing/gallery/gallery_generator.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_templates.h"
#include "publishing/gallery_ui/gallery_services.h"

namespace app {

void WireGallery(TProgram&) {
    publishing::InstallGalleryServices();
    mainwindow::PublishingHooks.GetDocumentsProductFolder = [](TControl*, std::string& folder) {
        folder = publishing::GetDocumentsProductFolder();
        return !folder.empty();
    };
    publishing::InstallGalleryTemplates();
    NoteEmptySlot("GalleryHooks.ShowStatus", "filled by the gallery wizard (its status bar)");
}

void UnwireGallery(TProgram&) {
    publishing::EmptyGalleryServices();
    publishing::GalleryTemplateHooks = {};
    mainwindow::PublishingHooks.GetDocumentsProductFolder = nullptr;
}

}  // namespace app
