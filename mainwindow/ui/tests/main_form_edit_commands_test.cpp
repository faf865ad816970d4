// main_form_edit_commands_test.cpp — the editing commands of the main window over recording fakes of the
// editing windows: the edit kinds each one records, the overlay window's size refusal, the tone changes,
// the camera clipboard, the screen snapshot's names, the RAW settings per camera and the external editor
// that loses the camera data.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <fstream>

#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "core/desktop/display_metrics.h"
#include "core/files/file_tool_slots.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "formats/exif/exif_reader.h"
#include "formats/exif/tests/exif_builder.h"
#include "formats/png/png_object.h"
#include "formats/png/png_text_chunks.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/graphics/bitmap.h"

using namespace mainwindow;

namespace {

// A picture too large to become a 24-bit bitmap.
class UndrawableGraphic : public TGraphic {
public:
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) override {}
    bool Empty() const override { return false; }
    // At three bytes a pixel, 200000 x 200000 would need 120,000,000,000 bytes, far past what a
    // 32-bit size can hold.
    int Width() const override { return 200000; }
    int Height() const override { return 200000; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    // Throws so that a conversion which paints the graphic onto a bitmap fails too, whatever size
    // that bitmap was given.
    void Draw(TCanvas&, const TRect&) override { throw std::runtime_error("cannot draw"); }
};

// Builds a camera block with two text entries in its first directory: 0x010F is the EXIF tag for
// the maker and 0x0110 the one for the model. Tests compare these bytes whole, so two blocks
// differ as soon as their model text does.
std::vector<std::uint8_t> CameraBlock(const std::string& make, const std::string& model) {
    exif_test::BlockBuilder b(true);
    b.Ifd0(b.Ascii(0x010F, make));
    b.Ifd0(b.Ascii(0x0110, model));
    return b.Build();
}

// Fills the editing slots with fakes that open no window: a fake adds its name to calls and
// returns accept, so a test plays OK or Cancel by setting that field before it runs a command. The
// message boxes of the form are answered from a queue that Ask() fills in advance. The tone
// commands have no slot here and run for real on the shown bitmap.
struct EditCommands : ::testing::Test {
    // Holds the answers queued for modal windows. A question without a queued answer is reported
    // through OnFailure, and an answer nobody asked for is caught by the Pending() check in
    // TearDown.
    TModalResponder responder;
    TFZarnell1* form = nullptr;
    std::string folder;
    std::vector<std::string> calls;
    std::vector<std::string> asked;  // captions of the questions answered through Ask()
    // The rotate fake hands this to the form as the chosen angle, whether or not the window is
    // then accepted.
    int angle = 0;
    bool accept = true;

