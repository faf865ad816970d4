// rename_road_wiring_test.cpp — the rename road with the real stores, wired as the program wires
// them: a photo moved with its comment and voice memo through the file operations, and a photo
// moved from outside and journalled, end up re-keyed in the thumbnail cache, the decoded-picture
// cache and the notes database, with nothing left under their old names.
#include <gtest/gtest.h>

#include <cstdio>

#include "browser/cache/decoded_picture_cache.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "core/base/change_entries.h"
#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "core/base/start_values.h"
#include "core/desktop/shared_requests.h"
#include "core/files/edit_kinds.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/files/rename_monitor_slots.h"
#include "core/settings/program_key.h"
#include "core/ui/check_list_box.h"
#include "database/engine/notes_database.h"
#include "database/engine/notes_record.h"
#include "database/engine/shared_notes_database.h"
#include "filetools/rename_ui/rename_window.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/tests/shared_notes_records.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "monitor/journal/rename_road.h"
#include "monitor/monitor_protocol.h"
#include "platform/os/named_mutex.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/graphics/graphic.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

namespace app {
namespace {

using testing_support::ReadText;

class RenameRoadWiring : public ::testing::Test {
protected:
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        WireProgram(program, WiringMode::Viewer);
        // A monitor counts as running, so applying starts none (the drive query still finds none).
        monitor::AutoLoadServices autoLoad = monitor::SetAutoLoadServices({});
        autoLoad.isMonitorLoaded = [](bool) { return true; };
        monitor::SetAutoLoadServices(std::move(autoLoad));
        core::InitDatabasePath();
        // This copy is the viewer that holds the lock: it applies the journal and owns the caches.
        ASSERT_TRUE(viewerLock.TryLock());
        core::ProgramMutex = &viewerLock;
        browser::SetInstanceMutex(&viewerLock);
        browser::OpenThumbnailCache();
        ASSERT_TRUE(browser::IsThumbnailCacheOpen());
        ASSERT_TRUE(core::ImageCache);
        core::ImageCache->MinPixels = 0;
    }
    void TearDown() override {
        browser::CloseThumbnailCache();
        browser::SetInstanceMutex(nullptr);
        core::ProgramMutex = nullptr;
        UnwireProgram(program);
    }
    // A photo with a thumbnail entry, a decoded-cache entry and a notes record.
    std::string Photo(const std::string& relative, const std::string& notes) {
        const std::string path = dir / relative;
        dir.MakeDir(relative.substr(0, relative.rfind('/')));
        EXPECT_TRUE(testing_support::MakeWithImageMagick({"-size", "640x480", "xc:red", path}));
        TPicture picture;
        picture.LoadFromFile(path);
        browser::TclvImageInfo info;
        info.Width = 640;
        info.Height = 480;
        info.FileDate = core::FileAge(path);
        info.FileSize = static_cast<std::int32_t>(core::GetFileSizeByName(path));
        EXPECT_TRUE(browser::StoreThumbnail(path, &picture, info, {}, 1, 150, 150, false));
        TPicture decoded;
        browser::TCacheFile::PictureRequest request;
        request.file = path;
        request.box = TSize(20, 20);
        core::ImageCache->GetPicture(request, decoded);
        EXPECT_TRUE(Decoded(path));
        core::PhotoDatabaseHooks.OpenNotesDatabase();
        std::string errorText;
        EXPECT_EQ(WriteSharedNotes(path, notes, errorText), 0) << errorText;
        core::PhotoDatabaseHooks.ReleaseNotesDatabase();
        EXPECT_EQ(Notes(path), notes);
        return path;
    }
    static bool Decoded(const std::string& path) {
        for (const auto& e : core::ImageCache->Entries())
            if (e->Key.FileName == path) return true;
        return false;
    }
    static std::string Notes(const std::string& path) {
        std::string category, keywords, notes;
        bool lacks = false;
        core::PhotoDatabaseHooks.OpenNotesDatabase();
        const int found = core::PhotoDatabaseHooks.ReadNotesForFile(path, category, keywords, notes, lacks);
        core::PhotoDatabaseHooks.ReleaseNotesDatabase();
        return found == 0 ? notes : "(none)";
    }
    // "live" with its notes, "deleted" (kept as a deleted record, shown nowhere) or "none".
    static std::string RecordState(const std::string& path) {
        std::uint16_t result = database::kNotesFailed;
        core::PhotoDatabaseHooks.OpenNotesDatabase();
        const database::TNotesRecord record = ReadSharedRecord(path, result);
        core::PhotoDatabaseHooks.ReleaseNotesDatabase();
        if (result != database::kNotesOk) return std::string("none");
        return (record.Flags() & database::kNotesLive) ? "live " + record.Notes() : std::string("deleted");
    }
    // The thumbnail entry, the decoded entry and the notes record follow; nothing stays behind.
    void ExpectRekeyed(const std::string& from, const std::string& to, const std::string& notes) {
        EXPECT_TRUE(browser::IsThumbnailCached(to, false));
        EXPECT_FALSE(browser::IsThumbnailCached(from, false));
        EXPECT_TRUE(Decoded(to));
        EXPECT_FALSE(Decoded(from));
        EXPECT_EQ(Notes(to), notes);
        EXPECT_EQ(Notes(from), "(none)");
    }

