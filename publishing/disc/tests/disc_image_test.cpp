// disc_image_test.cpp — disc images written by libisofs and read back by xorriso and isoinfo:
// the tree's folders and files with their names, sizes and bytes, the volume name, a file over
// 4 GiB, and the failures that must not leave a half image behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "publishing/disc/disc_image.h"
#include "publishing/disc/storage_tree.h"
#include "publishing/disc/tests/burn_source_access.h"
#include "tests/harness/fixtures.h"

using namespace publishing;
using testing_support::ReadText;
using testing_support::RunTool;

namespace {

// path -> size, from "xorriso -find / -exec lsdl" (Rock Ridge names).
std::map<std::string, std::int64_t> XorrisoListing(const std::string& image) {
    const auto r = RunTool("xorriso", {"-indev", image, "-find", "/", "-type", "f", "-exec", "lsdl"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::int64_t> files;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        const auto quote = line.find('\'');
        if (quote == std::string::npos || line.back() != '\'') continue;
        std::istringstream fields(line.substr(0, quote));
        std::string perms, links, uid, gid;
        std::int64_t size = -1;
        fields >> perms >> links >> uid >> gid >> size;
        files[line.substr(quote + 1, line.size() - quote - 2)] = size;
    }
    return files;
}

// isoinfo has no UTF-8 output: it writes Joliet names in Latin-1.
std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// path -> size of the files of the Joliet tree, from "isoinfo -J -l" (the sizes of a file's
// extents added up).
std::map<std::string, std::int64_t> JolietListing(const std::string& image) {
    const auto r = RunTool("isoinfo", {"-J", "-l", "-i", image});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::int64_t> files;
    std::istringstream in(r.out);
    std::string folder;
    const std::string kHeading = "Directory listing of ";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(kHeading, 0) == 0) {
            folder = line.substr(kHeading.size());
            continue;
        }
        if (line.empty() || line[0] != '-') continue;  // folders and blank lines
        // "[ block flags]  name"; the flags of a file's first extents come out as "FFFF" with
        // no bracket, so the name is the text after the two numbers.
        const auto bracket = line.find('[');
        if (bracket == std::string::npos) continue;
        std::istringstream tail(line.substr(bracket + 1));
        std::string block, flags, name;
        tail >> block >> flags;
        std::getline(tail, name);
        name.erase(0, name.find_first_not_of(' '));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        std::istringstream fields(line.substr(0, line.find('[')));
        std::string perms, links, uid, gid;
        std::int64_t size = -1;
        fields >> perms >> links >> uid >> gid >> size;
        // isoinfo lists each extent of a file over 4 GiB as an entry of its own.
        files[Latin1ToUtf8(folder + name)] += size;
    }
    return files;
}

// The primary volume id, as isoinfo reports it.
std::string VolumeId(const std::string& image) {
    const auto r = RunTool("isoinfo", {"-d", "-i", image});
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Volume id: ", 0) == 0) return line.substr(11);
    return {};
}

// The Joliet volume id (UCS-2 big-endian at byte 40 of the supplementary volume descriptor, the
// descriptor of type 2 among those from block 16), as ASCII; isoinfo shows only the primary one.
std::string JolietVolumeId(const std::string& image) {
    const std::string bytes = ReadText(image);
    for (std::size_t block = 16; (block + 1) * 2048 <= bytes.size(); ++block) {
        const std::string d = bytes.substr(block * 2048, 2048);
        if (static_cast<unsigned char>(d[0]) == 255) break;
        if (d[0] != 2 || d.substr(1, 5) != "CD001") continue;
        std::string id;
        for (std::size_t i = 40; i < 72; i += 2)
            if (d[i] == 0 && d[i + 1] != 0) id += d[i + 1];
        while (!id.empty() && id.back() == ' ') id.pop_back();
        return id;
    }
    return {};
}

struct DiscImage : ::testing::Test {
    testing_support::TempDir dir;
    std::vector<TBurnFileLine> lines;

