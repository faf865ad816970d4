// Test loads, frame grabs and the bad-movie list on small movies made by ffmpeg.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "mainwindow/media/bad_movies.h"
#include "mainwindow/media/movie_frames.h"
#include "tests/harness/fixtures.h"

namespace mainwindow {
namespace {

using testing_support::ReadBytes;
using testing_support::ReadText;
using testing_support::RunTool;
using testing_support::TempDir;
using testing_support::ToolAvailable;
using testing_support::WriteBytes;

// Runs the test load, the frame grabs and the bad-movie list against real files. The movies are
// made once for the whole suite, in a directory all tests share through the static dir_; without
// ffmpeg it stays null and SetUp skips each test. The set mixes playable clips with a sound-only
// file, a play list, a truncated movie and plain noise, so both answers of each rule are met. The
// last two tests change the bad-movie list, which is kept in a file, and end by checking that
// their movie is off it again.
class Movies : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!ToolAvailable("ffmpeg")) return;
        dir_ = std::make_unique<TempDir>();
        // testsrc shows a running counter, so its frames differ from each other.
        Make("clip.avi", {"-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=10"});
        // MPEG-1 video allows only a fixed set of frame rates, and 10 is not one of them, so this
        // clip uses 25.
        Make("clip.mpg", {"-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=25"});
        Make("clip.mov", {"-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=10"});
        // 0.1 seconds at 10 frames a second is a single frame: the counter's first picture, kept
        // for comparison.
        Make("first.avi", {"-f", "lavfi", "-i", "testsrc=duration=0.1:size=160x120:rate=10"});
        // Eight seconds reach past the 6-second grab point, so the short flag must stay off.
        Make("long.wmv", {"-f", "lavfi", "-i", "testsrc=duration=8:size=160x120:rate=10"});
        // One unchanging colour: the frame at 6 seconds matches the first, and the grab must
        // refuse it.
        Make("still.wmv", {"-f", "lavfi", "-i", "color=c=blue:duration=8:size=160x120:rate=10"});
        Make("sound.wmv", {"-f", "lavfi", "-i", "sine=duration=2", "-vn"});
        const auto avi = ReadBytes(Path("clip.avi"));
        // The first 400 bytes still begin like an AVI file but leave no frame to decode.
        WriteBytes(Path("cut.avi"), std::vector<std::uint8_t>(avi.begin(), avi.begin() + 400));
        dir_->Write("list.asx", "<asx version=\"3.0\"><entry><ref href=\"a.wmv\"/></entry></asx>\n");
        std::string noise(20000, '\0');
        // A formula instead of random numbers gives the same bytes on each run: 13 for i = 0, then
        // 7932 % 251 = 151 for i = 1.
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919u + 13u) % 251u);
        dir_->Write("noise.mov", noise);
    }
    static void TearDownTestSuite() { dir_.reset(); }
    void SetUp() override {
        if (!dir_) GTEST_SKIP() << "ffmpeg is not installed";
    }

    // A failed ASSERT leaves only this helper, so the remaining movies are still made and each
    // failure is reported by name. The output path goes last, and ffmpeg picks the container from
    // its extension; -y keeps it from asking before it overwrites.
    static void Make(const std::string& name, std::vector<std::string> input) {
        std::vector<std::string> args = {"-loglevel", "error", "-y"};
        args.insert(args.end(), input.begin(), input.end());
        args.push_back(Path(name));
        ASSERT_EQ(RunTool("ffmpeg", args).exitCode, 0) << name;
    }
    static std::string Path(const std::string& name) { return *dir_ / name; }

    static inline std::unique_ptr<TempDir> dir_;
};

// Both pictures must be 24-bit, as three bytes per pixel are compared. The size check comes first
// so that no row is read beyond the smaller picture.
bool SamePixels(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), std::size_t(a.Width()) * 3) != 0) return false;
    return true;
}

// sound.wmv passes here although it has no picture: the test load accepts sound alone, while a
// frame grab of the same file gives the placeholder.
TEST_F(Movies, TestLoadAnswers) {
    const struct {
        const char* name;
        bool playable;
    } cases[] = {
        {"clip.avi", true},  {"clip.mpg", true}, {"clip.mov", true},   {"sound.wmv", true},
        {"list.asx", false}, {"cut.avi", false}, {"noise.mov", false}, {"missing.avi", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanDecodeMovie(Path(c.name)), c.playable);
    }
}

TEST_F(Movies, AsxIsRecognisedOnlyInTheHead) {
    // 5000 filler bytes push the tag beyond the 4096 that are searched. The lower-case tag in
    // list.asx covers the upper-casing.
    dir_->Write("late.asx", std::string(5000, 'x') + "<ASX version=\"3.0\">");
    EXPECT_TRUE(IsAsxPlayList(Path("list.asx")));
    EXPECT_FALSE(IsAsxPlayList(Path("late.asx")));
    EXPECT_FALSE(IsAsxPlayList(Path("clip.avi")));
}

