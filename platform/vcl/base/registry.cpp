// registry.cpp — the .reg text store and TRegistry over it.
#include "platform/vcl/base/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QString>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/damaged_file.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/base/unique_fd.h"

namespace {

// Keeps registry keys and values in a text file of the .reg form and gives TRegistry the calls of
// a registry on top of it. LoadStore parses the file into a Store, a flat list of full key paths,
// and FormatStore turns that back into text. Reads parse the file afresh, and changes go through
// ModifyStore, which locks, loads, edits and replaces it, so a TRegistry object needs to remember
// little more than the open path and its flags. Resolve builds the full paths these steps work on.
// The machine store is read here but not written.
constexpr const char* kHeader = "Windows Registry Editor Version 5.00";

std::string g_userFile;     // empty: the default place
std::string g_machineFile;  // empty: the default place

// Data is kept as bytes whatever the type: a REG_DWORD as four bytes, lowest first, and a text in
// UTF-8 although the file's hex form holds UTF-16.
struct RegValue {
    std::string name;
    std::uint32_t type = REG_SZ;
    std::vector<std::uint8_t> data;  // texts as UTF-8 bytes, no terminator
};

struct RegKey {
    std::string path;  // "HKEY_CURRENT_USER\Software\…", spelled as first created
    std::vector<RegValue> values;
};

// The backslash test stops "A\BC" from counting as below "A\B", and the length test asks for at
// least one character after it. A key is not below itself.
bool IsBelow(std::string_view path, std::string_view parent) {
    return path.size() > parent.size() + 1 && path[parent.size()] == '\\' &&
           SameText(path.substr(0, parent.size()), parent);
}

// Paths and value names are compared without case. A pointer or reference from Find or Ensure
// lasts until the next call that adds or deletes keys, because the vector may move its elements.
class Store {
public:
    std::vector<RegKey> keys;

    RegKey* Find(std::string_view path) {
        for (auto& k : keys)
            if (SameText(k.path, path)) return &k;
        return nullptr;
    }

    RegKey& Ensure(std::string_view path) {
        // Parents first, so every key's parent is in the store too.
        const auto slash = path.rfind('\\');
        // The recursion ends at the root name, which has no backslash. "HKEY_CURRENT_USER\A\B"
        // adds the root, then A, then B, as far as they are missing; GetKeyNames relies on the
        // levels between being there.
        if (slash != std::string_view::npos) Ensure(path.substr(0, slash));
        if (RegKey* k = Find(path)) return *k;
        keys.push_back(RegKey{std::string(path), {}});
        return keys.back();
    }

    bool Delete(std::string_view path) {
        const auto before = keys.size();
        // The keys below go too, or they would be left without a parent.
        std::erase_if(keys, [&](const RegKey& k) { return SameText(k.path, path) || IsBelow(k.path, path); });
        return keys.size() != before;
    }

    static RegValue* FindValue(RegKey& key, std::string_view name) {
        for (auto& v : key.values)
            if (SameText(v.name, name)) return &v;
        return nullptr;
    }
};

// ---- text of the store ----

std::string Utf16ToUtf8(const std::vector<std::uint8_t>& bytes) {
    // Units are joined low byte first, and a single byte left at the end is ignored. Zero units at
    // the end are dropped, so the terminator Utf8ToUtf16 adds does not become part of the text.
    std::u16string u;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        u.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    while (!u.empty() && u.back() == 0) u.pop_back();
    return QString::fromStdU16String(u).toStdString();
}

std::vector<std::uint8_t> Utf8ToUtf16(std::string_view s) {
    const std::u16string u = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toStdU16String();
    std::vector<std::uint8_t> out;
    for (char16_t c : u) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Reads a quoted text at `pos` (which holds the opening quote).
std::optional<std::string> Unquote(std::string_view line, std::size_t& pos) {
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        // A backslash stands for whatever character follows it, so a doubled one gives one
        // backslash and an escaped quote does not end the text.
        if (line[pos] == '\\' && pos + 1 < line.size()) {
            out += line[++pos];
        } else if (line[pos] == '"') {
            ++pos;
            return out;
        } else {
            out += line[pos];
        }
    }
    return std::nullopt;
}

std::string HexBytes(std::string prefix, const std::vector<std::uint8_t>& data) {
    // Wrapped like the original tools do: ",\" at the end of a line, two blanks before the next.
    std::string out = prefix;
    std::size_t lineLength = out.size();
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::string h = IntToHex(static_cast<std::uint32_t>(data[i]), 2);
        std::string piece = LowerCase(h);
        if (i + 1 < data.size()) piece += ',';
        if (lineLength + piece.size() > 78) {
            out += "\\\r\n  ";
            lineLength = 2;
        }
        out += piece;
        lineLength += piece.size();
    }
    return out;
}