    void SetUp() override {
        if (!testing_support::ToolAvailable("xorriso") || !testing_support::ToolAvailable("isoinfo"))
            GTEST_SKIP() << "xorriso and isoinfo are installed by scripts/install-deps";
    }
    std::string Add(const std::string& discPath, const std::string& bytes) {
        const std::string source = dir.Write("src/" + std::to_string(lines.size()), bytes);
        lines.push_back({discPath, source, 0});
        return source;
    }
    std::unique_ptr<TDiscImage> Image(const std::string& volume) {
        std::string error;
        auto image = TDiscImage::Create(*BuildStorageTree(lines), volume, error);
        EXPECT_TRUE(image) << error;
        return image;
    }
};

TEST_F(DiscImage, FoldersFilesAndBytesReadBack) {
    const std::string longName = std::string(60, 'n') + ".jpg";  // 64 characters
    Add("Trip/Day 1/beach.jpg", "beach bytes");
    Add("Trip/Day 1/beach.jpg.TXT", "a comment");
    Add("Trip/" + longName, std::string(5000, 'x'));
    Add("Caf\xc3\xa9 \xc3\xbc.jpg", "accent");
    Add("Photos/a.jpg", "a");
    Add("photos/b.jpg", "bb");
    Add("empty.txt", "");
    auto image = Image("Holiday 2024");
    ASSERT_TRUE(image);
    const std::string iso = dir / "disc.iso";
    const TDiscImageResult written = image->WriteToFile(iso);
    ASSERT_TRUE(written.ok) << written.error;

    const std::map<std::string, std::int64_t> expected = {
        {"/Trip/Day 1/beach.jpg", 11},
        {"/Trip/Day 1/beach.jpg.TXT", 9},
        {"/Trip/" + longName, 5000},
        {"/Caf\xc3\xa9 \xc3\xbc.jpg", 6},
        {"/Photos/a.jpg", 1},
        {"/photos/b.jpg", 2},
        {"/empty.txt", 0},
    };
    EXPECT_EQ(XorrisoListing(iso), expected);  // Rock Ridge
    EXPECT_EQ(JolietListing(iso), expected);   // Joliet: the same names, case kept
    EXPECT_EQ(VolumeId(iso), "Holiday 2024");
    EXPECT_EQ(JolietVolumeId(iso), "Holiday 2024");

    const std::string out = dir / "out";
    const auto r = RunTool("xorriso", {"-osirrox", "on", "-indev", iso, "-extract", "/", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(ReadText(out + "/" + lines[i].discPath), ReadText(lines[i].source)) << lines[i].discPath;
}

TEST_F(DiscImage, AFileOver4GiBSpansExtentsWithItsFullSize) {
    // A sparse source of 4 GiB + 3 blocks. Only the image's head (volume descriptors and folders,
    // which come before any file data) is produced; the rest of the image file stays a hole, which
    // is all xorriso needs to list the files and their extents.
    const std::int64_t size = (std::int64_t(4) << 30) + 3 * 2048;
    const std::string source = dir / "big.bin";
    {
        const int fd = ::open(source.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
    lines.push_back({"big.bin", source, 0});
    Add("small.jpg", "small");
    auto image = Image("BIG");
    ASSERT_TRUE(image);
    std::string error;
    burn_source* head = image->CreateBurnSource(error);
    ASSERT_TRUE(head) << error;
    const std::int64_t total = disc_test::BurnSourceSize(head);
    EXPECT_GT(total, size);
    const std::string iso = dir / "big.iso";
    disc_test::WriteHead(head, iso, 1 << 20, total);
    TDiscImage::FreeBurnSource(head);

    const auto files = XorrisoListing(iso);
    ASSERT_EQ(files.count("/big.bin"), 1u)
        << RunTool("xorriso", {"-indev", iso, "-find", "/", "-exec", "lsdl"}).err;
    EXPECT_EQ(files.at("/big.bin"), size);
    EXPECT_EQ(files.at("/small.jpg"), 5);
    EXPECT_EQ(JolietListing(iso).at("/big.bin"), size);
    // Each extent of the file: "File data lba: extent , start block , blocks , file size , 'path'";
    // every extent stays below 4 GiB and together they hold the whole file.
    const auto lba = RunTool("xorriso", {"-indev", iso, "-find", "/big.bin", "-exec", "report_lba"});
    ASSERT_EQ(lba.exitCode, 0) << lba.err;
    std::int64_t blocksInAll = 0;
    int extents = 0;
    std::istringstream in(lba.out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("File data lba:", 0) != 0) continue;
        std::string fields = line.substr(line.find(':') + 1);
        for (char& c : fields)
            if (c == ',') c = ' ';
        std::istringstream f(fields);
        std::int64_t extent = 0, start = 0, blocks = 0, fileSize = 0;
        f >> extent >> start >> blocks >> fileSize;
        EXPECT_EQ(extent, extents);
        EXPECT_LT(blocks * 2048, std::int64_t(4) << 30);
        EXPECT_EQ(fileSize, size);
        blocksInAll += blocks;
        ++extents;
    }
    EXPECT_GE(extents, 2) << lba.out;
    EXPECT_EQ(blocksInAll, (size + 2047) / 2048) << lba.out;
}

TEST_F(DiscImage, ASourceGoneBeforeWritingFailsAndKeepsTheOldImage) {
    const std::string gone = Add("a.jpg", "soon gone");
    auto image = Image("V");
    ASSERT_TRUE(image);
    const std::string iso = dir.Write("disc.iso", "the old image");
    ASSERT_EQ(::unlink(gone.c_str()), 0);
    const TDiscImageResult written = image->WriteToFile(iso);
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error.find(gone), std::string::npos) << written.error;
    EXPECT_EQ(ReadText(iso), "the old image");
}

TEST_F(DiscImage, ASourceThatChangedSizeFailsTheImage) {
    for (const std::size_t now : {std::size_t(100), std::size_t(30000)}) {
        SCOPED_TRACE(now);
        lines.clear();
        const std::string source = Add("a.jpg", std::string(10000, 'a'));
        auto image = Image("V");
        ASSERT_TRUE(image);
        testing_support::WriteBytes(source, std::string(now, 'b'));
        const TDiscImageResult written = image->WriteToFile(dir / "disc.iso");
        EXPECT_FALSE(written.ok);
        EXPECT_NE(written.error.find(source), std::string::npos) << written.error;
    }
}

TEST_F(DiscImage, CancelAndAFullDiskLeaveNoImage) {
    Add("a.bin", std::string(300000, 'a'));
    auto image = Image("V");
    ASSERT_TRUE(image);
    const std::string iso = dir / "disc.iso";
    const TDiscImageResult cancelled =
        image->WriteToFile(iso, [](std::int64_t, std::int64_t) { return false; });
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.cancelled);
    struct stat st {};
    EXPECT_NE(::stat(iso.c_str(), &st), 0);
    {
        testing_support::FileSizeLimit limit(100000);
        const TDiscImageResult full = image->WriteToFile(iso);
        EXPECT_FALSE(full.ok);
        EXPECT_FALSE(full.cancelled);
        EXPECT_NE(full.error.find(iso), std::string::npos) << full.error;
    }
    EXPECT_NE(::stat(iso.c_str(), &st), 0);
    // The image can still be written afterwards, with progress up to its size.
    std::int64_t last = 0, total = 0;
    const TDiscImageResult ok = image->WriteToFile(iso, [&](std::int64_t done, std::int64_t all) {
        last = done;
        total = all;
        return true;
    });
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(last, total);
    ASSERT_EQ(::stat(iso.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, total);
}

TEST_F(DiscImage, AFileAndAFolderOfOneNameAreRefused) {
    Add("A", "a file");
    Add("A/x.jpg", "in a folder");
    std::string error;
    auto image = TDiscImage::Create(*BuildStorageTree(lines), "V", error);
    EXPECT_FALSE(image);
    EXPECT_EQ(error, "Two entries are named \"A\" in the disc folder \"/\".");
}

}  // namespace
