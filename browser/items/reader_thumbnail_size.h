// reader_thumbnail_size.h — the size the thumbnail readers use, program-wide (width and height);
// the play-list creator's module sets it when the program starts.
#pragma once

namespace browser {

struct ReaderThumbnailSizeValues {
    int width = 0;
    int height = 0;
};

inline ReaderThumbnailSizeValues& ReaderThumbnailSize() {
    static ReaderThumbnailSizeValues size;
    return size;
}

}  // namespace browser
