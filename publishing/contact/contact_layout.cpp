// contact_layout.cpp — the contact sheet's geometry, page flow, texts and series names.
#include "publishing/contact/contact_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/vcl/base/sysutils.h"
#include "publishing/layout/print_placement.h"

namespace publishing {

namespace {
// Turns a page size, resolution and options into a sheet layout, then places files on it.
// ComputeContactLayout has to run first, because PlanContactPages reads its gap, cell width and
// row height and writes the page and file counts back into the same ContactLayout. ContactCellRect
// maps a grid position to preview pixels from those sizes. Widths come in two units: device pixels
// for the page flow and vertical-resolution units for the preview. The remaining functions build
// and parse texts and numbered file names, and no state is kept between calls.
int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}
}  // namespace

double ContactNotesInches(int sizeItem) {
    switch (sizeItem) {
        case 0:
            return 0.5;
        case 2:
            return 1.5;
        default:
            return 1.0;
    }
}

int ContactCellGap(int pageWidth, int cellWidth, int& gapInRowUnits, double ratio) {
    const int n = cellWidth > 0 ? pageWidth / cellWidth : 0;
    // Truncation keeps the n cells and their gaps within the page, so PlanContactPages wraps after
    // exactly n cells: 4960 - 3 x 1372 = 844, and 844 / 4 gives 211. The divisor n + 1 cannot be
    // zero.
    const int gap = static_cast<int>(std::trunc(static_cast<double>(pageWidth - n * cellWidth) / (n + 1)));
    gapInRowUnits = ratio > 0 ? static_cast<int>(std::trunc(gap / ratio)) : gap;
    return gap;
}

ContactLayout ComputeContactLayout(int pageWidth, int pageHeight, int dpiX, int dpiY,
                                   const ContactLayoutOptions& o) {
    ContactLayout l;
    dpiX = std::max(dpiX, 1);
    dpiY = std::max(dpiY, 1);
    pageWidth = std::max(pageWidth, 1);
    // Two inches at least, so the half-inch header still leaves room for rows.
    pageHeight = std::max(pageHeight, 2 * dpiY);
    l.PageWidth = pageWidth;
    l.PageHeight = pageHeight;
    l.PageWidthInRowUnits = static_cast<int>(std::trunc(static_cast<double>(pageWidth) * dpiY / dpiX));
    const double ratio = static_cast<double>(dpiX) / dpiY;
    // Scales thumbnails up to the finer of the two resolutions: 1200 x 600 dpi gives 2, equal
    // resolutions give 1.
    const double k = static_cast<double>(std::max(dpiX, dpiY)) / std::min(dpiX, dpiY);
    l.HeaderHeight = o.HeaderAndNames ? static_cast<int>(std::trunc(dpiY * 0.5)) : 0;
    const double body = static_cast<double>(pageHeight - l.HeaderHeight) / dpiY;
    // Without notes a row takes at least a quarter inch; with notes it takes the notes box plus
    // half an inch. For example, 6715 / 600 x 4 gives 44 rows.
    l.MaxRows = std::max(1, static_cast<int>(std::trunc(o.Notes ? body / (o.NotesInches + 0.5) : body * 4)));
    l.Rows = std::clamp(o.Rows, 1, l.MaxRows);
    int R = (pageHeight - l.HeaderHeight) / l.Rows;
    const int notes = o.Notes ? static_cast<int>(std::trunc(dpiY * o.NotesInches)) : 0;
    const int caption = static_cast<int>(std::trunc(dpiY * (o.HeaderAndNames ? 0.15 : 0.05)));
    int P = 0, W = 0, Wx = 0;
    for (;;) {
        P = R - notes - caption;
        // Notes and caption can use up the whole row; the picture then takes the row less 5 pixels
        // instead.
        if (P < 2) P = R - 5;
        const double p = std::max(P, 1);
        W = o.Shape == ContactShape::Landscape ? Round(p * 1.333333)
            : o.Shape == ContactShape::Square  ? Round(p)
                                               : Round(p / 1.333333);
        W = std::max(W, 1);
        Wx = std::max(Round(W * ratio), 1);
        // The loop shrinks the row until a cell fits across; a row of a few pixels ends it.
        if (Wx <= pageWidth || R <= 6) break;
        // Takes the picture height's share of the excess width off the row. The extra 1 makes R
        // fall on each pass, so the loop ends. With R 949, P 927 and Wx 1236 on a 768-wide page,
        // 351 + 1 comes off and R becomes 597.
        R -= Round(static_cast<double>(Wx - pageWidth) * P / Wx) + 1;
        R = std::max(R, 6);
    }
    l.RowHeight = R;
    l.PictureHeight = std::max(P, 1);
    l.CellWidth = W;
    l.CellWidthOnPage = Wx;
    l.Columns = std::max(pageWidth / Wx, 1);
    l.Gap = ContactCellGap(pageWidth, Wx, l.GapInRowUnits, ratio);
    // Turning a thumbnail gains nothing in a square cell.
    l.SmartRotate = o.SmartRotate && o.Shape != ContactShape::Square;
    l.RenderWidth = Round(W * k);
    l.RenderHeight = Round(l.PictureHeight * k);
    HalveToPrintLimit(l.RenderWidth, l.RenderHeight);
    l.RenderWidth = std::max(l.RenderWidth, 1);
    l.RenderHeight = std::max(l.RenderHeight, 1);
    return l;
}

