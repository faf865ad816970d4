// sub_caption.h — TSubCaption, the annotation panel under the picture: a large memo with
// the photo's text and six small buttons beside it (text size, window size, restore,
// colours, save, database functions). The panel keeps no photo data: its owner puts the
// text in through stText, saves it in OnSave and clears Modified.
//
// Every live panel shares one set of four colours (edit and view, text and background), one
// flash timer, one first-key flag and the shared colour and database menus; they live as
// long as the application.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_panel.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"

namespace database {

class TSubCaptionData1;

// (Sender, how many panels are live, first time through).
using TNotifyHowManyOther = std::function<void(TObject* Sender, int HowManyOther, bool FirstTimeThru)>;

// The serif face installed with the build, standing in for "Times New Roman".
inline constexpr const char* kSubCaptionFontName = "Liberation Serif";

class TSubCaption : public controls::TxpPanel {
public:
    explicit TSubCaption(TComponent* AOwner);
    ~TSubCaption() override;

    TMemo* Memo;
    controls::TDsFancyButton* SizeButton;
    controls::TDsFancyButton* WindowSizeButton;
    controls::TDsFancyButton* RestoreButton;
    controls::TDsFancyButton* ColorButton;
    controls::TDsFancyButton* SaveButton;
    controls::TDsFancyButton* DatabaseButton;

    // Writing sets the restore copy and the memo's text; reading gives the memo's text.
    std::string stText() const;
    void SetstText(const std::string& text);
    // True after every change of the memo's text, until the owner or Restore clears it.
    bool Modified() const { return modified_; }
    void SetModified(bool v) { modified_ = v; }

    std::string stHintSave() const { return hintSave_; }
    void SetstHintSave(const std::string& hint);
    std::string stHintMemo() const { return hintMemo_; }
    void SetstHintMemo(const std::string& hint);

    // The four shared colours; -1 keeps the value but still recolours.
    TColor stEnterForeColor() const;
    void SetstEnterForeColor(TColor c);
    TColor stEnterBackColor() const;
    void SetstEnterBackColor(TColor c);
    TColor stExitForeColor() const;
    void SetstExitForeColor(TColor c);
    TColor stExitBackColor() const;
    void SetstExitBackColor(TColor c);

    int stFontLarge() const { return fontSizes_[0]; }
    void SetstFontLarge(int size);
    int stFontMedium() const { return fontSizes_[1]; }
    void SetstFontMedium(int size);
    int stFontSmall() const { return fontSizes_[2]; }
    void SetstFontSmall(int size);
    TColor stPanelColor() const { return panelColor_; }
    void SetstPanelColor(TColor c);
    int stBorderWidth() const { return borderWidth_; }
    void SetstBorderWidth(int w);

    // 0 Large, 1 Medium, 2 Small.
    int TextSizeIndex() const { return textSize_; }
    void SetTextSize(int index);
    void ApplyTextSize();
    // 0, 1, 2: the base height, + 20, + 40.
    int WindowSizeIndex() const { return windowSize_; }
    void SetWindowSize(int index);
    // Two button heights, two borders and 6 pixels.
    int BaseHeight() const { return baseHeight_; }
    // The size and window-size buttons' clicks.
    void CycleTextSize();
    void CycleWindowSize();
    // The restore button's click: the text last given through stText, Modified cleared.
    void Restore();
    void Arrange();

    // Every live panel in its edit colours when its memo has the focus, else in its view colours.
    static void RecolorAll();
    void EnterEditMode();
    void ExitEditMode();
    // The number of live panels.
    static int LiveCount();
    // The live panels in creation order.
    static std::vector<TSubCaption*> LivePanels();

    void SetEnabled(bool v) override;
    void SetVisible(bool v) override;

    // The shared pieces, for the owner's menus and for tests that drive them by hand.
    static TTimer* FlashTimer();
    static TPopupMenu* SubCaptionPopup();
    static TPopupMenu* SubCaptionDBPopup();
    static TSubCaptionData1* SubCaptionData1();
    // One tick of the flash timer (what its OnTimer runs).
    static void FlashTick();
    // Back to the state at the program's start: the first key not yet typed, the default
    // colours. For tests that run several "program starts" in one process.
    static void ResetSharedState();

    TNotifyEvent OnMakeExit;
    TNotifyEvent OnSave;
    TNotifyEvent OnFirstKeyTyped;
    TNotifyEvent OnMyLarge;
    TNotifyEvent OnMySmall;
    TNotifyEvent OnChange;
    TNotifyEvent OnDBSearch;
    TNotifyEvent OnDBEdit;
    TNotifyEvent OnDBPickField;
    TNotifyEvent OnMyVisibleChange;
    TNotifyHowManyOther OnMyWSize;
    // The memo's keys reach the panel's OnKeyDown, OnKeyPress and OnKeyUp (of TControl).

protected:
    void SizeChanged() override;

private:
    friend struct SubCaptionMenus;
    // Raises the nesting counter around an event the panel fires.
    template <class Event, class... Args>
    void Fire(const Event& event, Args&&... args) {
        if (!event) return;
        ++eventNesting_;
        event(std::forward<Args>(args)...);
        --eventNesting_;
    }
    controls::TDsFancyButton* MakeButton(const char* name, const std::string& caption, const char* glyph,
                                         int glyphCount, const std::string& hint);
    void ApplyColors(bool editing);
    void MemoEnter();
    void MemoExit();
    void MemoKeyDown(Word& key, TShiftState shift);
    void MemoKeyPress(char& key);
    void MemoKeyUp(Word& key, TShiftState shift);
    void MemoChange();
    void PopupShared(TPopupMenu* menu);

    std::string restoreText_;
    bool modified_ = false;
    std::string hintSave_;
    std::string hintMemo_;
    int fontSizes_[3] = {28, 18, 12};
    TColor panelColor_ = clBtnFace;
    int borderWidth_ = 4;
    int textSize_ = 0;
    int windowSize_ = 0;
    int baseHeight_ = 64;
    int eventNesting_ = 0;
    bool constructed_ = false;
};

}  // namespace database
