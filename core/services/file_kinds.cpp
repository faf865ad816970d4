// file_kinds.cpp — file kinds by extension, folder listing and the EXIF shortcuts.
#include "core/services/file_kinds.h"

#include "core/services/program_version.h"

#include <sys/stat.h>

#include <QList>
#include <QString>
#include <cctype>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/program_globals.h"
#include "formats/exif/exif_reader.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/movie_kinds.h"
#include "formats/loader/picture_loader.h"
#include "formats/png/png_object.h"
#include "formats/png/png_text_chunks.h"
#include "formats/raw/raw_image.h"
#include "platform/os/file_queries.h"
#include "platform/os/file_search.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/graphics/graphic.h"

namespace core {

namespace {

// The extension of the path, upper-cased, with its dot; empty when there is none.
std::string UpperExt(std::string_view path) {
    return UpperCase(SafeExtractFileExt(path));
}

// Only the path's extension is upper-cased, so the entries of the list must be given in capitals
// and with their dot.
bool ExtIsOneOf(std::string_view path, std::initializer_list<std::string_view> list) {
    const std::string ext = UpperExt(path);
    if (ext.empty()) return false;
    return std::find(list.begin(), list.end(), ext) != list.end();
}

// A function-local static is built on first use, so it is ready even when called during the start
// of another file's globals. An empty text means that no override is set.
std::string& RawListOverride() {
    static std::string text;
    return text;
}

// Builds the masks from the loader's own table, so an extension added there for TRAWImage is
// recognised here without a second list to maintain.
std::string LoaderRawList() {
    std::string masks;
    for (const auto& row : formats::PictureFormatTable())
        if (std::string_view(row.className) == "TRAWImage") masks += std::string("*.") + row.extension + ";";
    return UpperCase(SortExtensionList(masks));
}

}  // namespace

bool IsJpegFileName(std::string_view path) {
    return ExtIsOneOf(path, {".JPG", ".JPE", ".JFIF", ".JPEG"});
}

const std::string& RawExtensionList() {
    // The loader's list is built once, on the first call, whereas the override is looked up on
    // each call. The reference returned may point to the override, whose text changes with the
    // next SetRawExtensionList.
    static const std::string loaderList = LoaderRawList();
    return RawListOverride().empty() ? loaderList : RawListOverride();
}

void SetRawExtensionList(const std::string& masks) {
    // SortExtensionList returns an empty text for empty masks, which clears the override and
    // brings the loader's list back.
    RawListOverride() = UpperCase(SortExtensionList(masks));
}

bool IsRawFileName(std::string_view path) {
    const std::string ext = UpperExt(path);
    // "*" alone would occur in any list: a name without an extension is no RAW file.
    if (ext.empty()) return false;
    // The search text has no closing ";", so it also matches the start of a longer entry: ".CR" is
    // found in "*.CR2;".
    return RawExtensionList().find("*" + ext) != std::string::npos;
}

bool IsHtmlFileName(std::string_view path) {
    return ExtIsOneOf(path, {".HTML", ".HTM"});
}

bool HasSupportedImageExtension(std::string_view path) {
    const std::string ext = UpperExt(path);
    if (ext.empty()) return false;
    std::string probe;
    // Room for the extension plus "*" and ";". The closing ";" makes the match a whole entry, so
    // ".JP" becomes "*.JP;" and is not found in "*.JPG;".
    probe.reserve(ext.size() + 2);
    probe += '*';
    probe += ext;
    probe += ';';
    return SupportedImageExtensions.find(probe) != std::string::npos;
}

bool IsCommentFileName(std::string_view path) {
    const std::string ext = UpperExt(path);
    return ext.find(".TXT") != std::string::npos || ext.find(".WAV") != std::string::npos;
}

bool IsMovieFile(std::string_view path) {
    return formats::FindMovieKind(UpperExt(path)) != nullptr;
}
bool IsQuickTimeMovieFile(std::string_view path) {
    return ExtIsOneOf(path, {".MOV"});
}
bool IsVideoExtension(std::string_view path) {
    const formats::MovieKind* kind = formats::FindMovieKind(UpperExt(path));
    return kind != nullptr && kind->video;
}
bool IsStillPictureFile(std::string_view path) {
    // An extension may stand in both lists; the movie table then decides, and the file is no still
    // picture.
    return HasSupportedImageExtension(path) && !IsMovieFile(path);
}
bool IsSoundFileName(std::string_view path) {
    return ExtIsOneOf(path, {".WAV", ".MID", ".MIDI"});
}

// Expects the bare extension, not a path: ".jpg" gives 3, but "photo.jpg" equals none of the texts
// and gives 0.
int CommonImageKind(std::string_view extension) {
    const std::string ext = UpperCase(extension);
    if (ext == ".BMP") return 1;
    if (ext == ".GIF") return 2;
    if (ext == ".JPG" || ext == ".JPEG" || ext == ".JFIF" || ext == ".JPE") return 3;
    if (ext == ".PNG") return 4;
    return 0;
}
bool IsCommonImageFileName(std::string_view extension) {
    return CommonImageKind(extension) != 0;
}

std::string GetMovieFileMasks() {
    return formats::MovieFileMasks();
}

std::string ProgramFileMasks() {
    // The ";" between the lists keeps the last picture mask from running into the first movie
    // mask. Sorting also drops masks that both lists contain.
    return SortExtensionList(UpperCase(GraphicFileMask(GraphicClassOf<TGraphic>())) + ";" +
                             GetMovieFileMasks());
}

std::string SortExtensionList(std::string_view masks) {
    if (masks.empty()) return {};
    std::string text(masks);
    // The loop below relies on this closing ";". Without it the last find would return npos, end +
    // 1 would wrap round to 0 and the loop would start over without end.
    if (text.back() != ';') text += ';';
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(';', start);
        // Each entry keeps its own ";", so joining them again needs no separator: "*.gif;*.BMP"
        // comes out as "*.BMP;*.gif;".
        entries.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    // One fixed order: ASCII case folded, then bytes.
    std::stable_sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = UpperCase(a), ub = UpperCase(b);
        return ua != ub ? ua < ub : a < b;
    });
    std::string out;
    std::string last;
    for (const auto& e : entries) {
        const std::string key = UpperCase(e);
        // Comparing with the previous key is enough, because the sort has put entries with equal
        // folded keys side by side.
        if (!out.empty() && key == last) continue;
        out += e;
        last = key;
    }
    return out;
}

