// text_helpers.h — the program's small text routines: dates, times and numbers in its display
// forms, proper case, path-text slashes, command-line / CSV / word splitting, fitting texts
// to a pixel width, tick arithmetic and the short waits that keep the window alive.
//
// Texts are UTF-8. The byte-level routines (numbers, splitting, slashes) work on bytes, which
// never cuts a multi-byte character since every separator they look for is ASCII; the routines
// that count "characters" for the user's eyes (proper case, width fitting) count code points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/base/datetime.h"

class QFontMetrics;

namespace core {

// ---- Date and time texts -------------------------------------------------------------------

// "07/04/2005" (two-digit month and day, the year in full); "00/00/00" for a value that is not a date.
std::string DateToText(TDateTime date);
// "01:00:00pm": hours 13..23 less 12 with "pm", hours 0..12 as they are with "am";
// "00:00:00am" for a value that is not a time.
std::string TimeToAmPmText(TDateTime time);
// DateToText of the file's last-write (modified) or creation date; a file without a date reads
// as day 0, "12/30/1899".
std::string FileDateText(const std::string& path, bool modified);
std::string FileModifiedDateText(const std::string& path);
// TimeToAmPmText of the file's last-write or creation time; "00:00:00am" without one.
std::string FileTimeText(const std::string& path, bool modified);
std::string FileModifiedTimeText(const std::string& path);
// "2005-07-04"; a value that does not convert gives "1899-12-30".
std::string DosDateToIsoText(std::int32_t dosDate);
// "??/??/??" for -1 and for a value that does not convert; else DateToText.
std::string DosDateToText(std::int32_t dosDate);
// "??/??/??" for -1; "00:00:00" for a value that does not convert; else TimeToAmPmText.
std::string DosDateToTimeText(std::int32_t dosDate);
std::string TodayText();
std::string NowTimeText();

// ---- Timing ----------------------------------------------------------------------------------

// Milliseconds from `start` to `now` on the 32-bit tick counter, across one wrap.
std::uint32_t TickDiff(std::uint32_t start, std::uint32_t now);
// The lengths of the sleeps DelayWithMessages makes: 40 ms slices and the remainder
// (100 gives 40, 40, 20; 40 or less gives one sleep of that length).
std::vector<int> DelaySlices(int milliseconds);
// Waits `milliseconds`, looking into the event queue after every slice, so that the window
// goes on painting while a short wait runs. User input stays queued for after the wait.
void DelayWithMessages(int milliseconds);
// The last `count` digits of the milliseconds since local midnight (all when there are fewer).
std::string TimeStampDigits(int count);
// Milliseconds since local midnight, the number behind TimeStampDigits.
std::int64_t MillisecondsSinceMidnight();

// ---- Numbers ---------------------------------------------------------------------------------

std::string IntToText(std::int64_t value);
// IntToText with a "0" in front when it is shorter than two characters.
std::string IntToTwoDigits(std::int64_t value);
// IntToText with "0"s in front up to `width` characters (at most 17 are added).
std::string IntToTextZeroPad(std::int64_t value, int width);
// IntToText padded with blanks to `width` (in front when padLeft; at most 20 blanks are added).
std::string IntToTextSpacePad(std::int64_t value, int width, bool padLeft);
// "1,234,567"; "0" for zero.
std::string IntToTextThousands(std::int64_t value);
// Writes the decimal text of `value` zero-terminated into `buffer` (12 bytes suffice) and returns it.
char* IntToPChar(std::int32_t value, char* buffer);
// The integer a text spells: leading blanks skipped, an optional sign, "$" or "0x" for hexadecimal.
// An empty or non-numeric text gives 0; a number followed by other characters gives the value of
// its leading digits without the sign (the class library's Val leaves it so). A number too large
// for 64 bits gives 0.
std::int64_t TextToInt(std::string_view text);
// "TRUE" or "FALSE".
std::string BoolToText(bool flag);
// Value of one or two upper-case hexadecimal digits (first × 16 + second); a character that is
// not such a digit counts as -1; an empty text gives 0.
int HexPairToInt(std::string_view text);

// ---- Strings ---------------------------------------------------------------------------------

// Upper-cases the first letter of every word and lower-cases the rest: a letter after a letter
// is lower-cased, after anything else upper-cased; after one of ' ( < [ ` { it is upper-cased only
// when a letter follows it. "o'neil (the ARTIST)" becomes "O'Neil (The Artist)".
std::string ProperCase(std::string_view text);
// Without leading and trailing blanks (only the blank; tabs and line breaks stay).
std::string TrimSpaces(std::string_view text);
// Upper-cases a..z of the first `length` bytes in place.
void UpperCaseBuffer(char* buffer, std::size_t length);
// A blank on each side of every "/" and "\" that has a neighbour other than a blank, CR or LF,
// so that long paths wrap at their slashes.
std::string SpaceAroundSlashes(std::string_view text);

// ---- Path texts ------------------------------------------------------------------------------
// Folder texts end with "/". A backslash is an ordinary name character on this system; texts
// that come from Windows-made files are turned to slashes (BackslashesToSlashes) when read.

// Path with one "/" at its end (os::WithSlash); an empty path stays empty.
std::string IncludeTrailingSlash(std::string_view path);
// Path without one trailing "/".
std::string ExcludeTrailingSlash(std::string_view path);
void StripTrailingSlash(std::string& path);
std::string SlashesToBackslashes(std::string_view text);
std::string BackslashesToSlashes(std::string_view text);

// ---- Splitting -------------------------------------------------------------------------------

// The next blank-separated token of a command line from `pos` on; a token that begins with a
// double quote runs to the next double quote (or the end) and may hold blanks. `pos` moves behind
// the token's closing quote or ending blank. False when no token is left.
bool NextCommandLineToken(std::string_view line, std::size_t& pos, std::string& dest);
// The next field of a CSV line: a quoted field ("" is one quote) or the text up to the next comma.
// `line` keeps what follows the field's comma (empty when there is none).
void NextCsvField(std::string& line, std::string& field);
// head := the text before the first `ch`, text := the text after it; without `ch`,
// head := text and text := empty.
void SplitAtChar(std::string& text, char ch, std::string& head);
void SplitAtComma(std::string& text, std::string& head);
// The first word of `text` (separators: codes up to 32 and the comma). True when more text
// follows it; then `text` holds that rest. False when the word runs to the end (word := text).
bool SplitFirstWord(std::string& text, std::string& word);

// ---- Fitting texts to a width ----------------------------------------------------------------

// Width in pixels of a text in the font the caller measures with.
using TextWidthFn = std::function<int(const std::string&)>;

// Keeps the first three characters and drops characters behind them, with ".." in their place,
// until the text fits `maxWidth` (or is down to five characters).
void ShortenTextToWidth(const std::string& text, int maxWidth, const TextWidthFn& width, std::string& result);
void ShortenTextToWidth(const std::string& text, int maxWidth, const QFontMetrics& metrics,
                        std::string& result);
// Cuts the middle out of a text, with ".." in its place, until it fits `maxWidth` pixels and
// `maxLength` characters; the shortest form keeps two characters on each side.
void FitTextToWidthAndLength(int maxWidth, std::size_t maxLength, const std::string& text,
                             const TextWidthFn& width, std::string& result);
void FitTextToWidthAndLength(int maxWidth, std::size_t maxLength, const std::string& text,
                             const QFontMetrics& metrics, std::string& result);
// FitTextToWidthAndLength without a length limit.
void FitTextToWidth(int maxWidth, const std::string& text, const TextWidthFn& width, std::string& result);
void FitTextToWidth(int maxWidth, const std::string& text, const QFontMetrics& metrics, std::string& result);

}  // namespace core
