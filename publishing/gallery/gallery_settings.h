// gallery_settings.h — "WebInfo.INI", the settings of one gallery, as a plain record with load
// and save; the gallery title for the list pages; the [WebServerInfo] keys, whose password never
// goes into the file but into the desktop's secret store.
//
// The gallery wizard binds its controls to this record: it loads it when a web folder is chosen
// and saves it from its controls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace publishing {

// The address a click on the advertisement opens when the settings give none.
inline constexpr const char* kDefaultAdvertAddress = "https://www.brontel.example/tolvaro/download.html";

// Colour, size choice (0-6: "Very Small" … "Largest") and style of one text block.
struct TGalleryFont {
    std::uint32_t colour = 0;
    int size = 2;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// The publishing server of the gallery; nothing here publishes, the values are carried.
struct TWebServerInfo {
    std::string serverName;
    std::string startPath;
    std::string urlLocation;
    bool anonymous = false;
    std::string userName;
    std::string password;  // kept in the secret store, never in the file
    bool useProxy = false;
    std::string proxyServer;
    std::string proxyPort;
    bool usePASV = false;
    bool operator==(const TWebServerInfo&) const = default;
};

// Comment sources of "Show Photo Comments".
enum GalleryCommentSource : int {
    kCommentsNone = 0,
    kCommentsText = 1,
    kCommentsCategory = 2,
    kCommentsKeywords = 3,
    kCommentsNotes = 4,
    kCommentsAllFields = 5,
};

struct TGallerySettings {
    // [General]
    bool templateMode = false;
    std::string indexName = "index.html";
    std::uint32_t linksColour = 16711935;
    std::uint32_t visitedLinksColour = 8388608;
    std::uint32_t backgroundColour = 16711680;
    std::string bgImage;
    bool bgImageUse = false;
    std::string mainImage;
    bool mainImageUse = false;
    // [Page_Numbers]
    TGalleryFont pageNumbers{65535, 4, true, false, false};
    // [ThumbNails]
    int thumbWidth = 100;
    int thumbHeight = 100;
    int thumbsPerPage = 15;
    // [Title]
    TGalleryFont title{16776960, 5, true, false, true};
    std::string titleText = "Sample Title Goes Here";
    // [Description]
    TGalleryFont description{16777215, 2, false, false, false};
    std::vector<std::string> descriptionLines;  // DefaultGalleryDescription() in a new record
    // [AdvancedOptions]
    int pageNumberStyle = 0;  // 0 "Prev/Next Links", 1 "All Pages Links"
    bool htmlImages = false;  // "Each image is a page"
    bool comments = true;     // "Show Photo Comments"
    int commentsField = kCommentsText;
    bool frames = false;  // "Split Window (Frames)"
    bool useAD = false;   // "Insert AD at top"
    std::string adURL = kDefaultAdvertAddress;
    // [WebServerInfo]
    TWebServerInfo server;

    TGallerySettings();
    // The home page choice of the wizard: 0 "Default.htm", 1 "Index.html".
    int HomePageChoice() const;
};

// The wizard's default description lines.
std::vector<std::string> DefaultGalleryDescription();

// The record of the web folder's pages folder + "WebInfo.INI"; the defaults for a missing or
// unreadable file. Nothing but the defaults when webFolder is empty.
TGallerySettings LoadGallerySettings(const std::string& webFolder);
// Writes every key; errors are swallowed (false when the file could not be written). Does nothing
// when webFolder is empty.
bool SaveGallerySettings(const std::string& webFolder, const TGallerySettings& settings);

// [Title] Title_Text of pagesFolder + "WebInfo.INI", "No Description" when missing.
std::string ReadGalleryTitle(const std::string& pagesFolder);

// The ten [WebServerInfo] keys. Both do nothing when webFolder is empty; write errors are swallowed.
// A password in the older stored form found in the file is moved to the secret store, and the
// next save leaves the key out of the file.
void LoadWebServerInfo(const std::string& webFolder, TWebServerInfo& info);
void SaveWebServerInfo(const std::string& webFolder, const TWebServerInfo& info);

// The older stored form of the password: each byte changed by the fixed mask and written as two
// upper-case hexadecimal digits. Decoding answers nullopt for a text that is not of that form.
std::string EncodeLegacyPassword(const std::string& password);
std::optional<std::string> DecodeLegacyPassword(const std::string& stored);

// The desktop's secret store (the Secret Service through QtKeychain by default). Write answers
// false when the secret was not kept (no secret service); Read answers nullopt when there is none.
struct GallerySecretStore {
    std::function<bool(const std::string& key, const std::string& secret)> Write;
    std::function<std::optional<std::string>(const std::string& key)> Read;
    std::function<void(const std::string& key)> Remove;
};
GallerySecretStore& GallerySecrets();
// The desktop's own store; tests put it back after a fake.
GallerySecretStore DesktopSecretStore();
// The store's key of a web folder's server password.
std::string GalleryPasswordKey(const std::string& webFolder);
// True when the last password written could not be kept (no secret service answered).
bool GalleryPasswordNotKept();

}  // namespace publishing
