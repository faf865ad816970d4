// main_form_tools_test.cpp — the tool commands of the main window over recording fakes: printing
// through the printer's dialogs and the print slots, the photo quilt, Explore, the monitor's four
// items to a listening fake monitor, the default-viewer check at start, and the pop-ups button.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <cstdlib>
#include <fstream>

#include "browser/filter/ui/filter_window.h"
#include "controls/hints/novice_hints.h"
#include "core/base/program_globals.h"
#include "core/desktop/shared_requests.h"
#include "core/files/file_tool_slots.h"
#include "core/files/rename_monitor_slots.h"
#include "core/settings/settings_store.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/model/popup_rules.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/publishing_slots.h"
#include "mainwindow/ui/tests/main_form_fixture.h"
#include "platform/os/processes.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/tool_bar.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

using namespace mainwindow;

namespace {

// Drives a live main form through its commands, menu items and numbered messages, with lambdas in
// global hooks taking the place of the print, layout, quilt, opener and monitor code. The fixture
// starts on a folder with a.jpg, b.jpg and c.jpg. A test then installs its hooks, queues answers
// for the modal windows in order of appearance, runs the command, and checks the files list, the
// settings and what the hooks recorded. Hooks outlive the form, so they are reset at the end.
// MainFormPopupsOff writes its settings before creating the form, because its checks concern the
// start itself.
struct MainFormTools : MainFormOnFolder {
    void SetUp() override { StartOn("tools-main", {"a.jpg", "b.jpg", "c.jpg"}, false); }
    // The lambdas in these hooks capture locals of the test body, which are gone by the time
    // TearDown runs, so the hooks are emptied before the base fixture cleans up.
    void TearDown() override {
        PublishingHooks.PrintPicture = nullptr;
        PublishingHooks.ShowPrintLayout = nullptr;
        PublishingHooks.ShowContactSheetWindow = nullptr;
        PublishingHooks.ShowQuilt = nullptr;
        controls::ShutdownNoviceHints();
        MainFormOnFolder::TearDown();
    }
    // The current file as shown: a small picture in the view.
    void ShowCurrent(const std::string& name) {
        // Path, list selection and picture are set by hand, so a test gets a current file without
        // a load having to succeed. The folder string ends in a slash, so the name is simply
        // appended.
        form->Viewer.CurrentFile = folder + name;
        form->LBFileNames->SetItemIndex(form->LBFileNames->Items().IndexOf(name));
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        // The print and quilt hooks check for this width of 6, which shows that they receive the
        // picture on display.
        bitmap.SetSize(6, 4);
        form->ImageSourceLoaded->Picture().SetGraphic(&bitmap);
    }
};

}  // namespace

TEST_F(MainFormTools, PrintFullPageAsksThePrintDialogThenPrintsWithThePathAsTitle) {
    // The item is disabled at first and enabled once RegisterAllCommands has run with the print
    // hook in place; both states are checked.
    EXPECT_FALSE(form->MenuItem("Print1")->Enabled());
    std::vector<std::string> titles;
    PublishingHooks.PrintPicture = [&](const TBitmap& picture, const std::string& title) {
        EXPECT_EQ(picture.Width(), 6);
        titles.push_back(title);
    };
    form->RegisterAllCommands();
    ASSERT_TRUE(form->MenuItem("Print1")->Enabled());
    ShowCurrent("b.jpg");
    // Answers are queued ahead of the command because the dialog runs modally inside RunCommand.
    // Result 2 cancels and result 1 accepts.
    responder.Answer("PrintDialog", 2);  // cancelled: nothing printed
    form->RunCommand(Command::PrintFullPage);
    EXPECT_TRUE(titles.empty());
    responder.Answer("PrintDialog", 1);
    form->RunCommand(Command::PrintFullPage);
    // Exactly one title after two runs: the cancelled one added nothing, the accepted one passed
    // the full path.
    EXPECT_EQ(titles, std::vector<std::string>{folder + "b.jpg"});
    // A failing job is swallowed.
    PublishingHooks.PrintPicture = [](const TBitmap&, const std::string&) {
        // The exception leaves the hook in the middle of the command, so the command itself has to
        // catch it for EXPECT_NO_THROW to hold.
        throw Exception("out of paper");
    };
    responder.Answer("PrintDialog", 1);
    EXPECT_NO_THROW(form->RunCommand(Command::PrintFullPage));
    responder.Answer("PrinterSetupDialog", 2);
    form->MenuItem("PrinterSetup2")->Click();
    EXPECT_EQ(responder.Asked().back(), "PrinterSetupDialog");
}

