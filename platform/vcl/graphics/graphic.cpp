// graphic.cpp — TGraphic's shared behaviour, class values, the picture-format registry
// and TPicture.
#include "platform/vcl/graphics/graphic.h"

#include "platform/vcl/base/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/icon.h"
#include "platform/vcl/graphics/metafile.h"

// ---------------------------------------------------------------------------
// Class values

bool TGraphicClassInfo::InheritsFrom(const TGraphicClassInfo* other) const {
    // The walk starts at this class itself and ends after TGraphic, whose parent is null. A null
    // `other` matches nothing and gives false.
    for (const TGraphicClassInfo* c = this; c != nullptr; c = c->parent)
        if (c == other) return true;
    return false;
}

std::unique_ptr<TGraphic> TGraphicClassInfo::Create() const {
    if (create == nullptr)
        throw EInvalidGraphicOperation(std::string("Cannot create an instance of ") + name);
    return create();
}

TGraphicClass TGraphic::StaticClass() {
    // The null parent ends the walk in InheritsFrom; the null factory makes Create raise, as
    // TGraphic has pure virtual methods.
    static const TGraphicClassInfo info{"TGraphic", nullptr, nullptr};
    return &info;
}

// ---------------------------------------------------------------------------
// TGraphic

namespace {

std::string ClassNameOf(const TGraphic* g) {
    return g ? g->ClassName() : std::string("nil");
}

std::string LowerAscii(std::string s) {
    // tolower is undefined for negative values other than EOF, so bytes above 127 go through
    // unsigned char first.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::string CleanExtension(const std::string& ext) {
    std::string e = ext;
    // Only one leading dot goes: ".BMP" becomes "bmp", "..bmp" becomes ".bmp". Add, Remove and
    // FindExt share this form, so their comparisons can be plain equality.
    if (!e.empty() && e.front() == '.') e.erase(0, 1);
    return LowerAscii(e);
}

// The extension of a file name without its dot ("" when the name has none).
std::string FileExtension(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    const auto dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/file" has no extension, while
    // "x.tar.gz" gives "gz".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return fileName.substr(dot + 1);
}

}  // namespace

void TGraphic::Assign(const TGraphic* source) {
    if (source == nullptr) throw EConvertError("Cannot assign a nil to a " + ClassName());
    // Second half of a two-way dispatch: a class overrides Assign for the sources it can read, or
    // AssignTo for the targets it can fill. An AssignTo that called the default Assign of its
    // target would come straight back here without end.
    source->AssignTo(*this);
}

void TGraphic::AssignTo(TGraphic& dest) const {
    throw EConvertError("Cannot assign a " + ClassName() + " to a " + ClassNameOf(&dest));
}

// The box is ignored here; the absolute values cover graphics that report a negative width or
// height.
TPoint TGraphic::DrawnSize(int, int) const {
    return TPoint(std::abs(Width()), std::abs(Height()));
}

void TGraphic::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) {
    // Written next to the target and renamed over it, so a failed save leaves the old file. A
    // replaced file keeps its permissions, a new one gets the usual rw-r--r--.
    try {
        ReplaceFileAtomically(fileName,
                              [this](int fd) {
                                  THandleStream stream(fd);
                                  SaveToStream(stream);
                              },
                              {.newFileMode = 0644, .followLink = false});
    } catch (const EReplaceError& e) {
        // Only a failure at the rename step is reported as EFCreateError; an EReplaceError from
        // another step passes on unchanged.
        if (e.Step == ReplaceStep::Rename) throw EFCreateError("Cannot create file \"" + fileName + "\"");
        throw;
    }
}

void TGraphic::LoadFromClipboardFormat(TClipboardFormat, const TBitmap&, const TPalette&) {
    throw EInvalidGraphicOperation("Cannot load a " + ClassName() + " from the Clipboard");
}

void TGraphic::SaveToClipboardFormat(TClipboardFormat&, TBitmap&, TPalette&) {
    throw EInvalidGraphicOperation("Cannot save a " + ClassName() + " to the Clipboard");
}