std::string RemoveFileExtension(std::string_view path) {
    return SafeExtractBaseName(path);
}

std::string GetVoiceMemoName(const std::string& file, int style) {
    const std::string folder = SafeExtractFilePath(file);
    const std::string base = SafeExtractBaseName(file);
    switch (style) {
        case 1:
            return file + ".WAV";
        case 2:
            return folder + base + ".WAV";
        case 3:
            // The length test is needed because substr throws when its start lies behind the end
            // of the text. "DSCN12" gives SND_12.WAV, and a base name of four characters or fewer
            // gives SND_.WAV.
            return folder + "SND_" + (base.size() > 4 ? base.substr(4, 4) : std::string()) + ".WAV";
        default:
            return {};
    }
}

bool IsProgramSoundFileName(const std::string& file) {
    if (UpperCase(SafeExtractFileExt(file)) != ".WAV") return false;
    const std::string base = SafeExtractBaseName(file);
    // The empty test must come first, since back() on an empty string is undefined. A last
    // character of 0 is refused, so a name ending in 10 does not count.
    if (base.empty() || base.back() < '1' || base.back() > '9') return false;
    const std::string templ = SafeExtractBaseName(kProgramSoundTemplate);
    // Both names are compared without their last character, in any case. "zarnell7.wav" matches;
    // "Zarnell12.wav" does not, because "Zarnell1" is left over.
    return UpperCase(base.substr(0, base.size() - 1)) == UpperCase(templ.substr(0, templ.size() - 1));
}

std::string ReplaceUnsafeNameChars(std::string_view text) {
    static constexpr std::string_view kSafe = "!$&(),-.@[]^_{}";
    // Letters and digits of every script stay (the text is UTF-8); each other character,
    // whatever its length in bytes, becomes one blank.
    const QString in = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString out;
    out.reserve(in.size());
    // Going through UCS-4 gives one value per character. In UTF-16 an emoji is two units and would
    // leave two blanks instead of one.
    for (const char32_t c : in.toUcs4()) {
        const bool ascii = c < 0x80;
        // std::isalnum is defined only for values that fit an unsigned char, so it is asked about
        // ASCII alone and Qt judges the rest. Non-spacing marks are kept because a decomposed "é"
        // is an "e" followed by a separate accent, which would otherwise become a blank.
        const bool keep = ascii ? (std::isalnum(static_cast<int>(c)) != 0 ||
                                   kSafe.find(static_cast<char>(c)) != std::string_view::npos)
                                : QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Mark_NonSpacing;
        if (keep)
            out.append(QString::fromUcs4(&c, 1));
        else
            out.append(QLatin1Char(' '));
    }
    return out.toStdString();
}

