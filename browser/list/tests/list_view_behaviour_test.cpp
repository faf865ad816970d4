// Tests of the thumbnail list's behaviour in a window: the check-box hit and click, the double
// click on a check box, the arrows of a one-row strip, the glide to the middle, dragging out
// and around, drops from other programs, removal and the painting of marked cells. Runs on Qt's
// offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QUrl>
#include <memory>

#include "browser/list/cool_list_view.h"
#include "browser/list/list_cursors.h"
#include "browser/list/list_marking.h"
#include "core/base/shell_links.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/cursors.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"
#include "tests/harness/fixtures.h"

namespace browser {
namespace {

using testing_support::TempDir;

// Puts a TCoolListView into a shown 700 by 500 form for each test and drives it the way a user or
// another program would. The helpers write small files into a temporary folder, fill the list with
// them, and send mouse, key and drop data straight to the widgets, so no real pointer is needed.
// Tests then compare the list's order, selection, marks, scroll position and callback counts.
// Because the files hold no decodable picture, tests that look at cells or hints first give each
// item a stored cell through BuildAll.
class ListBehaviourTest : public ::testing::Test {
protected:
    // The formats are registered once for the whole suite, and the teardown hands back the same
    // class list to undo it.
    static void SetUpTestSuite() { formats::RegisterPictureFormats(formats::AllPictureClasses()); }
    static void TearDownTestSuite() { formats::UnregisterPictureFormats(formats::AllPictureClasses()); }

    // The form is completed and shown before the test body runs, and one round of events lets Qt
    // deliver the show and resize. Item rectangles and scroll positions read earlier could still
    // belong to an unfinished layout.
    void SetUp() override {
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetClientSize(700, 500);
        list_ = NewControl<TCoolListView>(form_.get(), form_.get(), "List", 0, 0, 700, 500);
        form_->AfterConstruction();
        form_->Show();
        QApplication::processEvents();
    }
    // The list was created with the form as its owner and parent, so list_ must not be used after
    // this reset.
    void TearDown() override { form_.reset(); }

