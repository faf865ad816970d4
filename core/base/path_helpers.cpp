// path_helpers.cpp — path texts, true-case paths, unique temporary names, monitors.
#include "core/base/path_helpers.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include "core/base/drive_guard.h"
#include "core/base/text_helpers.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/unique_fd.h"

namespace core {

namespace {

// The last `count` characters of a text (all of it when shorter).
std::string LastChars(const std::string& text, int count) {
    // A zero or negative count ends here; without this check a negative one would turn into a huge
    // size_t below and hand back the whole text.
    if (count <= 0) return {};
    if (text.size() <= static_cast<std::size_t>(count)) return text;
    return text.substr(text.size() - static_cast<std::size_t>(count));
}

// The two failures differ for the callers: after Exists the next number may still be free, while
// Refused stands for a cause that another number would not cure, so the search stops.
enum class CreateResult { Made, Exists, Refused };

// Creates an empty file that must not exist yet (O_EXCL), so nobody's file is ever replaced.
CreateResult CreateExclusive(const std::string& path) {
    // Only the creation matters. The descriptor is held by a temporary that ends with the
    // condition, and the empty file stays behind as the reservation, readable and writable by its
    // owner alone.
    if (UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)).Valid())
        return CreateResult::Made;
    // EEXIST also covers a folder or a symbolic link of that name, even a dangling one.
    return errno == EEXIST ? CreateResult::Exists : CreateResult::Refused;
}

// Takes the lowest four bits each round and puts their digit in front: 0x1A3 grows as "3", "A3",
// "1A3". The test comes after the body so that 0 gives "0" and not an empty text.
std::string UpperHex(std::uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value);
    return s;
}

}  // namespace

