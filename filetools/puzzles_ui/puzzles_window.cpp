// puzzles_window.cpp — the "Puzzle-Fun" window.
#include "filetools/puzzles_ui/puzzles_window.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/size_fitting.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_helpers.h"
#include "formats/raster/picture_drawing.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/message_numbers.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/cursors.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"

namespace filetools {

namespace {

// Runs the game window: clicks, keys and buttons become calls on board_, and the panels in
// squares_ are then moved to the cells board_ reports. source_ holds the picture and shown_ a copy
// scaled to the main panel, from which each square paints its piece. Starting a game builds the
// panels and jumbles them; a win or a quit posts kPuzzleEndGame, whose handler takes the board
// down. busy_ is a counter that holds off input and closing during a jumble, a slide, a swap
// choice or Cheat, so each increment needs its matching decrement.
constexpr const char* kShowOrderText =
    "Click OK, when done looking at the proper order for the puzzle.\r\rThe numbers are in ROW,COLUMN "
    "fashion. So [2,3] would be ROW 2 and COLUMN 3.";
constexpr const char* kSwapPrompt = "Use Arrow Key To Pick Swap Direction (Up/Down/Left/Right)";

// An empty result marks a key that is no arrow, and the form's key handlers then leave it to the
// focused control.
std::optional<TPuzzleArrow> ArrowOf(Word key) {
    switch (key) {
        case VK_UP:
            return TPuzzleArrow::Up;
        case VK_DOWN:
            return TPuzzleArrow::Down;
        case VK_LEFT:
            return TPuzzleArrow::Left;
        case VK_RIGHT:
            return TPuzzleArrow::Right;
        default:
            return std::nullopt;
    }
}

// Pads row and column for the component names, so row 1, column 3 gives "P_01_03".
std::string TwoDigits(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}

// Reads PanelControls from the form, so the constructor has to create that panel before its first
// button. The same holds for MakeGroup.
controls::TxpButton* MakeButton(TPuzzlesMenu* form, const char* name, const char* caption, const char* hint,
                                int x, int y) {
    auto* b = NewControl<controls::TxpButton>(form, form->PanelControls, name, x, y, 92, 28);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
}

controls::TxpRadioGroup* MakeGroup(TPuzzlesMenu* form, const char* name, const char* caption,
                                   const char* hint, int x, std::initializer_list<const char*> items) {
    auto* g = NewControl<controls::TxpRadioGroup>(form, form->PanelControls, name, x, 24, 122, 76);
    g->SetCaption(caption);
    for (const char* item : items) g->Items().Add(item);
    // Set after the items exist, so that a game and a level are chosen from the start.
    g->SetItemIndex(0);
    g->SetHint(hint);
    g->SetShowHint(true);
    return g;
}

}  // namespace

// Both bitmaps start at 1 x 1, which gives BoardResized a size above zero to work with before
// SetPicture brings a picture.
TPuzzlesMenu::TPuzzlesMenu(TComponent* AOwner)
    : TSnapForm(AOwner),
      source_(std::make_unique<TBitmap>(1, 1, pf24bit)),
      shown_(std::make_unique<TBitmap>(1, 1, pf24bit)) {
    // A steady clock does not jump when the system time is changed, so the score's elapsed time
    // and the step calibration stay meaningful.
    NowMs = [] {
        using namespace std::chrono;
        return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    };
    SleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    SetName("PuzzlesMenu");
    SetCaption("Puzzle-Fun");
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetClientWidth(kPuzzleControlsWidth);
    SetClientHeight(460);
    SetConstraints(TSizeConstraints{450, 200, 0, 0});
    // With key preview the form sees the arrow keys before the focused button or radio group does.
    SetKeyPreview(true);

    PanelControls = NewControl<TPanel>(this, this, "PanelControls", 0, 0, kPuzzleControlsWidth, 106);
    PanelControls->SetAlign(alTop);
    PanelControls->SetCaption("");
    PanelControls->SetBevelOuter(bvNone);
    Label1 = NewControl<TLabel>(this, PanelControls, "Label1", 8, 4, 200, 18);
    Label1->SetCaption("Puzzle Fun");
    Label1->Font().SetStyle(TFontStyles(fsBold));
    // StartClick casts the item index straight to TPuzzleGame, so these items must keep the order
    // of that enum. The level index goes to PuzzleGridSize in the same way.
    RGGame = MakeGroup(this, "RGGame", "Game To Play", "Select what game to play", 8,
                       {"Slide-It", "Jig-Saw", "Guess-It"});
    RGLevel = MakeGroup(this, "RGLevel", "Difficulty", "Select level of difficulty", 136,
                        {"Easy", "Hard", "Expert"});
    BStart = MakeButton(this, "BStart", "&Start Game", "Start to play the selected game", 266, 30);
    BJumble = MakeButton(this, "BJumble", "&Jumble", "Mix up the squares to make it a challenge", 364, 30);
    BCheat = MakeButton(this, "BCheat", "&Cheat", "This SOLVES the puzzle by undo-ing all moves :)", 462, 30);
    BNumbers = MakeButton(this, "BNumbers", "Show &Order",
                          "Shows where each square SHOULD GO. It's shown in ROW, COLUMN", 266, 66);
    BSwap =
        MakeButton(this, "BSwap", "&Swap", "So you can swap 2 squares that are NEXT to each other", 364, 66);
    BExit = MakeButton(this, "BExit", "&Exit", "Exit the game window", 462, 66);
    BExit->SetDefault(true);
    BExit->SetCancel(true);

    StatusBar1 =
        NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 436, kPuzzleControlsWidth, 24);
    StatusBar1->SetAlign(alBottom);
    StatusBar1->Panels().Add()->SetWidth(50);
    // While a swap waits for its direction, the colours alternate with blinkOn_: blue on white,
    // then black on the button colour. At other times the panel is black on the info colour.
    StatusBar1->OnDrawPanel = [this](controls::TxpStatusBar* bar, controls::TStatusPanel* panel,
                                     const TRect& r) {
        TCanvas& c = bar->Canvas();
        c.Brush().SetColor(swapWaiting_ ? (blinkOn_ ? clWhite : clBtnFace) : clInfoBk);
        c.FillRect(r);
        c.Font().SetColor(swapWaiting_ && blinkOn_ ? clBlue : clBlack);
        c.TextOut(r.Left + 4, r.Top + 2, panel->Text());
    };

