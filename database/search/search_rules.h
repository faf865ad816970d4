// search_rules.h — the rules of the database search window and the batch record editor that need
// no window: the path shortened to a width, the auto-repeat of the navigation buttons, the record
// number typed by the user, the record clipboard and its paste, the checks and the flag rules of a
// saved record, the questions of the tag buttons, and the checks, questions and reports of the
// batch field operations.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "database/engine/notes_record.h"

namespace database {

// ---- Paths shortened to a width --------------------------------------------------------------

// The width of a text in the font it is drawn with.
using TextWidthFn = std::function<int(const std::string& text)>;
// The text when it fits; else the part before the first separator ("/" or "\", whichever comes
// first), "..", and the rest from its k-th character for the smallest k that fits. A text without
// a separator is shortened from its start.
std::string ShortenPathToWidth(const std::string& text, int width, const TextWidthFn& measure);

// ---- Navigation --------------------------------------------------------------------------------

enum TNavigationMove : int { nmFirst = 0, nmPrevious = 1, nmNext = 2, nmLast = 3 };

// The next interval of a held navigation button after it has been held `elapsedMs`.
int NavigationRepeatInterval(int elapsedMs);

// A held navigation button: the move repeats at intervals that shorten the longer it is held.
struct TNavigationRepeat {
    int Direction = nmNext;
    int ElapsedMs = 0;
    int IntervalMs = 500;
    bool Running = false;
    void Start(int direction);
    // One timer tick: the time held grows by the interval that passed, the next interval follows
    // from it. Answers the move to perform.
    int Tick();
    void Stop() { Running = false; }
};

// The record number of the "Record #:" field: its text as an integer, 0 for text that is no number.
int RecordNumberFromText(const std::string& text);

// ---- The record clipboard ----------------------------------------------------------------------

// Kept for the whole run: a record copied in one showing of the search window can be pasted in a
// later one.
struct TRecordClipboard {
    TNotesRecord Record;
    bool Full = false;
};
TRecordClipboard& RecordClipboard();

// The bytes a paste takes from the copied record: the flags, file size and date, checksum, the
// text and value fields and the date taken. The key before and the fingerprint block after stay.
inline constexpr std::size_t kPasteFirstByte = 301;
inline constexpr std::size_t kPasteLastByte = 810;
// Replaces those bytes of `shown` by the clipboard's and sets the live bit.
void PasteNotesRecordData(TNotesRecord& shown, const TNotesRecord& copied);

// ---- Saving the shown record ----------------------------------------------------------------------

// The editor's texts as typed.
struct TRecordEdits {
    std::string Category, Type1, Type2, Value1, Value2, DateTaken, Keywords, Notes;
    bool Deleted = false;  // "Deleted Status" checked
};

// The date must be a date taken (an empty one fails), the values digits only; else false with the
// message to show.
bool CheckRecordEdits(const TRecordEdits& edits, std::string& error);
// Whether the record may be written under `key`: a non-empty absolute path or a corrupted key, or
// any key when the record is being marked deleted.
bool RecordKeyWritable(const std::string& key, bool deleted);

// The record to write: the key, the fields cut to their widths, the fingerprint block of the shown
// record `copy`, and its flag byte by the rules of the editor. `textEdited` (the Update button's
// tag) is raised when `copy` already carries notes or a fingerprint; with it the live and notes bits
// are set; then the live bit follows `edits.Deleted`.
TNotesRecord BuildEditedRecord(const std::string& key, const TRecordEdits& edits, const TNotesRecord& copy,
                               int& textEdited);

// ---- The tag buttons ---------------------------------------------------------------------------------

enum class TTagAction { All, None, Flip };
struct TTagQuestion {
    std::string Caption, Summary, Details, Button1, Button2, Button3;
};
// The question asked when more than one row is highlighted.
TTagQuestion TagQuestion(TTagAction action, int rowCount, int selectedCount);
// The row's tag after the action.
bool ApplyTagAction(TTagAction action, bool tagged);

// ---- The batch record editor -------------------------------------------------------------------------

// "CATEGORY", "TYPE1", … "NOTES".
std::string BatchFieldUpperName(int field);
// Values digits only, a date a date taken (an empty one fails); else false with the message.
bool CheckBatchFieldText(int field, const std::string& text, std::string& error);
// The confirmation before the operation over `count` files.
std::string BatchConfirmationText(bool append, int count, const std::string& text, int field);
// The report after an append (outcomes 1 and 2); empty for the other outcomes.
std::string BatchAppendReport(int outcome, int appended, int skipped, int shortened);
// Whether the window closes after the outcome (all but the user's quit at the problem question).
bool BatchOutcomeCloses(int outcome);

}  // namespace database
