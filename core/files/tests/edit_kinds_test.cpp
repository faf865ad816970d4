// edit_kinds_test.cpp — the edit-kind flags, the database folder and the properties text.
#include "core/files/edit_kinds.h"

#include <gtest/gtest.h>

#include "core/files/file_operation_hooks.h"
#include "platform/os/file_queries.h"

using namespace core;

namespace {

TEST(EditKinds, CodesSetTheirFlagsAndAllAtOnce) {
    TFDirty dirty;
    EXPECT_FALSE(dirty.IsEdited());
    dirty.SetEditFlag(12, true);
    EXPECT_TRUE(dirty.Overlay);
    EXPECT_FALSE(dirty.RedEye);
    dirty.SetEditFlag(14, true);  // no such code
    std::string text;
    dirty.DescribeEdits(text);
    EXPECT_EQ(text,
              "You have edited the current image with the following edit types...\r\r"
              "     Overlay Adjustments\r\r");
    dirty.SetEditFlag(13, true);
    dirty.DescribeEdits(text);
    // Report order: External Editor, Zoom, Color … Photo Negative.
    EXPECT_LT(text.find("External Editor"), text.find("Zoom"));
    EXPECT_LT(text.find("Zoom"), text.find("Color"));
    EXPECT_LT(text.find("EXIF Data"), text.find("Photo Negative"));
    dirty.SetEditFlag(13, false);
    EXPECT_FALSE(dirty.IsEdited());
    dirty.DescribeEdits(text);
    EXPECT_EQ(text, "You have edited the current image with the following edit types...\r\r\r");
}

TEST(EditKinds, DatabaseFolderIsMadeAndHandedOver) {
    std::string applied;
    int moves = 0;
    PhotoDatabaseHooks.ApplyNotesDatabasePath = [&](const std::string& p) { applied = p; };
    PhotoDatabaseHooks.MoveNotesDatabaseFolder = [&](const std::string&, const std::string&) { ++moves; };
    InitDatabasePath();
    EXPECT_TRUE(os::DirectoryExists(NotesDatabaseFolder()));
    EXPECT_EQ(DatabasePath, NotesDatabaseFolder() + "QX_Database");
    EXPECT_EQ(applied, DatabasePath);
    EXPECT_NE(DatabasePath.find("/Brontel/DatabaseV1/QX_Database"), std::string::npos);
    EXPECT_EQ(moves, 0);  // the older place is the same folder here
    PhotoDatabaseHooks = {};
}

TEST(EditKinds, PropertiesText) {
    struct Case {
        int code;
        bool lacksNotes, off;
        const char* category;
        const char* notes;
        const char* expectedTail;
    };
    const Case cases[] = {
        {0, false, false, "Trips", "line1\nline2",
         "   Category: Trips\r   KeyWords: kw\r   Notes:    line1 line2"},
        {0, true, false, "", "", "   No Database entry for file."},
        {5, false, false, "", "", "   Database entry corrupted."},
        {1, true, true, "", "", "   Database entries turned off."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedTail);
        PhotoDatabaseHooks.ReadNotesForFile = [&](const std::string&, std::string& cat, std::string& kw,
                                                  std::string& notes, bool& lacks) {
            cat = c.category;
            kw = "kw";
            notes = c.notes;
            lacks = c.lacksNotes;
            return c.code;
        };
        PhotoDatabaseHooks.DatabaseTurnedOff = [&] { return c.off; };
        std::string text;
        GetDatabasePropertiesText("/p/a.jpg", text);
        EXPECT_EQ(text,
                  std::string("\r   ------------  Database Properties  ------------\r") + c.expectedTail);
    }
    PhotoDatabaseHooks = {};
}

}  // namespace