TEST_F(MainFormTools, CustomPrintNeedsAFileAndSelectsTheFileTheLayoutSaved) {
    std::vector<PrintLayoutRequest> requests;
    std::string saveAs;
    // An empty saveAs plays a layout window closed without saving. Otherwise the file is written
    // before its path is returned, so it is on disk when the form looks for it.
    PublishingHooks.ShowPrintLayout = [&](TForm*, const PrintLayoutRequest& r) {
        requests.push_back(r);
        if (!saveAs.empty()) std::ofstream(saveAs) << "x";
        return saveAs;
    };
    form->RegisterAllCommands();
    ASSERT_TRUE(form->ToolButton("TBPrint")->Enabled());
    form->Viewer.CurrentFile.clear();
    std::string told;
    // The message is spread over two labels, so their captions are joined before comparing. The
    // reference dynamic_cast throws if a window of another class comes up.
    responder.Answer("TMultiAskMenu", 1, [&](TForm& f) {
        told = dynamic_cast<core::TMultiAskMenu&>(f).MAskShort->Caption() +
               dynamic_cast<core::TMultiAskMenu&>(f).MAsk->Caption();
    });
    form->WMCommandMessage(1237);  // "WM_PRINT"
    EXPECT_EQ(told,
              "You need to have an image selected before you can use the Custom Print Layout function.");
    EXPECT_TRUE(requests.empty());

    ShowCurrent("a.jpg");
    saveAs = folder + "a_layout.jpg";
    form->RunCommand(Command::PrintCustom);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].startFile, folder + "a.jpg");
    // Compares addresses: the request points at the form's own picture, not at a copy of it.
    EXPECT_EQ(requests[0].picture, &form->ImageSourceLoaded->Picture());
    // Delivers what the command may have left in the message queue before the list is checked.
    DeliverPostedMessages(form);
    // IndexOf gives -1 for a missing name. Without this check the next one could pass as -1 equal
    // to -1, with the file absent and nothing selected.
    EXPECT_GE(form->LBFileNames->Items().IndexOf("a_layout.jpg"), 0);
    EXPECT_EQ(form->LBFileNames->ItemIndex(), form->LBFileNames->Items().IndexOf("a_layout.jpg"));
}

TEST_F(MainFormTools, TheQuiltIsShownOnlyWhenItTakesThePictureAndItsQuiltIsSelected) {
    int shown = 0;
    QuiltResult answer;
    // The hook captures answer by reference, so assigning a new answer below changes what the
    // second run gets without installing the hook again.
    PublishingHooks.ShowQuilt = [&](TPicture& picture, const std::string& path, const std::string& at) {
        EXPECT_EQ(picture.Width(), 6);
        EXPECT_EQ(path, folder + "c.jpg");
        EXPECT_EQ(at, folder);
        ++shown;
        if (!answer.savedFile.empty()) std::ofstream(answer.savedFile) << "x";
        return answer;
    };
    form->RegisterAllCommands();
    ShowCurrent("c.jpg");
    form->RunCommand(Command::PhotoQuilt);  // refused: the list stays as it was
    // The hook runs even when it refuses: the picture is offered first, and the returned result
    // decides whether the list changes.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(form->LBFileNames->Items().Count(), 3);
    answer = {true, folder + "quilt1.jpg"};
    form->RunCommand(Command::PhotoQuilt);
    DeliverPostedMessages(form);
    // Three pictures from the fixture plus quilt1.jpg, which the hook wrote, make four.
    EXPECT_EQ(form->LBFileNames->Items().Count(), 4);
    EXPECT_EQ(form->LBFileNames->ItemIndex(), form->LBFileNames->Items().IndexOf("quilt1.jpg"));
}

TEST_F(MainFormTools, ExploreOpensTheCurrentFolder) {
    std::vector<std::string> opened;
    // Setting an opener returns the one before it. That one is put back ahead of the asserts,
    // because a failed ASSERT leaves the test at once and would leave behind a lambda that refers
    // to dead locals.
    auto previous = os::SetDocumentOpener([&](const std::string&, const std::vector<std::string>& args) {
        opened.push_back(args.empty() ? "" : args.back());
        return true;
    });
    form->MenuItem("MExplore")->Click();
    os::SetDocumentOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    // The folder reaches the opener as the last argument and without its closing slash, so the
    // slash is added for the comparison.
    EXPECT_EQ(opened[0] + "/", folder);
}

