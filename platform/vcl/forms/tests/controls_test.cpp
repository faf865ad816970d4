// controls_test.cpp — the standard controls' lists and events, painting through the
// canvas, timers, idle passes, menus, image lists, closing forms, screens and mice.
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QWheelEvent>
#include <memory>

#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"

namespace {

QRgb RgbOf(TColor c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

TEST(ListBox, ItemsAreLiveAndOnlyTheUserClicks) {
    TForm form(nullptr);
    auto* list = NewControl<TListBox>(&form, &form, "LB", 0, 0, 120, 100);
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    list->Items().Add("pear");
    list->Items().Add("apple");
    list->Items().AddTag("fig", 7);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Items()[1], "apple");
    EXPECT_EQ(list->Items().Tags(2), 7);
    list->SetSorted(true);
    EXPECT_EQ(list->Items().ToVector(), (std::vector<std::string>{"apple", "fig", "pear"}));
    EXPECT_EQ(list->Items().Tags(1), 7) << "attached values move with their line";
    list->Items().Add("banana");
    EXPECT_EQ(list->Items().IndexOf("banana"), 1);
    list->SetItemIndex(2);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(clicks, 0) << "a selection by code is no click";
    form.Show();
    const TRect r = list->ItemRect(0);
    QTest::mouseClick(list->QtList()->viewport(), Qt::LeftButton, {}, QPoint(r.Left + 5, r.Top + 2));
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(clicks, 1);
    list->Items().Delete(0);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_THROW(list->Selected(10), EListError);
}

TEST(ListBox, MultiSelectKeepsEachItemsState) {
    TForm form(nullptr);
    auto* list = NewControl<TListBox>(&form, &form, "LB", 0, 0, 120, 100);
    list->Items().SetCommaText("a,b,c,d");
    list->SetMultiSelect(true);
    list->SetSelected(1, true);
    list->SetSelected(3, true);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_TRUE(list->Selected(3));
    EXPECT_FALSE(list->Selected(2));
    list->ClearSelection();
    EXPECT_EQ(list->SelCount(), 0);
}

TEST(ListBox, OwnerDrawnItemsArePaintedByOnDrawItem) {
    TForm form(nullptr);
    form.SetClientSize(150, 120);
    auto* list = NewControl<TListBox>(&form, &form, "LB", 0, 0, 150, 120);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(20);
    list->Items().SetCommaText("red,blue");
    std::vector<int> drawn;
    list->OnDrawItem = [&](TWinControl*, int index, TRect rect, TOwnerDrawState) {
        drawn.push_back(index);
        list->Canvas().Brush().SetColor(index == 0 ? clRed : clBlue);
        list->Canvas().FillRect(rect);
    };
    form.AfterConstruction();
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage img = list->QtList()->viewport()->grab().toImage();
    EXPECT_EQ(list->ItemRect(1).Height(), 20);
    EXPECT_EQ(img.pixel(10, 10) & 0xFFFFFF, RgbOf(clRed) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(10, 30) & 0xFFFFFF, RgbOf(clBlue) & 0xFFFFFF);
    EXPECT_FALSE(drawn.empty());
}

TEST(ComboBox, ItemsTextAndChangeEvents) {
    TForm form(nullptr);
    auto* combo = NewControl<TComboBox>(&form, &form, "CB", 0, 0, 120, 21);
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    combo->Items().SetCommaText("One,Two,Three");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "Two");
    combo->SetText("Free text");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(changes, 0) << "changes by code raise no OnChange";

    combo->SetStyle(csDropDownList);
    combo->SetText("three");
    EXPECT_EQ(combo->ItemIndex(), 2);
    combo->SetText("none of them");
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(0);
    emit combo->QtCombo()->activated(0);  // what a choice with the mouse sends
    EXPECT_EQ(changes, 1);
}

