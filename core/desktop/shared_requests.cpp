// shared_requests.cpp — the request protocol between running copies over local sockets.
#include "core/desktop/shared_requests.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>

#include "core/base/text_helpers.h"
#include "core/desktop/single_instance.h"
#include "platform/os/named_mutex.h"
#include "platform/vcl/base/byte_io.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/forms.h"

namespace core {

namespace {

// Carries requests between running copies of the program over Unix sockets. Both sides keep their
// own block of bytes: write frames copy changes across, post frames carry window messages. The
// asker pings until the answerer sets byte 0 to 1, then sends the encoded request and waits for a
// tagged reply in its block. The listener accepts connections of the same user, gives each its own
// block and passes permitted messages to a handler. The answer functions find the listener by
// block name and reply on the connection that posted last.
constexpr char kWriteFrame = 'W';
constexpr char kPostFrame = 'P';
constexpr char kActivateFrame = 'A';
// Stands before each argument, so an empty argument (1, 0) differs from the end of the list (0).
constexpr std::uint8_t kArgumentMark = 1;
// Askers served at once; more are turned away until one leaves.
constexpr std::size_t kMaxConnections = 16;
// How long a frame may take to leave when the other side does not read.
constexpr int kSendTimeoutMs = 1000;

// Low byte first, as GetU16LE reads it: 0x0102 is sent as 02 01.
void PutU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint16_t GetU16(const std::uint8_t* p) {
    return GetU16LE(p);
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return GetU32LE(p);
}

// The four length bytes do not count themselves: a one-byte payload makes a five-byte frame that
// starts with 1, 0, 0, 0.
std::string Frame(std::string payload) {
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(payload.size()));
    return out + payload;
}

// An empty function here means that PeerIsSameUser asks the kernel through ReadPeerUid.
PeerUidReader& PeerReader() {
    static PeerUidReader reader;
    return reader;
}

// The named listeners of this process, the stand-in for the system's table of named blocks.
std::map<std::string, SharedRequestListener*>& Listeners() {
    // The pointers are not owned: Listen enters a listener and its destructor takes it out again.
    static std::map<std::string, SharedRequestListener*> listeners;
    return listeners;
}

SharedRequestListener* FindListener(const std::string& name) {
    auto it = Listeners().find(name);
    return it == Listeners().end() ? nullptr : it->second;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero; an overlong path is refused instead of
    // being cut to a different name.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Sends all of `bytes`, waiting for room at most kSendTimeoutMs; never raises SIGPIPE.
bool SendAll(int fd, std::string_view bytes) {
    // One deadline covers the whole send, so a reader that takes a few bytes now and then cannot
    // stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_DONTWAIT turns a full socket into EAGAIN, which leaves the waiting to the poll below
        // and its time limit.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) return false;
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(left));
            // The result of poll is not needed: the next send shows whether there is room, and the
            // deadline is checked again.
            continue;
        }
        return false;
    }
    return true;
}

// Connects to a listening window's socket and checks that its owner is this user.
os::UniqueFd ConnectTo(const std::string& path) {
    sockaddr_un address;
    if (!FillAddress(path, address)) return {};
    os::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) return {};
    int rc;
    do {
        rc = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    // The socket is non-blocking, so a connect that cannot finish at once counts as a failure and
    // is not waited for.
    if (rc != 0) return {};
    // Checked before a byte is sent, so a process of another user at this path does not get the
    // request.
    if (!PeerIsSameUser(fd.Get())) return {};
    return fd;
}

