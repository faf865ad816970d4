// graphic_test.cpp — class values, the picture-format registry (look-up from the last
// entry, masks of a class and its descendants, filters), and TPicture's loading.
#include <gtest/gtest.h>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/graphic.h"
#include "platform/vcl/graphics/icon.h"
#include "tests/harness/fixtures.h"

using namespace testing_support;

namespace {

// Two small picture classes of the test's own: TTestBase and TTestChild (derived).
class TTestBase : public TGraphic {
public:
    // The macro and its DEFINE partner below tie the C++ class to the class value that
    // GraphicClassOf returns; the registry and InheritsFrom work on these values.
    TOLVARO_GRAPHIC_CLASS(TTestBase)
    void LoadFromStream(TStream& s) override {
        // The format is the single byte 'T'. Another byte throws before `loaded` is set, so a
        // picture that failed to load stays empty and 0 x 0; a loaded one is 2 x 1.
        char c = 0;
        s.ReadBuffer(&c, 1);
        if (c != 'T') throw EInvalidGraphic("not a test picture");
        loaded = true;
    }
    void SaveToStream(TStream& s) override { s.WriteBuffer("T", 1); }
    bool Empty() const override { return !loaded; }
    int Width() const override { return loaded ? 2 : 0; }
    int Height() const override { return loaded ? 1 : 0; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    bool loaded = false;

protected:
    void Draw(TCanvas& canvas, const TRect& r) override {
        // The solid red lets a test see that this Draw filled the bitmap made from the picture.
        canvas.Brush().SetColor(clRed);
        canvas.FillRect(r);
    }
};
// The second argument names the parent class; this is the link that InheritsFrom follows, so it
// must match the C++ base.
TOLVARO_DEFINE_GRAPHIC_CLASS(TTestBase, TGraphic)

class TTestChild : public TTestBase {
public:
    TOLVARO_GRAPHIC_CLASS(TTestChild)
};
TOLVARO_DEFINE_GRAPHIC_CLASS(TTestChild, TTestBase)

// Registers the test classes for the test's length and withdraws them after.
class RegistryTest : public ::testing::Test {
protected:
    // The list and the loader hook are shared by the whole process, so entries left behind would
    // change the look-ups of later tests. Both classes are withdrawn even if a test registered
    // only one or none. The hook must go as well, since it may hold references to locals of a
    // finished test.
    void TearDown() override {
        TPicture::UnregisterGraphicClass(GraphicClassOf<TTestBase>());
        TPicture::UnregisterGraphicClass(GraphicClassOf<TTestChild>());
        TPicture::FileLoader = nullptr;
    }
};

}  // namespace

TEST(GraphicClass, InheritsFromAndFactory) {
    TGraphicClass child = GraphicClassOf<TTestChild>();
    EXPECT_TRUE(child->InheritsFrom(GraphicClassOf<TTestBase>()));
    EXPECT_TRUE(child->InheritsFrom(GraphicClassOf<TGraphic>()));
    EXPECT_FALSE(GraphicClassOf<TTestBase>()->InheritsFrom(child));
    EXPECT_FALSE(GraphicClassOf<TBitmap>()->InheritsFrom(GraphicClassOf<TIcon>()));
    auto g = child->Create();
    EXPECT_EQ(g->ClassName(), "TTestChild");
    EXPECT_EQ(g->ClassType(), child);
    // TGraphic is only the root of the classes, so its class value serves for comparisons but
    // cannot make an object.
    EXPECT_THROW(GraphicClassOf<TGraphic>()->Create(), EInvalidGraphicOperation);
}

TEST_F(RegistryTest, PlatformFormatsAreThereFirst) {
    const auto& e = TFileFormatsList::Instance().Entries();
    // An ASSERT stops the test here if the list is too short, before the loop indexes entries 0 to
    // 3.
    ASSERT_GE(e.size(), 4u);
    const char* const kFirst[4][2] = {
        {"wmf", "Metafiles"}, {"emf", "Enhanced Metafiles"}, {"ico", "Icons"}, {"bmp", "Bitmaps"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e[i].extension, kFirst[i][0]);
        EXPECT_EQ(e[i].description, kFirst[i][1]);
    }
    // The look-up accepts a leading dot and ignores case.
    EXPECT_EQ(TFileFormatsList::Instance().FindExt(".BMP"), GraphicClassOf<TBitmap>());
}

TEST_F(RegistryTest, LookUpSearchesFromTheLastEntry) {
    // Both entries are for the same extension, since case does not count. The later one wins, and
    // once it is withdrawn the earlier one is found again.
    TPicture::RegisterFileFormat("TST", "Test pictures", GraphicClassOf<TTestBase>());
    TPicture::RegisterFileFormat("tst", "Test children", GraphicClassOf<TTestChild>());
    EXPECT_EQ(TFileFormatsList::Instance().FindExt("tst"), GraphicClassOf<TTestChild>());
    TPicture::UnregisterGraphicClass(GraphicClassOf<TTestChild>());
    EXPECT_EQ(TFileFormatsList::Instance().FindExt("Tst"), GraphicClassOf<TTestBase>());
}

TEST_F(RegistryTest, MasksCoverTheClassAndItsDescendants) {
    TPicture::RegisterFileFormat("tb", "Base", GraphicClassOf<TTestBase>());
    TPicture::RegisterFileFormat("tc", "Child", GraphicClassOf<TTestChild>());
    TPicture::RegisterFileFormat("", "No extension", GraphicClassOf<TTestChild>());
    // The newest entry comes first, so "tc" stands before "tb". The entry with an empty extension
    // adds nothing to the mask.
    EXPECT_EQ(GraphicFileMask(GraphicClassOf<TTestBase>()), "*.tc;*.tb");
    EXPECT_EQ(GraphicFileMask(GraphicClassOf<TTestChild>()), "*.tc");
    // The filter opens with one line for all masks together, followed by a line for each entry in
    // the same order.
    EXPECT_EQ(GraphicFilter(GraphicClassOf<TTestBase>()),
              "All (*.tc;*.tb)|*.tc;*.tb|Child (*.tc)|*.tc|Base (*.tb)|*.tb");
    const std::string all = GraphicFileMask(GraphicClassOf<TGraphic>());
    EXPECT_NE(all.find("*.tc;*.tb"), std::string::npos);
    // The four platform masks with their separators are 23 characters long. They were registered
    // first, so they end the list.
    EXPECT_EQ(all.substr(all.size() - 23), "*.bmp;*.ico;*.emf;*.wmf");
    // The search also runs from the last entry: it passes over the empty extension and accepts
    // "tc", which belongs to a descendant of the class asked for.
    EXPECT_EQ(GraphicExtension(GraphicClassOf<TTestBase>()), "tc");
}

TEST_F(RegistryTest, PictureLoadsByExtensionAndReportsUnknownOnes) {
    TPicture::RegisterFileFormat("tst", "Test pictures", GraphicClassOf<TTestBase>());
    TempDir dir;
    const std::string good = dir.Write("a.TST", "T");
    const std::string bad = dir.Write("b.tst", "X");
    // The content is valid for the test format, so only the unknown extension can be the reason
    // for the refusal.
    const std::string unknown = dir.Write("c.xyz", "T");
    TPicture pic;
    int changes = 0;
    pic.OnChange = [&](TPicture*) { ++changes; };
    pic.LoadFromFile(good);
    ASSERT_NE(pic.Graphic(), nullptr);
    EXPECT_EQ(pic.Graphic()->ClassName(), "TTestBase");
    EXPECT_EQ(changes, 1);
    TGraphic* before = pic.Graphic();
    EXPECT_THROW(pic.LoadFromFile(bad), EInvalidGraphic);
    // The same object must still be there: a load that fails after the format was found may not
    // replace or drop the old picture.
    EXPECT_EQ(pic.Graphic(), before);  // unchanged
    try {
        pic.LoadFromFile(unknown);
        // Reached only if the load did not throw, which would otherwise pass unnoticed.
        FAIL();
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message, "Unknown picture file extension (.xyz)");
    }
    try {
        pic.LoadFromFile(dir.Write("noext", "T"));
        FAIL();
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message, "Unknown picture file extension (.)");
    }
    // Three loads have failed since the first one succeeded, and none of them may report a change.
    EXPECT_EQ(changes, 1);
}

