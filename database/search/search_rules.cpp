// search_rules.cpp — the window-free rules of the search window and the batch record editor.
#include "database/search/search_rules.h"

#include <algorithm>
#include <cctype>

#include "core/base/drive_guard.h"
#include "core/base/text_helpers.h"
#include "database/records/batch_records.h"

namespace database {

namespace {

// Holds the decisions of the search window and the batch editor as plain functions over texts,
// numbers and records, so they can run without a window. An edited record passes the text checks
// and the key check first and is then built from the shown record, whose flags decide part of the
// result. The batch functions follow one operation from the field check through the confirmation
// to the report, steered by the outcome number of the append. Apart from the record clipboard,
// which lasts between calls, state is held by the caller.
const std::string CR = "\r";

// Cuts spaces and control characters from both ends; a text of nothing else becomes empty. The
// unsigned casts keep bytes from 0x80 up, which would otherwise count as negative and be cut.
std::string Trimmed(const std::string& text) {
    std::size_t a = 0, b = text.size();
    while (a < b && static_cast<unsigned char>(text[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(text[b - 1]) <= ' ') --b;
    return text.substr(a, b - a);
}

}  // namespace

// ---- Paths -----------------------------------------------------------------------------------

std::string ShortenPathToWidth(const std::string& text, int width, const TextWidthFn& measure) {
    if (!measure || measure(text) <= width) return text;
    const std::size_t backslash = text.find('\\');
    const std::size_t slash = text.find('/');
    // A separator that is not found gives npos, the largest value, so the minimum picks the one
    // that exists.
    const std::size_t cut = std::min(backslash, slash);
    const std::string head = cut == std::string::npos ? std::string() : text.substr(0, cut);
    const std::string rest = cut == std::string::npos ? text : text.substr(cut);
    std::string shown = head + "..";
    // Drops one more character from the front of the rest until the text fits. With a width of 6
    // and one unit a character, "C:\abcd" is tried as "C:..\abcd", "C:..abcd" and "C:..bcd" before
    // "C:..cd" fits.
    for (std::size_t k = 1; k <= rest.size(); ++k) {
        // Never start inside a UTF-8 sequence.
        if ((static_cast<unsigned char>(rest[k - 1]) & 0xC0) == 0x80) continue;
        shown = head + ".." + rest.substr(k - 1);
        if (measure(shown) <= width) return shown;
    }
    // Nothing of the rest fits, so this is the shortest form, returned even if it is still too
    // wide.
    return head + "..";
}

// ---- Navigation ----------------------------------------------------------------------------------

int NavigationRepeatInterval(int elapsedMs) {
    // The upper bounds belong to the slower step, except the last: exactly 10000 ms already gives
    // 50.
    if (elapsedMs <= 1500) return 500;
    if (elapsedMs <= 3000) return 400;
    if (elapsedMs <= 5000) return 300;
    if (elapsedMs <= 7000) return 200;
    if (elapsedMs < 10000) return 125;
    return 50;
}

void TNavigationRepeat::Start(int direction) {
    Direction = direction;
    ElapsedMs = 0;
    IntervalMs = 500;
    Running = true;
}

int TNavigationRepeat::Tick() {
    // The interval that just passed must be added before it is replaced. From the start the ticks
    // fall at 500, 1000, 1500 and 2000 ms; the one at 2000 sets 400, so the next is at 2400.
    ElapsedMs += IntervalMs;
    IntervalMs = NavigationRepeatInterval(ElapsedMs);
    return Direction;
}

int RecordNumberFromText(const std::string& text) {
    const std::int64_t n = core::TextToInt(text);
    // Numbers outside the int range become 0, the same as text that is no number, instead of being
    // cut to some other record number by the cast.
    if (n > 0x7FFFFFFF || n < -0x7FFFFFFF) return 0;
    return static_cast<int>(n);
}

// ---- Clipboard --------------------------------------------------------------------------------------

TRecordClipboard& RecordClipboard() {
    static TRecordClipboard clipboard;
    return clipboard;
}

void PasteNotesRecordData(TNotesRecord& shown, const TNotesRecord& copied) {
    // The last byte is included, hence the + 1: 510 bytes are copied to the same positions.
    std::copy(copied.Bytes.begin() + kPasteFirstByte, copied.Bytes.begin() + kPasteLastByte + 1,
              shown.Bytes.begin() + kPasteFirstByte);
    // The copied flags came over with the bytes, so a record copied while deleted would otherwise
    // be pasted as deleted.
    shown.SetFlags(shown.Flags() | kNotesLive);
}

// ---- Saving ----------------------------------------------------------------------------------------

bool CheckRecordEdits(const TRecordEdits& edits, std::string& error) {
    // The date is checked first, so its message is the one shown when a value is wrong too.
    if (!ValidateDateTaken(edits.DateTaken, error)) return false;
    return ValidateValues(edits.Value1, edits.Value2, error);
}

bool RecordKeyWritable(const std::string& key, bool deleted) {
    // Marking as deleted works under any key, even an empty one, so a record with a bad key can
    // still be removed.
    if (deleted) return true;
    return !key.empty() && (core::IsAbsolutePath(key) || IsCorruptedNotesKey(key));
}

TNotesRecord BuildEditedRecord(const std::string& key, const TRecordEdits& edits, const TNotesRecord& copy,
                               int& textEdited) {
    TNotesRecord record = copy;
    std::string folder;
    MakeNotesKey(folder, record, key);
    record.SetCategory(edits.Category);
    record.SetType1(edits.Type1);
    record.SetType2(edits.Type2);
    record.SetValue1(static_cast<std::int32_t>(core::TextToInt(Trimmed(edits.Value1))));
    record.SetValue2(static_cast<std::int32_t>(core::TextToInt(Trimmed(edits.Value2))));
    record.SetDatePhotoTaken(edits.DateTaken);
    record.SetKeywords(edits.Keywords);
    record.SetNotes(edits.Notes);
    std::uint8_t flags = copy.Flags();
    // Looks at the shown record's flags, not at the new texts. The caller's variable is only ever
    // raised here, never set back to 0.
    if (flags & (kNotesHasNotes | kNotesHasFingerprint)) textEdited = 1;
    if (textEdited == 1) flags |= kNotesLive | kNotesHasNotes;
    // Must come after the line above, which sets the live bit: a record that is edited and marked
    // deleted has to end up without it.
    if (edits.Deleted)
        flags &= static_cast<std::uint8_t>(~kNotesLive);
    else
        flags |= kNotesLive;
    record.SetFlags(flags);
    return record;
}

// ---- Tags -------------------------------------------------------------------------------------------

TTagQuestion TagQuestion(TTagAction action, int rowCount, int selectedCount) {
    const char* verb = action == TTagAction::All ? "Tag" : action == TTagAction::None ? "Un-Tag" : "Flip-Tag";
    TTagQuestion q;
    q.Caption = "Multiple selected records...";
    q.Summary = action == TTagAction::All ? "You have selected/highlighted more than 1 record in the list."
                                          : "You have selected/Highlighted more than 1 record in the list.";
    q.Details = "You can do any of the following operations." + CR + CR + "   1. " + verb + " all records." +
                CR + "   2. " + verb + " all SELECTED records." + CR + CR + "Please choose option:";
    // For a flip with 120 rows and 3 selected, the buttons read "Flip-Tag All (120)" and "Flip-Tag
    // All Selected (3)".
    q.Button1 = std::string(verb) + " All (" + core::IntToText(rowCount) + ")";
    q.Button2 = std::string(verb) + " All Selected (" + core::IntToText(selectedCount) + ")";
    q.Button3 = "-&Cancel";
    return q;
}

bool ApplyTagAction(TTagAction action, bool tagged) {
    switch (action) {
        case TTagAction::All:
            return true;
        case TTagAction::None:
            return false;
        case TTagAction::Flip:
            return !tagged;
    }
    return tagged;
}

// ---- Batch editor ---------------------------------------------------------------------------------------

std::string BatchFieldUpperName(int field) {
    std::string name = NotesFieldName(field);
    // toupper is only defined for unsigned char values and EOF, hence the cast.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

bool CheckBatchFieldText(int field, const std::string& text, std::string& error) {
    error.clear();
    // Either value field is checked alone, in the first place, with the second left empty. Fields
    // without a rule pass with the error cleared.
    if (field == 3 || field == 4) return ValidateValues(text, "", error);
    if (field == 5) return ValidateDateTaken(text, error);
    return true;
}

std::string BatchConfirmationText(bool append, int count, const std::string& text, int field) {
    const std::string n = core::IntToText(count);
    const std::string name = "\"" + BatchFieldUpperName(field) + "\"";
    if (append)
        return "Do you wish to APPEND ALL " + n + " TAGGED files with \"" + text + "\" into the " + name +
               " Field.";
    return "Do you wish to make ALL " + n + " TAGGED files have \"" + text + "\" as it's " + name + " Field.";
}

std::string BatchAppendReport(int outcome, int appended, int skipped, int shortened) {
    // Only outcomes 1 and 2 wrote anything to report; the counts are ignored for the others.
    // Outcome 2 adds a third line with the shortened records.
    if (outcome != 1 && outcome != 2) return {};
    std::string text = core::IntToText(appended) + " record(s) were appended with your text." + CR +
                       core::IntToText(skipped) +
                       " record(s) were SKIPPED because they couldn't be appended.";
    if (outcome == 2)
        text += CR + core::IntToText(shortened) +
                " record(s) were SHORTENED to accomodate the new appended text.";
    return text;
}

bool BatchOutcomeCloses(int outcome) {
    return outcome != 3;
}

}  // namespace database
