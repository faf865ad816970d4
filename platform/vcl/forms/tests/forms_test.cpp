// forms_test.cpp — forms and controls under the offscreen platform: ownership, layout
// on real widgets, a form built from a component table (geometry and colours), the
// modal runner, Enter / Esc buttons, keys and key preview, check boxes and radio buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace {

// A responder whose unexpected windows fail the running test.
struct TestResponder : TModalResponder {
    std::vector<std::string> failures;
    TestResponder() {
        // Messages are only collected here, so a test must look at the list itself; that also lets
        // a test expect a failure and read its text. The handler holds this pointer, so the
        // responder has to stay in place while it can be called.
        OnFailure = [this](const std::string& m) { failures.push_back(m); };
    }
};

// Focus and key tests need an active window, not just a shown one. ASSERT_TRUE returns from this
// helper alone, which is why the function is void; the calling test runs on after a failure here.
void Activate(TForm& form) {
    form.Show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// ---------------------------------------------------------------------------

TEST(Components, OwnerFreesWhatItOwnsAndFindsByName) {
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* a = new TTimer(owner.get());
    a->SetName("TimerA");
    auto* b = new TTimer(owner.get());
    b->SetName("TimerB");
    EXPECT_EQ(owner->ComponentCount(), 2);
    // Names are matched without regard to case: "timera" finds the timer named "TimerA".
    EXPECT_EQ(owner->FindComponent("timera"), a);
    EXPECT_EQ(a->ClassName(), "TTimer");
    delete b;  // leaves its owner's list by itself
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->FindComponent("TimerB"), nullptr);
}

TEST(Components, AParentFreesItsChildrenOwnedElsewhere) {
    auto form = std::make_unique<TForm>(nullptr);
    auto* panel = NewControl<TPanel>(form.get(), form.get(), "P", 0, 0, 100, 100);
    // Owner and parent differ on purpose: the form owns the label, while the panel is its parent.
    // The form therefore counts two components.
    auto* label = NewControl<TLabel>(form.get(), panel, "L", 1, 1, 10, 10);
    (void)label;
    EXPECT_EQ(form->ComponentCount(), 2);
    delete panel;  // takes the label with it, as the class library does
    // Both the panel and its label have left the form's list, 2 down to 0, so the form holds no
    // pointer to either when it is freed itself.
    EXPECT_EQ(form->ComponentCount(), 0);
    EXPECT_EQ(form->ControlCount(), 0);
}

// ---------------------------------------------------------------------------

TEST(ControlLayout, AlignedChildrenFollowTheParentAndVisibility) {
    TForm form(nullptr);
    form.SetClientSize(300, 200);
    // Only the size across the aligned edge matters in these bounds: an alTop panel keeps its
    // height of 30 and has its width of 10 replaced by the form's 300.
    auto* top = NewControl<TPanel>(&form, &form, "Top", 0, 0, 10, 30);
    top->SetAlign(alTop);
    auto* bottom = NewControl<TPanel>(&form, &form, "Bottom", 0, 0, 10, 20);
    bottom->SetAlign(alBottom);
    auto* left = NewControl<TPanel>(&form, &form, "Left", 0, 0, 40, 10);
    left->SetAlign(alLeft);
    auto* client = NewControl<TPanel>(&form, &form, "Client", 0, 0, 10, 10);
    client->SetAlign(alClient);
    form.AfterConstruction();

    // Top and bottom take the full width first, then left, then client. In 300 x 200 the bottom
    // panel starts at 200 - 20 = 180, left gets the height 200 - 30 - 20 = 150, and client the
    // remaining width 300 - 40 = 260.
    EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 300, 30));
    EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 180, 300, 20));
    EXPECT_EQ(left->BoundsRect(), Bounds(0, 30, 40, 150));
    EXPECT_EQ(client->BoundsRect(), Bounds(40, 30, 260, 150));

    form.SetClientSize(400, 260);
    EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 240, 400, 20));
    EXPECT_EQ(client->BoundsRect(), Bounds(40, 30, 360, 210));

    // A hidden control gives up its space: left and client move up to 0 and grow from 210 to 260 -
    // 20 = 240. Showing it again restores the earlier layout without any further call.
    top->Hide();
    EXPECT_EQ(left->BoundsRect(), Bounds(0, 0, 40, 240));
    EXPECT_EQ(client->BoundsRect(), Bounds(40, 0, 360, 240));
    top->Show();
    EXPECT_EQ(client->BoundsRect(), Bounds(40, 30, 360, 210));
}