    PanelMain = NewControl<TPanel>(this, this, "PanelMain", 0, 106, kPuzzleControlsWidth, 330);
    PanelMain->SetAlign(alClient);
    PanelMain->SetCaption("");
    PanelMain->SetColor(clTeal);
    PanelMain->SetConstraints(TSizeConstraints{50, 50, 0, 0});
    Whole = NewControl<TPaintBox>(this, PanelMain, "Whole", 0, 0, 1, 1);
    // Fetches the bitmap at paint time, since BoardResized replaces shown_ with a new one.
    Whole->OnPaint = [this](TObject*) { Whole->Canvas().Draw(0, 0, shown_.get()); };
    PanelMain->OnResize = [this](TObject*) { BoardResized(); };

    blink_ = new TTimer(this);
    blink_->SetEnabled(false);
    blink_->SetInterval(200);
    blink_->OnTimer = [this](TObject*) {
        blinkOn_ = !blinkOn_;
        StatusBar1->Invalidate();
    };

    BStart->OnClick = [this](TObject*) { StartClick(); };
    BJumble->OnClick = [this](TObject*) { JumbleClick(); };
    BCheat->OnClick = [this](TObject*) { CheatClick(); };
    BSwap->OnClick = [this](TObject*) { SwapClick(); };
    BNumbers->OnClick = [this](TObject*) { ShowOrderClick(); };
    // Does nothing while busy_ is raised, which includes the wait for a swap's arrow key.
    BExit->OnClick = [this](TObject*) {
        if (busy_) return;
        PostMessage(this, kPuzzleEndGame);
        Close();
    };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        // Arrows are taken here only during a swap. Zeroing the key keeps the focused control from
        // acting on it as well, for example by changing a radio item.
        if (swapWaiting_ && ArrowOf(key)) {
            KeyDownHandler(key);
            key = 0;
        }
    };
    OnKeyUp = [this](TObject*, Word& key, TShiftState) {
        if (ArrowOf(key)) {
            KeyUpHandler(key);
            key = 0;
        }
    };
    // Refuses to close while a loop in Jumble or CheatClick is pumping messages; closing then
    // would free the form under the running loop.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = busy_ == 0; };
    // The form frees itself when closed, so whoever holds the pointer from ShowPuzzles must not
    // delete it.
    OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    // The end of a game goes through a posted message because a win is found inside a square's own
    // click handler, and EndGame deletes that square. The message runs after the handler has
    // returned.
    SetMessageHandler(kPuzzleEndGame, [this](TMessage&) { EndGame(); });
    SetGameButtons(false);
    BStart->SetEnabled(true);
}

