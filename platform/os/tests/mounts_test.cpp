// mounts_test.cpp — mountinfo parsing, the mount holding a path, drive kinds and captions
// on a fake device tree, and the drive-ready probe against a mount that does not answer.
#include "platform/os/mounts.h"
#include "platform/os/drive_probe.h"
#include "tests/harness/fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using testing_support::TempDir;

const char kMountInfo[] =
    "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "40 27 8:17 / /media/user/MY\\040CARD rw,nosuid shared:5 - vfat /dev/sdb1 rw,uid=1000\n"
    "41 27 11:0 / /media/cd rw - iso9660 /dev/sr0 ro\n"
    "42 27 0:50 / /mnt/nas rw - nfs4 server:/export rw\n"
    "43 27 0:51 / /home/u/remote\\011tab rw - fuse.sshfs u@host:/ rw\n"
    "44 27 0:52 / /tmp rw - tmpfs tmpfs rw\n"
    "45 27 8:2 / /home rw - ext4 /dev/sda2 rw\n"
    "46 45 0:53 /sub /home/u/back\\134slash rw - cifs //srv/share rw\n"
    "47 27 0:54 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
    "48 27 0:20 / /proc rw - proc proc rw\n"
    "garbage line\n"
    "49 27 8:2 / /home rw - ext4 /dev/sda2 rw\n";

TEST(MountInfo, ParsesFieldsAndEscapes) {
    const auto mounts = os::ParseMountInfo(kMountInfo);
    ASSERT_EQ(mounts.size(), 11u);
    EXPECT_EQ(mounts[1].mountPoint, "/media/user/MY CARD");
    EXPECT_EQ(mounts[1].major, 8u);
    EXPECT_EQ(mounts[1].minor, 17u);
    EXPECT_EQ(mounts[1].fsType, "vfat");
    EXPECT_EQ(mounts[1].source, "/dev/sdb1");  // after the optional "shared:5" field
    EXPECT_EQ(mounts[4].mountPoint, "/home/u/remote\ttab");
    EXPECT_EQ(mounts[7].mountPoint, "/home/u/back\\slash");
    EXPECT_EQ(mounts[7].root, "/sub");
    EXPECT_EQ(mounts[0].mountPoint, "/");
}

TEST(MountInfo, MountHoldingAPath) {
    const auto mounts = os::ParseMountInfo(kMountInfo);
    struct Case {
        const char* path;
        const char* mountPoint;
    };
    const Case cases[] = {
        {"/media/user/MY CARD/DCIM/a.jpg", "/media/user/MY CARD"},
        {"/media/user/MY CARDS/a.jpg", "/"},  // a prefix of a name is not the mount
        {"/home/u/back\\slash/x", "/home/u/back\\slash"},
        {"/home/u/photo.jpg", "/home"},
        {"/usr/bin", "/"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const os::MountEntry* m = os::FindMountHolding(mounts, c.path);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->mountPoint, c.mountPoint);
    }
    // Of two mounts on one point the one on top (listed later) holds the path.
    EXPECT_EQ(os::FindMountHolding(mounts, "/home/x")->id, 49);
    EXPECT_EQ(os::FindMountHolding({}, "/x"), nullptr);
}

// A fake /sys and /dev: sdb is a removable card reader with partition sdb1 labelled
// "MY CARD", sda a fixed disk, sr0 an optical drive, sdc a removable drive without medium.
class FakeDevices : public ::testing::Test {
protected:
    void SetUp() override {
        roots.sys = dir / "sys";
        roots.dev = dir / "dev";
        AddDisk("sdb", "1", "8:16");
        AddPartition("sdb", "sdb1", "8:17");
        AddDisk("sda", "0", "8:0");
        AddPartition("sda", "sda2", "8:2");
        AddDisk("sr0", "1", "11:0");
        AddDisk("sdc", "1", "8:32");
        dir.MakeDir("dev/disk/by-label");
        dir.Write("dev/sdb1", "");
        dir.Write("dev/sda2", "");
        Link("../../sdb1", "dev/disk/by-label/MY\\x20CARD");
        Link("../../sda2", "dev/disk/by-label/home");
    }
    void Link(const std::string& to, const std::string& at) {
        ASSERT_EQ(symlink(to.c_str(), (dir / at).c_str()), 0);
    }
    void AddDisk(const std::string& name, const std::string& removable, const std::string& dev) {
        dir.Write("sys/devices/" + name + "/removable", removable + "\n");
        dir.MakeDir("sys/block");
        dir.MakeDir("sys/dev/block");
        Link("../devices/" + name, "sys/block/" + name);
        Link("../../devices/" + name, "sys/dev/block/" + dev);
    }
    void AddPartition(const std::string& disk, const std::string& name, const std::string& dev) {
        dir.Write("sys/devices/" + disk + "/" + name + "/partition", "1\n");
        Link("../../devices/" + disk + "/" + name, "sys/dev/block/" + dev);
    }
    TempDir dir;
    os::DeviceRoots roots;
};

