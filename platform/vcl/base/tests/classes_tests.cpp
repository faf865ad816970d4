// classes_tests.cpp — TList and TStringList: order, Find, duplicates, attached objects,
// delimited texts, name=value lines and line endings.
#include <gtest/gtest.h>

#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/streams.h"
#include "tests/harness/fixtures.h"

namespace {

using testing_support::TempDir;

// Returns a copy, so a whole list can be compared in one check and a mismatch shows every line.
std::vector<std::string> Lines(const TStrings& s) {
    return s.ToVector();
}

TEST(StringList, SortedAddFindAndDuplicates) {
    TStringList list;
    // Sorting is on before the first Add, so each line has to find its own place and the duplicate
    // rule applies to it.
    list.SetSorted(true);
    for (const char* s : {"pear", "Apple", "banana", "apple", "Cherry"}) list.Add(s);
    // dupIgnore and case-insensitive: "apple" equals "Apple" and is ignored.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"Apple", "banana", "Cherry", "pear"}));
    int index = -1;
    EXPECT_TRUE(list.Find("CHERRY", index));
    EXPECT_EQ(index, 2);
    // "blueberry" falls between "banana" (1) and "Cherry" (2), giving 2. The same number was a hit
    // for "CHERRY" above, so only the returned bool tells a found line from an insertion point.
    EXPECT_FALSE(list.Find("blueberry", index));
    EXPECT_EQ(index, 2);  // where it would go
    EXPECT_EQ(list.IndexOf("PEAR"), 3);
    EXPECT_EQ(list.IndexOf("fig"), -1);
    // A sorted list refuses a caller-chosen position, since that could break the order Find
    // depends on.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);

    list.Duplicates = dupError;
    EXPECT_THROW(list.Add("BANANA"), EStringListError);
    // Accepted duplicates go behind the lines they equal, in the order they were added: "banana",
    // "BANANA", "Banana". Byte order plays no part among them here.
    list.Duplicates = dupAccept;
    list.Add("BANANA");
    list.Add("Banana");
    EXPECT_EQ(Lines(list),
              (std::vector<std::string>{"Apple", "banana", "BANANA", "Banana", "Cherry", "pear"}));
    EXPECT_TRUE(list.Find("banana", index));
    EXPECT_EQ(index, 1);  // the first of the equal lines
}

TEST(StringList, CaseSensitiveOrder) {
    TStringList list;
    list.SetCaseSensitive(true);
    list.SetSorted(true);
    // Letters are ordered with case folded first and by bytes second, so "A" precedes "a" and both
    // precede "B". "B" and "b" now count as different; only the second, identical "b" is dropped.
    for (const char* s : {"b", "B", "a", "A", "b"}) list.Add(s);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"A", "a", "B", "b"}));
    EXPECT_EQ(list.IndexOf("a"), 1);
    EXPECT_EQ(list.IndexOf("c"), -1);
}

// Counts destructions through a pointer, so the counter has to outlive every Marker.
struct Marker : TObject {
    explicit Marker(int* counter) : counter(counter) {}
    ~Marker() override { ++*counter; }
    int* counter;
};

TEST(StringList, ObjectsAndTagsTravelWithTheirLines) {
    int freed = 0;
    // Declared after `freed` and outside the block, so it outlives the list and its own destructor
    // still finds the counter. That last increment comes after all the checks.
    Marker borrowed(&freed);
    {
        TStringList list;
        // The argument type decides ownership: a unique_ptr hands the object to the list, while
        // the raw pointer on the next line is only borrowed.
        list.AddObject("c", std::make_unique<Marker>(&freed));
        list.AddObject("a", &borrowed);
        list.AddTag("b", 1);
        list.SetSorted(true);
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(list.Objects(0), &borrowed);
        EXPECT_FALSE(list.OwnsObject(0));
        EXPECT_EQ(list.Tags(1), 1);
        EXPECT_TRUE(list.OwnsObject(2));
        // Sorting goes off before lines are moved by hand, which would break the order.
        // Exchange(0, 2) turns a, b, c into c, b, a, and Move(0, 1) makes that b, c, a, so the
        // borrowed object ends at index 2.
        list.SetSorted(false);
        list.Exchange(0, 2);
        EXPECT_TRUE(list.OwnsObject(0));
        list.Move(0, 1);
        EXPECT_EQ(list.Tags(0), 1);
        EXPECT_TRUE(list.OwnsObject(1));
        list.Delete(2);  // the borrowed one: not freed
        EXPECT_EQ(freed, 0);
    }
    EXPECT_EQ(freed, 1);  // the owned one goes with the list

    TStringList list;
    list.AddObject("x", std::make_unique<Marker>(&freed));
    // Ownership passes to the caller, so Clear must leave the object alone: the count stays 1
    // until `taken` is reset.
    auto taken = list.ExtractObject(0);
    list.Clear();
    EXPECT_EQ(freed, 1);
    taken.reset();
    EXPECT_EQ(freed, 2);
    EXPECT_THROW(list.Objects(0), EStringListError);
}