bool IsFolderTooDeep(std::string_view, int depth) {
    // Depth 128 is still allowed and 129 is the first one refused; the path plays no part.
    return depth > kMaxFolderDepth;
}

bool IsLinkToFolder(const std::string& path) {
    struct stat st {};
    // With a trailing separator lstat would follow the link and describe the folder behind it, so
    // the separator has to go before the call.
    std::string p = RemoveTrailingBackslash(path);
    if (p.empty() || ::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    // stat follows the link, reusing st for the target. A link whose target is gone fails here and
    // answers false.
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// Walks depth first: a folder is added before anything below it, and each level has its own search
// record, so the recursion does not disturb the search of the level above.
void AddFolderFilesAtDepth(const std::string& folderIn, TStrings& list, bool recurse, bool foldersOnly,
                           int depth) {
    if (foldersOnly) list.Add(folderIn);
    const std::string folder = AddTrailingBackslash(folderIn);
    // Comes after the folder itself was added, so with foldersOnly a folder on a drive that is not
    // ready is still listed, only without its contents.
    if (IsDriveNotReady(folder)) return;
    TSearchRec rec;
    constexpr int kMask = os::faReadOnly | os::faHidden | os::faSysFile | os::faDirectory | os::faArchive;
    if (core::FindFirst(folder + "*.*", kMask, rec) != 0) return;
    do {
        if (rec.Attr & os::faDirectory) {
            // In a do-while loop continue jumps to the condition, so FindNext still runs and the
            // walk moves on. Skipping "." and ".." keeps it from entering the same folder or its
            // parent again.
            if (rec.Name == "." || rec.Name == ".." || !recurse) continue;
            const std::string sub = folder + rec.Name;
            // A link to a folder is never entered: it may lead back up the tree.
            if (IsLinkToFolder(sub) || IsFolderTooDeep(sub, depth + 1)) continue;
            AddFolderFilesAtDepth(sub, list, recurse, foldersOnly, depth + 1);
        } else if (!foldersOnly) {
            list.Add(folder + rec.Name);
        }
    } while (os::FindNext(rec) == 0);
    os::FindClose(rec);
}

}  // namespace

void AddFolderFilesToList(const std::string& folder, TStrings& list, bool recurse, bool foldersOnly) {
    // The starting folder counts as depth 1, which is what the limit in IsFolderTooDeep is
    // measured against.
    AddFolderFilesAtDepth(folder, list, recurse, foldersOnly, 1);
}

bool ClearFileAttributes(const std::string& path) {
    const int attr = os::FileGetAttr(path);
    if (attr == os::faInvalid) return false;
    if (attr & os::faReadOnly) os::FileSetAttr(path, attr & ~os::faReadOnly);
    // The attributes are read again rather than relying on the change having worked, so a file
    // whose permissions cannot be changed answers false.
    return (os::FileGetAttr(path) & os::faReadOnly) == 0;
}

// ---- EXIF shortcuts ----

bool FileHasExifBlock(const std::string& path) {
    const bool jpeg = IsJpegFileName(path);
    const bool raw = !jpeg && IsRawFileName(path);
    if (!jpeg && !raw) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // For a RAW file the open only showed that it can be read. It is closed before the picture
    // class opens the path itself.
    if (raw) {
        std::fclose(f);
        try {
            formats::TRAWImage image;
            // This name is shared state outside the image object. It is set before the load and
            // left set afterwards, so code that reads it later sees this path.
            formats::RawPictureFileName = path;
            image.LoadFromFile(path);
            const auto& block = image.ExifBlock();
            return block.Present &&
                   formats::IsExifHeader(formats::ExifBytes(block.Data.data(), block.Data.size()));
        } catch (...) {
            // A RAW file the decoder refuses has no readable EXIF block.
            return false;
        }
    }
    // Long enough for the later of the two positions: behind 128 bytes of header come 2 bytes
    // start mark, 2 bytes segment marker, 2 bytes length and the 8 bytes handed to IsExifHeader,
    // 14 in all.
    std::array<std::uint8_t, 128 + 14> head{};
    const std::size_t got = std::fread(head.data(), 1, head.size(), f);
    std::fclose(f);
    // Tests the number of bytes really read before it looks at them, so a short file cannot match
    // on the zeros that fill the array.
    auto soiAt = [&](std::size_t at) {
        return got >= at + 3 && head[at] == 0xFF && head[at + 1] == 0xD8 && head[at + 2] == 0xFF;
    };
    std::size_t start;
    if (soiAt(0))
        start = 0;
    else if (soiAt(128))
        start = 128;
    else
        return false;
    // Byte 3 behind the start is the second half of the first segment's marker, and E1 stands for
    // APP1. An EXIF segment that follows another segment is therefore not found by this quick
    // look.
    if (got < start + 14 || head[start + 3] != 0xE1) return false;
    return formats::IsExifHeader(formats::ExifBytes(head.data() + start + 6, 8));
}

namespace {

// The texts of a block with its TIFF header behind the 6-byte "Exif" mark; a block too short
// to hold one changes nothing.
void MergeJpegBlockTexts(formats::TExifSummary& summary, formats::ExifBytes block) {
    formats::MergeExifBlockTexts(block, block.size() > 6 ? 6 : -1, summary);
}

}  // namespace

bool ReadExifSummaryFromFile(const std::string& path, formats::TExifSummary& summary) {
    try {
        // A folder can be called "trip.jpg", so it is turned away before its name is taken for a
        // picture's.
        if (os::DirectoryExists(path)) return false;
        std::string ext = UpperExt(path);
        if (!ext.empty()) ext.erase(0, 1);
        const bool known = ext == "JPG" || ext == "PNG" || ext == "TIF" ||
                           (!ext.empty() && RawExtensionList().find("*." + ext) != std::string::npos);
        if (!known) return false;
        TPicture picture;
        formats::LoadPictureFromFile(picture, path);
        TGraphic* graphic = picture.Graphic();
        // The class of the loaded graphic decides, not the extension. A JPEG answers true even
        // without an EXIF block and then leaves the summary as it was, while a PNG below needs a
        // filled "Properties" chunk to answer true.
        if (auto* jpeg = dynamic_cast<formats::TJPEGImage*>(graphic)) {
            const auto& block = jpeg->ExifBlock();
            if (block.Present)
                MergeJpegBlockTexts(summary, formats::ExifBytes(block.Data.data(), block.Data.size()));
            return true;
        }
        if (auto* png = dynamic_cast<formats::TPNGObject*>(graphic)) {
            auto* chunk = png->Chunks().FindChunk<formats::TChunktEXt>("Properties");
            if (chunk && !chunk->Text().empty()) {
                const std::string& t = chunk->Text();
                MergeJpegBlockTexts(
                    summary, formats::ExifBytes(reinterpret_cast<const std::uint8_t*>(t.data()), t.size()));
                return true;
            }
            return false;
        }
        if (auto* raw = dynamic_cast<formats::TRAWImage*>(graphic)) {
            // The slots are told apart only by their index, so the order of the calls below is
            // part of what MergeExifTexts receives and must not be changed on one side alone.
            formats::TExifTexts texts;
            raw->MakeText(texts[0].first, texts[0].second);
            raw->ModelText(texts[1].first, texts[1].second);
            raw->DateTakenText(texts[2].first, texts[2].second);
            raw->ExifExposureTime(texts[3].first, texts[3].second);
            raw->ExifFNumber(texts[4].first, texts[4].second);
            raw->ExifFocalLength(texts[5].first, texts[5].second);
            raw->ExifIsoSpeed(texts[6].first, texts[6].second);
            raw->ExifExposureBias(texts[7].first, texts[7].second);
            raw->ExifFlash(texts[8].first, texts[8].second);
            formats::MergeExifTexts(texts, summary);
            return true;
        }
        return false;
    } catch (...) {
        // A picture whose EXIF data cannot be read has no summary; the caller shows none.
        return false;
    }
}

bool GetFileVersionNumbers(const std::string& path, int& major, int& minor, int& release, int& build) {
    ProgramVersion v;
    const bool found = ReadProgramVersion(path, v);
    // The numbers are handed out whether or not a version was found, so the caller's variables are
    // overwritten in both cases.
    major = v.major, minor = v.minor, release = v.release, build = v.build;
    return found;
}

bool IsDragDistanceReached(int startX, int startY, bool leftDown, bool rightDown, int x, int y) {
    if (startX == -1 || (!leftDown && !rightDown)) return false;
    // Each axis is measured on its own: from (100, 100) the point (119, 119) is not far enough,
    // while (120, 100) is.
    return std::abs(x - startX) >= kDragDistance || std::abs(y - startY) >= kDragDistance;
}

}  // namespace core