TEST_F(FakeDevices, KindsAndCaptions) {
    const auto mounts = os::ParseMountInfo(kMountInfo);
    struct Case {
        const char* mountPoint;
        os::DriveKind kind;
        const char* caption;
    };
    const Case cases[] = {
        {"/", os::DriveKind::Fixed, "/"},
        {"/media/user/MY CARD", os::DriveKind::Removable, "MY CARD"},
        {"/media/cd", os::DriveKind::CDRom, "cd"},
        {"/mnt/nas", os::DriveKind::Remote, "nas"},
        {"/home/u/remote\ttab", os::DriveKind::Remote, "remote\ttab"},
        {"/tmp", os::DriveKind::RamDisk, "tmp"},
        {"/home/u/back\\slash", os::DriveKind::Remote, "back\\slash"},
        {"/run/user/1000/gvfs", os::DriveKind::Remote, "gvfs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mountPoint);
        const auto it =
            std::find_if(mounts.begin(), mounts.end(), [&](auto& m) { return m.mountPoint == c.mountPoint; });
        ASSERT_NE(it, mounts.end());
        EXPECT_EQ(os::ClassifyMount(*it, roots), c.kind);
        EXPECT_EQ(os::DriveCaption(*it, roots), c.caption);
    }
    // The label of a device is its caption; an sr device is a CD whatever its file system.
    os::MountEntry home{1, 0, 8, 2, "/", "/home", "rw", "ext4", "/dev/sda2"};
    EXPECT_EQ(os::DriveCaption(home, roots), "home");
    EXPECT_EQ(os::ClassifyMount(home, roots), os::DriveKind::Fixed);
    os::MountEntry udfless{1, 0, 11, 0, "/", "/media/disc", "ro", "vfat", "/dev/sr0"};
    EXPECT_EQ(os::ClassifyMount(udfless, roots), os::DriveKind::CDRom);
}

TEST_F(FakeDevices, DriveListLeavesOutSystemMountsAndAddsEmptyDrives) {
    const auto drives = os::ListDrives(os::ParseMountInfo(kMountInfo), roots);
    std::vector<std::string> rootsSeen;
    for (const auto& d : drives) rootsSeen.push_back(d.root.empty() ? "<" + d.device + ">" : d.root);
    EXPECT_EQ(rootsSeen,
              (std::vector<std::string>{"/", "/media/user/MY CARD/", "/media/cd/", "/mnt/nas/",
                                        "/home/u/remote\ttab/", "/tmp/", "/home/", "/home/u/back\\slash/",
                                        "/run/user/1000/gvfs/", "/home/", "<sdc>"}));
    EXPECT_EQ(drives.back().kind, os::DriveKind::Removable);
}

// A stand-in for statvfs that hangs until the test lets it go.
struct StuckMount {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> calls{0};
    void Release() {
        std::lock_guard lock(mutex);
        release = true;
        released.notify_all();
    }
};

TEST(DriveProbe, MountThatDoesNotAnswerIsNotReadyInTime) {
    auto stuck = std::make_shared<StuckMount>();
    os::DriveProbe probe(
        [stuck](const std::string&, os::DiskSpace& space) {
            ++stuck->calls;
            std::unique_lock lock(stuck->mutex);
            stuck->released.wait(lock, [&] { return stuck->release; });
            space.total = 1000;
            return true;
        },
        std::chrono::milliseconds(300));
    // A bound far above the limit: the test guards against a hang, it does not time the probe.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(probe.IsReady("/"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Asking again while the first query still hangs starts no new one and answers at once.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(probe.IsReady("/"));
    EXPECT_EQ(stuck->calls.load(), 1);
    stuck->Release();
    // Once it answers, the mount is ready again.
    for (int i = 0; i < 200 && !probe.IsReady("/"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto space = probe.Query("/");
    ASSERT_TRUE(space.has_value());
    EXPECT_EQ(space->total, 1000u);
}

TEST(DriveProbe, RealFileSystemAnswers) {
    TempDir dir;
    os::DriveProbe probe;
    const auto space = probe.Query(dir.Path());
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(space->total, 0u);
    EXPECT_LE(space->available, space->total);
    os::DriveProbe failing([](const std::string&, os::DiskSpace&) { return false; });
    EXPECT_FALSE(failing.IsReady(dir.Path()));
}

TEST(DriveProbe, PathNotYetThereLeavesItsDriveReady) {
    TempDir dir;
    os::DriveProbe probe;
    // Asked first for a name that does not exist, then for a real one on the same drive.
    EXPECT_TRUE(probe.IsReady(dir / "not/there/yet.jpg"));
    EXPECT_TRUE(probe.IsReady(dir.Path()));
}

}  // namespace
