// batch_run.h — the batch adjustment of the current or the tagged files: the user sets up the
// chosen steps once on the first file in the editors' own windows, and every further file gets
// the same settings with the editors hidden. Each result is written as a new file beside or away
// from its source (the source is never changed), with its notes record and, when asked, its
// voice note and text comment.
//
// The run is plain logic over two interfaces: TBatchHost (the main window, its files list, the
// questions, the progress window, loading and saving) and TBatchEditors (the editors of one run
// and their settings records, which the editing subsystem provides). Tests give fakes of both.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filetools/batch/batch_options.h"

class TPicture;
namespace formats {
struct TExifBlock;
}

namespace mainwindow {

// ---- The editors of one run ----

// The file a step works on.
struct TBatchFile {
    std::string Folder;    // the folder the files list shows, ending with "/"
    std::string Listed;    // the path as listed (a shortcut stays a shortcut)
    std::string Resolved;  // the picture that is loaded
};

// What the overlay step reports for one picture.
struct TBatchOverlayReply {
    bool Overflowed = false;      // some text did not fit its box
    bool ImageDistorted = false;  // an image box changed its aspect by 10 % or more
    bool BoxOutside = false;      // some box reaches below the picture and was drawn in part
};

struct TBatchStepResult {
    bool Done = true;  // false: the step failed (the user was told); the picture is not usable
    TBatchOverlayReply Reply;
};

// The six settings records of a run, set to their defaults when the object is made, and the
// editors that fill and apply them. The records stay inside: the main window never sees them.
class TBatchEditors {
public:
    virtual ~TBatchEditors() = default;
    // The step's editor window, shown modally on the picture of the first file; what the user
    // accepts there changes the picture and becomes the step's record.
    virtual TBatchStepResult EditFirst(filetools::TBatchStep step, TPicture& picture,
                                       const TBatchFile& file) = 0;
    // The step's record applied to a later file with the editor hidden.
    virtual TBatchStepResult ApplySaved(filetools::TBatchStep step, TPicture& picture,
                                        const TBatchFile& file) = 0;
    // Every record asks for nothing (all at their defaults).
    virtual bool NothingToDo() const = 0;
};

// ---- The main window and the services the run uses ----

// Answers of the Yes / No / To-All questions (the modal results).
inline constexpr int kBatchYes = 6, kBatchNo = 7, kBatchNoToAll = 9, kBatchYesToAll = 10, kBatchOk = 1;
// Question types (as the question dialog numbers them).
enum class TBatchAskType : std::uint8_t { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };

struct TBatchQuestion {
    std::string Caption, ShortText, LongText;
    TBatchAskType Type = TBatchAskType::Information;
    std::vector<std::string> Buttons;  // with their in-band roles ("+&Yes", "-&No" ...)
};

// What "Batch Adjust" is to work on.
struct TBatchSelection {
    bool Proceed = false;
    bool CurrentOnly = false;
    std::vector<std::string> Files;  // full listed paths, in list order
};

struct TBatchCompanions {
    std::string Voice;    // full path of the voice note, "" when none
    std::string Comment;  // full path of the text comment, "" when none
    bool Any() const { return !Voice.empty() || !Comment.empty(); }
};

class TBatchHost {
public:
    virtual ~TBatchHost() = default;

    // ---- The main window ----
    virtual void StopSlideShow() = 0;
    virtual void PlaySound(const std::string& name) = 0;
    virtual std::string CurrentFolder() const = 0;  // ends with "/"
    virtual std::string CurrentFile() const = 0;    // the shown file, full path
    // The current-or-checked question of the files list with the verb.
    virtual TBatchSelection AskFiles(const std::string& verb) = 0;
    // The batch options window over the folder and files, modal: true on OK. False also when it
    // is already open or missing (the user was told).
    virtual bool AskOptions(const std::string& folder, const std::vector<std::string>& files,
                            const std::function<bool(const filetools::TBatchOptions&)>& mayContinue,
                            filetools::TBatchOptions& options) = 0;
    // The busy state of the main window: saved at the start, entered (disabled) for tagged files,
    // restored at the end.
    virtual void SaveBusyState() = 0;
    virtual void EnterBusyState() = 0;
    virtual void RestoreBusyState() = 0;
    virtual void ShowStartingCursor() = 0;
    virtual void RestoreCursor() = 0;
    virtual void PumpMessages() = 0;
    virtual void RepaintMain() = 0;
    // The current folder loaded again and the current file selected again.
    virtual void ReloadAndReselect() = 0;
    virtual void ProcessListViewMessages() = 0;
    virtual void BeginDatabaseUse() = 0;
    virtual void EndDatabaseUse() = 0;

