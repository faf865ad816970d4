// The assembly of the quilt: whole quilts of the fixture library compared with golden pictures,
// the letters by the tiles they chose, an abort in the middle, a damaged tile, and the release of
// the tile pictures afterwards.
#include <QImage>
#include <set>

#include "platform/os/file_queries.h"
#include "publishing/quilt/quilt_textures.h"
#include "publishing/quilt/tests/quilt_assembly_fixture.h"
#include "tests/harness/bitmaps.h"

namespace publishing {
namespace {

// Makes whole quilts from the fixture's generated photos, source and options, and checks both the
// pixels and the record of what was chosen, decoded and drawn. Each test alters the options or the
// hooks, calls Make, which builds the tile library and then assembles, and examines the result.
// The library belongs to the fixture, so a second Make in the same test meets the tiles of the
// first; the abort and damage tests rely on this to compare two runs. Picture comparisons go
// through small helpers that bring a stored file and a drawn bitmap to the same RGB form.
std::string GoldenPath(const std::string& name) {
    return testing_support::SourceDir() + "publishing/quilt/tests/golden/" + name;
}

testing_support::RgbImage RgbOf(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    testing_support::RgbImage out;
    out.width = rgb.width();
    out.height = rgb.height();
    // Copied row by row because Qt pads each row to a multiple of four bytes: 153 pixels take 459
    // bytes but 460 in the image, and the padding must not reach the comparison.
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* line = rgb.constScanLine(y);
        out.rgb.insert(out.rgb.end(), line, line + 3 * rgb.width());
    }
    return out;
}

// Byte for byte against the golden picture. K7_WRITE_GOLDEN=folder writes the pictures there, to
// be looked at and copied in.
void ExpectGolden(const TBitmap& quilt, const std::string& name) {
    // The picture is written before the golden one is loaded, so a new case can produce its file
    // even though the check below then fails for want of it.
    if (const char* out = std::getenv("K7_WRITE_GOLDEN"))
        quilt.toQImage().save(QString::fromStdString(std::string(out) + "/" + name));
    const QImage golden(QString::fromStdString(GoldenPath(name)));
    // ASSERT leaves only this helper: the calling loop carries on, so one missing picture does not
    // hide the results of the cases after it.
    ASSERT_FALSE(golden.isNull()) << GoldenPath(name);
    EXPECT_TRUE(testing_support::SameImage(RgbOf(golden), quilt)) << name;
}

// One option change and the file that shows its effect. The change is a plain function pointer, so
// the lambdas in the table cannot capture anything.
struct GoldenCase {
    const char* name;
    void (*change)(TQuiltOptions&);
};
const GoldenCase kGoldenCases[] = {
    {"defaults.png", [](TQuiltOptions&) {}},
    {"mirrors_off.png", [](TQuiltOptions& o) { o.mirror = false; }},
    {"maximum_panning.png",
     [](TQuiltOptions& o) {
         o.panning = true;
         o.panPosition = 2;
     }},
    {"variety_3.png",
     [](TQuiltOptions& o) {
         o.variety = true;
         o.varietyLevel = 3;
     }},
    {"dither.png", [](TQuiltOptions& o) { o.dither = true; }},
    {"black_and_white.png", [](TQuiltOptions& o) { o.blackAndWhite = true; }},
    {"few_shades_of_color.png", [](TQuiltOptions& o) { o.colourSource = kQuiltFirstSolidPalette + 4; }},
    {"square_framing.png", [](TQuiltOptions& o) { o.frame = kQuiltSquareFrame; }},
    {"circle_framing.png", [](TQuiltOptions& o) { o.frame = kQuiltCircleFrame; }},
    {"solid_colors.png", [](TQuiltOptions& o) { o.solidColours = true; }},
    {"accuracy.png",
     [](TQuiltOptions& o) {
         o.colourAccuracy = 6;
         o.brightnessAccuracy = 8;
     }},
};

TEST_F(QuiltAssemblyTest, QuiltsMatchTheirGoldenPictures) {
    for (const GoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.name);
        // Fresh options for every case, so that a change never carries over into the next picture.
        TQuiltOptions options = FixtureOptions();
        c.change(options);
        const TMade made = Make(options);
        EXPECT_EQ(made.patch, (TQuiltPatchSize{17, 12}));
        EXPECT_EQ(made.result.columns, 9);
        EXPECT_EQ(made.result.rows, 8);
        EXPECT_EQ(made.result.rowsDone, 8);
        // The output is as large as its whole patches, not as the options ask: 9 columns of 17
        // pixels make 153 of the 160 wanted, while 8 rows of 12 fill the 96 exactly.
        EXPECT_EQ(made.output->Width(), 153);
        EXPECT_EQ(made.output->Height(), 96);
        ExpectGolden(*made.output, c.name);
    }
    EXPECT_EQ(imageErrors, 0);
}