// Reads what has arrived on `fd` into `buffer` without waiting, but never more than one
// largest frame: the rest stays in the socket until the frames read so far are taken off (the
// socket stays readable, so the caller comes back for it). False when the other side has
// closed the connection or it failed.
bool ReadAvailable(int fd, std::vector<std::uint8_t>& buffer) {
    constexpr std::size_t kLimit = 4 + kMaxFramePayload;
    std::uint8_t chunk[kLimit];
    while (buffer.size() < kLimit) {
        const ssize_t n = ::recv(fd, chunk, kLimit - buffer.size(), MSG_DONTWAIT);
        if (n > 0) {
            buffer.insert(buffer.end(), chunk, chunk + n);
            continue;
        }
        // Zero means that the other side closed. Bytes read before that stay in the buffer, and
        // the callers work through them before they act on the result.
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    return true;
}

// Partial means wait for more bytes; Bad makes both readers drop the connection, since the start
// of the next frame can no longer be found.
enum class FrameStatus { Whole, Partial, Bad };

// The first whole frame of the `count` bytes at `data`: its payload starts at data + 4 and
// holds `size` bytes. A length beyond the largest frame is bad before any of it is read.
FrameStatus NextFrame(const std::uint8_t* data, std::size_t count, std::size_t& size) {
    if (count < 4) return FrameStatus::Partial;
    const std::uint32_t length = GetU32(data);
    // An empty payload is bad too: the callers read payload[0] without another check.
    if (length == 0 || length > kMaxFramePayload) return FrameStatus::Bad;
    if (count < 4 + std::size_t(length)) return FrameStatus::Partial;
    size = length;
    return FrameStatus::Whole;
}

// A block write checked against the block: false (refused) when it would reach past its end.
bool ApplyWrite(std::vector<std::uint8_t>& block, const std::uint8_t* payload, std::size_t size) {
    // The payload is the kind byte, two offset bytes and then the data, so three bytes are the
    // least.
    if (size < 3) return false;
    const std::size_t offset = GetU16(payload + 1);
    const std::size_t count = size - 3;
    // Comparing with the room left avoids adding the two numbers up. In a block of 100 bytes,
    // offset 90 takes 10 bytes, and 11 are refused.
    if (offset > block.size() || count > block.size() - offset) return false;
    std::memcpy(block.data() + offset, payload + 3, count);
    return true;
}

// The asker takes block writes from the answerer, and nothing else. False when the connection
// ended or the answerer sent something the protocol does not have.
bool ReceiveIntoView(SharedBlockView& view) {
    if (!view.connection.Valid()) return false;
    // The closed state is only remembered here: frames that arrived before the close are applied
    // first, so a last reply is not lost.
    const bool open = ReadAvailable(view.connection.Get(), view.incoming);
    for (;;) {
        std::size_t size = 0;
        const FrameStatus status = NextFrame(view.incoming.data(), view.incoming.size(), size);
        if (status == FrameStatus::Partial) break;
        const std::uint8_t* payload = view.incoming.data() + 4;
        if (status == FrameStatus::Bad || payload[0] != static_cast<std::uint8_t>(kWriteFrame) ||
            !ApplyWrite(view.bytes, payload, size)) {
            view.connection.Reset();
            view.incoming.clear();
            return false;
        }
        // PostRequestAndWaitReply compares this count to tell the answerer's writes from the
        // asker's own bytes.
        ++view.peerWrites;
        view.incoming.erase(view.incoming.begin(),
                            view.incoming.begin() + static_cast<std::ptrdiff_t>(4 + size));
    }
    if (!open) {
        view.connection.Reset();
        view.incoming.clear();
    }
    return open;
}

bool EnsureConnected(const InstanceWindow& window, SharedBlockView& view) {
    // The ping and the request after it normally share one connection, and they have to: the
    // answerer keeps a separate block per connection.
    if (view.connection.Valid() && view.connectedTo == window.socketPath) return true;
    view.connection.Reset();
    // Half a frame from the old connection would otherwise be read as the start of the first frame
    // of the new one.
    view.incoming.clear();
    if (!window.Valid()) return false;
    view.connection = ConnectTo(window.socketPath);
    view.connectedTo = view.connection.Valid() ? window.socketPath : std::string();
    return view.connection.Valid();
}

// Offset and count must lie inside the view's bytes, which is not checked here. After a failed
// send part of a frame may be out, so the connection is dropped and EnsureConnected has to make a
// new one.
bool SendViewBytes(SharedBlockView& view, std::size_t offset, std::size_t count) {
    const std::string_view bytes(reinterpret_cast<const char*>(view.bytes.data()) + offset, count);
    if (SendAll(view.connection.Get(), EncodeBlockWriteFrame(static_cast<std::uint16_t>(offset), bytes)))
        return true;
    view.connection.Reset();
    return false;
}

bool SendPost(SharedBlockView& view, UINT msg, WPARAM wParam) {
    if (SendAll(view.connection.Get(), EncodePostFrame(msg, wParam, 0))) return true;
    view.connection.Reset();
    return false;
}

std::uint32_t Tick(const SharedRequestTiming& timing) {
    return timing.tickCount ? timing.tickCount() : GetTickCount();
}

void Pause(const SharedRequestTiming& timing, int ms) {
    if (timing.delayWithMessages)
        timing.delayWithMessages(ms);
    else
        DelayWithMessages(ms);
}

bool IsRegisteredMessage(UINT msg) {
    return msg >= kRegisteredMessageFirst && msg <= kRegisteredMessageLast;
}

}  // namespace

