// save_image_test.cpp — the save-image rules and the save chain: the tables, the target names,
// every type written and read back, EXIF carried byte for byte, the confirmations as scripted
// answers, the overwrite through the trash and a write that fails part-way.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sys/stat.h>
#include <utime.h>

#include <csignal>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>

#include <QDateTime>
#include <QLocale>

#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "core/services/file_kinds.h"
#include "filetools/save/save_image_chain.h"
#include "filetools/save/save_image_rules.h"
#include "formats/exif/exif_reader.h"
#include "formats/gif/gif_graphic.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/png/png_object.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/replace_faults.h"

using namespace filetools;
using testing_support::ReadBytes;
using testing_support::TempDir;

namespace {

// A small picture of a few colour blocks.
std::unique_ptr<TBitmap> MakePicture(int w = 40, int h = 30) {
    // The caller owns the bitmap; the fixture and the tests hand out a plain pointer to it, so it
    // has to outlive the save.
    auto picture = std::make_unique<TBitmap>(w, h, pf24bit);
    TBitmap& b = *picture;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            // Byte 0 splits the picture left and right and byte 1 splits it top and bottom, so a
            // mirrored or upside-down result would show in the pixels.
            row[x * 3 + 0] = static_cast<std::uint8_t>(x < w / 2 ? 200 : 20);
            row[x * 3 + 1] = static_cast<std::uint8_t>(y < h / 2 ? 180 : 60);
            // A diagonal ramp in byte 2. At 40 x 30 it peaks at (39 + 29) * 3 = 204; in the 300 x
            // 300 picture the cast wraps it modulo 256.
            row[x * 3 + 2] = static_cast<std::uint8_t>((x + y) * 3);
        }
    }
    return picture;
}

formats::TExifBlock MakeExif() {
    formats::TExifBlock e;
    e.Present = true;
    // "Exif\0\0", a little-endian TIFF header and a first directory holding Make = "Cam".
    e.Data = {'E',  'x', 'i', 'f', 0, 0, 'I', 'I', 42,  0,   8,   0, 0, 0, 1, 0,
              0x0F, 1,   2,   0,   4, 0, 0,   0,   'C', 'a', 'm', 0, 0, 0, 0, 0};
    // Taken from the data itself, so that Size and Data cannot disagree when the bytes above are
    // edited.
    e.Size = static_cast<std::int32_t>(e.Data.size());
    return e;
}

// Answers the prompts from a script by caption ("" for the captionless message) and records them.
class ScriptedHost : public TSaveImageHost {
public:
    // One queue per caption, used up from the front, so a prompt that comes twice can get two
    // different answers.
    std::map<std::string, std::deque<int>> answers;
    // Kept in the order of asking; the tests compare the whole list, so an extra, missing or
    // swapped prompt fails.
    std::vector<std::string> asked;
    std::string dialogAnswer;  // empty: the dialog is closed without a name
    // What the chain proposed to the dialog. The folder stays empty until the dialog is run, and
    // the table test uses that to see whether it was.
    std::string dialogFolder, dialogName;
    std::vector<std::string> trashed;
    std::string trashFolder;  // where trashed files go (a stand-in trash)
    std::vector<std::string> errors;

    int Ask(const TSavePrompt& p) override {
        // A captionless message is recorded by the first 20 characters of its short text, which is
        // why one expected entry reads: You changed the "Sav.
        asked.push_back(p.Caption.empty() ? p.ShortText.substr(0, 20) : p.Caption);
        // The lookup adds an empty queue for a caption without a script, which then counts as
        // unscripted.
        auto& q = answers[p.Caption];
        // Unscripted prompts get button 1. That lets most questions pass, but for the Overwrite
        // button's wrong-image question it is the answer that stops the save.
        if (q.empty()) return 1;
        const int a = q.front();
        q.pop_front();
        return a;
    }
    bool RunSaveDialog(const std::string& folder, const std::string& name, const std::string&, std::int32_t,
                       std::string& chosen) override {
        dialogFolder = folder;
        dialogName = name;
        chosen = dialogAnswer;
        // An empty answer stands for a dialog closed without a name. The default extension and
        // filter index are ignored here, so no test using this host checks them.
        return !dialogAnswer.empty();
    }
    bool MoveToTrash(const std::string& file) override {
        // Recorded before the move is tried, so a failed move is listed as well.
        trashed.push_back(file);
        // Without a trash folder the file is simply deleted, which still meets the promise that
        // true means it is gone.
        if (trashFolder.empty()) return ::unlink(file.c_str()) == 0;
        // Files are named by their count, the first one "1". The folder is used as a bare prefix
        // and so has to end in a slash.
        return ::rename(file.c_str(), (trashFolder + std::to_string(trashed.size())).c_str()) == 0;
    }
    void ShowError(const std::string& m) override { errors.push_back(m); }
};

