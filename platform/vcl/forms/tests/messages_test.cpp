// messages_test.cpp — posted messages (order, removal, draining, freed targets),
// SendMessage results, Application->OnMessage and registered message numbers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/messages.h"

namespace {

// A control that records the messages it is handed.
struct Recorder {
    // The handlers stay on the control and hold the log by reference, so the log must live until
    // the last delivery. The Recorder itself keeps nothing.
    explicit Recorder(TWinControl& c, std::vector<std::pair<UINT, WPARAM>>& log,
                      std::initializer_list<UINT> msgs) {
        for (UINT m : msgs)
            c.SetMessageHandler(m, [&log, m](TMessage& msg) {
                log.emplace_back(m, msg.WParam);
                msg.Result = static_cast<LRESULT>(msg.WParam * 2);
            });
    }
};

class Messages : public ::testing::Test {
protected:
    void TearDown() override {
        // Only the numbers these tests post are cleared; WM_USER + 5 and + 6 are sent, never
        // queued. No target is named because the controls were locals of the test body and are
        // gone by now.
        RemovePostedMessages(nullptr, WM_USER + 1);
        RemovePostedMessages(nullptr, WM_USER + 2);
        RemovePostedMessages(nullptr, WM_USER + 3);
    }
};

TEST_F(Messages, PostedMessagesArriveLaterInOrder) {
    TWinControl a(nullptr), b(nullptr);
    std::vector<std::pair<UINT, WPARAM>> log;
    // Both recorders write to one log, which makes the order across targets visible.
    Recorder ra(a, log, {WM_USER + 1, WM_USER + 2});
    Recorder rb(b, log, {WM_USER + 1});
    PostMessage(&a, WM_USER + 1, 1);
    PostMessage(&b, WM_USER + 1, 2);
    PostMessage(&a, WM_USER + 2, 3);
    PostMessage(&a, WM_USER + 1, 4);
    EXPECT_TRUE(log.empty()) << "posting must not call the handler";
    // The posts to a carry 1, 3 and 4; the one carrying 2 belongs to b.
    EXPECT_EQ(PostedMessageCount(&a), 3u);
    Application->ProcessMessages();
    // Delivery follows the order of posting, not grouped by target or by message number: b's 2
    // comes between a's 1 and 3.
    const std::vector<std::pair<UINT, WPARAM>> want = {
        {WM_USER + 1, 1}, {WM_USER + 1, 2}, {WM_USER + 2, 3}, {WM_USER + 1, 4}};
    EXPECT_EQ(log, want);
    EXPECT_EQ(PostedMessageCount(), 0u);
}

TEST_F(Messages, RemovingOneKindForOneTargetKeepsTheRest) {
    TWinControl a(nullptr), b(nullptr);
    std::vector<std::pair<UINT, WPARAM>> log;
    Recorder ra(a, log, {WM_USER + 1, WM_USER + 2});
    Recorder rb(b, log, {WM_USER + 1});
    PostMessage(&a, WM_USER + 1, 1);
    PostMessage(&a, WM_USER + 2, 2);
    PostMessage(&b, WM_USER + 1, 3);
    PostMessage(&a, WM_USER + 1, 4);
    // This takes out the entries carrying 1 and 4. The same target's other number (2) and the
    // other target's same number (3) must survive, so both target and number have to match.
    EXPECT_EQ(RemovePostedMessages(&a, WM_USER + 1), 2u);
    Application->ProcessMessages();
    const std::vector<std::pair<UINT, WPARAM>> want = {{WM_USER + 2, 2}, {WM_USER + 1, 3}};
    EXPECT_EQ(log, want);
}

TEST_F(Messages, DeliveringOneTargetLeavesTheOthersQueued) {
    TWinControl a(nullptr), b(nullptr);
    std::vector<std::pair<UINT, WPARAM>> log;
    Recorder ra(a, log, {WM_USER + 1});
    Recorder rb(b, log, {WM_USER + 1});
    PostMessage(&b, WM_USER + 1, 1);
    PostMessage(&a, WM_USER + 1, 2);
    PostMessage(&a, WM_USER + 1, 3);
    // The handlers run inside this call, without ProcessMessages. The message for b was posted
    // first, yet it is passed over and stays queued.
    EXPECT_EQ(DeliverPostedMessages(&a), 2u);
    EXPECT_EQ(log, (std::vector<std::pair<UINT, WPARAM>>{{WM_USER + 1, 2}, {WM_USER + 1, 3}}));
    EXPECT_EQ(PostedMessageCount(&b), 1u);
    Application->ProcessMessages();
    // The skipped message is delivered last although it was posted first.
    EXPECT_EQ(log.back(), (std::pair<UINT, WPARAM>{WM_USER + 1, 1}));
}

TEST_F(Messages, MessagesForAFreedControlAreDropped) {
    // The log is declared outside the block so that it outlives the control whose handler refers
    // to it.
    std::vector<std::pair<UINT, WPARAM>> log;
    {
        TWinControl gone(nullptr);
        Recorder r(gone, log, {WM_USER + 1});
        PostMessage(&gone, WM_USER + 1, 1);
    }
    // The count is taken before ProcessMessages, which shows that destroying the control removed
    // the entry, rather than delivery skipping it later.
    EXPECT_EQ(PostedMessageCount(), 0u);
    Application->ProcessMessages();
    EXPECT_TRUE(log.empty());
    // Without a target nothing is queued, and the result says so.
    EXPECT_FALSE(PostMessage(nullptr, WM_USER + 1));
}

TEST_F(Messages, PostingFromAWorkerThreadArrivesOnTheUserInterfaceThread) {
    TWinControl a(nullptr);
    std::vector<std::thread::id> threads;
    // The handler notes the thread it runs on, not the one that posted.
    a.SetMessageHandler(WM_USER + 3, [&](TMessage&) { threads.push_back(std::this_thread::get_id()); });
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) PostMessage(&a, WM_USER + 3, i);
    });
    // Joining first means all five posts are queued before processing starts, and that the worker
    // is finished with the control.
    worker.join();
    Application->ProcessMessages();
    ASSERT_EQ(threads.size(), 5u);
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(Messages, SendMessageReturnsTheHandlersResultAndUnhandledGoToTheDefault) {
    // The inherited constructors let the local type be built like a plain TWinControl; only the
    // fallback differs.
    struct WithDefault : TWinControl {
        using TWinControl::TWinControl;
        // The value -7 is unlike both the handler's sum and the 0 for a null target, so each of
        // the three paths can be told apart.
        void DefaultHandler(TMessage& m) override { m.Result = -7; }
    } c(nullptr);
    c.SetMessageHandler(WM_USER + 5,
                        [](TMessage& m) { m.Result = static_cast<LRESULT>(m.WParam + m.LParam); });
    EXPECT_EQ(SendMessage(&c, WM_USER + 5, 40, 2), 42);
    // No handler is set for WM_USER + 6, so the message falls through to DefaultHandler.
    EXPECT_EQ(SendMessage(&c, WM_USER + 6, 1, 1), -7);
    EXPECT_EQ(SendMessage(nullptr, WM_USER + 5, 1, 1), 0);
}

