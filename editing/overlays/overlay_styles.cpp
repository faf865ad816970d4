// overlay_styles.cpp — the style sections of "Tolvaro.ini", the built-in business-card set and
// the logo file search.
#include "editing/overlays/overlay_styles.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "core/base/drive_guard.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/base/sysutils.h"

namespace editing {

namespace {

// Calls f(suffix, field) for every stored field of an overlay, in the order of the keys.
template <class O, class F>
void VisitFields(O& o, F&& f) {
    // The type of each field picks the overload of Writer or Reader that handles it, so saving and
    // loading share this one list and their keys cannot drift apart. The caller's prefix is the
    // overlay's index: UseLogo of overlay 3 is stored under "3_UseLogo". Changing a suffix here
    // makes values saved under the old key unreadable.
    f("_UseLogo", o.UseLogo);
    f("_LogoFile", o.LogoFile);
    f("_LogoBackColor", o.LogoBackColor);
    f("_LogoUseTrans", o.LogoUseTrans);
    f("_LogoWidth", o.LogoWidth);
    f("_LogoHeight", o.LogoHeight);
    f("_TextRectLeft", o.TextRect.Left);
    f("_TextRectTop", o.TextRect.Top);
    f("_TextRectRight", o.TextRect.Right);
    f("_TextRectBottom", o.TextRect.Bottom);
    f("_SText", o.SText);
    f("_ML", o.ML);
    f("_MR", o.MR);
    f("_FontName", o.FontName);
    f("_FontSize", o.FontSize);
    f("_FontSizeRelative", o.FontSizeRelative);
    f("_FontCharSet", o.FontCharSet);
    f("_FontColor", o.FontColor);
    f("_FontColorBack", o.FontColorBack);
    // The suffix is ignored for this field: its std::uint8_t type selects the overloads that work
    // with the four kStyleKeys instead.
    f("_FontStyle", o.FontStyle);
    f("_Smoothing", o.Smoothing);
    f("_Outline", o.Outline);
    f("_OutlineColor", o.OutlineColor);
    f("_TransparentBack", o.TransparentBack);
    f("_TransparentTolerance", o.TransparentTolerance);
    f("_FeatherIndex", o.FeatherIndex);
    f("_FeatherAmount", o.FeatherAmount);
    f("_OpaqueV", o.OpaqueV);
    f("_OpaqueV2", o.OpaqueV2);
    f("_LocationIndex", o.LocationIndex);
    f("_Relative", o.Relative);
    f("_JustifyIndex", o.JustifyIndex);
    f("_DirectionIndex", o.DirectionIndex);
    f("_ShadowEffects", o.ShadowEffects);
    f("_ShadowDepth", o.ShadowDepth);
    f("_ShadowColor", o.ShadowColor);
    f("_ShadowDirectionIndex", o.ShadowDirectionIndex);
}

// The four Boolean keys of the font style, bit 0 first.
const char* const kStyleKeys[4] = {"_FontStyleBold", "_FontStyleItalic", "_FontStyleUnderLine",
                                   "_FontStyleStrikeOut"};

std::string Section(const std::string& name) {
    return kOverlayStylePrefix + name;
}

// Holds references to the ini file and the section name, so it must not outlive them; Save builds
// a fresh one for each overlay.
struct Writer {
    TMemIniFile& ini;
    const std::string& section;
    std::string prefix;
    void operator()(const char* s, bool v) const { ini.WriteBool(section, prefix + s, v); }
    void operator()(const char* s, std::int32_t v) const { ini.WriteInteger(section, prefix + s, v); }
    void operator()(const char* s, double v) const { ini.WriteFloat(section, prefix + s, v); }
    // An ini value takes a single line, so the overlay text, which may have several, is turned
    // into comma text first. Other strings are written as they are.
    void operator()(const char* s, const std::string& v) const {
        ini.WriteString(section, prefix + s, std::string(s) == "_SText" ? OverlayTextToCommaText(v) : v);
    }
    // Splits the style into one Boolean per bit: style 5 writes true for bold and underline, false
    // for italic and strikeout. Bits above 3 are not stored.
    void operator()(const char*, std::uint8_t style) const {
        for (int bit = 0; bit < 4; ++bit)
            ini.WriteBool(section, prefix + kStyleKeys[bit], (style >> bit) & 1);
    }
};

// Counterpart of Writer. The value already in a field serves as the default, so a key that is
// absent from the section leaves the field as TAdjustText set it up.
struct Reader {
    const TIniFile& ini;
    const std::string& section;
    std::string prefix;
    void operator()(const char* s, bool& v) const { v = ini.ReadBool(section, prefix + s, v); }
    void operator()(const char* s, std::int32_t& v) const { v = ini.ReadInteger(section, prefix + s, v); }
    void operator()(const char* s, double& v) const { v = ini.ReadFloat(section, prefix + s, v); }
    void operator()(const char* s, std::string& v) const {
        if (std::string(s) == "_SText") {
            // The current text cannot be passed as the default like elsewhere, because it would
            // then be parsed as comma text; the key is tested first and an absent one leaves the
            // text alone.
            if (ini.ValueExists(section, prefix + s))
                v = OverlayTextFromCommaText(ini.ReadString(section, prefix + s, ""));
        } else {
            v = ini.ReadString(section, prefix + s, v);
        }
    }
    // Each bit falls back separately to the incoming style: with style 1 and just
    // "_FontStyleItalic" stored as true, the result is 3. Collecting in a separate variable keeps
    // those defaults intact during the loop.
    void operator()(const char*, std::uint8_t& style) const {
        std::uint8_t out = 0;
        for (int bit = 0; bit < 4; ++bit)
            if (ini.ReadBool(section, prefix + kStyleKeys[bit], (style >> bit) & 1))
                out |= std::uint8_t(1 << bit);
        style = out;
    }
};

// Ignores case. The casts to unsigned char are needed because std::tolower is undefined for
// negative char values, which bytes above 127 can be.
bool StartsWithPrefix(const std::string& s) {
    const std::string p = kOverlayStylePrefix;
    if (s.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(p[i])))
            return false;
    return true;
}

// Accepts both separators, so a path stored as "C:\pics\a.gif" yields "a.gif" on any platform.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An empty folder stays empty; adding a slash would turn it into the root folder.
std::string WithSlash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

std::string OverlayStyleFile() {
    return os::SettingsFolder() + "Tolvaro.ini";
}

std::string OverlayTextToCommaText(const std::string& text) {
    TStringList lines;
    lines.SetText(text);
    return lines.CommaText();
}

// Joins the items with CR LF between them and none after the last, so "a,b" gives two lines
// without a trailing break.
std::string OverlayTextFromCommaText(const std::string& value) {
    TStringList lines;
    lines.SetCommaText(value);
    std::string out;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i > 0) out += "\r\n";
        out += lines.Get(i);
    }
    return out;
}