// Such characters, tabs included, send a text to the hex form in FormatStore; a line break inside
// quotes would split the line.
bool HasControl(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

std::string FormatStore(const Store& store) {
    std::string out = std::string(kHeader) + "\r\n";
    for (const auto& key : store.keys) {
        out += "\r\n[" + key.path + "]\r\n";
        for (const auto& v : key.values) {
            // The default value, whose name is empty, is written as a bare @, which keeps it apart
            // from a value really named "@".
            const std::string name = v.name.empty() ? "@" : Quote(v.name);
            std::string text;
            const std::string asText(v.data.begin(), v.data.end());
            if (v.type == REG_SZ && !HasControl(asText)) {
                text = name + "=" + Quote(asText);
            } else if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) {
                // ParseValue reads the type number as hexadecimal; for 1 and 2, the two types that
                // come here, decimal looks the same.
                text = HexBytes(name + "=hex(" + std::to_string(v.type) + "):", Utf8ToUtf16(asText));
            } else if (v.type == REG_DWORD && v.data.size() == 4) {
                const std::uint32_t d = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) |
                                        (static_cast<std::uint32_t>(v.data[3]) << 24);
                text = name + "=dword:" + LowerCase(IntToHex(d, 8));
            } else if (v.type == REG_BINARY) {
                text = HexBytes(name + "=hex:", v.data);
            } else {
                // Also takes a REG_DWORD whose data is not four bytes long, so its type number and
                // bytes survive the round trip.
                text = HexBytes(name + "=hex(" + LowerCase(IntToHex(v.type, 0)) + "):", v.data);
            }
            out += text + "\r\n";
        }
    }
    return out;
}

// Blanks, tabs and commas all separate and may repeat, and a byte has one or two digits, so "a,0b"
// gives 0A 0B. Any other character clears `ok`, on which ParseValue drops the line. An empty list
// is valid and gives no bytes.
std::vector<std::uint8_t> ParseHexList(std::string_view s, bool& ok) {
    std::vector<std::uint8_t> out;
    ok = true;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ',')) ++i;
        if (i >= s.size()) break;
        int v = 0, n = 0;
        while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])) && n < 2) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
            v = v * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
            ++i;
            ++n;
        }
        if (n == 0) {
            ok = false;
            return out;
        }
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// One "name"=data line into a value; false for lines we do not understand (skipped).
bool ParseValue(std::string_view line, RegValue& value) {
    std::size_t pos = 0;
    if (line.empty()) return false;
    if (line[0] == '@') {
        value.name.clear();
        pos = 1;
    } else {
        auto name = Unquote(line, pos);
        if (!name) return false;
        value.name = *name;
    }
    if (pos >= line.size() || line[pos] != '=') return false;
    ++pos;
    const std::string_view data = line.substr(pos);
    if (!data.empty() && data[0] == '"') {
        std::size_t p = 0;
        auto text = Unquote(data, p);
        if (!text) return false;
        value.type = REG_SZ;
        value.data.assign(text->begin(), text->end());
        return true;
    }
    if (data.substr(0, 6) == "dword:") {
        std::int64_t d = 0;
        // The "$" makes the digits hexadecimal: "dword:0000000a" is parsed as "$0000000a" and
        // stored as 0A 00 00 00. The range test refuses what does not fit 32 bits.
        if (!TryStrToInt64(std::string("$") + std::string(data.substr(6)), d) || d < 0 || d > 0xFFFFFFFFll)
            return false;
        value.type = REG_DWORD;
        value.data = {static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(d >> 8),
                      static_cast<std::uint8_t>(d >> 16), static_cast<std::uint8_t>(d >> 24)};
        return true;
    }
    // Plain "hex:" means binary, while a form such as "hex(b):" carries the type number in
    // hexadecimal, here 11.
    std::uint32_t type = REG_BINARY;
    std::string_view rest;
    if (data.substr(0, 4) == "hex:") {
        rest = data.substr(4);
    } else if (data.substr(0, 4) == "hex(") {
        const auto close = data.find("):");
        if (close == std::string_view::npos) return false;
        std::int64_t t = 0;
        if (!TryStrToInt64("$" + std::string(data.substr(4, close - 4)), t) || t < 0 || t > 0xFFFFFFFFll)
            return false;
        type = static_cast<std::uint32_t>(t);
        rest = data.substr(close + 2);
    } else {
        return false;
    }
    bool ok = false;
    auto bytes = ParseHexList(rest, ok);
    if (!ok) return false;
    // Both text types arrive as UTF-16 in the hex form but are held in UTF-8, as a quoted text is.
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        const std::string text = Utf16ToUtf8(bytes);
        value.data.assign(text.begin(), text.end());
    } else {
        value.data = std::move(bytes);
    }
    value.type = type;
    return true;
}

