// sane_test_config.h — SANE pointed at a folder whose dll.conf names only the "test" backend
// (no trailing colon, so the system's folder and no real scanner is ever probed), and the page
// of scanimage read back as a bitmap's pixels.
#pragma once

#include <dlfcn.h>
#include <sane/sane.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/harness/fixtures.h"

namespace testing_support {

// SANE reads its configuration folder once per process, so the folder is made once and kept
// for the whole test run; `dir` is each test's own folder.
class SaneTestConfig {
public:
    SaneTestConfig() {
        static TempDir config;
        static const bool written = [] {
            config.Write("sane/dll.conf", "test\n");
            ::setenv("SANE_CONFIG_DIR", (config / "sane").c_str(), 1);
            // The test backend is kept loaded for the whole run (SANE unloads it when a session
            // ends), so that what its reader thread leaves is named by its library in a leak
            // report of the sanitized run, which scripts/lsan.supp leaves alone.
            Dl_info sane{};
            if (::dladdr(reinterpret_cast<void*>(&sane_init), &sane) && sane.dli_fname) {
                const std::string folder =
                    std::string(sane.dli_fname).substr(0, std::string(sane.dli_fname).rfind('/'));
                ::dlopen((folder + "/sane/libsane-test.so.1").c_str(), RTLD_NOW | RTLD_NODELETE);
            }
            return true;
        }();
        (void)written;
    }
    SaneTestConfig(const SaneTestConfig&) = delete;
    SaneTestConfig& operator=(const SaneTestConfig&) = delete;
    TempDir dir;
};

// A PNM page (P4, P5 or P6; 8 or 16 bits) as rows of samples: one a pixel for grey, three for
// colour; 1-bit pages as 0 (white) and 1 (black).
struct PnmPage {
    int width = 0, height = 0, channels = 1, maxValue = 255;
    std::vector<int> samples;
};
inline bool ParsePnm(const std::string& bytes, PnmPage& page) {
    std::size_t at = 0;
    const auto token = [&]() {
        while (at < bytes.size()) {
            if (bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
                ++at;
            } else {
                break;
            }
        }
        std::string t;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) t += bytes[at++];
        return t;
    };
    const std::string magic = token();
    page.width = std::atoi(token().c_str());
    page.height = std::atoi(token().c_str());
    page.maxValue = magic == "P4" ? 1 : std::atoi(token().c_str());
    ++at;  // the one blank before the data
    page.channels = magic == "P6" ? 3 : 1;
    const std::size_t count = std::size_t(page.width) * page.height * page.channels;
    if (magic == "P4") {
        const std::size_t rowBytes = (std::size_t(page.width) + 7) / 8;
        if (at + rowBytes * page.height > bytes.size()) return false;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                page.samples.push_back(
                    (static_cast<unsigned char>(bytes[at + y * rowBytes + x / 8]) >> (7 - x % 8)) & 1);
        return true;
    }
    const int bytesPer = page.maxValue > 255 ? 2 : 1;
    if (at + count * bytesPer > bytes.size()) return false;
    for (std::size_t i = 0; i < count; ++i) {
        int v = static_cast<unsigned char>(bytes[at + i * bytesPer]);
        if (bytesPer == 2) v = v * 256 + static_cast<unsigned char>(bytes[at + i * bytesPer + 1]);
        page.samples.push_back(v);
    }
    return true;
}

}  // namespace testing_support
