// quilt_window_fixture.h — the quilt window's test fixture: a folder of small generated photos,
// a program folder for the textures, the picture classes, and questions answered with their
// texts kept.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <cstdlib>
#include <filesystem>

#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_group_box.h"
#include "core/base/program_globals.h"
#include "core/files/file_tool_slots.h"
#include "core/services/file_kinds.h"
#include "core/ui/question_dialog.h"
#include "filetools/save_ui/save_window.h"
#include "formats/all/picture_classes.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/quilt_ui/quilt_window.h"
#include "tests/harness/fixtures.h"

namespace publishing {

// Builds the small generated pictures and the surroundings in which the quilt window is tested.
// SetUp saves the program-wide settings, points them at a temporary folder and prepares an
// in-memory source picture; a test then fills the photo folder with Photos if it needs files,
// calls Open, and queues replies with Answer before the step that raises a question. The question
// texts gather in asked for the whole test. TearDown puts the shared settings back, so tests do
// not influence one another.
inline void Gradient(TBitmap& b, int w, int h) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(255 * y / h);
            p[1] = static_cast<std::uint8_t>(128);
            p[2] = static_cast<std::uint8_t>(255 * x / w);
        }
}

// The left third gets half the green, so the picture is not symmetrical: with w = 60, columns 0 to
// 19 differ from the rest.
inline void WritePicture(const std::string& path, int w, int h, std::uint8_t r, std::uint8_t g,
                         std::uint8_t b) {
    TBitmap bitmap(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
            p[0] = b;
            p[1] = x < w / 3 ? g / 2 : g;
            p[2] = r;
        }
    testing_support::WriteBytes(path, formats::EncodeJpegBytes(bitmap, 90));
}

class QuiltWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        formats::InstallPictureLoader();
    }
    // The program-wide values are saved before they are overwritten, as TearDown can only give
    // back what was stored here.
    void SetUp() override {
        // Turns a failure reported by the responder into a failure of the running test.
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        savedExe_ = core::ExeFolder;
        savedExtensions_ = core::SupportedImageExtensions;
        core::SupportedImageExtensions = "*.BMP;*.JPG;*.PNG;";
        core::ExeFolder = dir.MakeDir("program");
        if (core::ExeFolder.back() != '/') core::ExeFolder += '/';
        photos = dir.MakeDir("photos");
        if (photos.back() != '/') photos += '/';
        TBitmap b;
        Gradient(b, 150, 120);
        picture.Assign(&b);
        core::FileToolOperationHooks.SaveImageExecute = filetools::RunSaveImageWindow;
    }
    // The window goes first, while the hooks, the folder and the extension list it worked with are
    // still in place.
    void TearDown() override {
        w.reset();
        QuiltWindowHooks = {};
        core::FileToolOperationHooks.SaveImageExecute = nullptr;
        core::ExeFolder = savedExe_;
        core::SupportedImageExtensions = savedExtensions_;
        controls::ShutdownNoviceHints();
        controls::ResetAllNoviceHints();
    }

    // Writes p0.jpg, p1.jpg and so on, each 60 x 45. The modulo binds before the sum, so green
    // stays within 0 to 255 and blue within 90 to 249; i = 1 gives 40, 225, 110.
    void Photos(int n) {
        for (int i = 0; i < n; ++i)
            WritePicture(photos + "p" + std::to_string(i) + ".jpg", 60, 45, std::uint8_t(40 * i % 256),
                         std::uint8_t(255 - 30 * i % 256), std::uint8_t(90 + 20 * i % 160));
    }
    void Open() {
        w = std::make_unique<TFZarnellQuilt>(nullptr);
        // A failed ASSERT leaves only Open, not the calling test. Nothing here writes source.jpg:
        // the pixels come from picture.
        ASSERT_TRUE(w->SetSourcePicture(&picture, dir / "source.jpg", photos));
        w->show();
        // Several passes, since handling one event may post another.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // Answers the next question, keeping its text.
    void Answer(int result = 1, std::function<void()> meanwhile = {}) {
        responder.Answer("TMultiAskMenu", TModalAnswer(result, [this, meanwhile](TForm& f) {
                             // The cast to a reference throws std::bad_cast if the open form is of
                             // another class.
                             auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
                             asked.push_back(ask.MAskShort->Caption() + "|" + ask.MAsk->Caption());
                             // Runs while the question is still open, after its text has been
                             // kept.
                             if (meanwhile) meanwhile();
                         }));
    }
    bool AskedAbout(const std::string& part) const {
        // Searches every question so far, not just the latest one.
        for (const std::string& text : asked)
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
    void TypeWidth(const std::string& text) { w->EWidth->SetText(text); }

    TModalResponder responder;
    testing_support::TempDir dir;
    std::string photos;
    TPicture picture;
    std::unique_ptr<TFZarnellQuilt> w;
    std::vector<std::string> asked;

private:
    std::string savedExe_, savedExtensions_;
};

}  // namespace publishing