TEST(ComboBox, SortedAddPutsALineAfterTheLinesEqualToIt) {
    TForm form(nullptr);
    auto* combo = NewControl<TComboBox>(&form, &form, "CB", 0, 0, 120, 21);
    combo->Items().Add("pear");
    combo->Items().Add("Apple");
    EXPECT_EQ(combo->Items().Add("fig"), 2) << "an unsorted box adds at the end";
    combo->SetSorted(true);
    EXPECT_EQ(combo->Items().ToVector(), (std::vector<std::string>{"Apple", "fig", "pear"}));
    EXPECT_EQ(combo->Items().Add("apple"), 1) << "after the line that differs only in case";
    EXPECT_EQ(combo->Items().Add("zoo"), 4);
    EXPECT_EQ(combo->Items().Add("banana"), 2);
    EXPECT_EQ(combo->Items().ToVector(),
              (std::vector<std::string>{"Apple", "apple", "banana", "fig", "pear", "zoo"}));
}

TEST(Memo, LinesAreLiveAndTextUsesCrLf) {
    TForm form(nullptr);
    auto* memo = NewControl<TMemo>(&form, &form, "M", 0, 0, 200, 100);
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    memo->Lines().Add("first");
    memo->Lines().Add("second");
    EXPECT_EQ(memo->Text(), "first\r\nsecond");
    EXPECT_EQ(memo->Lines().Text(), "first\r\nsecond\r\n");
    memo->SetText("a\r\nb\nc\rd");
    EXPECT_EQ(memo->Lines().ToVector(), (std::vector<std::string>{"a", "b", "c", "d"}));
    memo->Lines().Put(1, "B");
    memo->Lines().Delete(0);
    EXPECT_EQ(memo->Text(), "B\r\nc\r\nd");
    memo->Lines().Clear();
    EXPECT_EQ(memo->Lines().Count(), 0);
    EXPECT_GT(changes, 0);
}

// Empty lines stay lines, the last one too (a description's blank lines survive a round trip).
// A middle click pastes the window system's selection; with no selection held anywhere Qt's text
// edit would crash on it. Only a window system with a selection (X11) has the road.
TEST(Memo, AMiddleClickWithNoSelectionHeldPastesNothingAndGoesOn) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->supportsSelection()) GTEST_SKIP() << "no selection on this platform";
    clipboard->clear(QClipboard::Selection);
    TForm form(nullptr);
    auto* memo = NewControl<TMemo>(&form, &form, "M", 0, 0, 200, 100);
    memo->SetText("kept");
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(memo->QtEdit()->viewport(), Qt::MiddleButton, {}, QPoint(20, 20));
    EXPECT_EQ(memo->Text(), "kept");
    // A held selection is pasted as before.
    clipboard->setText("pasted", QClipboard::Selection);
    QTest::mouseClick(memo->QtEdit()->viewport(), Qt::MiddleButton, {}, QPoint(20, 20));
    EXPECT_NE(memo->Text().find("pasted"), std::string::npos) << memo->Text();
}

TEST(Memo, EmptyLinesAddedOneByOneAreKept) {
    TForm form(nullptr);
    auto* memo = NewControl<TMemo>(&form, &form, "M", 0, 0, 200, 100);
    memo->Lines().Add("");
    EXPECT_EQ(memo->Lines().Count(), 1);
    const std::vector<std::string> lines{"Summer", "", "at the lake", "", ""};
    memo->Lines().Clear();
    for (const std::string& l : lines) memo->Lines().Add(l);
    EXPECT_EQ(memo->Lines().ToVector(), lines);
    memo->Lines().Put(4, "end");
    EXPECT_EQ(memo->Lines().ToVector(), (std::vector<std::string>{"Summer", "", "at the lake", "", "end"}));
}

