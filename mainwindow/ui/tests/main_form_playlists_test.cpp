// main_form_playlists_test.cpp — play lists in the main window: the offer after a folder load and
// the chosen list in the files list, missing names, the picker's search with its remembered
// results, and the creator's lists, change test and saving.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <fstream>
#include <functional>

#include "browser/list/cool_list_view.h"
#include "core/ui/check_list_box.h"
#include "core/ui/tool_window_guard.h"
#include "mainwindow/model/playlists/play_list_file.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/folder_fixture.h"
#include "mainwindow/ui/windows/play_list_creator.h"
#include "mainwindow/ui/windows/play_list_picker.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

using namespace mainwindow;

namespace {

void WriteList(const std::string& path, const std::string& title, const std::vector<std::string>& files) {
    std::ofstream out(path);
    out << "[General]\r\nTitle=" << title << "\r\nThumbnailPreview=\r\nFiles=" << files.size() << "\r\n";
    for (std::size_t i = 0; i < files.size(); ++i) out << "File_" << i + 1 << "=" << files[i] << "\r\n";
}

std::vector<std::string> Lines(TStrings& strings) {
    return strings.ToVector();
}

struct PlayListForm : FolderForm {
    void SetUp() override {
        FolderForm::SetUp();
        PlayListSearches() = {};
    }
    void TearDown() override {
        PlayListSearches() = {};
        FolderForm::TearDown();
    }
    // The picker's answer: press one of its buttons.
    void AnswerPicker(std::function<void(TFZarnellPlayList2&)> act) {
        responder.Answer("TFZarnellPlayList2", 0,
                         [act](TForm& f) { act(static_cast<TFZarnellPlayList2&>(f)); });
    }
};

}  // namespace

TEST_F(PlayListForm, APlayListOfTenWithThreeMissingLoadsSevenAndKeepsTheirMarks) {
    std::vector<std::string> pictures, listed;
    for (int i = 0; i < 7; ++i) pictures.push_back("p" + std::to_string(i) + ".png");
    const std::string folder = MakeFolder("trip", pictures);
    listed = {"p6.png", "gone1.png", "p0.png", "p3.png",    "gone2.png",
              "p1.png", "p2.png",    "p5.png", "gone3.png", "p4.png"};
    form->OpenPath(true, folder, "");
    ASSERT_EQ(form->LBFileNames->Items().Count(), 7);
    form->LBFileNames->SetChecked(3, true);  // p3
    form->CoolListView1->clvItemChecked(3, true, false);
    std::vector<std::string> shownMissing;
    responder.Answer("TMultiAskMenu", 1);
    responder.Answer("TFListBox", mrOk, [&](TForm& f) {
        auto& list = static_cast<core::TFListBox&>(f);
        EXPECT_EQ(list.Label1->Caption(), "List of files MISSING from the Play List");
        shownMissing = list.ListBox1->Items().ToVector();
    });
    form->LoadPlayListFiles(folder, folder, listed, "( 10 files )  -  Trip");
    EXPECT_EQ(
        Lines(form->LBFileNames->Items()),
        (std::vector<std::string>{"p6.png", "p0.png", "p3.png", "p1.png", "p2.png", "p5.png", "p4.png"}));
    EXPECT_TRUE(form->LBFileNames->Checked(2));
    EXPECT_FALSE(form->LBFileNames->Checked(0));
    EXPECT_EQ(form->CoolListView1->GetListData().Count(), 7);
    EXPECT_EQ(shownMissing, (std::vector<std::string>{"gone1.png", "gone2.png", "gone3.png"}));
    EXPECT_EQ(form->Caption(), "K7 - Tolvaro  -  Play List <( 10 files )  -  Trip>");
    EXPECT_EQ(responder.Pending(), 0u);

    // Every name missing: an empty list with the caption, every name in the window.
    responder.Answer("TMultiAskMenu", 1);
    responder.Answer("TFListBox", mrOk, [&](TForm& f) {
        shownMissing = static_cast<core::TFListBox&>(f).ListBox1->Items().ToVector();
    });
    form->LoadPlayListFiles(folder, folder, {"x.png", "y.png"}, "Gone");
    EXPECT_EQ(form->LBFileNames->Items().Count(), 0);
    EXPECT_EQ(form->CoolListView1->GetListData().Count(), 0);
    EXPECT_EQ(shownMissing, (std::vector<std::string>{"x.png", "y.png"}));
    EXPECT_EQ(form->Caption(), "K7 - Tolvaro  -  Play List <Gone>");
    // The next folder load gives the folder's own files and the plain caption back.
    form->OpenPath(true, folder, "");
    EXPECT_EQ(form->LBFileNames->Items().Count(), 7);
    EXPECT_EQ(form->Caption(), "K7 - Tolvaro");
}

