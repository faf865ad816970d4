// wave_memo.h — a photo's voice memo as the recorder edits it: mono PCM of 8 or 16 bits at
// 11,025, 22,050 or 44,100 samples a second, held in memory; our own WAV reader and writer; the
// recorder's position, slider and selection arithmetic; saving over the old memo only once the
// new one is completely written; and the ports through which sound is recorded and played.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mainwindow {

struct WaveFormat {
    int sampleRate = 11025;
    int bitsPerSample = 8;
    int channels = 1;
    int BlockAlign() const { return channels * bitsPerSample / 8; }
    bool operator==(const WaveFormat&) const = default;
};

// The quality choices by list index.
inline constexpr std::array<int, 2> kVoiceBits = {8, 16};
inline constexpr std::array<int, 3> kVoiceRates = {11025, 22050, 44100};
struct VoiceQuality {
    int bitsIndex = 0;
    int rateIndex = 0;
    WaveFormat Format() const;
};
// The choices last saved with, used when a memo cannot be opened (program-wide, for one run).
VoiceQuality& RememberedVoiceQuality();
// The list index of a rate or a bit depth; -1 when it is not one of the choices.
int VoiceRateIndex(int rate);
int VoiceBitsIndex(int bits);

class WaveMemo {
public:
    WaveMemo() = default;
    explicit WaveMemo(WaveFormat format) : format_(format) {}

    const WaveFormat& Format() const { return format_; }
    const std::vector<std::uint8_t>& Data() const { return data_; }
    std::int64_t LengthSamples() const;
    // Inserts whole samples at `atSample` (clamped to the length); a trailing part sample is dropped.
    void Insert(std::int64_t atSample, const std::vector<std::uint8_t>& samples);
    // Removes the samples from `from` to `to` (end excluded), clamped to the memo.
    void Delete(std::int64_t from, std::int64_t to);
    // Empties the memo and gives it a new format.
    void Reset(WaveFormat format);

private:
    WaveFormat format_;
    std::vector<std::uint8_t> data_;
};

// The WAV file of a memo (RIFF, "fmt " PCM, "data").
std::vector<std::uint8_t> EncodeWav(const WaveMemo& memo);
// Reads a PCM WAV file of 1 or 2 channels and 8 or 16 bits (other chunks skipped; a "data" chunk
// longer than the file is cut to it). False with the cause for anything else.
bool DecodeWav(const std::vector<std::uint8_t>& bytes, WaveMemo& memo, std::string& error);

// ---- The recorder's arithmetic ----

// The slider's maximum after an action: the length div 100 when that is above 6,000, else 6,000;
// its tick frequency round(maximum / 60).
int VoiceSliderMaximum(std::int64_t lengthSamples);
int VoiceSliderFrequency(int maximum);
// Slider (hundredths of a second) and samples; a rate of 0 maps everything to 0.
int SliderFromSamples(std::int64_t samples, int rate);
std::int64_t SamplesFromSlider(int slider, int rate);
// The selection's end from the slider when Shift is released (rounded to the nearest sample).
std::int64_t SelectionEndFromSlider(int slider, int rate);
// The end of what "Delete Selected" removes: 5 ms before the selection's end.
std::int64_t DeletionEnd(std::int64_t selectionEnd, int rate);
// "#,##0.00" + " Sec" of samples / rate.
std::string SecondsText(std::int64_t samples, int rate);

// ---- Saving and deleting the memo file ----

// Writes the memo to a new file of a unique name beside `path` and renames it over `path` only
// when it was written completely; on failure the old memo stays as it was, the new file is
// removed, and `error` says why. `release` (may be empty) lets go of the old file first (a
// player holding it).
bool SaveVoiceMemo(const std::string& path, const WaveMemo& memo, const std::function<void()>& release,
                   std::string& error);
// Deletes the memo (released first); a read-only file is made writable and tried again. True when
// the file is gone.
bool DeleteVoiceMemo(const std::string& path, const std::function<void()>& release);

// ---- Ports ----

// Records from the sound input. Start fails (with a message) when there is no input device.
class VoiceRecorderPort {
public:
    virtual ~VoiceRecorderPort() = default;
    virtual bool Start(const WaveFormat& format, std::string& error) = 0;
    // Ends the recording and hands over what was recorded.
    virtual std::vector<std::uint8_t> Stop() = 0;
    virtual bool Recording() const = 0;
    // Bytes recorded so far (for the running display).
    virtual std::int64_t RecordedBytes() const { return 0; }
};

// Plays a memo from a sample on.
class VoicePlayerPort {
public:
    virtual ~VoicePlayerPort() = default;
    virtual bool Play(const WaveMemo& memo, std::int64_t fromSample, std::string& error) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual bool Playing() const = 0;
    // Samples played since Play (for the position).
    virtual std::int64_t PlayedSamples() const = 0;
    // Set by the window: called when playback reached the end by itself.
    std::function<void()> OnFinished;
};

}  // namespace mainwindow
