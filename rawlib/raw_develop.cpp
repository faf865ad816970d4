// raw_develop.cpp — the full decode of libTolvaro.so: LibRaw unpacks the sensor data once
// and processes it to linear 16-bit pixels; the tone work goes to the caller's sink (a
// histogram and a white level unless automatic brightness is off, then the 16-bit to 8-bit
// curve, which the library applies while it turns the picture into the caller's rows; without
// a Curve slot LibRaw's own gamma curve is used). The sink's development hook may then ask for
// another development from the same unpacked data, as often as it likes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "rawlib/raw_decoder.h"
#include "rawlib/raw_session.h"

namespace rawlib::detail {

namespace {

void ReportRows(Session& s, int row, int rows) {
    if (!s.sink || !s.sink->Progress || rows <= 0) return;
    s.Call([&] {
        s.sink->Progress(TOLVARO_RAW_STAGE_RUNNING, kProgressTotal, 90 + row * 10 / rows, s.sink->Host,
                         "Writing picture");
    });
}

std::int32_t WriteWithSinkCurve(Session& s, const TRawDecodeSettings& settings, std::uint8_t** rows,
                                int outWidth, int outHeight, int rowLimit, int colLimit) {
    auto& d = s.raw->imgdata;
    TRawImageSink* sink = s.sink;
    const int iw = d.sizes.iwidth, ih = d.sizes.iheight, flip = d.sizes.flip;
    const int colors = d.idata.colors;
    // The sink learns only whether the picture is turned a quarter (flip 5 stands for it).
    const int sinkFlip = (flip & 4) ? 5 : 0;
    float white = TOLVARO_RAW_HISTOGRAM_BINS - 1;
    if (!settings.NoAutoBrightness && sink->Histogram && sink->WhiteLevel) {
        std::vector<std::int32_t> histogram(TOLVARO_RAW_HISTOGRAM_BINS * TOLVARO_RAW_HISTOGRAM_CHANNELS, 0);
        TRawPixel* image = d.image;
        std::uint16_t bin = 0;
        const bool ok = s.Call([&] {
            sink->Histogram(sink, histogram.data(), nullptr, sinkFlip, outWidth, outHeight, colors,
                            settings.WhiteLevelMode, &image, nullptr);
            bin = sink->WhiteLevel(sink, histogram.data(), sinkFlip, outWidth, outHeight, colors,
                                   settings.WhiteLevelMode, settings.WhiteLevelFactor, nullptr, nullptr);
        });
        if (!ok) return TOLVARO_RAW_CANCELLED;
        if (bin > 0) white = bin;
    }
    std::vector<std::uint8_t> curve(65536, 0);
    const float divisor = settings.Brightness > 0 ? settings.Brightness : 1.0f;
    if (!s.Call([&] {
            sink->Curve(sink, curve.data(), white, divisor, nullptr, sinkFlip, outWidth, outHeight, nullptr,
                        nullptr, nullptr);
        }))
        return TOLVARO_RAW_CANCELLED;

    const TRawPixel* image = d.image;
    for (int r = 0; r < rowLimit; ++r) {
        if ((r & 63) == 0) {
            ReportRows(s, r, rowLimit);
            if (s.pending) return TOLVARO_RAW_CANCELLED;
        }
        std::uint8_t* out = rows[r];
        if (!out) continue;
        for (int c = 0; c < colLimit; ++c) {
            const std::uint16_t* px = image[FlipIndex(r, c, flip, iw, ih)];
            std::uint8_t* o = out + static_cast<std::size_t>(c) * 3;
            if (colors >= 3) {
                o[0] = curve[px[2]];
                o[1] = curve[px[1]];
                o[2] = curve[px[0]];
            } else {
                o[0] = o[1] = o[2] = curve[px[0]];
            }
        }
    }
    return TOLVARO_RAW_OK;
}

std::int32_t WriteWithLibRawCurve(Session& s, std::uint8_t** rows, int rowLimit, int colLimit) {
    int err = 0;
    std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> image(
        s.raw->dcraw_make_mem_image(&err), &LibRaw::dcraw_clear_mem);
    if (!image || image->type != LIBRAW_IMAGE_BITMAP || image->bits != 8 || image->colors < 1)
        return TOLVARO_RAW_DECODE_FAILED;
    const int w = image->width, h = image->height, colors = image->colors;
    if (std::uint64_t(w) * h * colors > image->data_size) return TOLVARO_RAW_DECODE_FAILED;
    for (int r = 0; r < std::min(rowLimit, h); ++r) {
        std::uint8_t* out = rows[r];
        if (!out) continue;
        const std::uint8_t* in = image->data + std::size_t(r) * w * colors;
        for (int c = 0; c < std::min(colLimit, w); ++c) {
            const std::uint8_t* p = in + std::size_t(c) * colors;
            std::uint8_t* o = out + std::size_t(c) * 3;
            if (colors >= 3) {
                o[0] = p[2], o[1] = p[1], o[2] = p[0];
            } else {
                o[0] = o[1] = o[2] = p[0];
            }
        }
    }
    return TOLVARO_RAW_OK;
}

// The LibRaw parameters the processing depends on; the others (brightness, gamma, the
// automatic brightness) only shape the writing of the rows.
struct ProcessingKey {
    float mul[4];
    int cameraWb, autoWb, outputColor, highlight, black, halfSize, quality, flip;
    float threshold;
    bool operator==(const ProcessingKey&) const = default;
};

ProcessingKey KeyOf(const libraw_output_params_t& p) {
    return {{p.user_mul[0], p.user_mul[1], p.user_mul[2], p.user_mul[3]},
            p.use_camera_wb,
            p.use_auto_wb,
            p.output_color,
            p.highlight,
            p.user_black,
            p.half_size,
            p.user_qual,
            p.user_flip,
            p.threshold};
}

// Runs LibRaw's processing from the unpacked sensor data.
std::int32_t Process(Session& s) {
    auto& d = s.raw->imgdata;
    s.raw->SetPrePreinterpolateHook(OnPrePreinterpolate);
    t_session = &s;
    const int rc = s.raw->dcraw_process();
    t_session = nullptr;
    if (s.pending) return TOLVARO_RAW_CANCELLED;
    if (rc != LIBRAW_SUCCESS) return MapDecodeResult(rc);
    if (!d.image) return TOLVARO_RAW_DECODE_FAILED;
    FillDescription(s);
    const int iw = d.sizes.iwidth, ih = d.sizes.iheight;
    if (iw <= 0 || ih <= 0 || std::uint64_t(iw) * std::uint64_t(ih) > kMaxOutputPixels)
        return TOLVARO_RAW_DECODE_FAILED;
    return TOLVARO_RAW_OK;
}

// Writes the processed picture into the caller's rows.
std::int32_t WriteRows(Session& s, const TRawDecodeSettings& settings, std::uint8_t** rows,
                       std::int32_t width, std::int32_t height) {
    auto& d = s.raw->imgdata;
    const int iw = d.sizes.iwidth, ih = d.sizes.iheight;
    const bool turned = (d.sizes.flip & 4) != 0;
    const int outWidth = turned ? ih : iw;
    const int outHeight = turned ? iw : ih;
    // Only inside the caller's rows, whatever size the processing ended with.
    const int rowLimit = std::min(outHeight, height);
    const int colLimit = std::min(outWidth, width);
    if (s.sink && s.sink->Curve)
        return WriteWithSinkCurve(s, settings, rows, outWidth, outHeight, rowLimit, colLimit);
    return WriteWithLibRawCurve(s, rows, rowLimit, colLimit);
}

// The camera's own multipliers; all 0 unless it gives red, green and blue (LibRaw keeps a green of
// 1 for a camera without any). A missing second green is the first.
void CameraMultipliers(const libraw_data_t& d, float (&mul)[4]) {
    const auto usable = [](float m) { return std::isfinite(m) && m > 0; };
    const float* cam = d.color.cam_mul;
    const bool given = usable(cam[0]) && usable(cam[1]) && usable(cam[2]);
    for (int i = 0; i < 3; ++i) mul[i] = given ? cam[i] : 0.0f;
    mul[3] = given ? (usable(cam[3]) ? cam[3] : cam[1]) : 0.0f;
}

}  // namespace

std::int32_t Develop(Session& s, TRawDecodeSettings& settings, std::uint8_t** rows, std::int32_t* width,
                     std::int32_t* height) {
    if (!rows || !width || !height || *width <= 0 || *height <= 0) return TOLVARO_RAW_BAD_ARGUMENTS;
    auto& d = s.raw->imgdata;
    TRawImageSink* sink = s.sink;
    if (sink && sink->CheckSettings && !s.Call([&] { sink->CheckSettings(sink, &settings, 0); }))
        return TOLVARO_RAW_CANCELLED;

    int rc = s.raw->unpack();
    if (rc != LIBRAW_SUCCESS) return MapDecodeResult(rc);
    // LibRaw pads what a short or damaged file lacks; such a picture is not developed.
    if (s.raw->error_count() != 0) return TOLVARO_RAW_DECODE_FAILED;
    if (sink && sink->KeepTable && !s.Call([&] { sink->KeepTable(d.color.curve); }))
        return TOLVARO_RAW_CANCELLED;

    FillDescription(s);
    if (sink) sink->Description = &s.description;
    const bool hooked =
        sink && sink->TableSize >= static_cast<std::int32_t>(sizeof(TRawImageSink)) && sink->Develop;
    std::int32_t result = Process(s);
    if (result == TOLVARO_RAW_OK) result = WriteRows(s, settings, rows, *width, *height);
    // Each answer 1 of the hook develops again from the same unpacked data; the processing runs
    // again only when a setting it depends on changed.
    while (hooked && result == TOLVARO_RAW_OK) {
        float camera[4];
        CameraMultipliers(d, camera);
        std::int32_t again = 0;
        if (!s.Call([&] { again = sink->Develop(sink, camera, &settings); })) return TOLVARO_RAW_CANCELLED;
        if (again != 1) break;
        if (settings.RecordSize < static_cast<std::int32_t>(sizeof(TRawDecodeSettings)))
            return TOLVARO_RAW_BAD_ARGUMENTS;
        const ProcessingKey before = KeyOf(d.params);
        MapDecodeSettings(settings, d.params);
        if (!(KeyOf(d.params) == before)) result = Process(s);
        if (result == TOLVARO_RAW_OK) result = WriteRows(s, settings, rows, *width, *height);
    }
    return result;
}

}  // namespace rawlib::detail
