// gallery_generator.h — the page generator: thumbnails, index pages of the fixed layout with
// their page navigation, one page per picture when asked, and the frameset of the split-window
// layout, made from one gallery's settings. The gallery wizard owns one generator and reads its
// run state; batch galleries run it quiet, with the warnings going to the batch report.
//
// Every text that comes from outside the program (picture names, comments, notes fields, the
// title, the description and the advertisement address) is escaped where it is shown and
// percent-encoded where it is a link target, so no file or setting can add markup or links.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "publishing/gallery/gallery_hooks.h"
#include "publishing/gallery/gallery_settings.h"

namespace publishing {

class TGalleryPageGenerator;

// What an image page shows, handed to the fixed layout and to the template pages.
struct TImagePageValues {
    std::string name;            // the picture's file name
    std::string indexPageName;   // the index page being made
    std::string previous, next;  // the neighbouring pictures ("" at the ends)
    std::string first, last;     // the first and last picture of the gallery
    int pictureWidth = 0, pictureHeight = 0;
    std::int64_t fileSize = 0;
    std::string pageComment;  // markup-safe (escaped text and "<br>" / "<b>" tags)
    std::string hoverText;    // escaped
};

// The template mode's pages, filled when template pages are built; an empty slot makes the fixed
// layout serve template mode too.
struct GalleryTemplateServices {
    // Checks the template files before a run; false stops the run.
    std::function<bool(TGalleryPageGenerator& generator)> CheckTemplates;
    // Builds and saves index page n.
    std::function<void(TGalleryPageGenerator& generator, int n)> BuildTemplateIndexPage;
    // The lines of an image page.
    std::function<std::vector<std::string>(TGalleryPageGenerator& generator, const TImagePageValues& values)>
        BuildTemplateImagePage;
    // Called after the pages when SeveralThumbTags is set (the warning about several thumbnail tags).
    std::function<void(TGalleryPageGenerator& generator)> WarnSeveralThumbTags;
};
extern GalleryTemplateServices GalleryTemplateHooks;

class TGalleryPageGenerator {
public:
    // ---- Run state ----
    bool Busy = false;
    bool StopRequested = false;  // set by "&Stop Creating"; checked before each index page
    bool FirstPageOnly = false;  // "First Page Only (Quicker)"
    bool SeveralThumbTags = false;

    // The wizard's view of a run (each may stay empty).
    std::function<void(bool running)> OnRunningChanged;  // disable / enable the settings panel
    std::function<void(int pictures, int pages)>
        OnTotalsChanged;                // "Pictures In Web Site:", "Pages in Web Site:"
    std::function<void()> OnPagesMade;  // "View Page(s)" and "Edit 1st Page" enabled

    // The run over the web folder's pictures with these settings; true when pages were made.
    bool MakeGalleryPages(const std::string& webFolder, const TGallerySettings& settings, bool showViewHint,
                          bool quiet, std::vector<std::string>* report);

    // Outside a batch the message box with OK; in a quiet run warnings and errors go to the
    // report with each pair of line breaks as two blanks, informations are dropped.
    void ReportGalleryMessage(const std::string& text, GalleryMessageKind kind);

    // ---- Pieces of a run (also used by the template pages) ----
    // Places up to the thumbnails-per-page setting of pending pictures as thumbnail lines.
    void AddThumbnailLinks(std::vector<std::string>& output);
    void BuildIndexPage(int n, int pageCount);
    // Saves index page n (and, for page 1 with frames, the frameset as the home page).
    void SaveIndexPage(int n, const std::vector<std::string>& lines);
    // Takes the settings and the web folder for pieces made outside a run (the starter templates).
    void Prepare(const std::string& webFolder, const TGallerySettings& settings);
    // The date and time the template tags show, taken once at the start of each index page.
    std::tm pageMoment{};
    std::string BuildFramesetPage(const std::string& firstLink) const;
    std::vector<std::string> BuildImagePageLines(const TImagePageValues& values) const;
    // Saves lines with CR LF ends; the error message names `shownName` on failure.
    bool SavePage(const std::string& path, const std::vector<std::string>& lines, bool imagePage);

    // ---- What a run knows ----
    const TGallerySettings& Settings() const { return settings_; }
    const std::string& WebFolder() const { return webFolder_; }
    std::string PagesFolder() const;
    std::string ThumbsFolder() const;
    const std::vector<std::string>& PendingPictures() const { return pending_; }
    int PictureCount() const { return pictureCount_; }
    int PageCount() const { return pageCount_; }
    int PagesMade() const { return pagesMade_; }
    int PageNumber() const { return pageNumber_; }
    int ThumbnailNumber() const { return thumbnailNumber_; }
    const std::string& HomeLink() const { return homeLink_; }
    const std::vector<std::string>& DescriptionLines() const { return descriptionLines_; }
    bool MainPictureLoaded() const { return mainLoaded_; }
    int MainPictureWidth() const { return mainWidth_; }
    int MainPictureHeight() const { return mainHeight_; }

    // Link targets of the frames layout ("" without frames).
    std::string IndexFrameTarget() const;
    std::string MainFrameTarget() const;
    std::string NewWindowTarget() const;

    // The fixed layout's blocks, one page line an item.
    std::vector<std::string> HeadBlock(bool indexPage) const;
    std::string BodyTag(bool withBackground) const;
    std::vector<std::string> AdvertBlock() const;
    std::vector<std::string> TitleBlock() const;
    std::vector<std::string> TitleBlock(const std::string& shownTitle) const;
    std::vector<std::string> PageNumbersBlock(int n, int pageCount) const;
    // The page-number block's frame around other lines (the navigation, a template's tags).
    std::vector<std::string> PageNumbersBlock(const std::vector<std::string>& inner) const;
    std::vector<std::string> NavigationBlock(int n, int pageCount) const;
    // The pieces of the navigation: empty where page n has no such link.
    std::string PrevPageLink(int n) const;
    std::string NextPageLink(int n, int pageCount) const;
    std::vector<std::string> GotoPageLines(int n, int pageCount) const;
    std::vector<std::string> MainPictureBlock() const;
    std::vector<std::string> DescriptionBlock() const;
    std::vector<std::string> HomePageBlock() const;
    std::vector<std::string> HomePageBlock(const std::string& link) const;
    std::vector<std::string> CreditBlock() const;

private:
    void Status(const std::string& text) const;
    void ReadComment(const std::string& name, std::string& hover, std::string& pageComment) const;
    void UpdateTotals(bool fixNames);

    TGallerySettings settings_;
    std::string webFolder_;
    bool quiet_ = false;
    std::vector<std::string>* report_ = nullptr;
    std::vector<std::string> pending_;
    std::vector<std::string> descriptionLines_;
    std::string first_, last_, previous_, firstLink_, homeLink_;
    int pictureCount_ = 0, pageCount_ = 0, pagesMade_ = 0, pageNumber_ = 1, thumbnailNumber_ = 0;
    bool mainLoaded_ = false;
    int mainWidth_ = 0, mainHeight_ = 0;
};

// The address of the product's download page, linked from every index page's credit line.
inline constexpr const char* kProductDownloadPage = "https://www.brontel.example/tolvaro/download.html";

}  // namespace publishing