TEST(ControlLayout, AnchorsActFromTheBuiltForm) {
    TForm form(nullptr);
    auto* ok = NewControl<TButton>(&form, &form, "OK", 200, 150, 75, 25);
    // Without akLeft and akTop the button keeps its distance to the right and bottom edges, so it
    // moves with them and keeps its size. The edit below is tied to both sides and stretches
    // instead.
    ok->SetAnchors(akRight | akBottom);
    auto* edit = NewControl<TEdit>(&form, &form, "Edit", 10, 10, 270, 21);
    edit->SetAnchors(akLeft | akTop | akRight);
    // The form's size is set after its controls, as a constructor may do: nothing moves.
    form.SetClientSize(290, 185);
    EXPECT_EQ(ok->BoundsRect(), Bounds(200, 150, 75, 25));
    // From here on the client size of 290 x 185 and the controls' present places are the reference
    // for anchors; size changes before this call moved nothing.
    form.AfterConstruction();
    form.SetClientSize(390, 285);
    // The form grew by 100 each way. The button moves from 200, 150 to 300, 250, while the edit
    // stays at 10, 10 and widens from 270 to 370.
    EXPECT_EQ(ok->BoundsRect(), Bounds(300, 250, 75, 25));
    EXPECT_EQ(edit->BoundsRect(), Bounds(10, 10, 370, 21));
    // Moving a control by code makes its new place the reference.
    ok->SetLeft(100);
    form.SetClientSize(290, 185);
    // With Left at 100 in a width of 390, the gap to the right edge is 390 - 100 - 75 = 215. At a
    // width of 290 the same gap gives 290 - 215 - 75 = 0. The top goes back from 250 to 150.
    EXPECT_EQ(ok->BoundsRect(), Bounds(0, 150, 75, 25));
}

// A small window built from a component table: design bounds, align, anchors, colours.
class TFDesignTable : public TForm {
public:
    // The design height of 102 is the status strip's 19 plus the 83 left for Back. Block and
    // Corner are owned by the form but have Back as parent, so their bounds and anchors count from
    // Back's client area.
    explicit TFDesignTable(TComponent* owner) : TForm(owner) {
        SetCaption("Design table");
        SetBorderStyle(bsToolWindow);
        SetClientSize(340, 102);
        Status = NewControl<TPanel>(this, this, "Status", 0, 83, 340, 19);
        Status->SetAlign(alBottom);
        Status->SetColor(clNavy);
        // With no bevel drawn, a panel's outermost pixels carry its own colour, and the pixel
        // probes below test exactly those edges.
        Status->SetBevelOuter(bvNone);
        Back = NewControl<TPanel>(this, this, "Back", 0, 0, 340, 83);
        Back->SetAlign(alClient);
        Back->SetColor(clGreen);
        Back->SetBevelOuter(bvNone);
        Block = NewControl<TPanel>(this, Back, "Block", 14, 8, 309, 41);
        Block->SetColor(clRed);
        Block->SetBevelOuter(bvNone);
        Block->SetAnchors(akLeft | akTop | akRight);
        Corner = NewControl<TPanel>(this, Back, "Corner", 300, 60, 30, 16);
        Corner->SetColor(clYellow);
        Corner->SetBevelOuter(bvNone);
        Corner->SetAnchors(akRight | akBottom);
    }
    // The form owns these panels and frees them; the pointers hold only as long as the form lives.
    TPanel* Status;
    TPanel* Back;
    TPanel* Block;
    TPanel* Corner;
};

