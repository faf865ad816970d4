// disc_image.h — the data disc made from a storage tree: an ISO 9660 image (level 3, so files
// over 4 GiB span several extents) with Joliet names for Windows readers and Rock Ridge names for
// Linux readers, written by libisofs. A folder of the tree is a directory of the image, a file a
// node that reads its source only while the image is produced.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "publishing/disc/burn_storage.h"

struct Iso_Image;
struct burn_source;

namespace publishing {

struct TDiscImageResult {
    bool ok = false;
    bool cancelled = false;  // the progress callback asked to stop
    std::string error;       // what went wrong, for the user; empty when ok
};

// Called while an image is produced with the bytes done and the image's size; false cancels.
using TDiscImageProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Called after each file of a tree was placed into an image, with the number placed so far.
using TTreeFileAdded = std::function<void(int filesDone)>;

// Places `root` into `image`, an image read from a disc that already holds files (or an empty one),
// for a new session over it: a file of the tree replaces the disc's file of the same name, a
// folder of the tree is merged into the disc's folder of the same name. False with `error` when a
// file or folder cannot be placed.
bool AddTreeOverDiscImage(Iso_Image* image, const IBurnStorage& root, const TTreeFileAdded& fileAdded,
                          std::string& error);

// The number of files in `root` and all its sub-storages.
int CountTreeFiles(const IBurnStorage& root);

class TDiscImage {
public:
    // The image of `root` named `volumeName` (the Joliet and the ISO volume id). Nullptr, with
    // `error` set, when a file or folder cannot be placed (two entries of one name in a folder,
    // a source that vanished since the tree was made).
    static std::unique_ptr<TDiscImage> Create(const IBurnStorage& root, const std::string& volumeName,
                                              std::string& error);
    ~TDiscImage();
    TDiscImage(const TDiscImage&) = delete;
    TDiscImage& operator=(const TDiscImage&) = delete;

    const std::string& VolumeName() const { return volumeName_; }

    // Produces the whole image into `path`. The file is replaced only when the image is complete
    // and every source was read in full; otherwise the old file stays as it was. Blocks of zeros
    // are left as holes where the file system allows.
    TDiscImageResult WriteToFile(const std::string& path, const TDiscImageProgress& progress = {});

    // A source of the image's bytes for the recorder (libburn reads it). The caller owns it and
    // frees it with FreeBurnSource. Nullptr, with `error` set, when libisofs refuses.
    burn_source* CreateBurnSource(std::string& error);
    static void FreeBurnSource(burn_source* source);

    // After a recorder has read a burn source to its end: the problems libisofs met on the way
    // (a source that could not be read in full); empty when the image is sound.
    static std::string TakeImageProblems();

private:
    TDiscImage(Iso_Image* image, std::string volumeName);

    Iso_Image* image_;
    std::string volumeName_;
};

}  // namespace publishing
