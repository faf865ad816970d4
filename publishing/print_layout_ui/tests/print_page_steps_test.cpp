// print_page_steps_test.cpp — the print layout window's steps on an 8 x 10.5 inch page:
// "Replicate Photo" with its input box, the custom size in inches and centimetres with Accept's
// checks, the slot pop-up's removal, Escape, printing (the panels disabled while the job runs,
// the job printing the filled slots), and the folder reloaded after a change.
#include <gtest/gtest.h>

#include <QApplication>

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
        // Every photo fits its slot's shape: no question before the job.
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
