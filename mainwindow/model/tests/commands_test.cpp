// commands_test.cpp — the command table holds together: every forward resolves to the command
// its entry runs, names and message numbers occur once, each command has one handler name, and
// the dispatch refuses commands that have no handler.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mainwindow/model/command_dispatch.h"
#include "mainwindow/model/commands.h"

using namespace mainwindow;

namespace {

// Checks that the tables of menus, pop-ups, tool buttons, messages and hint callbacks agree with
// each other about the commands they run. An entry can carry its own command and also name another
// entry that it clicks; ResolveClicks follows that name and must arrive at the same command. Main
// menu and pop-ups are joined into one list here, so that the tests treat them alike. The last
// test leaves the tables and runs CommandDispatch with handlers of its own.
std::vector<MenuEntry> AllMenuEntries() {
    // The two iterators come from separate calls, so MainMenuEntries must hand out the same stored
    // range each time and not a fresh copy.
    std::vector<MenuEntry> all(MainMenuEntries().begin(), MainMenuEntries().end());
    for (auto popup : PopupNames())
        for (const auto& e : PopupDesign(popup)) all.push_back(e);
    return all;
}

}  // namespace

TEST(CommandTable, NamesOccurOnceAndHandlersHaveOneName) {
    // The set stores views and owns no text, and the entries it is filled from are temporary
    // copies. The names must therefore point to text that outlives them.
    std::set<std::string_view> names;
    for (const auto& e : AllMenuEntries()) {
        // Only a divider may go without a name; dividers repeat, so they are kept out of the set.
        if (e.name.empty()) {
            EXPECT_EQ(e.caption, "-");
            continue;
        }
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
    }
    // The buttons go into the same set as the menu items, so a button may not share its name with
    // a menu item either.
    for (const auto& b : ToolButtonEntries()) EXPECT_TRUE(names.insert(b.name).second) << b.name;
    std::set<std::string_view> handlers;
    for (int i = 1; i < kCommandCount; ++i) {
        const auto name = CommandHandlerName(static_cast<Command>(i));
        EXPECT_FALSE(name.empty()) << "command " << i << " has no handler name";
        // The insertion fails if two commands share a handler name, so the names stay distinct
        // across the whole range of commands.
        EXPECT_TRUE(handlers.insert(name).second) << name;
    }
}

TEST(CommandTable, TwelveMenusInOrderAndTheToolBarInDesignOrder) {
    std::vector<std::string_view> tops;
    int depth = 0;
    for (const auto& e : MainMenuEntries()) {
        // A submenu can open only one level below the entry before it, while closing may go back
        // several at once: after depth 1 come 2, 1 or 0, but not 3.
        EXPECT_LE(e.depth, depth + 1) << e.name << " skips a level";
        depth = e.depth;
        if (e.depth == 0) tops.push_back(e.name);
    }
    EXPECT_EQ(tops, (std::vector<std::string_view>{"File1", "Edit1", "Tags1", "MFavorites", "TextComments1",
                                                   "MDataBase1", "MView1", "MZarnell1", "Print2", "Options1",
                                                   "MPreviews", "Help1"}));
    // 48 buttons and 3 dividers in design order.
    EXPECT_EQ(ToolButtonEntries().size(), 51u);
    EXPECT_EQ(ToolButtonEntries().front().name, "TBLoad");
    EXPECT_EQ(ToolButtonEntries().back().name, "TBHomeFolder");
}

