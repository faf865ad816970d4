// gallery_layout.h — where a web gallery lives and what its files are called: the product's
// documents folder and the galleries below it, the pages and thumbnails folders of a web folder,
// the page and thumbnail names, the clean-up of generated files, the writable test, the picture
// list with its long-name fix and the removal of empty sub-folders.
//
// Folder texts end with "/". Names are compared without regard to case where the gallery's own
// rules say so (the clean-up's prefixes, the special folder names, picture extensions).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace publishing {

inline constexpr const char* kPagesFolderName = "webpages/";
inline constexpr const char* kThumbsFolderName = "webthumbs/";
inline constexpr const char* kGallerySettingsName = "WebInfo.INI";
inline constexpr const char* kMainThumbnailName = "WP_THUMB_MAIN.JPG";
inline constexpr const char* kBackgroundImageName = "WP_BGImage.GIF";
inline constexpr const char* kMainImageName = "WP_MainImage.GIF";
inline constexpr const char* kAdvertImageName = "AD_Image.GIF";
inline constexpr const char* kMainTemplateName = "WP_Template.Html";
inline constexpr const char* kImageTemplateName = "WP_TemplateImage.Html";
inline constexpr const char* kWritableProbeName = "temp.txt";
inline constexpr const char* kIndexHomeName = "index.html";
inline constexpr const char* kDefaultHomeName = "default.htm";
// The characters of a name that the long-name fix keeps free for "Web_" + name + ".Html".
inline constexpr int kGalleryNameReserve = 9;

// The user's documents folder + "Tolvaro/"; a fixed folder in the home folder when the documents
// folder is not known.
std::string GetDocumentsProductFolder();
std::string GalleriesRootFolder();                                    // + "WebGalleries/"
std::string DefaultGalleryFolder();                                   // + "Sample/"
std::string NamedGalleryFolder(const std::string& title);             // + the title made safe + "/"
std::string BatchGalleryFolder(const std::string& sourceFolderName);  // + "(Batch)/" + safe name + "/"

std::string PagesFolderOf(const std::string& webFolder);   // W + "webpages/"
std::string ThumbsFolderOf(const std::string& webFolder);  // W + "webthumbs/"

// The home page choice of the wizard: 0 "Default.htm", 1 "Index.html".
std::string HomePageName(int choice);
// The index page n (1-based) of a gallery with that home page name, with or without frames.
std::string IndexPageName(const std::string& homeName, int n, bool frames);
// The page after page n: always home base + (n + 1) + home extension.
std::string NextIndexPageName(const std::string& homeName, int n);
// "Web_" + picture name + ".Html".
std::string ImagePageName(const std::string& pictureName);
// "WP_THUMB_" + n + ".JPG".
std::string ThumbnailName(int n);

// When the folder's last part is "webpages" or "webthumbs" (any case): the warning, then the
// parent folder. Otherwise the folder unchanged.
std::string SelectParentOfSpecialFolder(const std::string& folder);

// Creates both folders when missing, writes and deletes the probe file; false (after the
// warning) when the folders cannot be written.
bool TestGalleryFoldersWritable(const std::string& pagesFolder, const std::string& thumbsFolder);
// The text of that warning.
std::string GalleryFolderNotWritableText();

// Deletes the generated pages ("index", "default", "Web_", "KVWeb_" names) and the thumbnails;
// with `all` every file of the pages folder. Pictures in the web folder are never touched.
void CleanGalleryOutput(const std::string& webFolder, bool all);

// The names (no folder) of the gallery's pictures in `folder` (BMP, GIF, JPEG, PNG), sorted
// without regard to case. With fixNames, names the long-name rule changes are renamed first,
// with their companions, through GalleryHooks; the list holds the names as they now are.
std::vector<std::string> ListGalleryPictures(bool fixNames, const std::string& folder);

// Removes the pages and thumbnails folders when they are empty; other failures are ignored.
void RemoveGalleryFolders(const std::string& webFolder);

}  // namespace publishing
