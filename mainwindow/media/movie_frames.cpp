// movie_frames.cpp — test loads and frame grabs through FFmpeg.
#include "mainwindow/media/movie_frames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>

#include <QImage>

#include "core/files/file_kinds.h"
#include "platform/vcl/graphics/canvas.h"

namespace mainwindow {
namespace {

using Clock = std::chrono::steady_clock;

// A damaged file must not keep the window waiting: every open, probe and decode stops at
// these bounds.
constexpr int kOpenSeconds = 10;
constexpr int kGrabSeconds = 30;
constexpr int kMaxPacketsFirstFrame = 2000;
constexpr int kMaxPacketsSeek = 20000;

void QuietFFmpeg() {
    static const bool once = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)once;
}

struct FormatDeleter {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

struct Deadline {
    Clock::time_point end;
    const MovieGrabCancel* cancelled = nullptr;
    bool Over() const { return Clock::now() > end || (cancelled && *cancelled && (*cancelled)()); }
};

int InterruptIfOver(void* opaque) {
    return static_cast<const Deadline*>(opaque)->Over() ? 1 : 0;
}

// One stream of an opened movie with its decoder.
class MovieReader {
public:
    MovieReader(const std::string& path, Deadline& deadline) : deadline_(deadline) {
        QuietFFmpeg();
        AVFormatContext* ctx = avformat_alloc_context();
        if (!ctx) return;
        ctx->interrupt_callback = {&InterruptIfOver, &deadline_};
        // Only the local file itself is opened: a name never selects a network protocol or
        // another of FFmpeg's special inputs.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const std::string url = "file:" + path;
        const int rc = avformat_open_input(&ctx, url.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (rc < 0) return;  // ctx is freed by FFmpeg on failure
        format_.reset(ctx);
        if (avformat_find_stream_info(ctx, nullptr) < 0) format_.reset();
    }

    bool Opened() const { return format_ != nullptr; }

    // Opens the decoder of the best stream of `type`; false when there is none.
    bool OpenStream(AVMediaType type) {
        if (!format_) return false;
        const AVCodec* codec = nullptr;
        const int index = av_find_best_stream(format_.get(), type, -1, -1, &codec, 0);
        if (index < 0 || !codec) return false;
        std::unique_ptr<AVCodecContext, CodecDeleter> dec(avcodec_alloc_context3(codec));
        if (!dec) return false;
        if (avcodec_parameters_to_context(dec.get(), format_->streams[index]->codecpar) < 0) return false;
        if (avcodec_open2(dec.get(), codec, nullptr) < 0) return false;
        stream_ = index;
        decoder_ = std::move(dec);
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        return frame_ && packet_;
    }

    // Decodes the next frame of the stream into Frame(); false at the end, on an error, at the
    // deadline or after `maxPackets` packets.
    bool NextFrame(int maxPackets) {
        for (int read = 0; read <= maxPackets;) {
            const int got = avcodec_receive_frame(decoder_.get(), frame_.get());
            if (got == 0) return true;
            if (got != AVERROR(EAGAIN)) return false;  // AVERROR_EOF or a decoding error
            if (deadline_.Over()) return false;
            if (flushed_) return false;
            const int rc = av_read_frame(format_.get(), packet_.get());
            if (rc < 0) {
                flushed_ = true;
                avcodec_send_packet(decoder_.get(), nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) {
                ++read;
                avcodec_send_packet(decoder_.get(), packet_.get());
            }
            av_packet_unref(packet_.get());
        }
        return false;
    }

    const AVFrame& Frame() const { return *frame_; }

    // Seconds of the frame last decoded (by its time stamp), or -1 when unknown.
    double FrameSeconds() const {
        const std::int64_t ts = frame_->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) return -1;
        const AVRational tb = format_->streams[stream_]->time_base;
        double s = double(ts) * tb.num / tb.den;
        const std::int64_t start = format_->streams[stream_]->start_time;
        if (start != AV_NOPTS_VALUE) s -= double(start) * tb.num / tb.den;
        return s;
    }

    // The movie's length in seconds, or -1 when the file does not tell.
    double DurationSeconds() const {
        if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
            return double(format_->duration) / AV_TIME_BASE;
        const AVStream* s = format_->streams[stream_];
        if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
            return double(s->duration) * s->time_base.num / s->time_base.den;
        return -1;
    }

    // Moves to the key frame at or before `seconds`; decoding continues from there.
    bool SeekBefore(double seconds) {
        const AVStream* s = format_->streams[stream_];
        std::int64_t ts = std::int64_t(seconds * s->time_base.den / s->time_base.num);
        if (s->start_time != AV_NOPTS_VALUE) ts += s->start_time;
        if (av_seek_frame(format_.get(), stream_, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
        avcodec_flush_buffers(decoder_.get());
        flushed_ = false;
        return true;
    }

private:
    Deadline& deadline_;
    std::unique_ptr<AVFormatContext, FormatDeleter> format_;
    std::unique_ptr<AVCodecContext, CodecDeleter> decoder_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    int stream_ = -1;
    bool flushed_ = false;
};

// The frame as the panel of the thumbnailer would show it: fitted into 320 x 240 on black,
// its display aspect kept.
void FitFrame(const AVFrame& frame, TBitmap& out) {
    out.SetPixelFormat(pf24bit);
    out.SetSize(kMovieGrabWidth, kMovieGrabHeight);
    for (int y = 0; y < kMovieGrabHeight; ++y)
        std::memset(out.ScanLine(y), 0, std::size_t(kMovieGrabWidth) * 3);
    if (frame.width <= 0 || frame.height <= 0) return;
    double aspect = double(frame.width) / frame.height;
    if (frame.sample_aspect_ratio.num > 0 && frame.sample_aspect_ratio.den > 0)
        aspect *= double(frame.sample_aspect_ratio.num) / frame.sample_aspect_ratio.den;
    int w = kMovieGrabWidth, h = int(std::lround(kMovieGrabWidth / aspect));
    if (h > kMovieGrabHeight) {
        h = kMovieGrabHeight;
        w = std::max(1, int(std::lround(kMovieGrabHeight * aspect)));
    }
    h = std::max(1, h);
    std::unique_ptr<SwsContext, ScaleDeleter> scale(
        sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), w, h, AV_PIX_FMT_BGR24,
                       SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scale) return;
    const int x0 = (kMovieGrabWidth - w) / 2, y0 = (kMovieGrabHeight - h) / 2;
    std::uint8_t* dst[4] = {out.ScanLine(y0) + 3 * x0, nullptr, nullptr, nullptr};
    int dstStride[4] = {out.BytesPerLine(), 0, 0, 0};
    sws_scale(scale.get(), frame.data, frame.linesize, 0, frame.height, dst, dstStride);
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), std::size_t(a.Width()) * 3) != 0) return false;
    return true;
}

void SourceSize(MovieGrab& grab, const AVFrame& frame) {
    grab.width = frame.width > 0 ? frame.width : kMovieGrabWidth;
    grab.height = frame.height > 0 ? frame.height : kMovieGrabHeight;
}

// The frame at `seconds`, or the last one when the movie ends before (short flag).
bool FrameAt(MovieReader& movie, double seconds, MovieGrab& grab) {
    if (seconds > 0) movie.SeekBefore(seconds);
    bool any = false;
    while (movie.NextFrame(kMaxPacketsSeek)) {
        any = true;
        FitFrame(movie.Frame(), *grab.picture);
        SourceSize(grab, movie.Frame());
        const double at = movie.FrameSeconds();
        if (at < 0 || at + 1e-6 >= seconds) return true;
    }
    if (any) grab.shortMovie = true;
    return any;
}

}  // namespace

