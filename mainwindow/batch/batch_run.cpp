// batch_run.cpp — the batch adjustment run over its host and its editors.
#include "mainwindow/batch/batch_run.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "formats/exif/exif_block.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace mainwindow {

using filetools::TBatchOptions;
using filetools::TBatchStep;

namespace {

// The end message names at most this many files that were not processed.
constexpr std::size_t kNotDoneListed = 20;

// The picture object is shared by the whole run, so this overwrites what the previous file left in
// it. White in 24-bit form is three 0xFF bytes per pixel, so each row of 8 pixels takes 24 bytes.
// The rows are filled one ScanLine at a time because a bitmap may pad its rows.
void MakeWhitePlaceholder(TPicture& picture) {
    TBitmap& b = picture.Bitmap();
    b.SetPixelFormat(pf24bit);
    b.SetSize(8, 8);
    for (int y = 0; y < 8; ++y) std::memset(b.ScanLine(y), 0xFF, 8 * 3);
}

// Tells a pure format conversion apart from a run whose editors were cancelled. In both cases the
// editors report nothing to do, but a conversion must still save its files.
bool AllStepsNone(const TBatchOptions& options) {
    return std::all_of(options.Steps.begin(), options.Steps.end(),
                       [](TBatchStep s) { return s == TBatchStep::bsNone; });
}

// "Associated files...": true when the companions are to be copied with the results.
bool AskCopyCompanions(TBatchHost& host) {
    // Answers are 1-based button numbers, so 1 is Yes, and whatever else comes back means that no
    // companions are copied.
    return host.Ask(
               {"Associated files...",
                "The BATCH files have associated VOICE (.wav) and/or COMMENT (.txt) file(s).\r\rDo you wish "
                "your BATCH adjusted images to have these same annotation files?",
                "If you create copies of these files, then the resulting batch adjusted images will also "
                "have "
                "the VOICE and/or COMMENT annotations.\r\rIf you do NOT copy these files, then the resulting "
                "adjusted images will have no comments associated with them.\r\rDo you wish to copy the "
                "associated Voice and/or Comment files?",
                TBatchAskType::Confirmation,
                {"+&Yes", "-&No"}}) == 1;
}

// One run: the answers, the phase, the counters and the lists.
class BatchRun {
public:
    // The object holds references to all four arguments, so the caller has to keep them alive
    // until the run is over. Results go straight into the caller's report.
    BatchRun(TBatchHost& host, TBatchEditors& editors, const TBatchOptions& options, TBatchReport& report)
        : host_(host), editors_(editors), options_(options), report_(report) {}

    // Set from outside before the first ProcessFile call, because the question is asked once for
    // the whole run and not per file.
    bool CopyCompanions = false;

    // Processes one listed file; false when the run is to stop after it.
    bool ProcessFile(const std::string& listed, const std::string& resolved);
    // To be called after the last ProcessFile, since it reads the finished counters and lists and
    // also fills the report's Problems.
    void ShowEndMessages();

private:
    // The phase moves on after a file that went through its steps.
    void AdvancePhase() { phase_ = phase_ == 0 ? 1 : -1; }
    // Takes the listed path, not the resolved one, so the end message names a shortcut as the user
    // sees it in the list.
    void NotDone(const std::string& listed) { report_.NotDone.push_back(listed); }
    bool RunSteps(const TBatchFile& file, const std::string& output);
    void Save(const std::string& resolved, const std::string& output);
    void CopyCompanionFiles(const std::string& resolved, const std::string& output);

