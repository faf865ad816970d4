// batch_record_commands.cpp — the questions and messages around the batch record operations.
#include "database/records_ui/batch_record_commands.h"

#include <cmath>

#include "core/base/text_helpers.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "database/records/field_lists.h"
#include "database/tools/notes_csv.h"
#include "database/tools_ui/share_entry_commands.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"

namespace database {

// Runs the batch edits of tagged files' records from the user's side: questions first, then the
// database work, then a closing message. An append makes a check pass that counts problem records,
// lets the user choose, and only then writes through a callback that also handles entry files.
// Deletion asks per file until a to-all answer settles the rest. Both open the shared database
// through a use object and must release it. The progress callback gets -1 before the work and -2
// after it. The value lists are read once per caller's flag, after a notice.
ShowProblemRecordsFn ShowProblemRecordsHook;

namespace {

constexpr const char* kDatabaseCaption = "Database:";
constexpr const char* CR = "\r";

// The callback is optional. Calling an empty std::function throws, so the run code goes through
// here instead of calling progress directly.
void Report(const NotesProgressFn& progress, void* owner, const std::string& caption, std::int32_t percent) {
    if (progress) progress(owner, caption, percent);
}

// The hourglass for the length of a batch run.
class BusyCursor {
public:
    // The cursor found at construction is kept, so nested runs put back the outer hourglass rather
    // than the default. The destructor also restores it when an exception leaves the block.
    BusyCursor() : previous_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~BusyCursor() { Screen->SetCursor(previous_); }
    // A copy would restore the cursor a second time, at the end of its own life.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    TCursor previous_;
};

// The result goes straight into context.Choice, so the order of the four buttons has to agree with
// the choice constants. FieldIndex indexes the width table unchecked here;
// AppendTextToTaggedRecords has rejected anything outside the field range before this is called.
int AskProblemChoice(const TAppendContext& context, const std::string& text) {
    const std::string& field = NotesFieldName(context.FieldIndex);
    const std::string width = core::IntToText(NotesFieldWidths[static_cast<std::size_t>(context.FieldIndex)]);
    const std::string longText =
        "We have determined that " + core::IntToText(context.ProblemCount) +
        " record(s) would have a problem with that." + CR + CR +
        "The problem records do not have enough blank space left in the field to be able to append the data. "
        "The \"" +
        field + "\" field has a maximum limit of \"" + width + "\" characters for each record." + CR + CR +
        "You have 4 choices at this point:" + CR + "    1. Append to records [except problem records]" + CR +
        "    2. Append to records [while removing enough words in problem records so that the appending data "
        "can "
        "fit]" +
        CR + "    3. Display A List of problem records so you can manually edit the problem records." + CR +
        "    4. QUIT -- Don't do anything at this time." + CR + CR +
        "NOTE: If you choose option 1 or 2 and there were problem records, then you will be shown a list of "
        "Problem Records so you can see what was done or what was NOT done." +
        CR + CR + "Please select your option:";
    return core::ShowMultiAsk(
        "Problem with appending....",
        "You are attempting to append \"" + text + "\" into the \"" + field +
            "\" field for the tagged records.",
        longText, core::mtWarning, 4,
        "Append If Possible|Append only to records that have enough blank space left in the field. The "
        "fields are "
        "NOT shortened to accomodate the new text.",
        "Append && Shorten|Append where possible. And if needed, remove words from field to accomodate new "
        "appendage",
        "Display Problem Records|Display a list of problem records so that you can modify them manually",
        "Quit|Quit now. Do not do anything at this time.");
}

// Anything but kAppendIfPossible is worded as shortening, so this may only be called after a write
// pass, when the choice is one of the two append kinds. A run that sets the field keeps
// kAppendIfPossible and would get the "not appended" wording.
void ShowAfterAppendMessage(const TAppendContext& context) {
    const std::string problems = core::IntToText(context.ProblemCount);
    const std::string& field = NotesFieldName(context.FieldIndex);
    if (context.Choice == kAppendIfPossible)
        core::ShowMultiAsk("Appending error...", "There were " + problems + " record(s) not appended.",
                           "You had " + problems + " record(s) that couldn't accept the appended \"" + field +
                               "\" field." + CR + CR + "Click OK to see these records...",
                           core::mtWarning, 1, "-&Ok");
    else
        core::ShowMultiAsk("Some appended records were shortened...",
                           "There were " + problems + " record(s) shortened during the append process.",
                           "You had " + problems +
                               " record(s) that NEEDED SHORTENING to accept the appended \"" + field +
                               "\" field." + CR + CR + "Click OK to see these records...",
                           core::mtWarning, 1, "-&Ok");
}

}  // namespace

void ShowProblemRecords(TAppendContext& context) {
    if (context.ProblemWindowShown) return;
    // The flag is set before the hook runs, so a call made from inside the hook cannot open a
    // second window. It is set even when no hook is installed.
    context.ProblemWindowShown = true;
    if (ShowProblemRecordsHook) ShowProblemRecordsHook(context.FromSearchWindow, context.ProblemRecords);
}

TAppendOutcome AppendTextToTaggedRecords(const TAppendRequest& request) {
    TAppendOutcome out;
    TAppendContext context;
    context.FromSearchWindow = request.FromSearchWindow;
    context.Append = request.Append;
    context.FieldIndex = request.FieldIndex;
    // This default sends a run straight to the write branch when no question is asked: when the
    // field is set rather than appended to, or when the check finds no problem.
    context.Choice = kAppendIfPossible;
    // A bad index leaves before any progress report, database use or message. The caller then sees
    // the default outcome, kAppendOutcomeQuit, with all counts zero.
    if (request.FieldIndex < 0 || request.FieldIndex >= kNotesFieldCount) return out;

    Report(request.Progress, request.Owner, {}, -1);
    int processed = 0;
    {
        // The inner block ends the hourglass before the closing message appears.
        BusyCursor busy;
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        TNotesDatabase& db = SharedNotesDatabase();
        try {
            if (request.Append) {
                // The check pass comes before any write, so that choosing to quit or to list the
                // problem records leaves the records as they were.
                CheckAppendProblems(db, context, request.Files, request.Text, request.Progress,
                                    request.Owner);
                if (context.ProblemCount > 0) context.Choice = AskProblemChoice(context, request.Text);
            }
            // Quitting matches neither branch, so the outcome stays at its default,
            // kAppendOutcomeQuit, and nothing is written.
            if (context.Choice == kShowProblemRecords) {
                out.Outcome = kAppendOutcomeShowProblems;
                ShowProblemRecords(context);
            } else if (context.Choice == kAppendIfPossible || context.Choice == kAppendAndShorten) {
                // The choice is returned as the outcome unconverted, so the values of the two
                // append choices must stay equal to kAppendOutcomeAppendIfPossible (1) and
                // kAppendOutcomeAppendAndShorten (2).
                out.Outcome = request.Append ? context.Choice : kAppendOutcomeSet;
                // Existing entry files are offered for update with the four-button question.
                int answer = mrYes;
                // The lambda captures the answer by reference, so one variable serves the whole
                // run. Declared inside the lambda, it would start again at mrYes for each record.
                const NotesRecordWriter write = [&](TNotesRecord& record, std::uint8_t flags,
                                                    std::uint16_t& result, std::string& errorText) {
                    std::string folder = NotesKeyFolder(record.KeyView());
                    WriteNotesRecordAndShareableEntry(answer, db, record, errorText, result, flags, folder);
                };
                processed = ApplyAppendToRecords(db, context, request.Files, request.Text, write,
                                                 request.Progress, request.Owner);
                // The count is tested again after the write pass. The summary comes first because
                // its text announces the list that follows.
                if (context.ProblemCount > 0) {
                    ShowAfterAppendMessage(context);
                    ShowProblemRecords(context);
                }
            }
        } catch (...) {
            // A failure ends the loop; what was written stays, and the clean-up below still runs.
        }
        // Standing after the catch, the release and the -2 report run on both the normal and the
        // failed path.
        ReleaseNotesDatabase(use);
        Report(request.Progress, request.Owner, {}, -2);
    }
    // The counts come from the context rather than from a return value, so they can be read even
    // when the write pass ended in an exception.
    out.Shortened = context.Shortened;
    out.Unchanged = context.Unchanged;
    out.Appended = context.Appended;
    // The two choices that write nothing end without the "processed" message.
    if (context.Choice != kShowProblemRecords && context.Choice != kQuitAppend)
        ReportTaggedFilesProcessed(processed);
    return out;
}

int AppendTextToTaggedRecords(bool fromSearchWindow, bool append, int fieldIndex, int& shortened,
                              int& unchanged, int& appended, const std::vector<std::string>& files,
                              const std::string& text, const NotesProgressFn& progress, void* owner) {
    // The braces fill TAppendRequest by position. Its first two members are both bool, so
    // reordering the struct would still compile and swap their meaning.
    const TAppendOutcome out = AppendTextToTaggedRecords(
        TAppendRequest{fromSearchWindow, append, fieldIndex, files, text, progress, owner});
    shortened = out.Shortened;
    unchanged = out.Unchanged;
    appended = out.Appended;
    return out.Outcome;
}

void DeleteTaggedRecords(const std::vector<std::string>& files, const NotesProgressFn& progress,
                         void* owner) {
    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    Report(progress, owner, {}, -1);
    {
        BusyCursor busy;
        // Zero is none of the tested answers, so the first file is asked about.
        int answer = 0;
        const double count = static_cast<double>(files.size());
        try {
            for (std::size_t i = 0; i < files.size(); ++i) {
                // A to-all answer stays in the variable and silences the question. With Yes to All
                // at the second of five files, files three to five are deleted unasked; with No to
                // All the loop runs on without deleting.
                if (answer != mrNoToAll && answer != mrYesToAll)
                    answer =
                        core::AskYesNo(true, "Delete entry?",
                                       "About to delete the record for " + core::ProperCase(files[i]) + "." +
                                           CR + CR + "Do you want to DELETE this entry from the DataBase?",
                                       {}, core::mtWarning);
                if (answer == mrYes || answer == mrYesToAll) {
                    std::uint16_t result = kNotesFailed;
                    std::string errorText;
                    DeleteNotesRecordOfFile(SharedNotesDatabase(), files[i], result, errorText);
                    // Percentages are sent at every tenth position in the list, and only if that
                    // file's deletion was confirmed. With 40 files, i = 9 gives 10 * 100 / 40 =
                    // 25. With fewer than ten files only the -1 and -2 reports are sent. The count
                    // cannot be zero inside the loop.
                    if ((i + 1) % 10 == 0)
                        Report(progress, owner, kDatabaseCaption,
                               static_cast<std::int32_t>(
                                   std::nearbyint((static_cast<double>(i) + 1) * 100 / count)));
                }
            }
        } catch (...) {
            // A failure ends the loop; the records deleted so far stay deleted.
        }
        Report(progress, owner, {}, -2);
    }
    // The number is the size of the list handed in, so files the user declined are included.
    ReportTaggedFilesProcessed(static_cast<int>(files.size()));
    // This has to be set before the release, which is the call that receives the use object.
    use.CloseOnRelease = true;
    ReleaseNotesDatabase(use);
}

void ReportTaggedFilesProcessed(int count) {
    const std::string n = core::IntToText(count);
    core::ShowMultiAsk("Process completed...", n + " tagged files are finished processing.",
                       "You processed " + n + " tagged files!", core::mtInformation, 1, "-&Ok");
}

// Only tells the user; stopping the search is left to the caller.
void TooManySearchMatchesMessage() {
    core::ShowMultiAsk(
        "Too many search matches...", "TOO MANY matching found records in list.",
        "Searching will stop and the list will not be complete. You might try to restrict your search "
        "to a smaller result.",
        core::mtError, 1, "-&Ok");
}

void ShowFieldListsNotice() {
    std::string text =
        "For your ease of use, we will read the entire database to obtain the list of all stored entries in:";
    text += "\r\n\r\n";
    // Each caption becomes an indented, quoted line of its own, so a further list needs only one
    // more entry here.
    for (const char* caption :
         {"Category:", "Type 1:", "Type 2:", "Value 1:", "Value 2:", "DateTaken:", "Keywords:"})
        text += std::string("      \"") + caption + "\"\r\n";
    text += "\r\nYou can then use the pulldown list to select from previously used values.";
    core::AskMessageDlg(text, core::mtInformation, core::mbOK);
}

void LoadFieldLists(bool& listsLoaded, const std::function<void(int, const std::string&)>& status) {
    // Tested before the notice, so a window whose lists are loaded sees neither the message nor a
    // second read.
    if (listsLoaded) return;
    ShowFieldListsNotice();
    {
        BusyCursor busy;
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        ReadFieldListsFromDatabase(SharedNotesDatabase(), status);
        ReleaseNotesDatabase(use);
    }
    // Empties panel 3 once reading is over. The callback may be empty, hence the test.
    if (status) status(3, {});
    // Set last, so a read that throws leaves the flag false and the next call tries again.
    listsLoaded = true;
}

}  // namespace database
