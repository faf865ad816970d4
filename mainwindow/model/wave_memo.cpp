// wave_memo.cpp — the memo buffer, WAV reading and writing, the recorder's arithmetic and the
// safe save.
#include "mainwindow/model/wave_memo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>

#include "platform/vcl/base/atomic_file.h"

namespace mainwindow {

namespace {

// Turns voice memos between PCM bytes in memory and a WAV file, edits them by sample position, and
// converts sample counts to slider steps and seconds. EncodeWav lays out the header with the
// little-endian Put helpers for SaveVoiceMemo to write. DecodeWav reads with the matching Get
// helpers and fills the memo through Reset and then Insert; the order matters, because Reset
// empties the data and sets the format whose block size Insert counts in. Edits clamp their
// positions to the memo's length and move whole blocks only.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}
std::uint32_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}
std::uint32_t Get32(const std::uint8_t* p) {
    return Get16(p) | Get16(p + 2) << 16;
}

}  // namespace

WaveFormat VoiceQuality::Format() const {
    WaveFormat f;
    // The clamp keeps the lookup inside the table, so the -1 that VoiceBitsIndex gives for an
    // unknown value picks the first entry.
    f.bitsPerSample = kVoiceBits[static_cast<std::size_t>(std::clamp(bitsIndex, 0, 1))];
    f.sampleRate = kVoiceRates[static_cast<std::size_t>(std::clamp(rateIndex, 0, 2))];
    return f;
}

VoiceQuality& RememberedVoiceQuality() {
    // One object serves the whole program, and callers change it through the reference.
    static VoiceQuality quality;
    return quality;
}

int VoiceRateIndex(int rate) {
    for (std::size_t i = 0; i < kVoiceRates.size(); ++i)
        if (kVoiceRates[i] == rate) return static_cast<int>(i);
    return -1;
}

int VoiceBitsIndex(int bits) {
    return bits == 8 ? 0 : bits == 16 ? 1 : -1;
}

std::int64_t WaveMemo::LengthSamples() const {
    const int block = format_.BlockAlign();
    // An incomplete block at the end is not counted: 10 bytes in blocks of 4 are 2 samples.
    return block > 0 ? static_cast<std::int64_t>(data_.size()) / block : 0;
}

void WaveMemo::Insert(std::int64_t atSample, const std::vector<std::uint8_t>& samples) {
    const int block = format_.BlockAlign();
    if (block <= 0) return;
    // Cut down to whole blocks, or everything after the insertion would be shifted out of step: 11
    // bytes in blocks of 4 insert 8.
    const std::size_t whole =
        samples.size() / static_cast<std::size_t>(block) * static_cast<std::size_t>(block);
    // A position past the end appends, and a negative one inserts at the start.
    const std::int64_t at = std::clamp<std::int64_t>(atSample, 0, LengthSamples());
    data_.insert(data_.begin() + at * block, samples.begin(),
                 samples.begin() + static_cast<std::ptrdiff_t>(whole));
}

void WaveMemo::Delete(std::int64_t from, std::int64_t to) {
    const std::int64_t length = LengthSamples();
    from = std::clamp<std::int64_t>(from, 0, length);
    to = std::clamp<std::int64_t>(to, 0, length);
    // The end is exclusive, and an empty or reversed range changes nothing. Getting past this test
    // means the length is above 0, so the block size below is too.
    if (to <= from) return;
    const int block = format_.BlockAlign();
    data_.erase(data_.begin() + from * block, data_.begin() + to * block);
}

void WaveMemo::Reset(WaveFormat format) {
    format_ = format;
    data_.clear();
}

std::vector<std::uint8_t> EncodeWav(const WaveMemo& memo) {
    const WaveFormat& f = memo.Format();
    const auto dataSize = static_cast<std::uint32_t>(memo.Data().size());
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize + 1);
    PutTag(out, "RIFF");
    // Counts all that follows this field: 4 for the WAVE tag, 24 for the format chunk, 8 for the
    // data chunk's header, then the data and its padding. With 5 data bytes it is 36 + 5 + 1 = 42,
    // in a file of 50 bytes.
    Put32(out, 36 + dataSize + (dataSize & 1));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<std::uint32_t>(f.channels));
    Put32(out, static_cast<std::uint32_t>(f.sampleRate));
    Put32(out, static_cast<std::uint32_t>(f.sampleRate * f.BlockAlign()));
    Put16(out, static_cast<std::uint32_t>(f.BlockAlign()));
    Put16(out, static_cast<std::uint32_t>(f.bitsPerSample));
    PutTag(out, "data");
    // The chunk's length leaves out the padding byte, unlike the RIFF size above.
    Put32(out, dataSize);
    out.insert(out.end(), memo.Data().begin(), memo.Data().end());
    if (dataSize & 1) out.push_back(0);  // chunks are word-aligned
    return out;
}

