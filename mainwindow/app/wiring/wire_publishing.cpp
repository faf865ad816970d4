// wire_publishing.cpp — printing's part of the wiring: the main window's picture print and the
// fitted text the picture display draws its notices with; and CD burning: the burn wizard and the
// burner window behind "Burn CD-ROM".
#include <exception>

#include "controls/help/help_tips_window.h"
#include "core/pictures/picture_display.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/publishing_slots.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/burn_ui/burner_window.h"
#include "publishing/burn_wizard_ui/burn_wizard.h"
#include "publishing/printer/printer_output.h"

namespace app {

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
    for (const char* slot :
         {"PublishingHooks.IsContactSheetWindowShown", "PublishingHooks.RefreshContactSheetWindow",
          "PublishingHooks.ShowContactSheetWindow", "PublishingHooks.ContactSheetTagsChanged"})
        NoteEmptySlot(slot, "filled by the contact-sheet window");
    NoteEmptySlot("PublishingHooks.ShowPrintLayout", "filled by the print layout window");
    NoteEmptySlot("PublishingHooks.ShowQuilt", "filled by the photo-quilt maker");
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
    publishing::BurnWizardHooks.AutoWebPageCreation = [] {
        if (mainwindow::FZarnell1) mainwindow::FZarnell1->Commands.Run(mainwindow::Command::WebGallery);
    };
}

void UnwirePublishing(TProgram&) {
    mainwindow::PublishingHooks.PrintPicture = nullptr;
    core::PictureDisplayHooks.DrawTextFitted = nullptr;
    mainwindow::PublishingHooks.RunCdBurnWizard = nullptr;
    mainwindow::PublishingHooks.ShowCdBurning = nullptr;
    publishing::BurnWizardHooks = {};
}

}  // namespace app
