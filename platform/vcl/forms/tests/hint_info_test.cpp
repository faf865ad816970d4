// hint_info_test.cpp — the application's hint road: the long hint of the control the pointer is
// over and of a highlighted menu item (OnHint), the tip as OnShowHint leaves it, and the
// breaking of a tip's lines to a width.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStatusTipEvent>
#include <memory>

#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"

namespace {

// Every hint handler the test sets goes again when it ends, so the next test starts clean.
class HintRoad : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        panel = NewControl<TPanel>(form.get(), form.get(), "P", 0, 0, 200, 100);
        button = NewControl<TSpeedButton>(form.get(), panel, "B", 4, 4, 40, 20);
        Application->OnHint = [this](TObject*) { seen.push_back(Application->Hint()); };
    }
    void TearDown() override {
        Application->OnHint = nullptr;
        Application->OnShowHint = nullptr;
        Application->SetHint("");
    }
    std::unique_ptr<TForm> form;
    TPanel* panel = nullptr;
    TSpeedButton* button = nullptr;
    std::vector<std::string> seen;
};

TEST(HintParts, ShortAndLongHints) {
    struct Case {
        const char* hint;
        const char* shortHint;
        const char* longHint;
    };
    const Case kCases[] = {
        {"Sort|Sort the files list", "Sort", "Sort the files list"},
        {"Plain hint", "Plain hint", "Plain hint"},
        {"|Only long", "", "Only long"},
        {"Only short|", "Only short", ""},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(GetShortHint(c.hint), c.shortHint);
        EXPECT_EQ(GetLongHint(c.hint), c.longHint);
    }
}

TEST(HintParts, HintsOfSeveralLinesGoOnOneLine) {
    const std::pair<const char*, const char*> kCases[] = {
        {"DBL-Click alternates between these viewing modes:\r   Zoom Mode\r   Resize-To-Fit\r   "
         "Shrink-To-Fit",
         "DBL-Click alternates between these viewing modes: Zoom Mode, Resize-To-Fit, Shrink-To-Fit"},
        {"First line.\r\rSecond line", "First line. Second line"},
        {"one\r\ntwo\nthree", "one, two, three"},
        {"  no breaks  ", "no breaks"},
        {"", ""},
    };
    for (const auto& [hint, line] : kCases) {
        SCOPED_TRACE(hint);
        EXPECT_EQ(SingleLineHint(hint), line);
    }
}

TEST(HintParts, WrapsLinesAtBlanksToTheWidth) {
    // Every character is 10 pixels wide.
    const auto width = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
    struct Case {
        const char* text;
        int maxWidth;
        const char* wrapped;
    };
    const Case kCases[] = {
        {"one two three four", 90, "one two\nthree\nfour"},
        {"one two three four", 0, "one two three four"},                        // no limit
        {"first\rsecond\r\nthird\nfourth", 0, "first\nsecond\nthird\nfourth"},  // line ends made LF
        {"aaaaaaaaaaaa bb", 50, "aaaaaaaaaaaa\nbb"},                            // a long word stands alone
        {"ab cd\r\ref gh", 50, "ab cd\n\nef gh"},                               // an empty line stays
        {"   indented text", 160, "   indented text"},
        {"", 50, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrapHintText(c.text, c.maxWidth, width), c.wrapped);
    }
}

TEST_F(HintRoad, TheControlUnderThePointerGivesItsLongHintOrItsParentsOnce) {
    panel->SetHint("Panel|The panel's long hint");
    button->SetHint("Button|Press the button");
    Application->HintMouseMove(button);
    Application->HintMouseMove(button);  // the same hint: OnHint does not run again
    EXPECT_EQ(Application->Hint(), "Press the button");
    button->SetHint("");
    Application->HintMouseMove(button);  // no hint of its own: the parent's
    EXPECT_EQ(Application->Hint(), "The panel's long hint");
    Application->HintMouseMove(nullptr);  // over nothing of ours
    EXPECT_EQ(Application->Hint(), "");
    EXPECT_EQ(seen, (std::vector<std::string>{"Press the button", "The panel's long hint", ""}));
}

TEST_F(HintRoad, AHighlightedMenuItemsStatusTipBecomesTheHint) {
    form->Show();
    QStatusTipEvent tip(QStringLiteral("Reload the files list"));
    QApplication::sendEvent(panel, &tip);
    EXPECT_EQ(Application->Hint(), "Reload the files list");
    QStatusTipEvent gone{QString()};
    QApplication::sendEvent(panel, &gone);
    EXPECT_EQ(Application->Hint(), "");
}

TEST_F(HintRoad, OnShowHintMayChangeOrRefuseTheTip) {
    const int pause = Application->HintHidePause();
    std::string text = "Tip";
    THintInfo info;
    ASSERT_TRUE(Application->PrepareHint(button, text, info));  // no handler: as it is
    EXPECT_EQ(info.HintControl, button);
    EXPECT_EQ(info.HideTimeout, pause);
    EXPECT_EQ(info.HintMaxWidth, 0);

    TControl* asked = nullptr;
    Application->OnShowHint = [&](std::string& s, bool&, THintInfo& i) {
        asked = i.HintControl;
        s = "Changed";
        i.HideTimeout = 1234;
        i.HintMaxWidth = 220;
    };
    text = "Tip";
    ASSERT_TRUE(Application->PrepareHint(button, text, info));
    EXPECT_EQ(asked, button);
    EXPECT_EQ(text, "Changed");
    EXPECT_EQ(info.HideTimeout, 1234);
    EXPECT_EQ(info.HintMaxWidth, 220);

    Application->OnShowHint = [](std::string&, bool& canShow, THintInfo&) { canShow = false; };
    text = "Tip";
    EXPECT_FALSE(Application->PrepareHint(button, text, info));
    Application->OnShowHint = [](std::string& s, bool&, THintInfo&) { s.clear(); };
    text = "Tip";
    EXPECT_FALSE(Application->PrepareHint(button, text, info));  // an empty text shows none
}

}  // namespace
