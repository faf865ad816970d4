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

// The options a scan is set up with before it starts, in the order they are set (the source and
// mode decide which resolutions and areas there are): "source", "mode", "resolution" and the
// scan area "tl-x", "tl-y", "br-x", "br-y".
inline const std::vector<std::string>& ScanSettingNames() {
    static const std::vector<std::string> names{"source", "mode", "resolution", "tl-x",
                                                "tl-y",   "br-x", "br-y"};
    return names;
}

// One option of a device as it can be set now.
struct TScanOptionInfo {
    std::string name;   // "resolution"
    std::string title;  // "Scan resolution"
    std::string unit;   // "dpi", "mm" or empty
    bool numeric = false;
    bool fixed = false;                // a fractional number (SANE_TYPE_FIXED)
    std::vector<std::string> choices;  // the values a list offers (texts, or numbers as text)
    bool hasRange = false;
    double min = 0, max = 0, step = 0;  // the range of a number without a list
    std::string value;                  // the value in force, as text ("300", "Color", "215.9")
};

// A number as the option's text: whole numbers without decimals, others with up to four.
std::string ScanNumberText(double value);
// Whether `value` is one the option takes (in its list, or a number within its range).
bool ScanValueFits(const TScanOptionInfo& option, const std::string& value);
// The value to offer: `value` when it fits, else for a resolution 300 dpi where the device has it
// (some devices report a value outside their own range), else the nearest end of the range or the
// list's first value.
std::string ScanValueToOffer(const TScanOptionInfo& option, const std::string& value);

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
    // The settable, active options among `names`, in that order, with their values now.
    std::vector<TScanOptionInfo> DescribeOptions(const std::vector<std::string>& names) const;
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
