// Tests of the thumbnail list's item rules: accepted files, shortcuts, out-of-date records and
// the states kept across a change of thumbnail size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "browser/list/list_rules.h"
#include "core/base/shell_links.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "tests/harness/fixtures.h"

namespace browser {
namespace {

using testing_support::TempDir;

// Gives the record of an item whose cell is finished: nothing waiting, header read, a place in the
// store and camera data. Each mark or reset made by the rules then shows as a change from this
// state.
TclvFileData Built(int width, int height, int rotation = 0) {
    TclvFileData r;
    InitFileData(r, false);
    r.Rebuild = 0;
    r.HeaderScanned = 1;
    // The tests compare the offset with this value to see whether a rule kept the stored cell or
    // dropped it.
    r.StoreOffset = 343;
    r.StoreLength = 1000;
    r.Info.Width = width;
    r.Info.Height = height;
    r.State.Rotation = rotation;
    r.Exif.Make = "Nikon";
    r.Exif.Model = "D70";
    return r;
}

// There must be one record for each name, since the lists are matched by index; the display order
// is the identity.
TclvListItems Items(const std::vector<std::string>& names, std::vector<TclvFileData> records) {
    TclvListItems items;
    for (const auto& n : names) items.Names.Add(n);
    items.Kinds.assign(names.size(), 0);
    for (std::size_t i = 0; i < names.size(); ++i) items.Order.push_back(static_cast<std::int32_t>(i));
    items.Data = std::move(records);
    return items;
}

// Reads size and date through the core routine so that a record can be given exactly what the disk
// reports. The size is cut to the 32 bits a record holds.
void FileFacts(const std::string& path, std::int32_t& size, std::int32_t& date) {
    std::int64_t s = 0;
    int attr = 0;
    core::GetFileSizeDateAttr(path, s, date, attr, 0);
    size = static_cast<std::int32_t>(s);
}

TEST(ListRules, ExtensionEntriesMatchWholeExtensionsOnly) {
    // The star and dot before an extension and the semicolon after it mark its bounds, so ".peg"
    // does not match inside "*.JPEG;" and ".jpeg" does not match "*.JPG;".
    struct Case {
        const char* name;
        const char* list;
        bool listed;
    };
    const Case kCases[] = {
        {"/p/a.jpg", "*.JPG;*.PNG;", true}, {"/p/a.PnG", "*.jpg;*.png;", true},  // any case on both sides
        {"/p/a.peg", "*.JPEG;", false},     // not a tail of a longer extension
        {"/p/a.jpeg", "*.JPG;", false},     // nor a longer one of a shorter
        {"/p/a.nef", "*.CR2;*.NEF", true},  // a last entry without its ";"
        {"/p/noext", "*;*.JPG;", false},    // no extension is never a picture format
        {"/p.jpg/file", "*.JPG;", false},   // the folder's dot is not the file's
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtensionListed(c.list, c.name), c.listed);
    }
    // The entry for a name has the extension in upper case with the closing semicolon, which is
    // the form the list of supported formats uses as well.
    EXPECT_EQ(ExtensionEntry("/x/y.Tiff"), "*.TIFF;");
}

TEST(ListRules, JpegAndShortcutNames) {
    for (const char* n : {"a.jpg", "a.JPE", "a.jfif", "a.JPEG"}) EXPECT_TRUE(IsJpegName(n)) << n;
    // A bare "jpg" has no dot and so no extension; the same goes for "/d/lnk" below.
    for (const char* n : {"a.png", "a.jpgx", "jpg", "a.lnk"}) EXPECT_FALSE(IsJpegName(n)) << n;
    EXPECT_TRUE(IsShortcutName("/d/Photo.LNK"));
    EXPECT_FALSE(IsShortcutName("/d/lnk"));
}

TEST(ListRules, SupportedListHoldsTheRegisteredFormatsUpperCased) {
    const std::vector<TGraphicClass> classes = formats::AllPictureClasses();
    // The list is built from the formats registered at the moment of the call, so it has to be
    // read between registering and unregistering.
    formats::RegisterPictureFormats(classes);
    const std::string list = SupportedExtensionList();
    // Takes the formats out again so that they do not stay registered for tests that run later in
    // the same process.
    formats::UnregisterPictureFormats(classes);
    for (const char* entry : {"*.JPG;", "*.PNG;", "*.GIF;", "*.BMP;"})
        EXPECT_NE(list.find(entry), std::string::npos) << entry << " in " << list;
    // Each entry is closed by a semicolon, the last one too, so entries can be searched for and
    // appended whole.
    EXPECT_EQ(list.back(), ';');
    EXPECT_EQ(list.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
}

// The first look at a shortcut asks whether its target exists; once the target is known to be
// missing, the link is only read.
TEST(ListRules, MissingShortcutTargetIsLookedForOnceThenOnlyRead) {
    // Collects the mode of each call, which shows both how often the resolver was asked and how.
    std::vector<int> modes;
    const TShortcutResolver failing = [&](std::string&, int mode) {
        modes.push_back(mode);
        return false;
    };
    TclvFileData r;
    InitFileData(r, false);
    std::string name = "/nowhere/photo.lnk";
    ResolveItemShortcut(true, &r, name, failing);
    // The failed first call leaves this flag in the record, and the flag is what turns the next
    // call from mode 1 to kResolveReadOnly.
    EXPECT_EQ(r.ShortcutTargetMissing, 1);
    ResolveItemShortcut(true, &r, name, failing);
    EXPECT_EQ(modes, (std::vector<int>{1, core::kResolveReadOnly}));

    // Not a shortcut, or shortcuts not allowed: nothing is asked.
    std::string plain = "/nowhere/photo.jpg";
    ResolveItemShortcut(true, &r, plain, failing);
    ResolveItemShortcut(false, &r, name, failing);
    // The count is still 2, so neither the plain name nor the disallowed shortcut reached the
    // resolver.
    EXPECT_EQ(modes.size(), 2u);
}

TEST(ListRules, DanglingShortcutOnDiskIsMarkedAndThenReadAsStored) {
    TempDir dir;
    const std::string target = dir / "gone.jpg";
    const std::string link = dir / "photo.lnk";
    // A symbolic link plays the shortcut, and its target does not exist yet.
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

    TclvFileData r;
    InitFileData(r, false);
    std::string name = link;
    // With no resolver given, the default one works on the real link.
    ResolveItemShortcut(true, &r, name);
    EXPECT_EQ(r.ShortcutTargetMissing, 1);

    // Afterwards the stored target stands for the item, found or not.
    testing_support::WriteBytes(target, "x");
    // The call replaces the name by the target when it succeeds, so each try starts again from the
    // link.
    name = link;
    // The record is still marked as missing its target, so the link is only read, and the name
    // becomes the target stored in it.
    ResolveItemShortcut(true, &r, name);
    EXPECT_EQ(name, target);

    // A new record has no such mark, so its target is looked for, is found by now, and the flag
    // stays 0.
    TclvFileData fresh;
    InitFileData(fresh, false);
    std::string found = link;
    ResolveItemShortcut(true, &fresh, found);
    EXPECT_EQ(found, target);
    EXPECT_EQ(fresh.ShortcutTargetMissing, 0);
}

TEST(ListRules, ChangedFileInvalidatesItsRecord) {
    TempDir dir;
    const std::string file = dir.Write("a.jpg", "12345");
    std::int32_t size = 0, date = -1;
    FileFacts(file, size, date);

    // The three turns are there to be lost: the cases below check that an outdated record falls
    // back to rotation 0.
    TclvFileData same = Built(640, 480, 3);
    same.Info.FileSize = size;
    same.Info.FileDate = date;
    EXPECT_FALSE(MarkIfFileChanged(same, file, true));
    EXPECT_EQ(same.Rebuild, 0);

    // The size differs here as well, but a record already waiting is passed over: the result is
    // false and its turns are kept.
    TclvFileData marked = same;
    marked.Rebuild = 1;
    marked.Info.FileSize = size + 1;
    EXPECT_FALSE(MarkIfFileChanged(marked, file, true));  // already waiting for its rebuild
    EXPECT_EQ(marked.State.Rotation, 3);

    struct Case {
        const char* what;
        std::int32_t size, date;
        std::string file;
    };
    // Each case has a single reason. The file holds 5 bytes, so a record saying 6 is out of date;
    // in the last case size and date are those of the real file and only the path leads nowhere.
    const Case kCases[] = {
        {"size differs", size + 1, date, file},
        {"date differs", size, date - 2, file},
        {"file is gone", size, date, dir / "missing.jpg"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TclvFileData r = Built(640, 480, 3);
        r.Info.FileSize = c.size;
        r.Info.FileDate = c.date;
        // A changed file loses all that was read from it: the header counts as unread, and the
        // turns and the camera data are cleared.
        EXPECT_TRUE(MarkIfFileChanged(r, c.file, true));
        EXPECT_EQ(r.Rebuild, 1);
        EXPECT_EQ(r.HeaderScanned, 0);
        EXPECT_EQ(r.State.Rotation, 0);
        EXPECT_TRUE(r.Exif.Make.empty());
        EXPECT_EQ(r.StoreOffset, 343);  // the stored cell stays until it is rebuilt
    }
}

TEST(ListRules, AutoRotateMarksOnlyUnmarkedMismatchesAndPartTurns) {
    struct Case {
        const char* what;
        TclvFileData record;
        bool marked;
    };
    // A portrait picture would be marked in a landscape cell, but this one is already waiting, so
    // it must not be counted again.
    TclvFileData waiting = Built(480, 640);
    waiting.Rebuild = 1;
    const Case kCases[] = {
        {"landscape in a landscape cell", Built(640, 480), false},
        {"portrait in a landscape cell", Built(480, 640), true},
        {"square image", Built(500, 500), false},
        {"one quarter turn", Built(640, 480, 1), true},
        {"whole turns", Built(640, 480, -8), false},
        {"two turns", Built(640, 480, 2), true},
        {"already marked", waiting, false},
    };
    std::vector<std::string> names;
    std::vector<TclvFileData> records;
    for (const Case& c : kCases) {
        names.push_back(std::string("/p/") + c.what + ".jpg");
        records.push_back(c.record);
    }
    TclvListItems items = Items(names, records);
    // The cell is 133 by 100, thus landscape. Marked are the portrait picture and those turned by
    // a number of quarters that is not a multiple of 4, so 1 and 2 count while -8 does not. That
    // makes three.
    EXPECT_EQ(MarkForAutoRotate(items, 133, 100), 3);
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].what);
        // The record that was waiting before keeps its mark, although it is not in the count.
        const bool waits = kCases[i].marked || kCases[i].record.Rebuild;
        EXPECT_EQ(items.Data[i].Rebuild, waits ? 1 : 0);
    }
}

