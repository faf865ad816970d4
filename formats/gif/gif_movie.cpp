// gif_movie.cpp — the animated GIF player.
#include "formats/gif/gif_movie.h"

#include <cctype>
#include "formats/raster/raster_rows.h"
#include "platform/vcl/graphics/canvas.h"

namespace formats {

// Plays an animated GIF onto a bitmap that the caller owns. LoadMovie opens the file through
// reader_ and shows the first frame, and each ShowNextFrame decodes one more while the file lasts.
// Every decoded screen is also copied into frames_, so that once the decode ends Replay can copy
// the screens back without the reader. loaded_ tells that a decode is open, and phase_ goes from 0
// to 2 when the file is used up. The target must be set before a ".gif" name is loaded.
TOLVARO_DEFINE_GRAPHIC_CLASS(TGIFMovie, TGraphic)

TGIFMovie::TGIFMovie() : reader_(0, {}) {}

// Closes a decode that is still open. FinishDecode may write to the target when no screen was
// made, so the target bitmap must still exist here.
TGIFMovie::~TGIFMovie() {
    FetchDamageReport();
}

void TGIFMovie::SetProcBoxSetup(TSetupPaintBox handler) {
    procBoxSetup_ = handler;
    reader_.ProcBoxSetup = std::move(handler);
}

void TGIFMovie::SetOnKeepFormat(TBooleanEvent handler) {
    onKeepFormat_ = handler;
    reader_.OnKeepFormat = std::move(handler);
}

void TGIFMovie::ClearFrames() {
    frames_.clear();
    phase_ = 0;
}

// Copies the whole target as it looks after drawing, not just the changed area, so a replay needs
// no disposal steps.
void TGIFMovie::Record(std::int32_t delayMs, bool userInput) {
    auto frame = std::make_unique<Frame>();
    CopyBitmapExact(target_, frame->screen);
    frame->delay = delayMs;
    frame->userInput = userInput;
    frames_.push_back(std::move(frame));
}

bool TGIFMovie::LoadMovie(const std::string& fileName) {
    FetchDamageReport();
    ClearFrames();
    done_ = false;
    replayIndex_ = 0;
    fileName_ = fileName;
    reader_.Silent = false;
    reader_.NoWait = false;
    std::string extension;
    // A dot counts only after the last slash: "clips.gif/movie" has no extension.
    if (const auto dot = fileName.rfind('.');
        dot != std::string::npos && fileName.find('/', dot) == std::string::npos)
        extension = fileName.substr(dot);
    for (auto& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension != ".GIF") return true;
    if (target_ == nullptr) throw EInvalidGraphic("Cannot load the GIF Movie");
    try {
        reader_.SetMode(kGifMovie);
        reader_.SetFileName(fileName);
        reader_.SetTarget(target_);
        if (!reader_.BeginDecode()) {
            // loaded_ is still false here, so FetchDamageReport would not close the reader later;
            // it has to be done now.
            std::string ignored;
            reader_.FinishDecode(ignored);
            throw EInvalidGraphic("Cannot load the GIF Movie");
        }
        loaded_ = true;
        firstCall_ = true;
        state_ = kGifNoImagePending;
        bool finished = false;
        reader_.ProcessImage(firstCall_, finished, left_, top_, width_, height_, stepping_, state_);
        // Right after an image this call erases nothing: it raises a zero delay and arms the
        // disposal that the next ShowNextFrame carries out.
        reader_.DisposePreviousFrame(left_, top_, width_, height_, stepping_);
        const GifFrameRecord& f = reader_.PreviousFrame();
        // The reader keeps hundredths of a second: 7 becomes 70 ms.
        const std::int32_t delay = std::int32_t(f.delay) * 10;
        if (OnImageShown) OnImageShown(delay, f.userInput);
        Record(delay, f.userInput);
    } catch (const EInvalidGraphic&) {
        loaded_ = false;
        throw;
    } catch (...) {
        // Any other failure of a frame is the movie's one load error.
        throw EInvalidGraphic("Cannot load the GIF Movie");
    }
    return true;
}

bool TGIFMovie::ShowNextFrame() {
    if (done_ && OnMovieDone) OnMovieDone();
    bool keepTrue = true;
    if (phase_ < 2) {
        if (!loaded_) {
            phase_ = 2;
        } else {
            // Clears away the frame now on show as its disposal asks, before the next image is
            // drawn over it.
            reader_.DisposePreviousFrame(left_, top_, width_, height_, stepping_);
            bool finished = false;
            if (reader_.ProcessImage(firstCall_, finished, left_, top_, width_, height_, stepping_, state_)) {
                reader_.DisposePreviousFrame(left_, top_, width_, height_, stepping_);
                const GifFrameRecord& f = reader_.PreviousFrame();
                const std::int32_t delay = std::int32_t(f.delay) * 10;
                if (OnImageShown) OnImageShown(delay, f.userInput);
                Record(delay, f.userInput);
                replayIndex_ = 0;
                return true;
            }
            phase_ = 1;
            std::string dropped;
            // The file is used up, so it is closed, and from here on only the recorded screens are
            // shown, beginning with the first in this same call.
            reader_.FinishDecode(dropped);
            if (OnImageDone) OnImageDone(keepTrue);
            loaded_ = false;
            phase_ = 2;
            if (!Loop) {
                done_ = true;
                if (OnMovieDone) OnMovieDone();
            }
            replayIndex_ = 0;
        }
    }
    Replay(keepTrue);
    return false;
}

void TGIFMovie::Replay(bool& keepTrue) {
    if (frames_.empty()) return;
    // Index 0 marks the start of a pass; keepTrue is tested after the handler has run, and false
    // ends the call without a frame.
    if (replayIndex_ == 0 && OnImageDone) OnImageDone(keepTrue);
    if (!keepTrue || !OnImageShown) return;
    if (replayIndex_ < 0 || replayIndex_ >= static_cast<std::int32_t>(frames_.size())) replayIndex_ = 0;
    const Frame& frame = *frames_[static_cast<std::size_t>(replayIndex_)];
    if (target_) {
        CopyBitmapExact(&frame.screen, *target_);
        target_->Changed();
    }
    OnImageShown(frame.delay, frame.userInput);
    // After the last record the index wraps to 0; without Loop the movie also counts as done.
    if (++replayIndex_ >= static_cast<std::int32_t>(frames_.size())) {
        replayIndex_ = 0;
        if (!Loop) {
            done_ = true;
            if (OnMovieDone) OnMovieDone();
        }
    }
}

void TGIFMovie::FetchDamageReport() {
    if (loaded_) {
        reader_.FinishDecode(damageText_);
        loaded_ = false;
    } else {
        // With no decode open the text is dropped, so a second call in a row clears what the first
        // one fetched.
        damageText_.clear();
    }
}

void TGIFMovie::Assign(const TGraphic* source) {
    // Movies are never copied into one another: a movie takes over only the target.
    if (const auto* movie = dynamic_cast<const TGIFMovie*>(source)) {
        target_ = movie->target_;
        return;
    }
    TGraphic::Assign(source);
}

void TGIFMovie::LoadFromStream(TStream&) {
    throw EInvalidGraphic("Cannot load the GIF Movie");
}

void TGIFMovie::SaveToStream(TStream& stream) {
    // Saves the picture now on the target, not the movie.
    if (target_) target_->SaveToStream(stream);
}

void TGIFMovie::Draw(TCanvas& canvas, const TRect& rect) {
    if (target_) canvas.StretchDraw(rect, target_);
}

}  // namespace formats