// A memo that gets a line per event (the monitor's history) must not rewrite what it holds: the
// text the document touches while 10,000 lines are added, and then the top ones dropped, is the
// text of those lines, not the square of the memo.
TEST(Memo, AddingAndDroppingLinesTouchesOnlyThoseLines) {
    TForm form(nullptr);
    auto* memo = NewControl<TMemo>(&form, &form, "M", 0, 0, 200, 100);
    long long touched = 0;
    QObject::connect(memo->QtEdit()->document(), &QTextDocument::contentsChange,
                     [&touched](int, int removed, int added) { touched += removed + added; });
    constexpr int kLines = 10000;
    long long written = 0;
    for (int i = 0; i < kLines; ++i) {
        const std::string line =
            "RENAMED: /home/u/p/" + std::to_string(i) + ".jpg TO: /home/u/q/" + std::to_string(i) + ".jpg";
        written += static_cast<long long>(line.size()) + 1;
        memo->Lines().Add(line);
    }
    EXPECT_EQ(memo->Lines().Count(), kLines);
    EXPECT_LE(touched, 2 * written);
    const long long beforeDrop = touched;
    for (int i = 0; i < 1000; ++i) memo->Lines().Delete(0);
    EXPECT_EQ(memo->Lines().Count(), kLines - 1000);
    EXPECT_EQ(memo->Lines()[0], "RENAMED: /home/u/p/1000.jpg TO: /home/u/q/1000.jpg");
    EXPECT_LE(touched - beforeDrop, written / 5);
    // None of it is kept for an undo: the lines were the program's, not typed.
    EXPECT_EQ(memo->QtEdit()->document()->availableUndoSteps(), 0);
    memo->Lines().Put(0, "changed");
    memo->Lines().Insert(1, "inserted");
    EXPECT_EQ(memo->QtEdit()->document()->availableUndoSteps(), 0);
    // What the user types afterwards can still be undone.
    EXPECT_TRUE(memo->QtEdit()->document()->isUndoRedoEnabled());
    memo->QtEdit()->moveCursor(QTextCursor::End);
    memo->QtEdit()->insertPlainText("typed");
    EXPECT_GT(memo->QtEdit()->document()->availableUndoSteps(), 0);
}

// Lines added during an update go in as one change when it ends (the memo lays none of them out
// on the way), and are the same lines as added one by one, also when read or changed meanwhile.
TEST(Memo, LinesAddedInAnUpdateAreTheSameLinesInOneChange) {
    using Lines = std::vector<std::string>;
    const Lines starts[] = {{}, {"p"}, {"p", ""}, {""}};
    const Lines added[] = {{"a", "", "b", ""}, {"", ""}, {"x"}, {"", "y"}};
    for (const Lines& start : starts)
        for (const Lines& more : added) {
            SCOPED_TRACE(::testing::PrintToString(start) + " + " + ::testing::PrintToString(more));
            TForm form(nullptr);
            auto* memo = NewControl<TMemo>(&form, &form, "M", 0, 0, 200, 100);
            for (const std::string& l : start) memo->Lines().Add(l);
            int changes = 0;
            QObject::connect(memo->QtEdit()->document(), &QTextDocument::contentsChange,
                             [&changes](int, int, int) { ++changes; });
            Lines expected = start;
            memo->Lines().BeginUpdate();
            for (const std::string& l : more) {
                memo->Lines().Add(l);
                expected.push_back(l);
                EXPECT_EQ(memo->Lines().Count(), static_cast<int>(expected.size()));
            }
            EXPECT_EQ(changes, 0);
            memo->Lines().EndUpdate();
            EXPECT_EQ(changes, 1);
            EXPECT_EQ(memo->Lines().ToVector(), expected);
            // Read and changed in the middle of an update.
            memo->Lines().BeginUpdate();
            memo->Lines().Add("m");
            EXPECT_EQ(memo->Lines()[memo->Lines().Count() - 1], "m");
            memo->Lines().Add("n");
            memo->Lines().Delete(0);
            memo->Lines().Add("o");
            memo->Lines().EndUpdate();
            expected.insert(expected.end(), {"m", "n", "o"});
            expected.erase(expected.begin());
            EXPECT_EQ(memo->Lines().ToVector(), expected);
            EXPECT_EQ(memo->QtEdit()->document()->availableUndoSteps(), 0);
        }
}