    // Each file holds the four bytes "data", a length that the LoadFolder test relies on. The full
    // paths come back in the order of the given leaves, not sorted.
    std::vector<std::string> Files(const std::string& folder, const std::vector<std::string>& leaves) {
        std::vector<std::string> out;
        for (const std::string& leaf : leaves) out.push_back(dir_.Write(folder + "/" + leaf, "data"));
        return out;
    }
    // The three-digit padding makes name order equal to number order, so item 4 of a freshly
    // filled list is img_004.jpg and tests can speak of indexes and names interchangeably.
    std::vector<std::string> Numbered(const std::string& folder, int count) {
        std::vector<std::string> leaves;
        for (int i = 0; i < count; ++i) {
            char leaf[32];
            std::snprintf(leaf, sizeof leaf, "img_%03d.jpg", i);
            leaves.push_back(leaf);
        }
        return Files(folder, leaves);
    }
    void Fill(const std::string& folder, int count) {
        list_->FillItems(dir_ / folder, Numbered(folder, count), {});
    }
    // Writes a plain cell of the layout's own size into the list's store for each item, so that
    // painting and hints have a finished thumbnail. The ASSERT checks leave only this helper when
    // they fail; the calling test goes on.
    void BuildAll(TColor color = clLime) {
        const TclvCellLayout& l = list_->CellLayout();
        TBitmap cell(l.CellBitmapWidth, l.CellBitmapHeight, pf24bit);
        cell.Canvas().Brush().SetColor(color);
        cell.Canvas().FillRect(Rect(0, 0, cell.Width(), cell.Height()));
        for (int i = 0; i < list_->ItemCount(); ++i) {
            TclvFileData* r = nullptr;
            int d = -1;
            std::string name;
            ASSERT_TRUE(list_->GetItemFileData(i, r, d, name));
            std::int64_t size = 0;
            int attr = 0;
            // The record gets the real size and date of the file before WriteStoreEntry receives
            // it, so the entry is not written from a record with blank facts.
            core::GetFileSizeDateAttr(name, size, r->Info.FileDate, attr, 0);
            r->Info.FileSize = static_cast<std::int32_t>(size);
            ASSERT_TRUE(list_->Store().WriteStoreEntry(*r, name, cell));
            // Clearing the flag takes the item off the work still to be built. Left set, a build
            // would try to decode a file that is no picture.
            r->Rebuild = 0;
        }
    }
    // Walks display positions and keeps only the leaf names, so a test can compare the visible
    // order with a literal list.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (int i = 0; i < list_->ItemCount(); ++i) {
            TclvFileData* r = nullptr;
            int d = -1;
            std::string name;
            list_->GetItemFileData(i, r, d, name);
            out.push_back(ExtractFileName(name));
        }
        return out;
    }
    // In a Qt scroll area, mouse events belong to the viewport, while Key sends to the view
    // itself, which holds the keyboard focus.
    QWidget* Viewport() { return list_->QtView()->viewport(); }
    // The button is the one that changed and held is the state after the change, so a release
    // passes NoButton as held. sendEvent delivers at once, and the effects can be checked on the
    // next line.
    void Mouse(QEvent::Type type, TPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF local(p.X, p.Y);
        QMouseEvent e(type, local, Viewport()->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &e);
    }
    void Click(TPoint p) {
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    // Space carries its text as a real key press does, while the arrows have none. Press and
    // release are both sent so that no key is left looking held.
    void Key(int qtKey) {
        const QString text = qtKey == Qt::Key_Space ? QStringLiteral(" ") : QString();
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(list_->QtView(), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(list_->QtView(), &release);
    }
    // The rectangle follows the item's present place in the view, so it must be fetched again
    // after scrolling or a new layout.
    TRect CheckBoxOf(int item) {
        return CheckBoxRect(list_->CellLayout(), list_->ItemRect(item, drBounds), false, true);
    }
    // Pumps events for at most ms milliseconds and stops early once the condition holds. Timers
    // such as the glide and the drag scrolling run only while events are processed, so sleeping
    // instead would leave them standing still. Without a condition the whole time is spent.
    static void Wait(int ms, const std::function<bool()>& until = {}) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && !(until && until()))
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Qt's drop events only point to their mime data and do not own it, so the fixture keeps each
    // object in drops_ until the test is over.
    QMimeData* Drop(const std::vector<std::string>& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const std::string& p : paths) urls.append(QUrl::fromLocalFile(QString::fromStdString(p)));
        data->setUrls(urls);
        drops_.emplace_back(data);
        return data;
    }

    TempDir dir_;
    std::unique_ptr<TForm> form_;
    TCoolListView* list_ = nullptr;
    std::vector<std::unique_ptr<QMimeData>> drops_;
};

TEST_F(ListBehaviourTest, CheckBoxHitReachesTenPixelsAroundTheBox) {
    Fill("a", 3);
    list_->SetCheckBoxes(true);
    const TRect box = CheckBoxOf(1);
    // The offsets count from the box's upper left corner. The area reaches from Left - 10 up to,
    // but not including, Right + 10: for a box 16 pixels wide, an offset of 25 still hits and 26
    // misses.
    struct Case {
        int dx, dy;
        bool on;
    } const cases[] = {{0, 0, true},
                       {-10, 0, true},
                       {-11, 0, false},
                       {0, -10, true},
                       {0, -11, false},
                       {box.Right - box.Left + 9, 0, true},
                       {box.Right - box.Left + 10, 0, false}};
    for (const Case& c : cases) {
        // Packs both offsets into one number for the failure message: the case (-11, 0) shows as
        // -1100 and (0, -11) as -11.
        SCOPED_TRACE(c.dx * 100 + c.dy);
        EXPECT_EQ(list_->IsOnCheckBox(box.Left + c.dx, box.Top + c.dy, 1), c.on);
    }
    // With check boxes switched off even the corner of the former box is no hit.
    list_->SetCheckBoxes(false);
    EXPECT_FALSE(list_->IsOnCheckBox(box.Left, box.Top, 1));
}