TEST(ListRules, RotationMemoryDropsOnlyTurnedCells) {
    TclvListItems items = Items({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"},
                                {Built(640, 480, 0), Built(640, 480, 5), Built(640, 480, -4)});
    // Any rotation other than 0 counts, even a full turn: 5 and -4 are both marked, whereas
    // MarkForAutoRotate lets whole turns pass.
    EXPECT_EQ(MarkForRotationMemory(items), 2);
    EXPECT_EQ(items.Data[0].Rebuild, 0);
    EXPECT_EQ(items.Data[0].StoreOffset, 343);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(items.Data[i].Rebuild, 1);
        // An offset of -1 gives up the stored cell, unlike MarkIfFileChanged, which leaves the
        // offset as it was.
        EXPECT_EQ(items.Data[i].StoreOffset, -1);
        EXPECT_NE(items.Data[i].State.Rotation, 0);  // the remembered turn itself stays
    }
}

TEST(ListRules, CameraInvalidationMatchesExtensionMakeAndModel) {
    struct Case {
        const char* name;
        const char* make;
        const char* model;
        bool waiting;
        bool invalidated;
    };
    const Case kCases[] = {
        {"/p/a.nef", "Nikon", "D70", false, true},
        {"/p/b.NEF", "NIKON", "d70", false, true},   // case does not matter
        {"/p/c.jpg", "Nikon", "D70", false, false},  // not one of the camera's extensions
        {"/p/d.nef", "Nikon", "D80", false, false},  // another model
        {"/p/e.nef", "Canon", "D70", false, false},
        {"/p/f.nef", "Nikon", "D70", true, false},  // already marked: left as it is
    };
    std::vector<std::string> names;
    std::vector<TclvFileData> records;
    for (const Case& c : kCases) {
        names.push_back(c.name);
        TclvFileData r = Built(3000, 2000, 1);
        r.Exif.Make = c.make;
        r.Exif.Model = c.model;
        r.Rebuild = c.waiting ? 1 : 0;
        records.push_back(r);
    }
    TclvListItems items = Items(names, records);
    // Extension, make and model must all fit, and the record must not be waiting already. That
    // leaves the first two items; "/p/f.nef" fits in all three but is waiting, so it keeps its
    // camera data and its turn.
    EXPECT_EQ(InvalidateCameraRecords(items, "*.nef;*.nrw;", "nikon", "D70"), 2);
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].name);
        const TclvFileData& r = items.Data[i];
        // An emptied make is the sign of an invalidated record; the turn and the header flag must
        // have been reset along with it.
        EXPECT_EQ(r.Exif.Make.empty(), kCases[i].invalidated);
        EXPECT_EQ(r.State.Rotation, kCases[i].invalidated ? 0 : 1);
        EXPECT_EQ(r.HeaderScanned, kCases[i].invalidated ? 0 : 1);
    }
}