TPuzzlesMenu::~TPuzzlesMenu() = default;

// A picture without a graphic or with no size leaves source_ as it was; the board is laid out
// again either way.
void TPuzzlesMenu::SetPicture(TPicture& picture) {
    if (picture.Graphic() && picture.Width() > 0 && picture.Height() > 0)
        formats::DrawPictureTo24Bit(*picture.Graphic(), *source_);
    BoardResized();
}

// Uses the sizes and offsets last set by PlaceSquares and needs a started board, since N() is the
// divisor. With n = 4 and squares of 100 x 80, cell 6 is row 1, column 2, and lies 200 right and
// 80 down from the board's corner.
TRect TPuzzlesMenu::CellRect(int cell) const {
    const int n = board_.N();
    const int row = cell / n, col = cell % n;
    const int left = boardLeft_ + col * squareWidth_, top = boardTop_ + row * squareHeight_;
    return TRect(left, top, left + squareWidth_, top + squareHeight_);
}

// Scales from source_ each time and not from the last shown_, so repeated resizing does not add up
// losses. The panel size is raised to at least 1 so that a collapsed panel still gives a usable
// target.
void TPuzzlesMenu::BoardResized() {
    std::uint32_t w = 1, h = 1;
    core::FitSizeKeepAspect(static_cast<std::uint32_t>(source_->Width()),
                            static_cast<std::uint32_t>(source_->Height()),
                            static_cast<std::uint32_t>(std::max(1, PanelMain->ClientWidth())),
                            static_cast<std::uint32_t>(std::max(1, PanelMain->ClientHeight())), w, h);
    shown_ = std::make_unique<TBitmap>(static_cast<int>(w), static_cast<int>(h), pf24bit);
    formats::SmoothDrawPicture(true, false, shown_.get(), *source_, nullptr,
                               TRect(0, 0, static_cast<int>(w), static_cast<int>(h)),
                               formats::kDrawSmoothAlways);
    // The squares change size, so the old step time no longer applies; 0 makes the next plan use
    // its floor of 0.1 ms.
    msPerStep_ = 0;
    Whole->SetBounds((PanelMain->ClientWidth() - static_cast<int>(w)) / 2,
                     (PanelMain->ClientHeight() - static_cast<int>(h)) / 2, static_cast<int>(w),
                     static_cast<int>(h));
    Whole->Invalidate();
    // Running must imply that squares_ is filled, because PlaceSquares indexes it. StartClick and
    // EndGame order their steps to keep this true.
    if (board_.Running()) PlaceSquares();
}