TEST(CommandTable, EveryForwardResolvesToTheCommandItRuns) {
    for (const auto& e : AllMenuEntries()) {
        if (e.clicks.empty()) continue;
        const auto target = ResolveClicks(e.clicks);
        // Stops here when the name leads nowhere, since the next line reads the result.
        ASSERT_TRUE(target) << e.name << " clicks " << e.clicks;
        // The command is stored in the entry as well as in its target, so changing one of them
        // alone breaks this line.
        EXPECT_EQ(*target, e.command) << e.name;
    }
    for (const auto& b : ToolButtonEntries()) {
        if (!b.dropdown.empty()) EXPECT_FALSE(b.dropdown.empty());
        if (b.clicks.empty()) continue;
        const auto target = ResolveClicks(b.clicks);
        ASSERT_TRUE(target) << b.name << " clicks " << b.clicks;
        EXPECT_EQ(*target, b.command) << b.name;
    }
    // Messages and hint callbacks forward by name in the same way and are held to the same rule.
    for (const auto& m : CommandMessages()) {
        if (m.clicks.empty()) continue;
        const auto target = ResolveClicks(m.clicks);
        ASSERT_TRUE(target) << m.name;
        EXPECT_EQ(*target, m.command) << m.name;
    }
    for (const auto& h : HintCallbacks()) {
        if (h.clicks.empty()) continue;
        const auto target = ResolveClicks(h.clicks);
        ASSERT_TRUE(target) << h.name;
        EXPECT_EQ(*target, h.command) << h.name;
    }
    // Dropdowns name pop-ups the window owns.
    std::set<std::string_view> popups(PopupNames().begin(), PopupNames().end());
    for (const auto& b : ToolButtonEntries())
        if (!b.dropdown.empty()) EXPECT_TRUE(popups.contains(b.dropdown)) << b.dropdown;
}

TEST(CommandTable, HiddenButtonsStayReachableThroughMenusOrMessages) {
    std::set<Command> reachable;
    for (const auto& e : AllMenuEntries()) reachable.insert(e.command);
    for (const auto& m : CommandMessages()) reachable.insert(m.command);
    int hidden = 0;
    for (const auto& b : ToolButtonEntries()) {
        // Tag 1 marks the hidden buttons. Nobody can click them, so a menu, a pop-up or a message
        // has to offer their command.
        if (b.tag != 1) continue;
        ++hidden;
        EXPECT_TRUE(reachable.contains(b.command)) << b.name;
    }
    // The fixed count makes this fail when a button is hidden or shown again, so such a change has
    // to be made here too.
    EXPECT_EQ(hidden, 14);
}

TEST(CommandTable, ThirtyOneMessagesNumberedOnceInTheirRange) {
    ASSERT_EQ(CommandMessages().size(), 31u);
    std::set<int> numbers;
    std::set<std::string_view> names;
    int expected = kFirstCommandMessage;
    for (const auto& m : CommandMessages()) {
        // The numbers must run on without a gap in table order, so a new message inside the table
        // shifts all that follow it.
        EXPECT_EQ(m.number, expected++);
        EXPECT_TRUE(names.insert(m.name).second) << m.name;
        EXPECT_NE(m.command, Command::None) << m.name;
        // Compares addresses: the search must return the table's own element, and the loop has to
        // take m by reference for this to hold.
        EXPECT_EQ(FindCommandMessage(m.number), &m);
    }
    // The 31 consecutive numbers include 1246 but neither 1223 nor 1255, so the range is exactly
    // 1224 to 1254, and these are its neighbours on both sides.
    EXPECT_EQ(FindCommandMessage(1223), nullptr);
    EXPECT_EQ(FindCommandMessage(1255), nullptr);
    EXPECT_EQ(FindCommandMessage(1246)->name, "WM_COMMONTOOLS");
    // The help tips' own order: the same 31 pairs, previews before filter, cache last.
    const auto order = HelpTipsNameOrder();
    ASSERT_EQ(order.size(), 31u);
    EXPECT_EQ(order[20].name, "WM_PREVIEWS");
    EXPECT_EQ(order[21].name, "WM_FILTER");
    EXPECT_EQ(order.back().name, "WM_CACHE");
    std::set<int> again;
    for (const auto& m : order) again.insert(m.number);
    // Together with the size check above, 31 different numbers show that the other order neither
    // repeats nor loses a message.
    EXPECT_EQ(again.size(), 31u);
}

