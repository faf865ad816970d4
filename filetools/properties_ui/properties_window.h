// properties_window.h — "Image Properties" (TFSlideProperties): a file's name, folder, picture
// size, file size, date, attributes and camera description; and the about box (TFZarnellAbout).
#pragma once

#include <string>

#include "core/ui/snap_form.h"

class TEdit;
class TLabel;
class TMemo;
namespace controls {
class TxpButton;
}

namespace filetools {

class TFSlideProperties : public core::TSnapForm {
public:
    explicit TFSlideProperties(TComponent* AOwner);
    std::string ClassName() const override { return "TFSlideProperties"; }

    // Fills the window for `file` (the picture's size shown only for a still picture).
    void Describe(const std::string& file, int width, int height, const std::string& exifText);

    TLabel *LName = nullptr, *LPath = nullptr, *LWidthCaption = nullptr, *LHeightCaption = nullptr;
    TLabel *LSizeCaption = nullptr, *LDateCaption = nullptr, *LAttribCaption = nullptr, *LExif = nullptr;
    TEdit *EName = nullptr, *EPath = nullptr;
    TLabel *LWidth = nullptr, *LHeight = nullptr, *LSize = nullptr, *LDate = nullptr, *LAttrib = nullptr;
    TMemo* Memo1 = nullptr;
    controls::TxpButton* BClose = nullptr;
};

// Fills a properties window and shows it modally. For a listed ".LNK" the user picks whether
// the shortcut itself or the file it points to is described.
void ShowFileProperties(TFSlideProperties& window, const std::string& realFile, const std::string& listedFile,
                        int width, int height, const std::string& exifText);
// The main window's command: a window made, filled, shown and freed.
void RunFileProperties(TForm* owner, const std::string& realFile, const std::string& listedFile,
                       const std::string& exifText, int height, int width);

class TFZarnellAbout : public core::TSnapForm {
public:
    explicit TFZarnellAbout(TComponent* AOwner);
    std::string ClassName() const override { return "TFZarnellAbout"; }

    // Fills the texts from the program file (its date, folder and version).
    void FillFrom(const std::string& programFile);
    // "&Visit Tolvaro Internet Page": opens the build's web address, or says none is set.
    void VisitClick();
    // The web address the build was given (empty when none).
    std::string WebAddress;

    TLabel* LProgramAndVersion = nullptr;
    TLabel* LVersionCaption = nullptr;
    TLabel* LDate = nullptr;
    TLabel* LLocationCaption = nullptr;
    TEdit* ELocation = nullptr;
    TLabel* LSystems = nullptr;
    controls::TxpButton* BClose = nullptr;
    controls::TxpButton* BVisit = nullptr;
};

// The main window's "&About".
void RunAboutBox();

}  // namespace filetools
