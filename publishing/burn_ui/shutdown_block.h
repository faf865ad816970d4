// shutdown_block.h — holds off the system's shutdown and sleep while a disc is written: a
// logind "block" inhibitor, taken over the system bus and given back when the work ends. Without
// a system bus (or without logind) nothing is held and nothing is reported.
#pragma once

#include <memory>
#include <string>

namespace publishing {

class TShutdownBlock {
public:
    TShutdownBlock();
    ~TShutdownBlock();
    TShutdownBlock(const TShutdownBlock&) = delete;
    TShutdownBlock& operator=(const TShutdownBlock&) = delete;

    // Takes the inhibitor (once; a second call while held does nothing).
    void Hold(const std::string& why);
    void Release();
    bool Held() const;

private:
    struct Lock;
    std::unique_ptr<Lock> lock_;
};

}  // namespace publishing
