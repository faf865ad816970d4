// sane_scan.cpp — the SANE session, device and page reading, and the frame conversion.
#include "filetools/scan/sane_scan.h"

#include <sane/sane.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace filetools {

namespace {

// 2^31 bytes, or 2 GiB. ReadPage compares it with the bytes gathered for a frame before adding
// more, so a device that never stops sending cannot fill the memory.
constexpr std::uint64_t kMaxPageBytes = std::uint64_t(1) << 31;

// The class keeps its handle as void*, which leaves the header free of sane.h; this turns it back
// into SANE's type for the calls.
SANE_Handle H(void* h) {
    return static_cast<SANE_Handle>(h);
}

// A 16-bit sample (host order, as SANE sends it) reduced to 8 bits.
std::uint8_t Sample(const TScanFrame& f, int line, int index) {
    // Rows are bytesPerLine apart, which can be more than the pixels need. The product is formed
    // in size_t, as a large page could overflow an int. The index counts samples, not pixels: the
    // green of RGB pixel 2 is index 7.
    const std::size_t row = static_cast<std::size_t>(line) * static_cast<std::size_t>(f.bytesPerLine);
    if (f.depth == 16) {
        std::uint16_t v = 0;
        // memcpy reads the two bytes without asking for an aligned address. Keeping the high byte
        // then turns 0xABCD into 0xAB.
        std::memcpy(&v, f.data.data() + row + static_cast<std::size_t>(index) * 2, 2);
        return static_cast<std::uint8_t>(v >> 8);
    }
    return f.data[row + static_cast<std::size_t>(index)];
}

// Checks that the bytes received cover the size the frame claims. Sample has no bounds check of
// its own, so this must pass before it is called. Bits are rounded up to whole bytes: 10 grey
// pixels of 1 bit need (10 + 7) / 8 = 2 bytes a line, and 100 RGB pixels of 8 bits need 300.
bool Enough(const TScanFrame& f, int samplesPerPixel) {
    if (f.pixelsPerLine <= 0 || f.lines <= 0 || f.bytesPerLine <= 0) return false;
    const std::uint64_t bits = std::uint64_t(f.pixelsPerLine) * samplesPerPixel * f.depth;
    if ((bits + 7) / 8 > std::uint64_t(f.bytesPerLine)) return false;
    return std::uint64_t(f.bytesPerLine) * std::uint64_t(f.lines) <= f.data.size();
}

}  // namespace

