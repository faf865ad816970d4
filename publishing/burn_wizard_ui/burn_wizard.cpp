// burn_wizard.cpp — the burn wizard as a whole: creation, the hand-over from the main window, the
// pages with Next and Prev, the page-2 choice and its hint, browsing, the web galleries' folder and
// tool, the folder list and its ticks, the gallery check, the volume name, help, and the job.
#include "publishing/burn_wizard_ui/burn_wizard.h"

#include <filesystem>

#include "browser/thumbs/thumbnail_front_end.h"
#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "core/base/text_helpers.h"
#include "core/files/companions.h"
#include "core/files/folder_lists.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/cursors.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/burn_wizard_ui/burn_folder_list.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_list_page.h"

namespace publishing {

// Runs a paged dialog that turns the user's choices into a burn job. Page moves go through
// ShowPage; NextClick and PrevClick pick the target, and the checks on leaving pages 6 and 7 can
// skip a page or hold the user back. The choice on page 2 sets mainFolder_, and FillFolderList
// then refills plan_.items, the list rows and rememberedTicks_, which share one index. Ticks flow
// back into the plan through FolderTickChanged, and GetBurnJob finally reads the plan and the
// controls.
BurnWizardServices BurnWizardHooks;

namespace {

// An empty folder stays empty, so that an unset path does not turn into the root "/"; "/a" becomes
// "/a/" and "/a/" is left alone.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

// The order matters: the control pointers start as null, ConnectEvents and FormCreate dereference
// them, and so BuildControls has to come first.
TFZarnellCDBurn::TFZarnellCDBurn(TComponent* AOwner) : TSnapForm(AOwner) {
    BuildControls();
    ConnectEvents();
    FormCreate();
}

TFZarnellCDBurn::~TFZarnellCDBurn() {
    // Raised and not lowered again, so that a tick notice arriving during teardown is dropped by
    // FolderTickChanged.
    ++filling_;
    delete progress_;
}

void TFZarnellCDBurn::FormCreate() {
    ReplaceTextInControls("$Tolvaro", "Tolvaro", this);
    ReplaceTextInControls("$QX-CD", "Tolvaro", this);
    // The radio groups draw their items from their lists, which hold the placeholder too.
    for (controls::TxpRadioGroup* group : {RGWhatToBurn, RGUseTagged})
        for (int i = 0; i < group->Items().Count(); ++i) {
            std::string item = group->Items()[i];
            if (const auto at = item.find("$Tolvaro"); at != std::string::npos) {
                // 8 is the length of "$Tolvaro"; only the first placeholder in an item is
                // replaced.
                item.replace(at, 8, "Tolvaro");
                group->Items().Put(i, item);
            }
        }
    EVolume->SetText("Tolvaro");
    CBDelay->SetItemIndex(4);
    ShowPage(1);
    browser::DeleteThumbnailCacheFiles(core::GetTempFolder());
    documentsFolder_ = GetDocumentsProductFolder();
    galleriesFolder_ = WithSlash(documentsFolder_) + "WebGalleries/";
    plan_.selection.disk = ProgramBurnDisk();
    // The plan reports its progress into the same panel that SetMainFolder uses for the folder
    // name. Repaint draws the text at once, without waiting for the running work to return to the
    // message loop.
    plan_.selection.OnStatus = [this](const std::string& text) {
        StatusBar1->Panels()[0]->SetText(text);
        StatusBar1->Repaint();
    };
    UpdateViewerOptions();
}

void TFZarnellCDBurn::ConnectEvents() {
    bNext->OnClick = [this](TObject*) { NextClick(); };
    bPrev->OnClick = [this](TObject*) { PrevClick(); };
    bCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    DsFancyButton1->OnClick = [this](TObject*) { HelpClick(); };
    RGWhatToBurn->OnClick = [this](TObject*) { WhatToBurnClick(); };
    SBBrowse->OnClick = [this](TObject*) { BrowseClick(); };
    BExploreWeb->OnClick = [this](TObject*) { ExploreWebClick(); };
    SBWeb->OnClick = [this](TObject*) { WebToolClick(); };
    for (TCheckBox* box : {CBTolvaro, CBIncludeComments, CBBackgroundMusic, CBAutoStart})
        box->OnClick = [this](TObject*) { UpdateViewerOptions(); };
    SBTagsOn->OnClick = [this](TObject*) { TagButtonClick(0); };
    SBTagsFlip->OnClick = [this](TObject*) { TagButtonClick(1); };
    SBTagsOff->OnClick = [this](TObject*) { TagButtonClick(2); };
    LVFolders->OnTickChanged = [this](int index) { FolderTickChanged(index); };
    EVolume->OnChange = [this](TObject*) { VolumeChange(); };
    // These two arrive by PostMessage, so they run only after the handler that posted them has
    // returned.
    SetMessageHandler(WM_BURN_CHECK_GALLERY,
                      [this](TMessage& m) { CheckGallery(static_cast<int>(m.WParam)); });
    SetMessageHandler(WM_BURN_BROWSE, [this](TMessage&) { BrowseClick(); });
    OnShow = [this](TObject*) {
        StatusBar1->SetBlendColorStart(Application->HintColor());
        StatusBar1->SetBlendColorEnd(Application->HintColor());
    };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key != VK_ESCAPE) return;
        key = 0;
        SetModalResult(mrCancel);
        Close();
    };
}

