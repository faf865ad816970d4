// main_form_batch.cpp — "Batch Image Adjustments": the batch run of mainwindow/batch over the main
// window: its files list and current file, the slide-show stop, the busy state, the progress
// window, the picture cache and save, the companions, the notes records and the questions. The
// options window comes from the file tools and the editors from the editing subsystem; until
// both are there the command stays disabled.
#include <memory>

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "core/desktop/display_metrics.h"
#include "core/files/companions.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/files/operation_preparation.h"
#include "core/pictures/picture_display.h"
#include "core/pictures/picture_save.h"
#include "core/services/file_kinds.h"
#include "core/ui/check_list_box.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "database/hold_ui/attention_windows.h"
#include "mainwindow/batch/batch_run.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"

namespace mainwindow {

namespace {

// Answers the batch run's requests out of the main window: which files to take, which questions to
// show, how to load, save and copy, and how far the progress window has got. RunBatchAdjust drives
// it and this class holds only what must survive between calls: the saved busy state, the cursor
// to put back and the progress window. Saving has to come before restoring for the first two, and
// CreateProgress before the progress calls have an effect. Database and picture work goes through
// hooks that may be unset, so those calls then do nothing or report failure.
class MainWindowBatchHost final : public TBatchHost {
public:
    explicit MainWindowBatchHost(TFZarnell1& form) : form_(form) {}

    void StopSlideShow() override {
        form_.StopButtonBar();
        form_.PauseShow();
    }
    void PlaySound(const std::string& name) override { form_.PlayProgramSound(name); }
    std::string CurrentFolder() const override { return form_.Startup.CurrentFolder; }
    std::string CurrentFile() const override { return form_.Viewer.CurrentFile; }
    // Turns the answer into full paths. With CurrentOnly just the line at itemIndex is taken, so
    // an itemIndex of 2 yields the third name alone, and -1 yields an empty list although Proceed
    // is true. The folder is joined to the name as it stands and must already end with its
    // separator.
    TBatchSelection AskFiles(const std::string& verb) override {
        TBatchSelection selection;
        int itemIndex = -1, lastChecked = -1;
        std::vector<bool> checked;
        core::AskCurrentOrCheckedFiles(form_.LBFileNames, itemIndex, lastChecked, verb, selection.Proceed,
                                       checked, core::kAskFileOperation, selection.CurrentOnly);
        if (!selection.Proceed) return selection;
        const TStrings& lines = form_.LBFileNames->Items();
        for (int i = 0; i < lines.Count(); ++i) {
            // The size test keeps the index inside checked: a line beyond its end counts as not
            // checked.
            const bool wanted = selection.CurrentOnly ? i == itemIndex
                                                      : static_cast<std::size_t>(i) < checked.size() &&
                                                            checked[static_cast<std::size_t>(i)];
            if (wanted) selection.Files.push_back(form_.Startup.CurrentFolder + lines[i]);
        }
        return selection;
    }
    bool AskOptions(const std::string& folder, const std::vector<std::string>& files,
                    const std::function<bool(const filetools::TBatchOptions&)>& mayContinue,
                    filetools::TBatchOptions& options) override {
        // An empty slot gives false, the same result as a refused options window, and leaves
        // options untouched.
        const auto& ask = FileToolWindows().AskBatchOptions;
        return ask && ask(folder, files, mayContinue, options);
    }
    // The busy_ record filled here is the one RestoreBusyState reads, so this call has to come
    // first.
    void SaveBusyState() override { form_.SaveWindowBusyState(form_, busy_); }
    void EnterBusyState() override { core::SetBusyState(form_, busy_, false); }
    void RestoreBusyState() override { core::RestoreBusyState(form_, busy_); }
    // Call it once per RestoreCursor: a second call in between would store crAppStart as the
    // cursor to go back to.
    void ShowStartingCursor() override {
        cursor_ = Screen->Cursor();
        Screen->SetCursor(crAppStart);
    }
    void RestoreCursor() override { Screen->SetCursor(cursor_); }
    void PumpMessages() override { Application->ProcessMessages(); }
    void RepaintMain() override { form_.Repaint(); }
    // The name and its index are both taken before the reload, so the index refers to the old
    // list. It is -1 when there is no list or the name is not in it.
    void ReloadAndReselect() override {
        const std::string shown = ExtractFileName(form_.Viewer.CurrentFile);
        const int at = form_.LBFileNames ? form_.LBFileNames->Items().IndexOf(shown) : -1;
        form_.ReloadAndReselect(at, shown);
    }
    void ProcessListViewMessages() override { core::ProcessListViewMessages(); }
    void BeginDatabaseUse() override {
        if (core::PhotoDatabaseHooks.OpenNotesDatabase) core::PhotoDatabaseHooks.OpenNotesDatabase();
    }
    void EndDatabaseUse() override {
        if (core::PhotoDatabaseHooks.ReleaseNotesDatabase) core::PhotoDatabaseHooks.ReleaseNotesDatabase();
    }

