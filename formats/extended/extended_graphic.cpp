// extended_graphic.cpp — the extended readers' base, its helpers and the file-format list.
#include "formats/extended/extended_graphic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/extended/decoders.h"
#include "formats/extended/paint_program_graphics.h"
#include "formats/extended/photo_cd_graphic.h"
#include "formats/extended/small_format_graphics.h"
#include "formats/extended/tiff_graphic.h"
#include "platform/vcl/graphics/icon.h"

namespace formats {
namespace {

// Works on its own copy, so the caller's text keeps its case. Only ASCII A to Z are changed, by
// adding 32 ('T' is 84 and becomes 't', 116); other bytes pass through whatever the locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

}  // namespace

// Always ends by throwing EInvalidGraphic. Each %s takes the next argument and vanishes once they
// run out: "a %s b %s" with one argument "x" gives "a x b ". Inserted text is not scanned again,
// so a %s inside an argument stays as it is.
void RaiseInvalidGraphic(const std::string& format, const std::vector<std::string>& arguments) {
    std::string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next < arguments.size()) text += arguments[next++];
            ++i;
        } else {
            text += format[i];
        }
    }
    throw EInvalidGraphic(text);
}

// The count is in 16-bit elements, not bytes: 3 changes 6 bytes in place. Working through byte
// pointers means data needs no alignment.
void SwapWordArray(void* data, std::size_t count) {
    auto* p = static_cast<std::uint8_t*>(data);
    for (std::size_t i = 0; i < count; ++i, p += 2) std::swap(p[0], p[1]);
}

void SwapLongArray(void* data, std::size_t count) {
    auto* p = static_cast<std::uint8_t*>(data);
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
    }
}

