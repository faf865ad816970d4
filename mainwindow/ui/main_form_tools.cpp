// main_form_tools.cpp — the main window's printing commands ("Printer Setup", "Print &Full Page",
// "Print &Custom Layout", "Print Contact Sheets"), the photo quilt, "Explore current folder", the
// file-type filter of the files list, the help topics of CD burning and of the monitor, the rename monitor's
// four items, the update check (the download page in the web browser), and the default-viewer check at
// start. Windows of later subsystems come through the publishing slots; a command whose slot is empty stays
// disabled. The rules are model/tool_commands'.
#include "browser/filter/file_type_filter.h"
#include "browser/filter/ui/filter_window.h"
#include "browser/list/cool_list_view.h"
#include "controls/help/help_tips_window.h"
#include "core/base/bitmap_helpers.h"
#include "core/base/program_globals.h"
#include "core/base/windows_version.h"
#include "core/desktop/display_metrics.h"
#include "core/desktop/shared_requests.h"
#include "core/files/companions.h"
#include "core/files/file_tool_slots.h"
#include "core/files/folder_commands.h"
#include "core/files/rename_monitor_slots.h"
#include "core/settings/settings_store.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "mainwindow/model/file_type_filter.h"
#include "mainwindow/model/tool_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/publishing_slots.h"
#include "platform/os/path_tools.h"
#include "platform/os/processes.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/graphics/graphic.h"
#include "platform/vcl/printers/printers.h"

