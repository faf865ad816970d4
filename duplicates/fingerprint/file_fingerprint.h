// file_fingerprint.h — making the fingerprint of a picture file (header first, then a reduced
// picture of about 200 pixels, then 8 x 8 pixels), with the pixel limit and the time guard of a
// search; and the fingerprint entry that the notes database keeps for every fingerprinted file,
// when it is written and when a stored one may be taken instead of decoding the picture again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/engine/notes_database.h"
#include "duplicates/fingerprint/image_fingerprint.h"

class TBitmap;

namespace duplicates {

inline constexpr std::int64_t kInitialPixelLimit = 67108864;    // 64 x 1,024 x 1,024
inline constexpr std::int64_t kScaledLoadPixelLimit = 2097152;  // smaller JPEGs take the scaled load
inline constexpr int kReducedPictureSize = 200;
inline constexpr std::uint32_t kSlowFingerprintMs = 45000;
inline constexpr const char* kFingerprintCategory = "[FingerPrint]";

// A picture's size and date as its header gives them.
struct TPictureHead {
    std::int32_t Width = 0, Height = 0;  // 0 when unknown
    std::int32_t Date = -1;              // local DOS date/time of the last write; -1 missing
};

// A reduced picture: a 24-bit bitmap, the picture's own size, and (scaled load) its EXIF date text.
struct TReducedPicture {
    std::unique_ptr<TBitmap> Bitmap;
    std::int32_t Width = 0, Height = 0;
    std::string ExifDate;
};

// Where the pictures come from. Every slot has a default (DirectFingerprintSources); tests put in
// their own clock.
struct TFingerprintSources {
    std::function<TPictureHead(const std::string& file)> ReadHeader;
    // The picture fitted into a cell of width x height (pictures that are not JPEG, and large ones).
    std::function<bool(const std::string& file, int width, int height, TReducedPicture& out)> RenderCell;
    // A JPEG fitted into size x size, with its EXIF date.
    std::function<bool(const std::string& file, int size, TReducedPicture& out)> LoadScaled;
    // Milliseconds of the system tick counter.
    std::function<std::uint32_t()> Ticks;
};
// The header through the picture-header scan; pictures decoded through the picture loader (a JPEG
// at the DCT scale that still covers the cell) and fitted with the high-quality scaler.
TFingerprintSources DirectFingerprintSources();

// What one search keeps while it fingerprints files.
struct TFingerprintRun {
    std::int64_t PixelLimit = kInitialPixelLimit;
    std::vector<std::string> TooLarge;   // "too large to process"
    std::vector<std::string> NotLoaded;  // "could not be loaded"
};

struct TFileFingerprint {
    bool Made = false;  // false: the file went to one of the run's lists
    TFingerPrint Fingerprint;
    std::int32_t Width = 0, Height = 0;
    std::string ExifDate;
};

// Steps 1 to 4 of making a fingerprint: the header's size against the pixel limit, the reduced
// load, the 8 x 8 reduction, and the time guard that lowers the limit after a picture that took
// more than 45 seconds.
TFileFingerprint MakeFingerprintFromFile(const std::string& file, TFingerprintRun& run,
                                         const TFingerprintSources& sources);

// Fills the fingerprint entry of a record: resolution (0 for a side of 4 or less), the file's date,
// size and quick signature, the valid byte, the fingerprint and its flag bit.
void FillFingerprintEntry(database::TNotesRecord& record, const std::string& file,
                          const TFileFingerprint& made);

// The stored entry when it can stand for the file: read ok, live, the file's date and size as
// stored, both sides non-zero, the valid byte set, and (appearance search, not the exact-copies
// one) the quick signature unchanged.
bool ReuseStoredFingerprint(database::TNotesDatabase& db, const std::string& file, bool checkSignature,
                            TFileFingerprint& out);
// The same with the file's present DOS date and size already known (a search reads them anyway).
bool ReuseStoredFingerprint(database::TNotesDatabase& db, const std::string& file, bool checkSignature,
                            std::int32_t fileDate, std::int64_t fileSize, TFileFingerprint& out);

enum class TFingerprintStore {
    Stored,
    NotStored,  // the database refused it (full, damaged record, unreadable record): used unstored
};
// Writes the entry into the file's record. Only a file without a record gets a new one (category
// "[FingerPrint]" and a date taken); a record that could not be read, or is damaged, is never
// replaced: the fingerprint then serves the search unstored.
TFingerprintStore StoreFingerprint(database::TNotesDatabase& db, const std::string& file,
                                   const TFileFingerprint& made);

}  // namespace duplicates
