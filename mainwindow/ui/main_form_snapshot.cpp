// main_form_snapshot.cpp — "Paste Image from Clipboard" and "Paste Screen (Screen SnapShot)": the picture
// from the clipboard or the monitor under the cursor becomes the shown picture, is saved under a fresh
// "~QXpaste_" or "~QXscreen_" name in the current folder or the kept temporary folder, in the format and
// quality the user picks, and that file is opened.
#include <sys/stat.h>

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "core/base/bitmap_helpers.h"
#include "core/base/drive_guard.h"
#include "core/base/size_fitting.h"
#include "core/base/text_helpers.h"
#include "core/pictures/picture_save.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/ui/main_form.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/graphics/bitmap.h"

namespace mainwindow {

namespace {

// The picture the clipboard holds, as a 24-bit bitmap; false when it holds none.
bool ClipboardPicture(TBitmap& bitmap) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    const QImage image = clipboard->image();
    // Text or other content without a picture gives a null image, which the caller reports to the
    // user.
    if (image.isNull()) return false;
    bitmap.fromQImage(image);
    bitmap.SetPixelFormat(pf24bit);
    return true;
}

// The monitor under the cursor, whole (only where the window system lets a program read the screen).
bool CaptureMonitorUnderCursor(TBitmap& bitmap) {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // The cursor position may lie on no screen, in which case the primary one is taken.
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    // The geometry is in desktop coordinates, so a second monitor to the right of one 1920 wide
    // starts at x = 1920, not at 0.
    const QRect area = screen->geometry();
    return core::CaptureScreenRect(area.x(), area.y(), area.width(), area.height(), bitmap);
}

// Pads with zeros on the left: 7 becomes "007", while 1234 is already long enough and stays as it
// is.
std::string ThreeDigits(int n) {
    std::string text = std::to_string(n);
    if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
    return text;
}

}  // namespace

void TFZarnell1::RegisterSnapshotCommands() {
    Commands.Register({
        {Command::PasteFromClipboard, [this] { PasteImagefromClipboard1Click(); }},
        {Command::ScreenShot, [this] { MScreenShotClick(); }},
    });
}