TEST(ListRules, ItemStatesSurviveRereadRecordsAndTurnedOnesAreRebuilt) {
    TclvListItems items = Items({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"},
                                {Built(640, 480, 1), Built(640, 480, 0), Built(480, 640, -1)});
    items.Data[0].State.Checked = 1;
    items.Data[2].Exif.Model = "Z";
    // The item count given is 2, though there are three records. The selection is asked for only
    // below that count: the function would say true for index 2, yet it is saved as not selected.
    // Its state is saved all the same.
    const TclvSavedItems saved = SaveItemStates(items, 2, [](int i) { return i != 1; });
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_TRUE(saved[0].Selected);
    EXPECT_FALSE(saved[1].Selected);
    EXPECT_FALSE(saved[2].Selected);  // beyond the item count

    // The records as a store of the new size gives them: its own turns, built cells.
    TclvListItems reread =
        Items({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}, {Built(10, 10, 1), Built(10, 10, 2), Built(10, 10, 0)});
    std::vector<std::pair<int, bool>> selections;
    // The function is called for each item in order, also with false, so a selection left over
    // from before is cleared.
    RestoreItemStates(reread, saved, [&](int i, bool s) { selections.emplace_back(i, s); });
    EXPECT_EQ(selections, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, false}}));
    // A cell is rebuilt when the turn it was stored with differs from the saved one: 1 against 1
    // stays, 2 against 0 and 0 against -1 do not.
    EXPECT_EQ(reread.Data[0].Rebuild, 0);  // the same turn as stored
    EXPECT_EQ(reread.Data[1].Rebuild, 1);  // stored with two turns, now none
    EXPECT_EQ(reread.Data[2].Rebuild, 1);
    for (std::size_t i = 0; i < 3; ++i) {
        // The saved state, picture data and camera data replace what the store gave, here the 10
        // by 10 sizes.
        EXPECT_EQ(reread.Data[i].State, items.Data[i].State);
        EXPECT_EQ(reread.Data[i].Info, items.Data[i].Info);
        EXPECT_EQ(reread.Data[i].Exif, items.Data[i].Exif);
    }
}

