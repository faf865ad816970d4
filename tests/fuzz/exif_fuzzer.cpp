// exif_fuzzer.cpp — an EXIF block from a picture file: the camera texts of the thumbnail list, the
// full listing of the properties window and the orientation read of the loader.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/exif/exif_reader.h"
#include "platform/vcl/base/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> block(data, size);
    (void)formats::SummariseExifBlock(block);
    (void)formats::ExifDescribeAll(block);
    // The RAW class hands structures whose TIFF header is elsewhere than at 6.
    if (size > 8) {
        formats::TExifSummary summary;
        formats::MergeExifBlockTexts(block, data[0] % 16, summary);
    }
    TMemoryStream stream;
    stream.Write(data, static_cast<std::int32_t>(size));
    stream.SetPosition(0);
    std::vector<std::uint8_t> buffer;
    std::int32_t orientation = 0;
    (void)formats::ReadExifOrientation(stream, static_cast<std::int32_t>(size), buffer, orientation);
    return 0;
}