// Every change keeps the lines as the text says them, the empty ones and the last one too.
TEST(Memo, LineChangesKeepTheLinesAndTheirText) {
    TForm form(nullptr);
    auto* memo = NewControl<TMemo>(&form, &form, "M", 0, 0, 200, 100);
    TStrings& lines = memo->Lines();
    for (const char* l : {"a", "", "b", ""}) lines.Add(l);
    EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"a", "", "b", ""}));
    lines.Insert(1, "x");
    lines.Delete(4);
    EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"a", "x", "", "b"}));
    lines.Put(3, "");
    EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"a", "x", "", ""}));
    lines.Delete(3);
    lines.Delete(0);
    EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"x", ""}));
    EXPECT_EQ(memo->Text(), "x\r\n\r\n");
    lines.Put(0, "y");
    lines.Insert(2, "z");
    EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"y", "", "z"}));
    lines.Delete(0);
    lines.Delete(0);
    lines.Delete(0);
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_EQ(memo->Text(), "");
}

TEST(Edit, TextSelectionAndLimits) {
    TForm form(nullptr);
    auto* edit = NewControl<TEdit>(&form, &form, "E", 0, 0, 120, 21);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetText("hello world");
    EXPECT_EQ(changes, 1) << "the class library's edit reports changes by code too";
    edit->SetSelStart(6);
    edit->SetSelLength(5);
    EXPECT_EQ(edit->SelText(), "world");
    edit->SetSelText("there");
    EXPECT_EQ(edit->Text(), "hello there");
    edit->SetMaxLength(5);
    edit->SetText("abcdefgh");
    EXPECT_EQ(edit->Text(), "abcde");
    edit->SetMaxLength(0);
    edit->SetText(std::string(40000, 'x'));
    EXPECT_EQ(edit->Text().size(), 40000u) << "0 means no limit";
}

TEST(Label, AutoSizeFollowsTheTextAndWordWrapKeepsTheWidth) {
    TForm form(nullptr);
    auto* label = NewControl<TLabel>(&form, &form, "L", 10, 10, 65, 13);
    label->SetCaption("Short");
    const int oneLine = label->Height();
    const int shortWidth = label->Width();
    label->SetCaption("A much longer caption than before");
    EXPECT_GT(label->Width(), shortWidth);
    EXPECT_EQ(label->Height(), oneLine);
    label->SetWordWrap(true);
    label->SetWidth(60);
    label->SetCaption("A much longer caption than before");
    EXPECT_EQ(label->Width(), 60);
    EXPECT_GT(label->Height(), oneLine * 2);
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 30, 30);
    label->SetCaption("Fixed now, whatever the text");
    EXPECT_EQ(label->BoundsRect(), Bounds(10, 10, 30, 30));
}

TEST(Painting, OnPaintDrawsThroughTheCanvas) {
    TForm form(nullptr);
    form.SetClientSize(100, 80);
    auto* box = NewControl<TPaintBox>(&form, &form, "PB", 10, 10, 50, 40);
    int paints = 0;
    box->OnPaint = [&](TObject*) {
        ++paints;
        TCanvas& c = box->Canvas();
        c.Brush().SetColor(clLime);
        c.FillRect(Rect(0, 0, 25, 40));
        c.Brush().SetColor(clFuchsia);
        c.FillRect(Rect(25, 0, 50, 40));
    };
    form.AfterConstruction();
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage img = form.grab().toImage();
    EXPECT_GT(paints, 0);
    EXPECT_EQ(img.pixel(10, 10) & 0xFFFFFF, RgbOf(clLime) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(34, 49) & 0xFFFFFF, RgbOf(clLime) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(35, 10) & 0xFFFFFF, RgbOf(clFuchsia) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(60, 10) & 0xFFFFFF, RgbOf(ColorToRGB(clBtnFace)) & 0xFFFFFF);
}

