// display_metrics.cpp — monitor metrics, the colour-depth check and the standard messages.
#include "core/desktop/display_metrics.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <utility>

#include "core/base/path_helpers.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/forms.h"

namespace core {

namespace {

// The question dialog's types and buttons, in its numbering.
constexpr std::uint8_t kWarning = 0;
constexpr std::uint8_t kError = 1;
// Button values are single bits, so a set of buttons is their sum: kOK | kCancel is 4 + 8 = 12.
constexpr std::uint16_t kYes = 1 << 0;
constexpr std::uint16_t kOK = 1 << 2;
constexpr std::uint16_t kCancel = 1 << 3;

// Holds the one prompt that all messages here go through. As a local static it is built on first
// use, and the returned reference lets SetStandardPrompt replace it in place.
StandardPrompt& Prompt() {
    static StandardPrompt prompt;
    return prompt;
}

// With no prompt installed the answer is mrCancel, so nothing is shown, the colour offer counts as
// declined and the two error messages return false.
int Ask(const std::string& text, std::uint8_t type, std::uint16_t buttons) {
    return Prompt() ? Prompt()(text, type, buttons) : mrCancel;
}

bool Valid(const std::vector<MonitorArea>& monitors, int index) {
    return index >= 0 && index < static_cast<int>(monitors.size());
}

// The control's top-left client corner decides, so a window spread over two monitors belongs to
// the one its corner is on. A null control means monitor 0.
int MonitorOf(const TControl* control, const std::vector<MonitorArea>& monitors) {
    if (!control) return 0;
    const TPoint corner = control->ClientToScreen(TPoint{0, 0});
    std::vector<QRect> rects;
    // The rectangles keep the order of the monitor list, so the index found among them can be used
    // on that list.
    for (const auto& m : monitors)
        rects.emplace_back(m.bounds.Left, m.bounds.Top, m.bounds.Width(), m.bounds.Height());
    return MonitorIndexAt(corner.X, corner.Y, rects);
}

}  // namespace

int WorkAreaHeightOn(const std::vector<MonitorArea>& monitors, int index, bool fullScreen) {
    if (!Valid(monitors, index)) return 0;
    const MonitorArea& m = monitors[static_cast<std::size_t>(index)];
    // The work area counts only on monitor 0, outside full screen and when it has a height. With
    // bounds 1080 high and a work area of 1040, monitor 0 gives 1040, or 1080 in full screen; any
    // other monitor gives its whole bounds.
    if (index != 0 || fullScreen || m.workArea.Height() <= 0) return m.bounds.Height();
    return m.workArea.Height();
}

// Follows the same rules as WorkAreaHeightOn: 0 for an index outside the list, the work area on
// monitor 0 only, the full bounds otherwise.
int WorkAreaWidthOn(const std::vector<MonitorArea>& monitors, int index, bool fullScreen) {
    if (!Valid(monitors, index)) return 0;
    const MonitorArea& m = monitors[static_cast<std::size_t>(index)];
    if (index != 0 || fullScreen || m.workArea.Width() <= 0) return m.bounds.Width();
    return m.workArea.Width();
}

// The strict comparison keeps the first of equally wide monitors: widths 1920, 2560, 2560 give
// index 1. An empty list also gives 0, which is no valid index there, so callers must check for
// emptiness before using it.
int WidestMonitorIndexOf(const std::vector<MonitorArea>& monitors) {
    int best = 0;
    for (std::size_t i = 1; i < monitors.size(); ++i)
        if (monitors[i].bounds.Width() > monitors[static_cast<std::size_t>(best)].bounds.Width())
            best = static_cast<int>(i);
    return best;
}

std::vector<MonitorArea> CurrentMonitors() {
    std::vector<MonitorArea> areas;
    for (const TMonitor& m : Screen->AllMonitors()) areas.push_back({m.BoundsRect, m.WorkareaRect});
    return areas;
}

int GetWorkAreaHeight(const TControl* control, bool fullScreen) {
    // One snapshot serves both the monitor lookup and the measurement, so the index always refers
    // to the list it was found in.
    const auto monitors = CurrentMonitors();
    return WorkAreaHeightOn(monitors, MonitorOf(control, monitors), fullScreen);
}

int GetWorkAreaWidth(const TControl* control, bool fullScreen) {
    const auto monitors = CurrentMonitors();
    return WorkAreaWidthOn(monitors, MonitorOf(control, monitors), fullScreen);
}

int GetMonitorLeft(const TControl* control) {
    const auto monitors = CurrentMonitors();
    const int i = MonitorOf(control, monitors);
    // Without a valid monitor the result is 0, which is also an ordinary left edge, so callers
    // cannot tell the two apart.
    return Valid(monitors, i) ? monitors[static_cast<std::size_t>(i)].bounds.Left : 0;
}

int GetMonitorTop(const TControl* control) {
    const auto monitors = CurrentMonitors();
    const int i = MonitorOf(control, monitors);
    return Valid(monitors, i) ? monitors[static_cast<std::size_t>(i)].bounds.Top : 0;
}

int WidestMonitorIndex() {
    return WidestMonitorIndexOf(CurrentMonitors());
}

int GetWidestMonitorWidth() {
    const auto monitors = CurrentMonitors();
    // The emptiness test has to come first, because WidestMonitorIndexOf returns 0 even for an
    // empty list and indexing with it would read past the end.
    return monitors.empty()
               ? 0
               : monitors[static_cast<std::size_t>(WidestMonitorIndexOf(monitors))].bounds.Width();
}

// The height belongs to the widest monitor and need not be the greatest one: 2560x1080 beside
// 1920x1200 gives 1080.
int GetWidestMonitorHeight() {
    const auto monitors = CurrentMonitors();
    return monitors.empty()
               ? 0
               : monitors[static_cast<std::size_t>(WidestMonitorIndexOf(monitors))].bounds.Height();
}

int GetScreenColorBits(const TForm* form) {
    QScreen* screen = nullptr;
    if (form) screen = static_cast<const QWidget*>(form)->screen();
    // Without a form, or when the form has no screen, the primary screen is measured; the depth is
    // 0 when there is none either.
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

std::vector<ColorMode> ListColorModes() {
    // The list holds a single entry, the primary screen's present depth, so there is never a
    // second mode to choose from.
    return {{GetScreenColorBits(nullptr), 0}};
}

bool SetDisplayColorBits(int /*bits*/) {
    return false;
}

// Only depths of 15, 16, 24 and 32 count as worth offering: 8, 16 and 24 give 24, while 8 alone
// gives 0, which WarnLowColorDepthFor takes as "nothing to offer".
int DeepestOfferedColorBits(const std::vector<ColorMode>& modes) {
    int best = 0;
    for (const auto& m : modes)
        if ((m.bits == 15 || m.bits == 16 || m.bits == 24 || m.bits == 32) && m.bits > best) best = m.bits;
    return best;
}

// Chooses between two messages by what the modes offer. At 8 bits with modes 8 and 16 the user is
// asked about a change to 16; with mode 8 alone there are only instructions and an OK button.
void WarnLowColorDepthFor(int currentBits, const std::vector<ColorMode>& modes) {
    if (currentBits >= 15) return;
    const int deepest = DeepestOfferedColorBits(modes);
    if (deepest == 0) {
        Ask("Your VIDEO SETTINGS are not set to True-Color or High-Color. Unless you change your video "
            "settings to "
            "TrueColor or HighColor, the photos will appear like an ugly paint-by-number picture instead of "
            "nice "
            "photo quality.\r\rRight-Click on your desktop where there is NO icons and then click "
            "\"Properties\" and "
            "then you can change your settings appropriately\r\rNOTE: Keep in mind that 15bit and 16bit are "
            "High-Color and 24bit and 32bit are True Color. True-Color is better that High-Color, but if you "
            "don't "
            "have a True-Color option, then High-Color is far better than what you currently have set for "
            "your "
            "video mode.",
            kWarning, kOK);
        // Leaves here so that the question below is asked only when there is a depth to change to.
        return;
    }
    if (Ask("Since you will be viewing photos, in order to view them in the highest quality it is suggested "
            "that "
            "you change your video settings to 15,16,24 or 32bit color mode. The larger the bits the better "
            "the "
            "quality. K7 - Tolvaro can change that for you now, or you can do it yourself.\r\rDo you wish K7 "
            "- "
            "Tolvaro to change your video color mode now?",
            kWarning, kYes | kCancel) == mrYes)
        SetDisplayColorBits(deepest);  // the result is not looked at
}

void WarnLowColorDepth(const TForm* form) {
    // The depth tested is that of the form's own screen, while the modes passed on come from the
    // primary screen.
    const int bits = GetScreenColorBits(form);
    if (bits >= 15) return;
    WarnLowColorDepthFor(bits, ListColorModes());
}

// True only when the user answers OK; Cancel, any other result or a missing prompt gives false.
bool ShowImageTooLargeError() {
    return Ask("ERROR: Image may be too LARGE in dimension for this operation. These images will appear as "
               "BLANK. "
               "Try exiting other programs or re-booting to see if that helps.\r\n\r\nNOTE: On older Windows "
               "Win95/98 it's possible that a RESTART will fix the problem. WinNT, Win2000, XP do NOT have "
               "this "
               "problem.",
               kError, kOK | kCancel) == mrOk;
}

// False is the user's wish not to see the message again this session. Nothing here remembers it,
// so the caller must keep that answer and stop calling.
bool ShowThumbnailError() {
    return Ask("Error in thumbnailing photo(s). Image may be too LARGE in dimension, OR image corrupted. "
               "These "
               "images will appear as BLANK in the Thumbnail list.\r\rNOTE: On older Windows Win95/98 it's "
               "possible "
               "that a RESTART will fix the problem. WinNT, Win2000, XP do NOT have this problem.\r\rSo, if "
               "you see "
               "thumbnails that are blank, and you expected images to appear, then these are the ones that "
               "simply "
               "couldn't be thumbnailed!\r\rPlease click CANCEL if you do NOT want to see this message "
               "anymore "
               "during this session.",
               kError, kOK | kCancel) == mrOk;
}

// Hands back the prompt that was installed before, so a caller can put its own in for a while and
// restore the old one afterwards.
StandardPrompt SetStandardPrompt(StandardPrompt prompt) {
    return std::exchange(Prompt(), std::move(prompt));
}

}  // namespace core