// The picture extensions the program's loader registers (the double-extension test reads them).
struct PictureExtensions {
    PictureExtensions() { core::SupportedImageExtensions = "*.BMP;*.GIF;*.JPG;*.JPEG;*.PNG;*.TIF;"; }
    // Empties the global list instead of restoring an earlier value, so two of these objects must
    // not overlap in time.
    ~PictureExtensions() { core::SupportedImageExtensions.clear(); }
};

struct SaveFixture : ::testing::Test {
    // The remembered settings and the ask-again flag are globals that outlive a test; without the
    // reset, one test's "don't ask again" would silence prompts in the next.
    void SetUp() override { ResetSaveImageState(); }
    PictureExtensions extensions;
    TempDir dir;
    std::unique_ptr<TBitmap> picture = MakePicture();
    TSaveRequest Request(const std::string& source, std::int32_t type, bool exif = false) {
        TSaveRequest r;
        r.SourceName = source;
        r.NameSuffix = "_New";
        // Borrowed from the fixture, which keeps the picture until the test ends.
        r.Picture = picture.get();
        if (exif) r.Exif = MakeExif();
        // Only the type is set; the other settings keep their defaults, such as JPEG preset 1
        // (quality 92), and camera data is kept unless a test turns it off.
        r.Settings.FileType = type;
        return r;
    }
};

}  // namespace

TEST(SaveImageRules, TablesAndDefaults) {
    const TSaveImageSettings d;
    EXPECT_EQ(d.FileType, sftJPG);
    // The default preset index is 1, the second entry of 97, 92, 75, 60, 40.
    EXPECT_EQ(JpegQualityOf(d), 92);
    TSaveImageSettings custom;
    custom.JpegQuality = kCustomQualityItem;
    custom.CustomQuality = 140;
    // The custom value 140 is above the range and comes back as 100.
    EXPECT_EQ(JpegQualityOf(custom), 100);
    const std::pair<int, int> levels[] = {{0, 256}, {1, 236}, {2, 128}, {3, 64},
                                          {4, 32},  {5, 16},  {6, 8},   {7, 2}};
    for (auto [index, count] : levels) {
        std::int32_t c = 0;
        bool few = false;
        GifLevel(index, c, few);
        EXPECT_EQ(c, count) << index;
        // The flag is checked at each level, because 2 colours at index 7 must not set it although
        // 16 and 8 do.
        EXPECT_EQ(few, index == 5 || index == 6) << index;
    }
    EXPECT_EQ(GifBrightnessValue(0), 80);
    EXPECT_EQ(GifBrightnessValue(4), 200);
    EXPECT_STREQ(SaveZoomStep(-2).Label, "Zoom 25%");
    // Position 3 plus the offset of 2 is entry 5 of the zoom table; the neighbouring checks cover
    // both ends.
    EXPECT_STREQ(SaveZoomStep(3).Label, "Zoom 400%");
    EXPECT_EQ(SaveZoomStep(6).Percent, 1200);
    EXPECT_EQ(SaveFilterIndex(sftBMP), 2);
    EXPECT_EQ(SaveFilterIndex(sftPNG), 5);
}

TEST(SaveImageRules, NamesAndTypes) {
    PictureExtensions extensions;
    EXPECT_EQ(SaveFileTypeOfName("/p/a.BMP"), sftBMP);
    EXPECT_EQ(SaveFileTypeOfName("/p/a.jpeg"), sftJPG);
    EXPECT_EQ(SaveFileTypeOfName("/p/a.Jfif"), sftJPG);
    EXPECT_EQ(SaveFileTypeOfName("/p/a.gif"), sftGIF);
    EXPECT_EQ(SaveFileTypeOfName("/p/a.png"), sftPNG);
    // A TIFF is a picture, but not one of the four types that can be saved.
    EXPECT_EQ(SaveFileTypeOfName("/p/a.tif"), -1);
    // The dot sits in the folder name, so the file itself has no extension.
    EXPECT_EQ(SaveFileTypeOfName("/p.jpg/a"), -1);
    // The source itself when its extension names the type in any case; else the lower-case one.
    EXPECT_EQ(OverwriteTargetName("/p/Photo.JPG", sftJPG), "/p/Photo.JPG");
    // Here the name does change: ".jpeg" is read as JPG but is not the default spelling.
    EXPECT_EQ(OverwriteTargetName("/p/Photo.jpeg", sftJPG), "/p/Photo.jpg");
    EXPECT_EQ(OverwriteTargetName("/p/Photo.tif", sftJPG), "/p/Photo.jpg");
    EXPECT_EQ(OverwriteTargetName("/p/Photo.Png", sftBMP), "/p/Photo.bmp");
    EXPECT_TRUE(SameBaseName("/a/photo.jpg", "/b/PHOTO.bmp"));
    EXPECT_FALSE(SameBaseName("/a/photo.jpg", "/a/photo_New.jpg"));
    EXPECT_TRUE(HasPictureExtensionInBaseName("/a/Flower.bmp.jpg"));
    EXPECT_FALSE(HasPictureExtensionInBaseName("/a/Flower.jpg"));
    // The base "v1.2" has a dot, yet ".2" is no picture extension, so version-like names raise no
    // question.
    EXPECT_FALSE(HasPictureExtensionInBaseName("/a/v1.2.jpg"));
    EXPECT_EQ(FormatSizeKB(1536), "  1.5 KB.");
    // 2048 * 1024 bytes are 2048.0 KB; the result has its thousands separator and, being longer
    // than 5 characters, no padding.
    EXPECT_EQ(FormatSizeKB(2048LL * 1024), "2,048.0 KB.");
}

