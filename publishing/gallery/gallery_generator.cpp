// gallery_generator.cpp — the run of the page generator: the picture list, the thumbnails, the
// index pages, the image pages and the frameset, and the run's messages.
#include "publishing/gallery/gallery_generator.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/base/drive_guard.h"
#include "core/base/size_fitting.h"
#include "core/base/text_helpers.h"
#include "database/tools/share_files.h"
#include "platform/vcl/base/atomic_file.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_text.h"
#include "publishing/gallery/gallery_thumbnails.h"

namespace publishing {

// Runs the making of a gallery: it lists the pictures, then builds index pages until the list is
// used up, making thumbnails and image pages along the way. The list pending_ drives the run, as
// each picture placed on a page is taken off its front, while thumbnailNumber_, pageNumber_ and
// previous_ carry on from one page to the next. MakeGalleryPages sets up all this state before the
// first page. Hooks let templates replace the fixed layout, and messages go either to the user or,
// in a quiet run, to a report list.
GalleryTemplateServices GalleryTemplateHooks;

namespace {

// The search goes on after the inserted text, so a replacement that contains the searched text
// cannot loop. The searched text must not be empty.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The text comment of a picture (its name + ".txt", the ending in any case), without the font
// control lines; empty when there is none.
std::vector<std::string> ReadTextComment(const std::string& picture) {
    if (GalleryHooks.LoadTextComment) return GalleryHooks.LoadTextComment(picture);
    std::vector<std::string> lines;
    for (const char* ext : {".txt", ".TXT", ".Txt"}) {
        std::ifstream in(picture + ext, std::ios::binary);
        if (!in) continue;
        std::string line;
        while (std::getline(in, line)) {
            // The file is read in binary mode and split at line feeds, so the carriage return of a
            // Windows line ending is still there.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("[COMMENTFONT=", 0) == 0 || line.rfind("[COMMENTSIZE=", 0) == 0) continue;
            lines.push_back(line);
        }
        break;
    }
    return lines;
}

}  // namespace

std::string TGalleryPageGenerator::PagesFolder() const {
    return PagesFolderOf(webFolder_);
}
std::string TGalleryPageGenerator::ThumbsFolder() const {
    return ThumbsFolderOf(webFolder_);
}

// Not held back by quiet_, so progress is shown in quiet runs too if the hook is set.
void TGalleryPageGenerator::Status(const std::string& text) const {
    if (GalleryHooks.ShowStatus) GalleryHooks.ShowStatus(text);
}

// A run that is not quiet shows every kind of message through the hook. A quiet one drops
// information messages and adds warnings and errors to the caller's report, with each double
// carriage return turned into two spaces so that an entry stays on one line.
void TGalleryPageGenerator::ReportGalleryMessage(const std::string& text, GalleryMessageKind kind) {
    if (!quiet_) {
        if (GalleryHooks.ShowMessage) GalleryHooks.ShowMessage(text, kind);
        return;
    }
    if (kind == GalleryMessageKind::Information || !report_) return;
    report_->push_back(ReplaceAll(text, "\r\r", "  "));
}

// Refills pending_ from the folder, so calling it in the middle of a run would bring back pictures
// already placed.
void TGalleryPageGenerator::UpdateTotals(bool fixNames) {
    pending_ = ListGalleryPictures(fixNames, webFolder_);
    pictureCount_ = static_cast<int>(pending_.size());
    const int perPage = std::max(settings_.thumbsPerPage, 1);
    // Rounds up: 25 pictures at 10 a page give (25 + 9) / 10 = 3 pages, 20 give 2 and none gives
    // 0. The lower bound of 1 above keeps the division valid when the setting is zero.
    pageCount_ = (pictureCount_ + perPage - 1) / perPage;
    if (OnTotalsChanged) OnTotalsChanged(pictureCount_, pageCount_);
}

// Saves the lines with Windows line endings. A failure is reported and returned as false instead
// of being thrown, so one page that cannot be written does not end the run. For an index page the
// message shows the path without the pages folder, so such a path must begin with that folder.
bool TGalleryPageGenerator::SavePage(const std::string& path, const std::vector<std::string>& lines,
                                     bool imagePage) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    try {
        WriteFileAtomically(path, text);
        return true;
    } catch (...) {
        // The page is reported and skipped; the run goes on with the next one.
        const std::string shown = imagePage ? path : path.substr(PagesFolder().size());
        ReportGalleryMessage(
            std::string(imagePage ? "Couldn't save the image web page:\r\r"
                                  : "Couldn't save the web page:\r\r") +
                shown + "\r\r" +
                "Maybe out of disk space OR saving to a drive that you don't have permission to "
                "write on.",
            GalleryMessageKind::Error);
        return false;
    }
}

