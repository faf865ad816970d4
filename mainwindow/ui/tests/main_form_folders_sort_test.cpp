// main_form_folders_sort_test.cpp — sorting the main window's files list: every order on a
// folder of known dates, sizes, dimensions and camera data, the kept selection, the scan's
// progress window and its Cancel, the sort menus, the reset message and the partial orders.
#include <gtest/gtest.h>
#include <utime.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <ctime>

#include "browser/list/cool_list_view.h"
#include "core/ui/check_list_box.h"
#include "core/ui/progress_window.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/folder_fixture.h"
#include "mainwindow/ui/windows/partial_sort.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/spin_edit.h"

using namespace mainwindow;

namespace {

// Re-sorts the main window's files list and compares it with orders worked out from facts the
// tests wrote themselves. Pictures with known dimensions, camera data and dates are created first,
// OpenPath loads their folder, and ProgramOptions().SetSortOrder then re-sorts the open window
// before it returns, so the names can be read back at once. Orders that ask a question run their
// window inside that call, so the responder needs its answers beforehand. The reset to name order
// travels as a posted message and waits for DeliverPostedMessages.
void SetDate(const std::string& path, int day) {
    std::tm t{};
    t.tm_year = 120;  // 2020
    t.tm_mon = 0;
    t.tm_mday = day;
    t.tm_hour = 12;
    // A negative value lets mktime work out daylight saving itself, so noon stays noon in the
    // local zone.
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    const utimbuf times{when, when};
    utime(path.c_str(), &times);
}

bool HasExiftool() {
    return !QStandardPaths::findExecutable("exiftool").isEmpty();
}

void WriteCamera(const std::string& path, const char* date, const char* make, const char* model) {
    // execute waits for the tool to end, so the file is complete before its date is set.
    // -overwrite_original keeps a backup copy out of the folder under test.
    QProcess::execute("exiftool",
                      {"-q", "-overwrite_original", QString("-DateTimeOriginal=") + date,
                       QString("-Make=") + make, QString("-Model=") + model, QString::fromStdString(path)});
}

struct SortForm : FolderForm {
    std::string folder;
    // The facts lead to different orders: by name a, b, C, d; by date C, a, b, d; by pixel count d
    // 20, a 100, b 300, C 400. Only b and d get camera data.
    void MakeKnownFolder() {
        folder = MakeFolder("sorting", {});
        MakePicture(folder + "b.jpg", 30, 10);
        MakePicture(folder + "a.png", 10, 10);
        MakePicture(folder + "C.bmp", 20, 20);
        MakePicture(folder + "d.jpg", 5, 4);
        if (HasExiftool()) {
            WriteCamera(folder + "b.jpg", "2019:05:01 10:00:00", "Canon", "A");
            WriteCamera(folder + "d.jpg", "2018:01:01 10:00:00", "Nikon", "B");
        }
        // Dates come last, because writing camera data changes a file's modification time.
        SetDate(folder + "C.bmp", 1);
        SetDate(folder + "a.png", 2);
        SetDate(folder + "b.jpg", 3);
        SetDate(folder + "d.jpg", 4);
    }
    std::vector<std::string> Names() const { return form->LBFileNames->Items().ToVector(); }
    TMenuItem* CheckedSortItem() const {
        TMenuItem* menu = form->PopupMenuSort->Items();
        for (int i = 0; i < menu->Count(); ++i)
            if (menu->Items(i)->Checked()) return menu->Items(i);
        return nullptr;
    }
};

}  // namespace

