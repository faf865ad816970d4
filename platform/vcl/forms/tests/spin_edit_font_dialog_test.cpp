// spin_edit_font_dialog_test.cpp — TSpinEdit limits and change events; TFontDialog through
// the modal runner (chosen name, cancel, a name that is not installed).
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/forms/font_dialog.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"

TEST(SpinEdit, KeepsTheValueWithinItsLimitsAndReportsChanges) {
    auto form = std::make_unique<TForm>(nullptr);
    auto* spin = NewControl<TSpinEdit>(form.get(), form.get(), "SEDelay", 8, 8, 60, 22);
    int changes = 0;
    // The counter is attached before the limits are set, so a change caused by setting them would
    // be counted too.
    spin->OnChange = [&](TObject*) { ++changes; };
    spin->SetMinValue(0);
    spin->SetMaxValue(59);
    spin->SetValue(75);
    EXPECT_EQ(spin->Value(), 59);
    spin->SetValue(-3);
    EXPECT_EQ(spin->Value(), 0);
    spin->SetValue(0);
    // The two changes are 75 held to 59 and -3 held to 0. Setting 0 again changes nothing and is
    // not reported.
    EXPECT_EQ(changes, 2);
    // The caption is read as a number, with the blanks around it ignored.
    spin->SetCaption(" 12 ");
    EXPECT_EQ(spin->Value(), 12);
    // Text that is no number leaves the last value, 12, in place.
    spin->SetCaption("twelve");
    EXPECT_EQ(spin->Value(), 12);
}

TEST(FontDialog, ScriptedAnswersChooseOrCancel) {
    TModalResponder responder;
    std::vector<std::string> failures;
    // Failures are collected instead of failing at once, so the end of the test can check that
    // none of the three answers caused one.
    responder.OnFailure = [&](const std::string& m) { failures.push_back(m); };
    TFontDialog dialog(nullptr);
    dialog.Font().SetName("Liberation Serif");
    dialog.SetOptions(fdTrueTypeOnly | fdScalableOnly | fdForceFontExist | fdLimitSize);
    dialog.SetMinFontSize(8);
    dialog.SetMaxFontSize(72);

    responder.Answer("FontDialog", TModalAnswer(1, {}, {"Liberation Sans"}));
    // The test stops here if the font is not installed, since the accepted answer above depends on
    // it.
    ASSERT_TRUE(TFontDialog::FontExists("Liberation Sans", fdScalableOnly)) << "fonts-liberation is needed";
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Font().Name(), "Liberation Sans");

    // A cancelled dialog must leave the font chosen in the previous step.
    responder.Answer("FontDialog", TModalAnswer(2));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Font().Name(), "Liberation Sans");

    // Only installed fonts may be chosen: the old font stays.
    responder.Answer("FontDialog", TModalAnswer(1, {}, {"No Such Font 123"}));
    // The answer accepts, but the name is not installed, so Execute reports the same as a cancel.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Font().Name(), "Liberation Sans");
    EXPECT_TRUE(failures.empty());
}
