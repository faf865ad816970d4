// window_machinery_test.cpp — input to disabled and blocked windows: the message filter
// as a table, keys swallowed with and without a beep, clicks that bring modal windows back.
#include "core/ui/window_machinery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "core/ui/question_dialog.h"
#include "core/ui/snap_form.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace core {
namespace {

// Checks that keys and clicks aimed at disabled or modally blocked windows are dropped or
// redirected, and that an exception from a click handler ends in the question dialog. The filter
// tests need no window: they pass message values in and count beeps and activations through
// lambdas. The X11 test feeds raw event bytes to the parser in the same way. The fixture tests
// install the machinery and send QTest events to live forms, while the last test scripts the
// dialog's answer through a responder.
struct FilterCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool chainEnabled;
    bool swallowed;
    bool beeps;
};

// A beep is expected only in rows that are also swallowed, and not for navigation, modifier or
// lock keys. The '!' row is silent because its character code, 0x21, equals VK_PRIOR and the
// filter compares WM_CHAR values as key codes. Key-up differs by form: WM_KEYUP passes, while
// CN_KEYUP is swallowed.
const FilterCase kFilter[] = {
    {"letter key", WM_KEYDOWN, 'A', false, true, true},
    {"letter char", WM_CHAR, 'a', false, true, true},
    {"system key (Alt+F)", WM_SYSKEYDOWN, 'F', false, true, true},
    {"system char", WM_SYSCHAR, 'f', false, true, true},
    {"dead char", WM_DEADCHAR, 0xB4, false, true, false},
    {"left arrow", WM_KEYDOWN, VK_LEFT, false, true, false},
    {"page up", WM_KEYDOWN, VK_PRIOR, false, true, false},
    {"shift", WM_KEYDOWN, VK_SHIFT, false, true, false},
    {"caps lock", WM_KEYDOWN, VK_CAPITAL, false, true, false},
    {"num lock", WM_KEYDOWN, VK_NUMLOCK, false, true, false},
    {"right control", WM_KEYDOWN, VK_RCONTROL, false, true, false},
    {"'!' as a character is tested like a key code", WM_CHAR, '!', false, true, false},
    {"F1", WM_KEYDOWN, VK_F1, false, true, true},
    {"key up passes", WM_KEYUP, 'A', false, false, false},
    {"system key up passes", WM_SYSKEYUP, 'A', false, false, false},
    {"the key-up notification is swallowed", CN_KEYUP, 'A', false, true, false},
    {"key-down notification", CN_KEYDOWN, 'A', false, true, false},
    {"mouse move is not a key", WM_MOUSEMOVE, 0, false, false, false},
    {"enabled chain keeps the key", WM_KEYDOWN, 'A', true, false, false},
    {"enabled chain keeps the notification", CN_KEYDOWN, 'A', true, false, false},
};

TEST(DisabledWindowFilter, KeysOfDisabledWindowsBecomeNullMessages) {
    for (const auto& c : kFilter) {
        SCOPED_TRACE(c.name);
        int beeps = 0, activations = 0;
        DisabledWindowServices s;
        s.ChainEnabled = [&c] { return c.chainEnabled; };
        s.Beep = [&beeps] { ++beeps; };
        s.ActivateModal = [&activations] { ++activations; };
        UINT m = c.message;
        WPARAM w = c.wParam;
        // Nonzero on purpose of the check below: an lParam that started at 0 could not show that
        // swallowing clears it.
        LPARAM l = 0x1E0001;
        FilterDisabledWindowMessage(m, w, l, s);
        EXPECT_EQ(m == WM_NULL, c.swallowed);
        // Swallowing means all three parts are wiped: the message becomes WM_NULL and both
        // parameters 0. A message that passes must keep its number and wParam.
        if (c.swallowed) {
            EXPECT_EQ(w, 0u);
            EXPECT_EQ(l, 0);
        } else {
            EXPECT_EQ(m, c.message);
            EXPECT_EQ(w, c.wParam);
        }
        EXPECT_EQ(beeps, c.beeps ? 1 : 0);
        // Keys must not bring modal windows forward; that is reserved for the button presses of
        // the next test.
        EXPECT_EQ(activations, 0);
    }
}

