// wave_memo_test.cpp — the voice memo: WAV round trips at every rate and depth, damaged files
// refused, the selection deleted 5 ms short of its end, the slider's rules, and the save that
// keeps the old memo when the disk is full and replaces a memo a player holds open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "mainwindow/model/wave_memo.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/replace_faults.h"

namespace mainwindow {
namespace {

// Each byte is (i * 7 + b * 3) mod 256, so neighbouring samples differ and a shifted or lost
// sample shows up in a comparison. At 16 bits mono, sample 1 is the bytes 7 and 10. The values
// repeat after 256 samples.
WaveMemo Tone(WaveFormat f, std::int64_t samples) {
    WaveMemo memo(f);
    std::vector<std::uint8_t> bytes;
    for (std::int64_t i = 0; i < samples; ++i)
        for (int b = 0; b < f.BlockAlign(); ++b)
            bytes.push_back(static_cast<std::uint8_t>((i * 7 + b * 3) & 0xFF));
    memo.Insert(0, bytes);
    return memo;
}

TEST(WaveFiles, RoundTripAtEveryDepthAndRate) {
    for (int bits : kVoiceBits)
        for (int rate : kVoiceRates) {
            WaveFormat f;
            f.bitsPerSample = bits;
            f.sampleRate = rate;
            const WaveMemo memo = Tone(f, 1001);  // odd byte count at 8 bits: a pad byte
            const std::vector<std::uint8_t> file = EncodeWav(memo);
            // RIFF chunks are padded to an even length: 1001 samples of one byte need one more
            // byte, while at two bytes a sample there is nothing to pad.
            EXPECT_EQ(file.size() % 2, 0u);
            EXPECT_EQ(file[34], bits);                                              // bits per sample
            // The rate is stored little-endian and its three low bytes are enough here: 44100 Hz
            // at 16 bits gives 88200. The formula has no channel factor, so it holds for a mono
            // format.
            EXPECT_EQ(file[28] | file[29] << 8 | file[30] << 16, rate * bits / 8);  // bytes a second
            WaveMemo back;
            std::string error;
            ASSERT_TRUE(DecodeWav(file, back, error)) << error;
            EXPECT_EQ(back.Format(), f);
            EXPECT_EQ(back.Data(), memo.Data());
            // Still 1001 and not 1002: the pad byte must not come back as a sample.
            EXPECT_EQ(back.LengthSamples(), 1001);
        }
}

TEST(WaveFiles, DamagedOrForeignFilesAreRefused) {
    WaveFormat f;
    std::vector<std::uint8_t> good = EncodeWav(Tone(f, 10));
    std::string error;
    WaveMemo memo;
    std::vector<std::uint8_t> notRiff = good;
    notRiff[0] = 'X';
    EXPECT_FALSE(DecodeWav(notRiff, memo, error));
    std::vector<std::uint8_t> compressed = good;
    // Offset 20 is the low byte of the format tag, which is 1 for plain PCM.
    compressed[20] = 2;  // ADPCM
    EXPECT_FALSE(DecodeWav(compressed, memo, error));
    // Thirty bytes end inside the format chunk, before the bits per sample at offset 34.
    EXPECT_FALSE(DecodeWav(std::vector<std::uint8_t>(good.begin(), good.begin() + 30), memo, error));
    // A data chunk that claims more than the file holds keeps what is there.
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 4);
    ASSERT_TRUE(DecodeWav(cut, memo, error));
    // The default format takes one byte a sample, so ten samples less four bytes leave six.
    EXPECT_EQ(memo.LengthSamples(), 6);
}

TEST(VoiceRecorderRules, ASelectionIsDeletedToFiveMillisecondsBeforeItsEnd) {
    WaveFormat f;
    f.sampleRate = 22050;
    f.bitsPerSample = 16;
    WaveMemo memo = Tone(f, 44100);  // 2 s
    // Shift pressed at 0.50 s, released at 1.00 s.
    const std::int64_t start = SamplesFromSlider(50, f.sampleRate);
    // The slider counts hundredths of a second: 100 * 22050 / 100 is sample 22050, and the start
    // at 50 is sample 11025.
    const std::int64_t end = SelectionEndFromSlider(100, f.sampleRate);
    EXPECT_EQ(start, 11025);
    EXPECT_EQ(end, 22050);
    // Five milliseconds are 110.25 samples at this rate; the fraction is dropped.
    EXPECT_EQ(DeletionEnd(end, f.sampleRate), 22050 - 110);
    const std::vector<std::uint8_t> before = memo.Data();
    memo.Delete(start, DeletionEnd(end, f.sampleRate));
    // The cut runs from 11025 up to but not including 21940, which removes 10915 samples and
    // leaves 33185.
    EXPECT_EQ(memo.LengthSamples(), 44100 - (22050 - 110 - 11025));
    EXPECT_TRUE(std::equal(memo.Data().begin(), memo.Data().begin() + 11025 * 2, before.begin()));
    // Data() is in bytes, two to a sample, hence the factor 2. The first byte after the cut must
    // be the one that was at sample 21940.
    EXPECT_EQ(memo.Data()[11025 * 2], before[(22050 - 110) * 2]);
    // Beyond the memo nothing breaks.
    memo.Delete(30000, 90000);
    // The memo held 33185 samples, so the end at 90000 is cut back to the memo's length and only
    // the tail from 30000 goes.
    EXPECT_EQ(memo.LengthSamples(), 30000);
}

TEST(VoiceRecorderRules, TheSliderFollowsTheLengthAndTheRate) {
    // 992250 samples divided by 100 give 9922 with the half dropped. The short memo below would
    // give 551 and gets the minimum of 6000 instead.
    EXPECT_EQ(VoiceSliderMaximum(90 * 11025), 9922);
    EXPECT_EQ(VoiceSliderFrequency(9922), 165);
    EXPECT_EQ(VoiceSliderMaximum(5 * 11025), 6000);
    EXPECT_EQ(VoiceSliderFrequency(6000), 100);
    EXPECT_EQ(SliderFromSamples(33075, 22050), 150);
    // The count is truncated to 136111011 samples, a hair under 12345.67 seconds, so the text must
    // be rounded and not cut. The LL keeps the product from overflowing 32 bits.
    EXPECT_EQ(SecondsText(1234567 * 11025LL / 100, 11025), "12,345.67 Sec");
    EXPECT_EQ(SecondsText(0, 0), "0.00 Sec");
    // A rate of 0, as in the line above, must give a result and not a division by zero.
    EXPECT_EQ(SamplesFromSlider(500, 0), 0);
    EXPECT_EQ(VoiceRateIndex(44100), 2);
    EXPECT_EQ(VoiceRateIndex(88000), -1);
    EXPECT_EQ(VoiceBitsIndex(16), 1);
}

TEST(VoiceMemoFiles, AFullDiskKeepsTheOldMemoAndLeavesNoTemporaryFile) {
    testing_support::TempDir dir;
    const std::string path = dir / "IMG_0001.wav";
    const std::vector<std::uint8_t> old = EncodeWav(Tone(WaveFormat{}, 100));
    testing_support::WriteBytes(path, std::string(old.begin(), old.end()));
    const WaveMemo big = Tone(WaveFormat{}, 200000);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // The file size limit plays the full disk: 200000 samples do not fit in 64 KB. With SIGXFSZ
    // ignored, the write fails with an error instead of ending the process. Only the soft limit is
    // lowered, so it can be raised again.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The result is kept and checked later, so that the limit is restored before anything else
    // writes a file.
    const bool saved_ok = SaveVoiceMemo(path, big, {}, error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(saved_ok);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(testing_support::ReadBytes(path), old);
    EXPECT_EQ(testing_support::NamesIn(dir.Path()), std::set<std::string>{"IMG_0001.wav"});
    // Every failing step of the replace keeps it too.
    testing_support::ExpectReplaceFaultsKeepOldFile(path,
                                                    [&] { return SaveVoiceMemo(path, big, {}, error); });
}

TEST(VoiceMemoFiles, AMemoHeldOpenByAPlayerIsReplacedAndDeleted) {
    testing_support::TempDir dir;
    const std::string path = dir / "IMG_0002.wav";
    std::string error;
    ASSERT_TRUE(SaveVoiceMemo(path, Tone(WaveFormat{}, 10), {}, error));
    int held = ::open(path.c_str(), O_RDONLY);  // the player
    ASSERT_GE(held, 0);
    int released = 0;
    const WaveMemo next = Tone(WaveFormat{}, 500);
    // The callback is where a player would let go of the file; it must run once for this save, and
    // once more for the delete below.
    ASSERT_TRUE(SaveVoiceMemo(
        path, next, [&] { ++released; }, error))
        << error;
    EXPECT_EQ(released, 1);
    EXPECT_EQ(testing_support::ReadBytes(path), EncodeWav(next));
    ::chmod(path.c_str(), 0400);
    EXPECT_TRUE(DeleteVoiceMemo(path, [&] { ++released; }));
    EXPECT_EQ(released, 2);
    // The name is gone although the descriptor is still open; on POSIX the open file itself lives
    // on until it is closed.
    EXPECT_FALSE(testing_support::NamesIn(dir.Path()).contains("IMG_0002.wav"));
    ::close(held);
}

}  // namespace
}  // namespace mainwindow
