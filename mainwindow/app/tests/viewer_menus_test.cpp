// viewer_menus_test.cpp — the viewer's menus and buttons in the wired program, pressed as the user
// presses them: each control opens the menu or window it names, a highlighted item's hint shows in
// the status bar, the options window's "?" buttons open their help tips, the update check says
// where to look when no browser starts, the thumbnails' check boxes repaint at once, and the side
// panel items say what a click does.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

#include "browser/list/cool_list_view.h"
#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_status_bar.h"
#include "core/settings/settings_store.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/tests/wired_viewer.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/model/tool_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "mainwindow/ui/windows/options_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/forms/tool_bar.h"
#include "tests/harness/fixtures.h"

namespace app {
namespace {

// What a press of `button` dropped down: the captions of the open menu, read (and the item
// `highlight` highlighted, as the pointer does) from inside the menu's own loop, then closed.
struct DroppedMenu {
    // Separators are left out, so an index here need not match the menu's own action index.
    QStringList items;
    std::string statusWhileHighlighted;
    // Stays false when the press opened no menu, as the reader then leaves before setting it.
    bool statusBarShown = false;
};

// The menu runs its own event loop inside the click, so code after the click cannot see it open. A
// zero timer set before the press fires within that loop, reads the menu and closes it. When no
// menu opens, the result comes back empty and the caller's check on the items fails.
DroppedMenu PressAndRead(mainwindow::TFZarnell1* form, QWidget* button, const QString& highlight = {}) {
    DroppedMenu seen;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) seen.items << a->text();
        for (QAction* a : menu->actions())
            if (a->text() == highlight) menu->setActiveAction(a);
        // Read while the menu is still open and the item highlighted, since closing may change the
        // status text.
        seen.statusWhileHighlighted = form->StatusBar1->Panels()[0]->Text();
        seen.statusBarShown = form->StatusBar1->Visible();
        // Closing ends the menu's loop, which lets the mouse click below return.
        menu->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // If the press opened no menu, the timer gets its turn here, while `seen`, which it holds by
    // reference, still exists.
    Application->ProcessMessages();
    return seen;
}

class ViewerMenus : public WiredViewer {
protected:
    ViewerMenus() : WiredViewer(640, 480) {}
    void SetUp() override {
        WiredViewer::SetUp();
        // Lets the work queued by the start run before a test presses anything.
        Application->ProcessMessages();
    }
    // Gives null for a name the bar does not have, so a caller can assert on it instead of
    // crashing.
    QToolButton* BarButton(const char* name) {
        TToolButton* b = form->ToolButton(name);
        return b ? b->QtButton() : nullptr;
    }
};

TEST_F(ViewerMenus, EachDropDownButtonOfTheBarOpensItsMenu) {
    struct Case {
        const char* button;
        const char* item;  // an item its menu must hold
    };
    const Case cases[] = {
        {"TBLoad", "Browse for folder..."},
        {"TBEdit", "Configure All Editors"},
        {"TBSort", "Sort By Filename Ascending"},
        {"TBRotate", "Rotate Right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QToolButton* button = BarButton(c.button);
        ASSERT_NE(button, nullptr);
        const DroppedMenu seen = PressAndRead(form, button);
        EXPECT_TRUE(seen.items.contains(QString::fromUtf8(c.item))) << seen.items.join(" | ").toStdString();
    }
}

TEST_F(ViewerMenus, AButtonRightAfterADropDownClosedWithEscapeActsAtOnce) {
    // Queued before the press for the same reason as in PressAndRead: the click does not return
    // while the menu is open.
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget()) QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::mouseClick(BarButton("TBEdit"), Qt::LeftButton);
    Application->ProcessMessages();
    // A menu still open here would be the one the next read finds, and the result would say
    // nothing about the rotate button.
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    // The very next press opens the rotate menu.
    const DroppedMenu seen = PressAndRead(form, BarButton("TBRotate"));
    EXPECT_TRUE(seen.items.contains("Rotate Right"));
}

TEST_F(ViewerMenus, TheFilesListSortButtonPopsTheSortMenu) {
    ASSERT_EQ(form->LBFileNames->Items()[0], "p0.png");
    // This menu is answered through the responder instead of a timer. The item is picked by its
    // caption, and the answer must be waiting before the click.
    responder.Answer("PopupMenu", TModalAnswer(0, {}, {"Sort By Filename Descending"}));
    QTest::mouseClick(form->SBSort->QtButton(), Qt::LeftButton);
    Application->ProcessMessages();
    // Exactly one pop-up may have been asked for. A second menu or a question would lengthen the
    // list.
    EXPECT_EQ(responder.Asked(), std::vector<std::string>{"PopupMenu"});
    // The list began at p0.png, so p2.png on top shows that the picked order was applied, not
    // merely that the menu opened.
    EXPECT_EQ(form->LBFileNames->Items()[0], "p2.png");
}

TEST_F(ViewerMenus, AHighlightedItemTellsItsHintInTheStatusBar) {
    // A drop-down of the bar.
    const DroppedMenu sort = PressAndRead(form, BarButton("TBSort"), "Sort By File Date Ascending");
    // For this item the text expected in the status bar is its own caption.
    EXPECT_EQ(sort.statusWhileHighlighted, "Sort By File Date Ascending");
    // An item with a hint of its own tells that hint, in a menu of the main menu and in a pop-up.
    TMenuItem* revert = form->MenuItem("MRevert");
    // Without this, an empty hint would match an empty status panel and the comparison below would
    // prove nothing.
    ASSERT_FALSE(revert->Hint().empty());
    QMenu* file = form->MenuItem("File1")->SubMenu();
    // popup() returns at once, unlike a menu run in its own loop, so the highlight and the reading
    // can follow in plain order without a timer.
    file->popup(QPoint(10, 10));
    file->setActiveAction(revert->Action());
    EXPECT_EQ(form->StatusBar1->Panels()[0]->Text(), revert->Hint());
    file->close();
    TPopupMenu* folders = form->Popup("PopupMenuFolders");
    // The handler is called by hand because the QMenu is popped directly below. It has to run
    // before the actions are read.
    folders->OnPopup(folders);
    QMenu* popup = folders->Menu();
    ASSERT_FALSE(popup->actions().isEmpty());
    QAction* last = popup->actions().back();
    popup->popup(QPoint(10, 10));
    popup->setActiveAction(last);
    EXPECT_EQ(form->StatusBar1->Panels()[0]->Text(), last->statusTip().toStdString());
    // Rules out that the comparison above held only because both texts were empty.
    EXPECT_FALSE(last->statusTip().isEmpty());
    popup->close();
}

TEST_F(ViewerMenus, ThePicturesHintShowsOnOneLineInTheStatusBar) {
    Application->HintMouseMove(form->Image1);
    EXPECT_EQ(form->StatusBar1->Panels()[0]->Text(),
              "DBL-Click alternates between these viewing modes: Zoom Mode, Resize-To-Fit, Shrink-To-Fit");
}

TEST_F(ViewerMenus, TheFiveHelpButtonsOfTheOptionsWindowOpenTheirTips) {
    // The help file the program ships (an installed program finds it beside itself).
    controls::HelpTipsPath = testing_support::SourceDir() + "controls/help/Tolvaro.rtf";
    // The handler is global to the process, so the old one is kept and put back at the end of the
    // test.
    const auto hintQuery = controls::OnNoviceHintQuery;
    // Refuses every novice hint, so that none comes up over the options window while its buttons
    // are pressed.
    controls::OnNoviceHintQuery = [](bool& allowed, int) { allowed = false; };
    form->MenuItem("ProgramOptions1")->Click();
    // Read after the click, which returns with the options window still open. That is why the
    // buttons can be pressed from here without a responder.
    mainwindow::TFZarnell3* options = mainwindow::FZarnell3;
    ASSERT_NE(options, nullptr);
    const std::pair<TButton*, const char*> buttons[] = {
        {options->BHelpOptions, "options|zarnell"}, {options->BHelpSlideShow, "options|1"},
        {options->BHelpCool, "options|cool"},       {options->BHelpViewComments, "options|viewcomments"},
        {options->BHelpBottom, "options|bottom"},
    };
    for (const auto& [button, key] : buttons) {
        SCOPED_TRACE(key);
        QTest::mouseClick(button->QtButton(), Qt::LeftButton);
        Application->ProcessMessages();
        controls::TFZarnellTips* tips = controls::HelpTipsWindow();
        ASSERT_NE(tips, nullptr);
        EXPECT_TRUE(tips->Visible());
        // The key shows that the button asked for its own tip. TipShown is checked besides, since
        // a window can be visible without showing the tip asked for.
        EXPECT_EQ(tips->OpenedWithKey, key);
        EXPECT_TRUE(tips->TipShown());
    }
    controls::OnNoviceHintQuery = hintQuery;
}

TEST_F(ViewerMenus, CheckForUpdatesWithoutAWorkingBrowserGivesTheAddress) {
    // The desktop's opener is there but finds no browser, as on a machine without one.
    const std::string bin = dir / "bin";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(bin)));
    QFile opener(QString::fromStdString(bin + "/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    // Closing writes out the buffered script. It must also come before the run, as Linux refuses
    // to execute a file that is open for writing.
    opener.close();
    // The execute permission is needed for the search along PATH to accept the script.
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // getenv gives null for an unset variable, which a std::string cannot be built from. The value
    // is copied because setenv may change the memory getenv pointed to.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The test's folder goes first, so its xdg-open is found before an installed one. The old
    // folders stay behind it for other programs.
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    std::string told;
    responder.Answer("TMultiAskMenu", 1, [&](TForm& f) {
        auto& ask = static_cast<core::TMultiAskMenu&>(f);
        // Both texts are joined, so the address is found whichever of the two labels carries it.
        told = ask.MAskShort->Caption() + "\n" + ask.MAsk->Caption();
    });
    form->MenuItem("MCheckforupdatesonInternet1")->Click();
    // PATH belongs to the whole process, so it is put back before the checks.
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(responder.Asked(), std::vector<std::string>{"TMultiAskMenu"});
    EXPECT_NE(told.find(mainwindow::kDownloadPageAddress), std::string::npos) << told;
}

TEST_F(ViewerMenus, ThumbnailCheckBoxesRepaintTheThumbnailsAtOnce) {
    auto* area = qobject_cast<QAbstractScrollArea*>(form->CoolListView1->InnerWidget());
    ASSERT_NE(area, nullptr);
    // A scroll area paints its contents on its viewport, so the paint events arrive there and not
    // at the area itself.
    QWidget* cells = area->viewport();
    ASSERT_TRUE(cells->isVisible());
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            // False lets the event go on to the widget, so counting does not stop the painting.
            return false;
        }
    } counter;
    // Paints still waiting from the start are handled before the filter goes in, or they would be
    // counted as the click's.
    Application->ProcessMessages();
    cells->installEventFilter(&counter);
    // Starts with the opposite of the present setting, so each click is a real change. From false
    // the rounds expect true, then false, which also leaves the option as it was found.
    const bool first = !mainwindow::ProgramOptions().ThumbnailCheckBoxes;
    for (const bool on : {first, !first}) {
        SCOPED_TRACE(on ? "on" : "off");
        counter.paints = 0;
        form->MenuItem("MThumbNailCheckBoxes1")->Click();
        ASSERT_EQ(mainwindow::ProgramOptions().ThumbnailCheckBoxes, on);
        // The repaint comes through the event loop after the click has returned, so the test waits
        // up to 2 seconds for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
        EXPECT_EQ(form->MenuItem("MThumbNailCheckBoxes1")->Checked(), on);
    }
    cells->removeEventFilter(&counter);
}

