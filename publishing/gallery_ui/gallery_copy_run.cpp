// gallery_copy_run.cpp — the copy run into a web folder and the "&Copy Chosen Files" action.
#include "publishing/gallery_ui/gallery_copy_run.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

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

// The shortcut is resolved in place, so the result may lie outside sourceFolder. Both passes of
// the copy run go through here, so they judge and name the same target file.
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
    // The source is read completely before the destination is touched, so an unreadable source
    // leaves an existing copy as it was.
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

// One copy, made ready on a worker thread and written on the user-interface thread.
struct TPreparedCopy {
    // NotLoaded is the starting value, so a preparation that returns early without setting an
    // outcome counts as a failed load. `bytes` is filled only for Encoded; for Unchanged the
    // writer goes back to the source file.
    enum Outcome { Unchanged, Encoded, NotLoaded, OutOfResources, DiskError } outcome = NotLoaded;
    std::string bytes;
};

// Decodes, fits and encodes one picture (nothing of the program's windows is touched here).
TPreparedCopy PrepareCopy(const TGalleryCopySettings& settings, const std::string& source,
                          const std::string& copy, std::int64_t sourceSize) {
    TPreparedCopy out;
    // A JPEG that keeps both its quality and its size needs no decoding, which would only cost
    // quality on saving again. The worker just marks it, and WriteCopy copies the file byte for
    // byte.
    if (settings.keepJpegQuality && core::IsJpegFileName(source) && settings.sizeChoice == kCopyDoNotResize) {
        out.outcome = TPreparedCopy::Unchanged;
        return out;
    }
    TFittedPicture picture;
    // The loader asks the callback for the target size once it knows the picture's own width and
    // height, so the size choice is applied as part of loading.
    if (!LoadPictureFitted(
            source, [&](int w, int h, int& fw, int& fh) { FitCopySize(w, h, settings.sizeChoice, fw, fh); },
            picture))
        return out;
    try {
        TPicture output;
        output.SetGraphic(picture.bitmap.get());
        std::int32_t quality = CopyQuality(settings.qualityChoice);
        if (settings.keepJpegQuality && core::IsJpegFileName(source)) {
            // Starts from the quality the user chose and lets the search replace it, aiming at the
            // source file's size. Only kSaveWritten adopts the found value; a failed encode ends
            // this picture, and any other result keeps the chosen quality.
            std::int32_t found = quality;
            const std::int32_t result =
                core::FindJpegQualityForSize(sourceSize, copy, output, found, picture.exif);
            if (result == core::kSaveEncodeFailed) {
                out.outcome = TPreparedCopy::OutOfResources;
                return out;
            }
            if (result == core::kSaveWritten) quality = found;
        }
        // The JPEG is built in memory, so WriteCopy can put it on disk later from the
        // user-interface thread.
        out.bytes = core::EncodeJpeg(quality, output, picture.exif);
        out.outcome = TPreparedCopy::Encoded;
    } catch (...) {
        // The encoder gave up on this picture: reported as running out of resources.
        out.outcome = TPreparedCopy::OutOfResources;
    }
    return out;
}

// Writes one prepared copy with its notes; false when the run's result becomes false.
bool WriteCopy(const TPreparedCopy& prepared, const std::string& source, const std::string& copy) {
    const std::string shown = core::SafeExtractFileName(source);
    bool written = false;
    // The return value is about the whole run, not this file. A picture that could not be loaded
    // or written is reported and still returns true; only OutOfResources returns false, although
    // it shows the same text as NotLoaded.
    switch (prepared.outcome) {
        case TPreparedCopy::Unchanged:
            written = CopyUnchanged(source, copy);
            break;
        case TPreparedCopy::Encoded:
            try {
                WriteFileAtomically(copy, prepared.bytes);
                written = true;
            } catch (...) {
                // A full or read-only web folder: reported below.
            }
            break;
        case TPreparedCopy::NotLoaded:
            Error(LowResourcesText(shown));
            return true;
        case TPreparedCopy::OutOfResources:
            Error(LowResourcesText(shown));
            return false;
        case TPreparedCopy::DiskError:
            break;
    }
    if (!written) {
        Error(DiskErrorText(shown));
        return true;
    }
    // Reached only once the copy is on disk. The hook is optional, so it is tested before the
    // call.
    if (core::PhotoDatabaseHooks.CopyNotesRecordToShareFile)
        core::PhotoDatabaseHooks.CopyNotesRecordToShareFile(source, copy);
    return true;
}

}  // namespace

