// main_form_external_edit.cpp — "Auto Edit Image" and "Edit Image with Editor #1".."#5": the shown picture
// (as a temporary bitmap, "memory image") or its file goes to an external editor, which the program waits
// for. Afterwards a memory edit is loaded back; a file the editor saved without the camera data it had
// (a PNG without its "Properties" text, a JPEG without EXIF) gets that data back, and the folder is read
// again.
#include <sys/stat.h>

#include <cstdio>

#include "core/base/bitmap_helpers.h"
#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "core/base/system_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/files/file_tool_slots.h"
#include "core/pictures/picture_save.h"
#include "core/services/file_kinds.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "formats/exif/exif_reader.h"
#include "formats/png/png_object.h"
#include "formats/png/png_text_chunks.h"
#include "mainwindow/ui/main_form.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/bitmap.h"

namespace mainwindow {

namespace {

// What tells that the editor wrote the file: its modification time to the nanosecond and its size.
struct FileStamp {
    // The -1 values stand for a file that could not be examined. Two such stamps compare equal,
    // which counts as unchanged, while a file that disappears or appears between two stamps counts
    // as changed.
    long long seconds = -1, nanoseconds = 0, size = -1;
    // Compares all three members, so a save that keeps the size and falls within the same second
    // still shows through its nanoseconds, where the file system records them.
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// Never reports an error: when stat fails, the caller gets the default stamp.
FileStamp StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
            static_cast<long long>(st.st_size)};
}

// The notes record of the file, when it has one, takes the file's new size and date.
void RefreshNotesRecordFacts(const std::string& path) {
    database::TNotesDatabaseUse use;
    database::OpenNotesDatabase(use);
    database::TNotesRecord record;
    std::string folder, errorText;
    database::MakeNotesKey(folder, record, path);
    // Starts as failed, so a read that leaves the result untouched cannot lead to a write below.
    std::uint16_t result = database::kNotesFailed;
    database::ReadNotesRecord(database::SharedNotesDatabase(), record, folder, errorText, result);
    // A record reported as corrupted is written back as well; with any other result nothing is
    // written, so a file without a record does not gain one here.
    if (result == database::kNotesOk || result == database::kNotesCorrupted)
        database::WriteNotesRecord(database::SharedNotesDatabase(), record, {});
    database::ReleaseNotesDatabase(use);
}

void ShowCameraRestoreFailed(const std::string& kind) {
    core::AskMessageDlg(
        "ERROR: Could NOT update the " + kind +
            " image to contain the LOST EXIF Camera Information. Maybe you are saving on top of "
            "a READ-ONLY file. Or to a CD-ROM drive etc... Also, you may be out of disk space on "
            "the drive you are saving to.",
        core::mtError, core::mbOK);
}

}  // namespace

// Puts the camera data back into a file that lost it, by rewriting that file in place. True also
// covers the cases with nothing to do: no camera data to give back, data still in the file, or a
// type other than PNG and JPEG. False comes only after the user has been shown the error.
bool RestoreLostCameraData(const std::string& path, const formats::TExifBlock& camera) {
    if (!camera.Present || camera.Data.empty()) return true;
    const std::string ext = UpperCase(ExtractFileExt(path));
    if (ext == ".PNG") {
        try {
            formats::TPNGObject png;
            png.LoadFromFile(path);
            // The editor kept the text chunk, so the file is left exactly as it wrote it.
            if (png.Chunks().FindChunk<formats::TChunktEXt>("Properties")) return true;
            png.AddTextChunk("Properties", std::string(camera.Data.begin(), camera.Data.end()));
            png.FilterSet = formats::pfSub;
            png.DeflateLevel = 6;
            png.SaveToFile(path);
        } catch (const std::exception&) {
            ShowCameraRestoreFailed("PNG");
            return false;
        }
        return true;
    }
    if (!core::IsJpegFileName(path)) return true;
    formats::TExifBlock onFile;
    formats::ReadExifBlockFromFile(path, onFile);
    // The reader's description doubles as the test for missing EXIF. This text must match the
    // wording ExifDescribeAll returns, letter for letter; if the two differ, every JPEG counts as
    // still having its data and none is restored.
    if (formats::ExifDescribeAll(onFile) != "No EXIF image information to display") return true;
    TPicture picture;
    try {
        // The picture is read from the disk, not taken from the viewer, so that the editor's
        // changes are what gets saved again together with the camera data.
        picture.LoadFromFile(path);
    } catch (const std::exception&) {
        ShowCameraRestoreFailed("JPG");
        return false;
    }
    if (core::SavePictureFile(97, 0, path, picture, camera) != core::kSaveWritten) {
        ShowCameraRestoreFailed("JPG");
        return false;
    }
    return true;
}

