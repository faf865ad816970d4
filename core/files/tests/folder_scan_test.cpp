// folder_scan_test.cpp — the scan into a sink hands over what the lists get, entry for entry and
// in the same order, with its folders opened and closed around what lies below them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/files/folder_scan.h"
#include "core/files/tests/files_test_support.h"
#include "platform/vcl/base/classes.h"
#include "tests/harness/fixtures.h"

using namespace core;
using testing_support::TempDir;

namespace {

// One line as both forms give it: "F " folder lines, "  " files, then the date, size and target.
struct Line {
    std::string text;
    std::int32_t date;
    std::int64_t size;
    std::string target;
    // Compares text, date, size and target together, so comparing two vectors of lines checks
    // content and order at once.
    bool operator==(const Line&) const = default;
};

// Writes down what the scan hands over, in the order of the calls, so that it can be compared with
// the lists from a second scan of the same tree.
struct RecordingSink : TFolderScanSink {
    std::vector<Line> listed;
    std::vector<std::string> refused, folders;
    // `open` counts folders begun and not yet ended; `deepest` keeps the highest value it reached.
    int open = 0, deepest = 0;

    void Listed(const std::string& folder, const std::string& name, bool isFolder, std::int32_t date,
                std::int64_t size, std::string& linkTarget) override {
        // The target is blanked for folders because the lists hold no link entry for them, and
        // both sides have to build equal lines.
        listed.push_back({(isFolder ? "F " : "  ") + folder + name, date, size, isFolder ? "" : linkTarget});
    }
    void Refused(const std::string& folder, const std::string& name) override {
        refused.push_back(folder + name);
    }
    void FolderBegin(const std::string& folder) override {
        folders.push_back("begin " + folder);
        // The count is raised before the comparison, so the starting folder alone already makes a
        // depth of 1.
        deepest = std::max(deepest, ++open);
    }
    void FolderEnd(const std::string& folder) override {
        folders.push_back("end " + folder);
        --open;
    }
};

// Holds the output of the list form and rebuilds it as the same lines that the sink records.
struct Lists {
    TStringList names, rejected, links;
    TList dates, sizes;
    std::vector<Line> Listed() const {
        std::vector<Line> out;
        // Has its own index because `links` gets entries for files but not for folders here. If
        // names holds a folder and then two files, the files use links[0] and links[1], not 1 and
        // 2.
        int link = 0;
        for (int i = 0; i < names.Count(); ++i) {
            const bool folder = names.Tags(i) == kFolderEntryTag;
            // The list items are cast to the field types of Line, the same types the sink
            // receives.
            out.push_back({(folder ? "F " : "  ") + names[i], static_cast<std::int32_t>(dates[i]),
                           static_cast<std::int64_t>(sizes[i]), folder ? "" : links[link++]});
        }
        return out;
    }
    std::vector<std::string> Refused() const {
        std::vector<std::string> out;
        for (int i = 0; i < rejected.Count(); ++i) out.push_back(rejected[i]);
        return out;
    }
};

void MakeTree(const TempDir& t) {
    t.Write("a.jpg", "12345");
    t.Write("B.PNG", "1");
    t.Write("notes.doc", "x");
    t.Write("big.mov", "");
    // The constant is 64-bit because 5 << 30 does not fit into an int. It comes to 5368709120
    // bytes; cut to 32 bits it would read 1073741824, so a lost upper half shows up in the size
    // check.
    ASSERT_EQ(::truncate((t / "big.mov").c_str(), std::int64_t{5} << 30), 0);  // sparse, over 4 GB
    t.Write("sub/b.gif", "xy");
    t.Write("sub/deep/c.png", "xyz");
    t.Write("sub/deep/d.txt", "x");
    t.Write("other/e.jpg", "");
    ASSERT_EQ(::symlink((t / "a.jpg").c_str(), (t / "link.lnk").c_str()), 0);
    // A loop back to the top: if it were entered, the depth expected for the whole tree would be
    // exceeded.
    ASSERT_EQ(::symlink(t.Path().c_str(), (t / "sub/deep/loop").c_str()), 0);
}

}  // namespace

