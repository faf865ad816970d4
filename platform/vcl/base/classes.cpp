// classes.cpp — TList, TStrings and TStringList.
#include "platform/vcl/base/classes.h"

#include <algorithm>
#include <numeric>

#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/base/sysutils.h"

namespace {
// Implements a list of plain items and the string lists. TStrings builds its text, name-value,
// delimited and stream operations on line primitives such as Get, Insert, Delete and Clear, which
// TStringList supplies over a vector of lines. TStringList adds objects it may own, sorted order
// with binary search, and change events. Its line edits run between Changing and Changed, which
// stay silent inside BeginUpdate and EndUpdate, so a bulk operation reports one pair of events.
std::string IndexErrorText(int index) {
    return "List index out of bounds (" + std::to_string(index) + ")";
}
}  // namespace

// ---- TList ----

void TList::Check(int index) const {
    if (index < 0 || index >= Count()) throw EListError(IndexErrorText(index));
}

void TList::SetCount(int count) {
    if (count < 0) throw EListError("List count out of bounds (" + std::to_string(count) + ")");
    // Growing fills the new slots with 0; shrinking drops items from the end.
    items_.resize(static_cast<std::size_t>(count), 0);
}

TList::Item TList::Items(int index) const {
    Check(index);
    return items_[static_cast<std::size_t>(index)];
}

void TList::Put(int index, Item value) {
    Check(index);
    items_[static_cast<std::size_t>(index)] = value;
}

int TList::Add(Item value) {
    items_.push_back(value);
    return Count() - 1;
}

void TList::Insert(int index, Item value) {
    // Unlike Check, this lets index equal Count(), which appends.
    if (index < 0 || index > Count()) throw EListError(IndexErrorText(index));
    items_.insert(items_.begin() + index, value);
}

void TList::Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
}

void TList::Exchange(int a, int b) {
    Check(a);
    Check(b);
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
}

void TList::Move(int from, int to) {
    if (from == to) return;
    Check(from);
    Check(to);
    const Item v = items_[static_cast<std::size_t>(from)];
    // After the erase, `to` counts in the shortened list, which makes it the item's final
    // position: moving 0 to 2 in A B C D leaves B C D, then B C A D.
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, v);
}

