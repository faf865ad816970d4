// mounts.h — the mount table and the drive model: which mounted file system holds a
// path, what kind of drive it is (removable, CD, remote, RAM, fixed) and its caption.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os {

// One line of /proc/self/mountinfo, with the octal escapes (\040 …) decoded.
struct MountEntry {
    int id = 0;
    int parentId = 0;
    unsigned major = 0;
    unsigned minor = 0;
    std::string root;        // the part of the file system mounted here
    std::string mountPoint;  // without trailing "/" ("/" for the root)
    std::string options;
    std::string fsType;
    std::string source;
};

// Lines that do not have the mountinfo shape are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);
// The table of this process; empty when it cannot be read.
std::vector<MountEntry> ReadMountTable();
// The mount holding `path` (already made real or absolute by the caller): the longest
// mount point that is a whole-component prefix of it; of two mounts on one point the later
// (the one on top). nullptr when none does.
const MountEntry* FindMountHolding(const std::vector<MountEntry>& mounts, std::string_view path);

enum class DriveKind { Fixed, Removable, CDRom, Remote, RamDisk };

// Where the device facts are read; tests point both at a fake tree.
struct DeviceRoots {
    std::string sys = "/sys";
    std::string dev = "/dev";
};

// The block device behind a mount, as sysfs names it ("sdb1"), and its disk ("sdb"); empty
// for mounts without a block device.
struct BlockDevice {
    std::string name;
    std::string disk;
    bool removable = false;  // the disk's "removable" flag
};
BlockDevice BlockDeviceOf(const MountEntry& mount, const DeviceRoots& roots = {});

DriveKind ClassifyMount(const MountEntry& mount, const DeviceRoots& roots = {});
// The volume label when /dev/disk/by-label names this mount's device, else the name of the
// mount point ("/" for the root).
std::string DriveCaption(const MountEntry& mount, const DeviceRoots& roots = {});

// A drive as the drive lists show it.
struct Drive {
    std::string root;  // the mount point with a trailing "/"; empty for a device without a medium
    std::string caption;
    DriveKind kind = DriveKind::Fixed;
    std::string fsType;
    std::string device;  // the block device's name, when there is one
};
// The mounts a user browses (the kernel's own pseudo file systems and system folders left
// out), in table order, followed by the optical and removable devices that hold no mounted
// medium (root empty: such a drive is never ready).
std::vector<Drive> ListDrives(const std::vector<MountEntry>& mounts, const DeviceRoots& roots = {});
std::vector<Drive> ListDrives();

}  // namespace os