    // The slots are filled before the form is created, because its commands are enabled according
    // to the slots it finds. A slot filled later needs RegisterAllCommands(), as in the RAW
    // settings test.
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        folder = QDir::tempPath().toStdString() + "/edit_commands/";
        // Starts from an empty folder: a picture left by an earlier run could take a snapshot name
        // and change the number a test expects.
        QDir(QString::fromStdString(folder)).removeRecursively();
        QDir().mkpath(QString::fromStdString(folder + "db"));
        // Points the notes database into the test folder before the form exists. TearDown closes
        // the database before it puts the other path back.
        database::DatabasePath = folder + "db/QX_Database";
        std::ofstream(folder + "a.jpg") << "x";
        EditingToolSlots& tools = EditingTools();
        // Copied into the slots, but it reads accept through this at the time of the call, so a
        // change made after SetUp still takes effect.
        const auto record = [this](const char* name) {
            calls.push_back(name);
            return accept;
        };
        tools.CropPicture = [=](TPicture&, const std::string&) { return record("crop"); };
        tools.RemoveRedEye = [=](TPicture&, const std::string&) { return record("redeye"); };
        tools.ResizePicture = [=](TPicture&) { return record("resize"); };
        tools.ShearPicture = [=](TPicture&) { return record("shear"); };
        tools.AdjustColours = [=](TPicture&, const std::string&, bool) { return record("colours"); };
        tools.SharpenPicture = [=](TPicture&, bool) { return record("sharpen"); };
        tools.RotatePictureByAnyAngle = [this, record](TPicture&, bool, int& a) {
            a = angle;
            return record("rotate");
        };
        tools.AddOverlays = [record](TPicture&, const std::string&, const std::string&) {
            return record("overlays");
        };
        form = CreateMainForm({.parameters = {folder}, .settingsFolder = folder});
        // Set directly, since this fixture neither shows the form nor delivers posted messages.
        form->Startup.CurrentFolder = folder;
        // The a.jpg above holds one letter and cannot be decoded, so the shown picture is made
        // here. 40 x 30 just meets the overlay window's minimum of 30 on both sides.
        SetShownSize(40, 30);
    }
    // The form goes first, while the slots are still filled. The slots and the editor hook must
    // then be cleared, because they are global and hold references to this fixture or to locals of
    // the test body, which would dangle in the next test.
    void TearDown() override {
        delete form;
        EditingTools() = {};
        core::FileToolOperationHooks.EditWithEditor = nullptr;
        database::CloseSharedNotesDatabase();
        database::DatabasePath = "KVNOTES";
        // An answer left over means that the form asked fewer questions than the test expected.
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // Resizes the bitmap the form itself holds, through a reference, so the next command sees the
    // new size at once.
    void SetShownSize(int width, int height) {
        TBitmap& shown = form->ImageSourceLoaded->Picture().Bitmap();
        shown.SetPixelFormat(pf24bit);
        shown.SetSize(width, height);
    }
    // Queues one button press for the next question and notes its texts in asked as
    // "caption|text|short text". Answers are used in the order they were queued, so the calls must
    // follow the order of the questions. The cast to a reference throws if another kind of window
    // turns up.
    void Ask(int button) {
        responder.Answer("TMultiAskMenu", button, [this](TForm& f) {
            auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
            asked.push_back(ask.Caption() + "|" + ask.MAsk->Caption() + "|" + ask.MAskShort->Caption());
        });
    }
    // Puts a camera block on the current picture as if it had been read from a file. Present, Data
    // and Size have to agree, so Size is taken from the bytes.
    void SetCamera(const std::vector<std::uint8_t>& bytes) {
        formats::TExifBlock& block = form->CurrentExifBlock();
        block.Present = true;
        block.Data = bytes;
        block.Size = static_cast<std::int32_t>(bytes.size());
    }
};

// Pairs a command with the mark it must set. The flag is a pointer to member, so one loop can read
// a different field of EditKinds for each row.
struct FlagCase {
    Command command;
    std::uint8_t core::TFDirty::*flag;
    const char* name;
};
// Twelve rows for eleven marks: text boxes and image overlays share Overlay. Resize is recorded
// under Zoom. A new editing command with a mark of its own needs a row here.
const FlagCase kFlagCases[] = {
    {Command::Shear, &core::TFDirty::ShearEffects, "shear 1"},
    {Command::Negative, &core::TFDirty::PhotoNegative, "negative 2"},
    {Command::Sepia, &core::TFDirty::SepiaTone, "sepia 3"},
    {Command::Gray, &core::TFDirty::GrayScale, "gray 5"},
    {Command::Resize, &core::TFDirty::Zoom, "resize 6"},
    {Command::AdjustColors, &core::TFDirty::Color, "colour 7"},
    {Command::RotateByAnyAngle, &core::TFDirty::Angle, "angle 8"},
    {Command::Sharpen, &core::TFDirty::Sharpness, "sharpness 9"},
    {Command::Crop, &core::TFDirty::Cropping, "cropping 10"},
    {Command::RedEye, &core::TFDirty::RedEye, "red-eye 11"},
    {Command::TextBoxes, &core::TFDirty::Overlay, "overlay 12"},
    {Command::ImageOverlays, &core::TFDirty::Overlay, "overlay 12 (image overlays)"},
};

}  // namespace

TEST_F(EditCommands, EachCommandMarksItsEditKindWhenAcceptedAndNoneWhenCancelled) {
    // Must not be zero: an accepted turn by 0 leaves Angle unmarked, and the rotation row would
    // fail.
    angle = 15;
    for (const FlagCase& c : kFlagCases) {
        SCOPED_TRACE(c.name);
        // Takes away the marks of the previous row. Without it the check after the cancelled run
        // would find them and fail.
        form->EditKinds.SetEditFlag(core::TFDirty::kAllEdits, false);
        accept = false;
        // Gray, sepia and negative open no window that could be cancelled, so accept = false would
        // not stop them. They go through the accepted half only.
        const bool tone =
            c.command == Command::Gray || c.command == Command::Sepia || c.command == Command::Negative;
        if (!tone) {
            form->RunCommand(c.command);
            EXPECT_FALSE(form->EditKinds.IsEdited());
        }
        accept = true;
        EXPECT_TRUE(form->RunCommand(c.command));
        // The member c.flag is read first and then applied to EditKinds, so for Command::Crop this
        // tests EditKinds.Cropping.
        EXPECT_TRUE(form->EditKinds.*c.flag);
    }
    EXPECT_TRUE(form->MenuItem("MTextBoxes")->Enabled());
    EXPECT_TRUE(form->MenuItem("MTextBoxesOverlays1")->Enabled());
}