TEST(SaveImageRules, KeepDateOnlyForSaveAsUnderTheSameBaseName) {
    // The arguments are same base name, date read, Overwrite button, ticked. Each line below
    // changes exactly one of them, so every condition is shown to matter by itself.
    EXPECT_TRUE(ShouldKeepOriginalDate(true, true, false, true));
    EXPECT_FALSE(ShouldKeepOriginalDate(true, true, true, true));    // the Overwrite button
    EXPECT_FALSE(ShouldKeepOriginalDate(false, true, false, true));  // another base name
    EXPECT_FALSE(ShouldKeepOriginalDate(true, false, false, true));  // no date read
    EXPECT_FALSE(ShouldKeepOriginalDate(true, true, false, false));  // not ticked
}

// The rmdir at the end works as the check for leftovers, since it succeeds only on an empty
// folder; the folder is then made again under the same path.
TEST(SaveImageRules, EstimatesOfTheFourTypes) {
    TempDir dir;
    const auto picturePtr = MakePicture(40, 30);
    const TBitmap& picture = *picturePtr;
    TBitmap preview;
    TSaveEncoding e;
    e.FileType = sftBMP;
    // 40 * 30 * 3 + 128 = 3728, calculated without encoding anything.
    EXPECT_EQ(EstimateSaveImage(picture, e, {}, dir.Path(), preview), 40 * 30 * 3 + 128);
    EXPECT_EQ(preview.Width(), 40);
    for (std::int32_t type : {sftJPG, sftGIF, sftPNG}) {
        // The fields in order are type, JPEG preset 1, custom 75, GIF level 0 (256 colours),
        // dither index 1 (off) and brightness position 2 (128): the defaults apart from the type.
        e = SaveEncodingOf(TSaveImageSettings{type, 1, 75, 0, 1, 2}, false);
        const std::int64_t size = EstimateSaveImage(picture, e, {}, dir.Path(), preview);
        EXPECT_GT(size, 0) << type;
        EXPECT_EQ(preview.Width(), 40) << type;
        EXPECT_EQ(preview.Height(), 30) << type;
    }
    // The GIF's estimate file is gone again.
    EXPECT_EQ(::rmdir(dir.Path().c_str()), 0);
    ::mkdir(dir.Path().c_str(), 0700);
}

TEST_F(SaveFixture, EveryTypeWrittenAndReadBack) {
    // The source's content is no image at all; the pixels written come from the request's picture.
    const std::string source = dir.Write("Photo.tif", "not a picture");
    for (std::int32_t type : {sftBMP, sftJPG, sftGIF, sftPNG}) {
        ScriptedHost host;
        TSaveRequest r = Request(source, type);
        std::string target;
        // The source is a .tif, so the Overwrite button creates a new file beside it for each
        // type. Nothing is replaced, which is why the trash has to stay empty below.
        ASSERT_EQ(RunSaveImage(true, r, host, target), TSaveOutcome::Written) << type;
        EXPECT_EQ(target, dir / (std::string("Photo.") + DefaultSaveExtension(type)));
        TPicture loaded;
        std::unique_ptr<TGraphic> g;
        if (type == sftBMP) g = std::make_unique<TBitmap>();
        if (type == sftJPG) g = std::make_unique<formats::TJPEGImage>();
        if (type == sftGIF) g = std::make_unique<formats::TGIFGraphic>();
        if (type == sftPNG) g = std::make_unique<formats::TPNGObject>();
        // Each type is read by its own decoder, so a file with the right extension but another
        // format inside would fail here.
        g->LoadFromFile(target);
        EXPECT_EQ(g->Width(), 40) << type;
        EXPECT_EQ(g->Height(), 30) << type;
        EXPECT_TRUE(host.trashed.empty());
    }
    // A BMP keeps the pixels exactly.
    TBitmap back;
    back.LoadFromFile(dir / "Photo.bmp");
    // Row 5, byte 0 is in the left half, where MakePicture wrote 200.
    EXPECT_EQ(back.ScanLine(5)[0], picture->ScanLine(5)[0]);
    // Byte 2 of pixel 30 in row 20, written as (30 + 20) * 3 = 150. Together with the check above
    // this would catch swapped rows or channels.
    EXPECT_EQ(back.ScanLine(20)[3 * 30 + 2], picture->ScanLine(20)[3 * 30 + 2]);
}