void TGraphic::SetTransparent(bool value) {
    // Setting the same value must not mark the graphic modified or wake its listeners.
    if (value == transparent_) return;
    transparent_ = value;
    Changed();
}

bool TGraphic::Equals(const TGraphic* other) const {
    if (other == this) return true;
    if (other == nullptr || other->ClassType() != ClassType()) return false;
    if (Empty() != other->Empty()) return false;
    // Two empty graphics of one class are equal, whatever else they hold; this also avoids saving
    // a graphic that has no content.
    if (Empty()) return true;
    // Same class, both with content: compare what they would save.
    TMemoryStream a, b;
    // SaveToStream is not const, hence the casts. Both graphics are written out in full, so
    // equality means equal saved bytes, and a property the format does not store makes no
    // difference.
    const_cast<TGraphic*>(this)->SaveToStream(a);
    const_cast<TGraphic*>(other)->SaveToStream(b);
    return a.Bytes() == b.Bytes();
}

// Setting true goes through Changed and so fires OnChange even when the flag was already set;
// setting false only clears the flag, silently.
void TGraphic::SetModified(bool value) {
    if (value)
        Changed();
    else
        modified_ = false;
}

void TGraphic::Changed() {
    // Set before the callback, so a handler that asks Modified() already sees true.
    modified_ = true;
    if (OnChange) OnChange(this);
}

void TGraphic::Progress(TProgressStage stage, std::uint8_t percentDone, bool redrawNow, const TRect& r,
                        const std::string& msg) {
    if (OnProgress) OnProgress(this, stage, percentDone, redrawNow, r, msg);
}

// ---------------------------------------------------------------------------
// Registry

TFileFormatsList::TFileFormatsList() {
    // The platform's own formats are there from the start, in the order wmf, emf, ico, bmp.
    Add("wmf", "Metafiles", GraphicClassOf<TMetafile>());
    // Coming after wmf, this entry is found first in the backward searches, so DefaultExtension
    // gives "emf" for TMetafile while no later entry overrides it.
    Add("emf", "Enhanced Metafiles", GraphicClassOf<TMetafile>());
    Add("ico", "Icons", GraphicClassOf<TIcon>());
    // As the last built-in entry, bmp leads the lists: with these four alone, the mask for
    // TGraphic is "*.bmp;*.ico;*.emf;*.wmf".
    Add("bmp", "Bitmaps", GraphicClassOf<TBitmap>());
}

TFileFormatsList& TFileFormatsList::Instance() {
    // Built on the first call, so code that registers a format during static initialisation finds
    // the list ready.
    static TFileFormatsList list;
    return list;
}

void TFileFormatsList::Add(const std::string& extension, const std::string& description, TGraphicClass cls) {
    // The searches dereference graphicClass without a check, so a null class must never get into
    // the list.
    if (cls == nullptr) return;
    // Duplicates are kept. A later entry for the same extension hides the earlier one in FindExt,
    // and removing the later class brings the earlier one back.
    entries_.push_back({CleanExtension(extension), description, cls});
}

void TFileFormatsList::Remove(TGraphicClass cls) {
    std::erase_if(entries_, [cls](const TFileFormat& f) { return f.graphicClass == cls; });
}

void TFileFormatsList::Remove(const std::string& extension, TGraphicClass cls) {
    const std::string ext = CleanExtension(extension);
    std::erase_if(entries_,
                  [&](const TFileFormat& f) { return f.graphicClass == cls && f.extension == ext; });
}

TGraphicClass TFileFormatsList::FindExt(const std::string& extension) const {
    const std::string ext = CleanExtension(extension);
    // Backwards, so that the latest registration wins over the built-in formats.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->extension == ext) return it->graphicClass;
    return nullptr;
}

TGraphicClass TFileFormatsList::FindClassName(const std::string& name) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (name == it->graphicClass->name) return it->graphicClass;
    return nullptr;
}