TEST(DisabledWindowFilter, ButtonPressOnADisabledWindowActivatesTheModalWindows) {
    // One row is one WM_SETCURSOR: the hit-test code and the mouse message that caused it.
    // Activation needs both HTERROR and a press or double click, so a move, a release or a hit on
    // the client area leaves the count at 0.
    struct Case {
        int hit;
        UINT cause;
        bool activates;
    } cases[] = {
        {HTERROR, WM_LBUTTONDOWN, true}, {HTERROR, WM_RBUTTONDBLCLK, true},
        {HTERROR, WM_MBUTTONDOWN, true}, {HTERROR, WM_MOUSEMOVE, false},
        {HTERROR, WM_LBUTTONUP, false},  {1 /* client */, WM_LBUTTONDOWN, false},
    };
    for (const auto& c : cases) {
        int activations = 0;
        DisabledWindowServices s;
        s.ChainEnabled = [] { return false; };
        s.ActivateModal = [&activations] { ++activations; };
        UINT m = WM_SETCURSOR;
        WPARAM w = 0;
        // WM_SETCURSOR carries the hit code in the low word and the causing message in the high
        // word. HTERROR is -2, so it is cut to 16 bits first; otherwise its sign bits would
        // overwrite the cause. With WM_LBUTTONDOWN (0x0201) the result is 0x0201FFFE.
        LPARAM l = static_cast<LPARAM>((static_cast<std::uint32_t>(c.cause) << 16) |
                                       static_cast<std::uint16_t>(c.hit));
        FilterDisabledWindowMessage(m, w, l, s);
        EXPECT_EQ(m, WM_SETCURSOR);  // the message itself goes on
        EXPECT_EQ(activations, c.activates ? 1 : 0) << c.hit << " " << c.cause;
    }
}

TEST(BlockedWindowX11, ReadsKeyAndButtonPressesFromEventBytes) {
    std::uint8_t key[32] = {2, 38};  // KeyPress of the 'a' key
    // The window id sits in bytes 12 to 15, lowest byte first: 34 12 60 00 reads as 0x00601234.
    key[12] = 0x34, key[13] = 0x12, key[14] = 0x60, key[15] = 0x00;
    X11Input in = ParseX11InputEvent(key, sizeof key);
    EXPECT_EQ(in.kind, X11Input::KeyPress);
    EXPECT_EQ(in.keycode, 38);
    EXPECT_EQ(in.window, 0x601234u);
    // The top bit of the type byte marks a sent event, so the parser has to mask it off: 0x82
    // becomes 2 again.
    key[0] = 2 | 0x80;  // sent by another client: still a key press
    EXPECT_EQ(ParseX11InputEvent(key, sizeof key).kind, X11Input::KeyPress);

    std::uint8_t button[32] = {4, 1};
    button[12] = 7;
    in = ParseX11InputEvent(button, sizeof button);
    EXPECT_EQ(in.kind, X11Input::ButtonPress);
    EXPECT_EQ(in.window, 7u);

    // Extension events share type 35, so the parser must look further: the real event kind is at
    // byte 8 and the window id starts at byte 24, not at 12 as in core events.
    std::uint8_t xi[32] = {35, 131};
    xi[8] = 4;  // XI_ButtonPress
    xi[24] = 0x99;
    in = ParseX11InputEvent(xi, sizeof xi);
    EXPECT_EQ(in.kind, X11Input::ButtonPress);
    EXPECT_EQ(in.window, 0x99u);
    xi[8] = 6;  // XI_Motion
    EXPECT_EQ(ParseX11InputEvent(xi, sizeof xi).kind, X11Input::None);

    std::uint8_t release[32] = {3, 38};  // KeyRelease
    EXPECT_EQ(ParseX11InputEvent(release, sizeof release).kind, X11Input::None);
    // Sixteen bytes would still hold the whole window id, yet the parser rejects the event by its
    // length instead of reading a partial one.
    EXPECT_EQ(ParseX11InputEvent(key, 16).kind, X11Input::None);  // too short

    EXPECT_TRUE(IsSilentX11Keycode(50));   // Shift
    EXPECT_TRUE(IsSilentX11Keycode(113));  // Left
    EXPECT_FALSE(IsSilentX11Keycode(38));  // a
    EXPECT_FALSE(IsSilentX11Keycode(36));  // Return
}

class DisabledWindows : public testing::Test {
protected:
    void SetUp() override {
        InstallWindowMachinery();
        SetDisabledKeyBeep([this] { ++beeps; });
    }
    // The beep callback captures this fixture object, which is gone after the test, so it must be
    // removed here or a later beep would write to a dead counter.
    void TearDown() override { SetDisabledKeyBeep(nullptr); }
    int beeps = 0;
};