// Rebuilds the colour from its separate parts, because TColor and QRgb order their bytes
// differently. qRgb also sets the alpha byte, so comparisons mask both sides down to the lower 24
// bits.
QRgb RgbOf(TColor c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

TEST(MainForm, AFreedMainFormIsForgotten) {
    // The application object is shared by all tests in the program, so the main form found here is
    // put back before the test ends.
    TForm* before = Application->MainForm();
    auto form = std::make_unique<TForm>(nullptr);
    Application->SetMainForm(form.get());
    form.reset();
    EXPECT_EQ(Application->MainForm(), nullptr);
    auto other = std::make_unique<TForm>(nullptr);  // another form going leaves the main form be
    // The earlier main form is set again before the other form is freed, so that this second
    // deletion happens to a form that is not the main one and must leave the setting alone.
    Application->SetMainForm(before);
    other.reset();
    EXPECT_EQ(Application->MainForm(), before);
}

TEST(DesignTable, ShowsEachControlWhereItsTableSays) {
    auto* form = Application->CreateForm<TFDesignTable>();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(form->ClientWidth(), 340);
    EXPECT_EQ(form->ClientHeight(), 102);
    EXPECT_EQ(form->Status->BoundsRect(), Bounds(0, 83, 340, 19));
    EXPECT_EQ(form->Back->BoundsRect(), Bounds(0, 0, 340, 83));
    EXPECT_EQ(form->Block->BoundsRect(), Bounds(14, 8, 309, 41));
    EXPECT_EQ(form->Corner->BoundsRect(), Bounds(300, 60, 30, 16));

    struct Probe {
        int x, y;
        TColor color;
    };
    auto check = [&](std::initializer_list<Probe> probes) {
        // Every call paints the form anew, so the second set of probes sees the layout after the
        // resize and not an old picture.
        const QImage img = form->grab().toImage();
        for (const auto& p : probes) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
            EXPECT_EQ(img.pixel(p.x, p.y) & 0xFFFFFF, RgbOf(p.color) & 0xFFFFFF);
        }
    };
    // The probes sit on both sides of an edge. Block spans x from 14 to 14 + 309 - 1 = 322 and y
    // from 8 to 48, so 322, 48 is red while 323, 48 and 14, 49 show Back's green. Back lies at 0,
    // 0, so its coordinates equal the form's.
    check({{14, 8, clRed},
           {322, 48, clRed},
           {13, 8, clGreen},
           {323, 48, clGreen},
           {14, 49, clGreen},
           {300, 60, clYellow},
           {329, 75, clYellow},
           {0, 83, clNavy},
           {339, 101, clNavy},
           {5, 5, clGreen}});

    // Growing by 100 x 50 widens Block to 409, moves Corner to 400, 110 and pushes the status
    // strip down to 133. Block's last red column becomes 14 + 409 - 1 = 422.
    form->SetClientSize(440, 152);
    EXPECT_EQ(form->Status->BoundsRect(), Bounds(0, 133, 440, 19));
    EXPECT_EQ(form->Block->BoundsRect(), Bounds(14, 8, 409, 41));
    EXPECT_EQ(form->Corner->BoundsRect(), Bounds(400, 110, 30, 16));
    check({{422, 48, clRed},
           {400, 110, clYellow},
           {429, 125, clYellow},
           {399, 110, clGreen},
           {0, 151, clNavy}});
    delete form;
}

// ---------------------------------------------------------------------------
// The modal runner

class TFAskName : public TForm {
public:
    explicit TFAskName(TComponent* owner) : TForm(owner) {
        SetClientSize(200, 80);
        Edit = NewControl<TEdit>(this, this, "Edit", 8, 8, 184, 21);
        BOK = NewControl<TButton>(this, this, "BOK", 8, 40, 75, 25);
        BOK->SetCaption("OK");
        // A click on a button with a modal result hands that value to the form, which is what ends
        // ShowModal; no click handler is needed.
        BOK->SetModalResult(mrOk);
        BOK->SetDefault(true);
        BCancel = NewControl<TButton>(this, this, "BCancel", 100, 40, 75, 25);
        BCancel->SetCaption("Cancel");
        BCancel->SetModalResult(mrCancel);
        BCancel->SetCancel(true);
        SetActiveControl(Edit);
        // Refuses to close only when the result is mrOk and the edit is empty, so cancelling works
        // with no name typed. The counter shows how often the form was asked.
        OnCloseQuery = [this](TObject*, bool& canClose) {
            ++closeQueries;
            canClose = !(ModalResult() == mrOk && Edit->Text().empty());
        };
    }
    TEdit* Edit;
    TButton* BOK;
    TButton* BCancel;
    int closeQueries = 0;
};

