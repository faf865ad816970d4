// gallery_wizard_rules.cpp — the gallery wizard's folder rules, simple layouts, labels and the
// batch summary.
#include "publishing/gallery/gallery_wizard_rules.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/services/file_kinds.h"

namespace publishing {

namespace fs = std::filesystem;

namespace {

// Folds the 26 ASCII letters alone, without a locale; bytes of letters outside ASCII pass
// unchanged, so "É" and "é" stay different in a comparison.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// An empty prefix matches any text, so a caller that needs a real prefix must test for that
// itself, as AcceptWebLocation does.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // Keeps text[i] in range in the loop below.
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
    return true;
}

// The canonical form of a path (links of its existing part followed, "." and ".." resolved),
// without a trailing separator; empty when it cannot be made.
fs::path Canonical(const std::string& path) {
    // Answered here so that an empty text is never resolved against the current folder.
    if (path.empty()) return {};
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist yet, which is needed because a
    // gallery folder may be checked before it is made.
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    if (ec) return {};
    // A path such as "/g/trip/" still ends in an empty component after this step; the loop drops
    // it. Left in place, the components "/", "g", "" of a root "/g/" would not match the start
    // "/", "g", "trip" of a folder below it.
    p = p.lexically_normal();
    while (p.has_parent_path() && p.filename().empty() && p != p.root_path()) p = p.parent_path();
    return p;
}

}  // namespace

// One character other than a dot or a blank is enough: "..a" passes, ". ." does not. The empty
// name fails because any_of is false for an empty range.
bool IsUsableGalleryName(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return c != '.' && c != ' '; });
}

// Compares whole components instead of text, so "/galleries2/x" does not count as lying below
// "/galleries".
bool IsFolderBelowRoot(const std::string& folder, const std::string& root) {
    const fs::path f = Canonical(folder);
    const fs::path r = Canonical(root);
    // A path that could not be resolved, on either side, is refused.
    if (f.empty() || r.empty()) return false;
    auto ri = r.begin();
    auto fi = f.begin();
    for (; ri != r.end(); ++ri, ++fi)
        if (fi == f.end() || *ri != *fi) return false;
    // The root has been matched in full here; only a component left over makes the folder a deeper
    // one, so the root itself is refused.
    return fi != f.end();
}

// Shares the typing rule, so a folder accepted in one place is accepted in the other.
bool IsAcceptableGalleryFolder(const std::string& folder, const std::string& galleriesRoot) {
    return AcceptWebLocation(folder, galleriesRoot).has_value();
}

// The root is joined to the name as plain text, so it must come with its trailing slash. With the
// root "/web" the text "/web/trip" leaves "/trip", whose leading slash gets it refused.
std::optional<std::string> AcceptWebLocation(const std::string& typed, const std::string& galleriesRoot) {
    if (galleriesRoot.empty() || !StartsWithNoCase(typed, galleriesRoot)) return std::nullopt;
    std::string rest = typed.substr(galleriesRoot.size());
    if (rest.empty()) return std::nullopt;
    // The position of the first slash decides: "trip/" gives 4 < 4 and passes, "a/b" gives 1 < 2
    // and is refused. Without a slash, npos is larger than any index and passes. The empty test
    // above keeps size() - 1 from wrapping.
    if (rest.find('/') < rest.size() - 1) return std::nullopt;  // two levels below the root
    const std::string name = rest.back() == '/' ? rest.substr(0, rest.size() - 1) : rest;
    if (!IsUsableGalleryName(name)) return std::nullopt;
    if (!IsFolderBelowRoot(galleriesRoot + name, galleriesRoot)) return std::nullopt;
    // Keeps a typed trailing slash: with the root "/Web/", "/web/trip/" becomes "/Web/trip/".
    return galleriesRoot + rest;
}

std::string GalleryFolderNameForTitle(const std::string& title) {
    // The replacement comes first, so the name tested is the one that would be used.
    std::string name = core::ReplaceUnsafeNameChars(title);
    return IsUsableGalleryName(name) ? name : std::string();
}

