// movie_kinds.h — the movie file kinds the program lists, plays and makes thumbnails of.
#pragma once

#include <string>
#include <string_view>

namespace formats {

// The first five are the classic movie files; the next seven are what phones, cameras and the
// web write today and what the desktop's media framework (GStreamer through Qt Multimedia) plays
// here — a choice of this port, since a user's clips are .mp4 and .mkv far more often than .mpg.
// `video` kinds take their thumbnail a quarter of the way in; the others (.ASF, .WMV) at six
// seconds. Extensions are upper case with their dot.
struct MovieKind {
    std::string_view extension;
    bool video;
};
inline constexpr MovieKind kMovieKinds[] = {
    {".MOV", true}, {".AVI", true},  {".MPG", true},  {".MPEG", true}, {".MPE", true},
    {".MP4", true}, {".M4V", true},  {".MKV", true},  {".WEBM", true}, {".3GP", true},
    {".MTS", true}, {".M2TS", true}, {".ASF", false}, {".WMV", false},
};

// The kind of an upper-case extension (with its dot), or nullptr when it is no movie.
inline const MovieKind* FindMovieKind(std::string_view upperExtension) {
    for (const MovieKind& kind : kMovieKinds)
        if (kind.extension == upperExtension) return &kind;
    return nullptr;
}

// "*.MOV;*.AVI;…" in the table's order.
inline std::string MovieFileMasks() {
    std::string masks;
    for (const MovieKind& kind : kMovieKinds) {
        if (!masks.empty()) masks += ';';
        masks += '*';
        masks += kind.extension;
    }
    return masks;
}

}  // namespace formats
