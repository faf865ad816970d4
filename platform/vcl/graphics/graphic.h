// graphic.h — TGraphic, the base of every picture class; TGraphicClass, a value naming a
// picture class; TPicture, the holder of one graphic; and the picture-format registry
// (the ordered list of extensions, descriptions and classes that file loading uses).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/color.h"
#include "platform/vcl/graphics/geometry.h"

class TGraphic;
class TBitmap;
class TIcon;
class TCanvas;
class TPicture;

TOLVARO_EXCEPTION(EOutOfResources, EOutOfMemory);

// ---------------------------------------------------------------------------
// Class values

// A picture class as a value: its name, its parent class and a factory for a fresh,
// empty instance. TGraphicClass is a pointer to one static descriptor per class, so
// two values name the same class exactly when the pointers are equal.
struct TGraphicClassInfo {
    const char* name;
    const TGraphicClassInfo* parent;        // nullptr for TGraphic itself
    std::unique_ptr<TGraphic> (*create)();  // nullptr for an abstract class

    // True when this class is `other` or derives from it.
    bool InheritsFrom(const TGraphicClassInfo* other) const;
    std::string ClassName() const { return name; }
    std::unique_ptr<TGraphic> Create() const;  // raises EInvalidGraphicOperation for an abstract class
};
using TGraphicClass = const TGraphicClassInfo*;

// In a class derived from TGraphic (public section):
//     TOLVARO_GRAPHIC_CLASS(TPNGObject)
// and in its .cpp file:
//     TOLVARO_DEFINE_GRAPHIC_CLASS(TPNGObject, TGraphic)
// The class must be default-constructible (unless made with the _ABSTRACT form).
#define TOLVARO_GRAPHIC_CLASS(Name)            \
    static TGraphicClass StaticClass();        \
    TGraphicClass ClassType() const override { \
        return StaticClass();                  \
    }

#define TOLVARO_DEFINE_GRAPHIC_CLASS(Name, Parent)                                   \
    TGraphicClass Name::StaticClass() {                                              \
        static const TGraphicClassInfo info{                                         \
            #Name, Parent::StaticClass(),                                            \
            []() -> std::unique_ptr<TGraphic> { return std::make_unique<Name>(); }}; \
        return &info;                                                                \
    }