// Both runs are accepted. The first, with 90, sets the mark; the second, with 0, must take it away
// again, which is different from a cancelled window, where the mark stays as it was.
TEST_F(EditCommands, RotationClosedWithAngleZeroClearsTheAngleMark) {
    angle = 90;
    form->RunCommand(Command::RotateByAnyAngle);
    // Asserted, because without the mark in place the last check would pass for nothing.
    ASSERT_TRUE(form->EditKinds.Angle);
    angle = 0;
    form->RunCommand(Command::RotateByAnyAngle);
    EXPECT_FALSE(form->EditKinds.Angle);
}

TEST_F(EditCommands, OverlaysAreRefusedForPicturesUnderThirtyByThirty) {
    // One short side is enough for a refusal: 29 x 200 fails on the width and 200 x 29 on the
    // height.
    for (auto [w, h] : {std::pair{29, 200}, std::pair{200, 29}}) {
        SetShownSize(w, h);
        Ask(mrOk);
        form->RunCommand(Command::TextBoxes);
    }
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("You can NOT add overlays to an image that has dimensions less than 30 by 30."),
              std::string::npos);
    // The refusal comes before the slot is called, so the fake has recorded nothing.
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(form->EditKinds.Overlay);
    // Exactly 30 x 30 is allowed. This run uses the other overlay command, which reaches the same
    // slot, and no answer is queued because no question may appear.
    SetShownSize(30, 30);
    form->RunCommand(Command::ImageOverlays);
    EXPECT_EQ(calls, std::vector<std::string>{"overlays"});
}

TEST_F(EditCommands, ToneOnAPictureThatCannotBecome24BitLeavesTheFlags) {
    int errors = 0;
    // This error comes through the standard prompt and not through TMultiAskMenu, so Ask() cannot
    // answer it. The replacement counts only prompts with the expected text and presses OK.
    const core::StandardPrompt before =
        core::SetStandardPrompt([&](const std::string& text, std::uint8_t, std::uint16_t) {
            if (text.find("Image may be too LARGE") != std::string::npos) ++errors;
            return int(mrOk);
        });
    for (Command c : {Command::Gray, Command::Sepia, Command::Negative}) {
        // A new graphic for each command, as TakeGraphic takes over ownership of the one it is
        // given.
        form->ImageSourceLoaded->Picture().TakeGraphic(std::make_unique<UndrawableGraphic>());
        form->RunCommand(c);
    }
    // Put back before the checks, since the replacement refers to the local counter and must not
    // outlive this test.
    core::SetStandardPrompt(before);
    // One message for each of the three commands. A tone change that failed must not leave the
    // picture marked as edited either.
    EXPECT_EQ(errors, 3);
    EXPECT_FALSE(form->EditKinds.IsEdited());
}

TEST_F(EditCommands, TheCameraClipboardCopiesOnceAndKeepsItsBlockWithoutACameraBlock) {
    const auto camera = CameraBlock("Maker", "Model 1");
    SetCamera(camera);
    // The first copy asks nothing, so no answer is queued for it.
    form->RunCommand(Command::ExifCopy);
    EXPECT_EQ(form->ExifClipboard.Data, camera);
    // A picture without camera data: the copy is refused and the clipboard keeps its block.
    formats::ExifBlockFree(form->CurrentExifBlock());
    Ask(mrOk);
    form->RunCommand(Command::ExifCopy);
    // The refused copy must not empty the clipboard; the pastes below depend on the block that is
    // still there.
    EXPECT_EQ(form->ExifClipboard.Data, camera);
    // Pasted twice: one copy on the picture, the paste marked.
    Ask(mrOk);
    Ask(mrOk);
    form->RunCommand(Command::ExifPaste);
    form->RunCommand(Command::ExifPaste);
    // Equal to one block, so the second paste replaced the first and did not append to it.
    EXPECT_EQ(form->CurrentExifBlock().Data, camera);
    EXPECT_TRUE(form->EditKinds.ExifPasted);
    // One question for the refused copy and one for each paste. The refusal came first and is
    // therefore asked[0].
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NE(asked[0].find("NO EXIF Camera Information that you can COPY"), std::string::npos) << asked[0];
}

