// smaller_total_test.cpp — the total-size run over a scripted host: the order of the files, the
// once-only notice for files that are not pictures, failures adding nothing, the companions'
// to-all answers and the cancel question.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "filetools/smaller/smaller_total.h"

using namespace filetools;

namespace {

// Runs TotalDropSize against a host that answers from maps and a queue and logs what it is told or
// asked. The tests then compare the byte total and, in most cases, the log, which pins the order
// of the host's calls. A file missing from a map gets a default answer, so a test lists just what
// matters to it.
struct ScriptedHost : TDropTotalHost {
    std::map<std::string, std::string> shortcuts;
    std::map<std::string, TMeasuredPicture> pictures;  // the still pictures
    std::map<std::string, std::int64_t> sizes;
    std::map<std::string, TDropCompanions> companions;
    std::deque<TCompanionAnswer> answers;
    // Counted from 1, since calls is raised before the comparison; the default 0 therefore never
    // cancels.
    int cancelAt = 0;  // TakeCancel answers true at this call
    bool abort = false;
    std::vector<std::string> log;
    int calls = 0;

    std::string ResolveShortcut(const std::string& f) override {
        auto it = shortcuts.find(f);
        return it == shortcuts.end() ? f : it->second;
    }
    bool TakeCancel() override { return ++calls == cancelAt; }
    bool AskAbortAfterCancel() override {
        log.push_back("cancel?");
        return abort;
    }
    void Progress(int number, int count, const std::string& file, bool repaint) override {
        log.push_back(std::to_string(number) + "/" + std::to_string(count) + " " + file +
                      (repaint ? " *" : ""));
    }
    // Being listed in pictures is what makes a file a still picture; all others take the path by
    // size.
    bool IsStillPicture(const std::string& f) override { return pictures.count(f) > 0; }
    TMeasuredPicture MeasurePicture(const std::string& f, const TSmallerLimits&) override {
        return pictures[f];
    }
    std::int64_t FileSize(const std::string& f) override { return sizes[f]; }
    void ShowEncodingError() override { log.push_back("encoding error"); }
    void ShowLowResourcesError(const std::string& f) override { log.push_back("resources " + f); }
    void ShowNotPictureNotice(const std::string& f) override { log.push_back("notice " + f); }
    // An unlisted file gets a default entry with any false, so no question follows.
    TDropCompanions Companions(const std::string& f) override { return companions[f]; }
    TCompanionAnswer AskDropCompanions(const TDropCompanions& c) override {
        log.push_back("companions " + c.description);
        // The queue must hold an answer for every question the run will ask, because front on an
        // empty deque is undefined.
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

const TSmallerLimits kLimits{640, 480, 90};

TEST(DropTotal, MoviesOnlyShowTheNoticeOnceAndAddTheirSizes) {
    ScriptedHost host;
    host.sizes = {{"/a.mov", 1000}, {"/b.avi", 2000}};
    const auto total = TotalDropSize({"/a.mov", "/b.avi"}, kLimits, host);
    EXPECT_EQ(total.bytes, 3000);
    EXPECT_FALSE(total.aborted);
    // The last file comes first, and /a.mov brings no second notice.
    const std::vector<std::string> want = {"1/2 /b.avi", "notice /b.avi", "2/2 /a.mov"};
    EXPECT_EQ(host.log, want);
}

TEST(DropTotal, FailuresAddNothingAndCompanionsFollowTheToAllAnswer) {
    ScriptedHost host;
    host.shortcuts = {{"/link.jpg.lnk", "/p1.jpg"}};
    host.pictures = {{"/p1.jpg", {TMeasuredPicture::Encoded, 50000}},
                     {"/p2.jpg", {TMeasuredPicture::EncodingFailed, 0}},
                     {"/p3.jpg", {TMeasuredPicture::OtherFailure, 0}},
                     {"/p4.jpg", {TMeasuredPicture::Encoded, 40000}}};
    host.companions = {{"/p1.jpg", {true, "memo1", 300}},
                       {"/p2.jpg", {true, "memo2", 1000000}},
                       {"/p4.jpg", {true, "memo4", 200}}};
    // A single answer is enough, because the yes to all given for p4 also covers p1.
    host.answers = {TCompanionAnswer::YesToAll};
    // Taken from the last: p4 (asked, yes to all), p3 and p2 fail, the shortcut's target p1.
    const auto total = TotalDropSize({"/link.jpg.lnk", "/p2.jpg", "/p3.jpg", "/p4.jpg"}, kLimits, host);
    EXPECT_EQ(total.bytes, 40000 + 200 + 50000 + 300);
    // Only the third file carries the repaint mark, and p1 appears under its target's name, not
    // the shortcut's.
    const std::vector<std::string> want = {"1/4 /p4.jpg",       "companions memo4", "2/4 /p3.jpg",
                                           "resources /p3.jpg", "3/4 /p2.jpg *",    "encoding error",
                                           "4/4 /p1.jpg"};
    EXPECT_EQ(host.log, want);
}

TEST(DropTotal, CancelAsksAndAbortOrContinue) {
    for (bool abort : {true, false}) {
        SCOPED_TRACE(abort);
        ScriptedHost host;
        host.sizes = {{"/a.mov", 1}, {"/b.mov", 2}, {"/c.mov", 4}};
        // The second call belongs to /b.mov, when /c.mov with its 4 bytes is already counted.
        host.cancelAt = 2;
        host.abort = abort;
        const auto total = TotalDropSize({"/a.mov", "/b.mov", "/c.mov"}, kLimits, host);
        EXPECT_EQ(total.aborted, abort);
        // Abort keeps the 4 bytes of /c.mov; Continue adds 2 and 1 to reach 7, so the file at
        // which the cancel came is not skipped.
        EXPECT_EQ(total.bytes, abort ? 4 : 7);
        // Entries 0 and 1 are the progress and the notice of /c.mov. The question precedes the
        // progress of /b.mov.
        EXPECT_EQ(host.log[2], "cancel?");
    }
    EXPECT_EQ(DropTotalText(1536000), "TOTAL size of drop WOULD BE 1500KB.");
    EXPECT_EQ(DropTotalText(512), "TOTAL size of drop WOULD BE 0KB.");  // half to even
}

TEST(DropTotal, NoToAllStopsAsking) {
    ScriptedHost host;
    host.sizes = {{"/a.mov", 10}, {"/b.mov", 20}};
    host.companions = {{"/a.mov", {true, "a", 5}}, {"/b.mov", {true, "b", 7}}};
    host.answers = {TCompanionAnswer::NoToAll};
    // Just 20 + 10: the 7 bytes of b are refused by the answer, and the 5 of a are never offered.
    EXPECT_EQ(TotalDropSize({"/a.mov", "/b.mov"}, kLimits, host).bytes, 30);
    // Shows that the question was really asked once, for /b.mov.
    EXPECT_TRUE(host.answers.empty());
}

}  // namespace