// Just the path is kept. The methods open the file again when they need it, so nothing is cached
// between calls.
TOverlayStyleStore::TOverlayStyleStore(std::string iniFile) : file_(std::move(iniFile)) {}

std::vector<std::string> TOverlayStyleStore::StyleNames() const {
    TStringList names;
    try {
        TIniFile ini(file_);
        TStringList sections;
        ini.ReadSections(sections);
        // The 9 has to equal the length of kOverlayStylePrefix: the name left after the cut must
        // give the same section again when passed to Section.
        for (int i = 0; i < sections.Count(); ++i)
            if (StartsWithPrefix(sections.Get(i))) names.Add(sections.Get(i).substr(9));
    } catch (const std::exception&) {
        // An unreadable file lists the built-in styles only.
    }
    // Sorting comes before the built-in styles are put in front, so those two always hold
    // positions 0 and 1. Exists relies on this.
    names.Sort();
    std::vector<std::string> out{kDefaultsStyle, kBusinessCardsStyle};
    for (int i = 0; i < names.Count(); ++i) out.push_back(names.Get(i));
    return out;
}

// Looks at stored styles alone by skipping the two built-in entries, which StyleNames returns even
// when the file is unreadable. Case is ignored, so "Summer" is found as "SUMMER"; the
// four-iterator std::equal also rejects names of different length.
bool TOverlayStyleStore::Exists(const std::string& name) const {
    const std::vector<std::string> names = StyleNames();
    return std::any_of(names.begin() + 2, names.end(), [&](const std::string& n) {
        return std::equal(n.begin(), n.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    });
}

// A result of 0 can mean an empty style, an absent section or an unreadable file.
int TOverlayStyleStore::OverlayCount(const std::string& name) const {
    try {
        return TIniFile(file_).ReadInteger(Section(name), "ArrayCount", 0);
    } catch (const std::exception&) {
        return 0;
    }
}

bool TOverlayStyleStore::Save(const std::string& name, const TAAdjustText& set) const {
    try {
        // Written in one replace of the file: a style of many overlays has hundreds of keys.
        TMemIniFile ini(file_);
        // Going on after a failed read would replace the file with this one section and lose the
        // other styles.
        if (ini.ReadFailed()) return false;
        const std::string section = Section(name);
        // Without this, saving 2 overlays over a style that had 5 would leave the keys of overlays
        // 2 to 4 behind.
        ini.EraseSection(section);
        ini.WriteInteger(section, "BaseSize_X", set.BaseWidth);
        ini.WriteInteger(section, "BaseSize_Y", set.BaseHeight);
        ini.WriteInteger(section, "ArrayCount", static_cast<std::int32_t>(set.Overlays.size()));
        for (std::size_t i = 0; i < set.Overlays.size(); ++i)
            VisitFields(set.Overlays[i], Writer{ini, section, std::to_string(i)});
        // The changes exist in memory until this call, so an exception before it leaves the file
        // on disk untouched.
        ini.UpdateFile();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Adds to the overlays already in the set but replaces its base size. A name without a section
// still returns true, with a base of 640 by 480 and no overlay added. After false, the set may
// already hold the new base size and some of the overlays.
bool TOverlayStyleStore::Append(const std::string& name, TAAdjustText& set) const {
    if (name == kBusinessCardsStyle) {
        AppendBusinessCards(set);
        return true;
    }
    try {
        const TIniFile ini(file_);
        const std::string section = Section(name);
        set.BaseWidth = ini.ReadInteger(section, "BaseSize_X", 640);
        set.BaseHeight = ini.ReadInteger(section, "BaseSize_Y", 480);
        const int count = ini.ReadInteger(section, "ArrayCount", 0);
        // A damaged count cannot make the set grow without end: every overlay needs its keys.
        for (int i = 0; i < count && i < 10000; ++i) {
            TAdjustText o;
            VisitFields(o, Reader{ini, section, std::to_string(i)});
            // Has to follow the read, since it overrides the stored "_Relative" key: overlays that
            // come from a style are relative whatever was saved.
            o.Relative = true;
            set.Overlays.push_back(std::move(o));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Failure is not reported; a caller that needs to know can ask Exists afterwards.
void TOverlayStyleStore::Remove(const std::string& name) const {
    try {
        TIniFile(file_).EraseSection(Section(name));
    } catch (const std::exception&) {
        // The section stays; the list shows it again.
    }
}

// Fixed ASCII ranges keep the result independent of the locale and shut out characters such as "]"
// that would break a section header. "My_Style1" passes, "My Style" does not. Save does not run
// this test itself, so it belongs before the call.
bool IsValidStyleName(const std::string& name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    });
}

void AppendBusinessCards(TAAdjustText& set) {
    // The card boxes below are in pixels of this base size; a change here needs new boxes too.
    set.BaseWidth = 1114;
    set.BaseHeight = 614;
    // Holds just the values that differ between the cards; the loop below fills in the common
    // ones.
    struct Card {
        bool logo;
        TRect box;
        const char* text;
        const char* font;
        int size, charset;
        TColor colour;
        std::uint8_t style;
        bool outline;
        TColor outlineColour;
        int depth;
    };
    // Colours follow the VCL byte order, blue in the high byte: 0x00FFFF is yellow and 0xFF0000 is
    // blue.
    const Card cards[] = {
        {false, {17, 19, 609, 136}, "Petal & Wick", "Arial", 85, 1, 0x00FFFF, 0, true, 0xFF0000, 6},
        {false,
         {17, 159, 720, 320},
         "Flowers & Heart Warming Candles",
         "Cataneo BT",
         48,
         0,
         0x00FF00,
         0,
         true,
         0xFF0000,
         3},
        {false,
         {13, 531, 700, 603},
         "1234 Garden Lane, Springfield\r\nTel: 555-0142   Fax: 555-0143",
         "Times New Roman",
         24,
         0,
         0,
         1,
         false,
         0xFF0000,
         4},
        {true, {707, 180, 1094, 595}, "Sample", "Arial", 60, 1, 0x00FFFF, 0, true, 0xFF0000, 4},
        {false,
         {17, 415, 567, 506},
         "Fresh every morning, since 1985",
         "Arial",
         28,
         1,
         0xFFFFFF,
         0,
         true,
         0,
         0},
    };
    for (const Card& c : cards) {
        TAdjustText o;
        o.UseLogo = c.logo;
        o.LogoFile = c.logo ? "Sample_Pic_1.gif" : "";
        o.LogoBackColor = 0x808000;
        o.LogoUseTrans = true;
        // 387 is the width of the logo card's box, 1094 - 707. Text cards get a token size of 2.
        o.LogoWidth = c.logo ? 387 : 2;
        o.LogoHeight = c.logo ? 416 : 2;
        o.TextRect = c.box;
        o.SText = c.text;
        o.ML = o.MR = 0;
        o.FontName = c.font;
        o.FontSize = c.size;
        o.FontSizeRelative = 1.0;
        o.FontCharSet = c.charset;
        o.FontColor = c.colour;
        o.FontColorBack = 0x808000;
        o.FontStyle = c.style;
        o.Smoothing = true;
        o.Outline = c.outline;
        o.OutlineColor = c.outlineColour;
        o.TransparentBack = true;
        o.TransparentTolerance = o.FeatherIndex = o.FeatherAmount = o.OpaqueV = 0;
        o.OpaqueV2 = 100;
        o.LocationIndex = 0;
        // Matches what Append forces on stored styles, so both sources deliver relative overlays.
        o.Relative = true;
        o.JustifyIndex = o.DirectionIndex = 0;
        o.ShadowEffects = true;
        o.ShadowDepth = c.depth;
        o.ShadowColor = 0;
        o.ShadowDirectionIndex = 0;
        set.Overlays.push_back(std::move(o));
    }
}

// Tries the candidates in order and returns the first that exists, or an empty string. For
// "pics/a.gif" with start folder "/s" and data folder "/d" these are "pics/a.gif",
// "/s/pics/a.gif", "/s/a.gif" and "/d/BusinessCards/a.gif".
std::string ResolveLogoFile(const std::string& path, const std::string& startFolder,
                            const std::string& dataFolder) {
    if (path.empty()) return {};
    const std::string name = FileNameOf(path);
    std::vector<std::string> candidates{path};
    if (!core::IsAbsolutePath(path) && !startFolder.empty())
        candidates.push_back(WithSlash(startFolder) + path);
    // Dropping the folder part lets a logo be found beside the start folder's files when its
    // stored path no longer exists.
    if (!startFolder.empty()) candidates.push_back(WithSlash(startFolder) + name);
    if (!dataFolder.empty()) candidates.push_back(WithSlash(dataFolder) + "BusinessCards/" + name);
    for (const std::string& c : candidates)
        if (core::FileExists(c)) return c;
    return {};
}

}  // namespace editing
