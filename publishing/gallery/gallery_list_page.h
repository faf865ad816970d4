// gallery_list_page.h — the page that leads to several galleries: the list page of a batch
// ("RunMeNow.HTML" in the "(Batch)" folder) or of a disc ("RunMeNow.html"), and the redirect page
// written in its place when there is exactly one gallery.
#pragma once

#include <string>
#include <vector>

namespace publishing {

inline constexpr const char* kBatchFolderName = "(Batch)/";
inline constexpr const char* kBatchListPageName = "RunMeNow.HTML";
inline constexpr const char* kDiscListPageName = "RunMeNow.html";

struct TGalleryListPageRequest {
    bool batch = false;              // "BATCH " in the heading and the folder line
    std::string parentFolder;        // the folder that holds the galleries (with "/")
    std::string linkPrefix;          // put before each gallery's name in its link ("WebGallery/")
    std::vector<std::string> names;  // the galleries' folder names, in list order
    std::string fileName;            // "RunMeNow.HTML" or "RunMeNow.html"
    std::string outputFolder;        // where the page is written (with "/")
};

// The link of one gallery: prefix + name + "/webpages/" + its home page ("default.htm" when the
// gallery has one, else "index.html"), link-encoded.
std::string GalleryListLink(const TGalleryListPageRequest& request, const std::string& name);

// The lines of the page: the redirect page for exactly one gallery, else the list page.
std::vector<std::string> GalleryListPageLines(const TGalleryListPageRequest& request);

// Writes the page and answers its path (output folder + file name) in pagePath; false when it
// could not be written (nothing is shown then).
bool WriteGalleryListPage(const TGalleryListPageRequest& request, std::string& pagePath);

}  // namespace publishing
