// overlay_window.h — TFZarnellText, "Text & Image Overlays": the overlay editor. One tab per
// overlay; the boxes are placed on two views of the picture (a fitted preview and the picture at
// full size), each box's text, font, colours, shadow, transparency, strengths, feathering and
// alignment are edited beside them, sets are saved and loaded as styles, and "Accept" draws the
// overlays onto the caller's picture.
#pragma once

#include <memory>
#include <string>

#include "core/ui/snap_form.h"
#include "database/engine/shared_notes_database.h"
#include "editing/overlays/overlay_record.h"
#include "editing/overlays/overlay_render.h"
#include "platform/vcl/base/message_numbers.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TImage;
class TLabel;
class TMemo;
class TPanel;
class TPicture;
class TScrollBoxTiled;
class TSpeedButton;
class TSpinEdit;
class TTimer;

namespace controls {
class TImageCrop;
class TxpCoolTrackBar;
class TxpStatusBar;
class TxpTabControl;
}  // namespace controls

namespace editing {

inline constexpr UINT WM_OVERLAY_TABS = WM_USER + 1;
inline constexpr UINT WM_OVERLAY_START = WM_USER + 2;
inline constexpr int kOverlayMinPicture = 30;

// The set last accepted in any overlay window (empty until then).
TAAdjustText& PreviousOverlaySet();

class TFZarnellText : public core::TSnapForm {
public:
    explicit TFZarnellText(TComponent* AOwner);
    ~TFZarnellText() override;

    // ---- called by the opener before ShowModal ----
    // Keeps the folder, the file (a shortcut resolved) and the caller's picture; false when the
    // picture is smaller than 30 x 30.
    bool PrepareImage(const std::string& startFolder, const std::string& fileName, TPicture& picture);
    // Tabs and working set from `set` (overflow mode too), the relative overlays from firstIndex on
    // rescaled to this picture.
    void LoadOverlays(const TAAdjustText& set, int firstIndex);
    void UseLoadedOverlays() { useLoaded_ = true; }
    void SetBatchMode();
    void ShowNoTextOption();

    // ---- read after ShowModal answered 1 ----
    void GetOverlays(TAAdjustText& set);
    void GetResponse(TAdjustTextResponse& response) const;
    void CopyResultTo(TPicture& picture) const;

    // ---- start-up (the show event runs them) ----
    void FormShow();
    void StartEditing();

    // ---- rendering ----
    void RenderOverlays(bool all, bool keepView);

    // ---- the overlay list ----
    void AddOverlayClick();
    void DeleteOverlayClick();
    void SelectOverlay(int index);
    void StoreControls();
    void LoadControls(int index);
    void SelectOverlayAt(int x, int y);
    void ScrollBoxIntoView();

    // ---- editing ----
    void SetCurrentBox(const TRect& box);
    TRect CurrentBox() const;
    void MemoChanged();
    void ChooseColour(TPanel* panel);
    void FontClick();
    void UpdateEnabledStates();
    void LogoClick();
    void BrowseLogoClick();
    void ResizeLogoBoxClick();
    void AspectClick();
    void StrengthChanged(bool main);
    void LinkClick();
    void FeatherChanged();
    void LocationChanged();
    void ApplyLocation();
    void UpdateTabWidth();

    // ---- styles ----
    void FillStyleList();
    bool LoadOverlayStyle(const std::string& name, TAAdjustText& set, int& existingCount, bool ask);
    bool SaveOverlayStyle(const std::string& name, const TAAdjustText& set);
    void RemoveOverlayStyle(const std::string& name);
    void StyleChosen();
    void SaveStyleClick();
    void RemoveStyleClick();

    // ---- closing ----
    void PreviousClick();
    void NoTextClick();
    void AcceptClick();
    void CancelClick();

    // ---- state ----
    int Count() const { return static_cast<int>(set_.Overlays.size()); }
    int Current() const { return current_; }
    const TAAdjustText& WorkingSet() const { return set_; }
    const TBitmap& Result() const;
    const TAdjustTextResponse& Response() const { return response_; }
    bool Linked() const { return linked_; }
    int LogoWidth() const { return logoWidth_; }
    int LogoHeight() const { return logoHeight_; }
    std::string LastStyle() const { return lastStyle_; }
    // The settings file of the styles (tests point it elsewhere).
    std::string StyleFile;

