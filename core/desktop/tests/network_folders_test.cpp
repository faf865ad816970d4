// network_folders_test.cpp — network mounts grouped by server into the three targets, the
// network drive caption, and the drive caption list.
#include "core/desktop/network_folders.h"

#include <gtest/gtest.h>

#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/menus.h"

namespace {

// Runs the network folder and drive caption code on fixed tables, so the results do not depend on
// the machine's own mounts. kMounts mixes the shares of two servers with local disks, and a
// pointer to it is passed where the table is needed. Lines joins a string list into one string, so
// one comparison covers content, order and number of entries.
os::MountEntry Mount(const std::string& point, const std::string& type, const std::string& source) {
    os::MountEntry m;
    m.mountPoint = point;
    m.fsType = type;
    m.source = source;
    return m;
}

// The two nas shares are not adjacent and photos stands before music, so both grouping and sorting
// show in the results. The ext4 and vfat entries must not turn up.
const std::vector<os::MountEntry> kMounts = {
    Mount("/", "ext4", "/dev/sda1"),
    Mount("/mnt/nas-photos", "cifs", "//nas/photos"),
    Mount("/mnt/archive", "nfs4", "Backup:/export/archive"),
    Mount("/mnt/nas-music", "cifs", "//nas/music"),
    Mount("/media/usb", "vfat", "/dev/sdb1"),
};

// The bar follows the last entry too, so an empty list differs from a list with one empty entry.
std::string Lines(const TStrings& list) {
    std::string s;
    for (int i = 0; i < list.Count(); ++i) s += list.Get(i) + "|";
    return s;
}

}  // namespace

TEST(NetworkFolders, AreGroupedByServerAndSortedIntoEveryTarget) {
    TStringList lines;
    std::vector<core::NetworkTreeRow> rows;
    TMenuItem menu(nullptr);
    auto* searching = new TMenuItem(nullptr);
    searching->SetCaption("Searching...");
    menu.Add(searching);
    int clicks = 0;
    // One call fills the menu, the rows and the lines. 57 comes back as the image index of a
    // server item, 12 as that of a folder item.
    core::FillNetworkFolders(
        57, 12, [&](TObject*) { ++clicks; }, &menu, &rows, &lines, {}, &kMounts);

    // Plain text order: "//nas" before "Backup".
    EXPECT_EQ(Lines(lines), "+//nas  (cifs)|-/mnt/nas-music|-/mnt/nas-photos|+Backup  (nfs4)|-/mnt/archive|");
    // Two server rows plus three folder rows.
    ASSERT_EQ(rows.size(), 5u);
    // Counts just "//nas", without the file system type behind it.
    EXPECT_EQ(rows[0].nameLength, 5);
    EXPECT_EQ(rows[1].level, 1);

    ASSERT_EQ(menu.Count(), 2);  // the first item is gone
    EXPECT_EQ(menu.Items(0)->Caption(), "//nas  (cifs)");
    EXPECT_EQ(menu.Items(0)->ImageIndex(), 57);
    ASSERT_EQ(menu.Items(0)->Count(), 2);
    // Index 1 is photos, because music sorts before it.
    TMenuItem* share = menu.Items(0)->Items(1);
    EXPECT_EQ(share->Caption(), "/mnt/nas-photos");
    EXPECT_EQ(share->Hint(), "Load the selected Network folder");
    EXPECT_EQ(share->ImageIndex(), 12);
    share->Click();
    EXPECT_EQ(clicks, 1);
}

TEST(NetworkFolders, NoneFoundAndAStoppedWalk) {
    const std::vector<os::MountEntry> local = {Mount("/", "ext4", "/dev/sda1")};
    TMenuItem menu(nullptr);
    auto* first = new TMenuItem(nullptr);
    menu.Add(first);
    // With local mounts alone, the menu ends up with one item that says so.
    core::FillNetworkFolders(57, 12, {}, &menu, nullptr, nullptr, {}, &local);
    ASSERT_EQ(menu.Count(), 1);
    EXPECT_EQ(menu.Items(0)->Caption(), "No Network folders found");

    TStringList lines;
    int calls = 0;
    // Null targets are skipped. Clearing cont ends the walk after one folder, and that folder is
    // photos, not music: the walk follows the table, and sorting comes later.
    core::FillNetworkFolders(
        -1, -1, {}, nullptr, nullptr, &lines,
        [&](const std::string&, bool& cont) {
            ++calls;
            cont = false;
        },
        &kMounts);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Lines(lines), "+//nas  (cifs)|-/mnt/nas-photos|");
}

TEST(NetworkFolders, ConnectedDriveCaptionNamesFolderAndServer) {
    std::string caption, remote;
    // The file lies two levels below the mount point, and the share and server names get capital
    // first letters.
    core::GetConnectedDriveCaption("/mnt/nas-photos/2024/a.jpg", caption, remote, &kMounts);
    EXPECT_EQ(caption, "Photos on Nas");
    EXPECT_EQ(remote, "//nas/photos");
    // Both strings still hold the previous answer, so this shows that they are cleared when the
    // path is on no network mount.
    core::GetConnectedDriveCaption("/home/user", caption, remote, &kMounts);
    EXPECT_EQ(caption, "");
    EXPECT_EQ(remote, "");
}

TEST(DriveCaptions, CarryTheKindAndTheDriveNumber) {
    std::vector<os::Drive> drives(4);
    drives[0].root = "/";
    drives[1].root = "/media/cdrom/";
    drives[1].kind = os::DriveKind::CDRom;
    drives[2].root = "/media/usb/";
    drives[2].kind = os::DriveKind::Removable;
    drives[3].kind = os::DriveKind::CDRom;  // no medium
    TStringList roots, captions;
    core::ListDriveCaptions(roots, captions, &drives);
    EXPECT_EQ(Lines(roots), "/|/media/cdrom/|/media/usb/|");
    EXPECT_EQ(Lines(captions), "Drive /|Drive /media/cdrom/ - CD-ROM|Drive /media/usb/ - removable|");
    // The tag is the drive's index in the vector passed in. The drive without a medium gets no
    // line.
    EXPECT_EQ(captions.Tags(1), 1);
    EXPECT_EQ(roots.Tags(2), 2);
}