// Works in three steps: count the pictures and give the notice, build the list of copies, then
// write them one by one while workers prepare the next ones. A picture that fails does not stop
// the others; only the user's abort ends the run early.
bool CopyPicturesToWebFolder(const TGalleryCopySettings& settings, const std::string& sourceFolder,
                             const std::string& destFolder, const std::vector<std::string>& names,
                             const std::vector<bool>& chosen, TControl* owner) {
    // Without checkedOnly every name counts. With it, a name beyond the end of `chosen` counts as
    // unchecked: three names with the single mark {true} select only the first.
    const auto isChosen = [&](std::size_t i) {
        return !settings.checkedOnly || (i < chosen.size() && chosen[i]);
    };
    // Held by a unique_ptr so that the window goes away on every return, the abort included.
    auto progress = std::make_unique<core::TFZarnellCancel>(nullptr);
    progress->ShowProgressWindow("Copying Images To Web Folder (" +
                                     core::SafeExtractFileName(core::ExcludeTrailingSlash(destFolder)) +
                                     ")...",
                                 "Cancel Web Page Creation", owner);
    // The counting pass, with one notice about files that are no pictures.
    int counted = 0;
    // Keeps the notice to the first file that is no picture; later ones are skipped without a
    // word.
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
    // The copy pass, from the last name to the first. The pictures are decoded and encoded a few
    // ahead on worker threads; the Cancel question, the messages and every write stay here, one
    // picture after the other.
    struct TItem {
        std::string source, copy;
        std::int64_t size = 0;
        std::future<TPreparedCopy> prepared;
    };
    std::vector<TItem> items;
    // Testing before the decrement lets an unsigned index count down to 0: three names give 2, 1,
    // 0, and an empty list ends at once instead of wrapping round.
    for (std::size_t k = names.size(); k-- > 0;) {
        if (!isChosen(k)) continue;
        TItem item;
        item.source = ResolvedStill(sourceFolder, names[k]);
        if (!core::IsStillPictureFile(item.source) || !core::FileExists(item.source)) continue;
        // A picture for which no copy name can be made is left out here, so every item in the list
        // has a destination.
        if (!MakeGalleryCopyName(destFolder, core::SafeExtractFileName(item.source), item.copy)) continue;
        item.size = core::GetFileSizeByName(item.source);
        items.push_back(std::move(item));
    }
    // Half the hardware threads, kept within 1 to 4: 6 threads give 3, 16 give 4.
    // hardware_concurrency() may return 0 when it is unknown, and the lower bound then still
    // starts one worker, without which the loop would wait on a future that was never set.
    const std::size_t ahead = std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
    std::size_t started = 0;
    // Starts the items before `end` that are not yet running. `started` only grows, so no item
    // starts twice: with ahead = 4, turn 0 starts items 0 to 3 and turn 1 only item 4. This also
    // limits how many finished pictures wait in memory.
    const auto startUpTo = [&](std::size_t end) {
        for (; started < std::min(end, items.size()); ++started) {
            TItem& item = items[started];
            // launch::async is needed: a deferred task never becomes ready under wait_for, and the
            // waiting loop below would not end. std::async copies its arguments, so the workers
            // hold no references into `items` or `settings`.
            item.prepared =
                std::async(std::launch::async, PrepareCopy, settings, item.source, item.copy, item.size);
        }
    };
    bool result = true;
    int done = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        startUpTo(i + ahead);
        progress->SetProgress(done, counted);
        // Messages are handled before Cancelled is tested, so that a click made meanwhile is seen
        // before the next picture is written.
        progress->ProcessOwnMessages();
        if (GalleryHooks.PumpMessages) GalleryHooks.PumpMessages();
        if (progress->Cancelled) {
            const int answer =
                core::ShowMultiAsk("Copying Canceled...", "You chose to cancel the image copy operation.",
                                   "You now have two choices to select from:\r\r    1. You can ABORT the "
                                   "Build Web Page operation.\r\r    "
                                   "2. You can CONTINUE the Build Web Page operation.",
                                   core::mtInformation, 2, "+&Abort", "&Continue");
            // Any answer but "&Continue" aborts, including a value that belongs to neither button.
            if (answer != 2) {
                // The pictures made ready ahead are not written.
                for (std::size_t j = i; j < started; ++j) items[j].prepared.wait();
                // Copies written before this point stay in the web folder; only the ones from item
                // i on are dropped.
                return false;
            }
            // Without this reset the question would come back before each remaining picture.
            progress->Cancelled = false;
        }
        const TItem& item = items[i];
        // `done` is raised only after this line, so the number includes the current picture: the
        // first of five shows 5, the last shows 1.
        progress->SetPanelText(
            0, "Copying:[ " + std::to_string(counted - done) + " ]" + core::SafeExtractFileName(item.source));
        ++done;
        auto& prepared = items[i].prepared;
        // Waits in steps of 25 ms so that the progress window keeps responding during a slow
        // picture. A Cancel click made here is acted on at the next turn of the loop.
        while (prepared.wait_for(std::chrono::milliseconds(25)) != std::future_status::ready)
            progress->ProcessOwnMessages();
        // get() empties the future, so it may be called only once for an item. One false makes the
        // whole result false, but the loop goes on.
        if (!WriteCopy(prepared.get(), item.source, item.copy)) result = false;
        const std::string comment = core::FindTextCommentFile(item.source);
        // Carries over whatever the comment file's name adds to the picture's: for cat.jpg with
        // cat.jpg.txt, the ".txt" goes behind the copy's full name. This relies on the comment's
        // path beginning with the complete source path.
        if (!comment.empty()) CopyUnchanged(comment, item.copy + comment.substr(item.source.size()));
    }
    progress->SetProgress(done, counted);
    return result;
}

