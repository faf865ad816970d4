// shared_requests_test.cpp — the request protocol between running copies: the block's request
// form, the listener's refusals (another user, frames that do not fit, requests cut short), and
// whole exchanges between two real processes.
#include "core/desktop/shared_requests.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/desktop/single_instance.h"
#include "platform/os/named_mutex.h"
#include "platform/vcl/forms/forms.h"

namespace core {
namespace {

// Tests the request protocol over real local sockets, from the byte form of a request to exchanges
// with a forked child. RawClient sends hand-made bytes to a listener in the same process, and
// PollUntil serves that listener until the expected effect shows. In most exchanges between
// processes StartAnsweringCopy forks the answering side, which reports through two Pipes while the
// parent asks on a FakeClock. There the order matters: wait for the ready byte, ask, read the
// report to its end, then collect the exit code.
const UINT kViewerMsg = RegisterWindowMessage(kViewerMessageName);

// ---- Helpers ----

// A raw client that sends whatever bytes a test wants, with no checks of its own.
class RawClient {
public:
    explicit RawClient(const std::string& path) {
        fd_ = os::UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // Copies at most one byte less than the field holds; the structure was zeroed, so the path
        // stays terminated.
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        // The kernel completes the connection as soon as the socket is listening, before the
        // listener accepts it. That lets one thread play both sides.
        connected_ = ::connect(fd_.Get(), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    bool Connected() const { return connected_; }
    void Send(std::string_view bytes) {
        // MSG_NOSIGNAL turns a connection closed by the other side into an error here instead of a
        // SIGPIPE that would end the test program.
        ASSERT_EQ(::send(fd_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // What arrives within `ms`; `closed` is set when the other side closed the connection.
    std::string Receive(int ms, bool& closed) {
        std::string out;
        closed = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd_.Get(), POLLIN, 0};
            // Waits in slices of 10 ms so that the deadline is checked again even when nothing
            // arrives.
            if (::poll(&p, 1, 10) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::recv(fd_.Get(), buf, sizeof buf, MSG_DONTWAIT);
            // Zero bytes mean an orderly close. An error other than EAGAIN, such as a reset,
            // counts as closed too.
            if (n == 0 || (n < 0 && errno != EAGAIN)) {
                closed = true;
                break;
            }
            if (n > 0) out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }

private:
    os::UniqueFd fd_;
    bool connected_ = false;
};

// Serves the listener from its own loop until `until` says so (or two seconds pass).
void PollUntil(SharedRequestListener& listener, const std::function<bool()>& until, int ms = 2000) {
    // Running out of time is not reported: the loop just ends, and the caller's expectations must
    // notice that the effect is missing.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!until() && std::chrono::steady_clock::now() < end) listener.Poll(10);
}

// A child process running `body`; it ends with body's answer as its exit code and never
// returns into the test. The child uses no Qt.
pid_t Spawn(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    // _exit skips exit handlers and static destructors and does not flush stdio buffers copied
    // from the parent, so pending test output is not printed twice.
    if (pid == 0) ::_exit(body());
    return pid;
}

// Gives the child's exit code, 128 when a signal ended it, or -1 when it had to be killed after
// `ms`.
int WaitForExit(pid_t pid, int ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        // Keeps the parent's event loop running, so that a listener watched by socket notifiers
        // can answer the child being waited for.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

// After a fork both processes hold both ends. A closed end is marked -1, so closing it again, as
// the destructor may do, has no effect.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void CloseRead() {
        if (fds[0] >= 0) ::close(fds[0]);
        fds[0] = -1;
    }
    void CloseWrite() {
        if (fds[1] >= 0) ::close(fds[1]);
        fds[1] = -1;
    }
    void Write(std::string_view s) const {
        // The result is looked at but a failure is not reported; the reader notices it by the text
        // that does not arrive.
        if (::write(fds[1], s.data(), s.size()) < 0) {
        }
    }
    // Everything up to the writer's end (or `ms`).
    std::string ReadAll(int ms = 20000) {
        // The end of a pipe is seen when every copy of its write end is closed, so the parent must
        // give up its own first. Without this the loop would run until the deadline.
        CloseWrite();
        std::string out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
    // False when no byte comes in time. If the child ends early, the parent's own open write end
    // keeps the pipe from reporting its end, so the whole wait passes.
    bool WaitByte(int ms = 5000) const {
        pollfd p{fds[0], POLLIN, 0};
        char c;
        return ::poll(&p, 1, ms) == 1 && ::read(fds[0], &c, 1) == 1;
    }
};

// How the answering copy in the child behaves.
enum class Answerer { Normal, IgnorePing, IgnoreRequest };

// Starts a child that listens as the viewer's main window would: it sets the listener flag on
// a ping and answers a request with `reply`. It writes the request it was given to `report`
// (in the block's request form) and ends when its asker has gone.
pid_t StartAnsweringCopy(Answerer how, const std::string& reply, Pipe& ready, Pipe& report) {
    // The references to the pipes stay valid in the child, because the fork copies the parent's
    // memory while this function is still running.
    return Spawn([&, how, reply] {
        SharedRequestListener listener(kViewerBlockName);
        // Exit code 3 means that the child could not listen, 1 that no request came, 0 that one
        // did.
        if (!listener.Listen()) return 3;
        bool seen = false, requested = false;
        listener.OnMessage = [&](UINT msg, WPARAM wParam, LPARAM) {
            seen = true;
            if (msg != kViewerMsg) return;
            // Must happen inside the handler: the block can be reached by name just while an
            // asker's message is being handled.
            if (wParam == kSharedPing && how != Answerer::IgnorePing) SignalSharedFlag(kViewerBlockName);
            if (wParam == kSharedRequest) {
                requested = true;
                // `requested` is already set, so the child still ends with 0 although it sends no
                // reply.
                if (how == Answerer::IgnoreRequest) return;
                SharedRequest request{"untouched"};
                if (AnswerSharedRequest(kViewerBlockName, request, reply))
                    report.Write(EncodeSharedRequest(request, 1 << 20).value_or(""));
            }
        };
        ready.Write("r");
        // A limit of its own ends the child even when the parent's test stops early.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            listener.Poll(10);
            // The count is also 0 before the asker connects, so `seen` keeps the child from
            // leaving too early.
            if (seen && listener.ConnectionCount() == 0) break;
        }
        return requested ? 0 : 1;
    });
}

InstanceWindow Viewer() {
    return InstanceWindow{SharedSocketPath(kViewerWindowClass)};
}

// A clock that only moves when the protocol pauses, so the waits take no real time.
struct FakeClock {
    std::uint32_t now = 4294960000u;  // close to the wrap of the 32-bit counter
    // Initialised from `now`, which must therefore stay declared before it.
    std::uint32_t start = now;
    int pauses = 0;
    SharedRequestTiming Timing() {
        SharedRequestTiming t;
        // Both lambdas capture this, so the clock must outlive the timing it hands out.
        t.tickCount = [this] { return now; };
        t.delayWithMessages = [this](int ms) {
            now += static_cast<std::uint32_t>(ms);
            ++pauses;
            // A short real sleep, so that the other process gets time to run while the fake clock
            // leaps ahead.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        };
        // This wait is measured in real time, not on the fake clock, and is kept short for the
        // test that lets it run out.
        t.replyWaitMs = 400;
        return t;
    }
    // Unsigned subtraction stays right across the wrap. After 8000 ms the counter has passed
    // 4294967296 and stands at 704, and 704 - 4294960000 gives 8000 again.
    std::uint32_t Elapsed() const { return now - start; }
};

// ---- The request form in the block ----

TEST(SharedRequestForm, ArgumentsTravelWholeAndBounded) {
    // An empty list, a list with one empty argument and an argument holding the mark byte 1 must
    // stay distinct. The literal "b\x01" "c" is split because \x01c would be read as one hex
    // escape.
    const std::vector<SharedRequest> requests = {
        {},
        {""},
        {"/usr/bin/zarnell", "/photos/My Holiday 2024/IMG 0001.JPG"},
        {"a", "",
         "b\x01"
         "c"},
        {kMonitorDrivesRequest},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(::testing::PrintToString(request));
        const auto encoded = EncodeSharedRequest(request);
        ASSERT_TRUE(encoded);
        const std::vector<std::uint8_t> block(encoded->begin(), encoded->end());
        const auto decoded = DecodeSharedRequest(block.data(), block.size());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, request);
        // A request never starts like the reply tag.
        EXPECT_NE(encoded->substr(0, kSharedReplyTag.size()), kSharedReplyTag);
    }
    // Exactly the block: one argument of 2,045 bytes plus its mark, its zero and the list's zero.
    EXPECT_TRUE(EncodeSharedRequest({std::string(2045, 'x')}));
    // 2046 + 3 = 2049 bytes, one more than the block holds.
    EXPECT_FALSE(EncodeSharedRequest({std::string(2046, 'x')}));
    // The sum counts, not the single argument: 2100 bytes of text, a mark and a zero for each of
    // the three, and the final zero make 2107.
    EXPECT_FALSE(
        EncodeSharedRequest({std::string(1000, 'x'), std::string(1000, 'y'), std::string(100, 'z')}));
    // A zero inside an argument would end it early when decoded, so encoding refuses it. The
    // length is passed because the literal would otherwise stop at that zero.
    EXPECT_FALSE(EncodeSharedRequest({std::string("a\0b", 3)}));
}

TEST(SharedRequestForm, CutShortOrMalformedRequestsAreRefused) {
    // An argument whose text runs to the end of the block, without its zero.
    std::vector<std::uint8_t> block(kSharedBlockSize, 'x');
    // A valid argument mark, so that the refusal comes from the missing zero and not from the
    // first byte.
    block[0] = 1;
    EXPECT_FALSE(DecodeSharedRequest(block.data(), block.size()));
    // Its zero is there, but the list's final zero is not.
    block[kSharedBlockSize - 1] = 0;
    EXPECT_FALSE(DecodeSharedRequest(block.data(), block.size()));
    // A byte other than the argument mark where an argument must start.
    const std::uint8_t bad[] = {'#', 'a', 0, 0};
    EXPECT_FALSE(DecodeSharedRequest(bad, sizeof bad));
    // No bytes at all are refused, not taken for an empty request.
    EXPECT_FALSE(DecodeSharedRequest(bad, 0));
}

TEST(SharedRequestForm, SocketNamesOfTheTwoPrograms) {
    // Block name and window class lead to the same socket name, so a search by class finds a
    // listener created by block name.
    EXPECT_EQ(SharedSocketName(kViewerBlockName), "viewer.sock");
    EXPECT_EQ(SharedSocketName(kViewerWindowClass), "viewer.sock");
    EXPECT_EQ(SharedSocketName(kMonitorBlockName), "monitor.sock");
    EXPECT_EQ(SharedSocketName(kMonitorWindowClass), "monitor.sock");
    // Other names are escaped byte by byte: a dot becomes %2E, a slash %2F, a space %20. The name
    // therefore cannot point to another folder.
    EXPECT_EQ(SharedSocketName("../x y"), "request-%2E%2E%2Fx%20y.sock");
    const std::string path = SharedSocketPath(kViewerBlockName);
    // No separator is put in between, so the folder's text must bring its own.
    EXPECT_EQ(path, os::RuntimeFolder() + "viewer.sock");
}

// ---- The listener's refusals ----

TEST(SharedRequestListener, RefusesAnotherUser) {
    SharedRequestListener listener(kViewerBlockName);
    ASSERT_TRUE(listener.Listen());
    int messages = 0;
    listener.OnMessage = [&](UINT, WPARAM, LPARAM) { ++messages; };

    // Every socket now seems to belong to another user id, which affects the listener's check and
    // the asker's check alike.
    const PeerUidReader previous =
        SetPeerUidReader([](int) { return std::optional<uid_t>(::geteuid() + 1); });
    RawClient client(listener.SocketPath());
    // Connecting still works; the refusal comes when the listener looks at the new connection.
    ASSERT_TRUE(client.Connected());
    client.Send(EncodePostFrame(kViewerMsg, kSharedPing, 0));
    PollUntil(listener, [&] { return listener.RefusedCount() > 0; });
    bool closed = false;
    EXPECT_EQ(client.Receive(200, closed), "");
    EXPECT_TRUE(closed);
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(listener.RefusedCount(), 1);

    // The asker refuses a window of another user too.
    EXPECT_FALSE(InstanceListens(listener.SocketPath()));
    // The reader is shared by the whole process. Once it is restored, the same socket must be
    // found again, which shows that the refusal did not harm the listener.
    SetPeerUidReader(previous);
    EXPECT_TRUE(InstanceListens(listener.SocketPath()));
}

TEST(SharedRequestListener, ReadsTheRealPeerUserId) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends were made by this process, so the peer's id is its own effective id.
    EXPECT_EQ(ReadPeerUid(pair[0]), std::optional<uid_t>(::geteuid()));
    EXPECT_TRUE(PeerIsSameUser(pair[1]));
    ::close(pair[0]);
    ::close(pair[1]);
    // A bad descriptor gives no id at all, rather than a number that could match a user.
    EXPECT_FALSE(ReadPeerUid(-1));
}

TEST(SharedRequestListener, RefusesFramesThatDoNotFitTheBlock) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string huge = EncodeBlockWriteFrame(0, std::string(kSharedBlockSize + 1, 'x'));
    // 2000 + 49 = 2049, one byte past the block's 2048, although the piece itself is short.
    std::string past = EncodeBlockWriteFrame(2000, std::string(49, 'x'));
    // A frame is a four-byte length, lowest byte first, then a kind byte that the length includes,
    // then the data. \x88\x13 is 0x1388, a length of 5000. The sizes are given explicitly because
    // the literals contain zeros.
    const Case cases[] = {
        {"a length beyond the largest frame", std::string("\x88\x13\0\0W", 5) + std::string(100, 'x')},
        {"a write longer than the block", huge},
        {"a write reaching past the block's end", past},
        {"an empty frame", std::string(4, '\0')},
        {"a frame kind the protocol does not have", std::string("\x01\0\0\0Z", 5)},
        {"a message frame of the wrong size", std::string("\x02\0\0\0P\x01", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new listener for each case starts its refusal count at 0, and the previous one has
        // released the socket by then.
        SharedRequestListener listener(kViewerBlockName);
        ASSERT_TRUE(listener.Listen());
        int messages = 0;
        listener.OnMessage = [&](UINT, WPARAM, LPARAM) { ++messages; };
        RawClient client(listener.SocketPath());
        ASSERT_TRUE(client.Connected());
        client.Send(c.bytes);
        // A valid message right behind the bad frame: it must not be delivered, because the
        // connection is dropped at the bad frame.
        client.Send(EncodePostFrame(kViewerMsg, kSharedPing, 0));
        PollUntil(listener, [&] { return listener.RefusedCount() > 0; });
        EXPECT_EQ(listener.RefusedCount(), 1);
        EXPECT_EQ(messages, 0);
        bool closed = false;
        client.Receive(100, closed);
        EXPECT_TRUE(closed);
    }
    // Writing exactly up to the block's end is fine.
    SharedRequestListener listener(kViewerBlockName);
    ASSERT_TRUE(listener.Listen());
    RawClient client(listener.SocketPath());
    client.Send(EncodeBlockWriteFrame(2000, std::string(48, 'x')));
    client.Send(EncodePostFrame(kViewerMsg, kSharedPing, 0));
    // Setting the handler after sending is early enough, since nothing is handed out before the
    // listener is polled.
    int messages = 0;
    listener.OnMessage = [&](UINT, WPARAM, LPARAM) { ++messages; };
    PollUntil(listener, [&] { return messages > 0; });
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(listener.RefusedCount(), 0);
}

TEST(SharedRequestListener, ABurstOfFramesIsReadInBoundedPieces) {
    SharedRequestListener listener(kViewerBlockName);
    ASSERT_TRUE(listener.Listen());
    int messages = 0;
    listener.OnMessage = [&](UINT, WPARAM, LPARAM) { ++messages; };
    RawClient client(listener.SocketPath());
    std::string burst = EncodeBlockWriteFrame(0, std::string(kSharedBlockSize, 'x'));
    for (int i = 0; i < 400; ++i) burst += EncodePostFrame(kViewerMsg, kSharedPing, 0);
    // The whole burst is sent before this same thread reads any of it, so it must fit into the
    // socket's buffers; a larger one would block here.
    client.Send(burst);
    // The count must be exactly 400: a frame split between two reads may be neither lost nor
    // handled twice.
    PollUntil(listener, [&] { return messages == 400; });
    EXPECT_EQ(messages, 400);
    EXPECT_EQ(listener.RefusedCount(), 0);
}

TEST(SharedRequestListener, RequestWithoutTerminatorIsNotAnswered) {
    SharedRequestListener listener(kViewerBlockName);
    ASSERT_TRUE(listener.Listen());
    SharedRequest request{"as before"};
    // Starts as true, so the wait below ends when the handler has run and got a refusal.
    bool answered = true;
    listener.OnMessage = [&](UINT, WPARAM wParam, LPARAM) {
        if (wParam == kSharedRequest) answered = AnswerSharedRequest(kViewerBlockName, request, "reply");
    };
    RawClient client(listener.SocketPath());
    std::string block(kSharedBlockSize, 'x');
    // A mark followed by text up to the block's last byte, with no zero anywhere.
    block[0] = '\x01';
    client.Send(EncodeBlockWriteFrame(0, block));
    client.Send(EncodePostFrame(kViewerMsg, kSharedRequest, 0));
    PollUntil(listener, [&] { return !answered; });
    EXPECT_FALSE(answered);
    EXPECT_EQ(request, (SharedRequest{"as before"}));
    bool closed = false;
    EXPECT_EQ(client.Receive(100, closed), "");  // no reply was written into the block
}

TEST(SharedRequestListener, OnlyRegisteredMessagesReachTheWindow) {
    SharedRequestListener listener(kViewerBlockName);
    ASSERT_TRUE(listener.Listen());
    std::vector<UINT> seen;
    listener.OnMessage = [&](UINT msg, WPARAM, LPARAM) { seen.push_back(msg); };
    RawClient client(listener.SocketPath());
    // Sent ahead of the ping on the same connection. Bytes keep their order, so once the ping has
    // arrived these two would have been seen if they were let through.
    client.Send(EncodePostFrame(WM_CLOSE, 0, 0));
    client.Send(EncodePostFrame(WM_USER + 1, 0, 0));
    client.Send(EncodePostFrame(kViewerMsg, kSharedPing, 0));
    PollUntil(listener, [&] { return !seen.empty(); });
    EXPECT_EQ(seen, (std::vector<UINT>{kViewerMsg}));
}

TEST(SharedRequestListener, PostToInstanceDeliversOneMessage) {
    SharedRequestListener listener(kViewerBlockName);
    ASSERT_TRUE(listener.Listen());
    const UINT broadcast = RegisterWindowMessage("QXBroadCastRename");
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    listener.OnMessage = [&](UINT msg, WPARAM w, LPARAM l) {
        if (msg == broadcast) seen.emplace_back(w, l);
    };
    // Succeeds before the listener is polled, because the kernel holds the connection and the
    // bytes until then. The -2 shows that the sign of the second value survives the trip.
    EXPECT_TRUE(PostToInstance(Viewer(), broadcast, 7, -2));
    PollUntil(listener, [&] { return !seen.empty(); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, WPARAM(7));
    EXPECT_EQ(seen[0].second, LPARAM(-2));
    // Two ways to fail: a window without a socket, and a socket path where nobody listens.
    EXPECT_FALSE(PostToInstance(InstanceWindow{}, broadcast));
    EXPECT_FALSE(PostToInstance(InstanceWindow{SharedSocketPath(kMonitorWindowClass)}, broadcast));
}

TEST(SharedRequestListener, AnswerOperationsIgnoreAMissingBlock) {
    SharedRequest request{"kept"};
    EXPECT_FALSE(SignalSharedFlag("NoSuchBlock"));
    EXPECT_FALSE(AnswerSharedRequest("NoSuchBlock", request, ""));
    EXPECT_EQ(request, (SharedRequest{"kept"}));
    // A listener with no asker's message being handled has no current block either.
    SharedRequestListener listener(kViewerBlockName);
    ASSERT_TRUE(listener.Listen());
    EXPECT_FALSE(SignalSharedFlag(kViewerBlockName));
}

TEST(SharedRequestListener, OneListenerASocketAndStaleSocketsReplaced) {
    {
        SharedRequestListener first(kViewerBlockName);
        ASSERT_TRUE(first.Listen());
        SharedRequestListener second(kViewerBlockName);
        EXPECT_FALSE(second.Listen());
        // Another process would find the live listener; a second name at the same socket too.
        SharedRequestListener other("OtherBlock", "viewer.sock");
        EXPECT_FALSE(other.Listen());
    }
    EXPECT_FALSE(InstanceListens(SharedSocketPath(kViewerBlockName)));
    // A socket file nobody listens at (a copy that died) is taken over.
    {
        os::UniqueFd dead(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const std::string path = SharedSocketPath(kViewerBlockName);
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        // Binding fails when the file already exists, so this also shows that the listener above
        // removed its file. Closing the descriptor at the end of the scope leaves the new file
        // behind.
        ASSERT_EQ(::bind(dead.Get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    }
    SharedRequestListener again(kViewerBlockName);
    EXPECT_TRUE(again.Listen());
    EXPECT_TRUE(InstanceListens(again.SocketPath()));
}

// ---- Whole exchanges between two processes ----

TEST(SharedRequestExchange, HandOverWithAnswerAndPathWithSpaces) {
    Pipe ready, report;
    const pid_t child = StartAnsweringCopy(Answerer::Normal, "C:D:", ready, report);
    // Without this wait the ping could go out before the child listens.
    ASSERT_TRUE(ready.WaitByte());
    const SharedRequest args = {"/usr/bin/zarnell", "/photos/My Holiday 2024/IMG 0001.JPG"};
    FakeClock clock;
    const SharedRequestResult result =
        RunSharedRequest(kViewerBlockName, Viewer(), kViewerMsg, kViewerPingSeconds, args, clock.Timing());
    EXPECT_EQ(result.outcome, SharedRequestOutcome::Answered);
    EXPECT_EQ(result.reply, "C:D:");
    // Returns when the child has ended and its copy of the write end is closed, so the report is
    // complete before it is decoded.
    const std::string got = report.ReadAll();
    EXPECT_EQ(WaitForExit(child), 0);
    const std::vector<std::uint8_t> bytes(got.begin(), got.end());
    const auto received = DecodeSharedRequest(bytes.data(), bytes.size());
    ASSERT_TRUE(received);
    EXPECT_EQ(*received, args);
}

TEST(SharedRequestExchange, EmptyReplyIsAValidAnswer) {
    Pipe ready, report;
    const pid_t child = StartAnsweringCopy(Answerer::Normal, "", ready, report);
    ASSERT_TRUE(ready.WaitByte());
    FakeClock clock;
    const SharedRequestResult result =
        HandOverCommandLine(Viewer(), {"zarnell", "/tmp/a b.jpg"}, clock.Timing());
    // The outcome, not the text, tells an empty answer from a missing one.
    EXPECT_EQ(result.outcome, SharedRequestOutcome::Answered);
    EXPECT_EQ(result.reply, "");
    report.ReadAll();
    EXPECT_EQ(WaitForExit(child), 0);
}

TEST(SharedRequestExchange, UnansweredPingGivesUpJustAfterTheWait) {
    for (int seconds : {kMonitorPingSeconds, kViewerPingSeconds}) {
        SCOPED_TRACE(seconds);
        Pipe ready, report;
        // This copy receives the ping but leaves the flag unset, so the asker's wait has to run
        // out.
        const pid_t child = StartAnsweringCopy(Answerer::IgnorePing, "", ready, report);
        ASSERT_TRUE(ready.WaitByte());
        FakeClock clock;
        SharedBlockView view;
        ASSERT_TRUE(CreateSharedMemory(kViewerBlockName, kSharedBlockSize, view));
        EXPECT_FALSE(PostAndWaitFlag(Viewer(), kViewerMsg, view, seconds, clock.Timing()));
        // The clock is read before each 40 ms pause: the wait ends in the first pass that began
        // more than the wait after the start.
        EXPECT_GT(clock.Elapsed(), std::uint32_t(seconds) * 1000u);
        // With 5 seconds, the pass that begins at 5000 is not yet over the limit; the one at 5040
        // is, and its pause takes the clock to 5080, the highest value allowed.
        EXPECT_LE(clock.Elapsed(), std::uint32_t(seconds) * 1000u + 2 * kSharedPingSliceMs);
        // Released before the child's end is awaited, because the child stays until its asker's
        // connection is gone.
        FreeSharedMemory(view);
        report.ReadAll();
        EXPECT_EQ(WaitForExit(child), 1);  // it saw the ping, and no request ever came
    }
}

TEST(SharedRequestExchange, NoWindowAtAllWaitsTheWholeTime) {
    FakeClock clock;
    SharedBlockView view;
    ASSERT_TRUE(CreateSharedMemory(kMonitorBlockName, kSharedBlockSize, view));
    // Nobody listens at this socket, and still the call does not give up early.
    EXPECT_FALSE(PostAndWaitFlag(InstanceWindow{SharedSocketPath(kMonitorWindowClass)}, kViewerMsg, view,
                                 kMonitorPingSeconds, clock.Timing()));
    EXPECT_GT(clock.Elapsed(), 5000u);
    EXPECT_LE(clock.Elapsed(), 5080u);
}

TEST(SharedRequestExchange, MissingReplyIsAFailureWithAnEmptyReply) {
    Pipe ready, report;
    const pid_t child = StartAnsweringCopy(Answerer::IgnoreRequest, "", ready, report);
    ASSERT_TRUE(ready.WaitByte());
    FakeClock clock;
    SharedBlockView view;
    ASSERT_TRUE(CreateSharedMemory(kViewerBlockName, kSharedBlockSize, view));
    // The ping must be answered first, so that the failure below belongs to the request alone.
    ASSERT_TRUE(PostAndWaitFlag(Viewer(), kViewerMsg, view, kViewerPingSeconds, clock.Timing()));
    // A value to be overwritten: the failing call has to clear it.
    std::string reply = "stale";
    const auto start = std::chrono::steady_clock::now();
    // The request's seventh character on would once have come back as the "reply".
    EXPECT_FALSE(PostRequestAndWaitReply(Viewer(), kViewerMsg, view, {"ABCDEFGHIJ"}, reply, clock.Timing()));
    // Measured on the real clock, as the 400 ms reply wait does not follow the fake one.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_EQ(reply, "");
    FreeSharedMemory(view);
    report.ReadAll();
    // The child did receive the request and just kept silent, hence 0 and not 1.
    EXPECT_EQ(WaitForExit(child), 0);
}

TEST(SharedRequestExchange, OversizedRequestIsRefusedBeforeItIsSent) {
    Pipe ready, report;
    const pid_t child = StartAnsweringCopy(Answerer::Normal, "", ready, report);
    ASSERT_TRUE(ready.WaitByte());
    FakeClock clock;
    const SharedRequestResult result =
        HandOverCommandLine(Viewer(), {"zarnell", std::string(3000, 'p')}, clock.Timing());
    // 3000 bytes cannot fit into the 2048 of the block, so the request fails on the asker's side
    // after the ping was answered, and the outcome is the same as for a missing reply.
    EXPECT_EQ(result.outcome, SharedRequestOutcome::NoReply);
    EXPECT_EQ(result.reply, "");
    EXPECT_EQ(report.ReadAll(), "");
    EXPECT_EQ(WaitForExit(child), 1);  // pinged, but never asked
}

TEST(SharedRequestExchange, ListenerInTheEventLoopAnswersAnotherProcess) {
    // The answering side as the program runs it: a form's message table behind socket notifiers.
    TForm form(nullptr);
    SharedRequestListener listener(kMonitorBlockName);
    ASSERT_TRUE(listener.Listen());
    // Messages now go to the form's own handlers instead of an OnMessage callback.
    listener.SetTargetForm(&form);
    listener.WatchInEventLoop();
    const UINT monitorMsg = RegisterWindowMessage(kMonitorMessageName);
    SharedRequest asked;
    form.SetMessageHandler(monitorMsg, [&](TMessage& m) {
        if (m.WParam == kSharedPing) SignalSharedFlag(kMonitorBlockName);
        if (m.WParam == kSharedRequest) AnswerSharedRequest(kMonitorBlockName, asked, "/:/media/cd:");
    });
    // The roles are reversed here: the child asks, and the parent answers from its event loop
    // while WaitForExit runs it.
    const pid_t child = Spawn([] {
        SharedRequestTiming timing;
        // The child must not use Qt, so the pause is a plain sleep; usleep counts in microseconds.
        timing.delayWithMessages = [](int ms) { ::usleep(static_cast<useconds_t>(ms) * 1000); };
        const SharedRequestResult r =
            AskMonitorDrives(InstanceWindow{SharedSocketPath(kMonitorWindowClass)}, timing);
        // The verdict travels as the exit code, because a failed expectation inside the child
        // would not reach the parent's test result.
        return r.Answered() && r.reply == "/:/media/cd:" ? 0 : 1;
    });
    EXPECT_EQ(WaitForExit(child), 0);
    EXPECT_EQ(asked, (SharedRequest{kMonitorDrivesRequest}));
}

// ---- Single-instance helpers ----

TEST(SingleInstance, FindsTheWindowOrTheHeldMutex) {
    // An old value that the search must clear, since it finds nothing.
    InstanceWindow window{"left over"};
    EXPECT_FALSE(FindInstanceWindow(kViewerWindowClass, nullptr, window));
    EXPECT_FALSE(window.Valid());

    os::NamedMutex mine(kViewerMutexName);
    EXPECT_FALSE(IsObjectUnsignalled(&mine));  // free: the test takes it
    EXPECT_TRUE(mine.Owned());
    // A second object on the same name counts as another holder, even within one process.
    os::NamedMutex other(kViewerMutexName);
    EXPECT_TRUE(IsObjectUnsignalled(&other));
    // True because of the mutex alone, while the window stays invalid.
    EXPECT_TRUE(FindInstanceWindow(kViewerWindowClass, &other, window));
    EXPECT_FALSE(window.Valid());

    SharedRequestListener listener(kViewerBlockName);
    ASSERT_TRUE(listener.Listen());
    // No mutex is needed when a copy answers at its socket.
    EXPECT_TRUE(FindInstanceWindow(kViewerWindowClass, nullptr, window));
    EXPECT_EQ(window.socketPath, listener.SocketPath());
    EXPECT_FALSE(FindInstanceWindow(kMonitorWindowClass, nullptr, window));
}

TEST(SingleInstance, ActivateAsksTheRunningCopyToComeForward) {
    SharedRequestListener listener(kViewerBlockName);
    ASSERT_TRUE(listener.Listen());
    int activations = 0;
    listener.OnActivate = [&] { ++activations; };
    InstanceWindow window;
    EXPECT_TRUE(FindAndActivateInstance(kViewerWindowClass, nullptr, window, false));
    // The condition is never met, so the listener is served for the full 100 ms, giving an
    // unwanted activation time to show up.
    PollUntil(
        listener, [] { return false; }, 100);
    EXPECT_EQ(activations, 0);
    EXPECT_TRUE(FindAndActivateInstance(kViewerWindowClass, nullptr, window, true));
    PollUntil(listener, [&] { return activations > 0; });
    EXPECT_EQ(activations, 1);
}

TEST(SingleInstance, BringsForwardACopyInAnotherProcess) {
    Pipe ready, report;
    const pid_t child = Spawn([&] {
        SharedRequestListener listener(kViewerBlockName);
        if (!listener.Listen()) return 3;
        bool activated = false;
        listener.OnActivate = [&] {
            activated = true;
            report.Write("A");
        };
        ready.Write("r");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!activated && std::chrono::steady_clock::now() < end) listener.Poll(10);
        // The deadline keeps the child from waiting forever, and the exit code tells whether it
        // was asked to come forward.
        return activated ? 0 : 1;
    });
    ASSERT_TRUE(ready.WaitByte());
    InstanceWindow window;
    EXPECT_TRUE(FindAndActivateInstance(kViewerWindowClass, nullptr, window, true));
    EXPECT_EQ(window.socketPath, SharedSocketPath(kViewerWindowClass));
    // Exactly one "A": the request reached the child once.
    EXPECT_EQ(report.ReadAll(), "A");
    EXPECT_EQ(WaitForExit(child), 0);
}

TEST(SingleInstance, RestoresAMinimisedForm) {
    TForm form(nullptr);
    form.Show();
    form.SetWindowState(wsMinimized);
    // The overload for a form of this process, which acts on it directly without a socket.
    RestoreOrActivateWindow(&form);
    EXPECT_EQ(form.WindowState(), wsNormal);
    EXPECT_TRUE(form.Visible());
}

}  // namespace
}  // namespace core
