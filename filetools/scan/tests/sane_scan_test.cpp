// sane_scan_test.cpp — pages of SANE's "test" device read here and by scanimage with the same
// mode, depth and resolution, pixel for pixel; three-pass colour; frames that cannot be a picture.
#include <gtest/gtest.h>

#include <algorithm>

#include <cctype>
#include <string>
#include <vector>

#include "filetools/scan/sane_scan.h"
#include "filetools/scan/tests/sane_test_config.h"

using namespace filetools;
using testing_support::PnmPage;

namespace {

// Compares this program's SANE reading with scanimage's, using the command-line tool as an
// independent reference for the same device and options. Reference runs the tool and parses its
// PNM output, while Scanned goes through session, device, frames and bitmap in that order. The
// `sane` member is constructed before SetUp and any test body, so SANE_CONFIG_DIR is set before
// the first session starts. The last test needs no device: it hands made-up frames straight to
// FramesToBitmap.
struct Scan : ::testing::Test {
    testing_support::SaneTestConfig sane;
    void SetUp() override {
        if (!testing_support::ToolAvailable("scanimage")) GTEST_SKIP() << "scanimage missing (sane-utils)";
    }
    // scanimage's page with the same options.
    static PnmPage Reference(const std::vector<std::pair<std::string, std::string>>& options) {
        std::vector<std::string> args{"-d", "test", "--format=pnm"};
        // {"mode", "Gray"} becomes --mode=Gray. A value with a blank, such as "Color pattern",
        // stays in one piece because it is a single element of `args`.
        for (const auto& [name, value] : options) args.push_back("--" + name + "=" + value);
        const auto r = testing_support::RunTool("scanimage", args);
        PnmPage page;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(testing_support::ParsePnm(r.out, page));
        return page;
    }
    static TBitmap& Scanned(const std::vector<std::pair<std::string, std::string>>& options,
                            TBitmap& bitmap) {
        // Declared before the device so that it is destroyed after it: SANE handles are valid only
        // while the library is initialised.
        TSaneSession session;
        EXPECT_TRUE(session.Ready());
        TSaneDevice device("test:0");
        EXPECT_TRUE(device.Open());
        // Applied in list order, since setting one SANE option can change which others are active
        // and what they accept.
        for (const auto& [name, value] : options) EXPECT_TRUE(device.SetOption(name, value)) << name;
        // A page may arrive as several frames: three-pass colour gives red, green and blue
        // separately, and FramesToBitmap joins them.
        std::vector<TScanFrame> frames;
        std::string error;
        EXPECT_EQ(device.ReadPage(frames, error), TScanOutcome::Done) << error;
        EXPECT_TRUE(FramesToBitmap(frames, bitmap, error)) << error;
        return bitmap;
    }
};

TEST_F(Scan, SessionListsTheTestDevices) {
    TSaneSession session;
    ASSERT_TRUE(session.Ready());
    const auto devices = session.Devices();
    ASSERT_FALSE(devices.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(devices.front().name.rfind("test:", 0), 0u);
}

TEST_F(Scan, PagesEqualScanimageInEveryMode) {
    struct Case {
        const char* mode;
        const char* depth;
        // Null leaves the option unset.
        const char* threePass;
    };
    const Case cases[] = {{"Gray", "8", nullptr},  {"Gray", "16", nullptr},  {"Gray", "1", nullptr},
                          {"Color", "8", nullptr}, {"Color", "16", nullptr}, {"Color", "8", "yes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.depth + (c.threePass ? " three-pass" : ""));
        std::vector<std::pair<std::string, std::string>> options{
            {"mode", c.mode}, {"depth", c.depth}, {"resolution", "40"}, {"test-picture", "Color pattern"}};
        // Added last, so the colour mode is already set when the device is asked for three passes.
        if (c.threePass) options.push_back({"three-pass", c.threePass});
        const PnmPage ref = Reference(options);
        TBitmap bitmap;
        Scanned(options, bitmap);
        // Fatal on a mismatch, because the loops below take their bounds from `ref` and read the
        // bitmap with them.
        ASSERT_EQ(bitmap.Width(), ref.width);
        ASSERT_EQ(bitmap.Height(), ref.height);
        // Counted and checked once, so a bad page gives one message and not one for each pixel.
        int differences = 0;
        for (int y = 0; y < ref.height; ++y) {
            for (int x = 0; x < ref.width; ++x) {
                // With width 10 and 3 channels, pixel (2, 1) starts at (1 * 10 + 2) * 3 = 36.
                const std::size_t i = (std::size_t(y) * ref.width + x) * ref.channels;
                const TColor got = bitmap.PixelColor(x, y);
                // TColor holds red in the lowest byte, so 0x0000FF is pure red.
                const int r = got & 0xFF, g = (got >> 8) & 0xFF, b = (got >> 16) & 0xFF;
                int er, eg, eb;
                // In a 1-bit PNM a set bit is black, hence 1 becomes 0 and 0 becomes 255.
                if (ref.maxValue == 1) {
                    er = eg = eb = ref.samples[i] ? 0 : 255;
                } else {
                    // 16-bit samples are compared by their high byte: 0xABCD >> 8 is 0xAB.
                    const int shift = ref.maxValue > 255 ? 8 : 0;
                    er = ref.samples[i] >> shift;
                    // For a grey page the offset is 0, so green and blue are held against the same
                    // sample as red.
                    eg = ref.samples[i + (ref.channels == 3 ? 1 : 0)] >> shift;
                    eb = ref.samples[i + (ref.channels == 3 ? 2 : 0)] >> shift;
                }
                if (r != er || g != eg || b != eb) ++differences;
            }
        }
        EXPECT_EQ(differences, 0);
        // The 16-bit cases expect the same formats as the 8-bit ones, as the bitmap keeps 8 bits a
        // channel.
        const TPixelFormat expected = std::string(c.mode) == "Color" ? pf24bit
                                      : std::string(c.depth) == "1"  ? pf1bit
                                                                     : pf8bit;
        EXPECT_EQ(bitmap.PixelFormat(), expected);
    }
}

// The options the settings window offers, as the test device describes them, and the values
// offered where the device's own does not fit.
TEST_F(Scan, TheDeviceDescribesTheOptionsOfAScan) {
    TSaneSession session;
    ASSERT_TRUE(session.Ready());
    TSaneDevice device("test:0");
    ASSERT_TRUE(device.Open());
    const auto options = device.DescribeOptions(ScanSettingNames());
    std::vector<std::string> names;
    for (const auto& o : options) names.push_back(o.name);
    // The whole list is compared, so the order counts too; the settings window lays out its rows
    // in it.
    EXPECT_EQ(names,
              (std::vector<std::string>{"source", "mode", "resolution", "tl-x", "tl-y", "br-x", "br-y"}));
    for (const auto& o : options) {
        SCOPED_TRACE(o.name);
        if (o.name == "mode") {
            EXPECT_NE(std::find(o.choices.begin(), o.choices.end(), "Color"), o.choices.end());
            EXPECT_TRUE(ScanValueFits(o, "Color"));
            EXPECT_FALSE(ScanValueFits(o, "Sepia"));
        }
        if (o.name == "resolution") {
            EXPECT_EQ(o.unit, "dpi");
            EXPECT_TRUE(ScanValueFits(o, "300"));
            // Two different refusals: 99999 is a number outside the range, "abc" is no number.
            EXPECT_FALSE(ScanValueFits(o, "99999"));
            EXPECT_FALSE(ScanValueFits(o, "abc"));
            EXPECT_EQ(ScanValueToOffer(o, o.value), ScanValueFits(o, o.value) ? o.value : "300");
        }
        if (o.name == "br-x") {
            EXPECT_EQ(o.unit, "mm");
            EXPECT_TRUE(ScanValueFits(o, "12.5"));
            // A value far above the range is brought down to its upper end, not replaced by the
            // device's own.
            EXPECT_EQ(ScanValueToOffer(o, "100000"), ScanNumberText(o.max));
        }
    }
}

TEST(ScanFrames, RefuseFramesThatAreNoPicture) {
    TBitmap bitmap;
    std::string error;
    EXPECT_FALSE(FramesToBitmap({}, bitmap, error));
    TScanFrame shortFrame;
    shortFrame.pixelsPerLine = 10;
    shortFrame.lines = 10;
    shortFrame.bytesPerLine = 10;
    shortFrame.data.resize(50);  // half a page
    EXPECT_FALSE(FramesToBitmap({shortFrame}, bitmap, error));
    TScanFrame red = shortFrame;
    red.format = TScanFrame::Red;
    // 10 lines of 10 bytes make 100, so this frame is complete and only the other two colours are
    // lacking.
    red.data.resize(100);
    EXPECT_FALSE(FramesToBitmap({red}, bitmap, error));  // green and blue missing
    TScanFrame huge = shortFrame;
    // 2^20 by 2^20 is 2^40 pixels, more than a 32-bit count holds, while the copied frame still
    // claims 10 bytes a line and carries 50 in all.
    huge.pixelsPerLine = 1 << 20;
    huge.lines = 1 << 20;
    EXPECT_FALSE(FramesToBitmap({huge}, bitmap, error));
}

}  // namespace
