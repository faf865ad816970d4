// main_form_tone_exif.cpp — the one-step tone changes of the shown picture (gray scale, sepia, negative),
// the copy and paste of its camera (EXIF) block through the camera clipboard, the picture's copy to the
// system clipboard and "Reload /Revert Image".
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "browser/list/cool_list_view.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "controls/help/help_tips_window.h"
#include "core/base/bitmap_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/graphics/bitmap.h"

namespace mainwindow {

namespace {
// Carries out menu commands on the picture held in ImageSourceLoaded and on the camera block kept
// beside it. Each handler calls PauseShow first, then checks that there is something to work on.
// The handlers that change the picture or paste a block also set a flag in EditKinds, and the tone
// changes end in a redraw. Camera data travels from the current block to ExifClipboard and back,
// while revert resets the stored rotation before it shows the file again.
constexpr std::uint8_t kEditNegative = 2, kEditSepia = 3, kEditExifPasted = 4, kEditGray = 5;

// The null test must come first, because a picture may have no graphic to ask whether it is empty.
bool HasPicture(TPicture& picture) {
    return picture.Graphic() && !picture.Graphic()->Empty();
}
}  // namespace

void TFZarnell1::RegisterToneAndExifCommands() {
    // The handlers capture a bare this, so they may run only while the window exists.
    Commands.Register({
        {Command::Gray, [this] { MGrayClick(); }},
        {Command::Sepia, [this] { MSepiaClick(); }},
        {Command::Negative, [this] { MNegClick(); }},
        {Command::ExifCopy, [this] { MExifCutClick(); }},
        {Command::ExifPaste, [this] { MExifPasteClick(); }},
        {Command::ExifHelp,
         [this] {
             PauseShow();
             controls::OpenHelpTips(false, true, "Exifrestore");
         }},
        {Command::CopyToClipboard, [this] { MCopyToClipBoardClick(); }},
        {Command::Revert, [this] { MRevertClick(); }},
    });
}

// Creates an empty block on first use, so callers always get a valid reference and test Present
// and Data rather than a pointer.
formats::TExifBlock& TFZarnell1::CurrentExifBlock() {
    if (!exifBlock_) exifBlock_ = std::make_shared<formats::TExifBlock>();
    return *exifBlock_;
}

// ---- Tone ----

// Gray Scale and Sepia: the picture becomes 24-bit first, then the tone routine runs; either
// failing shows the too-large error and leaves the edit kinds as they were.
void TFZarnell1::ApplyToneToShownPicture(bool (*tone)(TBitmap&), std::uint8_t editKind) {
    PauseShow();
    TPicture& picture = ImageSourceLoaded->Picture();
    if (!HasPicture(picture)) return;
    if (!core::ConvertPictureTo24Bit(picture)) {
        core::ShowImageTooLargeError();
        return;
    }
    // A failed tone routine still reaches the redraw below, since the picture has already been
    // converted to 24-bit by then. A failed conversion returns earlier, without a redraw.
    if (tone(picture.Bitmap()))
        EditKinds.SetEditFlag(editKind, true);
    else
        core::ShowImageTooLargeError();
    RedrawTurnedPicture(true);
}

void TFZarnell1::MGrayClick() {
    ApplyToneToShownPicture(core::GreyBitmap, kEditGray);
}

void TFZarnell1::MSepiaClick() {
    ApplyToneToShownPicture(core::SepiaBitmap, kEditSepia);
}

void TFZarnell1::MNegClick() {
    PauseShow();
    TPicture& picture = ImageSourceLoaded->Picture();
    if (!HasPicture(picture)) return;
    // Unlike gray and sepia, this passes the whole picture with no 24-bit step here, and a failure
    // returns before both the flag and the redraw.
    if (!core::InvertPicture(picture)) {
        core::ShowImageTooLargeError();
        return;
    }
    EditKinds.SetEditFlag(kEditNegative, true);
    RedrawTurnedPicture(true);
}

// ---- Camera block ----

void TFZarnell1::MExifCutClick() {
    PauseShow();
    const formats::TExifBlock& current = CurrentExifBlock();
    // Returning here leaves an earlier copy in ExifClipboard untouched, so it can still be pasted.
    if (!current.Present || current.Data.empty()) {
        core::AskMessageDlg("The current image has NO EXIF Camera Information that you can COPY out of it.",
                            core::mtWarning, core::mbOK);
        return;
    }
    formats::ExifBlockFree(ExifClipboard);
    formats::ExifBlockCopy(current, ExifClipboard);
}

void TFZarnell1::MExifPasteClick() {
    PauseShow();
    if (!ExifClipboard.Present || ExifClipboard.Data.empty()) {
        core::AskMessageDlg(
            "NO EXIF Camera Information that has been COPIED yet.\r\rYou need to use the menu option that "
            "COPIES the EXIF Camera Information first.",
            core::mtWarning, core::mbOK);
        return;
    }
    formats::TExifBlock& current = CurrentExifBlock();
    // The old block is released before the copy fills it. The ExifClipboard test above comes
    // first, so an empty clipboard never costs the picture its own block.
    formats::ExifBlockFree(current);
    formats::ExifBlockCopy(ExifClipboard, current);
    core::AskMessageDlg(
        "You can view the image properties to see the EXIF Camera Information that you just pasted in.\r\r"
        "NOTE: YOU MUST SAVE the image so that this new information will be in the file, otherwise pasting "
        "does nothing!",
        core::mtInformation, core::mbOK);
    EditKinds.SetEditFlag(kEditExifPasted, true);
    RunCommand(Command::Properties);
}

// ---- Clipboard and revert ----

void TFZarnell1::MCopyToClipBoardClick() {
    PauseShow();
    TPicture& picture = ImageSourceLoaded->Picture();
    if (!HasPicture(picture)) return;
    // The 24-bit conversion goes into a local bitmap, and no edit flag is set because copying is
    // not an edit.
    TBitmap copy;
    if (!core::PictureToBitmap24(picture, copy, true)) {
        core::ShowImageTooLargeError();
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(copy.toQImage());
}

void TFZarnell1::MRevertClick() {
    PauseShow();
    if (Viewer.CurrentFile.empty()) return;
    // The file as it is on disk: a remembered rotation is forgotten with the edits.
    browser::TclvFileData* record = nullptr;
    int turns = 0;
    // Only a record with a nonzero rotation is changed: a rotation of 1 becomes 0, the record is
    // marked for rebuilding and the list is refreshed, while a rotation of 0 skips all three.
    if (GetThumbRotation(Viewer.CurrentFile, record, turns) && record && record->State.Rotation != 0) {
        record->State.Rotation = 0;
        record->Rebuild = 1;
        CoolListView1->RefreshList();
    }
    // Runs even when no record was found, and before ShowFile, so that the remembered turns are
    // already zero when the file is shown again.
    browser::RememberThumbnailTurns(Viewer.CurrentFile, 0);
    ShowFile(Viewer.CurrentFile, 2);
}

}  // namespace mainwindow
