// search_fixture.h — the generated pictures of the search tests (8 x 8 solid blocks, so any sound
// reduction gives the block colours exactly) and a search with recording ports.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/program_globals.h"
#include "core/services/file_kinds.h"
#include "database/engine/notes_database.h"
#include "duplicates/search/fingerprint_search.h"
#include "formats/jpeg/jpeg_image.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/fixtures.h"

namespace search_test {

using testing_support::TempDir;

// The colour of block (row, column) of picture `seed`: every block its own.
struct Palette {
    int seed = 0;
    int redShift = 0;   // added to red (a tinted copy)
    int percent = 100;  // every channel scaled (a darker copy)
    bool grey = false;  // the grey value in all channels
    void Colour(int r, int c, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const {
        int R = (16 + 30 * c + 37 * seed) % 220 + 16;
        int G = (16 + 30 * r + 53 * seed) % 220 + 16;
        int B = (200 - 3 * (r * 8 + c) + 71 * seed) % 220 + 16;
        R = std::min(255, R + redShift);
        R = R * percent / 100, G = G * percent / 100, B = B * percent / 100;
        if (grey) R = G = B = (32 * R + 64 * G + 12 * B) / 108;
        red = static_cast<std::uint8_t>(R), green = static_cast<std::uint8_t>(G),
        blue = static_cast<std::uint8_t>(B);
    }
};

// A picture of 8 x 8 blocks; `quarterTurn` turns the blocks a quarter turn clockwise.
inline std::unique_ptr<TBitmap> BlockBitmap(const Palette& palette, int width, int height,
                                            bool quarterTurn = false) {
    auto bitmap = std::make_unique<TBitmap>(width, height, pf24bit);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap->ScanLine(y);
        for (int x = 0; x < width; ++x) {
            int r = y * 8 / height, c = x * 8 / width;
            if (quarterTurn) {
                const int r0 = 7 - c, c0 = r;  // the block shown here came from (7 - c, r)
                r = r0, c = c0;
            }
            std::uint8_t red = 0, green = 0, blue = 0;
            palette.Colour(r, c, red, green, blue);
            row[3 * x] = blue, row[3 * x + 1] = green, row[3 * x + 2] = red;
        }
    }
    return bitmap;
}

inline std::string WriteBmp(const std::string& path, const Palette& palette, int width = 400,
                            int height = 400, bool quarterTurn = false) {
    BlockBitmap(palette, width, height, quarterTurn)->SaveToFile(path);
    return path;
}

inline std::string WriteJpeg(const std::string& path, const Palette& palette, int width, int height) {
    const auto b = BlockBitmap(palette, width, height);
    formats::TJPEGImage jpeg;
    jpeg.Assign(b.get());
    jpeg.SetCompressionQuality(90);
    TFileStream out(path, fmCreate);
    jpeg.SaveToStream(out);
    return path;
}

// A search over collected files with recording ports and no notes database.
struct SearchTest : ::testing::Test {
    TempDir dir;
    std::vector<duplicates::TSearchFile> files;
    TStringList exclusions, inclusions;
    duplicates::TDuplicateSearchOptions options;
    duplicates::TDuplicateSearchPorts ports;
    database::TNotesDatabase noDatabase;  // closed: fingerprints are made, never stored
    std::vector<std::string> lines;
    std::vector<std::string> asked;     // captions of ShowMultiAsk
    std::vector<std::string> messages;  // texts of the message boxes
    std::vector<std::string> statuses;
    bool cancel = false;
    std::uint32_t clock = 0;

    void SetUp() override {
        core::SupportedImageExtensions = "*.BMP;*.GIF;*.ICO;*.JPEG;*.JPG;*.PNG;*.MOV;";
        ports.AddReportLine = [this](const std::string& line) { lines.push_back(line); };
        ports.ReportLineCount = [this] { return static_cast<int>(lines.size()); };
        ports.WriteReportPreamble = [this](const TStrings&, const TStrings&) {
            lines.push_back("<preamble>");
        };
        ports.WriteCancelReport = [this] {
            lines.clear();
            lines.push_back(";Searching was canceled!");
            lines.push_back(";No search results to display.");
        };
        ports.ShowMultiAsk = [this](const std::string& caption, const std::string&, const std::string&, int,
                                    const std::vector<std::string>& buttons) {
            asked.push_back(caption);
            return static_cast<int>(buttons.size());
        };
        ports.ShowMessage = [this](const std::string& text, int) { messages.push_back(text); };
        ports.SetStatus = [this](const std::string& text) { statuses.push_back(text); };
        ports.CancelFlag = &cancel;
        ports.Ticks = [this] { return clock += 200; };
        ports.SettingsFolder = dir.MakeDir("settings");
        ports.TempFolder = dir.MakeDir("temp");
        ports.Database = &noDatabase;
        options.ExifOnly = false;
        options.LargeOnly = false;
    }
    void TearDown() override { core::SupportedImageExtensions.clear(); }

    void Add(const std::string& path, bool tagged = false) {
        files.push_back({.Path = path, .Tagged = tagged});
    }
    duplicates::TDuplicateSearchResult Search() {
        lines.clear();
        return duplicates::FindDuplicatesByFingerprint(files, exclusions, inclusions, options, ports);
    }
    // The lines between the group count and the end of the results.
    std::vector<std::string> ResultLines(const duplicates::TDuplicateSearchResult& r) const {
        if (r.ResultsStart < 0) return {};
        return {lines.begin() + r.ResultsStart, lines.begin() + r.ResultsEnd};
    }
    // The groups as sets of file names (no folder), in report order.
    std::vector<std::vector<std::string>> Groups(const duplicates::TDuplicateSearchResult& r) const {
        std::vector<std::vector<std::string>> groups;
        int last = -1;
        for (std::size_t i = 0; i < r.ResultFiles.size(); ++i) {
            if (r.ResultLineNumbers[i] != last) groups.emplace_back();
            last = r.ResultLineNumbers[i];
            const std::string& f = r.ResultFiles[i];
            groups.back().push_back(f.substr(f.rfind('/') + 1));
        }
        for (auto& g : groups) std::sort(g.begin(), g.end());
        return groups;
    }
};

// A search over the files of a generated tree ("tree" in the test's folder; `root` has no "/" at
// the end).
struct TreeSearchTest : SearchTest {
    std::string root;

    void SetUp() override {
        SearchTest::SetUp();
        options.Method = duplicates::TSearchMethod::ExactCopies;
        root = dir.MakeDir("tree");
        if (root.back() == '/') root.pop_back();
    }
    // The path of `relative` in the tree, its folders made.
    std::string Put(const std::string& relative) {
        const std::string path = root + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return path;
    }
    void Copy(const std::string& from, const std::string& relative) {
        std::filesystem::copy_file(from, Put(relative));
    }
    // Every file of the tree in path order, less the kinds the collection drops (".ICO", ".EMF",
    // ".WMF"); `tagged` says which are tagged.
    void Collect(const std::function<bool(const std::string&)>& tagged = {}) {
        TStringList all;
        core::AddFolderFilesToList(root, all, true, false);
        std::vector<std::string> paths;
        for (int i = 0; i < all.Count(); ++i) paths.push_back(all[i]);
        std::sort(paths.begin(), paths.end());
        files.clear();
        for (const auto& p : paths) {
            std::string ext = std::filesystem::path(p).extension().string();
            for (auto& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (ext == ".ICO" || ext == ".EMF" || ext == ".WMF") continue;
            Add(p, tagged && tagged(p));
        }
    }
};

}  // namespace search_test