TEST(Timer, FiresWhileEnabledOnly) {
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    timer.SetInterval(5);
    QTest::qWait(60);
    EXPECT_GT(ticks, 0);
    timer.SetEnabled(false);
    const int stopped = ticks;
    QTest::qWait(30);
    EXPECT_EQ(ticks, stopped);
    timer.SetEnabled(true);
    timer.SetInterval(0);
    QTest::qWait(20);
    EXPECT_EQ(ticks, stopped) << "a timer without interval does not run";
}

TEST(ApplicationIdle, NotDoneAsksAgainDoneWaitsForTheNextEvent) {
    int passes = 0;
    Application->OnIdle = [&](TObject*, bool& done) {
        ++passes;
        done = passes >= 3;
    };
    Application->ArmIdle();
    QTest::qWait(50);
    EXPECT_EQ(passes, 3) << "three passes back to back, then it waits";
    TWinControl target(nullptr);
    PostMessage(&target, WM_USER + 9);
    QTest::qWait(20);
    EXPECT_EQ(passes, 4) << "the next event brings one more pass";
    Application->OnIdle = nullptr;
}

TEST(Menus, ItemsCheckRadioGroupsAndPopupThroughTheRunner) {
    TForm form(nullptr);
    auto* menu = new TPopupMenu(&form);
    std::vector<std::string> clicked;
    auto click = [&](TObject* s) { clicked.push_back(static_cast<TMenuItem*>(s)->Caption()); };
    auto* open = NewItem(&form, "&Open", ShortCut('O', ssCtrl), click);
    auto* line = NewLine(&form);
    auto* small = NewItem(&form, "&Small", 0, click);
    auto* large = NewItem(&form, "&Large", 0, click);
    for (auto* i : {open, line, small, large}) menu->Items()->Add(i);
    for (auto* i : {small, large}) {
        i->SetRadioItem(true);
        i->SetGroupIndex(1);
    }
    small->SetChecked(true);
    large->SetChecked(true);
    EXPECT_FALSE(small->Checked());
    EXPECT_TRUE(line->IsLine());
    EXPECT_TRUE(line->Action()->isSeparator());
    EXPECT_TRUE(line->Action()->text().isEmpty()) << "a titled separator";
    EXPECT_EQ(menu->Items()->Find("open"), open);
    EXPECT_EQ(large->MenuIndex(), 3);
    EXPECT_EQ(open->Action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));

    TModalResponder responder;
    std::vector<std::string> failures;
    responder.OnFailure = [&](const std::string& m) { failures.push_back(m); };
    responder.Answer("PopupMenu", TModalAnswer(1, {}, {"&Open"}));
    menu->Popup(10, 10);
    EXPECT_EQ(clicked, std::vector<std::string>{"&Open"});
    menu->Popup(10, 10);  // nobody expected this one
    EXPECT_EQ(failures.size(), 1u);

    menu->Items()->Delete(1);
    EXPECT_EQ(menu->Items()->Count(), 3);
    EXPECT_EQ(form.ComponentCount(), 4) << "the deleted item left its owner";
}

TEST(Menus, AMainMenuSitsAboveTheClientArea) {
    TForm form(nullptr);
    form.SetClientSize(200, 100);
    auto* panel = NewControl<TPanel>(&form, &form, "P", 0, 0, 50, 10);
    panel->SetAlign(alTop);
    auto* menu = new TMainMenu(&form);
    auto* file = NewItem(&form, "&File");
    menu->Items()->Add(file);
    file->Add(NewItem(&form, "E&xit"));
    form.SetMenu(menu);
    EXPECT_EQ(form.ClientHeight(), 100);
    EXPECT_EQ(panel->BoundsRect(), Bounds(0, 0, 200, 10)) << "client coordinates start below the menu bar";
    EXPECT_GT(panel->geometry().top(), 0);
}

