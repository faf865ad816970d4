// display_metrics.h — the sizes and edges of the monitor that holds a window, the widest
// monitor, the display's colour depth with the start-up warning about a low one, and the two
// standard messages about pictures too large to process.
//
// The messages go through the prompt installed with SetStandardPrompt (the question dialog's
// AskMessageDlg, which the program installs at start-up; this library sits below the dialog).
// Without a prompt nothing is shown and the answer is Cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/graphics/geometry.h"

class TControl;
class TForm;

namespace core {

struct MonitorArea {
    TRect bounds;
    TRect workArea;
};

// The height / width a window on monitor `index` can use: a secondary monitor's full size; on
// the primary monitor (index 0) the work area unless fullScreen (or the work area is empty).
int WorkAreaHeightOn(const std::vector<MonitorArea>& monitors, int index, bool fullScreen);
int WorkAreaWidthOn(const std::vector<MonitorArea>& monitors, int index, bool fullScreen);
// The first of the widest monitors; 0 when there are none.
int WidestMonitorIndexOf(const std::vector<MonitorArea>& monitors);

// The same over the monitors of the running desktop; a control's monitor is the one that holds
// its top-left corner in screen coordinates.
std::vector<MonitorArea> CurrentMonitors();
int GetWorkAreaHeight(const TControl* control, bool fullScreen);
int GetWorkAreaWidth(const TControl* control, bool fullScreen);
int GetMonitorLeft(const TControl* control);
int GetMonitorTop(const TControl* control);
int WidestMonitorIndex();
int GetWidestMonitorWidth();
int GetWidestMonitorHeight();

// Bits per pixel of the screen that shows the form (the primary screen without a form).
int GetScreenColorBits(const TForm* form);
// A display mode of the current size: its colour bits and its number.
struct ColorMode {
    int bits = 0;
    int mode = 0;
};
// The modes of the current resolution. The desktop offers one depth per screen here: the
// current one.
std::vector<ColorMode> ListColorModes();
// Programs cannot change the desktop's colour depth here (the display server owns it): always
// false, nothing changed.
bool SetDisplayColorBits(int bits);
// The deepest of 15, 16, 24 and 32 bits among the modes; 0 when none is offered.
int DeepestOfferedColorBits(const std::vector<ColorMode>& modes);

// Below 15 bits: offers a deeper mode, or warns when none is offered.
void WarnLowColorDepth(const TForm* form);
// The low-depth road for the given facts (what WarnLowColorDepth does with the real ones).
void WarnLowColorDepthFor(int currentBits, const std::vector<ColorMode>& modes);

// The standard messages, with OK and Cancel; true when OK was pressed.
bool ShowImageTooLargeError();
bool ShowThumbnailError();

// The prompt behind the messages: text, dialog type (0 warning, 1 error …) and button set
// (bits: 1 Yes, 4 OK, 8 Cancel); it answers the modal result (1 OK, 6 Yes …). Answers the
// previous prompt.
using StandardPrompt =
    std::function<int(const std::string& text, std::uint8_t dlgType, std::uint16_t buttons)>;
StandardPrompt SetStandardPrompt(StandardPrompt prompt);

}  // namespace core
