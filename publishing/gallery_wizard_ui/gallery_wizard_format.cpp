// gallery_wizard_format.cpp — the format step of the simple wizard: the layouts and colours with
// their sample pictures (drawn here), the simple-mode generator run that makes the pages and
// opens the home page in the desktop's browser, and "&Done", "&Back" and "&CD Burn".
#include <algorithm>

#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "platform/os/processes.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/cursors.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery_wizard_ui/gallery_wizard.h"

namespace publishing {

namespace {

// The colours in this file are plain numbers in the Windows order, blue in the high byte and red
// in the low one. 0x40E0FF is therefore red FF, green E0, blue 40: the yellow of the sun.
TColor Colour(std::uint32_t windowsColour) {
    return static_cast<TColor>(windowsColour);
}

void Fill(TCanvas& c, const TRect& r, std::uint32_t colour) {
    c.Brush().SetColor(Colour(colour));
    c.FillRect(r);
}

// A small landscape "photo": sky, hill and sun, so a thumbnail reads as a picture.
void Photo(TCanvas& c, const TRect& r, int seed) {
    static constexpr std::uint32_t kSkies[] = {0xE0B070, 0xD09850, 0xF0C890, 0xC8A060};
    static constexpr std::uint32_t kHills[] = {0x309040, 0x207050, 0x40A060, 0x286838};
    Fill(c, r, kSkies[seed % 4]);
    // The hill covers the lower two fifths. Halving the seed makes the hills change at half the
    // pace of the skies, so seeds 0 to 7 give eight different pairs before they repeat.
    Fill(c, TRect(r.Left, r.Top + r.Height() * 3 / 5, r.Right, r.Bottom), kHills[(seed / 2) % 4]);
    // The sun is a quarter of the height but at least 3 pixels, so it still shows in a very low
    // rectangle.
    const int d = std::max(3, r.Height() / 4);
    c.Brush().SetColor(Colour(0x40E0FF));
    c.Pen().SetColor(Colour(0x40E0FF));
    // The modulus is kept at 1 or more, since a rectangle no wider than the sun would otherwise
    // divide by zero or go negative. With width 60, sun 10 and seed 3 the offset is 21 % 50 = 21.
    const int x = r.Left + (seed * 7 % std::max(1, r.Width() - d));
    c.Ellipse(x, r.Top + 2, x + d, r.Top + 2 + d);
}

void Bar(TCanvas& c, int x, int y, int w, int h, std::uint32_t colour) {
    Fill(c, TRect(x, y, x + w, y + h), colour);
}

}  // namespace

// Draws to the bitmap's own size, with the colours that ApplySimpleColours puts into fresh
// settings. Any layout other than kSplitLayout gets the index page.
void DrawGallerySample(TBitmap& bitmap, int layout, int colours) {
    TGallerySettings s;
    ApplySimpleColours(s, colours);
    const int w = bitmap.Width(), h = bitmap.Height();
    TCanvas& c = bitmap.Canvas();
    Fill(c, TRect(0, 0, w, h), s.backgroundColour);
    if (layout == kSplitLayout) {
        // The thumbnail frame on the left, the full picture on the right.
        const int left = w / 4;
        Bar(c, left, 0, 2, h, 0x808080);
        Bar(c, 10, 8, left - 20, 8, s.title.colour);
        // The pitch of 52 pixels is fixed, whatever the bitmap's height: the four thumbnails start
        // at 26, 78, 130 and 182, and the last one ends at 222.
        for (int i = 0; i < 4; ++i) Photo(c, TRect(14, 26 + i * 52, left - 14, 26 + i * 52 + 40), i);
        Bar(c, 16, h - 16, left - 32, 6, s.pageNumbers.colour);
        Photo(c, TRect(left + 24, 24, w - 24, h - 44), 5);
        Bar(c, left + 60, h - 30, w - left - 120, 6, s.description.colour);
        return;
    }
    // The index page: title, description, a grid of thumbnails and the page numbers.
    Bar(c, w / 4, 10, w / 2, 12, s.title.colour);
    Bar(c, w / 6, 30, w * 2 / 3, 5, s.description.colour);
    Bar(c, w / 6, 40, w / 2, 5, s.description.colour);
    const int cols = 5, rows = 3;
    // 40 is the two side margins of 20. 90 is the 56 pixels above the grid for title and
    // description plus 34 below it for the page numbers. A 440 by 330 bitmap gives cells of 80 by
    // 80.
    const int cellW = (w - 40) / cols, cellH = (h - 90) / rows;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            const int x = 20 + col * cellW + 6, y = 56 + row * cellH + 4;
            Photo(c, TRect(x, y, x + cellW - 12, y + cellH - 14), row * cols + col);
            // The caption starts 3 pixels below the photo, which ends at y + cellH - 14.
            Bar(c, x + 4, y + cellH - 11, cellW - 20, 3, s.description.colour);
        }
    Bar(c, w / 2 - 50, h - 22, 100, 8, s.pageNumbers.colour);
}

