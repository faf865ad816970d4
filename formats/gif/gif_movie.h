// gif_movie.h — TGIFMovie, the player of animated GIF files: each ShowNextFrame puts the
// next frame on the owner's bitmap and tells, through OnImageShown, how long it is to stay.
// The first pass decodes the file and records every screen; later loops replay the records.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/gif/gif_reader.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace formats {

using TGifImageShow = std::function<void(std::int32_t DelayMS, bool UserInput)>;
using TMovieNotifyEvent = std::function<void()>;

class TGIFMovie : public TGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TGIFMovie)

    TGIFMovie();
    ~TGIFMovie() override;

    void SetProcBoxSetup(TSetupPaintBox handler);
    void SetOnKeepFormat(TBooleanEvent handler);

    // The bitmap the frames are drawn into (owned by the caller); set before LoadMovie.
    void SetTarget(TBitmap* target) { target_ = target; }
    TBitmap* Target() const { return target_; }

    // Opens the file and shows its first frame. A name that does not end ".gif" (any case)
    // opens nothing and answers true. Failure raises EInvalidGraphic "Cannot load the GIF Movie".
    bool LoadMovie(const std::string& fileName);
    // True when a new frame was decoded in this call (false while replaying).
    bool ShowNextFrame();
    // Ends an open decode and keeps its damage text; otherwise clears it.
    void FetchDamageReport();
    void ClearFrames();

    const std::string& DamageText() const { return damageText_; }
    std::size_t FrameCount() const { return frames_.size(); }
    std::uint8_t Phase() const { return phase_; }
    TGifGraphics& Reader() { return reader_; }

    // TGraphic: the movie is drawn as its target bitmap.
    void Assign(const TGraphic* source) override;
    bool Empty() const override { return target_ == nullptr || target_->Empty(); }
    int Width() const override { return target_ ? target_->Width() : 0; }
    int Height() const override { return target_ ? target_->Height() : 0; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

    TGifImageShow OnImageShown;
    TBooleanEvent OnImageDone;
    TMovieNotifyEvent OnMovieDone;
    bool Loop = true;

protected:
    void Draw(TCanvas& canvas, const TRect& rect) override;

private:
    struct Frame {
        TBitmap screen;
        std::int32_t delay = 0;
        bool userInput = false;
    };
    void Record(std::int32_t delayMs, bool userInput);
    void Replay(bool& keepTrue);

    TSetupPaintBox procBoxSetup_;
    TBooleanEvent onKeepFormat_;
    std::uint16_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::uint8_t stepping_ = 0;
    std::uint8_t state_ = kGifNoImagePending;
    bool loaded_ = false;
    bool done_ = false;
    std::vector<std::unique_ptr<Frame>> frames_;
    std::uint8_t phase_ = 0;
    std::int32_t replayIndex_ = 0;
    TBitmap* target_ = nullptr;
    TGifGraphics reader_;
    std::string damageText_;
    bool firstCall_ = true;
    std::string fileName_;
};

}  // namespace formats
