// drop_panel_test.cpp — the slot control on a template of six slots: the shove table, the
// drop question, a plain drop resetting the settings, propagation into empty slots, the fit
// frame and checkerboards, the drag threshold with the real mouse, drops of several files
// (directly and as a Qt drop event), removing a photo, the preview's order and the settings
// kept over a rebuild.
#include <gtest/gtest.h>

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <map>

#include "core/base/program_globals.h"
#include "core/desktop/display_metrics.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "publishing/print_slots_ui/drop_panel.h"

namespace publishing {
namespace {

// The window's part, with thumbnails as solid pictures and every outside effect recorded.
class FakePage : public TPrintSlotPage {
public:
    std::map<std::string, std::pair<int, int>> photoSizes;  // file -> pixels; unknown: 1500 x 1000
    std::vector<std::string> drags, hints, loads;
    int beeps = 0;
    bool RenderThumbnail(const std::string& file, int w, int h, TPicture& picture, int& pw,
                         int& ph) override {
        TBitmap b(w, h, pf24bit);
        b.Canvas().Brush().SetColor(clGray);
        b.Canvas().FillRect(TRect(0, 0, w, h));
        picture.SetGraphic(&b);
        const auto it = photoSizes.find(file);
        pw = it == photoSizes.end() ? 1500 : it->second.first;
        ph = it == photoSizes.end() ? 1000 : it->second.second;
        return true;
    }
    bool LoadPhoto(const std::string& file, TPicture& picture) override {
        loads.push_back(file);
        if (file == "missing.jpg") return false;
        TBitmap b(40, 20, pf24bit);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) b.SetPixelColor(x, y, x < 20 ? clRed : clLime);
        picture.SetGraphic(&b);
        return true;
    }
    bool RunFileDrag(TDropPanel&, const std::string& file) override {
        drags.push_back(file);
        return true;
    }
    void ShowEmptySlotHint(TDropPanel& slot) override { hints.push_back(std::to_string(slot.SlotNumber)); }
    void ProcessMessages() override {}
    void Beep() override { ++beeps; }
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void SetWindowEnabled(bool enabled) override { enabledStates.push_back(enabled); }
    std::vector<std::string> statuses;
    std::vector<bool> enabledStates;
};

class SlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 700, 400);
        page.PhotoWidth = 6;
        page.PhotoHeight = 4;
        for (int j = 1; j <= 6; ++j) {
            auto* slot = new TDropPanel(form.get(), page);  // owned by the form
            slot->SetParent(form.get());
            slot->SlotNumber = j;
            slot->SpotRect = {0, 0, 6, 4};
            slot->SetBounds((j - 1) % 3 * 220, (j - 1) / 3 * 180, 200, 160);
            slot->PrepareBlank(200, 160);
            slot->ImageMain->SetVisible(true);
            slot->SetVisible(true);
            page.SlotTable.push_back(slot);
        }
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void Fill(const std::vector<std::string>& files) {
        for (std::size_t i = 0; i < files.size(); ++i)
            page.Slot(static_cast<int>(i) + 1)->SetPhoto(false, files[i]);
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> f;
        for (TDropPanel* s : page.SlotTable) f.push_back(s->FileName);
        return f;
    }
    void DragFrom(int source) {
        page.DraggingFromSlot = true;
        page.DragSourceSlot = source;
    }

    TModalResponder responder;
    FakePage page;
    std::unique_ptr<TForm> form;
};

using Names = std::vector<std::string>;