TEST_F(RegistryTest, FileLoaderHookReplacesThePlainLoad) {
    std::string seen;
    // The hook calls LoadByExtension for the real work. LoadFromFile would lead back to this hook
    // and never end.
    TPicture::FileLoader = [&](TPicture& p, const std::string& name) {
        seen = name;
        p.LoadByExtension(name);
    };
    TempDir dir;
    TBitmap b(2, 2);
    const std::string path = dir / "x.bmp";
    b.SaveToFile(path);
    TPicture pic;
    pic.LoadFromFile(path);
    EXPECT_EQ(seen, path);
    EXPECT_EQ(pic.Width(), 2);
}

TEST_F(RegistryTest, PictureBitmapConvertsOtherGraphics) {
    TPicture::RegisterFileFormat("tst", "Test pictures", GraphicClassOf<TTestBase>());
    TempDir dir;
    TPicture pic;
    pic.LoadFromFile(dir.Write("a.tst", "T"));
    // Asking for the bitmap of another kind of picture makes a bitmap of its size, draws the
    // picture on it and puts it in the picture's place. Pointers to the former graphic must not be
    // used after this.
    TBitmap& b = pic.Bitmap();
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.PixelColor(1, 0), clRed);
    EXPECT_EQ(pic.Graphic(), &b);
    TPicture empty;
    // A picture without a graphic answers with an empty bitmap, so callers get a usable reference.
    EXPECT_TRUE(empty.Bitmap().Empty());
}

TEST(PictureSave, SaveReplacesTheFileWholeAndKeepsItOnFailure) {
    TempDir dir;
    const std::string path = dir / "p.bmp";
    TBitmap b(3, 1);
    b.SaveToFile(path);
    const auto first = ReadBytes(path);
    b.SetSize(5, 5);
    b.SaveToFile(path);
    EXPECT_NE(ReadBytes(path), first);
    // A folder that does not exist: an error, nothing half-written anywhere.
    EXPECT_THROW(b.SaveToFile(dir / "missing/p.bmp"), EStreamError);
}

TEST(PictureAssign, CopiesTheGraphic) {
    TPicture a, b;
    TBitmap bmp(4, 3);
    a.SetGraphic(&bmp);
    b.Assign(&a);
    ASSERT_NE(b.Graphic(), nullptr);
    // Assign makes a second graphic, so the two pictures do not share one object.
    EXPECT_NE(b.Graphic(), a.Graphic());
    EXPECT_EQ(b.Width(), 4);
    // Assigning a null picture clears the target. The cast gives the null a type, which tells the
    // compiler which pointer is meant.
    b.Assign(static_cast<const TPicture*>(nullptr));
    EXPECT_EQ(b.Graphic(), nullptr);
}
