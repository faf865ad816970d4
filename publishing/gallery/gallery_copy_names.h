// gallery_copy_names.h — the rules of the picture copies the simple and batch galleries put into
// their web folder: the copy names ("qxWeb_" + name + ".jpg"), the size limits and qualities with
// the wizard's label texts, the fitted size of a copy, and the clearing of earlier copies.
#pragma once

#include <string>
#include <vector>

namespace publishing {

inline constexpr const char* kCopyPrefix = "qxWeb_";
// The characters a copy's name keeps free for "qxWeb_" and ".jpg" (and the pages made from it).
inline constexpr int kCopyNameReserve = 19;

// "Web Page Image Sizes": 0 1024x768, 1 800x600, 2 640x480, 3 320x240, 4 "Do Not Resize".
inline constexpr int kCopyDoNotResize = 4;
struct TCopyLimit {
    int width, height;
};
TCopyLimit CopySizeLimit(int choice);
// "Quality of copied files": 0 High 92, 1 Good 85, 2 Medium 70, 3 Low 50.
int CopyQuality(int choice);
// The wizard's label beside the two choices.
std::string CopyLimitLabel(int sizeChoice, int qualityChoice);

// Every "%" followed by two upper-case hexadecimal digits becomes the character it codes.
std::string UrlDecodePercent(const std::string& text);

// The copy of a picture named `fileName` in webFolder: the name percent-decoded, then passed
// through the disc long-name rule, then web folder + "qxWeb_" + name + ".jpg". False (and no
// name) when the result would not be a file directly in the web folder.
bool MakeGalleryCopyName(const std::string& webFolder, const std::string& fileName, std::string& copyPath);

// The size of a w x h picture's copy: fitted without enlarging into the limit, the long side
// against the limit's long side, whichever way the picture is turned.
void FitCopySize(int w, int h, int sizeChoice, int& newW, int& newH);

// Deletes the listed pictures whose names begin with "qxWeb_" (any case) and takes them off the
// list, then every "qxWeb_" text comment and notes share file of the web folder.
void ClearOldCopies(const std::string& webFolder, std::vector<std::string>& pictures);

}  // namespace publishing
