// burner_window_test.cpp — the "CD-ROM Burner" window on a file-backed drive with scripted answers:
// its lists, copies with verify, verify failures, a stopped verify, the erase refusal, the restart
// limit, a second session on a disc that holds files, and closing while busy.
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/burn/xp_burn.h"
#include "publishing/burn_ui/burner_window.h"
#include "tests/harness/fixtures.h"

using namespace publishing;
using testing_support::RunTool;

namespace {

// Runs whole burn, verify and erase jobs of the window against an image file that stands for the
// disc. A test queues its answers first, since the questions open while a job runs; the responder
// presses the buttons in that order, and the handler set by Answer records each text. The test
// then starts the job and pumps messages until the window is idle. Results are read from the
// recorded questions, the status line, the eject count and the image itself, which xorriso or
// plain file access inspects.
constexpr const char* kAsk = "TMultiAskMenu";

// The question dialog sets slashes apart so long paths wrap; the texts are compared as given.
std::string Unspaced(std::string text) {
    // Each pass shortens the text by two characters, so the loop ends: "/Trip / a.jpg" becomes
    // "/Trip/a.jpg".
    for (std::size_t at; (at = text.find(" / ")) != std::string::npos;) text.replace(at, 3, "/");
    return text;
}

// Each test gets its own folder and a window whose drive is disc.iso in it. That file does not
// exist at the start, which counts as a blank disc, and removing it later stands for putting in a
// new one.
struct BurnerWindow : ::testing::Test {
    testing_support::TempDir dir;
    std::string image;
    TModalResponder responder;
    std::unique_ptr<TFCDBurn> w;
    // caption + "|" + short text of every question, in order
    std::vector<std::string> asked;
    std::string lastLongText;
    // Runs parallel to asked, so longTexts[2] belongs to asked[2]. This holds only while a test
    // does not clear asked alone; after such a clear, use lastLongText.
    std::vector<std::string> longTexts;
    int ejects = 0;

    void SetUp() override {
        // A skip here leaves w null, and TearDown still runs, which is why it tests w before using
        // it.
        if (!testing_support::ToolAvailable("xorriso"))
            GTEST_SKIP() << "xorriso is installed by scripts/install-deps";
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        image = dir / "disc.iso";
        ::setenv(kStdioDriveVariable, image.c_str(), 1);
        // The drive variable has to be set by now: the first test reads the filled drive list
        // without ever showing the window.
        w = std::make_unique<TFCDBurn>(nullptr);
        w->MediaWaitMs = 0;
        w->SettleMs = 0;
        w->Burner()->Seams().ejected = [this](const std::string&) { ++ejects; };
    }
    void TearDown() override {
        // Lets posted messages and a running burn finish before the window they belong to is
        // destroyed.
        if (w) RunUntilIdle();
        w.reset();
        ::unsetenv(kStdioDriveVariable);
        // An answer left over means that an expected question never came, so a test need not check
        // for that itself.
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // The next question gets `button`; `then` runs while it is open.
    void Answer(int button, std::function<void()> then = {}) {
        // The handler runs later, when the dialog opens, so it keeps its own copy of then. The
        // cast below relies on kAsk naming the class of the dialog.
        responder.Answer(kAsk, button, [this, then](TForm& f) {
            auto& ask = static_cast<core::TMultiAskMenu&>(f);
            asked.push_back(Unspaced(f.Caption() + "|" + ask.MAskShort->Caption()));
            lastLongText = Unspaced(ask.MAsk->Caption());
            longTexts.push_back(lastLongText);
            // Runs with the question still open, so a disc changed here is in place before the
            // window goes on with the answer.
            if (then) then();
        });
    }
    std::string Source(const std::string& name, const std::string& bytes) {
        return dir.Write("src/" + name, bytes);
    }
    // Pumps at least once, then until three things are over: the window's work, the burner's work
    // and the messages posted to the window. The last matters between steps, when nothing is busy
    // but the next step is already queued. After 60 seconds it gives up, and a window still busy
    // fails the test.
    void RunUntilIdle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            Application->ProcessMessages();
        } while ((w->Busy() || w->Burner()->Burning() || PostedMessageCount(w.get()) > 0) &&
                 std::chrono::steady_clock::now() < end);
        EXPECT_FALSE(w->Busy());
    }
    int Sessions() {
        const auto r = RunTool("xorriso", {"-indev", image, "-toc"});
        // Both output streams are searched, so it does not matter on which one xorriso prints the
        // table. A line counts when it begins with "ISO session".
        std::istringstream in(r.out + r.err);
        int sessions = 0;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("ISO session", 0) == 0) ++sessions;
        return sessions;
    }
    std::string Status() const { return w->lbMsg->Caption(); }
};