std::string TFileFormatsList::FileMask(TGraphicClass cls) const {
    std::string mask;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        // Entries without an extension can still be found by FindExt("") or by class name, but
        // would put a bare "*." in the mask. Filter skips them by the same test, which keeps both
        // in step.
        if (it->extension.empty() || !it->graphicClass->InheritsFrom(cls)) continue;
        if (!mask.empty()) mask += ';';
        mask += "*." + it->extension;
    }
    return mask;
}

std::string TFileFormatsList::Filter(TGraphicClass cls) const {
    const std::string all = FileMask(cls);
    // Without this, a class with no formats would get the meaningless filter "All ()|".
    if (all.empty()) return std::string();
    std::string filter = "All (" + all + ")|" + all;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->extension.empty() || !it->graphicClass->InheritsFrom(cls)) continue;
        const std::string m = "*." + it->extension;
        // For TBitmap with only the built-in entries the result is "All (*.bmp)|*.bmp|Bitmaps
        // (*.bmp)|*.bmp": label and pattern alternate, separated by bars.
        filter += "|" + it->description + " (" + m + ")|" + m;
    }
    return filter;
}

std::string TFileFormatsList::DefaultExtension(TGraphicClass cls) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (!it->extension.empty() && it->graphicClass->InheritsFrom(cls)) return it->extension;
    return std::string();
}

std::string GraphicFileMask(TGraphicClass cls) {
    return TFileFormatsList::Instance().FileMask(cls);
}
std::string GraphicFilter(TGraphicClass cls) {
    return TFileFormatsList::Instance().Filter(cls);
}
std::string GraphicExtension(TGraphicClass cls) {
    return TFileFormatsList::Instance().DefaultExtension(cls);
}

// ---------------------------------------------------------------------------
// TPicture

std::function<void(TPicture&, const std::string&)> TPicture::FileLoader;

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::RouteEvents() {
    if (!graphic_) return;
    // Replaces any handler the graphic already had. The lambda holds a bare pointer to this
    // picture, which is why ReleaseGraphic must clear it before the graphic leaves.
    graphic_->OnChange = [this](TGraphic*) { Changed(); };
    graphic_->OnProgress = ProgressForwarder();
}

void TPicture::SetGraphic(const TGraphic* value) {
    // Assigning the held graphic to itself does nothing, without notice. Null is let through even
    // when the picture is already empty, so that call still fires OnChange.
    if (value == graphic_.get() && value != nullptr) return;
    std::unique_ptr<TGraphic> copy;
    if (value != nullptr) {
        copy = value->NewInstance();
        // The copy is completed before anything is installed; if Assign raises, the picture keeps
        // its old graphic.
        copy->Assign(value);
    }
    InstallGraphic(std::move(copy), true);
}

void TPicture::TakeGraphic(std::unique_ptr<TGraphic> value) {
    InstallGraphic(std::move(value), true);
}

void TPicture::InstallGraphic(std::unique_ptr<TGraphic> value, bool notify) {
    // The previous graphic is destroyed here, so pointers and references obtained earlier from
    // Graphic(), Bitmap() or Icon() are no longer valid.
    graphic_ = std::move(value);
    RouteEvents();
    if (notify) Changed();
}

std::unique_ptr<TGraphic> TPicture::ReleaseGraphic() {
    if (graphic_) {
        // Both handlers point at this picture, and the released graphic may outlive it.
        graphic_->OnChange = nullptr;
        graphic_->OnProgress = nullptr;
    }
    return std::move(graphic_);
}

