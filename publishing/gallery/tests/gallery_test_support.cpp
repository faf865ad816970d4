// gallery_test_support.cpp — pictures, recorders and the browser check of the gallery tests.
#include "publishing/gallery/tests/gallery_test_support.h"

#include <unistd.h>
#include <QUrl>
#include <filesystem>

#include "formats/jpeg/jpeg_image.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "tests/harness/fixtures.h"

namespace gallery_testing {

namespace fs = std::filesystem;

// Gives the gallery tests one-colour JPEG files, recorders in the gallery's hook slots, and checks
// that run headless chromium. While a GalleryHookScope lives, it keeps what the gallery sends to
// its slots. The browser checks share one profile folder and one base argument list, each adding
// its own switches. BrokenLinks writes a crawler page into that folder, lets chromium run it and
// reads the result out of the printed DOM.
void WriteJpeg(const std::string& path, int w, int h, unsigned colour) {
    TBitmap bitmap(w, h, pf24bit);
    bitmap.Canvas().Brush().SetColor(static_cast<TColor>(colour));
    bitmap.Canvas().FillRect(TRect(0, 0, w, h));
    const std::vector<std::uint8_t> bytes = formats::EncodeJpegBytes(bitmap, 85);
    testing_support::WriteBytes(path, bytes);
}

// The lambdas hold `this`, so the scope must outlive every call the gallery makes through the
// slots.
GalleryHookScope::GalleryHookScope() {
    publishing::GalleryHooks = {};
    publishing::GalleryHooks.ShowMessage = [this](const std::string& text,
                                                  publishing::GalleryMessageKind kind) {
        messages.push_back({text, kind});
    };
    auto& store = publishing::GallerySecrets();
    store.Write = [this](const std::string& key, const std::string& secret) {
        // Counted before the answer, so a refused write raises the count too but leaves the map
        // alone.
        ++secretWrites;
        if (!secretStoreAnswers) return false;
        secrets[key] = secret;
        return true;
    };
    store.Read = [this](const std::string& key) -> std::optional<std::string> {
        if (auto it = secrets.find(key); it != secrets.end()) return it->second;
        return std::nullopt;
    };
    store.Remove = [this](const std::string& key) { secrets.erase(key); };
}

GalleryHookScope::~GalleryHookScope() {
    publishing::GalleryHooks = {};
    // Puts the desktop store back, not what stood there before, so scopes must not be nested.
    publishing::GallerySecrets() = publishing::DesktopSecretStore();
}

namespace {

// Worked out once per process; an unset or empty TMPDIR gives /tmp.
std::string BrowserHome() {
    static const std::string home = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/chromium-profile";
        fs::create_directories(dir);
        return dir;
    }();
    return home;
}

std::vector<std::string> BrowserArgs() {
    std::vector<std::string> args{"--headless", "--disable-gpu", "--no-first-run",
                                  "--user-data-dir=" + BrowserHome()};
    // Chromium refuses to start as root with its sandbox on.
    if (geteuid() == 0) args.push_back("--no-sandbox");
    return args;
}

// Full encoding keeps a '#' in a file name (%23) from starting a fragment, and a quote (%22) from
// ending the crawler's string that holds the address.
std::string PageUrl(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
}

// The ampersand goes last: "&amp;lt;" must end as "&lt;", not as "<".
std::string Unescape(std::string text) {
    for (auto [from, to] : {std::pair<const char*, const char*>{"&quot;", "\""},
                            {"&lt;", "<"},
                            {"&gt;", ">"},
                            {"&#39;", "'"},
                            {"&amp;", "&"}}) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, std::string_view(from).size(), to);
    }
    return text;
}

}  // namespace

bool ChromiumAvailable() {
    return testing_support::ToolAvailable("chromium");
}

