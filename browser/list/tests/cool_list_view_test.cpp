// Tests of the thumbnail list view: its item structures, item access, selection, check marks,
// rotation options, invalidation, cell-size changes, window re-creation, store re-use and the
// painting of stored cells. Runs on Qt's offscreen platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "browser/list/cool_list_view.h"
#include "core/base/shell_links.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/forms.h"
#include "tests/harness/fixtures.h"

namespace browser {
namespace {

using testing_support::TempDir;

// Each test gets a fresh form with one list in it, while the picture formats are registered once
// for the whole suite. The usual course is MakeFiles, Fill, then BuildAll if the test needs
// finished cells, and ExpectInStep after changes to the item structures.
class CoolListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { formats::RegisterPictureFormats(formats::AllPictureClasses()); }
    static void TearDownTestSuite() { formats::UnregisterPictureFormats(formats::AllPictureClasses()); }

    void SetUp() override {
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetClientSize(700, 500);
        list_ = NewControl<TCoolListView>(form_.get(), form_.get(), "List", 0, 0, 700, 500);
        form_->AfterConstruction();
        form_->Show();
        // Lets Qt handle the events caused by showing the form, so that a test does not start with
        // them still pending.
        QApplication::processEvents();
    }
    void TearDown() override {
        // The form owns the list, so list_ dangles from here on and must not be used again.
        form_.reset();
        // The hooks are shared by the whole program. A test's lambda captures locals of that test,
        // so leaving it installed would let a later test call into variables that are gone.
        MainCacheHooks() = TclvMainCacheHooks{};
    }

    // `count` picture files in a folder of their own, named in reverse so the fill must sort.
    std::vector<std::string> MakeFiles(const std::string& folder, int count) {
        std::vector<std::string> names;
        // File i holds i + 1 bytes, so no file is empty and no two sizes in a folder are equal. A
        // count of 3 writes img_002.jpg with 3 bytes, img_001.jpg with 2 and img_000.jpg with 1.
        for (int i = count - 1; i >= 0; --i) {
            char leaf[32];
            std::snprintf(leaf, sizeof leaf, "img_%03d.jpg", i);
            names.push_back(
                dir_.Write(folder + "/" + leaf, std::string(static_cast<std::size_t>(i + 1), 'x')));
        }
        return names;
    }
    void Fill(const std::string& folder, const std::vector<std::string>& names) {
        list_->FillItems(dir_ / folder, names, {});
    }

