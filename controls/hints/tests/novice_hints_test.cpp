// novice_hints_test.cpp — the hint manager's kind rules, reuse of open boxes, the reports of
// shown numbers, a closing box that is never handed out again, and pictures of hint boxes.
#include "controls/hints/novice_hints.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextEdit>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include "controls/hints/novice_hint_markup.h"
#include "core/settings/settings_store.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace controls;

namespace {

class NoviceHints : public testing::Test {
protected:
    void SetUp() override {
        TFFormHint::AnimationStepMs = 0;
        owner = std::make_unique<TForm>(nullptr);
        owner->SetBounds(50, 50, 600, 400);
        owner->Show();
    }
    void TearDown() override {
        ShutdownNoviceHints();
        OnNoviceHintQuery = nullptr;
        OnNoviceHintState = nullptr;
        OnNoviceHintClosed = nullptr;
        owner.reset();
    }
    TFFormHint* Show(std::uint8_t kind, int number) {
        return ShowNoviceHint(kind, 0, number, {}, owner.get(), "A hint about the thumbnails.");
    }
    // Lets a closed window be freed.
    static void Settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TForm> owner;
};

// The kind rules, step by step: what each show answers after what happened before.
TEST_F(NoviceHints, KindRules) {
    enum Step { ShowIt, CloseBox, CloseOther, Tick, Untick, RefuseAll, AllowAll };
    struct Case {
        const char* name;
        std::uint8_t kind;
        std::vector<Step> before;
        bool shown;
    };
    const Case cases[] = {
        {"kind 0 first show", 0, {}, true},
        {"kind 0 while open", 0, {ShowIt}, false},
        {"kind 0 after the close box", 0, {ShowIt, CloseBox}, false},
        {"kind 0 after another close", 0, {ShowIt, CloseOther}, true},
        {"kind 0 refused by the query", 0, {RefuseAll}, false},
        {"kind 1 while open", 1, {ShowIt}, true},
        {"kind 1 after ticking", 1, {ShowIt, Tick}, false},
        {"kind 1 after ticking and unticking", 1, {ShowIt, Tick, Untick}, true},
        {"kind 1 after the close box", 1, {ShowIt, CloseBox}, true},
        {"kind 1 refused by the query", 1, {RefuseAll}, false},
        {"kind 2 while open", 2, {ShowIt}, true},
        {"kind 2 against the query", 2, {RefuseAll}, true},
        {"kind 2 after the close box", 2, {ShowIt, CloseBox}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShutdownNoviceHints();
        OnNoviceHintQuery = nullptr;
        TFFormHint* w = nullptr;
        for (Step s : c.before) {
            switch (s) {
                case ShowIt:
                    w = Show(c.kind, 7);
                    ASSERT_NE(w, nullptr);
                    break;
                case CloseBox:
                    w->PressClose();
                    Settle();
                    break;
                case CloseOther:
                    ASSERT_TRUE(CloseNoviceHint(7));
                    Settle();
                    break;
                case Tick:
                case Untick:
                    w->ToggleCheck();
                    break;
                case RefuseAll:
                    OnNoviceHintQuery = [](bool& allowed, int) { allowed = false; };
                    break;
                case AllowAll:
                    OnNoviceHintQuery = nullptr;
                    break;
            }
        }
        EXPECT_EQ(Show(c.kind, 7) != nullptr, c.shown);
    }
}

TEST_F(NoviceHints, OpenBoxIsReusedAndRemeasured) {
    TFFormHint* a = ShowNoviceHint(2, 0, 3, {}, owner.get(), "Short.");
    ASSERT_NE(a, nullptr);
    const int h = a->Target.Height();
    TFFormHint* b = ShowNoviceHint(2, 0, 3, {}, owner.get(), "Much longer.\r\r\r\r\rWith many\r\rlines.");
    EXPECT_EQ(a, b);
    EXPECT_GT(b->Target.Height(), h);
    EXPECT_EQ(NoviceHintWindows().size(), 1u);
    // A different number while the first is open gets its own window.
    TFFormHint* c = Show(2, 4);
    EXPECT_NE(c, a);
    EXPECT_EQ(NoviceHintWindows().size(), 2u);
    EXPECT_EQ(FindNoviceHint(4), c);
}

TEST_F(NoviceHints, CheckBoxOnlyForKindOne) {
    TFFormHint* w = Show(1, 5);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->CheckVisible);
    EXPECT_NE(w->HintText().find("Don't show again during this session -- Check the checkbox"),
              std::string::npos);
    EXPECT_NE(w->HintText().find("Close hint -- Click on the X at the top"), std::string::npos);
    TFFormHint* v = Show(0, 6);
    EXPECT_FALSE(v->CheckVisible);
    EXPECT_EQ(v->HintText().find("Don't show again"), std::string::npos);
    std::vector<std::pair<int, bool>> calls;
    NoviceHintDontShowProc = [&](int n, bool value) {
        calls.emplace_back(n, value);
        SetNoviceHintDontShow(n, value);
    };
    TFFormHint* k = Show(1, 8);
    k->ToggleCheck();
    k->ToggleCheck();
    NoviceHintDontShowProc = SetNoviceHintDontShow;
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{8, true}, {8, false}}));
}