// Asking for the bitmap can change the picture: unless a TBitmap is already held, the graphic is
// replaced and OnChange fires. Later calls return the same bitmap at once.
TBitmap& TPicture::Bitmap() {
    if (auto* b = dynamic_cast<TBitmap*>(graphic_.get())) return *b;
    auto bitmap = std::make_unique<TBitmap>();
    if (graphic_ && !graphic_->Empty()) {
        // At the size the graphic is drawn whole at: a drawing is fitted into a bounded box,
        // not drawn at the size its frame claims.
        const TPoint size = graphic_->DrawnSize(kMetafileBitmapBound, kMetafileBitmapBound);
        bitmap->SetSize(size.X, size.Y);
        // Drawing leaves transparent parts untouched, so the pixels must be white beforehand.
        // BytesPerLine times Height covers whole rows, and the cast makes the product a size_t
        // rather than an int.
        std::fill(bitmap->Bits(),
                  bitmap->Bits() + static_cast<std::size_t>(bitmap->BytesPerLine()) * bitmap->Height(),
                  std::uint8_t{0xFF});
        // Must come before InstallGraphic, which frees the graphic being drawn.
        bitmap->Canvas().StretchDraw(TRect(0, 0, size.X, size.Y), graphic_.get());
    }
    InstallGraphic(std::move(bitmap), true);
    // The local pointer was moved from, so the reference has to come from graphic_.
    return static_cast<TBitmap&>(*graphic_);
}

TIcon& TPicture::Icon() {
    if (auto* i = dynamic_cast<TIcon*>(graphic_.get())) return *i;
    // Unlike Bitmap(), nothing is drawn across: a picture holding a bitmap loses it by this call.
    InstallGraphic(std::make_unique<TIcon>(), true);
    return static_cast<TIcon&>(*graphic_);
}

int TPicture::Width() const {
    return graphic_ ? graphic_->Width() : 0;
}

int TPicture::Height() const {
    return graphic_ ? graphic_->Height() : 0;
}

void TPicture::LoadFromFile(const std::string& fileName) {
    if (FileLoader) {
        // The loader may fall back on LoadByExtension, but calling LoadFromFile on the picture
        // would lead back to itself.
        FileLoader(*this, fileName);
        return;
    }
    LoadByExtension(fileName);
}

void TPicture::LoadByExtension(const std::string& fileName) {
    const std::string ext = FileExtension(fileName);
    TGraphicClass cls = TFileFormatsList::Instance().FindExt(ext);
    // A name without an extension looks up "", which succeeds only if a format was registered with
    // an empty extension; otherwise the message ends in "(.)".
    if (cls == nullptr) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    std::unique_ptr<TGraphic> g = cls->Create();
    // Progress is connected before loading so that reports reach the picture meanwhile. OnChange
    // is left unconnected until InstallGraphic, so changes made during loading do not fire the
    // picture's event.
    g->OnProgress = ProgressForwarder();
    g->LoadFromFile(fileName);
    InstallGraphic(std::move(g), true);
}

void TPicture::SaveToFile(const std::string& fileName) {
    if (graphic_) graphic_->SaveToFile(fileName);
}

void TPicture::Assign(const TPicture* source) {
    if (source == this) return;
    // Null goes on to SetGraphic, which empties the picture. Only the graphic is copied; the
    // handlers of both pictures stay as they are.
    SetGraphic(source ? source->Graphic() : static_cast<const TGraphic*>(nullptr));
}

void TPicture::Assign(const TGraphic* source) {
    SetGraphic(source);
}

void TPicture::Changed() {
    if (OnChange) OnChange(this);
}

void TPicture::Progress(TGraphic* sender, TProgressStage stage, std::uint8_t percentDone, bool redrawNow,
                        const TRect& r, const std::string& msg) {
    if (OnProgress) OnProgress(sender, stage, percentDone, redrawNow, r, msg);
}

TProgressEvent TPicture::ProgressForwarder() {
    // Captures this picture by pointer, so a graphic given this handler must drop it before the
    // picture is destroyed.
    return [this](TGraphic* sender, TProgressStage stage, std::uint8_t percent, bool redraw, const TRect& r,
                  const std::string& msg) { Progress(sender, stage, percent, redraw, r, msg); };
}

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  TGraphicClass cls) {
    TFileFormatsList::Instance().Add(extension, description, cls);
}

void TPicture::UnregisterFileFormat(const std::string& extension, TGraphicClass cls) {
    TFileFormatsList::Instance().Remove(extension, cls);
}

// Drops the class under every extension at once. Pictures already holding such a graphic keep it,
// since the registry is consulted only for lookups.
void TPicture::UnregisterGraphicClass(TGraphicClass cls) {
    TFileFormatsList::Instance().Remove(cls);
}