// Whole division drops the pixels that do not fit: a picture 403 wide in 4 columns gives squares
// of 100, and the 400 pixel board is centred. All panels are placed at once, without animation.
void TPuzzlesMenu::PlaceSquares() {
    const int n = board_.N();
    squareWidth_ = shown_->Width() / n;
    squareHeight_ = shown_->Height() / n;
    boardLeft_ = (PanelMain->ClientWidth() - squareWidth_ * n) / 2;
    boardTop_ = (PanelMain->ClientHeight() - squareHeight_ * n) / 2;
    for (int s = 0; s < board_.SquareCount(); ++s) {
        const TRect r = CellRect(board_.CellOf(s));
        squares_[static_cast<std::size_t>(s)]->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }
}

// Creates one panel per square in the board's own order, so that a square's number is also its
// index in squares_. Old panels go first, since the new ones reuse their names.
void TPuzzlesMenu::BuildBoard() {
    RemoveBoard();
    const int n = board_.N();
    for (int s = 0; s < board_.SquareCount(); ++s) {
        // Name and caption come from the home cell and not from where the square stands, which is
        // what lets ShowOrderClick reveal the right places.
        const int home = board_.HomeCell(s), row = home / n + 1, col = home % n + 1;
        const std::string rc = TwoDigits(row) + "_" + TwoDigits(col);
        auto* panel = NewControl<TPanel>(this, PanelMain, "P_" + rc, 0, 0, 1, 1);
        panel->SetBevelOuter(bvNone);
        panel->SetBevelInner(bvLowered);
        panel->SetColor(clTeal);
        panel->SetCaption("[" + std::to_string(row) + "," + std::to_string(col) + "]");
        auto* box = NewControl<TPaintBox>(this, panel, "I_" + rc, 0, 0, 1, 1);
        box->SetAlign(alClient);
        // Packs the row above the low 16 bits and the column below: row 2, column 3 gives 131075.
        box->SetTag(static_cast<std::intptr_t>(col | (row << 16)));
        box->SetCursor(crHandPoint);
        box->SetHint(PuzzleSquareHint(board_.Game()));
        box->SetShowHint(true);
        // Captures the square's number by value, so the handler stays right when the square moves
        // to another cell.
        box->OnPaint = [this, s](TObject*) { PaintSquare(s); };
        box->OnClick = [this, s](TObject*) { SquareClick(s); };
        squares_.push_back(panel);
    }
    PlaceSquares();
}

// Copies the piece of shown_ that belongs to the home cell, wherever the panel now stands. For
// home cell 6 with n = 4 and squares of 100 x 80, that is x 200 to 300 and y 80 to 160.
// Controls(0) is the paint box, the panel's only child.
void TPuzzlesMenu::PaintSquare(int square) {
    auto* panel = squares_[static_cast<std::size_t>(square)];
    auto* box = static_cast<TPaintBox*>(panel->Controls(0));
    const int n = board_.N(), home = board_.HomeCell(square);
    const int row = home / n + 1, col = home % n + 1;
    const TRect src((col - 1) * squareWidth_, (row - 1) * squareHeight_, col * squareWidth_,
                    row * squareHeight_);
    box->Canvas().CopyRect(TRect(0, 0, box->Width(), box->Height()), shown_->Canvas(), src);
}

// Deleting a panel takes its paint box along. The list is cleared at once so that no dangling
// pointer stays in it.
void TPuzzlesMenu::RemoveBoard() {
    for (TPanel* p : squares_) delete p;
    squares_.clear();
}

// Brings colour and picture in line with the board's covered flags. The other games return early
// and keep the colours BuildBoard gave them.
void TPuzzlesMenu::ShowCovers() {
    if (board_.Game() != TPuzzleGame::GuessIt) return;
    for (int s = 0; s < board_.SquareCount(); ++s) {
        auto* panel = squares_[static_cast<std::size_t>(s)];
        panel->SetColor(board_.Covered(s) ? clBlack : clBtnFace);
        panel->Controls(0)->SetVisible(!board_.Covered(s));
    }
}

