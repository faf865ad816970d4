// puzzle_board.cpp — the rules of the picture puzzles.
#include "filetools/puzzles/puzzle_board.h"

#include <algorithm>
#include <cmath>

namespace filetools {

// Keeps the state and rules of the three puzzles apart from any drawing. A square is an index into
// the parallel lists home_, fixed by Start, and cell_, which Slide and Exchange alter; the empty
// cell is not stored but is the cell no square holds. Start must run before a square is asked for.
// Slide and Swap write history_, CheatSteps turns that string into undoing steps, and the caller
// plays them with record false. The two animation functions form a loop: the time measured on one
// move sets the pace of the next.
int PuzzleGridSize(TPuzzleGame game, int level) {
    level = std::clamp(level, 0, 2);
    return game == TPuzzleGame::SlideIt ? 3 + level : 4 + 2 * level;
}

const char* PuzzleSquareHint(TPuzzleGame game) {
    switch (game) {
        case TPuzzleGame::SlideIt:
            return "Click on square to move or use arrow keys";
        case TPuzzleGame::JigSaw:
            return "Click on 2 different squares to swap";
        default:
            return "Click on a square to uncover, then click where YOU THINK it belongs";
    }
}

void TPuzzleBoard::Start(TPuzzleGame game, int level) {
    game_ = game;
    n_ = PuzzleGridSize(game, level);
    count_ = n_ * n_;
    home_.clear();
    // Slide-It starts at cell 1, so square s has home s + 1 and cell 0 is the hole; in the other
    // games square s has home s.
    for (int cell = game == TPuzzleGame::SlideIt ? 1 : 0; cell < count_; ++cell) home_.push_back(cell);
    cell_ = home_;
    covered_.assign(home_.size(), false);
    selected_ = -1;
    score_ = kPuzzleStartScore;
    history_.clear();
}

int TPuzzleBoard::SquareAt(int cell) const {
    const auto it = std::find(cell_.begin(), cell_.end(), cell);
    return it == cell_.end() ? -1 : static_cast<int>(it - cell_.begin());
}

// The first cell that no square holds. On a full board this is -1, which turns Slide and Swap into
// no-ops in Jig-Saw and Guess-It.
int TPuzzleBoard::EmptyCell() const {
    if (!Running()) return -1;
    for (int cell = 0; cell < count_; ++cell)
        if (SquareAt(cell) < 0) return cell;
    return -1;
}

// The bounds come first because row * n_ + col with col == n_ would name the first cell of the
// next row.
bool TPuzzleBoard::Free(int row, int col) const {
    return row >= 0 && row < n_ && col >= 0 && col < n_ && SquareAt(row * n_ + col) < 0;
}

// Ignoring a == b lets a bag draw of the same position twice, or a second click on the selected
// square, pass without effect.
void TPuzzleBoard::Exchange(int a, int b) {
    if (a < 0 || b < 0 || a == b) return;
    std::swap(cell_[static_cast<std::size_t>(a)], cell_[static_cast<std::size_t>(b)]);
}

// The letter is the way the square travels, so the square comes from the opposite side of the
// hole: 'U' takes the one below it. With n_ = 3 and the hole at cell 4, 'U' moves the square from
// cell 7 and 'L' the one from cell 5.
std::optional<TPuzzleSlide> TPuzzleBoard::Slide(char direction, bool record) {
    const int empty = EmptyCell();
    if (empty < 0) return std::nullopt;
    const int row = empty / n_, col = empty % n_;
    int from = -1;
    switch (direction) {
        case 'U':
            if (row + 1 < n_) from = empty + n_;
            break;
        case 'D':
            if (row > 0) from = empty - n_;
            break;
        case 'L':
            if (col + 1 < n_) from = empty + 1;
            break;
        case 'R':
            if (col > 0) from = empty - 1;
            break;
        default:
            break;
    }
    if (from < 0) return std::nullopt;
    const int square = SquareAt(from);
    cell_[static_cast<std::size_t>(square)] = empty;
    // Only a slide that took place is recorded, so each slide letter in the history has a real
    // move to undo.
    if (record) history_ += direction;
    return TPuzzleSlide{square, from, empty, direction};
}

std::optional<TPuzzleSlide> TPuzzleBoard::ClickSlide(int square) {
    // Charged before looking for a free neighbour, so a click that moves nothing costs the same.
    score_ -= kClickCost;
    const int cell = CellOf(square), row = cell / n_, col = cell % n_;
    if (Free(row + 1, col)) return Slide('D');
    if (Free(row, col + 1)) return Slide('R');
    if (Free(row - 1, col)) return Slide('U');
    if (Free(row, col - 1)) return Slide('L');
    return std::nullopt;
}

bool TPuzzleBoard::ClickJigSaw(int square) {
    const int position = CellOf(square) + 1;
    if (selected_ < 0) {
        selected_ = position;
        return false;
    }
    Exchange(SquareAt(selected_ - 1), square);
    selected_ = -1;
    return true;
}

bool TPuzzleBoard::ClickGuessIt(int square) {
    const int position = CellOf(square) + 1;
    if (selected_ < 0) {
        selected_ = position;
        covered_[static_cast<std::size_t>(square)] = false;
        return false;
    }
    // Looked up before the exchange; afterwards the selected cell holds the other square.
    const int chosen = SquareAt(selected_ - 1);
    covered_[static_cast<std::size_t>(square)] = false;
    Exchange(chosen, square);
    // Only the square selected first decides. If it reached home both stay uncovered, even when
    // the other one is still misplaced.
    if (CellOf(chosen) != HomeCell(chosen)) {
        covered_[static_cast<std::size_t>(chosen)] = true;
        covered_[static_cast<std::size_t>(square)] = true;
    }
    selected_ = -1;
    return true;
}

int TPuzzleBoard::SquareForArrow(TPuzzleArrow arrow) const {
    if (!Running() || game_ != TPuzzleGame::SlideIt) return -1;
    const int empty = EmptyCell();
    if (empty < 0) return -1;
    const int row = empty / n_, col = empty % n_;
    switch (arrow) {
        case TPuzzleArrow::Up:
            return row + 1 < n_ ? SquareAt(empty + n_) : -1;
        case TPuzzleArrow::Down:
            return row > 0 ? SquareAt(empty - n_) : -1;
        case TPuzzleArrow::Left:
            return col + 1 < n_ ? SquareAt(empty + 1) : -1;
        case TPuzzleArrow::Right:
            return col > 0 ? SquareAt(empty - 1) : -1;
    }
    return -1;
}

bool TPuzzleBoard::Swap(TPuzzleArrow arrow, bool record) {
    const int empty = EmptyCell();
    if (empty < 0) return false;
    // Written before the edge checks, so a refused swap is in the history too. Undoing reaches it
    // with the hole in the same place, where it is refused again.
    if (record) {
        history_ += 'S';
        history_ += ArrowLetter(arrow);
    }
    const int row = empty / n_, col = empty % n_;
    int a = -1, b = -1;
    switch (arrow) {
        case TPuzzleArrow::Up:
            // Here the arrow points away from the hole: Up takes the two squares above it, while
            // Slide('U') takes the one below. The hole stays put, so the same swap done twice
            // restores the board.
            if (row >= 2) a = empty - n_, b = empty - 2 * n_;
            break;
        case TPuzzleArrow::Down:
            if (row + 2 < n_) a = empty + n_, b = empty + 2 * n_;
            break;
        case TPuzzleArrow::Left:
            if (col >= 2) a = empty - 1, b = empty - 2;
            break;
        case TPuzzleArrow::Right:
            if (col + 2 < n_) a = empty + 1, b = empty + 2;
            break;
    }
    if (a < 0) return false;
    Exchange(SquareAt(a), SquareAt(b));
    return true;
}

void TPuzzleBoard::JumbleByBag(const TPuzzleRandom& random) {
    std::vector<int> bag;
    // A 4 x 4 board puts 32 entries in the bag, and 16 rounds of two draws use them up exactly.
    for (int position = 1; position <= count_; ++position) bag.insert(bag.end(), 2, position);
    const auto draw = [&] {
        const int i = std::clamp(random(static_cast<int>(bag.size())), 0, static_cast<int>(bag.size()) - 1);
        const int position = bag[static_cast<std::size_t>(i)];
        bag.erase(bag.begin() + i);
        return position;
    };
    for (int i = 0; i < count_; ++i) {
        const int a = draw(), b = draw();
        Exchange(SquareAt(a - 1), SquareAt(b - 1));
    }
    if (game_ == TPuzzleGame::GuessIt) covered_.assign(home_.size(), true);
}

std::string TPuzzleBoard::JumbleLetters(const TPuzzleRandom& random) {
    static constexpr char kLetters[] = "UDLR";
    std::string letters;
    for (int i = 0; i < 100; ++i) letters += kLetters[std::clamp(random(4), 0, 3)];
    return letters;
}

// The Running test matters: before the first Start both lists are empty and would compare equal.
bool TPuzzleBoard::IsWon() const {
    return Running() && cell_ == home_;
}

// The cast drops the part second: 10999 ms counts as 10 seconds and costs 30 points. A negative
// time costs nothing.
std::int32_t TPuzzleBoard::FinalScore(double elapsedMs) const {
    return score_ - 3 * static_cast<std::int32_t>(std::max(0.0, elapsedMs) / 1000);
}

char ArrowLetter(TPuzzleArrow arrow) {
    switch (arrow) {
        case TPuzzleArrow::Up:
            return 'U';
        case TPuzzleArrow::Down:
            return 'D';
        case TPuzzleArrow::Left:
            return 'L';
        default:
            return 'R';
    }
}

char OppositeDirection(char d) {
    switch (d) {
        case 'U':
            return 'D';
        case 'D':
            return 'U';
        case 'L':
            return 'R';
        default:
            return 'L';
    }
}

// Reads from the end, and an entry preceded by 'S' is a swap. "UDSL" gives swap L, then slide U
// (undoing D), then slide D (undoing U).
std::vector<TCheatStep> CheatSteps(const std::string& history) {
    std::vector<TCheatStep> steps;
    for (int i = static_cast<int>(history.size()) - 1; i >= 0; --i) {
        const char entry = history[static_cast<std::size_t>(i)];
        if (i > 0 && history[static_cast<std::size_t>(i) - 1] == 'S') {
            steps.push_back({true, entry});
            --i;
        } else if (entry != 'S') {
            steps.push_back({false, OppositeDirection(entry)});
        }
    }
    return steps;
}

TAnimationPlan PlanSquareAnimation(int distance, double msPerStep, double wantedMs) {
    TAnimationPlan plan;
    if (distance <= 0 || wantedMs <= 0) return plan;
    // The window passes 0 after a resize; the floor keeps r above zero until a move has been
    // measured.
    const double perStep = std::max(msPerStep, 0.1);
    const double r = distance * perStep / wantedMs;
    if (r > 1) {
        plan.stepPixels = r;
        return plan;
    }
    // The spare time for each pixel, doubled together with the interval until a sleep lasts at
    // least 20 ms. For 150 pixels at 0.1 ms in 300 ms, s goes from 1.9 to 30.4 and the sleep comes
    // every 16 steps.
    double s = (1 - r) * wantedMs / distance;
    int between = 1;
    while (s < 20 && between < 1000) {
        s *= 2;
        between *= 2;
    }
    plan.sleepMs = s <= 0.001 ? 0 : s;
    plan.stepsBetweenSleeps = between;
    return plan;
}

// A move without steps measures nothing, so the previous value stands and no division by zero
// occurs.
double CalibratedMsPerStep(double elapsedMs, double sleptMs, int steps, double previous) {
    return steps > 0 ? std::max(0.0, elapsedMs - sleptMs) / steps : previous;
}

}  // namespace filetools
