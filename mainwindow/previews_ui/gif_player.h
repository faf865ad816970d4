// gif_player.h — TFZarnellGif, the "GIF Animation Player": one animated GIF played frame by frame
// with its own timing (the movie object decodes, this window sizes itself, paints and times the
// frames), its four buttons and speed slider, and the keys and wheel that close it with a step
// for the main window. Several players can be open at once; each frees itself when closed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "platform/vcl/forms/messages.h"

class TImage;
class TPanel;
class TPaintBox;
class TSpeedButton;
class TTimer;
namespace controls {
class TxpCoolTrackBar;
}
namespace formats {
class TGIFMovie;
}

namespace mainwindow {

// What the players ask of the program (the main window fills it; tests give their own).
struct GifPlayerHostSlots {
    // Whether the main window's slide show is stopped (the welcome hint shows only then).
    std::function<bool()> SlideShowStopped;
    // A key released over a player goes to the main window's key-up handler.
    std::function<void(Word& key, TShiftState shift)> KeyUp;
};
GifPlayerHostSlots& GifPlayerHost();

class TFZarnellGif : public core::TSnapForm {
public:
    // WM_USER+1 load and play, +3 a frame was shown (wParam its delay, lParam its flag), +4 nothing.
    static constexpr UINT kLoadMessage = WM_USER + 1;
    static constexpr UINT kFrameMessage = WM_USER + 3;
    static constexpr UINT kIdleMessage = WM_USER + 4;

    explicit TFZarnellGif(TComponent* AOwner);
    ~TFZarnellGif() override;

    TImage* ImageSourceLoaded = nullptr;  // hidden: its bitmap receives the frames
    TPanel* PBaseGif = nullptr;
    TPanel* PGifTop = nullptr;
    TPanel* PGif = nullptr;
    TPaintBox* PaintBoxGif = nullptr;
    TPanel* PBaseGifBottom = nullptr;
    TSpeedButton* TBGifPlay = nullptr;
    TSpeedButton* TBGifAdvance = nullptr;
    TSpeedButton* TBGifContinue = nullptr;
    TSpeedButton* TBGifStop = nullptr;
    controls::TxpCoolTrackBar* CTBSpeed = nullptr;
    TSpeedButton* SBHelp = nullptr;
    TTimer* Timer2 = nullptr;

    std::string FileName;
    double SpeedFactor = 1.0;
    bool BoxSetUp = false;
    bool Moved = false;  // the user moved or sized the window
    bool Loop = true;
    bool OpenedFromPreview = false;
    // The close notification: receives the file name when the window closes.
    std::function<void(const std::string& file)> OnPlayerClosed;
    // The step asked for at closing (0, -1, +1, -5, +5).
    int Step = 0;
    int LoadBusy = 0;
    long long FrameStartMs = 0;

    formats::TGIFMovie& Movie() { return *movie_; }

    // Sizes the window for a picture once; later calls do nothing.
    void SetupGifBox(int width, int height);
    // WM_USER+1 and the Play button: loads the file and starts playing it.
    void LoadAndPlay();
    // WM_USER+3: the interval of the frame just shown, and the timer started.
    void FrameShown(int delayMs, bool userInput);
    void TimerFired();
    void SpeedChanged();
    void PlayClick();
    void AdvanceClick();
    void ContinueClick();  // fast-forward to the end of the pass
    void StopClick();
    // Closes the window with a step for the main window.
    void CloseWithStep(int step);
    void FormKeyDown(Word& key, TShiftState shift);
    void MouseWheel(int delta, bool& handled);

protected:
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void PaintFrame();
    void FormClose(TCloseAction& action);
    std::unique_ptr<formats::TGIFMovie> movie_;
    int loopGuard_ = 0;
    bool showing_ = false;
    friend void SetGifPlayersLoop(TFZarnellGif* window, bool loop);
};

// Sets the loop flag of the window (and its movie) when it differs, and the same for every other
// open player.
void SetGifPlayersLoop(TFZarnellGif* window, bool loop);
// Clears the close notification and closes the window.
void CloseGifPlayerWithoutNotify(TFZarnellGif* window);
// The open players among the application's forms (name containing "FZARNELLGIF").
std::vector<TFZarnellGif*> OpenGifPlayers();

// A player opened from a preview window (owned by the application, looping): the picture's size is
// read by loading it (0 x 0 when that fails).
TFZarnellGif* OpenGifPlayerFromPreview(const std::string& file);

}  // namespace mainwindow
