// wire_program.cpp — WireProgram and UnwireProgram: every slot of the program filled in one place,
// in a fixed order, and emptied again in reverse.
//
// Order of the wiring:
//   1  ProgramGlobalsScope; InstallWindowMachinery                               (wire_core)
//   2  RegisterPictureFormats(AllPictureClasses()), InstallPictureLoader,
//      LoadRawLibrary                                                             (wire_formats)
//   3  SupportedImageExtensions and HelpFilePath                                  (wire_core)
//   4  browser::InstallImageCache                                                 (wire_browser)
//   5  ShowMultiAskHook := ShowMultiAsk; SetStandardPrompt -> AskMessageDlg       (wire_core)
//   6  InstallNoviceHintServices, ControlsHooks.ShowNoviceHint                    (wire_controls)
//   7  the hidden TFZarnellU4 into FZarnellU4; the three registered messages       (wire_core)
//   8  PictureDisplayHooks.GetPicture / DefaultOptions, ReadExifSummary           (wire_browser)
//   9  PhotoDatabaseHooks (before the driver's core::InitDatabasePath)            (wire_database)
//  10  SetUninstallServices with the database's and the thumbnail cache's files   (wire_core)
//  11  the file tools', the monitor's and the main window's slots                 (wire_filetools,
//                                                                                  wire_monitor,
//                                                                                  wire_mainwindow)
//
// Slots that later parts of the program fill (each listed by HookCensus with its reason until
// then; an empty slot keeps its stated default). Each gets its install call in the file named:
//   - the thumbnail-cache front end (browser/thumbs, InstallThumbnailServices()): the thumbnail
//     slots of PictureDisplayHooks and MainCacheHooks                              (wire_browser)
//   - the browser's thumbnail-view services: BrowserHooks                          (wire_browser)
//   - the folder tree: FolderListServices' FillTreeNodes, SelectedNodeChildCount,
//     SelectedNodeIsTopOrNetwork                                                   (wire_browser)
//   - the main window TFZarnell1: MainWindowHooks, the rest of FolderListServices, the novice-
//     hint callbacks, MultiAskMoreLessHook, the drawing and movie slots of
//     PictureDisplayHooks                                                          (wire_mainwindow)
//   - the file tools: FileToolHooks, FileToolOperationHooks,
//     UninstallServices.removeFileAssociations                                     (wire_filetools)
//   - the rename monitor: NotifyRenamedItemsHook, ResetRenameNotifierHook, RenameMonitorHooks,
//     UninstallServices.deleteMonitorShortcut                            (wire_monitor, wire_core)
//   - the database's backup module: PhotoDatabaseHooks.MoveNotesDatabaseFolder, and its share
//     files: CopyNotesRecordToShareFile                                            (wire_database)
#include "core/base/program_globals.h"
#include "database/engine/notes_database.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"

namespace app {

void WireProgram(TProgram& program, WiringMode mode) {
    if (program.wired) return;
    program.wiringMode = mode;
    WireGlobals(program);
    WireFormats(program);
    WireExtensionList(program);
    WireImageCache(program);
    WireQuestionDialog(program);
    WireControls(program);
    WireSharedImages(program);
    WirePictureDisplay(program);
    WireDatabase(program);
    WireUninstall(program);
    WireFileTools(program);
    WireMonitor(program);
    WirePublishing(program);
    WireEditing(program);
    WireEditors(program);
    WireMainWindow(program);
    WirePreviews(program);
    WireGallery(program);
    WirePrintSlots(program);
    WireBatch(program);
    WireDuplicates(program);
    program.wired = true;
    if (mode == WiringMode::SecondCopy) WireSecondCopy(program);
}

void WireSecondCopy(TProgram& program) {
    program.wiringMode = WiringMode::SecondCopy;
    core::SecondCopyRunning = 1;
    // The first copy has the notes database: this one never opens it.
    database::NotesDatabaseDisabled = true;
    EmptyDatabaseSlots(program);
    EmptyThumbnailCacheSlots();
}

void UnwireProgram(TProgram& program) {
    if (!program.wired) return;
    UnwireBatch(program);
    UnwireDuplicates(program);
    UnwireGallery(program);
    UnwirePrintSlots(program);
    UnwirePreviews(program);
    UnwireMainWindow(program);
    UnwireEditors(program);
    UnwireEditing(program);
    UnwirePublishing(program);
    UnwireMonitor(program);
    UnwireFileTools(program);
    UnwireDatabase(program);
    UnwireBrowser(program);
    UnwireControls(program);
    UnwireFormats(program);
    UnwireCore(program);
    core::SecondCopyRunning = 0;
    database::NotesDatabaseDisabled = false;
    ForgetEmptySlotNotes();
    program.wired = false;
}

}  // namespace app