#define TOLVARO_DEFINE_ABSTRACT_GRAPHIC_CLASS(Name, Parent)                         \
    TGraphicClass Name::StaticClass() {                                             \
        static const TGraphicClassInfo info{#Name, Parent::StaticClass(), nullptr}; \
        return &info;                                                               \
    }

// The class of a C++ picture type: GraphicClassOf<TBitmap>().
template <class T>
TGraphicClass GraphicClassOf() {
    return T::StaticClass();
}

// ---------------------------------------------------------------------------
// Events

enum TProgressStage { psStarting, psRunning, psEnding };

// Sender is the graphic that reports (also when a TPicture passes the report on).
using TProgressEvent = std::function<void(TGraphic* Sender, TProgressStage Stage, std::uint8_t PercentDone,
                                          bool RedrawNow, const TRect& R, const std::string& Msg)>;
using TGraphicNotifyEvent = std::function<void(TGraphic* Sender)>;
using TPictureNotifyEvent = std::function<void(TPicture* Sender)>;

// Up to 256 RGB colours (TColor values, high byte 0), index 0 first.
using TPalette = std::vector<TColor>;

// Clipboard formats. On our desktop the clipboard carries images; a graphic exchanges
// them as a bitmap (the forms layer moves that bitmap to and from QClipboard).
using TClipboardFormat = std::uint16_t;
inline constexpr TClipboardFormat CF_BITMAP = 2;
inline constexpr TClipboardFormat CF_DIB = 8;
inline constexpr TClipboardFormat CF_PALETTE = 9;

// The largest box a metafile is drawn into as a bitmap when no other is asked for (48 MB at 24
// bits): its frame is only a claim of the file, not pixels it holds.
inline constexpr int kMetafileBitmapBound = 4096;

// ---------------------------------------------------------------------------
// TGraphic

class TGraphic {
public:
    TGraphic() = default;
    virtual ~TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;

    static TGraphicClass StaticClass();
    virtual TGraphicClass ClassType() const { return StaticClass(); }
    std::string ClassName() const { return ClassType()->name; }
    bool InheritsFrom(TGraphicClass cls) const { return ClassType()->InheritsFrom(cls); }
    // A fresh, empty object of the same class.
    std::unique_ptr<TGraphic> NewInstance() const { return ClassType()->Create(); }

    // Copies `source` into this object. The default hands over to source->AssignTo(*this),
    // whose default raises EConvertError "Cannot assign a <source class> to a <this class>".
    // A null source raises the same error with "nil" as the source class.
    virtual void Assign(const TGraphic* source);

    // LoadFromFile opens the file and calls LoadFromStream; SaveToFile writes through
    // SaveToStream into a temporary file in the same folder and renames it over the
    // target, so a failure leaves an existing file as it was.
    virtual void LoadFromFile(const std::string& fileName);
    virtual void SaveToFile(const std::string& fileName);
    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) = 0;
    // Clipboard exchange. The defaults raise EInvalidGraphicOperation "Cannot load a
    // <class> from the Clipboard" / "Cannot save a <class> to the Clipboard".
    virtual void LoadFromClipboardFormat(TClipboardFormat format, const TBitmap& data,
                                         const TPalette& palette);
    virtual void SaveToClipboardFormat(TClipboardFormat& format, TBitmap& data, TPalette& palette);

    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The size the graphic is drawn whole at, given the largest box it may take: its own
    // (absolute) size. A drawing whose size is only a claim of its file fits itself into the box.
    virtual TPoint DrawnSize(int maxWidth, int maxHeight) const;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    virtual bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool value);
    // The graphic's colour table; empty for a graphic without one.
    virtual TPalette Palette() const { return {}; }
    virtual void SetPalette(const TPalette&) {}
    virtual bool Equals(const TGraphic* other) const;

    bool Modified() const { return modified_; }
    void SetModified(bool value);

    TGraphicNotifyEvent OnChange;
    TProgressEvent OnProgress;

protected:
    friend class TCanvas;
    friend class TPicture;

    // Paints the graphic scaled into `rect` of `canvas` (TCanvas::Draw and StretchDraw call it).
    virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
    // Copies this object into `dest` when this class knows how; the default raises
    // EConvertError "Cannot assign a <this class> to a <dest class>".
    virtual void AssignTo(TGraphic& dest) const;
    // Marks the graphic modified and fires OnChange.
    virtual void Changed();
    // The graphic inside a form or settings stream: the defaults read and write the
    // stream format (LoadFromStream / SaveToStream).
    virtual void ReadData(TStream& stream) { LoadFromStream(stream); }
    virtual void WriteData(TStream& stream) { SaveToStream(stream); }
    void Progress(TProgressStage stage, std::uint8_t percentDone, bool redrawNow, const TRect& r,
                  const std::string& msg);

    bool transparent_ = false;

private:
    bool modified_ = false;
};

// ---------------------------------------------------------------------------
// Picture-format registry

struct TFileFormat {
    std::string extension;  // lower case, no dot; may be empty
    std::string description;
    TGraphicClass graphicClass = nullptr;
};

// The ordered list of file formats. It is created, with the platform's own formats
// (ico "Icons", bmp "Bitmaps") in it, at its first use.
class TFileFormatsList {
public:
    static TFileFormatsList& Instance();

    // Appends an entry (the extension is stored in lower case, a leading dot dropped).
    void Add(const std::string& extension, const std::string& description, TGraphicClass cls);
    // Removes every entry of the class (not of its descendants).
    void Remove(TGraphicClass cls);
    // Removes the entries of the class with that extension (case-insensitive).
    void Remove(const std::string& extension, TGraphicClass cls);

