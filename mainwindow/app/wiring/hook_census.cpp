// hook_census.cpp — the census: one probe per slot, read from the slot itself.
#include "mainwindow/app/wiring/hook_census.h"

#include <functional>
#include <map>

#include "browser/list/cool_list_view.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "controls/help/help_actions.h"
#include "controls/help/popup_settings.h"
#include "controls/hints/form_hint.h"
#include "controls/hints/novice_hints.h"
#include "core/base/display_metrics.h"
#include "core/base/program_globals.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/files/file_tool_slots.h"
#include "core/files/folder_lists.h"
#include "core/files/rename_monitor_slots.h"
#include "core/pictures/picture_display.h"
#include "core/settings/first_run.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "core/ui/shared_images.h"
#include "core/ui/tool_window_guard.h"
#include "database/hold_ui/on_hold_window.h"
#include "database/records_ui/batch_record_commands.h"
#include "duplicates/cleanup_ui/exact_cleanup_window.h"
#include "duplicates/finder_ui/finder_window.h"
#include "filetools/folder_props_ui/folder_popup.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/previews_ui/gif_player.h"
#include "mainwindow/previews_ui/preview_window.h"
#include "mainwindow/ui/publishing_slots.h"
#include "monitor/journal/rename_road.h"
#include "monitor/monitor_run.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/burn_wizard_ui/burn_wizard.h"
#include "publishing/contact_output/contact_sheets.h"
#include "publishing/contact_ui/contact_window.h"
#include "publishing/gallery/gallery_generator.h"
#include "publishing/gallery/gallery_hooks.h"
#include "publishing/gallery_wizard_ui/gallery_wizard.h"
#include "publishing/print_layout_ui/print_page_window.h"
#include "publishing/print_slots/slot_edits.h"
#include "publishing/quilt_ui/quilt_window.h"

