// print_page_steps_test.cpp — the print layout window's steps on an 8 x 10.5 inch page:
// "Replicate Photo" with its input box, the custom size in inches and centimetres with Accept's
// checks, the slot pop-up's removal, Escape, printing (the panels disabled while the job runs,
// the job printing the filled slots), and the folder reloaded after a change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>

#include <filesystem>

#include "browser/list/cool_list_view.h"
#include "controls/hints/novice_hints.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/print_layout_ui/print_crop_panel.h"
#include "publishing/print_layout_ui/tests/print_page_test_support.h"

namespace publishing {
namespace {

using Steps = PrintPageWithPrinter;

TEST_F(Steps, ReplicateTakesTheShortSideAndKeepsTheFirstPhoto) {
    OnWindow([&](TFZarnellPrintPage& w) {
        ASSERT_EQ(w.Slot(1)->FileName, files[0]);  // 120 x 80
        controls::ShutdownNoviceHints();
        responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"2"}));
        w.CBShape->SetItemIndex(static_cast<int>(PhotoPreset::Replicate));
        w.CBShapeChange();
        EXPECT_DOUBLE_EQ(w.PhotoWidth, 2.0);
        EXPECT_DOUBLE_EQ(w.PhotoHeight, 3.0);
        EXPECT_EQ(w.EHeight->Text(), "3.000");
        EXPECT_EQ(w.EWidth->Text(), "2");
        EXPECT_GT(w.SlotCount(), 1);
        EXPECT_EQ(w.Slot(1)->FileName, files[0]);
        // Cancelled: the size stays.
        responder.Answer("InputQuery", TModalAnswer(mrCancel));
        w.CBShapeChange();
        EXPECT_DOUBLE_EQ(w.PhotoWidth, 2.0);
        // Below the least short side: told, then 0.7.
        responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"0.5"}));
        responder.Answer("TMultiAskMenu", mrOk);
        w.CBShapeChange();
        EXPECT_DOUBLE_EQ(w.PhotoWidth, 0.7);
    });
    ShowPrintLayoutForFile(nullptr, files[0], 0);
}

TEST_F(Steps, CustomSizeInCentimetresAndAcceptsChecks) {
    OnWindow([&](TFZarnellPrintPage& w) {
        w.CBShape->SetItemIndex(static_cast<int>(PhotoPreset::Custom));
        w.CBShapeChange();
        EXPECT_TRUE(w.EWidth->Enabled());
        EXPECT_DOUBLE_EQ(w.PhotoWidth, 4.0);
        EXPECT_DOUBLE_EQ(w.PhotoHeight, 6.0);
        w.RBCentimeters->SetChecked(true);
        EXPECT_EQ(w.EWidth->Text(), "10.16");
        EXPECT_NEAR(w.PhotoWidth, 4.0, 1e-9);
        // 15 cm is less than the page's 20.32 cm: it passes and becomes 5.906 inches.
        w.EWidth->SetText("15");
        EXPECT_TRUE(w.BAccept->Font().Style() & fsBold);
        w.BAcceptClick();
        EXPECT_FALSE(w.BAccept->Font().Style() & fsBold);
        EXPECT_NEAR(w.PhotoWidth, 15 / 2.54, 1e-9);
        // Not a number: the warning, and the size stays.
        w.EHeight->SetText("abc");
        std::string told;
        responder.Answer("TMultiAskMenu", mrOk, [&](TForm& f) {
            auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
            told = ask.MAskShort->Caption() + ask.MAsk->Caption();
        });
        w.BAcceptClick();
        EXPECT_EQ(told, "The number is INVALID, you must enter a NUMERIC value LARGER than 0.1");
        EXPECT_NEAR(w.PhotoWidth, 15 / 2.54, 1e-9);
        // Beyond the page: the page's size in the edit, and it passes.
        w.EHeight->SetText("99");
        w.BAcceptClick();
        EXPECT_EQ(w.EHeight->Text(), "26.67");
    });
    ShowPrintLayoutForFile(nullptr, files[0], 0);
}