// ---- Names and paths ----

std::string SharedSocketName(std::string_view name) {
    // The block name and the window class lead to the same socket, so a copy can be reached by
    // either.
    if (name == kViewerBlockName || name == kViewerWindowClass) return "viewer.sock";
    if (name == kMonitorBlockName || name == kMonitorWindowClass) return "monitor.sock";
    return "request-" + os::EncodedFileNamePart(name) + ".sock";
}

std::string SharedSocketPath(std::string_view name) {
    const std::string folder = os::RuntimeFolder();
    if (folder.empty()) return {};
    // The folder is joined without a separator, so it has to end in one.
    std::string path = folder + SharedSocketName(name);
    sockaddr_un address;
    return FillAddress(path, address) ? path : std::string();
}

// ---- Peer check ----

std::optional<uid_t> ReadPeerUid(int fd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    // The kernel supplies the peer's user for a Unix socket; the peer does not send it. An answer
    // of another length is treated as no answer.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return std::nullopt;
    return cred.uid;
}

// Gives back the reader in use before, so the caller can restore it; an empty reader brings back
// the kernel query.
PeerUidReader SetPeerUidReader(PeerUidReader reader) {
    PeerUidReader previous = std::move(PeerReader());
    PeerReader() = std::move(reader);
    return previous;
}

bool PeerIsSameUser(int fd) {
    const std::optional<uid_t> uid = PeerReader() ? PeerReader()(fd) : ReadPeerUid(fd);
    // An unknown user counts as a different one, so a failed query refuses the connection.
    return uid && *uid == ::geteuid();
}

// ---- Block contents and frames ----

std::optional<std::string> EncodeSharedRequest(const SharedRequest& request, std::size_t limit) {
    std::string out;
    for (const auto& argument : request) {
        // A zero inside an argument would end it early for the decoder.
        if (argument.find('\0') != std::string::npos) return std::nullopt;
        // The 3 stands for the mark, the argument's zero and the zero that ends the list. With a
        // limit of 10 and 4 bytes written, 3 characters still fit and 4 do not. The min keeps the
        // subtraction from wrapping below zero.
        if (argument.size() + 3 > limit - std::min(limit, out.size())) return std::nullopt;
        out += static_cast<char>(kArgumentMark);
        out += argument;
        out += '\0';
    }
    out += '\0';
    // Matters for an empty request, where the loop has checked nothing: with a limit of 0 even the
    // closing zero is too much.
    if (out.size() > limit) return std::nullopt;
    return out;
}

std::optional<SharedRequest> DecodeSharedRequest(const std::uint8_t* block, std::size_t size) {
    SharedRequest request;
    std::size_t pos = 0;
    for (;;) {
        if (pos >= size) return std::nullopt;  // the list runs to the end of the block
        // A zero in the place of a mark ends the list; whatever the block holds after it is
        // ignored.
        if (block[pos] == 0) return request;
        if (block[pos] != kArgumentMark) return std::nullopt;
        ++pos;
        // The search stops at the end of the block, so an argument without its zero is refused and
        // not read past the block.
        const void* zero = std::memchr(block + pos, 0, size - pos);
        if (!zero) return std::nullopt;
        const std::size_t end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - block);
        request.emplace_back(reinterpret_cast<const char*>(block + pos), end - pos);
        pos = end + 1;
    }
}