// Start doubles as Quit, so it changes its caption and is not disabled. Cheat and Swap depend on
// board_.Game(), so a new game must be started on the board before this is called with true.
void TPuzzlesMenu::SetGameButtons(bool running) {
    BStart->SetCaption(running ? "&Quit Game" : "&Start Game");
    BStart->SetHint(running ? "Quit current game so you can play another"
                            : "Start to play the selected game");
    BJumble->SetEnabled(running);
    BNumbers->SetEnabled(running);
    const bool slide = running && board_.Game() == TPuzzleGame::SlideIt;
    BCheat->SetEnabled(slide);
    BSwap->SetEnabled(slide);
    RGGame->SetEnabled(!running);
    RGLevel->SetEnabled(!running);
}

void TPuzzlesMenu::StartClick() {
    if (busy_) return;
    if (board_.Running()) {
        PostMessage(this, kPuzzleEndGame);
        return;
    }
    // An index of -1, meaning nothing chosen, falls back to the first item.
    const TPuzzleGame game = static_cast<TPuzzleGame>(std::max(0, RGGame->ItemIndex()));
    // Made only if no source was set beforehand. The engine is shared so that copies of the
    // function continue one sequence and do not each repeat the same numbers.
    if (!Random) {
        auto engine = std::make_shared<std::mt19937>(static_cast<std::uint32_t>(NowMs()));
        Random = [engine](int range) { return std::uniform_int_distribution<int>(0, range - 1)(*engine); };
    }
    board_.Start(game, std::max(0, RGLevel->ItemIndex()));
    // A game won by a swap may stop before the arrow is released, and KeyUpHandler then returns
    // without clearing the flag. Left set, it would swallow the first arrow of the new game.
    swallowKeyUp_ = false;
    RGGame->SetEnabled(false);
    RGLevel->SetEnabled(false);
    BuildBoard();
    Jumble();
    // Taken after the jumble, so its animation does not cost points.
    startMs_ = NowMs();
    SetGameButtons(true);
    Whole->SetVisible(false);
}

// Shortens the wanted time of a slide to 50 ms for the jumble and sets it back to 300 ms for play.
// A second jumble continues from the present position and adds to the same history.
void TPuzzlesMenu::Jumble() {
    ++busy_;
    wantedMs_ = 50;
    if (board_.Game() == TPuzzleGame::SlideIt) {
        const std::string letters = TPuzzleBoard::JumbleLetters(Random);
        for (std::size_t i = 0; i < letters.size(); ++i) {
            // Letters that point at an edge give no slide, so 100 letters usually make fewer than
            // 100 moves.
            if (auto slide = board_.Slide(letters[i])) AnimateSlide(*slide);
            // Lets the window repaint and handle messages during the long loop; busy_ makes the
            // button and square handlers ignore what arrives meanwhile.
            if ((i + 1) % 5 == 0) Application->ProcessMessages();
        }
    } else {
        board_.JumbleByBag(Random);
        PlaceSquares();
        ShowCovers();
    }
    wantedMs_ = 300;
    --busy_;
}

void TPuzzlesMenu::JumbleClick() {
    if (!busy_ && board_.Running()) Jumble();
}