TEST_F(MainFormTools, TheMonitorItemsStoreTheirStateAndTellAListeningMonitor) {
    // The listener takes the block name under which the form looks for a monitor, and has to be
    // listening before the first item is clicked.
    core::SharedRequestListener monitor(core::kMonitorBlockName);
    ASSERT_TRUE(monitor.Listen());
    // Registering the same name yields the same message number on both sides, so sender and
    // listener agree without a fixed constant.
    const UINT message = RegisterWindowMessage(core::kMonitorMessageName);
    std::vector<std::pair<int, int>> seen;
    monitor.OnMessage = [&](UINT m, WPARAM w, LPARAM l) {
        if (m == message) seen.emplace_back(static_cast<int>(w), static_cast<int>(l));
    };
    std::vector<std::string> stored;
    int checks = 0;
    auto& rm = core::RenameMonitorHooks;
    rm.SetMonitorSC = [&](int s) { stored.push_back("SC" + std::to_string(s)); };
    rm.SetMonitorAL = [&](int s, TForm*) { stored.push_back("AL" + std::to_string(s)); };
    rm.CheckForAutoLoad = [&](bool, bool) { ++checks; };
    // Clicks an item and polls until the expected number of posts has come or two seconds have
    // passed. The further poll after the loop gives a surplus post the chance to show up and fail
    // the comparison.
    const auto run = [&](const char* item, std::size_t expected) {
        seen.clear();
        form->MenuItem(item)->Click();
        QElapsedTimer timer;
        timer.start();
        while (seen.size() < expected && timer.elapsed() < 2000) monitor.Poll(10);
        monitor.Poll(20);
        return seen;
    };
    using Posts = std::vector<std::pair<int, int>>;
    // In the pairs the first number tells the item, 3 for SC and 4 for AL, and the second its
    // state, 1 for on and 2 for off.
    EXPECT_EQ(run("MMonSCOn", 1), (Posts{{3, 1}}));
    EXPECT_EQ(run("MMonSCOff", 1), (Posts{{3, 2}}));
    EXPECT_EQ(run("MMonALOn", 1), (Posts{{4, 1}}));
    // Switching AL off posts {1, 0} ahead of its own pair, hence two expected messages.
    EXPECT_EQ(run("MMonAlOff", 2), (Posts{{1, 0}, {4, 2}}));
    ::setenv("K7_WINDOWS_CLASS", "3", 1);
    // With the variable at 3, switching SC off also posts {1, 0} first; the same click without it,
    // above, sent a single pair.
    EXPECT_EQ(run("MMonSCOff", 2), (Posts{{1, 0}, {3, 2}}));
    ::unsetenv("K7_WINDOWS_CLASS");
    EXPECT_EQ(stored, (std::vector<std::string>{"SC1", "SC2", "AL1", "AL2", "SC2"}));
    // Five clicks lead to two auto-load checks. The total does not tell which clicks caused them.
    EXPECT_EQ(checks, 2);
    // The fixture's TearDown does not touch these three hooks, so the test empties them itself
    // before its locals go away.
    rm.SetMonitorSC = nullptr;
    rm.SetMonitorAL = nullptr;
    rm.CheckForAutoLoad = nullptr;
}

TEST_F(MainFormTools, TheDefaultViewerCheckStopsForGoodOnceDefaultCheckIsZero) {
    auto& ft = core::FileToolOperationHooks;
    int prompts = 0;
    bool again = false;
    ft.IsDefaultViewer = [] { return false; };
    // The return value says whether to ask again at a later start, while made reports whether the
    // program became the default viewer. Capturing again by reference lets one lambda serve both
    // cases.
    ft.AskToBecomeDefaultViewer = [&](bool& made) {
        ++prompts;
        made = false;
        return again;
    };
    again = true;
    form->CheckDefaultViewer();
    EXPECT_EQ(prompts, 1);
    // Asking to be reminded keeps the setting on, and the check also leaves its installed flag in
    // the folder.
    EXPECT_TRUE(core::ReadDefaultCheckSetting(folder));
    EXPECT_TRUE(core::ReadInstalledFlag(folder));
    again = false;
    responder.Answer("TMultiAskMenu", 1);  // "You have selected to not check ..."
    form->CheckDefaultViewer();
    EXPECT_EQ(prompts, 2);
    EXPECT_FALSE(core::ReadDefaultCheckSetting(folder));
    // No answer is queued for this call: the stored zero ends the check before the prompt.
    form->CheckDefaultViewer();  // never again
    EXPECT_EQ(prompts, 2);
    // Already the viewer: no prompt either.
    core::WriteDefaultCheckSetting(folder, true);
    // The setting has just been switched on again, so what holds the prompt back now is the viewer
    // test and not the stored zero.
    ft.IsDefaultViewer = [] { return true; };
    form->CheckDefaultViewer();
    EXPECT_EQ(prompts, 2);
    ft.IsDefaultViewer = nullptr;
    ft.AskToBecomeDefaultViewer = nullptr;
}

