// xp_burn_test.cpp — the burner over a file-backed drive: its listing, the file list, burns read
// back by xorriso, a second session, cancel, the order and thread of the events, failures that
// must still complete, erase and reading a burned file back.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QThread>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "publishing/burn/disc_reader.h"
#include "publishing/burn/tests/burn_fixture.h"

using namespace publishing;
using burn_test::BurnFixture;

namespace {

// Drives TXPBurn from listing to burn, cancel, failure and erase, and checks the events it raised
// and the bytes that ended up in the image. Most tests burn through the fixture's BurnAndWait,
// which also insists on exactly one completion, and then read the disc with xorriso. This helper
// reads one file through TDiscReader instead. It uses EXPECT with early returns because gtest's
// ASSERT macros cannot be used in a function that returns a value. Reader and file are gone when
// it returns, so the drive is free for the next step.
std::string ReadDiscFile(const std::string& address, const std::string& discPath) {
    HRESULT status = S_OK;
    std::string error;
    auto reader = TDiscReader::Open(address, status, error);
    EXPECT_TRUE(reader) << error;
    if (!reader) return {};
    auto file = reader->OpenFile(discPath, error);
    EXPECT_TRUE(file) << error;
    if (!file) return {};
    std::string bytes;
    char buffer[4096];
    // The loop ends at 0 and at -1 alike; the size check below tells a complete read from one that
    // broke off.
    for (int n; (n = file->Read(buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), file->Size());
    return bytes;
}

}  // namespace

using XPBurn = BurnFixture;

TEST_F(XPBurn, ListsTheFileBackedDriveAsABlankRewritableDisc) {
    auto burner = MakeBurner();
    EXPECT_EQ(burner->LastErrorText(), "");
    EXPECT_EQ(burner->SupportedFormats(), kFormatJoliet);
    ASSERT_GE(burner->DataRecorders().Count(), 1);
    TRecorder* drive = burner->DataRecorders().FindByPath("stdio:" + image);
    ASSERT_TRUE(drive);
    EXPECT_TRUE(drive->IsRewritable);
    EXPECT_EQ(drive->DisplayName(), drive->Vendor + " " + drive->Product);
    EXPECT_EQ(drive->Drive, "stdio:" + image);
    // The first recorder listed becomes the active one.
    EXPECT_EQ(burner->ActiveRecorder().Recorder, burner->DataRecorders().Items(0));

    // An image file that is missing and one of zero length must both look like a blank disc.
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "empty file" : "no file");
        if (exists) std::ofstream(image).flush();
        TMediaInfo info;
        drive->GetMediaInfo(info);
        EXPECT_EQ(info.Status, S_OK);
        EXPECT_TRUE(info.MediaPresent);
        EXPECT_TRUE(info.Blank);
        EXPECT_TRUE(info.Writable);
        EXPECT_TRUE(info.Rewritable);
        EXPECT_GT(info.FreeBytes, 0);
        // Free space is counted in blocks of 2048 bytes, and the two figures must agree.
        EXPECT_EQ(info.FreeBytes, static_cast<std::int64_t>(info.FreeBlocks) * 2048);
    }
}

TEST_F(XPBurn, WithoutARecorderTheReasonIsLeft) {
    ::unsetenv(kStdioDriveVariable);
    // Made after the variable is gone, because the burner fills its list when it is created.
    auto burner = MakeBurner();
    if (burner->DataRecorders().Count() > 0) GTEST_SKIP() << "this computer has a disc recorder";
    EXPECT_EQ(burner->LastErrorText(), "No XP/Vista compatible CD-ROM writers found on this system");
    EXPECT_EQ(burner->ActiveRecorder().Recorder, nullptr);
}