TEST(ModalRunner, AButtonWithAModalResultAnswersTheDialog) {
    TestResponder responder;
    // Answers are looked up by the window's class name and must be registered before ShowModal.
    // With mrNone the script gives no result of its own: the function runs on the open form and
    // has to end it by a click, a key or Close.
    responder.Answer("TFAskName", mrNone, [](TForm& f) {
        auto& form = static_cast<TFAskName&>(f);
        EXPECT_TRUE(form.Visible());
        EXPECT_TRUE(form.Modal());
        form.Edit->SetText("Ann");
        QTest::mouseClick(form.BOK->QtButton(), Qt::LeftButton);
    });
    TFAskName form(nullptr);
    EXPECT_EQ(form.ShowModal(), mrOk);
    // ShowModal hides the form but does not free it, so its controls can still be read afterwards.
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.Edit->Text(), "Ann");
    EXPECT_TRUE(responder.failures.empty());
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST(ModalRunner, OnCloseQueryCanRefuseAndTheFormStaysOpen) {
    TestResponder responder;
    responder.Answer("TFAskName", mrNone, [](TForm& f) {
        auto& form = static_cast<TFAskName&>(f);
        QTest::mouseClick(form.BOK->QtButton(), Qt::LeftButton);  // empty name: refused
        Application->ProcessMessages();
        EXPECT_TRUE(form.Modal());
        // A refused close sets the result back to mrNone. Were mrOk kept, the form would still
        // count as answered although it stays open.
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(form.closeQueries, 1);
        form.Edit->SetText("Bo");
        QTest::mouseClick(form.BOK->QtButton(), Qt::LeftButton);
    });
    TFAskName form(nullptr);
    EXPECT_EQ(form.ShowModal(), mrOk);
    // One query for the refused empty name and one for the accepted "Bo".
    EXPECT_EQ(form.closeQueries, 2);
    EXPECT_TRUE(responder.failures.empty());
}

TEST(ModalRunner, AScriptedResultStillAsksOnCloseQuery) {
    TestResponder responder;
    responder.Answer("TFAskName", mrOk);  // the edit is empty: OnCloseQuery refuses
    TFAskName form(nullptr);
    // When the scripted result is refused, the runner reports a failure and ends the form with
    // mrCancel, so the test does not wait in the modal loop.
    EXPECT_EQ(form.ShowModal(), mrCancel);
    ASSERT_EQ(responder.failures.size(), 1u);
    EXPECT_NE(responder.failures[0].find("did not close"), std::string::npos);
    EXPECT_FALSE(form.Modal());
}

TEST(ModalRunner, AnUnexpectedModalWindowFailsAtOnce) {
    TestResponder responder;
    responder.Answer("TSomethingElse", mrOk);
    TFAskName form(nullptr);
    form.SetCaption("Your name");
    EXPECT_EQ(form.ShowModal(), mrCancel);
    ASSERT_EQ(responder.failures.size(), 1u);
    EXPECT_NE(responder.failures[0].find("TFAskName"), std::string::npos);
    EXPECT_NE(responder.failures[0].find("Your name"), std::string::npos);
    EXPECT_FALSE(form.Visible());
    // The answer for the other class is not used up by a window that does not match it, and Asked
    // still records the class that did ask.
    EXPECT_EQ(responder.Pending("TSomethingElse"), 1u);
    EXPECT_EQ(responder.Asked(), std::vector<std::string>{"TFAskName"});
}