int TList::IndexOf(Item value) const {
    const auto it = std::find(items_.begin(), items_.end(), value);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Takes out the first match alone and returns the index it had, or -1 when the value is absent.
int TList::Remove(Item value) {
    const int i = IndexOf(value);
    if (i >= 0) Delete(i);
    return i;
}

void TList::Sort(const std::function<int(Item, Item)>& compare) {
    // Items that compare as equal keep their order. compare must be consistent (a before b and b
    // before c means a before c), as std::stable_sort requires.
    std::stable_sort(items_.begin(), items_.end(), [&](Item a, Item b) { return compare(a, b) < 0; });
}

// ---- TStrings ----

void TStrings::CheckIndex(int index, int count) const {
    if (index < 0 || index >= count) throw EStringListError(IndexErrorText(index));
}

// The general replacement is a delete and an insert, so the object and tag are read first and put
// back afterwards. TStringList overrides this and changes the text in place.
void TStrings::Put(int index, const std::string& s) {
    TObject* object = Objects(index);
    const std::intptr_t tag = Tags(index);
    Delete(index);
    Insert(index, s);
    PutObject(index, object);
    PutTag(index, tag);
}

// The base class has no storage for objects or tags: the getters give null and 0, and the setters
// drop what they are given. A list that keeps them overrides all four.
TObject* TStrings::Objects(int) const {
    return nullptr;
}
void TStrings::PutObject(int, TObject*) {}
std::intptr_t TStrings::Tags(int) const {
    return 0;
}
void TStrings::PutTag(int, std::intptr_t) {}

int TStrings::Add(const std::string& s) {
    const int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const std::string& s, TObject* object) {
    const int index = Add(s);
    // Uses the index Add returned, because a sorted list picks the position itself.
    PutObject(index, object);
    return index;
}

int TStrings::AddTag(const std::string& s, std::intptr_t tag) {
    const int index = Add(s);
    PutTag(index, tag);
    return index;
}

void TStrings::InsertObject(int index, const std::string& s, TObject* object) {
    Insert(index, s);
    PutObject(index, object);
}

void TStrings::AddStrings(const TStrings& other) {
    BeginUpdate();
    for (int i = 0; i < other.Count(); ++i) {
        const int at = AddObject(other.Get(i), other.Objects(i));
        PutTag(at, other.Tags(i));
    }
    EndUpdate();
}

void TStrings::Assign(const TStrings& other) {
    // Without this check, Clear would empty the source before it is copied.
    if (&other == this) return;
    BeginUpdate();
    Clear();
    // The separators are copied with the lines, so both lists format their text alike afterwards.
    Delimiter = other.Delimiter;
    QuoteChar = other.QuoteChar;
    NameValueSeparator = other.NameValueSeparator;
    StrictDelimiter = other.StrictDelimiter;
    LineBreak = other.LineBreak;
    AddStrings(other);
    EndUpdate();
}

void TStrings::Exchange(int a, int b) {
    // Both lines are read in full before the first Put, which overwrites line a.
    const std::string ta = Get(a), tb = Get(b);
    TObject* oa = Objects(a);
    TObject* ob = Objects(b);
    const std::intptr_t ga = Tags(a), gb = Tags(b);
    Put(a, tb);
    PutObject(a, ob);
    PutTag(a, gb);
    Put(b, ta);
    PutObject(b, oa);
    PutTag(b, ga);
}

void TStrings::Move(int from, int to) {
    if (from == to) return;
    const std::string t = Get(from);
    TObject* o = Objects(from);
    const std::intptr_t g = Tags(from);
    Delete(from);
    // `to` is the position after the line has been taken out, and so the line's final index.
    InsertObject(to, t, o);
    PutTag(to, g);
}

// Compares the exact text, not through CompareStrings, so case matters even in a list that ignores
// it. Objects and tags are not compared.
bool TStrings::Equals(const TStrings& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i) out.push_back(Get(i));
    return out;
}

// The searches by text and by name go through this comparison, so a descendant that overrides it
// changes what they match.
int TStrings::CompareStrings(std::string_view a, std::string_view b) const {
    return CompareText(a, b);
}

int TStrings::IndexOf(std::string_view s) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

int TStrings::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string line = Get(i);
        const auto sep = line.find(NameValueSeparator);
        // A line without a separator has no name and cannot match, even when its whole text equals
        // the name.
        if (sep != std::string::npos && CompareStrings(std::string_view(line).substr(0, sep), name) == 0)
            return i;
    }
    return -1;
}

// Compares pointers, so passing null finds the first line that has no object.
int TStrings::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (Objects(i) == object) return i;
    return -1;
}

int TStrings::IndexOfTag(std::intptr_t tag) const {
    for (int i = 0; i < Count(); ++i)
        if (Tags(i) == tag) return i;
    return -1;
}

std::string TStrings::Names(int index) const {
    const std::string line = Get(index);
    const auto sep = line.find(NameValueSeparator);
    return sep == std::string::npos ? std::string() : line.substr(0, sep);
}

std::string TStrings::ValueFromIndex(int index) const {
    const std::string line = Get(index);
    const auto sep = line.find(NameValueSeparator);
    // The first separator splits the line: with '=' as separator, "a=b=c" has the name "a" and the
    // value "b=c".
    return sep == std::string::npos ? std::string() : line.substr(sep + 1);
}