void TFZarnellCDBurn::SetSource(const std::string& currentFolder, const std::string& musicName,
                                const std::vector<std::string>& taggedNames) {
    // Both folders start out the same, so the any-folder modes show the current folder until the
    // user browses to another one. An empty music name keeps the name already set.
    currentFolder_ = browseFolder_ = WithSlash(currentFolder);
    if (!musicName.empty()) musicName_ = musicName;
    plan_.selection.SetTaggedNames(taggedNames);
    SetMainFolder(currentFolder_);
}

int TFZarnellCDBurn::Mode() const {
    // The position in the radio group is itself the mode number; with nothing selected (a negative
    // index) the current folder is assumed.
    return RGWhatToBurn->ItemIndex() < 0 ? kBurnCurrentFolder : RGWhatToBurn->ItemIndex();
}

std::string TFZarnellCDBurn::StatusText() const {
    return StatusBar1->Panels()[0]->Text();
}

void TFZarnellCDBurn::ShowPage(int page) {
    for (int n = kFirstPage; n <= kLastPage; ++n) {
        // Every page is disabled first and only the target enabled below, so at most one page is
        // both visible and enabled; HelpClick finds its topic by that.
        Pages[n]->SetEnabled(false);
        Pages[n]->SetVisible(n == page);
    }
    if (page == 6) UpdateViewerOptions();
    page_ = page;
    Pages[page]->BringToFront();
    Pages[page]->SetEnabled(true);
    bPrev->SetEnabled(page != kFirstPage);
    bNext->SetEnabled(true);
    // The constructor already calls ShowPage(1), before the form is on screen, when a control
    // cannot take the focus yet.
    if (bNext->CanFocus()) bNext->SetFocus();
}

void TFZarnellCDBurn::NextClick() {
    switch (page_) {
        case 1:
            ShowPage(2);
            // Sets mainFolder_ for the selected mode, which FillFolderList reads next. Passing
            // false leaves out the hint, since the user has not clicked a choice.
            UpdatePageTwo(false);
            FillFolderList();
            break;
        case 6:
            LeavePageSix();
            break;
        case 7:
            LeavePageSeven();
            break;
        case 9:
            SetModalResult(mrOk);
            break;
        default: {
            // Both answers are worked out before ShowPage, because it overwrites page_ with the
            // target.
            const int to = NextPage(page_, Mode());
            const bool fill = FillsSizesOnEntry(page_, to);
            ShowPage(to);
            if (fill) FillFolderSizes();
        }
    }
}

void TFZarnellCDBurn::PrevClick() {
    // excludedShown_ tells PrevPage whether page 7 was part of the way here or was skipped.
    ShowPage(PrevPage(page_, Mode(), excludedShown_));
}

