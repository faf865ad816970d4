// file_format_list_test.cpp — the extended readers' extension list and base behaviour.
#include <gtest/gtest.h>

#include "formats/extended/paint_program_graphics.h"
#include "formats/extended/photo_cd_graphic.h"
#include "formats/extended/small_format_graphics.h"
#include "formats/extended/tiff_graphic.h"
#include "platform/vcl/base/streams.h"

using namespace formats;

namespace {

// These tests check the extension registry, the readers' shared base and their quick stream tests,
// with all input built in memory. The lookup test reads the shared list, while the registration
// test works through a list of its own. Its entries also show up in TFileFormatsList::Instance(),
// so it has to withdraw them before it ends. The stream tests place the position first, call a
// reader, then check both the answer and the position.
TEST(FileFormatList, LooksUpExtensionsAndDescriptions) {
    TFileFormatList& list = FileFormatList();
    const int tif = list.FindExtension("TIF");
    // A miss is -1, which the cast below would turn into a huge index, so the test must stop here.
    ASSERT_GE(tif, 0);
    EXPECT_EQ(list.Extensions()[static_cast<std::size_t>(tif)]->Extension, "tif");
    EXPECT_EQ(list.DescriptionOf(list.FindExtension("dib")), "Device independant Windows bitmaps");
    EXPECT_EQ(list.DescriptionOf(list.FindExtension("pdd")), "Photoshop images");
    EXPECT_EQ(list.DescriptionOf(list.FindExtension("RGBA")), "SGI true color images with alpha");
    const int cut = list.FindExtension("cut");
    ASSERT_GE(cut, 0);
    EXPECT_EQ(list.Extensions()[std::size_t(cut)]->ClassReference->GraphicClass,
              GraphicClassOf<TCUTGraphic>());
    EXPECT_EQ(ExtendedPictureClasses().size(), 8u);
    EXPECT_EQ(list.FindExtension(""), -1);
    EXPECT_EQ(list.FindExtension("xyz"), -1);
}

TEST(FileFormatList, RegistersWithdrawsAndRefusesTwice) {
    TFileFormatList list(true);
    const TGraphicClass tiff = GraphicClassOf<TTIFFGraphic>();
    list.RegisterFileFormat("tiffx", "Tagged images", "", false, tiff);
    list.RegisterFileFormat("tifx", "", "PC images", false, tiff);
    // The entry made through the local list is found in the shared one, and in another case than
    // it was registered.
    EXPECT_EQ(TFileFormatsList::Instance().FindExt("TIFX"), tiff);
    EXPECT_EQ(list.DescriptionOf(list.FindExtension("tiffx")), "Tagged images");
    try {
        list.RegisterFileFormat("TIFX", "", "", false, tiff);
        // This records a failure without leaving the test, so the withdrawal below still runs.
        ADD_FAILURE() << "registered twice";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message, "Attempt to register TIFX twice.");
    }
    // An empty extension with a class withdraws both entries of that class, tiffx and tifx.
    list.UnregisterFileFormat("", tiff);
    EXPECT_TRUE(list.Extensions().empty());
    EXPECT_EQ(list.FindGraphicClass(tiff), -1);
    EXPECT_EQ(TFileFormatsList::Instance().FindExt("tifx"), nullptr);
}

TEST(ExtendedGraphic, BaseAndTiffStreamTests) {
    TGraphicExGraphic base;
    TMemoryStream empty;
    EXPECT_FALSE(base.ReadImageProperties(empty, 0));
    EXPECT_EQ(base.ImageProperties().Width, 0);

    TMemoryStream s;
    // A little-endian TIFF start: the byte order mark, 42, then the offset 8 of the first
    // directory, whose entry count is 0.
    const std::uint8_t header[12] = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    s.Write(header, 12);
    // From offset 2 the reader meets 42, 0 instead of the byte order mark, so it must refuse and
    // go back to 2, not to 0.
    s.Seek(2, soBeginning);
    TTIFFGraphic tiff;
    EXPECT_FALSE(tiff.CanLoadStream(s));
    EXPECT_EQ(s.Position(), 2);
    s.Seek(0, soBeginning);
    EXPECT_TRUE(tiff.CanLoadStream(s));
    EXPECT_EQ(s.Position(), 0);

    // Assign copies the properties as separate arrays.
    TTIFFGraphic a, b;
    a.ImageProperties().RowsPerStrip = {1, 2, 3};
    b.Assign(&a);
    b.ImageProperties().RowsPerStrip[0] = 9;
    EXPECT_EQ(a.ImageProperties().RowsPerStrip[0], 1u);
}

// Every reader's quick test leaves the stream where it was, and refuses a stream that
// holds too little.
TEST(ExtendedGraphic, StreamTestsRestoreThePosition) {
    std::vector<std::unique_ptr<TGraphicExGraphic>> readers;
    readers.push_back(std::make_unique<TSGIGraphic>());
    readers.push_back(std::make_unique<TPPMGraphic>());
    readers.push_back(std::make_unique<TCUTGraphic>());
    readers.push_back(std::make_unique<TEPSGraphic>());
    readers.push_back(std::make_unique<TPSDGraphic>());
    readers.push_back(std::make_unique<TPSPGraphic>());
    readers.push_back(std::make_unique<TPCDGraphic>());
    std::vector<std::uint8_t> bytes(8000, 0);
    const std::uint8_t sgi[] = {0x01, 0xDA, 1, 1, 0, 3};
    // The SGI header starts at offset 3, so a reader that tested from the start of the stream
    // would miss it.
    std::copy(std::begin(sgi), std::end(sgi), bytes.begin() + 3);
    TMemoryStream s;
    s.Write(bytes.data(), std::int32_t(bytes.size()));
    for (auto& r : readers) {
        SCOPED_TRACE(r->ClassName());
        s.Seek(3, soBeginning);
        const bool sgiReader = r->ClassName() == "TSGIGraphic";
        EXPECT_EQ(r->CanLoadStream(s), sgiReader);
        EXPECT_EQ(s.Position(), 3);
        // Only four zero bytes are left from here, at position 7996 of 8000, so even the SGI
        // reader must refuse.
        s.Seek(-4, soEnd);
        EXPECT_FALSE(r->CanLoadStream(s));
        EXPECT_EQ(s.Position(), s.Size() - 4);
    }
}

// A progress handler that stops the load keeps the rows read so far, without an error.
TEST(ExtendedGraphic, AbortedLoadKeepsRowsSoFar) {
    std::string text = "P5\n4 4\n255\n";
    text += std::string(16, char(200));
    TMemoryStream s;
    s.Write(text.data(), std::int32_t(text.size()));
    s.Seek(0, soBeginning);
    TPPMGraphic ppm;
    ppm.OnProgress = [](TGraphic*, TProgressStage stage, std::uint8_t percent, bool, const TRect&,
                        const std::string&) {
        // The load must absorb this EAbort. The checks below expect row 2 to be stored by then and
        // row 3 to be still black.
        if (stage == psRunning && percent >= 50) throw EAbort("");
    };
    ASSERT_NO_THROW(ppm.LoadFromStream(s));
    EXPECT_EQ(ppm.Width(), 4);
    EXPECT_EQ(ppm.PixelColor(0, 2), RGB(200, 200, 200));
    EXPECT_EQ(ppm.PixelColor(0, 3), RGB(0, 0, 0));
}

}  // namespace