TEST(ImageList, StripsAreCutAndDrawnWithTransparency) {
    TImageList list(nullptr);
    list.SetSize(4, 4);
    TBitmap strip(12, 4, pf24bit);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) strip.SetPixelColor(x, y, x < 4 ? clRed : x < 8 ? clBlue : clFuchsia);
    strip.SetPixelColor(1, 1, clFuchsia);
    EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
    EXPECT_EQ(list.Count(), 3);
    TBitmap target(8, 4, pf24bit);
    target.Canvas().Brush().SetColor(clWhite);
    target.Canvas().FillRect(Rect(0, 0, 8, 4));
    list.Draw(target.Canvas(), 0, 0, 0);
    list.Draw(target.Canvas(), 4, 0, 2);  // entirely transparent
    EXPECT_EQ(target.PixelColor(0, 0), clRed);
    EXPECT_EQ(target.PixelColor(1, 1), clWhite) << "the masked pixel lets the background through";
    EXPECT_EQ(target.PixelColor(5, 2), clWhite);
    list.SetWidth(8);
    EXPECT_EQ(list.Count(), 0) << "a new size empties the list";
}

TEST(Closing, OnCloseDecidesWhatHappens) {
    struct Case {
        TCloseAction action;
        bool visibleAfter;
        bool freed;
    };
    for (const Case c : {Case{caHide, false, false}, Case{caNone, true, false}, Case{caFree, false, true}}) {
        SCOPED_TRACE(c.action);
        QPointer<TForm> form = new TForm(nullptr);
        form->OnClose = [&](TObject*, TCloseAction& a) { a = c.action; };
        form->Show();
        form->Close();
        EXPECT_EQ(form->Visible(), c.visibleAfter);
        Application->ProcessMessages();
        EXPECT_EQ(form.isNull(), c.freed);
        delete form.data();
    }
}

TEST(Closing, OnCloseQueryCanKeepAFormOpen) {
    TForm form(nullptr);
    bool allow = false;
    form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
    form.Show();
    form.Close();
    EXPECT_TRUE(form.Visible());
    allow = true;
    form.Close();
    EXPECT_FALSE(form.Visible());
}

TEST(ScreenAndMouse, MonitorsFormsAndCursor) {
    ASSERT_GE(Screen->MonitorCount(), 1);
    const TMonitor m = Screen->Monitors(0);
    EXPECT_TRUE(m.Primary);
    EXPECT_EQ(m.BoundsRect.Width(), Screen->Width());
    EXPECT_EQ(Screen->MonitorFromPoint(TPoint(m.BoundsRect.Left + 5, m.BoundsRect.Top + 5)).MonitorNum, 0);
    EXPECT_EQ(Screen->MonitorFromPoint(TPoint(-100000, -100000), mdNull).MonitorNum, -1);
    EXPECT_EQ(Screen->MonitorFromPoint(TPoint(-100000, -100000)).MonitorNum, 0) << "the nearest one";
    EXPECT_EQ(Screen->PixelsPerInch(), 96);

    const int before = Screen->FormCount();
    {
        TForm form(nullptr);
        EXPECT_EQ(Screen->FormCount(), before + 1);
        EXPECT_EQ(Screen->Forms(before), &form);
    }
    EXPECT_EQ(Screen->FormCount(), before);

    Screen->SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    Mouse->SetCursorPos(TPoint(33, 44));
    EXPECT_EQ(Mouse->CursorPos(), TPoint(33, 44));
}