TEST(ModalRunner, NonFormWindowsTakeTheirAnswerText) {
    TestResponder responder;
    responder.Answer("OpenDialog", TModalAnswer(mrOk, {}, {"/tmp/a.jpg"}));
    std::string chosen;
    // Takes a name, a function that would run the real window, and one that turns a scripted
    // answer into the result. The first returns mrCancel here, so getting mrOk proves that the
    // scripted path was taken.
    const int r = RunModalWindow(
        "OpenDialog", [] { return mrCancel; },
        [&](const TModalAnswer& a) {
            chosen = a.Texts.at(0);
            return a.ModalResult;
        });
    EXPECT_EQ(r, mrOk);
    EXPECT_EQ(chosen, "/tmp/a.jpg");
}

struct DialogKeyCase {
    const char* what;
    bool focusOnCancel;
    Qt::Key key;
    int expected;
};

TEST(ModalRunner, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
    const DialogKeyCase cases[] = {
        {"Enter in the edit presses Default", false, Qt::Key_Return, mrOk},
        {"Enter on the number pad too", false, Qt::Key_Enter, mrOk},
        {"Esc presses Cancel", false, Qt::Key_Escape, mrCancel},
        {"Enter on a focused button presses that one", true, Qt::Key_Return, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestResponder responder;
        // The lambda refers to the loop's case by reference; it runs inside ShowModal, within the
        // same pass of the loop.
        responder.Answer("TFAskName", mrNone, [&](TForm& f) {
            auto& form = static_cast<TFAskName&>(f);
            QApplication::setActiveWindow(&form);
            // The edit needs some text, or OnCloseQuery would refuse the cases that expect mrOk.
            form.Edit->SetText("Cy");
            // One branch is cast to TControl because the two pointer types, button and edit, have
            // no conversion to each other.
            TControl* target = c.focusOnCancel ? static_cast<TControl*>(form.BCancel) : form.Edit;
            target->SetFocus();
            QTest::keyClick(target->InnerWidget(), c.key);
        });
        TFAskName form(nullptr);
        EXPECT_EQ(form.ShowModal(), c.expected);
        EXPECT_TRUE(responder.failures.empty());
    }
}

TEST(ModalRunner, CloseEndsAModalFormWithCancel) {
    TestResponder responder;
    responder.Answer("TFAskName", mrNone, [](TForm& f) { f.Close(); });
    TFAskName form(nullptr);
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

// ---------------------------------------------------------------------------
// Keys

struct KeyCase {
    int qt;
    // Tells apart keys that Qt gives the same code: Key_Plus is VK_ADD on the number pad and
    // VK_OEM_PLUS elsewhere.
    bool keypad;
    Word vk;
};

TEST(Keys, QtKeysMapToVirtualKeyCodes) {
    const KeyCase cases[] = {
        {Qt::Key_A, false, 'A'},
        {Qt::Key_Z, false, 'Z'},
        {Qt::Key_0, false, '0'},
        {Qt::Key_Exclam, false, '1'},
        {Qt::Key_F1, false, VK_F1},
        {Qt::Key_F12, false, VK_F12},
        {Qt::Key_Return, false, VK_RETURN},
        {Qt::Key_Enter, false, VK_RETURN},
        {Qt::Key_Escape, false, VK_ESCAPE},
        {Qt::Key_Left, false, VK_LEFT},
        {Qt::Key_PageDown, false, VK_NEXT},
        {Qt::Key_Delete, false, VK_DELETE},
        {Qt::Key_Space, false, VK_SPACE},
        {Qt::Key_Plus, false, VK_OEM_PLUS},
        {Qt::Key_Plus, true, VK_ADD},
        {Qt::Key_5, true, VK_NUMPAD5},
        {Qt::Key_Minus, true, VK_SUBTRACT},
        {Qt::Key_Shift, false, VK_SHIFT},
        {Qt::Key_Control, false, VK_CONTROL},
        {Qt::Key_Alt, false, VK_MENU},
        {Qt::Key_Backspace, false, VK_BACK},
        {Qt::Key_Tab, false, VK_TAB},
        {Qt::Key_Backtab, false, VK_TAB},
        {Qt::Key_Comma, false, VK_OEM_COMMA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qt);
        EXPECT_EQ(VirtualKeyFromQt(c.qt, c.keypad), c.vk);
    }
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_unknown), 0);
}

