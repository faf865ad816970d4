// main_form_editors.cpp — "Auto Edit Image", "Edit Image with Editor #1".."#5", "Configure All
// Editors", "Use Current Photo As Windows Wall Paper", "&Properties", "&About", "Scan In Image",
// "Select Scanner Device" and "Puzzle Fun": the editor runs on the current file and the windows
// behind them, through the file tools' slots. The five "Edit with" items are set up from the
// editors' settings when the commands are registered. A command whose slot is empty stays
// disabled.
#include <cstdlib>

#include "core/files/file_tool_slots.h"
#include "core/files/folder_commands.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "formats/exif/exif_reader.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/bitmap.h"

namespace mainwindow {

// Ties the editor, scanner, puzzle, wallpaper and information commands to tool slots. The slots
// are tested once, at registration, so they have to be filled before RegisterEditorCommands runs.
// The same five menu items, MEditor1 to MEditor5 in that order, go to the slot that loads them at
// registration and later to the configure window. The handlers defined here pause the show first;
// wallpaper, properties and puzzles then need a current file or picture and otherwise ask the user
// to select one.
std::vector<TMenuItem*> TFZarnell1::EditWithMenuItems() const {
    std::vector<TMenuItem*> items;
    for (int n = 1; n <= 5; ++n) items.push_back(MenuItem("MEditor" + std::to_string(n)));
    return items;
}

void TFZarnell1::RegisterEditorCommands() {
    const FileToolWindowSlots& editors = FileToolWindows();
    if (editors.LoadEditorMenu) editors.LoadEditorMenu(EditWithMenuItems());
    // One hook serves all six commands, so they are registered together or not at all. The -1 of
    // Auto Edit is no menu item number: EditWithEditorClick looks at an item's caption only for
    // numbers above 0, so -1 passes that test and goes on to the editor run.
    if (core::FileToolOperationHooks.EditWithEditor) {
        Commands.Register({
            {Command::AutoEdit, [this] { EditWithEditorClick(-1); }},
            {Command::Editor1, [this] { EditWithEditorClick(1); }},
            {Command::Editor2, [this] { EditWithEditorClick(2); }},
            {Command::Editor3, [this] { EditWithEditorClick(3); }},
            {Command::Editor4, [this] { EditWithEditorClick(4); }},
            {Command::Editor5, [this] { EditWithEditorClick(5); }},
        });
    }
    if (editors.ConfigureEditors)
        Commands.Register(Command::ConfigureEditors, [this] { ConfigureEditorsClick(); });
    if (core::FileToolOperationHooks.SetWallPaperPicture)
        Commands.Register(Command::WallPaper, [this] { WallPaperClick(); });
    if (core::FileToolOperationHooks.ShowFileProperties)
        Commands.Register(Command::Properties, [this] { PropertiesClick(); });
    // The lambda keeps its own copy of the slot, as it was at registration. The scanner and puzzle
    // commands instead look their slot up again on each click.
    if (const auto& about = editors.ShowAboutBox) Commands.Register(Command::About, [about] { about(); });
    if (editors.SelectScanSource)
        Commands.Register(Command::SelectScanDevice, [this] { FileToolWindows().SelectScanSource(this); });
    if (editors.AcquireScan) Commands.Register(Command::ScanInImage, [this] { ScanInImageClick(); });
    if (editors.ShowPuzzles)
        Commands.Register(Command::PuzzleFun, [this] {
            PauseShow();
            TPicture& picture = ImageSourceLoaded->Picture();
            // A file name alone is not enough: the puzzle window also receives the loaded picture,
            // so a file without a graphic, or with one of width 0, is turned away too.
            if (Viewer.CurrentFile.empty() || !picture.Graphic() || picture.Width() == 0) {
                core::ShowSelectFileFirstMessage();
                return;
            }
            FileToolWindows().ShowPuzzles(Viewer.CurrentFile, picture);
        });
    // The tool bar's "Scan Image": the scanner menu at the cursor.
    if (editors.AcquireScan && editors.SelectScanSource)
        Commands.Register(Command::ScannerMenu, [this] {
            PauseShow();
            // Both the cursor position and the popup call use screen coordinates, so no conversion
            // to the form is needed.
            const TPoint at = TMouse::Instance().CursorPos();
            Popup("PopupMenuScanner")->Popup(at.X, at.Y);
        });
}

// Waits for the scan slot and acts on its number: 2 opens the file it named, 0, 1 and 3 each have
// their own error message, and any other value is reported as a missing TWAIN manager.
void TFZarnell1::ScanInImageClick() {
    PauseShow();
    TBitmap page;
    std::string file;
    const int result = FileToolWindows().AcquireScan(this, Startup.CurrentFolder, page, file);
    switch (result) {
        case 2:
            // Goes to the folder that holds the scanned file, which need not be the current one,
            // and passes the file along with it.
            OpenPath(false, os::WithSlash(os::ParentOf(file)), file);
            break;
        case 0:
            core::AskMessageDlg(
                "Not enough graphic resources. Try a smaller image dimension for the scan. If you are "
                "using Windows 95/98, you may try re-booting and then scanning the large image again.",
                core::mtError, core::mbOK);
            break;
        case 1:
            core::AskMessageDlg("Error in getting the scanned image from the device.", core::mtError,
                                core::mbOK);
            break;
        case 3:
            core::AskMessageDlg("There was a problem when saving the scanned image to a file.\r\r" + file,
                                core::mtError, core::mbOK);
            break;
        default:
            core::ShowMultiAsk("No TWAIN Manager...", "Your TWAIN manager is not loaded, please load it.", "",
                               core::mtError, 1, "-&Ok");
            break;
    }
}

// Collects the facts the properties window shows from three places: the camera data block, the
// viewer's paths and the loaded picture.
void TFZarnell1::PropertiesClick() {
    PauseShow();
    if (Viewer.CurrentFile.empty()) {
        core::ShowSelectFileFirstMessage();
        return;
    }
    // Without a camera data block the text stays empty; the pointer must be tested before it is
    // dereferenced.
    const std::string exif = exifBlock_ ? formats::ExifDescribeAll(*exifBlock_) : std::string{};
    TPicture& picture = ImageSourceLoaded->Picture();
    // The original path is preferred when there is one, while the current file is still passed
    // beside it.
    const std::string listed = Viewer.OriginalPath.empty() ? Viewer.CurrentFile : Viewer.OriginalPath;
    // The height goes before the width. Both are made positive, so a height of -600 is passed as
    // 600.
    core::ShowFileProperties(this, Viewer.CurrentFile, listed, exif, std::abs(picture.Height()),
                             std::abs(picture.Width()));
}

// Tests the slot itself because EditWithEditorClick also calls it directly, without the check made
// at registration. With an empty slot it only pauses the show.
void TFZarnell1::ConfigureEditorsClick() {
    PauseShow();
    if (const auto& configure = FileToolWindows().ConfigureEditors) configure(EditWithMenuItems());
}

void TFZarnell1::WallPaperClick() {
    PauseShow();
    TPicture& picture = ImageSourceLoaded->Picture();
    if (!picture.Graphic() || picture.Width() == 0) {
        core::ShowSelectFileFirstMessage();
        return;
    }
    core::SetWallPaperPicture(picture);
    // Lets waiting window messages, such as repaints, be handled before the command returns.
    Application->ProcessMessages();
}

}  // namespace mainwindow