TEST(ListRules, ACellOfTheNewSizeMadeFromAnotherVersionOfTheFileIsRebuilt) {
    // The old size saw b.jpg change (its record has the new date and size); the store of the new
    // size still holds the cell of the file as it was.
    TclvListItems items = Items({"/p/a.jpg", "/p/b.jpg"}, {Built(640, 480), Built(640, 480)});
    // The comma makes both assignments one statement, so both belong to the loop body.
    for (auto& r : items.Data) r.Info.FileDate = 1000, r.Info.FileSize = 5000;
    items.Data[1].Info.FileDate = 2000;
    items.Data[1].Info.FileSize = 5001;
    // An empty selection function is allowed here, and so is an empty one for restoring below.
    const TclvSavedItems saved = SaveItemStates(items, 2, {});
    TclvListItems reread = Items({"/p/a.jpg", "/p/b.jpg"}, {Built(10, 10), Built(10, 10)});
    for (auto& r : reread.Data) r.Info.FileDate = 1000, r.Info.FileSize = 5000;
    RestoreItemStates(reread, saved, {});
    // The width and height differ between the two records, 640 by 480 against 10 by 10, but only
    // the file's date and size decide whether the cell fits, and those agree.
    EXPECT_EQ(reread.Data[0].Rebuild, 0);
    EXPECT_EQ(reread.Data[1].Rebuild, 1);
    EXPECT_EQ(reread.Data[1].Info, items.Data[1].Info);
}

}  // namespace
}  // namespace browser
