// wiring_test.cpp — the start-up wiring: the census accounts for every slot, a second copy goes
// without the database and the thumbnail cache, and pictures load the way the program loads them.
#include <gtest/gtest.h>

#include "core/files/edit_kinds.h"

#include "browser/cache/decoded_picture_cache.h"
#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "core/base/start_values.h"
#include "core/files/file_operation_hooks.h"
#include "core/pictures/picture_display.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "core/ui/shared_images.h"
#include "database/engine/notes_database.h"
#include "database/search_ui/batch_edit_window.h"
#include "formats/raw/raw_library.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/graphic.h"
#include "rawlib/tests/dng_writer.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

#ifndef TOLVARO_RAW_LIBRARY_FILE
// Used when the build passes no path. It is a bare file name, so finding it is left to the loader.
#define TOLVARO_RAW_LIBRARY_FILE "libTolvaro.so"
#endif

namespace app {
namespace {

// Each name gets its own line and an empty list gives "". Comparing the result with "" therefore
// prints the offending slot names when a test fails.
std::string Join(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += n + "\n";
    return s;
}

// The slots this build fills itself.
const char* const kFilledByWiring[] = {"TPicture::FileLoader",
                                       "PublishingHooks.PrintPicture",
                                       "ImageCache",
                                       "ShowMultiAskHook",
                                       "StandardPrompt",
                                       "ReportShownNoviceHintsHook",
                                       "ControlsHooks.ShowNoviceHint",
                                       "FZarnellU4",
                                       "PictureDisplayHooks.GetPicture",
                                       "PictureDisplayHooks.DefaultOptions",
                                       "PictureDisplayHooks.ReadExifSummary",
                                       "PhotoDatabaseHooks.OpenNotesDatabase",
                                       "PhotoDatabaseHooks.ReleaseNotesDatabase",
                                       "PhotoDatabaseHooks.CopyNotesRecord",
                                       "PhotoDatabaseHooks.ApplyNotesDatabasePath",
                                       "PhotoDatabaseHooks.ReadNotesForFile",
                                       "PhotoDatabaseHooks.DatabaseTurnedOff",
                                       "UninstallServices.databaseFiles",
                                       "UninstallServices.thumbnailCacheFiles",
                                       "EditingTools.CropPicture",
                                       "EditingTools.RotatePictureByAnyAngle",
                                       "EditingTools.AskRotateFilesOptions",
                                       "EditingTools.RemoveRedEye",
                                       "EditingTools.AskDropSmallerSettings",
                                       "FileToolWindows.ShowPuzzles",
                                       "FileToolWindows.TempScans",
                                       "FileToolWindows.DeleteTempScans",
                                       "ThumbCacheHooks.AskCompact",
                                       "ThumbCacheHooks.Inform",
                                       "ThumbCacheHooks.AskRemoveOrphans",
                                       "ThumbCacheHooks.AskRemoveDrive",
                                       "DuplicateFinderHooks.RunDatabaseMaintenance"};

class WiringTest : public ::testing::Test {
protected:
    // Each test wires this itself, since the mode, viewer or second copy, is part of what is
    // tested.
    TProgram program{{"zarnell"}};
};

TEST_F(WiringTest, EverySlotIsFilledOrEmptyWithAReason) {
    WireProgram(program, WiringMode::Viewer);
    const auto census = HookCensus();
    // The check below also holds for an empty census, so this lower bound makes sure that there
    // are slots to account for.
    EXPECT_GT(census.size(), 80u);
    // A slot is unaccounted for when it is empty and no reason was noted, so an empty slot alone
    // is no failure.
    EXPECT_EQ(Join(UnaccountedSlots(census)), "");
    for (const char* name : kFilledByWiring) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(FindSlot(census, name).filled);
    }
    EXPECT_FALSE(core::PhotoDatabaseHooks.DatabaseTurnedOff());
    EXPECT_FALSE(database::NotesDatabaseDisabled);
    // Zero would mean that the message number was never set.
    EXPECT_NE(core::MsgVexorZarnell, 0u);
    // The two messages must differ, or a receiver could not tell one from the other.
    EXPECT_NE(core::MsgMonitorZarnell, core::MsgBroadCastRename);
    EXPECT_EQ(core::HelpFilePath, core::ExeFolder + "Tolvaro.rtf");
}

TEST_F(WiringTest, ASlotEmptiedWithoutAReasonIsCaught) {
    WireProgram(program, WiringMode::Viewer);
    // Emptied directly, past the wiring, so no reason is noted for it.
    core::PictureDisplayHooks.GetPicture = nullptr;
    // The whole list is compared: the emptied slot must be in it and no other. The line break
    // comes from Join.
    EXPECT_EQ(Join(UnaccountedSlots(HookCensus())), "PictureDisplayHooks.GetPicture\n");
}

TEST_F(WiringTest, SecondCopyGoesWithoutDatabaseAndThumbnailCacheAndSaysSo) {
    WireProgram(program, WiringMode::SecondCopy);
    const auto census = HookCensus();
    EXPECT_EQ(Join(UnaccountedSlots(census)), "");
    for (const char* name : {"PhotoDatabaseHooks.OpenNotesDatabase", "PhotoDatabaseHooks.ReadNotesForFile",
                             "PhotoDatabaseHooks.ApplyNotesDatabasePath"}) {
        SCOPED_TRACE(name);
        const HookSlot slot = FindSlot(census, name);
        EXPECT_FALSE(slot.filled);
        EXPECT_EQ(slot.reason, "a second copy works without the notes database");
    }
    for (const char* name :
         {"PictureDisplayHooks.LoadCachedThumbnail", "MainCacheHooks.OpenThumbnailCache"}) {
        SCOPED_TRACE(name);
        // These slots are checked by their reason alone; the database slots above are also checked
        // to be empty.
        EXPECT_EQ(FindSlot(census, name).reason, "a second copy works without the thumbnail cache");
    }
    // Not all database slots go empty: this one stays callable and answers that the database is
    // off.
    EXPECT_TRUE(core::PhotoDatabaseHooks.DatabaseTurnedOff());
    // The decoded-picture cache stays.
    EXPECT_TRUE(FindSlot(census, "PictureDisplayHooks.GetPicture").filled);
}

TEST_F(WiringTest, SecondCopyChosenLaterEmptiesTheSlotsTheViewerHad) {
    WireProgram(program, WiringMode::Viewer);
    // The path must be set before the next line opens the database.
    core::InitDatabasePath();  // the database of the tests' private data folder, as a start sets it
    core::PhotoDatabaseHooks.OpenNotesDatabase();  // a use begun before the choice is ended
    WireSecondCopy(program);
    // The use opened above was never released by its caller. The switch to a second copy has to
    // end it, leaving nothing in the list.
    EXPECT_TRUE(program.databaseUses.empty());
    EXPECT_FALSE(core::PhotoDatabaseHooks.OpenNotesDatabase);
    EXPECT_EQ(core::SecondCopyRunning, 1);
    EXPECT_TRUE(database::NotesDatabaseDisabled);
    EXPECT_EQ(Join(UnaccountedSlots(HookCensus())), "");
}

// The notes database stays closed in a second copy: it is not opened (nor made), and the
// database windows say why instead of working.
TEST_F(WiringTest, ASecondCopyNeverOpensTheNotesDatabaseAndSaysSo) {
    testing_support::TempDir dir;
    WireProgram(program, WiringMode::SecondCopy);
    EXPECT_TRUE(database::NotesDatabaseDisabled);
    database::TNotesDatabase db;
    // Starts as success, so the kNotesFailed expected below can only come from the call.
    std::uint16_t result = database::kNotesOk;
    database::OpenOrCreateNotesDatabase(dir / "QX_Database", db, 100, result);
    EXPECT_EQ(result, database::kNotesFailed);
    EXPECT_FALSE(db.Open);
    // Refusing to open is not enough: the call must not have created the database's file either.
    EXPECT_FALSE(core::FileExists(dir / "QX_Database.NAM"));

    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    std::string told;
    // Queued before StartUp, which raises the question. The text is copied out because the form is
    // only at hand inside the callback.
    responder.Answer("TMultiAskMenu", 1, [&](TForm& f) {
        // A cast to a reference throws when the form is of another class, so a wrong dialog cannot
        // be read as this one.
        auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
        told = ask.MAskShort->Caption() + "|" + ask.MAsk->Caption();
    });
    database::TFZarnellDatabaseEdit editor(nullptr);
    // a.jpg is never written to the folder. The window is expected to give its notice without
    // needing the picture.
    editor.SetFileList({dir / "a.jpg"}, false, false);
    editor.StartUp();
    EXPECT_NE(told.find("Database functions are turned off because you had another copy of K7 - Tolvaro "
                        "already running!"),
              std::string::npos)
        << told;
    // Shows that the dialog really came up and used the queued answer.
    EXPECT_EQ(responder.Pending(), 0u);

    UnwireProgram(program);
    // The flag is global, so unwiring must clear it or a later viewer in the same process would
    // find its database disabled.
    EXPECT_FALSE(database::NotesDatabaseDisabled);
}

TEST_F(WiringTest, UnwiringEmptiesWhatTheWiringFilled) {
    WireProgram(program, WiringMode::Viewer);
    UnwireProgram(program);
    // Taken after the unwiring, because a census made earlier would still show the slots as they
    // were then.
    const auto census = HookCensus();
    for (const char* name : kFilledByWiring) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FindSlot(census, name).filled);
    }
    EXPECT_EQ(core::FZarnellU4, nullptr);
    // The list of masks is emptied as well, so that wiring again does not add to an old one.
    EXPECT_EQ(core::SupportedImageExtensions, "");
    // And wiring again works.
    WireProgram(program, WiringMode::Viewer);
    // Reasons left by the unwiring must not be needed here: after the second wiring each slot is
    // again filled or explained.
    EXPECT_EQ(Join(UnaccountedSlots(HookCensus())), "");
}