std::string EncodeBlockWriteFrame(std::uint16_t offset, std::string_view bytes) {
    std::string payload(1, kWriteFrame);
    PutU16(payload, offset);
    payload.append(bytes);
    return Frame(std::move(payload));
}

// The parameters travel as 32 bits, so higher bits are lost. HandleFrame restores the sign of
// lParam: -1 goes out as FFFFFFFF and comes back as -1.
std::string EncodePostFrame(UINT msg, WPARAM wParam, LPARAM lParam) {
    std::string payload(1, kPostFrame);
    PutU32(payload, msg);
    PutU32(payload, static_cast<std::uint32_t>(wParam));
    PutU32(payload, static_cast<std::uint32_t>(lParam));
    return Frame(std::move(payload));
}

std::string EncodeActivateFrame() {
    return Frame(std::string(1, kActivateFrame));
}

// ---- Asker side ----

bool CreateSharedMemory(const std::string& name, std::size_t size, SharedBlockView& view) {
    // A view in use is released first, so it can be passed in again. No connection is made here;
    // that waits for the first post.
    FreeSharedMemory(view);
    if (size == 0 || size > kSharedBlockSize) return false;
    if (os::RuntimeFolder().empty()) return false;
    view.name = name;
    view.bytes.assign(size, 0);
    return true;
}

void FreeSharedMemory(SharedBlockView& view) {
    view.connection.Reset();
    view.connectedTo.clear();
    view.incoming.clear();
    view.bytes.clear();
    view.name.clear();
    view.peerWrites = 0;
}

// Returns true once the answerer has set byte 0 of the view to 1. Until the time is up it
// reconnects and repeats the ping whenever the connection fails, so the other copy may start
// listening after the call began.
bool PostAndWaitFlag(const InstanceWindow& window, UINT msg, SharedBlockView& view, int seconds,
                     const SharedRequestTiming& timing) {
    if (!view.Mapped()) return false;
    // Clears a 1 left by an earlier ping, which would pass for an answer at once; the post below
    // sends the cleared byte across too.
    view.bytes[0] = 0;
    auto post = [&] {
        return EnsureConnected(window, view) && SendViewBytes(view, 0, 1) && SendPost(view, msg, kSharedPing);
    };
    bool posted = post();
    const std::uint32_t start = Tick(timing);
    const std::uint32_t limit = static_cast<std::uint32_t>(std::max(seconds, 0)) * 1000u;
    for (;;) {
        // The clock is read before the pause, so even a wait of 0 seconds gets one pause and one
        // look for an answer.
        const std::uint32_t now = Tick(timing);
        Pause(timing, timing.pingSliceMs);
        // A lost connection clears posted, which makes the end of this round connect and ping
        // again.
        if (posted && !ReceiveIntoView(view)) posted = false;
        // Tested before the time limit, so an answer that arrives in the last slice still counts.
        if (view.bytes[0] == 1) break;
        if (TickDiff(start, now) > limit) break;
        // Not reached yet, or the connection broke: the copy may still be starting up.
        if (!posted) posted = post();
    }
    return view.bytes[0] == 1;
}

