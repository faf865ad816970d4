// main_form_fixture.h — a main window started on a fresh folder of small files: shown, its start-up
// finished, every question it asks answered by the test's responder (an unanswered one fails).
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/settings/program_key.h"
#include "database/engine/shared_notes_database.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/modal_runner.h"

namespace mainwindow {

struct MainFormOnFolder : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    TFZarnell1* form = nullptr;
    std::string folder;
    bool ownDatabase = false;

    // The folder `name` below the temporary folder, holding `files`; with `withDatabase` the notes
    // database lives in its "db" folder for the test.
    void StartOn(const std::string& name, std::initializer_list<const char*> files, bool withDatabase) {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        core::WriteDatabaseBackupDate(0);
        folder = QDir::tempPath().toStdString() + "/" + name + "/";
        QDir(QString::fromStdString(folder)).removeRecursively();
        QDir().mkpath(QString::fromStdString(withDatabase ? folder + "db" : folder));
        ownDatabase = withDatabase;
        if (withDatabase) database::DatabasePath = folder + "db/QX_Database";
        for (const char* f : files) std::ofstream(folder + f) << "x";
        core::WriteHomeFolder(folder);
        form = CreateMainForm({.parameters = {folder}, .settingsFolder = folder});
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        form->Show();
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
    }
    void TearDown() override {
        delete form;
        if (ownDatabase) {
            database::CloseSharedNotesDatabase();
            database::DatabasePath = "KVNOTES";
        }
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
};

}  // namespace mainwindow
