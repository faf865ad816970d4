// disc_image.cpp — the ISO image of a storage tree, through libisofs.
#include "publishing/disc/disc_image.h"

// The burn source's layout comes with libisofs here; the recorder's code has it from libburn.
#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/vcl/base/atomic_file.h"

namespace publishing {

namespace {

constexpr int kBlock = 2048;
constexpr int kChunk = 32 * kBlock;

// libisofs is set up once per process; its names come as UTF-8 whatever the locale says, and its
// problems are queued for TakeImageProblems instead of being printed.
bool InitIsoLibrary(std::string& error) {
    static std::once_flag once;
    static int status = 0;
    std::call_once(once, [] {
        status = iso_init_with_flag(1);  // bit 0: leave the process locale alone
        if (status < 0) return;
        char utf8[] = "UTF-8";
        iso_set_local_charset(utf8, 0);
        char queue[] = "SORRY", print[] = "NEVER", id[] = "";
        iso_set_msgs_severities(queue, print, id);
    });
    if (status < 0) {
        error = std::string("The disc image library could not start: ") + iso_error_to_msg(status);
        return false;
    }
    return true;
}

std::string IsoErrorText(int code) {
    const char* text = iso_error_to_msg(code);
    return text ? text : "unknown error";
}

struct WriteOptionsDeleter {
    void operator()(IsoWriteOpts* o) const { iso_write_opts_free(o); }
};
using WriteOptions = std::unique_ptr<IsoWriteOpts, WriteOptionsDeleter>;

// Level 3, Joliet (names of up to 103 UTF-16 units, so a picture's comment file keeps the name
// of its 64-character picture plus ".TXT"; paths past 240 units are kept rather than dropped) and
// Rock Ridge; the disc's files and folders readable by everyone, their times kept.
WriteOptions MakeWriteOptions(std::string& error) {
    IsoWriteOpts* raw = nullptr;
    const int r = iso_write_opts_new(&raw, 0);
    if (r < 0) {
        error = "The disc image options could not be made: " + IsoErrorText(r);
        return nullptr;
    }
    WriteOptions opts(raw);
    iso_write_opts_set_iso_level(raw, 3);
    iso_write_opts_set_rockridge(raw, 1);
    iso_write_opts_set_joliet(raw, 1);
    iso_write_opts_set_joliet_long_names(raw, 1);
    iso_write_opts_set_joliet_longer_paths(raw, 1);
    iso_write_opts_set_joliet_utf16(raw, 1);
    iso_write_opts_set_omit_version_numbers(raw, 2);  // Joliet names as they are, without ";1"
    iso_write_opts_set_relaxed_vol_atts(raw, 1);      // the volume name as typed, not upper-cased
    iso_write_opts_set_replace_mode(raw, 1, 1, 1, 1);
    return opts;
}

std::string JoinDiscPath(const std::string& folder, const std::string& name) {
    return folder + name + "/";
}

// How a tree is placed: into a new image (two entries of one name in a folder are an error) or
// over an image read from a disc (a file of the tree replaces the disc's file of that name, a
// folder of the tree goes into the disc's folder of that name).
struct PlaceMode {
    bool overDisc = false;
    const TTreeFileAdded* fileAdded = nullptr;
    int filesDone = 0;
};

// The entry of `name` in `dir` that a new entry may take the place of: nullptr when there is none.
IsoNode* ExistingNode(IsoDir* dir, const std::string& name) {
    IsoNode* node = nullptr;
    return iso_dir_get_node(dir, name.c_str(), &node) == 1 ? node : nullptr;
}

// Places the files and sub-folders of `storage` into `dir`; false with `error` on the first that
// cannot be placed.
bool AddStorage(IsoImage* image, IsoDir* dir, const IBurnStorage& storage, const std::string& discFolder,
                PlaceMode& mode, std::string& error) {
    for (int i = 0; i < storage.FileCount(); ++i) {
        const std::string& name = storage.FileName(i);
        if (mode.overDisc) {
            if (IsoNode* old = ExistingNode(dir, name); old && !ISO_NODE_IS_DIR(old)) iso_node_remove(old);
        }
        IsoNode* added = nullptr;
        const int r = iso_tree_add_new_node(image, dir, name.c_str(), storage.FileSource(i).c_str(), &added);
        if (r == static_cast<int>(ISO_NODE_NAME_NOT_UNIQUE)) {
            error = "Two entries are named \"" + name + "\" in the disc folder \"" + discFolder + "\".";
            return false;
        }
        if (r < 0) {
            error =
                "The file \"" + storage.FileSource(i) + "\" cannot be put on the disc: " + IsoErrorText(r);
            return false;
        }
        // The file keeps its source's permission bits, readable by all: a disc is read by whoever
        // has it, and a file private to its owner here (a cache or a download) is not on another
        // computer.
        if (added) iso_node_set_permissions(added, iso_node_get_permissions(added) | 0444);
        ++mode.filesDone;
        if (mode.fileAdded && *mode.fileAdded) (*mode.fileAdded)(mode.filesDone);
    }
    for (int i = 0; i < storage.SubStorageCount(); ++i) {
        const IBurnStorage& sub = storage.GetSubStorage(i);
        IsoDir* subDir = nullptr;
        IsoNode* old = mode.overDisc ? ExistingNode(dir, sub.Name()) : nullptr;
        int r = 1;
        if (old && ISO_NODE_IS_DIR(old))
            subDir = reinterpret_cast<IsoDir*>(old);
        else
            r = iso_tree_add_new_dir(dir, sub.Name().c_str(), &subDir);
        if (r == static_cast<int>(ISO_NODE_NAME_NOT_UNIQUE)) {
            error = "Two entries are named \"" + sub.Name() + "\" in the disc folder \"" + discFolder + "\".";
            return false;
        }
        if (r < 0) {
            error = "The folder \"" + discFolder + sub.Name() +
                    "\" cannot be put on the disc: " + IsoErrorText(r);
            return false;
        }
        if (!AddStorage(image, subDir, sub, JoinDiscPath(discFolder, sub.Name()), mode, error)) return false;
    }
    return true;
}

// A linked source goes on the disc as the file it leads to; the sources' own access lists and
// extended attributes stay on the computer.
void PrepareImageForSources(IsoImage* image) {
    iso_tree_set_follow_symlinks(image, 1);
    iso_image_set_ignore_aclea(image, 3);
}

struct BurnSourceDeleter {
    void operator()(burn_source* s) const { TDiscImage::FreeBurnSource(s); }
};

// Writes `bytes` at the descriptor's position, skipping (as a hole) each all-zero block.
void WriteSparse(int fd, const unsigned char* bytes, std::size_t size) {
    static const std::array<unsigned char, kBlock> kZeros{};
    std::size_t at = 0;
    while (at < size) {
        const std::size_t n = std::min<std::size_t>(kBlock, size - at);
        if (n == kBlock && std::memcmp(bytes + at, kZeros.data(), kBlock) == 0) {
            if (::lseek(fd, kBlock, SEEK_CUR) < 0) WriteAllToFd(fd, bytes + at, n);
        } else {
            WriteAllToFd(fd, bytes + at, n);
        }
        at += n;
    }
}

struct ImageWriteFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

TDiscImage::TDiscImage(Iso_Image* image, std::string volumeName)
    : image_(image), volumeName_(std::move(volumeName)) {}

TDiscImage::~TDiscImage() {
    iso_image_unref(image_);
}

std::unique_ptr<TDiscImage> TDiscImage::Create(const IBurnStorage& root, const std::string& volumeName,
                                               std::string& error) {
    error.clear();
    if (!InitIsoLibrary(error)) return nullptr;
    IsoImage* image = nullptr;
    const int r = iso_image_new(volumeName.c_str(), &image);
    if (r < 0) {
        error = "The disc image could not be made: " + IsoErrorText(r);
        return nullptr;
    }
    std::unique_ptr<TDiscImage> disc(new TDiscImage(image, volumeName));
    PrepareImageForSources(image);
    PlaceMode mode;
    if (!AddStorage(image, iso_image_get_root(image), root, "/", mode, error)) return nullptr;
    return disc;
}

bool AddTreeOverDiscImage(Iso_Image* image, const IBurnStorage& root, const TTreeFileAdded& fileAdded,
                          std::string& error) {
    error.clear();
    if (!InitIsoLibrary(error)) return false;
    PrepareImageForSources(image);
    PlaceMode mode;
    mode.overDisc = true;
    mode.fileAdded = &fileAdded;
    return AddStorage(image, iso_image_get_root(image), root, "/", mode, error);
}

int CountTreeFiles(const IBurnStorage& root) {
    int count = root.FileCount();
    for (int i = 0; i < root.SubStorageCount(); ++i) count += CountTreeFiles(root.GetSubStorage(i));
    return count;
}

burn_source* TDiscImage::CreateBurnSource(std::string& error) {
    error.clear();
    WriteOptions opts = MakeWriteOptions(error);
    if (!opts) return nullptr;
    burn_source* source = nullptr;
    const int r = iso_image_create_burn_source(image_, opts.get(), &source);
    if (r < 0) {
        error = "The disc image could not be started: " + IsoErrorText(r);
        return nullptr;
    }
    return source;
}

void TDiscImage::FreeBurnSource(burn_source* source) {
    if (!source) return;
    if (--source->refcount > 0) return;
    if (source->free_data) source->free_data(source);
    std::free(source);
}

std::string TDiscImage::TakeImageProblems() {
    std::string problems;
    std::vector<char> text(ISO_MSGS_MESSAGE_LEN + 1);
    std::array<char, 81> severity{};
    int code = 0, imageId = 0;
    char minimum[] = "SORRY";
    while (iso_obtain_msgs(minimum, &code, &imageId, text.data(), severity.data()) == 1) {
        if (!problems.empty()) problems += "\n";
        problems += text.data();
    }
    return problems;
}

TDiscImageResult TDiscImage::WriteToFile(const std::string& path, const TDiscImageProgress& progress) {
    TDiscImageResult result;
    TakeImageProblems();  // what earlier images left behind
    std::unique_ptr<burn_source, BurnSourceDeleter> source(CreateBurnSource(result.error));
    if (!source) return result;
    const std::int64_t total = source->get_size(source.get());
    bool finished = false;
    ReplaceOptions replace;
    replace.newFileMode = 0644;
    try {
        ReplaceFileAtomically(
            path,
            [&](int fd) {
                std::vector<unsigned char> buffer(kChunk);
                std::int64_t done = 0;
                // A read asking for more than is left answers nothing at all, so each asks for at
                // most what remains of the image.
                while (done < total) {
                    const int want = static_cast<int>(std::min<std::int64_t>(kChunk, total - done));
                    const int n = source->read_xt(source.get(), buffer.data(), want);
                    if (n < 0)
                        throw ImageWriteFailure("The disc image could not be produced. " +
                                                TakeImageProblems());
                    if (n == 0) throw ImageWriteFailure("The disc image ended before its size.");
                    WriteSparse(fd, buffer.data(), static_cast<std::size_t>(n));
                    done += n;
                    if (progress && !progress(done, total)) {
                        result.cancelled = true;
                        throw ImageWriteFailure("The disc image was cancelled.");
                    }
                }
                finished = true;
                // Holes at the end still count to the file's size.
                if (::ftruncate(fd, static_cast<off_t>(done)) != 0)
                    throw ImageWriteFailure("The disc image could not be written: " + SystemErrorText(errno));
                // libisofs fills what it could not read with zeros and goes on; such an image is
                // not the user's files.
                const std::string problems = TakeImageProblems();
                if (!problems.empty()) throw ImageWriteFailure("The disc image was not written: " + problems);
            },
            replace);
        result.ok = true;
    } catch (const ImageWriteFailure& e) {
        result.error = e.what();
    } catch (const std::exception& e) {
        // The replace's own failures (no room, no right to write there) become the result's text.
        result.error = "The disc image could not be written to \"" + path + "\": " + e.what();
    }
    if (!finished && source->cancel) source->cancel(source.get());
    return result;
}

}  // namespace publishing
