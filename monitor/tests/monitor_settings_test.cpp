// monitor_settings_test.cpp — [Monitor] settings, the autostart entry made, kept and removed, and
// the setup helper's road on the Vista class.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/base/program_globals.h"
#include "core/files/rename_monitor_slots.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "monitor/monitor_settings.h"
#include "platform/os/run_temp_folder.h"
#include "platform/os/shortcuts.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

namespace monitor {
namespace {

// One recorded call of the setup helper: the switch naming the job and the parameter lines handed
// over with it.
struct Helper {
    std::string jobSwitch;
    std::vector<std::string> lines;
};

// Works on real autostart entry files, so the entry is removed both before and after each test.
// Broadcasts are recorded here and reach no running monitor.
class MonitorSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        responder_.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        MonitorSettingsServices s;
        s.settingsFolder = dir_.MakeDir("settings");
        s.programPath = "/opt/k7/bin/zarnell";
        s.broadcast = [this](WPARAM c) { broadcasts.push_back(c); };
        // Reads the member at each call, so a test can change onCD halfway without setting the
        // services again.
        s.startFolderOnCD = [this] { return onCD; };
        SetMonitorSettingsServices(std::move(s));
        ::unlink(MonitorStartupEntryFile().c_str());
    }
    void TearDown() override {
        ::unlink(MonitorStartupEntryFile().c_str());
        SetMonitorSettingsServices({});
        ::unsetenv("K7_WINDOWS_CLASS");
    }
    // A helper run that records its call and answers as given.
    void UseHelper(int result, int errorCode = 0, std::string errorText = {}) {
        // Setting the services hands back the former ones. They are taken out, given a helper and
        // put back, so the settings folder, program path and broadcast of SetUp stay in force.
        MonitorSettingsServices s = SetMonitorSettingsServices({});
        s.runHelper = [this, result, errorCode, errorText](const std::string& sw,
                                                           const std::vector<std::string>& l, int& code,
                                                           std::string& text) {
            helperRuns.push_back({sw, l});
            code = errorCode;
            text = errorText;
            return result;
        };
        SetMonitorSettingsServices(std::move(s));
    }
    // Queues the answer for a coming box, so it must be called before the code that opens it. The
    // text is filled in as "caption|short text" when the box is shown and stays empty until then;
    // texts_ keeps the order of the calls.
    void ShortTextOfNextBox(int button = 1) {
        // Shared, because the queued answer writes the text later, after this function has
        // returned.
        auto text = std::make_shared<std::string>();
        responder_.Answer("TMultiAskMenu", TModalAnswer(button, [text](TForm& f) {
                              *text = dynamic_cast<core::TMultiAskMenu&>(f).Caption() + "|" +
                                      dynamic_cast<core::TMultiAskMenu&>(f).MAskShort->Caption();
                          }));
        texts_.push_back(text);
    }

    testing_support::TempDir dir_;
    TModalResponder responder_;
    std::vector<WPARAM> broadcasts;
    std::vector<Helper> helperRuns;
    std::vector<std::shared_ptr<std::string>> texts_;
    bool onCD = false;
};

TEST_F(MonitorSettingsTest, StatesReadTheirDefaultsAndWhatWasWritten) {
    EXPECT_EQ(GetMonitorSC(), core::kMonitorStateOff);
    EXPECT_EQ(GetMonitorAL(), core::kMonitorStateOn);  // the XP class
    ::setenv("K7_WINDOWS_CLASS", "2", 1);
    // Nothing is written yet, so the change from on to off comes from the default of the version
    // class alone.
    EXPECT_EQ(GetMonitorAL(), core::kMonitorStateOff);  // before 2000
    ::unsetenv("K7_WINDOWS_CLASS");
    SetMonitorSC(1);
    EXPECT_EQ(GetMonitorSC(), 1);
    // A 0 in the file reads as missing.
    core::IniWriteInteger(dir_ / "settings", kMonitorSection, kMonitorAutoLoadKey, 0);
    EXPECT_EQ(GetMonitorAL(), core::kMonitorStateOn);
}

