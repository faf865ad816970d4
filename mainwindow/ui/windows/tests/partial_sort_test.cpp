// partial_sort_test.cpp — the partial file-name sort window: its samples, the slices it shows
// and colours for a start and length, and the slice taken from a selection in either direction.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "mainwindow/ui/windows/partial_sort.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {
namespace {

struct PartialWindow : ::testing::Test {
    TFZarnellPartial* window = nullptr;
    void SetUp() override {
        window = new TFZarnellPartial(nullptr);
        window->AfterConstruction();
    }
    void TearDown() override { delete window; }
    // Whether the character at (line, column) of the samples is drawn blue and bold.
    bool Marked(int line, int column) const {
        QTextDocument* doc = window->RichEdit1->QtEdit()->document();
        QTextCursor c(doc);
        c.setPosition(doc->findBlockByNumber(line).position() + column + 1);
        const QTextCharFormat f = c.charFormat();
        return f.foreground().color() == QColor(Qt::blue) && f.fontWeight() == QFont::Bold;
    }
};

std::vector<std::string> Names(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("/photos/IMG_" + std::to_string(1000 + i) + ".JPG");
    return names;
}

TEST_F(PartialWindow, SamplesEveryFourthOf230NamesAndShowsTheirSlices) {
    EXPECT_EQ(window->Caption(), "Enter Partial FileName Sort Options");
    EXPECT_EQ(window->SEStart->Value(), 3);
    EXPECT_EQ(window->SELength->Value(), 3);
    window->LoadSamples(Names(230));
    ASSERT_EQ(window->RichEdit1->Lines().Count(), 58);
    EXPECT_EQ(window->RichEdit1->Lines()[0], "IMG_1000");
    EXPECT_EQ(window->RichEdit1->Lines()[5], "IMG_1020");
    ASSERT_EQ(window->Memo2->Lines().Count(), 58);
    EXPECT_EQ(window->Memo2->Lines()[5], "G_1");
    EXPECT_FALSE(Marked(5, 1));
    EXPECT_TRUE(Marked(5, 2));
    EXPECT_TRUE(Marked(5, 4));
    EXPECT_FALSE(Marked(5, 5));
    // A start beyond the names: blanks as slices, nothing coloured.
    window->SEStart->SetValue(20);
    EXPECT_EQ(window->Memo2->Lines()[0], "   ");
    EXPECT_FALSE(Marked(0, 7));
}

TEST_F(PartialWindow, ASelectionInEitherDirectionSetsStartAndLength) {
    window->LoadSamples(Names(10));
    window->SelectInSamples(2, 4, 8);  // characters 5 to 8, dragged forward
    EXPECT_EQ(window->SEStart->Value(), 5);
    EXPECT_EQ(window->SELength->Value(), 4);
    window->SEStart->SetValue(1);
    window->SELength->SetValue(1);
    window->SelectInSamples(3, 8, 4);  // the same characters, dragged backward
    EXPECT_EQ(window->SEStart->Value(), 5);
    EXPECT_EQ(window->SELength->Value(), 4);
    EXPECT_EQ(window->Memo2->Lines()[0], "1000");
    // A click without a selection takes one character.
    window->SelectInSamples(0, 2, 2);
    EXPECT_EQ(window->SEStart->Value(), 3);
    EXPECT_EQ(window->SELength->Value(), 1);
}

}  // namespace
}  // namespace mainwindow
