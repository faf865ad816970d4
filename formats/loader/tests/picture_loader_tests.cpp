// picture_loader_tests.cpp — class choice by header and extension, the RAW-first road,
// shortcuts, change notifications, and the registry's start-up table.
#include <gtest/gtest.h>

#include <unistd.h>

#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/fixtures.h"

using namespace formats;
using namespace testing_support;

namespace loader_test {

// Stand-ins for format classes that other modules provide, under their class names so
// that the table finds them. Each records what it was asked to load.
struct Log {
    // Entries are appended as each class is asked, so their order shows who was tried first.
    std::vector<std::string> offers;  // "<class>:<RawPictureFileName or file>"
};
// Global because the loader creates the graphics itself and a test has no other way to reach them.
Log g_log;

// Reads the first five bytes of the stream and passes them to Accept, where a derived class logs
// the offer and may refuse it by throwing. The size and drawing members only satisfy the
// interface.
class FakeGraphic : public TGraphic {
public:
    void LoadFromStream(TStream& stream) override {
        // Filled with five NULs, so a shorter file leaves NULs at the end; five is the length of
        // "RAWOK".
        std::string head(5, '\0');
        stream.Read(head.data(), 5);
        Accept(head);
    }
    void SaveToStream(TStream&) override {}
    bool Empty() const override { return false; }
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}

protected:
    virtual void Accept(const std::string&) {}
    void Draw(TCanvas&, const TRect&) override {}
};

class TRAWImage : public FakeGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TRAWImage)
protected:
    void Accept(const std::string& head) override {
        // Logged before the check, so refused offers are recorded too. Taking the path from
        // RawPictureFileName also proves that the loader set it before the stream was read.
        g_log.offers.push_back("raw:" + RawPictureFileName);
        // The throw is what sends the loader on to the class chosen by header or extension.
        if (head != "RAWOK") throw EInvalidGraphic("not a raw file");
    }
};
TOLVARO_DEFINE_GRAPHIC_CLASS(TRAWImage, TGraphic)

class TPNGObject : public FakeGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TPNGObject)
protected:
    void Accept(const std::string&) override { g_log.offers.push_back("png"); }
};
TOLVARO_DEFINE_GRAPHIC_CLASS(TPNGObject, TGraphic)

class TTIFFGraphic : public FakeGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TTIFFGraphic)
protected:
    // Besides standing in for TIFF, this class's name equals kExtendedListClass, so passing it to
    // RegisterPictureFormats also switches on the extended rows.
    void Accept(const std::string&) override { g_log.offers.push_back("tiff"); }
};
TOLVARO_DEFINE_GRAPHIC_CLASS(TTIFFGraphic, TGraphic)

std::vector<TGraphicClass> Classes() {
    auto c = LoaderOwnPictureClasses();
    c.push_back(TRAWImage::StaticClass());
    c.push_back(TPNGObject::StaticClass());
    c.push_back(TTIFFGraphic::StaticClass());
    return c;
}

// Encodes a blank 12 by 10 bitmap with the real JPEG class, so the tests need no picture file on
// disk.
std::string SmallJpeg() {
    auto b = std::make_unique<TBitmap>(12, 10, pf24bit);
    TJPEGImage j;
    j.Assign(b.get());
    TMemoryStream m;
    j.SaveToStream(m);
    return std::string(m.Bytes().begin(), m.Bytes().end());
}

}  // namespace loader_test

using namespace loader_test;

// The registry and the loader hook are process-wide, so they are set up once for the suite and
// taken down after its last test.
class PictureLoader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterPictureFormats(Classes());
        InstallPictureLoader();
    }
    static void TearDownTestSuite() {
        UnregisterPictureFormats(Classes());
        ShutdownPictureLoader();
    }
    // g_log outlives each test, so old offers must be dropped first.
    void SetUp() override { g_log.offers.clear(); }

    // Loads through TPicture; the class name of the result, or the error text.
    std::string LoadName(const std::string& path, int* changes = nullptr) {
        // A new picture for each call, so the class name returned can't come from an earlier load.
        TPicture p;
        int n = 0;
        p.OnChange = [&](TPicture*) { ++n; };
        try {
            p.LoadFromFile(path);
        } catch (const std::exception& e) {
            // A failed load returns here and leaves *changes as the caller set it.
            return std::string("error: ") + e.what();
        }
        if (changes) *changes = n;
        return p.Graphic() ? p.Graphic()->ClassName() : "none";
    }

    // googletest builds a new fixture object for each test, so each gets its own folder.
    TempDir dir;
};