// Bytes that are not a store this program wrote: control characters, or no header line.
bool LooksDamagedStore(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // An empty or blank file has nothing to keep and does not count as damaged.
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) return false;
    return LooksLikeDamagedText(bytes) || bytes.substr(0, std::string_view(kHeader).size()) != kHeader;
}

// nullopt when the file exists but cannot be read (it must then not be overwritten).
std::optional<Store> LoadStore(const std::string& fileName) {
    Store store;
    bool missing = false;
    const auto bytes = ReadWholeFile(fileName, missing);
    if (!bytes) {
        if (missing) return store;
        return std::nullopt;
    }
    std::string_view view(*bytes);
    if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
    // Lines, with "\" continuations of hex lists joined.
    std::vector<std::string> lines;
    std::string pending;
    std::size_t i = 0;
    while (i <= view.size()) {
        std::size_t e = i;
        while (e < view.size() && view[e] != '\r' && view[e] != '\n') ++e;
        std::string line(view.substr(i, e - i));
        if (!pending.empty()) line = pending + Trim(line);
        pending.clear();
        const std::string t = TrimRight(line);
        // The "=hex" test keeps a backslash at the end of another kind of line from swallowing the
        // line after it. `pending` holds all the text gathered so far, so a joined line still
        // passes the test and can go on again.
        if (!t.empty() && t.back() == '\\' && t.find("=hex") != std::string::npos) {
            pending = t.substr(0, t.size() - 1);
        } else {
            lines.push_back(line);
        }
        if (e >= view.size()) break;
        if (view[e] == '\r' && e + 1 < view.size() && view[e + 1] == '\n') ++e;
        i = e + 1;
    }
    if (!pending.empty()) lines.push_back(pending);

    RegKey* current = nullptr;
    for (const auto& raw : lines) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == ';') continue;
        // The store writes control characters only as hex(1) data: a raw one is damage, not content.
        if (LooksLikeDamagedText(line)) continue;
        if (line[0] == '[') {
            const auto close = line.rfind(']');
            // Reset before the checks, so values under a refused header are skipped and not filed
            // under the key before it.
            current = nullptr;
            // Skips "[]" and the "[-key]" form that marks a deletion in .reg files.
            if (close == std::string::npos || close < 2 || line[1] == '-') continue;
            std::string path = line.substr(1, close - 1);
            while (!path.empty() && path.back() == '\\') path.pop_back();
            if (path.empty()) continue;
            // The pointer stays good while the values are read: keys are added just at a header
            // line, where it is set again.
            current = &store.Ensure(path);
            continue;
        }
        RegValue value;
        if (!current || !ParseValue(line, value)) continue;
        // A repeated value name replaces the earlier one, so the last line wins.
        if (RegValue* old = Store::FindValue(*current, value.name))
            *old = std::move(value);
        else
            current->values.push_back(std::move(value));
    }
    return store;
}

std::string ConfigFolder() {
    std::string base = GetEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules ask for an absolute path; a relative one is ignored in favour of the default
    // under HOME.
    if (base.empty() || base[0] != '/') base = GetEnvironmentVariable("HOME") + "/.config";
    return base + "/Brontel/K7Tolvaro";
}