// Fills two texts for one picture: hover for the ALT attribute, and comment as HTML for the image
// page. Both come back escaped, so callers must not escape them again. The hover starts as the
// file name and is replaced only when the chosen source supplies something.
void TGalleryPageGenerator::ReadComment(const std::string& name, std::string& hover,
                                        std::string& comment) const {
    hover = HtmlEscape(name);
    comment.clear();
    if (!settings_.comments || settings_.commentsField == kCommentsNone) return;
    const std::string path = core::IncludeTrailingSlash(webFolder_) + name;
    const int source = settings_.commentsField;
    if (source == kCommentsText) {
        std::string text;
        for (const std::string& line : ReadTextComment(path)) text += (text.empty() ? "" : "\r\n") + line;
        text = TrimText(text);
        hover = HtmlEscape(text);
        comment = LineBreaksToBr(HtmlEscape(text));
    } else {
        database::TNotesRecord record;
        database::ReadShareableEntry(path, record);
        std::string category = TrimText(record.Category());
        // This category value counts as no category, so it appears in neither text.
        if (category == "[FingerPrint]") category.clear();
        const std::string fields[3] = {category, TrimText(record.Keywords()), TrimText(record.Notes())};
        const char* labels[3] = {"Category:", "Keywords:", "Notes:"};
        if (source == kCommentsAllFields) {
            // Cleared because the fields are appended one by one; without this the labels would
            // follow the file name.
            hover.clear();
            for (int i = 0; i < 3; ++i) {
                if (fields[i].empty()) continue;
                hover += labels[i] + HtmlEscape(fields[i]) + "\r\n";
                comment += "<b>" + std::string(labels[i]) + "</b>" + HtmlEscape(fields[i]) + "<br>";
            }
        } else {
            // The single-field choices must follow kCommentsCategory in the order of the labels:
            // category 0, keywords 1, notes 2.
            const int i = source - kCommentsCategory;
            if (!fields[i].empty()) {
                hover = labels[i] + HtmlEscape(fields[i]);
                // Notes fields come with the picture from outside: escaped like the hover text.
                comment = "<b>" + std::string(labels[i]) + "</b>" + LineBreaksToBr(HtmlEscape(fields[i]));
            }
        }
    }
    // Reached with an empty hover when the text comment is missing or blank, or when all three
    // fields are empty.
    if (hover.empty()) hover = HtmlEscape(name);
}

