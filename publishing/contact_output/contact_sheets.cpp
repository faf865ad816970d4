// contact_sheets.cpp — the contact sheet runs: one page flow for count, preview, print and
// save, and the cells' pictures and frames.
#include "publishing/contact_output/contact_sheets.h"

#include <algorithm>
#include <cmath>

#include "core/base/bitmap_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/files/companions.h"
#include "core/files/file_operation_hooks.h"
#include "core/pictures/picture_display.h"
#include "core/pictures/picture_save.h"
#include "core/services/file_kinds.h"
#include "core/ui/question_dialog.h"
#include "formats/raster/picture_drawing.h"
#include "formats/raster/resampling.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/graphic.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/printer/printer_output.h"

namespace publishing {

// The fallback for CheckMovie when the window's own ports leave a movie question unset.
ContactMovieServices ContactMovieHooks;

// Brings order and tags to the length of the name list. An order of another length is replaced by
// the default one; one of the right length is taken as it is, so its entries must be valid indexes
// into Names, which DrawCell looks up unchecked.
TContactSheets::TContactSheets(ContactSheetOptions options, ContactSheetList list, ContactSheetPorts ports)
    : options_(std::move(options)), list_(std::move(list)), ports_(std::move(ports)) {
    if (list_.Order.size() != list_.Names.size())
        list_.Order = DefaultContactOrder(static_cast<int>(list_.Names.size()));
    // Missing tags count as untagged and surplus ones are cut off.
    list_.Tagged.resize(list_.Names.size(), false);
    preview_.SetPixelFormat(pf24bit);
}

// One flag for the whole process, shared by all sheet objects; the reference lets CheckMovie set
// it.
bool& TContactSheets::MovieNoticeShown() {
    static bool shown = false;
    return shown;
}

// Keeps at least 1 x 1. Once a size is set, Render no longer picks one of its own.
void TContactSheets::SetPreviewSize(int width, int height) {
    preview_.SetSize(std::max(width, 1), std::max(height, 1));
}

// Tells whether the file is a movie, and on the way shows the thumbnail notice at most once while
// the flag stays set. The notice needs a movie that lacks a thumbnail and can be played; a
// question with neither port nor hook counts as no.
bool TContactSheets::CheckMovie(const std::string& file) {
    if (!core::IsMovieFile(file)) return false;
    const auto& needsThumbnail =
        ports_.MovieNeedsThumbnail ? ports_.MovieNeedsThumbnail : ContactMovieHooks.MovieNeedsThumbnail;
    const auto& canPlay =
        ports_.CanPlayMovieFile ? ports_.CanPlayMovieFile : ContactMovieHooks.CanPlayMovieFile;
    const bool needs = needsThumbnail && needsThumbnail(file);
    if (needs && canPlay && canPlay(file) && !MovieNoticeShown()) {
        MovieNoticeShown() = true;
        core::ShowMultiAsk(
            "Movies are not thumbnailed...",
            "Any MOVIES that have NOT been thumbnailed will show up as a movie projector "
            "thumbnail.\r\rTip: You can build the thumbnails for movies by reloading/refreshing "
            "the folder from the main K7 - Tolvaro window.\r\rYou won't be bothered by this "
            "message again, until you re-run K7 - Tolvaro.",
            "HINT: Everytime you display a folder that contains MOVIES in the main K7 - Tolvaro "
            "window, you are given the opportunity to build thumbnails for the movies that "
            "haven't been thumbnailed yet.",
            core::mtInformation, 1, "-&Ok");
    }
    return true;
}

// Gets the notes for one file, from the ReadNotes port if there is one and otherwise from the
// chosen source. Failure to read the database gives an empty text, so the cell is still drawn with
// an empty notes box.
std::string TContactSheets::NotesOf(const std::string& file) {
    if (ports_.ReadNotes) return ports_.ReadNotes(file, options_.NotesSource);
    switch (options_.NotesSource) {
        case ContactNotesSource::Blank:
            return {};
        case ContactNotesSource::TextComment: {
            TStringList lines;
            std::string font;
            int size = 0;
            core::LoadTextComment(file, lines, font, size);
            std::string text;
            // Joined with a carriage return between lines and none at the end: "a" and "b" give
            // "a\rb".
            for (int i = 0; i < lines.Count(); ++i) text += (i ? "\r" : "") + lines[i];
            return text;
        }
        default: {
            auto& db = core::PhotoDatabaseHooks;
            if (!db.ReadNotesForFile) return {};
            std::string category, keywords, notes;
            bool lacks = false;
            // A record whose checksum fails still gives its texts.
            const int code = db.ReadNotesForFile(file, category, keywords, notes, lacks);
            // Code 5 is the failed checksum and is accepted along with 0; any other code gives no
            // text.
            if (code != 0 && code != 5) return {};
            return options_.NotesSource == ContactNotesSource::Category   ? category
                   : options_.NotesSource == ContactNotesSource::Keywords ? keywords
                                                                          : notes;
        }
    }
}

// Runs all four modes through the same layout and page plan, so a count and a later run agree as
// long as they use the same page and options. Pages are counted from 1 and lastPage is included.
// Count returns before anything is drawn; the other modes draw cell by cell until the plan ends or
// stopped_ is set.
ContactLayout TContactSheets::Render(ContactRenderMode mode, int firstPage, int lastPage) {
    stopped_ = false;
    TPrintPlacement placement;
    // Save always takes the bitmap page and Print always the printer's. Count and Preview follow
    // SaveToDisk, so they show the page of the output the options name.
    if (mode == ContactRenderMode::Save || (mode != ContactRenderMode::Print && options_.SaveToDisk)) {
        InitBitmapPagePlacement(placement, static_cast<std::uint16_t>(options_.SaveWidth),
                                static_cast<std::uint16_t>(options_.SaveHeight));
    } else {
        InitPrintPlacement(placement, {}, false);
    }
    ContactLayout l = ComputeContactLayout(placement.PageWidth, placement.PageHeight, placement.DpiX,
                                           placement.DpiY, options_.Layout);
    // The plan also writes the page count into l, which is why Count can return right after it.
    const std::vector<ContactCell> cells =
        PlanContactPages(l, list_.Order, list_.Tagged, options_.TaggedOnly, firstPage, lastPage);
    if (mode == ContactRenderMode::Count) return l;

    auto& db = core::PhotoDatabaseHooks;
    // The comparison relies on the enum order: the sources read from the database must stand at
    // Category or after it.
    const bool useDatabase = options_.NotesSource >= ContactNotesSource::Category && db.OpenNotesDatabase;
    if (useDatabase) db.OpenNotesDatabase();
    TCanvas* canvas = nullptr;
    if (mode == ContactRenderMode::Print) canvas = &Printer().Canvas();
    if (mode == ContactRenderMode::Save) {
        savePage_.SetPixelFormat(pf24bit);
        savePage_.SetSize(l.PageWidth, l.PageHeight);
        canvas = &savePage_.Canvas();
    }
    // The first preview without a set size takes a tenth of the page: 4960 x 7015 gives 496 x 701.
    // Later previews keep the size they find.
    if (mode == ContactRenderMode::Preview && preview_.Empty())
        SetPreviewSize(l.PageWidth / 10, l.PageHeight / 10);
    if (mode == ContactRenderMode::Preview) {
        preview_.Canvas().Brush().SetColor(clWhite);
        preview_.Canvas().FillRect(TRect(0, 0, preview_.Width(), preview_.Height()));
    }
    done_ = 0;
    // Only drawn cells are counted, so done_ reaches total_ at the end of a full run.
    total_ = static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](const ContactCell& c) { return c.Drawn; }));
    int pageOpen = 0;
    for (const ContactCell& cell : cells) {
        if (!cell.Drawn) continue;
        // A change of page closes the one before it. For pages 2 and 3, page 2 opens with nothing
        // to close, and the first cell of page 3 ends page 2. Print needs no NewPage at the start
        // because BeginDoc has already opened a page.
        if (cell.Page != pageOpen) {
            if (pageOpen != 0) {
                if (mode == ContactRenderMode::Print) Printer().NewPage();
                if (mode == ContactRenderMode::Save) FinishSavedPage(pageOpen);
            }
            pageOpen = cell.Page;
            if (mode == ContactRenderMode::Print && ports_.ShowRunText)
                ports_.ShowRunText("Please wait while this page of graphics are being processed...");
            if (canvas) {
                // savePage_ is one bitmap used for every page, so it is wiped only after
                // FinishSavedPage has written the page before.
                if (mode == ContactRenderMode::Save) {
                    canvas->Brush().SetColor(clWhite);
                    canvas->FillRect(TRect(0, 0, l.PageWidth, l.PageHeight));
                }
                if (options_.Layout.HeaderAndNames)
                    DrawHeader(*canvas, l, placement.DpiY, cell.Page, firstPage, lastPage);
            }
        }
        DrawCell(mode, l, cell, canvas, placement.DpiY, firstPage, lastPage);
        // Leaves the loop instead of returning, so a stopped save still writes the page it was on
        // and the notes database is released.
        if (stopped_) break;
    }
    // The loop saves a page only when the next one begins, so the last is saved here. With no
    // drawn cell pageOpen is still 0 and no file is written.
    if (mode == ContactRenderMode::Save && pageOpen != 0) FinishSavedPage(pageOpen);
    if (useDatabase && db.ReleaseNotesDatabase) db.ReleaseNotesDatabase();
    if (ports_.ShowStatus) ports_.ShowStatus("");
    return l;
}

