// gallery_settings.cpp — loading and saving "WebInfo.INI".
#include "publishing/gallery/gallery_settings.h"

#include <algorithm>

#include "core/base/path_helpers.h"
#include "core/base/text_helpers.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/base/inifiles.h"
#include "publishing/gallery/gallery_layout.h"

namespace publishing {

namespace {

// The fixed change of the older stored password form.
constexpr unsigned char kLegacyPasswordMask = 0x5A;

// The four load and save functions take their path from here, so the general settings and the
// server section end up in one file. Each of them returns early on an empty web folder before it
// gets this far. ReadGalleryTitle builds its own path because it is handed the pages folder
// itself.
std::string SettingsFile(const std::string& webFolder) {
    return PagesFolderOf(webFolder) + kGallerySettingsName;
}

// Changes just the letters A to Z, so the result does not depend on the locale and the bytes of
// UTF-8 characters pass through unchanged.
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A picture of the pages folder is named without a folder; a name that tries to reach elsewhere
// keeps only its last part.
std::string PagesFileName(const std::string& value) {
    std::string name = core::SafeExtractFileName(value);
    // These two name a folder and not a picture, so they become the empty name.
    if (name == "." || name == "..") name.clear();
    return name;
}

// Each key falls back on its own to the value in def, so a section with some keys missing gives a
// mix of stored and default values.
TGalleryFont ReadFont(const TIniFile& ini, const char* section, const TGalleryFont& def) {
    TGalleryFont f;
    // The INI calls work with signed 32-bit numbers while colours are unsigned. The casts keep the
    // bits in both directions: 0xFFFFFFFF is stored as -1 and comes back as 0xFFFFFFFF.
    f.colour =
        static_cast<std::uint32_t>(ini.ReadInteger(section, "Color", static_cast<std::int32_t>(def.colour)));
    // The size is a choice from 0 to 6, so a stored 9 becomes 6 and a stored -1 becomes 0.
    f.size = std::clamp(ini.ReadInteger(section, "Size", def.size), 0, 6);
    f.bold = ini.ReadBool(section, "Bold", def.bold);
    f.italic = ini.ReadBool(section, "Italic", def.italic);
    f.underline = ini.ReadBool(section, "Underline", def.underline);
    return f;
}

// Leaves out the colour, which SaveGallerySettings writes itself under "Color" in the same
// section. A new text block saved through this function alone would come back from ReadFont with
// its default colour.
void WriteFontStyle(TIniFile& ini, const char* section, const TGalleryFont& f) {
    ini.WriteInteger(section, "Size", f.size);
    ini.WriteBool(section, "Bold", f.bold);
    ini.WriteBool(section, "Italic", f.italic);
    ini.WriteBool(section, "Underline", f.underline);
}

}  // namespace

std::vector<std::string> DefaultGalleryDescription() {
    return {"Enter description of Web Page Gallery here. ",
            "For example: Below are my sample pics of my new born baby.",
            "",
            "If you would like to see the larger real sized image, just click one of the smaller thumbnails "
            "below.",
            "",
            "As always, I like keeping my family informed of the various things that are happening."};
}

// The description is filled here so that a new record, and a load that finds no "Desc_Text", both
// start with the sample lines.
TGallerySettings::TGallerySettings() : descriptionLines(DefaultGalleryDescription()) {}

// Compares without regard to case, so "Default.HTM" also gives 0, and a name that does not match
// gives 1. This works as long as kDefaultHomeName is itself written in lower case.
int TGallerySettings::HomePageChoice() const {
    return LowerAscii(indexName) == kDefaultHomeName ? 0 : 1;
}

// Numbers with a limited range are clamped while they are read, because the file may hold
// anything. Code that uses a loaded record can rely on those limits; a record filled in by other
// means has not passed through them.
TGallerySettings LoadGallerySettings(const std::string& webFolder) {
    TGallerySettings s;
    // A second, untouched record supplies the fallback values, so the defaults are stated once, in
    // the record's own declaration.
    const TGallerySettings def;
    if (webFolder.empty()) return s;
    const TIniFile ini(SettingsFile(webFolder));
    s.templateMode = ini.ReadBool("General", "TemplateMode", def.templateMode);
    // Only the two home page names are accepted: the name becomes a file of the pages folder.
    s.indexName = LowerAscii(ini.ReadString("General", "IndexName", def.indexName)) == kDefaultHomeName
                      ? kDefaultHomeName
                      : kIndexHomeName;
    s.linksColour = static_cast<std::uint32_t>(ini.ReadInteger("General", "Links_Color", def.linksColour));
    s.visitedLinksColour =
        static_cast<std::uint32_t>(ini.ReadInteger("General", "Visited_Links_Color", def.visitedLinksColour));
    s.backgroundColour =
        static_cast<std::uint32_t>(ini.ReadInteger("General", "BackGround_Color", def.backgroundColour));
    s.bgImage = PagesFileName(ini.ReadString("General", "BG_Image", ""));
    s.bgImageUse = ini.ReadBool("General", "BG_Image_Use", false);
    s.mainImage = PagesFileName(ini.ReadString("General", "Main_Image", ""));
    s.mainImageUse = ini.ReadBool("General", "Main_Image_Use", false);
    s.pageNumbers = ReadFont(ini, "Page_Numbers", def.pageNumbers);
    // A stored width of 500 becomes 300 and a width of 10 becomes 32. A "Max_Number" of 0 becomes
    // 1, so a loaded record has room for at least one thumbnail on a page.
    s.thumbWidth = std::clamp(ini.ReadInteger("ThumbNails", "Width", def.thumbWidth), 32, 300);
    s.thumbHeight = std::clamp(ini.ReadInteger("ThumbNails", "Height", def.thumbHeight), 32, 300);
    s.thumbsPerPage = std::clamp(ini.ReadInteger("ThumbNails", "Max_Number", def.thumbsPerPage), 1, 99);
    s.title = ReadFont(ini, "Title", def.title);
    s.titleText = ini.ReadString("Title", "Title_Text", def.titleText);
    s.description = ReadFont(ini, "Description", def.description);
    // An absent key keeps the sample lines from the constructor, while a key that is present
    // replaces them even when its text is empty. Reading with a default text could not tell the
    // two cases apart.
    if (ini.ValueExists("Description", "Desc_Text")) {
        TStringList lines;
        lines.SetCommaText(ini.ReadString("Description", "Desc_Text", ""));
        s.descriptionLines = lines.ToVector();
    }
    s.pageNumberStyle = std::clamp(ini.ReadInteger("AdvancedOptions", "PageNumberStyle", 0), 0, 1);
    s.htmlImages = ini.ReadBool("AdvancedOptions", "HTMLImages", def.htmlImages);
    s.comments = ini.ReadBool("AdvancedOptions", "Comments", def.comments);
    s.commentsField =
        std::clamp(ini.ReadInteger("AdvancedOptions", "CommentsField", def.commentsField), 0, 5);
    s.frames = ini.ReadBool("AdvancedOptions", "Frames", def.frames);
    s.useAD = ini.ReadBool("AdvancedOptions", "UseAD", def.useAD);
    s.adURL = ini.ReadString("AdvancedOptions", "AD_URL", "");
    // Covers a missing key and an empty one alike, so an address saved as empty comes back as the
    // default address.
    if (s.adURL.empty()) s.adURL = kDefaultAdvertAddress;
    // Opens the same file again for its own section. This step can also write to the secret store,
    // when it finds a password in the older form, so loading is not purely a read.
    LoadWebServerInfo(webFolder, s.server);
    return s;
}

// Writes the values as they stand in the record; the limits are applied on loading. A thumbWidth
// of 500 is therefore saved as 500 and read back as 300.
bool SaveGallerySettings(const std::string& webFolder, const TGallerySettings& s) {
    if (webFolder.empty()) return false;
    try {
        TIniFile ini(SettingsFile(webFolder));
        ini.WriteBool("General", "TemplateMode", s.templateMode);
        ini.WriteString("General", "IndexName", s.indexName);
        ini.WriteInteger("General", "Links_Color", static_cast<std::int32_t>(s.linksColour));
        ini.WriteInteger("General", "Visited_Links_Color", static_cast<std::int32_t>(s.visitedLinksColour));
        ini.WriteInteger("General", "BackGround_Color", static_cast<std::int32_t>(s.backgroundColour));
        ini.WriteString("General", "BG_Image", s.bgImage);
        ini.WriteBool("General", "BG_Image_Use", s.bgImageUse);
        ini.WriteString("General", "Main_Image", s.mainImage);
        ini.WriteBool("General", "Main_Image_Use", s.mainImageUse);
        ini.WriteInteger("Page_Numbers", "Color", static_cast<std::int32_t>(s.pageNumbers.colour));
        WriteFontStyle(ini, "Page_Numbers", s.pageNumbers);
        ini.WriteInteger("ThumbNails", "Width", s.thumbWidth);
        ini.WriteInteger("ThumbNails", "Height", s.thumbHeight);
        ini.WriteInteger("ThumbNails", "Max_Number", s.thumbsPerPage);
        ini.WriteInteger("Title", "Color", static_cast<std::int32_t>(s.title.colour));
        ini.WriteString("Title", "Title_Text", s.titleText);
        WriteFontStyle(ini, "Title", s.title);
        ini.WriteInteger("Description", "Color", static_cast<std::int32_t>(s.description.colour));
        // An INI value is a single line, so the description lines are packed into one comma text,
        // which LoadGallerySettings unpacks with SetCommaText.
        TStringList lines;
        for (const std::string& line : s.descriptionLines) lines.Add(line);
        // The comma text as it is: the writer adds the outer pair of quotes exactly when the
        // reader would otherwise take the comma text's own first and last quote away.
        ini.WriteString("Description", "Desc_Text", lines.CommaText());
        WriteFontStyle(ini, "Description", s.description);
        ini.WriteInteger("AdvancedOptions", "PageNumberStyle", s.pageNumberStyle);
        ini.WriteBool("AdvancedOptions", "HTMLImages", s.htmlImages);
        ini.WriteBool("AdvancedOptions", "Comments", s.comments);
        ini.WriteInteger("AdvancedOptions", "CommentsField", s.commentsField);
        ini.WriteBool("AdvancedOptions", "Frames", s.frames);
        ini.WriteBool("AdvancedOptions", "UseAD", s.useAD);
        ini.WriteString("AdvancedOptions", "AD_URL", s.adURL);
    } catch (const Exception&) {
        // A settings file that cannot be written keeps its old content; the wizard goes on.
        return false;
    }
    // Reached only when the sections above were written, and after their TIniFile has gone out of
    // scope. The result does not cover this call: ask GalleryPasswordNotKept whether the password
    // was stored.
    SaveWebServerInfo(webFolder, s.server);
    return true;
}

// Expects the pages folder, with or without its final slash, and not the web folder that the other
// functions take. Its fallback text also differs from the sample title that LoadGallerySettings
// gives.
std::string ReadGalleryTitle(const std::string& pagesFolder) {
    const TIniFile ini(core::IncludeTrailingSlash(pagesFolder) + kGallerySettingsName);
    return ini.ReadString("Title", "Title_Text", "No Description");
}

// Replaces the fields of info rather than merging into them: a missing key gives an empty text or
// false, not the value info held before. With an empty webFolder, info stays as it was.
void LoadWebServerInfo(const std::string& webFolder, TWebServerInfo& info) {
    if (webFolder.empty()) return;
    const std::string file = SettingsFile(webFolder);
    const TIniFile ini(file);
    const char* section = "WebServerInfo";
    info.serverName = ini.ReadString(section, "ServerName", "");
    info.startPath = ini.ReadString(section, "StartPath", "");
    info.urlLocation = ini.ReadString(section, "URLLocation", "");
    info.anonymous = ini.ReadBool(section, "Anonymous", false);
    info.userName = ini.ReadString(section, "UserName", "");
    info.useProxy = ini.ReadBool(section, "UseProxy", false);
    info.proxyServer = ini.ReadString(section, "ProxyServer", "");
    info.proxyPort = ini.ReadString(section, "ProxyPort", "");
    info.usePASV = ini.ReadBool(section, "UsePASV", false);
    // Cleared first, so that a folder with no stored password does not keep the one loaded earlier
    // for another folder.
    info.password.clear();
    const std::string key = GalleryPasswordKey(webFolder);
    const std::string stored = ini.ReadString(section, "Password", "");
    // An empty text decodes to an empty password, not to nullopt, so the test for emptiness is
    // what sends a missing key on to the secret store. Text that is not in the older form goes the
    // same way.
    if (auto legacy = DecodeLegacyPassword(stored); !stored.empty() && legacy) {
        // The older form moves into the secret store; the next save leaves it out of the file.
        info.password = *legacy;
        // The store's functions may be unset, and calling an empty std::function throws, so each
        // one is tested before use. A password found in the file takes precedence and replaces the
        // store's entry under this key.
        if (GallerySecrets().Write) GallerySecrets().Write(key, *legacy);
        return;
    }
    if (GallerySecrets().Read)
        if (auto secret = GallerySecrets().Read(key)) info.password = *secret;
}

namespace {
// Holds the outcome of the latest SaveWebServerInfo, whichever folder it was for; a call with an
// empty folder leaves it alone.
bool passwordNotKept = false;
}

// Works in two independent stages, first the file and then the secret store. Since write errors
// are swallowed, the password is still handled when the file could not be written.
void SaveWebServerInfo(const std::string& webFolder, const TWebServerInfo& info) {
    if (webFolder.empty()) return;
    try {
        TIniFile ini(SettingsFile(webFolder));
        const char* section = "WebServerInfo";
        ini.WriteString(section, "ServerName", info.serverName);
        ini.WriteString(section, "StartPath", info.startPath);
        ini.WriteString(section, "URLLocation", info.urlLocation);
        ini.WriteBool(section, "Anonymous", info.anonymous);
        ini.WriteString(section, "UserName", info.userName);
        // LoadWebServerInfo prefers a password in the file to the one in the store, so a key left
        // here would override the newer password on the next load.
        if (ini.ValueExists(section, "Password")) ini.DeleteKey(section, "Password");
        ini.WriteBool(section, "UseProxy", info.useProxy);
        ini.WriteString(section, "ProxyServer", info.proxyServer);
        ini.WriteString(section, "ProxyPort", info.proxyPort);
        ini.WriteBool(section, "UsePASV", info.usePASV);
    } catch (const Exception&) {
        // Write errors of the server settings are swallowed.
    }
    const std::string key = GalleryPasswordKey(webFolder);
    // Reset before the choice below, so that saving an empty password is not reported as a
    // password that was lost.
    passwordNotKept = false;
    if (info.password.empty()) {
        // An empty password removes the entry; otherwise the next load would bring the old one
        // back.
        if (GallerySecrets().Remove) GallerySecrets().Remove(key);
    } else {
        // A store without a Write function counts as a failure, and the short circuit keeps it
        // from being called.
        passwordNotKept = !GallerySecrets().Write || !GallerySecrets().Write(key, info.password);
    }
}

bool GalleryPasswordNotKept() {
    return passwordNotKept;
}

// The added slash makes "/a/b" and "/a/b/" share the key "WebServerInfo /a/b/". Changing this
// text, or moving the folder, leaves earlier passwords under a key that is no longer looked up.
std::string GalleryPasswordKey(const std::string& webFolder) {
    return "WebServerInfo " + core::IncludeTrailingSlash(webFolder);
}

std::string EncodeLegacyPassword(const std::string& password) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : password) {
        // The cast to unsigned char keeps b between 0 and 255 for non-ASCII bytes too, so both
        // digit indexes stay between 0 and 15. For example, "A" is 0x41, and 0x41 ^ 0x5A is 0x1B,
        // written as "1B".
        const unsigned b = static_cast<unsigned char>(c) ^ kLegacyPasswordMask;
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::optional<std::string> DecodeLegacyPassword(const std::string& stored) {
    // Also guarantees that stored[i + 1] exists in the loop below. An empty text passes and
    // decodes to an empty password.
    if (stored.size() % 2 != 0) return std::nullopt;
    // Gives -1 for lower-case digits as well, so "1b" is refused although "1B" is accepted.
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < stored.size(); i += 2) {
        const int hi = digit(stored[i]), lo = digit(stored[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The same mask undoes itself: "1B" gives 1 and 11, joined to 0x1B, and 0x1B ^ 0x5A is
        // 0x41, the letter "A".
        out += static_cast<char>(((hi << 4) | lo) ^ kLegacyPasswordMask);
    }
    return out;
}

}  // namespace publishing
