// puzzle_board_test.cpp — the puzzles' rules: the boards of the three games, slides, clicks and
// arrow keys, swaps, the jumbles with a scripted random source, Cheat's walk of a long history,
// the win and score, and the animation plan.
#include <gtest/gtest.h>

#include <deque>

#include "filetools/puzzles/puzzle_board.h"

using namespace filetools;

namespace {

TPuzzleRandom Scripted(std::deque<int> values) {
    return [values = std::move(values)](int range) mutable {
        const int v = values.empty() ? 0 : values.front();
        if (!values.empty()) values.pop_front();
        return v % range;
    };
}

TEST(PuzzleBoard, GridSizesAndTheSlideItHole) {
    struct Case {
        TPuzzleGame game;
        int level, n;
    };
    for (const Case& c : {Case{TPuzzleGame::SlideIt, 0, 3}, Case{TPuzzleGame::SlideIt, 2, 5},
                          Case{TPuzzleGame::JigSaw, 1, 6}, Case{TPuzzleGame::GuessIt, 2, 8}})
        EXPECT_EQ(PuzzleGridSize(c.game, c.level), c.n);
    TPuzzleBoard b;
    b.Start(TPuzzleGame::SlideIt, 0);
    EXPECT_EQ(b.Count(), 9);
    EXPECT_EQ(b.SquareCount(), 8);
    EXPECT_EQ(b.EmptyCell(), 0);
    EXPECT_EQ(b.HomeCell(0), 1);
    EXPECT_TRUE(b.IsWon());
    b.Start(TPuzzleGame::JigSaw, 0);
    EXPECT_EQ(b.SquareCount(), 16);
    EXPECT_EQ(b.EmptyCell(), -1);
}

TEST(PuzzleBoard, SlidesClicksAndArrows) {
    TPuzzleBoard b;
    b.Start(TPuzzleGame::SlideIt, 0);
    // The empty top-left cell: "U" slides the square below it up, "D" and "R" have nothing.
    EXPECT_FALSE(b.Slide('D'));
    EXPECT_FALSE(b.Slide('R'));
    auto up = b.Slide('U');
    ASSERT_TRUE(up);
    EXPECT_EQ(up->fromCell, 3);
    EXPECT_EQ(up->toCell, 0);
    EXPECT_EQ(b.EmptyCell(), 3);
    EXPECT_EQ(b.History(), "U");
    // A click on a square with no free neighbour costs 5 and moves nothing.
    const int far = b.SquareAt(8);
    EXPECT_FALSE(b.ClickSlide(far));
    EXPECT_EQ(b.Score(), kPuzzleStartScore - 5);
    EXPECT_EQ(b.CellOf(far), 8);
    // A click on the square above the hole slides it down.
    const int above = b.SquareAt(0);
    auto down = b.ClickSlide(above);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->direction, 'D');
    EXPECT_EQ(b.History(), "UD");
    EXPECT_TRUE(b.IsWon());
    // Arrow keys name the square next to the empty cell; none beyond the edge.
    EXPECT_EQ(b.SquareForArrow(TPuzzleArrow::Up), b.SquareAt(3));
    EXPECT_EQ(b.SquareForArrow(TPuzzleArrow::Left), b.SquareAt(1));
    EXPECT_EQ(b.SquareForArrow(TPuzzleArrow::Down), -1);
    EXPECT_EQ(b.SquareForArrow(TPuzzleArrow::Right), -1);
    // Other games have no arrow keys.
    b.Start(TPuzzleGame::JigSaw, 0);
    EXPECT_EQ(b.SquareForArrow(TPuzzleArrow::Up), -1);
}

TEST(PuzzleBoard, SwapsNextToTheEmptyCell) {
    TPuzzleBoard b;
    b.Start(TPuzzleGame::SlideIt, 1);        // 4 x 4, empty at the top left
    EXPECT_FALSE(b.Swap(TPuzzleArrow::Up));  // nothing above
    EXPECT_EQ(b.History(), "SU");            // recorded all the same
    const int a = b.SquareAt(4), c = b.SquareAt(8);
    EXPECT_TRUE(b.Swap(TPuzzleArrow::Down));
    EXPECT_EQ(b.SquareAt(4), c);
    EXPECT_EQ(b.SquareAt(8), a);
    EXPECT_TRUE(b.Swap(TPuzzleArrow::Right));
    EXPECT_FALSE(b.IsWon());
}

TEST(PuzzleBoard, CheatUndoesAJumbleLongerThanFourThousandEntries) {
    TPuzzleBoard b;
    b.Start(TPuzzleGame::SlideIt, 2);
    std::deque<int> values;
    for (int i = 0; i < 3000; ++i) values.push_back((i * 7 + i / 3) % 4);
    const std::string letters = TPuzzleBoard::JumbleLetters(Scripted(values));
    EXPECT_EQ(letters.size(), 100u);
    for (int round = 0; round < 60; ++round) {
        for (char d : TPuzzleBoard::JumbleLetters(Scripted(values))) b.Slide(d);
        b.Swap(TPuzzleArrow(round % 4));
        values.push_back(values.front());
        values.pop_front();
    }
    EXPECT_GT(b.History().size(), 4000u);
    EXPECT_FALSE(b.IsWon());
    for (const TCheatStep& s : CheatSteps(b.History())) {
        if (s.swap)
            b.Swap(s.direction == 'U'   ? TPuzzleArrow::Up
                   : s.direction == 'D' ? TPuzzleArrow::Down
                   : s.direction == 'L' ? TPuzzleArrow::Left
                                        : TPuzzleArrow::Right,
                   false);
        else
            b.Slide(s.direction, false);
    }
    EXPECT_TRUE(b.IsWon());
}