// Makes the thumbnail, draws it on the page canvas with frame and caption, and then hands it to
// the preview. In Preview mode canvas is null and the page part is skipped. A stop raised here
// only sets stopped_; the cell is still finished and Render ends the loop afterwards.
void TContactSheets::DrawCell(ContactRenderMode mode, const ContactLayout& l, const ContactCell& cell,
                              TCanvas* canvas, int dpiY, int, int) {
    const std::string entry = list_.Names[cell.Entry];
    // Nothing is put between the two, so a folder has to bring its trailing separator.
    const std::string file = list_.Folder + entry;
    if (ports_.ShowStatus) ports_.ShowStatus(ContactStatusText(cell.Page, cell.CellOnPage, entry));
    CheckMovie(file);
    TPicture thumbnail;
    bool made = false;
    try {
        if (ports_.RenderThumbnail) {
            made = ports_.RenderThumbnail(file, l.RenderWidth, l.RenderHeight, l.SmartRotate, thumbnail);
        } else {
            core::TThumbnailCellRequest request;
            request.FileName = file;
            request.Width = l.RenderWidth;
            request.Height = l.RenderHeight;
            request.TurnToFit = l.SmartRotate;
            request.DrawQuality = options_.Filter != 0 ? formats::kDrawSmoothAlways : formats::kDrawStretch;
            core::TPictureImageInfo info;
            core::TThumbnailCellResult result;
            made = core::RenderFileThumbnail(request, info, thumbnail, result) && !result.Failed;
            // A turned thumbnail comes back upright in a turned cell; the sheet's cell keeps its
            // own shape, so the cell is laid back and the photo lies in it, filling it.
            if (made && result.Turned) {
                bool back = false;
                core::RotatePicture90(thumbnail, false, back);
                made = back;
            }
        }
    } catch (const std::exception&) {
        // An exception counts as a failed thumbnail, so one bad file does not end the run by
        // itself.
        made = false;
    }
    if (!made || thumbnail.Width() < 1) {
        // When ShowThumbnailError returns false, reporting is switched off and this run stops.
        // While the flag stays false, later failures give white cells without a message and do not
        // stop a run.
        if (ReportThumbnailErrors) {
            ReportThumbnailErrors = core::ShowThumbnailError();
            if (!ReportThumbnailErrors) stopped_ = true;
        }
        // A white picture of the render size stands in, so the drawing below has something to work
        // with and the cell keeps its place.
        TBitmap white(std::max(l.RenderWidth, 1), std::max(l.RenderHeight, 1), pf24bit);
        white.Canvas().Brush().SetColor(clWhite);
        white.Canvas().FillRect(TRect(0, 0, white.Width(), white.Height()));
        thumbnail.SetGraphic(&white);
    }
    // The far edges are cut to whole pixels after the addition: X 100 and a width of 250.6 would
    // give 350.
    const TRect rect(cell.X, cell.Y, static_cast<int>(std::trunc(cell.X + l.CellWidthOnPage)),
                     static_cast<int>(std::trunc(cell.Y + l.PictureHeight)));
    if (mode == ContactRenderMode::Print && canvas) {
        std::string errorText;
        bool cancelled = false;
        BandPrintOptions options;
        options.DeviceOk = [] { return Printer().DeviceOk(); };
        const int r = PrintPictureInBands(
            *canvas, rect, thumbnail, options_.Filter,
            [this](bool inMemory, int percent, int, int, bool& cancel) {
                if (ports_.ShowBandProgress) ports_.ShowBandProgress(inMemory, percent);
                // Reports the cells finished before this one, so the count stands still while the
                // bands print; the call is there to let the user cancel in the middle of a
                // picture.
                if (ports_.Progress) ports_.Progress(done_, std::max(total_, 1), cancel);
            },
            errorText, cancelled, options);
        if (cancelled) stopped_ = true;
        // A cancelled picture is not reported as an error. After a real error, OK goes on with the
        // next cell and Cancel stops the run.
        if (r != kBandsPrinted && !cancelled &&
            core::AskMessageDlg(
                "Error (" + std::to_string(r) + ") printing \"" + entry + "\".\r\r" + errorText,
                core::mtWarning, core::mbOK | core::mbCancel) == mrCancel)
            stopped_ = true;
    } else if (mode == ContactRenderMode::Save && canvas) {
        // Only a thumbnail smaller in both directions is enlarged first, using the chosen filter
        // or filter 1 if none is set. For a 500 x 375 cell, 400 x 300 is enlarged, while 500 x 300
        // goes straight to the smooth draw.
        if (thumbnail.Width() < rect.Width() && thumbnail.Height() < rect.Height()) {
            TBitmap enlarged;
            std::string temp;
            // Copied back into the thumbnail; a failed resample leaves it as it was.
            formats::ResamplePicture(thumbnail, enlarged, true, {}, temp, false, rect.Width(), rect.Height(),
                                     options_.Filter != 0 ? options_.Filter : 1);
        }
        formats::SmoothDrawPicture(true, false, static_cast<TPicture*>(nullptr), thumbnail, canvas, rect,
                                   formats::kDrawSmoothAlways);
    }
    if (canvas) {
        canvas->Brush().SetColor(clBlack);
        // Two one-pixel frames lie just outside the picture, so they cover none of it.
        canvas->FrameRect(TRect(rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Bottom + 1));
        canvas->FrameRect(TRect(rect.Left - 2, rect.Top - 2, rect.Right + 2, rect.Bottom + 2));
        if (options_.Layout.HeaderAndNames || options_.Layout.Notes)
            DrawCaption(*canvas, l, rect, dpiY, file);
    }
    // Page units for each preview pixel: a page 7015 high in a preview 701 high gives about 10.
    // Without a preview bitmap the scale is 1 and the rectangle stays in layout units.
    const double scaleX =
        preview_.Empty() ? 1 : static_cast<double>(l.PageWidthInRowUnits) / preview_.Width();
    const double scaleY = preview_.Empty() ? 1 : static_cast<double>(l.PageHeight) / preview_.Height();
    const TRect previewRect = ContactCellRect({.column = cell.Column,
                                               .row = cell.Row,
                                               .scaleY = scaleY,
                                               .scaleX = scaleX,
                                               .headerHeight = l.HeaderHeight,
                                               .gapInRowUnits = l.GapInRowUnits,
                                               .pictureHeight = l.PictureHeight,
                                               .rowHeight = l.RowHeight,
                                               .cellWidth = l.CellWidth,
                                               .inset = true});
    if (mode == ContactRenderMode::Preview)
        formats::SmoothDrawPicture(true, false, static_cast<TPicture*>(nullptr), thumbnail,
                                   &preview_.Canvas(), previewRect, formats::kDrawSmoothAlways);
    // Called in Print and Save too, so a window can follow the run, although preview_ itself is
    // drawn only in Preview mode.
    if (ports_.PreviewCell) ports_.PreviewCell(thumbnail, previewRect);
    // Counted before the report, so the last cell shows total_ of total_; failed cells count as
    // well.
    ++done_;
    if (mode != ContactRenderMode::Preview && ports_.Progress) {
        bool cancel = false;
        ports_.Progress(done_, std::max(total_, 1), cancel);
        if (cancel) stopped_ = true;
    }
}