// Holds the store's lock file for one read-modify-write.
class StoreLock {
public:
    // A separate file is locked because the store itself is replaced on a write; a lock on the old
    // file would not hold off a process that opens the new one. Close-on-exec keeps a program
    // started meanwhile from holding on to the lock.
    explicit StoreLock(const std::string& storeFile)
        : fd_(::open((storeFile + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_.Valid())
            while (::flock(fd_.Get(), LOCK_EX) != 0 && errno == EINTR) {
            }
    }

private:
    UniqueFd fd_;  // the lock goes with the descriptor
};

std::string StoreFileFor(HKEY root) {
    // HKEY_CLASSES_ROOT and HKEY_USERS share the user's file; the root name at the start of each
    // path keeps them apart.
    return root == HKEY_LOCAL_MACHINE ? TRegistry::MachineStoreFile() : TRegistry::UserStoreFile();
}

// Runs `change` on a fresh copy of the store and writes it back; false on any failure.
template <typename F>
bool ModifyStore(HKEY root, F&& change) {
    if (root == HKEY_LOCAL_MACHINE) return false;
    const std::string file = StoreFileFor(root);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    // The lock comes before the load: the other way round, another writer's change could fall
    // between the read and the write and be lost. `change` must not start another ModifyStore on
    // the same file, since that one's lock would wait for this one without end.
    StoreLock lock(file);
    auto store = LoadStore(file);
    if (!store) return false;
    // False from `change` leaves the file as it was; true writes it even when nothing differs.
    if (!change(*store)) return false;
    // A store damaged on disk is kept beside the new one: the parse above kept only what it could read.
    bool missing = false;
    if (const auto old = ReadWholeFile(file, missing);
        old && LooksDamagedStore(*old) && KeepDamagedCopy(file).empty())
        return false;
    try {
        WriteFileAtomically(file, FormatStore(*store));
    } catch (const Exception&) {
        return false;
    }
    return true;
}

std::vector<std::uint8_t> Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return std::vector<std::uint8_t>(b, b + n);
}

}  // namespace

// ---- TRegistry ----

TRegistry::TRegistry(std::uint32_t access) : Access(access) {}
TRegistry::~TRegistry() {
    CloseKey();
}

// The names are shared by all TRegistry objects and looked up on each call, so a change applies
// from the next call on. An empty name brings back the default place.
void TRegistry::SetStoreFiles(const std::string& userFile, const std::string& machineFile) {
    g_userFile = userFile;
    g_machineFile = machineFile;
}

std::string TRegistry::UserStoreFile() {
    return g_userFile.empty() ? ConfigFolder() + "/registry.reg" : g_userFile;
}

std::string TRegistry::MachineStoreFile() {
    return g_machineFile.empty() ? std::string("/etc/xdg/Brontel/K7Tolvaro/registry.reg") : g_machineFile;
}

std::string TRegistry::RootName() const {
    switch (RootKey) {
        case HKEY_CLASSES_ROOT:
            return "HKEY_CLASSES_ROOT";
        case HKEY_LOCAL_MACHINE:
            return "HKEY_LOCAL_MACHINE";
        case HKEY_USERS:
            return "HKEY_USERS";
        default:
            return "HKEY_CURRENT_USER";
    }
}

// With "Software\App" open under the current user, "Sub" gives
// "HKEY_CURRENT_USER\Software\App\Sub", "\Other" gives "HKEY_CURRENT_USER\Other", and an empty key
// gives the open key itself, which is how the value methods call it. With nothing open a relative
// key starts at the root.
std::string TRegistry::Resolve(std::string_view key) const {
    std::string relative;
    const bool absolute = !key.empty() && key[0] == '\\';
    if (!absolute && open_ && !currentPath_.empty()) relative = currentPath_ + "\\";
    relative += std::string(key);
    // Drop empty segments ("\\", a leading or trailing "\").
    std::string path = RootName();
    std::size_t i = 0;
    while (i < relative.size()) {
        const auto e = relative.find('\\', i);
        const std::string segment = relative.substr(i, e == std::string::npos ? std::string::npos : e - i);
        if (!segment.empty()) path += "\\" + segment;
        if (e == std::string::npos) break;
        i = e + 1;
    }
    return path;
}

