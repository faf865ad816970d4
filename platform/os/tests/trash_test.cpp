// trash_test.cpp — files and folders into the home trash and per-volume trashes, names
// already taken in the trash, the trash records, and the choice of trash per mount.
#include "platform/os/trash.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "tests/harness/fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::ReadText;
using testing_support::TempDir;

std::string InfoField(const std::string& info, const std::string& key) {
    const auto at = info.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    const auto start = at + key.size() + 2;
    return info.substr(start, info.find('\n', start) - start);
}

// A fake mount table over a temporary tree: "home" holds the home trash, the volumes are
// separate mounts. Renames inside one real file system still work, so whole moves are checked.
class TrashVolumes : public ::testing::Test {
protected:
    void SetUp() override {
        root = os::RealPathOf(os::WithoutSlash(dir.Path()));
        home = dir.MakeDir("home");
        context.homeTrash = root + "/home/.local/share/Trash";
        context.uid = getuid();
        context.mounts.push_back(Mount("/"));
        context.mounts.push_back(Mount(root + "/home"));
        for (const char* vol : {"shared", "plain", "linked", "nosticky", "blocked"}) {
            dir.MakeDir(vol);
            context.mounts.push_back(Mount(root + "/" + vol));
        }
        dir.MakeDir("shared/.Trash");
        chmod((root + "/shared/.Trash").c_str(), 01777);
        dir.MakeDir("elsewhere");
        chmod((root + "/elsewhere").c_str(), 01777);
        symlink((root + "/elsewhere").c_str(), (root + "/linked/.Trash").c_str());
        dir.MakeDir("nosticky/.Trash");
        chmod((root + "/nosticky/.Trash").c_str(), 0777);
        // A file where the per-user folder would go: no trash can be had on this volume.
        dir.Write("blocked/.Trash-" + std::to_string(getuid()), "");
    }
    static os::MountEntry Mount(const std::string& at) {
        os::MountEntry m;
        m.mountPoint = at;
        m.fsType = "ext4";
        return m;
    }
    TempDir dir;
    std::string root, home;
    os::TrashContext context;
};