TEST_F(XPBurn, AddFileKeepsEveryNameAndRefusesBadArguments) {
    auto burner = MakeBurner();
    const std::string odd = dir.Write("src/a=b*c%d.jpg", "x");
    burner->AddFile(odd, "/Photos/A=B*%2A.jpg");
    ASSERT_EQ(burner->FileList().size(), 1u);
    // The leading "/" is dropped and the rest kept as given: "%2A" is not decoded, and "=" and "*"
    // stay.
    EXPECT_EQ(burner->FileList()[0].discPath, "Photos/A=B*%2A.jpg");
    EXPECT_EQ(burner->FileList()[0].source, odd);

    struct Case {
        std::string source, discPath, text;
    };
    const std::string empty = "Neither argument to AddFile may be empty strings";
    const Case cases[] = {
        {"", "/Photos/a.jpg", empty},
        {odd, "", empty},
        {odd, "a.jpg", empty},     // no folder part
        {odd, "/Photos/", empty},  // no file name
        {dir / "missing.jpg", "/a.jpg", "File: " + dir / "missing.jpg" + " must exist to be burned to a CD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discPath);
        try {
            burner->AddFile(c.source, c.discPath);
            ADD_FAILURE() << "no exception";
        } catch (const EBurnException& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
            // The text is both thrown and left in the burner, for callers that look there.
            EXPECT_EQ(burner->LastErrorText(), c.text);
        }
    }
    EXPECT_EQ(burner->FileList().size(), 1u);
    // Refused arguments set the error text but leave the code at S_OK.
    EXPECT_EQ(burner->LastErrorCode(), S_OK);
    burner->ClearFiles();
    EXPECT_TRUE(burner->FileList().empty());
}

TEST_F(XPBurn, BurnWritesEveryFileAndTheVolumeNameInOrderOnTheOwnersThread) {
    auto burner = MakeBurner();
    std::map<std::string, std::string> expected;
    // The paths include two that differ only in the case of the folder, one with a second
    // extension, an empty file and "é" as its two UTF-8 bytes; each must come back as a file of
    // its own under the same name.
    const std::pair<const char*, std::string> files[] = {
        {"/Trip/Day 1/beach.jpg", std::string(70000, 'b')},
        {"/Trip/Day 1/beach.jpg.TXT", "a comment"},
        {"/a=b*c%d.jpg", "odd name"},
        {"/Caf\xc3\xa9.jpg", "accent"},
        {"/Photos/a.jpg", "a"},
        {"/photos/a.jpg", "lower case folder"},
        {"/empty.txt", ""},
    };
    for (const auto& [path, bytes] : files) {
        AddSource(*burner, path, bytes);
        expected[path] = bytes;
    }
    burner->DataRecorders().Items(0)->SetVolumeName("Holiday 2024");
    EXPECT_EQ(BurnAndWait(*burner), S_OK) << burner->LastErrorText();
    EXPECT_EQ(burner->LastErrorText(), "Success!");
    // Whole maps are compared, so an extra file on the disc fails the test as well as a missing or
    // changed one.
    EXPECT_EQ(DiscFiles(), expected);
    EXPECT_EQ(DiscVolumeName(), "Holiday 2024");
    EXPECT_EQ(ReadDiscFile("stdio:" + image, "/Trip/Day 1/beach.jpg"), expected["/Trip/Day 1/beach.jpg"]);

    // adding (0 of 7 … 7 of 7), preparing, blocks, closing, one completion.
    EXPECT_TRUE(log.allOnOwnerThread);
    // The least possible is 8 "add" events, "preparing", "closing" and "complete", 11 in all; the
    // check guards the fixed indexes below.
    ASSERT_GE(log.events.size(), 11u);
    EXPECT_EQ(log.events[0], "add 0/7");
    EXPECT_EQ(log.events[7], "add 7/7");
    EXPECT_EQ(log.events[8], "preparing");
    // The number of block events is not fixed, so they are skipped from index 9 on, right after
    // "preparing".
    std::size_t i = 9;
    while (i < log.events.size() && log.events[i] == "block") ++i;
    EXPECT_GT(i, 9u) << "no block progress";
    // Exactly two events may follow the blocks, which rules out a second completion or a late
    // block event.
    ASSERT_EQ(log.events.size(), i + 2);
    EXPECT_EQ(log.events[i], "closing");
    EXPECT_EQ(log.events[i + 1], "complete");

    TMediaInfo info;
    burner->DataRecorders().Items(0)->GetMediaInfo(info);
    EXPECT_TRUE(info.MediaPresent);
    EXPECT_FALSE(info.Blank);
    // The disc stays open for further sessions after a burn.
    EXPECT_TRUE(info.Writable);
    EXPECT_EQ(info.Sessions, 1);
}

TEST_F(XPBurn, ASecondBurnAddsASessionAndKeepsTheFirstFiles) {
    auto burner = MakeBurner();
    AddSource(*burner, "/First/one.jpg", "one");
    AddSource(*burner, "/First/replaced.jpg", "old");
    ASSERT_EQ(BurnAndWait(*burner), S_OK) << burner->LastErrorText();

    // The list still holds the files of the first burn; without this they would be written again
    // and the test could not show that the old session's files are kept.
    burner->ClearFiles();
    AddSource(*burner, "/First/two.jpg", "two");
    AddSource(*burner, "/First/replaced.jpg", "new");
    AddSource(*burner, "/Second/three.jpg", "three");
    burner->DataRecorders().Items(0)->SetVolumeName("Second");
    ASSERT_EQ(BurnAndWait(*burner), S_OK) << burner->LastErrorText();

    // one.jpg comes from the first session alone, while replaced.jpg, present in both, must show
    // its newer bytes.
    const std::map<std::string, std::string> expected = {
        {"/First/one.jpg", "one"},
        {"/First/two.jpg", "two"},
        {"/First/replaced.jpg", "new"},
        {"/Second/three.jpg", "three"},
    };
    EXPECT_EQ(DiscFiles(), expected);
    EXPECT_EQ(DiscSessions(), 2);
    EXPECT_EQ(DiscVolumeName(), "Second");
}

TEST_F(XPBurn, CancelInTheMiddleEndsAsUserAbortAndKeepsTheDiscAsItWas) {
    auto burner = MakeBurner();
    AddSource(*burner, "/First/one.jpg", "one");
    ASSERT_EQ(BurnAndWait(*burner), S_OK) << burner->LastErrorText();

    burner->ClearFiles();
    const std::string big = dir / "big.bin";
    // truncate stretches the empty file to 300 MiB (314,572,800 bytes) without writing them, so
    // the burn is long enough to be cancelled partway.
    ASSERT_EQ(::truncate(std::string(dir.Write("big.bin", "")).c_str(), 300LL * 1024 * 1024), 0);
    burner->AddFile(big, "/Big/big.bin");
    int blocks = 0;
    TXPBurn* b = burner.get();
    // Takes the place of the fixture's logging handler and asks for the cancel at the first block,
    // when writing has surely begun.
    burner->OnBlockProgress = [&blocks, b](int, int) {
        if (++blocks == 1) b->SetCancel(true);
    };
    EXPECT_EQ(BurnAndWait(*burner), IMAPI_E_USERABORT);
    EXPECT_FALSE(burner->Burning());
    // The request is cleared with the end of the burn; left set, it would hang over the next one.
    EXPECT_FALSE(burner->Cancel());
    EXPECT_GE(blocks, 1);
    const std::map<std::string, std::string> first = {{"/First/one.jpg", "one"}};
    // The broken-off session must not show, and the first must still be readable.
    EXPECT_EQ(DiscFiles(), first);

    burner->SetCancel(true);  // no burn runs: the request is ignored
    EXPECT_FALSE(burner->Cancel());

    // The next burn of the same recorder writes in full.
    burner->ClearFiles();
    burner->OnBlockProgress = nullptr;
    AddSource(*burner, "/Second/two.jpg", std::string(200000, 't'));
    ASSERT_EQ(BurnAndWait(*burner), S_OK) << burner->LastErrorText();
    // The cancelled big.bin is missing from the result, and the new session joins the first one.
    const std::map<std::string, std::string> both = {{"/First/one.jpg", "one"},
                                                     {"/Second/two.jpg", std::string(200000, 't')}};
    EXPECT_EQ(DiscFiles(), both);
}

TEST_F(XPBurn, FailuresStillCompleteOnceWithTheirCode) {
    auto burner = MakeBurner();
    // The file has to exist when it is added, since AddFile refuses a missing one; it is deleted
    // afterwards so that the burn itself meets the failure.
    const std::string gone = AddSource(*burner, "/Photos/gone.jpg", "soon deleted");
    AddSource(*burner, "/Photos/kept.jpg", "kept");
    ::unlink(gone.c_str());
    EXPECT_EQ(BurnAndWait(*burner), IMAPI_E_FILEACCESS);
    // The error text names the file that could not be read.
    EXPECT_NE(burner->LastErrorText().find(gone), std::string::npos) << burner->LastErrorText();

    burner->ClearFiles();
    AddSource(*burner, "/Photos/kept.jpg", "kept");
    // An exception thrown during the burn must end as a completion with the generic code and its
    // message, not escape or leave the caller waiting.
    burner->Seams().beforeBurn = []() -> HRESULT { throw std::runtime_error("tree broke"); };
    EXPECT_EQ(BurnAndWait(*burner), IMAPI_E_GENERIC);
    EXPECT_NE(burner->LastErrorText().find("tree broke"), std::string::npos) << burner->LastErrorText();

    // A status returned by the hook is passed on as the completion's status unchanged.
    burner->Seams().beforeBurn = [] { return IMAPI_E_NOTOPENED; };
    EXPECT_EQ(BurnAndWait(*burner), IMAPI_E_NOTOPENED);
    burner->Seams().beforeBurn = nullptr;

    {
        // The drive held by other work: the burn cannot have it.
        HRESULT status = S_OK;
        std::string error;
        AddSource(*burner, "/x.jpg", "x");
        // Puts a readable session in the image, which the reader opened next needs.
        BurnAndWait(*burner);
        auto holder = TDiscReader::Open("stdio:" + image, status, error);
        ASSERT_TRUE(holder) << error;
        // `holder` keeps the drive open until the end of this block, so the burn completes with
        // the in-use code.
        EXPECT_EQ(BurnAndWait(*burner), IMAPI_E_STASHINUSE);
        TMediaInfo info;
        burner->DataRecorders().Items(0)->GetMediaInfo(info);
        // A query meets the same obstacle but reports it in Status without raising.
        EXPECT_EQ(info.Status, IMAPI_E_STASHINUSE);
    }
    // The reader is gone, and the same file list now burns, so the refused attempt left nothing
    // locked.
    EXPECT_EQ(BurnAndWait(*burner), S_OK) << burner->LastErrorText();
}

TEST_F(XPBurn, EraseOfABlankDiscReports1033AndOfAWrittenOneBlanksIt) {
    auto burner = MakeBurner();
    TRecorder* drive = burner->DataRecorders().Items(0);
    log = {};
    drive->Erase(false);
    burner->WaitForBurnEnd(0);
    // The completion is posted to the burner's window object and no event loop runs here, so it is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(burner->WndHandle());
    ASSERT_EQ(log.completions.size(), 1u);
    EXPECT_EQ(log.completions[0], kEraseNothingToDo);

    AddSource(*burner, "/a.jpg", "a");
    ASSERT_EQ(BurnAndWait(*burner), S_OK) << burner->LastErrorText();
    // Removes the completion of the burn, so the count below covers the erase alone.
    log = {};
    drive->Erase(false);
    QCoreApplication::sendPostedEvents(burner->WndHandle());
    ASSERT_EQ(log.completions.size(), 1u);
    EXPECT_EQ(log.completions[0], S_OK) << burner->LastErrorText();
    TMediaInfo info;
    drive->GetMediaInfo(info);
    EXPECT_TRUE(info.Blank);
}

TEST_F(XPBurn, EraseWithARecorderThatIsNotRewritableRaisesBeforeErasing) {
    auto burner = MakeBurner();
    AddSource(*burner, "/a.jpg", "a");
    ASSERT_EQ(BurnAndWait(*burner), S_OK) << burner->LastErrorText();
    // A second recorder object for the same image: the disc is rewritable, so the refusal can come
    // only from the recorder's own flag.
    TRecorder cdr(burner.get(), "stdio:" + image);
    cdr.IsRewritable = false;
    log = {};
    EXPECT_THROW(cdr.Erase(false), EBurnException);
    EXPECT_EQ(burner->LastErrorText(), "Recorder type and Media type must be CDRW to erase disc");
    // Delivers whatever may have been posted, so that the empty log proves no completion was sent.
    QCoreApplication::sendPostedEvents(burner->WndHandle());
    EXPECT_TRUE(log.completions.empty());
    const std::map<std::string, std::string> kept = {{"/a.jpg", "a"}};
    EXPECT_EQ(DiscFiles(), kept);
}

TEST_F(XPBurn, ARecorderChangeRebuildsTheListOnTheOwnersThreadBeforeTheEvent) {
    auto burner = MakeBurner();
    const std::string second = dir / "second.iso";
    ::setenv(kStdioDriveVariable, second.c_str(), 1);
    std::string seen;
    bool onOwnerThread = false;
    TXPBurn* b = burner.get();
    // The handler notes the active recorder as it finds it, which shows whether the list was
    // rebuilt before the event was raised.
    burner->OnRecorderChange = [&] {
        onOwnerThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        seen = b->ActiveRecorder().Recorder ? b->ActiveRecorder().Recorder->Path : "";
    };
    // What the watch on the devices posts when a recorder comes or goes.
    burner->PostEvent(WM_BURN_RECORDER_CHANGE);
    // Posting alone changes nothing: the old drive stays listed and active until the event is
    // delivered below.
    EXPECT_EQ(burner->DataRecorders().FindByPath("stdio:" + image), burner->ActiveRecorder().Recorder);
    QCoreApplication::sendPostedEvents(burner->WndHandle());
    EXPECT_TRUE(onOwnerThread);
    EXPECT_EQ(seen, "stdio:" + second);  // the old drive is gone: the first listed is active
    EXPECT_EQ(burner->DataRecorders().FindByPath("stdio:" + image), nullptr);
}

TEST(RecorderDevices, OnlyOpenableOpticalDevicesInTheirNumbersOrder) {
    testing_support::TempDir root;
    // sr10 is made before sr2, and the expected list has them by number.
    for (const char* name : {"sr10", "sr2", "sda", "sr1", "srx"})
        root.MakeDir(std::string("sys/class/block/") + name);
    root.Write("dev/sr2", "");
    root.Write("dev/sr10", "");
    // sda and srx get device nodes that can be opened, so they can be left out only because of
    // their names.
    root.Write("dev/sda", "");
    root.Write("dev/srx", "");
    // sr1 has no device node here: it cannot be opened and is left out.
    const std::vector<std::string> expected = {root / "dev/sr2", root / "dev/sr10"};
    EXPECT_EQ(ListRecorderDevices(root / "sys", root / "dev"), expected);
}

TEST_F(XPBurn, ADiscThatRunsOutOfRoomEndsAsDiscFullAndKeepsWhatItHeld) {
    auto burner = MakeBurner();
    AddSource(*burner, "/First/one.jpg", "one");
    ASSERT_EQ(BurnAndWait(*burner), S_OK) << burner->LastErrorText();
    burner->ClearFiles();
    // 3 MiB, three times what the image is allowed to reach below.
    AddSource(*burner, "/Second/big.bin", std::string(3 * 1024 * 1024, 'B'));
    HRESULT status = S_OK;
    {
        // The image file may not grow past 1 MB: the "disc" fills up during the write.
        testing_support::FileSizeLimit limit(1024 * 1024);
        // The status is kept in a variable because the size limit must end with this block, before
        // xorriso extracts the files.
        status = BurnAndWait(*burner);
    }
    EXPECT_EQ(status, IMAPI_E_DISCFULL) << burner->LastErrorText();
    const std::map<std::string, std::string> first = {{"/First/one.jpg", "one"}};
    // The failed session leaves no trace in the tree, and the first session is still read in full.
    EXPECT_EQ(DiscFiles(), first);
}