// Writes savePage_ under the chosen name's series name for this page. Only files that were written
// enter written_; a failure shows a message and the run goes on with the next page.
void TContactSheets::FinishSavedPage(int page) {
    const std::string name = ContactSeriesFileName(saveChosen_, page);
    TPicture picture;
    picture.SetGraphic(&savePage_);
    if (core::SavePictureFile(saveQuality_, 0, name, picture, exif_) == core::kSaveWritten) {
        written_.push_back(name);
    } else {
        core::ShowMultiAsk("ERROR...", "Could NOT save the contact sheet.", name, core::mtError, 1, "-&Ok");
    }
}

// Saves count pages from firstPage on, at least one: first 2 and count 3 gives pages 2 to 4. Name
// and quality are kept in members because FinishSavedPage needs them from inside Render. The list
// of written files is cleared first, so it holds this run only.
void TContactSheets::Save(const std::string& chosen, int firstPage, int count, int qualityOrMode) {
    saveChosen_ = chosen;
    saveQuality_ = qualityOrMode;
    written_.clear();
    try {
        Render(ContactRenderMode::Save, firstPage, firstPage + std::max(count, 1) - 1);
    } catch (const std::exception&) {
        // Boundary: a page that fails while it is drawn ends the run with the thumbnail error.
        core::ShowThumbnailError();
    }
}

// Wraps Render in one print job. BeginDoc has to come first, since Render asks for a new page only
// between pages. A run the user stops still ends its job normally and returns true, so Stopped is
// what tells it from a full one.
bool TContactSheets::Print(int firstPage, int lastPage) {
    TPrinter& printer = Printer();
    printer.SetTitle(kContactJobTitle);
    try {
        printer.BeginDoc();
        Render(ContactRenderMode::Print, firstPage, lastPage);
        if (ports_.ShowRunText) ports_.ShowRunText("Please wait while graphics are begin processed...");
        // Thrown so that a failed finish takes the same path as a failure while drawing.
        if (!printer.EndDoc()) throw EPrinter("The printer failed while finishing");
        return true;
    } catch (const std::exception&) {
        // Abort is only for a job that is still open; BeginDoc may have failed before there was
        // one.
        if (printer.Printing()) printer.Abort();
        ShowPrinterError();
        return false;
    }
}

}  // namespace publishing