// The board has already made the move; this only brings the panel after it. It moves along one
// axis at the planned pace, measures the real time per step for the next plan, and ends exactly on
// the target cell.
void TPuzzlesMenu::AnimateSlide(const TPuzzleSlide& slide) {
    TPanel* panel = squares_[static_cast<std::size_t>(slide.square)];
    const TRect from = CellRect(slide.fromCell), to = CellRect(slide.toCell);
    const bool horizontal = slide.direction == 'L' || slide.direction == 'R';
    const int sign = slide.direction == 'R' || slide.direction == 'D' ? 1 : -1;
    const int distance = horizontal ? squareWidth_ : squareHeight_;
    const TAnimationPlan plan = PlanSquareAnimation(distance, msPerStep_, wantedMs_);
    const double started = NowMs();
    double slept = 0, pos = horizontal ? from.Left : from.Top;
    const int target = horizontal ? to.Left : to.Top;
    int last = static_cast<int>(pos), steps = 0;
    // Squares with no width or height skip the loop and go straight to the final SetBounds.
    while (distance > 0) {
        pos += plan.stepPixels * sign;
        const int rounded = static_cast<int>(std::lround(pos));
        // Stops before drawing the target itself, which SetBounds does below. From 0 to 100 in
        // steps of 2, the last position drawn here is 98, after 49 steps.
        if (sign > 0 ? rounded >= target : (rounded <= target || pos < 0)) break;
        if (rounded == last) continue;
        last = rounded;
        if (horizontal)
            panel->SetLeft(rounded);
        else
            panel->SetTop(rounded);
        panel->Repaint();
        if (++steps % 2 == 0) PanelMain->Repaint();
        if (steps % plan.stepsBetweenSleeps == 0 && plan.sleepMs > 0.6) {
            const int ms = static_cast<int>(std::lround(plan.sleepMs));
            SleepMs(ms);
            // Counts the time asked for, not the time really slept, so any oversleeping ends up in
            // the measured time per step.
            slept += ms;
        }
    }
    msPerStep_ = CalibratedMsPerStep(NowMs() - started, slept, steps, msPerStep_);
    panel->SetBounds(to.Left, to.Top, to.Width(), to.Height());
}

void TPuzzlesMenu::SquareClick(int square) {
    if (busy_ || !board_.Running()) return;
    switch (board_.Game()) {
        case TPuzzleGame::SlideIt:
            // ClickSlide charges for the click even when it returns nothing. The win is checked
            // only after the panel has arrived and busy_ is released.
            if (auto slide = board_.ClickSlide(square)) {
                ++busy_;
                AnimateSlide(*slide);
                --busy_;
                CheckWin();
            }
            break;
        case TPuzzleGame::JigSaw:
            if (board_.ClickJigSaw(square)) {
                PlaceSquares();
                CheckWin();
            }
            break;
        case TPuzzleGame::GuessIt:
            // Both clicks change what is covered, so the display is refreshed each time. The
            // selection is empty again only after the second click, the one that can win the game.
            board_.ClickGuessIt(square);
            PlaceSquares();
            ShowCovers();
            if (board_.Selected() < 0) CheckWin();
            break;
    }
}

void TPuzzlesMenu::KeyUpHandler(Word key) {
    const auto arrow = ArrowOf(key);
    if (!arrow || !board_.Running() || board_.Game() != TPuzzleGame::SlideIt || board_.EmptyCell() < 0)
        return;
    // Drops a single arrow release after a swap. Without this, letting go of the key that chose
    // the direction would also click a square, costing 5 points and sliding it.
    if (busy_ || swallowKeyUp_) {
        swallowKeyUp_ = false;
        return;
    }
    // Goes the way of a mouse click, so an arrow move costs the same 5 points. Towards an edge
    // there is no square and nothing is charged.
    const int square = board_.SquareForArrow(*arrow);
    if (square >= 0) SquareClick(square);
}

// Takes the 150 points at once and leaves busy_ raised on return, which blocks the other actions
// until an arrow key arrives. FinishSwap lowers it again, or EndGame if the game stops first.
void TPuzzlesMenu::SwapClick() {
    if (busy_ || !board_.Running() || board_.Game() != TPuzzleGame::SlideIt) return;
    board_.Charge(kSwapCost);
    ++busy_;
    swapWaiting_ = true;
    blinkOn_ = true;
    StatusBar1->Panels().Items(0)->SetText(kSwapPrompt);
    blink_->SetEnabled(true);
}

void TPuzzlesMenu::KeyDownHandler(Word key) {
    if (const auto arrow = ArrowOf(key); swapWaiting_ && arrow) FinishSwap(*arrow);
}

void TPuzzlesMenu::FinishSwap(TPuzzleArrow arrow) {
    blink_->SetEnabled(false);
    swapWaiting_ = false;
    StatusBar1->Panels().Items(0)->SetText("");
    // The release of the key that picked the direction belongs to the swap.
    swallowKeyUp_ = true;
    // A direction without two squares in line changes nothing on screen, yet the charge stays and
    // the attempt is in the history.
    if (board_.Swap(arrow)) PlaceSquares();
    --busy_;
    CheckWin();
}