TRect ContactCellRect(const ContactCellRequest& c) {
    const double scaleX = c.scaleX <= 0 ? 1 : c.scaleX;
    const double scaleY = c.scaleY <= 0 ? 1 : c.scaleY;
    // Rows have no gap between them: caption and notes lie in the part of rowHeight below
    // pictureHeight. Right works out as Left plus cellWidth before scaling.
    TRect r(Round((c.column * c.cellWidth + (c.column + 1) * c.gapInRowUnits) / scaleX),
            Round((c.row * c.rowHeight + c.headerHeight) / scaleY),
            Round((c.column + 1) * (c.cellWidth + c.gapInRowUnits) / scaleX),
            Round((c.row * c.rowHeight + c.headerHeight + c.pictureHeight) / scaleY));
    if (c.inset) {
        // The minimum is the old Left + 2 because the new Left is already one further in, which
        // leaves a width of 1.
        r = TRect(r.Left + 1, r.Top + 1, std::max(r.Right - 1, r.Left + 2),
                  std::max(r.Bottom - 1, r.Top + 2));
    }
    return r;
}

std::vector<ContactCell> PlanContactPages(ContactLayout& l, const std::vector<int>& order,
                                          const std::vector<bool>& tagged, bool taggedOnly, int firstPage,
                                          int lastPage) {
    std::vector<ContactCell> cells;
    const int Wx = std::max(l.CellWidthOnPage, 1), R = std::max(l.RowHeight, 1);
    int x = l.Gap, y = l.HeaderHeight, page = 1, onPage = 0, column = 0, row = 0;
    l.Pages = l.FilesUsed = l.CellsOnLastPage = 0;
    for (const int entry : order) {
        // The size of `tagged` stands for the length of the file list even when taggedOnly is off,
        // and this check must come before tagged[entry] is read.
        if (entry < 0 || entry >= static_cast<int>(tagged.size())) continue;
        if (taggedOnly && !tagged[entry]) continue;
        ++onPage;
        ++l.FilesUsed;
        // Set only when a cell is placed, so a last page that is exactly full does not count an
        // empty page after it.
        l.Pages = page;
        l.CellsOnLastPage = onPage;
        // Cells outside the page range are still returned and counted; only their Drawn flag
        // differs.
        cells.push_back({entry, page, onPage, column, row, x, y, page >= firstPage && page <= lastPage});
        x += Wx + l.Gap;
        ++column;
        // Tested after placing, so a row gets at least one cell even when the cell is wider than
        // the page.
        if (x > l.PageWidth - Wx) {
            x = l.Gap;
            column = 0;
            y += R;
            ++row;
            // The next row must fit in full. ContactRowsPerPage computes the same limit in closed
            // form, so the two have to change together.
            if (l.PageHeight - R < y) {
                ++page;
                y = l.HeaderHeight;
                row = 0;
                onPage = 0;
            }
        }
    }
    return cells;
}

std::vector<int> DefaultContactOrder(int count) {
    std::vector<int> order(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) order[i] = i;
    return order;
}

std::string ContactPageText(int page, int firstPage, int lastPage) {
    return "Contact Sheet Page " + std::to_string(page - firstPage + 1) + " Of " +
           std::to_string(lastPage - firstPage + 1);
}

std::string ContactFolderText(const std::string& folder) {
    return "Folder: " + folder;
}

std::string ContactStatusText(int page, int cellOnPage, const std::string& entry) {
    return "Processing:[ Page:" + std::to_string(page) + " File:" + std::to_string(cellOnPage) + " ] " +
           entry;
}

std::string CleanContactNotes(const std::string& text) {
    std::size_t first = text.find_first_not_of("\r\n");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of("\r\n");
    std::string out;
    for (char c : text.substr(first, last - first + 1)) {
        // Dropping the line feed makes "\r\n" a single break; a lone "\n" inside the text vanishes
        // and joins its neighbours.
        if (c == '\n') continue;
        out += c == '\r' ? '\n' : c;
    }
    return out;
}

std::string ContactSeriesFileName(const std::string& chosen, int page) {
    const std::string ext = ExtractFileExt(chosen);
    return chosen.substr(0, chosen.size() - ext.size()) + "_CS_" + std::to_string(page) + Upper(ext);
}

bool ParseContactSeriesFileName(const std::string& baseName, const std::string& candidate,
                                std::string& extension, int& page) {
    const std::string name = ExtractFileName(candidate);
    // The base name is compared with case, the "_CS_" marker without. The length check guards the
    // substr below.
    if (name.size() < baseName.size() + 4 || name.compare(0, baseName.size(), baseName) != 0) return false;
    if (Upper(name.substr(baseName.size(), 4)) != "_CS_") return false;
    const std::string ext = ExtractFileExt(name);
    const std::string number =
        name.substr(baseName.size() + 4, name.size() - baseName.size() - 4 - ext.size());
    // Nine digits at most keep std::stoi within int. The output arguments are written only on
    // success.
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    page = std::stoi(number);
    extension = Upper(ext);
    return true;
}

bool IsContactSaveExtension(const std::string& fileName) {
    const std::string ext = Upper(ExtractFileExt(fileName));
    return ext == ".BMP" || ext == ".JPG" || ext == ".GIF";
}

std::optional<std::string> SeriesOverwriteWord(const std::string& chosen,
                                               const std::vector<std::string>& names) {
    const std::string name = ExtractFileName(chosen);
    const std::string ext = Upper(ExtractFileExt(name));
    const std::string base = name.substr(0, name.size() - ExtractFileExt(name).size());
    bool any = false, first = false;
    for (const std::string& candidate : names) {
        std::string e;
        int page = 0;
        if (!ParseContactSeriesFileName(base, candidate, e, page) || e != ext || page < 1 || page > 10000)
            continue;
        any = true;
        // The scan goes on after a match, since page 1 may come later in the list than other
        // pages.
        first = first || page == 1;
    }
    if (!any) return std::nullopt;
    return first ? "will" : "might";
}

}  // namespace publishing
