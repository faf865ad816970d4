// autoplay_test.cpp — the AutoPlay answer and closing a tray that cannot be reached.
#include <gtest/gtest.h>

#include "publishing/burn/autoplay.h"
#include "tests/harness/fixtures.h"

using namespace publishing;

TEST(RotQueryCancel, RegisterAndTheAnswerFollowTheFlags) {
    TRotQueryCancel q;
    EXPECT_EQ(q.Register(), 255);  // not enabled
    q.Enable();
    EXPECT_EQ(q.Register(), 5);  // nothing to register in
    int calls = 0;
    bool told = true;
    q.OnAllowAutoPlay = [&](bool allow, const std::string& path, std::uint32_t, const std::string&,
                            std::uint32_t) {
        ++calls;
        told = allow;
        EXPECT_EQ(path, "/dev/sr0");
    };
    EXPECT_EQ(q.AllowAutoPlay("/dev/sr0", 0, "DISC", 7), S_FALSE);
    EXPECT_FALSE(told);
    q.Allow = true;
    EXPECT_EQ(q.AllowAutoPlay("/dev/sr0", 0, "DISC", 7), S_OK);
    EXPECT_EQ(calls, 2);
    q.Unregister();
}

TEST(LoadMedia, ADeviceThatCannotBeOpenedIsLeftAloneAndReportsSuccess) {
    testing_support::TempDir dir;
    EXPECT_TRUE(LoadMedia(dir / "no-such-device"));
    EXPECT_TRUE(LoadMedia("stdio:" + dir / "disc.iso"));
    // A file is no drive: the tray call fails.
    EXPECT_FALSE(LoadMedia(dir.Write("plain.bin", "x")));
}