TEST_F(DisabledWindows, TypingIntoADisabledToolWindowBeepsAndChangesNothing) {
    TSnapForm tool(nullptr);
    auto* edit = NewControl<TEdit>(&tool, &tool, "Edit1", 8, 8, 120, 21);
    tool.Show();
    edit->SetFocus();
    tool.SetEnabled(false);
    // The key goes straight to the inner Qt edit, so neither focus nor the edit's own state stops
    // it; only the installed machinery can.
    QTest::keyClick(edit->QtEdit(), Qt::Key_X);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(beeps, 1);
    QTest::keyClick(edit->QtEdit(), Qt::Key_Left);
    QTest::keyClick(edit->QtEdit(), Qt::Key_Shift);
    // Still 1: the arrow and Shift were swallowed silently, matching the silent rows of the filter
    // table.
    EXPECT_EQ(beeps, 1);
    tool.SetEnabled(true);
    QTest::keyClick(edit->QtEdit(), Qt::Key_X);
    EXPECT_EQ(edit->Text(), "x");
    EXPECT_EQ(beeps, 1);
}

TEST_F(DisabledWindows, AKeyInAnEnabledControlOfADisabledParentIsSwallowed) {
    TSnapForm tool(nullptr);
    auto* panel = NewControl<TPanel>(&tool, &tool, "Panel1", 0, 0, 200, 100);
    auto* edit = NewControl<TEdit>(&tool, panel, "Edit1", 8, 8, 120, 21);
    tool.Show();
    panel->SetEnabled(false);
    // Enabled() reports the control's own flag, while the chain check also takes the parents into
    // account. The edit is therefore enabled by itself but gets no keys, because its panel is
    // disabled.
    EXPECT_TRUE(edit->Enabled());
    EXPECT_FALSE(IsWindowChainEnabled(edit));
    QTest::keyClick(edit->QtEdit(), Qt::Key_Q);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(beeps, 1);
}

TEST_F(DisabledWindows, AModalFormBlocksTheOthersAndAClickBringsItBack) {
    TSnapForm tool(nullptr);
    tool.Show();
    TSnapForm modal(nullptr);
    EXPECT_FALSE(IsWindowBlockedByModal(&tool));
    // BeginModal returns at once here instead of running a loop until the form closes, so the
    // blocked state can be examined up to EndModal.
    modal.BeginModal();
    EXPECT_TRUE(IsWindowBlockedByModal(&tool));
    EXPECT_FALSE(IsWindowBlockedByModal(&modal));
    // The tool window's own flag was not touched; the modal block alone makes it count as
    // disabled.
    EXPECT_FALSE(IsWindowEnabledNow(&tool));
    EXPECT_FALSE(IsWindowChainEnabled(&tool));

    const auto activated = ActivateModalForms();
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], &modal);

    // A click on the blocked window activates the modal one.
    tool.activateWindow();
    QTest::mouseClick(&tool, Qt::LeftButton, {}, QPoint(5, 5));
    // Activation arrives through events, so the loop has to run briefly before the active window
    // is compared.
    QTest::qWait(10);
    EXPECT_EQ(QApplication::activeWindow(), &modal);
    modal.EndModal();
    EXPECT_TRUE(IsWindowEnabledNow(&tool));
    EXPECT_TRUE(ActivateModalForms().empty());
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// An exception that leaves a click handler of a program window reaches the program's standard
// error box (the question dialog) with what the user was doing, and the window goes on.
TEST(StandardErrorBox, AnExceptionOfAClickHandlerShowsTheQuestionDialog) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    TSnapForm form(nullptr);  // the first window installs the box
    form.SetCaption("Search Duplicates Wizard");
    form.SetBounds(60, 60, 300, 200);
    auto* button = NewControl<TButton>(&form, &form, "BSelected", 10, 10, 120, 30);
    button->SetCaption("Custom Folder");
    int clicks = 0;
    button->OnClick = [&](TObject*) {
        // Only the first click throws. The second one, after the dialog, then shows that the
        // handler is still called.
        if (++clicks == 1) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    };
    std::string caption, shortText, longText;
    // The callback copies the texts while the dialog exists, since they are compared only after it
    // has been answered. The cast to a reference throws if another form type turns up.
    responder.Answer("TMultiAskMenu", 1, [&](TForm& f) {
        auto& box = dynamic_cast<TMultiAskMenu&>(f);
        caption = box.Caption();
        shortText = box.MAskShort->Caption();
        longText = box.MAsk->Caption();
    });
    form.Show();
    // The click is sent to the form's native window, so the button's centre is first converted to
    // form coordinates.
    const QPoint at = button->mapTo(&form, button->rect().center());
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, at);
    // Pending() falls to 0 once the scripted answer has been used; the wait gives up after 5
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return responder.Pending() == 0; }, 5000));
    EXPECT_EQ(caption, "ERROR...");
    EXPECT_EQ(shortText, "Cannot focus a disabled or invisible window");
    EXPECT_NE(longText.find("clicking \"Custom Folder\" in \"Search Duplicates Wizard\""), std::string::npos)
        << longText;
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(clicks, 2);
    form.Hide();
}

}  // namespace
}  // namespace core
