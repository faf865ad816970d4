// edit_kinds.h — TFDirty, the kinds of edit applied to the picture on screen (so the main window
// can say what would be lost), the notes database folder with the move of an older database
// into it, and the text block that shows a file's database entry in the properties views.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/base/program_globals.h"
#include "platform/vcl/base/components.h"

namespace core {

class TFDirty : public TComponent {
public:
    explicit TFDirty(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

    // Edit codes; kAllEdits stands for every flag at once.
    static constexpr std::uint8_t kAllEdits = 13;

    // Sets the flag of that code, or all flags for code 13; other codes change nothing.
    void SetEditFlag(std::uint8_t code, bool value);
    bool IsEdited() const;
    // "You have edited the current image with the following edit types..." and one line per
    // set flag; lines end with a carriage return.
    void DescribeEdits(std::string& text) const;

    std::uint8_t ExternalEditor = 0;
    std::uint8_t Color = 0;
    std::uint8_t Angle = 0;
    std::uint8_t Sharpness = 0;
    std::uint8_t Cropping = 0;
    std::uint8_t ShearEffects = 0;  // 3D, shear, fish-eye, special effects
    std::uint8_t RedEye = 0;
    std::uint8_t Overlay = 0;
    std::uint8_t Zoom = 0;
    std::uint8_t GrayScale = 0;
    std::uint8_t SepiaTone = 0;
    std::uint8_t ExifPasted = 0;
    std::uint8_t PhotoNegative = 0;

private:
    std::uint8_t* FlagOf(std::uint8_t code);
};

// DatabasePath, the base path of the notes database files, is one of the program globals.
// The database folder: the common application folder + "/Brontel/DatabaseV1/".
std::string NotesDatabaseFolder();
// Where older versions kept it (built from the common-files folder).
std::string OlderNotesDatabaseFolder();
// Makes the folder, moves an older database into it (through the database's own move), sets
// DatabasePath and hands it to the database.
void InitDatabasePath();
// The "Database Properties" block of a file's properties view.
void GetDatabasePropertiesText(const std::string& file, std::string& text);

}  // namespace core