    // What the thumbnail builder leaves behind: every cell in the store, the file's facts in its
    // record, nothing left to build.
    void BuildAll(TColor color = clLime) {
        // The cell takes the size of the current layout, so a test that changes the thumbnail size
        // has to do that before it calls BuildAll.
        const TclvCellLayout& l = list_->CellLayout();
        TBitmap cell(l.CellBitmapWidth, l.CellBitmapHeight, pf24bit);
        cell.Canvas().Brush().SetColor(color);
        cell.Canvas().FillRect(Rect(0, 0, cell.Width(), cell.Height()));
        for (int i = 0; i < list_->ItemCount(); ++i) {
            TclvFileData* r = nullptr;
            int d = -1;
            std::string name;
            // A failing ASSERT returns from BuildAll only; the calling test goes on, with the
            // remaining records not built.
            ASSERT_TRUE(list_->GetItemFileData(i, r, d, name));
            std::int64_t size = 0;
            int attr = 0;
            // The record takes the size and date of the real file, because CheckFileChanged later
            // has to tell an untouched file from a rewritten one.
            core::GetFileSizeDateAttr(name, size, r->Info.FileDate, attr, 0);
            r->Info.FileSize = static_cast<std::int32_t>(size);
            r->Info.Width = 640;
            r->Info.Height = 480;
            ASSERT_TRUE(list_->Store().WriteStoreEntry(*r, name, cell));
            // Cleared only after the write has succeeded, so a record does not count as built
            // while its cell is missing from the store.
            r->Rebuild = 0;
        }
    }
    // The index must belong to a shown item, since the pointer is null otherwise and is
    // dereferenced unchecked. The reference points into the record vector, so do not keep it
    // across a fill or an insertion.
    TclvFileData& RecordAt(int displayIndex) {
        TclvFileData* r = nullptr;
        int d = -1;
        std::string name;
        list_->GetItemFileData(displayIndex, r, d, name);
        return *r;
    }
    // Starts the search at -1, before the first item, and passes each hit back in to get the next
    // one until a negative index ends the walk.
    std::vector<int> Selection() const {
        std::vector<int> s;
        for (int i = list_->NextSelected(-1); i >= 0; i = list_->NextSelected(i)) s.push_back(i);
        return s;
    }
    // The three structures agree with each other and with the control.
    void ExpectInStep() {
        TclvListItems& items = list_->GetListData();
        ASSERT_TRUE(items.Consistent());
        ASSERT_EQ(list_->ItemCount(), items.Count());
        ASSERT_EQ(items.Kinds.size(), static_cast<std::size_t>(items.Names.Count()));
        // Follows each item both ways: display index i leads through Order[i] to data index d,
        // which picks the name and the record, and DisplayIndexOf(d) must lead back to i.
        for (int i = 0; i < list_->ItemCount(); ++i) {
            TclvFileData* r = nullptr;
            int d = -1;
            std::string name;
            ASSERT_TRUE(list_->GetItemFileData(i, r, d, name));
            EXPECT_EQ(d, items.Order[static_cast<std::size_t>(i)]);
            EXPECT_EQ(r, &items.Data[static_cast<std::size_t>(d)]);
            EXPECT_EQ(name, items.Names[d]);
            EXPECT_EQ(list_->DisplayIndexOf(d), i);
        }
    }