    // ---- controls ----
    controls::TxpTabControl* TabText1 = nullptr;
    TScrollBoxTiled* ScrollBoxTiled2 = nullptr;
    controls::TImageCrop* ImageCrop2 = nullptr;
    TPanel* PPreviewSmall = nullptr;
    controls::TImageCrop* ImageCrop1 = nullptr;
    TPanel* PSide = nullptr;
    TPanel* PText = nullptr;
    TPanel* PImage = nullptr;
    TPanel* PBottom = nullptr;
    TMemo* MText = nullptr;
    TButton* SBFont = nullptr;
    TPanel *PColorFore = nullptr, *PColorBack = nullptr, *POutlineColor = nullptr, *PShadowColor = nullptr,
           *PImageColor = nullptr;
    TCheckBox *CBFontSmooth = nullptr, *CBOutlineText = nullptr, *CBShadow = nullptr,
              *CBTransparent = nullptr, *CBLogo = nullptr, *CBUseTrans = nullptr, *CBRelative = nullptr,
              *CBAspect = nullptr, *CBNoText = nullptr;
    TComboBox *CBLocation = nullptr, *CBJustify = nullptr, *CBDirection = nullptr, *CBShadowStyle = nullptr,
              *CBFeather = nullptr, *CBTextOverflow = nullptr, *CBStyles = nullptr;
    TEdit *EML = nullptr, *EMR = nullptr, *ELogo = nullptr;
    TSpinEdit* SEShadowDepth = nullptr;
    controls::TxpCoolTrackBar *CTBOpaque = nullptr, *CTBOpaque2 = nullptr, *CTBTolerance = nullptr,
                              *CTBFeather = nullptr;
    TLabel *LTolerance = nullptr, *LWidthPerc = nullptr, *LHeightPerc = nullptr;
    TButton *BLink = nullptr, *BBrowse = nullptr, *BResize = nullptr, *BSave = nullptr, *BRemove = nullptr,
            *BAddText = nullptr, *BDelText = nullptr, *BApply = nullptr, *BPrevious = nullptr,
            *Button1 = nullptr, *Button2 = nullptr;
    TImage* ImageLogo = nullptr;
    TPanel* PImageLogoX = nullptr;
    TSpeedButton* SBHelpCrop = nullptr;
    controls::TxpStatusBar* StatusBar1 = nullptr;
    TTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildControls();
    void BuildTextPanel();
    void BuildImagePanel();
    void BuildBottomPanel();
    void WireEvents();
    void WireCropEvents(controls::TImageCrop* crop, bool large);
    void BoxChanged(controls::TImageCrop* from);
    void MirrorBox(controls::TImageCrop* from);
    void RefreshTabs();
    void ReloadViews();
    void RefreshLogoPreview();
    void UpdateLogoLabels();
    void LoadSetIntoTabs(const TAAdjustText& set, int firstRescaled);
    void ShowHint(int number, const std::string& text, TControl* owner);
    TOverlayRenderServices Services();
    bool ReadNotes(TNotesFields& fields);
    TColor PanelColour(TPanel* p) const;
    TAdjustText& Rec() { return set_.Overlays[static_cast<std::size_t>(current_)]; }

    std::string startFolder_, fileName_;
    TPicture* base_ = nullptr;
    std::unique_ptr<TPicture> result_;
    TAAdjustText set_;
    int current_ = -1;
    int logoWidth_ = 10, logoHeight_ = 10;
    bool batch_ = false, useLoaded_ = false, loaded_ = false, showing_ = false, firstKey_ = true;
    bool linked_ = true;
    int busy_ = 0, mirroring_ = 0;
    int refusedAlignment_ = -1;
    // Where the current overlay was drawn last: a box that moved is drawn again with all the others.
    int drawnIndex_ = -1;
    TRect drawnBox_;
    std::string lastStyle_;
    TAdjustTextResponse response_;
    TOverlayRenderFlags flags_;
    database::TNotesDatabaseUse notesUse_;
    bool notesOpen_ = false;
};

// A logo at its own size, 24-bit, through the decoded-picture cache when the program runs one;
// false for a file that cannot be read.
bool LoadOverlayLogo(const std::string& file, TBitmap& logo);

// The main window's road: prepares the window on the picture and shows it; true when "Accept"
// drew the overlays onto it.
bool RunOverlayWindow(TPicture& picture, const std::string& folder, const std::string& fileName);

}  // namespace editing