TEST_F(WiringTest, PicturesLoadThroughTheProgramsLoaderAndTheMasksAreListed) {
    WireProgram(program, WiringMode::Viewer);
    // The mask is searched with its semicolon, so a longer extension that merely begins with JPG
    // does not match.
    EXPECT_NE(core::SupportedImageExtensions.find("*.JPG;"), std::string::npos)
        << core::SupportedImageExtensions;
    EXPECT_NE(core::SupportedImageExtensions.find("*.MOV;"), std::string::npos)
        << core::SupportedImageExtensions;
    // The last mask ends with a semicolon too, so a search for "*.EXT;" also finds the last entry.
    EXPECT_EQ(core::SupportedImageExtensions.back(), ';');

    // The RAW library has to be loaded before the loop, or c.dng could not be opened. A failure
    // prints the file that was tried.
    ASSERT_TRUE(formats::LoadRawLibraryFrom(TOLVARO_RAW_LIBRARY_FILE)) << TOLVARO_RAW_LIBRARY_FILE;
    testing_support::TempDir dir;
    ASSERT_TRUE(testing_support::MakeWithImageMagick({"-size", "12x8", "xc:red", dir / "a.jpg"}));
    ASSERT_TRUE(testing_support::MakeWithImageMagick({"-size", "10x6", "xc:blue", dir / "b.png"}));
    dir.Write("c.dng", testing_raw::WriteDng({}));
    // A camera RAW picture opens in the RAW class's preview mode, at half size.
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"a.jpg", 12, 8}, Case{"b.png", 10, 6}, Case{"c.dng", 48, 32}}) {
        SCOPED_TRACE(c.name);
        // A new picture for each case, so a size left from the previous file cannot pass for this
        // one's.
        TPicture picture;
        ASSERT_NO_THROW(picture.LoadFromFile(dir / c.name));
        // Width and height are read only once a graphic is known to be there.
        ASSERT_NE(picture.Graphic(), nullptr);
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_EQ(picture.Height(), c.height);
    }
}

