// save_image_chain.cpp — the confirmations, the write and the kept date of a save.
#include "filetools/save/save_image_chain.h"

#include <unistd.h>

#include <QDateTime>
#include <QLocale>
#include <exception>

#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "core/services/file_kinds.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/sysutils.h"

namespace filetools {

// Carries one save from the user's settings to a finished file. RunSaveImage settles the target
// name, puts the questions to the host, encodes the picture, writes it and, where the rules say
// so, gives the file its old date back. The prompt builders only fill in texts and buttons; the
// host's answer is the position of the button counted from 1, so the order of buttons in a builder
// and the comparison in RunSaveImage must change together. Besides the file, two settings outlive
// the call: LastSaveSettings and AskBeforeOverwrite.
const char* const kSaveImageErrorText =
    "ERROR: Could NOT save the image to disk. Maybe you are saving on top of a READ-ONLY file. Or to a "
    "CD-ROM "
    "drive etc... Also, you may be out of disk space on the drive you are saving to.";

namespace {

// Returns the extension with its dot, taken from the last one: "Flower.bmp.jpg" gives ".jpg". A
// dot before the last slash belongs to a folder, so "/my.pics/Flower" gives an empty string.
std::string ExtensionOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

// A path without a slash is returned whole; one ending in a slash gives an empty name.
std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::string& path) {
    // access follows symbolic links, so a link whose target is gone counts as missing here.
    return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

}  // namespace

// ext is the bare name without a dot, "bmp" or "gif", because it is set into running text. Cancel
// is the second button, and answer 2 is what stops the save.
TSavePrompt ExifLossPrompt(const std::string& ext) {
    return {
        "About to lose EXIF...",
        "Your EXIF camera information will NOT be saved. This includes \"Shutter speed\", \"ISO\", \"Date "
        "taken\", etc...",
        "You are about to save the image as a " + ext +
            " file. This format doesn't save the camera information like shutter speed etc...\r\r"
            "This means that if you later take the " +
            ext +
            " file and save it back out as a JPG, all your camera information in the file will be LOST!\r\r"
            "Click CANCEL if you don't want to save as " +
            ext + ", otherwise press OK.",
        0,
        {"+&Ok", "-&Cancel"}};
}

// Keeps the same button order as ExifLossPrompt, as the caller tests both for answer 2.
TSavePrompt PngExifPrompt() {
    return {
        "Could lose EXIF information...",
        "Programs other than K7 - Tolvaro won't see the EXIF camera information in png files.",
        "You are about to save the image as a png file. Although this format saves the camera information "
        "like "
        "shutter speed etc..., editing programs such as Photo Shop will NOT recognize this info from a PNG "
        "file. Thus when Photo Shop SAVES the image, all the camera information will be LOST! Please keep in "
        "mind that K7 - Tolvaro CAN load a png with the camera information, thus when you save it as JPG the "
        "camera information will be saved intact!\r\rClick CANCEL if you don't want to save as png, "
        "otherwise "
        "press OK.",
        0,
        {"+&Ok", "-&Cancel"}};
}

// Has a single button, so the caller ignores the answer and stops the save in any case.
TSavePrompt ChangedExtensionPrompt() {
    return {
        "",
        "You changed the \"Save as type\" file extension in the save dialog window. Your file is NOT saved. "
        "You "
        "must click \"Save File As\" again to save image.",
        "You are NOT allowed to do this because different extensions require different settings. For "
        "example: "
        "JPG requires a quality setting. So, if you picked BMP in the \"Select File Type\" option on the "
        "Save "
        "Options Screen and then switched to JPG inside the Windows Save Dialog Box, then since we don't "
        "know "
        "what JPG quality you would have wanted we wouldn't be able to save your image.\r\rNOTE: The ability "
        "to "
        "switch extensions within the Windows save dialog box is for viewing purposes only. That way you can "
        "see what filenames exist for a certain extension if you are curious.\r\rPlease select the proper "
        "file "
        "type and then click the \"SAVE FILE AS...\" button again.",
        0,
        {"-&Ok"}};
}

namespace {
// Reading the value as UTC keeps its clock fields as they are. The second QDateTime takes over
// only the date and time, without the UTC mark, so a stored 9:30 is written as 9:30 whatever the
// time zone.
std::string LocaleDateTimeText(TDateTime value) {
    // The wall-clock fields of the value, written the way the user's locale writes a date and time.
    const QDateTime fields = QDateTime::fromSecsSinceEpoch(DateTimeToUnix(value), Qt::UTC);
    return QLocale().toString(QDateTime(fields.date(), fields.time()), QLocale::ShortFormat).toStdString();
}
}  // namespace

TSavePrompt OverwriteFilePrompt(const std::string& target, std::int64_t size, std::int32_t dosDate) {
    // A dosDate of -1 means that no date is known; the line then stays empty instead of showing a
    // converted -1.
    const std::string date = dosDate == -1 ? std::string() : LocaleDateTimeText(FileDateToDateTime(dosDate));
    TSavePrompt p{"Overwrite file...",
                  "You are about to overwrite a file.\r\rAre you sure you want to overwrite?",
                  "Folder:" + FolderOfPath(target) + "\rFile  :" + FileNameOf(target) +
                      "\rSize  :" + std::to_string(size) + "\rDate  :" + date +
                      "\r\rAre you sure you want to OVERWRITE the file?",
                  0,
                  {"+&Yes", "-&No"}};
    p.YesNo = true;
    return p;
}

// The overwriting button comes first here and Cancel second, so answer 2 stops the save.
TSavePrompt OverwriteUnknownImagePrompt() {
    return {"Overwrite unknown image...",
            "It is highly likely that you are about to overwrite an image that you are not intending to "
            "overwrite.\r\rYou should consider chosing a different filename, preferably a name that doesn't "
            "contain "
            "multiple extensions.\r\rGood example: \"Flower.jpg\" \rBad  example: \"Flower.bmp.jpg\"\r\rDo "
            "you wish "
            "to overwrite anyway?",
            "Since your original filename or destination filename contains multiple extensions, it is very "
            "likely "
            "that the file you are about to overwrite is NOT the image you are intending to "
            "overwrite.\r\rYou should "
            "cancel and pick a filename with only ONE extension and rename all your files that have multiple "
            "extensions so that they will have just one extension.",
            0,
            {"&Overwrite", "+&Cancel"}};
}

// Both extensions come with their dot, as ExtensionOf returns them. With overwriteButton the
// prompt is a plain refusal with one button; otherwise it is a real question in which the second
// button cancels.
TSavePrompt WrongImagePrompt(bool overwriteButton, const std::string& targetExt,
                             const std::string& originalExt) {
    const std::string first =
        "You chose to save the file using the SAME filename as the original image's filename.\r\rSince the "
        "extension you chose (" +
        targetExt + ") is different than the original file's extension (" + originalExt +
        ") you are about to overwrite a different image file.";
    if (overwriteButton)
        return {"Might be overwriting wrong image.",
                first + "\r\rSince this is not allowed, please use the \"Save File As...\" button",
                "",
                2,
                {"-&Ok"}};
    return {"Might be overwriting wrong image.",
            first + "\r\rDo be careful, are you SURE you want to overwrite?",
            "",
            0,
            {"+&Overwrite", "-&Cancel"}};
}

// The three buttons give three courses in RunSaveImage: 1 overwrites and silences this question
// for later saves, 2 overwrites this once, 3 stops.
TSavePrompt OverwriteOriginalPrompt() {
    return {
        "About to OVERWRITE image...",
        "If you choose to OVERWRITE your original file with this current image, you will lose your "
        "original.\r\rTypically this is fine if you don't care about your originals.\r\rAre you sure you "
        "want to "
        "OVERWRITE?",
        "If you are making edits and saving overtop of your original because you were impoving the look of "
        "the "
        "image, then continue on and overwrite.\r\rIf however, you like to keep your originals for various "
        "reasons, then you should cancel out of this operation.",
        0,
        // Enter keeps the original: the overwriting answers need a deliberate choice.
        {"Overwrite (Don't ask again)|Overwrite your file and don't ask this question again until you "
         "re-run "
         "K7 - Tolvaro",
         "Overwrite|Overwrite image and allow this warning message to re-appear.",
         "+-&Cancel|Exit save, do not save image."}};
}

// The caller has to go by the outcome and not by target: target is left untouched when the save
// stops at an EXIF question or in the dialog, but already holds a name when it stops at a later
// question or fails.
TSaveOutcome RunSaveImage(bool overwriteOriginal, const TSaveRequest& r, TSaveImageHost& host,
                          std::string& target) {
    const std::int32_t type = r.Settings.FileType;
    const std::string defaultExt = DefaultSaveExtension(type);
    const std::string folder = FolderOfPath(r.SourceName);

    // EXIF warnings.
    if (r.Exif.Present) {
        // The type is tested first, so the question appears only for the formats that drop the
        // data, and file types not named here go on without one.
        if ((type == sftBMP || type == sftGIF) &&
            host.Ask(ExifLossPrompt(type == sftBMP ? "bmp" : "gif")) == 2)
            return TSaveOutcome::Stopped;
        if (type == sftPNG && host.Ask(PngExifPrompt()) == 2) return TSaveOutcome::Stopped;
    }

    // Decides only the name proposed in the dialog. With overwriteOriginal the target is worked
    // out from the source name instead, and fileName is not used.
    const bool keepName = overwriteOriginal || r.KeepName;
    std::string fileName = core::RemoveFileExtension(r.SourceName);
    if (!keepName) fileName += r.NameSuffix;

    if (overwriteOriginal) {
        // The name follows the chosen file type, so it may differ from the source in its
        // extension; the check for another picture of the same base name further down deals with
        // that case.
        target = OverwriteTargetName(r.SourceName, type);
    } else {
        std::string chosen;
        // A dialog that was cancelled and one that returned no name are treated alike.
        if (!host.RunSaveDialog(folder, fileName, defaultExt, SaveFilterIndex(type), chosen) ||
            chosen.empty())
            return TSaveOutcome::Stopped;
        target = chosen;
        // Letter case does not matter, so with "jpg" expected "Flower.JPG" passes. "Flower.jpeg"
        // and a bare "Flower" are turned away, because the settings were chosen for one particular
        // type.
        if (UpperCase(ExtensionOf(target)) != UpperCase("." + defaultExt)) {
            host.Ask(ChangedExtensionPrompt());
            return TSaveOutcome::Stopped;
        }
        if (Exists(target)) {
            std::int64_t size = 0;
            // Starts as -1, the value OverwriteFilePrompt shows as an empty date.
            std::int32_t date = -1;
            int attr = -1;
            core::GetFileSizeDateAttr(target, size, date, attr, 0);
            // Only an explicit Yes goes on; every other answer stops the save.
            if (host.Ask(OverwriteFilePrompt(target, size, date)) != 1) return TSaveOutcome::Stopped;
            // Asked in addition to the plain overwrite question, and for either name: a source
            // called "Flower.bmp.jpg" is enough, even if the target has one extension.
            if ((HasPictureExtensionInBaseName(r.SourceName) || HasPictureExtensionInBaseName(target)) &&
                host.Ask(OverwriteUnknownImagePrompt()) == 2)
                return TSaveOutcome::Stopped;
        }
    }

    // Same base name: a different existing file under that name is most likely another picture.
    const bool baseEqual = SameBaseName(r.SourceName, target);
    // True for the overwrite button whatever the names are. It serves the date rule at the end,
    // while the check below needs the actual comparison in baseEqual.
    const bool sameBase = overwriteOriginal || baseEqual;
    // Saving a.bmp as an existing a.jpg is caught here, while saving a.jpg onto itself is not,
    // since both paths are then the same text.
    if (baseEqual && Exists(target) && target != r.SourceName) {
        const TSavePrompt p =
            WrongImagePrompt(overwriteOriginal, ExtensionOf(target), ExtensionOf(r.SourceName));
        const int answer = host.Ask(p);
        // The overwrite button's prompt only informs, so its answer is not consulted; in the other
        // form 2 is Cancel.
        if (overwriteOriginal || answer == 2) return TSaveOutcome::Stopped;
    }

    host.ProcessMessages();
    // Remembered before the write, so the settings are kept even if the last question stops the
    // save or the write fails.
    LastSaveSettings = r.Settings;

    bool dateRead = false;
    std::int32_t sourceDate = -1;
    // The date has to be read now: when target and source are the same file, the write below
    // replaces it and the old date is gone.
    if (Exists(r.SourceName)) {
        core::ClearFileAttributes(target);
        std::int64_t size = 0;
        int attr = -1;
        core::GetFileSizeDateAttr(r.SourceName, size, sourceDate, attr, 1);
        // Stays false for a missing source or an unreadable date, in which case sourceDate holds
        // -1 and is no date at all.
        dateRead = sourceDate != -1;
    }

    if (AskBeforeOverwrite && overwriteOriginal && Exists(target)) {
        const int answer = host.Ask(OverwriteOriginalPrompt());
        if (answer == 3) return TSaveOutcome::Stopped;
        // Lasts beyond this call, so later saves with the overwrite button skip the question.
        // Answer 2 needs no branch: it falls through to the write and leaves the question on.
        if (answer == 1) AskBeforeOverwrite = false;
    }

    // The new file is complete before the old one goes to the trash (see WriteSaveTarget).
    bool written = false;
    try {
        // Without a picture nothing is encoded, written stays false, and the save ends with the
        // error message.
        if (r.Picture) {
            // The whole file is built in memory first, so an encoder that throws does so before
            // WriteSaveTarget is called for the target.
            const std::string bytes =
                EncodeSaveImage(*r.Picture, SaveEncodingOf(r.Settings, r.KeepCamera), r.Exif);
            written =
                WriteSaveTarget(target, bytes, [&host](const std::string& f) { return host.MoveToTrash(f); });
        }
    } catch (const std::exception&) {
        // An exception takes the same way out as a write that reports false: one message and the
        // outcome Failed.
        written = false;
    }
    if (!written) {
        host.ShowError(kSaveImageErrorText);
        return TSaveOutcome::Failed;
    }

    if (ShouldKeepOriginalDate({.sameBase = sameBase,
                                .dateRead = dateRead,
                                .overwriteButton = overwriteOriginal,
                                .keepDateTicked = r.KeepDate})) {
        // Has to come after the write, which would otherwise stamp the file with the current time
        // again.
        core::SetFileDateByName(target, sourceDate);
        host.DropCachedPicture(target);
    }
    return TSaveOutcome::Written;
}

}  // namespace filetools
