// main_form_fileops_rotate.cpp — turning, flipping and mirroring whole files (the rotate-files
// command) and the picture on screen. Files are changed in one of two ways: the EXIF Orientation
// of a JPEG is set (its scan data untouched), or the picture is turned and saved again.
//
// Either way the original is replaced in one step: a JPEG's new bytes, or the re-saved picture
// under a unique temporary name beside it, are renamed over the original only when complete, so
// a full disk or a failed save leaves the original as it was and no temporary file behind. A user's
// own "photo_r1.jpg" is never touched.
#include <QFile>
#include <QFileInfo>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "browser/list/cool_list_view.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/bitmap_helpers.h"
#include "core/base/path_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/files/operation_preparation.h"
#include "core/pictures/picture_display.h"
#include "core/pictures/picture_save.h"
#include "core/ui/check_list_box.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "core/ui/sound_helpers.h"
#include "formats/exif/exif_reader.h"
#include "formats/exif/exif_writer.h"
#include "formats/jpeg/jpeg_image.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/base/unique_fd.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"

namespace mainwindow {

namespace {

constexpr std::int32_t kOrientationTag = 0x112;

// Judges by the extension alone, in any letter case. The content is not looked at here;
// FindOrientationField tests the opening bytes itself.
bool IsJpegName(const std::string& path) {
    const std::string ext = UpperCase(ExtractFileExt(path));
    return ext == ".JPG" || ext == ".JPE" || ext == ".JFIF" || ext == ".JPEG";
}

// The names the picture save writes in their own format.
bool IsResavableName(const std::string& path) {
    const std::string ext = UpperCase(ExtractFileExt(path));
    return IsJpegName(path) || ext == ".PNG" || ext == ".GIF" || ext == ".BMP";
}

// An empty file counts as read, with bytes left empty; FindOrientationField then turns it down by
// its size test.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray all = f.readAll();
    bytes.assign(all.constData(), static_cast<std::size_t>(all.size()));
    return true;
}

// Where the Orientation value of a JPEG's EXIF block lies in the file.
struct OrientationField {
    // Together with position this tells three cases apart: no EXIF block (one may be added), a
    // block without a usable Orientation (refused), and a value that can be overwritten in place.
    bool hasExif = false;        // an APP1 "Exif" segment before the scan data
    std::int64_t position = -1;  // file offset of the value; -1 when the tag is absent
    bool littleEndian = false;
    std::int32_t type = -1;  // 3 short, 4 long
    std::int32_t value = 0;
};

// Walks the JPEG's segments from the one after the two opening bytes until it meets the EXIF
// block, the scan data or something that does not fit. A field with the defaults comes back when
// no EXIF block was met.
OrientationField FindOrientationField(const std::string& bytes) {
    OrientationField field;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return field;
    std::size_t pos = 2;
    // Four bytes are needed for a marker and its length; a byte other than 0xFF where a marker
    // belongs ends the walk.
    while (pos + 4 <= size && data[pos] == 0xFF) {
        const std::uint8_t marker = data[pos + 1];
        if (marker == 0xDA || marker == 0xD9) break;  // the scan data, or the end
        // The length is stored high byte first and counts its own two bytes but not the marker. So
        // a value below 2 is malformed, and a segment of length 16 at position 2 is followed by
        // the next one at 2 + 2 + 16 = 20.
        const std::size_t length = (static_cast<std::size_t>(data[pos + 2]) << 8) | data[pos + 3];
        if (length < 2 || pos + 2 + length > size) break;
        // The minimum is the length field (2), the "Exif" identifier with its two nulls (6) and a
        // TIFF header (8). An APP1 segment with other content, such as XMP, fails the comparison
        // and is stepped over.
        if (marker == 0xE1 && length >= 2 + 6 + 8 && std::memcmp(data + pos + 4, "Exif\0\0", 6) == 0) {
            const formats::ExifBytes block(data + pos + 4, length - 2);
            // Set before the header is checked, so a damaged block still counts as EXIF and the
            // caller refuses the file instead of giving it a new block.
            field.hasExif = true;
            if (!formats::IsTiffHeader(block.subspan(6))) return field;
            field.littleEndian = formats::IsLittleEndianTiff(block.subspan(6));
            std::int32_t type = -1, count = -1;
            const std::int64_t offset =
                formats::FindExifTag(block, 6, type, count, kOrientationTag, field.littleEndian);
            // Other types are refused because PutOrientation can write just the two-byte and
            // four-byte forms.
            if (offset < 0 || (type != 3 && type != 4)) return field;
            const std::int64_t value = formats::ReadTiffValue(block, 6 + offset, field.littleEndian, type);
            if (value < 0) return field;
            field.type = type;
            field.value = static_cast<std::int32_t>(value);
            // The offset counts from the TIFF header, which lies 4 bytes of marker and length plus
            // 6 of identifier into the segment. For a segment at position 2 the header is at 12,
            // so an offset of 18 gives file position 30.
            field.position = static_cast<std::int64_t>(pos) + 4 + 6 + offset;
            return field;
        }
        pos += 2 + length;
    }
    return field;
}

// Overwrites the value without changing the size of bytes, so segment lengths and offsets
// elsewhere in the file stay right. The field must have a position of 0 or more and a type of 3 or
// 4, as SetOrientationAttribute ensures.
void PutOrientation(std::string& bytes, const OrientationField& field, int value) {
    const int width = field.type == 3 ? 2 : 4;
    for (int i = 0; i < width; ++i) {
        // The shift picks the byte by the file's byte order. A short value of 6 is written as 00
        // 06 when big-endian (shifts 8, 0) and as 06 00 when little-endian (shifts 0, 8).
        const int shift = field.littleEndian ? 8 * i : 8 * (width - 1 - i);
        bytes[static_cast<std::size_t>(field.position) + static_cast<std::size_t>(i)] =
            static_cast<char>((static_cast<unsigned>(value) >> shift) & 0xFF);
    }
}

// The request applied to a picture in memory: the flip or mirror first, then the quarter turn.
bool TransformPicture(TPicture& picture, const RotationRequest& request) {
    // The manipulations are bits, so a flip and a mirror can both be asked for. On false the
    // picture may already be partly changed, for instance flipped but not turned; callers drop it
    // then.
    if ((request.manipulation & kManipulationFlip) && !core::FlipPicture(picture)) return false;
    if ((request.manipulation & kManipulationMirror) && !core::MirrorPicture(picture)) return false;
    if (request.turn != QuarterTurn::None) {
        bool done = false;
        core::RotatePicture90(picture, request.turn == QuarterTurn::Right, done);
        if (!done) return false;
    }
    return true;
}

// Shown when the attribute could not be set, when no temporary file could be made and when a save
// failed for a reason other than encoding.
void ShowUpdatingError(const std::string& path) {
    core::ShowMultiAsk(
        "ERROR...", "There was an error in UPDATING the rotation flag in the file.",
        path +
            "\r\rMore than likely you are trying to save to a disk that is LOW on disk space OR are "
            "updating on a READ-ONLY Drive like a CD-ROM drive.\r\rYou can only do this operation on "
            "a read-write drive.",
        core::mtError, 1, "-&Ok");
}

// Shown when the picture could not be loaded, transformed or encoded, as opposed to written.
void ShowResourceError(const std::string& path) {
    core::ShowMultiAsk(
        "ERROR...", "There was an error in saving the rotated version of the file.",
        path +
            "\r\rMore than likely you are running low on resources on large images. This can be "
            "solved by re-booting or closing out all programs you are not using and then rotating "
            "again.\r\rIf this does not help, please note that Win NT,2000,XP do NOT have a "
            "resource limitation based on image sizes!",
        core::mtError, 1, "-&Ok");
}

void ShowCannotUpright() {
    core::ShowMultiAsk("ERROR...", "Cannot rotate image to proper orientation", "", core::mtError, 1, "-&Ok");
}

// A new, empty file beside `path` with a name no other file has; "" when none can be made.
std::string MakeTemporaryBeside(const std::string& path) {
    // For "/p/cat.jpg" the pattern is "/p/.cat_r1-XXXXXX.jpg". The same folder keeps the later
    // rename within one file system, the leading dot hides the file from plain listings, and the
    // extension is kept so that the name still tells the format.
    const std::string ext = ExtractFileExt(path);
    std::string name =
        ExtractFilePath(path) + "." + ChangeFileExt(ExtractFileName(path), "") + "_r1-XXXXXX" + ext;
    // mkstemps creates the file and replaces the X's inside name itself; it needs the suffix
    // length to know where they end. The descriptor is closed on return, but the empty file stays
    // and holds the name. From here the caller must rename or remove it.
    const UniqueFd fd(::mkstemps(name.data(), static_cast<int>(ext.size())));
    return fd.Valid() ? name : std::string();
}

// The attribute method: the Orientation of a JPEG, its scan data untouched.
bool SetOrientationAttribute(const std::string& path, const RotationRequest& request) {
    // True means that there is nothing more to report, which includes a failure already shown to
    // the user; false makes RotateOneFile show the updating error.
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    const OrientationField field = FindOrientationField(bytes);
    if (!field.hasExif) {
        // A photo without EXIF data: it is checked to load and turn, then gets a minimal block.
        formats::TJPEGImage jpeg;
        try {
            jpeg.LoadFromFile(path);
            TPicture check;
            // This picture is a trial and is thrown away: what gets written is an orientation
            // value, not these pixels.
            check.Assign(jpeg.GetBitmap());
            if (!TransformPicture(check, request)) return false;
        } catch (const std::exception&) {
            ShowCannotUpright();
            return true;  // said already
        }
        return formats::WriteJpegWithNewExif(path, path, OrientationForRequest(request));
    }
    if (field.position < 0) return false;  // a block without an Orientation cannot be set in place
    // The request is combined with the value already there instead of replacing it, so a second
    // turn adds to the first.
    PutOrientation(bytes, field, ComposeOrientation(field.value, request));
    try {
        // The write reports failure by throwing, which is turned into false for the caller's
        // message.
        WriteFileAtomically(path, bytes);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

void TFZarnell1::SBRotateFileClick() {
    PauseShow();
    // The options dialog is reached through a hook that may be empty; the status bar then says so
    // and nothing is changed.
    auto& ask = EditingTools().AskRotateFilesOptions;
    if (!ask) {
        StatusBar1->Panels().Items(0)->SetText(NotBuiltHint("Image Rotation Options"));
        return;
    }
    RotateFilesChoice choice;
    if (!ask(choice)) return;
    // Direction 1 is left and 2 is right; other values mean no turn, which still leaves a flip or
    // mirror to do.
    const QuarterTurn turn = choice.Direction == 1   ? QuarterTurn::Left
                             : choice.Direction == 2 ? QuarterTurn::Right
                                                     : QuarterTurn::None;
    // SaveMethod 0 saves the turned picture again, any other value sets the EXIF attribute; both
    // ways run through this one method.
    RotateJpegFilesLossless(choice.SaveMethod == 0, turn, choice.Manipulation);
}

void TFZarnell1::RotateJpegFilesLossless(bool actualFile, QuarterTurn rotate, int other) {
    PauseShow();
    const RotationRequest request{rotate, other};
    // Leaves before the database is opened and the cursor changed, so there is nothing to undo
    // yet. From the next line on, a new early return would have to undo both, as they are released
    // by hand at the end.
    if (request.Empty()) return;
    if (core::PhotoDatabaseHooks.OpenNotesDatabase) core::PhotoDatabaseHooks.OpenNotesDatabase();
    core::TBusyState busy;
    SaveWindowBusyState(*this, busy);
    const TCursor oldCursor = Screen->Cursor();
    Screen->SetCursor(crAppStart);
    auto progress = std::make_unique<core::TFZarnellCancel>(nullptr);
    progress->AfterConstruction();

    int itemIndex = -1, lastChecked = -1;
    bool proceed = false, currentOnly = false;
    std::vector<bool> checked;
    core::AskCurrentOrCheckedFiles(LBFileNames, itemIndex, lastChecked, "Rotate", proceed, checked, 0,
                                   currentOnly);
    std::vector<std::string> files;
    const TStrings& lines = LBFileNames->Items();
    // A cancelled question leaves files empty, and the method runs on to its closing steps without
    // rotating or reloading anything.
    if (proceed)
        for (int i = 0; i < lines.Count(); ++i)
            if (currentOnly ? i == itemIndex : checked[static_cast<std::size_t>(i)])
                files.push_back(Startup.CurrentFolder + lines[i]);
    if (!actualFile) {
        // The note is given before the other types are dropped. From a.jpg, b.png and c.jpeg two
        // files remain, and count is taken after that, so it speaks of the files that will really
        // be handled.
        const bool anyOther =
            std::any_of(files.begin(), files.end(), [](const std::string& f) { return !IsJpegName(f); });
        if (anyOther)
            core::ShowMultiAsk("",
                               "NOTE: Please understand that ONLY JPG files can be auto rotated all at once "
                               "with the selected options.\r\rIf you want to rotate graphic file types other "
                               "than JPEG, please select the \"Rotate Actual File\" option.",
                               "", core::mtInformation, 1, "-&Ok");
        std::erase_if(files, [](const std::string& f) { return !IsJpegName(f); });
    }
    // One answer is kept for the whole run, so "Yes to all" or "No to all" given for one file
    // holds for those after it.
    int answer = 0;
    const int count = static_cast<int>(files.size());
    if (count == 1) {
        RotateOneFile(files.front(), actualFile, request, answer, true);
    } else if (count > 1) {
        if (count > 25) progress->ShowProgressWindow("Rotating Files...", "Stop Rotating", this);
        core::SetBusyState(*this, busy, false);
        for (int i = 0; i < count; ++i) {
            if (answer == core::kAnswerNoToAll) break;
            Repaint();
            // Lets a click on the stop button arrive before Cancelled is tested. Files rotated
            // before a stop stay rotated.
            Application->ProcessMessages();
            if (progress->Cancelled) {
                core::AskMessageDlg(
                    "Rotate operation has been stopped! There may be some files that didn't get rotated.",
                    core::mtInformation, core::mbOK);
                break;
            }
            progress->SetProgress(i + 1, count);
            StatusBar1->Panels().Items(0)->SetText("Rotating:[" + std::to_string(count - i) + "]  " +
                                                   ExtractFileName(files[static_cast<std::size_t>(i)]));
            RotateOneFile(files[static_cast<std::size_t>(i)], actualFile, request, answer, false);
        }
    }
    // Reached on every path once the state was saved, even with no files. The list is refreshed
    // last, when the window is usable again and the cursor restored.
    core::RestoreBusyState(*this, busy);
    if (core::PhotoDatabaseHooks.ReleaseNotesDatabase) core::PhotoDatabaseHooks.ReleaseNotesDatabase();
    progress->Close();
    Screen->SetCursor(oldCursor);
    if (!files.empty()) RefreshFilesList(false);
    Application->ProcessMessages();
}

void TFZarnell1::RotateOneFile(const std::string& path, bool actualFile, const RotationRequest& request,
                               int& answer, bool single) {
    // Asks unless an answer for all files stands; a plain yes or no from the previous file does
    // not carry over. The first argument of the question is true only in a run of several files.
    if (answer != core::kAnswerYesToAll && answer != core::kAnswerNoToAll) {
        answer = core::AskYesNo(
            !single, "WARNING...",
            "You are about to MODIFY the following file's rotate flag?\r\rDo you want to rotate the file?",
            "Folder: " + ExtractFilePath(path) + "\r\rFileName:" + ExtractFileName(path) +
                "\r\rAre you sure you want to rotate the file?",
            core::mtWarning);
    }
    if (answer != core::kAnswerYes && answer != core::kAnswerYesToAll) return;
    core::StopAllSounds();
    if (!actualFile) {
        if (!SetOrientationAttribute(path, request)) ShowUpdatingError(path);
        return;
    }
    // The actual-file method: the picture turned upright, transformed and saved again.
    TPicture picture;
    formats::TExifBlock exif;
    // Measured before the file is replaced, since it serves as the size passed to the JPEG save
    // below.
    const std::int64_t presentSize = QFileInfo(QString::fromStdString(path)).size();
    try {
        if (IsJpegName(path)) {
            formats::TJPEGImage jpeg;
            jpeg.LoadFromFile(path);
            // The pixels are turned upright first, so that the requested turn applies to the
            // picture as it is seen and not as it is stored.
            if (!jpeg.ApplyExifOrientation()) {
                ShowCannotUpright();
                return;
            }
            // jpeg ends with this block, so its EXIF data is copied out for the save. For other
            // formats exif stays as constructed.
            formats::ExifBlockCopy(jpeg.ExifBlock(), exif);
            picture.Assign(jpeg.GetBitmap());
        } else {
            picture.LoadFromFile(path);
        }
        // The name is tested first: a format that cannot be saved back stops here, before any
        // transforming and with the file untouched.
        if (!IsResavableName(path) || !TransformPicture(picture, request)) {
            ShowResourceError(path);
            return;
        }
    } catch (const std::exception&) {
        ShowResourceError(path);
        return;
    }
    // Made only once the picture is ready, so the returns above have no temporary file to remove.
    const std::string temporary = MakeTemporaryBeside(path);
    if (temporary.empty()) {
        ShowUpdatingError(path);
        return;
    }
    // The save takes a 32-bit size, so the file size is capped: 3,000,000,000 bytes would be
    // passed as 2,147,483,647.
    const std::int32_t result =
        IsJpegName(path)
            ? core::SavePictureFile(core::kJpegFitToSize,
                                    static_cast<std::int32_t>(std::min<std::int64_t>(presentSize, INT32_MAX)),
                                    temporary, picture, exif)
            : core::SavePictureFile(1, 0, temporary, picture, exif);
    if (result != core::kSaveWritten) {
        ::unlink(temporary.c_str());
        // Failing to encode points to the picture or to memory, other results to the disk, and the
        // message follows that.
        if (result == core::kSaveEncodeFailed)
            ShowResourceError(path);
        else
            ShowUpdatingError(path);
        return;
    }
    // The save writes by name, so the rename here is the replace's one step; the folder is
    // flushed after it so that the rename lasts.
    if (::rename(temporary.c_str(), path.c_str()) == 0) {
        FlushFolder(ExtractFileDir(path));
    } else {
        ::unlink(temporary.c_str());
        core::ShowMultiAsk(
            "ERROR...",
            "There was an error in renaming the temp file (rotated version of the image) back to the "
            "original filename.",
            "The original filename:" + path + "\r\rThe temp filename:" + temporary + "\r\r", core::mtError, 1,
            "-&Ok");
    }
}

// ---- The picture on screen ----

void TFZarnell1::RedrawTurnedPicture(bool done) {
    // The redraw goes on after the error, so the screen shows whatever the picture now holds.
    if (!done) core::ShowImageTooLargeError();
    // The next draw is fresh: the fitted copy is made again from the turned picture.
    Viewer.FittedFileName.clear();
    // Zoom mode is handed the source picture itself and needs no fitted copy.
    if (ProgramOptions().ZoomMode)
        ZoomImage1->SetziZoomImage(ImageSourceLoaded);
    else
        RefitImage();
}

// Turns the thumbnail and the picture in memory; the file on disk is not written. The thumbnail
// adds the full number of turns, while the picture is turned once by the sign, so the two agree
// for 1 and -1, the values the commands pass.
void TFZarnell1::TurnShownPicture(int quarterTurns) {
    PauseShow();
    if (!Viewer.CurrentFile.empty()) {
        browser::TclvFileData* record = nullptr;
        int present = 0;
        if (GetThumbRotation(Viewer.CurrentFile, record, present) && record) {
            // The count accumulates and is not wrapped here: four right turns from 0 give 4. The
            // total, not the single step, is remembered for the file.
            record->State.Rotation += quarterTurns;
            record->Rebuild = 1;
            browser::RememberThumbnailTurns(Viewer.CurrentFile, record->State.Rotation);
            CoolListView1->RefreshList();
        }
    }
    // Tested after the thumbnail part, so a thumbnail can be turned even while no picture is
    // loaded.
    if (!ImageSourceLoaded->Picture().Graphic()) return;
    bool done = false;
    core::RotatePicture90(ImageSourceLoaded->Picture(), quarterTurns > 0, done);
    RedrawTurnedPicture(done);
}

// Changes just the picture in memory; the thumbnail's record is left alone, unlike in
// TurnShownPicture.
void TFZarnell1::FlipShownPicture(bool mirror) {
    PauseShow();
    if (!ImageSourceLoaded->Picture().Graphic()) return;
    const bool done = mirror ? core::MirrorPicture(ImageSourceLoaded->Picture())
                             : core::FlipPicture(ImageSourceLoaded->Picture());
    RedrawTurnedPicture(done);
}

}  // namespace mainwindow
