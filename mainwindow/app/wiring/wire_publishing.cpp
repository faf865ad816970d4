// wire_publishing.cpp — printing's part of the wiring: the main window's picture print, the
// fitted text the picture display draws its notices with, the contact-sheet window over the
// main window's file list, the print layout window ("Print &Custom Layout" and the photos on
// hold's print) over the main window's browse services; CD burning: the burn wizard and the
// burner window behind "Burn CD-ROM"; and the photo quilt maker.
#include <exception>

#include "browser/list/cool_list_view.h"
#include "controls/help/help_tips_window.h"
#include "core/base/path_helpers.h"
#include "core/base/start_values.h"
#include "core/files/browse_context.h"
#include "core/pictures/picture_display.h"
#include "core/ui/check_list_box.h"
#include "database/hold_ui/on_hold_window.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/model/cd_burn_disc.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/publishing_slots.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/burn_ui/burner_window.h"
#include "publishing/burn_wizard_ui/burn_wizard.h"
#include "publishing/contact_ui/contact_window.h"
#include "publishing/print_layout_ui/print_page_window.h"
#include "publishing/printer/printer_output.h"
#include "publishing/quilt_ui/quilt_window.h"

namespace app {

namespace {

// The main window's folder and files list with its check marks, as the contact sheets take them.
publishing::ContactSheetList MainFileList() {
    publishing::ContactSheetList list;
    mainwindow::TFZarnell1* form = mainwindow::FZarnell1;
    if (!form || !form->LBFileNames) return list;
    list.Folder = form->Startup.CurrentFolder;
    core::TCheckListBoxFix& names = *form->LBFileNames;
    for (int i = 0; i < names.Count(); ++i) {
        list.Names.push_back(names.Items()[i]);
        list.Tagged.push_back(names.Checked(i));
    }
    return list;
}

void WireContactSheets() {
    auto& hooks = mainwindow::PublishingHooks;
    hooks.IsContactSheetWindowShown = publishing::IsContactSheetWindowShown;
    hooks.RefreshContactSheetWindow = publishing::RefreshContactSheetWindow;
    hooks.ShowContactSheetWindow = publishing::ShowContactSheetWindow;
    hooks.ContactSheetTagsChanged = publishing::ContactSheetTagsChanged;
    publishing::ContactWindowHooks.MainFileList = MainFileList;
    publishing::ContactWindowHooks.DropFilesOutside = [](std::vector<std::string>& files, bool& go) {
        // The drop is already landing in the other program, so nothing may ask a question now:
        // the files go as a normal drop with the main window's shortcut options.
        if (mainwindow::FZarnell1)
            mainwindow::FZarnell1->DropFilesOutside(files, false, go, false, publishing::FZarnellContact,
                                                    true, false);
    };
}

void UnwireContactSheets() {
    auto& hooks = mainwindow::PublishingHooks;
    hooks.IsContactSheetWindowShown = nullptr;
    hooks.RefreshContactSheetWindow = nullptr;
    hooks.ShowContactSheetWindow = nullptr;
    hooks.ContactSheetTagsChanged = nullptr;
    publishing::ContactWindowHooks = {};
    delete publishing::FZarnellContact;  // clears its own reference
}

// The print layout window's folder panel works through the main window's browse services.
void WirePrintLayout() {
    auto& page = publishing::PrintPageHooks;
    page.PopupBrowseMenuFor = [](const publishing::PrintPageServices::ContextFiller& filler, TForm* owner) {
        if (mainwindow::FZarnell1) mainwindow::FZarnell1->PopupBrowseMenuFor(filler, owner);
    };
    page.LoadPanelFolder = [](core::TPopupDataInfo& context, bool useParent,
                              const std::string& fileToSelect) {
        if (mainwindow::FZarnell1)
            mainwindow::FZarnell1->LoadPanelFolder(context, useParent, fileToSelect, 0);
    };
    page.LoadFolder = [](core::TPopupDataInfo& context) {
        if (mainwindow::FZarnell1) mainwindow::FZarnell1->LoadFolder(1, false, context);
    };
    page.RefreshPanelFiles = [](bool ask, const publishing::PrintPageServices::ContextFiller& filler,
                                TForm* owner) {
        if (mainwindow::FZarnell1) mainwindow::FZarnell1->RefreshPanelFiles(ask, filler, owner);
    };
    // The layout window's thumbnails are dragged onto its own slots: a plain drop, no question.
    page.PrepareThumbnailDragOut = [](browser::TCoolListView* view, TForm* owner, bool move, bool& go) {
        if (mainwindow::FZarnell1)
            mainwindow::FZarnell1->PrepareThumbnailDragOut(view, owner, move, go, true);
    };
    page.MainCurrentFolder = [] {
        return mainwindow::FZarnell1 ? mainwindow::FZarnell1->Startup.CurrentFolder : std::string();
    };
    page.UseMarbleBackground = [](browser::TCoolListView* view) {
        if (mainwindow::FZarnell1 && mainwindow::FZarnell1->ImageThumbTile)
            view->SetclvMarbleTile(mainwindow::FZarnell1->ImageThumbTile);
    };
    mainwindow::PublishingHooks.ShowPrintLayout = [](TForm* owner,
                                                     const mainwindow::PrintLayoutRequest& request) {
        return publishing::ShowPrintLayoutForFile(owner, request.startFile, request.sortOrder);
    };
    database::OnHoldHooks.PrintFileList = [](TForm* owner, browser::TSortMode sortMode,
                                             const database::TOnHoldFiles& files) {
        publishing::ShowPrintLayoutForList(owner, static_cast<int>(sortMode), files.Names, files.Sizes,
                                           files.Dates);
    };
    // At start the output thumbnails come from the thumbnail cache at the print slots' size.
    publishing::InitPrintPageUnit();
}

void UnwirePrintLayout() {
    publishing::PrintPageHooks = {};
    mainwindow::PublishingHooks.ShowPrintLayout = nullptr;
    database::OnHoldHooks.PrintFileList = nullptr;
    delete publishing::FZarnellPrintPage;  // clears its own reference
}

// The photo quilt maker behind "Photo Quilting", browsing its folder through the main window's
// routines for another window's panel.
void WireQuilt() {
    mainwindow::PublishingHooks.ShowQuilt = [](TPicture& picture, const std::string& path,
                                               const std::string& folder) {
        mainwindow::QuiltResult result;
        result.accepted =
            publishing::RunQuiltWindow(mainwindow::FZarnell1, picture, path, folder, result.savedFile);
        return result;
    };
    auto& quilt = publishing::QuiltWindowHooks;
    quilt.LoadPanelFolder = [](core::TPopupDataInfo& context, bool useParent) {
        if (!mainwindow::FZarnell1) return false;
        mainwindow::FZarnell1->LoadPanelFolder(context, useParent, "", 0);
        return true;
    };
    quilt.PopupBrowseMenu = [](const publishing::QuiltWindowServices::ContextFiller& filler, TForm* owner) {
        if (mainwindow::FZarnell1) mainwindow::FZarnell1->PopupBrowseMenuFor(filler, owner);
    };
    quilt.RefreshPanelFiles = [](bool ask, const publishing::QuiltWindowServices::ContextFiller& filler,
                                 TForm* owner) {
        if (mainwindow::FZarnell1) mainwindow::FZarnell1->RefreshPanelFiles(ask, filler, owner);
    };
    quilt.PrepareThumbnailDragOut = [](browser::TCoolListView* view, TForm* owner, bool move, bool& go) {
        if (mainwindow::FZarnell1) mainwindow::FZarnell1->PrepareThumbnailDragOut(view, owner, move, go);
    };
}

void UnwireQuilt() {
    mainwindow::PublishingHooks.ShowQuilt = nullptr;
    publishing::QuiltWindowHooks = {};
}

}  // namespace

void WirePublishing(TProgram&) {
    mainwindow::PublishingHooks.PrintPicture = [](const TBitmap& picture, const std::string& title) {
        TPicture copy;
        copy.SetGraphic(&picture);
        publishing::TPrintPlacement placement;
        publishing::PrintPicture(copy, title, placement);
    };
    core::PictureDisplayHooks.DrawTextFitted = [](bool drawCross, int, TCanvas& canvas,
                                                  const std::string& text, const TRect& rect) {
        if (drawCross) {
            // A red cross-hatched ellipse behind the text.
            const TBrushStyle style = canvas.Brush().Style();
            const TColor colour = canvas.Brush().Color();
            const TColor pen = canvas.Pen().Color();
            canvas.Brush().SetStyle(bsDiagCross);
            canvas.Brush().SetColor(clRed);
            canvas.Pen().SetColor(clRed);
            canvas.Ellipse(rect);
            canvas.Brush().SetStyle(style);
            canvas.Brush().SetColor(colour);
            canvas.Pen().SetColor(pen);
        }
        publishing::DrawTextFitted(canvas, rect, text);
    };
    WireContactSheets();
    WirePrintLayout();
    WireQuilt();
    mainwindow::PublishingHooks.RunCdBurnWizard = [](const std::string& folder, const std::string& music,
                                                     const std::vector<std::string>& tagged,
                                                     mainwindow::TCdBurnJob& job) {
        publishing::TFZarnellCDBurn wizard(mainwindow::FZarnell1);
        wizard.SetSource(folder, music, tagged);
        if (wizard.ShowModal() != mrOk) return false;
        job = wizard.GetBurnJob();
        return true;
    };
    mainwindow::PublishingHooks.ShowCdBurning = [](const std::vector<mainwindow::TCdDiscFile>& files,
                                                   const std::string& volumeName, bool allFiles,
                                                   std::int64_t totalKB) {
        try {
            publishing::TFCDBurn window(mainwindow::FZarnell1);
            window.OnHelp = [](publishing::TFCDBurn*) { controls::ShowHelpTip(false, "CDBURN2"); };
            for (const auto& f : files) window.AddBurnFile(f.source, f.discPath);
            window.SetVolumeName(volumeName);
            window.SetSourceSummary(allFiles, totalKB);
            window.KeepListOrder();
            window.ShowModal();
        } catch (const std::exception&) {
            // The burner reports its own failures; what escapes it ends the burn, not the viewer.
        }
    };
    publishing::BurnWizardHooks.ProgramFilesKB = [] {
        return mainwindow::CdFilesKB(mainwindow::CdProgramFiles(os::ProgramFolder(), core::HelpFilePath));
    };
    publishing::BurnWizardHooks.AutoWebPageCreation = [] {
        if (mainwindow::FZarnell1) mainwindow::FZarnell1->Commands.Run(mainwindow::Command::WebGallery);
    };
}

void UnwirePublishing(TProgram&) {
    mainwindow::PublishingHooks.PrintPicture = nullptr;
    core::PictureDisplayHooks.DrawTextFitted = nullptr;
    mainwindow::PublishingHooks.RunCdBurnWizard = nullptr;
    mainwindow::PublishingHooks.ShowCdBurning = nullptr;
    UnwireContactSheets();
    UnwirePrintLayout();
    UnwireQuilt();
    publishing::BurnWizardHooks = {};
}

}  // namespace app
