// gallery_copy_run.cpp — the copy run into a web folder and the "&Copy Chosen Files" action.
#include "publishing/gallery_ui/gallery_copy_run.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/text_helpers.h"
#include "core/files/companions.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/pictures/picture_save.h"
#include "core/services/file_kinds.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/gallery/gallery_copy_names.h"
#include "publishing/gallery/gallery_hooks.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_thumbnails.h"

namespace publishing {

namespace {

std::string ResolvedStill(const std::string& sourceFolder, const std::string& name) {
    std::string path = core::IncludeTrailingSlash(sourceFolder) + name;
    formats::ResolveShortcutPath(path);
    return path;
}

void Error(const std::string& text) {
    core::AskMessageDlg(text, core::mtError, core::mbOK);
}

std::string LowResourcesText(const std::string& file) {
    return "There was an error in reducing the resolution of the following image because of Low System "
           "Resources:\r\n\r\nFileName: " +
           file + "\r\r" + "This image may appear as BLACK in the thumbnails: " + file + "\r\r" +
           "Try exiting other programs or re-booting to see if that helps.\r\n\r\nNOTE: On older Windows "
           "Win95/98 "
           "it's possible that a RESTART will fix the problem. WinNT, Win2000, XP do NOT have this problem.";
}

std::string DiskErrorText(const std::string& file) {
    return "There was an error in reducing the resolution of the following image because of disk "
           "error.\r\n\r\nFileName: " +
           file + "\r\n\r\n" +
           "Maybe you are low on disk space or maybe saving to a READ-ONLY drive like a CD-ROM.";
}

// Copies a file as it is over an existing copy; false when it could not be written.
bool CopyUnchanged(const std::string& source, const std::string& dest) {
    bool missing = false;
    const std::optional<std::string> bytes = ReadWholeFile(source, missing);
    if (!bytes) return false;
    try {
        WriteFileAtomically(dest, *bytes);
        return true;
    } catch (...) {
        // A full or read-only target: reported by the caller.
        return false;
    }
}

// One picture made smaller and saved; false when the run's result becomes false.
bool CopyReduced(const TGalleryCopySettings& settings, const std::string& source, const std::string& copy) {
    const std::string shown = core::SafeExtractFileName(source);
    TFittedPicture picture;
    const bool loaded = LoadPictureFitted(
        source, [&](int w, int h, int& fw, int& fh) { FitCopySize(w, h, settings.sizeChoice, fw, fh); },
        picture);
    if (!loaded) {
        Error(LowResourcesText(shown));
        return true;
    }
    TPicture output;
    output.SetGraphic(picture.bitmap.get());
    std::int32_t quality = CopyQuality(settings.qualityChoice);
    std::int32_t result = core::kSaveWritten;
    if (settings.keepJpegQuality && core::IsJpegFileName(source)) {
        std::int32_t found = quality;
        result =
            core::FindJpegQualityForSize(core::GetFileSizeByName(source), copy, output, found, picture.exif);
        if (result == core::kSaveWritten) quality = found;
    }
    if (result == core::kSaveWritten) result = core::SavePictureFile(quality, 0, copy, output, picture.exif);
    if (result == core::kSaveWritten) {
        if (core::PhotoDatabaseHooks.CopyNotesRecordToShareFile)
            core::PhotoDatabaseHooks.CopyNotesRecordToShareFile(source, copy);
        return true;
    }
    if (result == core::kSaveEncodeFailed) {
        Error(LowResourcesText(shown));
        return false;
    }
    Error(DiskErrorText(shown));
    return true;
}

}  // namespace

bool CopyPicturesToWebFolder(const TGalleryCopySettings& settings, const std::string& sourceFolder,
                             const std::string& destFolder, const std::vector<std::string>& names,
                             const std::vector<bool>& chosen, TControl* owner) {
    const auto isChosen = [&](std::size_t i) {
        return !settings.checkedOnly || (i < chosen.size() && chosen[i]);
    };
    auto progress = std::make_unique<core::TFZarnellCancel>(nullptr);
    progress->ShowProgressWindow("Copying Images To Web Folder (" +
                                     core::SafeExtractFileName(core::ExcludeTrailingSlash(destFolder)) +
                                     ")...",
                                 "Cancel Web Page Creation", owner);
    // The counting pass, with one notice about files that are no pictures.
    int counted = 0;
    bool noticed = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!isChosen(i)) continue;
        const std::string path = ResolvedStill(sourceFolder, names[i]);
        if (core::IsStillPictureFile(path)) {
            ++counted;
        } else if (!noticed) {
            noticed = true;
            core::AskMessageDlg(
                "Only PICTURE files will be stored into the Web Folder. Movie files will NOT be "
                "stored into the Web Folder.\r\rFile:" +
                    core::SafeExtractFileName(path) + "\r\r" +
                    "NOTE: The above file is skipped along with all other NON PICTURE files.",
                core::mtInformation, core::mbOK);
        }
    }
    bool result = true;
    int done = 0;
    for (std::size_t k = names.size(); k-- > 0;) {
        if (!isChosen(k)) continue;
        progress->SetProgress(done, counted);
        const std::string source = ResolvedStill(sourceFolder, names[k]);
        if (!core::IsStillPictureFile(source) || !core::FileExists(source)) continue;
        progress->ProcessOwnMessages();
        if (GalleryHooks.PumpMessages) GalleryHooks.PumpMessages();
        if (progress->Cancelled) {
            const int answer =
                core::ShowMultiAsk("Copying Canceled...", "You chose to cancel the image copy operation.",
                                   "You now have two choices to select from:\r\r    1. You can ABORT the "
                                   "Build Web Page operation.\r\r    "
                                   "2. You can CONTINUE the Build Web Page operation.",
                                   core::mtInformation, 2, "+&Abort", "&Continue");
            if (answer != 2) return false;
            progress->Cancelled = false;
        }
        progress->SetPanelText(
            0, "Copying:[ " + std::to_string(counted - done) + " ]" + core::SafeExtractFileName(source));
        ++done;
        std::string copy;
        if (!MakeGalleryCopyName(destFolder, core::SafeExtractFileName(source), copy)) continue;
        const bool unchanged = settings.keepJpegQuality && core::IsJpegFileName(source) &&
                               settings.sizeChoice == kCopyDoNotResize;
        if (unchanged) {
            if (!CopyUnchanged(source, copy))
                Error(DiskErrorText(core::SafeExtractFileName(source)));
            else if (core::PhotoDatabaseHooks.CopyNotesRecordToShareFile)
                core::PhotoDatabaseHooks.CopyNotesRecordToShareFile(source, copy);
        } else if (!CopyReduced(settings, source, copy)) {
            result = false;
        }
        const std::string comment = core::FindTextCommentFile(source);
        if (!comment.empty()) CopyUnchanged(comment, copy + comment.substr(source.size()));
    }
    progress->SetProgress(done, counted);
    return result;
}