TEST_F(ListBehaviourTest, ClickOnCheckBoxTogglesTheMarkAndKeepsTheSelection) {
    Fill("a", 4);
    list_->SetCheckBoxes(true);
    // Selected before the callbacks are set, so the lists of events below start empty and hold
    // only what the clicks cause.
    list_->SelectIndex(0);
    std::vector<std::pair<int, bool>> checked;
    std::vector<int> clicked;
    list_->clvOnChecked = [&](int i, bool c) { checked.emplace_back(i, c); };
    list_->clvOnClicked = [&](int i) { clicked.push_back(i); };
    const TRect box = CheckBoxOf(2);
    Click(TPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2));
    EXPECT_EQ(checked, (std::vector<std::pair<int, bool>>{{2, true}}));
    // By default a click on the box changes the mark alone: nothing is reported as clicked and
    // item 0 stays selected.
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(list_->SelectedIndex(), 0);
    // Data is indexed by record and not by display position. The two agree here because the list
    // was just filled in name order and not rearranged.
    EXPECT_EQ(list_->GetListData().Data[2].State.Checked, 1);

    // Off the check box the click selects and reports.
    const TRect cell = list_->ItemRect(3, drBounds);
    Click(TPoint((cell.Left + cell.Right) / 2, cell.Top + 20));
    EXPECT_EQ(clicked, (std::vector<int>{3}));
    EXPECT_EQ(list_->SelectedIndex(), 3);
    EXPECT_EQ(checked.size(), 1u);

    // With clvCheckedNotSelected off a check-box click also selects and reports.
    list_->SetclvCheckedNotSelected(false);
    // The box rectangle from the first click is used again, which holds only while the view has
    // not scrolled. Item 2 was already marked, so this click takes the mark away and reports
    // false.
    Click(TPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2));
    EXPECT_EQ(clicked, (std::vector<int>{3, 2}));
    EXPECT_EQ(checked.back(), std::make_pair(2, false));
}

TEST_F(ListBehaviourTest, DoubleClickOnCheckBoxDoesNotReachTheWindow) {
    Fill("a", 3);
    list_->SetCheckBoxes(true);
    int doubles = 0;
    list_->OnDblClick = [&](TObject*) { ++doubles; };
    // The counter runs on through both rounds, so the order matters: the box comes first and must
    // leave it at 0, then the picture area raises it to 1.
    for (bool onBox : {true, false}) {
        const TRect box = CheckBoxOf(1);
        const TRect cell = list_->ItemRect(1, drBounds);
        const TPoint p =
            onBox ? TPoint(box.Left + 2, box.Top + 2) : TPoint((cell.Left + cell.Right) / 2, cell.Top + 15);
        // OnDblClick passes no coordinates, so the mouse cursor is placed on the same point as the
        // event. Otherwise code that asks for the cursor position would judge a different spot.
        TMouse::Instance().SetCursorPos(FromQPoint(Viewport()->mapToGlobal(QPoint(p.X, p.Y))));
        Mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(doubles, onBox ? 0 : 1);
    }
}

TEST_F(ListBehaviourTest, ArrowsOfAOneRowStripMoveAlongIt) {
    Fill("a", 8);
    list_->clvSetIconOptions(iaLeft, false, true);
    // The wanted height of the layout leaves room for a single row, which makes the list a strip.
    // The events processed next let the new size take effect before keys are sent.
    list_->SetHeight(list_->CellLayout().WantedHeight);
    QApplication::processEvents();
    list_->SelectIndex(2);
    Key(Qt::Key_Right);
    EXPECT_EQ(list_->ItemFocused(), 3);
    EXPECT_EQ(list_->SelectedIndex(), 3);
    // From item 3 two steps to the left end at item 1. Focus and selection travel together.
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(list_->SelectedIndex(), 1);
}