namespace mainwindow {

void TFZarnell1::RegisterToolCommands() {
    const auto monitor = [this](MonitorItem item) { return [this, item] { MonitorItemClick(item); }; };
    Commands.Register({
        {Command::PrinterSetup, [this] { PrinterSetup1Click(); }},
        {Command::Explore, [this] { SBExploreClick(); }},
        {Command::FilterFileTypes, [this] { SBFilterClick(); }},
        {Command::Filter, [this] { SBFilterClick(); }},
        {Command::CdBurningTips, [] { controls::ShowHelpTip(false, "CDROMBURN"); }},
        {Command::CheckForUpdates, [this] { MCheckforupdatesonInternet1Click(); }},
        {Command::MonitorHelp, [] { controls::ShowHelpTip(false, "Monitor"); }},
        {Command::MonitorShortcutsOn, monitor(MonitorItem::ShortcutsOn)},
        {Command::MonitorShortcutsOff, monitor(MonitorItem::ShortcutsOff)},
        {Command::MonitorAutoLoadOn, monitor(MonitorItem::AutoLoadOn)},
        {Command::MonitorAutoLoadOff, monitor(MonitorItem::AutoLoadOff)},
    });
    if (PublishingHooks.PrintPicture) Commands.Register(Command::PrintFullPage, [this] { Print1Click(); });
    if (PublishingHooks.ShowPrintLayout)
        Commands.Register(Command::PrintCustom, [this] { MPrintCustomClick(); });
    if (PublishingHooks.ShowContactSheetWindow)
        Commands.Register(Command::ContactSheets, [this] {
            PauseShow();
            PublishingHooks.ShowContactSheetWindow();
        });
    if (PublishingHooks.ShowQuilt) Commands.Register(Command::PhotoQuilt, [this] { MPhotoQuiltClick(); });
}

// ---- Updates ----

void TFZarnell1::MCheckforupdatesonInternet1Click() {
    // Only the page is opened, by the desktop's browser; nothing is fetched or run here.
    if (os::OpenUrl(kDownloadPageAddress)) return;
    core::ShowMultiAsk("Check for updates...", "The web browser could not be started.",
                       std::string("You can look for updates at:\r\r") + kDownloadPageAddress,
                       core::mtWarning, 1, "-&Ok");
}

// ---- Printing ----

void TFZarnell1::PrinterSetup1Click() {
    PauseShow();
    Printer().ExecuteSetupDialog();
}

void TFZarnell1::Print1Click() {
    PauseShow();
    TPicture& picture = ImageSourceLoaded->Picture();
    if (Viewer.CurrentFile.empty() || !picture.Graphic() || picture.Graphic()->Empty()) {
        core::ShowSelectFileFirstMessage();
        return;
    }
    if (!Printer().ExecutePrintDialog()) return;
    if (!core::ConvertPictureTo24Bit(picture)) {
        core::ShowImageTooLargeError();
        return;
    }
    try {
        PublishingHooks.PrintPicture(picture.Bitmap(), Viewer.CurrentFile);
    } catch (const std::exception&) {
        // A failed job ends here; the printer's own dialog has told the user.
    }
}

void TFZarnell1::MPrintCustomClick() {
    PauseShow();
    if (Viewer.CurrentFile.empty()) {
        core::AskMessageDlg(
            "You need to have an image selected before you can use the Custom Print Layout function.",
            core::mtInformation, core::mbOK);
        return;
    }
    if (EditKinds.IsEdited()) {
        std::string edits;
        EditKinds.DescribeEdits(edits);
        if (core::ShowMultiAsk("Image modified...",
                               "The image you are about to print has been edited.\r\rDo you wish to SAVE the "
                               "image first?",
                               edits +
                                   "You may want to SAVE your image BEFORE trying to print this image. "
                                   "Otherwise, the printing function that loads the image won't contain your "
                                   "edits!\r\rDo you wish to save now?",
                               core::mtConfirmation, 2, "+&Yes", "-&No") == 1)
            SaveShownPicture(true, false);
    }
    PrintLayoutRequest request;
    request.picture = &ImageSourceLoaded->Picture();
    request.sortOrder = static_cast<int>(CoolListView1->clvSortMode());
    request.startFile = Viewer.OriginalPath.empty() ? Viewer.CurrentFile : Viewer.OriginalPath;
    const std::string saved = PublishingHooks.ShowPrintLayout(this, request);
    if (!saved.empty()) ShowSavedFile(saved);
}

// ---- Photo quilt ----

void TFZarnell1::MPhotoQuiltClick() {
    PauseShow();
    TPicture& picture = ImageSourceLoaded->Picture();
    if (Viewer.CurrentFile.empty() || !picture.Graphic() || picture.Graphic()->Empty()) {
        core::ShowSelectFileFirstMessage();
        return;
    }
    const QuiltResult result = PublishingHooks.ShowQuilt(picture, Viewer.CurrentFile, Startup.CurrentFolder);
    if (!result.accepted) return;
    if (!result.savedFile.empty())
        ShowSavedFile(result.savedFile);
    else
        ReloadAndReselect(LBFileNames->ItemIndex(), ExtractFileName(Viewer.CurrentFile));
}

void TFZarnell1::ShowSavedFile(const std::string& file) {
    const std::string folder = os::WithSlash(os::ParentOf(file));
    if (folder == Startup.CurrentFolder)
        ReloadAndReselect(LBFileNames->ItemIndex(), ExtractFileName(file));
    else
        OpenPath(false, folder, file);
}

// ---- Files and folders ----

void TFZarnell1::SBExploreClick() {
    PauseShow();
    if (!Startup.CurrentFolder.empty()) core::ExploreFolder(Startup.CurrentFolder);
}

namespace {

browser::TFZarnellFilter* FilterWindow = nullptr;

}  // namespace

void TFZarnell1::SBFilterClick() {
    PauseShow();
    // The program's own list of what it can show is kept: every choice narrows that list.
    if (AllSupportedExtensions.empty()) AllSupportedExtensions = core::SupportedImageExtensions;
    const std::string allTypes = DefaultFileTypeFilter();
    // Until the user chose, every type is shown, so every type is ticked.
    if (FilterCheckedTypes.empty())
        FilterCheckedTypes =
            browser::GetFileTypeSelection(browser::LoadFileTypeRows(allTypes, allTypes)).checkedTypes;
    if (!core::CreateToolWindowOnce("TFZarnellFilter", FilterWindow)) return;
    std::unique_ptr<browser::TFZarnellFilter> window(FilterWindow);
    window->LoadFileTypes(allTypes, FilterCheckedTypes);
    if (window->ShowModal() != mrOk) return;
    std::string masks, checked;
    window->GetFileTypes(masks, checked);
    window.reset();
    FilterCheckedTypes = checked;
    core::SupportedImageExtensions = FilteredExtensions(AllSupportedExtensions, UpperCase(masks));
    if (core::ShowMultiAsk(
            "File Type Information...",
            "You now have the opportunity to refresh the files list, only displaying the file types that you "
            "have just selected.",
            "NOTE: When you refresh the list, ALL FILES that are removed from the files list will lose their "
            "checkmarks.\r\rDo you wish to refresh the files list?",
            core::mtConfirmation, 2,
            "+&Refresh|Reload the files list now and only show the file types that I selected",
            "-&No|Do not refresh the files list at this time") == 1)
        RefreshFilesList(false);
}

// ---- The rename monitor ----

void TFZarnell1::MonitorItemClick(MonitorItem item) {
    PauseShow();
    const MonitorItemPlan plan = PlanMonitorItem(item, core::IsWin2000OrLater());
    if (plan.shortcutState) core::SetMonitorSC(plan.shortcutState);
    if (plan.autoLoadState) core::SetMonitorAL(plan.autoLoadState, this);
    if (plan.startCheck) core::CheckForAutoLoad(true, false);
    // Only the monitor listens for these; a monitor that does not run misses nothing.
    const core::InstanceWindow monitor{core::SharedSocketPath(core::kMonitorWindowClass)};
    const UINT message = RegisterWindowMessage(core::kMonitorMessageName);
    for (const MonitorPost& post : plan.posts)
        core::PostToInstance(monitor, message, static_cast<WPARAM>(post.wParam),
                             static_cast<LPARAM>(post.lParam));
}

// ---- Default viewer ----

void TFZarnell1::CheckDefaultViewer() {
    // Without the prompt's window there is nothing to offer, and nothing is written.
    if (!core::FileToolOperationHooks.AskToBecomeDefaultViewer) return;
    const std::string folder = SettingsFolder();
    // A copy on removable media is not installed: it marks nothing in the user's settings.
    if (!start_.fromRemovableMedia && !core::ReadInstalledFlag(folder)) core::WriteInstalledFlag(folder);
    DefaultViewerFacts facts;
    facts.installed = core::ReadInstalledFlag(folder);
    facts.checkWanted = core::ReadDefaultCheckSetting(folder);
    facts.fromRemovableMedia = start_.fromRemovableMedia;
    if (!facts.installed || !facts.checkWanted || facts.fromRemovableMedia) return;
    facts.isDefaultViewer = core::IsDefaultViewer();
    if (!DefaultViewerCheckRuns(facts)) return;
    bool madeDefault = false;
    const bool checkAgain = core::AskToBecomeDefaultViewer(madeDefault);
    const bool keep = DefaultCheckAfterPrompt(checkAgain, madeDefault);
    if (keep) return;  // "DefaultCheck" read 1 already
    core::WriteDefaultCheckSetting(folder, false);
    core::AskMessageDlg(
        "You have selected to not check to see if K7 - Tolvaro is your default viewer. In the future you can "
        "use the \"Options\" main menu, and then select \"Setup File Type Associations\" to adjust your "
        "default viewer settings.",
        core::mtInformation, core::mbOK);
}

}  // namespace mainwindow
