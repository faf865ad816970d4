// viewer_side_test.cpp — the viewer's uninstall hook and data removal run through the real
// helper: what the helper writes is what the viewer reads back.
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/settings/tests/uninstall_fixture.h"

namespace {

// The shared fixture with the real helper in the program folder, on the version class that
// goes through it.
class ViewerWithHelper : public uninstall_test::UninstallFixture {
protected:
    void SetUp() override {
        UninstallFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(::symlink(FENDROW_PROGRAM, (core::ExeFolder + "fendrow").c_str()), 0);
        VersionClass("7");
    }
};

}  // namespace

TEST_F(ViewerWithHelper, TheHookSeesWhatTheHelperWrote) {
    WriteEntry("/opt/setup/unins000.exe -F/opt/setup/a.dat");
    responder_.Answer("TMultiAskMenu", 1);  // the first-run message, once
    EXPECT_FALSE(core::RegisterUninstallHook(core::kUninstallEntryName));
    EXPECT_FALSE(core::RegisterUninstallHook(core::kUninstallEntryName));  // hooked now: no message
    EXPECT_EQ(responder_.Asked().size(), 1u);

    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    ASSERT_TRUE(reg.OpenKeyReadOnly(Key()));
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