    TempDir dir_;
    std::unique_ptr<TForm> form_;
    TCoolListView* list_ = nullptr;
};

TEST_F(CoolListTest, EmptyListGivesNoItemAndIgnoresSelection) {
    for (int index : {0, -1, 5}) {
        // The outputs start with junk values, so the checks prove that a failed call resets all of
        // them and does not merely leave them alone.
        TclvFileData* r = reinterpret_cast<TclvFileData*>(1);
        int d = 7;
        std::string name = "x";
        EXPECT_FALSE(list_->GetItemFileData(index, r, d, name));
        EXPECT_EQ(r, nullptr);
        EXPECT_EQ(d, -1);
        EXPECT_EQ(name, "");
    }
    // With no items, index 0 is already out of range, so none of these calls may select, focus or
    // check anything.
    list_->SelectIndex(0);
    list_->SelectIndexOnly(0);
    list_->SelectIndexToggle(true, false, 0);
    list_->clvItemChecked(0, true, true);
    EXPECT_EQ(list_->SelCount(), 0);
    EXPECT_EQ(list_->ItemFocused(), -1);
}

TEST_F(CoolListTest, FillShowsNamesInOrderWithFolderFlagsKeptBesideThem) {
    const std::string f = dir_.MakeDir("mixed");
    // The flags are given in the order of the names passed in, so the 1 belongs to Sub and has to
    // travel with it from position 1 to position 3 when the names are sorted. A case-sensitive
    // sort would put Sub before b.jpg.
    list_->FillItems(f, {f + "b.jpg", f + "Sub", f + "A.png", f + "c.gif"}, {0, 1, 0, 0});
    TclvListItems& items = list_->GetListData();
    ASSERT_EQ(items.Names.Count(), 4);
    EXPECT_EQ(items.Names[0], f + "A.png");  // the string list's order: case folded
    EXPECT_EQ(items.Names[1], f + "b.jpg");
    EXPECT_EQ(items.Names[2], f + "c.gif");
    EXPECT_EQ(items.Names[3], f + "Sub");
    EXPECT_EQ(items.Kinds, (std::vector<std::intptr_t>{0, 0, 0, 1}));
    EXPECT_EQ(items.Data[3].Info.IsFolder, 1);
    EXPECT_EQ(items.Data[0].Info.IsFolder, 0);
    // The names themselves are sorted, so the display order starts out as the identity.
    EXPECT_EQ(items.Order, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(list_->Folder(), f);
    EXPECT_TRUE(list_->HasThumbnails());
    ExpectInStep();
}

// Windows that keep their own lists rearrange the structures through GetListData; the list
// follows them and every item keeps its own name and record.
TEST_F(CoolListTest, StructuresStayInStepThroughChangesMadeThroughListData) {
    Fill("a", MakeFiles("a", 6));
    TclvListItems& items = list_->GetListData();
    list_->SetclvShowCaptions(true);

    // Insert a new item at display position 2.
    items.Names.Add(dir_ / "a/new.jpg");
    // Names, Kinds and Data are parallel and indexed by data index, so an insertion has to extend
    // all three before Order may refer to the new entry.
    items.Kinds.push_back(0);
    items.Data.emplace_back();
    InitFileData(items.Data.back(), false);
    // The new name was appended as data index 6, so Order turns from {0,1,2,3,4,5} into
    // {0,1,6,2,3,4,5}: only the display position is in the middle.
    items.Order.insert(items.Order.begin() + 2, items.Names.Count() - 1);
    // The structures are edited behind the control's back, so each group of edits ends with this
    // call, which brings the item count into line and reports whether the structures agree.
    EXPECT_TRUE(list_->ListDataChanged());
    ExpectInStep();
    EXPECT_EQ(list_->Item(2).Caption, "new.jpg");

    // Delete data index 1: the records above it move down, and so do their order entries.
    const std::string second = items.Names[1];
    items.Names.Delete(1);
    items.Kinds.erase(items.Kinds.begin() + 1);
    items.Data.erase(items.Data.begin() + 1);
    // Must come before the shift below. After it the old entry 2 would also read 1, and the search
    // could no longer tell the two apart.
    items.Order.erase(std::find(items.Order.begin(), items.Order.end(), 1));
    // Closes the gap left by data index 1: {0,6,2,3,4,5} becomes {0,5,1,2,3,4}.
    for (auto& d : items.Order)
        if (d > 1) --d;
    EXPECT_TRUE(list_->ListDataChanged());
    ExpectInStep();
    for (int i = 0; i < list_->ItemCount(); ++i) EXPECT_NE(list_->Item(i).Caption, ExtractFileName(second));

    // Sort: the display order reversed.
    std::reverse(items.Order.begin(), items.Order.end());
    EXPECT_TRUE(list_->ListDataChanged());
    ExpectInStep();

    // Rename: the item shows its new name.
    items.Names.Put(items.Order[0], dir_ / "a/renamed.jpg");
    // The reversed order is {4,3,2,1,5,0}, so the name replaced is that of data index 4, and
    // display position 0 has to show it.
    EXPECT_TRUE(list_->ListDataChanged());
    ExpectInStep();
    EXPECT_EQ(list_->Item(0).Caption, "renamed.jpg");

    // A broken order is reported and never read outside the records.
    items.Order.push_back(99);
    // Order now has seven entries for six records, and the last one points at 99.
    EXPECT_FALSE(list_->ListDataChanged());
    EXPECT_EQ(list_->ItemCount(), items.Names.Count());
    // Runs one past the last item on purpose: index 6 is where the entry 99 sits, and a lookup
    // there must either fail or give a data index within the records.
    for (int i = 0; i <= list_->ItemCount(); ++i) {
        TclvFileData* r = nullptr;
        int d = -1;
        std::string name;
        if (list_->GetItemFileData(i, r, d, name)) {
            EXPECT_LT(d, static_cast<int>(items.Data.size()));
        }
    }
}

TEST_F(CoolListTest, CheckMarksLiveInTheRecordOfTheDisplayedItem) {
    Fill("a", MakeFiles("a", 4));
    TclvListItems& items = list_->GetListData();
    // The reversed order makes display and data indexes differ: display item 0 is data record 3. A
    // mark stored under the display index would show up in the wrong record.
    items.Order = {3, 2, 1, 0};
    list_->ListDataChanged();
    std::vector<std::pair<std::string, bool>> seen;  // what the window's OnData finds filled in
    list_->OnData = [&](TObject*, TListItem& item) { seen.emplace_back(item.Caption, item.Checked); };
    list_->SetclvShowCaptions(true);

    list_->clvItemChecked(0, true, true);
    EXPECT_EQ(items.Data[3].State.Checked, 1);
    EXPECT_EQ(items.Data[0].State.Checked, 0);
    EXPECT_TRUE(list_->Item(0).Checked);
    EXPECT_FALSE(list_->Item(3).Checked);
    EXPECT_FALSE(list_->TListView::CheckBoxes());  // the control's own check boxes stay off
    ASSERT_FALSE(seen.empty());
    // The last item asked for was display item 3, which is data record 0, so the handler must have
    // seen that record's name and its unchecked state.
    EXPECT_EQ(seen.back(), (std::pair<std::string, bool>{"img_000.jpg", false}));

    list_->clvItemChecked(0, false, false);
    list_->clvItemChecked(4, true, true);  // outside the list: ignored
    list_->clvItemChecked(-1, true, true);
    for (const auto& r : items.Data) EXPECT_EQ(r.State.Checked, 0);
}

TEST_F(CoolListTest, MaxCacheKBKeepsItsValueForOutOfRangeSettings) {
    struct Case {
        int set, after;
    };
    // The cases build on each other, since a refused value leaves the one before it in force: -5
    // comes after 128000 and so keeps 128000. Both ends of the range, 0 and 128000, are accepted.
    const Case kCases[] = {{128001, 4000}, {-1, 4000}, {0, 0}, {128000, 128000}, {-5, 128000}, {500, 500}};
    EXPECT_EQ(list_->clvMaxCacheKB(), 4000);
    for (const Case& c : kCases) {
        list_->SetclvMaxCacheKB(c.set);
        EXPECT_EQ(list_->clvMaxCacheKB(), c.after) << "set " << c.set;
    }
}

TEST_F(CoolListTest, RotationSettersMarkOnlyTheRecordsTheyConcern) {
    Fill("a", MakeFiles("a", 4));
    BuildAll();
    RecordAt(1).Info.Width = 480;  // portrait in the landscape cell
    RecordAt(1).Info.Height = 640;
    // Rotation counts quarter turns and is not reduced: 5 looks like one turn, 4 like none.
    RecordAt(2).State.Rotation = 5;
    RecordAt(3).State.Rotation = 4;
    // Moves the scan position away from 0, so that the check for 0 below shows that the setter
    // restarted the scan.
    list_->SetScanPosition(-1);

    list_->SetclvAutoRotate(false);
    EXPECT_EQ(RecordAt(0).Rebuild, 0);
    EXPECT_EQ(RecordAt(1).Rebuild, 1);
    EXPECT_EQ(RecordAt(2).Rebuild, 1);
    EXPECT_EQ(RecordAt(3).Rebuild, 0);  // whole turns look the same
    EXPECT_EQ(list_->ScanPosition(), 0);

    for (int i = 0; i < 4; ++i) RecordAt(i).Rebuild = 0;
    list_->SetScanPosition(-1);
    // Here any stored rotation counts, even the 4 that looks unturned, so records 2 and 3 also
    // lose their place in the store. The portrait record 1 has no rotation and stays as it is.
    list_->SetclvRotationMemory(false);
    EXPECT_EQ(RecordAt(0).Rebuild, 0);
    EXPECT_NE(RecordAt(0).StoreOffset, -1);
    EXPECT_EQ(RecordAt(1).Rebuild, 0);
    for (int i : {2, 3}) {
        EXPECT_EQ(RecordAt(i).Rebuild, 1);
        EXPECT_EQ(RecordAt(i).StoreOffset, -1);
    }
    EXPECT_EQ(list_->ScanPosition(), 0);
}

TEST_F(CoolListTest, CheckFileChangedInvalidatesOnlyChangedFiles) {
    const auto names = MakeFiles("a", 2);
    Fill("a", names);
    BuildAll();
    TclvFileData* r = nullptr;
    int d = -1;
    std::string name;
    ASSERT_TRUE(list_->GetItemFileData(0, r, d, name));
    r->State.Rotation = 1;
    // Without a record there is nothing to compare with, and the answer is that nothing changed.
    EXPECT_FALSE(list_->CheckFileChanged(nullptr, name));
    EXPECT_FALSE(list_->CheckFileChanged(r, name));
    // The file had 1 byte and now gets 18, so the size alone gives the change away, even if the
    // file date is too coarse to differ.
    testing_support::WriteBytes(name, "longer than before");
    EXPECT_TRUE(list_->CheckFileChanged(r, name));
    EXPECT_EQ(r->Rebuild, 1);
    // The turn belonged to the old picture, so it is dropped together with the old thumbnail.
    EXPECT_EQ(r->State.Rotation, 0);
    EXPECT_FALSE(list_->CheckFileChanged(r, name));  // already waiting for its rebuild
}

TEST_F(CoolListTest, CameraInvalidationAsksTheMainCacheAndMarksTheCamerasFiles) {
    std::vector<std::string> calls;
    MainCacheHooks().RemoveCamera = [&](const std::string& e, const std::string& make,
                                        const std::string& model) {
        calls.push_back(e + "|" + make + "|" + model);
    };
    const std::string f = dir_.MakeDir("raw");
    list_->FillItems(f, {f + "a.NEF", f + "b.nef", f + "c.jpg"}, {});
    for (auto& r : list_->GetListData().Data) {
        r.Rebuild = 0;
        r.Exif.Make = "NIKON";
        r.Exif.Model = "D70";
    }
    // Leaves one reason each to be spared: b.nef matches the mask but has another model, and c.jpg
    // has the right camera but does not match the mask.
    list_->GetListData().Data[1].Exif.Model = "D80";
    // The case differs from the records on purpose (Nikon and NIKON, d70 and D70): matching
    // ignores case, while the hook receives the arguments exactly as given.
    list_->InvalidateCameraThumbnails("*.NEF;", "Nikon", "d70");
    EXPECT_EQ(calls, std::vector<std::string>{"*.NEF;|Nikon|d70"});
    const auto& data = list_->GetListData().Data;
    EXPECT_EQ(data[0].Rebuild, 1);
    EXPECT_EQ(data[1].Rebuild, 0);
    EXPECT_EQ(data[2].Rebuild, 0);
}

TEST_F(CoolListTest, RecreatedWindowKeepsCountFocusSelectionAndOrder) {
    Fill("a", MakeFiles("a", 30));
    TclvListItems& items = list_->GetListData();
    // A reversed order differs from the sorted one, so a re-creation that merely filled the list
    // again would be noticed.
    std::reverse(items.Order.begin(), items.Order.end());
    list_->ListDataChanged();
    list_->SetMultiSelect(true);
    for (int i : {3, 7, 12}) list_->SetItemSelected(i, true);
    list_->SetItemFocused(7);
    // A copy is needed because items refers to the list's own structures; comparing those with
    // themselves would prove nothing.
    const std::vector<std::int32_t> order = items.Order;

    // SendMessage handles the message before it returns, so the results can be checked at once.
    SendMessage(list_, WM_CLV_RECREATEWINDOW);
    EXPECT_EQ(list_->ItemCount(), 30);
    EXPECT_EQ(list_->ItemFocused(), 7);
    EXPECT_EQ(Selection(), (std::vector<int>{3, 7, 12}));
    EXPECT_EQ(items.Order, order);

    // The same through the queue, as the painting asks for it.
    list_->ClearSelection();
    list_->SetItemSelected(29, true);
    PostMessage(list_, WM_CLV_RECREATEWINDOW);
    // A posted message waits until it is delivered here; the count of 1 shows that exactly one was
    // in the queue.
    EXPECT_EQ(DeliverPostedMessages(list_), 1u);
    EXPECT_EQ(list_->ItemCount(), 30);
    EXPECT_EQ(Selection(), std::vector<int>{29});
    EXPECT_EQ(items.Order, order);
    ExpectInStep();
}

TEST_F(CoolListTest, ProgramNameIsOneForAllLists) {
    // The name is set through one list and read through the other, in both directions, so a copy
    // kept per list would fail.
    auto* other = NewControl<TCoolListView>(form_.get(), form_.get(), "Other", 0, 0, 100, 100);
    EXPECT_EQ(CoolListViewCount(), 2);
    list_->SetclvProgramName("Zarnell");
    EXPECT_EQ(other->clvProgramName(), "Zarnell");
    other->SetclvProgramName("Second");
    EXPECT_EQ(list_->clvProgramName(), "Second");
    delete other;  // its form would free it too; the count follows either way
    EXPECT_EQ(CoolListViewCount(), 1);
}

TEST_F(CoolListTest, NewListsStartWithTheProgramsRawSettingsHandler) {
    int calls = 0;
    SetDefaultRawSettingsHandler([&](const std::string&, const std::string&, const std::string&,
                                     formats::TRawColorSettings&) { ++calls; });
    auto* later = NewControl<TCoolListView>(form_.get(), form_.get(), "Later", 0, 0, 100, 100);
    // Clearing the default at once keeps a handler that captures this test's counter away from
    // lists made later. The list just made has taken its own copy and still calls it.
    SetDefaultRawSettingsHandler({});
    ASSERT_TRUE(later->clvOnRawSettings);
    formats::TRawColorSettings settings;
    later->clvOnRawSettings("x.nef", "Nikon", "D70", settings);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(list_->clvOnRawSettings);  // made before the handler was set
}

TEST_F(CoolListTest, ThumbnailSizeChangeKeepsItemStatesAndRebuildsTurnedItems) {
    Fill("a", MakeFiles("a", 5));
    list_->SetMultiSelect(true);
    int listW = 0, listH = 0;
    // At 160 x 120 every cell is built once; its store keeps them when the size changes back.
    list_->SetThumbnailSize(160, 120, listW, listH);
    BuildAll();
    // At this size nothing is built, so the unset Rebuild flags checked at the end have to come
    // from the cells stored at 160 x 120.
    list_->SetThumbnailSize(133, 100, listW, listH);
    EXPECT_EQ(list_->CellLayout().CellBitmapWidth, 133);

    RecordAt(1).State.Rotation = 1;  // turned right while shown at 133 x 100
    RecordAt(3).State.Checked = 1;
    list_->SetItemSelected(2, true);
    // Selection and check marks are set on different items, so the checks can tell whether each
    // survives the change by itself.
    list_->SetItemSelected(4, true);

    list_->SetThumbnailSize(160, 120, listW, listH);
    EXPECT_TRUE(list_->Store().Reopened());
    EXPECT_EQ(list_->CellLayout().CellBitmapWidth, 160);
    EXPECT_EQ(listH, -1);  // iaTop: only the width of a column is fixed
    EXPECT_EQ(listW, list_->CellLayout().WantedWidth);
    EXPECT_EQ(Selection(), (std::vector<int>{2, 4}));
    EXPECT_EQ(RecordAt(3).State.Checked, 1);
    EXPECT_EQ(RecordAt(1).State.Rotation, 1);
    EXPECT_EQ(RecordAt(1).Rebuild, 1);  // its stored cell shows it unturned
    for (int i : {0, 2, 3, 4}) EXPECT_EQ(RecordAt(i).Rebuild, 0) << i;
    ExpectInStep();
}

TEST_F(CoolListTest, FolderShownAgainReusesItsStore) {
    const auto a = MakeFiles("a", 8);
    const auto b = MakeFiles("b", 3);
    Fill("a", a);
    BuildAll();
    // The file name identifies the store: folder B must get another one, and the second visit to A
    // must lead back to this one.
    const std::string storeA = list_->Store().FileName();
    Fill("b", b);
    EXPECT_FALSE(list_->Store().Reopened());
    EXPECT_NE(list_->Store().FileName(), storeA);
    // BuildAll is not called again after this fill, so the cleared Rebuild flags and the offsets
    // checked below can come only from the reopened store.
    Fill("a", a);
    EXPECT_TRUE(list_->Store().Reopened());
    EXPECT_EQ(list_->Store().FileName(), storeA);
    for (int i = 0; i < list_->ItemCount(); ++i) {
        EXPECT_EQ(RecordAt(i).Rebuild, 0) << i;  // nothing of A is rendered again
        EXPECT_NE(RecordAt(i).StoreOffset, -1) << i;
    }
}

TEST_F(CoolListTest, PaintsStoredCellsAndFramesTheSelectedOne) {
    Fill("a", MakeFiles("a", 6));
    BuildAll(clLime);
    list_->SelectIndex(1);
    QApplication::processEvents();
    const QImage shot = list_->QtView()->viewport()->grab().toImage();
    const TclvCellLayout& l = list_->CellLayout();

    auto pixel = [&](int x, int y) { return QColor(shot.pixel(x, y)); };
    for (int i : {0, 1, 2}) {
        SCOPED_TRACE(i);
        const TRect image = CellImageRect(l, list_->ItemRect(i, drBounds), false);
        // Samples the middle of the cell, away from frame and edges. The limits leave some room
        // around pure lime (0, 255, 0), so small colour differences do not fail the test.
        const QColor centre = pixel((image.Left + image.Right) / 2, (image.Top + image.Bottom) / 2);
        EXPECT_LT(centre.red(), 40);
        EXPECT_GT(centre.green(), 215);
        EXPECT_LT(centre.blue(), 40);
        // The row just above the image belongs to the selection frame.
        const QColor above = pixel((image.Left + image.Right) / 2, image.Top - 1);
        const bool yellow = above.red() > 200 && above.green() > 200 && above.blue() < 60;
        // Exactly item 1 may be yellow there, so a frame that is missing or drawn on a neighbour
        // fails.
        EXPECT_EQ(yellow, i == 1);
    }
    EXPECT_EQ(RecordAt(0).Rebuild, 0);  // painting from the store leaves the records built
}

TEST_F(CoolListTest, SelectionHandlerKeepsPreviousAndLastAfterTheWindowsHandler) {
    Fill("a", MakeFiles("a", 5));
    std::vector<std::pair<int, int>> seenByWindow;  // last and previous when the window is told
    list_->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
        // Deselections are reported through the same event; only real selections are recorded.
        if (item && selected)
            seenByWindow.emplace_back(list_->LastSelectedIndex(), list_->PreviousSelectedIndex());
    };
    list_->SelectIndex(3);
    list_->SelectIndex(1);
    EXPECT_EQ(list_->LastSelectedIndex(), 1);
    EXPECT_EQ(list_->PreviousSelectedIndex(), 3);
    // The window is told before the list updates its own fields. Selecting 3 shows it {0, 0}, and
    // only then does last become 3. Selecting 1 shows it {3, 0}, and afterwards last is 1 and
    // previous is 3.
    EXPECT_EQ(seenByWindow, (std::vector<std::pair<int, int>>{{0, 0}, {3, 0}}));
}

TEST_F(CoolListTest, SelectIndexToggleFollowsItsFlags) {
    Fill("a", MakeFiles("a", 6));
    list_->SetMultiSelect(true);
    list_->SelectIndex(2);
    list_->SelectIndexToggle(true, false, 4);  // adds 4
    EXPECT_EQ(Selection(), (std::vector<int>{2, 4}));
    EXPECT_EQ(list_->ItemFocused(), 4);
    // The second flag keeps an item that is already selected: 2 stays in the selection and only
    // the focus moves to it. With false, as in the next call, the selected item is taken out.
    list_->SelectIndexToggle(true, true, 2);  // kept selected
    EXPECT_EQ(Selection(), (std::vector<int>{2, 4}));
    EXPECT_EQ(list_->ItemFocused(), 2);
    list_->SelectIndexToggle(true, false, 4);  // removed: the first selected item is shown
    EXPECT_EQ(Selection(), std::vector<int>{2});
    EXPECT_EQ(list_->ItemFocused(), 2);
    list_->SelectIndexOnly(5);
    EXPECT_EQ(Selection(), std::vector<int>{5});
    EXPECT_EQ(list_->ItemFocused(), 5);
    // With six items the last index is 5, so 6 is the first one outside.
    list_->SelectIndexToggle(true, false, 6);  // outside: ignored
    EXPECT_EQ(Selection(), std::vector<int>{5});
}

TEST_F(CoolListTest, ResizeBringsTheSelectedItemBackIntoView) {
    Fill("a", MakeFiles("a", 60));
    list_->SelectIndex(59);
    EXPECT_TRUE(list_->IsItemVisible(59, true));
    // Far more than the height of the list, so it ends at the top whatever the cell size.
    list_->Scroll(0, -100000);
    // If item 59 were still visible here, the check after the resize would pass without proving
    // anything.
    ASSERT_FALSE(list_->IsItemVisible(59, true));
    list_->SetBounds(0, 0, 500, 400);
    EXPECT_TRUE(list_->IsItemVisible(59, true));
}

TEST_F(CoolListTest, ListableFilesAreSupportedPicturesAndShortcutsToThem) {
    const std::string photo = dir_.Write("p/photo.png", "x");
    const std::string link = dir_ / "p/photo.lnk";
    // A shortcut is judged by what it points to, so two links with the same extension get
    // different answers. notes.txt does not exist, which symlink allows.
    const std::string textLink = dir_ / "p/notes.lnk";
    ASSERT_EQ(symlink(photo.c_str(), link.c_str()), 0);
    ASSERT_EQ(symlink((dir_ / "p/notes.txt").c_str(), textLink.c_str()), 0);
    EXPECT_TRUE(list_->IsListableFile(dir_ / "p/a.JPG"));
    EXPECT_FALSE(list_->IsListableFile(dir_ / "p/a.txt"));
    EXPECT_TRUE(list_->IsListableFile(link));
    EXPECT_FALSE(list_->IsListableFile(textLink));
    list_->SetclvAllowShortCuts(false);
    EXPECT_FALSE(list_->IsListableFile(link));
}

TEST_F(CoolListTest, DropAcceptanceFollowsDropOntoAndDragAround) {
    EXPECT_TRUE(list_->ShellDropAccepted());
    // Either option alone is enough to accept a drop. With drop-onto off the answer depends on
    // drag-around, which is off at first, then on, then off again.
    list_->SetclvAllowDropOnto(false);
    EXPECT_FALSE(list_->ShellDropAccepted());
    list_->SetclvAllowDragAround(true);
    EXPECT_TRUE(list_->ShellDropAccepted());
    list_->SetclvAllowDragAround(false);
    EXPECT_FALSE(list_->ShellDropAccepted());
}

}  // namespace
}  // namespace browser
