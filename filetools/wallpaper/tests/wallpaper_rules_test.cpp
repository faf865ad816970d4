// wallpaper_rules_test.cpp — what each style offers, the composition over the window's cases,
// the screen preview, and the desktop's setting read back with gsettings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "filetools/wallpaper/desktop_wallpaper.h"
#include "filetools/wallpaper/wallpaper_rules.h"
#include "platform/vcl/graphics/canvas.h"
#include "tests/harness/fixtures.h"

using namespace filetools;
using S = TWallPaperStyle;

namespace {

// Checks the wallpaper rules on small pictures, then the commands and settings that hand a
// wallpaper to the desktop. The rule tests follow one path: ChooseWallPaperStyle gives the boxes,
// PlanWallPaper turns them into a target size, and the composed bitmaps are judged by their sizes
// and single pixels. The GNOME test runs the real gsettings tool on a private key file and is
// skipped where the tool is missing; the other desktop tests compare plain values.
constexpr TWallPaperSize kScreen{1024, 768};

void Solid(TBitmap& b, int w, int h, TColor colour) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    b.Canvas().Brush().SetColor(colour);
    b.Canvas().FillRect(TRect(0, 0, w, h));
}

// Resampling may leave a channel a step off.
bool Near(TColor a, TColor b) {
    // Each shift picks one 8-bit channel, and the byte above them is ignored. A difference of 2
    // passes and 3 fails: 255 against 253 is near, 255 against 252 is not.
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
    return true;
}

