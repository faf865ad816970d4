// colour_adjust_form.h — TFColorAdjust, "Color Adjustments": the colour editor's window core.
// It loads a picture into its working copy, shows a small fitted preview or a full-size
// zoomable one, renders the colour pass whenever a control changes (stopping a running pass
// and repeating with the newest values, or waiting patiently when changes come too fast),
// draws the histogram, and offers the twelve preset toggles, the step-order display and the
// zoom levels.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/ui/snap_form.h"
#include "editing/analysis/colour_analysis.h"
#include "editing/colour/tone_curve.h"
#include "editing/colour_editor/colour_adjust_rules.h"
#include "editing/colour_pass/colour_pass.h"
#include "editing/regions/outline_drawing.h"
#include "editing/regions/region_geometry.h"
#include "editing/undo/undo_store.h"
#include "platform/vcl/base/message_numbers.h"

class TButton;
class TCheckBox;
class TComboBox;
class TImage;
class TLabel;
class TPanel;
class TScrollBoxTiled;
class TSpeedButton;
class TTimer;
class TZoomImage;

namespace controls {
class TxpComboBox;
class TxpCoolTrackBar;
class TxpStatusBar;
}  // namespace controls
namespace core {
class SmoothProgressBar;
}

namespace editing {

class TFColorPicker;
class TFZarnellAdjustOrder;
class TFZarnellColorTone;
class TFZarnellRegion;
class TFZarnellRegionCopy;

// The window's minimum client size (the small-preview layout), its roomy full-size layout, and
// the small preview's box.
inline constexpr int kMinClientWidth = 765, kMinClientHeight = 540;
inline constexpr int kFullClientWidth = 1000, kFullClientHeight = 740;
inline constexpr int kSmallBoxWidth = 256, kSmallBoxHeight = 171;

inline constexpr UINT WM_COLOR_RENDER = WM_USER + 1;
inline constexpr UINT WM_COLOR_FORCED_RENDER = WM_USER + 2;
inline constexpr UINT WM_COLOR_FILTER_MOVED = WM_USER + 3;
inline constexpr UINT WM_COLOR_SHOWN = WM_USER + 4;
inline constexpr UINT WM_COLOR_COPY_SIZE = WM_USER + 5;

// The settings of the last "Accept" in this run, and whether there was one.
extern TColorSettings PreviousSettings;
extern bool PreviousValid;

// What a colour picked from the picture is for.
enum TPickPurpose : int { ppBalance = 0, ppRange = 1, ppTransparent = 2 };
// What a held mouse button on the view does.
enum TMouseAction : int { maNone = 0, maDrag = 1, maDraw = 2 };

// Program-wide memory of the full-size layout and the window's place (-1 until remembered).
struct TColorAdjustPlacement {
    int clientHeight = -1, clientWidth = -1, top = -1, left = -1;
};
extern TColorAdjustPlacement ColorAdjustPlacement;
// The balance colour last picked, given to the next editor.
extern TColor RememberedBalanceColor;

class TFColorAdjust : public core::TSnapForm {
public:
    using TPassRunner = std::function<void(const TColorPassInput&, TColorPassOutput&)>;

    explicit TFColorAdjust(TComponent* AOwner);
    ~TFColorAdjust() override;

    void LoadImage(const TBitmap& picture, int singleImage, const std::string& startFolder);
    bool WasImageChanged() const { return imageChanged_; }
    bool HasDefaultSettings() const;
    void SetWholeImageOnly() { wholeImageOnly_ = true; }
    bool WholeImageOnly() const { return wholeImageOnly_; }

    void RenderPreview(bool force, bool clipMarks, double& markedPercent);
    void RequestRender();
    void RequestForcedRender();
    void ResetToDefaults(bool resetBalance);
    void ShowStepOrder();
    // The controls against the settings kept by RememberSettings.
    bool SettingsEqualRemembered() const;
    void RememberSettings();
    bool RegionModifiersOff() const { return !region_.FloodFill && !region_.ReverseRegion; }
    bool RegionApplyPending() const;
    void CheckRegionVisible();
    void MoveRegionToUpperLeft();
    void ShowProgress(int percent);