TEST_F(ListBehaviourTest, SpaceTogglesTheFocusedItemsMark) {
    Fill("a", 3);
    // Selecting also gives item 1 the focus, and the space key acts on the focused item. The mark
    // changes while the selection stays where it was.
    list_->SelectIndex(1);
    std::vector<std::pair<int, bool>> checked;
    list_->clvOnChecked = [&](int i, bool c) { checked.emplace_back(i, c); };
    Key(Qt::Key_Space);
    EXPECT_EQ(checked, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_EQ(list_->SelectedIndex(), 1);
}

TEST_F(ListBehaviourTest, GlideBringsTheItemToTheMiddleAndStopsAtAScrollBarPress) {
    // Sixty items make the content much taller than the view, so item 20 has room to travel to the
    // middle.
    Fill("a", 60);
    list_->SelectIndex(20);
    ASSERT_TRUE(list_->ScrollAnimationRunning());
    Wait(3000, [&] { return !list_->ScrollAnimationRunning(); });
    EXPECT_FALSE(list_->ScrollAnimationRunning());
    const TclvCellLayout& l = list_->CellLayout();
    // The top edge an item has when its cell, border included, is centred. With a client height of
    // 500 and a cell of 108 with its border, this gives 250 - 54 = 196. One pixel of tolerance
    // covers the rounding.
    const int target = list_->ClientHeight() / 2 - (l.CellBitmapHeight + l.Border) / 2;
    EXPECT_NEAR(list_->ItemRect(20, drBounds).Top, target, 1);

    list_->SelectIndex(55);
    // No events run between the two selections, so the second takes over from a glide that has not
    // moved yet, and item 3 becomes the goal.
    list_->SelectIndex(3);
    ASSERT_TRUE(list_->ScrollAnimationRunning());
    // Raises the signal that a real press on the scroll bar would raise. The glide has to yield to
    // the user instead of pulling the view away from the slider.
    emit list_->QtView()->verticalScrollBar()->sliderPressed();
    Wait(200, [&] { return !list_->ScrollAnimationRunning(); });
    EXPECT_FALSE(list_->ScrollAnimationRunning());
    // The glide must have ended short of its goal, so item 3 may not sit at the centred position.
    EXPECT_GT(std::abs(list_->ItemRect(3, drBounds).Top - target), 2);
}

TEST_F(ListBehaviourTest, DragOutStartsAfter20PixelsWithTheSelectedFilesAsUrls) {
    Fill("a", 4);
    list_->SelectIndex(1);
    list_->SetclvDragTypes(dtCopy | dtMove);
    int starts = 0, ends = 0, dropped = 0;
    bool acceptedDuringDrag = true;
    QList<QUrl> urls;
    Qt::DropActions offered;
    // Counts the call and returns true in one expression, which lets the drag go ahead.
    list_->clvOnDroppedStart = [&](TObject*) { return ++starts > 0; };
    list_->clvOnDroppedEnd = [&](TObject*) { ++ends; };
    list_->clvOnDropped = [&](TObject*, TDragType, bool& go) {
        ++dropped;
        go = true;
    };
    // Stands in for Qt's blocking drag loop, which would wait for a real pointer. It runs inside
    // StartDragOut, so the state seen here is the state during a drag, and its result tells the
    // list that the target copied the files.
    list_->DragRunner = [&](QMimeData* data, Qt::DropActions actions) {
        // While its own files are being dragged the list must not accept drops, or it could
        // receive the files it is sending. After the drag the acceptance is back.
        acceptedDuringDrag = list_->ShellDropAccepted();
        offered = actions;
        urls = data->urls();  // the drop asks for the files
        return Qt::CopyAction;
    };
    // A move with the left button held records the point from which the drag distance is measured.
    list_->HandleMouseMove(ssLeft, 100, 100);
    ASSERT_EQ(list_->DragStartPoint(), TPoint(100, 100));
    // From x = 100 to 119 is 19 pixels, one short of the threshold, so not even the start callback
    // runs. At 120 the distance is 20 and the drag begins.
    list_->StartDragOut(ssLeft, 119, 100);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(urls.isEmpty());
    list_->StartDragOut(ssLeft, 120, 100);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(dropped, 1);
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls[0].toLocalFile().toStdString(), dir_ / "a/img_001.jpg");
    EXPECT_EQ(offered, Qt::CopyAction | Qt::MoveAction);
    EXPECT_FALSE(acceptedDuringDrag);
    EXPECT_TRUE(list_->ShellDropAccepted());
    // The point (-1, -1) means that no drag is pending. Without this reset the next move would be
    // measured from an old press.
    EXPECT_EQ(list_->DragStartPoint(), TPoint(-1, -1));

    // A refusal by clvOnDroppedStart runs no drag but still ends.
    list_->clvOnDroppedStart = [](TObject*) { return false; };
    // Emptied because the first drag left a URL here. The 30 pixels that follow are past the
    // threshold, so only the refusal can keep the list empty.
    urls.clear();
    list_->HandleMouseMove(ssLeft, 10, 10);
    list_->StartDragOut(ssLeft, 40, 10);
    EXPECT_TRUE(urls.isEmpty());
    EXPECT_EQ(ends, 2);
}