// A new form has an empty camera clipboard. The paste is answered with a warning, and the picture
// keeps its state and gets no mark.
TEST_F(EditCommands, PastingBeforeACopyWarns) {
    Ask(mrOk);
    form->RunCommand(Command::ExifPaste);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("NO EXIF Camera Information that has been COPIED yet."), std::string::npos);
    EXPECT_FALSE(form->EditKinds.ExifPasted);
}

TEST_F(EditCommands, ASnapshotNameThatIsTakenMovesToTheNextNumber) {
    // Occupies the name for number 0, which has the special form 000, so the snapshot has to go on
    // to number 1.
    std::ofstream(folder + "~QXscreen_000.jpg") << "taken";
    // Replaces the real screen grab with a blank 64 x 48 bitmap, so the test does not depend on a
    // display. Returning true reports success.
    form->CaptureScreen = [](TBitmap& b) {
        b.SetPixelFormat(pf24bit);
        b.SetSize(64, 48);
        return true;
    };
    // Four answers, in the order in which the questions appear: hiding the window, folder, format
    // and quality.
    Ask(2);  // do not hide
    Ask(1);  // the current folder
    Ask(2);  // JPG
    Ask(2);  // High (92%)
    form->RunCommand(Command::ScreenShot);
    // Only number 0 is written with three digits; the next name ends in _1 and not in _001.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "~QXscreen_1.jpg")));
    // Number 0 was tried and found taken, number 1 was used, so the counter stands at 2 for the
    // next snapshot.
    EXPECT_EQ(form->PasteCounter, 2);
    // Asks for a name directly, with a counter of its own. The test passed in reports no name as
    // taken, so the first candidate, 000, is returned.
    int counter = 0;
    EXPECT_EQ(TFZarnell1::NextPasteName(folder, "~QXpaste_", counter, ".bmp",
                                        [](const std::string&) { return false; }),
              folder + "~QXpaste_000.bmp");
}

// The screen is grabbed after the hiding question and before the others, so a failed grab leads
// straight to the error message: two questions in all instead of four.
TEST_F(EditCommands, AFailedSnapshotSaysSoAndSavesNothing) {
    form->CaptureScreen = [](TBitmap&) { return false; };
    Ask(2);
    Ask(mrOk);
    form->RunCommand(Command::ScreenShot);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find("Error in getting the Screen Snap Shot."), std::string::npos);
    // No number was used up, so the next successful snapshot still starts at 0.
    EXPECT_EQ(form->PasteCounter, 0);
}

TEST_F(EditCommands, RawSettingsAreKeptPerCameraAndTheCancelLoadButtonIsOffMeanwhile) {
    // The settings are stored under maker and model joined without a space between them: "Canon"
    // and "EOS 5D" give "CanonEOS 5D".
    SetCamera(CameraBlock("Canon", "EOS 5D"));
    core::TRawSettings stored;
    // A value to recognise: the slot below finds 0.33 only if the form loaded the settings stored
    // for this camera.
    stored.GammaValue = 0.33f;
    // The settings live in this run's own folder, not the shared settings folder.
    const std::string rawFolder = core::RawSettingsFolder();
    ASSERT_TRUE(core::SaveRawSettings(rawFolder, "CanonEOS 5D", stored));
    std::string seenMake, seenModel;
    // Plays the settings window: checks what the form loaded, changes one value and accepts. The
    // checks in here run only if the slot is called, which the comparison of seenMake afterwards
    // proves.
    EditingTools().AdjustRawSettings = [&](const std::string&, std::string& make, std::string& model,
                                           core::TRawSettings& settings) {
        seenMake = make;
        seenModel = model;
        EXPECT_FLOAT_EQ(settings.GammaValue, 0.33f);
        EXPECT_FALSE(form->SBAbortRAW->Enabled());
        settings.NR = 100;
        return true;
    };
    // Enabled beforehand, so the test can tell that the form turns the button off for the window
    // and on again after it.
    form->SBAbortRAW->SetEnabled(true);
    // The slot was filled after the form had been created, so the commands are registered again
    // before the menu item is expected to be live.
    form->RegisterAllCommands();
    EXPECT_TRUE(form->MenuItem("MRAWImageAdjustments")->Enabled());
    form->RunCommand(Command::RawAdjustments);
    EXPECT_EQ(seenMake, "Canon");
    EXPECT_EQ(seenModel, "EOS 5D");
    EXPECT_TRUE(form->SBAbortRAW->Enabled());
    // Read back from the store into a fresh object: 100 shows that the accepted change was saved
    // under the camera's name and not just kept in memory.
    core::TRawSettings reread;
    core::LoadRawSettings(rawFolder, "CanonEOS 5D", reread);
    EXPECT_EQ(reread.NR, 100);
    core::TRawSettings shared;
    // Fails only if the changed settings turn up in the form's settings folder itself. Finding
    // nothing there, or other values, is fine.
    EXPECT_FALSE(core::LoadRawSettings(folder, "CanonEOS 5D", shared) && shared.NR == 100);
}