// The first frame fixes the size, depth and kind of the result. A grey or RGB page is built from
// that frame alone; otherwise the frames are taken as separate colour passes. On false, the bitmap
// may already have been changed, so the caller should not use it.
bool FramesToBitmap(const std::vector<TScanFrame>& frames, TBitmap& bitmap, std::string& error) {
    if (frames.empty()) {
        error = "No frame was read.";
        return false;
    }
    const TScanFrame& first = frames.front();
    const int w = first.pixelsPerLine, h = first.lines;
    // The product is taken in 64 bits so that huge sides cannot wrap round to a small number and
    // slip under the limit.
    if (w <= 0 || h <= 0 || std::uint64_t(w) * std::uint64_t(h) > kMaxBitmapPixels) {
        error = "The page has no usable size.";
        return false;
    }
    if (first.depth != 1 && first.depth != 8 && first.depth != 16) {
        error = "The page's depth is not supported.";
        return false;
    }
    // Shrinking first means that the format and palette are changed on a single pixel, whatever
    // the bitmap held before. The full size is set only once the format is known.
    bitmap.SetSize(1, 1);
    if (first.format == TScanFrame::Gray) {
        if (!Enough(first, 1)) {
            error = "The page was cut short.";
            return false;
        }
        if (first.depth == 1) {
            bitmap.SetPixelFormat(pf1bit);
            bitmap.SetPalette({RGB(255, 255, 255), RGB(0, 0, 0)});
            bitmap.SetSize(w, h);
            // Packed rows are copied as they are. Only the bytes the width needs are taken, 2 for
            // 10 pixels, while the source advances by its own line length, so padding from the
            // device is not written into the bitmap's row.
            const std::size_t rowBytes = (static_cast<std::size_t>(w) + 7) / 8;
            for (int y = 0; y < h; ++y)
                std::memcpy(bitmap.ScanLine(y),
                            first.data.data() + static_cast<std::size_t>(y) * first.bytesPerLine, rowBytes);
            return true;
        }
        bitmap.SetPixelFormat(pf8bit);
        // Entry i is grey level i, so a sample can be stored directly as its palette index.
        TPalette grey;
        for (int i = 0; i < 256; ++i) grey.push_back(RGB(i, i, i));
        bitmap.SetPalette(grey);
        bitmap.SetSize(w, h);
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = bitmap.ScanLine(y);
            for (int x = 0; x < w; ++x) row[x] = Sample(first, y, x);
        }
        return true;
    }
    // Grey pages have returned by now, so this concerns colour only. Sample reads whole bytes at
    // this depth and could not pick out packed bits.
    if (first.depth == 1) {
        error = "1-bit colour pages are not supported.";
        return false;
    }
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(w, h);
    if (first.format == TScanFrame::Rgb) {
        if (!Enough(first, 3)) {
            error = "The page was cut short.";
            return false;
        }
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = bitmap.ScanLine(y);
            for (int x = 0; x < w; ++x) {
                // SANE sends red, green, blue, while the bitmap's row holds blue, green, red, so
                // the outer two change places.
                row[x * 3 + 2] = Sample(first, y, x * 3);
                row[x * 3 + 1] = Sample(first, y, x * 3 + 1);
                row[x * 3 + 0] = Sample(first, y, x * 3 + 2);
            }
        }
        return true;
    }
    // Three passes: each frame fills its own channel (blue, green, red in the bitmap's order).
    int seen = 0;
    // The passes may come in any order, since each frame names its own colour. A grey or RGB frame
    // among them gets channel -1 and the page is refused.
    for (const TScanFrame& f : frames) {
        const int channel = f.format == TScanFrame::Red     ? 2
                            : f.format == TScanFrame::Green ? 1
                            : f.format == TScanFrame::Blue  ? 0
                                                            : -1;
        // The bitmap was sized from the first frame, so a pass of another size would be read or
        // written out of bounds.
        if (channel < 0 || f.pixelsPerLine != w || f.lines != h || f.depth != first.depth || !Enough(f, 1)) {
            error = "The page's frames do not match.";
            return false;
        }
        // Blue sets bit 1, green 2 and red 4, so a full set gives 7. Red and green alone give 6
        // and fail below; a repeated colour overwrites its channel but cannot make up for a
        // missing one.
        seen |= 1 << channel;
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = bitmap.ScanLine(y);
            for (int x = 0; x < w; ++x) row[x * 3 + channel] = Sample(f, y, x);
        }
    }
    if (seen != 7) {
        error = "A colour frame is missing.";
        return false;
    }
    return true;
}

namespace {
// Sessions nest (the chooser inside a scan): the library is started by the first and ended by
// the last. Sessions live on the window's thread only.
int& OpenSessions() {
    static int count = 0;
    return count;
}
}  // namespace

// With an outer and an inner session the count goes 0, 1, 2 and back to 0, and sane_init runs only
// on the first step. If it fails, the count stays at 0 and ready_ stays false, so the next session
// tries again.
TSaneSession::TSaneSession() {
    if (OpenSessions() == 0) {
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return;
    }
    ++OpenSessions();
    ready_ = true;
}

TSaneSession::~TSaneSession() {
    // A session that failed to start was never counted, so it must not lower the count for the
    // others.
    if (!ready_) return;
    // After sane_exit no SANE call but sane_init is allowed, so devices must be closed before the
    // last session ends.
    if (--OpenSessions() == 0) sane_exit();
}

// An empty list can mean that no device was found, that the session is not ready or that the query
// failed.
std::vector<TScanDevice> TSaneSession::Devices() const {
    std::vector<TScanDevice> list;
    if (!ready_) return list;
    const SANE_Device** devices = nullptr;
    // SANE_FALSE asks for remote devices too, not only those attached to this machine. The array
    // ends with a null pointer and belongs to the library, so its texts are copied out.
    if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices) return list;
    for (const SANE_Device** d = devices; *d; ++d) {
        // Building a std::string from a null pointer is undefined, so a missing text becomes an
        // empty one.
        const auto text = [](const char* s) { return std::string(s ? s : ""); };
        list.push_back({text((*d)->name), text((*d)->vendor), text((*d)->model), text((*d)->type)});
    }
    return list;
}

