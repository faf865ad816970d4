// contact_layout.h — the contact sheet's geometry and page flow without drawing: the header
// band, rows, picture and cell sizes with the shrinking loop, the columns and gaps, the
// thumbnail render size, the cells in the preview, the order the cells fill the pages in, the
// series names of saved sheets with their overwrite warning, and the texts a sheet shows.
// Count, preview, print and save all place their cells through PlanContactPages, so they
// agree cell for cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/graphics/geometry.h"

namespace publishing {

// The four runs of RenderContactSheets.
enum class ContactRenderMode { Print = 0, Preview = 1, Count = 2, Save = 3 };

enum class ContactShape { Landscape = 0, Square = 1, Portrait = 2 };

// The notes source ("Leave blank" ... "Database Notes") and the notes box sizes in inches.
enum class ContactNotesSource { Blank = 0, TextComment, Category, Keywords, Notes };
double ContactNotesInches(int sizeItem);  // "Small" 0.5, "Medium" 1.0, "Large" 1.5

struct ContactLayoutOptions {
    int Rows = 6;
    ContactShape Shape = ContactShape::Landscape;
    bool HeaderAndNames = true;  // "Print Filenames && Header"
    bool Notes = false;          // "Allocate Notes Space"
    double NotesInches = 1.0;
    bool SmartRotate = true;
};

// The result of a count run, kept by the window for the preview.
struct ContactLayout {
    int PageWidth = 0, PageHeight = 0;
    int PageWidthInRowUnits = 0;  // page width x DpiY / DpiX, truncated
    int HeaderHeight = 0;         // H
    int RowHeight = 0;            // R
    int PictureHeight = 0;        // P
    int CellWidth = 0;            // W, in vertical-resolution units
    int CellWidthOnPage = 0;      // Wx, device pixels
    int Gap = 0;                  // G
    int GapInRowUnits = 0;
    int Columns = 0;
    int MaxRows = 0;
    int Rows = 0;
    bool SmartRotate = false;               // after the shape's say (Square turns it off)
    int RenderWidth = 0, RenderHeight = 0;  // the thumbnails, at most 2,400 a side
    int Pages = 0;
    int FilesUsed = 0;
    int CellsOnLastPage = 0;
};

// The geometry of a page of pageWidth x pageHeight device pixels at dpiX x dpiY.
ContactLayout ComputeContactLayout(int pageWidth, int pageHeight, int dpiX, int dpiY,
                                   const ContactLayoutOptions& options);

// n = pageWidth div cellWidth cells fit; the gap Trunc((pageWidth - n x cellWidth) / (n + 1))
// and the gap in row units Trunc(gap / ratio).
int ContactCellGap(int pageWidth, int cellWidth, int& gapInRowUnits, double ratio);

// A cell's rectangle in the preview (scale: page pixels per preview pixel); `inset` shrinks it
// by one pixel on every side, keeping it at least one pixel wide and high.
struct ContactCellRequest {
    int column = 0, row = 0;
    double scaleY = 1, scaleX = 1;
    int headerHeight = 0, gapInRowUnits = 0, pictureHeight = 0, rowHeight = 0, cellWidth = 0;
    bool inset = false;
};
TRect ContactCellRect(const ContactCellRequest& cell);
inline TRect ContactCellRect(int column, int row, double scaleY, double scaleX, int headerHeight,
                             int gapInRowUnits, int pictureHeight, int rowHeight, int cellWidth,
                             bool inset = false) {
    return ContactCellRect({column, row, scaleY, scaleX, headerHeight, gapInRowUnits, pictureHeight,
                            rowHeight, cellWidth, inset});
}

// One cell of the page flow.
struct ContactCell {
    int Entry = 0;       // index into the file list
    int Page = 1;        // from 1
    int CellOnPage = 1;  // from 1
    int Column = 0, Row = 0;
    int X = 0, Y = 0;    // device pixels
    bool Drawn = false;  // its page lies between the first and the last page asked for
};
// The cells in the order they fill the pages: entries in `order` (skipping the untagged ones
// when taggedOnly; an index outside the list is passed over), pages counted from 1. Fills
// the layout's Pages, FilesUsed and CellsOnLastPage.
std::vector<ContactCell> PlanContactPages(ContactLayout& layout, const std::vector<int>& order,
                                          const std::vector<bool>& tagged, bool taggedOnly, int firstPage,
                                          int lastPage);
// 0, 1, 2 ... n - 1.
std::vector<int> DefaultContactOrder(int count);

// ---- Texts ----
std::string ContactPageText(int page, int firstPage, int lastPage);  // "Contact Sheet Page 1 Of 3"
std::string ContactFolderText(const std::string& folder);            // "Folder: ..."
std::string ContactStatusText(int page, int cellOnPage, const std::string& entry);
// Notes as the box shows them: leading and trailing line breaks removed, line feeds dropped,
// each carriage return a line break ("\n").
std::string CleanContactNotes(const std::string& text);
inline constexpr char kContactJobTitle[] = "K7 - Tolvaro (Contact Sheet)";

// ---- Saved series ----
// base path + "_CS_" + page + the extension upper-cased: /x/sheet.jpg, 3 -> /x/sheet_CS_3.JPG.
std::string ContactSeriesFileName(const std::string& chosen, int page);
// True when candidate's name, after the base file name, begins with "_CS_" (any case); the
// page is the integer after it, the extension the candidate's, upper-cased.
bool ParseContactSeriesFileName(const std::string& baseName, const std::string& candidate,
                                std::string& extension, int& page);
// The extension check of the save dialog: ".BMP", ".JPG" or ".GIF" in any case.
bool IsContactSaveExtension(const std::string& fileName);
// The overwrite warning for a chosen file among the names of its folder: "will" when page 1
// of the series exists, "might" when another page (1 .. 10,000) with the same extension does,
// none otherwise.
std::optional<std::string> SeriesOverwriteWord(const std::string& chosen,
                                               const std::vector<std::string>& names);

}  // namespace publishing