// The fixture leaves AdjustRawSettings unfilled, and the form registers its commands without it.
TEST_F(EditCommands, TheRawCommandStaysOffWithoutItsWindow) {
    EXPECT_FALSE(form->MenuItem("MRAWImageAdjustments")->Enabled());
}

TEST_F(EditCommands, AnExternalEditorThatDropsThePngCameraTextGetsItBack) {
    const auto camera = CameraBlock("Maker", "Model 2");
    const std::string png = folder + "p.png";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(png)));
    // The picture was written after the form had been created, so it is made the current file by
    // hand.
    form->Viewer.CurrentFile = png;
    SetCamera(camera);
    int edits = 0;
    // Plays an editor that saves the same file anew and drops its text chunks. The blue fill
    // replaces the red one, as a real edit would change the pixels.
    core::FileToolOperationHooks.EditWithEditor = [&](const core::EditWithEditorRequest& r) {
        ++edits;
        QImage rewritten(8, 8, QImage::Format_RGB32);
        rewritten.fill(Qt::blue);
        rewritten.save(QString::fromStdString(r.file));  // without any text
        return core::kEditDone;
    };
    const auto properties = [&] {
        formats::TPNGObject read;
        read.LoadFromFile(png);
        const auto* text = read.Chunks().FindChunk<formats::TChunktEXt>("Properties");
        return text ? text->Text() : std::string("<none>");
    };
    Ask(2);  // "File On Disk"
    form->EditWithEditorClick(-1);
    EXPECT_EQ(edits, 1);
    // The string is built from the whole range of bytes, so zero bytes inside the block are
    // compared as well and do not end it early.
    EXPECT_EQ(properties(), std::string(camera.begin(), camera.end()));

    // An editor that keeps the text: the file is left as the editor wrote it.
    const std::string own = "own camera text";
    core::FileToolOperationHooks.EditWithEditor = [&](const core::EditWithEditorRequest& r) {
        formats::TPNGObject kept;
        kept.LoadFromFile(r.file);
        // The chunk is there to be changed, because the first edit ended with the camera text put
        // back.
        if (auto* text = kept.Chunks().FindChunk<formats::TChunktEXt>("Properties")) text->SetText(own);
        kept.SaveToFile(r.file);
        return core::kEditDone;
    };
    form->Viewer.CurrentFile = png;
    Ask(2);
    form->EditWithEditorClick(-1);
    // The camera text is restored only where the editor lost it. Writing it back regardless would
    // undo what the user changed in the editor.
    EXPECT_EQ(properties(), own);
}

// The editor gets either the file itself, with the warning that saving overwrites it, or a
// "~TEMP" copy of the memory image, where there is nothing to overwrite and so no warning.
struct EditTargetCase {
    const char* name;
    int howToEdit;  // the "How to edit..." answer (1 memory, 2 file); 0: not asked
    bool copy;
};
// The names matter: the extension decides whether the form asks. The PNG files are asked about,
// once for each answer, and the JPEG goes straight to a copy.
const EditTargetCase kEditTargetCases[] = {
    {"a.jpg", 0, true},  // BMP and JPEG files edit the memory image without asking
    {"b.png", 1, true},
    {"c.png", 2, false},
};