TEST_F(SaveFixture, ExifBytesCarriedIntoJpegAndPng) {
    const formats::TExifBlock exif = MakeExif();
    const std::string source = dir.Write("Cam.tif", "x");
    {
        ScriptedHost host;
        std::string target;
        ASSERT_EQ(RunSaveImage(true, Request(source, sftJPG, true), host, target), TSaveOutcome::Written);
        formats::TExifBlock back;
        ASSERT_TRUE(formats::ReadExifBlockFromFile(target, back));
        // The whole block is compared, header included; this sample comes through the fitting step
        // unchanged.
        EXPECT_EQ(back.Data, exif.Data);
        // An extra check by an independent reader, left out where the tool is not installed; the
        // comparison above runs either way.
        if (testing_support::ToolAvailable("exiftool")) {
            // exiftool's copy of the block (without the "Exif\0\0" header) is the block itself.
            const auto r = testing_support::RunTool("exiftool", {"-b", "-EXIF", target});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.out, std::string(exif.Data.begin() + 6, exif.Data.end()));
        }
    }
    {
        ScriptedHost host;
        std::string target;
        ASSERT_EQ(RunSaveImage(true, Request(source, sftPNG, true), host, target), TSaveOutcome::Written);
        const auto bytes = ReadBytes(target);
        // A PNG text chunk holds the keyword, a zero byte and then the text. The text is not
        // compressed, so the block can be searched for directly in the file's bytes.
        std::string want = "Properties";
        want.push_back('\0');
        want.append(exif.Data.begin(), exif.Data.end());
        EXPECT_NE(testing_support::BytesToString(bytes).find(want), std::string::npos);
        // PNG asks one question when there is EXIF to carry; the unscripted answer 1 goes on with
        // the save.
        EXPECT_EQ(host.asked, std::vector<std::string>{"Could lose EXIF information..."});
    }
    {
        // Not ticked: no camera data.
        ::unlink((dir / "Cam.jpg").c_str());
        // The JPEG from the first part had to be removed first. If it were still there, the
        // Overwrite button would meet another picture under the target name, and the default
        // answer would stop the save.
        ScriptedHost host;
        TSaveRequest r = Request(source, sftJPG, true);
        r.KeepCamera = false;
        std::string target;
        ASSERT_EQ(RunSaveImage(true, r, host, target), TSaveOutcome::Written);
        formats::TExifBlock back;
        EXPECT_FALSE(formats::ReadExifBlockFromFile(target, back));
    }
}