// Plays the whole history backwards, jumbles included, which returns the squares to their home
// cells. No CheckWin follows, so a board solved this way shows no score.
void TPuzzlesMenu::CheatClick() {
    if (busy_ || !board_.Running() || board_.Game() != TPuzzleGame::SlideIt) return;
    ++busy_;
    board_.Charge(kCheatCost);
    wantedMs_ = 100;
    // The steps are worked out in full beforehand, and the replay passes false for record so that
    // undoing does not lengthen the history.
    const std::vector<TCheatStep> steps = CheatSteps(board_.History());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].swap) {
            // Each swap in the history costs another 150 on top of the 2000, so undoing two swaps
            // takes 2300 points in all.
            board_.Charge(kSwapCost);
            for (TPuzzleArrow a :
                 {TPuzzleArrow::Up, TPuzzleArrow::Down, TPuzzleArrow::Left, TPuzzleArrow::Right})
                if (ArrowLetter(a) == steps[i].direction) board_.Swap(a, false);
            PlaceSquares();
        } else if (auto slide = board_.Slide(steps[i].direction, false)) {
            AnimateSlide(*slide);
        }
        if ((i + 1) % 5 == 0) Application->ProcessMessages();
    }
    // These moves are undone; keeping them would make a later Cheat play them back a second time.
    board_.ClearHistory();
    wantedMs_ = 300;
    --busy_;
}

// Hides the paint boxes so that the panel captions with the home row and column show. The former
// visibility is kept per square, because in Guess-It some boxes may already be hidden by covers.
void TPuzzlesMenu::ShowOrderClick() {
    if (busy_ || !board_.Running()) return;
    board_.Charge(kShowOrderCost);
    std::vector<bool> visible;
    for (TPanel* p : squares_) {
        visible.push_back(p->Controls(0)->Visible());
        p->Controls(0)->SetVisible(false);
        p->SetColor(clBtnFace);
    }
    core::AskMessageDlg(kShowOrderText, core::mtInformation, core::mbOK);
    for (std::size_t i = 0; i < squares_.size(); ++i) {
        squares_[i]->Controls(0)->SetVisible(visible[i]);
        squares_[i]->SetColor(clBlack);
    }
}

void TPuzzlesMenu::CheckWin() {
    if (!board_.IsWon()) return;
    // Worked out before the dialog opens, so the time spent reading it does not lower the score.
    const std::int32_t score = board_.FinalScore(NowMs() - startMs_);
    core::AskMessageDlg("CONGRATULATIONS, Game Won!\r\rSCORE:" + std::to_string(score), core::mtInformation,
                        core::mbOK);
    PostMessage(this, kPuzzleEndGame);
}

void TPuzzlesMenu::EndGame() {
    // A swap still waiting for its key holds one count of busy_; without releasing it the window
    // would refuse to start a game or close.
    if (swapWaiting_) {
        blink_->SetEnabled(false);
        swapWaiting_ = false;
        --busy_;
    }
    // Has to come before the rest: BoardResized places squares while the board runs, and after
    // RemoveBoard there are none left to index.
    board_.Stop();
    RemoveBoard();
    SetGameButtons(false);
    Whole->SetVisible(true);
    BoardResized();
}

// Gives null when the form could not be created. The picture is set before the form is shown, and
// the returned form stays valid only until it is closed.
TPuzzlesMenu* ShowPuzzles(const std::string& fileName, TPicture& picture) {
    TPuzzlesMenu* form = nullptr;
    if (!core::CreateFormIfResourcesAllow("Puzzle-Fun", form) || !form) return nullptr;
    form->SetPicture(picture);
    form->SetClientWidth(kPuzzleControlsWidth + 25);
    form->SetCaption("Puzzle-Fun [" + os::NameOf(fileName) + "]");
    core::SetAppWindowStyle(form);
    form->Show();
    return form;
}

}  // namespace filetools
