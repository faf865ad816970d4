// burn_wizard_space.cpp — the room a job needs: the program's folder listing for the selection,
// the folder sizes, the gauges and the space line, the viewer options, the excluded list, and the
// thumbnail cache that goes on the disc with its question and progress window.
#include <exception>

#include "browser/thumbs/cd_thumbnail_cache.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_group_box.h"
#include "core/base/program_globals.h"
#include "core/files/companions.h"
#include "core/files/folder_lists.h"
#include "core/pictures/picture_display.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_controls.h"
#include "platform/os/file_queries.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/cursors.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/burn_wizard_ui/burn_folder_list.h"
#include "publishing/burn_wizard_ui/burn_wizard.h"

namespace publishing {

// One set for the whole run of the program, made at the first call. The reference is handed to the
// thumbnail builder at each estimate, so names put in by one estimate are still there for the
// next, also in a wizard opened later.
std::set<std::string>& CdThumbnailFailures() {
    static std::set<std::string> failures;
    return failures;
}

// Ties the plan's questions about the disk to the program's own functions. The lambdas capture
// nothing, so the returned object can be kept and copied freely.
TBurnDisk ProgramBurnDisk() {
    TBurnDisk disk;
    disk.ListFiles = [](const std::string& folder, std::uint16_t filter) {
        // BuildFileList fills five lists at once. Names, sizes and rejected files are used; dates
        // and links are received only because the call wants them.
        TStringList names, links, rejected;
        TList sizes, dates;
        core::BuildFileList(
            {.folder = folder, .flags = filter, .folderMode = core::kNoFolders, .checkDrive = true},
            {names, dates, sizes, links, rejected});
        TBurnListing listing;
        for (int i = 0; i < names.Count(); ++i) {
            listing.files.push_back(names[i]);
            // A name without a size counts as 0 bytes, so files and sizes keep the same length and
            // an index fits both.
            listing.sizes.push_back(i < sizes.Count() ? static_cast<std::int64_t>(sizes.Items(i)) : 0);
        }
        for (int i = 0; i < rejected.Count(); ++i) listing.excluded.push_back(rejected[i]);
        return listing;
    };
    disk.ListSubFolders = [](const std::string& folder, bool recursive) {
        return ListSubFolders(folder, recursive);
    };
    disk.DirectoryExists = [](const std::string& folder) { return os::DirectoryExists(folder); };
    return disk;
}

// Copies the state of the controls into the plan. The plan does not look at the controls itself,
// so the methods here that reckon with it call this first; otherwise they would work from an older
// choice.
void TFZarnellCDBurn::ChoicesToPlan() {
    TBurnChoices& c = plan_.selection.choices;
    c.mode = Mode();
    c.viewerTicked = CBTolvaro->Checked();
    c.commentsTicked = CBIncludeComments->Checked();
    c.taggedChoice = RGUseTagged->ItemIndex() == 1;
    // Being ticked is not enough: the music box keeps its tick while disabled, and a disabled box
    // must not add music.
    c.musicBurned = CBBackgroundMusic->Enabled() && CBBackgroundMusic->Checked();
    plan_.selection.mainFolder = mainFolder_;
    plan_.SyncTicks();
}

void TFZarnellCDBurn::UpdateViewerOptions() {
    const bool viewer = CBTolvaro->Checked();
    // This goes before ChoicesToPlan, which reads whether the music box is enabled. The other way
    // round, the plan would hold the music choice from before the change.
    for (TControl* c : std::initializer_list<TControl*>{CBBackgroundMusic, CBAutoStart, CBDelay})
        c->SetEnabled(viewer);
    ChoicesToPlan();
    // The question goes to the choices and not to the box: a web gallery job takes the program
    // along although the box is unticked. In that case the music box is disabled, so only the
    // program's size is counted and the music part is 0.
    if (plan_.selection.choices.IncludeViewer())
        plan_.viewerKB =
            (BurnWizardHooks.ProgramFilesKB ? BurnWizardHooks.ProgramFilesKB() : kViewerKB) +
            (plan_.selection.choices.musicBurned ? core::ProgramSoundFilesSizeKB(mainFolder_, musicName_)
                                                 : 0);
    else
        plan_.viewerKB = 0;
}

// Shows either the list or the message that there is nothing to choose, lets the plan work out the
// sizes, writes them beside the folders and finishes with the gauges.
void TFZarnellCDBurn::FillFolderSizes() {
    const bool any = LVFolders->Count() > 0;
    for (TControl* c : std::initializer_list<TControl*>{LVFolders, SBTagsOn, SBTagsFlip, SBTagsOff})
        c->SetVisible(any);
    LNoFolders->SetCaption(
        Mode() == kBurnWebGalleries
            ? "There are currently NO Web Galleries to choose from. You may want to create some "
              "with the Auto Web Page Gallery creation function."
            : "There are NO SUB-FOLDERS to select from in the folder-to-burn.");
    LNoFolders->SetVisible(!any);
    const TCursor cursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    // While busy_ is above 0, UpdateSpaceGauges returns at once, so a call during the folder walk
    // does no half-finished estimate. It is a counter, so nested work keeps it raised until the
    // outermost is done.
    ++busy_;
    ChoicesToPlan();
    plan_.FillFolderSizes();
    ++filling_;
    // Row n of the list belongs to plan_.items[n]; the two must be filled in the same order.
    for (std::size_t n = 0; n < plan_.items.size(); ++n)
        LVFolders->SetSizeCaption(static_cast<int>(n), plan_.items[n].caption);
    --filling_;
    Screen->SetCursor(cursor);
    // Lowered before the next call, which would otherwise return without doing anything.
    --busy_;
    UpdateSpaceGauges();
}

void TFZarnellCDBurn::UpdateSpaceGauges() {
    if (busy_ > 0) return;
    ChoicesToPlan();
    // The cache is built before the total is made, because it sets plan_.cacheKB. Without the
    // viewer no thumbnails are made or asked about.
    if (plan_.selection.choices.IncludeViewer()) BuildThumbnailsForCD();
    const TSpaceLine line = plan_.UpdateTotal();
    G47GB->SetPosition(line.percentDvd);
    G700->SetPosition(line.percent700);
    LSpaceError->Font().SetColor(line.red ? clRed : clBlack);
    LSpaceError->SetCaption(line.text);
    // The folder walk wrote its progress into the status bar; the main folder shows again.
    SetMainFolder(mainFolder_);
}

// Builds the thumbnail cache in the temporary folder and takes its size into the plan. The builder
// reports back through ThumbnailProgress and asks through AskCreateThumbnails, so both run inside
// the call below.
void TFZarnellCDBurn::BuildThumbnailsForCD() {
    const std::vector<std::string> files = plan_.FilesToCover();
    LSpaceError->Font().SetColor(clBlack);
    LSpaceError->SetCaption("Processing:");
    GThmDB->SetVisible(true);
    const std::string cacheFolder = core::GetTempFolder();
    {
        // The wizard takes no input during the movie offer, and gets back the state it had, which
        // need not have been enabled.
        const bool enabled = Enabled();
        SetEnabled(false);
        TStringList list;
        for (const std::string& f : files) list.Add(f);
        core::OfferMovieThumbnailsForList(list);
        SetEnabled(enabled);
    }
    try {
        browser::BuildCDThumbnailCache(
            this, cacheFolder, plan_.selection.choices.WebMode(),
            [this](const std::string& name, int index, bool& stop, int percent) {
                ThumbnailProgress(name, index, stop, percent);
            },
            [this] { return AskCreateThumbnails(); }, "WebGallery\\", mainFolder_, files,
            CdThumbnailFailures());
    } catch (const std::exception&) {
        // The estimate is then made without the cache; the burn goes on without it too.
    }
    GThmDB->SetVisible(false);
    // Measured in either case, after a finished build and after one that threw; the size is
    // divided down to the KB the plan reckons in.
    plan_.cacheKB = browser::GetFolderThumbnailCacheSize(cacheFolder) / 1024;
}

// Answers are numbered by the order of the buttons: 1 is Yes, 2 is No, 3 shows the help and asks
// again. An answer other than 1 or 3 counts as No.
bool TFZarnellCDBurn::AskCreateThumbnails() {
    for (;;) {
        const int answer = core::ShowMultiAsk("Not all thumbnails are present...",
                                              "Not all thumbnails have been generated for the images being "
                                              "burned.\r\rGenerating them will greatly "
                                              "improve the performance of viewing folders on the CD-ROM with "
                                              "K7 - Tolvaro.\r\rDo you wish to create "
                                              "the thumbnails now?",
                                              "By generating the thumbnails, these thumbnails can be burned "
                                              "onto the CD so that as K7 - Tolvaro views "
                                              "folders on the CD, the thumbnail strip can be displayed more "
                                              "quickly.\r\rNOTE: If you choose to NOT "
                                              "create the thumbnails, then the generation of the thumbnail "
                                              "strip at the top of the program will go "
                                              "slower, when viewing the burned CD.",
                                              core::mtInformation, 3, "+&Yes", "-&No", "&More information");
        if (answer == 1) return true;
        if (answer != 3) break;
        controls::ShowHelpTip(true, "CDBURNTHUMBNAILS");
    }
    // A progress window may already be open when the question comes; after a No there is nothing
    // more for it to show.
    if (progress_) progress_->Hide();
    return false;
}

// The index also carries the stage: -1 opens the progress window, -2 closes it, other values are
// steps with a picture name and a percentage. Setting stop to true is how the builder is told to
// end.
void TFZarnellCDBurn::ThumbnailProgress(const std::string& fileName, int index, bool& stop, int percent) {
    if (index == -1) {
        delete progress_;
        // Made without an owner, so this class has to delete it: at -2, or at the next -1 if an
        // earlier run left one behind.
        progress_ = new core::TFZarnellCancel(nullptr);
        progress_->ShowProgressWindow("Creating Thumbnails...", "Stop Creating Thumbnails", this);
        GThmDB->SetPosition(0);
        // No real percentage is -1, so the first step gets past the comparison below even at 0
        // percent.
        lastProgressPercent_ = -1;
        return;
    }
    if (index == -2) {
        delete progress_;
        // Cleared because the other code tests this pointer before it uses the window.
        progress_ = nullptr;
        GThmDB->SetPosition(0);
        return;
    }
    // The window and the gauge move, and messages run, once a percent: with thousands of pictures a
    // repaint for each would take longer than the thumbnails. A Stop is seen at the next step.
    if (percent == lastProgressPercent_) return;
    lastProgressPercent_ = percent;
    if (progress_ && progress_->Cancelled) {
        const int answer = core::ShowMultiAsk(
            "Thumbnailing stopped...",
            "Thumbnailing operation has been stopped.\r\rYou can choose to continue thumbnailing or cancel "
            "thumbnailing.",
            "", core::mtConfirmation, 2,
            "+&Keep Thumbnailing|Continue to thumbnail as though you hadn't clicked STOP",
            "-&Stop Thumbnailing|Cancels the thumbnailing process");
        // Cleared before the answer is looked at; if the user keeps on, the old click would
        // otherwise bring the question back at the next percent.
        progress_->Cancelled = false;
        // Only the first button goes on. The window is just hidden here, and deleted when the
        // builder reports the end.
        if (answer != 1) {
            progress_->Hide();
            stop = true;
        }
    }
    GThmDB->SetPosition(percent);
    if (progress_) {
        progress_->ProgressBar1->SetPosition(percent);
        // Only the part after the last slash is shown, "Photos/a.jpg" as "a.jpg". Without a slash
        // find_last_of gives npos, and npos + 1 is 0, so the whole name stays.
        progress_->SetPanelText(0, "Thumbnailing:[" + std::to_string(index) + "]  " +
                                       fileName.substr(fileName.find_last_of('/') + 1));
        progress_->ProcessOwnMessages();
    }
    Application->ProcessMessages();
}

void TFZarnellCDBurn::FillExcludedList() {
    const TCursor cursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    ChoicesToPlan();
    std::vector<std::string> files, excluded;
    // The collected files are not used here, only the names left out. The list is cleared before
    // it is filled, so coming back to the page does not double it.
    plan_.selection.CollectBurnFiles(true, !plan_.selection.choices.WebMode(), files, &excluded);
    MExcluded->Lines().Clear();
    for (const std::string& f : excluded) MExcluded->Lines().Add(ExcludedLine(f));
    Screen->SetCursor(cursor);
}

}  // namespace publishing