    // These four are borrowed, not owned. RunBatchAdjust owns the editors and the report, and the
    // host belongs to its caller.
    TBatchHost& host_;
    TBatchEditors& editors_;
    const TBatchOptions& options_;
    TBatchReport& report_;
    // 0 means the editors still have to be shown, 1 marks the first file after that, which brings
    // up the progress window, and -1 is the rest of the run. It goes 0, 1, -1 and then stays at
    // -1.
    int phase_ = 0;
    // The last overwrite answer, 0 before the first question. A plain Yes or No holds for one
    // file, while the two To-All values silence the question for the rest of the run.
    int pictureAnswer_ = 0;
    // Kept apart from the picture answer, so No To All for pictures does not decide about voice
    // and comment files. The host changes it through a reference.
    int companionAnswer_ = 0;
    // Starts as Yes so that the first missing file is reported. No To All silences the message,
    // but missing files still go into the NotDone list.
    int missingAnswer_ = kBatchYes;
    // A set, so an output with several overlay problems is listed once and the final list comes
    // out sorted.
    std::set<std::string> problems_;
    TPicture picture_;
    formats::TExifBlock exif_;
};

// Takes one file through skip checks, load, steps, save and companions. True means go on with the
// next file, even when this one failed. False comes back in one case, when the user cancels the
// whole batch.
bool BatchRun::ProcessFile(const std::string& listed, const std::string& resolved) {
    // Other kinds of files are passed over silently: they are not counted as NotDone and do not
    // move the phase.
    if (!host_.IsStillPicture(resolved)) return true;
    if (phase_ == 1) host_.ShowProgress("Batch Edits For Files...", "Stop Batch Edits");
    const std::string output = BatchOutputName(options_, listed);

    // Asked before loading, so a refused file costs no decoding. An earlier plain Yes or No does
    // not stop the question from coming again for the next existing output.
    if (host_.FileExists(output) && pictureAnswer_ != kBatchNoToAll && pictureAnswer_ != kBatchYesToAll)
        pictureAnswer_ =
            host_.AskYesNo(true, "Overwrite file?",
                           "You are about to OVERWRITE an existing file.\r\rDo you wish to OVERWRITE?",
                           " Folder:" + ExtractFilePath(output) + "\r File:" + ExtractFileName(output),
                           TBatchAskType::Warning);
    // The existence test is repeated here because the answer may stem from an earlier file. After
    // No To All, a file whose output does not exist yet must still be processed.
    if (host_.FileExists(output) && (pictureAnswer_ == kBatchNo || pictureAnswer_ == kBatchNoToAll)) {
        // A file skipped before its editors were shown leaves the first-file phase where it is,
        // so the editors still open on the next file.
        if (phase_ != 0) AdvancePhase();
        return true;
    }

    // The block is a member reused for each file. Freeing it first keeps camera data of an earlier
    // file out of this output, also after an early return that did not free it.
    formats::ExifBlockFree(exif_);
    MakeWhitePlaceholder(picture_);
    if (!host_.FileExists(resolved)) {
        // The answer Yes means "keep telling me", so the message returns for the next missing file
        // until the user picks No To All.
        if (missingAnswer_ == kBatchYes)
            missingAnswer_ = host_.AskYesOrNoToAll(
                "The image you are trying to process can't be found...\r\r" + resolved +
                "\r\rDo you wish keep getting error messages for images that can't be found?");
        NotDone(listed);
        return true;
    }
    // A file that cannot be loaded leaves the phase alone. If it was the first one, the editors
    // open on the next file that does load.
    if (!host_.LoadPicture(resolved, options_.KeepExif, picture_, exif_)) {
        host_.ShowImageTooLargeError();
        NotDone(listed);
        return true;
    }

    const TBatchFile file{host_.CurrentFolder(), listed, resolved};
    if (!RunSteps(file, output)) {
        // A failed step leaves a half-made picture: nothing is saved or copied for this file.
        NotDone(listed);
        // A failure while the phase is 0 keeps it there, so the settings are made again on the
        // next file. Later on the phase moves as it does after a finished file.
        if (phase_ != 0) AdvancePhase();
        formats::ExifBlockFree(exif_);
        return true;
    }

    // Asked after the steps, because only then is it known what the user accepted in the editors.
    // A run with NONE in all steps is exempt, or it would be questioned at its first file.
    if (editors_.NothingToDo() && !AllStepsNone(options_)) {
        const int answer = host_.Ask(
            {"Cancel Batch Function?",
             "Do you want to Continue or Cancel BATCH operation?",
             "It appears that you have canceled out of adjusting \"" + ExtractFileName(listed) +
                 "\". If you continue, you will be able to adjust the remaining files in the batch list. If "
                 "you cancel, then NO files will be batch processed.\r\rDo you wish to Continue or Cancel?",
             TBatchAskType::Confirmation,
             {"+&Continue", "-&Cancel"}});
        formats::ExifBlockFree(exif_);
        // Continue leaves this file unsaved and the phase unchanged, so with the phase still at 0
        // the editors open again on the next file. Any other answer ends the run.
        if (answer != 1) {
            report_.Stopped = true;
            return false;
        }
        return true;
    }

    Save(resolved, output);
    if (CopyCompanions) CopyCompanionFiles(resolved, output);
    formats::ExifBlockFree(exif_);
    // Moves on only here at the end, because RunSteps needs one phase value for all steps of a
    // file. Advancing earlier would apply settings that were not made yet.
    AdvancePhase();
    return true;
}

// Runs the chosen steps in their order on the one shared picture, so each step sees the result of
// the one before. It stops at the first failure and leaves it to ProcessFile to drop the half-made
// picture.
bool BatchRun::RunSteps(const TBatchFile& file, const std::string& output) {
    for (const TBatchStep step : options_.Steps) {
        if (step == TBatchStep::bsNone) continue;
        host_.ProcessProgressMessages();
        TBatchStepResult result;
        try {
            if (phase_ == 0) {
                result = editors_.EditFirst(step, picture_, file);
            } else {
                // The step's label covers the "Processing:[n]" line for a while, so that line is
                // kept and put back afterwards.
                const std::string before = host_.ProgressText();
                host_.SetProgressText(std::string(BatchStepLabel(step)) + " " +
                                      ExtractFileName(file.Resolved));
                result = editors_.ApplySaved(step, picture_, file);
                host_.SetProgressText(before);
            }
        } catch (const std::exception&) {
            // An editor that raised has told nobody: this is the step's failure message.
            host_.ShowImageTooLargeError();
            result.Done = false;
        }
        if (!result.Done) return false;
        if (step == TBatchStep::bsOverlays) {
            // The order must match the report's Counters and the texts in ShowEndMessages: 0
            // overflowed, 1 distorted, 2 clipped.
            const bool flags[3] = {result.Reply.Overflowed, result.Reply.ImageDistorted,
                                   result.Reply.BoxOutside};
            for (int i = 0; i < 3; ++i)
                if (flags[i]) {
                    // Counts once per overlay step, so two overlay steps that both overflow on one
                    // file add 2, while the set below still holds its output once.
                    ++report_.Counters[static_cast<std::size_t>(i)];
                    problems_.insert(output);
                }
        }
    }
    return true;
}

// Writes the result and, on success, copies the notes record and lists the output as saved. An
// error is shown at once and does not end the run.
void BatchRun::Save(const std::string& resolved, const std::string& output) {
    const std::string before = host_.ProgressText();
    host_.SetProgressText("Saving: " + ExtractFileName(output));
    const int result = host_.SavePicture(options_.Quality, output, picture_, exif_);
    if (result == 0) {
        host_.CopyNotesRecord(resolved, output);
        report_.Saved.push_back(output);
    } else {
        // Result 1 is an encoder failure and gets the resources text. Other non-zero results get
        // the text about a full or read-only disk.
        const std::string reason =
            result == 1
                ? "More than likely you are running low on resources on large images. This can be solved by "
                  "re-booting or closing out all programs you are not using and then rotating again.\r\rIf "
                  "this "
                  "does not help, please note that Win NT,2000,XP do NOT have a resource limitation based on "
                  "image sizes!"
                : "More than likely you are trying to save to a disk that is LOW on disk space OR are "
                  "updating on "
                  "a READ-ONLY Drive like a CD-ROM drive.\r\rYou can only do this operation on a read-write "
                  "drive.";
        host_.Ask({"ERROR...",
                   "There was an error in saving the batch edited version of the file.",
                   output + "\r\r" + reason,
                   TBatchAskType::Error,
                   {"-&Ok"}});
    }
    host_.SetProgressText(before);
}

// The companion names are the output's whole name plus ".wav" or ".txt", for example
// a.jpg_Adjusted.JPG.wav. Both copies share one answer, so a To-All given for the voice note also
// covers the comment.
void BatchRun::CopyCompanionFiles(const std::string& resolved, const std::string& output) {
    const TBatchCompanions companions = host_.Companions(resolved);
    const std::string message = "You are about to overwrite a VOICE and/or COMMENT file.";
    if (!companions.Voice.empty())
        host_.CopyCompanion(companions.Voice, output + ".wav", message, companionAnswer_);
    if (!companions.Comment.empty())
        host_.CopyCompanion(companions.Comment, output + ".txt", message, companionAnswer_);
}

void BatchRun::ShowEndMessages() {
    // Done before the early return, so the caller gets the list even when no message is shown.
    report_.Problems.assign(problems_.begin(), problems_.end());
    const auto& c = report_.Counters;
    const std::size_t notDone = report_.NotDone.size();
    if (c[0] == 0 && c[1] == 0 && c[2] == 0 && notDone == 0) return;
    std::string shortText, longText;
    const auto count = [](int n) { return "There were " + std::to_string(n); };
    if (c[0] > 0) {
        shortText += count(c[0]) + " file(s) that had overflowed text boxes.\r";
        longText +=
            count(c[0]) +
            " file(s) that had text that couldn't all fit inside the text boxes.\r\rThese batch adjusted "
            "images have a RED BAR in each text box that couldn't fit the text inside of it.\r\r";
    }
    if (c[1] > 0) {
        shortText += count(c[1]) + " file(s) that had images thinned or fattened by more than 10%.\r";
        longText +=
            count(c[1]) + " file(s) that had image overlays that changed aspect ratio by more than 10%.\r\r";
    }
    if (c[2] > 0) {
        shortText += count(c[2]) + " file(s) that had images CUT SHORT (clipped).\r";
        longText += count(c[2]) +
                    " file(s) that had image overlays CUT SHORT (clipped) because the entire image couldn't "
                    "fit.\r\r";
    }
    if (notDone > 0) {
        shortText += count(static_cast<int>(notDone)) + " file(s) that were NOT processed.\r";
        longText += count(static_cast<int>(notDone)) +
                    " file(s) that were NOT processed (they could not be found or loaded, or an adjustment "
                    "failed); nothing was saved for them:\r";
        // With 23 files not done, the first 20 are named and the next line says "... and 3 more."
        for (std::size_t i = 0; i < std::min(notDone, kNotDoneListed); ++i)
            longText += report_.NotDone[i] + "\r";
        if (notDone > kNotDoneListed)
            longText += "... and " + std::to_string(notDone - kNotDoneListed) + " more.\r";
        longText += "\r";
    }
    TBatchQuestion question{"Batch file warnings...", shortText, longText, TBatchAskType::Warning, {}};
    const bool withList = !report_.Problems.empty();
    if (withList)
        question.Buttons.push_back(
            "+&View list of problem files.|Open a window that shows all of the files that had problems.");
    question.Buttons.push_back("-&Done|Continue with program");
    // Without a problem list Done is the first button and also answers 1, so the number alone does
    // not mean that the list was asked for.
    if (host_.Ask(question) == 1 && withList) host_.ShowProblemFiles(report_.Problems);
}

}  // namespace

