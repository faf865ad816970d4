// burn_selection_test.cpp — the disc job's files, sizes and overhead on a disc described by a
// table (sizes of any magnitude without writing them), and the folder walk on real folders.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "publishing/burn_select/burn_plan.h"
#include "publishing/burn_select/burn_selection.h"
#include "tests/harness/fixtures.h"

using namespace publishing;

namespace {

// A disc of folders with files (name, size): the listing takes pictures (".jpg", ".avi") and,
// with the comment bit, ".txt" files; everything with bit 1.
struct FakeDisk {
    // Folders are keyed by full path with a final "/". The map keeps them sorted and each vector
    // keeps the order of Add, so the tests can compare whole lists.
    std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>> folders;
    std::vector<std::string> unreadable;

    // The folder must start and end with "/". The loop drops the last part each round:
    // "/m/Trip/Day 1/" creates "/m/Trip/", then "/m/", then "/", and stops there because one
    // character is left.
    void Add(const std::string& folder, const std::string& name, std::int64_t size) {
        folders[folder].push_back({name, size});
        // Every folder on the way exists.
        std::string f = folder;
        while (f.size() > 1) {
            f.pop_back();
            f = f.substr(0, f.find_last_of('/') + 1);
            folders[f];
        }
    }
    // The three functions hold a pointer to this object, not a copy of its folders. They must not
    // outlive it, and they see files added later.
    TBurnDisk Disk() {
        TBurnDisk d;
        d.ListFiles = [this](const std::string& folder, std::uint16_t filter) {
            TBurnListing l;
            const auto it = folders.find(folder);
            // An unknown folder gives an empty listing, just like a folder without files.
            if (it == folders.end()) return l;
            for (const auto& [name, size] : it->second) {
                // For a name without a dot, find_last_of gives npos, and adding 1 wraps to 0, so
                // the whole name counts as the extension.
                const std::string ext = name.substr(name.find_last_of('.') + 1);
                const bool picture = ext == "jpg" || ext == "JPG" || ext == "avi";
                const bool comment = ext == "txt" || ext == "TXT";
                const bool web = picture || ext == "html" || ext == "htm";
                // Bit 1 takes everything, 8 pictures, 128 comments and 256 pictures with web
                // pages. The bits add up, so 136 takes pictures and comments.
                const bool take = (filter & 1) || ((filter & 8) && picture) || ((filter & 128) && comment) ||
                                  ((filter & 256) && web);
                (take ? l.files : l.excluded).push_back(folder + name);
                // Sizes run parallel to the taken files, so an excluded file must not add one or
                // later sizes would belong to the wrong file.
                if (take) l.sizes.push_back(size);
            }
            return l;
        };
        d.ListSubFolders = [this](const std::string& folder, bool recursive) {
            std::vector<std::string> out;
            for (const auto& [f, files] : folders) {
                // Only paths that are longer than the folder and begin with it lie below it; this
                // also drops the folder itself.
                if (f.size() <= folder.size() || f.compare(0, folder.size(), folder) != 0) continue;
                const std::string rest = f.substr(folder.size());
                // A direct child has its first "/" at the very end. Below "/m/", "Trip/" passes,
                // while "Trip/Day 1/" has one at position 4 and is skipped.
                if (!recursive && rest.find('/') != rest.size() - 1) continue;
                out.push_back(f);
            }
            return out;
        };
        // The key must match exactly, with its final "/" and its case.
        d.DirectoryExists = [this](const std::string& f) { return folders.count(f) > 0; };
        return d;
    }
};

struct Selection : ::testing::Test {
    FakeDisk fake;
    TBurnSelection s;
    void SetUp() override { s.mainFolder = "/m/"; }
    // The disk is set anew on each call, and both flags are passed as true.
    std::int64_t Collect(std::vector<std::string>& files, std::vector<std::string>* excluded = nullptr) {
        s.disk = fake.Disk();
        return s.CollectBurnFiles(true, true, files, excluded);
    }
};

TEST_F(Selection, FilesTakeWholeBlocksAndOneMoreOnABoundary) {
    struct Case {
        std::int64_t size, bytes;
    };
    // The expected count is size / 2048 + 1 blocks: 2047 bytes take one block, 2048 take two, and
    // an empty file still takes one. The 5 GB case does not fit 32 bits.
    const Case cases[] = {{0, 2048},    {1, 2048},
                          {2047, 2048}, {2048, 4096},
                          {2049, 4096}, {5LL * 1024 * 1024 * 1024, 5LL * 1024 * 1024 * 1024 + 2048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        fake.folders.clear();
        fake.Add("/m/", "a.jpg", c.size);
        std::vector<std::string> files;
        // The result is a number of 2048-byte blocks, hence the division of the expected bytes.
        EXPECT_EQ(Collect(files), c.bytes / 2048);
        EXPECT_EQ(files, std::vector<std::string>{"/m/a.jpg"});
    }
}

TEST(BurnFilter, FollowsTheJobKind) {
    struct Case {
        int mode;
        bool viewer, comments;
        std::uint16_t filter;
    };
    // The expected values are sums of bits: 136 is 128 + 8, 513 is 512 + 1, 768 is 512 + 256 and
    // 520 is 512 + 8. Mode 3 expects 512 even with the viewer unticked, and leaves out 128
    // although comments are ticked.
    const Case cases[] = {{0, false, true, 136}, {1, false, false, 8},  {2, false, true, 1},
                          {2, true, true, 513},  {3, false, true, 768}, {0, true, false, 520}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TBurnChoices ch;
        ch.mode = c.mode;
        ch.viewerTicked = c.viewer;
        ch.commentsTicked = c.comments;
        EXPECT_EQ(BurnFileFilter(ch), c.filter);
    }
}

TEST_F(Selection, TaggedOnlyTakesCommentsByTheirPicture) {
    for (const char* n : {"PHOTO.JPG", "PHOTO.JPG.TXT", "OTHER.JPG", "OTHER.JPG.TXT"}) fake.Add("/m/", n, 10);
    s.choices.taggedChoice = true;
    // The tag is in lower case and the files in upper case, so the match has to ignore case. The
    // comment file is found through the picture name in front of its ".TXT".
    s.SetTaggedNames({"photo.jpg"});
    std::vector<std::string> files;
    Collect(files);
    EXPECT_EQ(files, (std::vector<std::string>{"/m/PHOTO.JPG", "/m/PHOTO.JPG.TXT"}));
    // The tagged choice counts in the current-folder job only.
    s.choices.mode = kBurnAnyFolder;
    files.clear();
    Collect(files);
    // Both pictures and both comments come back although the tagged choice is still set.
    EXPECT_EQ(files.size(), 4u);
}

TEST_F(Selection, MusicFilesStayOutOfExcludedWhileTheViewerPlaysThem) {
    fake.Add("/m/", "a.jpg", 10);
    // The fake disk takes no ".wav" under a picture filter and reports it as excluded, so it is
    // the collecting code that must drop it from the list. The mixed case checks that the
    // extension is compared without regard to case.
    fake.Add("/m/", "Zarnell3.Wav", 10);
    fake.Add("/m/", "notes.doc", 10);
    s.choices.viewerTicked = true;
    s.choices.musicBurned = true;
    std::vector<std::string> files, excluded;
    Collect(files, &excluded);
    EXPECT_EQ(files, std::vector<std::string>{"/m/a.jpg"});
    EXPECT_EQ(excluded, std::vector<std::string>{"/m/notes.doc"});
    s.choices.musicBurned = false;
    // Only the excluded list is checked from here on, so only that one is emptied.
    excluded.clear();
    Collect(files, &excluded);
    EXPECT_EQ(excluded, (std::vector<std::string>{"/m/Zarnell3.Wav", "/m/notes.doc"}));
}

TEST_F(Selection, TickedFoldersBringEverythingBelowThem) {
    fake.Add("/m/", "a.jpg", 1);
    fake.Add("/m/Trip/", "b.jpg", 3000);
    fake.Add("/m/Trip/Day 1/", "c.jpg", 1);
    fake.Add("/m/Trip/Day 1/", "skip.doc", 1);
    fake.Add("/m/Home/", "d.jpg", 1);
    // Ticked items are names relative to the main folder, without a final "/".
    s.tickedItems = {"Trip"};
    std::vector<std::string> seen;
    s.OnStatus = [&](const std::string& t) { seen.push_back(t); };
    std::vector<std::string> files, excluded;
    // One block for a.jpg, two for the 3000 bytes of b.jpg and one for c.jpg. The excluded
    // skip.doc and the unticked Home add nothing.
    EXPECT_EQ(Collect(files, &excluded), 1 + 2 + 1);
    EXPECT_EQ(files, (std::vector<std::string>{"/m/a.jpg", "/m/Trip/b.jpg", "/m/Trip/Day 1/c.jpg"}));
    EXPECT_EQ(excluded, std::vector<std::string>{"/m/Trip/Day 1/skip.doc"});
    // The status names just the folder below the ticked one, by its last part and not its full
    // path.
    EXPECT_EQ(seen, std::vector<std::string>{"Reading folder info:Day 1"});
}

// A gallery: its pictures, its thumbnails and its home page.
void AddGallery(FakeDisk& fake, const std::string& g, int pictures, int thumbs, const char* home) {
    // Both folders are created even when the counts are 0, so an empty gallery is told apart from
    // one whose sub-folders are missing.
    fake.folders[g];
    fake.folders[g + "webthumbs/"];
    for (int i = 0; i < pictures; ++i) fake.Add(g, "p" + std::to_string(i) + ".jpg", 100);
    for (int i = 0; i < thumbs; ++i) fake.Add(g + "webthumbs/", "t" + std::to_string(i) + ".jpg", 10);
    // Without a home page the folder still gets a style sheet. It therefore exists, and the
    // gallery fails for its pages rather than for a missing folder.
    fake.Add(g + "webpages/", home ? home : "style.css", 10);
}

TEST_F(Selection, GalleryStatesAndReasons) {
    struct Case {
        int pictures, thumbs;
        const char* home;
        int status;
        const char* reason;
    };
    // Two thumbnails for three pictures are too few, but four for three are fine. The home page is
    // accepted in either spelling and in any case.
    const Case cases[] = {
        {0, 0, "index.html", kGalleryNoImages, "There are NO images in the Web Gallery."},
        {3, 2, "index.html", kGalleryTooFewThumbnails,
         "more images in the Web Gallery than are in the webthumbs"},
        {3, 3, nullptr, kGalleryNoPages, "any of the expected web page(HTML) files."},
        {3, 3, "Default.htm", kGalleryComplete, nullptr},
        {3, 4, "INDEX.HTML", kGalleryComplete, nullptr},
    };
    s.choices.mode = kBurnWebGalleries;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        fake.folders.clear();
        AddGallery(fake, "/w/G/", c.pictures, c.thumbs, c.home);
        s.disk = fake.Disk();
        EXPECT_EQ(s.GalleryItemStatus("/w/", "G"), c.status);
        const std::string text = GalleryIncompleteText("G", c.status);
        if (c.reason) {
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
            // Searching backwards from position 0 can match only at the start, so this checks how
            // the text begins.
            EXPECT_EQ(text.rfind("The Web Gallery \"G\" is not complete. ", 0), 0u);
        } else {
            EXPECT_EQ(text, "");
        }
    }
    fake.Add("/w/Plain/", "p.jpg", 1);  // no "webpages" and "webthumbs"
    fake.Add("/w/(Batch)/", "x.txt", 1);
    s.disk = fake.Disk();
    EXPECT_EQ(s.GalleryItemStatus("/w/", "Plain"), kGalleryMissingFolders);
    // The fake disk knows only "(Batch)", so a folder lookup for "(batch)" would fail; the answer
    // has to come from the name, compared without case.
    EXPECT_EQ(s.GalleryItemStatus("/w/", "(batch)"), kGalleryComplete);
    EXPECT_NE(GalleryIncompleteText("Plain", 0).find("It doesn't contain the expected sub-folders."),
              std::string::npos);
}

TEST_F(Selection, IncompleteBatchGalleriesAreLeftOut) {
    s.mainFolder = "/w/";
    s.choices.mode = kBurnWebGalleries;
    // Good has a thumbnail for each of its two pictures, while Half lacks one and so counts as
    // incomplete.
    AddGallery(fake, "/w/(Batch)/Good/", 2, 2, "index.html");
    AddGallery(fake, "/w/(Batch)/Half/", 2, 1, "index.html");
    s.tickedItems = {"(Batch)"};
    std::vector<std::string> files;
    s.disk = fake.Disk();
    s.CollectBurnFiles(true, false, files, nullptr);
    for (const std::string& f : files) EXPECT_EQ(f.find("/Half/"), std::string::npos) << f;
    EXPECT_EQ(files.size(), 2u + 2u + 1u);  // pictures, thumbnails, home page
    // The folders come back relative to the base and without a final "/", and the incomplete one
    // is missing here too.
    EXPECT_EQ(s.WebGalleryFolders("/w/"), std::vector<std::string>{"(Batch)/Good"});
}

TEST(FolderWalk, UnreadableAndMissingFoldersAddNothing) {
    testing_support::TempDir dir;
    dir.Write("top/b/x.jpg", "x");
    dir.Write("top/A/y/z.jpg", "z");
    dir.MakeDir("top/c");
    // A missing folder gives an empty list instead of an exception.
    EXPECT_TRUE(ListSubFolders(dir / "missing/", true).empty());
    EXPECT_EQ(ListSubFolders(dir / "top/", false),
              (std::vector<std::string>{dir / "top/A/", dir / "top/b/", dir / "top/c/"}));
    // The walk puts each folder directly before its own sub-folders: "A/", then "A/y/", then "b/".
    EXPECT_EQ(ListSubFolders(dir / "top/", true),
              (std::vector<std::string>{dir / "top/A/", dir / "top/A/y/", dir / "top/b/", dir / "top/c/"}));
    ::symlink((dir / "top/").c_str(), (dir / "top/c/loop").c_str());
    // The link leads back to a folder above it. Following it would walk in circles, so a linked
    // folder must not be listed at all.
    EXPECT_EQ(ListSubFolders(dir / "top/c/", true).size(), 0u);
    // Root can read a folder whatever its permission bits say, so this check means something only
    // for an ordinary user.
    if (::geteuid() != 0) {
        ::chmod((dir / "top/A/").c_str(), 0);
        EXPECT_EQ(ListSubFolders(dir / "top/A/", true).size(), 0u);
        ::chmod((dir / "top/A/").c_str(), 0755);
    }
}

TEST_F(Selection, OverheadGrowsWithFoldersAndFiles) {
    s.disk = fake.Disk();
    // With no folders on the disk, this is the base value the filled disk is compared with.
    const std::int64_t empty = s.FileSystemOverheadKB();
    EXPECT_GT(empty, 19 * 2);
    // The 200 names are all 12 characters long, from IMG_1000.jpg to IMG_1199.jpg.
    for (int i = 0; i < 200; ++i) fake.Add("/m/Trip/", "IMG_" + std::to_string(1000 + i) + ".jpg", 1);
    s.tickedItems = {"Trip"};
    s.disk = fake.Disk();
    EXPECT_GT(s.FileSystemOverheadKB(), empty + 2 * 2 * 4);  // 200 records fill several blocks per tree
}

}  // namespace
