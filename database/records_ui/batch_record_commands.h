// batch_record_commands.h — the batch record operations that ask the user: appending a text to one
// field of the tagged files' records (the check pass, the four-choice question, the messages after
// it and the list of problem records), deleting the tagged files' records with the to-all answers,
// the closing report, the notice before the value lists are read, and the search's "Too many
// search matches..." message.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "database/records/batch_records.h"
#include "database/records/record_search.h"

namespace database {

// Outcomes of AppendTextToTaggedRecords.
inline constexpr int kAppendOutcomeSet = 0;
inline constexpr int kAppendOutcomeAppendIfPossible = 1;
inline constexpr int kAppendOutcomeAppendAndShorten = 2;
inline constexpr int kAppendOutcomeQuit = 3;  // the user quit at the problem question
inline constexpr int kAppendOutcomeShowProblems = 4;

struct TAppendRequest {
    bool FromSearchWindow = false;
    bool Append = true;  // false: the field is set to the text
    int FieldIndex = 0;  // 0..7 (NotesFieldName)
    std::vector<std::string> Files;
    std::string Text;
    NotesProgressFn Progress;  // (owner, caption, percent): -1 at the start, -2 at the end
    void* Owner = nullptr;
};
struct TAppendOutcome {
    int Outcome = kAppendOutcomeQuit;
    int Shortened = 0;
    int Unchanged = 0;
    int Appended = 0;
};

// Over the shared database. Records are written with their entry files offered for update.
TAppendOutcome AppendTextToTaggedRecords(const TAppendRequest& request);
// The positional form the batch editor calls.
int AppendTextToTaggedRecords(bool fromSearchWindow, bool append, int fieldIndex, int& shortened,
                              int& unchanged, int& appended, const std::vector<std::string>& files,
                              const std::string& text, const NotesProgressFn& progress, void* owner);

// Asks before each record (Yes, No, No to All, Yes to All) and deletes the confirmed ones; closes
// the shared database at the end.
void DeleteTaggedRecords(const std::vector<std::string>& files, const NotesProgressFn& progress, void* owner);

// "Process completed...".
void ReportTaggedFilesProcessed(int count);

// Opens the records-needing-attention window once per run with the problem records.
void ShowProblemRecords(TAppendContext& context);
// Filled by the records-needing-attention window: creates it, hands it the flag (the list belongs
// to a run started from the search window) and the names, and shows it. Empty: nothing is shown.
using ShowProblemRecordsFn =
    std::function<void(bool fromSearchWindow, const std::vector<std::string>& names)>;
extern ShowProblemRecordsFn ShowProblemRecordsHook;

// The notice the search window shows when its found list refuses a further key.
void TooManySearchMatchesMessage();

// The notice shown before the value lists are read from the database for the first time in a window.
void ShowFieldListsNotice();
// Reads the Found lists from the shared database unless `listsLoaded` is set (the notice first,
// the busy cursor meanwhile), then sets it. `status` (panel, text) is the window's status bar.
void LoadFieldLists(bool& listsLoaded, const std::function<void(int, const std::string&)>& status);

}  // namespace database