TEST_F(MainFormTools, TheDefaultViewerCheckNeverRunsFromRemovableMedia) {
    auto& ft = core::FileToolOperationHooks;
    int prompts = 0;
    ft.AskToBecomeDefaultViewer = [&](bool&) { return ++prompts, true; };
    // A settings folder of its own keeps the installed flag apart from the one belonging to the
    // fixture's form.
    const std::string cd = QDir::tempPath().toStdString() + "/tools-cd/";
    QDir().mkpath(QString::fromStdString(cd));
    TFZarnell1* fromCd =
        CreateMainForm({.parameters = {folder}, .fromRemovableMedia = true, .settingsFolder = cd});
    fromCd->CheckDefaultViewer();
    EXPECT_EQ(prompts, 0);
    // The flag stays unwritten too: from removable media the check ends before it stores anything.
    EXPECT_FALSE(core::ReadInstalledFlag(cd));
    delete fromCd;
    ft.AskToBecomeDefaultViewer = nullptr;
}

TEST_F(MainFormTools, ThePopUpsButtonSwitchesEveryPopUpOffWithHint57AndBackOn) {
    ASSERT_NE(form->SBTips, nullptr);
    // The button's Tag carries the state: 0 while pop-ups are allowed, 1 while they are switched
    // off.
    EXPECT_EQ(form->SBTips->Tag(), 0);
    EXPECT_EQ(form->SBTips->Hint(), TipsButtonHint(false));
    form->SBTips->Click();
    EXPECT_EQ(form->SBTips->Tag(), 1);
    EXPECT_TRUE(form->Settings.ShowAllTipsOFF);
    EXPECT_FALSE(ToolTipsOn(form->Settings) || FilePropertiesOn(form->Settings) || form->IsFolderPreviewOn());
    EXPECT_NE(controls::FindNoviceHint(kPopupsOffHint), nullptr);
    // Every other hint stays away meanwhile.
    bool allowed = true;
    // The query receives allowed as true and has to turn it to false for a hint other than the one
    // announcing the switch.
    controls::OnNoviceHintQuery(allowed, 21);
    EXPECT_FALSE(allowed);
    form->SBTips->Click();
    EXPECT_EQ(form->SBTips->Tag(), 0);
    EXPECT_FALSE(form->Settings.ShowAllTipsOFF);
    EXPECT_TRUE(form->IsFolderPreviewOn());
}

TEST_F(MainFormTools, ClosingAHintOffersNoRepeatsOncePerRun) {
    std::string asked;
    responder.Answer("TMultiAskMenu", 1, [&](TForm& f) { asked = f.Caption(); });  // "No Repeat Hints"
    controls::OnNoviceHintClosed(nullptr);
    EXPECT_EQ(asked, "Ask about No-Repeats...");
    // Answer 1 picks no repeats, which is stored as mode 1.
    EXPECT_EQ(form->Settings.ShowNoviceHints, 1);
    controls::OnNoviceHintClosed(nullptr);  // not again in this run
    EXPECT_EQ(responder.Pending(), 0u);
}

// A start with pop-ups switched off in the settings file.
struct MainFormPopupsOff : MainFormOnFolder {
    // Left empty on purpose of order: the start itself may ask a question, so a test queues its
    // answer first and then calls StartWith.
    void SetUp() override {}
    void StartWith(int noviceMode, bool folderPreview) {
        const std::string at = QDir::tempPath().toStdString() + "/tools-popups/";
        // Settings left by an earlier run would change what the start reports, so the folder is
        // rebuilt from nothing.
        QDir(QString::fromStdString(at)).removeRecursively();
        QDir().mkpath(QString::fromStdString(at));
        core::IniWriteInteger(at, "General", "ShowNoviceHints", noviceMode);
        core::WriteFolderPreviewSettings(at, folderPreview, 0);
        // Keeps the default-viewer question out of the start, where it would take the answer meant
        // for the pop-ups window.
        core::WriteDefaultCheckSetting(at, false);
        StartOnSettings(at);
    }
    // As StartOn, on a folder whose settings file was written first.
    void StartOnSettings(const std::string& settings) {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        folder = settings;
        std::ofstream(folder + "a.jpg") << "x";
        core::WriteHomeFolder(folder);
        form = CreateMainForm({.parameters = {folder}, .settingsFolder = folder});
        // A fixed work area makes the layout independent of the screen the test runs on.
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        form->Show();
        // Startup continues through posted messages. The limit of five rounds makes a start that
        // does not finish fail in the checks instead of hanging.
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
    }
};

