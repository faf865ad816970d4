// file_fingerprint.cpp — fingerprints of files, and their entry in the notes database.
#include "duplicates/fingerprint/file_fingerprint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "browser/items/header_scan.h"
#include "core/base/drive_guard.h"
#include "core/base/size_fitting.h"
#include "core/base/text_helpers.h"
#include "core/services/file_kinds.h"
#include "database/records/batch_records.h"
#include "database/tools/quick_signature.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/jpeg/jpeg_scale.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace duplicates {

namespace {

// Fits `source` into a new 24-bit bitmap of the box with the high-quality scaler.
std::unique_ptr<TBitmap> FitInto(TBitmap& source, int boxW, int boxH) {
    // The bitmap gets the fitted size, not the box size, so it has no borders: 400 x 200 in a box
    // of 100 x 100 becomes 100 x 50.
    std::uint32_t fw = 0, fh = 0;
    core::FitSizeKeepAspect(std::uint32_t(source.Width()), std::uint32_t(source.Height()),
                            std::uint32_t(boxW), std::uint32_t(boxH), fw, fh);
    auto out = std::make_unique<TBitmap>(int(fw), int(fh), pf24bit);
    // Any result but 0 is a failed draw; the null then makes LoadReduced answer false.
    if (formats::SmoothDrawPicture(true, false, nullptr, source, &out->Canvas(),
                                   TRect(0, 0, int(fw), int(fh)), formats::kDrawSmoothAlways) != 0)
        return nullptr;
    return out;
}

// The one reduced load of both roads. Any failure of the decoder is "not loaded".
bool LoadReduced(const std::string& file, int boxW, int boxH, TReducedPicture& out) {
    try {
        if (core::IsJpegFileName(file)) {
            formats::TJPEGImage jpeg;
            {
                // The inner block closes the file as soon as the data is read, before the
                // decoding.
                TFileStream stream(file, fmOpenRead);
                jpeg.LoadFromStream(stream);
            }
            // Taken before the scale is set, because the caller needs the size of the full picture
            // and not of the reduced one.
            const std::int32_t w = jpeg.Width(), h = jpeg.Height();
            if (w <= 0 || h <= 0) return false;
            std::uint32_t fw = 0, fh = 0;
            core::FitSizeKeepAspect(std::uint32_t(w), std::uint32_t(h), std::uint32_t(boxW),
                                    std::uint32_t(boxH), fw, fh);
            // Must come before GetBitmap, so that a large photo is decoded at a reduced size that
            // still covers the fitted one.
            jpeg.SetScale(formats::JpegScaleCovering(w, h, fw, fh));
            TBitmap* decoded = jpeg.GetBitmap();
            if (!decoded || decoded->Empty()) return false;
            // Upright, as the header scan reports the size.
            const bool turned = jpeg.SwapsWidthHeight() && jpeg.ApplyExifOrientation();
            std::string name;
            jpeg.ExifDateTime(name, out.ExifDate);
            // A 4000 x 3000 photo stored on its side is reported as 3000 x 4000.
            out.Width = turned ? h : w;
            out.Height = turned ? w : h;
            // Asks for the bitmap again instead of using the earlier pointer, so that the turned
            // picture is the one fitted.
            out.Bitmap = FitInto(*jpeg.GetBitmap(), boxW, boxH);
        } else {
            // Other formats are loaded at full size and leave ExifDate untouched.
            TPicture picture;
            picture.LoadFromFile(file);
            if (picture.Width() <= 0 || picture.Height() <= 0) return false;
            out.Width = picture.Width();
            out.Height = picture.Height();
            out.Bitmap = FitInto(picture.Bitmap(), boxW, boxH);
        }
    } catch (...) {
        // A damaged or unreadable picture: the caller lists it among the files not loaded.
        out.Bitmap.reset();
        return false;
    }
    // The sizes in out may already be set when the answer is false; they count only after true.
    return out.Bitmap != nullptr && !out.Bitmap->Empty();
}

// The record holds 32 bits, so 3,000,000,000 bytes are stored as 2,147,483,647. The comparison in
// ReuseStoredFingerprint must clamp the same way, or files this large would never match their
// entry.
std::int32_t StoredSize(std::int64_t size) {
    return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(size);
}

std::int32_t FileSizeOf(const std::string& file) {
    return StoredSize(core::GetFileSizeByName(file));
}

// Gives -1200 as 1200 and 3 as 0. ReuseStoredFingerprint refuses a record with a side of 0, so a
// picture this small is fingerprinted anew each time.
std::int32_t StoredSide(std::int32_t side) {
    const std::int32_t a = std::abs(side);
    return a <= 4 ? 0 : a;
}

}  // namespace

