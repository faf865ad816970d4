// print_slots_test.cpp — the slots' rules: the fit frame and orientation, the shove table, the
// drop question, propagation, the drag threshold, the choice among dropped names, the edit
// records through the hook table, and the arithmetic of printing a slot.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/base/program_globals.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/print_slots/panel_info.h"
#include "publishing/print_slots/slot_edits.h"
#include "publishing/print_slots/slot_print_geometry.h"
#include "publishing/print_slots/slot_rules.h"

namespace publishing {
namespace {

TEST(SlotFit, AspectAndOrientation) {
    struct Case {
        double cw, ch, sw, sh;
        bool matches;
    };
    const Case cases[] = {
        {1500, 1000, 6, 4, true},   // lime frame
        {1500, 1020, 6, 4, false},  // 1.47 against 1.5: red
        {1000, 1500, 6, 4, true},   // either way round
        {1500, 1010, 6, 4, true},   // 1 percent off still fits
        {0, 0, 1, 1, true},         // values count as at least 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cw) + "x" + std::to_string(c.ch));
        EXPECT_EQ(AspectMatches(c.cw, c.ch, c.sw, c.sh), c.matches);
    }
    // The fit frame judges the crop from CropInfo against the spot.
    TPanelInfo info;
    InitPanelInfo(info, 1500, 1020, false);
    EXPECT_FALSE(SlotFitsPerfectly(info, {0, 0, 6, 4}, 1500, 1020));
    info.CropInfo.Bottom = 1000;
    EXPECT_TRUE(SlotFitsPerfectly(info, {0, 0, 6, 4}, 1500, 1020));

    EXPECT_TRUE(OrientationDiffers(false, 1500, 1000, 4, 6));
    EXPECT_FALSE(OrientationDiffers(false, 1500, 1000, 6, 4));
    EXPECT_FALSE(OrientationDiffers(true, 1500, 1000, 4, 6));
    EXPECT_TRUE(OrientationDiffers(true, 1500, 1000, 6, 4));
    EXPECT_FALSE(OrientationDiffers(false, 1000, 1000, 4, 6));  // a square never differs
    EXPECT_FALSE(OrientationDiffers(true, 1500, 1000, 5, 5));
}

TEST(SlotCrop, UnsetCropIsTheWholePhoto) {
    TPanelInfo fresh;  // as a slot is made: crop not set
    const CropArea whole = SlotCropArea(fresh.CropInfo, 1200, 800);
    EXPECT_EQ(CropPixelRect(whole, 1200, 800), TRect(0, 0, 1200, 800));
    TCropInfo zeroRight{10, 10, 0.003, 500};
    EXPECT_EQ(CropPixelRect(SlotCropArea(zeroRight, 1200, 800), 1200, 800), TRect(0, 0, 1200, 800));
    // Sides rounded half to even, kept inside the photo and at least 1 x 1.
    TCropInfo set{10.5, 11.5, 400.5, 2000, 0, 0, 1, 1};
    EXPECT_EQ(CropPixelRect(SlotCropArea(set, 1200, 800), 1200, 800), TRect(10, 12, 400, 800));
    // SelectSlot rebuilds the display rectangle with the control's scales, halves to even.
    EXPECT_EQ(DisplayCropFromInfo(TCropInfo{10, 20, 301, 400, 0, 0, 1, 1}, 0.25, 0.5), TRect(2, 10, 75, 200));
    TCropInfo thin{50.2, 50.2, 50.3, 50.3, 0, 0, 1, 1};
    EXPECT_EQ(CropPixelRect(SlotCropArea(thin, 1200, 800), 1200, 800), TRect(50, 50, 51, 51));
}

TEST(SlotShove, CopiesInOrder) {
    using V = std::vector<SlotCopy>;
    // Slot 2 onto filled slot 5: 3, 4, 5 move to 2, 3, 4 (the drop then fills 5).
    EXPECT_EQ(ShoveCopies(2, 5, 6), (V{{3, 2}, {4, 3}, {5, 4}}));
    // Slot 5 onto slot 2: 4, 3, 2 move on to 5, 4, 3, from the back.
    EXPECT_EQ(ShoveCopies(5, 2, 6), (V{{4, 5}, {3, 4}, {2, 3}}));
    // From outside onto slot 3 of 5: every photo from 3 on moves one place on, the last drops off.
    EXPECT_EQ(ShoveCopies(0, 3, 5), (V{{4, 5}, {3, 4}}));
    EXPECT_TRUE(ShoveCopies(0, 5, 5).empty());
    EXPECT_TRUE(ShoveCopies(3, 3, 5).empty());
    EXPECT_TRUE(ShoveCopies(1, 9, 5).empty());
}

TEST(SlotDrop, QuestionPropagationAndDrag) {
    struct Case {
        bool ask, filled, fromSlot, last, asks;
    };
    const Case cases[] = {
        {true, true, false, true, false},   // the last slot from outside never asks
        {true, true, false, false, true},   // another filled slot from outside asks
        {true, true, true, true, true},     // from a slot onto the last one asks
        {true, false, true, false, false},  // an empty slot never asks
        {false, true, true, false, false},  // restoring a rebuild never asks
    };
    for (const auto& c : cases) EXPECT_EQ(DropAsksShove({c.ask, c.filled, c.fromSlot, c.last}), c.asks);

    EXPECT_EQ(PropagationTargets({true, false, true, false}, 1, true), (std::vector<int>{2, 4}));
    EXPECT_EQ(PropagationTargets({false, false}, 2, true), (std::vector<int>{1}));
    EXPECT_TRUE(PropagationTargets({true, false}, 1, false).empty());
    EXPECT_TRUE(PropagationTargets({false}, 1, true).empty());

    EXPECT_FALSE(SlotDragStarts(100, 100, 119, 119));
    EXPECT_TRUE(SlotDragStarts(100, 100, 120, 100));
    EXPECT_TRUE(SlotDragStarts(100, 100, 100, 80));
    EXPECT_FALSE(SlotDragStarts(-1, -1, 300, 300));

    EXPECT_EQ(EmptySlotHint(7), "Drag/Drop a file for photo #7");
    EXPECT_EQ(FilledSlotHint("/photos/a/beach.jpg"),
              "beach.jpg\n1) Click to adjust in the CROPPING panel\n2) Drag to another photo slot on this "
              "template\n3) Right-Click to remove photo from template");
    EXPECT_EQ(RestoredSlotCount(5, 3), 3);
    EXPECT_EQ(RestoredSlotCount(2, 3), 2);
}

TEST(SlotDrop, LastExistingStillPictureOfSeveral) {
    const std::string savedExtensions = core::SupportedImageExtensions;
    core::SupportedImageExtensions = "*.JPG;*.PNG;";
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    for (const char* name : {"a.jpg", "b.png", "notes.txt"}) {
        QFile f(QString::fromStdString(root + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(root + "folder.jpg")));
    ASSERT_TRUE(QFile::link(QString::fromStdString(root + "a.jpg"), QString::fromStdString(root + "a.lnk")));
    using V = std::vector<std::string>;
    // The last existing name that is not a folder wins; missing names and folders are passed over.
    EXPECT_EQ(ChooseDroppedPhoto(V{root + "a.jpg", root + "b.png", root + "gone.jpg", root + "folder.jpg"}),
              root + "b.png");
    // A shortcut is resolved to its target.
    EXPECT_EQ(ChooseDroppedPhoto(V{root + "b.png", root + "a.lnk"}), root + "a.jpg");
    // The chosen file is not a still picture: nothing (the slot beeps).
    EXPECT_FALSE(ChooseDroppedPhoto(V{root + "a.jpg", root + "notes.txt"}));
    EXPECT_FALSE(ChooseDroppedPhoto(V{root + "folder.jpg"}));
    core::SupportedImageExtensions = savedExtensions;
}

// A recording fake of the editors: each record is an int, applying appends its editor's
// number to the log and paints a pixel.
struct FakeEditors {
    std::vector<int> log;
    int copies = 0;
    FakeEditors() {
        for (int i = 0; i < kSlotEditorCount; ++i) {
            auto& h = SlotEditHooks.Editors[i];
            h.Init = [i] { return EditRecord(i * 100); };
            h.Copy = [this](const EditRecord& r) {
                ++copies;
                return EditRecord(std::any_cast<int>(r));
            };
            h.Apply = [this, i](const EditRecord& r, TPicture&, const EditApplyContext& c) {
                log.push_back(i);
                EXPECT_EQ(c.FileName, "/p/a.jpg");
                EXPECT_TRUE(r.has_value());
            };
        }
    }
    ~FakeEditors() { SlotEditHooks = {}; }
};

TEST(SlotEdits, DefaultsCopiesAndFixedOrder) {
    FakeEditors fake;
    TPanelInfo info;
    info.Mirrored = true;
    InitPanelInfo(info, 640, 480, true);
    EXPECT_FALSE(info.Mirrored);
    EXPECT_TRUE(info.AspectFlipped);
    EXPECT_EQ(*info.Edits.As<int>(SlotEditor::Shear), 400);
    EXPECT_EQ(info.DisplayCropRect, TRect(0, 0, 640, 480));
    EXPECT_EQ(info.PreviousCropArea.Left, -1.0);

    info.Edits[SlotEditor::Overlays] = EditRecord(7);
    TPanelInfo copy = info;  // the whole record: each editor's copy routine
    EXPECT_EQ(fake.copies, 5);
    *info.Edits.As<int>(SlotEditor::Overlays) = 8;
    EXPECT_EQ(*copy.Edits.As<int>(SlotEditor::Overlays), 7);

    TPicture picture;
    ApplySlotEdits(copy.Edits, picture, {"/p/", "/p/a.jpg", {}});
    EXPECT_EQ(fake.log, (std::vector<int>{0, 1, 2, 3, 4}));

    ResetPhotoSettings(copy);
    EXPECT_EQ(*copy.Edits.As<int>(SlotEditor::Overlays), 300);
    EXPECT_EQ(copy.DisplayCropRect.Top, -1);
    EXPECT_EQ(copy.CropInfo.Top, -1.0);
}

TEST(SlotEdits, EmptyTableChangesNothing) {
    SlotEditRecords records = DefaultSlotEdits();
    EXPECT_FALSE(records[SlotEditor::Color].has_value());
    TPicture picture;
    ApplySlotEdits(records, picture, {});  // no editor: nothing happens
    SlotEditRecords copy = records;
    EXPECT_FALSE(copy[SlotEditor::Shear].has_value());
}

TEST(SlotPrint, GeometryTable) {
    EXPECT_EQ(ResizeMethodNames().size(), 8u);
    const int filters[] = {0, 7, 5, 8, 4, 6, 2, 3};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ResizeFilterOfItem(i), filters[i]);

    EXPECT_TRUE(CropNeedsQuarterTurn(1500, 1000, {0, 0, 4, 6}));
    EXPECT_TRUE(CropNeedsQuarterTurn(1000, 1500, {0, 0, 6, 4}));
    EXPECT_FALSE(CropNeedsQuarterTurn(1500, 1000, {0, 0, 6, 4}));
    EXPECT_FALSE(CropNeedsQuarterTurn(1000, 1000, {0, 0, 4, 6}));

    EXPECT_EQ(SpotPageRect({0.25, 0.5, 4.25, 6.5}, 300, 300), TRect(75, 150, 1275, 1950));
    struct Case {
        const char* name;
        int w, h;
        TRect spot;
        int dpiX, dpiY;
        TRect fitted;
    };
    const Case cases[] = {
        // 1200 x 1800 spot, a 16:10 picture: full width, centred down.
        {"wide in portrait", 1600, 1000, {0, 0, 1200, 1800}, 300, 300, {0, 525, 1200, 1275}},
        // Within the tolerance: the picture fills the spot exactly.
        {"snapped", 1500, 1005, {0, 0, 1800, 1200}, 300, 300, {0, 0, 1800, 1200}},
        // Unequal resolution: the width is taken in the printer's pixels.
        {"600x300", 1000, 1000, {0, 0, 2000, 1000}, 600, 300, {0, 0, 2000, 1000}},
        // 101 x 101 in 101 x 200: the 99 pixels left over halve to 49 on each side.
        {"odd difference", 100, 100, {10, 10, 111, 210}, 300, 300, {10, 59, 111, 161}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitPictureInSpot(c.w, c.h, c.spot, c.dpiX, c.dpiY), c.fitted);
    }
    EXPECT_EQ(ProcessingStatusText(3, "/p/beach.jpg"), "Processing:[ Photo:3 ] beach.jpg");
    EXPECT_EQ(SlotPrintErrorText(-1, "/p/beach.jpg", "band"), "Error (-1) printing \"beach.jpg\".\r\rband");
}

}  // namespace
}  // namespace publishing