TEST_F(PlayListForm, AFolderLoadOffersItsPlayListsUntilThePickerIsToldNotTo) {
    const std::string folder = MakeFolder("offered", {"a.png", "b.png", "c.png"});
    WriteList(folder + "Zarnell1.plylst", "Best", {"c.png", "a.png"});
    AnswerPicker([](TFZarnellPlayList2& p) {
        EXPECT_EQ(p.Caption(), "Select A Slide Show Play List");
        ASSERT_EQ(p.Entries().size(), 1u);
        EXPECT_EQ(p.Entries()[0]->Label1->Caption(), "( 2 files )  -  Best");
        EXPECT_EQ(p.Selected(), p.Entries()[0]);
        EXPECT_EQ(p.ScrollBox1->QtScrollArea()->viewport()->height(), 50);  // min(1, 8) x 50
        p.BZarnell->Click();
    });
    form->LoadBrowsedFolder(folder);
    EXPECT_EQ(Lines(form->LBFileNames->Items()), (std::vector<std::string>{"c.png", "a.png"}));
    EXPECT_EQ(form->CurrentPlayListFile, folder + "Zarnell1.plylst");
    EXPECT_EQ(form->Caption(), "K7 - Tolvaro  -  Play List <( 2 files )  -  Best>");
    EXPECT_EQ(form->FileShownAfterLoad, folder + "c.png");

    // The picker told not to come back: the next load offers nothing, the command still does.
    AnswerPicker([](TFZarnellPlayList2& p) {
        p.CBShowMe->SetChecked(false);
        p.BNormal->Click();
    });
    form->LoadBrowsedFolder(folder);
    EXPECT_EQ(form->LBFileNames->Items().Count(), 3);
    form->LoadBrowsedFolder(folder);  // no picker
    EXPECT_EQ(responder.Pending(), 0u);
    AnswerPicker([](TFZarnellPlayList2& p) { p.BNormal->Click(); });
    EXPECT_TRUE(form->RunCommand(Command::SelectPlayList));
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(PlayListForm, SelectingWithoutPlayListsSaysSoAndLoadsNothing) {
    const std::string folder = MakeFolder("nolists", {"a.png", "b.png"});
    form->OpenPath(true, folder, "");
    responder.Answer("TMultiAskMenu", 1);
    EXPECT_TRUE(form->RunCommand(Command::SelectPlayList));
    EXPECT_EQ(responder.Asked(), (std::vector<std::string>{"TMultiAskMenu"}));
    EXPECT_EQ(form->LBFileNames->Items().Count(), 2);
}

TEST_F(PlayListForm, ThePickerSearchesAndOffersWhatItRemembersForTheSameFolder) {
    const std::string root = MakeFolder("searched", {});
    const std::string deep = MakeFolder("searched/a/b", {"x.png"});
    WriteList(deep + "one.plylst", "One", {"x.png"});
    WriteList(root + "two.plylst", "Two", {});
    const auto search = [&](std::vector<int> answers) {
        for (int a : answers) responder.Answer("TMultiAskMenu", a);
        std::vector<std::string> entries;
        std::string caption;
        AnswerPicker([&](TFZarnellPlayList2& p) {
            for (auto* e : p.Entries()) entries.push_back(e->FileName);
            caption = p.LSearch->Caption();
            p.BNormal->Click();
        });
        std::string file, title, listFolder;
        bool edit = false;
        std::vector<std::string> paths{"stale"}, files;
        EXPECT_FALSE(OpenPlayListPicker(0, root, "", file, edit, paths, files, title, listFolder));
        EXPECT_EQ(caption, "Search result for: Search Current Folder");
        return entries;
    };
    // Ordered by folder and title: the folder's own list before those of its sub-folders.
    EXPECT_EQ(search({3}), (std::vector<std::string>{root + "two.plylst", deep + "one.plylst"}));
    // A list saved meanwhile below the folder joins the remembered result.
    WriteList(root + "a/three.plylst", "Three", {});
    AddPlayListToSearchLists(root + "a/three.plylst");
    EXPECT_EQ(search({3, 1}),
              (std::vector<std::string>{root + "two.plylst", deep + "one.plylst", root + "a/three.plylst"}));
    // Searching again finds them in order.
    EXPECT_EQ(search({3, 2}),
              (std::vector<std::string>{root + "two.plylst", root + "a/three.plylst", deep + "one.plylst"}));
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(PlayListForm, TheCreatorSavesNewListsAndAsksBeforeDroppingChanges) {
    const std::string folder = MakeFolder("creator", {"a.png", "b.png", "c.png"});
    form->OpenPath(true, folder, "");
    // No play list yet: the placeholder, Save writes the first numbered list without asking.
    responder.Answer("TFZarnellPlayList", 0, [&](TForm& f) {
        auto& c = static_cast<TFZarnellPlayList&>(f);
        EXPECT_EQ(c.Caption(), "Slide Show Play Lists");
        EXPECT_EQ(c.ComboBox1->Items().ToVector(), (std::vector<std::string>{"<No Saved Play Lists>"}));
        EXPECT_EQ(c.ETitle->Caption(), "Enter Play List Description");
        EXPECT_EQ(c.LImportTags->Caption(), "Import Tags(0):");
        EXPECT_FALSE(c.CBTags->Enabled());
        EXPECT_EQ(c.LTot->Caption(), "Total: 3");
        c.CoolListView1->clvItemChecked(2, true, false);  // c
        c.CoolListView1->clvItemChecked(0, true, false);  // a
        c.ETitle->SetCaption("First");
        EXPECT_FALSE(c.IsUnchanged());
        c.SaveClick();
        EXPECT_TRUE(c.Saved());
        EXPECT_EQ(c.ComboBox1->Items().ToVector(), (std::vector<std::string>{"(Zarnell1.plylst)  First"}));
        EXPECT_TRUE(c.IsUnchanged());
        c.BCancel->Click();
    });
    // Saved: the picker follows (left with Exit).
    AnswerPicker([](TFZarnellPlayList2& p) { p.BNormal->Click(); });
    EXPECT_TRUE(form->RunCommand(Command::EditPlayLists));
    std::vector<std::string> files;
    ReadPlayListFiles(folder + "Zarnell1.plylst", files);
    EXPECT_EQ(files, (std::vector<std::string>{"a.png", "c.png"}));
    EXPECT_EQ(ReadPlayListTitle(folder + "Zarnell1.plylst"), "First");

    // An edited list: a change of selection asks, Yes keeps the edits; closing asks again; Save
    // cancelled in its question still counts as saved.
    WriteList(folder + "Zarnell2.plylst", "Second", {"b.png"});
    responder.Answer("TFZarnellPlayList", 0, [&](TForm& f) {
        auto& c = static_cast<TFZarnellPlayList&>(f);
        ASSERT_EQ(c.ComboBox1->Items().Count(), 2);
        EXPECT_EQ(c.SelectedName(), "Zarnell1.plylst");  // the start name
        EXPECT_EQ(c.TaggedNames(), (std::vector<std::string>{"a.png", "c.png"}));
        c.CoolListView1->clvItemChecked(2, true, false);
        // The user picks the other list (a change by the program raises no OnChange).
        responder.Answer("TMultiAskMenu", 1);  // Yes, save first
        c.ComboBox1->SetItemIndex(1);
        c.ComboChange();
        EXPECT_EQ(c.SelectedName(), "Zarnell1.plylst");
        responder.Answer("TMultiAskMenu", 2);  // No: drop the edits
        c.ComboBox1->SetItemIndex(1);
        c.ComboChange();
        EXPECT_EQ(c.SelectedName(), "Zarnell2.plylst");
        EXPECT_EQ(c.TaggedNames(), (std::vector<std::string>{"b.png"}));
        responder.Answer("TMultiAskMenu", 3);  // Save's question: Cancel
        c.SaveClick();
        EXPECT_TRUE(c.Saved());
        c.CoolListView1->clvItemChecked(1, true, false);
        responder.Answer("TMultiAskMenu", 1);  // closing: Yes, stay
        c.BCancel->Click();
        EXPECT_TRUE(c.Visible());
        responder.Answer("TMultiAskMenu", 2);  // closing: No
        c.BCancel->Click();
    });
    AnswerPicker([](TFZarnellPlayList2& p) { p.BNormal->Click(); });
    form->OpenPlayListEditor("Zarnell1.plylst");
    EXPECT_EQ(responder.Pending(), 0u);
    ReadPlayListFiles(folder + "Zarnell2.plylst", files);
    EXPECT_EQ(files, (std::vector<std::string>{"b.png"}));
}