TEST_F(SortForm, EveryOrderOnAFolderOfKnownFacts) {
    MakeKnownFolder();
    form->OpenPath(true, folder, "");
    ASSERT_EQ(Names(), (std::vector<std::string>{"a.png", "b.jpg", "C.bmp", "d.jpg"}));
    // The sizes come from the files as written.
    std::vector<std::string> bySize = Names();
    // The copy starts in name order and the stable sort keeps that order for equal sizes.
    std::stable_sort(bySize.begin(), bySize.end(), [&](const std::string& x, const std::string& y) {
        return QFileInfo(QString::fromStdString(folder + x)).size() <
               QFileInfo(QString::fromStdString(folder + y)).size();
    });
    using V = std::vector<std::string>;
    struct Case {
        int order;
        V names;
        bool needsExif;
    };
    // Order 6 lists png, jpg, jpg, bmp and keeps b before d, a tie settled by name. Order 13
    // follows width times height; width alone would put C (20) before b (30). In order 15 d (2018)
    // and b (2019) come by camera date, and C and a, which have none, fall in line with their file
    // dates of 1 and 2 January 2020.
    const Case kCases[] = {
        {1, {"d.jpg", "a.png", "b.jpg", "C.bmp"}, false},  // d checked
        {2, {"a.png", "b.jpg", "C.bmp", "d.jpg"}, false},
        {4, {"d.jpg", "C.bmp", "b.jpg", "a.png"}, false},
        {5, {"C.bmp", "b.jpg", "d.jpg", "a.png"}, false},
        {6, {"a.png", "b.jpg", "d.jpg", "C.bmp"}, false},
        {9, {"C.bmp", "a.png", "b.jpg", "d.jpg"}, false},
        {10, {"d.jpg", "b.jpg", "a.png", "C.bmp"}, false},
        {11, bySize, false},
        {13, {"d.jpg", "a.png", "b.jpg", "C.bmp"}, false},
        {14, {"C.bmp", "b.jpg", "a.png", "d.jpg"}, false},
        {15, {"d.jpg", "b.jpg", "C.bmp", "a.png"}, true},
        {16, {"a.png", "C.bmp", "b.jpg", "d.jpg"}, true},
        {17, {"a.png", "C.bmp", "b.jpg", "d.jpg"}, true},
    };
    auto& items = form->CoolListView1->GetListData();
    // Marks d.jpg in the thumbnail view's data, where Names and Data share an index. The files
    // list isn't touched, so the mark found there at the end was carried over.
    for (int i = 0; i < items.Names.Count(); ++i)
        if (items.Names[i].ends_with("d.jpg")) items.Data[static_cast<std::size_t>(i)].State.Checked = 1;
    for (const auto& c : kCases) {
        if (c.needsExif && !HasExiftool()) continue;
        SCOPED_TRACE(c.order);
        // Passing through name order gives the rows the same starting list, so ties can't depend
        // on the row before.
        ProgramOptions().SetSortOrder(3);
        ProgramOptions().SetSortOrder(c.order);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(form->SBSort->Hint(),
                  "SORT files list. Currently sorted by:\r" + SortOrderNames()[c.order]);
    }
    // The check marks follow their files into the files list.
    EXPECT_TRUE(form->LBFileNames->Checked(form->LBFileNames->Items().IndexOf("d.jpg")));
    EXPECT_FALSE(form->LBFileNames->Checked(form->LBFileNames->Items().IndexOf("a.png")));
}

TEST_F(SortForm, TheSelectedFileStaysSelectedAndAnEmptyListSortsToIndexZero) {
    MakeKnownFolder();
    form->OpenPath(true, folder, "");
    form->LBFileNames->SetItemIndex(2);  // C.bmp
    // Reversing four names moves index 2 to 4 - 1 - 2 = 1. The selection and the viewer's index
    // must follow C.bmp.
    ProgramOptions().SetSortOrder(4);
    ASSERT_EQ(Names().front(), "d.jpg");
    EXPECT_EQ(form->LBFileNames->ItemIndex(), 1);
    EXPECT_EQ(form->LBFileNames->Items()[1], "C.bmp");
    EXPECT_EQ(form->Viewer.CurrentIndex, 1);
    form->LBFileNames->SetItemIndex(-1);
    ProgramOptions().SetSortOrder(3);
    EXPECT_EQ(form->LBFileNames->ItemIndex(), -1);

    form->OpenPath(true, MakeFolder("nothing", {}), "");
    // A stale index beyond the empty list, so the 0 below has to come from the sort.
    form->Viewer.CurrentIndex = 5;
    ProgramOptions().SetSortOrder(13);
    EXPECT_EQ(form->Viewer.CurrentIndex, 0);
    EXPECT_EQ(form->LBFileNames->Items().Count(), 0);
}

TEST_F(SortForm, ACancelledDimensionScanSortsByNameAndChecksFilenameAscending) {
    std::vector<std::string> files;
    for (int i = 0; i < 200; ++i) files.push_back("f" + std::to_string(1000 + 199 - i) + ".png");
    folder = MakeFolder("scan", files);
    form->OpenPath(true, folder, "");
    ProgramOptions().SetSortOrder(4);
    ASSERT_EQ(Names().front(), "f1199.png");
    // The clock passes two seconds once 30 files were scanned.
    int reads = 0;
    // Reads 1 to 31 return 0 and the 32nd returns 2500, so the time passed depends on the count of
    // reads and not on the machine's speed.
    form->SortClock = [&] { return ++reads <= 31 ? 0LL : 2500LL; };
    int opened = -1, cancelledAt = -1;
    form->OnSortScanProgress = [&](core::TFZarnellCancel& window, int position) {
        if (opened < 0) opened = position;
        EXPECT_EQ(window.Caption(), "Scanning Image Dimensions...");
        // A later report would overwrite cancelledAt, so finding 50 in it shows that the scan
        // stopped reporting once Cancelled was set.
        if (position >= 50) {
            window.Cancelled = true;
            cancelledAt = position;
        }
    };
    ProgramOptions().SetSortOrder(14);
    EXPECT_EQ(opened, 50);
    EXPECT_EQ(cancelledAt, 50);
    EXPECT_EQ(ProgramOptions().SortOrder, 3);
    EXPECT_EQ(Names().front(), "f1000.png");
    EXPECT_EQ(Names().back(), "f1199.png");
    form->RebuildSortMenus();
    ASSERT_NE(CheckedSortItem(), nullptr);
    EXPECT_EQ(CheckedSortItem()->Caption(), "Sort By Filename Ascending");
    // What was scanned keeps its size; the rest waits for the next scan.
    const auto& items = form->CoolListView1->GetListData();
    // The list is ascending again: index 0 is f1000 and index 199 is f1199. The scan went through
    // the descending list of order 4, hence f1199 first; -1 marks a width not read yet.
    EXPECT_EQ(items.ItemAt(0)->Info.Width, -1);   // f1000 was scanned last of all: never
    EXPECT_EQ(items.ItemAt(199)->Info.Width, 4);  // f1199 was scanned first
}