TEST_F(ListBehaviourTest, DragAroundSuspendsBuildingAndMovesTheSelection) {
    Fill("a", 6);
    // With dragging out switched off and dragging around switched on, the same gesture rearranges
    // items inside the list instead of starting a drag to other programs.
    list_->SetclvAllowDragFrom(false);
    list_->SetclvAllowDragAround(true);
    list_->SelectIndex(4);
    // The name is kept before the move, since afterwards index 4 belongs to another file.
    const std::string moving = Shown()[4];
    const TRect from = list_->ItemRect(4, drBounds);
    const TRect to = list_->ItemRect(1, drBounds);
    list_->HandleMouseMove(ssLeft, from.Left + 20, from.Top + 20);
    // Thirty pixels from the pressed point is enough to begin. Building is suspended from here
    // until the button is released, so the scan does not work on items while their order is
    // changing.
    list_->StartDragOut(ssLeft, from.Left + 50, from.Top + 20);
    EXPECT_FALSE(list_->clvAutoBuild());
    list_->HandleMouseMove(ssLeft, to.Left + 20, to.Top + 20);
    list_->HandleMouseUp(mbLeft, 0, to.Left + 20, to.Top + 20);
    EXPECT_TRUE(list_->clvAutoBuild());
    EXPECT_EQ(Shown()[1], moving);
    // The selection goes with the moved file to its new position instead of staying at index 4.
    EXPECT_EQ(list_->SelectedIndex(), 1);
}

TEST_F(ListBehaviourTest, DroppedJpegsReplaceOrAddWithoutDuplicates) {
    const auto old = Files("old", {"m.jpg", "n.jpg"});
    list_->FillItems(dir_ / "old", old, {});
    // Given out of order on purpose: the list shows a, b, c whatever order the drop had.
    const auto three = Files("new", {"c.jpg", "a.jpg", "b.jpg"});
    // Starts at -1 so that a reported item 0 can be told from a callback that never ran.
    int droppedShowing = -1;
    list_->clvOnFileDropped = [&](TStringList&, std::vector<std::int32_t>&, std::vector<TclvFileData>&,
                                  int n) { droppedShowing = n; };
    // Replacing: through real drag events (Qt hands a drop to the widget that took the entering drag).
    QMimeData* data = Drop(three);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(list_->ShellDropAccepted());
    QApplication::sendEvent(list_, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list_, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(list_->SelectedIndex(), 0);
    EXPECT_EQ(droppedShowing, 0);

    // Adding: the first of them by name is selected.
    list_->FillItems(dir_ / "old", old, {});
    list_->SetclvDropAddsToList(true);
    // This drop brings c.jpg and a.jpg in that order. Merged by name with m and n, a.jpg lands at
    // index 0 and is selected, although it came second.
    list_->TakeDroppedMimeData(*Drop({three[0], three[1]}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a.jpg", "c.jpg", "m.jpg", "n.jpg"}));
    EXPECT_EQ(list_->SelectedIndex(), 0);
    // A listed file comes only once, unless duplicates are allowed.
    list_->TakeDroppedMimeData(*Drop({three[0]}));
    EXPECT_EQ(list_->ItemCount(), 4);
    list_->SetclvDropAddsToListDup(true);
    list_->TakeDroppedMimeData(*Drop({three[0]}));
    // The same file counts twice now, so four items become five, and the list's internal arrays
    // must still agree with each other.
    EXPECT_EQ(list_->ItemCount(), 5);
    EXPECT_TRUE(list_->GetListData().Consistent());
}

// Needs a file system that keeps a.jpg and A.JPG apart. The drop must not take the second for a
// duplicate, and removing the first by name must leave the other alone.
TEST_F(ListBehaviourTest, NamesDifferingInCaseAreTwoItems) {
    const auto lower = Files("case", {"a.jpg"});
    const auto upper = Files("case", {"A.JPG"});
    list_->FillItems(dir_ / "case", lower, {});
    list_->SetclvDropAddsToList(true);
    list_->TakeDroppedMimeData(*Drop(upper));
    EXPECT_EQ(list_->ItemCount(), 2);
    list_->clvRemoveEntries({lower[0]});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A.JPG"}));
}

TEST_F(ListBehaviourTest, DroppedFoldersExpandIntoTheirFiles) {
    const auto one = Files("one", {"x.jpg", "y.jpg"});
    const auto two = Files("two", {"z.jpg"});
    list_->TakeDroppedMimeData(*Drop({dir_ / "one"}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"x.jpg", "y.jpg"}));
    // Files from a single folder give the list that folder, stored with a trailing slash. Once two
    // folders are dropped together there is no common one, and the name becomes empty.
    EXPECT_EQ(list_->Folder(), dir_ / "one/");
    list_->TakeDroppedMimeData(*Drop({dir_ / "one", dir_ / "two"}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"x.jpg", "y.jpg", "z.jpg"}));
    EXPECT_EQ(list_->Folder(), "");
}

TEST_F(ListBehaviourTest, DropsRefusedByTheWindowOrByTheirKind) {
    Fill("a", 2);
    const auto files = Files("b", {"notes.txt", "p.jpg"});
    // The window can turn down a whole drop by clearing the flag, in which case the listed items
    // stay as they were.
    list_->clvOnFileDropping = [](TStringList&, bool& take) { take = false; };
    list_->TakeDroppedMimeData(*Drop(files));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"img_000.jpg", "img_001.jpg"}));
    list_->clvOnFileDropping = nullptr;
    list_->TakeDroppedMimeData(*Drop(files));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"p.jpg"}));
    // Without this callback notes.txt is left out because of its extension. A callback that
    // approves each name lets it through.
    list_->clvOnFileDropExtensions = [](const std::string&, bool& good) { good = true; };
    list_->TakeDroppedMimeData(*Drop(files));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"notes.txt", "p.jpg"}));
}

