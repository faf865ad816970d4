// print_page_test_support.h — what the print layout window's tests share: a folder of three small
// pictures loaded straight from their files, the responder, and the window as its callers show it
// (modally, the test's checks run on the open window once its first set-up ran).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <string>
#include <vector>

#include "core/pictures/picture_display.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/print_layout_ui/print_page_window.h"
#include "tests/harness/fixtures.h"

namespace publishing {

inline void RegisterFormatsOnce() {
    static const bool registered = [] {
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        return true;
    }();
    (void)registered;
}

// A picture file of one colour.
inline void WritePicture(const std::string& path, int width, int height, TColor colour) {
    TBitmap b(width, height, pf24bit);
    b.Canvas().Brush().SetColor(colour);
    b.Canvas().FillRect(TRect(0, 0, width, height));
    b.SaveToFile(path);
}

// The photos at full size straight from their files (the program's decoded-picture cache is not
// there in these tests).
inline void LoadFromFiles() {
    core::PictureDisplayHooks.GetPicture = [](const core::TCacheRequest& r, core::TCacheLoadOptions&,
                                              TPicture& picture, formats::TExifBlock&, bool& aborted,
                                              TSize& size, bool& isRaw) {
        aborted = isRaw = false;
        try {
            picture.LoadFromFile(r.FileName);
        } catch (const std::exception&) {
            return false;
        }
        size = TSize(picture.Width(), picture.Height());
        return true;
    };
}

inline void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class PrintPageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFormatsOnce();
        LoadFromFiles();
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        files = {dir / "a.bmp", dir / "b.bmp", dir / "c.bmp"};
        WritePicture(files[0], 120, 80, clRed);
        WritePicture(files[1], 80, 120, clLime);
        WritePicture(files[2], 90, 60, clBlue);
    }
    void TearDown() override {
        EXPECT_EQ(FZarnellPrintPage, nullptr);
        EXPECT_EQ(responder.Pending(), 0u);
        core::PictureDisplayHooks.GetPicture = nullptr;
    }
    // Answers the window's ShowModal with `check` run on the open window once its set-up ran.
    void OnWindow(std::function<void(TFZarnellPrintPage&)> check) {
        responder.Answer("TFZarnellPrintPage", mrCancel, [check](TForm& form) {
            Settle();
            check(dynamic_cast<TFZarnellPrintPage&>(form));
        });
    }

    testing_support::TempDir dir;
    TModalResponder responder;
    std::vector<std::string> files;
};

class PrintPageWithPrinter : public PrintPageWindow {
protected:
    void SetUp() override {
        PrintPageWindow::SetUp();
        // Letter paper with quarter-inch margins: an 8 x 10.5 inch printable area.
        Printer().UsePdfPrinter(dir / "layout.pdf", QPageSize::Letter, 0.25, 300);
    }
};

}  // namespace publishing
