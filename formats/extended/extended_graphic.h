// extended_graphic.h — TGraphicExGraphic, the bitmap base of the extended readers (TIFF
// and the less common formats), its shared load helpers and error texts, and
// TFileFormatList, the list of their extensions with descriptions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/colour/colour_manager.h"
#include "formats/extended/image_properties.h"
#include "platform/vcl/graphics/bitmap.h"

namespace formats {

// Texts of the readers' errors and progress stages.
namespace extended_text {
inline constexpr const char* kInvalidFormat = "Cannot load image. Invalid or unexpected %s image format.";
inline constexpr const char* kNotSupported = "Cannot load image. %s not supported for %s files.";
inline constexpr const char* kRegisteredTwice = "Attempt to register %s twice.";
inline constexpr const char* kCompressionScheme = "The compression scheme is";
inline constexpr const char* kSampleLayout = "The sample layout is";
inline constexpr const char* kPreparing = "Preparing...";
inline constexpr const char* kLoadingData = "Loading data...";
inline constexpr const char* kUpsampling = "Upsampling...";
inline constexpr const char* kTransfering = "Transfering...";
inline constexpr const char* kStreamReadErrorIn = "Stream read error in %s file.";
inline constexpr const char* kInvalidColorFormat = "Invalid color format in %s file.";
}  // namespace extended_text

// Raises EInvalidGraphic with `format`, each "%s" replaced by the next argument.
[[noreturn]] void RaiseInvalidGraphic(const std::string& format, const std::vector<std::string>& arguments);

// Byte order helpers of the readers.
void SwapWordArray(void* data, std::size_t count);
void SwapLongArray(void* data, std::size_t count);
std::uint32_t SwapLong(std::uint32_t value);

class TGraphicExGraphic : public TBitmap {
public:
    TOLVARO_GRAPHIC_CLASS(TGraphicExGraphic)

    TGraphicExGraphic();
    ~TGraphicExGraphic() override;

    // Opens the file read-only and asks CanLoadStream; an open failure raises EFOpenError.
    virtual bool CanLoadFile(const std::string& FileName);
    // The format test on the stream's remaining bytes; the position is left as it was.
    virtual bool CanLoadStream(TStream& Stream);
    // Clears the properties and answers False; readers read their header after calling it.
    virtual bool ReadImageProperties(TStream& Stream, int ImageIndex);

    // Copies the image properties of another extended reader, then the bitmap.
    void Assign(const TGraphic* Source) override;

    TImageProperties& ImageProperties() { return properties_; }
    const TImageProperties& ImageProperties() const { return properties_; }
    TColorManager& ColorManager() { return *colorManager_; }

    // Problems met by the last load that did not stop it (damaged strips, data cut
    // short), one line each; empty after a clean load. The caller shows it once.
    const std::string& Warnings() const { return warnings_; }

protected:
    // Load helpers: a stage opens with 0 percent, each row reports its percentage and
    // moves the progress rectangle down, the stage closes with an empty text.
    void StartStage(const std::string& text);
    void RowProgress(std::uint32_t row, std::uint32_t rowCount);
    void EndStage();
    void ResetProgressRect();
    void AddWarning(const std::string& text);
    void ClearWarnings() { warnings_.clear(); }
    // The frame of a load: remembers the stream and its position as the base, clears the
    // warnings and runs `body`. An EAbort from a progress handler ends the load quietly
    // (the rows filled so far stay); the open stage is closed whatever happens, and the
    // stream reference is dropped again.
    void RunLoad(TStream& stream, const std::function<void()>& body);

    TStream* stream_ = nullptr;
    std::int64_t basePosition_ = 0;
    TRect progressRect_;

private:
    std::unique_ptr<TColorManager> colorManager_;
    TImageProperties properties_;
    std::string warnings_;
    bool stageOpen_ = false;
};

// The extensions of the extended readers and of the platform's own classes, with their
// descriptions. The program's picture loader makes the registry entries in its own
// table's order; a list made with `forwardToRegistry` also registers and withdraws
// every change with the picture-format registry itself.
class TFileFormatList {
public:
    explicit TFileFormatList(bool forwardToRegistry = true);
    ~TFileFormatList();
    TFileFormatList(const TFileFormatList&) = delete;
    TFileFormatList& operator=(const TFileFormatList&) = delete;

    struct TClassEntry {
        TGraphicClass GraphicClass = nullptr;
        std::string Description;
        int Count = 0;  // extension entries that point here
    };
    struct TExtensionEntry {
        std::string Extension;
        std::string Description;
        TClassEntry* ClassReference = nullptr;
    };

    void RegisterFileFormat(const std::string& Extension, const std::string& ClassDescription,
                            const std::string& ExtensionDescription, bool Replace,
                            TGraphicClass GraphicClass);
    // With an empty extension, every extension of the class goes.
    void UnregisterFileFormat(const std::string& Extension, TGraphicClass GraphicClass);
    int FindExtension(const std::string& Extension) const;
    int FindGraphicClass(TGraphicClass GraphicClass) const;
    void Clear();

    const std::vector<std::unique_ptr<TExtensionEntry>>& Extensions() const { return extensions_; }
    const std::vector<std::unique_ptr<TClassEntry>>& Classes() const { return classes_; }
    // The description that the registry gets for an extension entry.
    std::string DescriptionOf(int extensionIndex) const;

private:
    TClassEntry* ClassEntryFor(TGraphicClass cls, bool create);
    void DropClassEntry(TClassEntry* entry);

    bool forward_;
    std::vector<std::unique_ptr<TExtensionEntry>> extensions_;
    std::vector<std::unique_ptr<TClassEntry>> classes_;
};

// The program-wide list, filled at its first use with the rows of the classes this
// library has (bmp, ico, rle, dib of the platform, and the extended readers). It does not
// forward: the picture loader registers the extended rows when it gets ExtendedPictureClasses().
TFileFormatList& FileFormatList();

// The picture classes of this library, for the loader's RegisterPictureFormats.
std::vector<TGraphicClass> ExtendedPictureClasses();

}  // namespace formats
