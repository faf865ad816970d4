// png_object.cpp — the chunk list and the PNG picture class: reading, writing, copying.
#include "formats/png/png_object.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <typeinfo>

namespace formats {

namespace {

// Keeps a PNG picture as an ordered list of chunk objects and moves it between streams, files,
// bitmaps and other pictures. Loading checks the signature, creates one object for each chunk it
// keeps and lets that object read its own data; saving writes the signature and then the chunks in
// list order. The header must be item 0, since size, row layout, transparency and palette are
// looked up through it. The gamma tables, the incomplete mark and the source file name belong to
// the loaded picture and are reset or copied along with the chunks.
constexpr std::uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Reads up to `count` bytes; fewer only at the end of the stream.
std::size_t ReadUpTo(TStream& stream, std::uint8_t* p, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const std::int32_t got = stream.Read(p + done, std::int32_t(count - done));
        if (got <= 0) break;
        done += std::size_t(got);
    }
    return done;
}

bool SameFile(const std::string& a, const std::string& b) {
    // A picture read from something other than a file has no source name, and an empty name
    // matches nothing. equivalent sees through links and different spellings; the path comparison
    // below covers files it cannot confirm.
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    const auto cb = std::filesystem::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

}  // namespace

// ---- TPNGList --------------------------------------------------------------------------

TChunk* TPNGList::Append(std::unique_ptr<TChunk> chunk) {
    items_.push_back(std::move(chunk));
    return items_.back().get();
}

// Inserts before an existing item, so an index equal to Count() is refused as well. On refusal the
// result is null and the chunk is destroyed with the parameter.
TChunk* TPNGList::InsertAt(std::unique_ptr<TChunk> chunk, int index) {
    if (index < 0 || index >= Count()) return nullptr;
    TChunk* raw = chunk.get();
    items_.insert(items_.begin() + index, std::move(chunk));
    return raw;
}

// Hands ownership back to the caller; ignoring the result destroys the chunk. The search starts at
// the end, where LoadFromStream has just appended the chunk it drops.
std::unique_ptr<TChunk> TPNGList::RemoveItem(TChunk* chunk) {
    for (int i = Count() - 1; i >= 0; --i) {
        if (items_[std::size_t(i)].get() == chunk) {
            std::unique_ptr<TChunk> taken = std::move(items_[std::size_t(i)]);
            items_.erase(items_.begin() + i);
            return taken;
        }
    }
    return nullptr;
}

void TPNGList::Trim(int count) {
    if (count >= 0 && count < Count()) items_.resize(std::size_t(count));
}

// Places a new chunk where the PNG order rules want it. The checks come before the insertion, so a
// refused chunk leaves the list unchanged.
TChunk* TPNGList::InsertNew(std::unique_ptr<TChunk> chunk) {
    TChunk* c = chunk.get();
    if (dynamic_cast<TChunkIHDR*>(c) || dynamic_cast<TChunkIDAT*>(c) || dynamic_cast<TChunkPLTE*>(c) ||
        dynamic_cast<TChunkIEND*>(c))
        throw EPngError(pnglang::kPNGCannotAddChunk);
    if ((dynamic_cast<TChunkgAMA*>(c) && FirstOfClass<TChunkgAMA>()) ||
        (dynamic_cast<TChunktRNS*>(c) && FirstOfClass<TChunktRNS>()))
        throw EPngError(pnglang::kPNGCannotAddChunk);
    TChunkIEND* end = FirstOfClass<TChunkIEND>();
    if (!end || !FirstOfClass<TChunkIHDR>()) throw EPngError(pnglang::kPNGCannotAddInvalidImage);

    auto indexOf = [this](const TChunk* x) {
        for (int i = 0; i < Count(); ++i)
            if (items_[std::size_t(i)].get() == x) return i;
        return -1;
    };
    // In the list IHDR, PLTE, IDAT, IEND a gAMA chunk goes to index 1 and a tRNS chunk to 2, right
    // after the palette. Without PLTE, tRNS lands just before the first IDAT; other chunks go in
    // front of IEND.
    int at;
    if (dynamic_cast<TChunkgAMA*>(c)) {
        at = indexOf(FirstOfClass<TChunkIHDR>()) + 1;
    } else if (dynamic_cast<TChunktRNS*>(c)) {
        if (const TChunkPLTE* plte = FirstOfClass<TChunkPLTE>())
            at = indexOf(plte) + 1;
        else if (const TChunkIDAT* idat = FirstOfClass<TChunkIDAT>())
            at = indexOf(idat);
        else
            at = indexOf(FirstOfClass<TChunkIHDR>()) + 1;
    } else {
        at = indexOf(end);
    }
    items_.insert(items_.begin() + at, std::move(chunk));
    return c;
}

// ---- TPNGObject ------------------------------------------------------------------------

TOLVARO_DEFINE_GRAPHIC_CLASS(TPNGObject, TGraphic)

TPNGObject::TPNGObject() : chunks_(*this) {
    // Identity from the start, so a picture built by hand reads and writes its samples as they are.
    for (int i = 0; i < 256; ++i) ReadGamma[std::size_t(i)] = WriteGamma[std::size_t(i)] = std::uint8_t(i);
}

TPNGObject::~TPNGObject() {
    ClearChunks();
}

// Returns the picture to its empty state. The cached palette has to go too, because it was built
// from the colour table of the old header.
void TPNGObject::ClearChunks() {
    for (int i = 0; i < 256; ++i) ReadGamma[std::size_t(i)] = WriteGamma[std::size_t(i)] = std::uint8_t(i);
    chunks_.Clear();
    palette_.reset();
}

bool TPNGObject::HasHeader() const {
    return chunks_.Count() > 0 && dynamic_cast<TChunkIHDR*>(chunks_.ItemAt(0)) != nullptr;
}

// The cast needs no further test because HasHeader has just checked the type of item 0.
TChunkIHDR& TPNGObject::Header() const {
    if (!HasHeader()) throw EPNGHeaderNotPresent(pnglang::kPNGHeaderNotPresent);
    return *static_cast<TChunkIHDR*>(chunks_.ItemAt(0));
}

RowLayoutInfo TPNGObject::RowLayout() const {
    if (!HasHeader()) return {};
    const TChunkIHDR& h = Header();
    return ComputeRowLayout(h.ColorType(), h.BitDepth(), h.Width());
}

int TPNGObject::Width() const {
    return HasHeader() ? int(Header().Width()) : 0;
}
int TPNGObject::Height() const {
    return HasHeader() ? int(Header().Height()) : 0;
}
void TPNGObject::SetWidth(int) {
    throw EPngError(pnglang::kPNGCannotResize);
}
void TPNGObject::SetHeight(int) {
    throw EPngError(pnglang::kPNGCannotResize);
}

TChunktEXt* TPNGObject::AddTextChunk(const std::string& keyword, const std::string& text) {
    TChunktEXt* chunk = chunks_.NewChunk<TChunktEXt>();
    chunk->SetKeyword(keyword);
    chunk->SetText(text);
    return chunk;
}

void TPNGObject::LoadFromStream(TStream& stream) {
    // The old picture is dropped before the signature is checked, so a failed load does not bring
    // it back.
    ClearChunks();
    incomplete_ = false;
    const auto* file = dynamic_cast<const TFileStream*>(&stream);
    sourceFileName_ = file ? file->FileName() : std::string();

    std::uint8_t signature[8];
    if (ReadUpTo(stream, signature, 8) != 8 || std::memcmp(signature, kSignature, 8) != 0)
        throw EPNGInvalidFileHeader(pnglang::kPNGInvalidFileHeader);

    bool idatRead = false;
    // Once image data has been read, running out of file keeps what was read: the picture
    // shows it and says it is incomplete. Before that it is an error.
    auto endOfData = [&]() {
        if (!idatRead) throw EPngUnexpectedEnd(pnglang::kPNGUnexpectedEnd);
        incomplete_ = true;
    };

    for (;;) {
        std::uint8_t head[8];
        if (ReadUpTo(stream, head, 8) != 8) {
            endOfData();
            break;
        }
        const std::uint32_t length = ReadBigEndian32(head);
        ChunkName type;
        std::memcpy(type.data(), head + 4, 4);
        const std::string_view name(type.data(), 4);
        if (chunks_.Count() == 0 && name != "IHDR") throw EPNGIHDRNotFirst(pnglang::kPNGIHDRNotFirst);
        // A second header would prepare a second image for nothing (and a file of many of them
        // could ask for gigabytes): the file is damaged.
        if (chunks_.Count() > 0 && name == "IHDR") throw EPngInvalidIHDR(pnglang::kPNGInvalidIHDR);

        // TChunkIDAT has already consumed the whole run of IDAT chunks, so a later one is surplus
        // and is passed over. The 4 extra bytes are the CRC: length 32 skips 36. The sum is 64-bit
        // so a huge length cannot wrap.
        if (name == "cHRM" || (name == "IDAT" && idatRead)) {
            const std::int64_t skip = std::int64_t(length) + 4;
            if (stream.Position() + skip > stream.Size()) {
                endOfData();
                break;
            }
            stream.Seek(skip, soCurrent);
            continue;
        }

        std::unique_ptr<TChunk> made = MakeChunkForType(*this, type);
        // A plain TChunk means that no special class exists for the type. Bit 0x20 of the first
        // letter is clear for capitals, which mark chunks a decoder must understand; unknown types
        // with a small first letter are kept.
        if (typeid(*made) == typeid(TChunk) && (type[0] & 0x20) == 0)
            throw EPNGUnknownCriticalChunk(pnglang::kPNGUnknownCriticalChunk);
        TChunk* chunk = chunks_.Append(std::move(made));
        bool ok;
        try {
            ok = chunk->ReadFromStream(stream, type, length);
        } catch (const EPngUnexpectedEnd&) {
            if (!idatRead) throw;
            chunks_.RemoveItem(chunk);  // a chunk cut short is not kept
            incomplete_ = true;
            break;
        }
        // Set before ok is tested, so an image cut short still counts as read and passes the check
        // after the loop.
        if (name == "IDAT") idatRead = true;
        if (!ok || name == "IEND") break;
    }
    if (!idatRead) throw EPNGNoImageData(pnglang::kPNGNoImageData);
    // A picture read from a cut file still gets its end, so it can be saved elsewhere.
    if (!dynamic_cast<TChunkIEND*>(chunks_.ItemAt(chunks_.Count() - 1)))
        chunks_.Append(std::make_unique<TChunkIEND>(*this));
    Changed();
}

void TPNGObject::SaveToStream(TStream& stream) {
    stream.WriteBuffer(kSignature, 8);
    for (int i = 0; i < chunks_.Count(); ++i) chunks_.ItemAt(i)->WriteToStream(stream);
}

void TPNGObject::LoadFromFile(const std::string& fileName) {
    TGraphic::LoadFromFile(fileName);
    // Set after the load because LoadFromStream assigns this field as well.
    sourceFileName_ = fileName;
}

void TPNGObject::SaveToFile(const std::string& fileName) {
    // Saving over the cut source file would replace it with a picture that lacks data; another
    // file name is allowed.
    if (incomplete_ && SameFile(fileName, sourceFileName_))
        throw EPNGIncompleteImage(pnglang::kPNGIncompleteImage);
    TGraphic::SaveToFile(fileName);
}

// The source must be another object, since ClearChunks would empty it before the copy; Assign
// checks for this. The gamma tables are copied after ClearChunks, which resets them to identity.
// Chunks are appended in source order, so the header is in place before the later ones copy their
// data.
void TPNGObject::CopyPNG(const TPNGObject& source) {
    InterlaceMode = source.InterlaceMode;
    SetIdatLimit(source.idatLimit_);
    DeflateLevel = source.DeflateLevel;
    FilterSet = source.FilterSet;
    ClearChunks();
    // The samples were decoded through the source's gamma table; the copy writes them back
    // through the matching inverse, so a copied picture saves as the source would.
    ReadGamma = source.ReadGamma;
    WriteGamma = source.WriteGamma;
    incomplete_ = source.incomplete_;
    sourceFileName_ = source.sourceFileName_;
    for (int i = 0; i < source.chunks_.Count(); ++i) {
        const TChunk* from = source.chunks_.ItemAt(i);
        TChunk* to = chunks_.Append(from->NewOfSameClass(*this));
        to->CopyFrom(*from);
    }
}

void TPNGObject::Assign(const TGraphic* source) {
    if (const auto* png = dynamic_cast<const TPNGObject*>(source)) {
        if (png != this) CopyPNG(*png);
        Changed();
        return;
    }
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        ImportBitmap(*bitmap, bitmap->Transparent(), ColorToRGB(bitmap->TransparentColor()));
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

void TPNGObject::AssignTo(TGraphic& dest) const {
    if (auto* png = dynamic_cast<TPNGObject*>(&dest)) {
        png->CopyPNG(*this);
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(&dest); bitmap && HasHeader()) {
        ExportBitmap(*bitmap);
        return;
    }
    TGraphic::AssignTo(dest);
}

// Answers 0 for opaque, 1 when pixels are either fully transparent or opaque, and 2 for graded
// alpha. A palette image falls under 1 or 2 depending on its tRNS chunk. Without a header this
// throws, so Transparent tests for one first.
int TPNGObject::TransparencyMode() const {
    const TChunkIHDR& h = Header();
    const TChunktRNS* trns = chunks_.FirstOfClass<TChunktRNS>();
    switch (h.ColorType()) {
        case COLOR_GRAYSCALE:
        case COLOR_RGB:
            return trns ? 1 : 0;
        case COLOR_PALETTE:
            return trns ? (trns->BitTransparency() ? 1 : 2) : 0;
        case COLOR_GRAYSCALEALPHA:
        case COLOR_RGBALPHA:
            return 2;
        default:
            return 0;
    }
}

bool TPNGObject::Transparent() const {
    return HasHeader() && TransparencyMode() != 0;
}

// Black is also the answer when there is no tRNS chunk, so ask Transparent whether the colour
// means anything.
TColor TPNGObject::TransparentColor() const {
    const TChunktRNS* trns = chunks_.FirstOfClass<TChunktRNS>();
    return trns ? trns->TransparentColor() : clBlack;
}

TPalette TPNGObject::Palette() const {
    if (!HasHeader()) return {};
    const TChunkIHDR& h = Header();
    if (h.ColorType() != COLOR_GRAYSCALE && h.ColorType() != COLOR_PALETTE) return {};
    // Built on first use and kept in palette_ until it is reset, as ClearChunks does. Colour types
    // other than gray and palette have already returned an empty palette.
    if (!palette_) {
        TPalette p(256);
        for (std::size_t i = 0; i < 256; ++i) {
            const RGBQuad& e = h.ColorTable()[i];
            p[i] = RGB(e.red, e.green, e.blue);
        }
        palette_ = std::move(p);
    }
    return *palette_;
}

std::vector<TGraphicClass> PngPictureClasses() {
    return {GraphicClassOf<TPNGObject>()};
}

void RegisterPngFormat() {
    TPicture::RegisterFileFormat("PNG", "Portable Network Graphics", GraphicClassOf<TPNGObject>());
}

void UnregisterPngFormat() {
    TPicture::UnregisterGraphicClass(GraphicClassOf<TPNGObject>());
}

}  // namespace formats
