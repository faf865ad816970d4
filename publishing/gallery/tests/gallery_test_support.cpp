// gallery_test_support.cpp — pictures, recorders and the browser check of the gallery tests.
#include "publishing/gallery/tests/gallery_test_support.h"

#include <unistd.h>
#include <QUrl>
#include <deque>
#include <filesystem>
#include <regex>
#include <set>

#include "formats/jpeg/jpeg_image.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "tests/harness/fixtures.h"

namespace gallery_testing {

namespace fs = std::filesystem;

void WriteJpeg(const std::string& path, int w, int h, unsigned colour) {
    TBitmap bitmap(w, h, pf24bit);
    bitmap.Canvas().Brush().SetColor(static_cast<TColor>(colour));
    bitmap.Canvas().FillRect(TRect(0, 0, w, h));
    const std::vector<std::uint8_t> bytes = formats::EncodeJpegBytes(bitmap, 85);
    testing_support::WriteBytes(path, bytes);
}

GalleryHookScope::GalleryHookScope() {
    publishing::GalleryHooks = {};
    publishing::GalleryHooks.ShowMessage = [this](const std::string& text,
                                                  publishing::GalleryMessageKind kind) {
        messages.push_back({text, kind});
    };
    auto& store = publishing::GallerySecrets();
    store.Write = [this](const std::string& key, const std::string& secret) {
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
    publishing::GallerySecrets() = publishing::DesktopSecretStore();
}

namespace {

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
    if (geteuid() == 0) args.push_back("--no-sandbox");
    return args;
}

std::string PageUrl(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
}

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

bool IsPage(const std::string& path) {
    const std::string ext = fs::path(path).extension().string();
    std::string lower;
    for (char c : ext) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == ".html" || lower == ".htm";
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

std::vector<std::string> BrokenLinks(const std::string& homePage, int& pagesSeen, int maxPages) {
    std::vector<std::string> broken;
    std::deque<std::string> todo{fs::weakly_canonical(homePage).string()};
    std::set<std::string> seen{todo.front()};
    pagesSeen = 0;
    const std::regex attribute(R"re(\s(href|src|background)\s*=\s*"([^"]*)")re", std::regex::icase);
    while (!todo.empty() && pagesSeen < maxPages) {
        const std::string page = todo.front();
        todo.pop_front();
        std::vector<std::string> args = BrowserArgs();
        args.push_back("--dump-dom");
        args.push_back(PageUrl(page));
        const testing_support::ToolResult dom = testing_support::RunTool("chromium", args);
        ++pagesSeen;
        if (dom.out.find("<body") == std::string::npos && dom.out.find("<frameset") == std::string::npos) {
            broken.push_back(page + ": no page loaded (" + dom.err.substr(0, 200) + ")");
            continue;
        }
        for (std::sregex_iterator it(dom.out.begin(), dom.out.end(), attribute), end; it != end; ++it) {
            const std::string raw = Unescape((*it)[2].str());
            if (raw.rfind("http:", 0) == 0 || raw.rfind("https:", 0) == 0 || raw.rfind("mailto:", 0) == 0)
                continue;
            const QUrl base = QUrl::fromLocalFile(QString::fromStdString(page));
            const QUrl resolved = base.resolved(QUrl(QString::fromStdString(raw), QUrl::StrictMode));
            const std::string target = resolved.toLocalFile().toStdString();
            if (!resolved.isValid() || target.empty() || !fs::is_regular_file(target)) {
                broken.push_back(page + ": " + raw);
                continue;
            }
            const std::string canonical = fs::weakly_canonical(target).string();
            if (IsPage(canonical) && seen.insert(canonical).second) todo.push_back(canonical);
        }
    }
    return broken;
}

}  // namespace gallery_testing