// The 44-byte metafile whose window claims 16000 x 16000: the viewer's cache draws it at the size
// of the display the wiring tells it, not at the claim (1 GB at 32 bits).
TEST_F(WiringTest, TheViewersCacheDrawsAMetafileAtTheDisplaysSize) {
    WireProgram(program, WiringMode::Viewer);
    ASSERT_TRUE(core::ImageCache);
    ASSERT_TRUE(core::ImageCache->DisplaySize);
    const TSize display = core::ImageCache->DisplaySize();
    // A display size of zero would make the expected side zero, and an empty picture would then
    // pass.
    ASSERT_GT(display.cx, 0);
    ASSERT_GT(display.cy, 0);
    testing_support::TempDir dir;
    dir.Write("drawing.wmf", testing_support::HugeFrameMetafile());
    TPicture picture;
    // The picture has to be delivered with the cache switched off as well.
    core::ImageCache->Enabled = false;
    const auto result = core::ImageCache->GetPicture({.file = dir / "drawing.wmf"}, picture);
    EXPECT_FALSE(result.aborted);
    // The claimed window is square, so the drawing is bounded by the display's shorter side: on
    // 1920 x 1080 it comes out as 1080 x 1080.
    const int side = std::min(display.cx, display.cy);
    EXPECT_EQ(picture.Width(), side);
    EXPECT_EQ(picture.Height(), side);
    // The reported source size is that of the drawing too, not the 16000 the file claims.
    EXPECT_EQ(result.sourceSize.cx, side);
}

}  // namespace
}  // namespace app
