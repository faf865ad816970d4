// wiring.h — the start-up wiring of every service slot of the program, one wire_<subsystem>.cpp
// each. WireProgram runs the steps in their fixed order; UnwireProgram undoes them in reverse.
#pragma once

#include <string>
#include <vector>

#include <memory>

#include "mainwindow/app/program.h"
#include "mainwindow/batch/batch_run.h"
#include "monitor/pairing/monitor_watching.h"
#include "monitor/shortcuts/run/shortcut_monitor.h"

namespace app {

// Wires every slot for the mode; a second call without UnwireProgram does nothing.
void WireProgram(TProgram& program, WiringMode mode);
// Empties every slot the wiring filled and frees what it made, in reverse order.
void UnwireProgram(TProgram& program);
// A viewer that the user chose to run beside a running one: the notes database and the
// thumbnail-cache slots are emptied (and the census says why), SecondCopyRunning and
// NotesDatabaseDisabled are set.
void WireSecondCopy(TProgram& program);

// ---- The steps, by subsystem (called by WireProgram in this order) ----
// wire_core.cpp
void WireGlobals(TProgram& program);         // ProgramGlobalsScope, InstallWindowMachinery
void WireExtensionList(TProgram& program);   // SupportedImageExtensions, HelpFilePath
void WireQuestionDialog(TProgram& program);  // ShowMultiAskHook, the standard prompt
void WireSharedImages(TProgram& program);    // the hidden TFZarnellU4, the three messages
void WireUninstall(TProgram& program);       // SetUninstallServices
void UnwireCore(TProgram& program);
// wire_formats.cpp
void WireFormats(TProgram& program);  // picture classes, loader, RAW library
void UnwireFormats(TProgram& program);
// wire_browser.cpp
void WireImageCache(TProgram& program);      // browser::InstallImageCache
void WirePictureDisplay(TProgram& program);  // PictureDisplayHooks, thumbnail-cache slots
void UnwireBrowser(TProgram& program);
// Empties the thumbnail-cache slots (a second copy).
void EmptyThumbnailCacheSlots();
// The thumbnail cache's three files (for the uninstall).
std::vector<std::string> ThumbnailCacheFileList();
// wire_controls.cpp
void WireControls(TProgram& program);  // novice hints
void UnwireControls(TProgram& program);
// wire_database.cpp
void WireDatabase(TProgram& program);  // PhotoDatabaseHooks
void UnwireDatabase(TProgram& program);
// Empties the database slots (a second copy); DatabaseTurnedOff stays.
void EmptyDatabaseSlots(TProgram& program);
// The notes database's files (for the uninstall).
std::vector<std::string> NotesDatabaseFileList();
// wire_filetools.cpp
void WireFileTools(TProgram& program);
void UnwireFileTools(TProgram& program);
// wire_monitor.cpp
void WireMonitor(TProgram& program);
void UnwireMonitor(TProgram& program);
// wire_rename_road.cpp: the stores the rename journal is applied to (journal::RenameRoadHooks)
void WireRenameRoad(TProgram& program);
void UnwireRenameRoad();
// wire_monitor_watching.cpp: what the monitor's watching needs while monitor mode runs
monitor::WatchingServices MonitorWatchingServices();
// wire_monitor_shortcuts.cpp: what the monitor's shortcut keeping needs while monitor mode runs
monitor::ShortcutMonitorServices MonitorShortcutServices();
// wire_publishing.cpp: the picture print and the fitted text
void WirePublishing(TProgram& program);
void UnwirePublishing(TProgram& program);
// wire_editing.cpp: the editing windows behind mainwindow::EditingTools()
void WireEditing(TProgram& program);
void UnwireEditing(TProgram& program);
// wire_editors.cpp: the external editors, the wallpaper window, image properties, the about box
void WireEditors(TProgram& program);
void UnwireEditors(TProgram& program);
// wire_mainwindow.cpp
void WireMainWindow(TProgram& program);
void UnwireMainWindow(TProgram& program);
// wire_previews.cpp: the preview windows for the other windows, the players for the file operations
void WirePreviews(TProgram& program);
void UnwirePreviews(TProgram& program);
// wire_gallery.cpp: the web gallery's services and the documents folder of the publishing tools
void WireGallery(TProgram& program);
void UnwireGallery(TProgram& program);
// wire_duplicates.cpp: the duplicate finder behind "Search For Duplicate Images"
void WireDuplicates(TProgram& program);
void UnwireDuplicates(TProgram& program);
// wire_print.cpp: the print slots' editor records and the contact sheets' movie tests
void WirePrintSlots(TProgram& program);
void UnwirePrintSlots(TProgram& program);
// wire_batch.cpp: the editors of a batch adjustment run behind EditingTools().StartBatchEditors
void WireBatch(TProgram& program);
void UnwireBatch(TProgram& program);
std::unique_ptr<mainwindow::TBatchEditors> MakeBatchEditors();

}  // namespace app
