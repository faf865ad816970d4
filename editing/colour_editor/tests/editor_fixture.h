// editor_fixture.h — the colour editor opened on its own for tests: a copying fake colour pass, a
// scripted responder that records the caption of every question it answers, and a picture.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "core/ui/question_dialog.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing::testing {

inline std::unique_ptr<TBitmap> GradientPicture(int w, int h) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(pf24bit);
    picture->SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = picture->ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 128;
        }
    return picture;
}

struct EditorFixture : ::testing::Test {
    TFColorAdjust* form = nullptr;
    TModalResponder responder;
    // Caption, short and long text ("caption|short|long") of every question answered, in order.
    std::vector<std::string> asked;
    int passCount = 0;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        ColorPass = TColorPassControl{};
        form = new TFColorAdjust(nullptr);
        form->AfterConstruction();
        form->RunPass = [this](const TColorPassInput& in, TColorPassOutput& out) {
            ColorPass.StopRequested = false;
            ++passCount;
            TBitmap* target = in.FullSize ? in.FullTarget : in.PreviewTarget;
            const TBitmap* source = in.FullSize ? in.FullSource : in.PreviewSource;
            if (target && source) target->Assign(source);
        };
    }
    void TearDown() override {
        delete form;
        ColorPass = TColorPassControl{};
        controls::ShutdownNoviceHints();
    }
    // Queues answer `button` (1-based) for the next question, noting its caption.
    void Answer(int button) {
        responder.Answer(
            "TMultiAskMenu", TModalAnswer(button, [this](TForm& f) {
                auto& menu = static_cast<core::TMultiAskMenu&>(f);
                asked.push_back(f.Caption() + "|" + menu.MAskShort->Caption() + "|" + menu.MAsk->Caption());
            }));
    }
    // Closes the next question with Esc.
    void AnswerEscape() {
        responder.Answer("TMultiAskMenu", TModalAnswer(0, [this](TForm& f) {
                             asked.push_back(f.Caption());
                             QWidget* target = QApplication::focusWidget();
                             if (!target || target->window() != &f) target = &f;
                             QTest::keyClick(target, Qt::Key_Escape);
                         }));
    }
    void Load(int w = 120, int h = 80) { form->LoadImage(*GradientPicture(w, h), 1, "/tmp/"); }
};

// The editor shown, switched between region kinds and drawn on with the mouse.
struct RegionFixture : EditorFixture {
    void Open(int w = 160, int h = 120) {
        Load(w, h);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    void Kind(int kind) {
        form->CBRegionType->SetItemIndex(kind);
        form->RegionTypeChange();
    }
    QWidget* View() { return form->ZoomImage1; }
    void Press(int x, int y) { QTest::mousePress(View(), Qt::LeftButton, {}, QPoint(x, y)); }
    void MoveTo(int x, int y) { QTest::mouseMove(View(), QPoint(x, y)); }
    void Release(int x, int y) { QTest::mouseRelease(View(), Qt::LeftButton, {}, QPoint(x, y)); }
    void Alt(char letter) {
        Word key = static_cast<Word>(letter);
        form->FormKeyUp(key, ssAlt);
    }
    // A square through four corners, drawn freehand.
    void Square(int l, int t, int r, int b) {
        Press(l, t);
        MoveTo(r, t);
        MoveTo(r, b);
        MoveTo(l, b);
        Release(l, t + 2);
    }
    bool In(int x, int y) { return IsInRegion(form->Region(), x, y); }
};

}  // namespace editing::testing