// Places up to thumbsPerPage pictures on the current page: appends their linked thumbnails to
// output, saves an image page for each if wanted, and takes them off pending_. This removal is
// what brings the loop in MakeGalleryPages to an end.
void TGalleryPageGenerator::AddThumbnailLinks(std::vector<std::string>& output) {
    const std::string folder = core::IncludeTrailingSlash(webFolder_);
    // The page's thumbnails are made together first, each picture decoded once.
    const std::size_t onPage = std::min<std::size_t>(pending_.size(), std::size_t(settings_.thumbsPerPage));
    std::vector<TThumbnailJob> jobs;
    // The numbers given here must agree with those used in the loop below, where thumbnailNumber_
    // goes up by one for each picture; otherwise links would show the wrong thumbnails.
    for (std::size_t i = 0; i < onPage; ++i)
        jobs.push_back({folder + pending_[i], ThumbsFolder() + ThumbnailName(thumbnailNumber_ + int(i))});
    // Counts the pictures left after the first one, as the loop does after its erase: with 12
    // pending both show 11.
    if (!jobs.empty())
        Status("Creating thumb for: [" + std::to_string(pending_.size() - 1) + "] " + pending_.front());
    const std::vector<TGalleryThumbnail> thumbs =
        MakeThumbnails(jobs, settings_.thumbWidth, settings_.thumbHeight, GalleryHooks.PumpMessages);
    for (std::size_t placed = 0; placed < onPage; ++placed) {
        if (GalleryHooks.PumpMessages) GalleryHooks.PumpMessages();
        const std::string name = pending_.front();
        // Taken from the whole remaining list, not just this page, so Next on the last picture of
        // one page leads to the first picture of the following page.
        const std::string next = pending_.size() > 1 ? pending_[1] : std::string();
        pending_.erase(pending_.begin());
        Status("Creating thumb for: [" + std::to_string(pending_.size()) + "] " + name);
        const std::string thumbName = ThumbnailName(thumbnailNumber_);
        const TGalleryThumbnail& thumb = thumbs[placed];
        // A picture that could not be rendered is reported but still gets its link, so the
        // numbering and the neighbour links stay in step.
        if (!thumb.rendered) {
            if (!quiet_ && GalleryHooks.ShowImageTooLargeError)
                GalleryHooks.ShowImageTooLargeError();
            else if (quiet_ && report_)
                report_->push_back(
                    "ERROR: Image may be too LARGE in dimension, OR image corrupted: " + folder + name);
        }
        if (!thumb.saved)
            ReportGalleryMessage(
                "Error in creating thumbnails. You are probably out of disk space in your Web "
                "Folder, OR you are trying to create the WebFolder on a READ-ONLY or "
                "WRITE-PROTECTED Drive :)",
                GalleryMessageKind::Error);
        std::string hover, comment;
        ReadComment(name, hover, comment);
        // Begins with the ">" that ends the anchor tag and finishes with the closing anchor, so
        // both branches below only write the href and target before it.
        const std::string image = "><img SRC=\"" + EncodeLink("../webthumbs\\" + thumbName) + "\" ALT=\"" +
                                  hover + "\" Width=" + std::to_string(thumb.width) +
                                  " Height=" + std::to_string(thumb.height) + "></a>&nbsp;";
        if (settings_.htmlImages) {
            const std::string page = ImagePageName(name);
            output.push_back("<a href=\"" + EncodeLink(page) + "\"" + MainFrameTarget() + image);
            // Set only once in a run, by the first picture of all; the frameset needs it for its
            // main frame.
            if (firstLink_.empty()) firstLink_ = EncodeLink(page);
            TImagePageValues v;
            v.name = name;
            // Uses the page now being built, so the index link on an image page returns to the
            // page that holds its thumbnail.
            v.indexPageName = IndexPageName(settings_.indexName, pageNumber_, settings_.frames);
            v.previous = previous_;
            v.next = next;
            v.first = first_;
            v.last = last_;
            // These are the dimensions of the picture itself, shown in the name line, not those of
            // the thumbnail used in the tag above.
            v.pictureWidth = thumb.pictureWidth;
            v.pictureHeight = thumb.pictureHeight;
            v.fileSize = core::GetFileSizeByName(folder + name);
            v.pageComment = comment;
            v.hoverText = hover;
            const bool templated = settings_.templateMode && GalleryTemplateHooks.BuildTemplateImagePage;
            SavePage(
                PagesFolder() + page,
                templated ? GalleryTemplateHooks.BuildTemplateImagePage(*this, v) : BuildImagePageLines(v),
                true);
        } else {
            output.push_back("<a href=\"" + EncodeLink("../" + name) + "\"" + MainFrameTarget() + image);
            if (firstLink_.empty()) firstLink_ = EncodeLink("../" + name);
        }
        // Kept in a member and not a local, so that Prev also works across the border between two
        // index pages.
        previous_ = name;
        ++thumbnailNumber_;
    }
    Status("");
}

