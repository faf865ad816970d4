// field_lists_test.cpp — the value lists: reading them from the database, the Push operations,
// the keyword list, the items of the pull-downs and the keyword add.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/records/field_lists.h"
#include "database/records/tests/records_test_db.h"

using namespace database;

namespace {

// Copies the items into a vector, so that one comparison covers content, order and count.
std::vector<std::string> Items(const TStrings& list) {
    return list.ToVector();
}

// Every list emptied, as at the start of a run.
void ClearLists() {
    // The lists are shared by the whole process, so one left out here would carry its items from
    // one test into the next.
    auto& l = FieldValueLists();
    for (TStringList* list :
         {&l.FoundCategory,  &l.FoundType1,     &l.FoundType2,     &l.FoundValue1,    &l.FoundValue2,
          &l.FoundDate,      &l.FoundKeywords,  &l.KeywordList,    &l.RecentCategory, &l.RecentType1,
          &l.RecentType2,    &l.RecentValue1,   &l.RecentValue2,   &l.RecentDate,     &l.RecentKeywords,
          &l.SearchFileName, &l.SearchCategory, &l.SearchType1,    &l.SearchType2,    &l.SearchValue1,
          &l.SearchValue2,   &l.SearchDate,     &l.SearchKeywords, &l.SearchNotes})
        list->Clear();
}

// Empties the shared lists before and after each test, so neither earlier tests nor later ones are
// affected by what it pushes.
struct Lists : records_test::SharedDbTest {
    void SetUp() override {
        records_test::SharedDbTest::SetUp();
        ClearLists();
    }
    void TearDown() override {
        ClearLists();
        records_test::SharedDbTest::TearDown();
    }
    // Type 1 is left empty and type 2 gets blanks around it for each record, to show that empty
    // texts are not listed and that others are trimmed. A failed ASSERT here leaves this function
    // but not the calling test.
    static void Add(const std::string& name, const std::string& category, const std::string& keywords,
                    int value1, const std::string& date) {
        auto r = notes_test::MakeRecord(name, "");
        r.SetCategory(category);
        r.SetType1("");
        r.SetType2("  scan ");
        r.SetKeywords(keywords);
        r.SetValue1(value1);
        r.SetValue2(0);
        r.SetDatePhotoTaken(date);
        ASSERT_EQ(notes_test::Store(Db(), r, kNotesHasNotes), kNotesOk);
    }
};

// " Paris " and "paris" must merge into one entry after trimming, without regard to case, and be
// listed with a capital. The lists come out sorted, whatever the order of the records.
TEST_F(Lists, ReadFromTheDatabase) {
    Add("/p/1.jpg", "paris", "blue, Sky", 3, "2005-07-04");
    Add("/p/2.jpg", " Paris ", "sky", 0, "");
    Add("/p/3.jpg", "london", "", -2, "2001-01-01");
    std::vector<std::string> status;
    SetNotesPosition(Db(), 2);
    ReadFieldListsFromDatabase(Db(), [&](int panel, const std::string& text) {
        EXPECT_EQ(panel, 3);
        status.push_back(text);
    });
    EXPECT_EQ(GetNotesPosition(Db()), 2);
    const auto& l = FieldValueLists();
    EXPECT_EQ(Items(l.FoundCategory), (std::vector<std::string>{"London", "Paris"}));
    EXPECT_TRUE(l.FoundType1.Count() == 0);
    EXPECT_EQ(Items(l.FoundType2), std::vector<std::string>{"Scan"});
    // Every record gives its value, 0 included.
    EXPECT_EQ(Items(l.FoundValue1), (std::vector<std::string>{"-2", "0", "3"}));
    EXPECT_EQ(Items(l.FoundValue2), std::vector<std::string>{"0"});
    EXPECT_EQ(Items(l.FoundDate), (std::vector<std::string>{"2001-01-01", "2005-07-04"}));
    EXPECT_EQ(Items(l.FoundKeywords), (std::vector<std::string>{"Blue", "Sky"}));
    // No keyword was used recently, so the separator comes first and the found ones follow it.
    EXPECT_EQ(Items(l.KeywordList), (std::vector<std::string>{kRecentItemsSeparator, "Blue", "Sky"}));
    // Three records are too few for a report at 100, so the single text is the final count.
    EXPECT_EQ(status, std::vector<std::string>{"Searching:3"});
}

TEST_F(Lists, PushMovesToTheFrontOnceWithoutCase) {
    auto& l = FieldValueLists();
    PushRecentSearch("  paris ", l.SearchCategory);
    PushRecentSearch("rome", l.SearchCategory);
    // The new spelling replaces the old one: "Paris" takes the place of "paris" and moves ahead of
    // "rome". The blank text pushed next must change nothing.
    PushRecentSearch("Paris", l.SearchCategory);
    PushRecentSearch("   ", l.SearchCategory);
    EXPECT_EQ(Items(l.SearchCategory), (std::vector<std::string>{"Paris", "rome"}));

    l.FoundKeywords.Add("Blue");
    l.FoundKeywords.Add("Red");
    l.FoundKeywords.Add("Sky");
    // Commas and line breaks both separate keywords. They are pushed one after the other, so the
    // last one, "red", ends up in front, and each gets a capital.
    PushRecentKeywords("sky, green\r\nred");
    EXPECT_EQ(Items(l.RecentKeywords), (std::vector<std::string>{"Red", "Green", "Sky"}));
    RebuildKeywordList();
    // Found keywords that are already among the recent ones are not repeated below the separator,
    // which leaves "Blue" alone there.
    EXPECT_EQ(Items(l.KeywordList),
              (std::vector<std::string>{"Red", "Green", "Sky", kRecentItemsSeparator, "Blue"}));
}

TEST_F(Lists, PullDownOfAnEditorField) {
    auto& l = FieldValueLists();
    for (const char* c : {"Animals", "Cars", "Paris"}) l.FoundCategory.Add(c);
    PushRecentValue("Cars", l.RecentCategory);
    PushRecentValue("Boats", l.RecentCategory);
    TStringList items;
    // Starts at a value that none of the expectations use, so a call that forgets to set the index
    // is noticed.
    int itemIndex = -2;
    FillPullDownItems(TPullDownField::EDCategory, "cars", true, items, itemIndex);
    // The recent ones on top (the field's text replacing its equal entry), the separator, the rest.
    EXPECT_EQ(Items(items),
              (std::vector<std::string>{"Boats", "cars", kRecentItemsSeparator, "Animals", "Paris"}));
    // The index is that of the top item, not the place of the field's text, which is second here.
    EXPECT_EQ(itemIndex, 0);
    // A text that is in none of the lists is put on top, ahead of the recent values.
    FillPullDownItems(TPullDownField::EDCategory, "Zoo", true, items, itemIndex);
    EXPECT_EQ(items[0], "Zoo");
    FillPullDownItems(TPullDownField::EDCat1, "", true, items, itemIndex);
    EXPECT_EQ(Items(items), std::vector<std::string>{kRecentItemsSeparator});
    // An empty field selects nothing, and with no values at all the separator remains as the sole
    // item.
    EXPECT_EQ(itemIndex, -1);
}

TEST_F(Lists, PullDownOfASearchField) {
    auto& l = FieldValueLists();
    for (const char* c : {"Animals", "Paris"}) l.FoundCategory.Add(c);
    PushRecentValue("Boats", l.RecentCategory);
    // "paris" is pushed last but is expected after "Boats": below the separator, recent and found
    // values form one sorted list without repeats. "Animals" is missing there because it already
    // stands among the searched values.
    PushRecentValue("paris", l.RecentCategory);
    // A value searched twice is listed once, at the top.
    PushRecentSearch("rome", l.SearchCategory);
    PushRecentSearch("Animals", l.SearchCategory);
    PushRecentSearch("animals", l.SearchCategory);
    TStringList items;
    int itemIndex = -2;
    FillPullDownItems(TPullDownField::ESCategory, "new", true, items, itemIndex);
    EXPECT_EQ(Items(items),
              (std::vector<std::string>{"new", "animals", "rome", kFoundItemsSeparator, "Boats", "Paris"}));
    // The file-name and notes fields have only their search lists (and no separator).
    PushRecentSearch("/p/", l.SearchFileName);
    FillPullDownItems(TPullDownField::ESFileKey, "", true, items, itemIndex);
    EXPECT_EQ(Items(items), std::vector<std::string>{"/p/"});
    FillPullDownItems(TPullDownField::ESNotes, "", false, items, itemIndex);
    // Nothing was pushed to the notes list, so the items of the previous call must be cleared away
    // and none put in their place.
    EXPECT_TRUE(items.Count() == 0);
}

TEST(AddKeyword, ToAKeywordsText) {
    // A new keyword costs its own length plus 2 for the line break. 125 + 2 + 3 is 130, over the
    // limit of 128; with 122 letters the sum is 127 and "Sky" fits.
    const std::string text125(125, 'k');
    struct Case {
        const char* name;
        std::string text, keyword;
        bool ok;
        std::string after;
    } cases[] = {
        {"to an empty text", "", "Blue", true, "Blue"},
        {"as a new line", "red", "Blue", true, "red\r\nBlue"},
        {"already there, any case", "red\r\nBLUE sky", "blue", true, "red\r\nBLUE sky"},
        {"a word with a comma is another word", "blue,", "Blue", true, "blue,\r\nBlue"},
        {"125 characters leave no room", text125, "Sky", false, text125},
        {"a keyword that just fits", std::string(122, 'k'), "Sky", true, std::string(122, 'k') + "\r\nSky"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string after, error;
        EXPECT_EQ(AddKeywordToKeywordsText(c.text, c.keyword, kKeywordsMaxLength, after, error), c.ok);
        // A refused keyword hands the old text back unchanged, and so does one that is already
        // there, though that case counts as success.
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(error, c.ok ? "" : "The KEYWORDS field can have a maximum of 128 characters.");
    }
}

}  // namespace