// Nothing is put between folder and name, so the folder has to end with its separator. The source
// extension stays in the name, which keeps a.jpg and a.png apart: a.jpg_Adjusted.JPG and
// a.png_Adjusted.JPG.
std::string BatchOutputName(const TBatchOptions& options, const std::string& listed) {
    return options.Folder + ExtractFileName(listed) + options.AppendText + options.Extension;
}

const char* BatchStepLabel(TBatchStep step) {
    switch (step) {
        case TBatchStep::bsColor:
            return "Color Adjusting:";
        case TBatchStep::bsRotation:
            return "Angle Adjusting:";
        case TBatchStep::bsSharpen:
            return "Sharpen Adjusting:";
        case TBatchStep::bsResize:
            return "Size Adjusting:";
        case TBatchStep::bsOverlays:
            return "Overlay Adjusting:";
        case TBatchStep::bsEffects:
            return "3D/Shear/Fish-Eye Adjusting:";
        case TBatchStep::bsNone:
            break;
    }
    return "";
}

// Handed to the options window as its check before continuing. One existing output among the files
// is enough to ask. Cancel and Help both give false, so the user stays with the settings.
bool CheckBatchTargets(TBatchHost& host, const TBatchOptions& options) {
    const bool anyExists = std::any_of(options.Files.begin(), options.Files.end(), [&](const std::string& f) {
        return host.FileExists(BatchOutputName(options, f));
    });
    if (!anyExists) return true;
    const int answer = host.Ask(
        {"BATCH FILES ALREADY EXIST...",
         "It appears that STEP 4's text (used to append to filenames during the batch process) will produce "
         "filenaames that ALREADY EXIST.",
         "You can continue with the current settings. Or you can CANCEL AND CHANGE STEP 4's APPEND "
         "TEXT.\r\rPlease "
         "select option:",
         TBatchAskType::Warning,
         {"+Continue|Continue with current settings",
          "-Cancel|Don't continue, stay on the settings screen and change the append text", "Help"}});
    if (answer == 3) host.ShowHelp("batch");
    return answer == 1;
}

