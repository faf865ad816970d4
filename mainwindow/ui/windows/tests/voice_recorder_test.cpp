// voice_recorder_test.cpp — the voice recorder window over a fake microphone and speaker:
// opening a memo or starting one in the remembered quality, recording inserted at the position,
// the Shift selection cut 5 ms short, the slider maximum, saving and the remembered quality,
// the unsaved-changes question, a failed save that keeps both memo and window, and deleting.
#include <gtest/gtest.h>

#include <QSlider>

#include <sys/stat.h>

#include "core/ui/question_dialog.h"
#include "mainwindow/ui/windows/voice_recorder.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/replace_faults.h"

namespace mainwindow {
namespace {

// Takes the microphone's place without any sound device: a test puts the bytes in `next`, and the
// window collects them through Stop as if they had been recorded.
struct FakeRecorder : VoiceRecorderPort {
    bool hasDevice = true;
    bool recording = false;
    WaveFormat format;
    std::vector<std::uint8_t> next;  // what the next recording hands over
    // A missing device leaves `format` and `recording` untouched and reports through the error
    // text, which the window turns into its warning.
    bool Start(const WaveFormat& f, std::string& error) override {
        if (!hasDevice) {
            error = "There is no sound input device (microphone) to record from.";
            return false;
        }
        format = f;
        recording = true;
        return true;
    }
    // The exchange empties `next`, so a second recording that was given no new bytes hands over
    // nothing instead of repeating the first.
    std::vector<std::uint8_t> Stop() override {
        recording = false;
        return std::exchange(next, {});
    }
    bool Recording() const override { return recording; }
    // The full size of `next` counts from the moment Start succeeds, so one TimerTick shows the
    // final length and no test has to wait for time to pass.
    std::int64_t RecordedBytes() const override {
        return recording ? static_cast<std::int64_t>(next.size()) : 0;
    }
};

// Plays nothing: it keeps the start sample in `from`, and a test moves playback along by writing
// `played`, which Play sets back to 0.
struct FakePlayer : VoicePlayerPort {
    bool playing = false;
    std::int64_t from = -1, played = 0;
    bool Play(const WaveMemo&, std::int64_t f, std::string&) override {
        from = f;
        played = 0;
        playing = true;
        return true;
    }
    void Pause() override { playing = false; }
    void Resume() override { playing = true; }
    void Stop() override { playing = false; }
    bool Playing() const override { return playing; }
    std::int64_t PlayedSamples() const override { return played; }
};

// Every byte gets the same value, so a 16-bit sample made from 1 is 0x0101. The value only marks
// which recording a byte came from.
std::vector<std::uint8_t> Samples(std::int64_t count, int bytesEach, std::uint8_t value) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(count * bytesEach), value);
}

// The window owns the fake recorder and player; `mic` and `speaker` are plain pointers into them
// and are valid until TearDown deletes the window.
struct Recorder : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures, captions;
    testing_support::TempDir dir;
    std::string memoPath;
    TFZarnellRecord* window = nullptr;
    FakeRecorder* mic = nullptr;
    FakePlayer* speaker = nullptr;
    int released = 0;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        memoPath = dir / "IMG_0001.JPG.WAV";
        // The remembered quality outlives a window, so it is reset here; otherwise one test's
        // choice would decide the format of the next test's new memo.
        RememberedVoiceQuality() = {};
        window = new TFZarnellRecord(nullptr);
        window->AfterConstruction();
        auto m = std::make_unique<FakeRecorder>();
        auto s = std::make_unique<FakePlayer>();
        // The plain pointers are taken before the moves below, which leave `m` and `s` null.
        mic = m.get();
        speaker = s.get();
        window->Recorder = std::move(m);
        window->Player = std::move(s);
        window->ReleaseFromPlayer = [this] { ++released; };
        window->SetVoiceFile(memoPath);
    }
    void TearDown() override {
        // Deleting the window first lets anything its destruction reports still reach `failures`
        // before the check. A non-zero Pending afterwards means an expected question was never
        // asked.
        delete window;
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // Queues the answer before the step that opens the dialog. Captions are collected as the
    // dialogs appear, so comparing the vector also checks their order.
    void Answer(int n) {
        responder.Answer("TMultiAskMenu", n, [this](TForm& f) { captions.push_back(f.Caption()); });
    }
    // BlockAlign turns samples into bytes for the memo's current format: 100 samples at 16 bits
    // mono are 200 bytes.
    void Record(std::int64_t samples, std::uint8_t value) {
        mic->next = Samples(samples, window->Memo().Format().BlockAlign(), value);
        window->RecordClick();
        window->StopClick();
    }
};