// The order matters: the folder must exist and accept files before the settings are saved, and old
// copies are cleared before new ones arrive. `copied` stays false when the folder is refused or
// when copyFromCurrent is off.
TCopyChosenResult CopyChosenFiles(const TCopyChosenRequest& r) {
    TCopyChosenResult out;
    const std::string web = core::IncludeTrailingSlash(r.destination);
    std::error_code ec;
    // The error_code form does not throw on a file system error; a folder that could not be made
    // is caught by the write test that follows.
    std::filesystem::create_directories(web, ec);
    if (!TestGalleryFoldersWritable(PagesFolderOf(web), ThumbsFolderOf(web))) {
        core::AskMessageDlg(
            "The Web Page(s) Folder destination of \r\r" + r.destination + "\r\r" +
                "Can NOT be created, make sure the folder is located on a DRIVE that you have WRITE "
                "ACCESS permission and is NOT FULL and that the filename is a VALID filename." +
                "\r\r" + "Please edit the folder location and try again...",
            core::mtWarning, core::mbOK);
        // The count is filled in on this early return too, so the caller has a number to show.
        out.webImages = int(ListGalleryPictures(false, web).size());
        return out;
    }
    // Saved even when no pictures are to be copied, since copyFromCurrent is looked at only
    // afterwards.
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
            // Only "Clear First" deletes; any other answer copies into the folder as it stands.
            if (answer == 2) {
                // The list is tested again after this call, so ClearOldCopies must leave in it
                // just the pictures it did not remove. Those are what the warning is about.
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
    // Listed afresh, because clearing and copying have changed the folder since the first listing.
    out.webImages = int(ListGalleryPictures(false, web).size());
    return out;
}

}  // namespace publishing