// Needs a ready session. A failed open leaves handle_ null, which Open reports and the other
// methods check before calling SANE.
TSaneDevice::TSaneDevice(const std::string& name) {
    SANE_Handle h = nullptr;
    if (sane_open(name.c_str(), &h) == SANE_STATUS_GOOD) handle_ = h;
}

TSaneDevice::~TSaneDevice() {
    if (handle_) sane_close(H(handle_));
}

// Looks the option up afresh on each call, because setting one option can change which others are
// active. That is why the source and mode go before the resolution and area.
bool TSaneDevice::SetOption(const std::string& name, const std::string& value) {
    if (!handle_) return false;
    // Option 0 holds the number of options, so the search begins at 1. A null descriptor marks the
    // end.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(H(handle_), i);
        if (!d) return false;
        if (!d->name || name != d->name) continue;
        if (!SANE_OPTION_IS_SETTABLE(d->cap) || !SANE_OPTION_IS_ACTIVE(d->cap)) return false;
        // The device may round a value and say so in info. True therefore means that the value was
        // accepted, not that it is in force to the last digit.
        SANE_Int info = 0;
        switch (d->type) {
            case SANE_TYPE_STRING: {
                // The option's size includes the closing zero. Copying at most size - 1 characters
                // into a zeroed buffer keeps the text terminated: with size 6, "Lineart" becomes
                // "Linea". The minimum of 1 keeps size - 1 from wrapping.
                std::vector<char> text(static_cast<std::size_t>(std::max<SANE_Int>(d->size, 1)), '\0');
                std::strncpy(text.data(), value.c_str(), text.size() - 1);
                return sane_control_option(H(handle_), i, SANE_ACTION_SET_VALUE, text.data(), &info) ==
                       SANE_STATUS_GOOD;
            }
            case SANE_TYPE_BOOL: {
                // Only these three exact spellings switch the option on; other text, "Yes"
                // included, switches it off.
                SANE_Bool b = value == "yes" || value == "1" || value == "true" ? SANE_TRUE : SANE_FALSE;
                return sane_control_option(H(handle_), i, SANE_ACTION_SET_VALUE, &b, &info) ==
                       SANE_STATUS_GOOD;
            }
            case SANE_TYPE_INT:
            case SANE_TYPE_FIXED: {
                char* end = nullptr;
                const double v = std::strtod(value.c_str(), &end);
                // Text that does not begin with a number is refused, but what follows one is
                // ignored: "75dpi" sets 75.
                if (end == value.c_str()) return false;
                // SANE's fixed numbers count in 1/65536, so 215.9 is sent as 14149222. For an
                // integer option the fraction is dropped.
                SANE_Word w = d->type == SANE_TYPE_FIXED ? SANE_FIX(v) : static_cast<SANE_Word>(v);
                return sane_control_option(H(handle_), i, SANE_ACTION_SET_VALUE, &w, &info) ==
                       SANE_STATUS_GOOD;
            }
            default:
                return false;
        }
    }
}

// Rounding to four decimals hides the error of SANE's fixed numbers: 215.9 comes back as about
// 215.899994, prints as "215.9000" and is trimmed to "215.9".
std::string ScanNumberText(double value) {
    if (std::fabs(value - std::round(value)) < 1e-9)
        return std::to_string(static_cast<long long>(std::round(value)));
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string t = text;
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

// A list is tried by exact text first. For numbers it is then tried by value, so "300.0" fits an
// entry "300". Free text fits when it is not empty.
bool ScanValueFits(const TScanOptionInfo& option, const std::string& value) {
    if (!option.choices.empty()) {
        if (std::find(option.choices.begin(), option.choices.end(), value) != option.choices.end())
            return true;
        if (!option.numeric) return false;
    }
    if (!option.numeric) return !value.empty();
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // The whole text must be a finite number, so "300dpi" is refused here although SetOption would
    // read its leading digits.
    if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(v)) return false;
    // An option of whole numbers refuses 75.5 instead of letting it be cut to 75 later.
    if (!option.fixed && std::fabs(v - std::round(v)) > 1e-9) return false;
    if (!option.choices.empty()) {
        for (const std::string& c : option.choices)
            if (std::fabs(std::strtod(c.c_str(), nullptr) - v) < 1e-6) return true;
        return false;
    }
    // The small margin lets a value equal to an end of the range pass despite rounding. The step
    // plays no part in the test.
    return !option.hasRange || (v >= option.min - 1e-9 && v <= option.max + 1e-9);
}