// Centred pictures are measured against their fitted size, stretched ones against the screen
// itself. The stretched 2000x100 picture is wider than 1024 but lower than 768, and the low side
// is enough to offer digital zoom.
TEST(WallPaperStyle, OffersResizingByStyleAndSize) {
    struct Case {
        const char* what;
        S style;
        TWallPaperSize picture;
        bool resize, resizeEnabled, digital, digitalEnabled, aspect, aspectEnabled;
    };
    const Case cases[] = {
        {"small centred", S::Center, {800, 600}, true, true, true, true, true, false},
        {"large centred", S::Center, {2048, 1536}, true, true, false, false, true, false},
        {"fitting centred", S::Center, {1024, 768}, false, false, false, false, true, false},
        {"tiled", S::Tile, {100, 100}, false, false, false, false, true, false},
        {"small stretched", S::Stretch, {800, 600}, true, false, true, true, true, true},
        {"wide stretched", S::Stretch, {2000, 100}, true, false, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TWallPaperChecks k = ChooseWallPaperStyle(c.style, {}, c.picture, kScreen);
        EXPECT_EQ(k.resize, c.resize);
        EXPECT_EQ(k.resizeEnabled, c.resizeEnabled);
        EXPECT_EQ(k.digital, c.digital);
        EXPECT_EQ(k.digitalEnabled, c.digitalEnabled);
        EXPECT_EQ(k.aspect, c.aspect);
        EXPECT_EQ(k.aspectEnabled, c.aspectEnabled);
    }
    TWallPaperChecks k = ChooseWallPaperStyle(S::Center, {}, {800, 600}, kScreen);
    k.resize = false;
    WallPaperResizeClicked(k);
    EXPECT_FALSE(k.digitalEnabled);
    k.resize = true;
    WallPaperResizeClicked(k);
    EXPECT_TRUE(k.digitalEnabled);
}

// On the 1024x768 screen 800x600 grows by 1.28 to fill it, 2048x1024 is halved to 1024x512, and
// 800x200 with its aspect kept becomes 1024x256. Only that last one is centred on a full screen.
TEST(WallPaperPlan, SizesAndCentresAsTheBoxesSay) {
    struct Case {
        const char* what;
        S style;
        TWallPaperSize picture;
        bool aspect;
        bool centring, reed;
        TWallPaperSize target;
    };
    const Case cases[] = {
        {"small centred grows with the Reed filter", S::Center, {800, 600}, true, false, true, {1024, 768}},
        {"large centred shrinks smoothly", S::Center, {2048, 1024}, true, false, false, {1024, 512}},
        {"stretched without aspect fills the screen",
         S::Stretch,
         {800, 200},
         false,
         false,
         true,
         {1024, 768}},
        {"stretched with aspect is centred", S::Stretch, {800, 200}, true, true, true, {1024, 256}},
        {"tiled never resizes", S::Tile, {100, 50}, true, false, false, {100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TWallPaperChecks k = ChooseWallPaperStyle(c.style, {}, c.picture, kScreen);
        // The aspect box is set after the style is chosen, because choosing any style ticks it and
        // would undo a cleared one.
        k.aspect = c.aspect;
        const TWallPaperPlan p = PlanWallPaper(c.style, k, c.picture, kScreen);
        EXPECT_EQ(p.centring, c.centring);
        EXPECT_EQ(p.reed, c.reed);
        EXPECT_EQ(p.target.width, c.target.width);
        EXPECT_EQ(p.target.height, c.target.height);
    }
}

TEST(WallPaperCompose, GrowsCentresAndReduces) {
    TPicture picture;
    TBitmap red;
    Solid(red, 80, 20, RGB(255, 0, 0));
    picture.Assign(&red);
    const TWallPaperSize screen{200, 100};

    TWallPaperChecks k = ChooseWallPaperStyle(S::Center, {}, {80, 20}, screen);
    TBitmap a;
    ASSERT_TRUE(ComposeWallPaper(picture, S::Center, k, screen, RGB(0, 0, 255), a));
    EXPECT_EQ(a.Width(), 200);
    EXPECT_EQ(a.Height(), 50);

    // Stretched, aspect kept: the fitted picture on the desktop colour.
    k = ChooseWallPaperStyle(S::Stretch, {}, {80, 20}, screen);
    ASSERT_TRUE(ComposeWallPaper(picture, S::Stretch, k, screen, RGB(0, 0, 255), a));
    ASSERT_EQ(a.Width(), 200);
    ASSERT_EQ(a.Height(), 100);
    // The 80x20 picture fits the 200x100 screen as 200x50, so it starts at row (100 - 50) / 2 = 25
    // and ends at row 74. Row 5 is therefore desktop blue and row 50 picture red.
    EXPECT_TRUE(Near(a.PixelColor(100, 5), RGB(0, 0, 255)));
    EXPECT_TRUE(Near(a.PixelColor(100, 50), RGB(255, 0, 0)));

    k.aspect = false;
    ASSERT_TRUE(ComposeWallPaper(picture, S::Stretch, k, screen, RGB(0, 0, 255), a));
    EXPECT_TRUE(Near(a.PixelColor(100, 5), RGB(255, 0, 0)));

    k.reduce256 = true;
    ASSERT_TRUE(ComposeWallPaper(picture, S::Stretch, k, screen, RGB(0, 0, 255), a));
    EXPECT_EQ(a.PixelFormat(), pf8bit);
}

// The one red pixel marks the top-left corner of every copy. A 30x20 tile on 100x50 starts copies
// at x 0, 30, 60, 90 and y 0, 20, 40, so (90, 40) is red again although that copy is cut off by
// the screen edge.
TEST(WallPaperPreview, TilesFromTheTopLeftAndCentres) {
    TBitmap tile;
    Solid(tile, 30, 20, RGB(0, 255, 0));
    tile.SetPixelColor(0, 0, RGB(255, 0, 0));
    TBitmap s;
    ComposeScreenPreview(tile, S::Tile, {100, 50}, RGB(0, 0, 0), s);
    ASSERT_EQ(s.Width(), 100);
    EXPECT_EQ(s.PixelColor(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(s.PixelColor(90, 40), RGB(255, 0, 0));
    EXPECT_EQ(s.PixelColor(99, 49), RGB(0, 255, 0));

    ComposeScreenPreview(tile, S::Center, {100, 50}, RGB(1, 2, 3), s);
    EXPECT_EQ(s.PixelColor(0, 0), RGB(1, 2, 3));
    // The centred copy starts at ((100 - 30) / 2, (50 - 20) / 2) = (35, 15), where the red corner
    // must be.
    EXPECT_EQ(s.PixelColor(35, 15), RGB(255, 0, 0));
}

TEST(DesktopWallPaper, KnowsTheDesktopsAndTheirColours) {
    struct Case {
        const char* value;
        TDesktopKind kind;
    };
    const Case kinds[] = {{"GNOME", TDesktopKind::Gnome},      {"ubuntu:GNOME", TDesktopKind::Gnome},
                          {"X-Cinnamon", TDesktopKind::Gnome}, {"Budgie:GNOME", TDesktopKind::Gnome},
                          {"Unity", TDesktopKind::Gnome},      {"MATE", TDesktopKind::Mate},
                          {"KDE", TDesktopKind::Kde},          {"XFCE", TDesktopKind::Xfce},
                          {"sway", TDesktopKind::Other},       {"", TDesktopKind::Other}};
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DesktopKindOf(c.value), c.kind);
    }
    struct Colour {
        const char* text;
        TColor colour;
    };
    // The texts keep the quotes gsettings prints and, in the first row, its line end. The pairs
    // 02, 3c and 88 give 2, 60 and 136, while the short '#fff' doubles each digit.
    const Colour colours[] = {{"'#023c88'\n", RGB(2, 60, 136)},
                              {"'#fff'", RGB(255, 255, 255)},
                              {"'rgb(1,2,3)'", RGB(1, 2, 3)},
                              {"'#zz0000'", RGB(0, 0, 0)},
                              {"", RGB(0, 0, 0)}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDesktopColourText(c.text), c.colour);
    }
}

// gsettings writing to a key file in a private configuration folder.
class KeyfileSettings {
public:
    // Both variables must be set before gsettings is started, since the tool inherits them: one
    // selects the key file store, the other the folder it lives in.
    KeyfileSettings() {
        Set("GSETTINGS_BACKEND", "keyfile");
        Set("XDG_CONFIG_HOME", dir.Path());
    }
    ~KeyfileSettings() {
        Restore("GSETTINGS_BACKEND", backend_);
        Restore("XDG_CONFIG_HOME", config_);
    }
    // gsettings prints strings in GVariant text form, so the result keeps its single quotes and
    // expected values have to include them. Only the line ends are stripped.
    std::string Get(const char* schema, const char* key) const {
        auto r = testing_support::RunTool("gsettings", {"get", schema, key});
        while (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
        return r.out;
    }
    testing_support::TempDir dir;

private:
    // Any name other than GSETTINGS_BACKEND is remembered in config_, so a third variable would
    // need a field of its own. One that was not set is kept as nullopt, and Restore then removes
    // it.
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        (std::string(name) == "GSETTINGS_BACKEND" ? backend_ : config_) =
            old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv(name, value.c_str(), 1);
    }
    static void Restore(const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::optional<std::string> backend_, config_;
};

TEST(DesktopWallPaper, GnomeSettingReadsBackWithGsettings) {
    if (!testing_support::ToolAvailable("gsettings")) GTEST_SKIP() << "gsettings missing";
    KeyfileSettings settings;
    const std::string path = settings.dir.Write("my data/Tolvaro_WallPaper.BMP", "BM");
    const auto applied = SetDesktopWallPaper(path, S::Stretch, TDesktopKind::Gnome);
    ASSERT_EQ(applied.outcome, TDesktopApplyResult::Applied) << applied.detail;
    // The setting holds a URI, so the space in "my data" must come back as %20. The parts are
    // joined without a separator, which counts on Path() ending in a slash.
    const std::string uri = "'file://" + settings.dir.Path() + "my%20data/Tolvaro_WallPaper.BMP'";
    EXPECT_EQ(settings.Get("org.gnome.desktop.background", "picture-uri"), uri);
    EXPECT_EQ(settings.Get("org.gnome.desktop.background", "picture-options"), "'stretched'");
    // Applied again with the same name: still set (the key was cleared and set again).
    ASSERT_EQ(SetDesktopWallPaper(path, S::Tile, TDesktopKind::Gnome).outcome, TDesktopApplyResult::Applied);
    EXPECT_EQ(settings.Get("org.gnome.desktop.background", "picture-uri"), uri);
    EXPECT_EQ(settings.Get("org.gnome.desktop.background", "picture-options"), "'wallpaper'");

    testing_support::RunTool("gsettings",
                             {"set", "org.gnome.desktop.background", "primary-color", "#102030"});
    // The pairs 10, 20 and 30 are hexadecimal, hence 16, 32 and 48. The same stored colour must
    // not leak into the KDE answer, which stays black.
    EXPECT_EQ(ReadDesktopColour(TDesktopKind::Gnome), RGB(16, 32, 48));
    EXPECT_EQ(ReadDesktopColour(TDesktopKind::Kde), RGB(0, 0, 0));
}

TEST(DesktopWallPaper, CommandsAreArgumentListsWithThePathWhole) {
    // The space and both kinds of quote would split or break a shell command line. As one list
    // element the path must arrive unchanged, with no quoting or escaping added.
    const std::string path = "/data/a 'b\"/Tolvaro_WallPaper.BMP";
    const auto xfce = WallPaperCommands(TDesktopKind::Xfce, path, S::Center,
                                        {"/backdrop/screen0/monitorA/workspace0/last-image",
                                         "/backdrop/screen0/monitorB/workspace0/last-image"});
    int setsPath = 0;
    for (const auto& c : xfce) {
        EXPECT_EQ(c.program, "xfconf-query");
        // Counts the steps whose last argument is the path, so steps that do other work on a
        // property are passed over. Each of the two monitors must get exactly one.
        if (c.arguments.back() == path) ++setsPath;
    }
    EXPECT_EQ(setsPath, 2);  // every monitor
    const auto kde = WallPaperCommands(TDesktopKind::Kde, path, S::Center);
    ASSERT_EQ(kde.size(), 1u);
    EXPECT_EQ(kde[0].arguments, (std::vector<std::string>{path}));
    const auto mate = WallPaperCommands(TDesktopKind::Mate, path, S::Tile);
    // The last step is the one that sets the picture, after any clearing. The MATE key takes the
    // plain path, not a file URI as the GNOME one does.
    EXPECT_EQ(mate.back().arguments,
              (std::vector<std::string>{"set", "org.mate.background", "picture-filename", path}));
}

}  // namespace
