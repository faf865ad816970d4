// gallery_picture_import_test.cpp — a chosen picture brought into a gallery: a PNG becomes a GIF
// at its own size after the two questions, a GIF is copied unchanged, "No" leaves nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>

#include <filesystem>

#include "core/pictures/picture_display.h"
#include "core/pictures/picture_save.h"
#include "formats/all/picture_classes.h"
#include "formats/exif/exif_block.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/gallery_editor_ui/gallery_picture_import.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

class PictureImport : public ::testing::Test {
protected:
    // Registers the picture classes and the loader once for the suite, since this setup is shared
    // by the tests and not undone between them.
    static void SetUpTestSuite() {
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        formats::InstallPictureLoader();
    }
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // The program's picture cache stands in as a plain loader that records the box asked for.
        core::PictureDisplayHooks.GetPicture = [this](const core::TCacheRequest& r, core::TCacheLoadOptions&,
                                                      TPicture& picture, formats::TExifBlock&, bool&,
                                                      TSize& size, bool&) {
            boxes.emplace_back(r.MaxWidth, r.MaxHeight);
            const QImage image(QString::fromStdString(r.FileName));
            if (image.isNull()) return false;
            TBitmap bitmap;
            bitmap.fromQImage(image);
            picture.Assign(&bitmap);
            // The import refuses a load whose reported size is below 1 in either direction, so the
            // size has to be filled in as well as the picture.
            size = TSize(image.width(), image.height());
            return true;
        };
    }
    void TearDown() override {
        // The hook captured this fixture; it is cleared so that no later load calls into a
        // destroyed object.
        core::PictureDisplayHooks.GetPicture = nullptr;
        // An answer still waiting here means that a question the test expected was not asked.
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // Queues the reply to one question box, before the import runs, because the box is modal.
    // Buttons count from 1: "Yes" is 1 and "No" is 2. The captions gathered in `asked` let a test
    // count the questions.
    void Answer(int button) {
        responder.Answer("TMultiAskMenu", button, [this](TForm& f) { asked.push_back(f.Caption()); });
    }
    testing_support::TempDir dir;
    TModalResponder responder;
    std::vector<std::string> asked;
    std::vector<std::pair<int, int>> boxes;
};

TEST_F(PictureImport, APngBecomesAGifOfItsOwnSize) {
    QImage png(320, 240, QImage::Format_RGB32);
    png.fill(Qt::darkCyan);
    ASSERT_TRUE(png.save(QString::fromStdString(dir / "background.png")));
    Answer(1);  // "Yes": copy it
    Answer(1);  // "OK": it is converted
    ASSERT_TRUE(ImportPictureAsGif(dir / "background.png", dir / "WP_BGImage.GIF"));
    EXPECT_EQ(asked.size(), 2u);
    // One entry also proves that the picture was loaded only once.
    EXPECT_EQ(boxes, (std::vector<std::pair<int, int>>{{0, 0}}));  // loaded without a box
    QImageReader reader(QString::fromStdString(dir / "WP_BGImage.GIF"));
    // The format is read from the file's content, so a PNG merely renamed to .GIF would fail here.
    EXPECT_EQ(reader.format(), "gif");
    EXPECT_EQ(reader.size(), QSize(320, 240));  // not a 50-pixel icon
}

TEST_F(PictureImport, AGifIsCopiedUnchanged) {
    TBitmap bitmap(30, 20, pf24bit);
    bitmap.Canvas().Brush().SetColor(clRed);
    bitmap.Canvas().FillRect(TRect(0, 0, 30, 20));
    TPicture picture;
    picture.SetGraphic(&bitmap);
    ASSERT_EQ(core::SavePictureFile(1, 0, dir / "ad.gif", picture, formats::TExifBlock{}),
              core::kSaveWritten);
    // An older file already stands at the destination. With only one answer queued, the test also
    // proves that replacing it raises no second question.
    testing_support::WriteBytes(dir / "AD_Image.GIF", "older");
    Answer(1);  // "Yes"
    ASSERT_TRUE(ImportPictureAsGif(dir / "ad.gif", dir / "AD_Image.GIF"));
    EXPECT_EQ(testing_support::ReadBytes(dir / "AD_Image.GIF"), testing_support::ReadBytes(dir / "ad.gif"));
}

TEST_F(PictureImport, NoLeavesTheGalleryAlone) {
    // Six bytes are no complete picture, but they are enough: the import returns on "No" before it
    // looks at the source.
    testing_support::WriteBytes(dir / "main.gif", "GIF89a");
    Answer(2);  // "No"
    EXPECT_FALSE(ImportPictureAsGif(dir / "main.gif", dir / "WP_MainImage.GIF"));
    EXPECT_FALSE(std::filesystem::exists(dir / "WP_MainImage.GIF"));
}

}  // namespace
}  // namespace publishing
