// contact_sheets.h — RenderContactSheets: the contact sheets of a list of files counted, drawn
// into the preview, printed or saved as a series of pictures, all in one page flow so the four
// agree cell for cell; and the print and save commands of the contact-sheet window with their
// questions. The window feeds the options and the list and shows what comes back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formats/exif/exif_block.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/color.h"
#include "publishing/contact/contact_layout.h"

class TCanvas;
class TPicture;

namespace publishing {

// What the window's controls hold.
struct ContactSheetOptions {
    ContactLayoutOptions Layout;
    bool TaggedOnly = false;  // "Only Use Tagged Files:"
    ContactNotesSource NotesSource = ContactNotesSource::Blank;
    std::string NotesFontName = "Arial";
    int NotesFontHeight = 13;         // pixels at NotesFontPixelsPerInch
    int NotesFontPixelsPerInch = 96;  // the screen the font was chosen on
    TColor NotesFontColor = clBlack;
    TColor NotesBoxColor = clWhite;
    int Filter = 7;  // "Enlargement Method" (0 none)
    std::string CompanyInfo;
    // "Save Contacts to DISK": bitmap pages of this size at 150 dots per inch.
    bool SaveToDisk = false;
    int SaveWidth = 1500, SaveHeight = 1125;
};

// The main window's list as the sheets see it: the folder, the entries with their check marks
// (tags) and the order the cells take them in (ContactOrder).
struct ContactSheetList {
    std::string Folder;  // with "/" at the end
    std::vector<std::string> Names;
    std::vector<bool> Tagged;
    std::vector<int> Order;
};

// What a run needs around it; each may stay empty for the program's own.
struct ContactSheetPorts {
    std::function<void(const std::string& text)> ShowStatus;
    // The thumbnail of a file at w x h on white, turned to suit a cell of that shape when
    // smartRotate; false when it could not be made. Empty: RenderFileThumbnail.
    std::function<bool(const std::string& file, int w, int h, bool smartRotate, TPicture& out)>
        RenderThumbnail;
    // The notes text of a file from its source. Empty: the text comment and the notes database.
    std::function<std::string(const std::string& file, ContactNotesSource source)> ReadNotes;
    // The progress of a print or save (cells done of all); setting cancel stops after the
    // current picture. Empty: no progress window.
    std::function<void(int done, int total, bool& cancel)> Progress;
    // The progress window's text while a print runs (each page, and before the job ends).
    std::function<void(const std::string& text)> ShowRunText;
    // The band printer's gauge and "RAM" or "Disk".
    std::function<void(bool inMemory, int percent)> ShowBandProgress;
    // Movies that still need a thumbnail and can be played (the movie notice). Empty: the
    // program's ContactMovieHooks.
    std::function<bool(const std::string& file)> MovieNeedsThumbnail;
    std::function<bool(const std::string& file)> CanPlayMovieFile;
    // Each cell's picture as the preview shows it (every mode); the preview's own rectangle.
    std::function<void(TPicture& picture, const TRect& previewRect)> PreviewCell;
};

// The movie tests of the player, filled at start-up once the movie player offers them; empty
// they answer no (no notice is shown).
struct ContactMovieServices {
    std::function<bool(const std::string& file)> MovieNeedsThumbnail;
    std::function<bool(const std::string& file)> CanPlayMovieFile;
};
extern ContactMovieServices ContactMovieHooks;

class TContactSheets {
public:
    TContactSheets(ContactSheetOptions options, ContactSheetList list, ContactSheetPorts ports = {});

    // RenderContactSheets: the layout of the run; pages firstPage .. lastPage are drawn (a count
    // passes 1 and 999,999). Print draws on the printer between the caller's BeginDoc and
    // EndDoc; preview draws into Preview(); save writes each finished page through SaveOnePage.
    ContactLayout Render(ContactRenderMode mode, int firstPage, int lastPage);

    // The print command after the print dialog: pages firstPage .. lastPage as one job titled
    // "K7 - Tolvaro (Contact Sheet)". False when the printer refused or an error stopped it.
    bool Print(int firstPage, int lastPage);
    // The save command after its questions: `count` pages from firstPage under the series names
    // of `chosen`, JPEG quality or GIF colour mode in qualityOrMode.
    void Save(const std::string& chosen, int firstPage, int count, int qualityOrMode);

    ContactSheetOptions& Options() { return options_; }
    ContactSheetPorts& Ports() { return ports_; }

    // The preview picture of mode 1 and its scale (page pixels per preview pixel).
    TBitmap& Preview() { return preview_; }
    void SetPreviewSize(int width, int height);
    // Stopped by Cancel or by the thumbnail error's Cancel.
    bool Stopped() const { return stopped_; }
    // The thumbnail error is shown while its answer keeps it allowed.
    bool ReportThumbnailErrors = true;
    // Written pages of the last save, in order.
    const std::vector<std::string>& Written() const { return written_; }

    // A file's notes from the chosen source, as the notes box takes them.
    std::string NotesOf(const std::string& file);
    // The movie notice is shown once per program run.
    static bool& MovieNoticeShown();

private:
    struct Page;
    void DrawCell(ContactRenderMode mode, const ContactLayout& l, const ContactCell& cell, TCanvas* canvas,
                  int dpiY, int firstPage, int lastPage);
    void DrawHeader(TCanvas& canvas, const ContactLayout& l, int dpiY, int page, int firstPage, int lastPage);
    void DrawCaption(TCanvas& canvas, const ContactLayout& l, const TRect& cell, int dpiY,
                     const std::string& file);
    void FinishSavedPage(int page);
    bool CheckMovie(const std::string& file);

    ContactSheetOptions options_;
    ContactSheetList list_;
    ContactSheetPorts ports_;
    TBitmap preview_;
    TBitmap savePage_;
    std::string saveChosen_;
    int saveQuality_ = -1;
    bool stopped_ = false;
    int done_ = 0, total_ = 0;
    std::vector<std::string> written_;
    formats::TExifBlock exif_;
};

// The save command's questions before Save: the extension check (asking again through
// `chooseFile` after "WRONG EXTENSION..."), the overwrite warning, the JPG or GIF quality and
// the number of pages (at most pageCount). False when the user stopped.
struct ContactSaveChoice {
    std::string File;
    int QualityOrMode = -1;
    int Pages = 1;
};
bool AskContactSaveChoices(const std::function<bool(std::string& file)>& chooseFile, int pageCount,
                           ContactSaveChoice& choice);

// The window's "Print Contact Sheet(s)": the print dialog over the pages (the starting page
// preselected as the range), the company line, then the job with the progress window and its
// "Cancel Printing..." button. False when the dialog was cancelled or the job failed.
bool RunContactPrintCommand(TContactSheets& sheets, int startPage);
// "Save Contact Sheet(s)": the save questions, the company line, then the pages from the
// starting page with the progress window and its "Cancel Saving...". False when stopped.
bool RunContactSaveCommand(TContactSheets& sheets, int startPage,
                           const std::function<bool(std::string& file)>& chooseFile);
// "Enter company info..." / "Company info line:", preset with the line; cancelling keeps it.
void AskCompanyLine(std::string& line);

}  // namespace publishing
