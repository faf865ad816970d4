// puzzles_window.h — TPuzzlesMenu, the "Puzzle-Fun" window: the main window's picture cut into
// the squares of Slide-It, Jig-Saw or Guess-It. Not modal, on top, with its own task-bar entry;
// several may be open. The board's rules live in TPuzzleBoard; the window lays the squares out,
// animates slides at a calibrated speed and asks the board what every click and key does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "filetools/puzzles/puzzle_board.h"

class TBitmap;
class TLabel;
class TPaintBox;
class TPanel;
class TPicture;
class TTimer;
namespace controls {
class TxpButton;
class TxpRadioGroup;
class TxpStatusBar;
}  // namespace controls

namespace filetools {

// Posted to end a game.
inline constexpr unsigned kPuzzleEndGame = 0x401;
// The design width of the controls above the board; the window opens 25 pixels wider.
inline constexpr int kPuzzleControlsWidth = 560;

class TPuzzlesMenu : public core::TSnapForm {
public:
    explicit TPuzzlesMenu(TComponent* AOwner);
    ~TPuzzlesMenu() override;
    std::string ClassName() const override { return "TPuzzlesMenu"; }

    // The picture the games cut up (copied as 24 bits), fitted and centred in the board.
    void SetPicture(TPicture& picture);

    // The buttons, clicks and keys (each refused while busy).
    void StartClick();
    void JumbleClick();
    void CheatClick();
    void SwapClick();
    void ShowOrderClick();
    void SquareClick(int square);
    void KeyDownHandler(Word key);
    void KeyUpHandler(Word key);
    void EndGame();

    const TPuzzleBoard& Board() const { return board_; }
    bool Busy() const { return busy_ > 0; }
    bool WaitingForSwapDirection() const { return swapWaiting_; }
    // The square panel of a board square ("P_rr_cc") and the board's geometry.
    TPanel* SquarePanel(int square) const { return squares_.at(static_cast<std::size_t>(square)); }
    TRect CellRect(int cell) const;
    const TBitmap& Shown() const { return *shown_; }
    double MsPerStep() const { return msPerStep_; }

    // Injected for tests: the clock in milliseconds, the sleep, the random source (seeded from
    // the clock at each start when not set).
    std::function<double()> NowMs;
    std::function<void(int ms)> SleepMs;
    TPuzzleRandom Random;

    TPanel* PanelControls = nullptr;
    TLabel* Label1 = nullptr;
    controls::TxpRadioGroup* RGGame = nullptr;
    controls::TxpRadioGroup* RGLevel = nullptr;
    controls::TxpButton* BStart = nullptr;
    controls::TxpButton* BJumble = nullptr;
    controls::TxpButton* BCheat = nullptr;
    controls::TxpButton* BSwap = nullptr;
    controls::TxpButton* BNumbers = nullptr;
    controls::TxpButton* BExit = nullptr;
    TPanel* PanelMain = nullptr;
    TPaintBox* Whole = nullptr;
    controls::TxpStatusBar* StatusBar1 = nullptr;

private:
    void BoardResized();
    void BuildBoard();
    void RemoveBoard();
    void PlaceSquares();
    void ShowCovers();
    void SetGameButtons(bool running);
    void AnimateSlide(const TPuzzleSlide& slide);
    void Jumble();
    void CheckWin();
    void FinishSwap(TPuzzleArrow arrow);
    void PaintSquare(int square);

    TPuzzleBoard board_;
    std::unique_ptr<TBitmap> source_, shown_;
    std::vector<TPanel*> squares_;
    int boardLeft_ = 0, boardTop_ = 0, squareWidth_ = 0, squareHeight_ = 0;
    int busy_ = 0;
    bool swallowKeyUp_ = false;
    bool swapWaiting_ = false;
    bool blinkOn_ = false;
    TTimer* blink_ = nullptr;
    double startMs_ = 0;
    double msPerStep_ = 0;
    double wantedMs_ = 300;
};

// Opens a new puzzle window for the picture when the low-resources question allows it; the
// window frees itself when closed. Answers the window, or nullptr.
TPuzzlesMenu* ShowPuzzles(const std::string& fileName, TPicture& picture);

}  // namespace filetools