// Without a "/" the whole text is the name; a path ending in "/" has an empty one.
std::string SafeExtractFileName(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string SafeExtractFilePath(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string SafeExtractFileExt(std::string_view path) {
    return os::ExtensionOf(SafeExtractFileName(path));
}

// The extension is taken from the name itself, so it is its tail and can be cut off by length:
// "photo.jpeg" has 10 characters, minus 5 leaves "photo".
std::string SafeExtractBaseName(std::string_view path) {
    std::string name = SafeExtractFileName(path);
    name.resize(name.size() - SafeExtractFileExt(name).size());
    return name;
}

// Takes off one separator at most: "a//" becomes "a/", and the root "/" becomes empty.
void TrimTrailingBackslash(std::string& text) {
    if (!text.empty() && text.back() == '/') text.pop_back();
}

std::string AddTrailingBackslash(std::string_view text) {
    return IncludeTrailingSlash(text);
}

std::string RemoveTrailingBackslash(std::string_view text) {
    return ExcludeTrailingSlash(text);
}

std::string GetTrueCasePath(const std::string& path) {
    std::string p = path;
    TrimTrailingBackslash(p);
    if (p.empty()) return p;
    // Asked before the first FindStoredName, so the folders of a drive that is not ready are not
    // searched.
    if (IsDriveNotReady(p)) return p;
    // From the root (or the current folder for a relative path) down: each component that
    // exists takes its stored spelling; from the first one that does not, the rest stays.
    const bool absolute = p[0] == '/';
    // The root slash is put into the result up front and skipped in the input; a relative path
    // starts with both empty.
    std::string result = absolute ? "/" : "";
    std::size_t at = absolute ? 1 : 0;
    // For "/media/card/dcim" (16 characters) `at` takes the values 1, 7 and 12. The last component
    // sets it to 17, one past the size, which ends the loop.
    while (at <= p.size()) {
        auto next = p.find('/', at);
        if (next == std::string::npos) next = p.size();
        const std::string component = p.substr(at, next - at);
        std::string stored;
        // Empty, "." and ".." components have no stored spelling to look up, so they end the walk
        // just as a missing name does, and the rest is copied unchanged.
        if (component.empty() || component == "." || component == ".." ||
            !FindStoredName(result, component, stored)) {
            result += p.substr(at);
            break;
        }
        result += stored;
        // Keeps the result ready both as the folder of the next lookup and as the front of an
        // unchanged rest.
        if (next < p.size()) result += "/";
        at = next + 1;
    }
    // A text that came in with two final slashes still has one here.
    TrimTrailingBackslash(result);
    return result;
}

bool ReserveNumberedName(const std::string& folder, const std::string& prefix, const std::string& ext,
                         int digits, std::int64_t start, int tries, std::string& name, bool* cannotCreate) {
    const std::string dir = IncludeTrailingSlash(folder);
    if (cannotCreate) *cannotCreate = false;
    if (digits < 0) digits = 0;
    // 10^18 still fits a signed 64-bit number, 10^19 would overflow the modulus below.
    if (digits > 18) digits = 18;
    std::int64_t modulus = 1;
    for (int i = 0; i < digits; ++i) modulus *= 10;
    for (int i = 0; i < tries; ++i) {
        // Adding the modulus brings a negative remainder back into range: with 3 digits, -1
        // becomes 999. Numbers wrap at the end, so a start of 998 tries 998, 999, 000, 001. With 0
        // digits the modulus is 1 and each try has the same name, without a number.
        const std::int64_t n = ((start + i) % modulus + modulus) % modulus;
        const std::string candidate = dir + prefix + (digits > 0 ? IntToTextZeroPad(n, digits) : "") + ext;
        switch (CreateExclusive(candidate)) {
            case CreateResult::Made:
                name = candidate;
                return true;
            case CreateResult::Exists:
                // Leaves only the switch; the loop goes on with the next number.
                break;
            case CreateResult::Refused:
                if (cannotCreate) *cannotCreate = true;
                return false;
        }
    }
    return false;
}

bool MakeUniqueTempFileName(const std::string& folder, const std::string& prefix, const std::string& ext,
                            int digits, bool makeUnique, std::string& name) {
    const std::string dir = IncludeTrailingSlash(folder);
    // "@.TMP" does not match here, which is how a caller reaches the numbered names below with
    // that extension.
    if (os::AsciiUpper(ext) == ".TMP") {
        if (!makeUnique) {
            name = dir + prefix + "1.TMP";
            return true;
        }
        // The system's own temporary names: prefix + a hexadecimal number; an unused one is picked.
        const std::uint32_t first = static_cast<std::uint32_t>(MillisecondsSinceMidnight() & 0xFFFF);
        // Goes once round the 16-bit numbers from the time-based start. 0 is replaced by 1: from
        // FFFE the order is FFFE, FFFF, 1, 1, 2.
        for (std::uint32_t i = 0; i < 0x10000; ++i) {
            const std::uint32_t n = ((first + i) & 0xFFFF) ? ((first + i) & 0xFFFF) : 1;
            const std::string candidate = dir + prefix + UpperHex(n) + ".TMP";
            const CreateResult r = CreateExclusive(candidate);
            if (r == CreateResult::Made) {
                name = candidate;
                return true;
            }
            if (r == CreateResult::Refused) break;
        }
        // Nothing was reserved, yet the caller still gets a name, built from the first number
        // tried.
        name = dir + prefix + UpperHex(first ? first : 1) + ".TMP";
        return false;
    }
    const std::string extension = !ext.empty() && ext[0] == '@' ? ext.substr(1) : ext;
    const std::string millis = IntToText(MillisecondsSinceMidnight());
    // At 45296789 milliseconds with 4 digits the numbers start at 6789.
    const std::int64_t start = TextToInt(LastChars(millis, digits));
    if (ReserveNumberedName(dir, prefix, extension, digits, start, 200, name)) return true;
    // The clock is read again, so this name need not be the first one tried above.
    name = dir + prefix + LastChars(IntToText(MillisecondsSinceMidnight()), digits) + extension;
    return false;
}

// The loop does not stop at a match, so that the highest index wins. Right and bottom edges are
// exclusive: a monitor at 0 with width 1920 holds x = 1919 but not 1920. They are built from width
// and height because QRect::right() is one less than left + width.
int MonitorIndexAt(int x, int y, const std::vector<QRect>& monitors) {
    int found = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const QRect& r = monitors[i];
        if (x >= r.left() && y >= r.top() && x < r.left() + r.width() && y < r.top() + r.height())
            found = static_cast<int>(i);
    }
    return found;
}

int MonitorIndexAt(int x, int y) {
    std::vector<QRect> monitors;
    // Screens exist only under a GUI application; without one the list stays empty and the answer
    // is 0.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (QScreen* s : QGuiApplication::screens()) monitors.push_back(s->geometry());
    return MonitorIndexAt(x, y, monitors);
}

}  // namespace core
