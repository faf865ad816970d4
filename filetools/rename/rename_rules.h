// rename_rules.h — the rules of the batch rename, free of widgets: the rename settings record, the
// ten name rules, sequential numbers, names from the camera's date, the checks a new name must
// pass, and the texts of the questions asked before a run.
//
// Every rule works on the file name without its folder: the base name changes and the extension
// (from the last "." on, with the dot) is put back unchanged. Positions count characters of the
// base name from 1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace filetools {

// The rename settings. The main window keeps one for as long as it runs; the duplicate finder
// fills a fresh one with the defaults for every rename. Never written to a file.
struct TAdjustRename {
    std::int32_t Method = 0;  // the item index of the method list, 0..9
    bool NumberAtEnd = true;
    bool AppendOriginal = false;
    std::int32_t MinDigits = 3;
    std::string InsertText;
    std::string SimpleName;
    std::string BaseName;
    std::int32_t StartValue = 100;
    std::int32_t DeletePosition = 1;
    std::int32_t InsertPosition = 1;
    std::int32_t CharCount = 1;
    std::int32_t SwapPosition = 1;
    std::int32_t DateFormat = 0;  // 0 date, 1 date and time
    std::string FindText = "texttofind";
    std::string ReplaceText = "replacewith";
};

void InitRenameSettings(TAdjustRename& Settings);

enum RenameMethod : std::int32_t {
    rmInsertAnywhere = 0,
    rmAddToEnd = 1,
    rmReplaceFirst = 2,
    rmDeleteFirst = 3,
    rmDeleteLast = 4,
    rmDeleteAnywhere = 5,
    rmSequential = 6,
    rmSwap = 7,
    rmRenameText = 8,
    rmCameraDate = 9,
};
inline constexpr int kRenameMethodCount = 10;
// The items of the method list, in method order.
const std::array<std::string, kRenameMethodCount>& RenameMethodItems();
// The method whose item text is `text`; -1 when none is.
int RenameMethodOfText(const std::string& text);

// The base name and the extension of a file name (the extension from the last "." on, with it;
// empty when there is none).
struct TNameParts {
    std::string base;
    std::string extension;
};
TNameParts SplitFileName(const std::string& name);

// The new base name of the rules that need nothing but the name and the settings (methods 0-5,
// 7 and 8); the base name unchanged for the others.
std::string ApplyBaseNameRule(const TAdjustRename& Settings, const std::string& base);

// The counter in decimal, padded with "0" on the left to `minDigits` characters (never cut).
std::string PadNumber(std::int64_t number, int minDigits);
// The number of decimal digits of a non-negative number (1 for 0).
int DecimalDigits(std::int64_t number);
// Method 6: the base name for one file with the counter's value.
std::string SequentialBaseName(const TAdjustRename& Settings, const std::string& oldBase,
                               std::int64_t counter);

// Whether sequential renaming of `checkedCount` files from `start` asks about the minimum digits
// first: the last number has more digits than the first and than the minimum digits.
bool SequenceNeedsDigitsQuestion(std::int64_t start, int checkedCount, int minDigits);
// The question's long text.
std::string SequenceDigitsQuestionText(int minDigits, int checkedCount, std::int64_t lastNumber);

// ---- Names from the camera's date ----

struct TCameraDate {
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
// "yyyy:mm:dd hh:mm:ss" (the EXIF form) as a valid date and time.
std::optional<TCameraDate> ParseExifDateTaken(const std::string& text);
bool IsValidCameraDate(const TCameraDate& date);
// "2004_05_17" or, with dateFormat 1, "2004_05_17-13_05_09".
std::string CameraDateStem(const TCameraDate& date, int dateFormat);
// The first free name folder + stem + "_n" + three digits + extension, trying the counters 1 to
// 999 and then 1000 (its last three digits, "000"); none when all thousand are taken.
std::optional<std::string> CameraDateName(const std::string& folder, const std::string& stem,
                                          const std::string& extension,
                                          const std::function<bool(const std::string& path)>& exists);

// ---- Checks ----

// A new name stays in its folder: it holds no "/" and no zero byte and is neither empty, "." nor
// "..". Other names are refused for that file.
bool IsAcceptableNewName(const std::string& name);
// A name starting with "." is a hidden file here: file managers and folder lists leave it out.
bool IsHiddenFileName(const std::string& name);
// The question before a run that would give such names: the first few of them and how many.
std::string HiddenNamesQuestionText(const std::vector<std::string>& hiddenNames);

// ---- Texts of the window ----

inline constexpr const char* kRenameCaption = "Rename File(s)";
inline constexpr const char* kRenameHelpKey = "rename";
// The hint of "Append Original Filename".
std::string AppendOriginalHint();
// The hint of the minimum digits while sequential renaming is chosen.
std::string MinDigitsSequentialHint();
// The label over the text to insert for methods 0-2 (empty for the others).
std::string InsertLabelCaption(int method);

}  // namespace filetools
