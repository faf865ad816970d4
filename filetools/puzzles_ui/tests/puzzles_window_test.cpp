// puzzles_window_test.cpp — the "Puzzle-Fun" window with an injected clock and random source:
// the Easy Slide-It board, clicks and arrow keys, the swap, Cheat after a jumble, a won game and
// its score, the animation's sleeps, resizing during a game, and opening the window.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "filetools/puzzles_ui/puzzles_window.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/graphic.h"

using namespace filetools;

namespace {

struct Puzzles : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> messages;
    std::unique_ptr<TPuzzlesMenu> form;
    double now = 1000;
    double slept = 0;
    int draws = 0;
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        form = std::make_unique<TPuzzlesMenu>(nullptr);
        form->NowMs = [this] { return now; };
        form->SleepMs = [this](int ms) {
            now += ms;
            slept += ms;
        };
        form->SetClientWidth(450);
        form->SetClientHeight(200);
        TBitmap bitmap(90, 60, pf24bit);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 90; ++x) bitmap.Canvas().SetPixels(x, y, TColor(x * 2 + (y * 4 << 8)));
        TPicture picture;
        picture.Assign(&bitmap);
        form->SetPicture(picture);
    }
    void TearDown() override { EXPECT_EQ(responder.Pending(), 0u); }
    void Answer() {
        responder.Answer("TMultiAskMenu", 1, [this](TForm& f) {
            if (auto* ask = dynamic_cast<core::TMultiAskMenu*>(&f))
                messages.push_back(ask->MAskShort->Caption() + ask->MAsk->Caption());
        });
    }
    void Start(int game, int level, TPuzzleRandom random) {
        form->Random = std::move(random);
        form->RGGame->SetItemIndex(game);
        form->RGLevel->SetItemIndex(level);
        form->StartClick();
    }
    // A fixed mix of draws.
    TPuzzleRandom Mixed(int factor) {
        return [this, factor](int range) {
            const int k = draws++;
            return (k * factor + k / 5 + 3) % range;
        };
    }
    // Every square where its cell says.
    void ExpectSquaresInTheirCells() {
        const TPuzzleBoard& b = form->Board();
        for (int s = 0; s < b.SquareCount(); ++s) {
            const TRect r = form->CellRect(b.CellOf(s));
            TPanel* p = form->SquarePanel(s);
            EXPECT_EQ(p->Left(), r.Left) << s;
            EXPECT_EQ(p->Top(), r.Top) << s;
            EXPECT_EQ(p->Width(), r.Width()) << s;
            EXPECT_EQ(p->Height(), r.Height()) << s;
        }
    }
};

TPuzzleRandom Zeros() {
    return [](int) { return 0; };
}

TEST_F(Puzzles, EasySlideItClicksArrowsAndAWonGame) {
    Start(0, 0, Zeros());  // the jumble's "U" x 100: two squares move up, the rest is skipped
    const TPuzzleBoard& b = form->Board();
    EXPECT_EQ(b.Count(), 9);
    EXPECT_EQ(b.SquareCount(), 8);
    EXPECT_EQ(form->FindComponent("P_01_01"), nullptr);
    ASSERT_NE(form->FindComponent("P_01_02"), nullptr);
    EXPECT_EQ(form->SquarePanel(0)->Name(), "P_01_02");
    EXPECT_EQ(form->SquarePanel(0)->Caption(), "[1,2]");
    EXPECT_EQ(b.History(), "UU");
    EXPECT_EQ(b.EmptyCell(), 6);
    EXPECT_EQ(form->BStart->Caption(), "&Quit Game");
    EXPECT_TRUE(form->BCheat->Enabled());
    EXPECT_FALSE(form->RGGame->Enabled());
    ExpectSquaresInTheirCells();

    // A blocked click costs 5 and moves nothing.
    const int blocked = b.SquareAt(2);
    form->SquareClick(blocked);
    EXPECT_EQ(b.Score(), kPuzzleStartScore - 5);
    EXPECT_EQ(b.CellOf(blocked), 2);
    // Down: the square above the empty cell slides down, animated over 300 ms of sleeps.
    slept = 0;
    form->KeyUpHandler(VK_DOWN);
    EXPECT_EQ(b.EmptyCell(), 3);
    EXPECT_GT(slept, 200);
    EXPECT_LE(slept, 300);
    ExpectSquaresInTheirCells();
    // The last move back wins: 3 points less a whole second.
    now += 10000;  // with the two slides' 0.3 s each: 10 whole seconds
    Answer();
    form->KeyUpHandler(VK_DOWN);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "CONGRATULATIONS, Game Won!\r\n\r\nSCORE:" + std::to_string(5000 - 15 - 30));
    QApplication::processEvents();  // the posted end of the game
    EXPECT_FALSE(b.Running());
    EXPECT_EQ(form->FindComponent("P_01_02"), nullptr);
    EXPECT_EQ(form->BStart->Caption(), "&Start Game");
    EXPECT_TRUE(form->RGGame->Enabled());
}