TEST_F(Steps, ThePopUpRemovesTheSlotsPhotoAndEscapeCloses) {
    OnWindow([&](TFZarnellPrintPage& w) {
        w.CBShape->SetItemIndex(static_cast<int>(PhotoPreset::Size4x6));
        w.CBShapeChange();
        w.Slot(2)->SetPhoto(false, files[1]);
        EXPECT_EQ(w.Slot(2)->PopupMenu(), w.PopupDropPanel);
        w.PopupDropPanel->SetPopupComponent(w.Slot(1));
        w.PopupDropPanel->OnPopup(w.PopupDropPanel);
        EXPECT_EQ(w.PopupDropPanel->Tag(), 1);
        w.RemoveSlotClick();
        EXPECT_TRUE(w.Slot(1)->FileName.empty());
        EXPECT_EQ(w.SelectedSlot, 2);  // the first slot still holding a photo
        char key = 27;
        w.FormKeyPress(key);
        EXPECT_EQ(w.ModalResult(), mrCancel);
    });
    ShowPrintLayoutForFile(nullptr, files[0], 0);
}

TEST_F(Steps, PrintingDisablesThePanelsWhileTheFilledSlotsPrint) {
    std::vector<std::string> printed;
    OnWindow([&](TFZarnellPrintPage& w) {
        w.CBShape->SetItemIndex(static_cast<int>(PhotoPreset::Size4x6));
        w.CBShapeChange();
        w.Slot(3)->SetPhoto(false, files[2]);
        w.JobPorts.LoadPicture = [&](const std::string& file, TPicture& picture) {
            EXPECT_FALSE(w.Panel4->Enabled());
            EXPECT_FALSE(w.Panel5->Enabled());
            EXPECT_FALSE(w.PMainCrop->Enabled());
            EXPECT_EQ(w.BPrint->Caption(), "CANCEL");
            printed.push_back(file);
            picture.LoadFromFile(file);
            return true;
        };
        // Every photo fits its slot's shape: no question before the job, only the printer's.
        responder.Answer("PrintDialog", 1);
        w.BPrintClick();
        EXPECT_TRUE(w.Panel4->Enabled());
        EXPECT_EQ(w.BPrint->Caption(), "&Print");
    });
    ShowPrintLayoutForFile(nullptr, files[0], 0);
    EXPECT_EQ(printed, (std::vector<std::string>{files[0], files[2]}));
    EXPECT_GT(std::filesystem::file_size(dir / "layout.pdf"), 0u);
}

TEST_F(Steps, TheFolderIsReloadedAfterAChange) {
    OnWindow([&](TFZarnellPrintPage& w) {
        EXPECT_EQ(w.CoolListView1->GetListData().Count(), 3);
        WritePicture(dir / "d.bmp", 40, 40, clYellow);
        SendMessage(&w, WM_PRINTPAGE_RELOAD);
        EXPECT_EQ(w.CoolListView1->GetListData().Count(), 4);
    });
    ShowPrintLayoutForFile(nullptr, files[0], 0);
}

}  // namespace
}  // namespace publishing

