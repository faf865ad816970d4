// dialogs_test.cpp — the file-open dialog and the input query through the modal runner: the
// scripted answers, a cancel that leaves everything alone, and the filter in Qt's form.
#include <gtest/gtest.h>

#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"

namespace {

struct Dialogs : ::testing::Test {
    TModalResponder responder;
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
};

TEST_F(Dialogs, TheOpenDialogTakesTheChosenFileAndRemembersItsFolder) {
    TOpenDialog d(nullptr);
    d.InitialDir = "/start/";
    responder.Answer("OpenDialog", TModalAnswer(mrCancel));
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FileName, "");
    EXPECT_EQ(d.InitialDir, "/start/");
    responder.Answer("OpenDialog", TModalAnswer(mrOk, {}, {"/pics/logos/a.png"}));
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName, "/pics/logos/a.png");
    EXPECT_EQ(d.InitialDir, "/pics/logos/");
    responder.Answer("OpenDialog", TModalAnswer(mrOk));  // OK without a name chooses nothing
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FileName, "/pics/logos/a.png");
}

TEST_F(Dialogs, TheInputQueryChangesTheValueOnlyWhenConfirmed) {
    std::string value = "start";
    responder.Answer("InputQuery", TModalAnswer(mrCancel, {}, {"typed"}));
    EXPECT_FALSE(InputQuery("Caption", "Prompt:", value));
    EXPECT_EQ(value, "start");
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"typed"}));
    EXPECT_TRUE(InputQuery("Caption", "Prompt:", value));
    EXPECT_EQ(value, "typed");
}

TEST(OpenDialogFilter, PairsBecomeQtFilters) {
    EXPECT_EQ(TOpenDialog::QtFilter("Pictures|*.jpg;*.png|All files|*.*"),
              "Pictures (*.jpg *.png);;All files (*)");
    EXPECT_EQ(TOpenDialog::QtFilter(""), "");
    EXPECT_EQ(TOpenDialog::QtFilter("Only a name"), "");
}

}  // namespace