TEST_F(SortForm, SortMenusCheckTheCurrentOrderAndResetMessageGoesBackToNames) {
    MakeKnownFolder();
    form->OpenPath(true, folder, "");
    form->RebuildSortMenus();
    TMenuItem* menu = form->PopupMenuSort->Items();
    ASSERT_EQ(menu->Count(), 21);
    EXPECT_EQ(menu->Items(0)->Caption(), "HELP for sorting options");
    EXPECT_EQ(menu->Items(2)->Caption(), "Sort By Random File Order");
    // Two entries precede the orders, so order n sits at index n + 2.
    form->SortMenuClick(menu->Items(2 + 4));  // Filename Descending
    EXPECT_EQ(ProgramOptions().SortOrder, 4);
    EXPECT_EQ(CheckedSortItem()->Caption(), "Sort By Filename Descending");
    EXPECT_EQ(form->MSortFilesList1->Count(), 21);
    PostMessage(form, msg::ResetSortOrder);
    DeliverPostedMessages(form);
    EXPECT_EQ(ProgramOptions().SortOrder, 3);
    EXPECT_EQ(Names().front(), "a.png");

    // The folder menus check exactly one of their two orders.
    form->RebuildFolderSortMenus();
    TMenuItem* folders = form->PopupMenuSortFolder->Items();
    ASSERT_EQ(folders->Count(), 4);
    form->FolderSortMenuClick(folders->Items(3));
    folders = form->PopupMenuSortFolder->Items();
    EXPECT_FALSE(folders->Items(2)->Checked());
    EXPECT_TRUE(folders->Items(3)->Checked());
    EXPECT_EQ(form->FolderSortOrder, 1);
    EXPECT_EQ(form->SBSortFolder->Hint(),
              "SORT folders list. Currently sorted by:\r   Folder's modified DATE");
}

TEST_F(SortForm, PartialOrdersAskForTheSliceUnlessTheOrderIsAlreadyCurrent) {
    folder = MakeFolder("partial", {"x_3b.png", "y_1c.png", "z_2a.png"});
    form->OpenPath(true, folder, "");
    responder.Answer("TFZarnellPartial", mrOk, [](TForm& f) {
        auto& w = static_cast<TFZarnellPartial&>(f);
        // Start 4 and length 1 pick the fourth character, counted from 1: b for x_3b, c for y_1c,
        // a for z_2a, which gives z, x, y. The third character would give y, z, x.
        w.SEStart->SetValue(4);
        w.SELength->SetValue(1);
    });
    ProgramOptions().SetSortOrder(7);
    EXPECT_EQ(Names(), (std::vector<std::string>{"z_2a.png", "x_3b.png", "y_1c.png"}));
    // The same order again: nothing asked, nothing re-sorted.
    form->RebuildSortMenus();
    // No answer is queued, so a window opened here would go unanswered and fail the test.
    form->SortMenuClick(form->PopupMenuSort->Items()->Items(2 + 7));
    EXPECT_EQ(responder.Pending(), 0u);
    // Another order and back: asked again; a Cancel goes back to names through the reset message.
    ProgramOptions().SetSortOrder(4);
    // One call uses both answers: the slice window is cancelled, then the question after it is
    // answered. The list is descending at this point, so x, y, z at the end proves a re-sort.
    responder.Answer("TFZarnellPartial", mrCancel);
    responder.Answer("TMultiAskMenu", 1);
    ProgramOptions().SetSortOrder(8);
    DeliverPostedMessages(form);
    EXPECT_EQ(responder.Pending(), 0u);
    EXPECT_EQ(ProgramOptions().SortOrder, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"x_3b.png", "y_1c.png", "z_2a.png"}));
}