void TFZarnellCDBurn::LeavePageSix() {
    // Reset on each pass, since the user may have gone back and changed the choices. Page 7
    // appears only if the mode lists excluded files and there is at least one; otherwise its
    // leaving checks run straight from page 6.
    excludedShown_ = false;
    if (ModeListsExcluded(Mode())) {
        FillExcludedList();
        if (MExcluded->Lines().Count() > 0) {
            excludedShown_ = true;
            ShowPage(7);
            return;
        }
    }
    LeavePageSeven();
}

// Also reached from page 6 when page 7 is skipped, so page_ may be 6 or 7 here. Both checks must
// pass before page 8 is shown.
void TFZarnellCDBurn::LeavePageSeven() {
    if (Mode() == kBurnWebGalleries && plan_.selection.tickedItems.empty()) {
        core::AskMessageDlg("You need to select at least ONE Web Gallery to burn.", core::mtWarning,
                            core::mbOK);
        return;
    }
    // A job at exactly 100 percent passes without a question; 101 asks, and any answer but 6 stays
    // on the page.
    if (plan_.percent700 > 100) {
        const TBigJobTexts q = BigJobQuestion(plan_.totalKB);
        if (core::AskYesNo(false, q.caption, q.shortText, q.longText, core::mtWarning) != 6) {
            // The page stays in front but disabled; Prev or Next go on from it.
            Pages[page_]->SetEnabled(false);
            return;
        }
    }
    ShowPage(8);
}

void TFZarnellCDBurn::WhatToBurnClick() {
    // Must run before the list is filled, as it switches mainFolder_ to the folder of the new
    // mode.
    UpdatePageTwo(true);
    FillFolderList();
}

void TFZarnellCDBurn::UpdatePageTwo(bool clicked) {
    const int mode = Mode();
    if (clicked) {
        const TModeHint hint = WhatToBurnHint(mode);
        const TPoint at = RGWhatToBurn->ClientToScreen(TPoint(0, 0));
        controls::ShowNoviceHintAt(2, hint.browseAction ? controls::nhAction : 0, 58,
                                   hint.browseAction
                                       ? TNotifyEvent([this](TObject*) { PostMessage(this, WM_BURN_BROWSE); })
                                       : TNotifyEvent(),
                                   Left() + Width(), at.Y, 250, this, hint.text);
    }
    const bool web = mode == kBurnWebGalleries;
    // Web galleries use galleriesFolder_, the current-folder mode uses currentFolder_, and the
    // remaining modes use the folder last browsed to. Each source is kept apart, so switching
    // modes back and forth loses none of them.
    SetMainFolder(web ? galleriesFolder_ : mode == kBurnCurrentFolder ? currentFolder_ : browseFolder_);
    SBBrowse->SetEnabled(mode == kBurnAnyFolder || mode == kBurnAnyFolderAllFiles);
    SBWeb->SetEnabled(web);
    BExploreWeb->SetEnabled(web);
    LSubFolders->SetCaption(web ? "INCLUDE WEB GALLERIES:" : "INCLUDE SUB-FOLDERS:");
    LFolder->SetVisible(!web);
    LWWW->SetVisible(web);
}

void TFZarnellCDBurn::SetMainFolder(const std::string& folder) {
    // The wizard and the plan each hold the main folder; changing it only here keeps the two
    // equal.
    mainFolder_ = WithSlash(folder);
    plan_.selection.mainFolder = mainFolder_;
    StatusBar1->SetHint("Location of main folder to burn:\r\r" + mainFolder_);
    std::string fitted;
    // The panel gets a text fitted to its width less 8, measured with the status bar's own canvas;
    // the full path stays readable in the hint.
    core::FitTextToWidth(
        StatusBar1->Panels()[0]->Width() - 8, "Burn folder:" + core::GetTrueFileNameCase(mainFolder_),
        [this](const std::string& s) { return StatusBar1->Canvas().TextWidth(s); }, fitted);
    StatusBar1->Panels()[0]->SetText(fitted);
}