// Walks the chunks until the data chunk and skips those it does not know. The memo is touched only
// once a supported format and the data have been found, so a failure leaves it as it was and sets
// `error`.
bool DecodeWav(const std::vector<std::uint8_t>& bytes, WaveMemo& memo, std::string& error) {
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "Not a WAV file";
        return false;
    }
    bool haveFormat = false;
    WaveFormat format;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::uint64_t length = Get32(chunk + 4);
        const std::size_t body = pos + 8;
        // Cannot wrap below zero, because the loop condition guarantees the 8 header bytes.
        const std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || available < 16) {
                error = "Damaged WAV format chunk";
                return false;
            }
            const std::uint8_t* p = bytes.data() + body;
            if (Get16(p) != 1) {
                error = "Only PCM WAV files can be edited";
                return false;
            }
            format.channels = static_cast<int>(Get16(p + 2));
            format.sampleRate = static_cast<int>(Get32(p + 4));
            // The byte rate and block size at offsets 8 and 12 are not read; the memo's format
            // works from channels and bits.
            format.bitsPerSample = static_cast<int>(Get16(p + 14));
            if ((format.channels != 1 && format.channels != 2) ||
                (format.bitsPerSample != 8 && format.bitsPerSample != 16) || format.sampleRate <= 0 ||
                format.sampleRate > 384000) {
                error = "Unsupported WAV format";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "WAV data before its format";
                return false;
            }
            // A data chunk that claims more bytes than the file has is cut to what is there, so a
            // recording that was broken off still opens.
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(length, available));
            memo.Reset(format);
            memo.Insert(0,
                        std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                                                  bytes.begin() + static_cast<std::ptrdiff_t>(body + take)));
            return true;
        }
        // Stops before `pos` could move past the end of the file.
        if (length > available) break;
        // Chunks start on even offsets: one of length 5 is followed by a padding byte, so the next
        // begins 14 bytes after this one.
        pos = body + static_cast<std::size_t>(length) + (length & 1);
    }
    error = haveFormat ? "WAV file without data" : "WAV file without format";
    return false;
}

int VoiceSliderMaximum(std::int64_t lengthSamples) {
    // 700000 samples give 7000; up to 600000 the maximum stays at 6000.
    const std::int64_t m = lengthSamples / 100;
    return m > 6000 ? static_cast<int>(std::min<std::int64_t>(m, INT32_MAX)) : 6000;
}

int VoiceSliderFrequency(int maximum) {
    return static_cast<int>(std::nearbyint(maximum / 60.0));
}

int SliderFromSamples(std::int64_t samples, int rate) {
    if (rate <= 0) return 0;
    // Slider steps are hundredths of a second: 44100 samples at 22050 give 200.
    return static_cast<int>(std::nearbyint(static_cast<double>(samples) * 100.0 / rate));
}

std::int64_t SamplesFromSlider(int slider, int rate) {
    if (rate <= 0) return 0;
    // Widened before multiplying so the product does not overflow an int, then cut down: step 1 at
    // 22050 gives 220.
    return static_cast<std::int64_t>(slider) * rate / 100;
}

std::int64_t SelectionEndFromSlider(int slider, int rate) {
    if (rate <= 0) return 0;
    // Adding 50 rounds to the nearest sample instead: step 1 at 22050 gives 22100 / 100 = 221.
    return (static_cast<std::int64_t>(slider) * rate + 50) / 100;
}

std::int64_t DeletionEnd(std::int64_t selectionEnd, int rate) {
    // Pulls the end back by half a slider step, 5 ms: 110 samples at 22050.
    return selectionEnd - (rate > 0 ? rate / 200 : 0);
}

std::string SecondsText(std::int64_t samples, int rate) {
    const double seconds = rate > 0 ? static_cast<double>(samples) / rate : 0.0;
    // Rounding to whole hundredths before splitting lets a carry reach the seconds: 59.999 becomes
    // 6000 and shows as 60.00.
    const auto hundredths = static_cast<std::int64_t>(std::nearbyint(seconds * 100.0));
    std::string whole = std::to_string(hundredths / 100);
    // Works from the right so that earlier positions stay valid: 1234567 gets commas at 4 and then
    // 1, giving 1,234,567.
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(static_cast<std::size_t>(i), ",");
    const int cents = static_cast<int>(hundredths % 100);
    return whole + "." + (cents < 10 ? "0" : "") + std::to_string(cents) + " Sec";
}

bool SaveVoiceMemo(const std::string& path, const WaveMemo& memo, const std::function<void()>& release,
                   std::string& error) {
    // Runs before the file is written, and is not undone if the write fails.
    if (release) release();
    const std::vector<std::uint8_t> bytes = EncodeWav(memo);
    try {
        WriteFileAtomically(path, bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

bool DeleteVoiceMemo(const std::string& path, const std::function<void()>& release) {
    if (release) release();
    // A file that does not exist counts as deleted.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    // A second try once the file may be changed.
    ::chmod(path.c_str(), 0600);
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace mainwindow
