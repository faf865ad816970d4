// quilt_assembly_fixture.h — a quilt folder of 40 generated photos (stripes, rings and gradients
// in many colours, a few of them portrait), a small generated source, and one call that makes the
// whole quilt the way the window's Make does.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "publishing/quilt/quilt_assembly.h"
#include "publishing/quilt/tests/quilt_library_fixture.h"

namespace publishing {

class QuiltAssemblyTest : public QuiltLibraryTest {
protected:
    static constexpr int kFixturePhotos = 40;

    // Photo i: a hue of its own, with stripes or a ring so that crops and mirrors differ.
    static std::unique_ptr<TBitmap> FixturePicture(int i, int w, int h) {
        auto picture = std::make_unique<TBitmap>(w, h, pf24bit);
        TBitmap& b = *picture;
        const double hue = i * 0.61803398875;
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = b.ScanLine(y);
            for (int x = 0; x < w; ++x) {
                const double t = double(x) / w * (i % 3 == 0 ? 1.0 : 0.4) + double(y) / h * 0.6;
                const double dx = x - w * 0.35, dy = y - h * 0.4;
                const bool ring = std::abs(std::sqrt(dx * dx + dy * dy) - 0.25 * std::min(w, h)) < 3.0;
                const bool stripe = i % 4 == 1 && (x / 6) % 2 == 0;
                auto channel = [&](double phase) {
                    return int(127.5 + 120.0 * std::sin(6.2831853 * (hue + phase) + 2.5 * t));
                };
                int r = channel(0.0), g = channel(0.33), bl = channel(0.67);
                if (ring) r = g = bl = (i % 2) ? 250 : 10;
                if (stripe) {
                    r /= 2;
                    g /= 2;
                }
                row[3 * x] = std::uint8_t(std::clamp(bl, 0, 255));
                row[3 * x + 1] = std::uint8_t(std::clamp(g, 0, 255));
                row[3 * x + 2] = std::uint8_t(std::clamp(r, 0, 255));
            }
        }
        return picture;
    }

    std::string WritePhoto(const std::string& folder, const std::string& name, const TBitmap& b) {
        const std::string path = folder + name;
        testing_support::WriteBytes(path, formats::EncodeJpegBytes(b, 90));
        testing_support::SetModificationTime(path, 1600000000);
        return path;
    }

    std::vector<std::string> FixturePhotos() {
        std::vector<std::string> files;
        for (int i = 0; i < kFixturePhotos; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "tile%02d.jpg", i);
            const bool portrait = i % 7 == 3;
            files.push_back(
                WritePhoto(photos, name, *FixturePicture(i, portrait ? 48 : 64, portrait ? 64 : 48)));
        }
        return files;
    }

    // The source: a sky, a sun and a striped field.
    static std::unique_ptr<TBitmap> FixtureSource(int w = 160, int h = 100) {
        auto b = std::make_unique<TBitmap>(w, h, pf24bit);
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = b->ScanLine(y);
            for (int x = 0; x < w; ++x) {
                const double dx = x - w * 0.7, dy = y - h * 0.3;
                const bool sun = dx * dx + dy * dy < (h * 0.15) * (h * 0.15);
                int r, g, bl;
                if (sun) {
                    r = 250, g = 220, bl = 40;
                } else if (y < h / 2) {
                    r = 60 + y, g = 110 + y, bl = 230;
                } else {
                    r = 40 + (x / 9 % 2) * 60, g = 150 - (y - h / 2), bl = 30 + x / 4;
                }
                row[3 * x] = std::uint8_t(std::clamp(bl, 0, 255));
                row[3 * x + 1] = std::uint8_t(std::clamp(g, 0, 255));
                row[3 * x + 2] = std::uint8_t(std::clamp(r, 0, 255));
            }
        }
        return b;
    }

    // The options of the fixture quilt: 8 rows of 12-pixel landscape patches.
    static TQuiltOptions FixtureOptions() {
        TQuiltOptions o = QuiltDefaultOptions();
        o.rows = 8;
        o.width = 160;
        o.height = 96;
        return o;
    }

    struct TMade {
        std::unique_ptr<TBitmap> output = std::make_unique<TBitmap>(0, 0, pf24bit);
        TQuiltAssemblyResult result;
        TQuiltPatchSize patch;
        TQuiltCells cells;
    };

    // The steps of Make after the checks: the sizes, the source at output size, the tile library,
    // the cells and the assembly. `files` is the tile list (the fixture photos when empty).
    TMade Make(const TQuiltOptions& options, std::vector<std::string> files = {}, int textureW = 0,
               int textureH = 0) {
        // As the window's tile list: the quilt folder's pictures for every source but a texture.
        if (files.empty() && !options.texturize) {
            if (fixture_.empty()) fixture_ = FixturePhotos();
            files = fixture_;
        }
        TMade made;
        const TQuiltSizing sizing = QuiltSizingFor(options, TQuiltSizeChange::Height, source->Width(),
                                                   source->Height(), textureW, textureH);
        made.patch = sizing.patch;
        sourceAtOutputSize = QuiltSourceAtOutputSize(*source, sizing.actual);
        TQuiltBuildRequest build = Request(made.patch.width, made.patch.height, options.shape);
        build.colourSource = options.colourSource;
        build.texturize = options.texturize;
        if (options.texturize) build.quiltFolder = textureFolder;
        library.BuildTileLibrary(build, files, hooks);
        made.cells = PrepareQuiltCells(*sourceAtOutputSize, library, options, made.patch);
        TQuiltAssemblyRequest request;
        request.sourceAtOutputSize = sourceAtOutputSize.get();
        request.cells = &made.cells;
        request.library = &library;
        request.options = options;
        request.patch = made.patch;
        request.output = made.output.get();
        request.hooks = assemblyHooks;
        made.result = AssembleQuilt(request);
        return made;
    }

    void SetUp() override {
        QuiltLibraryTest::SetUp();
        textureFolder = dir.MakeDir("textures");
        assemblyHooks.showImageError = [this] { ++imageErrors; };
        assemblyHooks.gauge = [this](bool visible, int percent) { gauge.push_back(visible ? percent : -1); };
    }

    std::unique_ptr<TBitmap> source = FixtureSource();
    std::unique_ptr<TBitmap> sourceAtOutputSize;
    std::string textureFolder;
    TQuiltAssemblyHooks assemblyHooks;
    std::vector<int> gauge;  // the percentages shown, -1 when hidden
    std::vector<std::string> fixture_;
};

}  // namespace publishing