TEST(PuzzleBoard, JumbleByTheBag) {
    TPuzzleBoard b;
    // Every draw the first in the bag: each position comes with itself, nothing moves.
    b.Start(TPuzzleGame::JigSaw, 0);
    b.JumbleByBag(Scripted({}));
    EXPECT_TRUE(b.IsWon());
    // Any draws leave each square in a cell of its own; Guess-It covers every square.
    b.Start(TPuzzleGame::GuessIt, 1);
    std::deque<int> draws;
    for (int i = 0; i < 72; ++i) draws.push_back(i * 37 + 11);
    b.JumbleByBag(Scripted(draws));
    std::vector<bool> taken(36, false);
    for (int s = 0; s < b.SquareCount(); ++s) {
        EXPECT_FALSE(taken[static_cast<std::size_t>(b.CellOf(s))]);
        taken[static_cast<std::size_t>(b.CellOf(s))] = true;
        EXPECT_TRUE(b.Covered(s));
    }
    EXPECT_FALSE(b.IsWon());
}

TEST(PuzzleBoard, JigSawAndGuessItClicks) {
    TPuzzleBoard b;
    b.Start(TPuzzleGame::JigSaw, 0);
    EXPECT_FALSE(b.ClickJigSaw(0));
    EXPECT_EQ(b.Selected(), 1);
    EXPECT_TRUE(b.ClickJigSaw(1));
    EXPECT_EQ(b.Selected(), -1);
    EXPECT_EQ(b.SquareAt(0), 1);
    EXPECT_FALSE(b.IsWon());
    b.ClickJigSaw(0);
    b.ClickJigSaw(1);
    EXPECT_TRUE(b.IsWon());

    b.Start(TPuzzleGame::GuessIt, 0);
    b.ClickJigSaw(0);  // squares 0 and 1 exchanged, as a jumble would
    b.ClickJigSaw(1);
    b.JumbleByBag(Scripted({}));  // covers every square, moves nothing
    // A wrong guess: square 2 moved into cell 0, both covered again.
    EXPECT_FALSE(b.ClickGuessIt(b.SquareAt(0)));
    EXPECT_FALSE(b.Covered(1));
    EXPECT_TRUE(b.ClickGuessIt(2));
    EXPECT_TRUE(b.Covered(1));
    EXPECT_TRUE(b.Covered(2));
    EXPECT_EQ(b.Selected(), -1);
    b.ClickGuessIt(b.SquareAt(2));  // back again
    b.ClickGuessIt(b.SquareAt(0));
    // A right guess: square 1 (in cell 0) clicked onto cell 1 goes home and both stay shown.
    b.ClickGuessIt(b.SquareAt(0));
    b.ClickGuessIt(b.SquareAt(1));
    EXPECT_FALSE(b.Covered(0));
    EXPECT_FALSE(b.Covered(1));
    EXPECT_TRUE(b.IsWon());
}

TEST(PuzzleBoard, ScoreAfterAWin) {
    TPuzzleBoard b;
    b.Start(TPuzzleGame::SlideIt, 0);
    b.Charge(kSwapCost);
    EXPECT_EQ(b.FinalScore(10999), kPuzzleStartScore - 150 - 30);
}

TEST(PuzzleAnimation, PlansAndCalibration) {
    // Slow steps: several pixels a step, no sleeping.
    auto fast = PlanSquareAnimation(100, 6, 300);
    EXPECT_DOUBLE_EQ(fast.stepPixels, 2);
    EXPECT_EQ(fast.sleepMs, 0);
    // Quick steps: r = 1 / 30, one pixel, sleeping (1 - r) x 300 / 100 = 2.9 ms, doubled to 23.2
    // every 8 steps.
    auto slow = PlanSquareAnimation(100, 0.1, 300);
    EXPECT_DOUBLE_EQ(slow.stepPixels, 1);
    EXPECT_EQ(slow.stepsBetweenSleeps, 8);
    EXPECT_NEAR(slow.sleepMs, 23.2, 1e-9);
    // An unmeasured time counts as 0.1 ms.
    EXPECT_EQ(PlanSquareAnimation(100, 0, 300).stepsBetweenSleeps, 8);
    EXPECT_DOUBLE_EQ(CalibratedMsPerStep(320, 300, 100, 0.1), 0.2);
    EXPECT_DOUBLE_EQ(CalibratedMsPerStep(320, 300, 0, 0.7), 0.7);
}

}  // namespace
