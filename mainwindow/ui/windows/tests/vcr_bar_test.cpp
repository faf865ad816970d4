// The VCR button bar: scaling, button states, its actions on the show and the disabled look.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mainwindow/ui/windows/vcr_bar.h"
#include "platform/vcl/forms/messages.h"

namespace mainwindow {
namespace {

// Checks the button bar through a host that records each command as a word, so a test can compare
// the exact sequence of calls. The fixture puts the bar on a form, replaces the monitor width with
// a variable and clicks by calling the mouse handlers directly. Results are then read from button
// tags, bitmaps and the recorded words. Work the bar posts to itself runs only when a test
// delivers the posted messages.
struct RecordingHost : TVcrBarHost {
    std::vector<std::string> calls;
    void PlayShow() override { calls.push_back("play"); }
    void PauseShow() override { calls.push_back("pause"); }
    void BackOnePhoto() override { calls.push_back("back"); }
    void ForwardOnePhoto() override { calls.push_back("forward"); }
    void PopupToolsMenu() override { calls.push_back("tools"); }
    void EnablePlayControls(bool enabled) override { calls.push_back(enabled ? "enable" : "disable"); }
    void FocusFileList() override { calls.push_back("focus"); }
};

class VcrBar : public ::testing::Test {
protected:
    VcrBar() : main(nullptr) {
        main.SetBounds(0, 0, 900, 700);
        bar = new TFZarnell2(&main, &host);
        // Reads `monitor` at each call, so a test can change the width and then call Rescale to
        // see the effect.
        bar->MonitorWidth = [this] { return monitor; };
        bar->Rescale();
        // Drops whatever setting up reported, so the expected lists hold only the test's own
        // calls.
        host.calls.clear();
    }
    // The bar has to go first, while the form and host it was given still exist; members are
    // destroyed after this body.
    ~VcrBar() override { delete bar; }

    void Click(VcrButton b) {
        TImage* c = bar->Button(b);
        c->OnMouseDown(c, mbLeft, 0, 2, 2);
        c->OnMouseUp(c, mbLeft, 0, 2, 2);
    }
    // Compares three bytes per pixel, so both bitmaps must be 24-bit. Going row by row leaves any
    // padding at the row ends out of the comparison.
    static bool SameBitmap(TBitmap& a, TBitmap& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
        for (int y = 0; y < a.Height(); ++y)
            if (std::memcmp(a.ScanLine(y), b.ScanLine(y), std::size_t(a.Width()) * 3) != 0) return false;
        return true;
    }

    int monitor = 1280;
    TForm main;
    RecordingHost host;
    TFZarnell2* bar = nullptr;
};

TEST_F(VcrBar, SizeButtonStepsThroughTheThreeSizes) {
    monitor = 1600;
    bar->Rescale();
    EXPECT_EQ(bar->ImagePanel->Width(), 411);  // 329 × 1.25
    EXPECT_EQ(bar->Image2->Width(), 75);
    // Widths are rounded: 329 × 0.875 = 287.875 gives 288, 329 × 0.5 = 164.5 gives 164, and 329 ×
    // 1.25 = 411.25 gives 411.
    const int expected[] = {288, 164, 411};  // × 0.875, × 0.5, back to × 1.25
    for (int width : expected) {
        Click(VcrButton::Size);
        DeliverPostedMessages(bar);
        EXPECT_EQ(bar->ImagePanel->Width(), width);
    }
}

TEST_F(VcrBar, UnscaledBarCopiesTheStatePictures) {
    auto up = DrawVcrButton(VcrButton::Back, 0);
    EXPECT_TRUE(SameBitmap(bar->Image1->Picture().Bitmap(), *up));
    auto pressed = DrawVcrButton(VcrButton::Forward, 1);
    // There is no mouse-up, so the button is still held down when its picture is compared.
    bar->Image4->OnMouseDown(bar->Image4, mbLeft, 0, 1, 1);
    EXPECT_TRUE(SameBitmap(bar->Image4->Picture().Bitmap(), *pressed));
}

TEST_F(VcrBar, PressedPlayIgnoresHoverAndStopContinues) {
    Click(VcrButton::Play);
    EXPECT_EQ(bar->ButtonTag(VcrButton::Play), kVcrPressed);
    bar->Image2->OnMouseMove(bar->Image2, 0, 3, 3);
    EXPECT_EQ(bar->ButtonTag(VcrButton::Play), kVcrPressed);

    Click(VcrButton::Stop);  // pauses
    EXPECT_EQ(bar->ButtonTag(VcrButton::Stop), kVcrPressed);
    EXPECT_EQ(bar->ButtonTag(VcrButton::Play), kVcrUp);
    // Stop works as a toggle: its second press releases it and latches Play again, which reaches
    // the host as a second "play".
    Click(VcrButton::Stop);  // pressed again: continues
    EXPECT_EQ(bar->ButtonTag(VcrButton::Stop), kVcrUp);
    EXPECT_EQ(bar->ButtonTag(VcrButton::Play), kVcrPressed);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"play", "pause", "play"}));
}

