// smaller_total.h — the total size of a drop of reduced copies: every dropped file taken from the
// last to the first, a picture measured by reducing and encoding it in memory, any other file by
// its size on disk, companions added when the user wants them dropped too. The questions,
// loading and encoding go through a host, so the run is tested with a scripted one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filetools/smaller/smaller_rules.h"

namespace filetools {

// What measuring one picture gave.
struct TMeasuredPicture {
    enum Result { Encoded, EncodingFailed, OtherFailure } result = Encoded;
    std::int64_t bytes = 0;  // the encoded size, when Encoded
};

// A file's voice memo and comment file.
struct TDropCompanions {
    bool any = false;
    std::string description;  // the companions as the question lists them
    std::int64_t bytes = 0;   // their sizes together
};

// The answers of the companions question (the to-all answers are remembered for the run).
enum class TCompanionAnswer { Yes, No, YesToAll, NoToAll };

class TDropTotalHost {
public:
    virtual ~TDropTotalHost() = default;
    // A shortcut replaced by its target; any other file as it is.
    virtual std::string ResolveShortcut(const std::string& file) = 0;
    // True once when the progress window's cancel button was pressed since the last call.
    virtual bool TakeCancel() = 0;
    // "Reduction Canceled...": true for Abort, false for Continue.
    virtual bool AskAbortAfterCancel() = 0;
    // The progress of file `number` (1 = the first file taken) of `count`; repaint every third.
    virtual void Progress(int number, int count, const std::string& file, bool repaint) = 0;
    virtual bool IsStillPicture(const std::string& file) = 0;
    virtual TMeasuredPicture MeasurePicture(const std::string& file, const TSmallerLimits& limits) = 0;
    virtual std::int64_t FileSize(const std::string& file) = 0;
    virtual void ShowEncodingError() = 0;
    virtual void ShowLowResourcesError(const std::string& file) = 0;
    // Shown for the first file that is not a picture.
    virtual void ShowNotPictureNotice(const std::string& file) = 0;
    virtual TDropCompanions Companions(const std::string& file) = 0;
    virtual TCompanionAnswer AskDropCompanions(const TDropCompanions& companions) = 0;
};

struct TDropTotal {
    std::int64_t bytes = 0;
    bool aborted = false;  // Abort after a cancel
};

TDropTotal TotalDropSize(const std::vector<std::string>& files, const TSmallerLimits& limits,
                         TDropTotalHost& host);

// The closing hint: "TOTAL size of drop WOULD BE " + round(bytes / 1024) + "KB.".
std::string DropTotalText(std::int64_t bytes);

// The messages of the run.
std::string NotPictureNoticeText(const std::string& file);
std::string LowResourcesErrorText(const std::string& file);
extern const char* const kReductionCanceledShort;
extern const char* const kReductionCanceledLong;
extern const char* const kCompanionsQuestionShort;
std::string CompanionsQuestionLong(const std::string& description);

}  // namespace filetools
