// tool_window_guard_test.cpp — one tool window at a time, the low-resources question, enabling
// child controls, and the Files List window's saving and closing.
#include "core/ui/tool_window_guard.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "controls/xp/xp_button.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

namespace core {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;

// The class adds nothing to the base form but its name, which is one the guard knows, so the guard
// can be tried without the contents of a tool screen.
class TFZarnellCrop : public TSnapForm {
public:
    using TSnapForm::TSnapForm;
};

struct Responder : TModalResponder {
    // ADD_FAILURE is not fatal: it records the complaint and lets the test run on to its cleanup,
    // such as deleting the form.
    Responder() {
        OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
};

TEST(ToolWindowGuard, DisplayNames) {
    EXPECT_EQ(ToolWindowDisplayName("TFZarnellCrop"), "Crop");
    EXPECT_EQ(ToolWindowDisplayName("TFZarnell3"), "Option Settings");
    EXPECT_EQ(ToolWindowDisplayName("TFZarnellShear"), "3D / Shear");
    // One extra letter after a known name is enough to miss, since names are compared whole and
    // not by their beginning.
    EXPECT_EQ(ToolWindowDisplayName("TFZarnellCropX"), "");
    const auto m = AlreadyOpenMessage("Crop");
    EXPECT_EQ(m.caption, "Screen already open...");
    EXPECT_EQ(m.shortText, "The \"Crop\" screen is already open.");
    // With a start position of 0, rfind can match only at the beginning, so the check asks whether
    // the long text starts with this sentence.
    EXPECT_EQ(m.longText.rfind("You need to FINISH with the current \"Crop\" screen", 0), 0u);
    EXPECT_NE(
        m.longText.find("\r\rNOTE: You will now be shown the Crop screen that is already open.\r\rWARNING"),
        std::string::npos);
}

TEST(ToolWindowGuard, SecondOpenIsRefusedWithTheMessage) {
    Responder responder;
    TFZarnellCrop* crop = nullptr;
    ASSERT_TRUE(CreateToolWindowOnce("TFZarnellCrop", crop));
    ASSERT_NE(crop, nullptr);
    TFZarnellCrop* const first = crop;
    std::string shortText;
    // The answer is prepared before the second request, because the message is modal and the
    // request returns only after a button is pressed. The short text is copied out for the checks
    // that follow.
    responder.Answer("TMultiAskMenu", 0, [&](TForm& f) {
        auto& d = dynamic_cast<TMultiAskMenu&>(f);
        shortText = d.MAskShort->Caption();
        EXPECT_EQ(d.Caption(), "Screen already open...");
        d.Buttons[0]->Click();
    });
    EXPECT_FALSE(CreateToolWindowOnce("TFZarnellCrop", crop));
    EXPECT_EQ(crop, first);
    EXPECT_EQ(shortText, "The \"Crop\" screen is already open.");
    // Nothing pending means that the prepared answer was used, so the message did appear.
    EXPECT_EQ(responder.Pending(), 0u);
    // Once the window is gone, the variable is cleared and the next request creates it again.
    delete crop;
    EXPECT_EQ(crop, nullptr);
    EXPECT_TRUE(CreateToolWindowOnce("TFZarnellCrop", crop));
    delete crop;
}

TEST(ToolWindowGuard, UnknownClassIsNotCreated) {
    TFZarnellCrop* form = nullptr;
    // The class name passed as text decides, not the type of the variable, which is the same one
    // that succeeds under its own name.
    EXPECT_FALSE(CreateToolWindowOnce("TSomethingElse", form));
    EXPECT_EQ(form, nullptr);
}

TEST(LowResources, MeterlessAnswersEightyAndNeverAsks) {
    Responder responder;
    EXPECT_EQ(GetFreeSystemResources(), 80);
    EXPECT_EQ(GetFreeGdiResources(), 80);
    EXPECT_EQ(GetFreeUserResources(), 80);
    EXPECT_TRUE(ConfirmOpenWhenLowResources("Crop"));
    EXPECT_TRUE(responder.Asked().empty());
}

TEST(LowResources, LowSystemResourcesAsk) {
    struct Case {
        int system, gdi, user;
        int answer;  // the button pressed: 1 Yes, 2 No; 0 no question
        bool result;
    };
    // The rows mark the limits: system 9, GDI 8 and user 9 together raise no question, while
    // system 8, GDI 7 or user 8 alone is enough to ask. GDI may thus fall one lower than the other
    // two.
    const Case cases[] = {
        {9, 8, 9, 0, true}, {8, 80, 80, 2, false}, {80, 7, 80, 1, true}, {80, 80, 8, 2, false}};
    for (const auto& c : cases) {
        Responder responder;
        // The meter is a shared variable that answers by kind: 0 for system, 1 for GDI, anything
        // else for user.
        FreeResourcesMeter = [&](int kind) { return kind == 0 ? c.system : kind == 1 ? c.gdi : c.user; };
        if (c.answer)
            responder.Answer("TMultiAskMenu", 0, [&](TForm& f) {
                // The answer counts from 1 and Buttons from 0.
                dynamic_cast<TMultiAskMenu&>(f).Buttons[c.answer - 1]->Click();
            });
        EXPECT_EQ(ConfirmOpenWhenLowResources("Crop"), c.result);
        EXPECT_EQ(responder.Asked().size(), c.answer ? 1u : 0u);
        TFZarnellCrop* form = nullptr;
        // A prepared answer serves one question, and CreateFormIfResourcesAllow asks again, so a
        // second one is needed.
        if (c.answer)
            responder.Answer("TMultiAskMenu", 0, [&](TForm& f) {
                dynamic_cast<TMultiAskMenu&>(f).Buttons[c.answer - 1]->Click();
            });
        EXPECT_EQ(CreateFormIfResourcesAllow("Crop", form), c.result);
        EXPECT_EQ(form != nullptr, c.result);
        // After a No the form is null, and deleting null does nothing.
        delete form;
    }
    // The last meter refers to the local cases and must not be called after this test ends. The
    // value 80 is what the functions give without a meter.
    FreeResourcesMeter = [](int) { return 80; };
    EXPECT_NE(LowResourcesQuestion("Crop").find(
                  "\"Crop\" window, your running applications may start behaving wierd"),
              std::string::npos);
}

TEST(ChildControls, ButtonModeLeavesEditsEnabled) {
    TForm form(nullptr);
    auto* outer = NewControl<TPanel>(&form, &form, "Outer", 0, 0, 200, 200);
    auto* inner = NewControl<TPanel>(&form, outer, "Inner", 10, 10, 150, 150);
    auto* b1 = NewControl<TButton>(&form, outer, "B1", 0, 0, 50, 20);
    auto* b2 = NewControl<controls::TxpButton>(&form, inner, "B2", 0, 0, 50, 20);
    auto* edit = NewControl<TEdit>(&form, inner, "E", 0, 30, 80, 20);
    // Mode 1 reaches buttons at any depth, such as b2 in the inner panel, and passes over panels
    // and edits. Mode 0 below disables the inner panel and its edit as well.
    EnableChildControls(outer, 1, false);
    EXPECT_FALSE(b1->Enabled());
    EXPECT_FALSE(b2->Enabled());
    EXPECT_TRUE(edit->Enabled());
    EXPECT_TRUE(inner->Enabled());
    EnableChildControls(outer, 0, false);
    EXPECT_FALSE(edit->Enabled());
    EXPECT_FALSE(inner->Enabled());
}

TEST(FilesList, SavesItsLinesAndThenClosesWithoutAsking) {
    TempDir dir;
    Responder responder;
    TFListBox* w = Application->CreateForm<TFListBox>();
    w->ListBox1->Items().Add("/photos/a.jpg");
    // The accented letters are written as their UTF-8 bytes, which the saved file has to hold
    // unchanged.
    w->ListBox1->Items().Add("/photos/b \xC3\xA9t\xC3\xA9.jpg");
    int asked = 0;
    w->OnCloseUnsaved = [&] {
        ++asked;
        return int(mrNo);
    };
    w->Show();
    EXPECT_EQ(w->ListBox1->ItemIndex(), 0);
    w->Close();
    EXPECT_TRUE(w->Visible()) << "an unsaved list answered No stays open";
    EXPECT_EQ(asked, 1);
    const std::string path = dir / "list.txt";
    // The answer carries the path that the dialog is to return, so the click on BSave runs through
    // without a user.
    responder.Answer("SaveDialog", TModalAnswer(mrOk, {}, {path}));
    w->BSave->Click();
    EXPECT_TRUE(w->ListSaved);
    const std::string expected = "/photos/a.jpg\n/photos/b \xC3\xA9t\xC3\xA9.jpg\n";
    // Comparing bytes also fixes the line ending: a single \n after each line, the last one
    // included.
    EXPECT_EQ(ReadBytes(path), std::vector<std::uint8_t>(expected.begin(), expected.end()));
    w->Close();
    EXPECT_FALSE(w->Visible());
    // The count is still 1: once the list is saved, closing no longer calls OnCloseUnsaved.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(w->SaveListTo(dir / "missing/folder/list.txt"));
    // Close hides the window without freeing it, and w is still used after it, so the test deletes
    // it at the end.
    delete w;
}

}  // namespace
}  // namespace core