TEST_F(NoviceHints, PlacementOfTheShowRoutines) {
    const std::string longText = "a rather long hint text that wraps over several lines of the box";
    TFFormHint* w = ShowNoviceHintAt(2, 0, 10, {}, 100, 120, 120, owner.get(), longText);
    ASSERT_NE(w, nullptr);
    // A width below 200 is measured as 200: the wrapped lines fill nearly all of it.
    EXPECT_LE(w->Target.Width(), 200 + NoviceHintMargin());
    EXPECT_GT(w->Target.Width(), 170 + NoviceHintMargin());
    EXPECT_EQ(w->Target.Left, 100);
    TFFormHint* r = ShowNoviceHintRightAligned(2, 0, 11, {}, 100, 120, 250, owner.get(), "x");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Target.Right, 405);
    auto* small = NewControl<TPanel>(owner.get(), owner.get(), "Small", 20, 30, 40, 20);
    TFFormHint* s = ShowNoviceHint(2, 0, 12, {}, small, "A box larger than its owner.");
    const TPoint o = owner->ClientToScreen(Point(20, 30));
    EXPECT_EQ(s->Target.Left, o.X);
    EXPECT_EQ(s->Target.Top, o.Y);
}

TEST_F(NoviceHints, ReportsShownNumbersOnceInFirstShownOrder) {
    Show(2, 9);
    Show(2, 2);
    Show(2, 9);
    Show(2, 30);
    std::vector<std::pair<int, bool>> calls;
    OnNoviceHintState = [&](int n, bool shown) { calls.emplace_back(n, shown); };
    ReportShownNoviceHints();
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{9, true}, {2, true}, {30, true}}));
}

TEST_F(NoviceHints, SettingsWriterCollectsShownNumbers) {
    InstallNoviceHintServices();
    Show(2, 17);
    core::TGeneralSettings settings;
    OnNoviceHintState = [&](int n, bool shown) { settings.NoviceTipsShown[std::size_t(n)] = shown; };
    ASSERT_TRUE(core::ReportShownNoviceHintsHook);
    core::ReportShownNoviceHintsHook();
    EXPECT_TRUE(settings.NoviceTipsShown[17]);
    core::ReportShownNoviceHintsHook = nullptr;
}

TEST_F(NoviceHints, ResetAllReportsEveryNumberAndAllowsAgain) {
    TFFormHint* w = Show(0, 12);
    w->PressClose();
    Settle();
    EXPECT_EQ(Show(0, 12), nullptr);
    int resets = 0;
    OnNoviceHintState = [&](int n, bool shown) {
        EXPECT_FALSE(shown);
        EXPECT_GE(n, 1);
        ++resets;
    };
    ResetAllNoviceHints();
    EXPECT_EQ(resets, 106);
    EXPECT_TRUE(NoviceHintsShownList().empty());
    OnNoviceHintState = nullptr;  // the show below reports its number as shown
    EXPECT_NE(Show(0, 12), nullptr);
}

// A show run while a box is closing (from the closed event) must get a window of its own:
// the closing one is freed right after.
TEST_F(NoviceHints, ClosingWindowIsNeverReused) {
    TFFormHint* first = Show(2, 20);
    ASSERT_NE(first, nullptr);
    TFFormHint* fromClosed = nullptr;
    OnNoviceHintClosed = [&](TFFormHint*) { fromClosed = Show(2, 21); };
    first->PressClose();
    ASSERT_NE(fromClosed, nullptr);
    EXPECT_NE(fromClosed, first);
    Settle();
    ASSERT_EQ(NoviceHintWindows().size(), 1u);
    EXPECT_EQ(NoviceHintWindows().front(), fromClosed);
    EXPECT_EQ(fromClosed->HintNumber, 21);
    EXPECT_TRUE(fromClosed->InUse);
}

TEST_F(NoviceHints, ModalShowAnswersNothingAndFreesItself) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    responder.Answer("TFFormHint", mrOk);
    EXPECT_EQ(ShowNoviceHint(2, nhModal, 40, {}, owner.get(), "Modal."), nullptr);
    EXPECT_EQ(responder.Pending(), 0u);
    Settle();
    EXPECT_TRUE(NoviceHintWindows().empty());
}

