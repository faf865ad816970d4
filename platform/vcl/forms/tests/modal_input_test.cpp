// modal_input_test.cpp — input while a modal form runs, and exceptions that leave event
// handlers, under the real application object: a window shown during the modal run takes a
// click and a key and closes (a window open before the run stays blocked); an exception thrown
// from a click handler, a timer and a posted message each reach the error box, and the event
// loop goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <stdexcept>

#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/program_application.h"
#include "platform/vcl/forms/stdctrls.h"

namespace {

struct TestResponder : TModalResponder {
    TestResponder() {
        OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
};

// A tool window with a button that closes it and an edit that takes keys.
struct ToolForm : TForm {
    TButton* BClose = nullptr;
    TEdit* Edit1 = nullptr;
    int clicks = 0;
    explicit ToolForm(TComponent* owner) : TForm(owner) {
        SetCaption("Tool");
        SetBorderStyle(bsToolWindow);
        SetBounds(40, 40, 220, 120);
        BClose = NewControl<TButton>(this, this, "BClose", 10, 10, 90, 30);
        BClose->SetCaption("&Close");
        BClose->OnClick = [this](TObject*) {
            ++clicks;
            Close();
        };
        Edit1 = NewControl<TEdit>(this, this, "Edit1", 10, 60, 150, 24);
    }
};

QPoint CentreOf(TControl* c) {
    return c->mapTo(c->window(), c->rect().center());
}

// Clicks and types through the window system's entry, where Qt drops the input of windows
// that a modal window blocks.
void ClickInWindow(TControl* c) {
    QTest::mouseClick(c->window()->windowHandle(), Qt::LeftButton, {}, CentreOf(c));
}
void TypeInWindow(TControl* c, const char* text) {
    c->InnerWidget()->setFocus();
    for (const char* k = text; *k; ++k) QTest::keyClick(c->window()->windowHandle(), *k);
}

TEST(ModalInput, AWindowShownDuringTheModalRunTakesClicksAndKeysAndCloses) {
    TestResponder responder;
    TForm modal(nullptr);
    modal.SetCaption("Modal");
    modal.SetBounds(100, 100, 400, 300);
    ToolForm before(nullptr);  // open before the run began: blocked by it
    before.Show();
    ToolForm tool(&modal);  // shown from inside the run: usable
    bool checked = false;
    responder.Answer("TForm", mrOk, [&](TForm&) {
        tool.Show();
        ASSERT_NE(tool.windowHandle(), nullptr);
        TypeInWindow(tool.Edit1, "ab");
        EXPECT_EQ(tool.Edit1->Text(), "ab");
        ClickInWindow(before.BClose);
        EXPECT_EQ(before.clicks, 0) << "a window open before the modal run takes no input";
        ClickInWindow(tool.BClose);
        EXPECT_EQ(tool.clicks, 1);
        EXPECT_FALSE(tool.Visible());
        checked = true;
    });
    EXPECT_EQ(modal.ShowModal(), mrOk);
    EXPECT_TRUE(checked);
    // After the run the window is its own again.
    EXPECT_NE(tool.windowHandle()->transientParent(), modal.windowHandle());
    tool.Show();
    EXPECT_NE(tool.windowHandle()->transientParent(), modal.windowHandle());
    before.Hide();
}

TEST(ModalInput, AWindowOfANestedRunIsBlockedByTheInnerModalFormOnly) {
    TestResponder responder;
    TForm outer(nullptr);
    outer.SetCaption("Outer");
    TForm inner(nullptr);
    inner.SetCaption("Inner");
    ToolForm tool(&outer);
    responder.Answer("TForm", mrOk, [&](TForm&) {
        tool.Show();
        responder.Answer("TForm", mrOk, [&](TForm&) {
            ClickInWindow(tool.BClose);
            EXPECT_EQ(tool.clicks, 0) << "the inner modal form blocks the outer run's window";
        });
        inner.ShowModal();
        ClickInWindow(tool.BClose);
        EXPECT_EQ(tool.clicks, 1);
        // A window shown during the inner run still takes input in the outer one after it.
        ToolForm late(nullptr);
        responder.Answer("TForm", mrOk, [&](TForm&) { late.Show(); });
        inner.ShowModal();
        ClickInWindow(late.BClose);
        EXPECT_EQ(late.clicks, 1);
    });
    outer.ShowModal();
}

TEST(ModalInput, AShownEnabledFormTakesTheFocus) {
    TForm form(nullptr);
    EXPECT_FALSE(form.CanFocus());
    EXPECT_THROW(form.SetFocus(), EInvalidOperation);
    auto* edit = NewControl<TEdit>(&form, &form, "Edit1", 4, 4, 100, 24);
    form.SetActiveControl(edit);
    form.Show();
    EXPECT_TRUE(form.CanFocus());
    EXPECT_NO_THROW(form.SetFocus());
    form.SetEnabled(false);
    EXPECT_FALSE(form.CanFocus());
    form.SetEnabled(true);
    form.Hide();
}

// ---------------------------------------------------------------------------

struct ErrorBox : ::testing::Test {
    std::vector<std::pair<std::string, std::string>> shown;  // message, what was being done
    void SetUp() override {
        ASSERT_NE(dynamic_cast<TProgramApplication*>(qApp), nullptr);
        Application->OnException = nullptr;
        Application->ExceptionBox = [this](const std::string& m, const std::string& d) {
            shown.emplace_back(m, d);
        };
    }
    void TearDown() override { Application->ExceptionBox = nullptr; }
    bool WaitForBoxes(std::size_t n) {
        return QTest::qWaitFor([&] { return shown.size() >= n; }, 5000);
    }
};

TEST_F(ErrorBox, AThrowingClickHandlerReachesTheBoxAndTheWindowGoesOn) {
    ToolForm form(nullptr);
    form.SetCaption("Finder");
    form.BClose->OnClick = [&](TObject*) {
        ++form.clicks;
        throw std::runtime_error("Cannot focus a disabled or invisible window");
    };
    form.Show();
    ClickInWindow(form.BClose);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(shown[0].first, "Cannot focus a disabled or invisible window");
    EXPECT_EQ(shown[0].second, "clicking \"Close\" in \"Finder\"");
    // The window still works.
    ClickInWindow(form.BClose);
    EXPECT_EQ(form.clicks, 2);
    form.Hide();
}

TEST_F(ErrorBox, AThrowingTimerAndAThrowingMessageReachTheBoxAndTheLoopGoesOn) {
    ToolForm form(nullptr);
    form.SetCaption("Player");
    TTimer timer(&form);
    timer.SetInterval(1);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        if (++ticks == 1) throw std::runtime_error("tick failed");
    };
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(shown[0].first, "tick failed");
    EXPECT_EQ(shown[0].second, "running a timer of \"Player\"");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000)) << "the timer goes on ticking";
    timer.SetEnabled(false);

    int handled = 0;
    form.SetMessageHandler(WM_USER + 7, [&](TMessage&) {
        if (++handled == 1) throw std::runtime_error("message failed");
    });
    PostMessage(&form, WM_USER + 7);
    PostMessage(&form, WM_USER + 7);
    ASSERT_TRUE(WaitForBoxes(2));
    EXPECT_EQ(shown[1].first, "message failed");
    EXPECT_NE(shown[1].second.find("\"Player\""), std::string::npos);
    EXPECT_TRUE(QTest::qWaitFor([&] { return handled == 2; }, 5000)) << "the next message is handled";
}

TEST_F(ErrorBox, OnExceptionIsAskedInsteadOfTheBox) {
    std::vector<std::string> asked;
    Application->OnException = [&](TObject*, const std::exception& e) { asked.push_back(e.what()); };
    QTimer::singleShot(0, qApp, [] { throw std::runtime_error("single shot failed"); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !asked.empty(); }, 5000));
    Application->OnException = nullptr;
    EXPECT_EQ(asked, std::vector<std::string>{"single shot failed"});
    QTest::qWait(10);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ErrorBox, AnAbortEndsItsHandlerSilently) {
    bool after = false;
    QTimer::singleShot(0, qApp, [] { throw EAbort("Operation aborted"); });
    QTimer::singleShot(1, qApp, [&] { after = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return after; }, 5000));
    QTest::qWait(10);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ErrorBox, TheSameErrorIsNotStackedWhileItsBoxIsWaiting) {
    for (int i = 0; i < 3; ++i) QTimer::singleShot(0, qApp, [] { throw std::runtime_error("paint failed"); });
    ASSERT_TRUE(WaitForBoxes(1));
    QTest::qWait(20);
    EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