TEST_F(BurnerWindow, ListsStayParallelAndTheSummaryCountsThem) {
    w->AddBurnFile(dir / "b", "/Photos/b.jpg");
    w->AddBurnFile(dir / "a", "/Photos/a.jpg");
    w->AddBurnFile(dir / "other", "/Photos/a.jpg");  // the same disc path: the first pair stays
    w->AddBurnFile(dir / "upper", "/Photos/A.jpg");  // another file: disc paths are compared exactly
    ASSERT_EQ(w->ListBoxD->Items().Count(), 3);
    // Exact comparison puts 'A' (65) before 'a' (97), so the order is A.jpg, a.jpg, b.jpg. The
    // source list follows the disc paths and is not sorted by itself: upper, a, b.
    EXPECT_EQ(w->ListBoxD->Items().Strings(0), "/Photos/A.jpg");
    EXPECT_EQ(w->ListBoxD->Items().Strings(1), "/Photos/a.jpg");
    EXPECT_EQ(w->ListBoxS->Items().Strings(1), dir / "a");
    EXPECT_EQ(w->ListBoxS->Items().Strings(2), dir / "b");
    w->KeepListOrder();
    w->AddBurnFile(dir / "0", "/0.jpg");
    // Sorted, "/0.jpg" would come first, as '0' is below 'P'. Index 3 shows that it was appended
    // instead.
    EXPECT_EQ(w->ListBoxD->Items().Strings(3), "/0.jpg");
    EXPECT_EQ(w->ListBoxS->Items().Strings(3), dir / "0");

    w->SetSourceSummary(false, 0);
    EXPECT_EQ(w->NeededKB, 800);
    EXPECT_EQ(w->LSource->Caption(), "4 Source file(s) selected to BURN to CD-ROM  <0MB>");
    // The total is in KB: 5 * 1024 * 1024 = 5242880 KB, divided by 1024 gives the 5120 MB of the
    // caption.
    w->SetSourceSummary(true, 5 * 1024 * 1024);
    EXPECT_EQ(w->LSource->Caption(), "4 Source file(s) selected to BURN to CD-ROM  <5120MB>");
    EXPECT_TRUE(w->AllFiles);

    ASSERT_EQ(w->cbDrives->Items().Count(), 2);  // the drive, then the image file to name
    EXPECT_EQ(w->cbDrives->Items().Strings(0).rfind("stdio:" + image + " - ", 0), 0u);
    EXPECT_EQ(w->cbDrives->Items().Strings(1), TFCDBurn::kImageFileItem);
    EXPECT_EQ(w->LDest->Caption(), "Location on CD-ROM (stdio:" + image + ") after burning completes");
}