// A hint of a window behind a modal dialog waits until the dialog has closed; a hint of the
// modal dialog itself shows at once.
TEST_F(NoviceHints, HintBehindAModalDialogWaitsForItToClose) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    TForm question(nullptr);
    question.SetBounds(100, 100, 300, 200);
    TFFormHint* behind = nullptr;
    responder.Answer("TForm", mrOk, [&](TForm&) {
        behind = Show(2, 42);
        ASSERT_NE(behind, nullptr);
        QTest::qWait(250);  // it keeps waiting while the dialog is open
        EXPECT_FALSE(behind->isVisible());
    });
    question.ShowModal();
    ASSERT_NE(behind, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return behind->isVisible(); }, 2000));
    CloseAllNoviceHints();
    Settle();

    bool shownAtOnce = false;
    responder.Answer("TForm", mrOk, [&](TForm& f) {
        TFFormHint* own = ShowNoviceHint(2, 0, 43, {}, &f, "A hint about the question.");
        shownAtOnce = own && own->isVisible();
    });
    question.ShowModal();
    EXPECT_TRUE(shownAtOnce);
}

// A hint already shown steps aside while a modal window opens over its window, and comes back
// when that window has closed.
TEST_F(NoviceHints, AShownHintStepsAsideForAModalWindowOverItsWindow) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    TFFormHint* shown = Show(2, 44);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->isVisible(); }, 2000));
    TForm editor(nullptr);
    editor.SetBounds(100, 100, 300, 200);
    bool hiddenMeanwhile = false;
    responder.Answer("TForm", mrOk, [&](TForm&) {
        hiddenMeanwhile = QTest::qWaitFor([&] { return !shown->isVisible(); }, 2000);
    });
    editor.ShowModal();
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->isVisible(); }, 2000));
}

TEST_F(NoviceHints, ActionRunsAfterTheClick) {
    int runs = 0;
    TFFormHint* w = ShowNoviceHint(
        2, nhAction, 41, [&](TObject*) { ++runs; }, owner.get(), "Act.");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->ActionVisible);
    w->PressAction();
    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST_F(NoviceHints, BodyDragsPastTenPixels) {
    TFFormHint* w = Show(2, 60);
    ASSERT_NE(w, nullptr);
    TFFormHint::FinishOpening(w);
    const int left = w->Left(), top = w->Top();
    auto send = [&](QEvent::Type t, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(t, p, w->mapToGlobal(p), Qt::LeftButton, held, {});
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(30, 20), Qt::LeftButton);
    EXPECT_EQ(w->Left(), left) << "a move of 10 pixels leaves the box";
    send(QEvent::MouseMove, QPoint(31, 20), Qt::LeftButton);
    EXPECT_EQ(w->Left(), left + 11);
    EXPECT_EQ(w->Top(), top);
    send(QEvent::MouseButtonRelease, QPoint(31, 20), Qt::NoButton);
    EXPECT_TRUE(w->Visible());
}

TEST_F(NoviceHints, CloseBoxClicksCloseTheBox) {
    TFFormHint* w = Show(0, 61);
    ASSERT_NE(w, nullptr);
    TFFormHint::FinishOpening(w);
    const TRect b = w->Boxes().close;
    const QPoint p(b.Left + 5, b.Top + 5);
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    Settle();
    EXPECT_TRUE(NoviceHintWindows().empty());
    EXPECT_TRUE(NoviceHintShown(61)) << "closed with the close box: stays shown for the run";
}

