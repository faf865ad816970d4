// gallery_test_support.h — what the gallery tests share: small JPEG pictures, a recorder of the
// gallery's messages and a memory secret store in the hook slots, and the check of a made
// gallery in a headless browser.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "publishing/gallery/gallery_hooks.h"
#include "publishing/gallery/gallery_settings.h"

namespace gallery_testing {

// A w x h JPEG of one colour at `path`.
void WriteJpeg(const std::string& path, int w, int h, unsigned colour = 0x3080C0);

struct Message {
    std::string text;
    publishing::GalleryMessageKind kind;
};

// Fills the gallery's slots with recorders (messages, status, renames) and the secret store with
// a map; empties them again when it goes.
class GalleryHookScope {
public:
    GalleryHookScope();
    ~GalleryHookScope();
    std::vector<Message> messages;
    std::map<std::string, std::string> secrets;
    bool secretStoreAnswers = true;
    int secretWrites = 0;
};

// Reads the home page and every page reached from it in headless chromium, parsed and resolved
// as the browser does, and answers the link targets (href, src, frame src, background) that do not
// lead to an existing file; `pagesSeen` counts the pages read. A target outside the gallery
// (http:, https:, mailto:) is not followed. Empty when all resolve.
std::vector<std::string> BrokenLinks(const std::string& homePage, int& pagesSeen, int maxPages = 40);
// True when chromium can be run here.
bool ChromiumAvailable();
// A screenshot of the page (PNG); true when the file was made.
bool ChromiumScreenshot(const std::string& page, const std::string& png);

}  // namespace gallery_testing