TFingerprintSources DirectFingerprintSources() {
    TFingerprintSources s;
    s.ReadHeader = [](const std::string& file) {
        browser::TclvFileData record;
        browser::ScanPictureHeader(file, record);
        TPictureHead head;
        // 0 stands for "size unknown": such a picture passes the pixel limit, and its size is
        // taken from the decoded picture later.
        head.Width = std::max(record.Info.Width, 0);
        head.Height = std::max(record.Info.Height, 0);
        head.Date = record.Info.FileDate;
        return head;
    };
    s.RenderCell = [](const std::string& file, int width, int height, TReducedPicture& out) {
        return LoadReduced(file, width, height, out);
    };
    // Same loader as RenderCell with a square box, so both roads give the same picture for the
    // same box.
    s.LoadScaled = [](const std::string& file, int size, TReducedPicture& out) {
        return LoadReduced(file, size, size, out);
    };
    s.Ticks = [] { return GetTickCount(); };
    return s;
}

// Goes from the header to a reduced picture, then to 8 x 8 cells and the fingerprint read from
// them. A file that fails is put on exactly one of the run's lists, TooLarge or NotLoaded, and
// comes back with Made false. A source that is not set counts as a failed load, an unknown header
// or no time spent.
TFileFingerprint MakeFingerprintFromFile(const std::string& file, TFingerprintRun& run,
                                         const TFingerprintSources& sources) {
    TFileFingerprint made;
    const std::uint32_t start = sources.Ticks ? sources.Ticks() : 0;
    const TPictureHead head = sources.ReadHeader ? sources.ReadHeader(file) : TPictureHead{};
    std::int32_t w = head.Width, h = head.Height;
    // Multiplied in 64 bits: 50000 x 50000 is 2,500,000,000 and would overflow 32.
    const std::int64_t pixels = std::int64_t(w) * h;
    // The limit can fall during the run, so a size that was accepted early may be refused later
    // on.
    if (pixels > run.PixelLimit) {
        run.TooLarge.push_back(file);
        return made;
    }
    TReducedPicture reduced;
    bool failed = false;
    // Only JPEGs whose header size is below the scaled-load limit take the second road. Here the
    // header's size is kept, unless one side is unknown.
    if (!core::IsJpegFileName(file) || pixels >= kScaledLoadPixelLimit) {
        failed = !(sources.RenderCell &&
                   sources.RenderCell(file, kReducedPictureSize, kReducedPictureSize, reduced));
        if (!failed && (w == 0 || h == 0)) {
            w = reduced.Width;
            h = reduced.Height;
        }
    } else {
        // The decoder's size replaces the header's on this road, and only here is the Exif date
        // passed on; for other files StoreFingerprint falls back on the file date.
        failed = !(sources.LoadScaled && sources.LoadScaled(file, kReducedPictureSize, reduced));
        if (!failed) {
            w = reduced.Width;
            h = reduced.Height;
            made.ExifDate = reduced.ExifDate;
        }
    }
    if (!failed && reduced.Bitmap && reduced.Bitmap->Width() > 0) {
        // The whole picture is drawn into the square whatever its shape, so pictures of different
        // proportions still give comparable cells.
        TBitmap cells(8, 8, pf24bit);
        if (formats::SmoothDrawPicture(true, false, nullptr, *reduced.Bitmap, &cells.Canvas(),
                                       TRect(0, 0, 8, 8), formats::kDrawSmoothAlways) != 0)
            failed = true;
        else
            ReadFingerprintFromBitmap(cells, made.Fingerprint);
    } else {
        ClearFingerprint(made.Fingerprint);
        failed = true;
    }
    // A tick count that went backwards counts as no time.
    const std::uint32_t now = sources.Ticks ? sources.Ticks() : 0;
    const std::uint32_t elapsed = now >= start ? now - start : 0;
    // Only a successful load may lower the limit, and tiny sizes are left out because they would
    // push it down to almost nothing.
    if (elapsed > kSlowFingerprintMs && w > 4 && h > 4 && !failed) {
        // A slow 5000 x 4000 picture has 20,000,000 pixels and lowers the limit to 16,000,000, so
        // the next one of that size is skipped. The limit never rises again.
        const auto lowered = static_cast<std::int64_t>(std::nearbyint(double(w) * double(h) * 0.8));
        if (lowered < run.PixelLimit) run.PixelLimit = lowered;
    }
    if (failed) {
        run.NotLoaded.push_back(file);
        return made;
    }
    // Set last, so every earlier return leaves Made false, which StoreFingerprint relies on.
    made.Made = true;
    made.Width = w;
    made.Height = h;
    return made;
}