TEST_F(MainFormPopupsOff, TheStartNamesThePopUpsThatAreOffAndOffersTheirSettings) {
    std::string asked;
    responder.Answer("TMultiAskMenu", 2, [&](TForm& f) { asked = f.Caption(); });  // "-&Cancel"
    StartWith(2, false);
    EXPECT_EQ(asked, "Some Pop-Ups are turned off...");
    EXPECT_FALSE(form->MenuItem("MConfigureTips")->Default());
}

TEST_F(MainFormPopupsOff, NoRepeatsAloneOnlyMakesTheConfigureItemBold) {
    // Mode 1 with folder preview on opens no window and marks the menu item, whereas mode 2 with
    // the preview off, in the test above, opens the window and leaves the item unmarked.
    StartWith(1, true);
    EXPECT_TRUE(form->MenuItem("MConfigureTips")->Default());
    EXPECT_TRUE(responder.Asked().empty());
}

TEST_F(MainFormTools, TheFilesListShowsAFilePropertiesHintWhileFilePropertiesAreOn) {
    // Rows count from 0, so 1 is b.jpg.
    form->LBFileNamesDateSize(1);
    ASSERT_TRUE(form->FilePropertiesHintShown());
    EXPECT_NE(form->FileHintWindow->Text().find("b.jpg"), std::string::npos);
    form->LBFileNames->OnMouseExit(form->LBFileNames);
    EXPECT_FALSE(form->FilePropertiesHintShown());
    // The master switch overrides the file properties setting, which is itself left as it was.
    form->Settings.ShowAllTipsOFF = true;
    form->LBFileNamesDateSize(2);
    EXPECT_FALSE(form->FilePropertiesHintShown());
    form->LBFileNamesDateSize(7);  // outside the list: nothing
    EXPECT_FALSE(form->FilePropertiesHintShown());
}

TEST_F(MainFormTools, TheFilterNarrowsTheFilesListOnceTheUserAsksForTheRefresh) {
    // Filtering changes this global, so the value is kept here and put back at the end for the
    // tests that follow.
    const std::string supported = core::SupportedImageExtensions;
    std::ofstream(folder + "d.png") << "x";
    form->RefreshFilesList(false);
    ASSERT_EQ(form->LBFileNames->Items().Count(), 4);
    const auto only = [](const std::string& prefix) {
        // The prefix is captured by value, because the returned lambda runs later, when the filter
        // window opens.
        return [prefix](TForm& f) {
            auto& w = dynamic_cast<browser::TFZarnellFilter&>(f);
            w.UnCheckAll();
            const auto rows = w.ListView1->Rows();
            for (int i = 0; i < static_cast<int>(rows.size()); ++i)
                if (rows[std::size_t(i)].name.starts_with(prefix)) w.ListView1->SetChecked(i, true);
        };
    };
    responder.Answer("TFZarnellFilter", mrOk, only("JPEG"));
    responder.Answer("TMultiAskMenu", 1);  // "+&Refresh"
    form->RunCommand(Command::FilterFileTypes);
    // Of the four files d.png is filtered out, which leaves the three JPEGs.
    EXPECT_EQ(form->LBFileNames->Items().Count(), 3);
    EXPECT_EQ(form->LBFileNames->Items().IndexOf("d.png"), -1);
    EXPECT_EQ(form->FilterCheckedTypes, "JPEG Image Files (*.jpg, *.jpe, *.jpeg)|*.jpg;*.jpe;*.jpeg");
    // The window starts with the choice; "-&No" leaves the list until it is refreshed.
    bool startedWithJpeg = false;
    // Reads the ticks before CheckAll changes them, which shows that the window opened with the
    // earlier choice.
    responder.Answer("TFZarnellFilter", mrOk, [&](TForm& f) {
        auto& w = dynamic_cast<browser::TFZarnellFilter&>(f);
        for (int i = 0; i < w.ListView1->Count(); ++i)
            if (w.ListView1->Checked(i))
                startedWithJpeg = w.ListView1->Rows()[std::size_t(i)].name.starts_with("JPEG");
        w.CheckAll();
    });
    responder.Answer("TMultiAskMenu", 2);
    form->WMCommandMessage(1244);  // "WM_FILTER"
    EXPECT_TRUE(startedWithJpeg);
    // The wider filter is accepted but the refresh declined, so the list stays at three until
    // RefreshFilesList brings d.png back.
    EXPECT_EQ(form->LBFileNames->Items().Count(), 3);
    form->RefreshFilesList(false);
    EXPECT_EQ(form->LBFileNames->Items().Count(), 4);
    core::SupportedImageExtensions = supported;
}
