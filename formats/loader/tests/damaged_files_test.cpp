// damaged_files_test.cpp — damaged and hostile picture files kept in tests/fuzz/regressions/ (a folder a reader):
// each loads or fails alone with its reader's error, through the registered picture classes, and
// within the pixel cap. Before their faults were mended they read or wrote past their buffers,
// allocated gigabytes or looped for minutes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"
#include "tests/harness/fixtures.h"

namespace {

class DamagedFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        classes_ = formats::AllPictureClasses();
        formats::RegisterPictureFormats(classes_);
        formats::InstallPictureLoader();
    }
    static void TearDownTestSuite() {
        formats::UnregisterPictureFormats(classes_);
        formats::ShutdownPictureLoader();
    }
    static inline std::vector<TGraphicClass> classes_;
};

std::vector<std::filesystem::path> RegressionFiles() {
    std::vector<std::filesystem::path> files;
    for (const char* reader : {"metafile", "eps", "psd", "tiff"})
        for (const auto& e : std::filesystem::directory_iterator(testing_support::SourceDir() +
                                                                 "tests/fuzz/regressions/" + reader))
            if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(DamagedFiles, EachLoadsOrFailsAloneWithinThePixelCap) {
    const auto files = RegressionFiles();
    ASSERT_GE(files.size(), 14u);
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        TPicture p;
        try {
            p.LoadFromFile(f.string());
        } catch (const std::exception& e) {
            EXPECT_STRNE(e.what(), "") << "a refusal says why";
            continue;
        }
        ASSERT_NE(p.Graphic(), nullptr);
        EXPECT_LE(std::uint64_t(p.Width()) * std::uint64_t(p.Height()), kMaxBitmapPixels);
    }
}

// The refusals that keep to their reader's own message (the picture cannot be shown at all).
TEST_F(DamagedFiles, ClaimsTheDataCannotBackAreRefused) {
    struct Case {
        const char* dir;
        const char* file;
        const char* says;
    };
    const Case cases[] = {
        {"psd", "psd-height-zero.psd", "PSD"},
        {"psd", "psd-width-zero-endless.psd", "PSD"},
        {"tiff", "tiff-rgb-too-few-samples.tif", "Sample count per pixel"},
        {"tiff", "tiff-rgb16-too-few-samples.tif", "Sample count per pixel"},
        {"tiff", "tiff-cmyk-too-few-samples.tif", "Sample count per pixel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TPicture p;
        try {
            p.LoadFromFile(testing_support::SourceDir() + "tests/fuzz/regressions/" + c.dir + "/" + c.file);
            ADD_FAILURE() << "loaded";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

}  // namespace