    // ---- The progress window (made hidden at the start of the run) ----
    virtual void CreateProgress() = 0;
    virtual void ShowProgress(const std::string& caption, const std::string& buttonCaption) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual std::string ProgressText() const = 0;
    virtual void SetProgressText(const std::string& text) = 0;
    virtual void ProcessProgressMessages() = 0;
    virtual bool StopPressed() const = 0;
    virtual void CloseProgress() = 0;

    // ---- Files ----
    // The target of a shortcut; any other path as it is.
    virtual std::string Resolve(const std::string& path) = 0;
    virtual bool IsStillPicture(const std::string& path) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    virtual TBatchCompanions Companions(const std::string& path) = 0;
    // A companion copied with the overwrite question ("answer" is the run's To-All answer; asked
    // only while it is neither No To All nor Yes To All).
    virtual void CopyCompanion(const std::string& source, const std::string& dest, const std::string& message,
                               int& answer) = 0;
    // The picture at full size (and its camera block when asked); false when it cannot be loaded.
    virtual bool LoadPicture(const std::string& path, bool withExif, TPicture& picture,
                             formats::TExifBlock& exif) = 0;
    // 0 written, 1 the encoder failed, 2 writing failed.
    virtual int SavePicture(int quality, const std::string& path, TPicture& picture,
                            const formats::TExifBlock& exif) = 0;
    virtual void CopyNotesRecord(const std::string& source, const std::string& dest) = 0;

    // ---- Messages ----
    virtual int Ask(const TBatchQuestion& question) = 0;  // the 1-based button
    // Yes / No (with the To-All buttons when withAll): kBatchYes, kBatchNo, kBatchNoToAll, kBatchYesToAll.
    virtual int AskYesNo(bool withAll, const std::string& caption, const std::string& shortText,
                         const std::string& longText, TBatchAskType type) = 0;
    // An error with the buttons Yes and No To All: kBatchYes or kBatchNoToAll.
    virtual int AskYesOrNoToAll(const std::string& text) = 0;
    virtual void Inform(const std::string& text) = 0;
    virtual void ShowImageTooLargeError() = 0;
    virtual void ShowHelp(const std::string& key) = 0;
    // "BATCH: Problem records...": the files listed, shown without waiting.
    virtual void ShowProblemFiles(const std::vector<std::string>& files) = 0;
};

// ---- The rules ----

// Destination folder + the listed file's whole name + append text + extension.
std::string BatchOutputName(const filetools::TBatchOptions& options, const std::string& listed);
// The status label of a step ("" for NONE).
const char* BatchStepLabel(filetools::TBatchStep step);
// The check of the options window's Continue: true when no output exists yet, or the user
// chose to continue anyway.
bool CheckBatchTargets(TBatchHost& host, const filetools::TBatchOptions& options);

// What a run did, for its caller and tests.
struct TBatchReport {
    bool Ran = false;                      // the options were accepted and files were walked
    std::vector<std::string> Saved;        // outputs written
    std::vector<std::string> NotDone;      // listed files that were skipped because they failed
    std::vector<std::string> Problems;     // outputs with an overlay problem, sorted, once each
    std::array<int, 3> Counters{0, 0, 0};  // overflowed, distorted, clipped
    bool Stopped = false;                  // the stop button or "Cancel Batch Function?"
};

// The command: everything from the stop of the slide show to the reload at the end. `editors`
// makes the run's editors (called once, after the options were accepted).
TBatchReport RunBatchAdjust(TBatchHost& host, const std::function<std::unique_ptr<TBatchEditors>()>& editors);

}  // namespace mainwindow