    // AfterConstruction runs as a separate step once the constructor has finished. The window
    // belongs to progress_ and goes with CloseProgress or, at the latest, with this host.
    void CreateProgress() override {
        progress_ = std::make_unique<core::TFZarnellCancel>(&form_);
        progress_->AfterConstruction();
    }
    void ShowProgress(const std::string& caption, const std::string& buttonCaption) override {
        if (progress_) progress_->ShowProgressWindow(caption, buttonCaption, &form_);
    }
    void SetProgress(int percent) override {
        if (progress_) progress_->SetProgress(percent, 100);
    }
    // Reads back panel 0, the one SetProgressText writes. The count is tested first because
    // Items(0) needs a panel to exist.
    std::string ProgressText() const override {
        if (!progress_ || progress_->StatusBar1->Panels().Count() == 0) return {};
        return progress_->StatusBar1->Panels().Items(0)->Text();
    }
    void SetProgressText(const std::string& text) override {
        if (progress_) progress_->SetPanelText(0, text);
    }
    void ProcessProgressMessages() override {
        if (progress_) progress_->ProcessOwnMessages();
    }
    // Gives false when there is no window, so a stop has to be read before CloseProgress discards
    // it.
    bool StopPressed() const override { return progress_ && progress_->Cancelled; }
    void CloseProgress() override {
        if (progress_) progress_->Close();
        progress_.reset();
    }

    // Works on a copy because ResolveIfShortcut writes its result into its argument, while path is
    // const.
    std::string Resolve(const std::string& path) override {
        std::string resolved = path;
        core::ResolveIfShortcut(resolved, core::kResolveReadOnly);
        return resolved;
    }
    bool IsStillPicture(const std::string& path) override { return core::IsStillPictureFile(path); }
    bool FileExists(const std::string& path) override { return core::FileExists(path); }
    // The companions come back as bare names and get the folder of path: for "/a/b.jpg" a voice
    // name "b.wav" becomes "/a/b.wav". A missing one stays empty, since the folder alone would
    // look like a path.
    TBatchCompanions Companions(const std::string& path) override {
        std::string fileName, voiceName, text, commentName;
        bool any = false, voiceNamedAfterFile = false;
        core::DescribeFileCompanions(path, fileName, voiceName, text, any, voiceNamedAfterFile, commentName);
        const std::string folder = ExtractFilePath(path);
        return {voiceName.empty() ? "" : folder + voiceName, commentName.empty() ? "" : folder + commentName};
    }
    void CopyCompanion(const std::string& source, const std::string& dest, const std::string& message,
                       int& answer) override {
        // No To All leaves an existing companion alone; Yes To All replaces it without a question.
        if (answer == core::kAnswerNoToAll && core::FileExists(dest)) return;
        // Reached under No To All as well when dest does not exist yet. answer is passed on by
        // reference, so the caller must hand in the same variable for each file if a To All reply
        // is to keep its effect.
        core::CopyFileWithOverwritePrompt(source, dest, 0, message, answer, true,
                                          answer != core::kAnswerYesToAll);
    }
    // True means a complete picture with a width and height above zero. On false, picture and exif
    // may already have been written to and must not be used.
    bool LoadPicture(const std::string& path, bool withExif, TPicture& picture,
                     formats::TExifBlock& exif) override {
        auto& h = core::PictureDisplayHooks;
        if (!h.GetPicture) return false;
        try {
            core::TCacheLoadOptions options;
            if (h.DefaultOptions) h.DefaultOptions(options);
            // The fields are filled by position, with withExif as the seventh of eight; a change
            // in the order of TCacheRequest would silently shift the flags.
            const core::TCacheRequest request{path, 0, 0, false, false, true, withExif, false};
            bool aborted = false, isRaw = false;
            TSize size;
            // The order matters: aborted and the picture size mean something only after GetPicture
            // has returned, and && evaluates from left to right.
            return h.GetPicture(request, options, picture, exif, aborted, size, isRaw) && !aborted &&
                   picture.Width() > 0 && picture.Height() > 0;
        } catch (const std::exception&) {
            return false;  // the caller tells the user and skips the file
        }
    }
    int SavePicture(int quality, const std::string& path, TPicture& picture,
                    const formats::TExifBlock& exif) override {
        return core::SavePictureFile(quality, 0, path, picture, exif);
    }
    void CopyNotesRecord(const std::string& source, const std::string& dest) override {
        if (core::PhotoDatabaseHooks.CopyNotesRecord) core::PhotoDatabaseHooks.CopyNotesRecord(source, dest);
    }