// Runs one editing session from start to end. The flag memory decides the route: a temporary
// bitmap that is loaded back into the shown picture, or the file itself, after which the folder is
// read again. The steps depend on their order, above all the stamp taken before the editor starts
// and compared after it ends.
void TFZarnell1::EditWithEditorClick(int editorNumber) {
    PauseShow();
    // 1.
    if (editorNumber > 0) {
        const TMenuItem* item = MenuItem("MEditor" + std::to_string(editorNumber));
        // An item whose caption contains "configure", in any letter case, has no editor to run
        // yet, so clicking it opens the configure window. This comes before the check for a
        // selected file, so editors can be set up with no image chosen.
        if (item && os::AsciiUpper(item->Caption()).find("CONFIGURE") != std::string::npos) {
            ConfigureEditorsClick();
            return;
        }
    }
    if (Viewer.CurrentFile.empty()) {
        core::AskMessageDlg(
            "You do NOT have an image selected. Therefore you can NOT edit. Please select an image to edit.",
            core::mtInformation, core::mbOK);
        return;
    }
    // 2.
    if (!ConfirmShortcutUse("edit")) return;
    // 3. The memory image or the file on disk.
    const std::string file = Viewer.CurrentFile;
    // A reference to the shown picture itself: loading into it further down replaces what the
    // viewer holds.
    TPicture& picture = ImageSourceLoaded->Picture();
    const bool hasPicture = picture.Graphic() && !picture.Graphic()->Empty();
    bool memory = false;
    // BMP and JPEG files take the memory route without a question. Other files with a picture get
    // the question unless they are movies; a movie, or a file with no loaded picture, goes to the
    // editor as the file on disk.
    if (hasPicture && (UpperCase(ExtractFileExt(file)) == ".BMP" || core::IsJpegFileName(file)))
        memory = true;
    else if (hasPicture && !core::IsMovieFile(file))
        memory =
            core::ShowMultiAsk(
                "How to edit...",
                "You can edit using either the original file, or the internal memory image.",
                "Only BMP and JPG files are auto selected to use the MEMORY image.\r\rIf you edit the "
                "original "
                "file, then when edits are completed using the external editor, the FILE will be modified to "
                "reflect the edits.\r\rIf you edit the MEMORY image, then when edits are completed, the "
                "MEMORY "
                "image will have to be saved by you in order to update the original file.\r\rNOTE: If you "
                "are "
                "editing a MOVIE or an ANIMATED GIF, then you should select \"File on disk\"",
                core::mtConfirmation, 2, "+&Memory Image", "&File On Disk") == 1;
    // From here on, edited is the path the editor receives, and file stays the user's own file.
    // They differ only on the memory route.
    std::string edited = file;
    if (memory) {
        std::string temp;
        TPicture copy;
        bool saved = core::MakeUniqueFileName(core::TempFolder, "~TEMP", ".BMP", 3, true, temp);
        if (saved) {
            // The conversion to 24 bits is done on a copy, so the shown picture keeps its own
            // format. The save runs only if the conversion succeeded.
            copy.Assign(&picture);
            saved = core::ConvertPictureTo24Bit(copy) &&
                    core::SavePictureFile(0, 0, temp, copy, formats::TExifBlock{}) == core::kSaveWritten;
        }
        if (!saved) {
            // A failed save may leave a partly written file behind, so it is removed before the
            // message.
            std::remove(temp.c_str());
            core::AskMessageDlg("Error in saving temp file for editing purposes.\r\r" + temp +
                                    "\r\rYou probably ran out of disk space...",
                                core::mtError, core::mbOK);
            return;
        }
        edited = temp;
    } else if (EditKinds.IsEdited()) {
        // 4.
        std::string edits;
        EditKinds.DescribeEdits(edits);
        if (core::ShowMultiAsk(
                "Save edited image...",
                "Do you want to SAVE your edited image before editing it with another program?",
                edits + "You may want to SAVE your image BEFORE trying to edit it with an external "
                        "editor. Otherwise, the editor that loads will load the image file that "
                        "DOESN'T contain your edits!",
                core::mtConfirmation, 2, "+&Yes", "-&No") == 1) {
            core::AskMessageDlg(
                "NOTE: When saving, if you DO NOT save on top of the current image by using the SAME "
                "filename, "
                "then the external editor that loads WILL NOT load your edited version!",
                core::mtWarning, core::mbOK);
            // The session goes on whatever comes of the save, and edited still names the current
            // file. A picture saved under another name is therefore not the one the editor opens,
            // as the warning above says.
            SaveShownPicture(true, true);
        }
    }
    // 5. The editor, waited for.
    const FileStamp before = StampOf(edited);
    // The memory image's "~TEMP" copy is no original the editor could overwrite.
    const int result = core::EditWithEditor(
        {.owner = this, .file = edited, .editorNumber = editorNumber, .noOverwriteWarning = memory});
    // Any result but success ends the session: the temporary copy is removed, the shown picture
    // and the folder list stay as they were, and the configure window opens so that the editor's
    // settings can be corrected.
    if (result != core::kEditDone) {
        if (memory) std::remove(edited.c_str());
        ConfigureEditorsClick();
        return;
    }
    // 6.
    if (!memory) RefreshNotesRecordFacts(file);
    // 7. and 8.
    const bool changed = !(StampOf(edited) == before);
    if (memory) {
        // If the editor closed without writing the copy, the picture is neither reloaded nor
        // marked as edited, so leaving it raises no needless question about saving.
        if (changed) {
            EditKinds.SetEditFlag(0, true);
            try {
                picture.LoadFromFile(edited);
            } catch (const std::exception&) {
                core::AskMessageDlg("Error in LOADING temp file for editing purposes.", core::mtError,
                                    core::mbOK);
            }
        }
        // The copy has served its purpose whether or not it was loaded, and this is the last place
        // that knows its name.
        std::remove(edited.c_str());
        Viewer.FittedFileName.clear();
        RefitImage();
        // The user's file was not touched on this route, so there is no camera data to restore and
        // no folder to read again.
        return;
    }
    // Done before the folder is read again, while the viewer still holds the camera data from
    // before the edit. The return value is not needed, since a failure has already been shown.
    if (changed) RestoreLostCameraData(file, CurrentExifBlock());
    const std::string name = os::NameOf(file);
    // Runs even if the file did not change. The list holds names without their folder, hence the
    // bare name; the index is -1 when there is no list or the name is not in it, and the name is
    // passed as well.
    ReloadAndReselect(LBFileNames ? LBFileNames->Items().IndexOf(name) : -1, name);
}

}  // namespace mainwindow
