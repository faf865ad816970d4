// publishing_slots.h — what the main window asks of printing, publishing and CD burning,
// as named slots that those tools fill at start-up. An empty slot keeps its stated default,
// and the command that needs it is shown disabled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/model/cd_burn_disc.h"

class TBitmap;
class TControl;
class TForm;
class TPicture;

namespace mainwindow {

// What the print layout window starts with.
struct PrintLayoutRequest {
    TPicture* picture = nullptr;  // the loaded picture
    int sortOrder = 0;            // the thumbnail view's sort order (its TSortMode)
    std::string startFile;        // the listed path of the current file
};

// The photo-quilt maker's answer: whether it took the source picture (it was then shown), and the
// quilt it saved last ("" none).
struct QuiltResult {
    bool accepted = false;
    std::string savedFile;
};

struct PublishingServices {
    // True when the contact-sheet window exists and is visible (default false).
    std::function<bool()> IsContactSheetWindowShown;
    // Rebuilds an open contact-sheet window from the main file list (default nothing).
    std::function<void()> RefreshContactSheetWindow;
    std::function<void()> ShowContactSheetWindow;
    // Tags of the main file list changed: when its "Only Use Tagged Files:" box is checked, the
    // contact-sheet window gets message 0x405 with wParam (default nothing).
    std::function<void(std::uintptr_t wParam)> ContactSheetTagsChanged;
    // Prints one picture with a title (default nothing printed).
    std::function<void(const TBitmap& picture, const std::string& title)> PrintPicture;
    // The print layout window, shown modally; answers the file it saved ("" none).
    std::function<std::string(TForm* owner, const PrintLayoutRequest& request)> ShowPrintLayout;
    // The web-page wizard over a folder and its list of files.
    std::function<void(const std::string& folder, const std::vector<std::string>& files)> ShowWebPage;
    // The photo-quilt maker from a picture (its path and folder); shown modally when it accepts them.
    std::function<QuiltResult(TPicture& picture, const std::string& path, const std::string& folder)>
        ShowQuilt;
    // The CD burning wizard over a folder, the slide show's music file and the ticked names of the
    // files list, shown modally: true on OK, with the job it asked for.
    std::function<bool(const std::string& folder, const std::string& musicFile,
                       const std::vector<std::string>& taggedNames, TCdBurnJob& job)>
        RunCdBurnWizard;
    // The burner window with its files and their places on the disc, the volume name and the
    // job's summary, shown modally.
    std::function<void(const std::vector<TCdDiscFile>& files, const std::string& volumeName, bool allFiles,
                       std::int64_t totalKB)>
        ShowCdBurning;
    // The product's folder in the user's documents, with "/" at the end; false without one.
    std::function<bool(TControl* owner, std::string& folder)> GetDocumentsProductFolder;

    // Answers with the defaults when a slot is empty.
    bool ContactSheetShown() const { return IsContactSheetWindowShown && IsContactSheetWindowShown(); }
    void RefreshContactSheet() const {
        if (RefreshContactSheetWindow) RefreshContactSheetWindow();
    }
};

// Filled by the program body's wiring.
extern PublishingServices PublishingHooks;

}  // namespace mainwindow