// Assembles the page from top to bottom, with page numbers and navigation both above and below the
// thumbnails.
void TGalleryPageGenerator::BuildIndexPage(int n, int pageCount) {
    auto add = [](std::vector<std::string>& lines, const std::vector<std::string>& more) {
        lines.insert(lines.end(), more.begin(), more.end());
    };
    const char* rule = "<hr SIZE=5 WIDTH=\"100%\">";
    std::vector<std::string> lines = HeadBlock(true);
    lines.push_back(BodyTag(true));
    add(lines, {"<p>", "<p>"});
    if (settings_.useAD) add(lines, AdvertBlock());
    add(lines, TitleBlock());
    add(lines, PageNumbersBlock(n, pageCount));
    add(lines, NavigationBlock(n, pageCount));
    add(lines, {rule, "<p>"});
    add(lines, MainPictureBlock());
    add(lines, DescriptionBlock());
    lines.push_back(rule);
    // Does more than add lines: it makes the thumbnails, saves the image pages and sets
    // firstLink_. The index page is therefore saved after it.
    AddThumbnailLinks(lines);
    add(lines, {rule, "<p>"});
    add(lines, PageNumbersBlock(n, pageCount));
    add(lines, NavigationBlock(n, pageCount));
    lines.push_back("<p>");
    add(lines, HomePageBlock());
    add(lines, CreditBlock());
    add(lines, {"</body>", "</html>"});
    SaveIndexPage(n, lines);
}

void TGalleryPageGenerator::SaveIndexPage(int n, const std::vector<std::string>& lines) {
    SavePage(PagesFolder() + IndexPageName(settings_.indexName, n, settings_.frames), lines, false);
    // With frames the home page name belongs to the frameset, and index page 1 is saved under the
    // name that IndexPageName gives it. The frameset is written once, with page 1, and needs
    // firstLink_ to be set by then.
    if (n == 1 && settings_.frames)
        SavePage(PagesFolder() + settings_.indexName, {BuildFramesetPage(firstLink_)}, false);
}

// Sets the folder, the settings, the escaped description and the home link without listing
// pictures or writing files. That is enough for the text blocks, but not for AddThumbnailLinks,
// which also needs the list and counters set up by MakeGalleryPages.
void TGalleryPageGenerator::Prepare(const std::string& webFolder, const TGallerySettings& settings) {
    webFolder_ = core::IncludeTrailingSlash(webFolder);
    settings_ = settings;
    descriptionLines_.clear();
    for (const std::string& line : settings_.descriptionLines) descriptionLines_.push_back(HtmlEscape(line));
    homeLink_ = "<a href=\"" + IndexPageName(settings_.indexName, 1, settings_.frames) + "\"" +
                IndexFrameTarget() + ">";
}