namespace publishing {
namespace {

// The bounding box of the red pixels, as fractions of the picture's width and height.
QRectF RedArea(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    if (right < 0) return {};
    return QRectF(double(left) / image.width(), double(top) / image.height(),
                  double(right + 1 - left) / image.width(), double(bottom + 1 - top) / image.height());
}

TEST_F(Steps, ThePrintedPageIsThePreviewInBothOrientations) {
    struct Case {
        TPrinterOrientation orientation;
        const char* pdf;
    };
    for (const Case c : {Case{poPortrait, "portrait.pdf"}, Case{poLandscape, "landscape.pdf"}}) {
        const std::string pdf = dir / c.pdf;
        // Letter with quarter-inch margins; the setup dialog's choice of orientation.
        Printer().UsePdfPrinter(pdf, QPageSize::Letter, 0.25, 150);
        QRectF shown, slot;
        double templateAspect = 0, pixelX = 0, pixelY = 0;
        OnWindow([&](TFZarnellPrintPage& w) {
            w.CBShape->SetItemIndex(static_cast<int>(PhotoPreset::Size4x6));
            w.CBShapeChange();
            // The page turned after the photos were placed: the slots follow it.
            Printer().SetOrientation(c.orientation);
            EXPECT_EQ(w.PageSetupChanged(), c.orientation == poLandscape);
            ASSERT_EQ(w.Slot(1)->FileName, files[0]);
            ASSERT_EQ(w.SelectedSlot, 1);
            Settle();
            // The selected slot as the window shows it: its photo whole, no pattern over it.
            const QImage preview = w.PLayout->grab().toImage();
            {
                const QRectF red = RedArea(preview);
                const QRect inner(int(red.left() * preview.width()) + 2, int(red.top() * preview.height()) + 2,
                                  int(red.width() * preview.width()) - 4, int(red.height() * preview.height()) - 4);
                int other = 0;
                for (int y = inner.top(); y <= inner.bottom(); ++y)
                    for (int x = inner.left(); x <= inner.right(); ++x)
                        if (qRed(preview.pixel(x, y)) < 200 || qGreen(preview.pixel(x, y)) > 60) ++other;
                EXPECT_EQ(other, 0) << c.pdf << " of " << inner.width() * inner.height();
            }
            templateAspect = double(preview.width()) / preview.height();
            pixelX = 1.0 / preview.width();
            pixelY = 1.0 / preview.height();
            shown = RedArea(preview);
            // The slot as the template shows it, in fractions of the printable area.
            const TRect b = w.Slot(1)->BoundsRect();
            slot = QRectF(double(b.Left) / preview.width(), double(b.Top) / preview.height(),
                          double(b.Right - b.Left) / preview.width(),
                          double(b.Bottom - b.Top) / preview.height());
            responder.Answer("PrintDialog", 1);
            w.BPrintClick();
        });
        ShowPrintLayoutForFile(nullptr, files[0], 0);
        ASSERT_FALSE(shown.isEmpty()) << c.pdf;
        // The template has the printable area's shape: 8 x 10.5 inches, or 10.5 x 8 lying.
        EXPECT_NEAR(templateAspect, c.orientation == poLandscape ? 10.5 / 8 : 8 / 10.5, 0.03) << c.pdf;

        QProcess raster;
        raster.start("pdftoppm", {"-r", "40", "-png", "-singlefile", QString::fromStdString(pdf),
                                  QString::fromStdString(dir / "page")});
        ASSERT_TRUE(raster.waitForFinished(60000));
        const QImage page(QString::fromStdString(dir / "page.png"));
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.width() > page.height(), c.orientation == poLandscape) << c.pdf;
        // The printable area inside the quarter-inch margins.
        const QImage area = page.copy(10, 10, page.width() - 20, page.height() - 20);
        const QRectF printed = RedArea(area);
        ASSERT_FALSE(printed.isEmpty()) << c.pdf;
        // The photo prints where the template shows its slot, at the slot's size (one pixel of
        // the small test template is about 0.7 % of it).
        EXPECT_NEAR(printed.left(), slot.left(), 0.02) << c.pdf;
        EXPECT_NEAR(printed.top(), slot.top(), 0.02) << c.pdf;
        EXPECT_NEAR(printed.width(), slot.width(), 0.02) << c.pdf;
        EXPECT_NEAR(printed.height(), slot.height(), 0.02) << c.pdf;
        // The slot's photo is shown inside it, as it prints: only the selected slot's frames
        // (seven pixels) lie over its edges.
        EXPECT_TRUE(slot.contains(shown.adjusted(0.001, 0.001, -0.001, -0.001))) << c.pdf;
        EXPECT_NEAR(printed.left(), shown.left(), 8 * pixelX + 0.01) << c.pdf;
        EXPECT_NEAR(printed.top(), shown.top(), 8 * pixelY + 0.01) << c.pdf;
        EXPECT_NEAR(printed.width(), shown.width(), 16 * pixelX + 0.01) << c.pdf;
        EXPECT_NEAR(printed.height(), shown.height(), 16 * pixelY + 0.01) << c.pdf;
    }
    Printer().SetOrientation(poPortrait);
}

TEST_F(Steps, PrintAsksForThePrinterFirst) {
    OnWindow([&](TFZarnellPrintPage& w) {
        responder.Answer("PrintDialog", 2);  // cancelled: no job
        w.BPrintClick();
    });
    ShowPrintLayoutForFile(nullptr, files[0], 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "layout.pdf"));
}

}  // namespace
}  // namespace publishing