bool IsAsxPlayList(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string head(4096, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return head.find("<ASX ") != std::string::npos;
}

bool CanDecodeMovie(const std::string& path) {
    if (IsAsxPlayList(path)) return false;
    Deadline deadline{Clock::now() + std::chrono::seconds(kOpenSeconds)};
    MovieReader movie(path, deadline);
    if (!movie.Opened()) return false;
    if (movie.OpenStream(AVMEDIA_TYPE_VIDEO)) return movie.NextFrame(kMaxPacketsFirstFrame);
    MovieReader sound(path, deadline);
    return sound.OpenStream(AVMEDIA_TYPE_AUDIO) && sound.NextFrame(kMaxPacketsFirstFrame);
}

MovieGrab GrabMovieFrame(const std::string& path, const MovieGrabCancel& cancelled) {
    MovieGrab grab;
    grab.picture->SetPixelFormat(pf24bit);
    grab.picture->SetSize(kMovieGrabWidth, kMovieGrabHeight);
    if (IsAsxPlayList(path)) {
        grab.placeholder = true;
        return grab;
    }
    Deadline deadline{Clock::now() + std::chrono::seconds(kGrabSeconds), &cancelled};
    MovieReader movie(path, deadline);
    if (!movie.Opened() || !movie.OpenStream(AVMEDIA_TYPE_VIDEO) || !movie.NextFrame(kMaxPacketsFirstFrame)) {
        grab.placeholder = !(cancelled && cancelled());
        return grab;
    }
    TBitmap first;
    FitFrame(movie.Frame(), first);
    grab.picture->Assign(&first);
    SourceSize(grab, movie.Frame());
    const double length = movie.DurationSeconds();
    if (core::IsVideoExtension(path)) {
        // A quarter of the way in; a movie without a known length keeps its first frame.
        grab.success = length <= 0 || FrameAt(movie, length * 0.25, grab);
    } else {
        // The picture must change within six seconds of playing (a still or sound-only file
        // would give the same frame twice).
        grab.success = FrameAt(movie, 6.0, grab) && !SamePixels(first, *grab.picture);
        if (length >= 0 && length < 6.0) grab.shortMovie = true;
    }
    if (cancelled && cancelled()) {
        grab.success = false;
        return grab;
    }
    if (!grab.success) grab.placeholder = true;
    return grab;
}

void UseMoviePlaceholder(MovieGrab& grab, const TBitmap& small) {
    grab.placeholder = true;
    grab.success = true;
    grab.width = grab.height = 64;
    if (small.Empty()) {
        grab.picture->SetPixelFormat(pf24bit);
        grab.picture->SetSize(kMoviePlaceholderSize, kMoviePlaceholderSize);
        return;
    }
    grab.picture->fromQImage(small.toQImage().scaled(kMoviePlaceholderSize, kMoviePlaceholderSize,
                                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    grab.picture->SetPixelFormat(pf24bit);
}

}  // namespace mainwindow