// A quarter of a 2-second clip is 0.5 seconds, where the counter picture has already changed from
// its first frame.
TEST_F(Movies, VideoGrabIsTakenAQuarterIn) {
    const MovieGrab first = GrabMovieFrame(Path("first.avi"));
    for (const char* name : {"clip.avi", "clip.mpg", "clip.mov"}) {
        SCOPED_TRACE(name);
        const MovieGrab grab = GrabMovieFrame(Path(name));
        EXPECT_TRUE(grab.success);
        EXPECT_FALSE(grab.placeholder);
        EXPECT_EQ(grab.width, 160);
        EXPECT_EQ(grab.height, 120);
        // SamePixels answers false for unequal sizes, so without these size checks the last
        // expectation could pass for the wrong reason.
        ASSERT_EQ(grab.picture->Width(), kMovieGrabWidth);
        ASSERT_EQ(grab.picture->Height(), kMovieGrabHeight);
        EXPECT_FALSE(SamePixels(*grab.picture, *first.picture)) << "the grab is the first frame";
    }
}

TEST_F(Movies, OtherMoviesMustChangeWithinSixSeconds) {
    const MovieGrab moving = GrabMovieFrame(Path("long.wmv"));
    EXPECT_TRUE(moving.success);
    EXPECT_FALSE(moving.placeholder);
    EXPECT_FALSE(moving.shortMovie);
    for (const char* name : {"still.wmv", "sound.wmv", "list.asx", "noise.mov"}) {
        SCOPED_TRACE(name);
        const MovieGrab grab = GrabMovieFrame(Path(name));
        EXPECT_FALSE(grab.success);
        EXPECT_TRUE(grab.placeholder);
    }
}

// The callback cancels the first time it is asked. No placeholder flag may be set, since a
// cancelled grab says nothing about the movie itself.
TEST_F(Movies, CancelledGrabFails) {
    const MovieGrab grab = GrabMovieFrame(Path("clip.avi"), [] { return true; });
    EXPECT_FALSE(grab.success);
    EXPECT_FALSE(grab.placeholder);
}

TEST_F(Movies, PlaceholderIsTheSmallPictureEnlarged) {
    MovieGrab grab = GrabMovieFrame(Path("sound.wmv"));
    TBitmap small(64, 64, pf24bit);
    // A uniform picture keeps its value 200 under smooth scaling, so the pixel in the middle,
    // column 128 of row 128, can be checked exactly.
    for (int y = 0; y < 64; ++y) std::memset(small.ScanLine(y), 200, 64 * 3);
    UseMoviePlaceholder(grab, small);
    EXPECT_TRUE(grab.success);
    EXPECT_EQ(grab.width, 64);
    EXPECT_EQ(grab.height, 64);
    ASSERT_EQ(grab.picture->Width(), kMoviePlaceholderSize);
    EXPECT_EQ(grab.picture->ScanLine(128)[3 * 128], 200);
}

TEST_F(Movies, BadMovieListKeepsEntriesUntilRemoved) {
    const std::string movie = Path("clip.avi");
    EXPECT_FALSE(IsBadMovie(movie));
    AddBadMovie(movie);
    AddBadMovie(movie);
    EXPECT_TRUE(IsBadMovie(movie));
    EXPECT_FALSE(IsBadMovie(Path("clip.mpg")));
    const std::string text = ReadText(BadMovieListPath());
    // rfind from position 0 can match only at the start, so this checks that the list begins with
    // the header line.
    EXPECT_EQ(text.rfind(std::string(kBadMovieHeader) + "\r\n", 0), 0u);
    EXPECT_EQ(text.find(BadMovieEntry(movie)), text.rfind(BadMovieEntry(movie)));  // listed once
    EXPECT_EQ(BadMovieEntry(movie).back(), '*');
    RemoveBadMovie(movie);
    EXPECT_FALSE(IsBadMovie(movie));
}

// SIGKILL cannot be caught, so no cleanup runs in the child. The entry found afterwards must have
// been written before decoding began.
TEST_F(Movies, GrabThatKillsTheProgramLeavesItsEntry) {
    const std::string movie = Path("clip.mov");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        GrabMovieFrameGuarded(movie, [] {
            raise(SIGKILL);
            return false;
        });
        // Reached only if the grab returns without being killed; the parent then sees a normal
        // exit and fails at WIFSIGNALED. _exit keeps the child from running the test program's
        // exit handlers.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(IsBadMovie(movie));
    // Being listed does not stop a direct guarded grab, and its success takes the entry off the
    // list.
    EXPECT_TRUE(GrabMovieFrameGuarded(movie).success);
    EXPECT_FALSE(IsBadMovie(movie));
}

}  // namespace
}  // namespace mainwindow
