// novice_hints.h — the novice hint manager: the show routines of the numbered hint boxes, the
// kind rules with their per-run shown and don't-show flags, the list of open hint windows, and
// the events through which the main window plugs in its settings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/hints/form_hint.h"

namespace controls {

inline constexpr int kNoviceHintNumbers = 107;  // hint numbers 0..106

// Flags of a show: the action button (bound to the caller's OnAction), a modal show.
enum TNoviceHintFlag : std::uint8_t { nhAction = 1, nhModal = 2 };
using TNoviceHintFlags = std::uint8_t;

// Told each number as it is shown (true), the numbers shown in this run again when they are
// reported, and the numbers reset (false).
extern std::function<void(int HintNumber, bool Shown)> OnNoviceHintState;
// Told a single number that was reset (false).
extern std::function<void(int HintNumber, bool Shown)> OnNoviceHintReset;
// May veto a hint; Allowed comes in true.
extern std::function<void(bool& Allowed, int HintNumber)> OnNoviceHintQuery;
// Run when a box's help box is clicked.
extern std::function<void(int HintNumber, TFFormHint* Window)> OnNoviceHintHelp;
// Given to every window for its check box; starts as SetNoviceHintDontShow.
extern std::function<void(int HintNumber, bool Value)> NoviceHintDontShowProc;
void SetNoviceHintDontShow(int HintNumber, bool Value);

// Every existing hint window, in creation order.
const std::vector<TFFormHint*>& NoviceHintWindows();
// Every number shown in this run, each once, in first-shown order.
const std::vector<int>& NoviceHintsShownList();
bool NoviceHintShown(int HintNumber);
bool NoviceHintDontShow(int HintNumber);

// Kind 0: refused while its window is open, and for the rest of the run after the user closed
// it with the close box. Kind 1: refused once its don't-show box was ticked. Kind 2: always.
// Each returns the window, or nullptr when refused (and for modal shows).
TFFormHint* ShowNoviceHint(std::uint8_t Kind, TNoviceHintFlags Flags, int HintNumber, TNotifyEvent OnAction,
                           TControl* Owner, const std::string& Text);
TFFormHint* ShowNoviceHintAtControl(std::uint8_t Kind, TNoviceHintFlags Flags, int HintNumber,
                                    TNotifyEvent OnAction, TControl* Control, const std::string& Text);
// The placed shows as a request with named fields:
//   ShowNoviceHintAt({.kind = 2, .hintNumber = 46, .x = x, .y = y, .width = 250, .owner = this, .text = t})
struct TNoviceHintRequest {
    std::uint8_t kind = 0;
    TNoviceHintFlags flags = 0;
    int hintNumber = 0;
    TNotifyEvent onAction;
    int x = 0;
    int y = 0;
    int width = 300;  // of the text; never less than 200
    TControl* owner = nullptr;
    std::string text;
    TColor backColor = clBlack;  // the rich body's colours
    TColor textColor = clBlack;
    bool rich = false;          // a marked-up body without the closing instruction
    bool rightAligned = false;  // the box's right edge at x + width + NoviceHintMargin()
    TRect workArea;             // where an ownerless rich box stays
};
// The box at (x, y); rich, colours and rightAligned are not read.
TFFormHint* ShowNoviceHintAt(const TNoviceHintRequest& request);
// As ShowNoviceHintAt, with the box's right edge at x + width + NoviceHintMargin().
TFFormHint* ShowNoviceHintRightAligned(const TNoviceHintRequest& request);
// A rich (marked-up) body in the given colours, centred on the owner; without an owner at the
// bottom-left of the work area (x, y and the work area are not read).
TFFormHint* ShowColoredNoviceHint(const TNoviceHintRequest& request);
// Every field as given.
TFFormHint* ShowNoviceHintEx(const TNoviceHintRequest& request);

// The argument orders the hint routines have always had.
TFFormHint* ShowNoviceHintAt(std::uint8_t Kind, TNoviceHintFlags Flags, int HintNumber, TNotifyEvent OnAction,
                             int X, int Y, int Width, TControl* Owner, const std::string& Text);
TFFormHint* ShowNoviceHintRightAligned(std::uint8_t Kind, TNoviceHintFlags Flags, int HintNumber,
                                       TNotifyEvent OnAction, int X, int Y, int Width, TControl* Owner,
                                       const std::string& Text);
TFFormHint* ShowColoredNoviceHint(std::uint8_t Kind, TNoviceHintFlags Flags, int HintNumber,
                                  TNotifyEvent OnAction, int Width, TControl* Owner, const std::string& Text,
                                  TColor BackColor, TColor TextColor);
TFFormHint* ShowNoviceHintEx(bool Rich, bool RightAligned, std::uint8_t Kind, TNoviceHintFlags Flags,
                             TNotifyEvent OnAction, int HintNumber, int X, int Y, int Width, TColor BackColor,
                             TColor TextColor, TControl* Owner, const std::string& Text,
                             const TRect& WorkArea);

// The plain body: the caller's text, the closing instruction and, with the check box, the
// don't-show line. The rich body leaves out the closing instruction.
std::string ComposeNoviceHintText(const std::string& text, bool rich, bool checkVisible);

void CloseAllNoviceHints();
bool CloseNoviceHint(int HintNumber);
// Closes the newest box on screen as its close box does; false when none is shown. A box takes
// no focus (typing goes on where it was), so Esc pressed while one is up reaches the window the
// user works in, whose message hook hands it here first.
bool CloseNewestShownNoviceHint();
TFFormHint* FindNoviceHint(int HintNumber);
void ClearNoviceHintFlags(int HintNumber);
void ResetNoviceHint(int HintNumber);
void ResetAllNoviceHints();
// OnNoviceHintState(n, true) for every number shown in this run, in first-shown order.
void ReportShownNoviceHints();
// Puts ReportShownNoviceHints into the settings store's hook, so the shown numbers are in the
// settings record before it is written. The program calls it once at start-up.
void InstallNoviceHintServices();
// Frees every listed window and empties both lists and the flags (program end; tests).
void ShutdownNoviceHints();

}  // namespace controls
