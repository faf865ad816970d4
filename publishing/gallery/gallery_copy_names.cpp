// gallery_copy_names.cpp — copy names, size limits and the clearing of earlier copies.
#include "publishing/gallery/gallery_copy_names.h"

#include <filesystem>
#include <system_error>

#include "core/base/path_helpers.h"
#include "core/base/size_fitting.h"
#include "core/base/text_helpers.h"
#include "publishing/disc/disc_names.h"

namespace publishing {

namespace {

// Works out the names, size limits and qualities of picture copies, and removes the copies of
// earlier runs. A copy's name is decoded, shortened and then checked to lie directly in the web
// folder, while its size comes from fitting the picture into the chosen limit in both
// orientations. Clearing relies on the same name prefix that naming adds, so the two must change
// together. Nothing is kept between calls.
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(prefix[i])) return false;
    }
    return true;
}

bool EndsWithNoCase(const std::string& text, std::string_view suffix) {
    // The length test has to come first: with a text shorter than the suffix the subtraction would
    // wrap round and substr would throw.
    return text.size() >= suffix.size() && StartsWithNoCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

TCopyLimit CopySizeLimit(int choice) {
    switch (choice) {
        case 0:
            return {1024, 768};
        case 1:
            return {800, 600};
        case 3:
            return {320, 240};
        case kCopyDoNotResize:
            // So large that ordinary pictures keep their own size, since fitting never enlarges.
            return {99999, 99999};
        // Covers choice 2 as well as values outside the list.
        default:
            return {640, 480};
    }
}

int CopyQuality(int choice) {
    switch (choice) {
        case 0:
            return 92;
        case 2:
            return 70;
        case 3:
            return 50;
        // Covers choice 1 and unknown values; CopyLimitLabel falls back to the same quality by
        // using column 1.
        default:
            return 85;
    }
}

std::string CopyLimitLabel(int sizeChoice, int qualityChoice) {
    // Rows are the size choices and columns the quality choices. Size 2 with quality 2 reads 60,
    // giving "640x480, averaging 60K in size".
    static const int kAverageK[4][4] = {
        {332, 240, 145, 107}, {195, 140, 88, 66}, {126, 92, 60, 45}, {45, 35, 25, 20}};
    static const char* kLimits[4] = {"1024x768", "800x600", "640x480", "320x240"};
    if (sizeChoice < 0 || sizeChoice > 3) return "Images copied to Web Pages are NOT resized.";
    const int q = (qualityChoice < 0 || qualityChoice > 3) ? 1 : qualityChoice;
    return "Images copied to Web Pages are restricted to " + std::string(kLimits[sizeChoice]) +
           ", averaging " + std::to_string(kAverageK[sizeChoice][q]) + "K in size";
}

// Decodes in a single pass and does not look at its own output again, so "%2520" becomes "%20" and
// not a space. A "%" without two valid digits after it stays as it is, as in "100%.jpg" or "%2f".
std::string UrlDecodePercent(const std::string& text) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>((hi << 4) | lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool MakeGalleryCopyName(const std::string& webFolder, const std::string& fileName, std::string& copyPath) {
    // Cleared first so that a false result leaves no earlier path in the caller's string.
    copyPath.clear();
    // Decoded first, so a coded separator or NUL is cleaned by the long-name rule like any other.
    const std::string name = ShortenDiscName(UrlDecodePercent(fileName), kCopyNameReserve);
    const std::string folder = core::IncludeTrailingSlash(webFolder);
    const std::string candidate = folder + kCopyPrefix + name + ".jpg";
    // The last test compares the folder part of the finished path with the web folder, which
    // catches names that the separator test alone lets through.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
        core::SafeExtractFilePath(candidate) != folder)
        return false;
    copyPath = candidate;
    return true;
}

void FitCopySize(int w, int h, int sizeChoice, int& newW, int& newH) {
    const TCopyLimit limit = CopySizeLimit(sizeChoice);
    std::uint32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    bool fits = false;
    core::FitSizeNoEnlarge(std::uint32_t(w), std::uint32_t(h), std::uint32_t(limit.width),
                           std::uint32_t(limit.height), w1, h1, fits);
    core::FitSizeNoEnlarge(std::uint32_t(w), std::uint32_t(h), std::uint32_t(limit.height),
                           std::uint32_t(limit.width), w2, h2, fits);
    // Keeps whichever orientation gives the wider copy. A 600x1200 picture with the 800x600 limit
    // fits as 300x600 upright in the first try and 400x800 in the turned one, so the second wins.
    // A 1600x1200 picture gives 800x600 first and 600x450 second, so the first stays.
    if (w2 > w1) {
        w1 = w2;
        h1 = h2;
    }
    newW = int(w1);
    newH = int(h1);
}

void ClearOldCopies(const std::string& webFolder, std::vector<std::string>& pictures) {
    const std::string folder = core::IncludeTrailingSlash(webFolder);
    std::error_code ec;
    for (auto it = pictures.begin(); it != pictures.end();) {
        if (StartsWithNoCase(*it, kCopyPrefix)) {
            std::filesystem::remove(folder + *it, ec);
            // erase returns the next element, so the iterator moves on only in the other branch.
            // The name leaves the list even if the file could not be deleted.
            it = pictures.erase(it);
        } else {
            ++it;
        }
    }
    for (std::filesystem::directory_iterator d(folder, ec), end; !ec && d != end; d.increment(ec)) {
        const std::string name = d->path().filename().string();
        if (StartsWithNoCase(name, kCopyPrefix) &&
            (EndsWithNoCase(name, ".txt") || EndsWithNoCase(name, ".qxDB"))) {
            // Kept apart from ec, which controls the loop, so that one file that cannot be deleted
            // does not end the scan.
            std::error_code removeError;
            std::filesystem::remove(d->path(), removeError);
        }
    }
}

}  // namespace publishing