TEST_F(QuiltAssemblyTest, TextureModeMatchesItsGoldenPicture) {
    const auto canvas = MakeQuiltTexture("Canvas", 64);
    // Written into the texture folder, not the photo folder, because Make points the build there
    // when texturize is set.
    const std::string texture = WritePhoto(textureFolder, "Canvas.jpg", *canvas);
    TQuiltOptions options = FixtureOptions();
    SetQuiltTextureMode(options, true);
    options.invert = true;
    options.textureColour = 40;
    options.textureStrength = 150;
    const TMade made = Make(options, {texture}, 64, 64);
    EXPECT_EQ(made.patch, (TQuiltPatchSize{9, 9}));
    // Ten rows of 9 pixels make 90 of the 96 asked for; the option of 8 rows does not decide the
    // count here.
    EXPECT_EQ(made.result.rows, 10);
    // The texture is the only file given to the library, so its index, 0, is the only one a cell
    // can hold.
    for (const TQuiltMatchResult& choice : made.result.choices) EXPECT_EQ(choice.tile, 0);
    EXPECT_EQ(made.result.decodes, 1);  // one texture, decoded once
    ExpectGolden(*made.output, "texture.png");
}

// The letters' glyphs depend on the font renderer; the tiles they chose do not.
TEST_F(QuiltAssemblyTest, LettersTakeTheDefaultTileOfEveryCell) {
    TQuiltOptions options = FixtureOptions();
    options.colourSource = kQuiltTypewriterLetters;
    const TMade made = Make(options);
    EXPECT_EQ(made.patch, (TQuiltPatchSize{12, 12}));  // letters are square
    // Must hold before the loop, which indexes the choices row by row: cell (x, y) is at y *
    // columns + x.
    ASSERT_EQ(made.result.choices.size(), std::size_t(made.result.columns * made.result.rows));
    std::set<int> used;
    for (int y = 0; y < made.result.rows; ++y)
        for (int x = 0; x < made.result.columns; ++x) {
            const TQuiltMatchResult& choice = made.result.choices[std::size_t(y * made.result.columns + x)];
            EXPECT_EQ(choice.tile, made.cells.map.DefaultTile(x, y));
            EXPECT_EQ(choice.variant, 0);
            EXPECT_FALSE(choice.mirror);
            used.insert(choice.tile);
        }
    EXPECT_GT(used.size(), 3u);         // the sky, the sun and the field differ
    EXPECT_EQ(made.result.decodes, 0);  // letter tiles are bitmaps already
}

TEST_F(QuiltAssemblyTest, SolidPalettesDrawPaletteColoursAndGreyForBlackAndWhite) {
    for (const bool blackAndWhite : {false, true}) {
        SCOPED_TRACE(blackAndWhite);
        TQuiltOptions options = FixtureOptions();
        options.colourSource = kQuiltFirstSolidPalette + 2;  // "Many Shades of Color"
        // With both corrections off nothing shifts a patch towards the source, so a drawn pixel
        // can be looked up in the palette exactly.
        options.addColours = options.addBrightness = false;
        options.blackAndWhite = blackAndWhite;
        const TMade made = Make(options);
        std::set<std::uint32_t> palette;
        for (int i = 0; i < made.cells.palette.count; ++i) {
            const TQuiltRGB& e = made.cells.palette.entries[std::size_t(i)];
            // Packed as red, green, blue from the high byte down. The bitmap stores blue first, so
            // the lookup below takes p[2] as the red byte to form the same key.
            palette.insert(std::uint32_t(e.r) << 16 | std::uint32_t(e.g) << 8 | e.b);
        }
        for (int y = 0; y < made.output->Height(); ++y)
            for (int x = 0; x < made.output->Width(); ++x) {
                const std::uint8_t* p = made.output->ScanLine(y) + 3 * x;
                if (blackAndWhite) {
                    ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
                } else {
                    ASSERT_TRUE(palette.count(std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]))
                        << x << "," << y;
                }
            }
        // Solid patches come from no tile, which the choices record as -1.
        for (const TQuiltMatchResult& choice : made.result.choices) EXPECT_EQ(choice.tile, -1);
    }
}

TEST_F(QuiltAssemblyTest, EveryTileIsDecodedOnceAndReleasedAfterwards) {
    const TMade made = Make(FixtureOptions());
    std::set<int> used;
    for (const TQuiltMatchResult& choice : made.result.choices) used.insert(choice.tile);
    // Decodes are counted against distinct tiles, not cells: a tile drawn in three cells must add
    // one, not three.
    EXPECT_EQ(made.result.decodes, int(used.size()));
    // Bound to hold: 9 x 8 = 72 cells share at most 40 photos.
    EXPECT_LT(used.size(), made.result.choices.size());  // some tiles were drawn more than once
    for (const TQuiltTile& tile : library.Tiles()) {
        EXPECT_EQ(tile.kind, kQuiltTileFromFile);
        EXPECT_FALSE(tile.picture);
    }
    // The gauge: shown, a step after every row up to 100, hidden.
    ASSERT_EQ(gauge.size(), 10u);
    EXPECT_EQ(gauge.front(), 0);
    // Entries 1 to 8 belong to the eight rows: the first row's step is still 0 and the last one's
    // is 100.
    EXPECT_EQ(gauge[1], 0);
    EXPECT_EQ(gauge[8], 100);
    EXPECT_EQ(gauge.back(), -1);
}