TEST_F(ListBehaviourTest, RemovalSelectsByTheRuleAndSortingKeepsRecords) {
    Fill("a", 6);
    // The two selections in a row make item 4 the previously selected one, which decides the
    // selection after the removal below.
    list_->SelectIndex(4);
    list_->SelectIndex(1);
    ASSERT_EQ(list_->PreviousSelectedIndex(), 4);
    TclvListItems& items = list_->GetListData();
    // Order turns display positions into record indexes, which this method expects. With positions
    // 2 and 3 gone, img_004.jpg slides from 4 to 2, and as the previous selection it becomes the
    // selected item.
    list_->clvRemoveEntries_ByIndex({items.Order[3], items.Order[2]});
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"img_000.jpg", "img_001.jpg", "img_004.jpg", "img_005.jpg"}));
    EXPECT_EQ(list_->SelectedIndex(), 2);

    // Position 3 now holds img_005.jpg. Its mark is stored in the record, so it must follow the
    // file through the sorts below, and the sort by marks then puts it first.
    items.Data[items.Order[3]].State.Checked = 1;
    list_->SetclvSortMode(smFileNameDesc);
    list_->SortList();
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"img_005.jpg", "img_004.jpg", "img_001.jpg", "img_000.jpg"}));
    list_->SetclvSortMode(smFileCheckedAsc);
    list_->SortList();
    EXPECT_EQ(Shown()[0], "img_005.jpg");
    // The named files come first in the order given here, and the others follow in the order they
    // already had.
    list_->MoveFilesToFront({dir_ / "a/img_001.jpg", dir_ / "a/img_000.jpg"});
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"img_001.jpg", "img_000.jpg", "img_005.jpg", "img_004.jpg"}));
}

