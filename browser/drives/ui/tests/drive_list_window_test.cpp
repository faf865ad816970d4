// drive_list_window_test.cpp — the picker over an injected drive list and share list.
#include <gtest/gtest.h>

#include <memory>

#include "browser/drives/ui/drive_list_window.h"
#include "controls/xp/xp_check_radio.h"
#include "core/ui/check_list_box.h"
#include "platform/vcl/forms/modal_runner.h"

using namespace browser;

namespace {
// Drives the real window through one user session, with a fixed drive list and a fake scan in
// place of the system's. The steps build on each other: a refused accept, a loaded selection, a
// scan, then "use ALL" and a successful accept. A responder answers the message box, so nothing
// waits for a user.
const std::vector<os::Drive> kDrives = {
    {"/", "root", os::DriveKind::Fixed, "ext4", "sda1"},
    {"/media/u/STICK/", "STICK", os::DriveKind::Removable, "vfat", "sdb1"},
};
}  // namespace

TEST(DriveListWindow, CaptionsSelectionScanAndAccept) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    int scans = 0;
    // Counts its calls and returns the shares unsorted, so the row order seen later must come from
    // the window's state.
    DriveListSources sources{&kDrives, [&] {
                                 ++scans;
                                 return std::vector<std::string>{"/mnt/nas2", "/mnt/nas1"};
                             }};
    auto form = std::make_unique<TFZarnellDriveList>(nullptr, sources);
    ASSERT_EQ(form->CheckListBoxFix1->Count(), 2);
    EXPECT_EQ(form->CheckListBoxFix1->Items()[0], "Drive /");
    EXPECT_EQ(form->CheckListBoxFix1->Items()[1], "Drive /media/u/STICK/ - removable");

    // Nothing checked: Accept explains and the window stays.
    responder.Answer("TMultiAskMenu", 1);
    form->Accept();
    EXPECT_EQ(form->ModalResult(), mrNone);
    // No answer left over means the explanation box really appeared and used it up.
    EXPECT_EQ(responder.Pending(), 0u);

    form->LoadSelection({"/media/u/STICK/", "/media/gone/", "/mnt/nas1"});
    EXPECT_FALSE(form->CheckListBoxFix1->Checked(0));
    EXPECT_TRUE(form->CheckListBoxFix1->Checked(1));
    ASSERT_EQ(form->CheckListBoxFix2->Count(), 1);
    EXPECT_TRUE(form->CheckListBoxFix2->Checked(0));
    // A loaded network folder enables its list, but "use ALL" still waits for a scan.
    EXPECT_FALSE(form->CBAllFolders->Enabled());

    form->ScanNetworkFolders();
    EXPECT_EQ(scans, 1);
    EXPECT_TRUE(form->CBAllFolders->Enabled());
    ASSERT_EQ(form->CheckListBoxFix2->Count(), 2);
    EXPECT_TRUE(form->CheckListBoxFix2->Checked(0));  // "/mnt/nas1" sorts first and kept its check
    EXPECT_FALSE(form->CheckListBoxFix2->Checked(1));

    // Setting the check from code also has to reach the click handler, since that is what disables
    // the list.
    form->CBAllDrives->SetChecked(true);
    EXPECT_FALSE(form->CheckListBoxFix1->Enabled());
    std::vector<std::string> got;
    form->GetSelection(got);
    // "/" was never ticked and comes from "use ALL"; "/mnt/nas2" is left out because that flag
    // covers drives only.
    EXPECT_EQ(got, (std::vector<std::string>{"/", "/media/u/STICK/", "/mnt/nas1"}));
    form->Accept();
    EXPECT_EQ(form->ModalResult(), mrOk);
}
