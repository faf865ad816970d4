// tool_window_guard.h — small window services: the guard that keeps each modeless tool window
// open at most once, the "Files List" window, the low-resources check before a window opens,
// enabling or disabling the child controls of a container, and a file drag inside the
// shell-call guard.
#pragma once

#include <functional>
#include <string>

#include "core/ui/snap_form.h"
#include "platform/vcl/forms/application.h"

class TLabel;
class TListBox;

namespace controls {
class TxpButton;
class TxpPanel;
class TxpStatusBar;
}  // namespace controls

namespace core {

// ---- The one-open-tool-window guard ----

// The display name of a tool window's form class ("TFZarnellCrop" → "Crop"), or "" for a
// class that is not a guarded tool window.
std::string ToolWindowDisplayName(const std::string& formClass);

struct ToolWindowMessage {
    std::string caption, shortText, longText;
};
// The texts that tell the user a tool window is already open.
ToolWindowMessage AlreadyOpenMessage(const std::string& displayName);

// The second-open branch: brings the open window to the front, handles pending messages and
// tells the user.
void RefuseSecondToolWindow(TForm* open, const std::string& displayName);

// Creates the tool window of class T (named formClass, one of the guarded classes) into
// formRef when none exists, and points the window's FormReference at formRef, so that the
// variable becomes nullptr again when the window is destroyed. True when it was created now;
// false when formRef already holds a window (refused with the message) or formClass is not a
// guarded class (nothing happens).
template <class T>
bool CreateToolWindowOnce(const std::string& formClass, T*& formRef) {
    static_assert(std::is_base_of_v<TSnapForm, T>);
    const std::string name = ToolWindowDisplayName(formClass);
    if (name.empty()) return false;
    if (formRef) {
        RefuseSecondToolWindow(formRef, name);
        return false;
    }
    formRef = Application->CreateForm<T>();
    formRef->SetFormReference(&formRef);
    return true;
}

// ---- Low resources ----

// The resource meter: free percent of system (0), GDI (1) or USER (2) resources. Linux keeps
// no such meter, so the default answers 80 for every kind, as the meter-less case does; tests
// set their own.
extern std::function<int(int kind)> FreeResourcesMeter;
int GetFreeSystemResources();
int GetFreeGdiResources();
int GetFreeUserResources();
// The low-resources question for a window.
std::string LowResourcesQuestion(const std::string& windowName);
// True when system > 8, USER > 8 and GDI > 7 percent are free (asked in this order); else the
// user decides: true unless the answer is No.
bool ConfirmOpenWhenLowResources(const std::string& windowName);
// Creates the form only when ConfirmOpenWhenLowResources answers true; returns that answer.
template <class T>
bool CreateFormIfResourcesAllow(const std::string& windowName, T*& form) {
    if (!ConfirmOpenWhenLowResources(windowName)) return false;
    form = Application->CreateForm<T>();
    return true;
}

// ---- Child controls ----

// Mode 0: every control of Container gets Enabled; mode 1: only the buttons (TButton, TBitBtn,
// TSpeedButton, TxpButton, TDsFancyButton). Windowed children are walked the same way.
void EnableChildControls(TWinControl* container, int mode, bool enabled);

// Runs a file drag (the drop source's Execute) between BeginShellCall and EndShellCall.
bool ExecuteFileDrag(const std::function<void()>& execute);

// ---- The "Files List" window ----

class TFListBox : public TSnapForm {
public:
    explicit TFListBox(TComponent* AOwner);

    controls::TxpPanel* xpPanel1;
    TLabel* Label1;
    TListBox* ListBox1;
    controls::TxpButton* Button1;
    controls::TxpButton* BSave;
    controls::TxpStatusBar* xpStatusBar1;

    // The list was saved since the window opened.
    bool ListSaved = false;
    // The folder the save dialog starts in (empty: the dialog's own choice).
    std::string SaveFolder;
    // Asked when the window closes with the list unsaved; 7 (No) keeps it open.
    std::function<int()> OnCloseUnsaved;

    // Asks for a file and writes the lines there (plain text, one a line); true when saved.
    bool SaveList();
    // Writes the lines to `path` (replacing the file safely); false on failure.
    bool SaveListTo(const std::string& path);

private:
    void FormShow();
};

}  // namespace core
