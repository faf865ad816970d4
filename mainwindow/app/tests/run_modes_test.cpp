// run_modes_test.cpp — the switch table and the choice of the run mode, as tables of argument
// lists and facts.
#include <gtest/gtest.h>

#include "mainwindow/app/run_modes.h"

namespace app {
namespace {

// Feeds argument lists and start facts to the deciding functions and compares what they choose,
// without starting a process or opening a window. What a real start has to find out, such as a
// running copy, a removable drive or the Windows class, is passed in as plain values. Apart from
// the switch parser's test, the cases sit in tables whose loop puts the row into SCOPED_TRACE, so
// a failure names its row.
struct ModeCase {
    std::vector<std::string> parameters;
    bool removable, running;
    RunMode mode;
};

// The rows fix which switch wins: "/monitor" beats "/uninstall", the plain uninstall beats the
// forced one, and "/autorun" counts only in first place with a non-empty file after it. Without a
// switch the facts decide: parameters go to a running copy even from a removable drive, while an
// empty list leads to the question, or to the CD message when the start is removable.
TEST(RunModes, ChoosesTheModeInTheOrderOfTheStart) {
    const ModeCase kCases[] = {
        {{}, false, false, RunMode::Viewer},
        {{}, false, true, RunMode::AskSecondCopy},
        {{}, true, true, RunMode::CdAlreadyRunning},
        {{}, true, false, RunMode::Viewer},
        {{"/tmp/a b/c.jpg"}, false, true, RunMode::HandOver},
        {{"/tmp/a b/c.jpg"}, true, true, RunMode::HandOver},
        {{"/tmp/a b/c.jpg"}, false, false, RunMode::Viewer},
        {{"/monitor"}, false, true, RunMode::Monitor},
        {{"x.jpg", "/MonitorManualLoad"}, false, false, RunMode::Monitor},
        {{"/MONITORX"}, false, false, RunMode::Viewer},  // whole parameters only
        {{"/UNINSTALLFORCE"}, false, true, RunMode::UninstallForce},
        {{"/uninstall"}, false, true, RunMode::Uninstall},
        {{"/UNINSTALLFORCE", "/UNINSTALL"}, false, false, RunMode::Uninstall},  // one run, never both
        {{"/monitor", "/uninstall"}, false, false, RunMode::Monitor},
        {{"/autorun", "/media/cd/show.jpg"}, false, true, RunMode::Autorun},
        {{"/AutoRun", "/media/cd/show.jpg"}, false, false, RunMode::Autorun},
        {{"/autorun"}, false, false, RunMode::Viewer},  // no file: a viewer with "/autorun"
        {{"/autorun"}, false, true, RunMode::HandOver},
        {{"/autorun", ""}, false, false, RunMode::Viewer},
        {{"x.jpg", "/autorun"}, false, true, RunMode::HandOver},  // only as the first parameter
    };
    for (const ModeCase& c : kCases) {
        std::string trace;
        for (const auto& p : c.parameters) trace += "[" + p + "]";
        SCOPED_TRACE(trace + (c.running ? " running" : "") + (c.removable ? " removable" : ""));
        const StartPlan plan =
            PlanStart(c.parameters, {.removableStart = c.removable, .copyRunning = c.running});
        EXPECT_EQ(RunModeName(plan.mode), std::string(RunModeName(c.mode)));
        // The list comes back untouched, switches included, so "/autorun" without a file still
        // reaches the viewer as a parameter.
        EXPECT_EQ(plan.parameters, c.parameters);
    }
}

TEST(RunModes, SwitchesKeepTheirFlagsAndTheAutorunFile) {
    // One parameter sets two flags here: the manual-load switch also means monitor mode.
    const CommandSwitches s = ParseSwitches({"/MONITORMANUALLOAD", "/show"});
    EXPECT_TRUE(s.monitor);
    EXPECT_TRUE(s.manualLoad);
    EXPECT_TRUE(s.show);
    EXPECT_FALSE(s.uninstall);
    const CommandSwitches a = ParseSwitches({"/autorun", "/media/cd/my show.jpg"});
    EXPECT_TRUE(a.autorun);
    EXPECT_EQ(a.autorunFile, "/media/cd/my show.jpg");
    EXPECT_TRUE(HasUninstallForceSwitch({"/uninstallforce"}));
    // Switches match as whole parameters, so the forced one does not also count as the plain one.
    EXPECT_FALSE(HasUninstallSwitch({"/uninstallforce"}));
}

// The two results have different thresholds: the autostart entry begins at class 4 and is dropped
// for a monitor run, while the relaunch shows at class 7 but not at 6, and "/monitor" does not
// stop it.
TEST(RunModes, VistaRelaunchAndAutostartEntryFollowTheVersionClass) {
    struct Case {
        int windowsClass;
        std::vector<std::string> parameters;
        bool relaunch, startUp;
    };
    const Case kCases[] = {
        {0, {}, false, false},
        {3, {}, false, false},
        {4, {}, false, true},
        {5, {}, false, true},
        {7, {}, true, true},
        {7, {"/monitor"}, true, false},
        {6, {"/MONITOR"}, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.windowsClass);
        const StartPlan plan = PlanStart(c.parameters, {.windowsClass = c.windowsClass});
        EXPECT_EQ(plan.tryVistaRelaunch, c.relaunch);
        EXPECT_EQ(plan.putInStartUp, c.startUp);
    }
}

TEST(RunModes, InstalledCopyIsPreferredOnlyFromACdAndWhenNotOlder) {
    const core::ProgramVersion v1{1, 2, 0, 5}, v1later{1, 2, 1, 0}, v1older{1, 1, 9, 9};
    struct Case {
        const char* name;
        InstalledCopyFacts facts;
        bool chosen;
    };
    const Case kCases[] = {
        {"same version", {true, "/opt/k7/zarnell", true, v1, v1}, true},
        {"newer installed", {true, "/opt/k7/zarnell", true, v1later, v1}, true},
        {"older installed", {true, "/opt/k7/zarnell", true, v1older, v1}, false},
        {"not on a CD", {false, "/opt/k7/zarnell", true, v1, v1}, false},
        {"nothing recorded", {true, "", false, v1, v1}, false},
        {"recorded file gone", {true, "/opt/k7/zarnell", false, v1, v1}, false},
        {"installed without version", {true, "/opt/k7/zarnell", true, std::nullopt, v1}, false},
        {"own without version", {true, "/opt/k7/zarnell", true, v1, std::nullopt}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseInstalledCopy(c.facts), c.chosen ? c.facts.installedPath : std::string());
    }
}

TEST(ProgramVersion, ParsesFourNumbersOnly) {
    struct Case {
        const char* text;
        bool ok;
        long long number;
    };
    const Case kCases[] = {
        {"1.2.3.4", true, 123004},
        {"0.1.0.0\n", true, 10000},
        {" 2.0.0.17\r\n", true, 200017},
        {"1.2.3", false, 0},
        {"1.2.3.4.5", false, 0},
        {"1.2.x.4", false, 0},
        {"", false, 0},
        {"1..2.3", false, 0},
        {"-1.2.3.4", false, 0},
        {"100000.0.0.0", false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        core::ProgramVersion v;
        ASSERT_EQ(core::ParseVersionText(c.text, v), c.ok);
        if (c.ok) EXPECT_EQ(v.Number(), c.number);
    }
}

}  // namespace
}  // namespace app
