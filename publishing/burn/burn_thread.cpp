// burn_thread.cpp — one burn through libisoburn: growing the disc by a session (or writing the
// first one on a blank disc), with the progress posted to the burner's owner.
#include "publishing/burn/burn_thread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/vcl/base/unique_fd.h"
#include "publishing/burn/burn_drive.h"
#include "publishing/burn/burn_libs.h"
#include "publishing/burn/xp_burn.h"
#include "publishing/disc/disc_image.h"

namespace publishing {

namespace {

constexpr long long kBlock = 2048;
constexpr const char* kNewDiscName = "Tolvaro";
// Room for the file system's own records beside the files: directories, path tables, volume
// descriptors.
constexpr long long kImageOverhead = 600 * 1024;

// A failure with its code, ending the burn.
struct BurnFailure {
    HRESULT code;
    std::string text;
};

struct ImageRef {
    IsoImage* image = nullptr;
    ~ImageRef() {
        if (image) iso_image_unref(image);
    }
};

struct ReadOptions {
    burn::isoburn_read_opts* opts = nullptr;
    ~ReadOptions() {
        if (opts) burn::isoburn_ropt_destroy(&opts, 0);
    }
};

struct ImageOptions {
    burn::isoburn_imgen_opts* opts = nullptr;
    ~ImageOptions() {
        if (opts) burn::isoburn_igopt_destroy(&opts, 0);
    }
};

struct WriteJob {
    burn::burn_write_opts* opts = nullptr;
    burn::burn_disc* disc = nullptr;
    ~WriteJob() {
        if (opts) burn::burn_write_opts_free(opts);
        if (disc) burn::burn_disc_free(disc);
    }
};

// The size a source takes on the disc; a source that cannot be read ends the burn.
long long CheckedSourceSize(const TBurnFileLine& line) {
    struct stat st {};
    const UniqueFd fd(::open(line.source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        throw BurnFailure{IMAPI_E_FILEACCESS,
                          "File: " + line.source + " cannot be read to be burned to the CD/DVD."};
    }
    return (static_cast<long long>(st.st_size) + kBlock - 1) / kBlock * kBlock;
}

// A source that vanished or changed while the disc was written.
std::string SourceNowUnreadable(const std::vector<TBurnFileLine>& files) {
    for (const TBurnFileLine& line : files) {
        try {
            CheckedSourceSize(line);
        } catch (const BurnFailure&) {
            return line.source;
        }
    }
    return {};
}

void ReadDiscImage(burn::burn_drive* drive, ImageRef& image) {
    ReadOptions ro;
    if (burn::isoburn_ropt_new(&ro.opts, 0) <= 0) throw BurnFailure{IMAPI_E_GENERIC, "No read options."};
    // Read what the disc holds (the default would pretend a blank disc); the times and names as
    // written, without access lists, attributes or checksums.
    burn::isoburn_ropt_set_extensions(ro.opts, isoburn_ropt_noiso1999 | isoburn_ropt_noaaip |
                                                   isoburn_ropt_noacl | isoburn_ropt_noea |
                                                   isoburn_ropt_nomd5);
    if (burn::isoburn_read_image(drive, ro.opts, &image.image) <= 0 || !image.image)
        throw BurnFailure{IMAPI_E_GENERIC, "The files on the disc could not be read. " + TakeBurnMessages()};
}

void MakeImageOptions(ImageOptions& io) {
    if (burn::isoburn_igopt_new(&io.opts, 0) <= 0) throw BurnFailure{IMAPI_E_GENERIC, "No image options."};
    burn::isoburn_igopt_set_level(io.opts, 3);
    burn::isoburn_igopt_set_extensions(io.opts, isoburn_igopt_rockridge | isoburn_igopt_joliet);
    burn::isoburn_igopt_set_relaxed(io.opts, isoburn_igopt_joliet_longer_paths |
                                                 isoburn_igopt_joliet_long_names |
                                                 isoburn_igopt_joliet_utf16 | isoburn_igopt_no_j_force_dots);
    // The options keep the pointer until the image is written: the name must outlive this call.
    // libisoburn only reads it.
    static const char kOutCharset[] = "UTF-8";
    burn::isoburn_igopt_set_out_charset(io.opts, const_cast<char*>(kOutCharset));
}

bool IsClosing(burn::burn_drive_status s) {
    return s == burn::BURN_DRIVE_CLOSING_TRACK || s == burn::BURN_DRIVE_CLOSING_SESSION ||
           s == burn::BURN_DRIVE_WRITING_LEADOUT || s == burn::BURN_DRIVE_CLOSING_SESSION;
}

}  // namespace

int EstimatedSeconds(long long bytes, int speed) {
    const double perSecond = speed > 0 ? speed * 176.4 * 1024 : 10.0 * 1024 * 1024;
    const long long seconds = static_cast<long long>(bytes / perSecond + 0.999);
    return seconds < 1 ? 1 : static_cast<int>(seconds > 1000000 ? 1000000 : seconds);
}

HRESULT TBurnThread::Execute(TXPBurn& burner, const TBurnJob& job, std::string& error) {
    error.clear();
    try {
        if (burner.Seams().beforeBurn) {
            const HRESULT faked = burner.Seams().beforeBurn();
            if (faked != S_OK) throw BurnFailure{faked, HResultText(faked)};
        }
        HRESULT status = S_OK;
        std::unique_ptr<TBurnDrive> drive = TBurnDrive::Open(job.address, true, status, error);
        if (!drive) throw BurnFailure{status, error};
        const TMediaInfo media = drive->MediaInfo();
        if (!media.MediaPresent)
            throw BurnFailure{IMAPI_E_MEDIUM_NOTPRESENT, "There is no disc in the recorder."};
        if (!media.Writable)
            throw BurnFailure{IMAPI_E_GENERIC, "The disc in the recorder cannot be written."};

        long long bytes = kImageOverhead;
        for (const TBurnFileLine& line : job.files) bytes += CheckedSourceSize(line) + kBlock;
        if (bytes > media.FreeBytes)
            throw BurnFailure{IMAPI_E_DISCFULL, "The files need " + std::to_string(bytes / 1024) +
                                                    " KB and the disc has " +
                                                    std::to_string(media.FreeBytes / 1024) + " KB free."};

        ImageRef image;
        ReadDiscImage(drive->Drive(), image);
        std::unique_ptr<TStorage> tree = BuildStorageTree(job.files);
        const int total = CountTreeFiles(*tree);
        burner.PostEvent(WM_BURN_ADD_PROGRESS, 0, total);
        std::string placeError;
        const bool placed = AddTreeOverDiscImage(
            image.image, *tree,
            [&](int done) { burner.PostEvent(WM_BURN_ADD_PROGRESS, static_cast<WPARAM>(done), total); },
            placeError);
        if (!placed) throw BurnFailure{IMAPI_E_FILEACCESS, placeError};
        if (!job.volumeName.empty())
            iso_image_set_volume_id(image.image, job.volumeName.c_str());
        else if (media.Blank)
            iso_image_set_volume_id(image.image, kNewDiscName);
        if (burner.Cancel()) throw BurnFailure{IMAPI_E_USERABORT, "The burn was cancelled."};

        const int seconds = EstimatedSeconds(bytes, job.maxWriteSpeed);
        burner.PostEvent(WM_BURN_PREPARING, static_cast<WPARAM>(seconds));
        ImageOptions io;
        MakeImageOptions(io);
        TakeBurnMessages();
        WriteJob write;
        if (burn::isoburn_prepare_disc(drive->Drive(), &write.disc, io.opts) <= 0)
            throw BurnFailure{IMAPI_E_GENERIC, "The disc image could not be prepared. " + TakeBurnMessages()};
        write.opts = burn::burn_write_opts_new(drive->Drive());
        burn::burn_write_opts_set_simulate(write.opts, job.simulate ? 1 : 0);
        burn::burn_write_opts_set_underrun_proof(write.opts, 1);
        // A disc with sessions of its own stays open for further ones; a disc that is overwritten in
        // place (a file, a DVD+RW) grows by libisoburn's emulation instead.
        if (burn::isoburn_needs_emulation(drive->Drive()) == 0)
            burn::burn_write_opts_set_multi(write.opts, 1);
        std::array<char, BURN_REASONS_LEN> reasons{};
        if (burn::burn_precheck_write(write.opts, write.disc, reasons.data(), 1) <= 0) {
            burn::isoburn_cancel_prepared_write(drive->Drive(), nullptr, 0);
            throw BurnFailure{IMAPI_E_GENERIC, std::string("The disc cannot be written: ") + reasons.data()};
        }

        burn::isoburn_disc_write(write.opts, write.disc);
        burn::burn_progress progress{};
        bool cancelled = false, closingPosted = false;
        int lastSector = -1;
        burn::burn_drive_status s;
        while ((s = burn::burn_drive_get_status(drive->Drive(), &progress)) == burn::BURN_DRIVE_SPAWNING)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        while ((s = burn::burn_drive_get_status(drive->Drive(), &progress)) != burn::BURN_DRIVE_IDLE) {
            if (burner.Cancel() && !cancelled) {
                cancelled = true;
                // The image's producer is called off, which ends the write with an error. (The
                // drive's own cancel stays set in libburn's drive record and would cut the next
                // write in this process short.)
                burn::isoburn_cancel_prepared_write(drive->Drive(), nullptr, 0);
            }
            if (s == burn::BURN_DRIVE_WRITING && progress.sectors > 0 && progress.sector != lastSector) {
                lastSector = progress.sector;
                burner.PostEvent(WM_BURN_BLOCK_PROGRESS, static_cast<WPARAM>(progress.sector),
                                 progress.sectors);
            } else if (IsClosing(s) && !closingPosted) {
                closingPosted = true;
                burner.PostEvent(WM_BURN_CLOSING,
                                 static_cast<WPARAM>(EstimatedSeconds(0, job.maxWriteSpeed)));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        cancelled = cancelled || burner.Cancel();
        const bool wroteWell = burn::isoburn_drive_wrote_well(drive->Drive()) == 1;
        // The image's producer ends with the write; a write that stopped early leaves it to be
        // called off, so the recorder is clean for the next piece of work.
        if (!wroteWell && !cancelled) burn::isoburn_cancel_prepared_write(drive->Drive(), nullptr, 0);
        burn::isoburn_sync_after_write(drive->Drive(), nullptr, 0);
        const int sectors = burn::burn_disc_get_sectors(write.disc);
        if (wroteWell && sectors > 0 && lastSector != sectors)
            burner.PostEvent(WM_BURN_BLOCK_PROGRESS, static_cast<WPARAM>(sectors), sectors);
        bool roomRanOut = false;
        const std::string problems = TakeBurnMessages(&roomRanOut);
        if (cancelled) throw BurnFailure{IMAPI_E_USERABORT, "The burn was cancelled."};
        if (const std::string gone = SourceNowUnreadable(job.files); !gone.empty())
            throw BurnFailure{IMAPI_E_FILEACCESS,
                              "File: " + gone + " could not be read while it was burned."};
        if (!wroteWell) {
            if (roomRanOut || drive->MediaInfo().FreeBytes < bytes)
                throw BurnFailure{IMAPI_E_DISCFULL, "The disc is full. " + problems};
            throw BurnFailure{IMAPI_E_GENERIC, "The disc was not written. " + problems};
        }
        if (!closingPosted)
            burner.PostEvent(WM_BURN_CLOSING, static_cast<WPARAM>(EstimatedSeconds(0, job.maxWriteSpeed)));
        if (burn::isoburn_activate_session(drive->Drive()) <= 0)
            throw BurnFailure{IMAPI_E_GENERIC, "The disc session could not be closed. " + TakeBurnMessages()};
        if (job.ejectAfterBurn) drive->EjectOnRelease();
        return S_OK;
    } catch (const BurnFailure& f) {
        error = f.text;
        return f.code;
    } catch (const std::exception& e) {
        // A fault of the work itself still ends the burn, with its text.
        error = e.what();
        return IMAPI_E_GENERIC;
    }
}

}  // namespace publishing
