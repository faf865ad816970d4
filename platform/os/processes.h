// processes.h — starting programs with an argument list (never through a shell),
// waiting for their exit code, and opening documents with the desktop's default program.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace os {

struct ProcessResult {
    bool started = false;
    bool finished = false;  // false when the wait ran out (the program goes on running)
    int exitCode = -1;      // the exit status; 128 + signal number when a signal ended it
    int errorCode = 0;      // errno of a failed start (ENOENT: no such program …)
    std::string errorText;  // the system's text for errorCode
};

struct ProcessOptions {
    std::string workingFolder;  // empty: the caller's
    // How long RunProgramAndWait waits; nothing = until the program ends.
    std::optional<std::chrono::milliseconds> timeout;
    // Ends the program (SIGTERM, then SIGKILL) when the wait runs out.
    bool killOnTimeout = false;
    // Called between polls while waiting, so the caller can keep its windows alive.
    std::function<void()> whileWaiting;
};

// Starts `program` (searched on PATH when it has no "/") with `arguments` in its own process
// group, with no descriptor of ours but the standard three, and waits for it. A program
// still running when the wait runs out (and is not ended) is reaped in the background.
ProcessResult RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                                const ProcessOptions& options = {});
// Starts a program and returns at once; it is reaped in the background when it ends.
ProcessResult StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingFolder = {});

// Opens a document or folder with the desktop's default program (xdg-open). A relative
// path is made absolute first, so a name beginning with "-" is never read as an option.
// False when the opener could not be started or said within two seconds that it failed (no
// program for the document, no browser that starts).
bool OpenDocument(const std::string& path);
// Opens an http, https, mailto or file URL the same way; other schemes are refused.
bool OpenUrl(const std::string& url);

// Who opens documents: xdg-open by default. Tests put a recorder here so nothing is really
// opened; the previous opener is returned. The opener gets the program and its arguments.
using DocumentOpener =
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
DocumentOpener SetDocumentOpener(DocumentOpener opener);

}  // namespace os
