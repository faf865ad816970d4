// wire_publishing.cpp — printing's part of the wiring: the main window's picture print and the
// fitted text the picture display draws its notices with.
#include "core/pictures/picture_display.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/publishing_slots.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/burn_ui/burner_entry.h"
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
    // Until the burn wizard asks for the job, the folder's files go to the burner window as they
    // lie below the folder.
    mainwindow::PublishingHooks.ShowCdBurning = [](const std::string& folder, const std::string&,
                                                   const std::vector<std::string>& files) {
        publishing::RunBurnerWindow(nullptr, publishing::FolderBurnJob(folder, files));
    };
}

void UnwirePublishing(TProgram&) {
    mainwindow::PublishingHooks.PrintPicture = nullptr;
    core::PictureDisplayHooks.DrawTextFitted = nullptr;
    mainwindow::PublishingHooks.ShowCdBurning = nullptr;
}

}  // namespace app