std::string TStrings::Values(std::string_view name) const {
    const int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

// An empty value removes the line, so this method does not store a name with nothing after the
// separator. If several lines share the name, the first is the one changed. On a sorted
// TStringList, changing an existing name raises, because Put is refused there.
void TStrings::SetValue(std::string_view name, std::string_view value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    const std::string line = std::string(name) + NameValueSeparator + std::string(value);
    if (i < 0)
        Add(line);
    else
        Put(i, line);
}

void TStrings::SetValueFromIndex(int index, std::string_view value) {
    if (value.empty()) {
        Delete(index);
        return;
    }
    Put(index, Names(index) + NameValueSeparator + std::string(value));
}

std::string TStrings::Text() const {
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        out += Get(i);
        // The last line gets a break too. SetText treats a break as the end of a line, so "a" and
        // "b" come back as two lines without an empty third.
        out += LineBreak;
    }
    return out;
}

void TStrings::SetText(std::string_view text) {
    BeginUpdate();
    Clear();
    std::size_t i = 0;
    // CR, LF and CR LF each end one line, whatever LineBreak holds. "a", CR LF, LF, "b" gives the
    // three lines "a", "" and "b"; empty text gives no lines.
    while (i < text.size()) {
        std::size_t e = i;
        while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
        Add(std::string(text.substr(i, e - i)));
        if (e < text.size() && text[e] == '\r') {
            ++e;
            if (e < text.size() && text[e] == '\n') ++e;  // CR LF
        } else if (e < text.size()) {
            ++e;  // LF
        }
        i = e;
    }
    EndUpdate();
}

std::string TStrings::Delimited(char delimiter, char quote, bool strict) const {
    const int n = Count();
    // One empty line would otherwise produce empty text, which SetDelimited reads back as no lines
    // at all.
    if (n == 1 && Get(0).empty()) return std::string(2, quote);
    std::string out;
    for (int i = 0; i < n; ++i) {
        const std::string s = Get(i);
        bool needQuote = false;
        for (char c : s) {
            const auto u = static_cast<unsigned char>(c);
            // Quotes what SetDelimited would split or misread. Outside strict mode blanks end an
            // item too, so the lines "a b" and "c" become "a b",c with the quotes written out,
            // while strict mode leaves both bare.
            if (c == delimiter || c == quote || u == 0 || (!strict && u <= ' ')) {
                needQuote = true;
                break;
            }
        }
        if (i > 0) out += delimiter;
        out += needQuote ? AnsiQuotedStr(s, quote) : s;
    }
    return out;
}

