// thumbnail_cache_wiring_test.cpp — the thumbnail cache's questions and notices go to the program's
// question dialog with their captions, types and buttons, and each answer comes back as the cache
// needs it; a second copy and unwiring empty them again with the census's reason.
#include <gtest/gtest.h>

#include "browser/thumbs/thumbnail_front_end.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace app {
namespace {

// A button's caption without the blanks the dialog pads it with.
std::string Trimmed(const std::string& caption) {
    // A caption of blanks alone gives npos here. The next line then returns an empty string,
    // because substr with a start of npos would throw.
    const auto first = caption.find_first_not_of(' ');
    // The length runs from the first to the last non-blank, both included: "  &Yes " has them at 2
    // and 5, so 4 characters are kept.
    return first == std::string::npos ? "" : caption.substr(first, caption.find_last_not_of(' ') - first + 1);
}

// What one question dialog showed.
struct Shown {
    std::string caption, shortText, longText;
    std::vector<std::string> buttons;
};

class ThumbnailCacheWiring : public ::testing::Test {
protected:
    void SetUp() override {
        // A complaint of the responder becomes a test failure that carries its message.
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        WirePictureDisplay(program);
    }
    void TearDown() override {
        UnwireBrowser(program);
        ForgetEmptySlotNotes();
        // An answer still queued here means that a dialog the test counted on never opened.
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // Answers the next question with button `button` (1-based) and records what it showed.
    void Answer(int button) {
        // The answer must be queued before the call that asks, because that call returns only once
        // the dialog is answered. The callback reads the texts from the form while it still
        // exists.
        responder.Answer("TMultiAskMenu", button, [this](TForm& f) {
            auto& ask = static_cast<core::TMultiAskMenu&>(f);
            Shown s{ask.Caption(), ask.MAskShort->Caption(), ask.MAsk->Caption(), {}};
            // The form holds kMultiAskMaxButtons buttons whatever is asked. Only those the layout
            // marks visible are recorded, so the size of `buttons` is the number the user sees.
            for (int i = 0; i < core::kMultiAskMaxButtons; ++i)
                if (ask.Layout().ButtonVisible[i]) s.buttons.push_back(Trimmed(ask.Buttons[i]->Caption()));
            shown.push_back(std::move(s));
        });
    }

    TProgram program{{"zarnell"}};
    TModalResponder responder;
    // One entry per answered dialog, in the order they were shown.
    std::vector<Shown> shown;
};

TEST_F(ThumbnailCacheWiring, TheCensusListsTheFourAsFilled) {
    const auto census = HookCensus();
    for (const char* name : {"ThumbCacheHooks.AskCompact", "ThumbCacheHooks.Inform",
                             "ThumbCacheHooks.AskRemoveOrphans", "ThumbCacheHooks.AskRemoveDrive"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(FindSlot(census, name).filled);
    }
}

TEST_F(ThumbnailCacheWiring, CompactionQuestionStartsOnlyOnItsFirstButton) {
    const auto& d = browser::ThumbnailCacheDialogs();
    ASSERT_TRUE(d.AskCompact);
    // Button 1 is "&Start Compacting" and must give true. Button 2, "&Cancel", must give false.
    Answer(1);
    EXPECT_TRUE(d.AskCompact("K7 - Tolvaro - Thumbnail Cache Needs Compacting.\r\rDo you wish to compact?",
                             "Your K7 - Tolvaro's thumbnail cache needs compacting"));
    Answer(2);
    EXPECT_FALSE(d.AskCompact("short", "long"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Compact Thumbnail Cache...");
    // rfind with position 0 tries only the start of the string, so this is a "begins with" check.
    // The text after the heading is left open.
    EXPECT_EQ(shown[0].shortText.rfind("K7 - Tolvaro - Thumbnail Cache Needs Compacting.", 0), 0u);
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"&Start Compacting", "&Cancel"}));
}

TEST_F(ThumbnailCacheWiring, OrphanAndDriveQuestionsAnswerYesOnlyOnYes) {
    const auto& d = browser::ThumbnailCacheDialogs();
    struct Case {
        const char* slot;
        int button;
        bool expected;
    };
    const Case cases[] = {
        {"orphans", 1, true},
        {"orphans", 2, false},
        {"drive", 1, true},
        {"drive", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " button " + std::to_string(c.button));
        Answer(c.button);
        const auto& ask = std::string(c.slot) == "orphans" ? d.AskRemoveOrphans : d.AskRemoveDrive;
        ASSERT_TRUE(ask);
        EXPECT_EQ(ask("Do you wish to REMOVE orphans? (Select YES if unsure)"), c.expected);
        // back() on an empty vector is undefined, so the case stops here if no dialog was
        // recorded.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().buttons, (std::vector<std::string>{"&Yes", "&No"}));
        EXPECT_EQ(shown.back().longText, "Do you wish to REMOVE orphans? (Select YES if unsure)");
    }
}

TEST_F(ThumbnailCacheWiring, NoticeShowsItsTextWithOneOkButton) {
    const auto& d = browser::ThumbnailCacheDialogs();
    ASSERT_TRUE(d.Inform);
    Answer(1);
    d.Inform("REPORT: 3 Orphans have been removed from the thumbnail cache.");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].longText, "REPORT: 3 Orphans have been removed from the thumbnail cache.");
    // Only the number of buttons is checked, not the caption.
    EXPECT_EQ(shown[0].buttons.size(), 1u);
}

TEST_F(ThumbnailCacheWiring, ASecondCopyGoesWithoutThemAndSaysWhy) {
    // SetUp has already filled the slots, so this covers emptying slots that were in use.
    EmptyThumbnailCacheSlots();
    // The census is a value taken at this moment. It has to come after the emptying to show the
    // slots empty and their reason.
    const auto census = HookCensus();
    EXPECT_FALSE(browser::ThumbnailCacheDialogs().AskCompact);
    const HookSlot slot = FindSlot(census, "ThumbCacheHooks.AskRemoveDrive");
    EXPECT_FALSE(slot.filled);
    EXPECT_EQ(slot.reason, "a second copy works without the thumbnail cache");
}

}  // namespace
}  // namespace app