std::string ScanValueToOffer(const TScanOptionInfo& option, const std::string& value) {
    if (ScanValueFits(option, value)) return value;
    if (option.name == "resolution" && ScanValueFits(option, "300")) return "300";
    if (!option.choices.empty()) return option.choices.front();
    if (option.numeric && option.hasRange) {
        const double v = std::strtod(value.c_str(), nullptr);
        // With a range of 0 to 215.9, "250" gives "215.9". A value not above the maximum gives the
        // minimum; that covers one that is too low, and a fraction where whole numbers are wanted.
        return ScanNumberText(v > option.max ? option.max : option.min);
    }
    // With neither a list nor a range there is nothing better to propose, so the value goes back
    // unchanged even though it does not fit.
    return value;
}

// Works in two passes: the device's options are gathered in the device's order, then copied out in
// the order of `names`. A name the device lacks, or cannot set now, is simply left out.
std::vector<TScanOptionInfo> TSaneDevice::DescribeOptions(const std::vector<std::string>& names) const {
    std::vector<TScanOptionInfo> out;
    if (!handle_) return out;
    std::vector<TScanOptionInfo> found;
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(H(handle_), i);
        if (!d) break;
        if (!d->name || std::find(names.begin(), names.end(), std::string(d->name)) == names.end()) continue;
        if (!SANE_OPTION_IS_SETTABLE(d->cap) || !SANE_OPTION_IS_ACTIVE(d->cap)) continue;
        TScanOptionInfo o;
        o.name = d->name;
        o.title = d->title ? d->title : d->name;
        o.unit = d->unit == SANE_UNIT_DPI ? "dpi" : d->unit == SANE_UNIT_MM ? "mm" : "";
        if (d->type == SANE_TYPE_STRING) {
            if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list)
                for (const SANE_String_Const* c = d->constraint.string_list; *c; ++c)
                    o.choices.emplace_back(*c);
            // One byte more than the option's size, so the text stays terminated even if the
            // device fills the whole size. If the read fails, the option is still listed, with an
            // empty value.
            std::vector<char> text(static_cast<std::size_t>(std::max<SANE_Int>(d->size, 1)) + 1, '\0');
            if (sane_control_option(H(handle_), i, SANE_ACTION_GET_VALUE, text.data(), nullptr) ==
                SANE_STATUS_GOOD)
                o.value = text.data();
        } else if ((d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) &&
                   d->size == static_cast<SANE_Int>(sizeof(SANE_Word))) {
            // Only options of a single word get here. GET_VALUE writes the option's full size, and
            // an array would run past the one word `w` below.
            o.numeric = true;
            o.fixed = d->type == SANE_TYPE_FIXED;
            const auto number = [&](SANE_Word w) { return o.fixed ? SANE_UNFIX(w) : static_cast<double>(w); };
            if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
                const SANE_Word* list = d->constraint.word_list;
                // The first word of a SANE word list is its length: {3, 75, 150, 300} gives "75",
                // "150" and "300".
                for (SANE_Word k = 1; k <= list[0]; ++k) o.choices.push_back(ScanNumberText(number(list[k])));
            } else if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
                o.hasRange = true;
                o.min = number(d->constraint.range->min);
                o.max = number(d->constraint.range->max);
                o.step = number(d->constraint.range->quant);
            }
            SANE_Word w = 0;
            if (sane_control_option(H(handle_), i, SANE_ACTION_GET_VALUE, &w, nullptr) == SANE_STATUS_GOOD)
                o.value = ScanNumberText(number(w));
        } else {
            // Switches, buttons, group headings and arrays of numbers are not offered.
            continue;
        }
        found.push_back(std::move(o));
    }
    for (const std::string& name : names)
        for (const TScanOptionInfo& o : found)
            if (o.name == name) out.push_back(o);
    return out;
}