TEST(StringList, CustomSortIsStableAndSeesTheList) {
    TStringList list;
    for (const char* s : {"10", "9", "100", "9", "1"}) list.Add(s);
    // Each tag records the line's starting index; the two "9" lines get 1 and 3, which makes their
    // order visible after sorting.
    for (int i = 0; i < list.Count(); ++i) list.PutTag(i, i);
    // The comparison gets the list and two indexes instead of texts, so it can read whatever
    // belongs to a line. Comparing numbers puts "9" before "10"; a text order would not.
    list.CustomSort([](TStringList& l, int a, int b) { return std::stoi(l.Get(a)) - std::stoi(l.Get(b)); });
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"1", "9", "9", "10", "100"}));
    EXPECT_EQ(list.Tags(1), 1);  // equal lines keep their order
    EXPECT_EQ(list.Tags(2), 3);
}

TEST(StringList, CommaTextQuoting) {
    struct Case {
        std::vector<std::string> items;
        const char* text;
    };
    // Each row is checked in both directions. A single empty line must be written as a quoted
    // pair, because an empty text already stands for a list without lines; beside other lines the
    // delimiter is enough to show an empty one.
    const Case cases[] = {
        {{"a", "b", "c"}, "a,b,c"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"x,y", "z"}, "\"x,y\",z"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{""}, "\"\""},
        {{}, ""},
        {{"", "a"}, ",a"},
        {{"a", ""}, "a,"},
        {{"tab\there"}, "\"tab\there\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList list;
        for (const auto& s : c.items) list.Add(s);
        EXPECT_EQ(list.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(Lines(back), c.items);
    }
}

TEST(StringList, DelimitedTextParsing) {
    struct Case {
        const char* text;
        char delimiter;
        bool strict;
        std::vector<std::string> items;
    };
    // Without strict mode blanks separate items and those around an item are dropped; with it they
    // belong to the item. A delimiter at the end opens one more empty item, so "x;;y;" gives four.
    const Case cases[] = {
        {"a b,c", ',', false, {"a", "b", "c"}},  // a blank separates too
        {"a b,c", ',', true, {"a b", "c"}},         {"  a , b  ", ',', false, {"a", "b"}},
        {"  a , b  ", ',', true, {"  a ", " b  "}}, {"\"a;b\";c", ';', false, {"a;b", "c"}},
        {"\"open", ',', false, {"open"}},  // an unclosed quote takes the rest
        {"x;;y;", ';', true, {"x", "", "y", ""}},   {"\"a\"\"b\",c", ',', false, {"a\"b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList list;
        list.Delimiter = c.delimiter;
        list.StrictDelimiter = c.strict;
        list.SetDelimitedText(c.text);
        EXPECT_EQ(Lines(list), c.items);
    }
    TStringList list;
    list.Delimiter = ';';
    list.StrictDelimiter = true;
    for (const char* s : {"a b", "c;d", ""}) list.Add(s);
    // In strict mode the blank in "a b" needs no quotes, but "c;d" does because it contains the
    // delimiter. The empty last line shows only as the closing ";".
    EXPECT_EQ(list.DelimitedText(), "a b;\"c;d\";");
}

TEST(StringList, NameValueLines) {
    TStringList list;
    // Only the first "=" splits a line, so "note=a=b" has the value "a=b". A line without one,
    // such as "plain", has neither name nor value.
    list.SetText("Width=640\r\nheight=480\r\nnote=a=b\r\nplain\r\n");
    EXPECT_EQ(list.Values("WIDTH"), "640");
    EXPECT_EQ(list.Values("note"), "a=b");
    EXPECT_EQ(list.Values("plain"), "");
    EXPECT_EQ(list.Names(2), "note");
    EXPECT_EQ(list.Names(3), "");
    EXPECT_EQ(list.ValueFromIndex(2), "a=b");
    EXPECT_EQ(list.IndexOfName("Height"), 1);
    list.SetValue("height", "600");
    EXPECT_EQ(list.Get(1), "height=600");
    // An unknown name is appended, here as index 4 behind the four existing lines.
    list.SetValue("depth", "24");
    EXPECT_EQ(list.Get(4), "depth=24");
    // Setting an empty value removes the whole line instead of leaving "width=".
    list.SetValue("width", "");
    EXPECT_EQ(list.IndexOfName("width"), -1);
    list.NameValueSeparator = ':';
    list.Add("k:v");
    EXPECT_EQ(list.Values("k"), "v");
}

TEST(StringList, TextReadsEveryLineEnding) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // CR, LF and CR LF each count as one break, even mixed: in "a\n\r\nb\r" the LF ends "a", the
    // CR LF ends an empty line and the CR ends "b". A break at the very end adds no further line.
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\r\nb\r", {"a", "", "b"}},
        {"", {}},
        {"\r\n", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Lines(list), c.lines);
    }
    TStringList list;
    list.Add("a");
    list.Add("b");
    EXPECT_EQ(list.Text(), "a\r\nb\r\n");
}

TEST(StringList, FilesWriteCrLfAndReadAnyEnding) {
    TempDir dir;
    TStringList list;
    list.Add("first");
    list.Add("zweite \xC3\xBC");
    list.SaveToFile(dir / "out.txt");
    EXPECT_EQ(testing_support::ReadText(dir / "out.txt"), "first\r\nzweite \xC3\xBC\r\n");

    // The three leading bytes are the UTF-8 byte order mark, which must not end up in the first
    // line. The last line has no break and still counts.
    dir.Write("in.txt", "\xEF\xBB\xBFone\ntwo\rthree");
    TStringList in;
    in.LoadFromFile(dir / "in.txt");
    EXPECT_EQ(Lines(in), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_THROW(in.LoadFromFile(dir / "missing.txt"), EFOpenError);

    TMemoryStream stream;
    list.SaveToStream(stream);
    // Saving leaves the position behind the written bytes, so the stream is rewound before it is
    // read.
    stream.SetPosition(0);
    TStringList fromStream;
    fromStream.LoadFromStream(stream);
    EXPECT_TRUE(fromStream.Equals(list));
}

TEST(StringList, ChangeEventsAndUpdates) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.Add("a");
    list.Add("b");
    EXPECT_EQ(changes, 2);
    // Changes are held back until EndUpdate, which reports the Add and the Delete as a single
    // event: 2 becomes 3, not 4.
    list.BeginUpdate();
    list.Add("c");
    list.Delete(0);
    EXPECT_EQ(changes, 2);
    list.EndUpdate();
    EXPECT_EQ(changes, 3);
}

TEST(List, IntegersAndPointers) {
    TList list;
    for (int v : {5, -3, 7}) list.Add(static_cast<TList::Item>(v));
    // Subtracting a from b gives descending order. The difference is narrowed to int, which suits
    // small values like these only.
    list.Sort([](TList::Item a, TList::Item b) { return static_cast<int>(b - a); });
    EXPECT_EQ(list.Data(), (std::vector<TList::Item>{7, 5, -3}));
    // The target index counts after removal: 7 is taken out, 5 and -3 close up, and 7 lands at
    // index 2.
    list.Move(0, 2);
    EXPECT_EQ(list.Data(), (std::vector<TList::Item>{5, -3, 7}));
    EXPECT_THROW(list.Items(3), EListError);
    try {
        list.Delete(-1);
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (-1)");
    }
    int x = 0;
    // Pointers share the item type with the integers, so the caller has to know which entries may
    // be read through ItemAs.
    list.Add(&x);
    EXPECT_EQ(list.ItemAs<int>(3), &x);
    EXPECT_EQ(list.IndexOf(&x), 3);
    // Remove gives back the index the item had, not the new count.
    EXPECT_EQ(list.Remove(&x), 3);
    EXPECT_EQ(list.Count(), 3);
}

}  // namespace
