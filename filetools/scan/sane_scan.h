// sane_scan.h — one page from a scanner through SANE: the library's session, its devices, the
// options a scan is asked for, reading the frames of a page (on a worker thread, so the window
// stays alive and Cancel can stop the device), and turning the frames into a bitmap.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"

namespace filetools {

struct TScanDevice {
    std::string name;  // "test:0"
    std::string vendor, model, type;
};

// One frame of a page as SANE describes it, with its bytes.
struct TScanFrame {
    enum Format { Gray, Rgb, Red, Green, Blue } format = Gray;
    int bytesPerLine = 0, pixelsPerLine = 0, lines = 0, depth = 8;
    std::vector<std::uint8_t> data;
};

// The frames of a page as a bitmap: grey 1-bit (a set bit is black) as a 1-bit bitmap with a
// white and a black entry, grey 8-bit with a grey palette, 16-bit samples reduced to 8, RGB and
// three-pass frames as 24-bit. False (with the reason) for frames that do not make a picture.
bool FramesToBitmap(const std::vector<TScanFrame>& frames, TBitmap& bitmap, std::string& error);

// The library started for as long as a session lives (sessions nest; the last one ends it).
class TSaneSession {
public:
    TSaneSession();
    ~TSaneSession();
    TSaneSession(const TSaneSession&) = delete;
    TSaneSession& operator=(const TSaneSession&) = delete;
    bool Ready() const { return ready_; }
    std::vector<TScanDevice> Devices() const;

private:
    bool ready_ = false;
};

enum class TScanOutcome { Done, Cancelled, Failed };

// One open device and the reading of a page.
class TSaneDevice {
public:
    explicit TSaneDevice(const std::string& name);
    ~TSaneDevice();
    TSaneDevice(const TSaneDevice&) = delete;
    TSaneDevice& operator=(const TSaneDevice&) = delete;
    bool Open() const { return handle_ != nullptr; }

    // Sets an option by its name from text ("Color", "16", "75", "yes"); false when the device
    // has no such settable option or refused the value.
    bool SetOption(const std::string& name, const std::string& value);
    // Reads every frame of one page (sane_start, sane_get_parameters, sane_read to the end of
    // each frame). Safe to run on a worker thread while the window's thread may call Cancel.
    TScanOutcome ReadPage(std::vector<TScanFrame>& frames, std::string& error);
    // sane_cancel: a read in progress ends as Cancelled, and so does a read not begun yet.
    void Cancel();

private:
    void* handle_ = nullptr;
    std::atomic<bool> cancelled_{false};
};

}  // namespace filetools
