// main_form_close.cpp — closing the main window: refused while the start-up runs or a file is
// shown (turned into a stop request), the question about an edited picture, the database backup
// reminder, the temporary copies of drops, the scans left in the temporary folder, the [General]
// settings, and the clean-up of the accepted close with the pasted and snapped pictures.
#include "browser/thumbs/thumbnail_front_end.h"
#include "core/files/file_operations.h"
#include "core/files/folder_commands.h"
#include "core/settings/program_key.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "database/hold_ui/on_hold_window.h"
#include "database/tools/backup_sets.h"
#include "database/tools_ui/database_commands.h"
#include "mainwindow/model/backup_reminder.h"
#include "mainwindow/model/close_rules.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/forms/extctrls.h"

namespace mainwindow {

namespace {

// "Temp Dropped-files...": 1 "Exit now", 2 "Don't exit".
int AskDroppedFilesDone() {
    return core::ShowMultiAsk(
        "Temp Dropped-files...",
        "Since you have dropped files using ShortCuts or JPGConvert, please make sure that the DROP is "
        "completed before you exit this program.",
        "Otherwise the temp files used by the reduced images will be deleted and therefore unavailable for "
        "the drop to complete.\r\rFor example: If you had DROPPED onto an email program attachment, then "
        "please make sure that the email has started to send. Otherwise, if you exit K7 - Tolvaro and THEN "
        "click send in your email program, you will find that it can't send the email because some of the "
        "files(K7 - Tolvaro temp files) needed for the email will be gone :)\r\rChoose your option:",
        core::mtInformation, 2, "+&Exit now|All dropped files have been completed",
        "-&Don't exit|Stay in the K7 - Tolvaro program.");
}

// "Remove unused temp files...": the pictures pasted or snapped into the kept temporary folder.
void AskDeletePasteTempFiles(const std::string& folder) {
    const int answer = core::ShowMultiAsk(
        "Remove unused temp files...",
        "Please select if you want to remove the temp files K7 - Tolvaro has created.",
        "You have used the \"PASTE Image From ClipBoard\" or \"Screen Snap Shot\" menu option. There "
        "could be some temp files in your TEMP folder  that need be deleted in order to keep your system "
        "clean of un-needed files.",
        core::mtInformation, 2, "+&Delete Temp PASTE/SnapShot Files", "-&Leave Temp PASTE/SnapShot Files");
    if (answer != 1) return;
    core::DeleteFilesByMask(folder + "~QXpaste_*.*");
    core::DeleteFilesByMask(folder + "~QXscreen_*.*");
}

// "SCANNED Images...": offered when scans were saved in the temporary folder.
void AskDeleteTempScans() {
    const FileToolWindowSlots& tools = FileToolWindows();
    const int scans = tools.TempScans ? tools.TempScans() : 0;
    if (scans < 1) return;
    const int answer = core::ShowMultiAsk(
        "SCANNED Images...",
        "You have scanned some images with your scanner and there \"could\" be " + std::to_string(scans) +
            " files in your TEMP folder that may need to be deleted!",
        "", core::mtConfirmation, 2, "+&Delete Temp Scans", "-&Leave Temp Scans");
    if (answer == 1 && tools.DeleteTempScans) tools.DeleteTempScans();
}

}  // namespace

std::string TFZarnell1::SettingsFolder() const {
    return start_.settingsFolder.empty() ? os::SettingsFolder() : start_.settingsFolder;
}

void TFZarnell1::Exit1Click() {
    Viewer.StopRequested = true;
    Close();
}

void TFZarnell1::CloseWithoutQuestions(bool evenWhileBusy) {
    if (CloseDone) return;
    EndingWithoutQuestions = true;
    EndingWhileBusy = EndingWhileBusy || evenWhileBusy;
    Viewer.StopRequested = true;
    Close();
}

void TFZarnell1::WriteBackSettings() {
    // The [General] record.
    const ClosingWindowRecord window = WindowRecordForClose(WindowState() == wsMaximized, Width(), Height());
    Settings.WindowStyle = window.windowStyle;
    Settings.WindowWidth = window.width;
    Settings.WindowHeight = window.height;
    const T3& o = ProgramOptions();
    Settings.ThumbNailCheckBoxes = o.ThumbnailCheckBoxes;
    Settings.ProgramSounds = o.ProgramSounds;
    Settings.AutoSlide = o.AutoThumbnailSliding;
    Settings.Background = o.Background;
    if (Settings.CacheDrive.size() > core::kCacheDriveMaxLength)
        Settings.CacheDrive.resize(core::kCacheDriveMaxLength);
    core::SaveGeneralSettings(SettingsFolder(), Settings);
}

void TFZarnell1::WriteBackForSessionEnd() {
    if (CloseDone) return;
    WriteBackSettings();
    SaveRecentLists();
    if (auto* cache = browser::MainThumbnailCache()) cache->Checkpoint();
}

void TFZarnell1::FormCloseQuery(bool& canClose) {
    CloseRefused = false;
    if (EndingWithoutQuestions) {
        // Nobody to ask: closing while the start-up or a show still runs waits for them unless
        // the message loop is ending; the questions below are left out.
        if (!EndingWhileBusy && CloseRefusedNow(Startup.StartupInProgress, Viewer.ShowBusy)) {
            canClose = false;
            CloseRefused = true;
            if (FZarnell2) FZarnell2->Stop();
            PostMessage(this, msg::DeferredMessage, 0, WM_CLOSE);
            return;
        }
        WriteBackSettings();
        SetWindowState(wsMinimized);
        canClose = true;
        return;
    }
    // 1. Not while starting or showing a file: the show stops, and a running show of a file
    //    closes the window when it ends.
    if (CloseRefusedNow(Startup.StartupInProgress, Viewer.ShowBusy)) {
        canClose = false;
        CloseRefused = true;
        Viewer.StopRequested = true;
        if (FZarnell2) FZarnell2->Stop();
        PostMessage(this, msg::DeferredMessage, 0, WM_CLOSE);
        return;
    }
    // 2. An edited picture whose save did not happen keeps the window open with it.
    if (!AskSaveEditedImage()) {
        canClose = false;
        CloseRefused = true;
        return;
    }
    // 3.
    AskDatabaseBackup();
    // 4. Without a home folder: whether the current folder becomes it.
    if (std::string home; !core::ReadHomeFolder(home)) AskHomeFolder(true);
    // 5. The temporary copies of drops go with the window: a drop still reading them must end first.
    if (!DragTemps.Files().empty() && AskDroppedFilesDone() != 1) {
        canClose = false;
        CloseRefused = true;
        return;
    }
    // 6. The photos on hold are forgotten with their window: it may keep the program open.
    if (database::FZarnellOnHold) {
        bool holdMayClose = true;
        database::FZarnellOnHold->FormCloseQuery(holdMayClose);
        if (!holdMayClose) {
            canClose = false;
            CloseRefused = true;
            return;
        }
    }
    // 7. Scans kept in the temporary folder.
    AskDeleteTempScans();
    // 8. The [General] record.
    WriteBackSettings();
    // 9.
    SetWindowState(wsMinimized);
    canClose = true;
}

bool TFZarnell1::AskSaveEditedImage() {
    if (!EditKinds.IsEdited()) return true;
    std::string edits;
    EditKinds.DescribeEdits(edits);
    const int answer = core::ShowMultiAsk(
        "Image has been edited...", "The image has been edited.\r\rDo you wish to SAVE the image first?",
        edits +
            "You will lose your changes if you don't save the edited image now.\r\rDo you wish to SAVE the "
            "image now?",
        core::mtConfirmation, 2, "+&Yes", "-&No");
    if (answer != 1) return true;
    // Yes, and the save was cancelled or failed: dropping the picture now would lose the edits.
    return SaveEditedImage && SaveEditedImage();
}

void TFZarnell1::AskDatabaseBackup() {
    const TDateTime now = Now();
    const std::optional<int> days = BackupReminderDue(core::ReadDatabaseBackupDate(), now, SecondCopy);
    if (!days) return;
    const database::TNotesBackupSetInfo set1 = database::GetNotesBackupSetInfo(core::DatabasePath, 1);
    const BackupSetFacts facts{set1.present, set1.date, set1.records, set1.size};
    const int answer = core::ShowMultiAsk(
        "DATABASE BACKUP...", BackupReminderShortText(*days, database::CountNotesRecords(), facts),
        BackupReminderLongText(), core::mtWarning, 4, "+&BACKUP|Backup database now",
        "&Do not backup|Don't backup database at this time",
        "&Remind me in a week|Don't show this message until next week",
        "-&Cancel|Don't backup database at this time");
    switch (static_cast<BackupReminderAnswer>(answer)) {
        case BackupReminderAnswer::BackupNow:
            // A failed backup stores no date: the reminder comes back at the next close.
            if (database::BackupNotesDatabase(true)) core::WriteDatabaseBackupDate(Date());
            break;
        case BackupReminderAnswer::RemindInAWeek:
            core::WriteDatabaseBackupDate(RemindInAWeekDate(now));
            break;
        default:
            break;
    }
}

void TFZarnell1::FormClose(TCloseAction&) {
    // 1. This run's RAW development settings go (they live in the run's own folder, so another
    //    running copy keeps its own).
    RawSettingsRemoved = core::DeleteRawSettingsFile(core::RawSettingsFolder());
    // 2. Pictures pasted or snapped into the kept temporary folder outlive the run unless removed.
    if (PastedInTempFolder && !EndingWithoutQuestions) AskDeletePasteTempFiles(PasteTempFolder());
    // 3. The recent lists and the thumbnail cache are saved (by whichever copy holds the cache:
    //    a second copy that took over from an ended first copy holds it too); the temporary
    //    files of drops go.
    SaveRecentLists();
    DeleteDragTemps();
    core::DeleteDragTempFiles();
    if (browser::IsThumbnailCacheOpen()) browser::SaveThumbnailCache(EndingWithoutQuestions, true);
    CloseDone = true;
    // 5.
    Timer1->SetEnabled(false);
}

}  // namespace mainwindow