// A number that is neither white nor blue gets the black scheme, the only one that also sets the
// visited links' colour.
void ApplySimpleColours(TGallerySettings& s, int colours) {
    switch (colours) {
        case kWhiteColours:
            s.backgroundColour = kColourWhite;
            s.title.colour = kColourBlue;
            s.pageNumbers.colour = kColourGreen;
            s.description.colour = kColourBlue;
            break;
        case kBlueColours:
            s.backgroundColour = kColourBlue;
            s.title.colour = kColourAqua;
            s.pageNumbers.colour = kColourYellow;
            s.description.colour = kColourWhite;
            break;
        default:
            s.backgroundColour = kColourBlack;
            s.title.colour = kColourAqua;
            s.pageNumbers.colour = kColourYellow;
            s.description.colour = kColourWhite;
            s.visitedLinksColour = kColourSilver;
            break;
    }
}

// Works on its own copy; what is not assigned here keeps the loaded gallery's value.
TGallerySettings SimpleGallerySettings(TGallerySettings s, const TSimpleGalleryChoices& c) {
    s.descriptionLines = {kSimpleDescription};
    s.templateMode = c.templateMode;
    s.comments = true;
    s.commentsField = std::clamp(c.commentSource, int(kCommentsNone), int(kCommentsAllFields));
    s.frames = c.layout == kSplitLayout;
    // Beside a frame of thumbnails the page numbers and the title stay "Normal".
    s.pageNumbers.size = s.frames ? 2 : 4;
    s.title.size = s.frames ? 2 : 5;
    // Only a batch brings its own thumbnail numbers, moved to the nearest limit: a width of 20
    // becomes 32, one of 500 becomes 300.
    if (c.batch) {
        s.thumbsPerPage = std::clamp(c.thumbsPerPage, 1, 99);
        s.thumbWidth = std::clamp(c.thumbWidth, 32, 300);
        s.thumbHeight = std::clamp(c.thumbHeight, 32, 300);
    } else {
        s.thumbsPerPage = 30;
        s.thumbWidth = 150;
        s.thumbHeight = 150;
    }
    s.htmlImages = true;
    ApplySimpleColours(s, c.colours);
    return s;
}

// Any value but kSplitLayout reads as the linked layout, in step with the frames flag in
// SimpleGallerySettings.
std::string LayoutLabel(int layout) {
    return layout == kSplitLayout ? "Split windows: Thumbnail gallery on Left, Full image on right."
                                  : "Thumbnail gallery page(s) linked to a full sized image page.";
}

std::string ColoursLabel(int colours) {
    switch (colours) {
        case kWhiteColours:
            return "Web Pages will have a WHITE background color";
        case kBlueColours:
            return "Web Pages will have a BLUE background color";
        default:
            return "Web Pages will have a BLACK background color";
    }
}

// The mode counts only while copying is on; NotChosen then reaches the default branch and gives
// the request to choose.
std::string CopyChoiceLabel(bool copying, TCopyMode mode, int listed, int checked, int webPictures) {
    if (!copying)
        return "DON'T copy any files, Web location already contains " + std::to_string(webPictures) +
               " images.";
    switch (mode) {
        case TCopyMode::All:
            return "Copy all " + std::to_string(listed) + " files from current folder";
        case TCopyMode::CheckedOnly:
            return "Copy ONLY " + std::to_string(checked) + " checked files from current folder";
        default:
            return "Please select \"Copy All Files\", or \"Only Copy Checked Files\"";
    }
}

std::string WebImagesLabel(int count) {
    return "has " + std::to_string(count) + " web images.";
}

// The closing empty line sets the summary off from the error lines that its text announces below
// it.
std::vector<std::string> BatchSummaryLines(int selected, int made, int notMade) {
    std::vector<std::string> lines = {
        "BATCH Web Page Gallery results....",
        "",
        "There were " + std::to_string(selected) + " folders selected for making galleries.",
        "There were " + std::to_string(made) + " galleries made.",
    };
    if (notMade > 0)
        lines.push_back("There were " + std::to_string(notMade) +
                        " galleries NOT made because of some error listed below.");
    lines.insert(lines.end(), {"", "You can SAVE this report to a file for later review if you wish.",
                               "This can be useful if you have lots of errors listed below.", ""});
    return lines;
}

}  // namespace publishing