void TStrings::SetDelimited(std::string_view text, char delimiter, char quote, bool strict) {
    // Characters up to the space count as blanks, and in strict mode none do. At the end of the
    // text the answer is false, which stops the skipping loops.
    auto blank = [&](std::size_t p) {
        return !strict && p < text.size() && static_cast<unsigned char>(text[p]) <= ' ';
    };
    BeginUpdate();
    Clear();
    std::size_t p = 0;
    while (blank(p)) ++p;
    while (p < text.size()) {
        std::string item;
        if (text[p] == quote) {
            ++p;
            while (p < text.size()) {
                // A doubled quote stands for one quote character and a single one closes the item.
                // If the closing quote is missing, the item runs to the end of the text.
                if (text[p] == quote) {
                    if (p + 1 < text.size() && text[p + 1] == quote) {
                        item += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const std::size_t start = p;
            // Outside strict mode a blank separates items just as the delimiter does: "a b,c"
            // gives a, b and c, while strict mode gives "a b" and c.
            while (p < text.size() && text[p] != delimiter &&
                   (strict || static_cast<unsigned char>(text[p]) > ' '))
                ++p;
            item = std::string(text.substr(start, p - start));
        }
        Add(item);
        while (blank(p)) ++p;
        // Takes one delimiter per item, so "a,,b" yields an empty item in the middle: the second
        // pass starts on the second comma and adds an empty string.
        if (p < text.size() && text[p] == delimiter) {
            ++p;
            if (p >= text.size()) Add(std::string());  // a closing delimiter ends with an empty item
            while (blank(p)) ++p;
        }
    }
    EndUpdate();
}

std::string TStrings::DelimitedText() const {
    return Delimited(Delimiter, QuoteChar, StrictDelimiter);
}
void TStrings::SetDelimitedText(std::string_view text) {
    SetDelimited(text, Delimiter, QuoteChar, StrictDelimiter);
}
std::string TStrings::CommaText() const {
    // Comma text has a fixed format, independent of the list's own Delimiter, QuoteChar and
    // StrictDelimiter.
    return Delimited(',', '"', false);
}
void TStrings::SetCommaText(std::string_view text) {
    SetDelimited(text, ',', '"', false);
}

void TStrings::LoadFromStream(TStream& stream) {
    // Loads from the stream's current position to its end, so a caller can place the text after
    // other data.
    const std::int64_t size = stream.Size() - stream.Position();
    std::string bytes;
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        for (std::int64_t done = 0; done < size;) {
            // ReadBuffer is given a 32-bit count, so large content goes in pieces of at most 1
            // GiB; 2.5 GiB takes three calls.
            const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(size - done, 1 << 30));
            stream.ReadBuffer(bytes.data() + done, n);
            done += n;
        }
    }
    std::string_view view(bytes);
    // A leading UTF-8 byte order mark is dropped so that it does not become part of the first
    // line. SaveToStream does not write one.
    if (view.size() >= 3 && view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
    SetText(view);
}

void TStrings::SaveToStream(TStream& stream) const {
    const std::string text = Text();
    for (std::size_t done = 0; done < text.size();) {
        const auto n = static_cast<std::int32_t>(std::min<std::size_t>(text.size() - done, 1u << 30));
        stream.WriteBuffer(text.data() + done, n);
        done += static_cast<std::size_t>(n);
    }
}

void TStrings::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TStrings::SaveToFile(const std::string& fileName) const {
    // The text is built in full and then replaces the file in one step, so a save that fails on
    // the way leaves the old file's content in place.
    WriteFileAtomically(fileName, Text());
}

void TStrings::BeginUpdate() {
    // The state switches while the count is still 0, and EndUpdate switches it back after the
    // count has returned to 0. TStringList sends its events at a count of 0 alone, so either order
    // reversed would silence them. Nested pairs do not reach SetUpdateState.
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    // A surplus EndUpdate is ignored and cannot push the count below 0.
    if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

// ---- TStringList ----

TStringList::~TStringList() {
    for (auto& line : items_) FreeObject(line);
}

TStringList::TStringList(TStringList&& other) noexcept {
    *this = std::move(other);
}

TStringList& TStringList::operator=(TStringList&& other) noexcept {
    if (this != &other) {
        // The lines about to be replaced may own objects; the vector assignment would not delete
        // them.
        for (auto& line : items_) FreeObject(line);
        items_ = std::move(other.items_);
        // The objects now belong to this list, so the source must hold no line that its destructor
        // could free again.
        other.items_.clear();
        sorted_ = other.sorted_;
        caseSensitive_ = other.caseSensitive_;
        Duplicates = other.Duplicates;
        Delimiter = other.Delimiter;
        QuoteChar = other.QuoteChar;
        NameValueSeparator = other.NameValueSeparator;
        StrictDelimiter = other.StrictDelimiter;
        LineBreak = other.LineBreak;
    }
    return *this;
}

// Deletes the object if the line owns it and drops the link in both cases. Both fields are reset,
// so a second call on the same line does nothing.
void TStringList::FreeObject(Line& line) {
    if (line.owned) delete line.object;
    line.object = nullptr;
    line.owned = false;
}

std::string TStringList::Get(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<std::size_t>(index)].text;
}

void TStringList::Put(int index, const std::string& s) {
    // A replaced text could break the order that Find relies on. In an unsorted list the line
    // keeps its object, ownership and tag.
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index, Count());
    Changing();
    items_[static_cast<std::size_t>(index)].text = s;
    Changed();
}

// Makes no checks of its own: the caller must pass an index from 0 to Count(), and in a sorted
// list one that keeps the order.
void TStringList::InsertLine(int index, Line line) {
    Changing();
    items_.insert(items_.begin() + index, std::move(line));
    Changed();
}

void TStringList::Insert(int index, const std::string& s) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    if (index < 0 || index > Count()) throw EStringListError(IndexErrorText(index));
    InsertLine(index, Line{s});
}