TEST_F(TrashVolumes, ChoiceOfTrashPerMount) {
    const std::string uid = std::to_string(getuid());
    struct Case {
        const char* volume;
        os::TrashPlace place;
        std::string folder;
    };
    const Case cases[] = {
        {"home", os::TrashPlace::Home, root + "/home/.local/share/Trash"},
        {"shared", os::TrashPlace::VolumeShared, root + "/shared/.Trash/" + uid},
        {"plain", os::TrashPlace::VolumeUser, root + "/plain/.Trash-" + uid},
        // A shared folder that is a link, or lacks the sticky bit, is not trusted.
        {"linked", os::TrashPlace::VolumeUser, root + "/linked/.Trash-" + uid},
        {"nosticky", os::TrashPlace::VolumeUser, root + "/nosticky/.Trash-" + uid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        const auto choice = os::ChooseTrash(root + "/" + c.volume + "/a.jpg", context);
        EXPECT_EQ(choice.place, c.place);
        EXPECT_EQ(choice.trashFolder, c.folder);
    }
    // The linked shared folder's target was never written to.
    EXPECT_NE(access((root + "/elsewhere/" + uid).c_str(), F_OK), 0);
    EXPECT_EQ(os::ChooseTrash(root + "/blocked/a.jpg", context).place, os::TrashPlace::None);
}

TEST_F(TrashVolumes, FilesKeepTheirContentsAndNamesStayUnique) {
    const std::string first = dir.Write("home/Photos/My Photo #1 é.jpg", "first");
    const std::string second = dir.Write("home/Other/My Photo #1 é.jpg", "second");
    const auto r1 = os::MoveToTrash(first, context);
    const auto r2 = os::MoveToTrash(second, context);
    ASSERT_TRUE(r1.ok) << r1.error;
    ASSERT_TRUE(r2.ok) << r2.error;
    const std::string trash = context.homeTrash;
    EXPECT_EQ(r1.trashedAs, trash + "/files/My Photo #1 é.jpg");
    EXPECT_EQ(r2.trashedAs, trash + "/files/My Photo #1 é.2.jpg");
    EXPECT_EQ(ReadText(r1.trashedAs), "first");
    EXPECT_EQ(ReadText(r2.trashedAs), "second");
    EXPECT_FALSE(os::FileExists(first));

    const std::string info1 = ReadText(trash + "/info/My Photo #1 é.jpg.trashinfo");
    const std::string info2 = ReadText(trash + "/info/My Photo #1 é.2.jpg.trashinfo");
    EXPECT_EQ(info1.rfind("[Trash Info]\n", 0), 0u);
    EXPECT_EQ(InfoField(info1, "Path"),
              os::PercentEncodePath(root) + "/home/Photos/My%20Photo%20%231%20%C3%A9.jpg");
    EXPECT_EQ(os::PercentDecode(InfoField(info2, "Path")), second);
    const std::string date = InfoField(info1, "DeletionDate");
    ASSERT_EQ(date.size(), 19u);
    EXPECT_EQ(date[10], 'T');
}

TEST_F(TrashVolumes, FoldersAndOtherVolumes) {
    const std::string uid = std::to_string(getuid());
    dir.Write("plain/album/a.jpg", "a");
    dir.Write("plain/album/sub/b.jpg", "b");
    const auto r = os::MoveToTrash(root + "/plain/album", context);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.trashedAs, root + "/plain/.Trash-" + uid + "/files/album");
    EXPECT_EQ(ReadText(r.trashedAs + "/sub/b.jpg"), "b");
    // A per-volume record names the path from the volume's top.
    EXPECT_EQ(InfoField(ReadText(root + "/plain/.Trash-" + uid + "/info/album.trashinfo"), "Path"), "album");

    dir.Write("shared/x/pic.png", "p");
    const auto s = os::MoveToTrash(root + "/shared/x/pic.png", context);
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(s.trashedAs, root + "/shared/.Trash/" + uid + "/files/pic.png");
    EXPECT_EQ(InfoField(ReadText(root + "/shared/.Trash/" + uid + "/info/pic.png.trashinfo"), "Path"),
              "x/pic.png");

    // No usable trash: the file stays where it is.
    const std::string kept = dir.Write("blocked/keep.jpg", "keep");
    const auto b = os::MoveToTrash(kept, context);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(ReadText(kept), "keep");
}

TEST_F(TrashVolumes, TakenNamesAreNeverReplaced) {
    const std::string trash = context.homeTrash;
    // A leftover file without a record, and a record without a file, both keep their names.
    dir.Write("home/.local/share/Trash/files/note.txt", "leftover");
    dir.Write("home/.local/share/Trash/info/note.2.txt.trashinfo", "[Trash Info]\n");
    const std::string f = dir.Write("home/note.txt", "mine");
    const auto r = os::MoveToTrash(f, context);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.trashedAs, trash + "/files/note.3.txt");
    EXPECT_EQ(ReadText(trash + "/files/note.txt"), "leftover");
    EXPECT_EQ(ReadText(r.trashedAs), "mine");
    EXPECT_FALSE(os::FileExists(trash + "/info/note.txt.trashinfo"));
    // A symbolic link goes as the link.
    const std::string link = root + "/home/link.lnk";
    ASSERT_EQ(symlink(r.trashedAs.c_str(), link.c_str()), 0);
    const auto l = os::MoveToTrash(link, context);
    ASSERT_TRUE(l.ok) << l.error;
    struct stat st {};
    ASSERT_EQ(lstat(l.trashedAs.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadText(r.trashedAs), "mine");
}

TEST(Trash, HomeTrashOfTheSession) {
    // The test main points XDG_DATA_HOME into the test's own root.
    TempDir dir;
    const std::string f = dir.Write("p.jpg", "bytes");
    const auto r = os::MoveToTrash(f);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(os::ParentOf(os::ParentOf(r.trashedAs)), std::string(getenv("XDG_DATA_HOME")) + "/Trash");
    EXPECT_EQ(ReadText(r.trashedAs), "bytes");
    EXPECT_FALSE(os::MoveToTrash(dir / "missing").ok);
}

}  // namespace