std::string TFZarnell1::PasteTempFolder() const {
    // mkdir makes one level at a time, so the parent comes first. A folder that already exists
    // makes the call fail without harm, and mode 0700 keeps new ones to the user. The closing
    // slash lets a file name be appended directly.
    const std::string folder = os::CacheHome() + "Brontel/Temp/";
    ::mkdir((os::CacheHome() + "Brontel").c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

// The counter is the caller's own and is left at the number used, not the one after it. The
// extension is part of the name tested, so a JPG with some number does not block a BMP with the
// same one.
std::string TFZarnell1::NextPasteName(const std::string& folder, const std::string& prefix, int& counter,
                                      const std::string& extension,
                                      const std::function<bool(const std::string&)>& exists) {
    std::string name = folder + prefix + ThreeDigits(counter) + extension;
    while (exists(name)) {
        ++counter;
        name = folder + prefix + std::to_string(counter) + extension;
    }
    return name;
}

// Both commands share one routine; the flag picks the source of the picture, the wording and the
// name prefix.
void TFZarnell1::PasteImagefromClipboard1Click() {
    PasteOrSnapPicture(false);
}

void TFZarnell1::MScreenShotClick() {
    PasteOrSnapPicture(true);
}

void TFZarnell1::PasteOrSnapPicture(bool snapshot) {
    // The show is stopped first, so that its timer cannot bring up another slide while the
    // questions below are open.
    PauseShow();
    const std::string kind = snapshot ? "snap shot" : "pasted";
    const std::string verb = snapshot ? "snap shot" : "paste";
    const std::string prefix = snapshot ? "~QXscreen_" : "~QXpaste_";

    // 1. The picture.
    TBitmap bitmap;
    if (snapshot) {
        const int hide = core::ShowMultiAsk(
            "Hide main window...",
            "Do you want to HIDE the K7 - Tolvaro window BEFORE doing the screen SnapShot?", "",
            core::mtConfirmation, 2, "+&Hide", "-&Do not Hide");
        // Only the first button hides the window; any other answer leaves it where it is.
        const bool minimised = hide == 1;
        if (minimised) {
            SetWindowState(wsMinimized);
            // Messages are handled during this second, giving the window time to leave the screen
            // before the capture.
            core::DelayWithMessages(1000);
        } else {
            // The window stays in the picture, so it is repainted before the capture.
            Update();
        }
        // A CaptureScreen function, when one is set, takes the place of the capture of the monitor
        // under the cursor.
        const bool captured = CaptureScreen ? CaptureScreen(bitmap) : CaptureMonitorUnderCursor(bitmap);
        if (captured && minimised) SetWindowState(wsNormal);
        if (!captured) {
            // The window comes back before the message, so the user does not get the error over a
            // minimised window.
            if (minimised) SetWindowState(wsNormal);
            core::AskMessageDlg("Error in getting the Screen Snap Shot.", core::mtError, core::mbOK);
            return;
        }
    } else if (!ClipboardPicture(bitmap)) {
        core::AskMessageDlg(
            "The last thing placed into the ClipBoard was NOT a graphic image.\r\rIt was probably text or "
            "something else.",
            core::mtWarning, core::mbOK);
        return;
    }

    // 2. It becomes the shown picture, without camera data.
    if (PBase) PBase->Hide();
    // The bitmap goes through a picture of its own, because PictureToBitmap24 takes a picture as
    // source and the shown one is the target.
    TPicture source;
    source.Bitmap().Assign(&bitmap);
    TPicture& loaded = ImageSourceLoaded->Picture();
    loaded.Assign(nullptr);
    core::PictureToBitmap24(source, loaded.Bitmap(), true);
    // The new picture has no file yet, so the name of the earlier one is cleared before the refit.
    Viewer.FittedFileName.clear();
    RefitImage();
    // The camera data still held belongs to the photo shown before and must not be taken for that
    // of this picture.
    formats::ExifBlockFree(CurrentExifBlock());

    // 3. and 4. Where and how it is saved.
    const int where = core::ShowMultiAsk(
        "Where to save...",
        "You can save the " + kind + " image in the CURRENT folder, or in your TEMP folder.",
        "If you save in the CURRENT folder, then you need to make sure that you have WRITE access to this "
        "folder, otherwise it won't be able to save.",
        core::mtConfirmation, 2, "+&Current Folder", "&Temp Folder");
    // Without a current folder there is only the temporary one.
    const bool inTemp = where != 1 || Startup.CurrentFolder.empty();
    const int format = core::ShowMultiAsk(
        "Format to save...", "Please select a graphic format used for saving the image.",
        "    BMP - Perfect quality, largest files\r    JPG - Very Good quality, smallest files\r    GIF - "
        "Decent quality (Great for NON-photos)\r\rPlease select a graphics type:",
        core::mtConfirmation, 3, "&BMP Format", "+&JPG Format", "&GIF Format");
    // BMP is the fallback: any answer other than 2 or 3 keeps this extension and quality 0.
    std::string extension = ".bmp";
    // The meaning of this number depends on the format: a percentage for JPG, the number of the
    // chosen button for GIF.
    int quality = 0;
    if (format == 2) {
        extension = ".jpg";
        static constexpr int kQualities[] = {97, 92, 75, 40};
        const int answer = core::ShowMultiAsk(
            "Select Quality...", "Please select the JPG Quality you want to use.", "", core::mtConfirmation,
            4, "Highest (97%)", "High (92%)", "Medium (75%)", "Low (40%)");
        // Answers count from 1 and the table from 0: answer 3 reads index 2, which is 75. An
        // answer outside 1 to 4 falls back to index 1, the 92% choice.
        quality = kQualities[answer >= 1 && answer <= 4 ? answer - 1 : 1];
    } else if (format == 3) {
        extension = ".gif";
        const int answer = core::ShowMultiAsk(
            "Select Quality...", "Please select the GIF Quality you want to use.", "", core::mtConfirmation,
            4, "High (256 Color)", "Good (128 Color)", "Medium (64 Color)", "Low (32 Color)");
        // Here the answer itself is handed on, 1 standing for 256 colours and 4 for 32; anything
        // outside that range becomes 1.
        quality = answer >= 1 && answer <= 4 ? answer : 1;
    }

    // 5. and 6. The name, then the save.
    const std::string folder = inTemp ? PasteTempFolder() : Startup.CurrentFolder;
    // The name is joined to the folder as it stands, so the folder has to end in a slash.
    const std::string name = NextPasteName(folder, prefix, PasteCounter, extension,
                                           [](const std::string& p) { return core::FileExists(p); });
    const formats::TExifBlock noCamera;
    const std::int32_t result = core::SavePictureFile(quality, 0, name, loaded, noCamera);
    if (result == core::kSaveWritten) {
        // The number is used up only by a successful save; after a failure the next attempt starts
        // from the same one.
        ++PasteCounter;
        // Set only once a file has really been written to the temporary folder, not when that
        // folder was merely chosen.
        if (inTemp) PastedInTempFolder = true;
    } else {
        // An encoding failure is put down to resources, and every other failure to the disk.
        const std::string advice =
            result == core::kSaveEncodeFailed
                ? "More than likely you are running low on resources on large images. This can be solved by "
                  "re-booting or closing out all programs you are not using and then " +
                      verb +
                      " again.\r\rIf this does not help, please note that Win NT,2000,XP do NOT have a "
                      "resource "
                      "limitation based on image sizes!"
                : std::string(
                      "More than likely you are trying to save to a disk that is LOW on disk space OR "
                      "are updating on a READ-ONLY Drive like a CD-ROM drive.\r\rYou can only do this "
                      "operation on a read-write drive.");
        core::ShowMultiAsk("ERROR...", "There was an error in saving the " + kind + " file.",
                           name + "\r\r" + advice, core::mtError, 1, "-&Ok");
        // The picture remains on view although it has no file, and no folder is opened.
        return;
    }

    // 7. The saved file shown in its folder.
    if (!inTemp) {
        // An empty files list leaves nothing to record; otherwise this comes before OpenPath moves
        // on to the new file.
        if (LBFileNames->Items().Count() > 0) RecordViewedFolder();
        OpenPath(false, folder, name);
        return;
    }
    // Opening the temporary folder takes the user away from the current one, so it is asked first.
    // On No the saved file stays there and the picture stays on view.
    if (core::AskMessageDlg("Do you want to load the TEMP folder so that you can see your " +
                                AnsiUpperCase(kind) + " image file?",
                            core::mtConfirmation, core::mbYes | core::mbNo) == mrYes)
        OpenPath(false, folder, name);
}

}  // namespace mainwindow