TEST(CommandTable, EveryCommandHasACaptionUsersKnowItBy) {
    for (int i = 1; i < kCommandCount; ++i) {
        const auto c = static_cast<Command>(i);
        // The message- and callback-only commands have no item of their own (rotating files is
        // the button over the files list and a Quick Tools button).
        if (c == Command::QuickTools || c == Command::FolderPreview || c == Command::ButtonBarMenu ||
            c == Command::BrowseButton || c == Command::RotateFiles)
            continue;
        EXPECT_FALSE(CommandCaption(c).empty()) << CommandHandlerName(c);
    }
    // The "&" belongs to the stored caption, where it marks the shortcut letter of a menu item;
    // code that shows the caption as plain text has to deal with it.
    EXPECT_EQ(CommandCaption(Command::Crop), "&Crop Image");
    EXPECT_EQ(CommandCaption(Command::Save), "Save");
}

TEST(CommandTable, CtrlKeysMapToTheirCommands) {
    struct Case {
        char ctrl;
        Command command;
        bool skippedWhileKeyWaits;
    };
    // Ctrl with a letter arrives as the letter's place in the alphabet: 2 is Ctrl+B, 6 Ctrl+F, 16
    // Ctrl+P, 18 Ctrl+R and 19 Ctrl+S. Of these, only ManyRows still runs while a key waits.
    for (const Case& c :
         {Case{2, Command::BackOne, true}, Case{6, Command::ForwardOne, true}, Case{16, Command::Play, true},
          Case{19, Command::Pause, true}, Case{18, Command::ManyRows, false}}) {
        const KeyBinding* k = FindKeyBinding(c.ctrl);
        ASSERT_NE(k, nullptr) << int(c.ctrl);
        EXPECT_EQ(k->command, c.command);
        EXPECT_EQ(k->skippedWhileKeyWaits, c.skippedWhileKeyWaits);
    }
    // A plain letter has the character code 97 and not a control code, so it finds no binding.
    EXPECT_EQ(FindKeyBinding('a'), nullptr);
}

TEST(CommandDispatchTest, CommandsWithoutHandlersDoNotRunAndAreReported) {
    CommandDispatch d;
    int runs = 0;
    std::vector<Command> missing;
    d.OnMissing = [&](Command c) { missing.push_back(c); };
    d.Register({{Command::Play, [&] { ++runs; }}, {Command::Pause, {}}});
    EXPECT_TRUE(d.Has(Command::Play));
    EXPECT_FALSE(d.Has(Command::Pause));  // an empty handler registers nothing
    EXPECT_TRUE(d.Run(Command::Play));
    EXPECT_FALSE(d.Run(Command::Pause));
    EXPECT_FALSE(d.Run(Command::None));
    EXPECT_EQ(runs, 1);
    // Both failed runs returned false, but only Pause is reported; None stands for no command and
    // is refused silently.
    EXPECT_EQ(missing, std::vector<Command>{Command::Pause});
    // A handler that re-registers itself while it runs is safe.
    d.Register(Command::Exit, [&] { d.Register(Command::Exit, [&] { runs += 10; }); });
    // The first run only puts the second handler in place. The dispatch has to keep the running
    // function alive while its own entry is replaced, or the lambda would be destroyed in the
    // middle of its call.
    EXPECT_TRUE(d.Run(Command::Exit));
    EXPECT_TRUE(d.Run(Command::Exit));
    // Play added 1, the first Exit nothing and the second Exit 10.
    EXPECT_EQ(runs, 11);
    // The mark is added once and comes off again.
    EXPECT_EQ(NotBuiltHint("Crop"), "Crop (Not available in this version yet.)");
    // Marking a hint that already has the mark changes nothing, so hints can be refreshed
    // repeatedly without the text growing.
    EXPECT_EQ(NotBuiltHint(NotBuiltHint("Crop")), NotBuiltHint("Crop"));
    EXPECT_EQ(WithoutNotBuiltMark(NotBuiltHint("Crop")), "Crop");
    EXPECT_EQ(WithoutNotBuiltMark(NotBuiltHint("")), "");
}