    // ---- The settings protocol (batch, print layouts and the headless re-apply use it) ----
    void GetSettings(TColorSettings& s) const;
    // Every control from `s` in the fixed order, with the busy counters raised, then
    // RememberSettings.
    void ApplySettings(const TColorSettings& s);
    // The zoom result onto `target`'s rectangle (0, 0, its width, its height).
    void CopyResultTo(TBitmap& target) const;
    void PreviousClick();

    // ---- Options ----
    void AutoAdjust();
    void AutoAdjustBoxClick();
    void AutoColorBalance();
    void AutoTintBoxClick();
    // "Color Balance" and its colour panel: the question of the three methods.
    void BalanceMethodClick();
    void FilterMoved();
    void ChannelChange(controls::TxpComboBox* combo);
    void ColorRangeClick();
    void ColorRangeChoice();
    void MoreLessMoved();
    void ByStrengthClick();
    void DeteriorateColourClick();
    void DeteriorateChange();
    void OriginalClick();

    // ---- Picking a colour from the picture ----
    void StartPicking(TPanel* target, int purpose);
    void StopPicking();
    bool Picking() const { return picking_; }
    int PickPurpose() const { return pickPurpose_; }
    TColor PickedColor() const { return pickedColor_; }
    // The 3 x 3 mean under view point `p`; false below 100 % (the user is told) or outside.
    bool ColorAt(TPoint p, TColor& color);
    void PickClick(int x, int y);

    // ---- Region kinds and drawing ----
    void RegionTypeChange();
    // Asks about a region with unapplied changes of kind `kind`; false when the user stays.
    bool ConfirmPendingRegion(int kind, int& answer);
    void SetDrawingArmed(bool down);
    void ZoomMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void ZoomMouseMove(TShiftState shift, int x, int y);
    void ZoomMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void FormKeyDown(Word& key, TShiftState shift);
    void FormKeyUp(Word& key, TShiftState shift);
    void DrawModeChange(int mode);
    // 0 up, 1 down, 2 left, 3 right.
    void MoveRegion(int direction, int amount);
    void ToggleOutline();
    void HideOutline();
    void RegionTimerTick();
    // ---- Apply, undo, redo, revert and leaving ----
    // Carries the current settings out: kind 0 on the working copy, kinds 1 and 2 on the
    // region's working copy through the region; the states before and after go to the undo store.
    void ApplyAdjustments(int kind);
    void ApplyClick();
    void UndoClick();
    void RedoClick();
    void RevertClick();
    void AcceptClick();
    // The region flag saves the region's working copy; otherwise the working copy ("before") or
    // the zoom result ("after").
    void SaveUndoState(bool regionFlag, bool after);
    void LoadUndoState(bool regionFlag, int step);
    void UpdateUndoButtons();
    // 100 %, a full-size render, then the automatic adjustments that are ticked.
    void RefreshFullPreview();
    // False keeps the window open.
    bool FormCloseQuery();
    void FormClose();
    const TUndoStore& UndoStore() const;

    // ---- Copy regions ----
    double CopySizePercentNow() const;
    int CopySizeValue() const { return copySizeValue_; }
    // Scales the copy, the mask and the edge map to `value`; true when a newer size stopped it.
    bool ApplyCopySize(int value, bool abortable);
    void CaptureCopy();
    void MirrorCopy(bool flip);
    void RecaptureCopy();
    void CopyToClipboard();
    void PasteCopy();
    // The picture-open dialog, then the chosen picture as the copy.
    void LoadOverlay();
    void LoadCopy(TStream& stream, bool withMask);
    void SharpenCopy();
    void ToleranceRefresh();
    void BackgroundClick();
    bool OverlayLoaded() const { return loadedOverlay_; }
    const TBitmap& CopyOriginal() const { return *copyOriginal_; }
    const TBitmap& CopyPicture() const { return *copyPicture_; }
    void SetStatusHint(const std::string& text);
    bool DrawingArmed() const { return drawingArmed_; }
    bool MovingAllowed() const { return movingAllowed_; }
    int MouseAction() const { return mouseAction_; }
    const TOutlineDrawing& Outline() const { return outline_; }
    int PreviousKind() const { return previousKind_; }
    int HeldKeyCount() const { return heldKeys_; }
    const TBitmap& RegionWorkingCopy() const { return *regionWorking_; }
    const TBitmap& CopySource() const { return *copySource_; }