int TStringList::Add(const std::string& s) {
    int index = Count();
    if (sorted_) {
        // Find sets index to the insertion point even when the text is absent. Duplicates is
        // consulted here alone, so an unsorted list accepts equal lines whatever its setting.
        if (Find(s, index)) {
            if (Duplicates == dupIgnore) return index;
            if (Duplicates == dupError) throw EStringListError("String list does not allow duplicates");
            // dupAccept: after the equal lines, so equal lines keep the order they came in.
            while (index < Count() && CompareStrings(items_[static_cast<std::size_t>(index)].text, s) == 0)
                ++index;
        }
    }
    InsertLine(index, Line{s});
    return index;
}

int TStringList::AddObject(const std::string& s, std::unique_ptr<TObject> object) {
    const int before = Count();
    const int index = Add(s);
    if (Count() == before) return index;  // ignored duplicate: the object is freed here
    Line& line = items_[static_cast<std::size_t>(index)];
    // Ownership passes to the line after Add has succeeded. If Add raises on a duplicate, the
    // unique_ptr still holds the object and frees it.
    line.object = object.release();
    line.owned = true;
    return index;
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count());
    Changing();
    FreeObject(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list sends no events.
    if (items_.empty()) return;
    Changing();
    for (auto& line : items_) FreeObject(line);
    items_.clear();
    Changed();
}

TObject* TStringList::Objects(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<std::size_t>(index)].object;
}

void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index, Count());
    Line& line = items_[static_cast<std::size_t>(index)];
    // Storing the same pointer again must stop here, or FreeObject would delete an owned object
    // that is about to be kept.
    if (line.object == object) return;
    Changing();
    FreeObject(line);
    // FreeObject has cleared the owned flag, so an object given as a raw pointer is borrowed and
    // the list will not delete it.
    line.object = object;
    Changed();
}

void TStringList::PutObject(int index, std::unique_ptr<TObject> object) {
    CheckIndex(index, Count());
    Changing();
    Line& line = items_[static_cast<std::size_t>(index)];
    FreeObject(line);
    line.object = object.release();
    line.owned = line.object != nullptr;
    Changed();
}

std::unique_ptr<TObject> TStringList::ExtractObject(int index) {
    CheckIndex(index, Count());
    Line& line = items_[static_cast<std::size_t>(index)];
    // Hands out an object the line owned. A borrowed one gives null, since the caller must not
    // delete it, but its link is dropped as well.
    std::unique_ptr<TObject> out(line.owned ? line.object : nullptr);
    line.object = nullptr;
    line.owned = false;
    return out;
}

bool TStringList::OwnsObject(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<std::size_t>(index)].owned;
}

std::intptr_t TStringList::Tags(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<std::size_t>(index)].tag;
}

// Setting a tag sends no change events, unlike setting a text or an object.
void TStringList::PutTag(int index, std::intptr_t tag) {
    CheckIndex(index, Count());
    items_[static_cast<std::size_t>(index)].tag = tag;
}

void TStringList::Exchange(int a, int b) {
    CheckIndex(a, Count());
    CheckIndex(b, Count());
    Changing();
    // Swaps whole lines, so objects, ownership and tags travel with their texts.
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
    Changed();
}