void TFZarnellCDBurn::BrowseClick() {
    // Both the button and a posted WM_BURN_BROWSE lead here, so a second request could arrive
    // while the dialog is still open; it is dropped.
    if (browsing_) return;
    browsing_ = true;
    const bool wasEnabled = Enabled();
    SetEnabled(false);
    std::string folder = "/";
    // On cancel browseFolder_, the list and its ticks stay as they were. On success the folder is
    // stored first, because UpdatePageTwo takes the main folder from it.
    if (core::BrowseForFolder("Select main folder to burn...", "/", folder)) {
        browseFolder_ = WithSlash(folder);
        UpdatePageTwo(false);
        FillFolderList();
    }
    SetEnabled(wasEnabled);
    browsing_ = false;
}

void TFZarnellCDBurn::ExploreWebClick() {
    std::error_code ec;
    // Creates the folder if it is missing, so there is something to open. The error_code overload
    // reports a failure in ec instead of throwing, and the explorer call follows either way.
    std::filesystem::create_directories(galleriesFolder_, ec);
    core::ExploreFolder(galleriesFolder_);
}

void TFZarnellCDBurn::WebToolClick() {
    const int answer = core::ShowMultiAsk(
        "Web Gallery Creation...",
        "You are not required to use this function if you already have existing web galleries.",
        "This function creates a web gallery from a folder of images.\r\rYou can choose to create NEW web "
        "galleries, or to RE-BUILD older web galleries.\r\rNOTE: Unless you have a specific need to create "
        "or "
        "rebuild web galleries, just cancel out.",
        core::mtInformation, 2, "+&Web Gallery Tool|Continue on with the web gallery tool",
        "-&Cancel|Cancel the web gallery tool");
    // With an empty hook the question is still asked, but answering 1 then does nothing.
    if (answer == 1 && BurnWizardHooks.AutoWebPageCreation) {
        BurnWizardHooks.AutoWebPageCreation();
        // New galleries show in the list at once.
        FillFolderList();
        FillFolderSizes();
    }
}

void TFZarnellCDBurn::HelpClick() {
    for (int n = kFirstPage; n <= kLastPage; ++n)
        if (Pages[n]->Enabled() && Pages[n]->Visible()) {
            controls::ShowHelpTip(false, "CDBURN|" + std::to_string(n));
            return;
        }
    // Reached when no page is both visible and enabled, as after a declined big-job question,
    // which leaves the page disabled.
    controls::ShowHelpTip(false, "CDBURN");
}

void TFZarnellCDBurn::VolumeChange() {
    if (volumeFixing_) return;
    const std::string typed = EVolume->Text();
    const std::string clean = CleanVolumeName(typed);
    if (clean == typed) return;
    // Set before the warning and held through SetText, so that a change notice raised by the
    // correction does not start a second round.
    volumeFixing_ = true;
    core::AskMessageDlg(VolumeNameWarning(), core::mtWarning, core::mbOK);
    EVolume->SetText(clean);
    volumeFixing_ = false;
}

void TFZarnellCDBurn::FillFolderList() {
    ++busy_;
    ++filling_;
    // Refilling drops all earlier ticks: rows are added unticked and rememberedTicks_ is reset to
    // false to match. filling_ is a counter, so nested fills keep the tick handler quiet until the
    // outermost one ends.
    LVFolders->Clear();
    ChoicesToPlan();
    plan_.FillFolderItems(Mode() == kBurnWebGalleries ? galleriesFolder_ : mainFolder_);
    rememberedTicks_.assign(plan_.items.size(), false);
    for (const TBurnFolderItem& item : plan_.items) LVFolders->AddItem(item.caption, item.name, false);
    --filling_;
    --busy_;
}

