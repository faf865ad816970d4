// bitmaps.cpp — the picture test helpers.
#include "tests/harness/bitmaps.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include <QImage>

#include "tests/harness/fixtures.h"

namespace testing_support {

// Pixels lie row after row without padding, three bytes each: at width 10, pixel (2, 1) starts at
// byte (10 + 2) * 3 = 36. The coordinates are not checked, so callers must stay inside the image.
// Widening y first keeps the product out of int range limits.
TColor RgbImage::At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
}

// Pushes rows from the top and the channels as red, green, blue, which is the layout At() computes
// its index from.
RgbImage BitmapToRgb(const TBitmap& bitmap) {
    RgbImage img;
    img.width = bitmap.Width();
    img.height = bitmap.Height();
    img.rgb.reserve(static_cast<std::size_t>(img.width) * img.height * 3);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const TColor c = bitmap.PixelColor(x, y);
            img.rgb.push_back(static_cast<std::uint8_t>(GetRValue(c)));
            img.rgb.push_back(static_cast<std::uint8_t>(GetGValue(c)));
            img.rgb.push_back(static_cast<std::uint8_t>(GetBValue(c)));
        }
    return img;
}

std::optional<RgbImage> ParsePpm(const std::string& bytes) {
    std::size_t pos = 0;
    // Skips white space and whole # comment lines, then collects up to the next white space. It
    // leaves that white space unread and moves the shared position on, so each call yields the
    // next header field. At the end of the data it returns an empty string, which fails the P6
    // test or turns into 0 through atoi.
    auto token = [&]() -> std::string {
        while (pos < bytes.size()) {
            if (bytes[pos] == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
            } else if (std::isspace(static_cast<unsigned char>(bytes[pos]))) {
                ++pos;
            } else {
                break;
            }
        }
        std::string t;
        while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) t += bytes[pos++];
        return t;
    };
    if (token() != "P6") return std::nullopt;
    RgbImage img;
    img.width = std::atoi(token().c_str());
    img.height = std::atoi(token().c_str());
    // A maximum of 255 means one byte a sample, the only form the size computed below fits.
    if (std::atoi(token().c_str()) != 255) return std::nullopt;
    // One byte is stepped over, not a run of white space, because the first sample may itself have
    // the value of a space or a #.
    ++pos;  // the single white space before the samples
    const std::size_t n = static_cast<std::size_t>(img.width) * img.height * 3;
    // The sign tests come first, so a count made from a negative size is never used. A 2 x 2 image
    // needs 12 bytes after the header; fewer are refused and extra ones ignored.
    if (img.width <= 0 || img.height <= 0 || pos + n > bytes.size()) return std::nullopt;
    img.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                   bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
    return img;
}

std::optional<RgbImage> ReferenceDecode(const std::string& file, const std::vector<std::string>& options) {
    if (!ToolAvailable(kImageMagick)) return std::nullopt;
    std::vector<std::string> args{file};
    args.insert(args.end(), options.begin(), options.end());
    // The options stand between the input and the output, so they act on the decoded picture.
    // Depth 8 asks for the maximum of 255 that ParsePpm insists on, and "ppm:-" sends the result
    // to standard output, where RunTool picks it up. A missing tool and a failed decode both give
    // nullopt.
    args.insert(args.end(), {"-depth", "8", "ppm:-"});
    const ToolResult r = RunTool(kImageMagick, args);
    if (r.exitCode != 0) return std::nullopt;
    return ParsePpm(r.out);
}

bool MakeWithImageMagick(const std::vector<std::string>& args) {
    if (!ToolAvailable(kImageMagick)) return false;
    return RunTool(kImageMagick, args).exitCode == 0;
}

std::unique_ptr<TBitmap> PatternBitmap(TPixelFormat format, int w, int h) {
    auto holder = std::make_unique<TBitmap>(w, h, format);
    TBitmap& b = *holder;
    if (format == pf8bit || format == pf4bit) {
        const int n = format == pf8bit ? 256 : 16;
        TPalette pal;
        // 37 is odd, so the red values of 256 entries are all different and a wrong index shows up
        // as a wrong colour. The blue term goes negative from entry 20 on, and the mask wraps it:
        // 255 - 260 = -5 becomes 251.
        for (int i = 0; i < n; ++i) pal.push_back(RGB((i * 37) & 255, (i * 91) & 255, (255 - i * 13) & 255));
        b.SetPalette(pal);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The pattern changes along both axes, so swapped, shifted or flipped rows do not
            // match. At (10, 3) it gives 3 + 21 + 0 = 24: index 24 at 8 bits, 8 at 4 bits, 0 at 1
            // bit, and the colour (24, 110, 31) in the true-colour formats.
            const int v = (x / 3 + y * 7 + (x * y) % 5) & 255;
            if (format == pf24bit || format == pf32bit)
                b.SetPixelColor(x, y, RGB(v, (x * 11) & 255, (y * 29 + 200) & 255));
            else
                b.SetPixelIndex(x, y, format == pf1bit ? (v & 1) : format == pf4bit ? (v & 15) : v);
        }
    return holder;
}

// Half opaque or more counts, so faint edge pixels are left out. An image without an alpha channel
// counts in full.
int OpaquePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= 128) ++n;
    return n;
}

std::string ColorText(TColor c) {
    char buf[16];
    // Padded to eight digits, so 255 reads $000000FF; nine characters and the terminator fit the
    // buffer.
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(c));
    return buf;
}

::testing::AssertionResult SameImage(const RgbImage& expected, const RgbImage& actual, int tolerance) {
    // Equal sizes are settled first, because the loop below reads both images at the same
    // coordinates.
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height
                                             << ", expected " << expected.width << "x" << expected.height;
    long differing = 0;
    int fx = -1, fy = -1;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const TColor e = expected.At(x, y), a = actual.At(x, y);
            if (std::abs(GetRValue(e) - GetRValue(a)) > tolerance ||
                std::abs(GetGValue(e) - GetGValue(a)) > tolerance ||
                std::abs(GetBValue(e) - GetBValue(a)) > tolerance) {
                // Only the first difference in row order keeps its position, while the count goes
                // on. The tolerance is inclusive and applies to each channel alone: with 2, 100
                // against 102 passes and 103 does not.
                if (differing++ == 0) fx = x, fy = y;
            }
        }
    // Must come before the message, since fx and fy are still -1 when nothing differs.
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " pixel(s) differ; first at (" << fx << ", " << fy
           << "): " << ColorText(actual.At(fx, fy)) << ", expected " << ColorText(expected.At(fx, fy));
}

::testing::AssertionResult SameImage(const RgbImage& expected, const TBitmap& actual, int tolerance) {
    return SameImage(expected, BitmapToRgb(actual), tolerance);
}

}  // namespace testing_support