bool ChromiumScreenshot(const std::string& page, const std::string& png) {
    std::vector<std::string> args = BrowserArgs();
    args.push_back("--screenshot=" + png);
    args.push_back("--window-size=1000,800");
    args.push_back(PageUrl(page));
    testing_support::RunTool("chromium", args);
    return fs::exists(png);
}

// The crawl runs inside the browser, in one start: a page of our own reads each gallery page
// (file access allowed), parses it as the browser parses pages, resolves every link against the
// page's address as a click would, and tries to read the target.
constexpr const char* kCrawler = R"js(
function get(url) { var x = new XMLHttpRequest(); x.open('GET', url, false); x.send(); return x.responseText; }
function exists(url) { try { get(url); return true; } catch (e) { return false; } }
var todo = [start], seen = {}, broken = [], pages = 0;
seen[start] = 1;
while (todo.length && pages < maxPages) {
  var page = todo.shift(), text;
  pages++;
  try { text = get(page); } catch (e) { broken.push(page + ': not loaded'); continue; }
  var doc = new DOMParser().parseFromString(text, 'text/html');
  if (!doc.body && !doc.querySelector('frameset')) { broken.push(page + ': no page'); continue; }
  doc.querySelectorAll('[href],[src],[background]').forEach(function (el) {
    ['href', 'src', 'background'].forEach(function (a) {
      var v = el.getAttribute(a);
      if (v === null || /^(https?:|mailto:)/i.test(v)) return;
      var u = new URL(v, page);
      u.hash = '';
      if (!exists(u.href)) { broken.push(page + ': ' + v); return; }
      if (/\.html?$/i.test(u.pathname) && !seen[u.href]) { seen[u.href] = 1; todo.push(u.href); }
    });
  });
}
document.getElementById('out').textContent = 'PAGES=' + pages + '\n' + broken.join('\n');
)js";

// The crawler's requests are synchronous, so its result stands in the page before chromium prints
// the DOM. Targets are tested before they are queued, so a page beyond maxPages is known to exist
// although its own links go unread.
std::vector<std::string> BrokenLinks(const std::string& homePage, int& pagesSeen, int maxPages) {
    pagesSeen = 0;
    const std::string harness = BrowserHome() + "/crawl.html";
    // The crawler remembers pages by address, so the start needs the resolved form that links back
    // to it will have.
    const std::string start = PageUrl(fs::weakly_canonical(homePage).string());
    testing_support::WriteBytes(harness, "<html><body><pre id=\"out\"></pre><script>var start = \"" + start +
                                             "\"; var maxPages = " + std::to_string(maxPages) + ";" +
                                             kCrawler + "</script></body></html>");
    std::vector<std::string> args = BrowserArgs();
    // Without this switch chromium does not let one file: page read another, and even the home
    // page would be reported as not loaded.
    args.push_back("--allow-file-access-from-files");
    args.push_back("--dump-dom");
    args.push_back(PageUrl(harness));
    const testing_support::ToolResult dom = testing_support::RunTool("chromium", args);
    const std::size_t from = dom.out.find("<pre id=\"out\">PAGES=");
    // Without a result the reason comes back as an entry and pagesSeen stays 0, so a failed run
    // cannot pass for a gallery without broken links.
    if (from == std::string::npos) return {"the browser gave no answer: " + dom.err.substr(0, 300)};
    const std::size_t to = dom.out.find("</pre>", from);
    std::vector<std::string> lines;
    // 14 is the length of the opening pre tag, so the text begins at PAGES=.
    std::string text = Unescape(dom.out.substr(from + 14, to - from - 14));
    // With nothing broken the text is "PAGES=3" and a newline: one line is kept, the empty rest is
    // skipped, and at = size + 1 ends the loop.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t nl = std::min(text.find('\n', at), text.size());
        if (nl > at) lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    if (!lines.empty()) {
        pagesSeen = std::atoi(lines.front().c_str() + 6);
        lines.erase(lines.begin());
    }
    return lines;
}

}  // namespace gallery_testing
