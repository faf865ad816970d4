// puzzle_board.h — the rules of the picture puzzles: three games on a grid of squares cut from a
// picture (Slide-It with one empty cell, Jig-Saw, Guess-It), their moves, clicks, arrow keys,
// jumbling, swaps, the move history that Cheat undoes, the score and the win, and the plan and
// calibration of a square's animated move. No widgets: the window draws what the board says.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace filetools {

enum class TPuzzleGame { SlideIt, JigSaw, GuessIt };

// Easy, Hard, Expert: Slide-It 3, 4, 5; Jig-Saw and Guess-It 4, 6, 8.
int PuzzleGridSize(TPuzzleGame game, int level);
const char* PuzzleSquareHint(TPuzzleGame game);

inline constexpr std::int32_t kPuzzleStartScore = 5000;
inline constexpr int kClickCost = 5, kSwapCost = 150, kCheatCost = 2000, kShowOrderCost = 50;

// A square's slide by one cell ('U', 'D', 'L', 'R').
struct TPuzzleSlide {
    int square = -1;
    int fromCell = -1, toCell = -1;
    char direction = 0;
};

// The arrow keys as the board knows them.
enum class TPuzzleArrow { Up, Down, Left, Right };

// A random number 0 .. range - 1.
using TPuzzleRandom = std::function<int(int range)>;

class TPuzzleBoard {
public:
    // Builds the board of a new game: the squares at their home cells (Slide-It without the top
    // left one), no selection, an empty history and the full score. Jumble separately.
    void Start(TPuzzleGame game, int level);
    void Stop() { count_ = -1; }
    bool Running() const { return count_ > 0; }
    TPuzzleGame Game() const { return game_; }
    int N() const { return n_; }
    int Count() const { return count_; }  // n x n, -1 when no game runs

    // Squares in creation order (row by row of their home cells).
    int SquareCount() const { return static_cast<int>(home_.size()); }
    int HomeCell(int square) const { return home_[static_cast<std::size_t>(square)]; }
    int CellOf(int square) const { return cell_[static_cast<std::size_t>(square)]; }
    int SquareAt(int cell) const;  // -1 for the empty cell
    int EmptyCell() const;         // -1 when every cell is filled
    bool Covered(int square) const { return covered_[static_cast<std::size_t>(square)]; }
    int Selected() const { return selected_; }  // a position (cell + 1), -1 when none

    std::int32_t Score() const { return score_; }
    void Charge(std::int32_t points) { score_ -= points; }
    const std::string& History() const { return history_; }
    void ClearHistory() { history_.clear(); }

    // Slide-It: the square that has the empty cell on the direction's side slides into it;
    // recorded unless undoing. Nothing when no square can move that way.
    std::optional<TPuzzleSlide> Slide(char direction, bool record = true);
    // Slide-It click: costs 5 points; the square slides to its first free neighbour (below,
    // right, above, left).
    std::optional<TPuzzleSlide> ClickSlide(int square);
    // Jig-Saw click: the first selects, the second exchanges; true when two squares exchanged.
    bool ClickJigSaw(int square);
    // Guess-It click: the first selects and uncovers; the second uncovers, exchanges, and covers
    // both again unless the selected square now stands at home. True when two squares exchanged.
    bool ClickGuessIt(int square);
    // The square an arrow key's release clicks (Slide-It with an empty cell), or -1.
    int SquareForArrow(TPuzzleArrow arrow) const;
    // A swap of the two squares next to the empty cell in the arrow's direction; costs nothing
    // here (the window charges 150 when asked). Recorded as "S" + the direction. True when two
    // squares exchanged.
    bool Swap(TPuzzleArrow arrow, bool record = true);

    // Jig-Saw and Guess-It: n x n draws of two positions from a bag holding each twice, their
    // squares exchanged; Guess-It then covers every square.
    void JumbleByBag(const TPuzzleRandom& random);
    // Slide-It: the 100 letters of a jumble, each drawn from "UDLR".
    static std::string JumbleLetters(const TPuzzleRandom& random);
    // Every square at its home cell.
    bool IsWon() const;
    // The score after a win: 3 points less for every whole second since the start.
    std::int32_t FinalScore(double elapsedMs) const;

private:
    void Exchange(int squareA, int squareB);
    bool Free(int row, int col) const;
    TPuzzleGame game_ = TPuzzleGame::SlideIt;
    int n_ = 0, count_ = -1;
    std::vector<int> home_, cell_;
    std::vector<bool> covered_;
    int selected_ = -1;
    std::int32_t score_ = kPuzzleStartScore;
    // Grows as needed, so Cheat can always undo every move.
    std::string history_;
};

// The letter of an arrow, and the opposite of a slide's letter.
char ArrowLetter(TPuzzleArrow arrow);
char OppositeDirection(char direction);
// A step of Cheat, walked from the history's end: a swap to redo, or a slide to undo.
struct TCheatStep {
    bool swap = false;
    char direction = 0;  // the swap's direction, or the undoing slide's
};
std::vector<TCheatStep> CheatSteps(const std::string& history);

// An animated move of one cell: pixels per step, and the sleeps between steps.
struct TAnimationPlan {
    double stepPixels = 1;
    double sleepMs = 0;  // slept after every `stepsBetweenSleeps` steps when above 0.6
    int stepsBetweenSleeps = 1;
};
TAnimationPlan PlanSquareAnimation(int distance, double msPerStep, double wantedMs);
// The measured time per step after a move: (elapsed - slept) / steps.
double CalibratedMsPerStep(double elapsedMs, double sleptMs, int steps, double previous);

}  // namespace filetools