// Writes the date, size, signature and valid mark that ReuseStoredFingerprint checks later; both
// must get these values in the same way, or stored entries would never be reused.
void FillFingerprintEntry(database::TNotesRecord& record, const std::string& file,
                          const TFileFingerprint& made) {
    std::int32_t less1 = 0, less2 = 0;
    record.SetResX(StoredSide(made.Width));
    record.SetResY(StoredSide(made.Height));
    record.SetFileModifiedDate(core::FileAge(file));
    record.SetFingerPrintFileSize(FileSizeOf(file));
    record.SetFingerPrintSignature(database::ComputeQuickFileSignature(file, 0, less1, less2));
    record.SetFingerPrintValid(1);
    database::SetNotesFingerprint(record, made.Fingerprint);
    // Added to the flags already there, so what the record says about its other contents is kept.
    record.SetFlags(record.Flags() | database::kNotesHasFingerprint);
}

// Reads date and size from the disk; the other overload is for a caller that already has them.
bool ReuseStoredFingerprint(database::TNotesDatabase& db, const std::string& file, bool checkSignature,
                            TFileFingerprint& out) {
    return ReuseStoredFingerprint(db, file, checkSignature, core::FileAge(file),
                                  core::GetFileSizeByName(file), out);
}

// The cheap comparisons come first and the signature, which has to read the file, last. A false
// answer leaves out untouched.
bool ReuseStoredFingerprint(database::TNotesDatabase& db, const std::string& file, bool checkSignature,
                            std::int32_t fileDate, std::int64_t fileSize, TFileFingerprint& out) {
    database::TNotesRecord record;
    std::string folder, errorText;
    std::uint16_t result = database::kNotesFailed;
    database::MakeNotesKey(folder, record, file);
    database::ReadNotesRecord(db, record, folder, errorText, result);
    if (result != database::kNotesOk || !(record.Flags() & database::kNotesLive)) return false;
    if (record.FileModifiedDate() != fileDate || record.FingerPrintFileSize() != StoredSize(fileSize))
        return false;
    if (record.ResX() == 0 || record.ResY() == 0 || record.FingerPrintValid() != 1) return false;
    // Catches a file whose content changed while its date and size stayed the same.
    if (checkSignature) {
        std::int32_t less1 = 0, less2 = 0;
        if (database::ComputeQuickFileSignature(file, 0, less1, less2) != record.FingerPrintSignature())
            return false;
    }
    // ExifDate is not filled here: a reused fingerprint carries only the cells and the size.
    out.Made = true;
    database::GetNotesFingerprint(record, out.Fingerprint);
    out.Width = record.ResX();
    out.Height = record.ResY();
    return true;
}

// An existing record keeps its category and date and only gets the fingerprint fields; a file
// without one gets a new record. NotStored does not make the fingerprint itself unusable.
TFingerprintStore StoreFingerprint(database::TNotesDatabase& db, const std::string& file,
                                   const TFileFingerprint& made) {
    if (!made.Made || !db.Open) return TFingerprintStore::NotStored;
    database::TNotesRecord record;
    std::string folder, errorText;
    std::uint16_t result = database::kNotesFailed;
    database::MakeNotesKey(folder, record, file);
    database::ReadNotesRecord(db, record, folder, errorText, result);
    if (result == database::kNotesCorrupted) return TFingerprintStore::NotStored;
    if (result != database::kNotesOk) {
        // "Not found" only when the index has no entry for the key: a record that is there but
        // cannot be read must not be replaced by an empty one.
        database::TNotesRecord probe;
        // The probe has its own record and key, so the check does not disturb the ones used for
        // writing.
        std::string probeFolder, probeText;
        std::uint16_t exists = database::kNotesFailed;
        database::MakeNotesKey(probeFolder, probe, file);
        database::NotesRecordExists(db, probe, probeFolder, probeText, exists);
        if (exists == database::kNotesOk) return TFingerprintStore::NotStored;
        // Drops whatever the failed read left behind; the key is then built again for the emptied
        // record.
        database::ClearNotesRecord(record);
        database::MakeNotesKey(folder, record, file);
        record.SetCategory(kFingerprintCategory);
        std::string date = core::TrimSpaces(made.ExifDate);
        if (date.empty()) {
            const std::int32_t dosDate = core::FileAge(file);
            // FileAge answers -1 when the file cannot be found; the date then stays empty.
            if (dosDate != -1) date = core::DosDateToIsoText(dosDate);
        }
        // Ten characters hold a date such as 2008-01-10; the time of day is cut off.
        record.SetDatePhotoTaken(database::NormalizeDateTaken(date).substr(0, 10));
    }
    FillFingerprintEntry(record, file, made);
    std::uint16_t written = database::kNotesFailed;
    database::WriteNotesRecord(db, record, folder, database::kNotesHasFingerprint, false, 0, 0, written,
                               errorText);
    // A full database (4) leaves the file unstored; the search goes on with the fingerprint.
    return written == database::kNotesOk ? TFingerprintStore::Stored : TFingerprintStore::NotStored;
}

}  // namespace duplicates