void TStringList::Move(int from, int to) {
    if (from == to) return;
    CheckIndex(from, Count());
    CheckIndex(to, Count());
    Changing();
    // The line is moved out whole and its object must not be freed, because it goes back in with
    // the line. As in TList::Move, `to` is the final index.
    Line line = std::move(items_[static_cast<std::size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(line));
    Changed();
}

void TStringList::Assign(const TStrings& other) {
    if (&other == this) return;
    BeginUpdate();
    if (const auto* list = dynamic_cast<const TStringList*>(&other)) {
        // Take the other list's order rules first, so a sorted copy keeps its lines as they are.
        Clear();
        sorted_ = list->sorted_;
        caseSensitive_ = list->caseSensitive_;
        Duplicates = list->Duplicates;
        Changing();
        // Lines are copied straight into the vector, past the search and duplicate check in Add.
        // The copies borrow their objects (owned is false), so the source list must keep them
        // alive while this list uses them.
        for (const auto& line : list->items_) items_.push_back(Line{line.text, line.object, false, line.tag});
        Delimiter = other.Delimiter;
        QuoteChar = other.QuoteChar;
        NameValueSeparator = other.NameValueSeparator;
        StrictDelimiter = other.StrictDelimiter;
        LineBreak = other.LineBreak;
        Changed();
    } else {
        // Another kind of list has no order rules to copy, so this list keeps its own and the
        // lines pass through Add, which may sort them in or refuse duplicates.
        TStrings::Assign(other);
    }
    EndUpdate();
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    return caseSensitive_ ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

// A binary search for the first line not less than s; it needs lines sorted by the same
// CompareStrings. Lines before lo are less than s, and lines from hi on are not. In a, c, c, e a
// search for "c" narrows hi to 2, then 1, then raises lo to 1: found at 1, the first of the equal
// lines. For "d" it ends at 3 and returns false, with index at the place to insert.
bool TStringList::Find(std::string_view s, int& index) const {
    int lo = 0, hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (CompareStrings(items_[static_cast<std::size_t>(mid)].text, s) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && CompareStrings(items_[static_cast<std::size_t>(lo)].text, s) == 0;
}

int TStringList::IndexOf(std::string_view s) const {
    // The binary search would miss lines in an unsorted list, so that case scans from the start.
    if (!sorted_) return TStrings::IndexOf(s);
    int index = 0;
    return Find(s, index) ? index : -1;
}

// order[k] is the old index of the line that goes to position k: 2, 0, 1 turns a, b, c into c, a,
// b. It must name each old index exactly once, because lines are moved out and one left unnamed
// would be lost along with an object it owns.
void TStringList::Reorder(const std::vector<int>& order) {
    Changing();
    std::vector<Line> next;
    next.reserve(items_.size());
    for (int i : order) next.push_back(std::move(items_[static_cast<std::size_t>(i)]));
    items_ = std::move(next);
    Changed();
}

void TStringList::Sort() {
    CustomSort([](TStringList& list, int a, int b) {
        return list.CompareStrings(list.items_[static_cast<std::size_t>(a)].text,
                                   list.items_[static_cast<std::size_t>(b)].text);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    // With fewer than two lines nothing can change place, so no events are sent.
    if (Count() < 2) return;
    // The comparison sees the list unchanged (indexes of the lines as they stand); the
    // order found is applied afterwards, so equal lines keep their order.
    std::vector<int> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indexes, not lines, so the comparison must not add, remove or move lines while it
    // runs.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    Reorder(order);
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    // The lines are put in order before the flag is set, as Find and Add trust it. Switching
    // sorting off leaves the lines where they are.
    if (sorted) Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive == caseSensitive_) return;
    caseSensitive_ = caseSensitive;
    // Sort compares by the new setting, so the flag has to change first. A sorted list left in its
    // old order would mislead the binary search; an unsorted one needs no work.
    if (sorted_) Sort();
}

// The outermost BeginUpdate sends OnChanging and its matching EndUpdate sends OnChange, in place
// of events for the single edits between them.
void TStringList::SetUpdateState(bool updating) {
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}