TEST_F(Recorder, ANewMemoUsesTheRememberedQualityAndRecordingInsertsAtThePosition) {
    // Set before OpenVoiceFile, because a new memo takes its format from the remembered quality at
    // that moment: here 22,050 samples a second at 16 bits.
    RememberedVoiceQuality() = {1, 1};
    window->OpenVoiceFile();
    EXPECT_EQ(window->Caption(), "Record Voice Memo For [ IMG_0001.JPG.WAV ]");
    EXPECT_FALSE(window->Changed());
    EXPECT_EQ(window->Memo().Format().sampleRate, 22050);
    EXPECT_EQ(window->Memo().Format().bitsPerSample, 16);
    EXPECT_EQ(window->CBRate->ItemIndex(), 1);
    mic->next = Samples(22050, 2, 1);  // 1 s
    window->RecordClick();
    window->TimerTick();  // the display runs along while recording
    EXPECT_EQ(window->LLength->Caption(), "1.00 Sec");
    EXPECT_EQ(window->LPosition->Caption(), "1.00 Sec");
    window->StopClick();
    EXPECT_TRUE(window->Changed());
    EXPECT_EQ(mic->format.sampleRate, 22050);
    EXPECT_EQ(window->Position(), 22050);
    // Moves the position from 22,050 back to 0, so the next recording goes in front of the first.
    window->PrevClick();
    Record(100, 2);  // inserted at the start
    EXPECT_EQ(window->Memo().LengthSamples(), 22150);
    EXPECT_EQ(window->Memo().Data()[0], 2);
    // The 100 inserted samples fill bytes 0 to 199, so byte 200 is the first one of the older
    // recording.
    EXPECT_EQ(window->Memo().Data()[200], 1);
    window->TimerTick();
    // 22,150 samples at 22,050 a second are 1.0045 s, still shown as 1.00.
    EXPECT_EQ(window->LLength->Caption(), "1.00 Sec");
    // Playing goes on from the position.
    window->PlayClick();
    EXPECT_EQ(speaker->from, 100);
    // Playback began at 100, so the position is now 100 + 11,025 = 11,125 samples, or 0.504 s. The
    // slider counts hundredths of a second and stands at 50.
    speaker->played = 11025;
    window->TimerTick();
    EXPECT_EQ(window->TrackBar1->value(), 50);  // 11,125 samples at 22,050
    window->StopClick();
}

TEST_F(Recorder, WithoutAMicrophoneRecordSaysSo) {
    window->OpenVoiceFile();
    mic->hasDevice = false;
    Answer(1);
    window->RecordClick();
    EXPECT_EQ(captions, std::vector<std::string>{"Warning"});
    EXPECT_FALSE(window->Changed());
}

TEST_F(Recorder, AShiftSelectionIsCutFiveMillisecondsShortAndTheSliderGrows) {
    window->OpenVoiceFile();  // 8 bits, 11,025
    Record(90 * 11025, 7);
    // 90 s are 992,250 samples; 9,922 is that number divided by 100 with the remainder dropped,
    // more than the 9,000 hundredths the memo lasts.
    EXPECT_EQ(window->TrackBar1->maximum(), 9922);
    window->TrackBar1->setValue(100);  // 1.00 s
    window->ShiftPressed();
    window->TrackBar1->setValue(200);  // 2.00 s
    window->ShiftReleased();
    EXPECT_EQ(window->SelectionStart(), 11025);
    EXPECT_EQ(window->SelectionEnd(), 22050);
    window->SBDeleteClick();
    // 5 ms at 11,025 samples a second are 55 samples, so the cut removes 22,050 - 55 - 11,025 =
    // 10,970 and leaves 981,280.
    EXPECT_EQ(window->Memo().LengthSamples(), 90 * 11025 - (22050 - 55 - 11025));
    EXPECT_EQ(window->SelectionEnd(), 0);
}