TEST_F(Puzzles, SwapCostsAndSwallowsTheKeyRelease) {
    Start(0, 0, Zeros());  // the empty cell at row 3, column 1
    const TPuzzleBoard& b = form->Board();
    const int a = b.SquareAt(3), c = b.SquareAt(0);
    form->SwapClick();
    EXPECT_TRUE(form->WaitingForSwapDirection());
    form->SquareClick(b.SquareAt(7));  // refused while waiting
    EXPECT_EQ(b.Score(), kPuzzleStartScore - 150);
    form->KeyDownHandler(VK_UP);
    EXPECT_FALSE(form->WaitingForSwapDirection());
    EXPECT_EQ(b.SquareAt(0), a);
    EXPECT_EQ(b.SquareAt(3), c);
    EXPECT_EQ(b.History(), "UUSU");
    ExpectSquaresInTheirCells();
    form->KeyUpHandler(VK_UP);  // swallowed
    EXPECT_EQ(b.EmptyCell(), 6);
    // A swap with nothing to exchange changes nothing but the score, and swallows too.
    form->SwapClick();
    form->KeyDownHandler(VK_DOWN);
    form->KeyUpHandler(VK_DOWN);
    EXPECT_EQ(b.EmptyCell(), 6);
    EXPECT_EQ(b.Score(), kPuzzleStartScore - 300);
    form->KeyUpHandler(VK_DOWN);  // the next release acts again
    EXPECT_EQ(b.EmptyCell(), 3);
}

TEST_F(Puzzles, CheatAfterAJumbleRestoresThePictureWithoutAWin) {
    Start(0, 1, Mixed(3));
    const TPuzzleBoard& b = form->Board();
    EXPECT_FALSE(b.IsWon());
    form->JumbleClick();
    form->CheatClick();  // no congratulation: the responder has no answer for one
    EXPECT_TRUE(b.IsWon());
    EXPECT_TRUE(b.Running());
    EXPECT_TRUE(b.History().empty());
    EXPECT_LT(b.Score(), kPuzzleStartScore - 2000 + 1);
    ExpectSquaresInTheirCells();
}

TEST_F(Puzzles, ArrowsDoNothingInOtherGamesAndResizingKeepsEveryCell) {
    Start(1, 0, Mixed(7));
    const TPuzzleBoard& b = form->Board();
    std::vector<int> cells;
    for (int s = 0; s < b.SquareCount(); ++s) cells.push_back(b.CellOf(s));
    form->KeyUpHandler(VK_UP);
    form->SetClientWidth(700);
    form->SetClientHeight(500);
    QApplication::processEvents();
    for (int s = 0; s < b.SquareCount(); ++s) EXPECT_EQ(b.CellOf(s), cells[static_cast<std::size_t>(s)]);
    EXPECT_EQ(form->MsPerStep(), 0);
    EXPECT_GT(form->SquarePanel(0)->Width(), 30);
    ExpectSquaresInTheirCells();
    // The board stays centred in the panel.
    const TRect first = form->CellRect(0), last = form->CellRect(b.Count() - 1);
    EXPECT_NEAR(first.Left, form->PanelMain->ClientWidth() - last.Right, 1);
    EXPECT_NEAR(first.Top, form->PanelMain->ClientHeight() - last.Bottom, 1);
    // Guess-It starts with every square covered.
    form->EndGame();
    Start(2, 0, Mixed(7));
    EXPECT_EQ(form->SquarePanel(0)->Color(), clBlack);
    EXPECT_FALSE(form->SquarePanel(0)->Controls(0)->Visible());
    form->SquareClick(0);
    EXPECT_TRUE(form->SquarePanel(0)->Controls(0)->Visible());
}

TEST_F(Puzzles, ShowPuzzlesOpensAWindowOnThePicture) {
    TBitmap bitmap(40, 30, pf24bit);
    TPicture picture;
    picture.Assign(&bitmap);
    TPuzzlesMenu* w = ShowPuzzles("/photos/beach.jpg", picture);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Caption(), "Puzzle-Fun [beach.jpg]");
    EXPECT_EQ(w->ClientWidth(), kPuzzleControlsWidth + 25);
    EXPECT_EQ(w->FormStyle(), fsStayOnTop);
    EXPECT_FALSE(w->BJumble->Enabled());
    EXPECT_TRUE(w->BStart->Enabled());
    w->Close();
    QApplication::processEvents();
}

TEST_F(Puzzles, DISABLED_LookForScreenshot) {
    const char* dir = std::getenv("K7_SHOT_DIR");
    form->SetClientWidth(585);
    form->SetClientHeight(420);
    form->Show();
    form->grab().save(QString(dir ? dir : "/tmp") + "/puzzles_idle.png");
    Start(0, 1, Mixed(3));
    QApplication::processEvents();
    form->grab().save(QString(dir ? dir : "/tmp") + "/puzzles_slideit.png");
    form->EndGame();
    Start(2, 0, Mixed(7));
    form->SquareClick(3);
    QApplication::processEvents();
    form->grab().save(QString(dir ? dir : "/tmp") + "/puzzles_guessit.png");
}

}  // namespace
