// quick_tools_palette.h — TFZarnellFeaturesAll, the "Quick Tools" palette: a small tool window of
// 34 buttons beside the main window's files list. It knows nothing of what they do: the main
// window hands it one handler per button; a press posts WM_USER + n to the palette, whose message
// handler calls the handler (so the press is over before a command opens a modal window). Keys
// and the mouse wheel are not the palette's: they move the focus to the main window. Only one
// palette exists at a time.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "core/ui/snap_form.h"
#include "mainwindow/model/quick_tools.h"

class TSpeedButton;
class TTimer;

namespace controls {
class TxpCheckBox;
}

namespace mainwindow {

class TFZarnellFeaturesAll : public core::TSnapForm {
public:
    explicit TFZarnellFeaturesAll(TComponent* AOwner);
    ~TFZarnellFeaturesAll() override;

    // The owner that takes keys and the wheel, and its check box that shows the palette is open.
    void SetOwnerWindow(TWinControl* owner, controls::TxpCheckBox* checkBox);
    // Empties every button's handler slot.
    void ClearHandlers();
    // The handler of the button that posts WM_USER + message (1 .. 34).
    void SetHandler(int message, TNotifyEvent handler);
    // The message handler: calls the slot with the button as sender; nothing for an empty slot.
    void RunButton(int message);
    TSpeedButton* Button(std::string_view name) const;
    // Enables or disables a button (its mark greyed while disabled).
    void SetButtonEnabled(std::string_view name, bool enabled);

    void SetOnSave(TNotifyEvent h) { SetHandler(0x01, std::move(h)); }
    void SetOnEdit(TNotifyEvent h) { SetHandler(0x02, std::move(h)); }
    void SetOnFilter(TNotifyEvent h) { SetHandler(0x03, std::move(h)); }
    // Also enables the preview button when previews are available.
    void SetOnPreview(TNotifyEvent h);
    void SetOnCrop(TNotifyEvent h) { SetHandler(0x05, std::move(h)); }
    void SetOnRotateR(TNotifyEvent h) { SetHandler(0x06, std::move(h)); }
    void SetOnRotateL(TNotifyEvent h) { SetHandler(0x07, std::move(h)); }
    void SetOnRotateAny(TNotifyEvent h) { SetHandler(0x08, std::move(h)); }
    void SetOnMirror(TNotifyEvent h) { SetHandler(0x09, std::move(h)); }
    void SetOnFlip(TNotifyEvent h) { SetHandler(0x0A, std::move(h)); }
    void SetOnRedEye(TNotifyEvent h) { SetHandler(0x0B, std::move(h)); }
    void SetOnAdjustColors(TNotifyEvent h) { SetHandler(0x0C, std::move(h)); }
    void SetOnSharp(TNotifyEvent h) { SetHandler(0x0D, std::move(h)); }
    void SetOnZoom(TNotifyEvent h) { SetHandler(0x0E, std::move(h)); }
    void SetOnText(TNotifyEvent h) { SetHandler(0x0F, std::move(h)); }
    void SetOnTagsOn(TNotifyEvent h) { SetHandler(0x10, std::move(h)); }
    void SetOnTagsFlip(TNotifyEvent h) { SetHandler(0x11, std::move(h)); }
    void SetOnTagsOff(TNotifyEvent h) { SetHandler(0x12, std::move(h)); }
    void SetOnTagsCopy(TNotifyEvent h) { SetHandler(0x13, std::move(h)); }
    void SetOnTagsMove(TNotifyEvent h) { SetHandler(0x14, std::move(h)); }
    void SetOnTagsDelete(TNotifyEvent h) { SetHandler(0x15, std::move(h)); }
    void SetOnTagsRename(TNotifyEvent h) { SetHandler(0x16, std::move(h)); }
    void SetOnTagsBatch(TNotifyEvent h) { SetHandler(0x17, std::move(h)); }
    void SetOnWeb(TNotifyEvent h) { SetHandler(0x18, std::move(h)); }
    void SetOnContacts(TNotifyEvent h) { SetHandler(0x19, std::move(h)); }
    void SetOnCDBurn(TNotifyEvent h) { SetHandler(0x1A, std::move(h)); }
    void SetOnPrint(TNotifyEvent h) { SetHandler(0x1B, std::move(h)); }
    void SetOnQuilt(TNotifyEvent h) { SetHandler(0x1C, std::move(h)); }
    void SetOnDups(TNotifyEvent h) { SetHandler(0x1D, std::move(h)); }
    void SetOnPL(TNotifyEvent h) { SetHandler(0x1E, std::move(h)); }
    void SetOnGray(TNotifyEvent h) { SetHandler(0x1F, std::move(h)); }
    void SetOnNeg(TNotifyEvent h) { SetHandler(0x20, std::move(h)); }
    void SetOnSepia(TNotifyEvent h) { SetHandler(0x21, std::move(h)); }
    void SetOnScanner(TNotifyEvent h) { SetHandler(0x22, std::move(h)); }
    void SetOnKeyDown(TKeyEvent h) { keyDown_ = std::move(h); }
    void SetOnKeyPress(TKeyPressEvent h) { keyPress_ = std::move(h); }
    void SetOnKeyUp(TKeyEvent h) { keyUp_ = std::move(h); }

    // Set once the palette has been shown; gates the timer.
    bool Active = false;
    TTimer* Timer1 = nullptr;
    TSpeedButton* SBHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildButtons();
    // A key or the wheel reached the palette: the owner takes the focus (and the key).
    void HandOver(QEvent* event);
    TWinControl* owner_ = nullptr;
    controls::TxpCheckBox* checkBox_ = nullptr;
    std::array<TNotifyEvent, kQuickToolsButtonCount + 1> slots_{};
    std::array<TSpeedButton*, kQuickToolsButtonCount + 1> buttons_{};
    TKeyEvent keyDown_, keyUp_;
    TKeyPressEvent keyPress_;
};

// Creates the palette when there is none, gives it the owner and its check box, clears its
// handlers, places it with its right edge at `rightEdge` and its top at `top` (screen
// coordinates) and shows it. The caller then sets the handlers.
TFZarnellFeaturesAll* ShowQuickTools(TWinControl* owner, controls::TxpCheckBox* checkBox, int top,
                                     int rightEdge);
// Whether previews are available (kept for palettes shown later).
void SetQuickToolsPreviewEnabled(bool enabled);
bool QuickToolsPreviewEnabled();
void EnableQuickTools(bool enabled);
bool IsQuickToolsActive();
bool QuickToolsExists();
TFZarnellFeaturesAll* QuickToolsPalette();
void CloseQuickTools();

}  // namespace mainwindow