TEST_F(BurnerWindow, ThreeCopiesWithVerifyEjectBetweenAndCountTheDiscs) {
    w->AddBurnFile(Source("a.jpg", "alpha"), "/Trip/a.jpg");
    // Larger than one 2048-byte disc block: 73 blocks hold 149504 bytes, so this file needs 74,
    // while a.jpg fits in one.
    w->AddBurnFile(Source("b.jpg", std::string(150000, 'b')), "/Trip/b.jpg");
    w->SetSourceSummary(false, 1);
    w->SECopies->SetValue(3);
    ASSERT_TRUE(w->CBVerify->Checked());
    // Each "next disc" question: a blank disc goes in (the image file is gone).
    auto newDisc = [this] { std::filesystem::remove(image); };
    Answer(1, newDisc);
    Answer(1, newDisc);
    // The third question reports the end of the job, so no disc is changed and the image stays for
    // the session count below.
    Answer(1);
    w->BeginBurnJob();
    RunUntilIdle();
    const std::vector<std::string> expected = {
        "Done burning disk...|Burning CD #1:Success!.",
        "Done burning disk...|Burning CD #2:Success!.",
        "CD/DVD ROM Burn completed...|Burn of 3 CD/DVD(s) completed.",
    };
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(ejects, 3);
    EXPECT_EQ(w->BurnStarts, 3);
    EXPECT_EQ(Status(), "Burn Completed Successfully");
    EXPECT_TRUE(w->BurnDone);
    EXPECT_EQ(w->FlashCount, 5);
    EXPECT_EQ(Sessions(), 1);                // the third disc got one session of its own
    EXPECT_EQ(Screen->Cursor(), crDefault);  // the hourglass of the burns is gone
}

TEST_F(BurnerWindow, AFlippedByteOrAnUnreadableDiscFailsTheVerify) {
    const std::string marker = "UNIQUE-MARKER-" + std::string(5000, 'm');
    w->AddBurnFile(Source("a.jpg", marker), "/Trip/a.jpg");
    w->AddBurnFile(Source("b.jpg", "bravo"), "/Trip/b.jpg");
    w->CBVerify->SetChecked(false);
    Answer(1);  // "CD/DVD ROM Burn completed..."
    w->BeginBurnJob();
    RunUntilIdle();
    ASSERT_EQ(Status(), "Burn Completed Successfully");

    {
        std::fstream f(image, std::ios::in | std::ios::out | std::ios::binary);
        std::stringstream all;
        all << f.rdbuf();
        const auto at = all.str().find(marker);
        ASSERT_NE(at, std::string::npos);
        // Moving the position is also what allows a file stream to switch from reading to writing.
        // Offset 100 lies past the 14 characters of "UNIQUE-MARKER-", among the m's, so 'X'
        // changes a byte but no name or size, and only a comparison of contents can notice it.
        f.seekp(static_cast<std::streamoff>(at + 100));
        f.put('X');
    }
    asked.clear();
    Answer(1);
    w->VerifyCommand();
    // Checked without pumping messages, as VerifyCommand returns only after the comparison and its
    // error box are done.
    ASSERT_EQ(asked,
              std::vector<std::string>{"ERROR Verifying...|There were 1 file(s) that did NOT verify."});
    EXPECT_NE(lastLongText.find("\"/Trip/a.jpg\""), std::string::npos) << lastLongText;
    EXPECT_EQ(Status(), "Verify Finished");

    // 40000 bytes keep blocks 0 to 18 whole, which includes the ISO volume descriptor at block 16
    // (byte 32768). The disc is still recognisable, but both files now fail, not just the altered
    // one.
    std::filesystem::resize_file(image, 40000);  // the disc's blocks past its start cannot be read
    asked.clear();
    Answer(1);
    w->VerifyCommand();
    EXPECT_EQ(asked,
              std::vector<std::string>{"ERROR Verifying...|There were 2 file(s) that did NOT verify."});
}