    // The tick of TimerHandles, the rapid-change detector.
    void HandlesTick();
    // A preset button's click (1..12).
    void PresetClick(int shape);
    // The zoom slider at `position`; fromSlider as when the user moved it.
    void SetZoomLevel(int position, bool fromSlider);
    void FullClick();

    // The values the controls hold now, and setting them (the change handlers run).
    TAdjustControls Controls() const;
    void SetControls(const TAdjustControls& c);

    // What the window holds, for callers and tests.
    const TBitmap& WorkingCopy() const { return *working_; }
    const TBitmap& SmallSource() const { return *smallSource_; }
    const TBitmap& SmallPreview() const;
    const TBitmap& ZoomSource() const { return *zoomSource_; }
    const TBitmap& ZoomResult() const { return *zoomResult_; }
    const std::string& UndoBaseName() const { return undoBase_; }
    // "" when the editor could not reserve its undo base name.
    std::string RevertFileName() const {
        return undoBase_.empty() ? std::string() : undoBase_ + "_revert.bmp";
    }
    double ZoomFactor() const { return zoomFactor_; }
    bool Patient() const { return patient_; }
    int PassCount() const { return passCount_; }
    int RenderDepth() const { return renderDepth_; }
    double MarkedPercent() const { return markedPercent_; }
    const THistogramAnalysis& Histogram() const { return histogram_; }
    TRegionState& Region() { return region_; }
    bool AlreadyColorAdjusted = false;

    // The colour pass (ApplyColorAdjustments unless a test puts a fake in).
    TPassRunner RunPass;