// For 0x11223344 the four terms are 0x11, 0x2200, 0x330000 and 0x44000000, which combine to
// 0x44332211.
std::uint32_t SwapLong(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// ---------------------------------------------------------------------------

TOLVARO_DEFINE_GRAPHIC_CLASS(TGraphicExGraphic, TBitmap)

TGraphicExGraphic::TGraphicExGraphic() : colorManager_(std::make_unique<TColorManager>()) {}
TGraphicExGraphic::~TGraphicExGraphic() = default;

bool TGraphicExGraphic::CanLoadFile(const std::string& FileName) {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    return CanLoadStream(stream);
}

bool TGraphicExGraphic::CanLoadStream(TStream&) {
    return false;
}

// Resets the properties, so that nothing read from an earlier image is left behind, and reports
// failure.
bool TGraphicExGraphic::ReadImageProperties(TStream&, int) {
    properties_ = TImageProperties{};
    return false;
}

void TGraphicExGraphic::Assign(const TGraphic* Source) {
    // The cast gives null for a null Source or another kind of graphic; properties_ then keeps its
    // present values.
    if (const auto* ex = dynamic_cast<const TGraphicExGraphic*>(Source)) properties_ = ex->properties_;
    TBitmap::Assign(Source);
}

// The rectangle is one row high and as wide as the picture, so Width() must be set before this
// call. RowProgress then moves it down.
void TGraphicExGraphic::ResetProgressRect() {
    progressRect_ = TRect(0, 0, Width(), 1);
}

void TGraphicExGraphic::StartStage(const std::string& text) {
    // Set before Progress is called, so that if Progress throws, the Release guard in RunLoad
    // still closes the stage with psEnding.
    stageOpen_ = true;
    Progress(psStarting, 0, false, progressRect_, text);
}

// Row 50 of 200 reports 25 percent; a rowCount of 0 reports 0 instead of dividing by it. The
// rectangle moves down one line per call whatever the row number, so call this once for each row,
// in order.
void TGraphicExGraphic::RowProgress(std::uint32_t row, std::uint32_t rowCount) {
    const double percent = rowCount ? std::round(double(row) * 100.0 / rowCount) : 0.0;
    Progress(psRunning, static_cast<std::uint8_t>(std::clamp(percent, 0.0, 100.0)), true, progressRect_, "");
    progressRect_.Top += 1;
    progressRect_.Bottom += 1;
}

void TGraphicExGraphic::EndStage() {
    if (!stageOpen_) return;
    // Cleared before Progress runs: if that call throws out of the body, the guard in RunLoad
    // finds the stage closed and does not send psEnding twice.
    stageOpen_ = false;
    Progress(psEnding, 0, false, progressRect_, "");
}

// Runs the body with stream_ and basePosition_ set. The guard is declared outside the try block,
// so it closes an open stage and clears stream_ after a normal end, after an EAbort and when
// another exception passes on to the caller. stream_ is therefore valid only while the body runs.
void TGraphicExGraphic::RunLoad(TStream& stream, const std::function<void()>& body) {
    ClearWarnings();
    stream_ = &stream;
    // The picture need not start at offset 0 of the stream, so its start is noted before the body
    // moves the position.
    basePosition_ = stream.Position();
    struct Release {
        TGraphicExGraphic& self;
        ~Release() {
            self.EndStage();
            self.stream_ = nullptr;
        }
    } release{*this};
    try {
        body();
    } catch (const EAbort&) {
        // Stopped on request: the picture keeps what was decoded.
    }
}

void TGraphicExGraphic::AddWarning(const std::string& text) {
    if (!text.empty()) AppendWarningLine(warnings_, text);
}

// ---------------------------------------------------------------------------

TFileFormatList::TFileFormatList(bool forwardToRegistry) : forward_(forwardToRegistry) {}

TFileFormatList::~TFileFormatList() {
    Clear();
}

// Matches without regard to case, so "TIF" finds "tif". A leading dot is not stripped. Both an
// unknown and an empty extension give -1.
int TFileFormatList::FindExtension(const std::string& Extension) const {
    if (Extension.empty()) return -1;
    const std::string wanted = Lower(Extension);
    for (std::size_t i = 0; i < extensions_.size(); ++i)
        if (Lower(extensions_[i]->Extension) == wanted) return static_cast<int>(i);
    return -1;
}

int TFileFormatList::FindGraphicClass(TGraphicClass GraphicClass) const {
    for (std::size_t i = 0; i < classes_.size(); ++i)
        if (classes_[i]->GraphicClass == GraphicClass) return static_cast<int>(i);
    return -1;
}

// The returned pointer stays good while classes_ grows, because the vector moves its unique_ptrs
// and not the entries. The extension entries rely on this for ClassReference.
TFileFormatList::TClassEntry* TFileFormatList::ClassEntryFor(TGraphicClass cls, bool create) {
    const int index = FindGraphicClass(cls);
    if (index >= 0) return classes_[static_cast<std::size_t>(index)].get();
    if (!create) return nullptr;
    classes_.push_back(std::make_unique<TClassEntry>());
    classes_.back()->GraphicClass = cls;
    return classes_.back().get();
}

void TFileFormatList::DropClassEntry(TClassEntry* entry) {
    // Must come before the erase, which destroys the entry whose GraphicClass is read here.
    if (forward_) TPicture::UnregisterGraphicClass(entry->GraphicClass);
    classes_.erase(
        std::remove_if(classes_.begin(), classes_.end(),
                       [entry](const std::unique_ptr<TClassEntry>& e) { return e.get() == entry; }),
        classes_.end());
}

// An extension without its own text falls back to that of its class: "bmp" is listed as "Windows
// bitmaps". An index of -1 gives an empty string.
std::string TFileFormatList::DescriptionOf(int extensionIndex) const {
    if (extensionIndex < 0 || extensionIndex >= static_cast<int>(extensions_.size())) return "";
    const TExtensionEntry& e = *extensions_[static_cast<std::size_t>(extensionIndex)];
    if (!e.Description.empty()) return e.Description;
    return e.ClassReference ? e.ClassReference->Description : std::string();
}

void TFileFormatList::RegisterFileFormat(const std::string& Extension, const std::string& ClassDescription,
                                         const std::string& ExtensionDescription, bool Replace,
                                         TGraphicClass GraphicClass) {
    if (Extension.empty()) return;
    const int index = FindExtension(Extension);
    TExtensionEntry* entry;
    // Count is the number of extensions that refer to the class entry, so each link must be
    // matched by one decrement. An empty ClassDescription leaves the earlier text alone, which
    // lets "dib" join the bitmap class without renaming it.
    auto link = [&](TExtensionEntry* e) {
        TClassEntry* c = ClassEntryFor(GraphicClass, true);
        if (!ClassDescription.empty()) c->Description = ClassDescription;
        c->Count++;
        e->ClassReference = c;
    };
    if (index < 0) {
        extensions_.push_back(std::make_unique<TExtensionEntry>());
        entry = extensions_.back().get();
        entry->Extension = Extension;
        entry->Description = ExtensionDescription;
        link(entry);
    } else {
        // Thrown before anything is changed, so a refused duplicate leaves the list as it was.
        if (!Replace) RaiseInvalidGraphic(extended_text::kRegisteredTwice, {Extension});
        entry = extensions_[static_cast<std::size_t>(index)].get();
        TClassEntry* old = entry->ClassReference;
        if (old == nullptr || old->GraphicClass != GraphicClass) {
            link(entry);
            // The extension already points to its new class here, so dropping the old entry when
            // its last extension is gone leaves no reference to it.
            if (old && --old->Count <= 0) DropClassEntry(old);
        }
    }
    if (forward_)
        TPicture::RegisterFileFormat(Extension, DescriptionOf(FindExtension(Extension)), GraphicClass);
}

// With an extension, only that entry goes and GraphicClass is ignored; with an empty one, the
// class goes together with all its extensions. Unknown names and classes do nothing.
void TFileFormatList::UnregisterFileFormat(const std::string& Extension, TGraphicClass GraphicClass) {
    if (!Extension.empty()) {
        const int index = FindExtension(Extension);
        if (index < 0) return;
        TExtensionEntry* entry = extensions_[static_cast<std::size_t>(index)].get();
        if (TClassEntry* c = entry->ClassReference) {
            // Uses c before the next line, which may destroy it.
            if (forward_) TPicture::UnregisterFileFormat(entry->Extension, c->GraphicClass);
            if (--c->Count <= 0) DropClassEntry(c);
        }
        extensions_.erase(extensions_.begin() + index);
        return;
    }
    TClassEntry* c = ClassEntryFor(GraphicClass, false);
    if (c == nullptr) return;
    // Runs backwards so that an erase shifts only entries already visited, and stops once the
    // class has no extensions left.
    for (std::size_t i = extensions_.size(); i-- > 0 && c->Count > 0;) {
        if (extensions_[i]->ClassReference == c) {
            c->Count--;
            extensions_.erase(extensions_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    DropClassEntry(c);
}

void TFileFormatList::Clear() {
    if (forward_)
        for (const auto& c : classes_) TPicture::UnregisterGraphicClass(c->GraphicClass);
    // Extensions go first, since they hold plain pointers to the class entries that classes_ owns.
    extensions_.clear();
    classes_.clear();
}

TFileFormatList& FileFormatList() {
    static TFileFormatList list(false);
    // The lambda fills the list once, on the first call; later calls return the same list. Since
    // forwarding is off, these registrations do not reach TPicture.
    static const bool filled = [] {
        const TGraphicClass bitmap = GraphicClassOf<TBitmap>();
        const TGraphicClass tiff = GraphicClassOf<TTIFFGraphic>();
        list.RegisterFileFormat("bmp", "Windows bitmaps", "", false, bitmap);
        list.RegisterFileFormat("ico", "Windows icons", "", false, GraphicClassOf<TIcon>());
        list.RegisterFileFormat("rle", "Windows bitmaps", "Run length encoded Windows bitmaps", false,
                                bitmap);
        list.RegisterFileFormat("dib", "", "Device independant Windows bitmaps", false, bitmap);
        list.RegisterFileFormat("tiff", "Tagged image file format images", "Macintosh TIFF images", false,
                                tiff);
        list.RegisterFileFormat("tif", "", "PC TIF images", false, tiff);
        list.RegisterFileFormat("fax", "", "GFI fax images", false, tiff);
        const TGraphicClass eps = GraphicClassOf<TEPSGraphic>(), sgi = GraphicClassOf<TSGIGraphic>();
        const TGraphicClass psd = GraphicClassOf<TPSDGraphic>(), ppm = GraphicClassOf<TPPMGraphic>();
        list.RegisterFileFormat("eps", "Encapsulated Postscript images", "", false, eps);
        list.RegisterFileFormat("sgi", "SGI images", "SGI true color images", false, sgi);
        list.RegisterFileFormat("rgba", "", "SGI true color images with alpha", false, sgi);
        list.RegisterFileFormat("rgb", "", "SGI true color images", false, sgi);
        list.RegisterFileFormat("bw", "", "SGI black/white images", false, sgi);
        list.RegisterFileFormat("psd", "Photoshop images", "", false, psd);
        list.RegisterFileFormat("pdd", "", "", false, psd);
        list.RegisterFileFormat("ppm", "Portable map images", "Portable pixel map images", false, ppm);
        list.RegisterFileFormat("pgm", "", "Portable gray map images", false, ppm);
        list.RegisterFileFormat("pbm", "", "Portable bitmap images", false, ppm);
        list.RegisterFileFormat("pcd", "Kodak Photo-CD images", "", false, GraphicClassOf<TPCDGraphic>());
        list.RegisterFileFormat("cut", "Dr. Halo images", "", false, GraphicClassOf<TCUTGraphic>());
        list.RegisterFileFormat("psp", "Paintshop Pro images", "", false, GraphicClassOf<TPSPGraphic>());
        return true;
    }();
    (void)filled;
    return list;
}

// The classes of the list above without TBitmap and TIcon, each once however many extensions it
// has.
std::vector<TGraphicClass> ExtendedPictureClasses() {
    return {GraphicClassOf<TTIFFGraphic>(), GraphicClassOf<TEPSGraphic>(), GraphicClassOf<TSGIGraphic>(),
            GraphicClassOf<TPSDGraphic>(),  GraphicClassOf<TPPMGraphic>(), GraphicClassOf<TPCDGraphic>(),
            GraphicClassOf<TCUTGraphic>(),  GraphicClassOf<TPSPGraphic>()};
}

}  // namespace formats
