// main_form_show_road.h — the main window's side of the show queue (main_form_show.cpp) and
// the picture a running show keeps ready for its next slide (main_form_show_precache.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "browser/cache/decoded_picture_cache.h"
#include "formats/exif/exif_block.h"
#include "mainwindow/model/picture_load.h"
#include "mainwindow/model/show_queue.h"

class TBitmap;
class TGraphic;

namespace mainwindow {

class TFZarnell1;

// The fitted copy of `source` at w x h drawn with `method` (formats::kDrawStretch or
// kDrawSmoothAlways) into `made` as a 24-bit bitmap; false when it cannot be made.
bool DrawFittedCopy(TGraphic& source, int w, int h, int method, TBitmap& made);

// The next slide of a running show as the view needs it: the full-size picture as the
// decoded-picture cache serves it (upright, 24-bit) with its EXIF block and native size, its
// dominant colour, and its fitted copy for the view of the moment.
struct PreCachedPicture {
    std::string file;  // the resolved path
    browser::TSourceStamp source;
    browser::TCacheLoadOptions optionsIn;   // the load options asked with
    browser::TCacheLoadOptions optionsOut;  // what the load told (RAW, Photo-CD, JPEG)
    std::array<std::int32_t, 2> native{};
    std::unique_ptr<TBitmap> picture;
    formats::TExifBlock exif;
    RgbColour tint;
    // The fitted copy (none in zoom mode), and how it was drawn.
    std::unique_ptr<TBitmap> fitted;
    int fittedMethod = -1;
};

// The fitted copy handed from the show's load to PrepareFittedPicture.
struct ReadyFittedCopy {
    std::unique_ptr<TBitmap> bitmap;
    int method = -1;
    int sourceWidth = 0, sourceHeight = 0;
};

class ShowRoad : public ShowQueueHost {
public:
    explicit ShowRoad(TFZarnell1& form);
    ~ShowRoad() override;
    ShowQueue& Queue() { return queue_; }

    bool MayReplaceShownPicture() override;
    bool ShowMovieFallback(const std::string& path, int mode) override;
    bool LoadForShow(const std::string& path, int mode) override;
    int EffectsMode() override;
    int ChosenEffect() override;
    void RunEffect(int effect) override;
    void AfterEffect() override;
    void ShowEnded() override;
    void PostPendingMessage(int message, int wParam) override;

    // The pre-cached picture of `file` when it was made with `options` and the file is
    // unchanged since; anything else held is dropped.
    std::unique_ptr<PreCachedPicture> TakePreCached(const std::string& file,
                                                    const browser::TCacheLoadOptions& options);
    // Frees the pre-cached picture (the show stopped).
    void DropPreCached();

    // Set by the load when it was skipped for a newer request.
    bool staleSkipped = false;
    // The measured cost of reading the next file back from the cache (ms).
    long long preloadCost = 0;
    // The fitted copy of the picture just loaded, while it is still the picture shown.
    ReadyFittedCopy readyFitted;

private:
    void PreCacheNext();
    // The play order's next file after the current position (wrapping to the first), resolved.
    std::string NextShowFile() const;

    TFZarnell1& form_;
    ShowQueue queue_;
    std::unique_ptr<PreCachedPicture> preCached_;
};

}  // namespace mainwindow