    // Components (published names).
    TPanel* PPreviewSmall = nullptr;
    TPanel* Panel2 = nullptr;
    TImage* ImagePreview = nullptr;
    TPanel* PPreviewFull = nullptr;
    TPanel* PZoomBar = nullptr;
    TScrollBoxTiled* ScrollBoxTiled1 = nullptr;
    TZoomImage* ZoomImage1 = nullptr;
    TLabel* LZoom = nullptr;
    TLabel* LXY = nullptr;
    TLabel* LRGB = nullptr;
    TLabel* LARGB = nullptr;
    controls::TxpCoolTrackBar* CTBZoom1 = nullptr;
    TCheckBox* CBFull = nullptr;
    TPanel* PBottom = nullptr;
    controls::TxpCoolTrackBar* CTBHue = nullptr;
    controls::TxpCoolTrackBar* CTBSaturation = nullptr;
    controls::TxpCoolTrackBar* CTBGamma = nullptr;
    controls::TxpCoolTrackBar* CTBBright = nullptr;
    controls::TxpCoolTrackBar* CTBContrast = nullptr;
    controls::TxpCoolTrackBar* CTBFilter = nullptr;
    controls::TxpCoolTrackBar* CTBCShadow = nullptr;
    controls::TxpCoolTrackBar* CTBCMidTone = nullptr;
    controls::TxpCoolTrackBar* CTBCHighLight = nullptr;
    controls::TxpCoolTrackBar* CTBMLRed = nullptr;
    controls::TxpCoolTrackBar* CTBMLGreen = nullptr;
    controls::TxpCoolTrackBar* CTBMLBlue = nullptr;
    controls::TxpCoolTrackBar* CTBLMColorSensitive = nullptr;
    controls::TxpCoolTrackBar* CTBLMShadeSensitive = nullptr;
    TLabel *LGamma = nullptr, *LContrast = nullptr, *LHighLight = nullptr, *LCShadow = nullptr,
           *LCMidTone = nullptr, *LCHighLight = nullptr, *LSaturation = nullptr, *LHue = nullptr,
           *LFilter = nullptr, *LMLRed = nullptr, *LMLGreen = nullptr, *LMLBlue = nullptr,
           *LColorSensitive = nullptr, *LShadeSensitive = nullptr;
    TPanel* PFilter = nullptr;
    TButton* BColBalance = nullptr;
    TButton* BShadows = nullptr;
    TButton* BHighLights = nullptr;
    controls::TxpComboBox* CBBrightness = nullptr;
    controls::TxpComboBox* CBContrast = nullptr;
    controls::TxpComboBox* CBGamma = nullptr;
    TComboBox* CBRGBColorSwap = nullptr;
    TComboBox* CBRegionType = nullptr;
    TCheckBox* CBMLStrength = nullptr;
    TCheckBox* CBInvert = nullptr;
    TCheckBox* CBGray = nullptr;
    TCheckBox* CBSepia = nullptr;
    TCheckBox* CBColorRange = nullptr;
    TPanel* PColorRange = nullptr;
    TSpeedButton* SBColorRangeXOR = nullptr;
    TButton* BAuto = nullptr;
    TButton* BColorBalance = nullptr;
    TCheckBox* CBAuto = nullptr;
    TCheckBox* CBAutoTint = nullptr;
    TPanel* PHist = nullptr;
    TLabel* LHistogram = nullptr;
    TImage* ImageHist = nullptr;
    TLabel *LOverBlack = nullptr, *LUENum = nullptr, *LOverWhite = nullptr, *LOENum = nullptr,
           *LDeterioration = nullptr;
    TPanel* PDeteriorate = nullptr;
    TComboBox* CBDeteriorate = nullptr;
    std::array<TPanel*, kPresetCount> Shapes{};
    TButton* BDefault = nullptr;
    TButton* BPrevious = nullptr;
    TButton* BApply = nullptr;
    TButton* BRevert = nullptr;
    TPanel* POrder1 = nullptr;
    TPanel* POrder2 = nullptr;
    std::array<TLabel*, 14> LO{};
    controls::TxpStatusBar* StatusBar1 = nullptr;
    core::SmoothProgressBar* ProgressBar1 = nullptr;
    TTimer* TimerHandles = nullptr;
    TTimer* TimerRegion = nullptr;
    TFColorPicker* ColorPicker = nullptr;
    TFZarnellAdjustOrder* OrderDialog = nullptr;
    TCheckBox* CBOriginal = nullptr;
    TButton* BWhite = nullptr;
    TPanel* PWhite = nullptr;
    TCheckBox* CBWhite = nullptr;
    TLabel* LFinishColorPicker = nullptr;
    TPanel* PPicking = nullptr;  // the picking controls, in place of the adjustments
    TFZarnellRegion* RegionPanel = nullptr;
    TFZarnellRegionCopy* RegionCopy = nullptr;
    TButton* BUndo = nullptr;
    TButton* BRedo = nullptr;
    TButton* BAccept = nullptr;
    TButton* BCancel = nullptr;
    TSpeedButton* SBHelpCrop = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildAdjustControls();
    void BuildPreviews();
    void UpdateHistogram(const TBitmap* cleanCopy = nullptr);
    void UpdateValueLabels();
    int UpdatePresetColours();
    TColorPassInput PassInput(int mode, int markMode) const;
    void RunOnePass(const TColorPassInput& in, TColorPassOutput& out);
    void RebuildSmallSource();
    void RenderOnce();
    void ScaleInto(const TBitmap& source, TBitmap& target, int width, int height);
    void OpenOrderDialog();
    void OpenToneWindow();
    void BuildOptionControls();
    void WireOptionHandlers();
    void CreateRegionPanel();
    void ShowRegionPanel(bool show);
    bool EnterRegionKind(int kind);
    bool BackToFullImageFrom(int previous);
    void RebuildViews();
    // The zoom level at `position`; `rebuild` makes the zoom source again even at the same level.
    void ZoomTo(int position, bool fromSlider, bool rebuild);
    bool InRegionKind() const;
    // The picture the zoom source is made from.
    const TBitmap& ZoomBase() const;
    // The display region and the copy at the current zoom, placed by the region's picture box.
    void RegionFollowsZoom();
    void RebuildCopySource();
    void RebuildFromRegionWorking();
    void RestoreDrawingLayer();
    void FrameOnLayer();
    void FinishDrawing(int x, int y);
    void MoveStep(TShiftState shift, int x, int y);
    void AutoScroll(int x, int y);
    TRegionView RegionViewNow() const;
    void ShowWheelFor(int purpose);
    void PickingLayout(bool picking);
    void BuildUndoButtons();
    void RenderFullSizeNow();
    void ReleaseCursorClip();
    void CreateCopyWindow();
    void ClearCopy();
    void ResetCopySize();
    void ResetCopyStrengthsAndSize();
    bool ScaleCopyNow();
    std::string AskOverlayFile();

