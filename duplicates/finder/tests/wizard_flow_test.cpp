// wizard_flow_test.cpp — the wizard's page flow as a table over modes and buttons, the options the
// modes set, the two checks that keep a page, and the appearance-options warning.
#include <gtest/gtest.h>

#include "duplicates/finder/wizard_flow.h"

namespace duplicates {
namespace {

// Drives the wizard's state machine without a window: a table of button sequences is replayed on a
// fresh flow, and the page after each button is compared with the expected one. Further tests look
// at the options a mode writes, at the folder and appearance checks that hold a page, and at the
// appearance warning called directly. The flow and the options are separate objects, so each test
// passes the same options into every call and sees there what the flow or a check changed. Stub
// callbacks count or record their calls, which also proves when nothing was asked.
enum Button { Next, Prev, Novice, Exact, Advanced, Cancel };

// The lists buttons and pages run in parallel: the replay loop indexes pages by the button's
// position, so every button needs its own entry.
struct FlowCase {
    const char* name;
    TSearchHow how;
    std::vector<Button> buttons;
    std::vector<int> pages;  // the page after each button (0: the wizard ended)
    TWizardEnd end;
};

// Quick methods jump from page 6 to 9, while appearance passes 7 and 8 on the way. The novice row
// starts with NameDateSize and still visits 7 and 8, because StartNovice overwrites How. The last
// Prev of the quick row stays on page 1, which has no page before it.
const FlowCase kFlows[] = {
    {"normal, quick method",
     TSearchHow::NameDateSize,
     {Next, Next, Next, Next, Next, Next, Next},
     {2, 3, 4, 5, 6, 9, 0},
     TWizardEnd::Finished},
    {"normal, appearance",
     TSearchHow::Appearance,
     {Next, Next, Next, Next, Next, Next, Next, Next, Next},
     {2, 3, 4, 5, 6, 7, 8, 9, 0},
     TWizardEnd::Finished},
    {"normal, back from the end, quick",
     TSearchHow::DateSize,
     {Next, Next, Next, Next, Next, Next, Prev, Prev, Prev, Prev, Prev, Prev, Prev},
     {2, 3, 4, 5, 6, 9, 6, 5, 4, 3, 2, 1, 1},
     TWizardEnd::None},
    {"normal, back from the end, appearance",
     TSearchHow::Appearance,
     {Next, Next, Next, Next, Next, Next, Next, Next, Prev, Prev, Prev},
     {2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6},
     TWizardEnd::None},
    {"novice",
     TSearchHow::NameDateSize,
     {Novice, Next, Next, Next, Next, Next, Next, Next, Next},
     {2, 3, 4, 5, 6, 7, 8, 9, 0},
     TWizardEnd::Finished},
    {"exact",
     TSearchHow::NameDateSize,
     {Exact, Next, Next, Next, Next},
     {3, 20, 21, 9, 0},
     TWizardEnd::Finished},
    {"exact, backwards",
     TSearchHow::NameDateSize,
     {Exact, Next, Next, Next, Prev, Prev, Prev, Prev},
     {3, 20, 21, 9, 21, 20, 3, 1},
     TWizardEnd::None},
    {"advanced", TSearchHow::NameDateSize, {Advanced}, {0}, TWizardEnd::Advanced},
    {"cancel on a page", TSearchHow::NameDateSize, {Next, Next, Cancel}, {2, 3, 0}, TWizardEnd::Cancelled},
};

TEST(WizardFlow, PagesForEveryModeAndButton) {
    for (const FlowCase& c : kFlows) {
        SCOPED_TRACE(c.name);
        TWizardFlow flow;
        TSearchOptions options;
        options.How = c.how;
        // Both callbacks are empty here, and the flow takes an empty callback as permission, so no
        // page is held back.
        const TWizardChecks checks;
        EXPECT_FALSE(flow.PrevEnabled());
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            switch (c.buttons[i]) {
                case Next:
                    flow.Next(options, checks);
                    break;
                case Prev:
                    flow.Prev(options, checks);
                    break;
                case Novice:
                    flow.StartNovice(options, checks);
                    break;
                case Exact:
                    flow.StartExact(options, checks);
                    break;
                case Advanced:
                    flow.Advanced();
                    break;
                case Cancel:
                    flow.Cancel();
                    break;
            }
            // An ended flow keeps its last page number, 9 after Finished for example, so the end
            // state has to be asked first to get the table's 0.
            const int page = flow.End() == TWizardEnd::None ? flow.Page() : 0;
            EXPECT_EQ(page, c.pages[i]) << "after button " << i;
        }
        // Rows that stop halfway expect None, which proves that going back and forth did not end
        // the wizard.
        EXPECT_EQ(flow.End(), c.end);
    }
}

TEST(WizardFlow, TwinseekEndsInAnExactSearchOfTheDocuments) {
    TWizardFlow flow;
    TSearchOptions options;
    // Switched on beforehand, so the check below proves that the exact path clears them and does
    // not merely find them off.
    options.CompareTagged = options.WrongTint = options.CloseSize = options.OnlyRotated = true;
    flow.StartExact(options, {});
    // StartExact has already moved to page 3; the four steps are 3 to 20, 20 to 21, 21 to 9, and 9
    // to Finished.
    for (int i = 0; i < 4; ++i) flow.Next(options, {});
    EXPECT_EQ(flow.End(), TWizardEnd::Finished);
    EXPECT_EQ(options.Where, TSearchScope::MyDocuments);
    EXPECT_EQ(options.How, TSearchHow::ExactCopies);
    EXPECT_EQ(options.Closeness, kExactMatch);
    EXPECT_FALSE(options.CompareTagged || options.MatchBright || options.WrongTint || options.CloseSize ||
                 options.OnlyRotated);
    // Neither StartExact nor Next writes these three, so the values tested are the defaults of
    // TSearchOptions.
    EXPECT_TRUE(options.ExactNames && options.ExactTimes && options.ExactMovies);
}

TEST(WizardFlow, NoviceSetsAppearanceWithBrightnessAndCloseMatch) {
    TWizardFlow flow;
    TSearchOptions options;
    // Brightness and closeness start away from the novice values, so the test fails if StartNovice
    // stops writing them.
    options.MatchBright = false;
    options.Closeness = kLooseMatch;
    flow.StartNovice(options, {});
    EXPECT_EQ(flow.Mode(), TWizardMode::Novice);
    EXPECT_EQ(options.How, TSearchHow::Appearance);
    EXPECT_TRUE(options.MatchBright);
    EXPECT_EQ(options.Closeness, kCloseMatch);
}

TEST(WizardFlow, AMissingCustomFolderKeepsTheWherePage) {
    int asked = 0;
    TWizardChecks checks;
    checks.CustomFolderValid = [&](const TSearchOptions&) {
        ++asked;
        return false;
    };
    // Both modes share page 3 but reach it differently: two Next steps in normal mode, StartExact
    // alone in exact mode.
    for (const bool exact : {false, true}) {
        SCOPED_TRACE(exact);
        TWizardFlow flow;
        TSearchOptions options;
        options.Where = TSearchScope::SpecificFolder;
        if (exact) {
            flow.StartExact(options, checks);
        } else {
            flow.Next(options, checks);
            flow.Next(options, checks);
        }
        // StartExact has set the scope to My Documents, so the specific folder must be chosen
        // again before the check can apply.
        options.Where = TSearchScope::SpecificFolder;
        flow.Next(options, checks);
        EXPECT_EQ(flow.Page(), kWizardWherePage);
        // In exact mode Prev leaves page 3 without asking about the folder, so this half holds for
        // normal mode only.
        if (!exact) {
            flow.Prev(options, checks);
            EXPECT_EQ(flow.Page(), kWizardWherePage);
        }
        // Another scope is not checked.
        options.Where = TSearchScope::CurrentFolder;
        flow.Next(options, checks);
        EXPECT_NE(flow.Page(), kWizardWherePage);
    }
    // Normal mode asks twice, once for Next and once for Prev, and exact mode once for Next: 2 + 1
    // = 3. The steps with the current folder add nothing.
    EXPECT_EQ(asked, 3);
}

// Page 7 with "Exact Match" and brightness: "+&Choose CLOSE" keeps page 7 with Close Match chosen.
TEST(WizardFlow, ChoosingCloseKeepsTheClosenessPage) {
    std::vector<std::string> captions;
    TFinderPrompts prompts;
    prompts.ShowMultiAsk = [&](const std::string& caption, const std::string&, const std::string&, int,
                               const std::vector<std::string>&) {
        captions.push_back(caption);
        // Answer 1 switches to Close Match and refuses to go on; answer 2 would keep Exact Match
        // and let the page change.
        return 1;
    };
    TWizardChecks checks;
    // The options come by reference, so the closeness that the warning changes is the one the test
    // and the next step see.
    checks.AppearanceOptionsAllowed = [&](TSearchOptions& o) {
        return WarnAboutAppearanceOptions(std::nullopt, o, prompts);
    };
    TWizardFlow flow;
    TSearchOptions options;
    flow.StartNovice(options, checks);
    // StartNovice ends on page 2, so five steps lead through 3, 4, 5 and 6 to 7.
    for (int i = 0; i < 5; ++i) flow.Next(options, checks);
    ASSERT_EQ(flow.Page(), kWizardClosenessPage);
    // Novice mode left Close Match with brightness on; going back to Exact Match makes the pair
    // that raises the question.
    options.Closeness = kExactMatch;
    flow.Next(options, checks);
    EXPECT_EQ(flow.Page(), kWizardClosenessPage);
    EXPECT_EQ(options.Closeness, kCloseMatch);
    flow.Next(options, checks);  // Close Match asks nothing
    EXPECT_EQ(flow.Page(), kWizardSettingsPage);
    // A single caption after two Next steps shows that the second one passed without a question.
    EXPECT_EQ(captions, std::vector<std::string>{"\"How Close To Match\" is improper"});
}

TEST(AppearanceOptions, WarnsOnlyWhereTheyHurt) {
    struct Case {
        TSearchHow how;
        int closeness;
        bool bright, tint;
        int answer;
        std::optional<std::size_t> files;
        bool allowed;
        int questions, messages;
        int closenessAfter;
    };
    // Only Appearance with Exact Match and brightness or tint asks. Answer 1 refuses and changes
    // the closeness, answer 2 allows and keeps it. The extra message comes in the tint row with a
    // file count of 10; the same row without a count stays silent.
    const Case cases[] = {
        {TSearchHow::Appearance, kExactMatch, true, false, 1, 10, false, 1, 0, kCloseMatch},
        {TSearchHow::Appearance, kExactMatch, true, false, 2, 10, true, 1, 0, kExactMatch},
        {TSearchHow::Appearance, kExactMatch, false, true, 2, 10, true, 1, 1, kExactMatch},
        {TSearchHow::Appearance, kExactMatch, false, true, 2, std::nullopt, true, 1, 0, kExactMatch},
        {TSearchHow::Appearance, kExactMatch, false, false, 1, 10, true, 0, 0, kExactMatch},
        {TSearchHow::Appearance, kCloseMatch, true, true, 1, 10, true, 0, 0, kCloseMatch},
        {TSearchHow::ExactCopies, kExactMatch, true, true, 1, 10, true, 0, 0, kExactMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.how) << c.closeness << c.bright << c.tint << c.answer);
        int questions = 0;
        std::vector<std::string> messages;
        const TFinderPrompts prompts{
            .ShowMultiAsk = [&](const std::string&, const std::string&, const std::string&, int,
                                const std::vector<std::string>&) { return ++questions, c.answer; },
            .ShowMessage = [&](const std::string& text, int) { messages.push_back(text); }};
        TSearchOptions o;
        o.How = c.how;
        o.Closeness = c.closeness;
        o.MatchBright = c.bright;
        o.WrongTint = c.tint;
        EXPECT_EQ(WarnAboutAppearanceOptions(c.files, o, prompts), c.allowed);
        EXPECT_EQ(questions, c.questions);
        // An assertion that stops the test, because messages[0] is read next and must exist.
        ASSERT_EQ(int(messages.size()), c.messages);
        if (c.messages) {
            // The number in brackets is the file count that was passed in.
            EXPECT_NE(messages[0].find("(10)"), std::string::npos);
        }
        EXPECT_EQ(o.Closeness, c.closenessAfter);
    }
}

TEST(SearchOptions, SubFoldersFollowTheScope) {
    for (int w = 0; w < kScopeCount; ++w) {
        // The cast relies on the scopes being numbered from 0 to kScopeCount - 1; the captions are
        // indexed by the same number.
        const auto where = static_cast<TSearchScope>(w);
        SCOPED_TRACE(kScopeCaptions[std::size_t(w)]);
        const bool enabled = where == TSearchScope::CurrentFolder || where == TSearchScope::SpecificFolder;
        EXPECT_EQ(SubFoldersEnabled(where), enabled);
        // Unchecked counts only where the box can be changed.
        TSearchOptions o;
        o.Where = where;
        o.SubFolders = false;
        // Where the box is disabled, its unchecked state is ignored and sub-folders are searched
        // all the same.
        EXPECT_EQ(SearchesSubFolders(o), !enabled);
        o.SubFolders = true;
        EXPECT_TRUE(SearchesSubFolders(o));
    }
}

}  // namespace
}  // namespace duplicates
