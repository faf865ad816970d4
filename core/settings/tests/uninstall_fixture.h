// uninstall_fixture.h — the test fixture of the uninstall hook and data removal: a program
// folder, a private temporary folder, no uninstall entry and no pending deletions, put back as
// they were after each test. The tests of the settings store and of the setup helper share it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/base/program_globals.h"
#include "core/settings/first_run.h"
#include "platform/os/pending_deletions.h"
#include "platform/os/run_temp_folder.h"
#include "platform/vcl/base/registry.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

namespace uninstall_test {

class UninstallFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedExe_ = core::ExeFolder;
        savedTemp_ = core::TempFolder;
        runTemp_ = os::RunTempFolder::Create();
        ASSERT_TRUE(runTemp_);
        core::TempFolder = runTemp_->Path();
        core::ExeFolder = dir_.MakeDir("program");
        if (core::ExeFolder.back() != '/') core::ExeFolder += '/';
        responder_.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        DropEntry();
        os::WritePendingDeletions({});
    }
    void TearDown() override {
        DropEntry();
        core::SetUninstallServices({});
        core::ExeFolder = savedExe_;
        core::TempFolder = savedTemp_;
        ::unsetenv("K7_WINDOWS_CLASS");
    }

    // The version class the helper road depends on, for this test only.
    static void VersionClass(const char* c) { ::setenv("K7_WINDOWS_CLASS", c, 1); }
    static std::string Key() { return core::UninstallEntryKey(core::kUninstallEntryName); }
    static void WriteEntry(const std::string& command, const std::string& old = {}) {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        ASSERT_TRUE(reg.OpenKey(Key(), true));
        reg.WriteString(core::kUninstallCommandValue, command);
        if (!old.empty()) reg.WriteString(core::kUninstallOldCommandValue, old);
    }
    // A value of the entry; "<no key>" when there is no entry.
    static std::string ReadEntry(const char* value) {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (!reg.OpenKeyReadOnly(Key())) return "<no key>";
        return reg.ReadString(value);
    }
    static void DropEntry() {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        reg.DeleteKey(Key());
    }

    testing_support::TempDir dir_;
    TModalResponder responder_;
    std::unique_ptr<os::RunTempFolder> runTemp_;
    std::string savedExe_, savedTemp_;
};

}  // namespace uninstall_test
