// main_form_database_test.cpp — the Database menu's record editor and batch editor: the search
// window gets the folder's files and the current file and, when it ends on a file, the main window
// shows it; the batch editor gets the tagged files with its "Batch Delete".
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>

#include "controls/xp/fancy_button.h"
#include "core/settings/program_key.h"
#include "core/ui/check_list_box.h"
#include "database/engine/shared_notes_database.h"
#include "database/quick_ui/quick_window.h"
#include "database/search_ui/batch_edit_window.h"
#include "database/search_ui/search_window.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/main_form_fixture.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace mainwindow;

namespace {

struct MainFormDatabase : MainFormOnFolder {
    void SetUp() override { StartOn("database-main", {"a.jpg", "b.jpg", "c.jpg"}, true); }
};

}  // namespace

TEST_F(MainFormDatabase, TheRecordEditorGetsTheFolderAndHandsBackTheFileToShow) {
    ASSERT_EQ(form->LBFileNames->Items().Count(), 3);
    EXPECT_TRUE(form->MenuItem("MDataBaseEdit")->Enabled());
    form->LBFileNames->SetItemIndex(0);
    responder.Answer("TMultiAskMenu", 1);  // "Records added..."
    responder.Answer("TMultiAskMenu", 2);  // the test files are no pictures: "Don't show anymore"
    responder.Answer("TFZarnellDataBaseSearch", mrOk, [this](TForm& f) {
        auto& w = dynamic_cast<database::TFZarnellDataBaseSearch&>(f);
        EXPECT_EQ(w.FileList,
                  (std::vector<std::string>{folder + "a.jpg", folder + "b.jpg", folder + "c.jpg"}));
        // The start-up ran: every file got its record and the current one is shown.
        EXPECT_EQ(w.AddedFiles.size(), 3u);
        EXPECT_EQ(w.EFileName->Text(), folder + "a.jpg");
        w.CurrentFile = folder + "c.jpg";  // as "Exit && View Photo" on that record
    });
    EXPECT_TRUE(form->RunCommand(Command::DatabaseEdit));
    EXPECT_EQ(database::FZarnellDataBaseSearch, nullptr) << "freed after its showing";
    EXPECT_EQ(form->LBFileNames->ItemIndex(), 2);
}

TEST_F(MainFormDatabase, TheBatchEditorGetsTheTaggedFilesWithBatchDelete) {
    EXPECT_TRUE(form->MenuItem("MDatabaseAlter")->Enabled());
    form->LBFileNames->SetChecked(2, true);
    form->LBFileNames->SetChecked(0, true);
    bool shown = false;
    responder.Answer("TFZarnellDatabaseEdit", database::kBatchEditClosed, [&](TForm& f) {
        auto& w = dynamic_cast<database::TFZarnellDatabaseEdit&>(f);
        EXPECT_EQ(w.FileList(), (std::vector<std::string>{folder + "a.jpg", folder + "c.jpg"}));
        EXPECT_TRUE(w.SBDelete->Visible());
        EXPECT_FALSE(w.FromSearchWindow);
        shown = true;
    });
    EXPECT_TRUE(form->RunCommand(Command::DatabaseBatch));
    EXPECT_TRUE(shown);
    // A second copy works without the database: nothing opens.
    form->DatabaseCommandsEnabled = false;
    EXPECT_TRUE(form->RunCommand(Command::DatabaseBatch));
}

TEST_F(MainFormDatabase, TheSimpleEditorGetsTheFolderAndTheCurrentFile) {
    EXPECT_TRUE(form->MenuItem("MDatabaseEditQuick")->Enabled());
    form->LBFileNames->SetItemIndex(1);
    responder.Answer("TMultiAskMenu", 2);  // the test files are no pictures: "Don't show anymore"
    bool shown = false;
    responder.Answer("TFZarnellDataBaseQuick", mrCancel, [&](TForm& f) {
        auto& w = dynamic_cast<database::TFZarnellDataBaseQuick&>(f);
        EXPECT_EQ(w.FileList.size(), 3u);
        EXPECT_EQ(w.CurrentFile, folder + "b.jpg");
        EXPECT_EQ(w.CurrentIndex, 1);
        EXPECT_FALSE(w.SearchMode());
        shown = true;
    });
    EXPECT_TRUE(form->RunCommand(Command::DatabaseQuickEdit));
    EXPECT_TRUE(shown);
    EXPECT_EQ(database::FZarnellDataBaseQuick, nullptr);
}
