// viewer_side_test.cpp — the viewer's uninstall hook and data removal run through the real
// helper: what the helper writes is what the viewer reads back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "core/base/program_globals.h"
#include "core/settings/first_run.h"
#include "platform/os/file_queries.h"
#include "platform/os/pending_deletions.h"
#include "platform/os/run_temp_folder.h"
#include "platform/vcl/base/registry.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

using testing_support::TempDir;

namespace {

class ViewerWithHelper : public ::testing::Test {
protected:
    void SetUp() override {
        savedExe_ = core::ExeFolder;
        savedTemp_ = core::TempFolder;
        runTemp_ = os::RunTempFolder::Create();
        ASSERT_TRUE(runTemp_);
        core::TempFolder = runTemp_->Path();
        core::ExeFolder = dir_.MakeDir("program");
        if (core::ExeFolder.back() != '/') core::ExeFolder += '/';
        ASSERT_EQ(::symlink(FENDROW_PROGRAM, (core::ExeFolder + "fendrow").c_str()), 0);
        ::setenv("K7_WINDOWS_CLASS", "7", 1);
        responder_.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        DropEntry();
        os::WritePendingDeletions({});
    }
    void TearDown() override {
        DropEntry();
        core::SetUninstallServices({});
        ::unsetenv("K7_WINDOWS_CLASS");
        core::ExeFolder = savedExe_;
        core::TempFolder = savedTemp_;
    }
    static void DropEntry() {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        reg.DeleteKey(core::UninstallEntryKey(core::kUninstallEntryName));
    }

    TempDir dir_;
    TModalResponder responder_;
    std::unique_ptr<os::RunTempFolder> runTemp_;
    std::string savedExe_, savedTemp_;
};

}  // namespace

TEST_F(ViewerWithHelper, TheHookSeesWhatTheHelperWrote) {
    {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        ASSERT_TRUE(reg.OpenKey(core::UninstallEntryKey(core::kUninstallEntryName), true));
        reg.WriteString(core::kUninstallCommandValue, "/opt/setup/unins000.exe -F/opt/setup/a.dat");
    }
    responder_.Answer("TMultiAskMenu", 1);  // the first-run message, once
    EXPECT_FALSE(core::RegisterUninstallHook(core::kUninstallEntryName));
    EXPECT_FALSE(core::RegisterUninstallHook(core::kUninstallEntryName));  // hooked now: no message
    EXPECT_EQ(responder_.Asked().size(), 1u);

    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    ASSERT_TRUE(reg.OpenKeyReadOnly(core::UninstallEntryKey(core::kUninstallEntryName)));
    EXPECT_EQ(reg.ReadString(core::kUninstallCommandValue), core::ExeFolder + "zarnell /UnInStAlL");
    EXPECT_EQ(reg.ReadString(core::kUninstallOldCommandValue), "/opt/setup/unins000.exe -F/opt/setup/a.dat");
}

TEST_F(ViewerWithHelper, DataFilesAreListedByTheHelper) {
    const std::string db = dir_.Write("data/notes.db", "x");
    const std::string backups = dir_.MakeDir("data/Backup");
    core::SetUninstallServices({{},
                                {},
                                [&] {
                                    return std::vector<std::string>{db, backups + "/"};
                                },
                                [&] { return std::vector<std::string>{dir_ / "cache/missing.dat"}; }});
    core::ScheduleDatabaseDeletion(false);
    EXPECT_EQ(os::ReadPendingDeletions(), (std::vector<std::string>{db, backups}));
}
