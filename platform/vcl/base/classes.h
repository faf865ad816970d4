// classes.h — the class library's TObject root, the pointer-sized TList and the text lists
// TStrings (the interface) and TStringList (the list of lines with attached objects).
//
// Attached values: each line of a TStringList carries two independent slots that move
// with the line through sorting, exchanging and moving:
//   - an object (TObject*): borrowed when set from a plain pointer, owned by the list
//     when handed over as std::unique_ptr (freed on Delete, Clear, replacement and
//     destruction);
//   - a tag (std::intptr_t): a plain number, for lists that mark lines with a kind or an index.
// Lines compare by CompareStrings: with CaseSensitive off (the default) ASCII case is
// folded; with it on, the fixed order "folded first, then bytes" (AnsiCompareStr).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/base/exceptions.h"

class TStream;

class TObject {
public:
    virtual ~TObject() = default;
};

using TListChangeEvent = std::function<void(TObject* sender)>;

// ---- TList: pointer-sized items (integers or object pointers) ----
class TList : public TObject {
public:
    using Item = std::intptr_t;
    int Count() const { return static_cast<int>(items_.size()); }
    void SetCount(int count);
    Item Items(int index) const;
    Item operator[](int index) const { return Items(index); }
    void Put(int index, Item value);
    int Add(Item value);
    void Insert(int index, Item value);
    void Delete(int index);
    void Exchange(int a, int b);
    void Move(int from, int to);
    int IndexOf(Item value) const;
    int Remove(Item value);  // index it had, or -1
    void Clear() { items_.clear(); }
    Item First() const { return Items(0); }
    Item Last() const { return Items(Count() - 1); }
    void Assign(const TList& other) { items_ = other.items_; }
    // Sorts with a comparison of two items (<0, 0, >0); stable.
    void Sort(const std::function<int(Item, Item)>& compare);

    // Pointer items.
    template <typename T>
    int Add(T* p) {
        return Add(reinterpret_cast<Item>(p));
    }
    template <typename T>
    T* ItemAs(int index) const {
        return reinterpret_cast<T*>(Items(index));
    }
    template <typename T>
    int IndexOf(const T* p) const {
        return IndexOf(reinterpret_cast<Item>(p));
    }
    template <typename T>
    int Remove(const T* p) {
        return Remove(reinterpret_cast<Item>(p));
    }

    const std::vector<Item>& Data() const { return items_; }

private:
    void Check(int index) const;
    std::vector<Item> items_;
};

// ---- TStrings ----
class TStrings : public TObject {
public:
    ~TStrings() override = default;

    // What every descendant supplies.
    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual void Insert(int index, const std::string& s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    // Replacing a line; by default Delete then Insert, keeping the attached values.
    virtual void Put(int index, const std::string& s);
    // Attached values; a descendant that keeps none answers nullptr / 0 and ignores writes.
    virtual TObject* Objects(int index) const;
    virtual void PutObject(int index, TObject* object);
    virtual std::intptr_t Tags(int index) const;
    virtual void PutTag(int index, std::intptr_t tag);

    std::string Strings(int index) const { return Get(index); }
    std::string operator[](int index) const { return Get(index); }
    virtual int Add(const std::string& s);
    int AddObject(const std::string& s, TObject* object);
    int AddTag(const std::string& s, std::intptr_t tag);
    void InsertObject(int index, const std::string& s, TObject* object);
    void AddStrings(const TStrings& other);
    // Texts, borrowed objects and tags of `other` (owned objects stay with their list).
    virtual void Assign(const TStrings& other);
    virtual void Exchange(int a, int b);
    virtual void Move(int from, int to);
    bool Equals(const TStrings& other) const;
    std::vector<std::string> ToVector() const;

    virtual int IndexOf(std::string_view s) const;
    int IndexOfName(std::string_view name) const;
    int IndexOfObject(const TObject* object) const;
    int IndexOfTag(std::intptr_t tag) const;

    // Name=value lines (NameValueSeparator, "=" by default). A line without the
    // separator has an empty name and value. Setting an empty value deletes the line.
    std::string Names(int index) const;
    std::string Values(std::string_view name) const;
    void SetValue(std::string_view name, std::string_view value);
    std::string ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, std::string_view value);

