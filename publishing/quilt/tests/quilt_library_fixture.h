// quilt_library_fixture.h — a quilt folder of small generated photos, a temporary area and hooks
// that record what the build told the user.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/jpeg/jpeg_image.h"
#include "publishing/quilt/quilt_library.h"
#include "tests/harness/fixtures.h"

namespace publishing {

class QuiltLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        photos = dir.MakeDir("photos");
        ASSERT_TRUE(area.PrepareQuiltRunFolder(dir.MakeDir("temp"), nullptr));
        hooks.message = [this](const std::string& text, TQuiltMessage kind) {
            messages.push_back(text);
            kinds.push_back(kind);
        };
        hooks.showImageError = [this] { ++imageErrors; };
    }

    // A w x h photo of one colour, dated `when` (Unix seconds).
    std::string Photo(const std::string& name, int w, int h, TQuiltRGB colour,
                      std::time_t when = 1600000000) {
        TBitmap b(w, h, pf24bit);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = b.ScanLine(y) + 3 * x;
                p[0] = colour.b;
                p[1] = colour.g;
                // A darker left edge, so that turned grids differ from plain ones.
                p[2] = x < w / 4 ? 0 : colour.r;
            }
        const std::string path = photos + name;
        testing_support::WriteBytes(path, formats::EncodeJpegBytes(b, 90));
        testing_support::SetModificationTime(path, when);
        return path;
    }

    TQuiltBuildRequest Request(int patchW = 20, int patchH = 15, int shape = kQuiltShapeLandscape) const {
        TQuiltBuildRequest r;
        r.quiltFolder = photos;
        r.patchWidth = patchW;
        r.patchHeight = patchH;
        r.shape = shape;
        r.thumbnailCacheWidth = 40;
        r.thumbnailCacheHeight = 30;
        return r;
    }

    testing_support::TempDir dir;
    std::string photos;
    TQuiltTempArea area;
    TQuiltLibrary library{area};
    TQuiltBuildHooks hooks;
    std::vector<std::string> messages;
    std::vector<TQuiltMessage> kinds;
    int imageErrors = 0;
};

}  // namespace publishing
