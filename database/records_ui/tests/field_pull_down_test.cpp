// field_pull_down_test.cpp — the pull-down laid over the focused field: it takes the field's place
// and text, typing in it reaches the field without echo, its drop-down reads the lists once per
// window life and fills the items, leaving hands the text back; and the keyword add on a memo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "controls/xp/xp_panel.h"
#include "database/engine/shared_notes_database.h"
#include "database/records_ui/field_pull_down.h"
#include "database/tools/tests/notes_test_db.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

using namespace database;

namespace {

struct PullDown : ::testing::Test {
    testing_support::TempDir dir;
    TModalResponder responder;
    std::unique_ptr<TForm> form;
    TPanel* panel = nullptr;
    TEdit* category = nullptr;
    TEdit* search = nullptr;
    bool listsLoaded = false;
    bool ready = false;
    int edited = 0;
    int ownChanges = 0;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        DatabasePath = dir / "QX_Database";
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        auto r = notes_test::MakeRecord("/p/1.jpg", "n");
        r.SetCategory("paris");
        ASSERT_EQ(notes_test::Store(SharedNotesDatabase(), r), kNotesOk);
        ReleaseNotesDatabase(use);

        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, 400, 300);
        category = new TEdit(form.get());
        category->SetParent(panel);
        category->SetBounds(20, 40, 150, 21);
        category->SetMaxLength(25);
        category->SetHint("The category");
        category->OnChange = [this](TObject*) { ++ownChanges; };
        search = new TEdit(form.get());
        search->SetParent(panel);
        search->SetBounds(20, 80, 150, 21);
    }
    void TearDown() override {
        form.reset();
        EXPECT_EQ(responder.Pending(), 0u);
        CloseSharedNotesDatabase();
        DatabasePath = "KVNOTES";
        auto& l = FieldValueLists();
        for (TStringList* list : {&l.FoundCategory, &l.KeywordList, &l.RecentCategory, &l.SearchCategory})
            list->Clear();
    }
};

TEST_F(PullDown, ServesTheFocusedFieldAndHandsTheTextBack) {
    TFieldPullDown binder(form.get(), panel);
    binder.ListsLoaded = &listsLoaded;
    binder.Ready = &ready;
    binder.OnEditorFieldEdited = [this](TEdit*) { ++edited; };
    binder.Attach(category, TPullDownField::EDCategory);
    binder.Attach(search, TPullDownField::ESCategory);
    form->Show();
    category->SetCaption("Cars");
    ownChanges = 0;

    binder.EditEnter(category);
    auto* combo = binder.FieldPullDown();
    EXPECT_TRUE(combo->Visible());
    EXPECT_TRUE(combo->Enabled());
    EXPECT_EQ(combo->Left(), 20);
    EXPECT_EQ(combo->Top(), 40);
    EXPECT_EQ(combo->Width(), 150);
    EXPECT_EQ(combo->MaxLength(), 25);
    EXPECT_EQ(combo->Hint(), "The category");
    EXPECT_EQ(combo->Caption(), "Cars");
    EXPECT_EQ(category->Tag(), 1);
    EXPECT_EQ(binder.ServedField(), category);

    // Typing in the pull-down reaches the field (its own change handler runs) and marks it edited.
    QLineEdit* line = combo->QtCombo()->lineEdit();
    ASSERT_NE(line, nullptr);
    line->setText("Boats");
    emit line->textEdited("Boats");
    EXPECT_EQ(category->Caption(), "Boats");
    EXPECT_GE(ownChanges, 1);
    EXPECT_GE(edited, 1);
    // A change of the served field by the program shows in the pull-down.
    category->SetCaption("Trains");
    EXPECT_EQ(combo->Caption(), "Trains");

    // The first drop-down reads the lists with the notice; the items follow.
    responder.Answer("TMultiAskMenu", 1);
    combo->OnDropDown(combo);
    EXPECT_TRUE(listsLoaded);
    const auto items = combo->Items().ToVector();
    EXPECT_EQ(items, (std::vector<std::string>{"Trains", kRecentItemsSeparator, "Paris"}));
    combo->OnDropDown(combo);  // no second notice

    // Leaving hands the text back and hides the pull-down.
    combo->SetCaption("Zoo");
    combo->OnExit(combo);
    EXPECT_EQ(category->Caption(), "Zoo");
    EXPECT_EQ(category->Tag(), 0);
    EXPECT_FALSE(combo->Visible());
    EXPECT_EQ(binder.ServedField(), nullptr);
}

TEST_F(PullDown, AClickOnAnotherFieldTakesTheTypingThere) {
    TFieldPullDown binder(form.get(), panel);
    binder.ListsLoaded = &listsLoaded;
    binder.Ready = &ready;
    binder.OnEditorFieldEdited = [this](TEdit*) { ++edited; };
    auto* type1 = new TEdit(form.get());
    type1->SetParent(panel);
    type1->SetBounds(20, 120, 150, 21);
    binder.Attach(category, TPullDownField::EDCategory);
    binder.Attach(type1, TPullDownField::EDCat1);
    form->Show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    if (!QTest::qWaitForWindowActive(form.get())) GTEST_SKIP() << "no window activation on this platform";
    struct Step {
        TEdit* field;
        const char* typed;
    };
    // The window's activation focused the first field without entering it; start from a plain one.
    QTest::mouseClick(search->QtEdit(), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    const Step steps[] = {{category, "Portrait"}, {type1, "NASA"}, {category, " Space"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        QTest::mouseClick(step.field->QtEdit(), Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(binder.ServedField(), step.field);
        QTest::keyClicks(QApplication::focusWidget(), step.typed);
        QApplication::processEvents();
    }
    // Leaving the last field hands its text back.
    QTest::mouseClick(type1->QtEdit(), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_EQ(type1->Caption(), "NASA");
    EXPECT_NE(category->Caption().find("Portrait"), std::string::npos) << category->Caption();
    EXPECT_EQ(category->Caption().find("NASA"), std::string::npos) << category->Caption();
    EXPECT_GE(edited, 2);
}

TEST(AddKeywordToRecord, OnTheKeywordsMemo) {
    TForm form(nullptr);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetMaxLength(128);
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    memo->SetCaption("red");
    changes = 0;
    std::string error;
    EXPECT_TRUE(AddKeywordToRecord(*memo, "Blue", error));
    EXPECT_EQ(memo->Lines().ToVector(), (std::vector<std::string>{"red", "Blue"}));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(AddKeywordToRecord(*memo, "blue", error));
    EXPECT_EQ(changes, 1);  // already there: nothing changes
    memo->SetCaption(std::string(125, 'k'));
    EXPECT_FALSE(AddKeywordToRecord(*memo, "Sky", error));
    EXPECT_EQ(error, "The KEYWORDS field can have a maximum of 128 characters.");
    EXPECT_EQ(memo->Caption(), std::string(125, 'k'));
}

}  // namespace