bool TRegistry::Writable() const {
    // In Windows KEY_READ and KEY_WRITE have a standard-rights bit in common, so a plain test
    // against KEY_WRITE would pass for read access; masking out KEY_READ leaves the bits that
    // really mean writing.
    return open_ && !readOnly_ && RootKey != HKEY_LOCAL_MACHINE && (Access & KEY_WRITE & ~KEY_READ) != 0;
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
    const std::string path = Resolve(key);
    // These characters would break the "[path]" line the key is stored on.
    if (key.find_first_of("\r\n[]") != std::string_view::npos) return false;
    bool exists = false;
    if (auto store = LoadStore(StoreFileFor(RootKey))) exists = store->Find(path) != nullptr;
    if (!exists) {
        if (!canCreate) return false;
        if (!ModifyStore(RootKey, [&](Store& s) {
                s.Ensure(path);
                return true;
            }))
            return false;
    } else if (canCreate && RootKey == HKEY_LOCAL_MACHINE) {
        // Opening for creation asks for write access, which the machine store never gives.
        return false;
    }
    // Takes off the root name and its backslash, 17 + 1 characters for
    // "HKEY_CURRENT_USER\Software". The root itself has no backslash, and adding 1 there would put
    // substr past the end, which throws. The object changes just from here on, so a failed open
    // leaves the earlier key open.
    currentPath_ = path.substr(RootName().size() + (path.size() > RootName().size() ? 1 : 0));
    open_ = true;
    readOnly_ = RootKey == HKEY_LOCAL_MACHINE;
    return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
    const std::string path = Resolve(key);
    auto store = LoadStore(StoreFileFor(RootKey));
    if (!store || !store->Find(path)) return false;
    currentPath_ = path.substr(RootName().size() + (path.size() > RootName().size() ? 1 : 0));
    open_ = true;
    // Makes Writable answer false, so WriteValue raises and DeleteValue returns false whatever
    // Access allows.
    readOnly_ = true;
    return true;
}

void TRegistry::CloseKey() {
    open_ = false;
    readOnly_ = false;
    currentPath_.clear();
}

bool TRegistry::CreateKey(std::string_view key) {
    if (key.find_first_of("\r\n[]") != std::string_view::npos) return false;
    const std::string path = Resolve(key);
    return ModifyStore(RootKey, [&](Store& s) {
        s.Ensure(path);
        return true;
    });
}

bool TRegistry::DeleteKey(std::string_view key) {
    const std::string path = Resolve(key);
    // Deleting the root would take every key under it along.
    if (path == RootName()) return false;
    return ModifyStore(RootKey, [&](Store& s) { return s.Delete(path); });
}

// Adds to values_ without looking for the same name; of two equal names the later one wins when
// ReplaceKeys stores them.
void TRegKeyContent::WriteString(std::string_view name, std::string_view value) {
    values_.push_back(Value{std::string(name), REG_SZ, Bytes(value.data(), value.size())});
}

void TRegKeyContent::WriteInteger(std::string_view name, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    values_.push_back(Value{std::string(name),
                            REG_DWORD,
                            {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                             static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)}});
}

// Replaces whole keys in one store write, so a reader does not meet a half-done set. Each key is
// deleted with the keys below it and built again, in the order given; a parent therefore has to
// come before its children, or it wipes them. Names are checked first, so a bad one stops the call
// before anything changes. No open key is needed.
bool TRegistry::ReplaceKeys(const std::vector<TRegKeyContent>& contents) {
    if (RootKey == HKEY_LOCAL_MACHINE || (Access & KEY_WRITE & ~KEY_READ) == 0) return false;
    std::vector<std::string> paths;
    for (const auto& c : contents) {
        const std::string& key = c.Key();
        if (key.find_first_of("\r\n[]") != std::string::npos) return false;
        for (const auto& v : c.Values())
            if (v.name.find_first_of("\r\n") != std::string::npos) return false;
        // The leading backslash makes the path start at the root, whatever key is open.
        paths.push_back(Resolve(!key.empty() && key[0] == '\\' ? key : "\\" + key));
        if (paths.back() == RootName()) return false;
    }
    return ModifyStore(RootKey, [&](Store& s) {
        for (std::size_t i = 0; i < contents.size(); ++i) {
            s.Delete(paths[i]);
            RegKey& k = s.Ensure(paths[i]);
            for (const auto& v : contents[i].Values()) {
                RegValue value{v.name, v.type, v.data};
                if (RegValue* old = Store::FindValue(k, v.name))
                    *old = std::move(value);
                else
                    k.values.push_back(std::move(value));
            }
        }
        return true;
    });
}