    TProgram program{{"zarnell"}};
    TModalResponder responder;
    testing_support::TempDir dir;
    os::NamedMutex viewerLock{core::kViewerMutexName};
};

TEST_F(RenameRoadWiring, APhotoMovedByTheFileOperationsIsRekeyedInEveryStore) {
    const std::string photo = Photo("src/a.jpg", "beach");
    dir.Write("src/a.jpg.txt", "comment");
    dir.Write("src/a.jpg.wav", "memo");
    const std::string dst = dir.MakeDir("dst");
    TStringList files, changes;
    files.Add(photo);
    responder.Answer("SelectDirectory", TModalAnswer(1, {}, {dst}));
    responder.Answer("TMultiAskMenu", 1);  // the operation question
    ASSERT_TRUE(
        core::TransferFileList(nullptr, files, core::kModeMove, changes, "moved", "Move", "Moving files..."));
    EXPECT_EQ(ReadText(dst + "a.jpg.txt"), "comment");
    EXPECT_EQ(ReadText(dst + "a.jpg.wav"), "memo");
    EXPECT_EQ(changes.Count(), 3);
    ExpectRekeyed(photo, dst + "a.jpg", "beach");
    EXPECT_TRUE(journal::RenamedThisRun());
    // Applied at once by this copy, journalled for the shortcut repair only.
    EXPECT_EQ(journal::GetRenameJournalSize(), 0);
    EXPECT_TRUE(core::HasPendingShortCutUpdates());
}

TEST_F(RenameRoadWiring, APhotoMovedFromOutsideIsRekeyedWhenTheJournalIsApplied) {
    const std::string photo = Photo("outside/b.jpg", "mountain");
    const std::string moved = dir.MakeDir("outside/sub") + "b.jpg";
    ASSERT_EQ(std::rename(photo.c_str(), moved.c_str()), 0);
    std::string item;
    core::MakeChangeEntry(photo, moved, 0, item);
    ASSERT_EQ(journal::Journals().AppendFileItemsToJournal({item}), journal::JournalStatus::Done);
    core::CheckPendingRenames(true);  // as the viewer does on "QXBroadCastRename"
    EXPECT_EQ(journal::GetRenameJournalSize(), 0);
    ExpectRekeyed(photo, moved, "mountain");
}

TEST_F(RenameRoadWiring, ARenameOntoAnExistingNameLeavesNoRecordOnTheWrongPhoto) {
    // The rename window over a folder of two photos: "a.jpg" gets the name "b.jpg", whose photo
    // goes to the trash after the overwrite question's Yes.
    const std::string a = Photo("pair/a.jpg", "beach"), b = Photo("pair/b.jpg", "mountain");
    const std::string renamedOnly = Photo("pair/c.jpg", "forest");
    const std::string folder = dir / "pair/";
    dir.Write("pair/d.jpg", "no record");
    auto renameTo = [&](const std::string& from, const std::string& to) {
        core::TCheckListBoxFix list(nullptr);
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            if (core::DoesFileExist(folder + name)) list.Items().Add(name);
        list.SetItemIndex(list.Items().IndexOf(from));
        responder.Answer("TFZarnellRename", mrOk, [&](TForm& form) {
            auto& w = dynamic_cast<filetools::TFZarnellRename&>(form);
            ASSERT_TRUE(w.SingleNamePanelShown());
            w.ERenameSimple->SetCaption(to.substr(0, to.rfind('.')));
            w.RenameNowClick();
        });
        responder.Answer("TMultiAskMenu", 1);  // Yes to "Overwrite warning..."
        responder.Answer("TMultiAskMenu", 1);  // "List NOT SORTED..."
        TStringList changes;
        std::string current;
        ASSERT_TRUE(core::RenameFilesWithDialog(nullptr, folder, folder + from, current, changes, &list));
        EXPECT_EQ(responder.Pending(), 0u);
        EXPECT_FALSE(core::DoesFileExist(folder + from));
    };
    renameTo("a.jpg", "b.jpg");
    EXPECT_EQ(RecordState(b), "live beach");  // the renamed photo's own record
    EXPECT_EQ(RecordState(a), "none");
    // A photo without a record renamed onto one with a record: the replaced photo's record goes
    // as a deleted one's does.
    renameTo("d.jpg", "c.jpg");
    EXPECT_EQ(RecordState(renamedOnly), "deleted");
}

TEST_F(RenameRoadWiring, ACopyOverAPhotoWithARecordLeavesNoRecordOnTheCopy) {
    // The file operations' single-file copy with its record copied along, from a photo without a
    // record onto one that has a record.
    const std::string kept = Photo("over/kept.jpg", "mountain");
    const std::string replaced = Photo("over/replaced.jpg", "lake");
    const std::string plain = dir / "over/plain.jpg";
    dir.Write("over/plain.jpg", "a photo without a record");
    int answer = 0;
    core::PhotoDatabaseHooks.OpenNotesDatabase();
    ASSERT_TRUE(core::CopyFileWithOverwritePrompt(plain, replaced, 1, "plain.jpg", answer, false, false));
    core::PhotoDatabaseHooks.ReleaseNotesDatabase();
    EXPECT_EQ(ReadText(replaced), "a photo without a record");
    EXPECT_EQ(RecordState(replaced), "deleted");
    EXPECT_EQ(RecordState(kept), "live mountain");
}

TEST_F(RenameRoadWiring, AFolderRenamedByTheProgramTakesItsPhotosAndTheHomeFolderAlong) {
    const std::string photo = Photo("Trip/day1/c.jpg", "lake");
    const std::string from = dir / "Trip", to = dir / "Trip 2008";
    ASSERT_TRUE(core::WriteHomeFolder(from + "/day1"));
    ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0);
    core::NotifyRenamedItems(0, 0, {}, to, from);  // as the folder commands report it
    // (The decoded-picture cache follows a folder only in the viewer, whose cache it is.)
    const std::string moved = to + "/day1/c.jpg";
    EXPECT_TRUE(browser::IsThumbnailCached(moved, false));
    EXPECT_FALSE(browser::IsThumbnailCached(photo, false));
    EXPECT_EQ(Notes(moved), "lake");
    EXPECT_EQ(Notes(photo), "(none)");
    std::string home;
    core::ReadHomeFolder(home);
    EXPECT_EQ(home, to + "/day1");
}

TEST_F(RenameRoadWiring, TheRoadsSlotsAreFilledOrEmptyForAReason) {
    const auto census = HookCensus();
    for (const char* name :
         {"NotifyRenamedItemsHook", "ResetRenameNotifierHook", "RenameMonitorHooks.HasPendingShortCutUpdates",
          "RenameMonitorHooks.CheckPendingRenames", "MonitorSlots.UpdateQX",
          "RenameRoadHooks.RenameCachedThumbnails", "RenameRoadHooks.RenameThumbnailFolder",
          "RenameRoadHooks.RenameDecodedFiles", "RenameRoadHooks.RenameDecodedFolder",
          "RenameRoadHooks.ApplyRenamesToListViews", "RenameRoadHooks.UpdateFavoritesAfterFolderRename",
          "RenameRoadHooks.DatabaseWindowOpen", "RenameRoadHooks.AskMonitorWatchesDrives",
          "RenameRoadHooks.BroadcastRename"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(FindSlot(census, name).filled);
    }
    for (const HookSlot& slot : census) {
        if (slot.name.rfind("RenameRoadHooks.", 0) == 0 && !slot.filled) {
            EXPECT_FALSE(slot.reason.empty()) << slot.name;
        }
    }
}

}  // namespace
}  // namespace app