TEST_F(BurnerWindow, AStoppedVerifyIsNoSuccess) {
    // Three million bytes keep the verify running long enough for the timer to fire in the middle
    // of it.
    w->AddBurnFile(Source("big.bin", std::string(3'000'000, 'g')), "/big.bin");
    w->CBVerify->SetChecked(false);
    Answer(1);  // burn completed
    w->BeginBurnJob();
    RunUntilIdle();
    // The Cancel button is pressed once the verify runs and lets the window's events in.
    QTimer cancel;
    cancel.setInterval(1);
    QObject::connect(&cancel, &QTimer::timeout, [this, &cancel] {
        // The status text makes sure that Cancel is pressed during the verify and not before it;
        // stopping the timer keeps it to one press.
        if (Status() == "Verifying files......") {
            w->CancelClick();
            cancel.stop();
        }
    });
    cancel.start();
    w->VerifyCommand();
    EXPECT_TRUE(w->VerifyCancelled());
    EXPECT_EQ(Status(), "Verify Cancelled - the disc was NOT verified.");
    // The one entry is the completion message of the burn before the verify.
    EXPECT_EQ(asked.size(), 1u);  // no error box, no success
}

TEST_F(BurnerWindow, EraseIsRefusedWhileTheSourcesLieOnTheDisc) {
    w->AddBurnFile(Source("a.jpg", "a"), "/a.jpg");
    // The disc is mounted where the sources are.
    w->ActiveRecorder()->Drive = dir.Path();
    Answer(1);  // yes, erase
    Answer(1);
    // Source() writes below dir, so a.jpg lies under the path that the recorder now has as its
    // drive. The refusal comes after the user's confirmation, hence two answers.
    w->EraseDisc();
    EXPECT_EQ(
        asked,
        (std::vector<std::string>{
            "Erasing CD/DVD...|Are you sure you want to ERASE the entire contents of the CD-ROM disk?",
            "ERROR...|You CAN'T ERASE the disk that contains the actual files you are wanting to burn."}));
    EXPECT_FALSE(w->Erasing);
    EXPECT_FALSE(w->Busy());
}

TEST_F(BurnerWindow, ANeverOpenedRecorderIsTriedThreeTimesWithoutABox) {
    w->AddBurnFile(Source("a.jpg", "a"), "/a.jpg");
    int starts = 0;
    // The returned code takes the place of a burn's result. The seam refers to a local variable
    // that is gone by TearDown, so the job must end inside the test.
    w->Burner()->Seams().beforeBurn = [&starts] {
        ++starts;
        return IMAPI_E_NOTOPENED;
    };
    w->BeginBurnJob();
    RunUntilIdle();
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(w->BurnStarts, 3);
    EXPECT_EQ(Status(), "Burn NOT Complete - IMAPI_E_NOTOPENED ");
    EXPECT_TRUE(asked.empty());
}

TEST_F(BurnerWindow, ADiscWithFilesOffersToAddThemAsASecondSession) {
    w->CBVerify->SetChecked(false);
    w->AddBurnFile(Source("a.jpg", "a"), "/First/a.jpg");
    Answer(1);  // burn completed
    w->BeginBurnJob();
    RunUntilIdle();
    // a.jpg is still listed from the first job, so the verify after the second one looks for both
    // files.
    w->AddBurnFile(Source("b.jpg", "b"), "/Second/b.jpg");
    w->CBVerify->SetChecked(true);
    Answer(1);  // "Add files to CD/DVD"
    Answer(1);  // burn completed
    w->BeginBurnJob();
    RunUntilIdle();
    ASSERT_EQ(asked.size(), 3u);
    // Index 0 is the completion message of the first burn. Only the beginning of the text is
    // compared.
    EXPECT_EQ(
        asked[1].rfind(
            "CD/DVD is NOT Blank...|The CD in the burning drive (stdio:" + image + ") has files on it.", 0),
        0u)
        << asked[1];
    EXPECT_EQ(Status(), "Burn Completed Successfully");  // both files verified from the second session
    EXPECT_EQ(Sessions(), 2);
}