TBatchReport RunBatchAdjust(TBatchHost& host,
                            const std::function<std::unique_ptr<TBatchEditors>()>& editors) {
    TBatchReport report;
    host.StopSlideShow();
    host.PlaySound("Sound1");
    host.BeginDatabaseUse();
    host.SaveBusyState();
    // Undoes the two steps above in reverse order, for the exits before the progress window
    // exists. The normal end has its own sequence, with the reload in between.
    const auto leave = [&host] {
        host.RestoreBusyState();
        host.EndDatabaseUse();
    };

    const TBatchSelection selection = host.AskFiles("Batch Adjust");
    if (!selection.Proceed || selection.Files.empty()) {
        leave();
        return report;
    }
    TBatchOptions options;
    const std::string currentFile = host.CurrentFile();
    const auto mayContinue = [&host](const TBatchOptions& o) { return CheckBatchTargets(host, o); };
    // Falls back to the current folder when no file is shown. That folder ends with "/", so
    // ExtractFilePath gives it back whole.
    if (!host.AskOptions(ExtractFilePath(currentFile.empty() ? host.CurrentFolder() : currentFile),
                         selection.Files, mayContinue, options)) {
        leave();
        return report;
    }
    std::unique_ptr<TBatchEditors> runEditors = editors ? editors() : nullptr;
    if (!runEditors) {
        leave();
        return report;
    }

    report.Ran = true;
    host.StopSlideShow();
    host.CreateProgress();
    host.ShowStartingCursor();
    BatchRun run(host, *runEditors, options, report);
    // A copy, since the order may change below. It has at least one entry, because an empty
    // selection returned earlier, so front() and the division by its size hold.
    std::vector<std::string> files = options.Files.empty() ? selection.Files : options.Files;
    try {
        if (selection.CurrentOnly) {
            const std::string resolved = host.Resolve(files.front());
            if (host.Companions(resolved).Any()) run.CopyCompanions = AskCopyCompanions(host);
            run.ProcessFile(files.front(), resolved);
        } else {
            host.EnterBusyState();
            for (const std::string& f : files)
                if (host.Companions(host.Resolve(f)).Any()) {
                    run.CopyCompanions = AskCopyCompanions(host);
                    break;
                }
            const auto current = std::find(files.begin(), files.end(), currentFile);
            // Moves the shown file to the front and keeps the order of the others: a, b, c with c
            // shown becomes c, a, b. The first file is the one the editors open on.
            if (current != files.end()) std::rotate(files.begin(), current, current + 1);
            const int checked = static_cast<int>(files.size());
            int processed = 0;
            for (const std::string& f : files) {
                host.PumpMessages();
                host.RepaintMain();
                // Looked at between files, so a file already begun is finished before the run
                // stops.
                if (host.StopPressed()) {
                    host.Inform("Batch edits operation has been stopped!");
                    report.Stopped = true;
                    break;
                }
                const std::string resolved = host.Resolve(f);
                // Integer percent that counts the current file as done: three files give 33, 66
                // and 100. The text below counts the other way, 3, 2, 1, and skipped files count
                // in both.
                host.SetProgress((processed + 1) * 100 / checked);
                host.SetProgressText("Processing:[" + std::to_string(checked - processed) + "]  " +
                                     ExtractFileName(resolved));
                ++processed;
                if (!run.ProcessFile(f, resolved)) break;
            }
        }
    } catch (const std::exception&) {
        // A failure outside the steps ends the run; what was written stays.
        host.ShowImageTooLargeError();
    }
    // This closing sequence is reached after a full walk, a stop, a cancel and a caught exception
    // alike. The database use taken at the start is given back last, after the reload and the
    // messages.
    host.RestoreCursor();
    host.RestoreBusyState();
    host.ReloadAndReselect();
    run.ShowEndMessages();
    host.ProcessListViewMessages();
    host.CloseProgress();
    host.EndDatabaseUse();
    return report;
}

}  // namespace mainwindow
