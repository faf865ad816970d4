// save_image_chain.h — the save of the save-image window: the chain of confirmations in its
// order, the remembered settings, the write and the kept date. The window supplies the answers,
// the file dialog and the trash through TSaveImageHost, so the chain runs headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filetools/save/save_image_rules.h"
#include "formats/exif/exif_block.h"

class TBitmap;

namespace filetools {

// One question or message: caption, short and long text, dialog type and the buttons with their
// in-band roles ("+" default, "-" cancel, "|" hint). YesNo questions answer 1 for Yes.
struct TSavePrompt {
    std::string Caption;
    std::string ShortText;
    std::string LongText;
    std::uint8_t DlgType = 0;
    std::vector<std::string> Buttons;
    bool YesNo = false;
};

class TSaveImageHost {
public:
    virtual ~TSaveImageHost() = default;
    // The 1-based number of the button pressed.
    virtual int Ask(const TSavePrompt& prompt) = 0;
    // The save dialog in `folder` proposing `fileName`; false when closed without a name.
    virtual bool RunSaveDialog(const std::string& folder, const std::string& fileName,
                               const std::string& defaultExt, std::int32_t filterIndex,
                               std::string& chosen) = 0;
    // Moves a file that is about to be replaced into the trash; true when it is gone.
    virtual bool MoveToTrash(const std::string& file) = 0;
    // The error message box.
    virtual void ShowError(const std::string& message) = 0;
    // Lets waiting list work run before the write.
    virtual void ProcessMessages() {}
    // The file's decoded pictures are stale (its date was changed).
    virtual void DropCachedPicture(const std::string& /*file*/) {}
};

// What the window holds when a save button is pressed.
struct TSaveRequest {
    std::string SourceName;
    std::string NameSuffix;
    const TBitmap* Picture = nullptr;  // the 24-bit copy to write
    formats::TExifBlock Exif;
    TSaveImageSettings Settings;  // the six control values
    bool KeepCamera = true;       // CBCamera
    bool KeepName = false;        // CBKeepName
    bool KeepDate = false;        // CBKeepDate
};

enum class TSaveOutcome {
    Written,  // the file is in place; the window closes
    Stopped,  // a refusal or a Cancel: nothing written, the window stays open
    Failed    // the write failed (message shown); the window closes
};

// The message of a failed write.
extern const char* const kSaveImageErrorText;

// SaveImage: the Overwrite button (overwriteOriginal) or Save File As. `target` receives the path
// that was (or was to be) written.
TSaveOutcome RunSaveImage(bool overwriteOriginal, const TSaveRequest& request, TSaveImageHost& host,
                          std::string& target);

// The prompts, for the window and the tests.
TSavePrompt ExifLossPrompt(const std::string& ext);
TSavePrompt PngExifPrompt();
TSavePrompt ChangedExtensionPrompt();
TSavePrompt OverwriteFilePrompt(const std::string& target, std::int64_t size, std::int32_t dosDate);
TSavePrompt OverwriteUnknownImagePrompt();
TSavePrompt WrongImagePrompt(bool overwriteButton, const std::string& targetExt,
                             const std::string& originalExt);
TSavePrompt OverwriteOriginalPrompt();

}  // namespace filetools