// Keys do nothing on the box itself: they go on to its owner, which gets the focus back (a
// box that came up while the user typed must not eat what was typed).
TEST_F(NoviceHints, KeysGoOnToTheOwner) {
    auto* edit = NewControl<TEdit>(owner.get(), owner.get(), "E", 10, 10, 100, 20);
    TFFormHint* w = ShowNoviceHint(2, 0, 62, {}, edit, "Keys do nothing here.");
    ASSERT_NE(w, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(w, &press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_EQ(edit->Text(), "a");
    EXPECT_TRUE(w->Visible());
}

// A box shown over a modal form (the colour editor's "When APPLYing ..." hint) closes with its
// X and with Esc, through the window system's input, where Qt drops what a modal window blocks.
TEST_F(NoviceHints, ABoxOverAModalFormClosesWithItsXAndWithEsc) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    TForm editor(nullptr);
    editor.SetCaption("Color Adjustments");
    editor.SetBounds(80, 80, 700, 500);
    TForm panel(&editor);  // a tool window the editor shows while it runs
    panel.SetCaption("Region Drawing Settings");
    panel.SetBounds(0, 0, 200, 300);
    bool ran = false;
    responder.Answer("TForm", mrOk, [&](TForm&) {
        TFFormHint* x = ShowNoviceHint(2, 0, 64, {}, &editor, "When APPLYing several sets of adjustments...");
        ASSERT_NE(x, nullptr);
        TFFormHint::FinishOpening(x);
        const TRect b = x->Boxes().close;
        // A closed box frees itself: it is closing, or already gone.
        const QPointer<TFFormHint> xAlive(x);
        QTest::mouseClick(x->windowHandle(), Qt::LeftButton, {}, QPoint(b.Left + 5, b.Top + 5));
        EXPECT_TRUE(!xAlive || xAlive->Closing) << "the X closes the box over the modal form";

        TFFormHint* esc = ShowNoviceHint(2, 0, 65, {}, &editor, "NOTE: Your ZOOM % is ...");
        ASSERT_NE(esc, nullptr);
        TFFormHint::FinishOpening(esc);
        const QPointer<TFFormHint> escAlive(esc);
        QTest::keyClick(esc->windowHandle(), Qt::Key_Escape);
        EXPECT_TRUE(!escAlive || escAlive->Closing) << "Esc closes the box";

        // A box of the tool window shows at once: the tool window belongs to the modal run.
        panel.Show();
        TFFormHint* own = ShowNoviceHint(2, 0, 66, {}, &panel, "You selected to ADD to the current region.");
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(own->Visible());
        ran = true;
    });
    editor.ShowModal();
    EXPECT_TRUE(ran);
    Settle();
}

// With "No Repeats" the settings learn of a box when it shows, so it does not come back in the
// same run (not only after the settings were written).
TEST_F(NoviceHints, NoRepeatsHoldsWithinTheRun) {
    core::TGeneralSettings settings;
    OnNoviceHintState = [&](int n, bool shown) { settings.NoviceTipsShown[std::size_t(n)] = shown; };
    OnNoviceHintQuery = [&](bool& allowed, int n) {
        if (settings.NoviceTipsShown[std::size_t(n)]) allowed = false;  // "No Repeats"
    };
    TFFormHint* w = Show(1, 96);
    ASSERT_NE(w, nullptr);
    w->Close();
    Settle();
    EXPECT_EQ(Show(1, 96), nullptr);
}

TEST_F(NoviceHints, OwnerGoneTakesItsBoxAlong) {
    auto* panel = NewControl<TPanel>(owner.get(), owner.get(), "P", 10, 10, 300, 200);
    ASSERT_NE(ShowNoviceHint(0, 0, 63, {}, panel, "Owned."), nullptr);
    ASSERT_EQ(NoviceHintWindows().size(), 1u);
    delete panel;
    EXPECT_TRUE(NoviceHintWindows().empty());
    EXPECT_FALSE(NoviceHintShown(63)) << "not closed by its close box: may show again";
    EXPECT_NE(Show(0, 63), nullptr);
}

TEST_F(NoviceHints, PicturesOfHintBoxes) {
    TFFormHint* w = ShowNoviceHint(
        1, nhAction, 50, [](TObject*) {}, owner.get(),
        "Drag a thumbnail onto a folder of the tree to move the picture there.\r\r"
        "Hold Ctrl to copy it instead.");
    ASSERT_NE(w, nullptr);
    TFFormHint::FinishOpening(w);
    QCoreApplication::processEvents();
    const QImage img = w->grab().toImage();
    img.save("/tmp/novice_hint_box.png");
    EXPECT_EQ(img.width(), w->Target.Width());
    // The body is a yellow gradient: lighter at the top than at the bottom.
    EXPECT_GT(qGray(img.pixel(20, 4)), qGray(img.pixel(20, img.height() - 4)));
    const std::string rich = "Plain and " + HintMarkup(hmBoldOn) + "bold" + HintMarkup(hmBoldOff) + " and " +
                             HintMarkup(hmRedOn) + "red \xC3\xA9t\xC3\xA9" + HintMarkup(hmRedOff) + ".";
    TFFormHint* c = ShowColoredNoviceHint(2, 0, 51, {}, 260, owner.get(), rich, RGB(30, 30, 90), clWhite);
    ASSERT_NE(c, nullptr);
    TFFormHint::FinishOpening(c);
    QCoreApplication::processEvents();
    c->grab().toImage().save("/tmp/novice_hint_rich.png");
    EXPECT_EQ(c->RichEdit()->toPlainText().toStdString(), "Plain and bold and red \xC3\xA9t\xC3\xA9.");
}

}  // namespace