bool PostRequestAndWaitReply(const InstanceWindow& window, UINT msg, SharedBlockView& view,
                             const SharedRequest& request, std::string& reply,
                             const SharedRequestTiming& timing) {
    reply.clear();
    if (!view.Mapped()) return false;
    const std::optional<std::string> encoded = EncodeSharedRequest(request, view.bytes.size());
    if (!encoded) return false;  // refused before anything is written: it would not fit
    if (!EnsureConnected(window, view)) return false;
    // Just the encoded bytes are replaced and sent. Older bytes behind them do no harm, because
    // the decoder stops at the closing zero.
    std::memcpy(view.bytes.data(), encoded->data(), encoded->size());
    if (!SendViewBytes(view, 0, encoded->size()) || !SendPost(view, msg, kSharedRequest)) return false;

    // Only what the answerer writes can be a reply: the asker's own request in the block never is.
    const std::uint64_t writesBefore = view.peerWrites;
    // This wait runs on the steady clock and in poll; the clock and pause functions in timing are
    // not used here.
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (view.peerWrites != writesBefore && view.bytes.size() >= kSharedReplyTag.size() &&
            std::memcmp(view.bytes.data(), kSharedReplyTag.data(), kSharedReplyTag.size()) == 0) {
            const std::uint8_t* text = view.bytes.data() + kSharedReplyTag.size();
            const std::size_t room = view.bytes.size() - kSharedReplyTag.size();
            const void* zero = std::memchr(text, 0, room);
            if (!zero) return false;  // no terminator inside the block: not read past it
            reply.assign(reinterpret_cast<const char*>(text),
                         static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - text));
            return true;
        }
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        // Comes after the reply test, so a reply that arrived together with the close is taken
        // before the lost connection ends the wait.
        if (elapsed >= timing.replyWaitMs || !view.connection.Valid()) return false;
        pollfd p{view.connection.Get(), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(timing.replyWaitMs - elapsed));
        // When the connection ended but a write came in first, the loop goes round once more to
        // look for the reply tag.
        if (!ReceiveIntoView(view) && view.peerWrites == writesBefore) return false;
    }
}

// Opens a connection for this one message and closes it on return. True means that the frame was
// sent, not that the other copy has acted on it.
bool PostToInstance(const InstanceWindow& window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!window.Valid()) return false;
    os::UniqueFd fd = ConnectTo(window.socketPath);
    return fd.Valid() && SendAll(fd.Get(), EncodePostFrame(msg, wParam, lParam));
}

// The trial connection is closed again without sending a frame; the listener merely sees a peer
// that comes and goes.
bool InstanceListens(const std::string& socketPath) {
    return ConnectTo(socketPath).Valid();
}

bool ActivateInstance(const InstanceWindow& window) {
    if (!window.Valid()) return false;
    os::UniqueFd fd = ConnectTo(window.socketPath);
    return fd.Valid() && SendAll(fd.Get(), EncodeActivateFrame());
}

// The outcome tells how far the exchange got: no ping answer gives NotAnswering, a failure after
// the ping gives NoReply. If the view cannot be set up, the result keeps its default outcome. Both
// steps use the same message and differ in wParam, kSharedPing or kSharedRequest.
SharedRequestResult RunSharedRequest(const std::string& blockName, const InstanceWindow& window, UINT msg,
                                     int pingSeconds, const SharedRequest& request,
                                     const SharedRequestTiming& timing) {
    SharedRequestResult result;
    SharedBlockView view;
    if (!CreateSharedMemory(blockName, kSharedBlockSize, view)) return result;
    if (!PostAndWaitFlag(window, msg, view, pingSeconds, timing)) {
        result.outcome = SharedRequestOutcome::NotAnswering;
    } else if (PostRequestAndWaitReply(window, msg, view, request, result.reply, timing)) {
        result.outcome = SharedRequestOutcome::Answered;
    } else {
        result.outcome = SharedRequestOutcome::NoReply;
    }
    FreeSharedMemory(view);
    return result;
}

SharedRequestResult HandOverCommandLine(const InstanceWindow& viewer,
                                        const std::vector<std::string>& arguments,
                                        const SharedRequestTiming& timing) {
    return RunSharedRequest(kViewerBlockName, viewer, RegisterWindowMessage(kViewerMessageName),
                            kViewerPingSeconds, arguments, timing);
}

SharedRequestResult AskMonitorDrives(const InstanceWindow& monitor, const SharedRequestTiming& timing) {
    return RunSharedRequest(kMonitorBlockName, monitor, RegisterWindowMessage(kMonitorMessageName),
                            kMonitorPingSeconds, {kMonitorDrivesRequest}, timing);
}

// ---- Answerer side ----

