// smaller_total.cpp — the total size of a drop of reduced copies.
#include "filetools/smaller/smaller_total.h"

#include <algorithm>
#include <cmath>

namespace filetools {

// Holds the message texts of a drop and adds up its size in TotalDropSize. That loop decides the
// order and what counts, while the host resolves shortcuts, measures files and asks the user. The
// running total, the once-only notice and the to-all answer live in local variables, so each run
// starts afresh.
const char* const kReductionCanceledShort = "You chose to cancel the resize operation.";
const char* const kReductionCanceledLong =
    "You now have two choices to select from:\r\r"
    "1.) ABORT the DRAG/DROP: nothing is dropped and the size calculation stops.\r"
    "2.) CONTINUE the DRAG/DROP: the size calculation goes on with the remaining files.";
const char* const kCompanionsQuestionShort =
    "NOTE: There are associated files that you probably want DROPPED as well. These associated VOICE "
    "and/or COMMENT files are shown below:\r\rDo you want to DROP these associated files as well?";

std::string CompanionsQuestionLong(const std::string& description) {
    return description +
           "If you are dropping onto a folder or drive, you probably will want to drop these files as well. "
           "HOWEVER, if you are dropping onto a graphics program like Paint or Photo Shop etc..., DO NOT "
           "drop "
           "these extra associated files.\r\rDo you want to DROP the associated VOICE (.wav) and/or COMMENT "
           "(.txt) files too?";
}

std::string NotPictureNoticeText(const std::string& file) {
    return "You can NOT JPGConvert a movie file, or any file that is NOT a picture.\r\rFile:" + file +
           "\r\rAll non picture files will be dropped as is with no changes.";
}

std::string LowResourcesErrorText(const std::string& file) {
    return "There was an error in reducing the resolution of the following image because of Low System "
           "Resources:\r\n\r\nFileName: " +
           file +
           "\r\n\r\nTry exiting other programs or re-booting to see if that helps.\r\n\r\nNOTE: On older "
           "Windows Win95/98 it's possible that a RESTART will fix the problem. WinNT, Win2000, XP do NOT "
           "have this problem.";
}

std::string DropTotalText(std::int64_t bytes) {
    // nearbyint rounds halves to even in the default rounding mode: 512 bytes (0.5) gives 0KB,
    // 1536 bytes (1.5) gives 2KB.
    return "TOTAL size of drop WOULD BE " +
           std::to_string(static_cast<std::int64_t>(std::nearbyint(static_cast<double>(bytes) / 1024))) +
           "KB.";
}

TDropTotal TotalDropSize(const std::vector<std::string>& files, const TSmallerLimits& limits,
                         TDropTotalHost& host) {
    TDropTotal total;
    bool noticeShown = false;
    // Outlives the single file: it stays at Ask until a to-all answer settles the question for the
    // rest of the run.
    enum { Ask, AllYes, AllNo } companions = Ask;
    const int count = static_cast<int>(files.size());
    // The index runs down while the number shown runs up: of three files, index 2 is reported as 1
    // and index 0 as 3.
    for (int i = count - 1, number = 1; i >= 0; --i, ++number) {
        const std::string file = host.ResolveShortcut(files[static_cast<std::size_t>(i)]);
        // The question is asked only when a cancel is pending. Abort leaves before this file is
        // counted and keeps the bytes added so far; Continue goes on with this same file.
        if (host.TakeCancel() && host.AskAbortAfterCancel()) {
            total.aborted = true;
            break;
        }
        host.Progress(number, count, file, number % 3 == 0);
        if (host.IsStillPicture(file)) {
            const TMeasuredPicture m = host.MeasurePicture(file, limits);
            if (m.result == TMeasuredPicture::EncodingFailed) {
                // The picture adds nothing, nor do its companions.
                host.ShowEncodingError();
                continue;
            }
            if (m.result == TMeasuredPicture::OtherFailure) {
                host.ShowLowResourcesError(file);
                // Leaves before the companions are looked up, so a picture that failed adds no
                // bytes at all.
                continue;
            }
            total.bytes += m.bytes;
        } else {
            // A negative size counts as 0, so it can't lower the total.
            total.bytes += std::max<std::int64_t>(0, host.FileSize(file));
            if (!noticeShown) host.ShowNotPictureNotice(file);
            noticeShown = true;
        }
        // After a no to all, the host is no longer even asked which companions a file has.
        if (companions == AllNo) continue;
        const TDropCompanions c = host.Companions(file);
        if (!c.any) continue;
        // Already true after a yes to all, which skips the question below.
        bool add = companions == AllYes;
        if (companions == Ask) {
            switch (host.AskDropCompanions(c)) {
                case TCompanionAnswer::YesToAll:
                    companions = AllYes;
                    // A yes to all covers the present file too, so it must also set add.
                    [[fallthrough]];
                case TCompanionAnswer::Yes:
                    add = true;
                    break;
                case TCompanionAnswer::NoToAll:
                    // add is still false here, so the present file's companions are left out as
                    // well.
                    companions = AllNo;
                    break;
                case TCompanionAnswer::No:
                    break;
            }
        }
        if (add) total.bytes += c.bytes;
    }
    return total;
}

}  // namespace filetools
