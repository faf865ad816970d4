// edit_kinds.cpp — the edit-kind flags, the notes database folder and its properties text.
#include "core/files/edit_kinds.h"

#include <exception>

#include "core/base/path_helpers.h"
#include "core/base/shell_links.h"
#include "core/base/windows_version.h"
#include "core/files/file_operation_hooks.h"
#include "platform/os/file_queries.h"
#include "platform/os/special_folders.h"

namespace core {

// Codes have their own order, not that of the member declarations: code 1 is ShearEffects, the
// sixth flag declared. Codes 0 to 12 each need a case here, because SetEditFlag uses the result
// for them without a null test.
std::uint8_t* TFDirty::FlagOf(std::uint8_t code) {
    switch (code) {
        case 0:
            return &ExternalEditor;
        case 1:
            return &ShearEffects;
        case 2:
            return &PhotoNegative;
        case 3:
            return &SepiaTone;
        case 4:
            return &ExifPasted;
        case 5:
            return &GrayScale;
        case 6:
            return &Zoom;
        case 7:
            return &Color;
        case 8:
            return &Angle;
        case 9:
            return &Sharpness;
        case 10:
            return &Cropping;
        case 11:
            return &RedEye;
        case 12:
            return &Overlay;
        default:
            return nullptr;
    }
}

void TFDirty::SetEditFlag(std::uint8_t code, bool value) {
    if (code == kAllEdits) {
        // The loop ends before kAllEdits, so FlagOf gives a member on each round. A new flag needs
        // its case in FlagOf and a higher kAllEdits together; with the constant alone this line
        // would dereference null.
        for (std::uint8_t c = 0; c < kAllEdits; ++c) *FlagOf(c) = value ? 1 : 0;
        return;
    }
    // A code above 13 gets null from FlagOf and changes nothing.
    if (std::uint8_t* flag = FlagOf(code)) *flag = value ? 1 : 0;
}

bool TFDirty::IsEdited() const {
    // Names the members itself instead of going through FlagOf, so a new flag has to be added here
    // as well.
    return ExternalEditor || Color || Angle || Sharpness || Cropping || ShearEffects || RedEye || Overlay ||
           Zoom || GrayScale || SepiaTone || ExifPasted || PhotoNegative;
}

void TFDirty::DescribeEdits(std::string& text) const {
    // Pairs a pointer to member with its line of text, so one loop can test each flag of this
    // object in report order. A flag without a row here would count in IsEdited but never be
    // named.
    struct Line {
        std::uint8_t TFDirty::*flag;
        const char* text;
    };
    // The report order, which is not the order of the flags.
    static constexpr Line kLines[] = {
        {&TFDirty::ExternalEditor, "     External Editor Adjustments"},
        {&TFDirty::Zoom, "     Zoom Adjustments"},
        {&TFDirty::Color, "     Color Adjustments"},
        {&TFDirty::Angle, "     Angle Adjustments"},
        {&TFDirty::Sharpness, "     Sharpness Adjustments"},
        {&TFDirty::Cropping, "     Cropping Adjustments"},
        {&TFDirty::ShearEffects, "     3D / Shear / Fish-Eye / Special Effects Adjustments"},
        {&TFDirty::RedEye, "     Red-Eye Adjustments"},
        {&TFDirty::Overlay, "     Overlay Adjustments"},
        {&TFDirty::GrayScale, "     Gray Scale Adjustments"},
        {&TFDirty::SepiaTone, "     Sepia Tone Adjustments"},
        {&TFDirty::ExifPasted, "     EXIF Data was Pasted"},
        {&TFDirty::PhotoNegative, "     Photo Negative Adjustments"},
    };
    // Replaces what text held. The heading is written even when no flag is set, so a caller that
    // wants nothing for an unedited picture has to ask IsEdited first.
    text = "You have edited the current image with the following edit types...\r\r";
    for (const auto& line : kLines)
        if (this->*line.flag) {
            text += line.text;
            text += '\r';
        }
    text += '\r';
}

namespace {

// The result ends with a slash, so a file name can be appended directly: base "/srv/app" gives
// "/srv/app/Brontel/DatabaseV1/".
std::string DatabaseFolderUnder(const std::string& base) {
    // A base that is too short to be a real folder falls back to the program folder.
    const std::string root = base.size() <= 2 ? RemoveTrailingBackslash(os::ProgramFolder()) : base;
    return AddTrailingBackslash(root) + "Brontel/DatabaseV1/";
}

}  // namespace

std::string NotesDatabaseFolder() {
    return DatabaseFolderUnder(RemoveTrailingBackslash(GetCommonAppFolder()));
}

// When both this base and that of NotesDatabaseFolder are too short, the two fall back to the same
// program folder and give equal paths; InitDatabasePath compares them and then moves nothing.
std::string OlderNotesDatabaseFolder() {
    return DatabaseFolderUnder(RemoveTrailingBackslash(GetCommonFilesFolder()));
}

void InitDatabasePath() {
    const std::string folder = NotesDatabaseFolder();
    // The order counts: the new folder is made before the move hook gets it as its target, and the
    // database learns its path only after the move.
    os::ForceDirectories(folder);
    const std::string old = OlderNotesDatabaseFolder();
    // Folders are the same only when spelled the same: two spellings are two folders here.
    if (!old.empty() && old != folder && PhotoDatabaseHooks.MoveNotesDatabaseFolder)
        PhotoDatabaseHooks.MoveNotesDatabaseFolder(old, folder);
    DatabasePath = folder + "QX_Database";
    if (PhotoDatabaseHooks.ApplyNotesDatabasePath) PhotoDatabaseHooks.ApplyNotesDatabasePath(DatabasePath);
}

void GetDatabasePropertiesText(const std::string& fileIn, std::string& text) {
    const std::string head = "\r   ------------  Database Properties  ------------\r";
    // Turns characters 0 to 10, tab and line feed among them, into spaces, so a note cannot break
    // the block's layout with them; a carriage return (13) stays. The cast keeps bytes above 127
    // from turning negative, where char is signed, and being blanked too.
    auto blankControls = [](std::string s) {
        for (char& c : s)
            if (static_cast<unsigned char>(c) <= 10) c = ' ';
        return s;
    };
    try {
        if (PhotoDatabaseHooks.OpenNotesDatabase) PhotoDatabaseHooks.OpenNotesDatabase();
        std::string file = fileIn;
        ResolveIfShortcut(file, kResolveReadOnly);
        std::string category, keyWords, notes;
        // Starts as true, so without a reader, or with one that leaves it alone, the text falls to
        // the branch without notes.
        bool lacksNotes = true;
        const int code =
            PhotoDatabaseHooks.ReadNotesForFile
                ? PhotoDatabaseHooks.ReadNotesForFile(file, category, keyWords, notes, lacksNotes)
                : 1;
        // A record that was found but lacks notes is treated like a missing one. Code 5 is tested
        // first, so a corrupted entry is named as such even while the database is turned off.
        if (code != 0 || lacksNotes) {
            const bool off = PhotoDatabaseHooks.DatabaseTurnedOff && PhotoDatabaseHooks.DatabaseTurnedOff();
            text = head + (code == 5 ? "   Database entry corrupted."
                           : off     ? "   Database entries turned off."
                                     : "   No Database entry for file.");
        } else {
            text = head + "   Category: " + blankControls(category) + "\r" +
                   "   KeyWords: " + blankControls(keyWords) + "\r" + "   Notes:    " + blankControls(notes);
        }
    } catch (const std::exception&) {
        // The text keeps what was set.
    }
    // Stands after the catch, so the use begun by OpenNotesDatabase is also ended when reading
    // threw a std::exception.
    if (PhotoDatabaseHooks.ReleaseNotesDatabase) PhotoDatabaseHooks.ReleaseNotesDatabase();
}

}  // namespace core