TEST_F(BurnerWindow, ABlankDiscInsteadOrTooLittleRoomAreAskedFor) {
    w->CBVerify->SetChecked(false);
    w->AddBurnFile(Source("a.jpg", "a"), "/First/a.jpg");
    Answer(1);  // burn completed
    w->BeginBurnJob();
    RunUntilIdle();
    ASSERT_EQ(ejects, 1);

    // Not blank: the disc goes out, a blank one comes in, and the burn gets a disc of its own.
    Answer(2);                                              // "Insert Blank CD"
    Answer(1, [this] { std::filesystem::remove(image); });  // "Insert BLANK CD and press OK"
    Answer(1);                                              // burn completed
    w->BeginBurnJob();
    RunUntilIdle();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[1].substr(0, asked[1].find('|')), "CD/DVD is NOT Blank...");
    // The two texts are joined because the sentence may stand in either of them.
    EXPECT_NE((asked[2] + longTexts[2]).find("Insert BLANK CD and press OK"), std::string::npos) << asked[2];
    // One eject after the first burn, one to make way for the blank disc and one after the second
    // burn.
    EXPECT_EQ(ejects, 3);  // for the blank disc, and after the burn
    EXPECT_EQ(Sessions(), 1);

    // More than the disc holds: the user is asked and may stop.
    std::filesystem::remove(image);
    // 2^50 KB is 2^60 bytes, more than a disc can hold, yet still within a signed 64-bit integer
    // when counted in bytes.
    w->SetSourceSummary(false, std::int64_t{1} << 50);
    Answer(2);  // no
    w->BeginBurnJob();
    RunUntilIdle();
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[4].substr(0, asked[4].find('|')), "Not enough CD/DVD disk space...");
    EXPECT_NE(lastLongText.find("You need "), std::string::npos);
    // The image was removed before the job, so its absence shows that nothing was written after
    // the "no".
    EXPECT_FALSE(std::filesystem::exists(image));
}

TEST_F(BurnerWindow, ClosingAndLoggingOffAreRefusedWhileBusy) {
    w->Show();
    // Puts the window in its busy state without a real burn.
    w->SetControls(TBurnWork::Burn, false);
    EXPECT_TRUE(w->Busy());
    EXPECT_FALSE(w->CloseAllowed());
    w->Close();
    EXPECT_TRUE(w->Visible());
    w->SetControls(TBurnWork::Burn, true);
    // A verify is counted apart from the controls: they are idle here, and the counter alone
    // refuses the close.
    ++w->Verifying;
    EXPECT_FALSE(w->CloseAllowed());
    --w->Verifying;
    Answer(1);
    // The window is idle again by now, and a log-off is refused all the same.
    EXPECT_FALSE(w->QueryEndSession());
    EXPECT_EQ(asked,
              std::vector<std::string>{"Finish burning first...|Finish burning CD/DVD before logging off or "
                                       "exiting Windows."});
    w->Close();
    EXPECT_FALSE(w->Visible());
}