TEST_F(VcrBar, ButtonsRunTheirCommands) {
    Click(VcrButton::Back);
    Click(VcrButton::Forward);
    Click(VcrButton::Tools);
    EXPECT_EQ(bar->ButtonTag(VcrButton::Back), kVcrUp);
    // Empties the queue before the focus message is posted, so "focus" is sure to come last in the
    // list.
    DeliverPostedMessages(bar);
    PostMessage(bar, WM_USER + 4);
    DeliverPostedMessages(bar);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"back", "forward", "tools", "focus"}));
}

TEST_F(VcrBar, DisabledButtonsAreGreyAndStaySoAfterRescale) {
    bar->Disable();
    EXPECT_FALSE(bar->PlayControlsEnabled());
    EXPECT_EQ(host.calls.back(), "disable");
    // The first pass sees the pictures as Disable left them, the second as Rescale redrew them.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        TBitmap& b = bar->Image1->Picture().Bitmap();
        ASSERT_FALSE(b.Empty());
        EXPECT_EQ(b.ScanLine(0)[0], 192);
        EXPECT_EQ(b.ScanLine(1)[3], 192);
        // The two grey samples lie where row + column is even (0 + 0 and 1 + 1). This one is row
        // 10, column 11, an odd sum of 21, where the grey must not cover the picture.
        EXPECT_NE(b.ScanLine(10)[3 * 11 + 1], 192);
        EXPECT_FALSE(bar->Image2->Enabled());
        bar->Rescale();
    }
    host.calls.clear();
    bar->Play();
    // Other calls may be recorded, but not "play" as the last; testing for empty first keeps
    // `back()` off an empty list.
    EXPECT_TRUE(host.calls.empty() || host.calls.back() != "play");
    bar->Enable();
    EXPECT_TRUE(bar->Image2->Enabled());
    EXPECT_EQ(host.calls.back(), "enable");
}

TEST_F(VcrBar, PlayButtonsHitTest) {
    main.Show();
    bar->Show();
    // Points are in the unscaled bar's client coordinates and are turned into screen coordinates
    // for the call. Stop and Tools are buttons too, yet count as outside.
    const struct {
        int x, y;
        bool over;
    } cases[] = {
        {34, 50, true},    // Back
        {100, 50, true},   // Play
        {230, 50, true},   // Forward
        {165, 50, false},  // Stop
        {296, 50, false},  // Tools
        {70, 50, false},   // on Play's left edge: not strictly inside
        {100, 10, false},  // the skin
    };
    for (const auto& c : cases) {
        // Packs both coordinates into one number for the failure message: (34, 50) reads 34050.
        SCOPED_TRACE(c.x * 1000 + c.y);
        EXPECT_EQ(bar->IsOverPlayButtons(bar->ClientToScreen(TPoint(c.x, c.y))), c.over);
    }
}

}  // namespace
}  // namespace mainwindow