// The confirmation chain: each row a source, an existing file, the button, the dialog's answer,
// scripted answers and the prompts expected in order with the outcome.
TEST_F(SaveFixture, ConfirmationChainAsATable) {
    struct Row {
        const char* what;
        const char* source;
        const char* existing;  // a file made beforehand ("" none)
        bool overwrite;
        std::int32_t type;
        bool exif;
        const char* dialog;  // Save File As: the name chosen
        // Keyed by caption; a prompt with no entry gets button 1, so an empty map means the first
        // button throughout.
        std::map<std::string, std::deque<int>> answers;
        std::vector<std::string> prompts;
        TSaveOutcome outcome;
    };
    const std::string wrong = "Might be overwriting wrong image.";
    const std::string ask = "About to OVERWRITE image...";
    // Button numbers mean different things per prompt. For the wrong-image question, 1 stops the
    // save under the Overwrite button but goes ahead under Save File As, where 2 cancels. For the
    // overwrite-original question, 2 goes ahead and 3 cancels. The double-extension question comes
    // up whether the target or the source has such a name.
    const Row rows[] = {
        {"bmp with exif, cancelled",
         "A.jpg",
         "",
         false,
         sftBMP,
         true,
         "A_New.bmp",
         {{"About to lose EXIF...", {2}}},
         {"About to lose EXIF..."},
         TSaveOutcome::Stopped},
        {"gif with exif, ok",
         "A.jpg",
         "",
         false,
         sftGIF,
         true,
         "A_New.gif",
         {},
         {"About to lose EXIF..."},
         TSaveOutcome::Written},
        {"png with exif, cancelled",
         "A.jpg",
         "",
         false,
         sftPNG,
         true,
         "A_New.png",
         {{"Could lose EXIF information...", {2}}},
         {"Could lose EXIF information..."},
         TSaveOutcome::Stopped},
        {"no exif, no warning",
         "A.jpg",
         "",
         false,
         sftBMP,
         false,
         "A_New.bmp",
         {},
         {},
         TSaveOutcome::Written},
        {"extension changed in the dialog",
         "A.jpg",
         "",
         false,
         sftJPG,
         false,
         "A_New.png",
         {},
         {"You changed the \"Sav"},
         TSaveOutcome::Stopped},
        {"dialog closed", "A.jpg", "", false, sftJPG, false, "", {}, {}, TSaveOutcome::Stopped},
        {"overwrite file, no",
         "A.jpg",
         "B.jpg",
         false,
         sftJPG,
         false,
         "B.jpg",
         {{"Overwrite file...", {2}}},
         {"Overwrite file..."},
         TSaveOutcome::Stopped},
        {"overwrite file, yes",
         "A.jpg",
         "B.jpg",
         false,
         sftJPG,
         false,
         "B.jpg",
         {},
         {"Overwrite file..."},
         TSaveOutcome::Written},
        {"double extension, cancelled",
         "A.jpg",
         "Flower.bmp.jpg",
         false,
         sftJPG,
         false,
         "Flower.bmp.jpg",
         {{"Overwrite unknown image...", {2}}},
         {"Overwrite file...", "Overwrite unknown image..."},
         TSaveOutcome::Stopped},
        {"double extension, overwrite",
         "Flower.bmp.jpg",
         "B.jpg",
         false,
         sftJPG,
         false,
         "B.jpg",
         {},
         {"Overwrite file...", "Overwrite unknown image..."},
         TSaveOutcome::Written},
        {"overwrite button onto another picture",
         "Photo.tif",
         "Photo.jpg",
         true,
         sftJPG,
         false,
         "",
         {},
         {wrong},
         TSaveOutcome::Stopped},
        {"save as onto the same base name, cancelled",
         "Photo.bmp",
         "Photo.jpg",
         false,
         sftJPG,
         false,
         "Photo.jpg",
         {{wrong, {2}}},
         {"Overwrite file...", wrong},
         TSaveOutcome::Stopped},
        {"save as onto the same base name, overwrite",
         "Photo.bmp",
         "Photo.jpg",
         false,
         sftJPG,
         false,
         "Photo.jpg",
         {},
         {"Overwrite file...", wrong},
         TSaveOutcome::Written},
        {"overwrite original, cancelled",
         "Photo.JPG",
         "",
         true,
         sftJPG,
         false,
         "",
         {{ask, {3}}},
         {ask},
         TSaveOutcome::Stopped},
        {"overwrite original, yes",
         "Photo.JPG",
         "",
         true,
         sftJPG,
         false,
         "",
         {{ask, {2}}},
         {ask},
         TSaveOutcome::Written},
    };
    for (const Row& row : rows) {
        // A new folder for each row, so that files written by one row cannot trigger prompts in
        // the next.
        TempDir d;
        // SetUp runs once for the whole table, so the globals have to be reset for each row too.
        ResetSaveImageState();
        const std::string source = d.Write(row.source, "old source");
        // An empty string means no file is made, so the target does not exist beforehand.
        if (*row.existing) d.Write(row.existing, "old target");
        ScriptedHost host;
        host.answers = row.answers;
        // For an empty name the host's answer stays empty, which closes the dialog; Overwrite rows
        // leave it empty too.
        if (*row.dialog) host.dialogAnswer = d / row.dialog;
        TSaveRequest r = Request(source, row.type, row.exif);
        std::string target;
        // EXPECT instead of ASSERT, so that one bad row does not hide the rows after it.
        EXPECT_EQ(RunSaveImage(row.overwrite, r, host, target), row.outcome) << row.what;
        EXPECT_EQ(host.asked, row.prompts) << row.what;
        // Stopping must leave a file that was already there with its old content, whichever prompt
        // ended the chain.
        if (row.outcome == TSaveOutcome::Stopped && *row.existing) {
            EXPECT_EQ(testing_support::ReadText(d / row.existing), "old target") << row.what;
        }
        // Rows that did not run the dialog left no folder, so there is nothing to compare.
        if (!host.dialogFolder.empty()) {
            EXPECT_EQ(host.dialogFolder, d.Path()) << row.what;
            // The proposal is the source's base name plus the suffix, without an extension:
            // "A_New" for A.jpg.
            EXPECT_EQ(host.dialogName, core::RemoveFileExtension(source) + "_New") << row.what;
        }
    }
}