bool TRegistry::DeleteValue(std::string_view name) {
    if (!open_ || !Writable()) return false;
    const std::string path = Resolve("");
    return ModifyStore(RootKey, [&](Store& s) {
        RegKey* k = s.Find(path);
        if (!k) return false;
        const auto before = k->values.size();
        std::erase_if(k->values, [&](const RegValue& v) { return SameText(v.name, name); });
        // False when there was no such value, and the file is then not written.
        return k->values.size() != before;
    });
}

bool TRegistry::KeyExists(std::string_view key) {
    auto store = LoadStore(StoreFileFor(RootKey));
    return store && store->Find(Resolve(key)) != nullptr;
}

bool TRegistry::ValueExists(std::string_view name) {
    // The size is -1 just for a value that cannot be found; an empty one has size 0, or 1 for a
    // text, and so exists.
    return GetDataSize(name) >= 0;
}

void TRegistry::GetKeyNames(TStrings& names) {
    names.BeginUpdate();
    names.Clear();
    if (auto store = LoadStore(StoreFileFor(RootKey)); store && open_) {
        const std::string path = Resolve("");
        // Lists direct children only: another backslash after the first segment means a deeper
        // key. Under "R\A", "R\A\B" gives "B" and "R\A\B\C" is passed over.
        for (const auto& k : store->keys)
            if (IsBelow(k.path, path) && k.path.find('\\', path.size() + 1) == std::string::npos)
                names.Add(k.path.substr(path.size() + 1));
    }
    names.EndUpdate();
}

void TRegistry::GetValueNames(TStrings& names) {
    names.BeginUpdate();
    names.Clear();
    if (auto store = LoadStore(StoreFileFor(RootKey)); store && open_)
        if (RegKey* k = store->Find(Resolve("")))
            for (const auto& v : k->values) names.Add(v.name);
    names.EndUpdate();
}

bool TRegistry::HasSubKeys() {
    auto store = LoadStore(StoreFileFor(RootKey));
    if (!store || !open_) return false;
    const std::string path = Resolve("");
    for (const auto& k : store->keys)
        if (IsBelow(k.path, path)) return true;
    return false;
}

namespace {

// Returns a copy because the store parsed here ends with the call. An unreadable store, a missing
// key and a missing value look alike to the caller.
std::optional<RegValue> LookUp(HKEY root, const std::string& path, std::string_view name) {
    auto store = LoadStore(StoreFileFor(root));
    if (!store) return std::nullopt;
    RegKey* k = store->Find(path);
    if (!k) return std::nullopt;
    RegValue* v = Store::FindValue(*k, name);
    if (!v) return std::nullopt;
    return *v;
}

[[noreturn]] void BadType(std::string_view name) {
    throw ERegistryException("Invalid data type for '" + std::string(name) + "'");
}

[[noreturn]] void NoData(std::string_view name) {
    throw ERegistryException("Failed to get data for '" + std::string(name) + "'");
}

}  // namespace

std::string TRegistry::ReadString(std::string_view name) {
    // A missing value gives an empty text here, where ReadInteger and ReadFloat raise an error.
    if (!open_) return {};
    const auto v = LookUp(RootKey, Resolve(""), name);
    if (!v) return {};
    if (v->type != REG_SZ && v->type != REG_EXPAND_SZ) BadType(name);
    return std::string(v->data.begin(), v->data.end());
}

std::int32_t TRegistry::ReadInteger(std::string_view name) {
    const auto v = open_ ? LookUp(RootKey, Resolve(""), name) : std::nullopt;
    if (!v) NoData(name);
    if (v->type != REG_DWORD || v->data.size() != 4) BadType(name);
    // The top byte is widened to unsigned before the shift, as 0x80 and up moved by 24 would not
    // fit an int. FF FF FF FF gives -1.
    return static_cast<std::int32_t>(v->data[0] | (v->data[1] << 8) | (v->data[2] << 16) |
                                     (static_cast<std::uint32_t>(v->data[3]) << 24));
}

bool TRegistry::ReadBool(std::string_view name) {
    return ReadInteger(name) != 0;
}

