// picture_loader.h — the one road by which picture files open by name: shortcuts are
// followed, the class comes from the file's first bytes before its extension, camera RAW
// candidates go to the RAW class first with a silent fall-back; and the start-up table of
// the picture-format registry with the supported-mask list built from it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/vcl/graphics/graphic.h"

namespace formats {

// The path of the file last handed to the RAW class by the loader; the RAW class reads it
// when it loads from a stream. Cleared only by ShutdownPictureLoader.
extern std::string RawPictureFileName;

// Makes TPicture::LoadFromFile go through LoadPictureFromFile.
void InstallPictureLoader();
// Removes the hook and clears RawPictureFileName.
void ShutdownPictureLoader();

// Loads `fileName` into the picture (see the header comment). Raises EInvalidGraphic
// "Unknown picture file extension (.ext)" when no class is found, and passes on what the
// chosen class raises; the picture keeps its previous graphic in both cases. After a RAW
// load the picture's OnChange is not fired; after any other load it fires once.
void LoadPictureFromFile(TPicture& picture, const std::string& fileName);

// What the caller keeps of a loaded picture. `PixelsOnly`: the caller takes the decoded pixels
// and lets the graphic go, so a JPEG file is decoded from the file itself and its compressed
// bytes are not held beside the pixels (TJPEGImage::LoadFromFileForPixels).
enum class PictureUse { Whole, PixelsOnly };
void LoadPictureFromFile(TPicture& picture, const std::string& fileName, PictureUse use);

// The class that the first eight bytes of the file point to (BMP with a matching size
// field, GIF, JPEG, PNG), looked up in the registry; nullptr when none or unreadable.
TGraphicClass DetectGraphicClassFromHeader(const std::string& fileName);

// For a path ending ".lnk" (any case): replaces it by the shortcut's target when the
// shortcut was read and its target exists. True in that case; other paths stay and give false.
bool ResolveShortcutPath(std::string& path);

// Reads a shortcut. With doResolve, state is 0 when the target exists and 2 when it does
// not (then the result is false and target empty). %NAME% in the target is replaced by
// that environment variable (unknown names and a lone "%" stay).
bool ReadShortcut(const std::string& linkPath, std::string& target, std::string& description, int& state,
                  std::string& storedPath, bool doResolve);
std::string ExpandEnvironmentText(const std::string& text);

// ---- the registry's start-up table ----

// One registration: extension as registered, description, and the class by name. Rows of
// the extended picture list belong to that list and are made only when it is present.
struct PictureFormatRow {
    const char* extension;
    const char* description;
    const char* className;
    bool extendedList;
};
// The program's registrations after the platform's own, in order.
std::span<const PictureFormatRow> PictureFormatTable();

// The class that stands for the extended picture list: its rows are registered when it is given.
inline constexpr const char* kExtendedListClass = "TTIFFGraphic";

// Registers, in the table's order, every row whose class is among `classes` (the picture
// classes the program links; format modules that are not there yet simply leave their
// rows out). Each format module offers its class values; the program start passes them
// all at once so that the registry order is the table's whatever the link order.
void RegisterPictureFormats(std::span<const TGraphicClass> classes);
// Removes the classes' registrations again (at shut-down).
void UnregisterPictureFormats(std::span<const TGraphicClass> classes);
// The classes of this library's own formats (the JPEG class).
std::vector<TGraphicClass> LoaderOwnPictureClasses();

// Every registered mask upper-cased, with the movie masks, sorted, duplicates dropped,
// joined by ";".
std::string SupportedFileMasks();

}  // namespace formats
