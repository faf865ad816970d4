// drive_selection_test.cpp — showing a saved selection, scanning, reading it back, and the
// plain drive listings.
#include <gtest/gtest.h>

#include "browser/drives/drive_selection.h"

using namespace browser;

namespace {
// Checks the selection rules on plain data, without a window. Most tests start from the same three
// unchecked drive rows, load or scan, and compare the rows as a compact list of texts. The last
// one feeds a hand-made drive list to the two listings.
DriveSelection ThreeDrives() {
    DriveSelection s;
    s.SetDrives({"Drive /", "Drive /home/", "Drive /media/u/STICK/ - removable"},
                {"/", "/home/", "/media/u/STICK/"});
    return s;
}
// Drives come first as "x" or "." in row order, then the network paths, with "+" added to the
// checked ones.
std::vector<std::string> Checked(const DriveSelection& s) {
    std::vector<std::string> out;
    for (const auto& d : s.drives) out.push_back(d.checked ? "x" : ".");
    for (const auto& r : s.network) out.push_back(r.path + (r.checked ? "+" : ""));
    return out;
}
}  // namespace

TEST(DriveSelection, LoadChecksOnlyDrivesThatExist) {
    auto s = ThreeDrives();
    s.drives[0].checked = true;
    s.LoadSelection({"/home/", "/media/gone/", "/", "x"});
    // "/media/gone/" ends with "/" and so counts as a drive without a row, and "x" is too short
    // for a network folder; neither adds a row nor enables the network list.
    EXPECT_EQ(Checked(s), (std::vector<std::string>{"x", "x", "."}));
    EXPECT_FALSE(s.networkRowsEnabled);
    EXPECT_EQ(s.GetSelection(), (std::vector<std::string>{"/", "/home/"}));
}

TEST(DriveSelection, NetworkFolderShownCheckedBeforeAScan) {
    auto s = ThreeDrives();
    // Out of order and with a duplicate, to show that the rows come out sorted and each path once.
    s.LoadSelection({"/mnt/nas-b", "/mnt/nas-a", "/mnt/nas-b"});
    EXPECT_EQ(Checked(s), (std::vector<std::string>{".", ".", ".", "/mnt/nas-a+", "/mnt/nas-b+"}));
    EXPECT_TRUE(s.networkRowsEnabled);
    EXPECT_FALSE(s.allFoldersEnabled);
}

TEST(DriveSelection, ScanKeepsChecks) {
    auto s = ThreeDrives();
    s.LoadSelection({"/mnt/nas-b", "/mnt/old"});
    s.ScanNetwork({"/mnt/nas-c", "/mnt/nas-b", "/mnt/nas-a"});
    EXPECT_TRUE(s.allFoldersEnabled);
    // "/mnt/old" was checked but is not among the shares found, so its row disappears.
    EXPECT_EQ(Checked(s),
              (std::vector<std::string>{".", ".", ".", "/mnt/nas-a", "/mnt/nas-b+", "/mnt/nas-c"}));
    // The flag returns the unchecked rows too, without changing their checks.
    s.allFolders = true;
    EXPECT_EQ(s.GetSelection(), (std::vector<std::string>{"/mnt/nas-a", "/mnt/nas-b", "/mnt/nas-c"}));
}

TEST(DriveSelection, AllDrivesWithNothingChecked) {
    auto s = ThreeDrives();
    EXPECT_FALSE(s.CanAccept());
    s.allDrives = true;
    EXPECT_TRUE(s.CanAccept());
    EXPECT_EQ(s.GetSelection(), (std::vector<std::string>{"/", "/home/", "/media/u/STICK/"}));
}

TEST(DriveListings, FixedAndLocalDrives) {
    using K = os::DriveKind;
    // The removable drive with the empty root has an accepted kind, so only the root test keeps it
    // out of the local list.
    std::vector<os::Drive> drives = {
        {"/", "root", K::Fixed, "ext4", "sda1"},
        {"/media/u/STICK/", "STICK", K::Removable, "vfat", "sdb1"},
        {"/mnt/nas/", "nas", K::Remote, "cifs", ""},
        {"/media/cd/", "CD", K::CDRom, "iso9660", "sr0"},
        {"/run/user/1/", "run", K::RamDisk, "tmpfs", ""},
        {"", "empty", K::Removable, "", "sdc"},
        {"/data/", "data", K::Fixed, "xfs", "sda2"},
    };
    EXPECT_EQ(GetFixedDrives(drives), (std::vector<std::string>{"/", "/data/"}));
    EXPECT_EQ(GetLocalDrives(drives), (std::vector<std::string>{"/", "/media/u/STICK/", "/data/"}));
}
