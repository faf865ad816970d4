// shared_requests.h — requests between running copies of the program: a second viewer hands
// its command line to the running one, the viewer asks the rename monitor which drives it
// watches. The protocol keeps its phases (ping and listener flag, request, tagged reply) and
// its time-outs; the named block and the messages between programs travel over a local socket.
//
// How it maps onto this system:
//  - The listening window of a running copy owns a socket in the user's private runtime folder
//    (os::RuntimeFolder(), mode 0700, owner checked): "viewer.sock" for the viewer's main window,
//    "monitor.sock" for the monitor's window.
//  - The 2,048-byte block lives on both ends of one connection: each side keeps a copy and every
//    write to it is sent to the other side as a frame, so each side reads the block as the other
//    one left it. Frames are length-prefixed and bounded by the block's size: a write that would
//    reach past the block, or a frame larger than the largest write, is refused by closing the
//    connection, never read past.
//  - Both ends check the other's user id (SO_PEERCRED); a peer of another user is refused.
//  - A request is a list of arguments (a command line is never one text to split), kept in the
//    block as a zero-terminated list so it still has to fit with its terminators.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/path_tools.h"
#include "platform/vcl/forms/messages.h"

class TForm;

namespace core {

// ---- The protocol's constants ----

inline constexpr std::size_t kSharedBlockSize = 2048;
// The six characters in front of a reply. A request in the block always starts with byte 0 or
// 1 (see EncodeSharedRequest), so it can never be taken for a reply.
inline constexpr std::string_view kSharedReplyTag = "#K7OK#";
inline constexpr WPARAM kSharedPing = 96;
inline constexpr WPARAM kSharedRequest = 69;

inline constexpr int kSharedPingSliceMs = 40;
inline constexpr int kSharedReplyWaitMs = 3001;
inline constexpr int kViewerPingSeconds = 10;
inline constexpr int kMonitorPingSeconds = 5;

// The two users of the protocol, and the names of the windows and mutexes of the two programs.
inline constexpr char kViewerBlockName[] = "ZarnellMemory";
inline constexpr char kViewerMessageName[] = "VexorZarnell";
inline constexpr char kViewerWindowClass[] = "TFZarnell1";
inline constexpr char kViewerMutexName[] = "VexorZarnellMutex";
inline constexpr char kMonitorBlockName[] = "ZarnellMonitor";
inline constexpr char kMonitorMessageName[] = "MonitorZarnell";
inline constexpr char kMonitorWindowClass[] = "TFZarnellMonitor";
inline constexpr char kMonitorMutexName[] = "TolvaroMonitor";
inline constexpr char kMonitorDrivesRequest[] = "XXXXXX:GETDRIVES:";

// A request: the arguments it carries (one for the monitor's drive question).
using SharedRequest = std::vector<std::string>;

// ---- Where the sockets live ----

// The socket file name of a block name or a window class: the viewer's names give
// "viewer.sock", the monitor's "monitor.sock", any other name an encoded file name of its own.
std::string SharedSocketName(std::string_view blockOrWindowClass);
// RuntimeFolder() + SharedSocketName(name); empty when there is no private runtime folder or
// the path does not fit a socket address.
std::string SharedSocketPath(std::string_view blockOrWindowClass);

// The listening window of a running copy, as FindInstanceWindow finds it: the path of its
// socket. Empty when none was found.
struct InstanceWindow {
    std::string socketPath;
    bool Valid() const { return !socketPath.empty(); }
};

// ---- Peer check ----

// The user id of the process at the other end of a connected local socket (SO_PEERCRED);
// nothing when it cannot be read.
std::optional<uid_t> ReadPeerUid(int fd);
// Who reads peer ids: ReadPeerUid unless a test puts another reader here (for example one that
// reports a foreign user). Returns the previous reader; an empty one restores ReadPeerUid.
using PeerUidReader = std::function<std::optional<uid_t>(int fd)>;
PeerUidReader SetPeerUidReader(PeerUidReader reader);
// True when the peer of `fd` is this user.
bool PeerIsSameUser(int fd);

// ---- The block's contents and the frames (pure; kept apart for tests) ----

// The block form of a request: each argument as byte 1, its bytes and a zero byte; the list
// ends with one more zero byte. Nothing when an argument holds a zero byte or the whole does
// not fit into `limit` bytes.
std::optional<std::string> EncodeSharedRequest(const SharedRequest& request,
                                               std::size_t limit = kSharedBlockSize);
// Reads a request from the start of a block of `size` bytes; nothing when the list is cut
// short (no terminator inside the block) or malformed. Never reads past `size`.
std::optional<SharedRequest> DecodeSharedRequest(const std::uint8_t* block, std::size_t size);

// Frames: a 32-bit little-endian payload length, then the payload, whose first byte is its kind:
//   'W' write into the block: 16-bit offset, then the bytes (offset + count <= block size);
//   'P' a registered message: 32-bit number, 32-bit wParam, 32-bit lParam;
//   'A' bring the listening window forward (restore it when it is minimised).
inline constexpr std::size_t kMaxFramePayload = 3 + kSharedBlockSize;
std::string EncodeBlockWriteFrame(std::uint16_t offset, std::string_view bytes);
std::string EncodePostFrame(UINT msg, WPARAM wParam, LPARAM lParam);
std::string EncodeActivateFrame();

// ---- Asker side ----

// The asker's end of the block: its copy of the bytes and the connection to the window it talks to.
struct SharedBlockView {
    std::string name;
    std::vector<std::uint8_t> bytes;
    os::UniqueFd connection;
    std::string connectedTo;
    std::vector<std::uint8_t> incoming;  // a frame from the answerer still being received
    std::uint64_t peerWrites = 0;        // how many writes the answerer made
    bool Mapped() const { return !bytes.empty(); }
};

// The waits, injectable so tests need not wait ten seconds. The ping wait reads the clock
// before each pause as the protocol says; the reply wait blocks on the socket without handling
// window messages.
struct SharedRequestTiming {
    std::function<std::uint32_t()> tickCount;       // GetTickCount when empty
    std::function<void(int ms)> delayWithMessages;  // DelayWithMessages when empty
    int pingSliceMs = kSharedPingSliceMs;
    int replyWaitMs = kSharedReplyWaitMs;
};

// Makes the asker's block of `size` bytes (1 .. 2,048); false when no runtime folder can hold
// the sockets or the size is out of range.
bool CreateSharedMemory(const std::string& name, std::size_t size, SharedBlockView& view);
// Closes the connection and drops the block.
void FreeSharedMemory(SharedBlockView& view);
// Byte 0 := 0, the ping (wParam 96) to the window, then waits, handling window messages in
// pauses of 40 ms, until the listener flag is 1 or more than `seconds` have passed since the
// start. A window that cannot be reached yet (a copy still starting) is tried again after each
// pause. True when the flag came.
bool PostAndWaitFlag(const InstanceWindow& window, UINT msg, SharedBlockView& view, int seconds,
                     const SharedRequestTiming& timing = {});
// Writes the request into the block, posts wParam 69 and waits up to 3,001 ms for the reply
// tag. True with the reply text when it came (an empty reply is a valid answer); false with an
// empty reply when none came in time, the request does not fit the block, or the window is gone.
bool PostRequestAndWaitReply(const InstanceWindow& window, UINT msg, SharedBlockView& view,
                             const SharedRequest& request, std::string& reply,
                             const SharedRequestTiming& timing = {});
// Posts a registered message to another running copy and returns (no block involved); false
// when the window cannot be reached.
bool PostToInstance(const InstanceWindow& window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// True when a listening window of this user accepts a connection at `socketPath` now.
bool InstanceListens(const std::string& socketPath);
// Asks the window of another copy to come forward (restored when minimised); false when it
// cannot be reached.
bool ActivateInstance(const InstanceWindow& window);

// The whole exchange of one asker: block, ping, request, reply, and the block freed in every case.
enum class SharedRequestOutcome { NoBlock, NotAnswering, NoReply, Answered };
struct SharedRequestResult {
    SharedRequestOutcome outcome = SharedRequestOutcome::NoBlock;
    std::string reply;
    bool Answered() const { return outcome == SharedRequestOutcome::Answered; }
};
SharedRequestResult RunSharedRequest(const std::string& blockName, const InstanceWindow& window, UINT msg,
                                     int pingSeconds, const SharedRequest& request,
                                     const SharedRequestTiming& timing = {});
// A second viewer's hand-over of its arguments to the running viewer (reply empty).
SharedRequestResult HandOverCommandLine(const InstanceWindow& viewer,
                                        const std::vector<std::string>& arguments,
                                        const SharedRequestTiming& timing = {});
// The viewer's question to the monitor: the reply holds the drives it watches.
SharedRequestResult AskMonitorDrives(const InstanceWindow& monitor, const SharedRequestTiming& timing = {});

// ---- Answerer side ----

// The listening end of a window: accepts connections from askers of this user, keeps the block
// of each, and hands the registered messages they post to the window. While a message is
// handled, SignalSharedFlag and AnswerSharedRequest with this listener's block name act on the
// block of the asker that posted it.
class SharedRequestListener {
public:
    // `socketName` defaults to SharedSocketName(blockName).
    explicit SharedRequestListener(std::string blockName, std::string socketName = {});
    ~SharedRequestListener();
    SharedRequestListener(const SharedRequestListener&) = delete;
    SharedRequestListener& operator=(const SharedRequestListener&) = delete;

    // Starts listening. False when there is no private runtime folder, another live copy listens
    // at the same socket, this process already listens for the block name, or a socket call fails.
    // A socket file left behind by a copy that died is replaced.
    bool Listen();
    bool Listening() const;
    const std::string& SocketPath() const { return path_; }
    const std::string& BlockName() const { return blockName_; }

    // Serves from the Qt event loop from now on (socket notifiers on the user-interface thread).
    void WatchInEventLoop();
    // Serves what is waiting now, first waiting up to `timeoutMs` for something to arrive; for
    // programs and tests without an event loop.
    void Poll(int timeoutMs);

    // Messages from askers: registered message numbers, and those taken with AcceptMessage
    // (anything else is dropped).
    std::function<void(UINT msg, WPARAM wParam, LPARAM lParam)> OnMessage;
    // Takes one private message number from askers too (the monitor's request for its window);
    // a peer still cannot send the window system's own messages.
    void AcceptMessage(UINT msg) { accepted_.push_back(msg); }
    // An asker's request to bring the window forward.
    std::function<void()> OnActivate;
    // Delivers messages by PostMessage to the form and brings it forward with
    // RestoreOrActivateWindow.
    void SetTargetForm(TForm* form);

    int ConnectionCount() const;
    // Connections refused so far (another user, an oversized or malformed frame).
    int RefusedCount() const { return refused_; }

    // The block of the asker whose message is being handled (nullptr when it has gone).
    std::uint8_t* CurrentBlock();
    // Sends a write of the current block's bytes [offset, offset + count) to its asker.
    bool SendCurrentBlock(std::size_t offset, std::size_t count);

private:
    struct Connection;
    class Watcher;
    void AcceptWaiting();
    void ServiceConnection(Connection& c);
    bool HandleFrame(Connection& c, const std::uint8_t* payload, std::size_t size);
    void CloseConnection(Connection& c, bool refused);
    void SweepClosed();
    void WatchConnection(Connection& c);

    std::string blockName_;
    std::string socketName_;
    std::string path_;
    os::UniqueFd fd_;
    ino_t socketInode_ = 0;
    bool registered_ = false;
    std::vector<std::unique_ptr<Connection>> connections_;
    Connection* current_ = nullptr;
    std::unique_ptr<Watcher> watcher_;
    int refused_ = 0;
    std::vector<UINT> accepted_;
};

// Byte 0 of the named block := 1, sent to its asker. False when this process has no listener of
// that name or no asker's block is current.
bool SignalSharedFlag(const std::string& name);
// Request := the request in the named block; then the block is overwritten from byte 0 with the
// reply tag, the reply and two zero bytes. Nothing happens (Request stays as it was) when there
// is no such block, or when the request in it is cut short or malformed. False also when the
// reply cannot be written (it does not fit the block, holds a zero byte, or the asker is gone);
// the asker then sees no reply.
bool AnswerSharedRequest(const std::string& name, SharedRequest& request, const std::string& reply);

}  // namespace core
