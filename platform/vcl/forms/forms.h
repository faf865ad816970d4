// forms.h — TForm, a top-level window: caption, border, position, showing and closing
// (OnCloseQuery, OnClose with its TCloseAction), modal showing through the modal
// runner with ModalResult, key preview and the Enter / Esc buttons.
#pragma once

#include <QPointer>
#include <QWindow>
#include <functional>
#include <string>

#include "platform/vcl/forms/controls.h"

class QEventLoop;
class TButton;
class TMainMenu;

// Modal results (the class library's numbers; the question dialog's button numbers
// and the message-box answers share them).
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TBorderIcon : std::uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = std::uint8_t;
using TFormBorderStyle = TBorderStyle;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TForm : public TWinControl {
public:
    // A hidden form owned by AOwner (usually Application). Build the controls in the
    // derived constructor; the form counts as built (anchors start to act, OnCreate
    // fires) at AfterConstruction, which CreateForm, Show and ShowModal call.
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // Runs once: the design bounds of every control become their anchoring reference,
    // the layout runs, OnCreate fires.
    void AfterConstruction();

    std::string Caption() const override;
    void SetCaption(const std::string& text) override;
    void SetBounds(int left, int top, int width, int height) override;
    // The client area is the window's inside (Qt geometry); Width/Height add the frame.
    void SetClientWidth(int v) override;
    void SetClientHeight(int v) override;

    int ClientHeight() const override;
    QPoint ClientOffset() const override;
    TRect AlignRect() override;
    // The menu bar shown above the client area (the client size stays as it was).
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    bool AutoSize() const { return autoSize_; }
    // Sizes the client area to hold its visible controls (their right and bottom edges).
    void SetAutoSize(bool v);
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool v) { keyPreview_ = v; }

    // The control that gets the focus when the form is shown (and has it while shown).
    TControl* ActiveControl() const;
    void SetActiveControl(TControl* control);

    // A form takes the focus when it is shown and enabled: SetFocus activates its window
    // and focuses its active control (a hidden or disabled form raises EInvalidOperation).
    bool CanFocus() const override;
    void SetFocus() override;

    bool Visible() const override;
    void SetVisible(bool v) override;
    // Shows the form. A form shown while a modal form runs belongs to the newest modal form
    // (its window stands above it and takes input, where every other window is blocked)
    // until it is shown again with no modal form open.
    void Show();
    // Makes the form belong to the newest modal form now (Show does it for a form it shows);
    // with no modal form open, the form is its own again.
    void FollowModalForm();
    void Hide();
    // Asks OnCloseQuery, then OnClose decides: caHide hides, caFree frees the form
    // later (Release), caMinimize minimises, caNone keeps it. A modal form closed
    // this way ends ShowModal with mrCancel when no ModalResult was set.
    void Close();
    bool CloseQuery();
    // Frees the form once the events now being handled are done.
    void Release();

    // Shows the form modally through the modal runner and returns its ModalResult.
    TModalResult ShowModal();
    bool Modal() const { return modal_; }
    TModalResult ModalResult() const { return modalResult_; }
    // In a modal form a result other than mrNone ends ShowModal (after OnCloseQuery
    // agrees; a refusal puts mrNone back). The check runs once the current event is
    // handled, as the class library's modal loop checks between messages.
    void SetModalResult(TModalResult result);
    // The check itself; the modal runner calls it.
    bool CheckModalClose();

    // Enter / Esc that no control kept: a focused button, else the Default button
    // (Enter) or the Cancel button (Esc) is pressed. True when one was.
    bool DialogKey(Word key, TControl* from);
    // Centres the form on a rectangle (screen coordinates).
    void CenterOn(const TRect& area);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // The modal runner's hooks.
    void BeginModal();
    void EndModal();
    void SetModalLoop(QEventLoop* loop) { modalLoop_ = loop; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void SizeChanged() override;

private:
    friend class TControl;
    void ApplyWindowFlags();
    void PlaceOnShow();
    void DoAutoSize();
    TButton* FindButton(bool wantDefault) const;

    bool constructed_ = false;
    bool created_ = false;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TFormStyle formStyle_ = fsNormal;
    TPosition position_ = poDesigned;
    bool autoSize_ = false;
    bool autoSizing_ = false;
    bool keyPreview_ = false;
    bool modal_ = false;
    bool placedOnce_ = false;
    bool closing_ = false;
    bool releasePending_ = false;
    TModalResult modalResult_ = mrNone;
    bool modalCheckPosted_ = false;
    QEventLoop* modalLoop_ = nullptr;
    TControl* activeControl_ = nullptr;
    TMainMenu* menu_ = nullptr;
    int menuHeight_ = 0;
    // Set while the window was given to a modal form by FollowModalForm; the transient
    // parent it had before.
    bool followsModal_ = false;
    QPointer<QWindow> ownTransientParent_;
};

// A form's design table becomes code in its constructor, one line a component:
//   BCancel = NewControl<TButton>(this, Panel1, "BCancel", 14, 8, 309, 41);
// (owner, parent, name, left, top, width, height), then the component's settings.
