// undo_store_test.cpp — the colour editor's undo store on real files in a temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include "editing/undo/undo_store.h"
#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/fixtures.h"

namespace editing {
namespace {

using testing_support::FileSizeLimit;
using testing_support::TempDir;

// A 6 x 4 picture whose every pixel carries `tag`.
struct Tagged : TBitmap {
    explicit Tagged(int tag, int w = 6, int h = 4) { Fill(*this, tag, w, h); }
    static void Fill(TBitmap& b, int tag, int w, int h);
};
void Tagged::Fill(TBitmap& b, int tag, int w, int h) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(tag), p[1] = static_cast<std::uint8_t>(x), p[2] = 7;
        }
}
int TagOf(const TBitmap& b) {
    return b.Width() > 0 ? b.ScanLine(0)[0] : -1;
}
bool Exists(const std::string& f) {
    return !f.empty() && ::access(f.c_str(), F_OK) == 0;
}

struct UndoStore : ::testing::Test {
    TempDir dir;
    std::string base = dir / "~QXundo12345@.TMP";
    std::string Name(int n) const { return base + "_" + std::to_string(n) + ".bmp"; }
    // One apply as the editor does it: the state before unless a save was the last thing done,
    // then the state after.
    void Apply(TUndoStore& s, int before, int after) {
        Tagged b(before), a(after);
        if (!s.JustSaved()) {
            ASSERT_TRUE(s.Save(b));
        }
        ASSERT_TRUE(s.Save(a));
    }
    bool undo = false, redo = false;
    void Buttons(const TUndoStore& s) { s.UpdateButtons(undo, redo); }
};

TEST_F(UndoStore, TheWorkedSequence) {
    TUndoStore s(base);
    Apply(s, 10, 11);
    EXPECT_EQ(s.Position(), 2);
    EXPECT_EQ(s.Top(), 2);
    EXPECT_EQ(s.FileName(0), Name(0));
    EXPECT_EQ(s.FileName(1), Name(1));
    Buttons(s);
    EXPECT_TRUE(undo);
    EXPECT_FALSE(redo);

    // Undo: to position 1, then the state before is loaded.
    Tagged shown(11);
    redo = true;  // the Undo click enables Redo before loading
    s.BeginUndo();
    EXPECT_EQ(s.Position(), 1);
    ASSERT_TRUE(s.Load(-1, shown));
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(TagOf(shown), 10);
    Buttons(s);
    EXPECT_FALSE(undo);
    EXPECT_TRUE(redo);

    // Redo loads the state after and disables itself.
    ASSERT_TRUE(s.Load(+1, shown));
    EXPECT_EQ(TagOf(shown), 11);
    Buttons(s);
    EXPECT_TRUE(undo);
    EXPECT_FALSE(redo);
}

TEST_F(UndoStore, ASecondApplyRightAfterStoresOnlyItsAfterState) {
    TUndoStore s(base);
    Apply(s, 10, 11);
    Apply(s, 11, 12);
    EXPECT_EQ(s.Position(), 3);
    EXPECT_EQ(s.Counter(), 3);
    TBitmap shown;
    s.BeginUndo();
    ASSERT_TRUE(s.Load(-1, shown));
    EXPECT_EQ(TagOf(shown), 11);
}

TEST_F(UndoStore, AHundredAndOneAppliesKeepAHundredFiles) {
    TUndoStore s(base);
    for (int i = 0; i < 101; ++i) Apply(s, i, i + 1);
    EXPECT_EQ(s.Position(), kUndoSlots);
    EXPECT_EQ(s.Top(), kUndoSlots);
    int files = 0;
    for (int n = 0; n < 102; ++n) files += Exists(Name(n));
    EXPECT_EQ(files, 100);
    EXPECT_FALSE(Exists(Name(0)));  // the first state went first
    EXPECT_FALSE(Exists(Name(1)));
    EXPECT_TRUE(Exists(Name(2)));
    EXPECT_TRUE(Exists(Name(101)));
    EXPECT_EQ(s.FileName(0), Name(2));
    // Undoing all the way reaches the oldest kept state.
    TBitmap shown;
    s.BeginUndo();
    for (int i = 0; i < 99; ++i) ASSERT_TRUE(s.Load(-1, shown));
    EXPECT_EQ(TagOf(shown), 2);
    Buttons(s);
    EXPECT_FALSE(undo);
}

TEST_F(UndoStore, ApplyAfterUndoDeletesTheRedoFiles) {
    TUndoStore s(base);
    Apply(s, 10, 11);
    Apply(s, 11, 12);
    TBitmap shown;
    s.BeginUndo();
    ASSERT_TRUE(s.Load(-1, shown));  // state 1
    ASSERT_TRUE(s.Load(-1, shown));  // state 0
    EXPECT_EQ(TagOf(shown), 10);
    Apply(s, 10, 20);
    EXPECT_FALSE(Exists(Name(0)));
    EXPECT_FALSE(Exists(Name(1)));
    EXPECT_FALSE(Exists(Name(2)));
    EXPECT_TRUE(Exists(Name(3)));
    EXPECT_TRUE(Exists(Name(4)));
    EXPECT_EQ(s.Top(), 2);
    Buttons(s);
    EXPECT_TRUE(undo);
    EXPECT_FALSE(redo);
}

TEST_F(UndoStore, RevertAfterOneApplyLoadsThePictureAsLoaded) {
    const std::string revert = base + "_revert.bmp";
    Tagged loaded(5);
    loaded.SaveToFile(revert);
    TUndoStore s(base);
    Apply(s, 9, 11);  // a state before that differs from the loaded picture
    ASSERT_TRUE(s.Revert(revert));
    EXPECT_FALSE(Exists(Name(1)));
    TBitmap shown;
    redo = true;
    s.BeginUndo();
    ASSERT_TRUE(s.Load(-1, shown));
    EXPECT_EQ(TagOf(shown), 5);
    Buttons(s);
    EXPECT_FALSE(undo);
    EXPECT_FALSE(redo);
}

TEST_F(UndoStore, AFullTemporaryFolderFailsTheSaveAndTheLaterUndo) {
    TUndoStore s(base);
    Tagged big(1, 200, 200);  // 120 kB
    {
        FileSizeLimit limit(10000);
        EXPECT_FALSE(s.Save(big));
    }
    EXPECT_EQ(s.Position(), 1);  // the slot still counts
    Tagged small(2);
    ASSERT_TRUE(s.Save(small));
    Tagged shown(3);
    s.BeginUndo();
    EXPECT_FALSE(s.Load(-1, shown));
    EXPECT_EQ(TagOf(shown), 3);
}

TEST_F(UndoStore, WithoutABaseNothingIsKept) {
    TUndoStore s;
    Tagged b(1);
    EXPECT_FALSE(s.Save(b));
    EXPECT_EQ(s.Position(), 1);
    EXPECT_FALSE(s.Load(-1, b));
}

TEST_F(UndoStore, TheStoreDeletesItsFilesWhenItGoes) {
    {
        TUndoStore s(base);
        Apply(s, 1, 2);
        ASSERT_TRUE(Exists(Name(1)));
    }
    EXPECT_FALSE(Exists(Name(0)));
    EXPECT_FALSE(Exists(Name(1)));
}

}  // namespace
}  // namespace editing