double TRegistry::ReadFloat(std::string_view name) {
    const auto v = open_ ? LookUp(RootKey, Resolve(""), name) : std::nullopt;
    if (!v) NoData(name);
    if (v->type != REG_BINARY || v->data.size() != 8) BadType(name);
    std::uint64_t bits = 0;
    // Builds the number from the highest byte down, matching the order WriteFloat stores: 1.0 is
    // 00 00 00 00 00 00 F0 3F. The bits are then copied, since C++ does not allow reading an
    // integer through a double pointer.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | v->data[static_cast<std::size_t>(i)];
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

TDateTime TRegistry::ReadDateTime(std::string_view name) {
    return ReadFloat(name);
}

// Takes a value of any type and copies its stored bytes, so a text comes as UTF-8 without a
// terminator. Returns the number of bytes copied, 0 when the value is missing. Data larger than
// the buffer raises an error instead of being cut.
std::int32_t TRegistry::ReadBinaryData(std::string_view name, void* buffer, std::int32_t bufSize) {
    const auto v = open_ ? LookUp(RootKey, Resolve(""), name) : std::nullopt;
    if (!v) return 0;
    if (static_cast<std::int64_t>(v->data.size()) > bufSize) BadType(name);
    if (!v->data.empty()) std::memcpy(buffer, v->data.data(), v->data.size());
    return static_cast<std::int32_t>(v->data.size());
}

std::vector<std::uint8_t> TRegistry::ReadBinary(std::string_view name) {
    const auto v = open_ ? LookUp(RootKey, Resolve(""), name) : std::nullopt;
    return v ? v->data : std::vector<std::uint8_t>{};
}

// The typed writes end here. An existing value loses its old type along with its data, and Ensure
// brings the key back if it was deleted after being opened. Refusals and failed store writes both
// become the one ERegistryException.
void TRegistry::WriteValue(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
    const std::string path = Resolve("");
    const bool ok = Writable() && name.find_first_of("\r\n") == std::string_view::npos &&
                    ModifyStore(RootKey, [&](Store& s) {
                        RegKey& k = s.Ensure(path);
                        if (RegValue* old = Store::FindValue(k, name)) {
                            old->type = type;
                            old->data = std::move(data);
                        } else {
                            k.values.push_back(RegValue{std::string(name), type, std::move(data)});
                        }
                        return true;
                    });
    if (!ok) throw ERegistryException("Failed to set data for '" + std::string(name) + "'");
}

void TRegistry::WriteString(std::string_view name, std::string_view value) {
    WriteValue(name, REG_SZ, Bytes(value.data(), value.size()));
}

void TRegistry::WriteExpandString(std::string_view name, std::string_view value) {
    WriteValue(name, REG_EXPAND_SZ, Bytes(value.data(), value.size()));
}

void TRegistry::WriteInteger(std::string_view name, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    WriteValue(name, REG_DWORD,
               {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
}

void TRegistry::WriteBool(std::string_view name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteFloat(std::string_view name, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::vector<std::uint8_t> data(8);
    // Lowest byte first, whatever the machine's own order, so the file means the same everywhere.
    for (int i = 0; i < 8; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    WriteValue(name, REG_BINARY, std::move(data));
}

void TRegistry::WriteDateTime(std::string_view name, TDateTime value) {
    WriteFloat(name, value);
}

void TRegistry::WriteBinaryData(std::string_view name, const void* buffer, std::int32_t bufSize) {
    // A negative size is taken as 0 and writes an empty value.
    WriteValue(name, REG_BINARY, Bytes(buffer, bufSize > 0 ? static_cast<std::size_t>(bufSize) : 0));
}

std::int32_t TRegistry::GetDataSize(std::string_view name) {
    const auto v = open_ ? LookUp(RootKey, Resolve(""), name) : std::nullopt;
    if (!v) return -1;
    const auto size = static_cast<std::int32_t>(v->data.size());
    // Text counts one more for the terminator, which is not stored: "abc" gives 4, though
    // ReadBinaryData returns 3 for it.
    return v->type == REG_SZ || v->type == REG_EXPAND_SZ ? size + 1 : size;
}

// rdUnknown means either no value or a type outside the four below; ValueExists tells the two
// apart.
TRegDataType TRegistry::GetDataType(std::string_view name) {
    const auto v = open_ ? LookUp(RootKey, Resolve(""), name) : std::nullopt;
    if (!v) return rdUnknown;
    switch (v->type) {
        case REG_SZ:
            return rdString;
        case REG_EXPAND_SZ:
            return rdExpandString;
        case REG_DWORD:
            return rdInteger;
        case REG_BINARY:
            return rdBinary;
        default:
            return rdUnknown;
    }
}