// Each round of the outer loop reads one frame: start, parameters, data up to the end of the
// frame. On Cancelled or Failed, `frames` may still hold passes finished earlier, so only Done
// means a whole page. `error` is set only on Failed.
TScanOutcome TSaneDevice::ReadPage(std::vector<TScanFrame>& frames, std::string& error) {
    frames.clear();
    if (!handle_) {
        error = "The device is not open.";
        return TScanOutcome::Failed;
    }
    // The flag is never cleared, so a device object that was cancelled reads no more pages;
    // another scan needs a new object.
    if (cancelled_) return TScanOutcome::Cancelled;
    const auto stopped = [&](SANE_Status s) {
        // A cancelled read can come back with some other status, so the flag is checked too.
        // Otherwise the user's own Cancel could be shown as an error.
        if (s == SANE_STATUS_CANCELLED || cancelled_) return TScanOutcome::Cancelled;
        error = sane_strstatus(s);
        return TScanOutcome::Failed;
    };
    for (;;) {
        SANE_Status s = sane_start(H(handle_));
        if (s != SANE_STATUS_GOOD) {
            sane_cancel(H(handle_));
            return stopped(s);
        }
        SANE_Parameters p{};
        // Asked after sane_start because the parameters are exact only then; before it they are
        // just an estimate.
        s = sane_get_parameters(H(handle_), &p);
        if (s != SANE_STATUS_GOOD) {
            sane_cancel(H(handle_));
            return stopped(s);
        }
        TScanFrame f;
        switch (p.format) {
            case SANE_FRAME_GRAY:
                f.format = TScanFrame::Gray;
                break;
            case SANE_FRAME_RGB:
                f.format = TScanFrame::Rgb;
                break;
            case SANE_FRAME_RED:
                f.format = TScanFrame::Red;
                break;
            case SANE_FRAME_GREEN:
                f.format = TScanFrame::Green;
                break;
            case SANE_FRAME_BLUE:
                f.format = TScanFrame::Blue;
                break;
            default:
                sane_cancel(H(handle_));
                error = "The device sends a frame of an unknown kind.";
                return TScanOutcome::Failed;
        }
        f.bytesPerLine = p.bytes_per_line;
        f.pixelsPerLine = p.pixels_per_line;
        f.lines = p.lines;
        f.depth = p.depth;
        std::vector<SANE_Byte> buffer(64 * 1024);
        for (;;) {
            SANE_Int got = 0;
            // Checked before each block, so a Cancel between two reads takes effect without
            // waiting for the rest of the page.
            if (cancelled_) {
                sane_cancel(H(handle_));
                return TScanOutcome::Cancelled;
            }
            s = sane_read(H(handle_), buffer.data(), static_cast<SANE_Int>(buffer.size()), &got);
            // The end of the data closes this frame, not the page; last_frame below decides about
            // the page.
            if (s == SANE_STATUS_EOF) break;
            if (s != SANE_STATUS_GOOD) {
                sane_cancel(H(handle_));
                return stopped(s);
            }
            if (f.data.size() + static_cast<std::size_t>(got) > kMaxPageBytes) {
                sane_cancel(H(handle_));
                error = "The page is too large.";
                return TScanOutcome::Failed;
            }
            f.data.insert(f.data.end(), buffer.begin(), buffer.begin() + got);
        }
        // A hand scanner does not know its lines beforehand.
        if (f.lines < 0 && f.bytesPerLine > 0) f.lines = static_cast<int>(f.data.size() / f.bytesPerLine);
        frames.push_back(std::move(f));
        // A three-pass scanner clears last_frame on its first two frames, and the loop goes back
        // to sane_start for the next colour. There must be no sane_cancel in between, as it would
        // end the page.
        if (p.last_frame) break;
    }
    // SANE wants this call after a complete page as well; it returns the device to rest so that it
    // can be started or set up again.
    sane_cancel(H(handle_));
    return TScanOutcome::Done;
}

// The flag is set before the device is stopped, so a read that wakes up because of sane_cancel
// already finds it. handle_ is set only in the constructor, which lets the window's thread read it
// here without a lock.
void TSaneDevice::Cancel() {
    cancelled_ = true;
    if (handle_) sane_cancel(H(handle_));
}

}  // namespace filetools