TCopyChosenResult CopyChosenFiles(const TCopyChosenRequest& r) {
    TCopyChosenResult out;
    const std::string web = core::IncludeTrailingSlash(r.destination);
    std::error_code ec;
    std::filesystem::create_directories(web, ec);
    if (!TestGalleryFoldersWritable(PagesFolderOf(web), ThumbsFolderOf(web))) {
        core::AskMessageDlg(
            "The Web Page(s) Folder destination of \r\r" + r.destination + "\r\r" +
                "Can NOT be created, make sure the folder is located on a DRIVE that you have WRITE "
                "ACCESS permission and is NOT FULL and that the filename is a VALID filename." +
                "\r\r" + "Please edit the folder location and try again...",
            core::mtWarning, core::mbOK);
        out.webImages = int(ListGalleryPictures(false, web).size());
        return out;
    }
    SaveGallerySettings(web, r.gallery);
    if (r.copyFromCurrent) {
        std::vector<std::string> pictures = ListGalleryPictures(false, web);
        if (!pictures.empty()) {
            const int answer =
                core::ShowMultiAsk("Clear folder first?",
                                   "Please decide if you want to clear the web gallery folder before putting "
                                   "files into it.",
                                   "There are " + std::to_string(pictures.size()) +
                                       " files currently in the Web Page Gallery Folder, do you want to "
                                       "clear it out before copying the "
                                       "selected files to the Web Page Gallery Folder?",
                                   core::mtInformation, 2, "+Copy Now", "Clear First");
            if (answer == 2) {
                ClearOldCopies(web, pictures);
                if (!pictures.empty())
                    core::AskMessageDlg(
                        "There appears to be some image files in the destination web folder that K7 - "
                        "Tolvaro did "
                        "NOT put there. All files copied into the Web Page Gallery folder location start "
                        "with "
                        "\"qxWeb_\". Filenames that do NOT start with that special prefix are files that "
                        "either YOU "
                        "or some other program put in there.\r\rYou may want to move these files somewhere "
                        "else or "
                        "just delete them.",
                        core::mtWarning, core::mbOK);
            }
        }
        out.copied = CopyPicturesToWebFolder(r.copy, r.sourceFolder, web, r.names, r.chosen, r.owner);
    }
    out.webImages = int(ListGalleryPictures(false, web).size());
    return out;
}

}  // namespace publishing