TEST(Keys, ShortCutsRoundTripThroughTextAndQt) {
    EXPECT_EQ(ShortCut('S', ssCtrl), TShortCut(scCtrl | 'S'));
    EXPECT_EQ(ShortCutToText(ShortCut('S', ssCtrl)), "Ctrl+S");
    EXPECT_EQ(ShortCutToText(ShortCut(VK_F3, ssShift)), "Shift+F3");
    EXPECT_EQ(TextToShortCut("Ctrl+S"), ShortCut('S', ssCtrl));
    // Reading ignores case and the order of the modifiers, and takes "del" for the Delete key. An
    // unknown modifier makes the whole text 0 and does not fall back to the plain key.
    EXPECT_EQ(TextToShortCut("shift+ctrl+del"), ShortCut(VK_DELETE, ssShift | ssCtrl));
    EXPECT_EQ(TextToShortCut("Hyper+Q"), 0);
    EXPECT_EQ(QtKeyCombinationFromShortCut(ShortCut('S', ssCtrl)), (Qt::CTRL | Qt::Key_S).toCombined());
    EXPECT_EQ(QtKeyCombinationFromShortCut(ShortCut(VK_NEXT, 0)), int(Qt::Key_PageDown));
}

TEST(Keys, KeyPreviewLetsTheFormSeeAndSwallowKeysFirst) {
    TForm form(nullptr);
    form.SetClientSize(200, 100);
    auto* edit = NewControl<TEdit>(&form, &form, "Edit", 8, 8, 100, 21);
    std::vector<std::string> order;
    // The key comes by reference, and setting it to 0 swallows it: neither the edit's handler nor
    // its text gets the X.
    form.OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        order.push_back("form " + std::to_string(key));
        if (key == 'X') key = 0;
    };
    edit->OnKeyDown = [&](TObject*, Word& key, TShiftState shift) {
        order.push_back("edit " + std::to_string(key) + (shift & ssShift ? " shift" : ""));
    };
    form.AfterConstruction();
    Activate(form);
    edit->SetFocus();

    QTest::keyClick(edit->QtEdit(), Qt::Key_A);
    EXPECT_EQ(order, std::vector<std::string>{"edit 65"}) << "without KeyPreview the form sees nothing";
    order.clear();

    form.SetKeyPreview(true);
    QTest::keyClick(edit->QtEdit(), Qt::Key_B, Qt::ShiftModifier);
    QTest::keyClick(edit->QtEdit(), Qt::Key_X);
    // The Shift key itself arrives first, as VK_SHIFT.
    EXPECT_EQ(order,
              (std::vector<std::string>{"form 16", "edit 16 shift", "form 66", "edit 66 shift", "form 88"}));
    EXPECT_EQ(edit->Text(), "ab") << "a swallowed key types nothing";
}

TEST(Keys, LettersWithoutAKeyCodeTypeTheirTextUnderKeyPreview) {
    TForm form(nullptr);
    auto* edit = NewControl<TEdit>(&form, &form, "Edit", 8, 8, 100, 21);
    form.SetKeyPreview(true);
    std::vector<int> seen;
    form.OnKeyDown = [&](TObject*, Word& key, TShiftState) { seen.push_back(key); };
    form.AfterConstruction();
    Activate(form);
    edit->SetFocus();
    // "é", "ü" and "日" as a keyboard layout or an input method sends them: text without a
    // key the virtual-key table knows.
    for (const QChar c : QString::fromUtf8("\u00e9\u00fc\u65e5")) {
        // Key code 0 with a text imitates such input. All three characters fit in one QChar, so
        // each makes one event; sendEvent delivers at once and does not take the event over, so it
        // may live on the stack.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit->QtEdit(), &press);
    }
    EXPECT_EQ(edit->Text(), "\u00e9\u00fc\u65e5");
    EXPECT_TRUE(seen.empty()) << "the form's handler gets no code of 0";
}