// Returns false if the folder has no pictures or the template check refuses. With quiet set,
// warnings and errors go to report, which may be null.
bool TGalleryPageGenerator::MakeGalleryPages(const std::string& webFolder, const TGallerySettings& settings,
                                             bool showViewHint, bool quiet,
                                             std::vector<std::string>* report) {
    Busy = true;
    SeveralThumbTags = false;
    StopRequested = false;
    webFolder_ = core::IncludeTrailingSlash(webFolder);
    settings_ = settings;
    // Clamped in the generator's own copy of the settings, before UpdateTotals, so that the page
    // count and the pictures placed on each page use the same number.
    settings_.thumbsPerPage = std::clamp(settings_.thumbsPerPage, 1, 99);
    settings_.thumbWidth = std::clamp(settings_.thumbWidth, 32, 300);
    settings_.thumbHeight = std::clamp(settings_.thumbHeight, 32, 300);
    // The home page name becomes a file of the pages folder: only the two names the wizard offers.
    settings_.indexName = HomePageName(settings_.HomePageChoice());
    quiet_ = quiet;
    report_ = report;
    pagesMade_ = 0;
    bool made = false;
    const bool templated = settings_.templateMode && GalleryTemplateHooks.BuildTemplateIndexPage;

    UpdateTotals(true);
    if (pending_.empty()) {
        ReportGalleryMessage(
            "THERE ARE NO IMAGES IN THE CURRENT WEB FOLDER OF:\r\r" + webFolder_ + "\r\r" +
                "NO Web pages will be created for this Web Folder until you put some images in there!",
            GalleryMessageKind::Warning);
    } else {
        // Built only now because it depends on the index name settled above, and before the
        // template check, which is given this object.
        homeLink_ = "<a href=\"" + IndexPageName(settings_.indexName, 1, settings_.frames) + "\"" +
                    IndexFrameTarget() + ">";
        const bool checked =
            !templated || !GalleryTemplateHooks.CheckTemplates || GalleryTemplateHooks.CheckTemplates(*this);
        if (checked) {
            if (OnRunningChanged) OnRunningChanged(true);
            if (GalleryHooks.PumpMessages) GalleryHooks.PumpMessages();
            pageNumber_ = 1;
            thumbnailNumber_ = 0;
            // The error code overload is used so that a folder that cannot be created does not
            // throw out of the run.
            for (const std::string& folder : {PagesFolder(), ThumbsFolder()}) {
                std::error_code ec;
                std::filesystem::create_directories(folder, ec);
            }
            // Done before the main thumbnail and the first page are written, so that the cleaning
            // cannot touch this run's own output.
            CleanGalleryOutput(webFolder_, false);
            mainLoaded_ = false;
            if (settings_.mainImageUse && !settings_.mainImage.empty()) {
                const TGalleryThumbnail main = MakeThumbnail(PagesFolder() + settings_.mainImage,
                                                             PagesFolder() + kMainThumbnailName, 200, 175);
                mainLoaded_ = main.rendered && main.saved;
                std::uint32_t w = 0, h = 0;
                // The displayed size is worked out from the full picture and the same 200 by 175
                // box as the thumbnail: 800x600 becomes 200x150, limited by the width.
                core::FitSizeKeepAspect(std::uint32_t(main.pictureWidth), std::uint32_t(main.pictureHeight),
                                        200, 175, w, h);
                mainWidth_ = int(w);
                mainHeight_ = int(h);
            }
            descriptionLines_.clear();
            for (const std::string& line : settings_.descriptionLines)
                descriptionLines_.push_back(HtmlEscape(line));
            // Both ends must be noted now, because the list shrinks with each page and the image
            // pages link to the first and last picture of the whole gallery.
            first_ = pending_.front();
            last_ = pending_.back();
            previous_.clear();
            firstLink_.clear();
            while (!pending_.empty()) {
                // Tested between pages, so a stop request lets the page in progress finish.
                // FirstPageOnly ends the run once page 1 is done.
                if (StopRequested || (FirstPageOnly && pageNumber_ > 1)) break;
                // A template hook has to take pictures off pending_ just as the fixed layout does,
                // or this loop would not end.
                if (templated)
                    GalleryTemplateHooks.BuildTemplateIndexPage(*this, pageNumber_);
                else
                    BuildIndexPage(pageNumber_, pageCount_);
                ++pageNumber_;
                ++pagesMade_;
            }
            if (SeveralThumbTags && GalleryTemplateHooks.WarnSeveralThumbTags)
                GalleryTemplateHooks.WarnSeveralThumbTags(*this);
            ReportGalleryMessage(
                "Completed making " + std::to_string(pagesMade_) + " Web Gallery Page(s) for " + webFolder_ +
                    ". " + (showViewHint ? " You may now click on the \"VIEW PAGE(S)\" Button." : "") +
                    "\r\r" +
                    "You MAY need to click on the REFRESH/RELOAD button in your browser to view "
                    "these recent changes!",
                GalleryMessageKind::Information);
            if (OnPagesMade) OnPagesMade();
            made = true;
        }
    }
    // Also sent when the run ended before any page was begun, so a listener may get false without
    // an earlier true.
    if (OnRunningChanged) OnRunningChanged(false);
    // Lists the folder again because the run used up pending_. Busy is cleared only afterwards, so
    // the callbacks here and above still see it set.
    UpdateTotals(false);
    Busy = false;
    return made;
}

}  // namespace publishing