TEST_F(MonitorSettingsTest, TheEntryIsMadeOnceRunsTheMonitorAndIsRemovedWithABroadcastQuit) {
    // Starts as true so that the expectation below proves the call sets it to false.
    bool quit = true;
    PutInStartUp(nullptr, quit);
    EXPECT_FALSE(quit);
    ASSERT_TRUE(MonitorStartupEntryExists());
    const auto entry = os::ReadShortcut(MonitorStartupShortcut());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->target, "/opt/k7/bin/zarnell");
    EXPECT_EQ(entry->arguments, (std::vector<std::string>{"/Monitor"}));
    EXPECT_EQ(entry->description, kStartupDescription);
    // Reads the raw file as well, since the name and the command line in it are what the desktop
    // acts on at login.
    const std::string text = testing_support::ReadText(MonitorStartupEntryFile());
    EXPECT_NE(text.find("Name=Tolvaro Monitor for Renamed & Moved files"), std::string::npos) << text;
    EXPECT_NE(text.find("Exec=/opt/k7/bin/zarnell /Monitor"), std::string::npos) << text;

    // A second start keeps the entry as it is.
    testing_support::SetModificationTime(MonitorStartupEntryFile(), 1000000000);
    // The file was given an old modification time. Writing the entry again, even with the same
    // content, would replace that time with the present one.
    PutInStartUp(nullptr, quit);
    struct stat st {};
    ASSERT_EQ(::stat(MonitorStartupEntryFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000000);

    // Made by another copy of the program (its build folder's): pointed at this one, as it was.
    ASSERT_TRUE(os::CreateShortcut("/work/k7/build/mainwindow/zarnell", {"/Monitor"},
                                   MonitorStartupShortcut(), kStartupDescription));
    // The entry exists but its target differs, so existence alone must not be enough to keep it.
    PutInStartUp(nullptr, quit);
    const auto moved = os::ReadShortcut(MonitorStartupShortcut());
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->target, "/opt/k7/bin/zarnell");
    EXPECT_EQ(moved->arguments, (std::vector<std::string>{"/Monitor"}));

    // Auto-loading off removes it and tells every monitor to quit.
    SetMonitorAL(core::kMonitorStateOff, nullptr);
    EXPECT_FALSE(MonitorStartupEntryExists());
    // A single quit for the whole test so far: making, keeping and redirecting the entry sent
    // none.
    EXPECT_EQ(broadcasts, (std::vector<WPARAM>{1}));
    EXPECT_EQ(GetMonitorAL(), core::kMonitorStateOff);
    // While it is off no entry is made.
    PutInStartUp(nullptr, quit);
    EXPECT_FALSE(MonitorStartupEntryExists());
    // Switching on makes the entry at once, with no separate PutInStartUp.
    SetMonitorAL(core::kMonitorStateOn, nullptr);
    EXPECT_TRUE(MonitorStartupEntryExists());
}

TEST_F(MonitorSettingsTest, NoEntryFromACDNorBefore2000) {
    bool quit = false;
    onCD = true;
    PutInStartUp(nullptr, quit);
    EXPECT_FALSE(MonitorStartupEntryExists());
    onCD = false;
    ::setenv("K7_WINDOWS_CLASS", "2", 1);
    // Written out because the default before 2000 is off. With the default, the missing entry
    // would say nothing about the check of the version class itself.
    core::IniWriteInteger(dir_ / "settings", kMonitorSection, kMonitorAutoLoadKey, 1);
    PutInStartUp(nullptr, quit);
    EXPECT_FALSE(MonitorStartupEntryExists());
}

