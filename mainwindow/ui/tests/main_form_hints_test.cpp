// main_form_hints_test.cpp — the hints of the main window: the long hint of a highlighted menu item
// or of the control under the pointer in the status bar, tool tips under the tool-tip switch and
// kept off the picture while it is clicked or held, the "&Browse" button and the browse menu's
// hints, and the comment and update commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <fstream>

#include "controls/hints/form_hint.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/xp_status_bar.h"
#include "core/ui/check_list_box.h"
#include "database/panel/sub_caption.h"
#include "mainwindow/model/popup_rules.h"
#include "mainwindow/model/tool_commands.h"
#include "mainwindow/ui/tests/main_form_fixture.h"
#include "platform/os/processes.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"

using namespace mainwindow;

namespace {

struct MainFormHints : MainFormOnFolder {
    bool primaryHeld = false;
    void SetUp() override {
        StartOn("hints-main", {"a.jpg", "b.jpg"}, false);
        form->PrimaryButtonHeld = [this] { return primaryHeld; };
    }
    void TearDown() override {
        controls::ShutdownNoviceHints();
        MainFormOnFolder::TearDown();
    }
    std::string StatusText() { return form->StatusBar1->Panels()[0]->Text(); }
    // The tip the application would show for `control`, as the main window leaves it.
    struct Tip {
        bool shown;
        std::string text;
        THintInfo info;
    };
    Tip TipFor(TControl* control, const std::string& text = "A tip") {
        Tip tip{false, text, {}};
        tip.shown = Application->PrepareHint(control, tip.text, tip.info);
        return tip;
    }
};

}  // namespace

TEST_F(MainFormHints, TheHighlightedMenuItemsLongHintShowsInTheStatusBar) {
    // Qt tells a highlighted menu item by its status tip.
    TMenuItem* item = form->MenuItem("MNetworkFolders");
    ASSERT_NE(item, nullptr);
    item->Action()->showStatusText(form);
    EXPECT_EQ(StatusText(), "Pick from a list of available Network Folders");
    // A control under the pointer gives the long part of its hint.
    form->SBRefresh->SetHint("Refresh|REFRESH the files list now");
    Application->HintMouseMove(form->SBRefresh);
    EXPECT_EQ(StatusText(), "REFRESH the files list now");
}

TEST_F(MainFormHints, ToolTipsFollowTheSwitchButNoviceHintBoxesKeepTheirs) {
    form->Settings.ShowAllTipsOFF = false;
    form->Settings.ShowToolTips = true;
    Tip tip = TipFor(form->SBRefresh);
    EXPECT_TRUE(tip.shown);
    EXPECT_EQ(tip.info.HintMaxWidth, kToolTipMaxWidth);
    EXPECT_EQ(tip.info.HideTimeout, Application->HintHidePause());

    struct Case {
        bool toolTips, allOff;
    };
    // Kind 2 shows whatever the settings say.
    controls::TFFormHint* box = controls::ShowNoviceHint(2, 0, 40, {}, form, "A novice hint");
    ASSERT_NE(box, nullptr);
    for (const Case c : {Case{false, false}, Case{true, true}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << c.toolTips << " " << c.allOff);
        form->Settings.ShowToolTips = c.toolTips;
        form->Settings.ShowAllTipsOFF = c.allOff;
        tip = TipFor(form->SBRefresh);
        EXPECT_FALSE(tip.shown);
        EXPECT_EQ(tip.text, "");
        EXPECT_EQ(tip.info.HideTimeout, 0);
        // Inside a novice hint box the tip still shows.
        EXPECT_TRUE(TipFor(box).shown);
    }
}

TEST_F(MainFormHints, APictureTipStaysOffWhileTheButtonIsHeldAndOnceAfterAClick) {
    form->Settings.ShowAllTipsOFF = false;
    form->Settings.ShowToolTips = true;
    const std::vector<TControl*> pictures = {form->Image1, form->ImageSourceLoaded, form->ZoomImage1,
                                             form->ScrollBox1};
    for (TControl* picture : pictures) {
        SCOPED_TRACE(picture->Name());
        Tip tip = TipFor(picture);
        EXPECT_TRUE(tip.shown);
        EXPECT_EQ(tip.info.HideTimeout, kPictureTipHideTimeout);
        primaryHeld = true;
        EXPECT_FALSE(TipFor(picture).shown);
        primaryHeld = false;
        // A click on the picture: the next tip over it is not shown, the one after it is.
        form->PictureClick();
        EXPECT_FALSE(TipFor(picture).shown);
        EXPECT_TRUE(TipFor(picture).shown);
    }
    // A click on the zoom view does the same; any tip clears the mark.
    form->ZoomImage1Click();
    EXPECT_TRUE(TipFor(form->SBRefresh).shown);
    EXPECT_TRUE(TipFor(form->Image1).shown);
}