    std::unique_ptr<TBitmap> regionWorking_, copySource_, previewSource_, originalView_;
    TOutlineDrawing outline_;
    bool picking_ = false;
    int pickPurpose_ = ppBalance;
    TPanel* pickTarget_ = nullptr;
    TColor pickedColor_ = 0;
    bool pickerWasEnabled_ = true;
    bool drawingArmed_ = false;
    bool movingAllowed_ = true;
    bool buttonHeld_ = false;
    int mouseAction_ = maNone;
    int previousKind_ = 0;
    bool inKindChange_ = false;
    bool inMoveStep_ = false;
    TPoint startPoint_, lastMovePoint_{-1, -1}, currentPoint_;
    TPoint dragTotal_;
    int heldKeys_ = 0;
    bool loadedOverlay_ = false;
    std::unique_ptr<TUndoStore> undo_;
    std::unique_ptr<TBitmap> copyOriginal_, copyPicture_;
    int copySizeValue_ = 0;
    int resizeFilter_ = 1;  // "Reed (Best Overall)"
    bool sizeChangeBusy_ = false, sizeChangedAgain_ = false;
    bool closeQuestionOpen_ = false;
    std::string overlayFolder_;

    std::unique_ptr<TBitmap> working_, smallSource_, zoomSource_, zoomResult_;
    TToneCurve tone_;
    TRegionState region_;
    THistogramAnalysis histogram_;
    TAdjustControls lastRender_;
    bool lastRenderValid_ = false;
    TPresetMemory presets_;
    TColorSettings remembered_{};
    TStepOrder stepOrder_ = DefaultStepOrder();
    std::string undoBase_;
    std::string startFolder_;
    int singleImage_ = 1;
    bool imageChanged_ = false;
    bool wholeImageOnly_ = false;
    int requestSuppress_ = 0;
    int loading_ = 0;
    int renderDepth_ = 0;
    int passCount_ = 0;
    bool patient_ = false;
    double markedPercent_ = 0;
    int zoomCode_ = 26;
    double zoomFactor_ = 0.001;
    int zoomPosition_ = 1;
    int savedHintHidePause_ = 0;
    bool overZoom_ = false;
};

// The one open editor (CreateToolWindowOnce keeps it so), nullptr when none.
extern TFColorAdjust* FColorAdjust;

// What a caller hands the editor and what it gets back.
struct TColorAdjustRequest {
    const TBitmap* picture = nullptr;
    int singleImage = 1;  // 1 a single picture of the viewer; 0 batch or print layout
    std::string startFolder;
    bool alreadyColorAdjusted = false;  // the picture's edit flags say it was colour-adjusted
};
struct TColorAdjustResult {
    bool opened = false;  // false: another editor was open (the user was told)
    int modalResult = 0;
    bool imageChanged = false;
    bool defaultSettings = true;
};
// The editor's entry point: opens it once, loads the picture and shows it modally; when an
// adjustment was applied the result picture is copied into `result`.
TColorAdjustResult ShowColorAdjust(const TColorAdjustRequest& request, TBitmap* result);

}  // namespace editing