    // The class registered for the extension (with or without a dot, any case), searching
    // from the last entry to the first; nullptr when none.
    TGraphicClass FindExt(const std::string& extension) const;
    // The registered class with that class name; nullptr when none.
    TGraphicClass FindClassName(const std::string& name) const;
    // "*.ext" of every entry whose class is `cls` or derives from it and whose extension
    // is not empty, from the last entry to the first, joined by ";".
    std::string FileMask(TGraphicClass cls) const;
    // The filter text of a file dialog for `cls` and its descendants:
    // "All (*.a;*.b)|*.a;*.b|Desc A (*.a)|*.a|Desc B (*.b)|*.b", entries in FileMask's order.
    std::string Filter(TGraphicClass cls) const;
    // The extension of the latest entry of the class (or a descendant); "" when none.
    std::string DefaultExtension(TGraphicClass cls) const;

    const std::vector<TFileFormat>& Entries() const { return entries_; }

private:
    TFileFormatsList();
    std::vector<TFileFormat> entries_;
};

// The registry's masks, filter and default extension of a class (TGraphic's gives everything).
std::string GraphicFileMask(TGraphicClass cls);
std::string GraphicFilter(TGraphicClass cls);
std::string GraphicExtension(TGraphicClass cls);

// ---------------------------------------------------------------------------
// TPicture

class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The held graphic (owned), or nullptr for an empty picture.
    TGraphic* Graphic() const { return graphic_.get(); }
    // A copy of `value` (a fresh object of its class, assigned from it); nullptr empties the picture.
    void SetGraphic(const TGraphic* value);
    // Takes ownership of `value`, routes its events to the picture and fires OnChange.
    void TakeGraphic(std::unique_ptr<TGraphic> value);
    // Installs `value` (freeing the previous graphic) and routes its change and progress
    // events to the picture; fires OnChange only when `notify`.
    void InstallGraphic(std::unique_ptr<TGraphic> value, bool notify);
    // Gives the held graphic away (its events no longer reach the picture), leaving the
    // picture empty without firing OnChange.
    std::unique_ptr<TGraphic> ReleaseGraphic();

    // The held graphic as a bitmap. When the picture holds another kind of graphic, that
    // graphic is converted: it is drawn on a new 24-bit bitmap of its size (white where it
    // is transparent), which replaces it. An empty picture gets an empty bitmap.
    TBitmap& Bitmap();
    // The held graphic as an icon: when it is not one, it is replaced by an empty icon.
    TIcon& Icon();

    int Width() const;
    int Height() const;

    // Loads a picture file. When FileLoader is set it does the whole job; otherwise
    // LoadByExtension does.
    void LoadFromFile(const std::string& fileName);
    // The plain load: the class registered for the file's extension loads the file by
    // name; "Unknown picture file extension (.ext)" (EInvalidGraphic) when none is. On
    // success the previous graphic is replaced and OnChange fires once; on failure the
    // picture is unchanged and the class's exception passes on.
    void LoadByExtension(const std::string& fileName);
    // Saves the held graphic with its own SaveToFile; nothing for an empty picture.
    void SaveToFile(const std::string& fileName);

    // Copies the graphic of another picture (nullptr empties), or a graphic.
    void Assign(const TPicture* source);
    void Assign(const TGraphic* source);
    void Assign(std::nullptr_t) { SetGraphic(static_cast<const TGraphic*>(nullptr)); }

    // Fires OnChange (the loader calls it after a load it did itself).
    void Changed();
    // Passes a progress report on to OnProgress (the loader routes objects it is loading here).
    void Progress(TGraphic* sender, TProgressStage stage, std::uint8_t percentDone, bool redrawNow,
                  const TRect& r, const std::string& msg);
    // A handler that calls Progress; give it to a graphic's OnProgress.
    TProgressEvent ProgressForwarder();

    TPictureNotifyEvent OnChange;
    TProgressEvent OnProgress;

    // The program's file loader: when set, LoadFromFile calls it instead of LoadByExtension.
    static std::function<void(TPicture& picture, const std::string& fileName)> FileLoader;

    // Registry entry points.
    static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                   TGraphicClass cls);
    static void UnregisterFileFormat(const std::string& extension, TGraphicClass cls);
    static void UnregisterGraphicClass(TGraphicClass cls);

private:
    void RouteEvents();
    std::unique_ptr<TGraphic> graphic_;
};
