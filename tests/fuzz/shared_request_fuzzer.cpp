// shared_request_fuzzer.cpp — what another process of the same user sends to a running copy's
// listening socket: the input goes over a real connection as it stands (frames, block writes,
// posted messages, activations). Every registered message that gets through is answered the way
// the viewer answers a second copy's command line, which decodes the request in the block.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/desktop/shared_requests.h"
#include "platform/vcl/base/unique_fd.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

core::SharedRequestListener& Listener() {
    static const std::unique_ptr<core::SharedRequestListener> listener = [] {
        // The sockets live in the private runtime folder; the process gets one of its own.
        const std::string runtime = fuzzing::PrivateFolder() + "run";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        auto l = std::make_unique<core::SharedRequestListener>(core::kViewerBlockName);
        if (!l->Listen()) std::abort();
        l->OnMessage = [](UINT, WPARAM, LPARAM) {
            core::SharedRequest request;
            (void)core::AnswerSharedRequest(core::kViewerBlockName, request, "OK");
            (void)core::SignalSharedFlag(core::kViewerBlockName);
        };
        return l;
    }();
    return *listener;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::PrepareOnce();
    core::SharedRequestListener& listener = Listener();
    UniqueFd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int fd = connection.Get();
    if (fd < 0) std::abort();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, listener.SocketPath().c_str(), sizeof(address.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) std::abort();
    // The answerer may close as soon as it sees a bad frame: what is not taken is dropped.
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += std::size_t(n);
        listener.Poll(0);
    }
    ::shutdown(fd, SHUT_WR);
    for (int i = 0; i < 16 && listener.ConnectionCount() > 0; ++i) listener.Poll(1);
    connection.Reset();
    for (int i = 0; i < 4 && listener.ConnectionCount() > 0; ++i) listener.Poll(1);
    return 0;
}
