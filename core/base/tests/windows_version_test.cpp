// windows_version_test.cpp — the version class, %NAME% expansion and the special folders.
#include "core/base/windows_version.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/special_folders.h"
#include "platform/vcl/base/classes.h"

namespace core {
namespace {

// Sets K7_WINDOWS_CLASS for one test and takes it away again.
class ForcedClass {
public:
    // The final 1 overwrites an existing value. The environment belongs to the whole process, so
    // two of these objects must not overlap.
    explicit ForcedClass(const char* value) { setenv("K7_WINDOWS_CLASS", value, 1); }
    // The variable is removed, not put back to an earlier value.
    ~ForcedClass() { unsetenv("K7_WINDOWS_CLASS"); }
};

TEST(WindowsVersion, ClassOfAReportedVersion) {
    struct Case {
        int platform, major, minor, cls;
    };
    // The class does not follow the version number all the way: 3.51 shares class 3 with 4.0, 5.3
    // and the 6.x versions share 7, and an unknown major version drops to 0.
    const Case cases[] = {
        {kPlatformWin9x, 4, 0, 1},  {kPlatformWin9x, 4, 10, 2}, {kPlatformWin9x, 4, 90, 2},
        {kPlatformWinNT, 4, 0, 3},  {kPlatformWinNT, 3, 51, 3}, {kPlatformWinNT, 5, 0, 4},
        {kPlatformWinNT, 5, 1, 5},  {kPlatformWinNT, 5, 2, 6},  {kPlatformWinNT, 5, 3, 7},
        {kPlatformWinNT, 6, 0, 7},  {kPlatformWinNT, 6, 1, 7},  // Windows 7
        {kPlatformWinNT, 10, 0, 0},                             // unrecognised
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowsVersionClassOf(c.platform, c.major, c.minor), c.cls) << c.major << "." << c.minor;
}

TEST(WindowsVersion, FiveUnlessTheEnvironmentSaysOtherwise) {
    // This holds while K7_WINDOWS_CLASS is unset, so a value left in the environment from outside
    // would fail the test here.
    EXPECT_EQ(GetWindowsVersionClass(), 5);
    EXPECT_TRUE(IsWin2000OrLater());
    EXPECT_FALSE(IsVistaOrLater());
    struct Case {
        const char* value;
        int cls;
        bool w2k, w2kTo2003, vista, before;
    };
    // 9 and x are not accepted and fall back to the default 5, while 0 is accepted and counts as
    // older than Windows 2000.
    const Case cases[] = {
        {"7", 7, true, false, true, false},  {"0", 0, false, false, false, true},
        {"2", 2, false, false, false, true}, {"6", 6, true, true, false, false},
        {"9", 5, true, true, false, false},  {"x", 5, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Lives for one pass of the loop, so the variable is gone before the next value is set.
        ForcedClass forced(c.value);
        // The class must follow the variable within one process. A result kept from the first call
        // would fail here.
        EXPECT_EQ(GetWindowsVersionClass(), c.cls);
        EXPECT_EQ(IsWin2000OrLater(), c.w2k);
        EXPECT_EQ(IsWin2000ToServer2003(), c.w2kTo2003);
        EXPECT_EQ(IsVistaOrLater(), c.vista);
        EXPECT_EQ(IsBefore2000(), c.before);
    }
}

TEST(EnvironmentExpansion, References) {
    setenv("K7_A", "/home/a", 1);
    // The value holds a reference itself, so the result has to be expanded again before it is
    // finished.
    setenv("K7_NESTED", "%K7_A%/inner", 1);
    // Each replacement adds an x and brings the reference back, so expansion without a limit would
    // never end.
    setenv("K7_SELF", "x%K7_SELF%", 1);
    setenv("K7_EMPTY", "", 1);
    struct Case {
        const char* in;
        const char* out;
    };
    // An unknown name stays in the text with its percent signs, and a variable with an empty value
    // is treated the same way. A percent sign without a partner is plain text.
    const Case cases[] = {
        {"%K7_A%/Pictures", "/home/a/Pictures"},
        {"%K7_NESTED%", "/home/a/inner"},
        {"%NO_SUCH_VARIABLE_K7%/x", "%NO_SUCH_VARIABLE_K7%/x"},
        {"100%", "100%"},
        {"50% of %K7_A%", "50% of %K7_A%"},  // "% of " is taken for a name first, then the rest
        {"%K7_A%%K7_A%", "/home/a/home/a"},
        {"%%", "%%"},
        {"%K7_EMPTY%", "%K7_EMPTY%"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string text = c.in;
        // The helper returns the result and also changes its argument, so both are checked.
        EXPECT_EQ(ExpandEnvVars(text), c.out);
        EXPECT_EQ(text, c.out);
    }
    std::string self = "%K7_SELF%";
    ExpandEnvVars(self);  // ends, however often the value names itself
    // At least three rounds are required. The exact limit is left open, so it can change without
    // breaking this test.
    EXPECT_EQ(self.rfind("xxx", 0), 0u);
}

TEST(VirtualStore, PathsStayAsTheyAre) {
    // Class 7 is the one for which IsVistaOrLater holds, and even then no path is redirected.
    ForcedClass vista("7");
    for (int mode = 0; mode <= 2; ++mode) {
        std::string p = "/usr/share/k7tolvaro/Tolvaro.ini";
        VirtualStorePath(p, mode);
        EXPECT_EQ(p, "/usr/share/k7tolvaro/Tolvaro.ini");
    }
    std::string link = "/x/a.lnk";
    MapLinkToVirtualStore(link);
    EXPECT_EQ(link, "/x/a.lnk");
    TStringList list;
    // The empty path is not added, and /a goes in once with no second entry beside it, hence the
    // count of 1.
    AddPathWithVirtualStore(list, "");
    AddPathWithVirtualStore(list, "/a");
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], "/a");
}

TEST(SpecialFolders, WhereThisSystemKeepsThem) {
    EXPECT_EQ(GetCommonStartupFolder(), os::StartupFolder());
    EXPECT_EQ(GetFavoritesFolder(), os::SettingsFolder() + "Favorites");
    // Links and favourites are one folder here.
    EXPECT_EQ(GetLinksFolder(), GetFavoritesFolder());
    EXPECT_EQ(GetCommonAppFolder() + "/Brontel/", os::CommonDataFolder());
    EXPECT_EQ(GetSendToFolder(), "");
    // These getters leave off the trailing slash that the os functions include, so it is added
    // before comparing. Code that appends a file name to a getter's result must add the slash too.
    EXPECT_EQ(GetMyDocumentsFolder() + "/", os::DocumentsFolder());
    EXPECT_EQ(GetDesktopFolder() + "/", os::DesktopFolder());
    EXPECT_FALSE(HasAdminRights());
}

}  // namespace
}  // namespace core
