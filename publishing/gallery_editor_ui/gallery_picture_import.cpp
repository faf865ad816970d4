// gallery_picture_import.cpp — bringing a chosen picture into a gallery as a GIF.
#include "publishing/gallery_editor_ui/gallery_picture_import.h"

#include <sys/stat.h>

#include "core/files/file_operations.h"
#include "core/pictures/picture_display.h"
#include "core/pictures/picture_save.h"
#include "core/ui/question_dialog.h"
#include "formats/exif/exif_block.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/graphics/graphic.h"

namespace publishing {

bool ImportPictureAsGif(const std::string& source, const std::string& dest) {
    if (core::AskMessageDlg(
            "This picture file will be copied to your Web Page Folder.\r\rDo you want to continue "
            "and copy it?",
            core::mtConfirmation, core::mbYes | core::mbNo) != mrYes)
        return false;
    if (UpperCase(ExtractFileExt(source)) != ".GIF") {
        core::AskMessageDlg(
            "Since the image file IS NOT a .GIF file, it will be converted into the Web Folder as a "
            ".GIF file. The original file will NOT be modified!",
            core::mtInformation, core::mbOK);
        // Every kind of picture is loaded at its own size, so the GIF keeps it.
        TPicture picture;
        core::TPictureImageInfo info;
        const core::TScaledLoadResult loaded =
            core::LoadPictureScaled({.file = source, .noStore = true, .scaleJpeg = false}, picture, info);
        if (loaded.aborted || loaded.size.cx < 1 || loaded.size.cy < 1 || picture.Width() < 1) {
            core::AskMessageDlg("The picture \"" + source + "\" could not be loaded.", core::mtError,
                                core::mbOK);
            return false;
        }
        const formats::TExifBlock none;
        if (core::SavePictureFile(1, 0, dest, picture, none) != core::kSaveWritten) {
            core::AskMessageDlg("The picture could not be saved as \"" + dest + "\".", core::mtError,
                                core::mbOK);
            return false;
        }
    } else {
        int answer = core::kAnswerYesToAll;  // replaces an older copy without asking
        if (!core::CopyFileWithOverwritePrompt(source, dest, 0, "", answer, false, false)) return false;
    }
    // The copy keeps no read-only mark of its source.
    struct stat st {};
    if (::stat(dest.c_str(), &st) == 0) ::chmod(dest.c_str(), st.st_mode | S_IWUSR);
    return true;
}

}  // namespace publishing
