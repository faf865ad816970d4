// movie_frames.h — what the program reads out of a movie file itself: whether it can be
// played at all, and one frame of it for its thumbnail. Built on FFmpeg's libraries.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/graphics/bitmap.h"

namespace mainwindow {

// True when the file begins like an ASX play list: its first 4 KiB, upper-cased, hold "<ASX ".
// (A movie is binary; its "first line" can be the whole file, so only the head is read.)
bool IsAsxPlayList(const std::string& path);

// The test load: false for an ASX play list; otherwise true when FFmpeg opens the file and
// decodes a first frame of its picture (or, without one, of its sound) within a bounded number
// of packets and seconds.
bool CanDecodeMovie(const std::string& path);

// The size of the thumbnail picture a frame grab gives, and of the placeholder drawn instead.
inline constexpr int kMovieGrabWidth = 320;
inline constexpr int kMovieGrabHeight = 240;
inline constexpr int kMoviePlaceholderSize = 256;

struct MovieGrab {
    bool success = false;         // picture holds a usable thumbnail
    bool shortMovie = false;      // the movie ended before the frame could be taken
    bool placeholder = false;     // no frame could be taken: the caller draws the movie placeholder
    int width = kMovieGrabWidth;  // the movie's own picture size (0 gives 320 x 240)
    int height = kMovieGrabHeight;
    std::unique_ptr<TBitmap> picture =
        std::make_unique<TBitmap>();  // 320 x 240, 24-bit, the frame fitted on black
};

// Called between decoding steps; answering true cancels the grab (the result is then a failure).
using MovieGrabCancel = std::function<bool()>;

// One frame of the movie for its thumbnail:
//  - ".MOV", ".AVI", ".MPG", ".MPEG", ".MPE" and the phone and web kinds (".MP4", ".MKV" …, see
//    IsVideoExtension): the frame at a quarter of the movie's length; a movie
//    that ends before that point gives its last frame and the short flag;
//  - other movies (".ASF", ".WMV"): the frame at 6 seconds (or the last one of a shorter movie,
//    with the short flag), kept only when it differs from the first frame;
//  - no picture stream, an unreadable file, or an ASX play list: the placeholder flag.
MovieGrab GrabMovieFrame(const std::string& path, const MovieGrabCancel& cancelled = {});

// The result of a grab that gave no frame: `small` (the list's 64 x 64 movie picture) drawn
// smoothly into a 256 x 256 picture; width and height become 64.
void UseMoviePlaceholder(MovieGrab& grab, const TBitmap& small);

}  // namespace mainwindow
