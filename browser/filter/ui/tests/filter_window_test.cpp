// filter_window_test.cpp — the filter window's buttons and its refusal of an empty choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "browser/filter/ui/filter_window.h"
#include "controls/help/tests/help_key_file.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_button.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace browser;

// Drives the filter window's buttons, its closing rule and its help without running a modal loop.
// Button clicks call the handlers directly, and the closing rule is tested by setting a modal
// result by hand and then asking CloseQuery. The message shown on refusal takes its answer from
// the responder's queue.
TEST(FilterWindow, ButtonsAndApplyRefusedWithNothingChecked) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    auto form = std::make_unique<TFZarnellFilter>(nullptr);
    EXPECT_EQ(form->Label1->Caption(), "Select the file types you want K7 - Tolvaro to load and display");
    form->LoadFileTypes("All Files|*.*|JPEG|*.jpg|Bitmap|*.bmp", "Bitmap|*.bmp");
    // "All Files" is not listed, which leaves JPEG at index 0 and Bitmap at index 1.
    ASSERT_EQ(form->ListView1->Count(), 2);
    // Only Bitmap was checked, so flipping leaves only JPEG checked.
    form->BFlip->Click();
    std::string masks, types;
    form->GetFileTypes(masks, types);
    EXPECT_EQ(types, "JPEG|*.jpg");
    form->BCheckAll->Click();
    form->GetFileTypes(masks, types);
    EXPECT_EQ(masks, "*.jpg;*.bmp;");
    form->BUnCheckAll->Click();

    // Queued before CloseQuery, which shows its message during the call. That nothing is pending
    // afterwards proves the message appeared.
    responder.Answer("TMultiAskMenu", mrOk);
    form->SetModalResult(mrOk);
    EXPECT_FALSE(form->CloseQuery());
    EXPECT_EQ(responder.Pending(), 0u);
    // A single checked row is enough for Apply to be accepted.
    form->ListView1->SetChecked(1, true);
    form->SetModalResult(mrOk);
    EXPECT_TRUE(form->CloseQuery());
}

TEST(FilterWindow, HelpOpensTheFilterTip) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    help_testing::HelpKeyFile help({"welcome", "filter"});
    auto form = std::make_unique<TFZarnellFilter>(nullptr);
    ASSERT_NE(form->SBHelp, nullptr);
    // Nothing is shown before the click, so the key found afterwards comes from the button.
    EXPECT_EQ(help.ShownKey(), "");
    form->SBHelp->Click();
    EXPECT_EQ(help.ShownKey(), "filter");
    EXPECT_FALSE(controls::HelpTipsWindow()->Modal()) << "the filter window stays usable beside it";
}

// Not a test: a picture of the window for a look (--gtest_also_run_disabled_tests
// --gtest_filter=*Look*; the file goes to $K7_SHOT_DIR, default /tmp).
TEST(FilterWindowLook, DISABLED_ShowsTheWindow) {
    auto form = std::make_unique<TFZarnellFilter>(nullptr);
    form->LoadFileTypes("All Files|*.*|JPEG|*.jpg;*.jpe;*.jpeg|Bitmap|*.bmp|PNG|*.png",
                        "JPEG|*.jpg;*.jpe;*.jpeg");
    form->Show();
    // Several rounds of event handling let the window lay itself out and paint before it is
    // grabbed.
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    const char* shots = std::getenv("K7_SHOT_DIR");
    EXPECT_TRUE(form->grab().save(
        QString::fromStdString(std::string(shots ? shots : "/tmp") + "/filter_window.png")));
}
