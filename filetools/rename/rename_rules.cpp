// rename_rules.cpp — the name rules of the batch rename.
#include "filetools/rename/rename_rules.h"

#include <QString>

#include <algorithm>
#include <iterator>

namespace filetools {

namespace {

// Line breaks in the texts below are a lone carriage return. Being a plain pointer, it must meet a
// std::string before another literal can be added, hence the std::string(kCR) + kCR pairs.
constexpr const char* kCR = "\r";

// Characters, not bytes: names are UTF-8 and a position counts what the user sees.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string S(const QString& s) {
    return s.toStdString();
}

}  // namespace

// Assigning a freshly made value puts each field back to the default its type gives it, so nothing
// from an earlier rename survives.
void InitRenameSettings(TAdjustRename& Settings) {
    Settings = TAdjustRename{};
}

// The order matters: RenameMethodOfText answers an index into this list as the method number. The
// array is built on the first call and lives until the program ends, so the reference stays valid.
const std::array<std::string, kRenameMethodCount>& RenameMethodItems() {
    static const std::array<std::string, kRenameMethodCount> items = {
        "Insert ANYWHERE in filename",
        "Add to END of filename",
        "Replace FIRST few characters",
        "Delete FIRST few characters",
        "Delete LAST few characters",
        "Delete ANYWHERE in filename",
        "Sequential Renaming",
        "Swap Left/Right Portions",
        "Rename Text (ex: IMG to IMAGE)",
        "Rename to Camera EXIF Date/Time",
    };
    return items;
}