TEST(FormPosition, ScreenCentreAndOwnerCentre) {
    TForm form(nullptr);
    form.SetBorderStyle(bsDialog);
    form.SetClientSize(200, 100);
    form.SetPosition(poScreenCenter);
    form.Show();
    const TRect work = Screen->WorkAreaRect();
    EXPECT_EQ(form.Left(), work.Left + (work.Width() - form.Width()) / 2);
    EXPECT_EQ(form.Top(), work.Top + (work.Height() - form.Height()) / 2);
}

}  // namespace

namespace {

TEST(MouseEvents, PressClickReleaseAndDoubleClickOrder) {
    TForm form(nullptr);
    form.SetClientSize(100, 100);
    auto* panel = NewControl<TPanel>(&form, &form, "P", 10, 10, 50, 50);
    std::vector<std::string> log;
    panel->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        log.push_back("down " + std::to_string(b) + (s & ssDouble ? " double" : "") + " " +
                      std::to_string(x) + "," + std::to_string(y));
    };
    panel->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int, int) {
        log.push_back("up " + std::to_string(b));
    };
    panel->OnClick = [&](TObject*) { log.push_back("click"); };
    panel->OnDblClick = [&](TObject*) { log.push_back("dblclick"); };
    form.Show();
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_EQ(log, (std::vector<std::string>{"down 0 5,6", "click", "up 0"}));
    log.clear();
    // A double click as the window system delivers it: press, release, press, double
    // click, release, close together in time.
    auto send = [&](QEvent::Type type, Qt::MouseButtons held, quint64 time) {
        QMouseEvent e(type, QPointF(5, 6), panel->mapToGlobal(QPointF(5, 6)), Qt::LeftButton, held,
                      Qt::NoModifier);
        e.setTimestamp(time);
        QApplication::sendEvent(panel, &e);
    };
    const quint64 t0 = 1000000;
    send(QEvent::MouseButtonPress, Qt::LeftButton, t0);
    send(QEvent::MouseButtonRelease, Qt::NoButton, t0 + 50);
    send(QEvent::MouseButtonPress, Qt::LeftButton, t0 + 120);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, t0 + 120);
    send(QEvent::MouseButtonRelease, Qt::NoButton, t0 + 170);
    EXPECT_EQ(log, (std::vector<std::string>{"down 0 5,6", "click", "up 0", "down 0 double 5,6", "dblclick",
                                             "up 0"}));
    log.clear();
    QTest::mouseClick(panel, Qt::RightButton, {}, QPoint(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"down 1 1,1", "up 1"})) << "only the left button clicks";
}

TEST(MouseEvents, TheControlUnderTheMouseAloneGetsThem) {
    TForm form(nullptr);
    form.SetClientSize(200, 200);
    auto* panel = NewControl<TPanel>(&form, &form, "P", 0, 0, 200, 200);
    auto* label = NewControl<TLabel>(&form, panel, "L", 10, 10, 50, 20);
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 50, 20);  // an empty caption had sized it to one blank
    auto* list = NewControl<TListBox>(&form, panel, "LB", 100, 100, 80, 80);
    std::vector<std::string> log;
    panel->OnClick = [&](TObject*) { log.push_back("panel"); };
    label->OnClick = [&](TObject*) { log.push_back("label"); };
    list->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        log.push_back("list " + std::to_string(x) + "," + std::to_string(y));
    };
    form.Show();
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, 3));
    QWidget* vp = list->QtList()->viewport();
    const QPoint inList = vp->mapTo(list, QPoint(4, 5));
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(4, 5));
    EXPECT_EQ(log, (std::vector<std::string>{
                       "label", "list " + std::to_string(inList.x()) + "," + std::to_string(inList.y())}));
}