// Compares every row with its remembered tick instead of relying on index, so a notice without a
// real change ends early. If row 2 goes from unticked to ticked, only rememberedTicks_[2] and
// plan_.items[2].ticked are updated, and then the gauges.
void TFZarnellCDBurn::FolderTickChanged(int index) {
    if (filling_ > 0) return;
    bool changed = false;
    for (int i = 0; i < LVFolders->Count() && i < static_cast<int>(rememberedTicks_.size()); ++i) {
        const bool now = LVFolders->Checked(i);
        if (now == rememberedTicks_[static_cast<std::size_t>(i)]) continue;
        rememberedTicks_[static_cast<std::size_t>(i)] = now;
        plan_.items[static_cast<std::size_t>(i)].ticked = now;
        changed = true;
    }
    // Once a modal result is set the dialog is closing; the plan has its ticks by now, and neither
    // gauges nor gallery check are needed.
    if (!changed || ModalResult() != mrNone) return;
    UpdateSpaceGauges();
    // Only a newly ticked gallery needs checking. The check is posted because it may open a dialog
    // and untick the row, which should not happen inside the list's own change notice.
    if (Mode() == kBurnWebGalleries && LVFolders->Checked(index))
        PostMessage(this, WM_BURN_CHECK_GALLERY, static_cast<WPARAM>(index));
}

void TFZarnellCDBurn::TagButtonClick(int how) {
    ++busy_;
    for (int i = 0; i < LVFolders->Count(); ++i)
        LVFolders->SetChecked(i, how == 0 ? true : how == 1 ? !LVFolders->Checked(i) : false);
    --busy_;
    UpdateSpaceGauges();
}

void TFZarnellCDBurn::CheckGallery(int index) {
    // The message arrives later than the tick, and by then the list may have been refilled or the
    // row unticked again.
    if (index < 0 || index >= LVFolders->Count() || !LVFolders->Checked(index)) return;
    const std::string name = LVFolders->Name(index);
    const int status = plan_.selection.GalleryItemStatus(galleriesFolder_, name);
    if (status == kGalleryComplete) return;
    core::AskMessageDlg(GalleryIncompleteText(name, status), core::mtWarning, core::mbOK);
    // This comes back through FolderTickChanged, which updates the plan and the gauges; no further
    // check is posted, as the row is now unticked.
    LVFolders->SetChecked(index, false);
}

std::vector<std::string> TFZarnellCDBurn::GetWebGalleryFolders() const {
    return plan_.selection.WebGalleryFolders(galleriesFolder_);
}

mainwindow::TCdBurnJob TFZarnellCDBurn::GetBurnJob() {
    // Brings the plan's choices up to date first; c is a reference into the plan and is read
    // throughout the rest of the method.
    ChoicesToPlan();
    const TBurnChoices& c = plan_.selection.choices;
    mainwindow::TCdBurnJob job;
    job.volumeName = EVolume->Text();
    job.includeViewer = c.IncludeViewer();
    job.webMode = c.WebMode();
    job.mainFolder = mainFolder_;
    if (job.webMode) {
        TGalleryListPageRequest page;
        page.parentFolder = galleriesFolder_;
        page.linkPrefix = "WebGallery/";
        page.names = GetWebGalleryFolders();
        page.fileName = kDiscListPageName;
        page.outputFolder = WithSlash(core::GetTempFolder());
        // The list page is written to the temporary folder, and job.galleryPage is set only if
        // that succeeds; a failure does not stop the job.
        if (WriteGalleryListPage(page, galleryPage_)) job.galleryPage = galleryPage_;
    }
    plan_.selection.CollectBurnFiles(true, !job.webMode, job.files, &job.excluded);
    // The same figure that LeavePageSeven puts into its big-job question.
    job.totalKB = plan_.totalKB;
    job.allFiles = c.AllFiles();
    // Music and auto-start count only when the viewer goes along: a ticked box without the viewer
    // still gives false.
    job.backgroundMusic = job.includeViewer && CBBackgroundMusic->Checked();
    job.autoStart = job.includeViewer && CBAutoStart->Checked();
    job.slideDelay = SlideDelaySeconds(CBDelay->ItemIndex());
    return job;
}

}  // namespace publishing