TEST_F(ViewerMenus, TheSidePanelItemsSayWhatAClickDoesAndCarryNoTick) {
    TMenuItem* thumbs = form->MenuItem("ViewHideThumbnailsAtTop1");
    TMenuItem* files = form->MenuItem("ViewHideFilesListAtRight1");
    TMenuItem* comments = form->MenuItem("ViewHideCommentsAtBottom1");
    // Reads the captions afresh at each call, so the same lambda serves before and after the
    // clicks.
    const auto captions = [&] {
        return std::vector<std::string>{thumbs->Caption(), files->Caption(), comments->Caption()};
    };
    const auto noTicks = [&] {
        // Asks the Qt action, which is what the menu draws, rather than the item's own Checked.
        for (TMenuItem* item : {thumbs, files, comments})
            if (item->Action()->isChecked()) return false;
        return true;
    };
    // The start shows the thumbnails and the files list; the photo has no comment.
    ASSERT_TRUE(form->ThumbnailsShown);
    ASSERT_TRUE(form->FilesListShown);
    // The caption names what the next click will do: a panel on show reads HIDE, a closed one
    // reads VIEW.
    EXPECT_EQ(captions(), (std::vector<std::string>{"HIDE Thumbnails At Top", "HIDE Files List At Right",
                                                    "VIEW Comments At Bottom"}));
    EXPECT_TRUE(noTicks());
    thumbs->Click();
    EXPECT_FALSE(form->ThumbnailsShown);
    EXPECT_EQ(thumbs->Caption(), "VIEW Thumbnails At Top");
    form->MenuItem("ViewAllSidePanels2")->Click();
    EXPECT_TRUE(form->ThumbnailsShown);
    EXPECT_TRUE(form->FilesListShown);
    // The comment panel opens on this command although the photo has no comment.
    EXPECT_TRUE(form->PComment->Visible());
    EXPECT_EQ(captions(), (std::vector<std::string>{"HIDE Thumbnails At Top", "HIDE Files List At Right",
                                                    "HIDE Comments At Bottom"}));
    form->MenuItem("HideAllSidePanels2")->Click();
    EXPECT_FALSE(form->ThumbnailsShown);
    EXPECT_FALSE(form->FilesListShown);
    EXPECT_FALSE(form->PComment->Visible());
    EXPECT_EQ(captions(), (std::vector<std::string>{"VIEW Thumbnails At Top", "VIEW Files List At Right",
                                                    "VIEW Comments At Bottom"}));
    EXPECT_TRUE(noTicks());
}

}  // namespace
}  // namespace app
