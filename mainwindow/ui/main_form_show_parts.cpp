// main_form_show_parts.cpp — the pieces of loading a picture that draw: the placeholder
// pictures, the copy of a placeholder into the view, the marble background tinted with the
// picture's colour, the comment panel's fitting, the loading-quality hint and the GIF player's
// placement.
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "controls/hints/novice_hints.h"
#include "controls/xp/splitter.h"
#include "core/base/bitmap_helpers.h"
#include "core/ui/check_list_box.h"
#include "core/ui/shared_images.h"
#include "database/panel/sub_caption.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"

namespace mainwindow {

namespace {

// A picture of the view's placeholders: a dark panel with a framed symbol and a caption.
void DrawPlaceholder(TImage* image, const std::string& caption, TColor accent, int symbol) {
    constexpr int w = 480, h = 360;
    TBitmap bitmap(w, h, pf24bit);
    TCanvas& c = bitmap.Canvas();
    c.Brush().SetColor(TColor(0x202020));
    c.FillRect(TRect(0, 0, w, h));
    c.Pen().SetColor(accent);
    c.Pen().SetWidth(6);
    c.Brush().SetColor(TColor(0x303030));
    // The frame spans x 150 to 330 and y 60 to 240, so its centre is (240, 150), halfway across
    // the 480 wide picture; the cross and the film strip are laid out around that point.
    c.RoundRect(150, 60, 330, 240, 24, 24);
    // The symbols are filled with the accent colour, so the brush changes only after the frame has
    // been filled with grey.
    c.Brush().SetColor(accent);
    switch (symbol) {
        case 0:  // no files: an empty frame with a mountain
        {
            const TPoint hill[] = {{170, 220}, {220, 150}, {250, 190}, {280, 140}, {310, 220}};
            c.Polygon(hill, 5);
            c.Ellipse(180, 85, 215, 120);
            break;
        }
        case 1:  // not found: a cross
            c.Pen().SetWidth(14);
            c.MoveTo(190, 100);
            c.LineTo(290, 200);
            c.MoveTo(290, 100);
            c.LineTo(190, 200);
            break;
        case 2:  // bad file: a broken frame
            c.Pen().SetWidth(10);
            c.MoveTo(170, 150);
            c.LineTo(210, 120);
            c.LineTo(250, 180);
            c.LineTo(310, 130);
            break;
        default:  // movie: a film strip with a play triangle
        {
            // y takes 75, 105, 135, 165, 195 and 225, which gives six holes a side; the last ends
            // at 239, just inside the frame.
            for (int y = 75; y < 230; y += 30) c.FillRect(TRect(160, y, 172, y + 14));
            for (int y = 75; y < 230; y += 30) c.FillRect(TRect(308, y, 320, y + 14));
            const TPoint play[] = {{215, 110}, {275, 150}, {215, 190}};
            c.Polygon(play, 3);
            break;
        }
    }
    // With a clear brush the caption is drawn without a filled box behind its letters.
    c.Brush().SetStyle(bsClear);
    c.Font().SetName("Liberation Sans");
    c.Font().SetSize(18);
    c.Font().SetColor(clWhite);
    // Centres the caption: one 200 pixels wide starts at (480 - 200) / 2 = 140.
    c.TextOut((w - c.TextWidth(caption)) / 2, 270, caption);
    image->Picture().Assign(&bitmap);
}

}  // namespace

void TFZarnell1::BuildPlaceholderPictures() {
    // The member is passed by reference to the pointer, so make sets it directly. The form becomes
    // the owner of the image and frees it.
    const auto make = [this](TImage*& image, const char* name) {
        image = new TImage(this);
        image->SetName(name);
    };
    make(ImageNoFiles, "ImageNoFiles");
    make(ImageFNF, "ImageFNF");
    make(ImageBadFile, "ImageBadFile");
    make(ImageMovie, "LVMOVIE");
    // TColor holds blue, green, red from the high byte down, so 0x3030D0 is a red and 0xD08030 a
    // blue. The last argument picks the case in DrawPlaceholder.
    DrawPlaceholder(ImageNoFiles, "No pictures to show", TColor(0x00A0A0), 0);
    DrawPlaceholder(ImageFNF, "File not found", TColor(0x3030D0), 1);
    DrawPlaceholder(ImageBadFile, "This file cannot be shown", TColor(0x2080E0), 2);
    DrawPlaceholder(ImageMovie, "Movie", TColor(0xD08030), 3);
}

void TFZarnell1::CopyPictureToImage(TImage* source, TImage* target) {
    try {
        TGraphic* g = source->Picture().Graphic();
        const int w = g ? g->Width() : 1, h = g ? g->Height() : 1;
        // A source without a graphic, or with one of zero size, still gives a valid bitmap of at
        // least 1 x 1, painted black.
        TBitmap bitmap(std::max(1, w), std::max(1, h), pf24bit);
        bitmap.Canvas().Brush().SetColor(clBlack);
        bitmap.Canvas().FillRect(TRect(0, 0, bitmap.Width(), bitmap.Height()));
        if (g) bitmap.Canvas().Draw(0, 0, g);
        target->Picture().Assign(&bitmap);
    } catch (...) {
        // A placeholder that cannot be drawn leaves the picture as it is.
    }
    target->SetTag(1);
    // These lines run even when the drawing above failed. They change the program's options, not
    // just this picture, so the choice outlasts the placeholder.
    ProgramOptions().SetZoomMode(false);
    ProgramOptions().SetEnlargeToFit(true);
}

void TFZarnell1::ColourizeMarble(int r, int g, int b) {
    core::TFZarnellU4* images = core::FZarnellU4;
    if (!images || !images->ImageMarble || !images->MarbleColorized) return;
    // Starts again from MarbleColorized on each call, so one picture's tint is not laid over the
    // tint of the one before.
    images->ImageMarble->Picture().Assign(&images->MarbleColorized->Picture());
    // The loop below steps three bytes a pixel, so any other pixel format would be misread.
    if (!core::ConvertPictureTo24Bit(images->ImageMarble->Picture())) return;
    auto* bitmap = dynamic_cast<TBitmap*>(images->ImageMarble->Picture().Graphic());
    if (!bitmap) return;
    for (int y = 0; y < bitmap->Height(); ++y) {
        // The pointer is fetched anew for each row because rows can end in padding: 5 pixels take
        // 15 bytes, but a 24-bit row is padded to 16.
        std::uint8_t* p = bitmap->ScanLine(y);
        for (int x = 0; x < bitmap->Width(); ++x, p += 3) {
            // The bytes of a pixel lie in the order blue, green, red.
            int red = p[2], green = p[1], blue = p[0];
            core::AddColorCast(red, green, blue, r, g, b, 100);
            p[2] = static_cast<std::uint8_t>(red);
            p[1] = static_cast<std::uint8_t>(green);
            p[0] = static_cast<std::uint8_t>(blue);
        }
    }
    // The tile is rebuilt last, once the marble has its new colours.
    if (ProgramOptions().Background == 1 && ImageViewTile) BuildBackgroundTile(1);
}

bool TFZarnell1::CommentOverflows() {
    QPlainTextEdit* edit =
        SubCaptionMemo1 && SubCaptionMemo1->Memo ? SubCaptionMemo1->Memo->QtEdit() : nullptr;
    if (!edit) return false;
    // One line down and back up: the text overflows when the first visible line moves.
    QScrollBar* bar = edit->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + 1);
    const bool moved = bar->value() != before;
    bar->setValue(before);
    edit->moveCursor(QTextCursor::Start);
    // The bar clamps to its range. With a maximum of 0 the step to 1 falls back to 0 and nothing
    // moved; a bar already at its end, say 3 of 3, does not move either, and there the maximum
    // above 0 reveals the overflow.
    return moved || bar->maximum() > 0;
}