TEST_F(BurnerWindow, WithoutARecorderTheDiscIsWrittenToAnImageFileReadableByAll) {
    ::unsetenv(kStdioDriveVariable);
    TFCDBurn none(nullptr);
    // A real recorder would be listed before the image file item and upset the counts below.
    if (none.Burner()->DataRecorders().Count() > 0) GTEST_SKIP() << "this computer has a disc recorder";
    none.MediaWaitMs = 0;
    none.SettleMs = 0;
    none.Show();
    DeliverPostedMessages(&none);
    EXPECT_TRUE(none.Visible());  // the window stays: its drive list offers the image file
    ASSERT_EQ(none.cbDrives->Items().Count(), 1);
    EXPECT_EQ(none.cbDrives->Items().Strings(0), TFCDBurn::kImageFileItem);
    EXPECT_TRUE(asked.empty());

    // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
    // and the "ac" of "ach" would become part of it.
    const std::string photo = Source(
        "Ferien \xC3\xBC/b\xC3\xA9"
        "ach.jpg",
        std::string(70000, 'p'));
    const std::string cache = Source("thumbs.db", "private cache");
    // Owner-only rights would be listed as -rw-------; the checks below expect -rw-r--r-- on the
    // disc for this 13-byte file.
    std::filesystem::permissions(cache,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    none.AddBurnFile(photo,
                     "/Ferien \xC3\xBC/b\xC3\xA9"
                     "ach.jpg");
    none.AddBurnFile(cache, "/thumbs.db");
    none.SetSourceSummary(false, 70);
    none.CBVerify->SetChecked(true);
    const std::string iso = dir / "made.iso";
    responder.Answer("DiscImageDialog", TModalAnswer(mrOk, {}, {iso}));  // asked by Burn
    Answer(1);                                                           // "CD/DVD ROM Burn completed..."
    none.BeginBurnJob();
    // RunUntilIdle watches the fixture's window w, so the same loop is repeated here for this one.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        Application->ProcessMessages();
    } while ((none.Busy() || none.Burner()->Burning() || PostedMessageCount(&none) > 0) &&
             std::chrono::steady_clock::now() < end);
    EXPECT_EQ(none.lbMsg->Caption(), "Burn Completed Successfully");
    ASSERT_TRUE(std::filesystem::exists(iso));
    // The named image has joined the list as a drive, ahead of the item that asks for a file.
    ASSERT_EQ(none.cbDrives->Items().Count(), 2);
    EXPECT_EQ(none.cbDrives->Items().Strings(0).rfind("stdio:" + iso, 0), 0u);

    // Read back by another program: names, sizes, bytes and permissions.
    const auto listing =
        RunTool("xorriso", {"-indev", iso, "-find", "/", "-type", "f", "-exec", "lsdl", "--"});
    // The source's bits, readable by all: the owner-only cache file too.
    EXPECT_NE(listing.out.find("-rw-r--r--    1 0        0              13"), std::string::npos)
        << listing.out;
    EXPECT_EQ(listing.out.find("-rw-------"), std::string::npos) << listing.out;
    EXPECT_NE(listing.out.find("70000"), std::string::npos) << listing.out;
    EXPECT_NE(listing.out.find("'/Ferien \xC3\xBC/b\xC3\xA9"
                               "ach.jpg'"),
              std::string::npos)
        << listing.out;
    const std::string out = dir / "back.jpg";
    // xorriso copies files out of an image only after "-osirrox on".
    RunTool("xorriso", {"-osirrox", "on", "-indev", iso, "-extract",
                        "/Ferien \xC3\xBC/b\xC3\xA9"
                        "ach.jpg",
                        out});
    std::ifstream back(out, std::ios::binary);
    std::stringstream bytes;
    bytes << back.rdbuf();
    EXPECT_EQ(bytes.str(), std::string(70000, 'p'));
    none.Close();
}

// The DISABLED_ prefix keeps this out of normal runs. It compares nothing, but saves a picture of
// the window to K7_SHOT_DIR, or to /tmp when that is unset. Without the fixture it has to set and
// clear the drive variable itself.
TEST(BurnerWindowLook, DISABLED_Window) {
    testing_support::TempDir dir;
    ::setenv(kStdioDriveVariable, (dir / "disc.iso").c_str(), 1);
    TFCDBurn form(nullptr);
    for (int i = 0; i < 12; ++i)
        form.AddBurnFile("/home/user/Pictures/Trip/IMG_" + std::to_string(1000 + i) + ".jpg",
                         "/Trip/IMG_" + std::to_string(1000 + i) + ".jpg");
    form.SetSourceSummary(false, 12 * 2400);
    form.SetControls(TBurnWork::Burn, true);
    form.lbMsg->SetCaption("Copying data to CD");
    form.Show();
    // Gives layout and painting a chance to finish before the picture is taken.
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    const char* shots = std::getenv("K7_SHOT_DIR");
    EXPECT_TRUE(
        form.grab().save(QString::fromStdString(std::string(shots ? shots : "/tmp") + "/burner_window.png")));
    ::unsetenv(kStdioDriveVariable);
}

}  // namespace