// Needs the exact text, case included; -1 means no such method.
int RenameMethodOfText(const std::string& text) {
    const auto& items = RenameMethodItems();
    const auto it = std::find(items.begin(), items.end(), text);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// Cuts at the last dot and leaves the dot with the extension, so joining both parts gives the name
// back. "a.tar.gz" becomes "a.tar" and ".gz"; ".profile" has an empty base; without a dot the
// extension is empty.
TNameParts SplitFileName(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

// Works on the base name alone. Positions count from 1, and one outside the name leaves it
// unchanged. The result may be empty when a delete rule removes everything, so the caller has to
// judge it. Sequential and camera-date names come from SequentialBaseName and CameraDateName, not
// from here.
std::string ApplyBaseNameRule(const TAdjustRename& Settings, const std::string& baseText) {
    const QString base = Q(baseText);
    const QString insert = Q(Settings.InsertText);
    const int length = static_cast<int>(base.size());
    // A negative count acts as 0, so the delete rules then remove nothing.
    const int count = std::max(0, Settings.CharCount);
    switch (Settings.Method) {
        case rmInsertAnywhere: {
            const int p = Settings.InsertPosition;
            // The text goes before character p, so the last position is still in front of the last
            // character: "ABC" with "x" at 3 gives "ABxC". Adding behind the name is rmAddToEnd's
            // work.
            if (p > length || p < 1) return baseText;
            return S(base.left(p - 1) + insert + base.mid(p - 1));
        }
        case rmAddToEnd:
            return S(base + insert);
        case rmReplaceFirst:
            // As many characters are replaced as the new text has: "IMG_1" with "Pic" gives
            // "Pic_1". A shorter name is replaced whole.
            if (length < insert.size()) return S(insert);
            return S(insert + base.mid(insert.size()));
        case rmDeleteFirst:
            return count >= length ? std::string() : S(base.mid(count));
        case rmDeleteLast:
            return count >= length ? std::string() : S(base.left(length - count));
        case rmDeleteAnywhere: {
            const int p = Settings.DeletePosition;
            if (p < 1 || p > length) return baseText;
            // A count reaching past the end just deletes the rest, as mid() then answers an empty
            // string. "ABCDE" at 2 with count 2 gives "ADE".
            return S(base.left(p - 1) + base.mid(p - 1 + count));
        }
        case rmSwap: {
            const int s = Settings.SwapPosition;
            // The position is the first character of the right portion: "ABCDE" at 3 gives
            // "CDEAB". At 1 the left portion would be empty, so there is nothing to swap.
            if (s <= 1 || s > length) return baseText;
            return S(base.mid(s - 1) + base.left(s - 1));
        }
        case rmRenameText: {
            const QString find = Q(Settings.FindText);
            // An empty search text would match at each position without moving forward, and the
            // loop below would never end.
            if (find.isEmpty()) return baseText;
            const QString replacement = Q(Settings.ReplaceText);
            QString out;
            int from = 0;
            for (;;) {
                // The search runs over the old name, never over the output, so replacing IMG by a
                // text that itself contains IMG still ends. Case is ignored: "img_IMG1" becomes
                // "IMAGE_IMAGE1".
                const int at = static_cast<int>(base.indexOf(find, from, Qt::CaseInsensitive));
                if (at < 0) break;
                out += base.mid(from, at - from) + replacement;
                from = at + static_cast<int>(find.size());
            }
            out += base.mid(from);
            return S(out);
        }
        default:
            return baseText;
    }
}

std::string PadNumber(std::int64_t number, int minDigits) {
    std::string text = std::to_string(number);
    // Longer numbers are kept whole, never cut. The test also keeps the unsigned subtraction below
    // from wrapping round.
    if (static_cast<int>(text.size()) < minDigits)
        text.insert(0, static_cast<std::size_t>(minDigits) - text.size(), '0');
    return text;
}

// Negative numbers count as 0, which has one digit.
int DecimalDigits(std::int64_t number) {
    return static_cast<int>(std::to_string(std::max<std::int64_t>(0, number)).size());
}

// With base name "Pics_", counter 7 and three digits this gives "Pics_007", or "007Pics_" with the
// number in front; appending the original adds "_" and the old base. The extension is left to the
// caller.
std::string SequentialBaseName(const TAdjustRename& Settings, const std::string& oldBase,
                               std::int64_t counter) {
    const std::string number = PadNumber(counter, Settings.MinDigits);
    std::string base = Settings.NumberAtEnd ? Settings.BaseName + number : number + Settings.BaseName;
    if (Settings.AppendOriginal) base += "_" + oldBase;
    return base;
}

// Asks only if the numbers grow longer within the run and the padding does not hide it. Start 95
// with 10 files ends at 104: three digits against two, so a minimum of 2 asks and a minimum of 3
// does not.
bool SequenceNeedsDigitsQuestion(std::int64_t start, int checkedCount, int minDigits) {
    const std::int64_t last = start + checkedCount - 1;
    const int lastDigits = DecimalDigits(last);
    return lastDigits > DecimalDigits(start) && lastDigits > minDigits;
}

std::string SequenceDigitsQuestionText(int minDigits, int checkedCount, std::int64_t lastNumber) {
    std::string t = "Your \"Minimum digits\" was set to \"" + std::to_string(minDigits) + "\" and you have " +
                    std::to_string(checkedCount) +
                    " files tagged for renaming. You may want to consider using a larger value for "
                    "\"Minimum digits\". Otherwise your sequential # may not have enough digits in it for "
                    "your liking.";
    t += std::string(kCR) + kCR;
    t += "For example: If you used \"minimum digits\" of 1 and you had tagged 12 files, then the last file "
         "renamed would have 2 digits and when you sort the resulting filenames, the files would appear out "
         "of sequence:";
    t += std::string(kCR) + kCR;
    for (const char* n : {"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"})
        t += std::string("      Sample_") + n + kCR;
    t += kCR;
    // The digits of the last number are enough to pad the whole run to one width.
    t += "NOTE: You can FIX this problem by using a value of " + std::to_string(DecimalDigits(lastNumber)) +
         " for the \"Minimum Digits\".";
    t += std::string(kCR) + kCR + "Do you wish to rename with current settings?";
    return t;
}

// ---- Camera dates ----

bool IsValidCameraDate(const TCameraDate& d) {
    // The month must be checked before it is used as an index into kDays.
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    const int days = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    return d.day <= days && d.hour >= 0 && d.hour < 24 && d.minute >= 0 && d.minute < 60 && d.second >= 0 &&
           d.second < 60;
}

// Reads fixed columns, as in "2004:07:09 18:05:03". Only the digits are checked: the separators
// may be any character, and text after the 19th is ignored. An all-zero date has digits in place
// but fails IsValidCameraDate.
std::optional<TCameraDate> ParseExifDateTaken(const std::string& text) {
    if (text.size() < 19) return std::nullopt;
    auto field = [&](std::size_t at, std::size_t width, int& out) {
        int v = 0;
        for (std::size_t i = at; i < at + width; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            v = v * 10 + (text[i] - '0');
        }
        out = v;
        return true;
    };
    TCameraDate d;
    if (!field(0, 4, d.year) || !field(5, 2, d.month) || !field(8, 2, d.day) || !field(11, 2, d.hour) ||
        !field(14, 2, d.minute) || !field(17, 2, d.second))
        return std::nullopt;
    if (!IsValidCameraDate(d)) return std::nullopt;
    return d;
}

// Format 1 adds the time, "2004_07_09-18_05_03"; other values give the date alone.
std::string CameraDateStem(const TCameraDate& d, int dateFormat) {
    std::string stem = std::to_string(d.year) + "_" + PadNumber(d.month, 2) + "_" + PadNumber(d.day, 2);
    if (dateFormat == 1)
        stem += "-" + PadNumber(d.hour, 2) + "_" + PadNumber(d.minute, 2) + "_" + PadNumber(d.second, 2);
    return stem;
}

// The folder is put straight before the name, so it must bring its own trailing separator. The
// first name that exists() denies is taken.
std::optional<std::string> CameraDateName(const std::string& folder, const std::string& stem,
                                          const std::string& extension,
                                          const std::function<bool(const std::string& path)>& exists) {
    // The suffix carries the counter's last three digits, so there are a thousand of them; when
    // every one is taken the file keeps its name (the caller reports it).
    for (int counter = 1; counter <= 1000; ++counter) {
        // Counter 1000 wraps to "000", so the suffixes run from _n001 to _n999 and then _n000.
        const std::string name = stem + "_n" + PadNumber(counter % 1000, 3) + extension;
        if (!exists(folder + name)) return name;
    }
    return std::nullopt;
}

bool IsAcceptableNewName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // A slash would point into another folder, and a zero byte would end the path early in system
    // calls.
    return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// ---- Texts ----

bool IsHiddenFileName(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

// The opening count covers all the names, while at most ten are listed; "..." stands for the
// others.
std::string HiddenNamesQuestionText(const std::vector<std::string>& hiddenNames) {
    constexpr std::size_t kShown = 10;
    std::string t = std::to_string(hiddenNames.size()) +
                    (hiddenNames.size() == 1 ? " file would get a name" : " files would get names") +
                    " starting with \".\":" + kCR + kCR;
    for (std::size_t i = 0; i < hiddenNames.size() && i < kShown; ++i) t += "      " + hiddenNames[i] + kCR;
    if (hiddenNames.size() > kShown) t += "      ..." + std::string(kCR);
    t += std::string(kCR) +
         "A file whose name starts with \".\" is a HIDDEN file on this system: file managers and "
         "folder lists do not show it." +
         kCR + kCR + "Do you wish to rename with current settings?";
    return t;
}

std::string AppendOriginalHint() {
    const char* lines[] = {
        "Add the original filename to the end of the sequentially renamed filenames.",
        "For example:",
        "          D_IMG_8091.jpg",
        "          K_Flower2.jpg",
        "Could become:",
        "          MyPics_100_D_IMG_8091.jpg",
        "          MyPics_101_K_Flower2.jpg",
        "NOTE: You could then hack off what you don't want so that the resulting filenames would become:",
        "          MyPics_100_D.jpg",
        "          MyPics_100_K.jpg",
        "",
        "HINT: This is useful if you wanted to keep the ability to know who took the photo, for example the "
        "letters D and K could be the initials of the two photographers who took the pictures.",
    };
    std::string hint;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        // Breaks go between lines only, so the hint does not end in an empty line.
        if (i > 0) hint += kCR;
        hint += lines[i];
    }
    return hint;
}

std::string MinDigitsSequentialHint() {
    return std::string("Enter how many digits to force.") + kCR + "1 would give 1" + kCR + "2 would give 01" +
           kCR + "3 would give 001" + kCR + "And so on...";
}

// Only these three methods put the insert text into the name; the others get an empty caption.
std::string InsertLabelCaption(int method) {
    switch (method) {
        case rmInsertAnywhere:
            return "Characters to Insert";
        case rmAddToEnd:
            return "Characters to Add";
        case rmReplaceFirst:
            return "Replace first few characters with...";
        default:
            return {};
    }
}

}  // namespace filetools
