// record_search_test.cpp — the record search over a small database: search types, all and any
// words, ranges, all fields, the current-folder mode, the order of the matches and a target that
// refuses keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/records/record_search.h"
#include "database/records/tests/records_test_db.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/exceptions.h"

using namespace database;

namespace {

// The records are chosen so that a word hits several fields or files: "car" is inside Cars, Oscar
// and cart, while "paris" is a file name in one record and part of the notes in another.
struct Search : records_test::SharedDbTest {
    void SetUp() override {
        records_test::SharedDbTest::SetUp();
        Add("/f/cars.jpg", "Cars", "blue red", "", 10, "2005-01-15");
        Add("/f/oscar.jpg", "Oscar", "blue", "", 59, "2005-06-30");
        Add("/f/cart.jpg", "cart", "red", "Paris in spring", 60, "2004-12-31");
        Add("/f/paris.jpg", "Animals", "green", "", -5, "2006-03-01");
        Add("/g/other.jpg", "Smith", "", "", 1, "");
        Add("/g/gone.jpg", "Cars", "blue", "", 0, "", false);
    }
    // A record that is not live is first stored and then deleted, so it remains in the database as
    // a deleted one with its texts intact.
    static void Add(const std::string& name, const std::string& category, const std::string& keywords,
                    const std::string& notes, int value1, const std::string& date, bool live = true) {
        auto r = notes_test::MakeRecord(name, notes);
        r.SetCategory(category);
        r.SetKeywords(keywords);
        r.SetValue1(value1);
        r.SetDatePhotoTaken(date);
        ASSERT_EQ(notes_test::Store(Db(), r, kNotesHasNotes), kNotesOk);
        if (!live) {
            std::uint16_t result = 0;
            std::string text;
            DeleteNotesRecordOfFile(Db(), name, result, text);
            ASSERT_EQ(result, kNotesOk);
        }
    }
    // The names (without folder) found.
    static std::vector<std::string> Run(const TNotesSearchRequest& request) {
        TStringList target;
        const auto out = SearchNotesRecords(Db(), request, target);
        std::vector<std::string> names;
        // Cuts off the first three characters, "/f/" for example, so the folders in these tests
        // must have names of one letter.
        for (int i = 0; i < target.Count(); ++i) names.push_back(target[i].substr(3));
        // The two counts agree as long as the target takes each key. The test with a limited list
        // therefore calls the search directly.
        EXPECT_EQ(out.FoundCount, target.Count());
        return names;
    }
};

using Names = std::vector<std::string>;

// Fields that are not named keep an empty text and so set no condition. The defaults are all
// words, each in its own field, over live records.
TNotesSearchRequest Request(std::initializer_list<std::pair<TSearchField, const char*>> texts,
                            int wordMode = 0, bool allFields = false, int type = kSearchLiveRecords) {
    TNotesSearchRequest r;
    r.SearchType = type;
    r.WordMode = wordMode;
    r.AllFields = allFields;
    for (const auto& [field, text] : texts) r.Texts[field] = text;
    return r;
}

struct SearchCase {
    const char* name;
    TNotesSearchRequest request;
    // Order matters in this comparison: names from /f/ come before those from /g/, which is why
    // gone.jpg stands last.
    Names found;  // in key order
};

TEST_F(Search, Table) {
    // Ranges include both ends: "1##59" takes 1, 10 and 59 but not 60 or -5. Text ranges compare
    // prefixes, so 2005-06-30 still lies within "2005-01..2005-06". Two points alone even pass the
    // empty date of other.jpg, whereas a field with nothing but blanks is no condition at all, and
    // a request without one finds nothing.
    const SearchCase cases[] = {
        {"all texts empty finds nothing", Request({}), {}},
        {"blanks only find nothing either", Request({{sfCategory, "   "}}, 1, false, kSearchAllRecords), {}},
        {"substring without case", Request({{sfCategory, "car"}}), {"cars.jpg", "cart.jpg", "oscar.jpg"}},
        {"deleted records only with type 1",
         Request({{sfCategory, "car"}}, 0, false, kSearchAllRecords),
         {"cars.jpg", "cart.jpg", "oscar.jpg", "gone.jpg"}},
        {"type 2 ignores the texts",
         Request({{sfCategory, "zzz"}}, 0, false, kSearchDeletedRecords),
         {"gone.jpg"}},
        {"all words in one field", Request({{sfKeywords, "blue red"}}), {"cars.jpg"}},
        {"any word in one field",
         Request({{sfKeywords, "blue, red"}}, 1),
         {"cars.jpg", "cart.jpg", "oscar.jpg"}},
        {"two fields must both pass",
         Request({{sfCategory, "car"}, {sfKeywords, "red"}}),
         {"cars.jpg", "cart.jpg"}},
        {"either field in any mode",
         Request({{sfCategory, "smith"}, {sfKeywords, "green"}}, 1),
         {"paris.jpg", "other.jpg"}},
        {"integer range", Request({{sfValue1, "1##59"}}), {"cars.jpg", "oscar.jpg", "other.jpg"}},
        {"negative range", Request({{sfValue1, "-9##-1"}}), {"paris.jpg"}},
        {"reversed range finds nothing", Request({{sfValue1, "59##1"}}), {}},
        {"open integer range finds nothing", Request({{sfValue1, "5##"}}), {}},
        {"text prefix range", Request({{sfDateTaken, "2005-01..2005-06"}}), {"cars.jpg", "oscar.jpg"}},
        {"open-ended text range", Request({{sfDateTaken, "2005.."}}), {"cars.jpg", "oscar.jpg", "paris.jpg"}},
        {"two points alone pass any field",
         Request({{sfDateTaken, ".."}}),
         {"cars.jpg", "cart.jpg", "oscar.jpg", "paris.jpg", "other.jpg"}},
        {"names by range", Request({{sfCategory, "oscar..smith"}}), {"oscar.jpg", "other.jpg"}},
        {"all fields find the notes, never the file name",
         Request({{sfCategory, "paris"}}, 0, true),
         {"cart.jpg"}},
        {"the file name is searched in its own field", Request({{sfFileName, "paris"}}), {"paris.jpg"}},
        {"all fields in any mode",
         Request({{sfType1, "spring"}, {sfKeywords, "green"}}, 1, true),
         {"cart.jpg", "paris.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.request), c.found);
    }
}

TEST_F(Search, CaseIsIgnoredForEveryLetterNotOnlyAscii) {
    // Both records hold the same words in different spellings, so a search for "strasse" has to
    // find the two of them while "ZOE" must keep ë and e apart. The folder "/u/" is plain ASCII,
    // so cutting three bytes off the name does not split a letter.
    Add("/u/Zoë.jpg", "Zoë", "Straße", "Öl auf 東京", 0, "");
    Add("/u/zoe.jpg", "Zoe", "STRASSE", "oel", 0, "");
    Add("/u/ΣΊΣΥΦΟΣ.jpg", "Σίσυφος", "", "", 0, "");
    // The word ends in ς, another form of σ. Both become Σ in the folded form, so text and search
    // word meet there whichever form they use.
    const SearchCase cases[] = {
        {"ë against Ë", Request({{sfCategory, "ZOË"}}), {"Zoë.jpg"}},
        {"Ë against ë", Request({{sfCategory, "zoë"}}), {"Zoë.jpg"}},
        {"e is not ë", Request({{sfCategory, "ZOE"}}), {"zoe.jpg"}},
        {"ß against SS", Request({{sfKeywords, "strasse"}}), {"Zoë.jpg", "zoe.jpg"}},
        {"SS against ß", Request({{sfKeywords, "STRAßE"}}), {"Zoë.jpg", "zoe.jpg"}},
        {"Ö against ö", Request({{sfNotes, "öL"}}), {"Zoë.jpg"}},
        {"CJK unchanged", Request({{sfNotes, "東京"}}), {"Zoë.jpg"}},
        {"the all-fields form folds alike", Request({{sfCategory, "ÖL"}}, 0, true), {"Zoë.jpg"}},
        {"keys fold alike", Request({{sfFileName, "/U/ZOË"}}), {"Zoë.jpg"}},
        {"final sigma", Request({{sfCategory, "ΣΊΣΥΦΟΣ"}}), {"ΣΊΣΥΦΟΣ.jpg"}},
        {"greek key", Request({{sfFileName, "σίσυφος"}}), {"ΣΊΣΥΦΟΣ.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are sorted because the key order of non-ASCII names is not what this test is
        // about.
        Names found = Run(c.request), wanted = c.found;
        std::sort(found.begin(), found.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(found, wanted);
    }
}

TEST_F(Search, CorruptedRecordsAndTheirType) {
    // Damage one record's bytes on disk (its checksum then fails).
    {
        std::uint16_t result = 0;
        std::string text;
        // Pending data has to reach the disk before the file is changed from outside, or the bytes
        // read below might not hold the records.
        FlushNotesDatabase(Db(), result, text);
    }
    // The handle is released and the shared database closed before the file is edited, and it is
    // opened again afterwards, so the searches see the damaged bytes instead of an older state.
    ReleaseNotesDatabase(use);
    CloseSharedNotesDatabase();
    {
        auto bytes = testing_support::ReadBytes(base + ".NAM");
        // Record 1 is the first one written (/f/cars.jpg); a byte of its notes changes.
        bytes[kNotesRecordSize * 1 + kNotesNotesOffset + 5] ^= 0x55;
        testing_support::WriteBytes(base + ".NAM", bytes);
    }
    OpenNotesDatabase(use);
    // This search type needs no texts: the request is empty and still finds the damaged record.
    EXPECT_EQ(Run(Request({}, 0, false, kSearchCorruptedRecords)), Names{"cars.jpg"});
    // A damaged record that reads as live is still tested by its texts.
    EXPECT_EQ(Run(Request({{sfCategory, "cars"}})), Names{"cars.jpg"});
}

TEST_F(Search, CurrentFolderTestsTheListInItsOrderAndSkipsFilesWithoutRecords) {
    TNotesSearchRequest r = Request({{sfKeywords, "blue"}});
    r.CurrentFolderOnly = true;
    // oscar.jpg is listed before cars.jpg, the reverse of key order, so the result shows which
    // order is followed. gone.jpg has the keyword "blue" too, but it is deleted and the request
    // asks for live records.
    r.Files = {"/f/oscar.jpg", "/f/none.jpg", "/f/cars.jpg", "/g/gone.jpg"};
    EXPECT_EQ(Run(r), (Names{"oscar.jpg", "cars.jpg"}));
}

TEST_F(Search, PositionIsPutBackAndProgressComesEvery100Records) {
    // With the six records of the fixture there are 256 to go through, which gives reports at 100
    // and 200 and none for the remainder.
    for (int i = 0; i < 250; ++i) Add("/h/" + std::to_string(1000 + i) + ".jpg", "Bulk", "", "", 0, "");
    // The search runs over the whole database and must return to this position, which is neither
    // the start nor the end.
    SetNotesPosition(Db(), 7);
    std::vector<std::string> progress;
    TNotesSearchRequest r = Request({{sfCategory, "bulk"}});
    // The callback holds a reference to the local vector, so the request may not be used after
    // this test ends.
    r.Progress = [&](void*, int panel, const std::string& text) {
        EXPECT_EQ(panel, 3);
        progress.push_back(text);
    };
    EXPECT_EQ(Run(r).size(), 250u);
    EXPECT_EQ(GetNotesPosition(Db()), 7);
    EXPECT_EQ(progress, (std::vector<std::string>{"Searching:100", "Searching:200"}));
}

// The data file is read in place between searches: what is written or changed since shows in the
// next search, also after the database was closed and opened again.
TEST_F(Search, RecordsWrittenBetweenSearchesAreFound) {
    EXPECT_EQ(Run(Request({{sfCategory, "smith"}})), Names{"other.jpg"});
    Add("/g/smithy.jpg", "Smithy", "", "", 0, "");
    {
        // Storing under an existing key replaces that record: other.jpg is now "Jones", so it must
        // drop out while the new smithy.jpg comes in.
        auto r = notes_test::MakeRecord("/g/other.jpg", "");
        r.SetCategory("Jones");
        ASSERT_EQ(notes_test::Store(Db(), r, kNotesHasNotes), kNotesOk);
    }
    EXPECT_EQ(Run(Request({{sfCategory, "smith"}})), Names{"smithy.jpg"});
    std::uint16_t result = 0;
    std::string text;
    // Flush, release and close come in this order before the database is opened again; the search
    // after that must find the record from before the closing and the one added since.
    FlushNotesDatabase(Db(), result, text);
    ReleaseNotesDatabase(use);
    CloseSharedNotesDatabase();
    OpenNotesDatabase(use);
    Add("/g/smiths.jpg", "Smiths", "", "", 0, "");
    EXPECT_EQ(Run(Request({{sfCategory, "smith"}})), (Names{"smiths.jpg", "smithy.jpg"}));
}

// A list that takes only so many keys, as a list control with its own limit would.
class LimitedList : public TStringList {
public:
    explicit LimitedList(int limit) : limit_(limit) {}
    // The search adds its keys through a TStrings reference, so it reaches this override. Throwing
    // EStringListError before the base call is how the list refuses, and its contents stay as they
    // were.
    int Add(const std::string& s) override {
        if (Count() >= limit_) throw EStringListError("Out of memory");
        return TStringList::Add(s);
    }

private:
    int limit_;
};

TEST_F(Search, ATargetThatRefusesAKeyStopsTheSearch) {
    LimitedList target(2);
    int refused = 0;
    // The letter "a" is in the categories of four live records. In key order cars.jpg and cart.jpg
    // fill the list and oscar.jpg is refused; paris.jpg is not reached, so the count is 3 and not
    // 4.
    TNotesSearchRequest r = Request({{sfCategory, "a"}});
    r.OnTargetRefused = [&] { ++refused; };
    const auto out = SearchNotesRecords(Db(), r, target);
    EXPECT_TRUE(out.Stopped);
    // The exception must not leave the search; it is turned into one callback and the Stopped
    // flag.
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(target.Count(), 2);
    EXPECT_EQ(out.FoundCount, 3);  // the refused match counts
}

}  // namespace