    int Ask(const TBatchQuestion& q) override {
        return core::ShowMultiAsk({.caption = q.Caption,
                                   .shortText = q.ShortText,
                                   .longText = q.LongText,
                                   .type = static_cast<std::uint8_t>(q.Type),
                                   .buttons = q.Buttons});
    }
    int AskYesNo(bool withAll, const std::string& caption, const std::string& shortText,
                 const std::string& longText, TBatchAskType type) override {
        return core::AskYesNo(withAll, caption, shortText, longText, static_cast<std::uint8_t>(type));
    }
    int AskYesOrNoToAll(const std::string& text) override {
        return core::AskMessageDlg(text, core::mtError, core::mbYes | core::mbNoToAll);
    }
    void Inform(const std::string& text) override {
        core::AskMessageDlg(text, core::mtInformation, core::mbOK);
    }
    void ShowImageTooLargeError() override { core::ShowImageTooLargeError(); }
    void ShowHelp(const std::string& key) override { controls::OpenHelpTips(true, false, key); }
    // Show does not wait, so the window outlives this call and the host, which therefore keeps no
    // pointer to it. The names are handed over before it appears.
    void ShowProblemFiles(const std::vector<std::string>& files) override {
        auto* window =
            Application->CreateForm<database::TFZarnellDatabaseHold>();  // frees itself when closed
        window->AddRecordNames(false, files);
        window->SetGenericMode("BATCH: Problem records...");
        window->Show();
    }

private:
    // Held by reference: the form must outlive the host.
    TFZarnell1& form_;
    core::TBusyState busy_;
    TCursor cursor_ = crDefault;
    // Null before CreateProgress and after CloseProgress; the other progress methods test for
    // that.
    std::unique_ptr<core::TFZarnellCancel> progress_;
};

}  // namespace

// The slots are tested only at this moment, so both must be filled before the call; otherwise
// Batch stays unregistered until it is called again.
void TFZarnell1::RegisterBatchCommands() {
    if (!FileToolWindows().AskBatchOptions || !EditingTools().StartBatchEditors) return;
    Commands.Register({{Command::Batch, [this] { SBBatchAdjustClick(); }}});
}

// The host lives on the stack for one run, so RunBatchAdjust must not keep a reference to it. Its
// destructor also discards a progress window that is still there.
void TFZarnell1::SBBatchAdjustClick() {
    MainWindowBatchHost host(*this);
    RunBatchAdjust(host, EditingTools().StartBatchEditors);
}

}  // namespace mainwindow