struct SharedRequestListener::Connection {
    os::UniqueFd fd;
    std::vector<std::uint8_t> incoming;
    // One block per connection, zeroed at the start, so askers served at the same time do not
    // overwrite each other's requests.
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(kSharedBlockSize, 0);
    // Declared after fd and so destroyed before it: the notifier is gone when its descriptor is
    // closed.
    std::unique_ptr<QSocketNotifier> notifier;
    // Closing just sets this mark. SweepClosed removes the object later, when no caller still
    // holds a reference to it.
    bool closed = false;
};

// The Qt side: a notifier on the listening socket; each connection gets its own.
class SharedRequestListener::Watcher {
public:
    // The captured owner outlives this object, since its destructor resets the watcher first.
    explicit Watcher(SharedRequestListener& owner) : accept(owner.fd_.Get(), QSocketNotifier::Read) {
        QObject::connect(&accept, &QSocketNotifier::activated, [&owner] {
            owner.AcceptWaiting();
            owner.SweepClosed();
        });
    }
    QSocketNotifier accept;
};

SharedRequestListener::SharedRequestListener(std::string blockName, std::string socketName)
    : blockName_(std::move(blockName)), socketName_(std::move(socketName)) {
    if (socketName_.empty()) socketName_ = SharedSocketName(blockName_);
}

SharedRequestListener::~SharedRequestListener() {
    // The watchers go first, so no notifier is left on a descriptor that is about to close.
    watcher_.reset();
    connections_.clear();
    if (registered_) Listeners().erase(blockName_);
    if (fd_.Valid()) {
        // The socket file goes only when it is still the one this listener made.
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == socketInode_)
            ::unlink(path_.c_str());
    }
}

bool SharedRequestListener::Listen() {
    // Calling Listen again on a working listener changes nothing and succeeds.
    if (fd_.Valid()) return true;
    // Within one process a block name belongs to one listener, because the answer functions look
    // it up by that name.
    if (FindListener(blockName_)) return false;
    const std::string folder = os::RuntimeFolder();
    if (folder.empty()) return false;
    path_ = folder + socketName_;
    sockaddr_un address;
    if (!FillAddress(path_, address)) return false;
    os::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) return false;
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EADDRINUSE) return false;
        // A live copy answers on it; a socket file nobody listens at is left from a copy that died.
        if (ConnectTo(path_).Valid()) return false;
        struct stat st {};
        // lstat does not follow a symbolic link, so just a real socket at this very path is
        // removed before the second bind.
        if (::lstat(path_.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
        ::unlink(path_.c_str());
        if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
    }
    ::chmod(path_.c_str(), 0600);
    // Connections are possible from here on, after the file's mode has been narrowed to the owner.
    if (::listen(fd.Get(), 8) != 0) return false;
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0) return false;
    // Remembered for the destructor, which must not delete a socket that another copy has since
    // made at the same path.
    socketInode_ = st.st_ino;
    // Set after every step that can fail, so Listening() is not true for a half-made listener.
    fd_ = std::move(fd);
    Listeners()[blockName_] = this;
    registered_ = true;
    return true;
}

bool SharedRequestListener::Listening() const {
    return fd_.Valid();
}

// Replaces both handlers. The form is held as a bare pointer, so it must stay alive until the
// handlers are replaced or the listener is gone.
void SharedRequestListener::SetTargetForm(TForm* form) {
    OnMessage = [form](UINT msg, WPARAM wParam, LPARAM lParam) { PostMessage(form, msg, wParam, lParam); };
    OnActivate = [form] { RestoreOrActivateWindow(form); };
}

int SharedRequestListener::ConnectionCount() const {
    return static_cast<int>(
        std::count_if(connections_.begin(), connections_.end(), [](const auto& c) { return !c->closed; }));
}

void SharedRequestListener::WatchInEventLoop() {
    // Needs a successful Listen first; a second call does nothing. Connections accepted earlier
    // through Poll get their notifiers here as well.
    if (!fd_.Valid() || watcher_) return;
    watcher_ = std::make_unique<Watcher>(*this);
    for (auto& c : connections_) WatchConnection(*c);
}