TEST_F(PictureLoader, HeaderBeatsTheExtension) {
    const std::string jpeg = SmallJpeg();
    std::string bmp;
    {
        // Written by the real bitmap class, so that its size field agrees with the file's length.
        TBitmap b(3, 2, pf24bit);
        b.SaveToFile(dir / "real.bmp");
        bmp = ReadText(dir / "real.bmp");
    }
    std::string badSize = bmp;
    // Byte 2 is the lowest byte of the size field. Adding one always makes the field differ from
    // the file's length, even if the byte wraps from 255 to 0.
    badSize[2] = static_cast<char>(badSize[2] + 1);

    struct Case {
        const char* name;
        std::string bytes;
        const char* result;
        std::vector<std::string> offers;
    };
    const std::string p = dir.Path();
    // "camera.jpg" lacks the FF D8 start, so RAW gets it and accepts. "scan.tif" is offered to RAW
    // first, refused, and then loaded as TIFF, hence two entries. "notes.cr" has no class by
    // header or extension, so it fails before RAW is asked, while "photo.cr" gets that far through
    // its JPEG header.
    const Case cases[] = {
        {"photo.bmp", jpeg, "TJPEGImage", {}},
        {"photo.jpg", jpeg, "TJPEGImage", {}},  // starts FF D8: never offered to RAW
        {"odd.bmp", badSize, "TBitmap", {}},    // size field wrong: by extension
        {"real.dat", bmp, "TBitmap", {}},
        {"image.png", "XPNG\r\n\x1a\n....", "TPNGObject", {"png"}},
        {"image.dat", "\x89PNG\r\n\x1a\n....", "TPNGObject", {"png"}},
        {"scan.tif", "II*\0....", "TTIFFGraphic", {"raw:" + p + "scan.tif", "tiff"}},
        {"camera.jpg", "RAWOK....", "TRAWImage", {"raw:" + p + "camera.jpg"}},
        {"camera.crw", "RAWOK....", "TRAWImage", {"raw:" + p + "camera.crw"}},
        {"photo.cr", jpeg, "TJPEGImage", {"raw:" + p + "photo.cr"}},  // "*.CR" is inside "*.CRW"
        {"notes.cr", "hello", "error: Unknown picture file extension (.cr)", {}},
        {"noextension", "hello", "error: Unknown picture file extension (.)", {}},
        {"missing.xyz", "", "error: Unknown picture file extension (.xyz)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not per case, so the log is cleared here as well.
        g_log.offers.clear();
        const std::string path = dir / c.name;
        // "missing.xyz" is never written: a file that can't be opened gives no header class and
        // ends in the same extension error.
        if (std::string(c.name) != "missing.xyz") WriteBytes(path, c.bytes);
        EXPECT_EQ(LoadName(path), c.result);
        EXPECT_EQ(g_log.offers, c.offers);
    }
}

TEST_F(PictureLoader, RawLoadsRaiseNoChangeOthersOne) {
    WriteBytes(dir / "a.nef", "RAWOK....");
    WriteBytes(dir / "b.jpg", SmallJpeg());
    // Starts at -1, a value the counter never yields, so the 0 expected below must come from the
    // load.
    int changes = -1;
    EXPECT_EQ(LoadName(dir / "a.nef", &changes), "TRAWImage");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(RawPictureFileName, dir / "a.nef");
    EXPECT_EQ(LoadName(dir / "b.jpg", &changes), "TJPEGImage");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(RawPictureFileName, dir / "a.nef");  // kept until the next candidate
}

TEST_F(PictureLoader, FailedLoadKeepsThePreviousGraphic) {
    WriteBytes(dir / "b.jpg", SmallJpeg());
    // The length is four marker bytes plus the seven letters of "garbage". The header selects JPEG
    // and the FF D8 start bypasses RAW, so the JPEG class's own error reaches the caller.
    WriteBytes(dir / "broken.jpg", std::string("\xFF\xD8\xFF\xE0garbage", 11));
    TPicture p;
    p.LoadFromFile(dir / "b.jpg");
    TGraphic* before = p.Graphic();
    EXPECT_THROW(p.LoadFromFile(dir / "broken.jpg"), EJPEG);
    // The same pointer shows that the old graphic was neither replaced nor reloaded.
    EXPECT_EQ(p.Graphic(), before);
}

TEST_F(PictureLoader, ShortcutsAreFollowed) {
    WriteBytes(dir / "target.jpg", SmallJpeg());
    // A symbolic link with the .lnk ending serves as the shortcut; the upper-case name checks that
    // case is ignored.
    ASSERT_EQ(symlink((dir / "target.jpg").c_str(), (dir / "Photo.LNK").c_str()), 0);
    EXPECT_EQ(LoadName(dir / "Photo.LNK"), "TJPEGImage");
    // The target doesn't exist, so the path stays the link itself and the error names .lnk.
    ASSERT_EQ(symlink((dir / "gone.jpg").c_str(), (dir / "dangling.lnk").c_str()), 0);
    EXPECT_EQ(LoadName(dir / "dangling.lnk"), "error: Unknown picture file extension (.lnk)");

    std::string path = dir / "Photo.LNK";
    EXPECT_TRUE(ResolveShortcutPath(path));
    EXPECT_EQ(path, dir / "target.jpg");
    path = dir / "target.jpg";
    EXPECT_FALSE(ResolveShortcutPath(path));

    setenv("TOLVARO_TEST_FOLDER", "/photos", 1);
    EXPECT_EQ(ExpandEnvironmentText("%TOLVARO_TEST_FOLDER%/a.jpg"), "/photos/a.jpg");
    // The first % pairs with the one opening the name, giving a variable called " ", which is not
    // set; only that sign is copied. The unknown name is then tried and left, and its closing %
    // has no partner.
    EXPECT_EQ(ExpandEnvironmentText("100% %NO_SUCH_NAME_HERE% done"), "100% %NO_SUCH_NAME_HERE% done");
}

TEST_F(PictureLoader, RegistryTableOrderDescriptionsAndMasks) {
    const TFileFormatsList& reg = TFileFormatsList::Instance();
    // Registered as "jfif", so this also checks that the lookup ignores case.
    EXPECT_EQ(reg.FindExt("JFIF"), GraphicClassOf<TJPEGImage>());
    std::vector<std::string> rawExts;
    std::string jpgDescription;
    for (const TFileFormat& f : reg.Entries()) {
        if (f.graphicClass == TRAWImage::StaticClass()) rawExts.push_back(f.extension);
        if (f.extension == "jpg") jpgDescription = f.description;
    }
    EXPECT_EQ(jpgDescription, "JPEG Photo");
    const std::vector<std::string> expectRaw = {"032", "crw", "cr2", "nef", "mrw", "dcr", "dc2", "kdc",
                                                "k25", "orf", "raf", "x3f", "mos", "raw", "bay", "bmq",
                                                "cs1", "fff", "pef", "rdc", "srf", "dng", "sr2"};
    // Entries() is in registration order, so this pins the order of the RAW rows in the table.
    EXPECT_EQ(rawExts, expectRaw);
    // With start position 0, rfind can match only at the beginning, so a result of 0 means the
    // mask has this prefix.
    EXPECT_EQ(reg.FileMask(TRAWImage::StaticClass()).rfind("*.sr2;*.dng;", 0), 0u);  // latest first

    const std::string masks = SupportedFileMasks();
    std::vector<std::string> items;
    std::size_t at = 0;
    while (at < masks.size()) {
        const auto semi = masks.find(';', at);
        // For the last item semi is npos, and the huge count makes substr take the rest.
        items.push_back(masks.substr(at, semi - at));
        at = semi == std::string::npos ? masks.size() : semi + 1;
    }
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
    EXPECT_EQ(std::count(items.begin(), items.end(), "*.BMP"), 1);
    // Mixes registered picture formats with movie masks, which come from kMovieKinds and not from
    // the registry.
    for (const char* m : {"*.JPG", "*.JFIF", "*.TIF", "*.CR2", "*.MOV", "*.WMV", "*.MP4", "*.MKV", "*.PNG"})
        EXPECT_NE(std::find(items.begin(), items.end(), m), items.end()) << m;
    // Finding no equal neighbours proves there are no duplicates only because the list was shown
    // to be sorted above.
    EXPECT_EQ(std::adjacent_find(items.begin(), items.end()), items.end());
}
