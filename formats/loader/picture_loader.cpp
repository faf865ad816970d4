// picture_loader.cpp — loading pictures by name and the format registry's start-up table.
#include "formats/loader/picture_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/movie_kinds.h"
#include "platform/os/path_tools.h"
#include "platform/os/shortcuts.h"
#include "platform/vcl/base/byte_io.h"
#include "platform/vcl/base/unique_fd.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/icon.h"

namespace formats {

// Shared by the whole process: LoadPictureFromFile writes it just before the RAW class reads its
// stream, because that call passes only the stream and no path.
std::string RawPictureFileName;

namespace {

// The extension of the last path item without its dot ("" when there is none).
std::string ExtensionOf(const std::string& path) {
    // The empty case must return early, since substr(1) on an empty string throws
    // std::out_of_range.
    const std::string dotted = os::ExtensionOf(path);
    return dotted.empty() ? dotted : dotted.substr(1);
}

// Classes are given by name, so the table doesn't depend on which format modules are linked;
// ClassNamed turns each name into a class at registration. Rows flagged true wait for
// kExtendedListClass even when their own class is known: "dib" names TBitmap, yet it is left out
// unless TTIFFGraphic is given.
constexpr PictureFormatRow kTable[] = {
    {"PNG", "Portable Network Graphics", "TPNGObject", false},
    {"jpg", "JPEG Photo", "TJPEGImage", false},
    {"jpeg", "JPEG Photo", "TJPEGImage", false},
    {"jpe", "JPEG Photo", "TJPEGImage", false},
    {"jfif", "JFIF Photo", "TJPEGImage", false},
    // The extended picture list, each extension with its own text.
    {"bmp", "Windows bitmaps", "TBitmap", true},
    {"ico", "Windows icons", "TIcon", true},
    {"wmf", "Windows metafiles", "TMetafile", true},
    {"emf", "Windows enhanced meta files", "TMetafile", true},
    {"rle", "Run length encoded Windows bitmaps", "TBitmap", true},
    {"dib", "Device independant Windows bitmaps", "TBitmap", true},
    {"tiff", "Macintosh TIFF images", "TTIFFGraphic", true},
    {"tif", "PC TIF images", "TTIFFGraphic", true},
    {"fax", "GFI fax images", "TTIFFGraphic", true},
    {"eps", "Encapsulated Postscript images", "TEPSGraphic", true},
    {"sgi", "SGI true color images", "TSGIGraphic", true},
    {"rgba", "SGI true color images with alpha", "TSGIGraphic", true},
    {"rgb", "SGI true color images", "TSGIGraphic", true},
    {"bw", "SGI black/white images", "TSGIGraphic", true},
    {"psd", "Photoshop images", "TPSDGraphic", true},
    {"pdd", "Photoshop images", "TPSDGraphic", true},
    {"ppm", "Portable pixel map images", "TPPMGraphic", true},
    {"pgm", "Portable gray map images", "TPPMGraphic", true},
    {"pbm", "Portable bitmap images", "TPPMGraphic", true},
    {"pcd", "Kodak Photo-CD images", "TPCDGraphic", true},
    {"cut", "Dr. Halo images", "TCUTGraphic", true},
    {"psp", "Paintshop Pro images", "TPSPGraphic", true},
    // Camera RAW.
    {"032", "RAW Other", "TRAWImage", false},
    {"crw", "RAW Photo-Canon", "TRAWImage", false},
    {"cr2", "RAW Photo-Canon", "TRAWImage", false},
    {"nef", "RAW Photo-Nikon", "TRAWImage", false},
    {"mrw", "RAW Photo-Minolta", "TRAWImage", false},
    {"dcr", "RAW Photo-Kodak", "TRAWImage", false},
    {"dc2", "RAW Photo-Kodak", "TRAWImage", false},
    {"kdc", "RAW Photo-Kodak", "TRAWImage", false},
    {"k25", "RAW Photo-Kodak", "TRAWImage", false},
    {"orf", "RAW Photo-Olympus", "TRAWImage", false},
    {"raf", "RAW Photo-Fuji", "TRAWImage", false},
    {"x3f", "RAW Photo-Foveon X3", "TRAWImage", false},
    {"mos", "RAW Photo-Leaf", "TRAWImage", false},
    {"raw", "RAW Photo-Canon", "TRAWImage", false},
    {"bay", "RAW Photo", "TRAWImage", false},
    {"bmq", "RAW Photo", "TRAWImage", false},
    {"cs1", "RAW Photo", "TRAWImage", false},
    {"fff", "RAW Photo", "TRAWImage", false},
    {"pef", "RAW Photo", "TRAWImage", false},
    {"rdc", "RAW Photo", "TRAWImage", false},
    {"srf", "RAW Photo", "TRAWImage", false},
    {"dng", "RAW Photo", "TRAWImage", false},
    {"sr2", "RAW Photo", "TRAWImage", false},
    // The other picture classes.
    {"TGA", "Targa Image File", "TTGAGraphic", false},
    {"TARGA", "Targa Image File", "TTGAGraphic", false},
    {"PIC", "Pic Image File", "TPICGraphic", false},
    {"PCX", "PCX Image File", "TPCXGraphic", false},
    {"GIF", "GIF Image File", "TGIFGraphic", false},
    {"", "", "TOleGraphic", false},
};

// The class of that name among the given ones; the platform's own classes are always known.
TGraphicClass ClassNamed(std::span<const TGraphicClass> classes, const std::string& name) {
    // Null entries are passed over. The given classes are searched before the built-in names, so a
    // class passed in under the name TBitmap would win.
    for (TGraphicClass c : classes)
        if (c && name == c->name) return c;
    if (name == "TBitmap") return GraphicClassOf<TBitmap>();
    if (name == "TIcon") return GraphicClassOf<TIcon>();
    // Null makes RegisterPictureFormats leave the row out.
    return nullptr;
}

// Opens the file for reading; -1 on failure.
int OpenForReading(const std::string& path) {
    // O_CLOEXEC keeps the descriptor from being inherited by programs started while it is open.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

// ---------------------------------------------------------------------------

void InstallPictureLoader() {
    // The two-argument overload is called, so loads through the hook use PictureUse::Whole.
    TPicture::FileLoader = [](TPicture& picture, const std::string& fileName) {
        LoadPictureFromFile(picture, fileName);
    };
}

void ShutdownPictureLoader() {
    TPicture::FileLoader = nullptr;
    RawPictureFileName.clear();
}

// Each signature wants a different second byte ('M', 'I', 0xD8, 'P'), so at most one test matches
// and their order doesn't matter. Null, also when the matching format isn't registered, makes
// LoadPictureFromFile look up the extension instead.
TGraphicClass DetectGraphicClassFromHeader(const std::string& fileName) {
    const UniqueFd file(OpenForReading(fileName));
    if (!file.Valid()) return nullptr;
    const int fd = file.Get();
    // Zero-filled, so the bytes a short file lacks match no signature; a file of just FF D8 FF
    // still counts as JPEG.
    std::uint8_t b[8] = {};
    std::size_t got = 0;
    // read may deliver fewer bytes than asked for, so it is repeated until eight are in. End of
    // file or an error stops the loop and the bytes already read are still tested.
    while (got < sizeof b) {
        const ssize_t r = ::read(fd, b + got, sizeof b - got);
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0;
    if (!sized) return nullptr;

    const TFileFormatsList& registry = TFileFormatsList::Instance();
    TGraphicClass cls = nullptr;
    // The BMP header holds the file size in bytes 2 to 5, low byte first: 4E 00 00 00 is 78 and
    // matches only a file of exactly 78 bytes.
    const std::uint32_t bmpSize = GetU32LE(&b[2]);
    // "BM" alone could open an ordinary text, hence the size check. Both sides are compared as
    // signed 64-bit values, so a file of 4 GB or more can't match by wrapping.
    if (b[0] == 'B' && b[1] == 'M' && static_cast<std::int64_t>(bmpSize) == st.st_size)
        cls = registry.FindExt("BMP");
    if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8') cls = registry.FindExt("GIF");
    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) cls = registry.FindExt("JPG");
    // The first byte isn't looked at, so "XPNG" passes as well as the standard 0x89 start.
    if (b[1] == 'P' && b[2] == 'N' && b[3] == 'G') cls = registry.FindExt("PNG");
    return cls;
}

// Scans from left to right and replaces a %NAME% pair only when the variable exists; one that is
// set but empty is replaced by nothing. Inserted values are not scanned again, so a percent sign
// inside a value stays as it is.
std::string ExpandEnvironmentText(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '%') {
            const auto close = text.find('%', i + 1);
            if (close != std::string::npos) {
                const std::string name = text.substr(i + 1, close - i - 1);
                // "%%" gives an empty name, which is not looked up; both signs are copied.
                if (const char* v = name.empty() ? nullptr : std::getenv(name.c_str())) {
                    out += v;
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only one character is consumed, so the closing sign of a failed pair can open the next:
        // in "50%%HOME%" the first % is copied and the second then starts %HOME%.
        out += text[i++];
    }
    return out;
}

bool ReadShortcut(const std::string& linkPath, std::string& target, std::string& description, int& state,
                  std::string& storedPath, bool doResolve) {
    // The outputs are emptied before the link is read, so linkPath must not be the same string as
    // any of them.
    target.clear();
    description.clear();
    storedPath.clear();
    state = 0;
    os::ShortcutData data;
    if (doResolve) {
        int status = 0;
        // An unreadable shortcut returns false with state still 0; state 2 is kept for one that
        // was read but whose target was not resolved.
        if (!os::ResolveShortcut(linkPath, data, status)) return false;
        // Set before the status check, so the caller learns where a shortcut pointed even when the
        // target is gone.
        storedPath = data.storedPath;
        if (status != os::kShortcutResolved) {
            state = 2;
            return false;
        }
    } else {
        // Without doResolve nothing here checks the target, so state 0 doesn't mean that it
        // exists.
        auto read = os::ReadShortcut(linkPath);
        if (!read) return false;
        data = *read;
        storedPath = data.storedPath;
    }
    target = ExpandEnvironmentText(data.target);
    description = data.description;
    return true;
}

bool ResolveShortcutPath(std::string& path) {
    if (os::AsciiUpper(ExtensionOf(path)) != "LNK") return false;
    // The result goes to a separate string and path is assigned only after success, so a failed
    // read leaves the caller's path unchanged.
    std::string target, description, stored;
    int state = 0;
    if (!ReadShortcut(path, target, description, state, stored, true)) return false;
    path = target;
    return state != 2;
}

void LoadPictureFromFile(TPicture& picture, const std::string& fileName) {
    LoadPictureFromFile(picture, fileName, PictureUse::Whole);
}

// Picks a class first, then offers candidates to the RAW class, and loads with the picked class if
// RAW did not take the file. The picture is touched only by InstallGraphic at the end, so an
// exception on the way leaves its previous graphic in place.
void LoadPictureFromFile(TPicture& picture, const std::string& fileName, PictureUse use) {
    std::string path = fileName;
    // The result is ignored on purpose: when a shortcut can't be followed, path is still the .lnk
    // file and the lookup below decides.
    ResolveShortcutPath(path);
    const std::string ext = ExtensionOf(path);
    const TFileFormatsList& registry = TFileFormatsList::Instance();

    TGraphicClass cls = DetectGraphicClassFromHeader(path);
    if (!cls) cls = registry.FindExt(ext);
    // This comes before the RAW attempt, so a file that neither header nor extension identifies is
    // never offered to RAW.
    if (!cls) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");

    // Camera RAW first; any failure here is silent and leads to the class chosen above.
    std::unique_ptr<TGraphic> graphic;
    bool loadedAsRaw = false;
    try {
        // Null when no RAW class is registered; the whole attempt is then skipped.
        const TGraphicClass rawClass = registry.FindExt("RAW");
        const std::string upExt = os::AsciiUpper(ext);
        if (rawClass) {
            const std::string masks = os::AsciiUpper(registry.FileMask(rawClass));
            // JPG, TIF and TIFF are tried although their rows name other classes. The mask test is
            // a plain substring search, so the extension "CR" qualifies through "*.CRW".
            const bool candidate = upExt == "JPG" || upExt == "TIF" || upExt == "TIFF" ||
                                   masks.find("*." + upExt) != std::string::npos;
            if (candidate) {
                auto stream = std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite);
                bool jpegStart = false;
                if (upExt == "JPG") {
                    std::uint8_t two[2] = {};
                    // A .jpg that starts with the JPEG marker FF D8 skips the RAW class; one with
                    // other contents is offered to it.
                    jpegStart = stream->Read(two, 2) == 2 && two[0] == 0xFF && two[1] == 0xD8;
                    // Rewinds over the two bytes just read, so that the RAW class sees the file
                    // from its start.
                    stream->SetPosition(0);
                }
                if (!jpegStart) {
                    auto raw = rawClass->Create();
                    // Must be set before LoadFromStream, during which the RAW class reads it. It
                    // keeps this path even if the load then fails.
                    RawPictureFileName = path;
                    raw->OnProgress = picture.ProgressForwarder();
                    raw->LoadFromStream(*stream);
                    // Handed over only after a complete load; if LoadFromStream throws, the
                    // half-loaded object is destroyed with its local pointer.
                    graphic = std::move(raw);
                    loadedAsRaw = true;
                }
            }
        }
    } catch (const std::exception&) {
        // Clears both, so the block below loads the file anew with the class chosen by header or
        // extension.
        graphic.reset();
        loadedAsRaw = false;
    }

    if (!graphic) {
        auto g = cls->Create();
        g->OnProgress = picture.ProgressForwarder();
        // Only a JPEG has the pixels-only road; for other classes the cast gives null and
        // PixelsOnly loads like Whole.
        auto* jpeg = use == PictureUse::PixelsOnly ? dynamic_cast<TJPEGImage*>(g.get()) : nullptr;
        if (jpeg)
            jpeg->LoadFromFileForPixels(path);
        else
            g->LoadFromFile(path);
        graphic = std::move(g);
    }
    // The second argument decides whether the picture reports a change: false after a RAW load,
    // true otherwise.
    picture.InstallGraphic(std::move(graphic), !loadedAsRaw);
}

std::span<const PictureFormatRow> PictureFormatTable() {
    // The table has static storage, so the span stays valid for the whole run.
    return kTable;
}

void RegisterPictureFormats(std::span<const TGraphicClass> classes) {
    // Looked up once, before any row is registered, because it decides over all rows flagged
    // extendedList.
    const bool extended = ClassNamed(classes, kExtendedListClass) != nullptr;
    for (const PictureFormatRow& row : kTable) {
        if (row.extendedList && !extended) continue;
        if (TGraphicClass cls = ClassNamed(classes, row.className))
            TPicture::RegisterFileFormat(row.extension, row.description, cls);
    }
}

// Works by class, not by table row, so one call per class covers all its extensions.
void UnregisterPictureFormats(std::span<const TGraphicClass> classes) {
    for (TGraphicClass cls : classes)
        if (cls) TPicture::UnregisterGraphicClass(cls);
}

std::vector<TGraphicClass> LoaderOwnPictureClasses() {
    return {GraphicClassOf<TJPEGImage>()};
}

std::string SupportedFileMasks() {
    // Asking for the base class TGraphic collects the masks of all registered formats.
    // Upper-casing comes before the duplicate check, so "*.bmp" and "*.BMP" become one entry.
    const std::string text =
        os::AsciiUpper(GraphicFileMask(GraphicClassOf<TGraphic>())) + ";" + MovieFileMasks() + ";";
    std::vector<std::string> items;
    std::size_t start = 0;
    // The text ends in ";", so the last pass starts at text.size(), finds an empty item and no
    // further separator, and stops.
    while (start <= text.size()) {
        const auto semi = text.find(';', start);
        const std::string item =
            text.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (!item.empty()) items.push_back(item);
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    // unique drops only equal neighbours, so the sort has to come first.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : ";") + s;
    return out;
}

}  // namespace formats