TEST(Keys, OnKeyPressCanSwallowOrReplaceTheCharacter) {
    TForm form(nullptr);
    auto* edit = NewControl<TEdit>(&form, &form, "Edit", 8, 8, 100, 21);
    // Runs per character: 'a' becomes 'A', '1' and '2' become 0 and are dropped, 'b' passes
    // unchanged, which leaves "Ab".
    edit->OnKeyPress = [](TObject*, char& key) {
        if (key >= '0' && key <= '9') key = 0;
        if (key == 'a') key = 'A';
    };
    form.AfterConstruction();
    Activate(form);
    edit->SetFocus();
    QTest::keyClicks(edit->QtEdit(), "a1b2");
    EXPECT_EQ(edit->Text(), "Ab");
}

// ---------------------------------------------------------------------------
// Check boxes and radio buttons

TEST(CheckBox, EveryChangeOfStateClicksOnce) {
    TForm form(nullptr);
    auto* box = NewControl<TCheckBox>(&form, &form, "CB", 8, 8, 100, 17);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    box->SetChecked(true);
    EXPECT_EQ(clicks, 1) << "a change by code clicks, as in the class library";
    box->SetChecked(true);
    EXPECT_EQ(clicks, 1) << "no change, no click";
    box->SetChecked(false);
    EXPECT_EQ(clicks, 2);
    form.Show();
    QTest::mouseClick(box->QtCheckBox(), Qt::LeftButton);
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(box->Checked());
    box->SetAllowGrayed(true);
    box->SetState(cbGrayed);
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(box->State(), cbGrayed);
    // Grayed is a third state and does not count as checked, although the box was checked just
    // before.
    EXPECT_FALSE(box->Checked());
}

TEST(RadioButton, CheckingOneUnchecksItsSiblingsOnly) {
    TForm form(nullptr);
    auto* a = NewControl<TRadioButton>(&form, &form, "A", 8, 8, 100, 17);
    auto* b = NewControl<TRadioButton>(&form, &form, "B", 8, 28, 100, 17);
    auto* panel = NewControl<TPanel>(&form, &form, "P", 120, 0, 100, 60);
    // The form owns all three buttons, but this one's parent is the panel. Groups go by parent, so
    // checking B clears A and leaves C.
    auto* c = NewControl<TRadioButton>(&form, panel, "C", 8, 8, 80, 17);
    int clicksB = 0;
    b->OnClick = [&](TObject*) { ++clicksB; };
    a->SetChecked(true);
    c->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(c->Checked()) << "another parent is another group";
    EXPECT_EQ(clicksB, 1);
    form.Show();
    QTest::mouseClick(b->QtRadioButton(), Qt::LeftButton);
    EXPECT_TRUE(b->Checked()) << "a click never unchecks";
    QTest::mouseClick(a->QtRadioButton(), Qt::LeftButton);
    EXPECT_TRUE(a->Checked());
    EXPECT_FALSE(b->Checked());
}

TEST(SpeedButton, GroupedButtonsStayDownOneAtATime) {
    TForm form(nullptr);
    auto* a = NewControl<TSpeedButton>(&form, &form, "A", 0, 0, 23, 22);
    auto* b = NewControl<TSpeedButton>(&form, &form, "B", 23, 0, 23, 22);
    // An equal, non-zero group index ties the two buttons together, so pressing one releases the
    // other.
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    form.Show();
    QTest::mouseClick(a->QtButton(), Qt::LeftButton);
    EXPECT_TRUE(a->Down());
    QTest::mouseClick(b->QtButton(), Qt::LeftButton);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    QTest::mouseClick(b->QtButton(), Qt::LeftButton);
    EXPECT_TRUE(b->Down()) << "without AllowAllUp one stays down";
    // From now on a click on the button that is down may release it, leaving the group with none
    // down.
    b->SetAllowAllUp(true);
    QTest::mouseClick(b->QtButton(), Qt::LeftButton);
    EXPECT_FALSE(b->Down());
}

}  // namespace