TEST_F(Recorder, SavingWritesTheMemoAndRemembersTheQuality) {
    window->OpenVoiceFile();
    Record(500, 9);
    window->SBSaveClick();
    WaveMemo saved;
    std::string error;
    // An assertion that ends the test, since the checks below would read a memo that was not
    // decoded.
    ASSERT_TRUE(DecodeWav(testing_support::ReadBytes(memoPath), saved, error)) << error;
    EXPECT_EQ(saved.LengthSamples(), 500);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(window->Changed());
    // Opened again it keeps its quality; a changed quality asks for a new file.
    window->OpenVoiceFile();
    EXPECT_EQ(window->Memo().LengthSamples(), 500);
    // Answers are used in the order they are queued: the first goes to the settings question, the
    // second to the erase question that follows it.
    Answer(1);  // "+&New Voice File"
    Answer(2);  // but do not erase
    window->CBRate->SetItemIndex(2);
    // The handler is called directly, as choosing an entry in the list would do.
    window->CBRate->OnChange(window->CBRate);
    EXPECT_EQ(captions, (std::vector<std::string>{"Changed voice settings...", "Erase current voice file?"}));
    EXPECT_EQ(window->CBRate->ItemIndex(), 0);  // back to the memo's quality
    EXPECT_EQ(window->Memo().LengthSamples(), 500);
}

TEST_F(Recorder, AFailedSaveKeepsTheOldMemoAndTheRecording) {
    window->OpenVoiceFile();
    Record(50, 3);
    window->SBSaveClick();
    const auto old = testing_support::ReadBytes(memoPath);
    Record(5000, 4);
    Answer(1);  // the error message
    {
        // The inner braces end the fault with the save, before the folder and the memo are
        // checked.
        ReplaceFaultScope fault(ReplaceStep::Flush);
        window->SBSaveClick();
    }
    EXPECT_EQ(captions, std::vector<std::string>{"Error"});
    EXPECT_EQ(testing_support::ReadBytes(memoPath), old);
    // Just the memo's own name may remain: a failed replacement must not leave a temporary file
    // beside it.
    EXPECT_EQ(testing_support::NamesIn(dir.Path()), std::set<std::string>{"IMG_0001.JPG.WAV"});
    EXPECT_TRUE(window->Changed());
    // The second recording went in at position 50, after the first, so 50 + 5,000 samples must
    // still be in the window.
    EXPECT_EQ(window->Memo().LengthSamples(), 5050);
}

TEST_F(Recorder, ClosingWithChangesOffersToSave) {
    window->OpenVoiceFile();
    Record(80, 5);
    Answer(1);  // "+&SAVE"
    // CloseQuery is called directly: true means the window may close, and by then the answer must
    // have written the file.
    EXPECT_TRUE(window->CloseQuery());
    EXPECT_EQ(captions, std::vector<std::string>{"Unsaved changes..."});
    EXPECT_TRUE(testing_support::NamesIn(dir.Path()).contains("IMG_0001.JPG.WAV"));
}

TEST_F(Recorder, DeletingTheVoiceFileAsksFirst) {
    window->OpenVoiceFile();
    Record(80, 5);
    window->SBSaveClick();
    ::chmod(memoPath.c_str(), 0400);
    window->OpenVoiceFile();
    Answer(1);  // Yes
    // The memo is read-only by now. On POSIX systems removing a file needs write permission on its
    // folder, not on the file, so Yes still deletes it.
    window->SBDeleteFileClick();
    EXPECT_EQ(captions, std::vector<std::string>{"Confirmation"});
    EXPECT_TRUE(testing_support::NamesIn(dir.Path()).empty());
}

// Not a test: saves a picture of the window (LOOK_DIR=folder, --gtest_also_run_disabled_tests).
TEST_F(Recorder, DISABLED_Look) {
    const char* out = std::getenv("LOOK_DIR");
    window->Show();
    Record(3 * 11025, 1);
    window->TimerTick();
    window->grab().save(QString::fromStdString(std::string(out ? out : "/tmp") + "/voice_recorder.png"));
    // Without the handler, closing does not ask about the recording that was left unsaved.
    window->OnCloseQuery = nullptr;
}

}  // namespace
}  // namespace mainwindow
