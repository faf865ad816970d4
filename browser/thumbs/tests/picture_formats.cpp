// picture_formats.cpp — the picture formats registered and the program's loader installed for
// every test of this binary, as at the program's start.
#include <gtest/gtest.h>

#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"

namespace {

class PictureFormats : public ::testing::Environment {
public:
    void SetUp() override {
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        formats::InstallPictureLoader();
    }
    void TearDown() override {
        formats::ShutdownPictureLoader();
        formats::UnregisterPictureFormats(formats::AllPictureClasses());
    }
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new PictureFormats);

}  // namespace