TEST_F(MainFormHints, TheBrowseButtonPopsUpTheBrowseMenuForTheMainWindow) {
    ASSERT_NE(form->SpeedButton1, nullptr);
    EXPECT_EQ(form->SpeedButton1->Caption(), "&Browse");
    EXPECT_EQ(form->SpeedButton1->Hint(), "Browse for FOLDER or DRIVE");
    EXPECT_EQ(form->BrowseWindow1->Hint(), "Browse for a folder to load into the files list");
    const std::string other = QDir::tempPath().toStdString() + "/hints-other/";
    QDir(QString::fromStdString(other)).removeRecursively();
    QDir().mkpath(QString::fromStdString(other));
    std::ofstream(other + "z.jpg") << "x";
    // The browse menu opens; "Browse for folder..." asks for a picture, which loads its folder.
    responder.Answer("PopupMenu", TModalAnswer(0, {}, {"Browse for folder..."}));
    responder.Answer("OpenDialog", TModalAnswer(mrOk, {}, {other + "z.jpg"}));
    form->SpeedButton1->Click();
    EXPECT_EQ(form->Startup.CurrentFolder, other);
    EXPECT_EQ(form->LBFileNames->Items().ToVector(), std::vector<std::string>{"z.jpg"});
    // The hint callback "browse for a folder" clicks the same button.
    responder.Answer("PopupMenu", TModalAnswer(0, {}, {}));
    EXPECT_TRUE(form->RunHintCallback("BrowseForFolder"));
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(MainFormHints, DriveEntriesSayWhichRootTheyLoadAndLoadIt) {
    TMenuItem* menu = form->PopupMenuBrowse->Items();
    std::string opened;
    form->OpenFolder = [&](const std::string& f) { opened = f; };
    int entries = 0;
    for (int i = 0; i < menu->Count(); ++i) {
        TMenuItem* item = menu->Items(i);
        if (item->Caption().rfind("Drive ", 0) != 0) continue;
        ++entries;
        const std::string prefix = "Load root folder (topmost) from drive ";
        ASSERT_EQ(item->Hint().rfind(prefix, 0), 0u) << item->Hint();
        const std::string root = item->Hint().substr(prefix.size());
        if (!QFileInfo(QString::fromStdString(root)).isReadable()) continue;
        opened.clear();
        item->Click();
        EXPECT_EQ(opened, root);
        opened.clear();
        form->DriveEntryClick(item);  // read back from the hint
        EXPECT_EQ(opened, root);
    }
    EXPECT_GT(entries, 0);
}

TEST_F(MainFormHints, EnterCommentsShowsTheCommentPanelAndFocusesItsMemo) {
    if (form->PComment->Visible()) form->ViewHideCommentsAtBottom1->Click();
    ASSERT_FALSE(form->PComment->Visible());
    TMenuItem* item = form->MenuItem("EnterTextCommentsforphoto1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->Enabled());
    item->Click();
    EXPECT_TRUE(form->PComment->Visible());
    QWidget* focus = form->focusWidget();
    EXPECT_TRUE(focus &&
                (focus == form->SubCaptionMemo1->Memo || form->SubCaptionMemo1->Memo->isAncestorOf(focus)));
    // Shown already: it stays shown ("WM_COMMENTS" of the help tips runs the same command).
    form->WMCommandMessage(1238);
    EXPECT_TRUE(form->PComment->Visible());
}

TEST_F(MainFormHints, CheckForUpdatesOpensOnlyTheDownloadPage) {
    std::vector<std::vector<std::string>> opened;
    bool opens = true;
    auto previous = os::SetDocumentOpener([&](const std::string&, const std::vector<std::string>& args) {
        opened.push_back(args);
        return opens;
    });
    TMenuItem* item = form->MenuItem("MCheckforupdatesonInternet1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->Enabled());
    item->Click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::vector<std::string>{kDownloadPageAddress});
    // No browser could be started: the user is told where to look.
    opens = false;
    responder.Answer("TMultiAskMenu", 1);
    item->Click();
    os::SetDocumentOpener(previous);
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(opened.size(), 2u);
}