TEST_F(MonitorSettingsTest, VistaClassGoesThroughTheHelperWithItsParameterLines) {
    ::setenv("K7_WINDOWS_CLASS", "7", 1);
    // This helper reports success with 0 but creates no entry, which the removal part below relies
    // on.
    UseHelper(0);
    ShortTextOfNextBox();
    bool quit = false;
    PutInStartUp(nullptr, quit);
    ASSERT_EQ(helperRuns.size(), 1u);
    EXPECT_EQ(helperRuns[0].jobSwitch, "/MONITOR_YES");
    // Four lines in a fixed order: program, description, entry, argument. Removal keeps the same
    // four places and leaves the description and the argument empty.
    EXPECT_EQ(helperRuns[0].lines, (std::vector<std::string>{"/opt/k7/bin/zarnell", kStartupDescription,
                                                             MonitorStartupShortcut(), "/Monitor"}));
    // Only the caption before the bar is compared.
    EXPECT_EQ(texts_[0]->substr(0, texts_[0]->find('|')), "Adding Monitor to StartUp...");

    // Removal through the helper only when the entry exists; the quit goes out in every case.
    DeleteFromStartUp(nullptr, quit);
    // Still the one run from adding: no entry exists, so there is nothing for the helper to
    // remove, while the quit is broadcast all the same.
    EXPECT_EQ(helperRuns.size(), 1u);
    EXPECT_EQ(broadcasts, (std::vector<WPARAM>{1}));
    // Made directly, as the recording helper did not do it; now the removal has to go through the
    // helper.
    os::CreateShortcut("/opt/k7/bin/zarnell", {"/Monitor"}, MonitorStartupShortcut(), kStartupDescription);
    ShortTextOfNextBox();
    DeleteFromStartUp(nullptr, quit);
    ASSERT_EQ(helperRuns.size(), 2u);
    EXPECT_EQ(helperRuns[1].jobSwitch, "/MONITOR_NO");
    EXPECT_EQ(helperRuns[1].lines,
              (std::vector<std::string>{"/opt/k7/bin/zarnell", "", MonitorStartupShortcut(), ""}));
    EXPECT_EQ(texts_[1]->substr(0, texts_[1]->find('|')), "Removing Monitor from StartUp...");
    EXPECT_EQ(broadcasts.size(), 2u);
}

// Sets no runHelper, so the call takes the program's own road and looks in a program folder that
// was just made and is empty.
TEST_F(MonitorSettingsTest, AMissingHelperSaysItCouldNotBeLocated) {
    ::setenv("K7_WINDOWS_CLASS", "7", 1);
    // The real helper road: no "fendrow" in this program folder.
    const std::string savedExe = core::ExeFolder, savedTemp = core::TempFolder;
    auto runTemp = os::RunTempFolder::Create();
    ASSERT_TRUE(runTemp);
    core::TempFolder = runTemp->Path();
    core::ExeFolder = dir_.MakeDir("program") + "/";
    ShortTextOfNextBox();  // "Adding Monitor to StartUp..."
    ShortTextOfNextBox();  // the error
    bool quit = false;
    PutInStartUp(nullptr, quit);
    // The folders are global, so they go back before the expectations; a failing ASSERT would
    // leave the test early and pass the changed values on to later tests.
    core::ExeFolder = savedExe;
    core::TempFolder = savedTemp;
    EXPECT_FALSE(quit);
    ASSERT_EQ(texts_.size(), 2u);
    EXPECT_EQ(texts_[1]->substr(0, texts_[1]->find('|')), "Error while running Fendrow.exe...");
    EXPECT_NE(texts_[1]->find("couldn't be located"), std::string::npos) << *texts_[1];
    EXPECT_FALSE(MonitorStartupEntryExists());
}

// Any failure other than a missing helper uses a general sentence followed by the text the helper
// call returned.
TEST_F(MonitorSettingsTest, OtherHelperErrorsCarryTheSystemText) {
    ::setenv("K7_WINDOWS_CLASS", "7", 1);
    // A result of -1 marks the failed run. The first box announces the adding and the second
    // reports the error.
    UseHelper(-1, EACCES, "Permission denied");
    ShortTextOfNextBox();
    ShortTextOfNextBox();
    bool quit = false;
    PutInStartUp(nullptr, quit);
    ASSERT_EQ(texts_.size(), 2u);
    EXPECT_NE(texts_[1]->find("couldn't be run. The following error occured:"), std::string::npos)
        << *texts_[1];
    EXPECT_NE(texts_[1]->find("Permission denied"), std::string::npos) << *texts_[1];
}

}  // namespace
}  // namespace monitor