TEST(FolderScanSink, GetsWhatTheListsGetInTheirOrder) {
    files_test::UseTestPictureMasks();
    TempDir t;
    MakeTree(t);
    struct Case {
        std::uint16_t flags;
        std::uint8_t folderMode, recursion;
    };
    const Case cases[] = {
        {kListPictures | kListNoShortcutFollow, kNoFolders, kWholeTree},
        {kListPictures | kListShortcuts | kListLinkTargets, kFoldersWithParent, kWholeTree},
        {kListAllFiles | kListCreationDates, kSubFoldersOnly, kDirectSubFolders},
        {kListNoFiles, kFoldersWithParent, kThisFolderOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " folders " << int(c.folderMode)
                                        << " recursion " << int(c.recursion));
        // One request serves both scans, so flags and modes cannot drift apart between them.
        const TFolderScanRequest request{
            .folder = t.Path(), .flags = c.flags, .folderMode = c.folderMode, .recursionMode = c.recursion};
        Lists lists;
        const TFolderScanResult fromLists = ScanFolderIntoLists(
            request, {lists.names, lists.dates, lists.sizes, lists.links, lists.rejected});
        RecordingSink sink;
        const TFolderScanResult fromSink = ScanFolderIntoSink(request, sink);
        // Compares the sequence and not just the set: a sink may rely on entries arriving in list
        // order.
        EXPECT_EQ(sink.listed, lists.Listed());
        EXPECT_EQ(sink.refused, lists.Refused());
        EXPECT_EQ(fromSink.count, fromLists.count);
        EXPECT_EQ(fromSink.isRoot, fromLists.isRoot);
        EXPECT_FALSE(fromSink.aborted);
        // Every folder begun must also have been ended, otherwise a sink that keeps a stack would
        // be left with open levels.
        EXPECT_EQ(sink.open, 0);
        ASSERT_FALSE(sink.folders.empty());
        // The starting folder encloses everything else: its begin comes first and its end last,
        // even when files are switched off.
        EXPECT_EQ(sink.folders.front(), "begin " + t.Path());
        EXPECT_EQ(sink.folders.back(), "end " + t.Path());
        // The whole tree opens the top, "sub" and "sub/deep", which makes 3. Direct sub folders
        // stop at 2, and a single folder gives 1.
        EXPECT_EQ(sink.deepest, c.recursion == kWholeTree ? 3 : c.recursion == kDirectSubFolders ? 2 : 1);
    }
}

TEST(FolderScanSink, TheFullSizeOfABigFileAndTheCallbackAsForTheLists) {
    files_test::UseTestPictureMasks();
    TempDir t;
    MakeTree(t);
    std::vector<std::string> seen;
    // The callback leaves out "sub" (neither entered nor listed) and stops after the sixth entry.
    const TFolderScanRequest request{.folder = t.Path(),
                                     .flags = kListPictures,
                                     .folderMode = kNoFolders,
                                     .recursionMode = kWholeTree,
                                     .callback = [&](const std::string& folder, const std::string& name,
                                                     int count, bool& abort, bool& skip) {
                                         // Both scans append to the same vector through this
                                         // reference, so the first result is copied and the vector
                                         // cleared before the second scan.
                                         seen.push_back(folder + name);
                                         skip = name == "sub";
                                         abort = count >= 6;
                                     }};
    Lists lists;
    const TFolderScanResult fromLists =
        ScanFolderIntoLists(request, {lists.names, lists.dates, lists.sizes, lists.links, lists.rejected});
    const std::vector<std::string> seenByLists = seen;
    seen.clear();
    RecordingSink sink;
    const TFolderScanResult fromSink = BuildFileListIntoSink(request, sink);
    // Both forms must ask the callback about the same entries in the same order, including the one
    // it skips and the one it stops at.
    EXPECT_EQ(seen, seenByLists);
    EXPECT_EQ(sink.listed, lists.Listed());
    EXPECT_TRUE(fromSink.aborted);
    EXPECT_EQ(fromSink.count, fromLists.count);

    RecordingSink all;
    // A fresh scan without the callback, since the aborted one may have stopped before it came to
    // the big file.
    ScanFolderIntoSink({.folder = t.Path(), .flags = kListPictures, .recursionMode = kThisFolderOnly}, all);
    // The two leading spaces are the mark for files in a line's text, so a folder of that name
    // would not match.
    const auto big = std::find_if(all.listed.begin(), all.listed.end(),
                                  [&](const Line& l) { return l.text == "  " + (t / "big.mov"); });
    // Must be an ASSERT: the next line dereferences the iterator, which is not allowed at the end.
    ASSERT_NE(big, all.listed.end());
    EXPECT_EQ(big->size, std::int64_t{5} << 30);
}