void TFZarnellWebPage::DrawSample() {
    TBitmap bitmap(ISample->Width(), ISample->Height(), pf24bit);
    // A radio group with nothing picked has ItemIndex -1, which counts here as the first choice.
    DrawGallerySample(bitmap, std::max(RGLayout->ItemIndex(), 0), std::max(RGColours->ItemIndex(), 0));
    ISample->Picture().Assign(&bitmap);
    ISample->Invalidate();
}

void TFZarnellWebPage::LayoutOrColoursClick() {
    LLayoutLabel->SetCaption(LayoutLabel(std::max(RGLayout->ItemIndex(), 0)));
    LColoursLabel->SetCaption(ColoursLabel(std::max(RGColours->ItemIndex(), 0)));
    DrawSample();
}

// Returns true only when the generator made the pages. A refused folder returns before anything is
// changed, so the gallery's settings, the flags and the buttons stay as they were.
bool TFZarnellWebPage::MakeSimpleGallery(bool quiet, std::vector<std::string>* report) {
    const std::string notMadeText = "The Web Page(s) Folder destination of \r\r" + webFolder_ + "\r\r" +
                                    "Can NOT be created, make sure the folder is located on a DRIVE that you "
                                    "have WRITE ACCESS permission and "
                                    "is NOT FULL and that the filename is a VALID filename." +
                                    "\r\r" + "Please edit the folder location and try again...";
    // The pages and their clean-up stay inside the galleries root, whatever the folder's name says.
    if (webFolder_.empty() || !IsFolderBelowRoot(webFolder_, FixedGalleriesRoot()) ||
        !TestGalleryFoldersWritable(PagesFolderOf(webFolder_), ThumbsFolderOf(webFolder_))) {
        // A quiet run must not stop at a dialog, so the text goes into the report. Without a
        // report the caller learns of the refusal from the result alone.
        if (!quiet)
            core::AskMessageDlg(notMadeText, core::mtWarning, core::mbOK);
        else if (report)
            report->push_back(notMadeText);
        return false;
    }
    const TCursor cursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    // The panel stays disabled during the run, so its choices can't be altered or a second run
    // started from it.
    PFormat->SetEnabled(false);
    TSimpleGalleryChoices choices;
    choices.layout = std::max(RGLayout->ItemIndex(), 0);
    choices.colours = std::max(RGColours->ItemIndex(), 0);
    choices.commentSource = std::max(RGComments->ItemIndex(), 0);
    choices.templateMode = CBUseTemplates->Checked();
    choices.batch = batchRun_;
    choices.thumbsPerPage = SEBatchThumbs->Value();
    choices.thumbWidth = SEBatchWidth->Value();
    choices.thumbHeight = SEBatchHeight->Value();
    const TGallerySettings settings = SimpleGallerySettings(gallery_, choices);
    generator_.FirstPageOnly = false;
    const bool made = generator_.MakeGalleryPages(webFolder_, settings, false, quiet, report);
    // The home page's name comes from the settings of this run, not from gallery_, which is
    // replaced only afterwards.
    if (made && !quiet) os::OpenDocument(PagesFolderOf(webFolder_) + settings.indexName);
    // The description and template mode of the gallery's own settings come back.
    const std::vector<std::string> description = gallery_.descriptionLines;
    const bool templateMode = gallery_.templateMode;
    // Both kept values have to be read before this assignment overwrites them. The replacement
    // happens after a failed run too.
    gallery_ = settings;
    gallery_.descriptionLines = description;
    gallery_.templateMode = templateMode;
    // The flag is only ever raised here, so a failed run doesn't hide pages made by an earlier
    // one.
    if (made) PagesMade = true;
    Saved = true;
    Screen->SetCursor(cursor);
    PFormat->SetEnabled(true);
    BDone->SetEnabled(true);
    // The button is usable only when a burn function is installed in the hooks.
    BCDBurn->SetEnabled(static_cast<bool>(GalleryWizardHooks.BurnCd));
    return made;
}

// The result can be dropped and no report is needed, because a run that isn't quiet tells the user
// about a bad folder itself.
void TFZarnellWebPage::MakeClick() {
    MakeSimpleGallery(false, nullptr);
}

void TFZarnellWebPage::DoneClick() {
    core::AskMessageDlg(
        "You should burn the web folder onto a CD-ROM, or uploaded it to your personal Web Site on the "
        "Internet "
        "and then remove the Web Folder from your hard drive to recover the space used by the Web "
        "Folder.\r\rIf "
        "you have plenty of disk space, then of course you can just leave the following Web Folder on your "
        "hard "
        "drive for as long as you like.\r\r" +
            webFolder_,
        core::mtInformation, core::mbOK);
    // Runs once the message has been answered, whichever way it was closed.
    Close();
}

void TFZarnellWebPage::BackClick() {
    ShowStep(TWizardStep::Files);
}

void TFZarnellWebPage::CdBurnClick() {
    // The hook is tested again because calling an empty std::function would throw.
    if (GalleryWizardHooks.BurnCd) GalleryWizardHooks.BurnCd();
}

}  // namespace publishing