namespace app {

namespace {

// Holds the reasons recorded for slots that are meant to stay empty, keyed by the same label text
// that the probe table uses. NoteEmptySlot writes here, HookCensus reads here and
// ForgetEmptySlotNotes empties it, so whatever is noted before a census decides which of its rows
// carry a reason. The notes are separate from the slots themselves: filling or clearing a slot
// leaves its note where it is.
std::map<std::string, std::string>& Notes() {
    // A function-local static is built on the first call, so a note may be recorded even while
    // other globals are still being initialised. The language guards that construction only. Later
    // reads and writes take no lock here, so callers must not record notes while a census is
    // running on another thread.
    static std::map<std::string, std::string> notes;
    // Returned by reference because the callers modify the one shared map; a copy would lose every
    // note as soon as the call ended.
    return notes;
}

// Pairs a label with a question to be asked later. Building a Probe reads nothing from the slot;
// the answer is worked out when filled is called, so it reflects the slot at that moment and not
// when the table was put together.
struct Probe {
    // Points at a string literal in the table, which lives as long as the program, so nothing has
    // to own or free it. The text doubles as the lookup key for notes and for FindSlot, so
    // changing a label means changing it in every call that names that slot.
    const char* name;
    // Type-erased so that slots of many different types, plain pointers and the swap-based readers
    // below can sit in one table. It returns true when the slot holds something, and says nothing
    // about whether the thing held is the right one.
    std::function<bool()> filled;
};

// Makes a probe for a slot that can be looked at in place. The template accepts any type that can
// be cast to bool, which is why one helper serves slots with quite different signatures. Pass it a
// slot that lives on after the call, not a temporary or a member of an object returned by value.
template <class F>
std::function<bool()> Is(const F& slot) {
    // Captures by reference so the probe refers to the slot itself. A capture by value would
    // freeze a copy of the callable from the time the table was built, and would also demand that
    // each slot type be copyable. The explicit cast is needed because types such as std::function
    // convert to bool only explicitly, which a lambda returning the slot itself would not satisfy.
    return [&slot] { return static_cast<bool>(slot); };
}

// The standard prompt and the uninstall services can only be read by putting them back.
bool StandardPromptFilled() {
    // Swaps in an empty prompt to get hold of the one that was installed. From here until it is
    // put back the program has no standard prompt, so keep the steps in between short and free of
    // anything that could ask the user a question, return early or throw.
    core::StandardPrompt p = core::SetStandardPrompt({});
    // Must come before the prompt is moved back, since a moved-from object no longer tells whether
    // it was filled. With a prompt installed, p holds it and this is true; with none installed, p
    // is empty, this is false, and the next step puts an empty prompt back, leaving things as they
    // were.
    const bool filled = static_cast<bool>(p);
    // Moving is enough here because only the bool is needed afterwards. The value this second call
    // returns is the empty placeholder from the first call, so it can be dropped.
    core::SetStandardPrompt(std::move(p));
    return filled;
}
// Returns the whole set of services by value, using the same swap as the prompt reader. Because
// the result is a temporary copy, its members cannot be handed to Is, which would keep a reference
// to an object that is gone by the time the probe runs. The table therefore wraps each member in a
// lambda that reads the set and tests one member in a single expression.
core::UninstallServices ReadUninstallServices() {
    // Takes out all the services together, so until the next line runs every member of the
    // installed set is empty, not just the one a probe is asking about.
    core::UninstallServices s = core::SetUninstallServices({});
    // Put back as a copy, unlike the prompt, because s is still to be returned. Moving it here
    // would hand the callers emptied members, and the uninstall rows would read as not filled even
    // when the services are installed.
    core::SetUninstallServices(s);
    return s;
}

// Builds the table of what the census looks at. It is made afresh on each call, and its order is
// the order of the rows in the census and of the names in UnaccountedSlots. A slot that has no row
// here is invisible to both, so adding a slot to the program means adding a row here as well.
std::vector<Probe> Probes() {
    using namespace core;
    // This and the following aliases must be references. With plain auto each would be a local
    // copy of the whole group of slots, and the probes, which outlive this function, would be left
    // referring to members of a destroyed local.
    auto& db = PhotoDatabaseHooks;
    auto& pd = PictureDisplayHooks;
    // The call is made once while the table is being built, and the probes then refer to the
    // members of the object it returned. They see slots filled or cleared later in that same
    // object.
    auto& fl = FolderListServices();
    auto& mc = browser::MainCacheHooks();
    // The census only tests these slots and never assigns them, so a const reference is enough.
    // Their labels begin with ThumbCacheHooks although the accessor is ThumbnailCacheDialogs;
    // notes and lookups must use the label as written in the table.
    const auto& tc = browser::ThumbnailCacheDialogs();
    // The labels for this group begin with FileToolOperationHooks, which sets them apart from the
    // FileToolHooks and FileToolWindows rows. ShowPuzzles appears under both
    // FileToolOperationHooks and FileToolWindows, and these are two slots with separate answers
    // and separate notes.
    auto& ft = FileToolOperationHooks;
    auto& rm = RenameMonitorHooks;
    auto& mw = MainWindowHooks;
    // Some members here share a name with a member of another group, such as OpenNotesDatabase in
    // PhotoDatabaseHooks and CheckForAutoLoad in RenameMonitorHooks. The group prefix in the label
    // keeps them apart, so a note for one does not excuse the other.
    auto& rr = journal::RenameRoadHooks;
    // Labels are typed by hand and nothing ties them to the expression beside them, so check both
    // halves when copying a row. Most rows use Is on a slot that stays put. ImageCache,
    // MediaPlayer, FZarnellU4 and the raw settings handler use lambdas that evaluate the
    // expression anew on each run, and the prompt and uninstall rows go through the swap readers.
    // Each of the four uninstall rows does its own swap, so one census takes that set out and puts
    // it back four times.
    return {
        {"TPicture::FileLoader", Is(TPicture::FileLoader)},
        {"ImageCache", [] { return static_cast<bool>(ImageCache); }},
        {"ShowMultiAskHook", Is(ShowMultiAskHook)},
        {"StandardPrompt", StandardPromptFilled},
        {"MultiAskMoreLessHook", Is(MultiAskMoreLessHook)},
        {"ReportShownNoviceHintsHook", Is(ReportShownNoviceHintsHook)},
        {"ControlsHooks.ShowNoviceHint", Is(ControlsHooks.ShowNoviceHint)},
        {"OnNoviceHintState", Is(controls::OnNoviceHintState)},
        {"OnNoviceHintReset", Is(controls::OnNoviceHintReset)},
        {"OnNoviceHintQuery", Is(controls::OnNoviceHintQuery)},
        {"OnNoviceHintHelp", Is(controls::OnNoviceHintHelp)},
        {"OnNoviceHintClosed", Is(controls::OnNoviceHintClosed)},
        {"HelpTipsCommandReceiver", Is(controls::HelpTipsCommandReceiver)},
        {"GetPopupSettings", Is(controls::GetPopupSettings)},
        {"SetPopupSettings", Is(controls::SetPopupSettings)},
        {"NoviceHintDontShowProc", Is(controls::NoviceHintDontShowProc)},
        {"FreeResourcesMeter", Is(FreeResourcesMeter)},
        {"DefaultRawSettingsHandler", [] { return static_cast<bool>(browser::DefaultRawSettingsHandler()); }},
        {"MediaPlayer", [] { return MediaPlayer != nullptr; }},
        {"FZarnellU4", [] { return FZarnellU4 != nullptr; }},
        {"PictureDisplayHooks.GetPicture", Is(pd.GetPicture)},
        {"PictureDisplayHooks.DefaultOptions", Is(pd.DefaultOptions)},
        {"PictureDisplayHooks.ReadExifSummary", Is(pd.ReadExifSummary)},
        {"PictureDisplayHooks.ThumbnailCacheExists", Is(pd.ThumbnailCacheExists)},
        {"PictureDisplayHooks.LoadCachedThumbnail", Is(pd.LoadCachedThumbnail)},
        {"PictureDisplayHooks.StoreThumbnail", Is(pd.StoreThumbnail)},
        {"PictureDisplayHooks.IsThumbnailCached", Is(pd.IsThumbnailCached)},
        {"PictureDisplayHooks.ThumbnailWidth", Is(pd.ThumbnailWidth)},
        {"PictureDisplayHooks.ThumbnailHeight", Is(pd.ThumbnailHeight)},
        {"PictureDisplayHooks.RefreshAllListViews", Is(pd.RefreshAllListViews)},
        {"PictureDisplayHooks.DrawTextFitted", Is(pd.DrawTextFitted)},
        {"PictureDisplayHooks.LoadBitmapResource", Is(pd.LoadBitmapResource)},
        {"PictureDisplayHooks.ListViewFiles", Is(pd.ListViewFiles)},
        {"PictureDisplayHooks.AskToThumbnailMovies", Is(pd.AskToThumbnailMovies)},
        {"PictureDisplayHooks.ShowMovieThumbnailer", Is(pd.ShowMovieThumbnailer)},
        {"PictureDisplayHooks.ViewHasMoviesWithoutThumbnails", Is(pd.ViewHasMoviesWithoutThumbnails)},
        {"MainCacheHooks.OpenThumbnailCache", Is(mc.OpenThumbnailCache)},
        {"MainCacheHooks.RemoveCamera", Is(mc.RemoveCamera)},
        {"MainCacheHooks.DeleteScratchFile", Is(mc.DeleteScratchFile)},
        {"ThumbCacheHooks.AskCompact", Is(tc.AskCompact)},
        {"ThumbCacheHooks.Inform", Is(tc.Inform)},
        {"ThumbCacheHooks.AskRemoveOrphans", Is(tc.AskRemoveOrphans)},
        {"ThumbCacheHooks.AskRemoveDrive", Is(tc.AskRemoveDrive)},
        {"PhotoDatabaseHooks.OpenNotesDatabase", Is(db.OpenNotesDatabase)},
        {"PhotoDatabaseHooks.ReleaseNotesDatabase", Is(db.ReleaseNotesDatabase)},
        {"PhotoDatabaseHooks.CopyNotesRecord", Is(db.CopyNotesRecord)},
        {"PhotoDatabaseHooks.CopyNotesRecordToShareFile", Is(db.CopyNotesRecordToShareFile)},
        {"PhotoDatabaseHooks.MoveNotesDatabaseFolder", Is(db.MoveNotesDatabaseFolder)},
        {"PhotoDatabaseHooks.ApplyNotesDatabasePath", Is(db.ApplyNotesDatabasePath)},
        {"PhotoDatabaseHooks.ReadNotesForFile", Is(db.ReadNotesForFile)},
        {"PhotoDatabaseHooks.DatabaseTurnedOff", Is(db.DatabaseTurnedOff)},
        {"ShowProblemRecordsHook", Is(database::ShowProblemRecordsHook)},
        {"OnHoldHooks.DeleteFileList", Is(database::OnHoldHooks.DeleteFileList)},
        {"OnHoldHooks.ShowImagePreview", Is(database::OnHoldHooks.ShowImagePreview)},
        {"OnHoldHooks.PrepareThumbnailDragOut", Is(database::OnHoldHooks.PrepareThumbnailDragOut)},
        {"DuplicateFinderTools.StartSearch", Is(mainwindow::DuplicateFinderTools().StartSearch)},
        {"DuplicateFinderHooks.ExactCleanup", Is(duplicates::DuplicateFinderHooks().ExactCleanup)},
        {"DuplicateFinderHooks.RunDatabaseMaintenance",
         Is(duplicates::DuplicateFinderHooks().RunDatabaseMaintenance)},
        {"DuplicateFinderHooks.Pane.ShowImagePreview",
         Is(duplicates::DuplicateFinderHooks().Pane.ShowImagePreview)},
        {"DuplicateFinderHooks.Pane.ShowImageComparison",
         Is(duplicates::DuplicateFinderHooks().Pane.ShowImageComparison)},
        {"DuplicateFinderHooks.Pane.PrepareThumbnailDragOut",
         Is(duplicates::DuplicateFinderHooks().Pane.PrepareThumbnailDragOut)},
        {"DuplicateFinderHooks.Pane.RenameFile", Is(duplicates::DuplicateFinderHooks().Pane.RenameFile)},
        {"OnHoldHooks.PrintFileList", Is(database::OnHoldHooks.PrintFileList)},
        {"OnHoldHooks.BatchDatabaseEdit", Is(database::OnHoldHooks.BatchDatabaseEdit)},
        {"ExactCleanupHooks.ShowImagePreview", Is(duplicates::ExactCleanupHooks.ShowImagePreview)},
        {"UninstallServices.removeFileAssociations",
         [] { return static_cast<bool>(ReadUninstallServices().removeFileAssociations); }},
        {"UninstallServices.deleteMonitorShortcut",
         [] { return static_cast<bool>(ReadUninstallServices().deleteMonitorShortcut); }},
        {"UninstallServices.databaseFiles",
         [] { return static_cast<bool>(ReadUninstallServices().databaseFiles); }},
        {"UninstallServices.thumbnailCacheFiles",
         [] { return static_cast<bool>(ReadUninstallServices().thumbnailCacheFiles); }},
        {"PublishingHooks.IsContactSheetWindowShown",
         Is(mainwindow::PublishingHooks.IsContactSheetWindowShown)},
        {"PublishingHooks.RefreshContactSheetWindow",
         Is(mainwindow::PublishingHooks.RefreshContactSheetWindow)},
        {"PublishingHooks.ShowContactSheetWindow", Is(mainwindow::PublishingHooks.ShowContactSheetWindow)},
        {"PublishingHooks.ContactSheetTagsChanged", Is(mainwindow::PublishingHooks.ContactSheetTagsChanged)},
        {"PublishingHooks.PrintPicture", Is(mainwindow::PublishingHooks.PrintPicture)},
        {"PublishingHooks.ShowPrintLayout", Is(mainwindow::PublishingHooks.ShowPrintLayout)},
        {"PrintPageHooks.PopupBrowseMenuFor", Is(publishing::PrintPageHooks.PopupBrowseMenuFor)},
        {"PrintPageHooks.LoadPanelFolder", Is(publishing::PrintPageHooks.LoadPanelFolder)},
        {"PrintPageHooks.LoadFolder", Is(publishing::PrintPageHooks.LoadFolder)},
        {"PrintPageHooks.RefreshPanelFiles", Is(publishing::PrintPageHooks.RefreshPanelFiles)},
        {"PrintPageHooks.PrepareThumbnailDragOut", Is(publishing::PrintPageHooks.PrepareThumbnailDragOut)},
        {"PrintPageHooks.MainCurrentFolder", Is(publishing::PrintPageHooks.MainCurrentFolder)},
        {"PrintPageHooks.UseMarbleBackground", Is(publishing::PrintPageHooks.UseMarbleBackground)},
        {"PublishingHooks.ShowWebPage", Is(mainwindow::PublishingHooks.ShowWebPage)},
        {"PublishingHooks.ShowQuilt", Is(mainwindow::PublishingHooks.ShowQuilt)},
        {"QuiltWindowHooks.LoadPanelFolder", Is(publishing::QuiltWindowHooks.LoadPanelFolder)},
        {"QuiltWindowHooks.PopupBrowseMenu", Is(publishing::QuiltWindowHooks.PopupBrowseMenu)},
        {"QuiltWindowHooks.RefreshPanelFiles", Is(publishing::QuiltWindowHooks.RefreshPanelFiles)},
        {"QuiltWindowHooks.PrepareThumbnailDragOut",
         Is(publishing::QuiltWindowHooks.PrepareThumbnailDragOut)},
        {"PublishingHooks.RunCdBurnWizard", Is(mainwindow::PublishingHooks.RunCdBurnWizard)},
        {"PublishingHooks.ShowCdBurning", Is(mainwindow::PublishingHooks.ShowCdBurning)},
        {"BurnWizardHooks.AutoWebPageCreation", Is(publishing::BurnWizardHooks.AutoWebPageCreation)},
        {"BurnWizardHooks.ProgramFilesKB", Is(publishing::BurnWizardHooks.ProgramFilesKB)},
        {"PublishingHooks.GetDocumentsProductFolder",
         Is(mainwindow::PublishingHooks.GetDocumentsProductFolder)},
        {"BrowserHooks.ThumbnailViewRenamed", Is(BrowserHooks.ThumbnailViewRenamed)},
        {"BrowserHooks.RemoveListViewEntries", Is(BrowserHooks.RemoveListViewEntries)},
        {"FolderListServices.PushDropState", Is(fl.PushDropState)},
        {"FolderListServices.SetDropAcceptance", Is(fl.SetDropAcceptance)},
        {"FolderListServices.PopDropState", Is(fl.PopDropState)},
        {"FolderListServices.FillTreeNodes", Is(fl.FillTreeNodes)},
        {"FolderListServices.SelectedNodeChildCount", Is(fl.SelectedNodeChildCount)},
        {"FolderListServices.SelectedNodeIsTopOrNetwork", Is(fl.SelectedNodeIsTopOrNetwork)},
        {"FolderListServices.LoadFileList", Is(fl.LoadFileList)},
        {"FolderListServices.RefreshListView", Is(fl.RefreshListView)},
        {"FolderListServices.ShowNoviceHint", Is(fl.ShowNoviceHint)},
        {"MainWindowHooks.ListPlayerWindows", Is(mw.ListPlayerWindows)},
        {"MainWindowHooks.MediaPlayerFile", Is(mw.MediaPlayerFile)},
        {"MainWindowHooks.ClearMediaPlayerFile", Is(mw.ClearMediaPlayerFile)},
        {"MainWindowHooks.ResetMediaPlayer", Is(mw.ResetMediaPlayer)},
        {"MainWindowHooks.ActivateMainForm", Is(mw.ActivateMainForm)},
        {"MainWindowHooks.MainFileNameList", Is(mw.MainFileNameList)},
        {"MainWindowHooks.SetStatusText", Is(mw.SetStatusText)},
        {"MainWindowHooks.OnBeforeEdit", Is(mw.OnBeforeEdit)},
        {"MainWindowHooks.OnAfterEdit", Is(mw.OnAfterEdit)},
        {"CopyMoveOneFileHook", Is(CopyMoveOneFileHook)},
        {"EditingTools.ResizePicture", Is(mainwindow::EditingTools().ResizePicture)},
        {"EditingTools.ShearPicture", Is(mainwindow::EditingTools().ShearPicture)},
        {"FileToolHooks.ShortCutsWindow", Is(FileToolHooks.ShortCutsWindow)},
        {"FileToolHooks.RenameWindow", Is(FileToolHooks.RenameWindow)},
        {"FileToolOperationHooks.GetProgramExePath", Is(ft.GetProgramExePath)},
        {"FileToolOperationHooks.EditWithEditor", Is(ft.EditWithEditor)},
        {"FileToolOperationHooks.SaveImageExecute", Is(ft.SaveImageExecute)},
        {"FileToolOperationHooks.ShowFolderProperties", Is(ft.ShowFolderProperties)},
        {"FileToolOperationHooks.CloseFolderProperties", Is(ft.CloseFolderProperties)},
        {"FileToolOperationHooks.DismissFolderProperties", Is(ft.DismissFolderProperties)},
        {"FolderPropertiesHooks.ShowImagePreview", Is(filetools::FolderPropertiesSlots().ShowImagePreview)},
        {"FolderPropertiesHooks.IsFolderPreviewOn", Is(filetools::FolderPropertiesSlots().IsFolderPreviewOn)},
        {"FolderPropertiesHooks.CountServerShares", Is(filetools::FolderPropertiesSlots().CountServerShares)},
        {"FileToolOperationHooks.ShowFileProperties", Is(ft.ShowFileProperties)},
        {"FileToolOperationHooks.IsDefaultViewer", Is(ft.IsDefaultViewer)},
        {"FileToolOperationHooks.AskToBecomeDefaultViewer", Is(ft.AskToBecomeDefaultViewer)},
        {"FileToolOperationHooks.ShowFileAssociations", Is(ft.ShowFileAssociations)},
        {"FileToolOperationHooks.SetProgramExePath", Is(ft.SetProgramExePath)},
        {"FileToolOperationHooks.ShowPuzzles", Is(ft.ShowPuzzles)},
        {"FileToolOperationHooks.SetWallPaperPicture", Is(ft.SetWallPaperPicture)},
        {"FileToolOperationHooks.TouchLocalMachineRegistry", Is(ft.TouchLocalMachineRegistry)},
        {"NotifyRenamedItemsHook", Is(NotifyRenamedItemsHook)},
        {"ResetRenameNotifierHook", Is(ResetRenameNotifierHook)},
        {"RenameMonitorHooks.PutInStartUp", Is(rm.PutInStartUp)},
        {"RenameMonitorHooks.HasPendingShortCutUpdates", Is(rm.HasPendingShortCutUpdates)},
        {"RenameMonitorHooks.CheckForAutoLoad", Is(rm.CheckForAutoLoad)},
        {"RenameMonitorHooks.CheckPendingRenames", Is(rm.CheckPendingRenames)},
        {"RenameMonitorHooks.IsMonitorLoaded", Is(rm.IsMonitorLoaded)},
        {"RenameMonitorHooks.GetMonitorSC", Is(rm.GetMonitorSC)},
        {"RenameMonitorHooks.SetMonitorSC", Is(rm.SetMonitorSC)},
        {"RenameMonitorHooks.SetMonitorAL", Is(rm.SetMonitorAL)},
        {"RenameMonitorHooks.RunMonitorMode", Is(rm.RunMonitorMode)},
        {"MonitorSlots.ProcessImportantRenameMessages",
         Is(monitor::MonitorSlots.ProcessImportantRenameMessages)},
        {"MonitorSlots.FlushData", Is(monitor::MonitorSlots.FlushData)},
        {"MonitorSlots.WatchedRoots", Is(monitor::MonitorSlots.WatchedRoots)},
        {"MonitorSlots.UpdateQX", Is(monitor::MonitorSlots.UpdateQX)},
        {"MonitorSlots.SetAutoFix", Is(monitor::MonitorSlots.SetAutoFix)},
        {"MonitorSlots.LoadMemo", Is(monitor::MonitorSlots.LoadMemo)},
        {"MonitorSlots.UpdateShortcutsAtEnd", Is(monitor::MonitorSlots.UpdateShortcutsAtEnd)},
        {"MonitorSlots.ShowCountdown", Is(monitor::MonitorSlots.ShowCountdown)},
        {"MonitorSlots.ShowWindow", Is(monitor::MonitorSlots.ShowWindow)},
        {"MonitorSlots.RemoveTrayIcon", Is(monitor::MonitorSlots.RemoveTrayIcon)},
        {"MonitorSlots.ActivateWindow", Is(monitor::MonitorSlots.ActivateWindow)},
        {"MonitorSlots.DriveList", Is(monitor::MonitorSlots.DriveList)},
        {"MonitorSlots.ToggleDrive", Is(monitor::MonitorSlots.ToggleDrive)},
        {"MonitorSlots.StartAllDrives", Is(monitor::MonitorSlots.StartAllDrives)},
        {"MonitorSlots.StopAllDrives", Is(monitor::MonitorSlots.StopAllDrives)},
        {"MonitorSlots.HistoryLines", Is(monitor::MonitorSlots.HistoryLines)},
        {"MonitorSlots.ClearHistory", Is(monitor::MonitorSlots.ClearHistory)},
        {"MonitorSlots.RaiseWatcherChange", Is(monitor::MonitorSlots.RaiseWatcherChange)},
        {"MonitorSlots.AddToList", Is(monitor::MonitorSlots.AddToList)},
        {"MonitorSlots.RemoveFromList", Is(monitor::MonitorSlots.RemoveFromList)},
        {"MonitorSlots.MemoryList", Is(monitor::MonitorSlots.MemoryList)},
        {"MonitorSlots.SkippedRoots", Is(monitor::MonitorSlots.SkippedRoots)},
        {"MonitorSlots.EnableWatchTimer", Is(monitor::MonitorSlots.EnableWatchTimer)},
        {"MonitorSlots.DrivesChanged", Is(monitor::MonitorSlots.DrivesChanged)},
        {"MonitorSlots.HistoryChanged", Is(monitor::MonitorSlots.HistoryChanged)},
        {"MonitorSlots.ShortcutsSkipped", Is(monitor::MonitorSlots.ShortcutsSkipped)},
        {"MonitorSlots.ShortcutDriveArrived", Is(monitor::MonitorSlots.ShortcutDriveArrived)},
        {"MonitorSlots.ShortcutDriveRemoved", Is(monitor::MonitorSlots.ShortcutDriveRemoved)},
        {"MonitorSlots.ShortcutAdded", Is(monitor::MonitorSlots.ShortcutAdded)},
        {"RenameRoadHooks.ViewerExists", Is(rr.ViewerExists)},
        {"RenameRoadHooks.IsAdditionalCopy", Is(rr.IsAdditionalCopy)},
        {"RenameRoadHooks.ShowUpdatingProgress", Is(rr.ShowUpdatingProgress)},
        {"RenameRoadHooks.SetBusyCursor", Is(rr.SetBusyCursor)},
        {"RenameRoadHooks.ViewerRecentMenus", Is(rr.ViewerRecentMenus)},
        {"RenameRoadHooks.FollowShownFolder", Is(rr.FollowShownFolder)},
        {"RenameRoadHooks.AskMonitorWatchesDrives", Is(rr.AskMonitorWatchesDrives)},
        {"RenameRoadHooks.CheckForAutoLoad", Is(rr.CheckForAutoLoad)},
        {"RenameRoadHooks.BroadcastRename", Is(rr.BroadcastRename)},
        {"RenameRoadHooks.BroadcastShortCutCommand", Is(rr.BroadcastShortCutCommand)},
        {"RenameRoadHooks.OpenNotesDatabase", Is(rr.OpenNotesDatabase)},
        {"RenameRoadHooks.ReleaseNotesDatabase", Is(rr.ReleaseNotesDatabase)},
        {"RenameRoadHooks.CloseNotesDatabase", Is(rr.CloseNotesDatabase)},
        {"RenameRoadHooks.DatabaseWindowOpen", Is(rr.DatabaseWindowOpen)},
        {"RenameRoadHooks.DatabaseWindowsAlreadyTold", Is(rr.DatabaseWindowsAlreadyTold)},
        {"RenameRoadHooks.DeferRenameUpdates", Is(rr.DeferRenameUpdates)},
        {"RenameRoadHooks.DeleteRecordsOfRemovedFiles", Is(rr.DeleteRecordsOfRemovedFiles)},
        {"RenameRoadHooks.RenameRecordsOfMovedFiles", Is(rr.RenameRecordsOfMovedFiles)},
        {"RenameRoadHooks.CopyRecordsOfCopiedFiles", Is(rr.CopyRecordsOfCopiedFiles)},
        {"RenameRoadHooks.CopyFolderRecords", Is(rr.CopyFolderRecords)},
        {"RenameRoadHooks.DeleteFolderRecords", Is(rr.DeleteFolderRecords)},
        {"RenameRoadHooks.MoveFolderRecords", Is(rr.MoveFolderRecords)},
        {"RenameRoadHooks.ApplyRenamesToListViews", Is(rr.ApplyRenamesToListViews)},
        {"RenameRoadHooks.RenameFolderInListViews", Is(rr.RenameFolderInListViews)},
        {"RenameRoadHooks.ReplaceFileHistoryEntries", Is(rr.ReplaceFileHistoryEntries)},
        {"RenameRoadHooks.RemoveFileHistoryEntries", Is(rr.RemoveFileHistoryEntries)},
        {"RenameRoadHooks.ReplaceFolderHistoryEntry", Is(rr.ReplaceFolderHistoryEntry)},
        {"RenameRoadHooks.RemoveFolderHistoryEntry", Is(rr.RemoveFolderHistoryEntry)},
        {"RenameRoadHooks.RenameCachedThumbnails", Is(rr.RenameCachedThumbnails)},
        {"RenameRoadHooks.RenameThumbnailFolder", Is(rr.RenameThumbnailFolder)},
        {"RenameRoadHooks.RenameDecodedFiles", Is(rr.RenameDecodedFiles)},
        {"RenameRoadHooks.RenameDecodedFolder", Is(rr.RenameDecodedFolder)},
        {"RenameRoadHooks.OpenThumbnailCache", Is(rr.OpenThumbnailCache)},
        {"RenameRoadHooks.CloseThumbnailCache", Is(rr.CloseThumbnailCache)},
        {"RenameRoadHooks.SetInstanceMutex", Is(rr.SetInstanceMutex)},
        {"RenameRoadHooks.UpdateFavoritesAfterFolderRename", Is(rr.UpdateFavoritesAfterFolderRename)},
        {"RenameRoadHooks.RenameFilesInPlayLists", Is(rr.RenameFilesInPlayLists)},
        {"RenameRoadHooks.Log", Is(rr.Log)},
        {"EditingTools.CropPicture", Is(mainwindow::EditingTools().CropPicture)},
        {"EditingTools.RotatePictureByAnyAngle", Is(mainwindow::EditingTools().RotatePictureByAnyAngle)},
        {"EditingTools.AskRotateFilesOptions", Is(mainwindow::EditingTools().AskRotateFilesOptions)},
        {"EditingTools.RemoveRedEye", Is(mainwindow::EditingTools().RemoveRedEye)},
        {"GalleryHooks.ShowMessage", Is(publishing::GalleryHooks.ShowMessage)},
        {"GalleryHooks.ShowImageTooLargeError", Is(publishing::GalleryHooks.ShowImageTooLargeError)},
        {"GalleryHooks.AskQuestion", Is(publishing::GalleryHooks.AskQuestion)},
        {"GalleryHooks.RenameWithCompanions", Is(publishing::GalleryHooks.RenameWithCompanions)},
        {"GalleryHooks.NotifyRenamed", Is(publishing::GalleryHooks.NotifyRenamed)},
        {"GalleryHooks.PumpMessages", Is(publishing::GalleryHooks.PumpMessages)},
        {"GalleryHooks.ShowStatus", Is(publishing::GalleryHooks.ShowStatus)},
        {"GalleryHooks.LoadTextComment", Is(publishing::GalleryHooks.LoadTextComment)},
        {"GalleryWizardHooks.BurnCd", Is(publishing::GalleryWizardHooks.BurnCd)},
        {"GalleryEditorHooks.StartProgram", Is(publishing::GalleryEditorHooks.StartProgram)},
        {"GalleryEditorHooks.TextEditor", Is(publishing::GalleryEditorHooks.TextEditor)},
        {"GalleryTemplateHooks.CheckTemplates", Is(publishing::GalleryTemplateHooks.CheckTemplates)},
        {"GalleryTemplateHooks.BuildTemplateIndexPage",
         Is(publishing::GalleryTemplateHooks.BuildTemplateIndexPage)},
        {"GalleryTemplateHooks.BuildTemplateImagePage",
         Is(publishing::GalleryTemplateHooks.BuildTemplateImagePage)},
        {"GalleryTemplateHooks.WarnSeveralThumbTags",
         Is(publishing::GalleryTemplateHooks.WarnSeveralThumbTags)},
        {"FileToolWindows.LoadEditorMenu", Is(mainwindow::FileToolWindows().LoadEditorMenu)},
        {"FileToolWindows.ConfigureEditors", Is(mainwindow::FileToolWindows().ConfigureEditors)},
        {"FileToolWindows.ShowAboutBox", Is(mainwindow::FileToolWindows().ShowAboutBox)},
        {"FileToolWindows.AcquireScan", Is(mainwindow::FileToolWindows().AcquireScan)},
        {"FileToolWindows.SelectScanSource", Is(mainwindow::FileToolWindows().SelectScanSource)},
        {"FileToolWindows.TempScans", Is(mainwindow::FileToolWindows().TempScans)},
        {"FileToolWindows.DeleteTempScans", Is(mainwindow::FileToolWindows().DeleteTempScans)},
        {"FileToolWindows.ShowPuzzles", Is(mainwindow::FileToolWindows().ShowPuzzles)},
        {"FileToolWindows.AskBatchOptions", Is(mainwindow::FileToolWindows().AskBatchOptions)},
        {"EditingTools.AskDropSmallerSettings", Is(mainwindow::EditingTools().AskDropSmallerSettings)},
        {"SlotEditHooks.Color.Init", Is(publishing::SlotEditHooks[publishing::SlotEditor::Color].Init)},
        {"SlotEditHooks.Color.Copy", Is(publishing::SlotEditHooks[publishing::SlotEditor::Color].Copy)},
        {"SlotEditHooks.Color.Apply", Is(publishing::SlotEditHooks[publishing::SlotEditor::Color].Apply)},
        {"SlotEditHooks.Rotate.Init", Is(publishing::SlotEditHooks[publishing::SlotEditor::Rotate].Init)},
        {"SlotEditHooks.Rotate.Copy", Is(publishing::SlotEditHooks[publishing::SlotEditor::Rotate].Copy)},
        {"SlotEditHooks.Rotate.Apply", Is(publishing::SlotEditHooks[publishing::SlotEditor::Rotate].Apply)},
        {"SlotEditHooks.Sharpen.Init", Is(publishing::SlotEditHooks[publishing::SlotEditor::Sharpen].Init)},
        {"SlotEditHooks.Sharpen.Copy", Is(publishing::SlotEditHooks[publishing::SlotEditor::Sharpen].Copy)},
        {"SlotEditHooks.Sharpen.Apply", Is(publishing::SlotEditHooks[publishing::SlotEditor::Sharpen].Apply)},
        {"SlotEditHooks.Overlays.Init", Is(publishing::SlotEditHooks[publishing::SlotEditor::Overlays].Init)},
        {"SlotEditHooks.Overlays.Copy", Is(publishing::SlotEditHooks[publishing::SlotEditor::Overlays].Copy)},
        {"SlotEditHooks.Overlays.Apply",
         Is(publishing::SlotEditHooks[publishing::SlotEditor::Overlays].Apply)},
        {"SlotEditHooks.Shear.Init", Is(publishing::SlotEditHooks[publishing::SlotEditor::Shear].Init)},
        {"SlotEditHooks.Shear.Copy", Is(publishing::SlotEditHooks[publishing::SlotEditor::Shear].Copy)},
        {"SlotEditHooks.Shear.Apply", Is(publishing::SlotEditHooks[publishing::SlotEditor::Shear].Apply)},
        {"ContactMovieHooks.MovieNeedsThumbnail", Is(publishing::ContactMovieHooks.MovieNeedsThumbnail)},
        {"ContactMovieHooks.CanPlayMovieFile", Is(publishing::ContactMovieHooks.CanPlayMovieFile)},
        {"ContactWindowHooks.MainFileList", Is(publishing::ContactWindowHooks.MainFileList)},
        {"ContactWindowHooks.DropFilesOutside", Is(publishing::ContactWindowHooks.DropFilesOutside)},
        {"ContactWindowHooks.ShowImagePreviewOnTop",
         Is(publishing::ContactWindowHooks.ShowImagePreviewOnTop)},
        {"EditingTools.AdjustColours", Is(mainwindow::EditingTools().AdjustColours)},
        {"EditingTools.SharpenPicture", Is(mainwindow::EditingTools().SharpenPicture)},
        {"EditingTools.AddOverlays", Is(mainwindow::EditingTools().AddOverlays)},
        {"EditingTools.AdjustRawSettings", Is(mainwindow::EditingTools().AdjustRawSettings)},
        {"EditingTools.StartBatchEditors", Is(mainwindow::EditingTools().StartBatchEditors)},
        {"PreviewHost.PreviewsMenu", Is(mainwindow::PreviewHost().PreviewsMenu)},
        {"PreviewHost.SettingsFolder", Is(mainwindow::PreviewHost().SettingsFolder)},
        {"PreviewHost.DragFilesOut", Is(mainwindow::PreviewHost().DragFilesOut)},
        {"PreviewHost.OpenWithDesktop", Is(mainwindow::PreviewHost().OpenWithDesktop)},
        {"PreviewHost.MinimizeApplication", Is(mainwindow::PreviewHost().MinimizeApplication)},
        {"PreviewHost.CursorPos", Is(mainwindow::PreviewHost().CursorPos)},
        {"PreviewHost.PrintFile", Is(mainwindow::PreviewHost().PrintFile)},
        {"GifPlayerHost.SlideShowStopped", Is(mainwindow::GifPlayerHost().SlideShowStopped)},
        {"GifPlayerHost.KeyUp", Is(mainwindow::GifPlayerHost().KeyUp)},
    };
}

}  // namespace

// Records why a slot is allowed to be empty. The name has to match a table label exactly,
// including case and the group prefix. It is not checked against the table, so a note under
// another spelling is stored but shows up in no census row. An empty reason counts as no reason
// when UnaccountedSlots does its check.
void NoteEmptySlot(const std::string& name, const std::string& reason) {
    // Assigning through the index operator means a second note for the same slot replaces the
    // first, where insert would have kept the older text.
    Notes()[name] = reason;
}

// Drops all the notes together and leaves the slots alone. A census taken afterwards has no
// reasons, so every empty slot in it is unaccounted for until it is noted again. Censuses already
// returned keep the reasons they were given.
void ForgetEmptySlotNotes() {
    Notes().clear();
}

// Takes a snapshot: one row per probe, in table order, joined with the notes as they stand now.
// Call it after the slots have been wired and the notes recorded, because later changes to either
// do not reach a census already returned. It briefly empties the standard prompt and the uninstall
// services while reading them, so run it when nothing else is using those.
std::vector<HookSlot> HookCensus() {
    std::vector<HookSlot> census;
    // The range-based for keeps the temporary vector alive for the whole loop, so p stays valid
    // although Probes returns by value.
    for (const Probe& p : Probes()) {
        // The braces fill HookSlot by position, so reordering its members would change what this
        // line means. The probe runs here, which is the moment the slot is read. The third member
        // starts empty and a row without a note is left that way.
        HookSlot slot{p.name, p.filled(), {}};
        // Uses find because the index operator would add an empty note for every label looked up.
        // The reason is copied whether or not the slot is filled, so a filled slot that was noted
        // earlier still shows its old reason; test filled as well before treating a reason as an
        // excuse.
        if (auto it = Notes().find(p.name); it != Notes().end()) slot.reason = it->second;
        // The row is moved in last, once the reason is set, since slot should not be read after
        // the move.
        census.push_back(std::move(slot));
    }
    return census;
}

// Works purely on the census it is given, without going back to the slots or the notes, so it also
// suits a saved or hand-made list. An empty result means each slot in that list is either filled
// or has a reason.
std::vector<std::string> UnaccountedSlots(const std::vector<HookSlot>& census) {
    std::vector<std::string> names;
    // Both conditions must hold for a name to be reported. Take three rows: A filled with no
    // reason, B empty with the reason "not used here", and C empty with no reason. A fails the
    // first test, B fails the second, and only C is returned. Names come out in census order.
    for (const HookSlot& s : census)
        if (!s.filled && s.reason.empty()) names.push_back(s.name);
    return names;
}

// Looks up one row by its full label, comparing exactly, and returns a copy, so changing the
// result does not alter the census. The scan is linear and stops at the first match, which is the
// row that wins if a list holds the same name twice.
HookSlot FindSlot(const std::vector<HookSlot>& census, const std::string& name) {
    for (const HookSlot& s : census)
        if (s.name == name) return s;
    // An unknown name gives a default-made HookSlot, not an exception or a null. A caller that
    // needs to tell a misspelled label from a slot that is really empty should compare the name in
    // the result with the one it asked for.
    return {};
}

}  // namespace app