void SharedRequestListener::WatchConnection(Connection& c) {
    if (!watcher_ || c.notifier || c.closed) return;
    c.notifier = std::make_unique<QSocketNotifier>(c.fd.Get(), QSocketNotifier::Read);
    // The pointer stays good while the vector grows, because the vector holds unique_ptrs and the
    // Connection itself does not move.
    Connection* raw = &c;
    QObject::connect(c.notifier.get(), &QSocketNotifier::activated, [this, raw] {
        ServiceConnection(*raw);
        SweepClosed();
    });
}

// Does one round of work without the event loop: waits up to timeoutMs, accepts, reads and then
// sweeps. A timeout and a failed poll both end the round quietly.
void SharedRequestListener::Poll(int timeoutMs) {
    if (!fd_.Valid()) return;
    std::vector<pollfd> fds;
    fds.push_back({fd_.Get(), POLLIN, 0});
    for (auto& c : connections_)
        if (!c->closed) fds.push_back({c->fd.Get(), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
    if (fds[0].revents) AcceptWaiting();
    // Connections are looked up by descriptor: AcceptWaiting may have added some.
    for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        for (auto& c : connections_)
            if (!c->closed && c->fd.Get() == fds[i].fd) ServiceConnection(*c);
    }
    // Sweeping waits until the loops are done, since it would change the vector they walk.
    SweepClosed();
}

void SharedRequestListener::AcceptWaiting() {
    for (;;) {
        os::UniqueFd fd(::accept4(fd_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        // Ends the loop when nobody is waiting any more, and equally when accept fails.
        if (!fd.Valid()) return;
        // Closed connections that still await the sweep are not counted, so they do not take a
        // place from a new asker.
        if (!PeerIsSameUser(fd.Get()) || ConnectionCount() >= static_cast<int>(kMaxConnections)) {
            ++refused_;
            continue;  // closed as it goes out of scope, unread
        }
        auto c = std::make_unique<Connection>();
        c->fd = std::move(fd);
        connections_.push_back(std::move(c));
        WatchConnection(*connections_.back());
    }
}

void SharedRequestListener::ServiceConnection(Connection& c) {
    if (c.closed) return;
    const bool open = ReadAvailable(c.fd.Get(), c.incoming);
    // Handled bytes are counted and erased together at the end, which saves moving the buffer for
    // each frame.
    std::size_t consumed = 0;
    // A handler that answers may fail to send and so close this very connection; the loop then
    // stops, and the buffer is left alone.
    while (!c.closed) {
        std::size_t size = 0;
        const FrameStatus status =
            NextFrame(c.incoming.data() + consumed, c.incoming.size() - consumed, size);
        if (status == FrameStatus::Partial) break;
        // The frame is copied out first: a handler may answer on this connection meanwhile.
        const std::vector<std::uint8_t> payload =
            status == FrameStatus::Whole
                ? std::vector<std::uint8_t>(
                      c.incoming.begin() + static_cast<std::ptrdiff_t>(consumed + 4),
                      c.incoming.begin() + static_cast<std::ptrdiff_t>(consumed + 4 + size))
                : std::vector<std::uint8_t>();
        if (status == FrameStatus::Bad || !HandleFrame(c, payload.data(), payload.size())) {
            CloseConnection(c, true);
            return;
        }
        consumed += 4 + size;
    }
    if (c.closed) return;
    c.incoming.erase(c.incoming.begin(), c.incoming.begin() + static_cast<std::ptrdiff_t>(consumed));
    // Acts on the close after all whole frames are handled, because PostToInstance sends one frame
    // and hangs up at once. This ending does not count as refused.
    if (!open) CloseConnection(c, false);
}

bool SharedRequestListener::HandleFrame(Connection& c, const std::uint8_t* payload, std::size_t size) {
    // Reading the first byte needs no size check, since NextFrame rejects empty frames. A false
    // result makes ServiceConnection close the connection as refused.
    switch (payload[0]) {
        case kWriteFrame:
            return ApplyWrite(c.block, payload, size);
        case kPostFrame: {
            // One kind byte and three 32-bit numbers: 1 + 3 * 4 = 13.
            if (size != 13) return false;
            const UINT msg = GetU32(payload + 1);
            const WPARAM wParam = GetU32(payload + 5);
            const LPARAM lParam = static_cast<std::int32_t>(GetU32(payload + 9));
            // Only the program's registered messages come from outside; a peer cannot make the
            // window close, paint or take input.
            if (!IsRegisteredMessage(msg) &&
                std::find(accepted_.begin(), accepted_.end(), msg) == accepted_.end())
                return true;
            // Marks the connection an answer goes to. It stays set after the handler returns, so a
            // message that was merely queued can be answered later, until another connection posts
            // or this one closes.
            current_ = &c;
            if (OnMessage) OnMessage(msg, wParam, lParam);
            return true;
        }
        case kActivateFrame:
            if (size != 1) return false;
            if (OnActivate) OnActivate();
            return true;
        default:
            return false;
    }
}

// Calling it twice is harmless: the second call returns before counting or releasing anything
// again.
void SharedRequestListener::CloseConnection(Connection& c, bool refused) {
    if (c.closed) return;
    c.closed = true;
    if (refused) ++refused_;
    if (c.notifier) {
        c.notifier->setEnabled(false);
        // The notifier may be the one whose signal runs now: it goes when control is back in the loop.
        c.notifier.release()->deleteLater();
    }
    c.fd.Reset();
    if (current_ == &c) current_ = nullptr;
}

void SharedRequestListener::SweepClosed() {
    connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                      [this](const auto& c) {
                                          if (!c->closed) return false;
                                          if (current_ == c.get()) current_ = nullptr;
                                          return true;
                                      }),
                       connections_.end());
}

// The pointer is good until the connection is swept, so it should be fetched anew for each
// message.
std::uint8_t* SharedRequestListener::CurrentBlock() {
    return current_ && !current_->closed ? current_->block.data() : nullptr;
}

bool SharedRequestListener::SendCurrentBlock(std::size_t offset, std::size_t count) {
    if (!CurrentBlock() || offset + count > kSharedBlockSize) return false;
    const std::string_view bytes(reinterpret_cast<const char*>(current_->block.data()) + offset, count);
    if (SendAll(current_->fd.Get(), EncodeBlockWriteFrame(static_cast<std::uint16_t>(offset), bytes)))
        return true;
    // The connection is marked closed but not removed here, because ServiceConnection may still be
    // working on it further up.
    CloseConnection(*current_, false);
    return false;
}

bool SignalSharedFlag(const std::string& name) {
    SharedRequestListener* listener = FindListener(name);
    std::uint8_t* block = listener ? listener->CurrentBlock() : nullptr;
    if (!block) return false;
    // Byte 0 is the flag that PostAndWaitFlag watches; it is sent alone, so the rest of the
    // asker's block stays untouched.
    block[0] = 1;
    return listener->SendCurrentBlock(0, 1);
}

bool AnswerSharedRequest(const std::string& name, SharedRequest& request, const std::string& reply) {
    SharedRequestListener* listener = FindListener(name);
    std::uint8_t* block = listener ? listener->CurrentBlock() : nullptr;
    if (!block) return false;
    // The request has to be decoded before the reply is built, because both use the same block
    // from its start.
    std::optional<SharedRequest> asked = DecodeSharedRequest(block, kSharedBlockSize);
    if (!asked) return false;  // cut short or malformed: refused, nothing is answered
    request = std::move(*asked);
    // Two zeros follow the reply: a reply of 5 characters takes the tag's length plus 7. A reply
    // that is too long, or holds a zero that would cut it short, is not sent, though request is
    // already filled by then.
    const std::size_t total = kSharedReplyTag.size() + reply.size() + 2;
    if (total > kSharedBlockSize || reply.find('\0') != std::string::npos) return false;
    std::memcpy(block, kSharedReplyTag.data(), kSharedReplyTag.size());
    std::memcpy(block + kSharedReplyTag.size(), reply.data(), reply.size());
    block[total - 2] = 0;
    block[total - 1] = 0;
    return listener->SendCurrentBlock(0, total);
}

}  // namespace core