TEST_F(Messages, OnMessageSeesPostedMessagesAndCanSwallowThem) {
    TWinControl a(nullptr);
    std::vector<UINT> seen, handled;
    a.SetMessageHandler(WM_USER + 1, [&](TMessage& m) { handled.push_back(m.Msg); });
    a.SetMessageHandler(WM_USER + 2, [&](TMessage& m) { handled.push_back(m.Msg); });
    Application->OnMessage = [&](TMsg& msg, bool& done) {
        // The hook belongs to the whole application, so messages for other targets are left alone.
        if (msg.hwnd != &a) return;
        seen.push_back(msg.message);
        // Setting done keeps WM_USER + 1 from its handler, while WM_USER + 2 passes on. Hence seen
        // holds both numbers and handled only the second.
        done = msg.message == WM_USER + 1;
    };
    PostMessage(&a, WM_USER + 1);
    PostMessage(&a, WM_USER + 2);
    Application->ProcessMessages();
    // Application outlives this test and the hook refers to its locals, so it must be taken off
    // before they go.
    Application->OnMessage = nullptr;
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(handled, (std::vector<UINT>{WM_USER + 2}));
}

TEST(RegisteredMessages, StableNumbersForTheProgramsNames) {
    // These numbers travel between separately started programs (and builds): they must
    // never change.
    EXPECT_EQ(RegisteredMessageHash("VexorZarnell"), RegisteredMessageHash("VEXORZARNELL"));
    const UINT viewer = RegisterWindowMessage("VexorZarnell");
    const UINT monitor = RegisterWindowMessage("MonitorZarnell");
    const UINT rename = RegisterWindowMessage("QXBroadCastRename");
    const UINT wheel = RegisterWindowMessage("MSH_MOUSEWHEEL_MSG");
    for (UINT n : {viewer, monitor, rename, wheel}) {
        EXPECT_GE(n, kRegisteredMessageFirst);
        EXPECT_LE(n, kRegisteredMessageLast);
    }
    // A set drops duplicates, so a size of 4 means that no two of the names share a number.
    EXPECT_EQ(std::set<UINT>({viewer, monitor, rename, wheel}).size(), 4u);
    EXPECT_EQ(RegisterWindowMessage("vexorzarnell"), viewer) << "names compare without case";
    EXPECT_EQ(RegisterWindowMessage("VexorZarnell"), viewer);
    // Without a collision the registered number is the hash itself, which is what lets separate
    // processes agree on it.
    EXPECT_EQ(viewer, RegisteredMessageHash("VexorZarnell"));
    // Pinned values (FNV-1a of the upper-cased name folded into 0xC000..0xFFFF).
    EXPECT_EQ(RegisteredMessageHash("VexorZarnell"), 0xFC44u);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST(RegisteredMessages, CollidingNamesGetDistinctNumbersInOneProcess) {
    // Find two names of the same hash, then register both.
    std::map<UINT, std::string> seen;
    std::string a, b;
    // The range 0xC000..0xFFFF holds 16384 numbers, so two names must share one after 16385 tries
    // at the latest. The limit of 100000 only guards against an endless loop.
    for (int i = 0; i < 100000 && a.empty(); ++i) {
        const std::string name = "CollisionProbe" + std::to_string(i);
        const UINT h = RegisteredMessageHash(name);
        if (auto it = seen.find(h); it != seen.end()) {
            a = it->second;
            b = name;
        }
        seen[h] = name;
    }
    ASSERT_FALSE(a.empty());
    const UINT na = RegisterWindowMessage(a);
    const UINT nb = RegisterWindowMessage(b);
    // The second name cannot keep its hash and has to be given another number.
    EXPECT_NE(na, nb);
    // Asking again must return the numbers already given, including the one that differs from its
    // name's hash.
    EXPECT_EQ(RegisterWindowMessage(a), na);
    EXPECT_EQ(RegisterWindowMessage(b), nb);
}

}  // namespace