TEST_F(ListBehaviourTest, SelectedAndCheckedCellIsFramedInBothColours) {
    Fill("a", 4);
    BuildAll(clLime);
    list_->SelectIndex(1);
    list_->clvItemChecked(1, true, true);
    QApplication::processEvents();
    const QImage shot = Viewport()->grab().toImage();
    const TclvCellLayout& l = list_->CellLayout();
    const TRect image = CellImageRect(l, list_->ItemRect(1, drBounds), false);
    const int half = l.Border / 2;
    // TColor keeps red in the lowest byte, the reverse of Qt's packing, so pure blue becomes
    // 0xFF0000. Without the conversion red and blue would be exchanged in the comparisons.
    auto colour = [&](int x, int y) {
        const QColor c(shot.pixel(x, y));
        return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
    };
    const int midX = (image.Left + image.Right) / 2, midY = (image.Top + image.Bottom) / 2;
    // A cell that is both selected and marked shares its frame: the top and left edges take the
    // selection's blue, the right and bottom edges the mark's yellow. RingColor supplies the shade
    // expected at that depth of the border.
    EXPECT_EQ(colour(midX, image.Top - half), RingColor(clBlue, 1, half));
    EXPECT_EQ(colour(image.Left, midY), RingColor(clBlue, 1, half));
    EXPECT_EQ(colour(image.Left + l.CellBitmapWidth - 1, midY), RingColor(clYellow, 1, half));
    EXPECT_EQ(colour(midX, image.Top - half + l.BorderBitmapHeight - 1), RingColor(clYellow, 1, half));
    const QColor inside(shot.pixel(midX, midY));  // the stored cell (a JPEG) is nearly lime
    EXPECT_GT(inside.green(), 240);
    EXPECT_LT(inside.red() + inside.blue(), 20);
}

TEST_F(ListBehaviourTest, ListCursorsAreInTheScreensTable) {
    // The list's own cursors have consecutive numbers, so the loop covers the range from the first
    // to the last and names the missing one on failure.
    for (TCursor id = crLVCHandOpen; id <= crLVCTack; ++id) EXPECT_TRUE(HasScreenCursor(id)) << id;
    EXPECT_FALSE(QtCursorOf(crLVCCheck).pixmap().isNull());
    EXPECT_EQ(QtCursorOf(crHourGlass).shape(), Qt::WaitCursor);
}

TEST_F(ListBehaviourTest, PropertyHintShowsAndCancels) {
    Fill("a", 2);
    BuildAll();
    list_->ShowPropertyHint(0, TPoint(10, 10), false, "");
    EXPECT_TRUE(list_->HintWindow().Visible());
    EXPECT_TRUE(list_->HintWindow().TimerRunning());
    EXPECT_NE(list_->HintWindow().Text().find("img_000.jpg"), std::string::npos);
    list_->CancelHint();
    EXPECT_FALSE(list_->HintWindow().Visible());
}

TEST_F(ListBehaviourTest, LoadFolderTakesPicturesAndSoundsWithTheirFacts) {
    // The text file is left out for its kind and d.jpg because it lies in a subfolder, which this
    // call does not enter.
    Files("f", {"b.wav", "a.jpg", "c.txt", "sub/d.jpg"});
    list_->LoadFolder(dir_ / "f", false, false);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a.jpg", "b.wav"}));
    EXPECT_EQ(list_->Folder(), dir_ / "f/");
    TclvFileData* r = nullptr;
    int d = -1;
    std::string name;
    ASSERT_TRUE(list_->GetItemFileData(0, r, d, name));
    // Four bytes is the length of the "data" that Files writes. A date of -1 would mean that none
    // was read.
    EXPECT_EQ(r->Info.FileSize, 4);
    EXPECT_NE(r->Info.FileDate, -1);

    TCoolListView::TclvIncoming none;
    list_->LoadFileList(none, false, false);  // nothing given, nothing replaced
    EXPECT_EQ(list_->ItemCount(), 2);
    // With the last argument true an empty list counts as a real result and clears the items.
    list_->LoadFileList(none, false, true);
    EXPECT_EQ(list_->ItemCount(), 0);
}

