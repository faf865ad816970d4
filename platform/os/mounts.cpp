// mounts.cpp — mountinfo parsing, the mount holding a path, drive kinds and captions.
#include "platform/os/mounts.h"

#include "platform/os/path_tools.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <sstream>

namespace os {

namespace {

// mountinfo writes space, tab, newline and backslash as \ooo.
std::string DecodeOctal(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The bound keeps all three digits inside the field, so an escape cut short at the end is
        // copied as it stands. A first digit of at most 3 keeps the value within one byte: "\040"
        // gives 0*64 + 4*8 + 0 = 32, a space, and "\377" gives 255.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                // Three digits are skipped here and the loop's own step passes the backslash, so a
                // decoded backslash is not read again as the start of another escape.
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// udev names labels with unsafe bytes as \xNN.
std::string DecodeUdevName(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Both hex digits must lie inside the name and be valid, else the backslash is copied like
        // any other byte. "\x2f" gives 2*16 + 15 = 47, a "/".
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const int hi = HexDigitValue(name[i + 2]), lo = HexDigitValue(name[i + 3]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 3;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

// Runs of spaces count as one separator, so no field is ever empty. The fields are views into
// `line` and are valid only while its text lives.
std::vector<std::string_view> SplitSpaces(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Nine digits at most: 999999999 fits both unsigned and int, so the sum cannot overflow and
// ParseMountInfo can cast the ids. On a bad character `value` is left holding the digits read so
// far.
bool ParseUnsigned(std::string_view text, unsigned& value) {
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

std::string ReadFirstLine(const std::string& path) {
    std::string text;
    // An unreadable file and an empty one both give an empty string. sysfs attributes report a
    // size of one page, commonly 4096 bytes, however short their text is, and ReadWholeFile
    // refuses a reported size above the limit, so a lower limit would turn them away.
    if (!ReadWholeFile(path, text, 4096)) return {};
    const auto nl = text.find('\n');
    return nl == std::string::npos ? text : text.substr(0, nl);
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

bool IsRemoteType(std::string_view type) {
    if (IsOneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "ncpfs", "afs", "ceph", "glusterfs",
                       "9p", "davfs", "lustre", "gfs2", "ocfs2"}))
        return true;
    // FUSE mounts name their helper after a dot, as in "fuse.sshfs", which leaves "sshfs" to look
    // up. "fuseblk" fails this prefix test and is later classified by its block device. A type
    // shorter than five characters is no problem, as substr stops at the end.
    if (type.substr(0, 5) != "fuse.") return false;
    const std::string_view sub = type.substr(5);
    return IsOneOf(sub, {"sshfs", "rclone", "s3fs", "gvfsd-fuse", "gvfs-fuse-daemon", "davfs", "curlftpfs",
                         "glusterfs", "gcsfuse", "goofys", "smbnetfs", "onedriver", "google-drive-ocamlfuse",
                         "httpdirfs", "ceph-fuse", "nfs"});
}

// ListDrives drops these types wherever they are mounted. tmpfs and ramfs are not among them, so
// such a mount is still listed, as a RAM disk, unless its mount point is a system folder.
bool IsPseudoType(std::string_view type) {
    return IsOneOf(type, {"proc",       "sysfs",     "devtmpfs", "devpts",   "cgroup",      "cgroup2",
                          "securityfs", "pstore",    "bpf",      "tracefs",  "debugfs",     "configfs",
                          "fusectl",    "hugetlbfs", "mqueue",   "autofs",   "binfmt_misc", "efivarfs",
                          "rpc_pipefs", "nsfs",      "squashfs", "selinuxfs"});
}

bool StartsWithFolder(std::string_view path, std::string_view folder) {
    // The root needs its own case: the byte after its "/" is the first letter of a name, so the
    // component test below would reject every path but "/" itself.
    if (folder == "/") return !path.empty() && path[0] == '/';
    // The match must end at a component border: "/media/usb" holds "/media/usb/a" but not
    // "/media/usb2". The last byte is read only when the path is longer than the folder.
    return path.size() >= folder.size() && path.substr(0, folder.size()) == folder &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// System folders that are never drives of their own for the user.
bool IsSystemMountPoint(std::string_view mp) {
    // The two exceptions must come before the loop, where "/run" would otherwise cover them and
    // hide media mounted for the user and the gvfs folders.
    if (StartsWithFolder(mp, "/run/media")) return false;
    if (StartsWithFolder(mp, "/run/user") && mp.find("/gvfs") != std::string_view::npos) return false;
    for (std::string_view sys : {"/proc", "/sys", "/dev", "/run", "/snap", "/etc", "/var/lib/docker"})
        if (StartsWithFolder(mp, sys)) return true;
    return false;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountEntry> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        const auto fields = SplitSpaces(text.substr(pos, nl - pos));
        // Moved on before any `continue`, so a skipped line cannot stall the loop. A last line
        // without a newline sets this past the end of the text.
        pos = nl + 1;
        // id parent major:minor root mount-point options [optional…] - type source super-options
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        // The number of optional fields varies, so type and source are found from the "-". At
        // least six fields before it and two after it make fields[0] to fields[5] and dash[1] and
        // dash[2] valid below.
        if (fields.size() < 9 || dash == fields.end() || dash - fields.begin() < 6 || fields.end() - dash < 3)
            continue;
        MountEntry m;
        unsigned id = 0, parent = 0;
        const auto colon = fields[2].find(':');
        if (!ParseUnsigned(fields[0], id) || !ParseUnsigned(fields[1], parent) ||
            colon == std::string_view::npos || !ParseUnsigned(fields[2].substr(0, colon), m.major) ||
            !ParseUnsigned(fields[2].substr(colon + 1), m.minor))
            continue;
        m.id = static_cast<int>(id);
        m.parentId = static_cast<int>(parent);
        // Decoding waits until the line has been split: a space in a folder name arrives as "\040"
        // and would otherwise break the field in two.
        m.root = DecodeOctal(fields[3]);
        m.mountPoint = WithoutSlash(DecodeOctal(fields[4]));
        m.options = std::string(fields[5]);
        m.fsType = DecodeOctal(dash[1]);
        m.source = DecodeOctal(dash[2]);
        // Every entry handed out therefore has an absolute mount point, which the prefix tests in
        // StartsWithFolder count on.
        if (m.mountPoint.empty() || m.mountPoint[0] != '/') continue;
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<MountEntry> ReadMountTable() {
    // /proc files report a size of 0, so they are read in a loop rather than by size.
    std::FILE* f = std::fopen("/proc/self/mountinfo", "re");
    if (!f) return {};
    std::string text;
    // The size is checked before each append, so reading stops once the text has reached 64 << 20
    // = 67108864 bytes, and it can pass that by less than one buffer.
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (64u << 20)) text.append(buf, n);
    std::fclose(f);
    return ParseMountInfo(text);
}

// The result points into `mounts`, so it is valid only while that vector lives and is not changed.
const MountEntry* FindMountHolding(const std::vector<MountEntry>& mounts, std::string_view path) {
    const MountEntry* best = nullptr;
    for (const auto& m : mounts) {
        if (!StartsWithFolder(path, m.mountPoint)) continue;
        // Two mount points of equal length that both hold the path must be the same folder, so
        // ">=" only ever replaces a mount by a later one on the same point.
        if (!best || m.mountPoint.size() >= best->mountPoint.size()) best = &m;
    }
    return best;
}

BlockDevice BlockDeviceOf(const MountEntry& mount, const DeviceRoots& roots) {
    BlockDevice d;
    const std::string link =
        roots.sys + "/dev/block/" + std::to_string(mount.major) + ":" + std::to_string(mount.minor);
    struct stat st {};
    // Major 0 marks file systems without a block device number of their own, such as tmpfs, NFS
    // and btrfs. They skip sysfs and can only get a name from a "/dev/" source below.
    if (mount.major != 0 && ::lstat(link.c_str(), &st) == 0) {
        const std::string real = RealPathOf(link);
        d.name = NameOf(real);
        struct stat part {};
        // sysfs gives a partition's folder a "partition" file and nests it in its disk's folder.
        // For 8:17 the link may lead to ".../block/sdb/sdb1", so the name is "sdb1" and the disk
        // "sdb"; the "removable" flag is read from the disk's folder.
        const bool isPartition = ::stat((real + "/partition").c_str(), &part) == 0;
        const std::string diskDir = isPartition ? ParentOf(real) : real;
        d.disk = NameOf(diskDir);
        d.removable = ReadFirstLine(diskDir + "/removable") == "1";
        return d;
    }
    // No sysfs entry: a plain device path still tells optical drives apart.
    if (mount.source.rfind("/dev/", 0) == 0) {
        d.name = NameOf(mount.source);
        d.disk = d.name;
    }
    return d;
}

DriveKind ClassifyMount(const MountEntry& mount, const DeviceRoots& roots) {
    // The file system type decides first, so remote, disc and RAM mounts are settled without
    // reading sysfs.
    if (IsRemoteType(mount.fsType)) return DriveKind::Remote;
    if (mount.fsType == "iso9660" || mount.fsType == "udf") return DriveKind::CDRom;
    if (mount.fsType == "tmpfs" || mount.fsType == "ramfs") return DriveKind::RamDisk;
    const BlockDevice dev = BlockDeviceOf(mount, roots);
    // Optical drives usually carry the removable flag too, so the name has to be tested before it
    // or a disc with another file system would become Removable.
    if (dev.disk.rfind("sr", 0) == 0) return DriveKind::CDRom;
    if (dev.disk.rfind("zram", 0) == 0) return DriveKind::RamDisk;
    if (dev.removable) return DriveKind::Removable;
    return DriveKind::Fixed;
}

std::string DriveCaption(const MountEntry& mount, const DeviceRoots& roots) {
    const BlockDevice dev = BlockDeviceOf(mount, roots);
    if (!dev.name.empty()) {
        const std::string folder = roots.dev + "/disk/by-label";
        if (DIR* dir = ::opendir(folder.c_str())) {
            std::string label;
            while (dirent* e = ::readdir(dir)) {
                const std::string name = e->d_name;
                if (name == "." || name == "..") continue;
                // The entries are links from a label to its device: "My\x20Disk" leading to
                // /dev/sdb1 matches the name "sdb1" and gives the caption "My Disk". With no
                // match, or no such folder, the mount point's name is used.
                if (NameOf(RealPathOf(folder + "/" + name)) == dev.name) {
                    label = DecodeUdevName(name);
                    break;
                }
            }
            ::closedir(dir);
            if (!label.empty()) return label;
        }
    }
    // NameOf gives an empty string for "/", so the root is named by hand.
    return mount.mountPoint == "/" ? "/" : NameOf(mount.mountPoint);
}

std::vector<Drive> ListDrives(const std::vector<MountEntry>& mounts, const DeviceRoots& roots) {
    std::vector<Drive> out;
    std::set<std::string> disksWithMedia;
    for (const auto& m : mounts) {
        if (IsPseudoType(m.fsType) || IsSystemMountPoint(m.mountPoint)) continue;
        Drive d;
        d.root = WithSlash(m.mountPoint);
        d.kind = ClassifyMount(m, roots);
        d.caption = DriveCaption(m, roots);
        d.fsType = m.fsType;
        const BlockDevice dev = BlockDeviceOf(m, roots);
        d.device = dev.name;
        // The whole disk is noted, not the partition, because /sys/block lists disks: a mounted
        // "sdb1" keeps "sdb" from being added again below.
        if (!dev.disk.empty()) disksWithMedia.insert(dev.disk);
        out.push_back(std::move(d));
    }
    // Optical and removable drives that are present but hold no mounted medium.
    if (DIR* dir = ::opendir((roots.sys + "/block").c_str())) {
        std::vector<std::string> names;
        while (dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
        ::closedir(dir);
        // readdir promises no order, so sorting keeps the list the same from call to call.
        std::sort(names.begin(), names.end());
        for (const auto& name : names) {
            if (name.empty() || name[0] == '.' || disksWithMedia.count(name)) continue;
            const bool optical = name.rfind("sr", 0) == 0;
            const bool removable = ReadFirstLine(roots.sys + "/block/" + name + "/removable") == "1";
            // A fixed disk with nothing mounted is left out. For the others `root` and `fsType`
            // stay empty, which is how a caller tells a drive without a mounted medium.
            if (!optical && !removable) continue;
            Drive d;
            d.kind = optical ? DriveKind::CDRom : DriveKind::Removable;
            d.caption = name;
            d.device = name;
            out.push_back(std::move(d));
        }
    }
    return out;
}

std::vector<Drive> ListDrives() {
    return ListDrives(ReadMountTable());
}

}  // namespace os
