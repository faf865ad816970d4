// display_metrics_test.cpp — monitor metrics on one and two monitors, the colour-depth advice
// and the standard messages.
#include "core/desktop/display_metrics.h"

#include <gtest/gtest.h>

#include "platform/vcl/forms/forms.h"

namespace {

// Checks monitor sizes, the widest monitor, the colour-depth advice and the message helpers
// without showing a dialog. The monitor tests mostly pass in their own lists of areas. The message
// tests install a PromptRecorder, which replaces the shared prompt, stores each question as an
// Asked and returns a fixed answer. A recorder must stay alive during the calls it captures, and
// its destructor puts the earlier prompt back.
struct Asked {
    std::string text;
    std::uint8_t type = 0;
    std::uint16_t buttons = 0;
};

// Records every message and answers with `answer`.
class PromptRecorder {
public:
    explicit PromptRecorder(int answer) {
        // The lambda captures this, so the recorder must not be moved or destroyed while its
        // prompt is installed.
        previous_ =
            core::SetStandardPrompt([this, answer](const std::string& t, std::uint8_t type, std::uint16_t b) {
                asked.push_back({t, type, b});
                return answer;
            });
    }
    ~PromptRecorder() { core::SetStandardPrompt(previous_); }
    std::vector<Asked> asked;

private:
    core::StandardPrompt previous_;
};

}  // namespace

TEST(MonitorMetrics, SecondaryMonitorsGiveTheirFullSizeThePrimaryItsWorkArea) {
    const std::vector<core::MonitorArea> monitors = {
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},         // a panel at the bottom
        {{1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}},  // a secondary with a panel of its own
    };
    EXPECT_EQ(core::WorkAreaHeightOn(monitors, 0, false), 1040);
    EXPECT_EQ(core::WorkAreaHeightOn(monitors, 0, true), 1080);
    // The work area here is 1024 - 30 = 994 high, yet the full 1024 is expected even with the flag
    // off.
    EXPECT_EQ(core::WorkAreaHeightOn(monitors, 1, false), 1024);
    EXPECT_EQ(core::WorkAreaWidthOn(monitors, 1, false), 1280);
    EXPECT_EQ(core::WorkAreaHeightOn({{{0, 0, 800, 600}, {}}}, 0, false), 600);  // no work area known
}

TEST(MonitorMetrics, TheFirstOfEquallyWideMonitorsIsTheWidest) {
    EXPECT_EQ(core::WidestMonitorIndexOf({}), 0);
    // Both are 1280 wide (2560 - 1280), so the first wins; the greater height of the second does
    // not count.
    EXPECT_EQ(core::WidestMonitorIndexOf({{{0, 0, 1280, 1024}, {}}, {{1280, 0, 2560, 1440}, {}}}), 0);
    // Here the second is 3200 - 1280 = 1920 wide and wins.
    EXPECT_EQ(core::WidestMonitorIndexOf({{{0, 0, 1280, 1024}, {}}, {{1280, 0, 3200, 1080}, {}}}), 1);
    // Asks the real screen setup, so just a lower bound can be checked.
    EXPECT_GE(core::WidestMonitorIndex(), 0);
}

TEST(ColorDepth, LowDepthIsOfferedTheDeepestModeOrWarned) {
    // The largest depth wins, not the last entry: 24 follows 32 in the list.
    EXPECT_EQ(core::DeepestOfferedColorBits({{8, 0}, {16, 1}, {32, 2}, {24, 3}}), 32);
    // Zero means that no listed mode is worth offering.
    EXPECT_EQ(core::DeepestOfferedColorBits({{8, 0}, {4, 1}}), 0);
    {
        PromptRecorder prompt(mrYes);
        core::WarnLowColorDepthFor(8, {{8, 0}, {16, 1}, {32, 2}});
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].buttons, 1 | 8);  // Yes and Cancel
        EXPECT_NE(prompt.asked[0].text.find("Do you wish K7 - Tolvaro to change your video color mode now?"),
                  std::string::npos);
    }
    {
        PromptRecorder prompt(mrOk);
        core::WarnLowColorDepthFor(8, {{8, 0}, {4, 1}});
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].buttons, 4);  // OK only
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(prompt.asked[0].text.rfind("Your VIDEO SETTINGS are not set", 0), 0u);
    }
    PromptRecorder none(mrOk);
    core::WarnLowColorDepthFor(24, {});
    EXPECT_TRUE(none.asked.empty());
}

TEST(StandardMessages, AnswerTrueOnlyForOK) {
    {
        PromptRecorder prompt(mrOk);
        EXPECT_TRUE(core::ShowImageTooLargeError());
        EXPECT_TRUE(core::ShowThumbnailError());
        ASSERT_EQ(prompt.asked.size(), 2u);
        EXPECT_EQ(prompt.asked[0].type, 1);  // error
        EXPECT_NE(
            prompt.asked[0].text.find("this operation. These images will appear as BLANK. Try exiting other "
                                      "programs or re-booting to see if that helps.\r\n\r\nNOTE:"),
            std::string::npos);
        EXPECT_NE(prompt.asked[1].text.find("Thumbnail list.\r\rNOTE:"), std::string::npos);
    }
    PromptRecorder cancel(mrCancel);
    EXPECT_FALSE(core::ShowImageTooLargeError());
    EXPECT_FALSE(core::ShowThumbnailError());
}