TEST_F(SlotsTest, ShoveTable) {
    struct Case {
        const char* name;
        int source;  // 0: from outside
        int target;
        int answer;  // 0: no question expected, 1 "Shove and Drop", 2 "Drop"
        const char* file;
        Names after;
    };
    const Case cases[] = {
        {"2 onto filled 5, shove", 2, 5, 1, "b", {"a", "c", "d", "e", "b", "f"}},
        {"5 onto 2, shove", 5, 2, 1, "e", {"a", "e", "b", "c", "d", "f"}},
        {"2 onto 5, plain drop", 2, 5, 2, "b", {"a", "b", "c", "d", "b", "f"}},
        {"outside onto 3, shove", 0, 3, 1, "x", {"a", "b", "x", "c", "d", "e"}},
        {"outside onto the last slot never asks", 0, 6, 0, "x", {"a", "b", "c", "d", "e", "x"}},
        {"from slot 2 onto the last slot asks", 2, 6, 2, "b", {"a", "b", "c", "d", "e", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fill({"a", "b", "c", "d", "e", "f"});
        page.Slot(c.target)->Info.Mirrored = true;
        if (c.source) DragFrom(c.source);
        if (c.answer) responder.Answer("TMultiAskMenu", c.answer);
        page.Slot(c.target)->SetPhoto(true, c.file);
        EXPECT_EQ(responder.Pending(), 0u);
        EXPECT_EQ(Files(), c.after);
        EXPECT_FALSE(page.DraggingFromSlot);
        // The slot that took the drop starts from the defaults.
        EXPECT_FALSE(page.Slot(c.target)->Info.Mirrored);
        EXPECT_EQ(page.Slot(c.target)->Info.DisplayCropRect.Top, -1);
    }
}

TEST_F(SlotsTest, ShoveCarriesSettingsAndEmptiness) {
    Fill({"a", "b", "c"});  // slots 4 to 6 empty
    page.Slot(3)->Info.Mirrored = true;
    responder.Answer("TMultiAskMenu", 1);
    page.Slot(2)->SetPhoto(true, "x");  // from outside: 2.. move on, the last slot's photo drops off
    EXPECT_EQ(Files(), (Names{"a", "x", "b", "c", "", ""}));
    EXPECT_TRUE(page.Slot(4)->Info.Mirrored);  // c's settings went with it
    EXPECT_EQ(page.Slot(5)->Cursor(), crNo);   // the empty slot 4 moved on empty
    EXPECT_EQ(page.Slot(5)->Hint(), "Drag/Drop a file for photo #5");
}

TEST_F(SlotsTest, PropagationFillsEmptySlots) {
    page.Propagate = true;
    page.Slot(2)->SetPhoto(false, "a");
    EXPECT_EQ(Files(), (Names(6, "a")));
    EXPECT_EQ(page.Slot(4)->Cursor(), crSizeAll);
    EXPECT_EQ(page.Slot(4)->Info.CropInfo.Right, 1500);
    EXPECT_EQ(page.Slot(4)->ImageWidth, 1500);
    page.Slot(1)->SetPhoto(false, "b");  // nothing empty left: only slot 1 changes
    EXPECT_EQ(Files(), (Names{"b", "a", "a", "a", "a", "a"}));
}

TEST_F(SlotsTest, LooksFitFrameAndCheckerboards) {
    TDropPanel& slot = *page.Slot(1);
    EXPECT_EQ(slot.ImageMain->Picture().Bitmap().PixelColor(0, 0), clBlack);
    EXPECT_EQ(slot.ImageMain->Picture().Bitmap().PixelColor(1, 1), clBlue);
    page.photoSizes["wide.jpg"] = {1500, 1020};
    slot.SetPhoto(false, "wide.jpg");
    slot.ShowNormal();
    TBitmap& b = slot.ImageMain->Picture().Bitmap();
    EXPECT_EQ(b.PixelColor(0, 5), clBlack);
    EXPECT_EQ(b.PixelColor(1, 5), clRed);  // 1,500 x 1,020 in a 6 x 4 slot
    EXPECT_EQ(b.PixelColor(2, 5), clBlack);
    EXPECT_EQ(b.PixelColor(10, 10), clGray);
    slot.Info.CropInfo = TCropInfo{0, 0, 1500, 1000, 0, 0, 1, 1};
    slot.ShowSelected();
    EXPECT_EQ(slot.ImageMain->Picture().Bitmap().PixelColor(1, 5), clLime);
    // Selected: the photo stays whole inside a white-blue-white frame.
    EXPECT_EQ(slot.ImageMain->Picture().Bitmap().PixelColor(11, 10), clGray);
    EXPECT_EQ(slot.ImageMain->Picture().Bitmap().PixelColor(10, 10), clGray);
    EXPECT_EQ(slot.ImageMain->Picture().Bitmap().PixelColor(3, 20), clWhite);
    EXPECT_EQ(slot.ImageMain->Picture().Bitmap().PixelColor(4, 20), clBlue);
    EXPECT_EQ(slot.ImageMain->Picture().Bitmap().PixelColor(20, 6), clWhite);
    EXPECT_EQ(slot.ImageMain->Picture().Bitmap().PixelColor(7, 20), clGray);
    slot.ShowHovered();
    EXPECT_EQ(slot.ImageMain->Picture().Bitmap().PixelColor(10, 11), clYellow);  // x even, y odd
    // The clean copy keeps no marks.
    EXPECT_EQ(slot.ImageSourceSmall.Bitmap().PixelColor(11, 10), clGray);
    EXPECT_EQ(slot.ImageSourceSmall.Bitmap().PixelColor(1, 5), clGray);
}

TEST_F(SlotsTest, RealMouseDragStartsAtTwentyPixels) {
    Fill({"a", "b"});
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QWidget* image = page.Slot(1)->ImageMain;
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(image, QPoint(69, 69));
    EXPECT_TRUE(page.drags.empty());
    QTest::mouseMove(image, QPoint(70, 50));
    EXPECT_EQ(page.drags, (Names{"a"}));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(70, 50));
    EXPECT_EQ(page.Slot(1)->DragStartX, -1);
    EXPECT_FALSE(page.DraggingFromSlot);
    // An empty slot has nothing to drag.
    QWidget* empty = page.Slot(4)->ImageMain;
    QTest::mousePress(empty, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(empty, QPoint(60, 60));
    QTest::mouseRelease(empty, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(page.drags.size(), 1u);
}

TEST_F(SlotsTest, DropsOfSeveralFiles) {
    const std::string saved = core::SupportedImageExtensions;
    core::SupportedImageExtensions = "*.JPG;*.PNG;";
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    for (const char* name : {"a.jpg", "b.png", "c.txt"}) {
        QFile f(QString::fromStdString(root + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    page.Slot(2)->DropFiles({root + "a.jpg", root + "b.png", root + "gone.jpg"});
    EXPECT_EQ(page.Slot(2)->FileName, root + "b.png");
    EXPECT_EQ(page.SelectedSlot, 2);
    page.Slot(3)->DropFiles({root + "a.jpg", root + "c.txt"});  // the last is no picture: a beep
    EXPECT_EQ(page.beeps, 1);
    EXPECT_TRUE(page.Slot(3)->FileName.empty());

    // The same through a Qt drop event, as the thumbnail list and other programs drop.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(root + "b.png")),
                  QUrl::fromLocalFile(QString::fromStdString(root + "a.jpg"))});
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(page.Slot(4), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(page.Slot(4), &drop);
    EXPECT_EQ(page.Slot(4)->FileName, root + "a.jpg");
    EXPECT_EQ(page.SelectedSlot, 4);
    core::SupportedImageExtensions = saved;
}

TEST_F(SlotsTest, SelectRemoveAndCopy) {
    Fill({"a", "b", "c"});
    page.Slot(5)->SelectSlot();  // empty: the novice hint only
    EXPECT_EQ(page.hints, (Names{"5"}));
    EXPECT_EQ(page.SelectedSlot, -1);
    page.Slot(2)->SelectSlot();
    EXPECT_EQ(page.SelectedSlot, 2);
    page.Slot(1)->Info.Flipped = true;
    RemoveSlotPhoto(page, 1);
    EXPECT_TRUE(page.Slot(1)->FileName.empty());
    EXPECT_EQ(page.Slot(1)->PopupMenu(), nullptr);
    EXPECT_EQ(page.Slot(1)->Hint(), "Drag/Drop a file for photo #1");
    EXPECT_TRUE(page.Slot(1)->Info.Flipped);  // the settings stay
    EXPECT_EQ(page.Slot(1)->ImageMain->Picture().Bitmap().PixelColor(5, 5), clBlue);
    EXPECT_EQ(page.SelectedSlot, 2);  // the first slot that still holds a photo

    page.Slot(3)->Info.Mirrored = true;
    CopySlot(*page.Slot(3), *page.Slot(6));
    EXPECT_EQ(page.Slot(6)->FileName, "c");
    EXPECT_TRUE(page.Slot(6)->Info.Mirrored);
    EXPECT_EQ(page.SelectedSlot, 6);
}

TEST_F(SlotsTest, PreviewMirrorsBeforeTheEditsAndAFailedLoadLeavesTheSlot) {
    std::vector<TColor> seen;
    SlotEditHooks[SlotEditor::Color].Apply = [&](const EditRecord&, TPicture& p, const EditApplyContext& c) {
        seen.push_back(p.Bitmap().PixelColor(0, 0));
        EXPECT_EQ(c.FileName, "a");
    };
    Fill({"a", "missing.jpg"});
    TPicture preview;
    LoadSlotPictureWithEdits(*page.Slot(1), preview, page.Slot(1)->Info.Edits, false, true);
    EXPECT_EQ(seen, (std::vector<TColor>{clLime}));  // mirrored before the edit saw it

    std::vector<std::string> prompts;
    auto previous = core::SetStandardPrompt([&](const std::string& t, std::uint8_t, std::uint16_t) {
        prompts.push_back(t);
        return mrOk;
    });
    LoadSlotPictureWithEdits(*page.Slot(2), preview, page.Slot(2)->Info.Edits, false, false);
    core::SetStandardPrompt(std::move(previous));
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(preview.Width(), 2);
    EXPECT_TRUE(page.Slot(2)->FileName.empty());
    SlotEditHooks = {};
}

TEST_F(SlotsTest, SettingsKeptOverARebuildInSlotOrder) {
    Fill({"a", "", "c", "d"});
    page.Slot(3)->Info.Mirrored = true;
    page.Slot(3)->Info.CropInfo = TCropInfo{10, 20, 300, 400, 0, 0, 1, 1};
    const std::vector<KeptSlot> kept = SaveSlotSettings(page);
    ASSERT_EQ(kept.size(), 3u);
    // The new template has two slots: a and c come back, d is dropped.
    for (int j = 6; j > 2; --j) {
        delete page.SlotTable.back();
        page.SlotTable.pop_back();
    }
    for (TDropPanel* s : page.SlotTable) s->MakeEmpty();
    RestoreSlotSettings(page, kept);
    EXPECT_EQ(Files(), (Names{"a", "c"}));
    EXPECT_EQ(page.statuses, (Names{"Please wait while adjusting the photos...", ""}));
    EXPECT_EQ(page.enabledStates, (std::vector<bool>{false, true}));
    EXPECT_TRUE(page.Slot(2)->Info.Mirrored);
    EXPECT_EQ(page.Slot(2)->Info.CropInfo.Right, 300);
    EXPECT_EQ(page.SelectedSlot, 1);
}

}  // namespace
}  // namespace publishing

namespace publishing {
namespace {

// Not a test: the template of six slots as the window shows them, saved as a picture
// (--gtest_also_run_disabled_tests --gtest_filter=*Look*; LOOK_PNG names the file).
TEST_F(SlotsTest, DISABLED_SlotsLook) {
    form->SetColor(static_cast<TColor>(14737632));
    page.photoSizes["wide.jpg"] = {1500, 1020};
    Fill({"a", "b", "wide.jpg"});
    page.Slot(2)->Info.CropInfo = TCropInfo{0, 0, 1500, 1000, 0, 0, 1, 1};
    page.Slot(2)->SelectSlot();
    page.Slot(1)->ShowHovered();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const char* out = std::getenv("LOOK_PNG");
    form->grab().save(out ? out : "/tmp/print_slots_look.png");
}

}  // namespace
}  // namespace publishing