void TFZarnell1::FitCommentPanel() {
    if (!ProgramOptions().AutoSizeComments || !SubCaptionMemo1) return;
    // Kept for the comparison at the end, as the steps between change both height and visibility.
    const int oldHeight = PComment->Height();
    const bool oldVisible = PComment->Visible();
    const bool hasText = !SubCaptionMemo1->stText().empty();
    if (hasText) {
        PComment->SetVisible(false);
        PComment->SetHeight(75);
        if (!ProgramOptions().CommentsAtBottom) ProgramOptions().SetCommentsAtBottom(true);
        // Each trial is applied to the real panel and then measured by CommentOverflows, so a
        // trial leaves its font step and height behind.
        const CommentFit fit = ChooseCommentFit(Startup.SizeClass, [this](int fontStep, int height) {
            SubCaptionMemo1->SetTextSize(fontStep);
            PComment->SetHeight(height);
            return CommentOverflows();
        });
        // The last size tried need not be the chosen one, so the chosen fit is set explicitly
        // before the panel is shown again.
        SubCaptionMemo1->SetTextSize(fit.fontStep);
        PComment->SetHeight(fit.height);
        PComment->SetVisible(true);
    } else if (ProgramOptions().CommentsAtBottom) {
        ProgramOptions().SetCommentsAtBottom(false);
    }
    // The file list is repainted only if the panel really changed its height or visibility.
    if (oldHeight != PComment->Height() || oldVisible != PComment->Visible()) LBFileNames->Invalidate();
}

