// save_window.h — TFZarnellSave, "Save image to file...": the one window through which an edited
// or generated picture is written to a file. The user picks BMP, JPG, GIF or PNG and its
// quality, sees the picture as it will look after encoding with the estimated file size, and
// saves with the Overwrite button or through the file dialog. The rules and the chain of
// confirmations are in filetools/save; this window shows them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "filetools/save/save_image_chain.h"
#include "formats/exif/exif_block.h"

class QFileDialog;
class TBitmap;
class TCheckBox;
class TImage;
class TLabel;
class TPanel;
class TPicture;
class TRadioButton;
class TScrollBoxTiled;
class TSpinEdit;
class TZoomImage;
namespace controls {
class TxpButton;
class TxpCoolTrackBar;
}  // namespace controls

namespace filetools {

// The "Save File As..." file dialog: the save mode, the file types with the chosen one selected,
// the proposed name; it does not ask about an existing file (the window's own question does).
std::unique_ptr<QFileDialog> MakeSaveAsDialog(const std::string& folder, const std::string& fileName,
                                              const std::string& defaultExt, std::int32_t filterIndex);

// A framed group of radio buttons with its caption (the class library's radio group).
struct TSaveRadioGroup {
    TPanel* Panel = nullptr;
    TLabel* Caption = nullptr;
    std::vector<TRadioButton*> Items;
    int ItemIndex() const;
    void SetItemIndex(int index);
    void SetVisible(bool visible);
};

class TFZarnellSave : public core::TSnapForm {
public:
    explicit TFZarnellSave(TComponent* AOwner);
    ~TFZarnellSave() override;
    std::string ClassName() const override { return "TFZarnellSave"; }

    // Shows the window for the picture; true when a file was written (SavedName is its path).
    bool Execute(TPicture& Picture, bool KeepName, const std::string& FileName, const std::string& Suffix,
                 std::string& SavedName, const formats::TExifBlock& Exif);

    // Before the modal run (Execute's steps up to the show), for tests and the screenshot.
    void Prepare(TPicture& Picture, bool KeepName, const std::string& FileName, const std::string& Suffix,
                 const formats::TExifBlock& Exif);
    // The six control values.
    TSaveImageSettings CurrentSettings() const;
    void ApplySettings(const TSaveImageSettings& settings, bool withFileType);
    void ShowTypeControls();
    void UpdateSizeEstimate();
    void ZoomChanged();
    void DefaultClick();
    void SaveImage(bool OverwriteOriginal);
    bool Saved() const { return saved_; }
    const std::string& TargetName() const { return targetName_; }
    bool CannotKeepName() const { return cannotKeepName_; }
    const TBitmap* PreviewBitmap() const { return preview_.get(); }

    TSaveRadioGroup RGFileType, RGQuality, RGGifQuality, RGGifDither;
    TLabel* LQuality = nullptr;
    TSpinEdit* SEQual = nullptr;
    TLabel* LGif = nullptr;
    controls::TxpCoolTrackBar* CoolTrackBar1 = nullptr;
    TCheckBox* CBCamera = nullptr;
    TPanel* GOverwrite = nullptr;
    controls::TxpButton* xpButton1 = nullptr;
    TLabel* LOverwrite = nullptr;
    TPanel* GSaveAs = nullptr;
    TCheckBox* CBKeepDate = nullptr;
    TCheckBox* CBKeepName = nullptr;
    controls::TxpButton* Button1 = nullptr;
    controls::TxpButton* BDefault = nullptr;
    controls::TxpButton* SBHelpCrop = nullptr;
    TLabel* LCurrSize = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* LSize = nullptr;
    TPanel* PImage = nullptr;
    TImage* Image1 = nullptr;
    TScrollBoxTiled* ScrollBoxTiled1 = nullptr;
    TZoomImage* ZoomImage1 = nullptr;
    controls::TxpCoolTrackBar* CTBZoom1 = nullptr;
    TLabel* LZoom = nullptr;

private:
    TSaveRadioGroup MakeGroup(const char* name, const char* caption, int x, int y, int w, int h,
                              const std::vector<std::string>& items, int columns);
    void ChoiceChanged();

    std::string sourceName_;
    std::string targetName_;
    std::string nameSuffix_;
    formats::TExifBlock exif_;
    std::unique_ptr<TBitmap> source_;
    std::unique_ptr<TBitmap> preview_;
    std::unique_ptr<TBitmap> thumb_;
    bool saved_ = false;
    bool cannotKeepName_ = false;
    int busyCount_ = 0;
};

// The slot of the file tools: TFZarnellSave.Execute through the tool-window guard.
bool RunSaveImageWindow(TForm* owner, TPicture& picture, int keepName, const formats::TExifBlock& exif,
                        std::string& newFile, const std::string& suffix, const std::string& file);

}  // namespace filetools
