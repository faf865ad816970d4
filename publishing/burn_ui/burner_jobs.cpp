// burner_jobs.cpp — the burner window's flows: waiting for a disc, the burn job with its
// questions, the burn's end with the verify and further copies, the verify and the erase.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "core/base/text_helpers.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_controls.h"
#include "platform/os/mounts.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/burn/burned_file_compare.h"
#include "publishing/burn/disc_reader.h"
#include "publishing/burn/xp_burn.h"
#include "publishing/burn_ui/burner_window.h"
#include "publishing/disc_ui/long_name_dialog.h"

namespace publishing {

namespace {

constexpr const char* kTwoCR = "\r\r";
constexpr const char* kInsertBlank = "Please insert a blank disk into the CD drive now and then click OK";

// The number is padded to eight characters with three decimals, so 1536 KB gives "   1.500MB".
std::string Megabytes(double kb) {
    char text[64];
    std::snprintf(text, sizeof text, "%8.3fMB", kb / 1024.0);
    return text;
}

// Restores the screen's cursor when the work ends, however it ends.
struct CursorScope {
    // This is initialized before the constructor's body sets the hourglass, so it holds the cursor
    // from before.
    TCursor saved = Screen->Cursor();
    CursorScope() { Screen->SetCursor(crHourGlass); }
    ~CursorScope() { Screen->SetCursor(saved); }
};

}  // namespace

// Asks the recorder anew on each call, so two calls in a row can differ when the disc is changed.
// Without a burner, or when the question fails, the answer is a default TMediaInfo.
TMediaInfo TFCDBurn::Media() {
    TMediaInfo info;
    try {
        if (burner_) burner_->ActiveRecorder().GetMediaInfo(info);
    } catch (const std::exception&) {
        // Drops whatever was filled in before the failure.
        info = TMediaInfo{};
    }
    return info;
}

bool TFCDBurn::MediaPresent() {
    const TMediaInfo info = Media();
    return info.Status == S_OK && info.MediaPresent;
}

// Closes the tray when no disc is seen, then asks every 250 ms until one appears or MediaWaitMs
// has passed. The settling time is spent in both cases. The flows here ignore the result and ask
// Media() again afterwards.
bool TFCDBurn::WaitForMedia() {
    TRecorder* r = ActiveRecorder();
    if (r && !MediaPresent()) LoadMedia(r->Path);
    // The steady clock does not jump when the system time is set, so the limit holds.
    const auto start = std::chrono::steady_clock::now();
    bool present = MediaPresent();
    while (!present && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(MediaWaitMs)) {
        core::DelayWithMessages(250);
        present = MediaPresent();
    }
    core::DelayWithMessages(SettleMs);
    // A mounted disc is looked at once, so the desktop has read it before the recorder is opened.
    if (r && !r->Drive.empty() && r->Drive.back() == '/') {
        // With an error code the iterator reports an unreadable folder there instead of throwing.
        std::error_code ec;
        std::filesystem::directory_iterator look(r->Drive, ec);
    }
    core::DelayWithMessages(SettleMs);
    return present;
}

// Settles the disc, the free space and the names before anything is written. Each question can end
// the job, and only after the last one does StartBurn get the list.
void TFCDBurn::BeginBurnJob() {
    // Without a recorder the job can still go to an image file; cancelling that choice ends it.
    if (!ActiveRecorder() && !ChooseImageFileDrive()) return;
    // Counts the tries of this job. StartBurn raises it, and BurnComplete compares it before
    // trying again.
    BurnStarts = 0;
    std::int64_t freeKB = 0;
    for (;;) {
        WaitForMedia();
        // Measured anew in each round, so after a change of discs the value belongs to the last
        // disc seen.
        freeKB = Media().FreeBytes / 1024;
        if (Media().Blank) break;
        // A missing disc also ends the loop, without the question about old files. StartBurn still
        // checks that the disc is writable.
        if (!Media().MediaPresent) break;
        const int answer = core::ShowMultiAsk(
            "CD/DVD is NOT Blank...",
            "The CD in the burning drive (" + DriveText() + ") has files on it." + kTwoCR +
                "HINT: You can ERASE a CD-RW by canceling the burn and then clicking on the ERASE BUTTON.",
            std::string(
                " If you continue to burn, your disk will contain the old files + the newly burned files.") +
                kTwoCR +
                "This is not an error, but usually you will want to burn to a blank CD. You can \"Add "
                "Files\" to "
                "your current CD, or you can replace the disk with a blank one, or you can cancel the burn." +
                kTwoCR + "What do you want to do?",
            core::mtWarning, 3, "Add files to CD/DVD", "Insert Blank CD", "Cancel Burn");
        if (answer == 1) break;
        // Answer 1 keeps the disc and 2 asks for another; anything else, such as closing the
        // question, ends the job.
        if (answer != 2) return;
        // A failed eject is shown but does not end the job, since the disc can still be changed by
        // hand.
        try {
            EjectClick();
        } catch (const std::exception& e) {
            core::AskMessageDlg(e.what(), core::mtError, core::mbOK);
        }
        core::AskMessageDlg("Insert BLANK CD and press OK", core::mtInformation, core::mbOK);
        CloseTrayClick();
    }
    bool yes = true;
    WaitForMedia();
    // NeededKB already holds the 800 KB that SetSourceSummary adds, so 10000 KB of files ask for
    // 10800. Exactly enough space passes without a question.
    if (freeKB < NeededKB) {
        yes = core::AskYesNo(
                  false, "Not enough CD/DVD disk space...",
                  std::string("The CD/DVD you are burning does not have enough free space available.") +
                      kTwoCR + "Do you wish to continue with the burn?",
                  "You need " + Megabytes(static_cast<double>(NeededKB)) + " and you only have " +
                      Megabytes(static_cast<double>(freeKB)) + " available on the CD/DVD." + kTwoCR +
                      "If you continue with burning and there is not enough free space on the CD/DVD, "
                      "then the burn process will fail. Once it fails, the CD/DVD will not be ruined, "
                      "you will be able to use it for another burn process." +
                      kTwoCR + "Do you wish to continue with burn?",
                  core::mtWarning) == mrYes;
    }
    if (!yes) return;
    WaitForMedia();
    // The name checks work on files_ itself, so they come before StartBurn hands the paths to the
    // burner. The lists are filled again afterwards to show the same rows as files_.
    CheckFileNames(files_, AskLongName, NameDecisions, AllFiles);
    CheckFolderNames(files_, AskLongName, NameDecisions);
    RefillListBoxes();
    StartBurn(false);
}

// With NextCopy the burner keeps its files and the copy counters go on. Without it, both the file
// list and the counters start over from the window's settings.
void TFCDBurn::StartBurn(bool NextCopy) {
    Finished = false;
    ++BurnStarts;
    SetControls(TBurnWork::Burn, false);
    // The controls go back to idle before the message, so the window is usable again once it is
    // answered.
    if (!Media().Writable) {
        SetControls(TBurnWork::Burn, true);
        core::ShowMultiAsk("CD not writable...", "CD/DVD is not writable.", "", core::mtWarning, 1, "-&Ok");
        return;
    }
    // Withdraws a cancel that CancelClick may have left on the burner from earlier work.
    burner_->SetCancel(false);
    if (!NextCopy) {
        CopiesTotal = CopiesLeft = SECopies->Value();
        burner_->ClearFiles();
    }
    try {
        SetStatus("Starting the CD burn process...");
        if (!NextCopy) {
            const int count = files_.Count();
            // The source and its disc path share one index, so the vectors must stay equally long.
            for (int i = 0; i < count; ++i) {
                burner_->AddFile(files_.sources[static_cast<std::size_t>(i)],
                                 files_.discPaths[static_cast<std::size_t>(i)]);
                // With four files the bar shows 0, 25, 50 and 75. An empty list does not enter the
                // loop, so there is no division by zero.
                PB->SetPosition(i * 100 / count);
            }
        }
        ActiveRecorder()->SetVolumeName(VolumeName);
        burner_->Burn(xbSimulate->Checked(), false);
        // The cursor is saved only when no hourglass is up yet; otherwise the hourglass itself
        // would be saved and later restored.
        if (!hourglass_) {
            cursorBeforeBurn_ = Screen->Cursor();
            Screen->SetCursor(crHourGlass);
            hourglass_ = true;
        }
    } catch (const std::exception&) {
        // An exception ends like a failed burn. If the burner holds no error code,
        // IMAPI_E_FILESYSTEM stands in, because S_OK would be taken for a finished disc.
        const HRESULT code = burner_->LastErrorCode();
        BurnComplete(code != S_OK ? code : IMAPI_E_FILESYSTEM);
    }
}

// Both the burner's event and a failed start end here. A failure leads to a message, a beep or
// another try; a success goes on to the verify, the eject and the next copy. Either way the
// controls end up idle.
void TFCDBurn::BurnComplete(HRESULT status) {
    if (hourglass_) {
        Screen->SetCursor(cursorBeforeBurn_);
        hourglass_ = false;
    }
    // Copied before the verify and the eject use the recorder. A failure shows it as the error,
    // and a good copy passes it to AfterCopy as the note.
    const std::string kept = burner_->LastErrorText();
    BringToFront();
    Repaint();
    if (status != S_OK) {
        SetStatus("Burn NOT Complete - " + HResultText(status));
        // The new try is posted rather than called, so it starts after the lines at the end have
        // set the controls to idle. Otherwise they would switch the buttons back on during the new
        // burn.
        if (status == IMAPI_E_NOTOPENED || status == IMAPI_E_DEVICE_NOTACCESSIBLE) {
            // A job is tried at most three times, copies included.
            if (BurnStarts < 3) PostMessage(this, WM_BURN_START_AFRESH);
        } else if (status == IMAPI_E_FILESYSTEM) {
            core::ShowMultiAsk("General error...", kept, "", core::mtError, 1, "-&Ok");
        } else if (status == IMAPI_E_STASHINUSE) {
            ShowMultipleWindowsMessage();
        } else {
            QApplication::beep();
        }
    } else {
        // Stays true when no verify is wanted, so the burn is then reported as successful.
        bool verified = true;
        verifyCancelled_ = false;
        if (CBVerify->Checked()) {
            // While this count is above 0 the window refuses to close and Timer1 leaves the drive
            // alone.
            ++Verifying;
            verified = VerifyDisc();
            --Verifying;
        }
        // Must be asked first: VerifyDisc also returns false for a cancelled verify, which would
        // otherwise be reported as a failed one.
        if (verifyCancelled_)
            SetStatus("Burn Completed... Files NOT verified (the verify was cancelled).");
        else
            SetStatus(verified ? "Burn Completed Successfully"
                               : "Burn Completed... Files Verification Failed.");
        Finished = true;
        // Timer2 counts this down once per half second, giving five beeps and flashes. It needs
        // Finished to be set as well.
        FlashCount = 5;
        // With three copies the first good burn leaves two, and AfterCopy then reports CD #1 as 3
        // - 2.
        --CopiesLeft;
        try {
            ActiveRecorder()->Eject();
        } catch (const std::exception& e) {
            core::AskMessageDlg(e.what(), core::mtError, core::mbOK);
        }
        if (CopiesLeft <= 0)
            core::ShowMultiAsk("CD/DVD ROM Burn completed...",
                               "Burn of " + std::to_string(SECopies->Value()) + " CD/DVD(s) completed.", "",
                               core::mtInformation, 1, "-&Ok");
        else
            AfterCopy(verified ? kept : " Some file(s) didn't verify!");
    }
    PB->SetPosition(0);
    BurnDone = true;
    SetControls(TBurnWork::Burn, true);
}

// Asks for the next disc until it is blank, then posts the next copy. Refusing any of the
// questions ends the series.
void TFCDBurn::AfterCopy(const std::string& note) {
    LCopies2->SetCaption("(" + std::to_string(CopiesLeft) + " copies left to burn.)");
    const int ok = core::ShowMultiAsk(
        "Done burning disk...", "Burning CD #" + std::to_string(CopiesTotal - CopiesLeft) + ":" + note + ".",
        "Please insert next blank CD for burning, then click OK", core::mtInformation, 2, "+&Ok", "-&Cancel");
    if (ok != 1) {
        LCopies2->SetCaption("");
        return;
    }
    for (;;) {
        CloseTrayClick();
        WaitForMedia();
        // A disc that cannot be written is turned away first, with its own message; blankness is
        // asked only of a writable one.
        while (!Media().Writable) {
            if (core::ShowMultiAsk("Disk is not writable...",
                                   "The disk you have in the drive is either NOT writable, or not blank.",
                                   kInsertBlank, core::mtWarning, 2, "+&Ok", "-&Cancel") != 1) {
                LCopies2->SetCaption("");
                PB->SetPosition(0);
                BurnDone = true;
                SetControls(TBurnWork::Burn, true);
                return;
            }
            CloseTrayClick();
            WaitForMedia();
        }
        CloseTrayClick();
        WaitForMedia();
        if (Media().Blank) {
            // Posted because BurnComplete is still running and will set the controls to idle when
            // this returns. The next copy has to start after that.
            PostMessage(this, WM_BURN_NEXT_COPY);
            return;
        }
        if (core::ShowMultiAsk("Disk not blank...", "The CD-ROM disk you inserted is NOT BLANK!",
                               kInsertBlank, core::mtWarning, 2, "+&Ok", "-&Cancel") != 1) {
            LCopies2->SetCaption("");
            return;
        }
    }
}

// Compares each listed file with its copy on the disc. The result is true only without a mismatch
// and without a cancel, so an empty list also passes.
bool TFCDBurn::VerifyDisc() {
    // Closing the disc switched this button off, and the verify that follows a burn needs it
    // again.
    SBCancel->SetEnabled(true);
    // CancelClick sets this during a burn too, so an old click would stop the verify at its first
    // file.
    CancelVerify = false;
    verifyCancelled_ = false;
    SetStatus("Verifying files......");
    WaitForMedia();
    HRESULT status = S_OK;
    std::string error;
    // The reader stays null without a recorder or when the disc cannot be opened. Each file then
    // counts as not opened, so a disc that cannot be read fails the verify.
    std::unique_ptr<TDiscReader> disc =
        ActiveRecorder() ? TDiscReader::Open(ActiveRecorder()->Path, status, error) : nullptr;
    int mismatches = 0;
    std::string lastMismatch;
    const int count = files_.Count();
    for (int j = 0; j < count; ++j) {
        // Row j of both lists shows file j, which holds as long as the lists are filled in the
        // order of files_.
        ListBoxS->SetItemIndex(j);
        ListBoxD->SetItemIndex(j);
        // After a cancel the loop runs on without comparing, so the remaining files are not
        // counted as mismatches.
        if (CancelVerify) {
            verifyCancelled_ = true;
            continue;
        }
        try {
            Application->ProcessMessages();
        } catch (const std::exception&) {
            // A fault of another window's handler does not stop the verify.
        }
        const std::string& discPath = files_.discPaths[static_cast<std::size_t>(j)];
        const TCompareResult r =
            disc ? CompareBurnedFile(files_.sources[static_cast<std::size_t>(j)], *disc, discPath,
                                     [this] {
                                         // Lets a click on Cancel arrive in the middle of a large
                                         // file. Returning false stops the comparison, which then
                                         // ends as cmpCancelled.
                                         Application->ProcessMessages();
                                         return !CancelVerify;
                                     })
                 : cmpCopyNotOpened;
        if (r == cmpCancelled) {
            verifyCancelled_ = true;
            continue;
        }
        // All mismatches are counted, but only the last path is kept for the message.
        if (r != cmpEqual) {
            ++mismatches;
            lastMismatch = discPath;
        }
        // With three files the bar shows 33, 66 and 100; adding 1 to j is what lets it reach the
        // end.
        PB->SetPosition((j + 1) * 100 / count);
        if (j % 10 == 0) Repaint();
    }
    disc.reset();  // the recorder is free again for the eject
    if (mismatches > 0)
        core::ShowMultiAsk(
            "ERROR Verifying...",
            "There were " + std::to_string(mismatches) + " file(s) that did NOT verify.",
            "After verifying all files on burned CD, it has been determined that at least " +
                std::to_string(mismatches) +
                " file(s) on the CD-ROM didn't compare with the source files. The last file that didn't "
                "compare is "
                "named \"" +
                lastMismatch +
                "\". You may want to consider throwing away this burnt CD-ROM and burn another one.",
            core::mtError, 1, "-&Ok");
    CancelVerify = false;
    return mismatches == 0 && !verifyCancelled_;
}

// The verify started by its button. The count is raised before the question, so the window cannot
// be closed while it is open, and is lowered on both paths.
void TFCDBurn::VerifyCommand() {
    ++Verifying;
    SetControls(TBurnWork::Verify, false);
    bool go = true;
    if (!BurnDone)
        go = core::ShowMultiAsk(
                 "No files burned yet...", "You have NOT clicked the BURN button to burn a CD yet.",
                 std::string("So, there may be no files worth comparing/verifying.") + kTwoCR +
                     "NOTE: If you had used the CD Burn Wizard to select the same files that you had burned "
                     "at an "
                     "earlier time, then make sure that burned CD is in the drive and then continue." +
                     kTwoCR + "Do you wish to continue?",
                 core::mtWarning, 2,
                 "+&Verify Files Anyway|Verify files on CD with files on your hard drive.", "-&Cancel") == 1;
    if (go) {
        VerifyDisc();
        SetStatus(verifyCancelled_ ? "Verify Cancelled - the disc was NOT verified." : "Verify Finished");
    }
    SetControls(TBurnWork::Verify, true);
    PB->SetPosition(0);
    --Verifying;
}

// Looks for a source file on the disc in the drive, first by the folder it is mounted on and then
// by the device that holds the file.
bool TFCDBurn::SourcesOnDisc() const {
    TRecorder* r = ActiveRecorder();
    if (!r) return false;
    const std::vector<os::MountEntry> mounts = os::ReadMountTable();
    // A final "/" marks Drive as a mount folder. With "/media/cd/" the source "/media/cd/a.jpg" is
    // found by its beginning alone.
    const bool mounted = !r->Drive.empty() && r->Drive.back() == '/';
    for (const std::string& source : files_.sources) {
        if (mounted && source.rfind(r->Drive, 0) == 0) return true;
        const os::MountEntry* m = os::FindMountHolding(mounts, source);
        // Catches a disc whose mount folder is not the recorder's Drive, since the device is the
        // same wherever it is mounted.
        if (m && m->source == r->Path) return true;
    }
    return false;
}

// The question and the check of the sources come before any state changes, so both early returns
// leave the window as it was.
void TFCDBurn::EraseDisc() {
    if (!ActiveRecorder()) return;
    if (core::AskYesNo(
            false, "Erasing CD/DVD...",
            "Are you sure you want to ERASE the entire contents of the CD-ROM disk?",
            std::string("If you do this, the disk will be wiped clean and all files on it will be gone.") +
                kTwoCR + "Are you sure you want to ERASE?",
            core::mtWarning) != mrYes)
        return;
    if (SourcesOnDisc()) {
        core::ShowMultiAsk(
            "ERROR...", "You CAN'T ERASE the disk that contains the actual files you are wanting to burn.",
            std::string("If you were to erase the disk, the files needing to be burned wouldn't be "
                        "available.") +
                kTwoCR + "ERASE FUNCTION CANCELED",
            core::mtError, 1, "-&Ok");
        return;
    }
    // Keeps the window open through CloseAllowed, so every way out below has to clear it.
    Erasing = true;
    CursorScope hourglass;
    PB->SetPosition(0);
    SetStatus("Erasing Disc. May take up to one minute to complete.");
    SetControls(TBurnWork::Erase, false);
    // Draws the status and the buttons now, before the erase is started.
    Repaint();
    try {
        ActiveRecorder()->Erase(false);
    } catch (const std::exception& e) {
        // The controls and the flag are reset before the message, so an error does not leave the
        // window busy.
        SetControls(TBurnWork::Erase, true);
        Erasing = false;
        core::AskMessageDlg(e.what(), core::mtError, core::mbOK);
        return;
    }
    SetControls(TBurnWork::Erase, true);
    Erasing = false;
}

}  // namespace publishing