TEST(SaveImageRules, TheOverwriteQuestionDefaultsToTheAnswerThatKeepsTheOriginal) {
    // "+" marks the button Enter presses; only Cancel may carry it.
    const TSavePrompt p = OverwriteOriginalPrompt();
    // ASSERT here, because the next lines index into the list and must not run on a shorter one.
    ASSERT_EQ(p.Buttons.size(), 3u);
    // A backward search from position 0 can match only at the very start, so 0 would mean the
    // label begins with "+".
    EXPECT_NE(p.Buttons[0].rfind('+', 0), 0u);
    EXPECT_NE(p.Buttons[1].rfind('+', 0), 0u);
    // The label carries both marks, making Cancel the default button as well as the one for
    // closing the question.
    EXPECT_EQ(p.Buttons[2].rfind("+-&Cancel", 0), 0u);
}

TEST_F(SaveFixture, DontAskAgainSilencesOnlyTheOverwriteQuestion) {
    const std::string source = dir.Write("Photo.JPG", "old");
    ScriptedHost host;
    // Button 1 goes ahead and also switches the question off for later saves.
    host.answers["About to OVERWRITE image..."] = {1};
    std::string target;
    ASSERT_EQ(RunSaveImage(true, Request(source, sftJPG), host, target), TSaveOutcome::Written);
    EXPECT_FALSE(AskBeforeOverwrite);
    // The next overwrite asks nothing; the other questions still come.
    ScriptedHost again;
    // The target is again the source itself, now holding the first save, so the question would
    // come up if the flag had not been kept between the calls.
    ASSERT_EQ(RunSaveImage(true, Request(source, sftJPG), again, target), TSaveOutcome::Written);
    EXPECT_TRUE(again.asked.empty());
    ScriptedHost png;
    // A PNG save of the same source creates Photo.png, so the EXIF warning is the one prompt left
    // to appear.
    ASSERT_EQ(RunSaveImage(true, Request(source, sftPNG, true), png, target), TSaveOutcome::Written);
    EXPECT_EQ(png.asked, std::vector<std::string>{"Could lose EXIF information..."});
    dir.Write("Other.jpg", "x");
    ScriptedHost saveAs;
    saveAs.dialogAnswer = dir / "Other.jpg";
    // Answer 2 is No. The question about replacing some other file has to come and has to be
    // obeyed, although the flag is off.
    saveAs.answers["Overwrite file..."] = {2};
    EXPECT_EQ(RunSaveImage(false, Request(source, sftJPG), saveAs, target), TSaveOutcome::Stopped);
    EXPECT_EQ(saveAs.asked, std::vector<std::string>{"Overwrite file..."});
}

TEST_F(SaveFixture, OverwriteInPlaceMovesTheOldFileToTheTrash) {
    const std::string source = dir.Write("Photo.JPG", "the old photo");
    const std::string trash = dir.MakeDir("trash");
    ScriptedHost host;
    // The slash is needed because the host appends the file's number straight to this string.
    host.trashFolder = trash + "/";
    std::string target;
    TSaveRequest r = Request(source, sftJPG);
    r.KeepDate = true;  // never for the Overwrite button
    ::utime(source.c_str(), nullptr);
    ASSERT_EQ(RunSaveImage(true, r, host, target), TSaveOutcome::Written);
    // The target keeps the spelling ".JPG", as the extension already names the type.
    EXPECT_EQ(target, source);
    EXPECT_EQ(host.trashed, std::vector<std::string>{source});
    // The host names the first trashed file "1"; its content shows that the old photo was moved
    // there and not the new one.
    EXPECT_EQ(testing_support::ReadText(trash + "/1"), "the old photo");
    formats::TJPEGImage jpeg;
    jpeg.LoadFromFile(source);
    EXPECT_EQ(jpeg.Width(), 40);
    // On a case-sensitive file system a lower-case Photo.jpg would be a second file beside the
    // original.
    EXPECT_EQ(::access((dir / "Photo.jpg").c_str(), F_OK), -1);
    EXPECT_EQ(LastSaveSettings.FileType, sftJPG);
}