TEST_F(QuiltAssemblyTest, AnAbortKeepsTheRowsAlreadyDrawn) {
    // The complete quilt is made before the hooks are set, so it serves as the reference for the
    // rows the aborted one did draw.
    const TMade full = Make(FixtureOptions());
    int rowsStarted = 0;
    assemblyHooks.processMessages = [&] { ++rowsStarted; };
    // Counts on the message hook running before the abort question in each row: rows 1 to 3 see
    // counts of 1 to 3 and are drawn, and row 4 sees 4 and stops. Only the assembly has these
    // hooks; the library build uses its own.
    assemblyHooks.abortRequested = [&] { return rowsStarted > 3; };
    const TMade aborted = Make(FixtureOptions());
    EXPECT_TRUE(aborted.result.aborted);
    EXPECT_EQ(aborted.result.rowsDone, 3);
    EXPECT_EQ(rowsStarted, 8);  // the message loop still ran for the skipped rows
    // Three rows of 12 pixels: the first 36 lines must equal the full quilt, and the rest must
    // still be zero, which is black.
    const int drawnHeight = 3 * aborted.patch.height;
    for (int y = 0; y < aborted.output->Height(); ++y) {
        const std::uint8_t* a = aborted.output->ScanLine(y);
        const std::uint8_t* f = full.output->ScanLine(y);
        const std::size_t n = std::size_t(aborted.output->Width()) * 3;
        if (y < drawnHeight)
            ASSERT_EQ(std::memcmp(a, f, n), 0) << "row " << y;
        else
            ASSERT_EQ(std::count(a, a + n, 0), std::ptrdiff_t(n)) << "row " << y;
    }
    for (const TQuiltTile& tile : library.Tiles()) EXPECT_EQ(tile.kind, kQuiltTileFromFile);
}

TEST_F(QuiltAssemblyTest, ADamagedTileShowsTheImageErrorAndTheQuiltIsFinished) {
    const TMade first = Make(FixtureOptions());
    // The tile of the top left cell is certain to be in use, so damaging it is certain to be
    // noticed.
    const int damaged = first.result.choices[0].tile;
    int uses = 0;
    for (const TQuiltMatchResult& choice : first.result.choices) uses += choice.tile == damaged;
    // Tiles name their thumbnail files, so this spoils the thumbnail and leaves the photo alone.
    // The first quilt released its pictures, which makes the second one read the file again.
    testing_support::WriteBytes(library.Tiles()[std::size_t(damaged)].file,
                                std::string("\xFF\xD8 not a picture"));
    const TMade second = Make(FixtureOptions());
    EXPECT_EQ(imageErrors, 1);  // once, however often the tile is drawn
    EXPECT_EQ(second.result.rowsDone, second.result.rows);
    EXPECT_FALSE(second.result.failed);
    EXPECT_EQ(second.result.choices[0].tile, damaged);  // the library kept its samples
    // Its cells are grey patches, lit and tinted towards the source like any other.
    EXPECT_GE(uses, 1);
    EXPECT_EQ(library.Tiles()[std::size_t(damaged)].kind, kQuiltTileFromFile);
}

TEST_F(QuiltAssemblyTest, AbortedLibraryTilesAreDrawnGrey) {
    TQuiltOptions options = FixtureOptions();
    options.addColours = options.addBrightness = false;
    const TMade made = Make(options);
    // Mark every tile as left out by an aborted build: every patch is plain grey.
    for (TQuiltTile& tile : library.MutableTiles()) tile.kind = kQuiltTileNone;
    // Filled by hand because Make would call BuildTileLibrary again after the tiles were marked.
    // The scaled source and the cells are those the Make above left behind.
    TQuiltAssemblyRequest request;
    request.sourceAtOutputSize = sourceAtOutputSize.get();
    request.cells = &made.cells;
    request.library = &library;
    request.options = options;
    request.patch = made.patch;
    TBitmap output(0, 0, pf24bit);
    request.output = &output;
    const TQuiltAssemblyResult result = AssembleQuilt(request);
    EXPECT_EQ(result.decodes, 0);
    // With colour and brightness correction off, the grey stays at 128 in every channel of every
    // pixel.
    for (int y = 0; y < output.Height(); ++y)
        for (int x = 0; x < output.Width() * 3; ++x) ASSERT_EQ(output.ScanLine(y)[x], 128);
}

}  // namespace
}  // namespace publishing