void TFZarnell1::ShowLoadingQualityHint(bool pcd) {
    std::string text =
        std::string("You are about to view a ") +
        (pcd ? "Kodak Photo CD (*.PCD) image." : "RAW image from a digital camera.") +
        "\r\n\r\nThese images have 3 quality/sizes that you can choose from. In order to change the "
        "default viewing quality/size of the " +
        (pcd ? "PCD " : "RAW ") + "files, just click on the VIEW menu, or RIGHT-CLICK and select the " +
        (pcd ? "PCD Images Loading Quality, then pick the " : "RAW Images Loading Quality, then pick the ") +
        "size you want to use.";
    if (!pcd)
        text +=
            "\r\n\r\nTIP: You can also adjust (fine-tune) the coloring of the RAW images being loaded by "
            "using "
            "the same context menu and select \"RAW Image Color Adjustments\".";
    controls::ShowNoviceHint(1, 0, 20, nullptr, this, text);
}

TRect TFZarnell1::AnimatedGifPlacement(int panelWidth, int panelHeight) const {
    const TControl* anchor = PButtonBar;
    // A button bar missing or at most 16 high is no use as an anchor, and Splitter3 takes its
    // place.
    if (!anchor || anchor->Height() <= 16) anchor = Splitter3;
    // The height the window's frame adds around its contents, never below 0; it also stands in for
    // the frame of the player's own window.
    const int frame = std::max(0, frameGeometry().height() - geometry().height());
    const int h = ClientHeight() - anchor->Top() + anchor->Height();
    // Centres the panel in the space left of Splitter1: with the form at 100, the splitter at 300
    // and a panel 200 wide, left is 100 + (300 - 200) / 2 = 150.
    int left = Left() + (Splitter1->Left() - panelWidth) / 2;
    int top = Top() + (MainMenu1 && MainMenu1->MenuBar() ? MainMenu1->MenuBar()->height() : 0) +
              anchor->Top() + frame + (h - (frame + panelHeight)) / 2;
    const TRect work = TScreen::Instance().WorkAreaRect();
    left = std::max(left, work.Left);
    // The bottom edge is corrected first and the top edge last, so a panel taller than the work
    // area starts at its top and runs over the bottom.
    if (top + frame + panelHeight > work.Bottom) top = work.Bottom - frame - panelHeight;
    top = std::max(top, work.Top);
    // The rectangle is in screen coordinates, and its height includes the frame as well as the
    // panel.
    return TRect(left, top, left + panelWidth, top + frame + panelHeight);
}

}  // namespace mainwindow