    // Every line followed by LineBreak (CR LF). Setting splits at CR LF, LF or CR.
    std::string Text() const;
    void SetText(std::string_view text);
    // Lines joined with Delimiter; a line that holds the delimiter, the quote character,
    // or (unless StrictDelimiter) a blank or control character is quoted with QuoteChar,
    // inner quotes doubled; a list of one empty line gives two quote characters.
    std::string DelimitedText() const;
    // Splits at Delimiter; quoted items may hold anything; without StrictDelimiter
    // blanks also separate items and blanks around items are dropped.
    void SetDelimitedText(std::string_view text);
    // DelimitedText with "," and "\"" and StrictDelimiter off, whatever the list's settings.
    std::string CommaText() const;
    void SetCommaText(std::string_view text);

    // Whole-file and stream forms of Text. Reading drops a UTF-8 byte-order mark.
    virtual void LoadFromStream(TStream& stream);
    virtual void SaveToStream(TStream& stream) const;
    // Raises EFOpenError when the file cannot be read.
    void LoadFromFile(const std::string& fileName);
    // Replaces the file atomically; raises EFCreateError / EWriteError.
    void SaveToFile(const std::string& fileName) const;

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    char Delimiter = ',';
    char QuoteChar = '"';
    char NameValueSeparator = '=';
    bool StrictDelimiter = false;
    std::string LineBreak = "\r\n";

protected:
    // Line comparison for IndexOf, IndexOfName and sorting.
    virtual int CompareStrings(std::string_view a, std::string_view b) const;
    // Called when the update count goes from 0 to 1 (true) and back (false).
    virtual void SetUpdateState(bool updating);
    void CheckIndex(int index, int count) const;

private:
    std::string Delimited(char delimiter, char quote, bool strict) const;
    void SetDelimited(std::string_view text, char delimiter, char quote, bool strict);
    int updateCount_ = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
using TStringListSortCompare = std::function<int(TStringList& list, int a, int b)>;

// ---- TStringList ----
class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override;
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;
    TStringList(TStringList&& other) noexcept;
    TStringList& operator=(TStringList&& other) noexcept;

    int Count() const override { return static_cast<int>(items_.size()); }
    std::string Get(int index) const override;
    void Put(int index, const std::string& s) override;
    void Insert(int index, const std::string& s) override;
    void Delete(int index) override;
    void Clear() override;
    TObject* Objects(int index) const override;
    void PutObject(int index, TObject* object) override;         // borrowed
    void PutObject(int index, std::unique_ptr<TObject> object);  // owned by the list
    std::intptr_t Tags(int index) const override;
    void PutTag(int index, std::intptr_t tag) override;
    void Exchange(int a, int b) override;
    void Move(int from, int to) override;
    void Assign(const TStrings& other) override;

    using TStrings::AddObject;
    int AddObject(const std::string& s, std::unique_ptr<TObject> object);
    // Hands an owned object back to the caller; the line keeps no object.
    std::unique_ptr<TObject> ExtractObject(int index);
    bool OwnsObject(int index) const;

    // On a sorted list: the place of `s` by Duplicates (dupIgnore answers the existing
    // line, dupError raises EStringListError "String list does not allow duplicates").
    int Add(const std::string& s) override;
    // Binary search of a sorted list: true when found; `index` is the first matching
    // line, or where `s` would go.
    bool Find(std::string_view s, int& index) const;
    int IndexOf(std::string_view s) const override;
    // Stable sorts. CustomSort's comparison receives the list and two line indexes.
    virtual void Sort();
    void CustomSort(const TStringListSortCompare& compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool caseSensitive);
    TDuplicates Duplicates = dupIgnore;

    TListChangeEvent OnChange;
    TListChangeEvent OnChanging;

protected:
    int CompareStrings(std::string_view a, std::string_view b) const override;
    void SetUpdateState(bool updating) override;
    void Changing();
    void Changed();

private:
    struct Line {
        std::string text;
        TObject* object = nullptr;
        bool owned = false;
        std::intptr_t tag = 0;
    };
    void FreeObject(Line& line);
    void InsertLine(int index, Line line);
    void Reorder(const std::vector<int>& order);

    std::vector<Line> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};