TEST_F(EditCommands, OnlyTheOriginalFileIsEditedWithTheOverwriteWarning) {
    for (const auto& c : kEditTargetCases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder + c.name;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        // Writes a real picture; for a.jpg it replaces the one-letter file from SetUp.
        ASSERT_TRUE(image.save(QString::fromStdString(file)));
        form->Viewer.CurrentFile = file;
        std::vector<core::EditWithEditorRequest> runs;
        bool copyThereDuringEdit = false;
        // Set anew in each pass, since it refers to variables that live for one pass only. It
        // looks for the file during the edit, as a copy is gone again once EditWithEditorClick
        // returns.
        core::FileToolOperationHooks.EditWithEditor = [&](const core::EditWithEditorRequest& r) {
            runs.push_back(r);
            copyThereDuringEdit = core::FileExists(r.file);
            return core::kEditDone;
        };
        // With 0 nothing is queued: a question that came anyway would have no answer, and an
        // answer that was not needed would remain for TearDown to find.
        if (c.howToEdit) Ask(c.howToEdit);
        form->EditWithEditorClick(3);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].owner, form);
        EXPECT_EQ(runs[0].editorNumber, 3);
        EXPECT_EQ(runs[0].noOverwriteWarning, c.copy);
        if (c.copy) {
            // The "x" stands for a file name, so that ParentOf cuts both paths in the same way and
            // just the folders are compared.
            EXPECT_EQ(os::ParentOf(runs[0].file), os::ParentOf(core::TempFolder + "x"));
            // A search from the right that may start only at position 0 gives 0 exactly when the
            // name begins with "~TEMP".
            EXPECT_EQ(os::NameOf(runs[0].file).rfind("~TEMP", 0), 0u) << runs[0].file;
            EXPECT_TRUE(copyThereDuringEdit);
            EXPECT_FALSE(core::FileExists(runs[0].file));  // removed after the edit
        } else {
            EXPECT_EQ(runs[0].file, file);
        }
    }
}

// The hook reports that the editor did not start. The form then opens the editor configuration
// once, and still removes the temporary copy it had made.
TEST_F(EditCommands, AnEditorThatCannotRunOpensTheConfiguration) {
    const std::string file = folder + "d.jpg";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    form->Viewer.CurrentFile = file;
    std::string copy;
    core::FileToolOperationHooks.EditWithEditor = [&](const core::EditWithEditorRequest& r) {
        copy = r.file;
        return core::kEditNotStarted;
    };
    int configured = 0;
    mainwindow::FileToolWindows().ConfigureEditors = [&](const std::vector<TMenuItem*>&) { ++configured; };
    form->EditWithEditorClick(-1);
    // Cleared before the assertions: TearDown does not touch this slot, ASSERT_FALSE can leave the
    // test early, and the lambda refers to the local counter.
    mainwindow::FileToolWindows().ConfigureEditors = nullptr;
    EXPECT_EQ(configured, 1);
    // An empty name would mean that the hook never ran, and the check below would prove nothing.
    ASSERT_FALSE(copy.empty());
    EXPECT_FALSE(core::FileExists(copy));
}

// Calls RestoreLostCameraData directly and runs no editor. The JPEG saved by Qt takes the place of
// the file an editor has written without camera data.
TEST_F(EditCommands, AnExternalEditorThatDropsTheJpegCameraDataGetsItBack) {
    const auto camera = CameraBlock("Maker", "Model 3");
    const std::string jpeg = folder + "j.jpg";
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(QString::fromStdString(jpeg), "JPG"));
    form->Viewer.CurrentFile = jpeg;
    SetCamera(camera);
    formats::TExifBlock before;
    // Makes sure that the file has no camera block to begin with, so the block found at the end
    // can only come from the restore.
    ASSERT_FALSE(formats::ReadExifBlockFromFile(jpeg, before));
    formats::TExifBlock block;
    block.Present = true;
    block.Data = camera;
    block.Size = static_cast<std::int32_t>(camera.size());
    // Gets the block from the caller and writes it into the file on disk; the result is then read
    // back into an empty block and compared byte for byte.
    ASSERT_TRUE(RestoreLostCameraData(jpeg, block));
    formats::TExifBlock after;
    ASSERT_TRUE(formats::ReadExifBlockFromFile(jpeg, after));
    EXPECT_EQ(after.Data, camera);
}
