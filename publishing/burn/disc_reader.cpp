// disc_reader.cpp — the disc's tree through libisoburn and its files through libisofs streams.
#include "publishing/burn/disc_reader.h"

#include "publishing/burn/burn_drive.h"
#include "publishing/burn/burn_libs.h"
#include "publishing/burn/media_info.h"

namespace publishing {

// Opens a written disc, loads its file tree through libisoburn and hands out single files as
// libisofs streams. TDiscReader::Open builds a reader around the open drive and the loaded image;
// OpenFile looks a path up in that image and wraps the node's stream in a TDiscFile. This
// destructor gives up the open state and the reference OpenFile took. The stream reads through the
// reader's drive, so a TDiscFile has to be gone before its reader.
TDiscFile::~TDiscFile() {
    iso_stream_close(stream_);
    iso_stream_unref(stream_);
}

int TDiscFile::Read(void* buffer, int count) {
    if (count <= 0) return 0;
    const int n = iso_stream_read(stream_, buffer, static_cast<std::size_t>(count));
    return n < 0 ? -1 : n;
}

TDiscReader::TDiscReader(std::unique_ptr<TBurnDrive> drive, Iso_Image* image)
    : drive_(std::move(drive)), image_(image) {}

TDiscReader::~TDiscReader() {
    // The image goes first: this body runs before the member drive_ is destroyed, and the image
    // reads through that drive.
    iso_image_unref(image_);
}

std::unique_ptr<TDiscReader> TDiscReader::Open(const std::string& address, HRESULT& status,
                                               std::string& error) {
    std::unique_ptr<TBurnDrive> drive = TBurnDrive::Open(address, true, status, error);
    if (!drive) return nullptr;
    const TMediaInfo media = drive->MediaInfo();
    if (!media.MediaPresent) {
        status = IMAPI_E_MEDIUM_NOTPRESENT;
        error = "There is no disc in the recorder.";
        return nullptr;
    }
    burn::isoburn_read_opts* ro = nullptr;
    if (burn::isoburn_ropt_new(&ro, 0) <= 0) {
        status = IMAPI_E_GENERIC;
        error = "No read options.";
        return nullptr;
    }
    burn::isoburn_ropt_set_extensions(ro, isoburn_ropt_noiso1999 | isoburn_ropt_noaaip | isoburn_ropt_noacl |
                                              isoburn_ropt_noea | isoburn_ropt_nomd5);
    // Drops messages left by earlier work, so the error text below carries those of this read.
    TakeBurnMessages();
    IsoImage* image = nullptr;
    const int r = burn::isoburn_read_image(drive->Drive(), ro, &image);
    // Freed before the result is looked at, so the failure path needs no release of its own.
    burn::isoburn_ropt_destroy(&ro, 0);
    if (r <= 0 || !image) {
        status = IMAPI_E_INVALIDIMAGE;
        error = "The files on the disc cannot be read. " + TakeBurnMessages();
        return nullptr;
    }
    status = S_OK;
    return std::unique_ptr<TDiscReader>(new TDiscReader(std::move(drive), image));
}

std::unique_ptr<TDiscFile> TDiscReader::OpenFile(const std::string& discPath, std::string& error) {
    error.clear();
    IsoNode* node = nullptr;
    // "Photos/a.jpg" becomes "/Photos/a.jpg"; an empty path becomes "/", which is a folder and
    // fails the file test below.
    const std::string path = discPath.empty() || discPath[0] != '/' ? "/" + discPath : discPath;
    if (iso_tree_path_to_node(image_, path.c_str(), &node) != 1 || !node || !ISO_NODE_IS_FILE(node)) {
        error = "The file \"" + path + "\" is not on the disc.";
        return nullptr;
    }
    IsoStream* stream = iso_file_get_stream(reinterpret_cast<IsoFile*>(node));
    if (!stream || iso_stream_open(stream) < 0) {
        error = "The file \"" + path + "\" cannot be read from the disc.";
        return nullptr;
    }
    // iso_file_get_stream only lends the node's stream; this reference is the one ~TDiscFile gives
    // back.
    iso_stream_ref(stream);
    return std::unique_ptr<TDiscFile>(
        new TDiscFile(stream, static_cast<std::int64_t>(iso_stream_get_size(stream))));
}

std::string TDiscReader::VolumeName() const {
    const char* id = iso_image_get_volume_id(image_);
    return id ? id : "";
}

}  // namespace publishing
