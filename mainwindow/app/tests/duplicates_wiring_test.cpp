// duplicates_wiring_test.cpp — the main window's duplicate command reaches the finder: its wizard
// opens over the folder, a cancelled wizard opens no window, and unwiring empties the slots.
#include <gtest/gtest.h>

#include "controls/xp/xp_group_box.h"
#include "core/base/program_globals.h"
#include "database/engine/shared_notes_database.h"
#include "database/verify/maintenance_stamp.h"
#include "database/verify_ui/reorg_window.h"
#include "duplicates/finder_ui/finder_window.h"
#include "duplicates/wizard_ui/dup_wizard.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/model/tool_slots.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

namespace app {
namespace {

// Covers the path from the main window's slot to the wizard and back, with the slots checked as
// filled before and as empty after.
TEST(DuplicatesWiring, TheCommandOpensTheWizardOverTheFolder) {
    testing_support::TempDir dir;
    // The database path is global, so it points into the temporary folder before anything is wired
    // and is set back at the end for the tests that follow.
    database::DatabasePath = dir / "QX_Database";
    TProgram program{{"zarnell"}};
    WireDuplicates(program);
    // A census is a snapshot of the slots, so the check after unwiring takes a new one.
    const auto census = HookCensus();
    EXPECT_TRUE(FindSlot(census, "DuplicateFinderTools.StartSearch").filled);
    EXPECT_TRUE(FindSlot(census, "DuplicateFinderHooks.Pane.PrepareThumbnailDragOut").filled);
    EXPECT_TRUE(FindSlot(census, "DuplicateFinderHooks.ExactCleanup").filled);
    EXPECT_TRUE(FindSlot(census, "DuplicateFinderHooks.Pane.ShowImagePreview").filled);
    EXPECT_TRUE(FindSlot(census, "DuplicateFinderHooks.Pane.ShowImageComparison").filled);
    EXPECT_TRUE(FindSlot(census, "DuplicateFinderHooks.RunDatabaseMaintenance").filled);

    const std::string folder = dir.MakeDir("photos");
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    std::string shown;
    // The callback notes the folder the wizard displays, then cancels it, so the search goes no
    // further.
    responder.Answer("TFZarnellDupWizard", 0, [&](TForm& form) {
        auto& wizard = dynamic_cast<duplicates::TFZarnellDupWizard&>(form);
        shown = wizard.Controls.ESelected->Caption();
        wizard.CancelClick();
    });
    // Even a cancelled search returns the folder it was given. The listed a.jpg is never created
    // on disk.
    EXPECT_EQ(mainwindow::DuplicateFinderTools().StartSearch(folder, {{folder + "a.jpg", 5, 6}}), folder);
    EXPECT_EQ(shown, folder);
    // The wizard is the sole window asked for, which shows that no finder window followed the
    // cancel.
    EXPECT_EQ(responder.Asked(), std::vector<std::string>{"TFZarnellDupWizard"});

    UnwireDuplicates(program);
    ForgetEmptySlotNotes();
    EXPECT_FALSE(FindSlot(HookCensus(), "DuplicateFinderTools.StartSearch").filled);
    // Closed before the path changes and before the temporary folder is removed at the end of the
    // test.
    database::CloseSharedNotesDatabase();
    database::DatabasePath = "KVNOTES";
}

// The finder's compaction offer opens the maintenance window with compaction preselected, and a
// completed compaction is recorded in the settings folder the offer passed.
TEST(DuplicatesWiring, TheCompactionOfferRunsTheMaintenanceWindow) {
    testing_support::TempDir dir;
    database::DatabasePath = dir / "QX_Database";
    TProgram program{{"zarnell"}};
    WireDuplicates(program);
    const std::string settings = dir.MakeDir("config");
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    // Starts at -1 so that a window that never opened cannot pass for one with compaction
    // preselected.
    int preselected = -1;
    responder.Answer("TREorgMenu", mrOk, [&](TForm& form) {
        auto& w = dynamic_cast<database::TREorgMenu&>(form);
        preselected = w.RGFunction->ItemIndex();
        // The work is finished when this call returns, so Completed can be checked on the next
        // line.
        w.BStartStopClick();
        EXPECT_TRUE(w.Completed());
    });
    // Stops the test here if wiring left the slot empty, before the slot is called.
    ASSERT_TRUE(duplicates::DuplicateFinderHooks().RunDatabaseMaintenance);
    duplicates::DuplicateFinderHooks().RunDatabaseMaintenance(true, settings);
    EXPECT_EQ(preselected, database::kReorgCompactRemove);
    EXPECT_EQ(database::REorgMenu, nullptr);
    // Read from the same folder that was passed to the offer. That folder is new, so the stamp
    // must come from this run.
    EXPECT_GT(database::ReadLastCompressed(settings, ""), 40000.0);
    EXPECT_EQ(responder.Pending(), 0u);

    // A second copy of the viewer leaves the database alone: no window opens.
    core::SecondCopyRunning = 1;
    // No answer is queued for this call, and the list of asked windows must still hold just the
    // one entry from the first call.
    duplicates::DuplicateFinderHooks().RunDatabaseMaintenance(true, settings);
    // Reset at once, because the flag is global and would make later code behave as a second copy.
    core::SecondCopyRunning = 0;
    EXPECT_EQ(responder.Asked(), std::vector<std::string>{"TREorgMenu"});

    UnwireDuplicates(program);
    ForgetEmptySlotNotes();
    database::CloseSharedNotesDatabase();
    database::DatabasePath = "KVNOTES";
}

}  // namespace
}  // namespace app