TEST_F(ListBehaviourTest, PropertyHintStaysWithinAnItemAndFollowsToTheNext) {
    Fill("a", 3);
    BuildAll();
    // The hint needs the pointer to be inside the list, and the offscreen platform has none that
    // moves, so the enter event is sent by hand.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(list_, &enter);
    ASSERT_TRUE(list_->MouseInside());
    list_->HintAt(10, 10, 0);
    EXPECT_EQ(list_->HintItem(), 0);
    const std::string first = list_->HintWindow().Text();
    EXPECT_NE(first.find("img_000.jpg"), std::string::npos);
    // A small move within item 0 keeps the same hint text, and only a change of item produces a
    // new one.
    list_->HintAt(12, 11, 0);
    EXPECT_EQ(list_->HintWindow().Text(), first);
    list_->HintAt(150, 11, 1);
    EXPECT_EQ(list_->HintItem(), 1);
    EXPECT_NE(list_->HintWindow().Text().find("img_001.jpg"), std::string::npos);
    // Item -1 stands for a place between or beyond the items, where the hint has to vanish.
    list_->HintAt(600, 400, -1);
    EXPECT_FALSE(list_->HintWindow().Visible());

    // A window may refuse the property hint.
    list_->clvOnSimpleHint = [](TObject*) { return false; };
    list_->HintAt(20, 20, 2);
    EXPECT_FALSE(list_->HintWindow().Visible());
}

TEST_F(ListBehaviourTest, TexturedBackgroundScrollsWithTheView) {
    Fill("a", 60);
    BuildAll();
    TImage marble(nullptr), tile(nullptr);
    marble.Picture().Bitmap().SetSize(50, 50);
    TBitmap& t = tile.Picture().Bitmap();
    t.SetPixelFormat(pf24bit);
    t.SetSize(800, 600);
    // Each pixel records its own position, red for x and green for y, both modulo 256. The colour
    // found on screen therefore tells which tile pixel was painted there.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            t.SetPixelColor(x, y, static_cast<TColor>((x % 256) | ((y % 256) << 8)));
    list_->SetclvMarble(&marble);
    list_->SetclvMarbleTile(&tile);
    list_->Scroll(0, 37);
    QApplication::processEvents();
    const QImage shot = Viewport()->grab().toImage();
    const int x = list_->ClientWidth() - 5, y = 10;  // right of the last column: background only
    const QColor c(shot.pixel(x, y));
    EXPECT_EQ(c.red(), x % 256);
    // The marble is 50 pixels high, so the background shifts by the scroll position modulo 50.
    // Scrolled by 37, row 10 shows tile row 47; across there is no shift.
    EXPECT_EQ(c.green(), (y + 37 % 50) % 256);
    // Both images are locals that end with this function while the list lives until TearDown, so
    // the list must let go of them first.
    list_->SetclvMarble(nullptr);
    list_->SetclvMarbleTile(nullptr);
}

TEST_F(ListBehaviourTest, DragAroundOutsideAStripKeepsScrollingAndGivesBuildingBack) {
    Fill("a", 30);
    list_->clvSetIconOptions(iaLeft, false, true);
    list_->SetHeight(list_->CellLayout().WantedHeight);
    list_->SetclvAllowDragFrom(false);
    list_->SetclvAllowDragAround(true);
    list_->SetclvScrollInView(false);  // no glide to the middle in between
    QApplication::processEvents();
    list_->Scroll(600, 0);
    ASSERT_EQ(list_->ViewOrigin().X, 600);
    list_->SelectIndex(8);
    list_->HandleMouseMove(ssLeft, 100, 20);
    // The drag starts 30 pixels from the press, past the threshold, and building is off from then
    // on.
    list_->StartDragOut(ssLeft, 130, 20);
    ASSERT_FALSE(list_->clvAutoBuild());
    // 5 pixels left of the list: -15 a step, and the timer repeats it while the button is held.
    list_->HandleMouseMove(ssLeft, -5, 20);
    EXPECT_EQ(list_->ViewOrigin().X, 585);
    // From 585 the timer needs three more steps of 15 to arrive at 540. No further mouse move is
    // sent, so only the timer can do this.
    Wait(200, [&] { return list_->ViewOrigin().X <= 540; });
    EXPECT_LE(list_->ViewOrigin().X, 540);
    // The button came up where the list did not see it: the next move ends the drag and the
    // scan gets its building back.
    list_->HandleMouseMove(0, 50, 20);
    EXPECT_EQ(list_->DragStartPoint(), TPoint(-1, -1));
    EXPECT_TRUE(list_->clvAutoBuild());
    const int x = list_->ViewOrigin().X;
    // No condition is passed, so the full time goes by. A scroll timer still running would move
    // the origin in it.
    Wait(100);
    EXPECT_EQ(list_->ViewOrigin().X, x);
}

}  // namespace
}  // namespace browser