TEST(MouseEvents, AnUnhandledWheelClimbsToTheFormsOnMouseWheel) {
    TForm form(nullptr);
    form.SetClientSize(300, 200);
    auto* panel = NewControl<TPanel>(&form, &form, "P", 0, 0, 150, 200);
    auto* image = NewControl<TImage>(&form, panel, "I", 10, 10, 100, 100);
    auto* box = NewControl<TScrollBox>(&form, &form, "SB", 150, 0, 150, 100);
    auto* inBox = NewControl<TImage>(&form, box, "IB", 0, 0, 50, 50);
    auto* own = NewControl<TPanel>(&form, &form, "Own", 150, 100, 150, 100);
    std::vector<std::string> log;
    bool ownHandles = true;
    form.OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        log.push_back("form " + std::to_string(delta));
        handled = true;
    };
    own->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) {
        log.push_back("own");
        handled = ownHandles;
    };
    form.Show();
    // As the window system delivers it: Qt hands only such a wheel on to the parents.
    auto wheel = [](QWidget* target, int delta) {
        const QPointF at(5, 5);
        QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(target, &e);  // sendEvent would make it a synthetic event again
    };
    struct Case {
        const char* name;
        QWidget* target;
        bool ownHandles;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a picture inside a panel", image, true, {"form -120"}},
        {"a picture in a scroll box with nothing to scroll", inBox, true, {"form -120"}},
        {"a control that handles it keeps it", own, true, {"own"}},
        {"a control that leaves it passes it on once", own, false, {"own", "form -120"}},
        {"the form itself", &form, true, {"form -120"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        ownHandles = c.ownHandles;
        wheel(c.target, -120);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(Hints, TheShortPartShowsWhereShowHintHolds) {
    TForm form(nullptr);
    auto* panel = NewControl<TPanel>(&form, &form, "P", 0, 0, 50, 50);
    auto* button = NewControl<TButton>(&form, panel, "B", 0, 0, 40, 20);
    button->SetHint("Save|Saves the picture under its own name");
    EXPECT_TRUE(button->QtButton()->toolTip().isEmpty()) << "ShowHint is off by default";
    form.SetShowHint(true);
    EXPECT_EQ(button->QtButton()->toolTip(), "Save") << "ParentShowHint follows the form";
    button->SetShowHint(false);
    EXPECT_TRUE(button->QtButton()->toolTip().isEmpty());
}

TEST(ScrollBox, ChildrenSitOnTheScrolledArea) {
    TForm form(nullptr);
    form.SetClientSize(200, 200);
    auto* box = NewControl<TScrollBox>(&form, &form, "SB", 0, 0, 100, 100);
    auto* far = NewControl<TPanel>(&form, box, "Far", 300, 400, 20, 20);
    box->UpdateScrollRange();
    EXPECT_EQ(far->BoundsRect(), Bounds(300, 400, 20, 20));
    EXPECT_GE(box->ClientWidget()->width(), 320);
    EXPECT_GE(box->ClientWidget()->height(), 420);
    auto* top = NewControl<TPanel>(&form, box, "Top", 0, 0, 10, 15);
    top->SetAlign(alTop);
    EXPECT_EQ(top->Top(), 0);
    EXPECT_EQ(top->Height(), 15);
    EXPECT_EQ(top->Width(), box->AlignRect().Width());
}

TEST(Image, StretchCentreAndProportional) {
    TForm form(nullptr);
    auto* image = NewControl<TImage>(&form, &form, "I", 0, 0, 100, 50);
    image->Picture().InstallGraphic(std::make_unique<TBitmap>(40, 40, pf24bit), true);
    EXPECT_EQ(image->DestRect(), Bounds(0, 0, 40, 40));
    image->SetCenter(true);
    EXPECT_EQ(image->DestRect(), Bounds(30, 5, 40, 40));
    image->SetStretch(true);
    EXPECT_EQ(image->DestRect(), Bounds(0, 0, 100, 50));
    image->SetProportional(true);
    EXPECT_EQ(image->DestRect(), Bounds(25, 0, 50, 50));
    image->SetStretch(false);
    image->SetBounds(0, 0, 200, 100);
    EXPECT_EQ(image->DestRect(), Bounds(80, 30, 40, 40)) << "Proportional alone never enlarges";
}

}  // namespace
