// contact_cell.cpp — the parts of a contact sheet around the pictures: the header band, the
// caption and notes box under each picture, and the questions of the save command.
#include <QDir>
#include <QString>
#include <algorithm>
#include <cmath>

#include "core/base/text_helpers.h"
#include "core/files/folder_commands.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/graphics/canvas.h"
#include "publishing/contact_output/contact_sheets.h"

namespace publishing {

namespace {

int Trunc(double v) {
    return static_cast<int>(std::trunc(v));
}

// The text shortened to the width in the canvas's font, with ".." in its middle.
std::string Fitted(TCanvas& canvas, int width, const std::string& text) {
    // The callback measures with the font the canvas holds at this moment, so name, style and
    // height have to be set before this is called.
    std::string out;
    core::FitTextToWidth(
        width, text, [&canvas](const std::string& t) { return canvas.TextWidth(t); }, out);
    return out;
}

// Sets height and weight before the text is fitted, because Fitted measures with them; the font
// name, the colour and the background mode come from DrawHeader. The height stays at 1 or more
// when a line's share of a very low band cuts to 0.
void HeaderLine(TCanvas& canvas, int left, int top, int height, int width, bool bold,
                const std::string& text) {
    canvas.Font().SetHeight(std::max(height, 1));
    canvas.Font().SetStyle(bold ? fsBold : 0);
    canvas.TextOut(left, top, Fitted(canvas, width, text));
}

}  // namespace

// Stacks three lines in the band, each a fixed share of its height H. With H = 200 they are 70, 60
// and 40 high; the first starts at 14 / 2 = 7 and the second at 7 + 70 + 14 + 4 = 95. Render calls
// this once for each new page, before the page's first cell.
void TContactSheets::DrawHeader(TCanvas& canvas, const ContactLayout& l, int dpiY, int page, int firstPage,
                                int lastPage) {
    const int H = l.HeaderHeight;
    const TColor band = RGB(80, 80, 80);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(band);
    canvas.FillRect(TRect(0, 0, l.PageWidth, H));
    canvas.Font().SetName("Arial");
    canvas.Font().SetColor(clWhite);
    // Opaque text fills its background with the brush colour, which is still the grey of the band.
    canvas.SetBkMode(OPAQUE);
    // A quarter inch, taken from the vertical resolution: 150 pixels at 600 dots per inch. The
    // width leaves the same margin at the right.
    const int left = static_cast<int>(std::nearbyint(dpiY * 0.25));
    const int width = std::max(l.PageWidth - 2 * left, 1);
    const int h1 = Trunc(H * 0.35), h2 = Trunc(H * 0.3), h3 = Trunc(H * 0.2);
    const int y1 = Trunc(H * 0.07) / 2;
    const int y2 = y1 + h1 + Trunc(H * 0.07) + Trunc(H * 0.04) / 2;
    // The third line's cell would reach past the band's bottom edge (its glyphs cut by the
    // first row of pictures); it moves up into the room left below the second line.
    const int y3 =
        std::min(y2 + h2 + Trunc(H * 0.04) + Trunc(H * 0.04) / 2, H - h3 - std::max(2, Trunc(H * 0.03)));
    HeaderLine(canvas, left, y1, h1, width, true, options_.CompanyInfo);
    HeaderLine(canvas, left, y2, h2, width, false, ContactPageText(page, firstPage, lastPage));
    // With H = 200 this line would start at 95 + 60 + 8 + 4 = 167 and end at 207, below the band;
    // the limit 200 - 40 - 6 puts it at 154.
    HeaderLine(canvas, left, y3, h3, width, false, ContactFolderText(list_.Folder));
    canvas.Font().SetStyle(0);
}

// Draws name and notes into a bitmap of their own and then copies that below the picture, so long
// text cannot run into a neighbouring cell. The cell passed in is the picture's rectangle on the
// page, not the whole row.
void TContactSheets::DrawCaption(TCanvas& canvas, const ContactLayout& l, const TRect& cell, int dpiY,
                                 const std::string& file) {
    const int top = cell.Bottom + Trunc(dpiY * 0.01);
    const int width = std::max(cell.Right - cell.Left, 1);
    // Takes 85 percent of the room the row leaves below its picture; the rest stays clear before
    // the next row.
    const int height = std::max(Trunc((l.RowHeight - l.PictureHeight) * 0.85), 1);
    TBitmap area(width, height, pf24bit);
    TCanvas& c = area.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(TRect(0, 0, width, height));
    int notesTop = 0;
    if (options_.Layout.HeaderAndNames) {
        c.Brush().SetColor(RGB(176, 176, 176));
        c.FillRect(TRect(0, 0, width, height));
        c.Font().SetName("Arial");
        c.Font().SetColor(clBlack);
        c.Font().SetHeight(std::max(Trunc(dpiY * 0.09), 1));
        c.SetBkMode(TRANSPARENT);
        const int margin = Trunc(dpiY / 25.0);
        const std::string name = QString::fromStdString(ExtractFileName(file)).toLower().toStdString();
        c.TextOut(margin, Trunc(dpiY / 90.0), Fitted(c, width - 2 * margin, name));
        // The notes start below the name with its gap counted twice, above and below: at 600 dots
        // per inch that is the text height plus 2 x 6. Without names notesTop stays 0 and the
        // notes take the whole area.
        notesTop = c.TextHeight("Ag") + Trunc(dpiY / 90.0) * 2;
    }
    // The two nested frames use 2 pixels at the top and 2 at the bottom, so the box needs more
    // than 4 to leave any inside.
    if (options_.Layout.Notes && notesTop < height - 4) {
        const TRect box(0, notesTop, width, height);
        c.Brush().SetColor(clBlack);
        c.FrameRect(box);
        c.FrameRect(TRect(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1));
        const TRect inside(box.Left + 2, box.Top + 2, box.Right - 2, box.Bottom - 2);
        c.Brush().SetColor(options_.NotesBoxColor);
        c.FillRect(inside);
        c.Font().SetName(options_.NotesFontName);
        c.Font().SetColor(options_.NotesFontColor);
        // Carries the font from its own resolution to the page's, at three quarters of the size: a
        // height of 16 at 96 pixels per inch becomes 16 / 96 x 600 x 0.75 = 75 at 600. The inner
        // limit prevents a division by zero.
        c.Font().SetHeight(std::max(
            1, static_cast<int>(std::nearbyint(static_cast<double>(options_.NotesFontHeight) /
                                               std::max(options_.NotesFontPixelsPerInch, 1) * dpiY * 0.75))));
        c.SetBkMode(TRANSPARENT);
        const std::string text = CleanContactNotes(NotesOf(file));
        TRect textRect(inside.Left + 5, inside.Top, inside.Right - 5, inside.Bottom);
        TRect measured = textRect;
        // DT_CALCRECT draws nothing and only changes the rectangle to what the text needs, so it
        // works on a copy and textRect keeps the real limits. Both calls need the same wrapping
        // flags, or the overflow test below would measure another layout.
        DrawText(c, text, measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        DrawText(c, text, textRect, DT_WORDBREAK | DT_NOPREFIX);
        // The markers of a text that does not fit: a strip along the right or the bottom edge.
        const int strip = std::max(Trunc(dpiY / 20.0), 1);
        c.Brush().SetColor(clAqua);
        // pmNot inverts the pixels already there, so the strips are drawn after the notes.
        c.Pen().SetMode(pmNot);
        if (measured.Right > textRect.Right)
            c.Rectangle(inside.Right - strip, inside.Top, inside.Right, inside.Bottom);
        if (measured.Bottom > textRect.Bottom)
            c.Rectangle(inside.Left, inside.Bottom - strip, inside.Right, inside.Bottom);
        c.Pen().SetMode(pmCopy);
    }
    // The target has the bitmap's own size, so nothing is scaled here.
    canvas.StretchDraw(TRect(cell.Left, top, cell.Left + width, top + height), &area);
}

// Asks for file, quality and page count in turn and returns true only when all are answered. After
// false the choice may be partly filled in and must not be used.
bool AskContactSaveChoices(const std::function<bool(std::string& file)>& chooseFile, int pageCount,
                           ContactSaveChoice& choice) {
    if (pageCount < 1) return false;  // nothing to save
    for (;;) {
        // The file stays in the choice from one round to the next, so chooseFile gets the rejected
        // name back when it is asked again.
        if (!chooseFile(choice.File)) return false;
        if (!IsContactSaveExtension(choice.File)) {
            core::ShowMultiAsk("WRONG EXTENSION...",
                               "You MUST specify a filename that has an EXTENSION of JPG or BMP or GIF.", "",
                               core::mtWarning, 1, "-&Ok");
            continue;
        }
        const std::string folder = ExtractFilePath(choice.File);
        const std::string name = ExtractFileName(choice.File);
        // The name without its extension finds every file that starts the same way: "beach.jpg"
        // lists "beach*", hidden files included. SeriesOverwriteWord then decides which of them
        // matter.
        const std::string base = name.substr(0, name.size() - ExtractFileExt(name).size());
        std::vector<std::string> names;
        for (const QString& n :
             QDir(QString::fromStdString(folder))
                 .entryList({QString::fromStdString(base) + "*"}, QDir::Files | QDir::Hidden))
            names.push_back(n.toStdString());
        if (const auto word = SeriesOverwriteWord(choice.File, names)) {
            if (core::ShowMultiAsk(
                    "Overwrite warning...",
                    "You " + *word +
                        " end up overwriting some older contact sheet(s) already saved!\r\rDo you "
                        "wish to continue?",
                    "Please make sure the filename you selected is unique, unless you don't care "
                    "about overwriting older contact sheets.\r\rDo you wish to continue with the "
                    "chosen filename?",
                    core::mtWarning, 2, "+&Continue", "-&Pick another filename") != 1)
                continue;
        }
        break;
    }
    const std::string ext = UpperCase(ExtractFileExt(choice.File));
    if (ext == ".JPG") {
        const int r = core::ShowMultiAsk(
            "Please Select JPG Quality...",
            "You have chosen JPG graphic format for your saved contact sheets. Please select a Quality "
            "Option.",
            "JPG is a lossy format, meaning that as you compress the files smaller, you lose image "
            "quality.\r\rSo "
            "with this trade-off in mind, please select a quality level for saving these contact sheets.",
            core::mtInformation, 4, "+&High quality|(92%) More disk space, Great quality",
            "&Medium quality|(75%) Less disk space, Decent quality",
            "&Low quality|(50%) Little disk space, poor quality", "-&Cancel|Quit now and DON'T save");
        if (r < 1 || r > 3) return false;
        // The buttons count from 1, and the values are the percentages their captions promise.
        choice.QualityOrMode = r == 1 ? 92 : r == 2 ? 75 : 50;
    } else if (ext == ".GIF") {
        const int r = core::ShowMultiAsk(
            "Please Select GIF Quality...",
            "You have chosen GIF graphic format for your saved contact sheets. Please select a Quality "
            "option.",
            "The GIF format does NOT produce the best quality for Contact Sheets. If you are interested in "
            "the "
            "best quality, choose JPG format.\r\rYou can select from 3 levels of GIF quality. The more GIF "
            "colors, "
            "the higher the quality of output. And of course the higher the quality, the more the disk "
            "space...\r\rSo with this trade-off in mind, please select a quality level for saving these "
            "contact "
            "sheets.",
            core::mtInformation, 4, "+&High quality|(256 Colors) More disk space, Great quality",
            "&Medium quality|(64 Colors) Less disk space, Decent quality",
            "&Low quality|(32 Colors) Little disk space, poor quality", "-&Cancel|Quit now and DON'T save");
        if (r < 1 || r > 3) return false;
        // The second and third buttons give modes 3 and 4, not 2 and 3; the value goes unchanged
        // to the picture saver.
        choice.QualityOrMode = r == 1 ? 1 : r == 2 ? 3 : 4;
    } else {
        choice.QualityOrMode = -1;
    }
    for (;;) {
        std::string value = "1";
        if (!core::InputQuery("Select how many pages to save...", "Number of pages:", value)) return false;
        int pages = 0;
        // Text that is no number, 0, or more than pageCount asks again, with the field back at 1.
        if (TryStrToInt(Trim(value), pages) && pages > 0 && pages <= pageCount) {
            choice.Pages = pages;
            return true;
        }
    }
}

}  // namespace publishing