TEST_F(SaveFixture, KeepDateOnSaveAsWithTheSameBaseName) {
    const std::string source = dir.Write("Photo.bmp", "old");
    // A date in 2001, so the new file cannot match it merely by being written now.
    testing_support::SetModificationTime(source, 1'000'000'000);
    // Read through the same function as the target's date later, so both sides have the same
    // packed form and the same rounding.
    const std::int32_t sourceDate = core::GetFileModifiedDosDate(source);
    ScriptedHost host;
    host.dialogAnswer = dir / "Photo.jpg";
    TSaveRequest r = Request(source, sftJPG);
    r.KeepName = true;
    r.KeepDate = true;
    std::string target;
    // Photo.bmp saved as Photo.jpg: another extension but the same base name, so the date is
    // carried over.
    ASSERT_EQ(RunSaveImage(false, r, host, target), TSaveOutcome::Written);
    EXPECT_EQ(core::GetFileModifiedDosDate(target), sourceDate);
    // Another base name keeps the time of writing.
    host.dialogAnswer = dir / "Other.jpg";
    ASSERT_EQ(RunSaveImage(false, r, host, target), TSaveOutcome::Written);
    EXPECT_NE(core::GetFileModifiedDosDate(target), sourceDate);
}

TEST_F(SaveFixture, AFailedWriteKeepsTheOriginalAndTrashesNothing) {
    std::string big(200 * 1024, 'o');
    const std::string source = dir.Write("Photo.bmp", big);
    ScriptedHost host;
    std::string target;
    TSaveRequest r = Request(source, sftBMP);
    // 300 * 300 * 3 is 270,000 bytes of pixels, well above the 64 KB limit set below, so the write
    // breaks off part-way.
    const auto large = MakePicture(300, 300);  // about 270 KB as a BMP
    r.Picture = large.get();
    // Going over the file size limit raises SIGXFSZ, which would end the test process by default.
    // Ignored, it lets the write fail with an error that the save can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be put back
    // afterwards.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    // The outcome is stored and checked later, so that the limit is lifted before anything else
    // writes a file.
    const TSaveOutcome outcome = RunSaveImage(true, r, host, target);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(outcome, TSaveOutcome::Failed);
    EXPECT_EQ(host.errors, std::vector<std::string>{kSaveImageErrorText});
    // The trash comes into play only once the new file is complete, which this write does not
    // reach.
    EXPECT_TRUE(host.trashed.empty());
    EXPECT_EQ(testing_support::ReadText(source), big);
    // Nothing but the original is left in the folder.
    int entries = 0;
    // Counts what is in the folder; a temporary file left by the broken write would make it two.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries, (void)e;
    EXPECT_EQ(entries, 1);
}

// The save's own write goes through the one atomic replace: under each failing step the old file
// keeps its bytes, nothing goes to the trash and no temporary file is left; a replaced file keeps
// its bits made writable for its owner, and a link saved over is replaced itself.
TEST(SaveTarget, ReplaceFaultsKeepTheOldFileOutOfTheTrash) {
    testing_support::TempDir dir;
    const std::string target = dir.Write("Photo.jpg", "old photo");
    const std::string trash = dir.MakeDir("trash");
    // Read-only for everyone, so that the mode check further down can see the owner's write bit
    // being added.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    std::vector<std::string> trashed;
    const auto toTrash = [&](const std::string& f) {
        trashed.push_back(f);
        return ::rename(f.c_str(), (trash + "/" + std::to_string(trashed.size())).c_str()) == 0;
    };
    testing_support::ExpectReplaceFaultsKeepOldFile(target, [&] {
        const bool written = filetools::WriteSaveTarget(target, "new photo", toTrash);
        // A try that failed must not have touched the trash. The list is still empty at that point
        // because a file is added to it only when a replacement reaches its last step.
        if (!written) {
            EXPECT_TRUE(trashed.empty());
        }
        return written;
    });
    EXPECT_EQ(testing_support::ReadText(target), "new photo");
    EXPECT_EQ(testing_support::ReadText(trash + "/1"), "old photo");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The old 0444 plus the owner's write bit 0200 gives 0644; the other bits are carried over.
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    const std::string other = dir.Write("Other.jpg", "the link's photo");
    const std::string link = dir / "Link.jpg";
    ASSERT_EQ(::symlink(other.c_str(), link.c_str()), 0);
    // The rename in the trash callback moves the link itself, not the file it points to, and the
    // new file takes the link's name.
    ASSERT_TRUE(filetools::WriteSaveTarget(link, "saved", toTrash));
    EXPECT_EQ(testing_support::ReadText(other), "the link's photo");
    struct stat lst {};
    // lstat looks at the name itself; stat would follow a link and report a regular file even if
    // the link were still there.
    ASSERT_EQ(::lstat(link.c_str(), &lst), 0);
    EXPECT_TRUE(S_ISREG(lst.st_mode));
    // A trash that refuses stops the save and keeps the old file.
    EXPECT_FALSE(filetools::WriteSaveTarget(target, "newer", [](const std::string&) { return false; }));
    // The refused save had complete bytes ready, yet the target keeps what the earlier save wrote.
    EXPECT_EQ(testing_support::ReadText(target), "new photo");
}

namespace {

// The overwrite question names the folder as the path is written and the date as the user's
// locale writes it.
TEST(SaveImagePrompts, OverwriteQuestionWritesFolderAndDateAsTheLocaleDoes) {
    // The default locale applies to the whole process, so it is remembered here and put back at
    // the end.
    const QLocale before;
    // 18 December 2026, 03:19:28 as a file date.
    const std::int32_t dosDate = ((2026 - 1980) << 25) | (12 << 21) | (18 << 16) | (3 << 11) | (19 << 5) | 14;
    // The three differ in day and month order, separators or clock, so a fixed date format could
    // not satisfy them all.
    for (const char* locale : {"en_US", "de_DE", "en_GB"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(locale));
        const filetools::TSavePrompt p =
            filetools::OverwriteFilePrompt("/tmp/h2w/out/photo.jpg", 1234, dosDate);
        // File dates count seconds in steps of two, so the 14 packed above stands for 28. The
        // expected text comes from the same locale's short format.
        const std::string want =
            QLocale(locale)
                .toString(QDateTime(QDate(2026, 12, 18), QTime(3, 19, 28)), QLocale::ShortFormat)
                .toStdString();
        EXPECT_NE(p.LongText.find("Folder:/tmp/h2w/out/\r"), std::string::npos) << p.LongText;
        EXPECT_NE(p.LongText.find("\rDate  :" + want + "\r"), std::string::npos) << p.LongText;
        // The slashes of the path must not be spaced out as they might be in a displayed folder
        // trail.
        EXPECT_EQ(p.LongText.find(" / "), std::string::npos) << p.LongText;
        EXPECT_TRUE(p.YesNo);
    }
    // The checks in the loop do not end the test when they fail, so this line is reached in that
    // case too.
    QLocale::setDefault(before);
}

}  // namespace

namespace {

// The save window's JPEG of a phone photo that was turned upright tells the upright picture.
TEST(SaveImageEncoding, AJpegOfATurnedPhotoCarriesItsUprightSizeAndOrientation) {
    using testing_support::RunTool;
    if (!testing_support::ToolAvailable("exiftool") ||
        !testing_support::ToolAvailable(testing_support::kImageMagick))
        GTEST_SKIP() << "exiftool or ImageMagick missing";
    testing_support::TempDir dir;
    const std::string photo = dir / "phone.jpg", thumb = dir / "thumb.jpg";
    // Stored lying on its side as 120 x 80; the orientation tag added below makes it an upright 80
    // x 120 photo.
    ASSERT_EQ(RunTool(testing_support::kImageMagick, {"-size", "120x80", "xc:gray", photo}).exitCode, 0);
    ASSERT_EQ(RunTool(testing_support::kImageMagick, {"-size", "48x32", "xc:green", thumb}).exitCode, 0);
    // The -n switch makes exiftool take the 6 as the raw tag value, which means that a viewer has
    // to turn the picture by a quarter.
    ASSERT_EQ(RunTool("exiftool",
                      {"-q", "-overwrite_original", "-JFIF:all=", "-n", "-Orientation=6",
                       "-ExifImageWidth=120", "-ExifImageHeight=80", "-ThumbnailImage<=" + thumb, photo})
                  .exitCode,
              0);
    formats::TJPEGImage loaded;
    loaded.LoadFromFile(photo);
    // Turns the pixels themselves, so from here on the picture is 80 x 120 while the block was
    // written for 120 x 80.
    ASSERT_TRUE(loaded.ApplyExifOrientation());
    filetools::TSaveEncoding e;
    e.FileType = filetools::sftJPG;
    e.KeepExif = true;
    const std::string bytes = filetools::EncodeSaveImage(*loaded.GetBitmap(), e, loaded.ExifBlock());
    const std::string saved = dir / "saved.jpg";
    testing_support::WriteBytes(saved, bytes);
    formats::TExifBlock block;
    ASSERT_TRUE(formats::ReadExifBlockFromFile(saved, block));
    formats::ExifTagValues v;
    // Tag 274 is Orientation. It has to be 1 now, or a viewer would turn the upright pixels a
    // second time.
    ASSERT_TRUE(formats::ReadExifTag(block.Data, formats::kExifTiffOffset, 274, v));
    EXPECT_EQ(v.FirstValue, 1);
    // Tags 40962 and 40963 are the EXIF pixel width and height, which have to swap from 120 x 80
    // to 80 x 120.
    ASSERT_TRUE(formats::ReadExifTag(block.Data, formats::kExifTiffOffset, 40962, v));
    EXPECT_EQ(v.FirstValue, 80);
    ASSERT_TRUE(formats::ReadExifTag(block.Data, formats::kExifTiffOffset, 40963, v));
    EXPECT_EQ(v.FirstValue, 120);
    // The thumbnail put in was 48 x 32 and lay on its side, so the size measured below shows that
    // it was made anew from the upright picture.
    const std::string thumbnail = RunTool("exiftool", {"-b", "-ThumbnailImage", saved}).out;
    const std::string extracted = dir / "t.jpg";
    testing_support::WriteBytes(extracted, thumbnail);
    const std::string dims =
        RunTool(testing_support::kImageMagick, {extracted, "-format", "%wx%h", "info:"}).out;
    EXPECT_EQ(dims, "80x120");  // the whole picture: it is smaller than a thumbnail may be
}

}  // namespace
