// make_sounds.cpp — writes the program's own short sounds as 16-bit mono PCM waves:
// "CameraClick.wav" (a shutter click), "Sound1.wav" (a short beep), "Sound2.wav" (a falling
// tone, for a switch turned off), "Sound3.wav" (a rising tone, for a switch turned on) and the
// monitor's "ShortCutsA.wav" and "ShortCutsB.wav".
// Usage: make_sounds FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

void Put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
}

bool WriteWave(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    Put32(out, 36 + data);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, data);
    for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
    return static_cast<bool>(out);
}

// `ms` milliseconds of the signal f(t, progress) in -1 .. 1, with a short fade in and out.
std::vector<std::int16_t> Render(int ms, const std::function<double(double t, double progress)>& f) {
    const int n = kRate * ms / 1000;
    std::vector<std::int16_t> out(static_cast<std::size_t>(n));
    const int fade = kRate / 200;  // 5 ms
    for (int i = 0; i < n; ++i) {
        double gain = 1.0;
        if (i < fade) gain = double(i) / fade;
        if (n - i < fade) gain = double(n - i) / fade;
        const double v = std::clamp(f(double(i) / kRate, double(i) / n), -1.0, 1.0) * gain;
        out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v * 24000);
    }
    return out;
}

// A tone gliding from f0 to f1 Hz.
std::vector<std::int16_t> Glide(int ms, double f0, double f1) {
    double phase = 0;
    return Render(ms, [&, f0, f1](double, double p) {
        phase += 2 * std::numbers::pi * (f0 + (f1 - f0) * p) / kRate;
        return 0.8 * std::sin(phase) * (1.0 - 0.5 * p);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_sounds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::uint32_t noise = 12345;
    // Two clicks of decaying noise, like a shutter opening and closing.
    const auto click = Render(90, [&](double t, double) {
        noise = noise * 1664525u + 1013904223u;
        const double white = double(noise >> 8) / double(1u << 24) * 2.0 - 1.0;
        const double first = std::exp(-t * 300.0);
        const double second = t > 0.045 ? std::exp(-(t - 0.045) * 350.0) * 0.7 : 0.0;
        return white * (first + second);
    });
    bool ok = WriteWave(folder / "CameraClick.wav", click);
    ok = WriteWave(folder / "Sound1.wav", Glide(120, 880, 880)) && ok;
    ok = WriteWave(folder / "Sound2.wav", Glide(160, 700, 420)) && ok;
    ok = WriteWave(folder / "Sound3.wav", Glide(160, 420, 700)) && ok;
    // The monitor's warning before it repairs shortcuts on removable drives: two rising notes the
    // first time in a run ("ShortCutsA"), one note afterwards ("ShortCutsB").
    std::vector<std::int16_t> twoNotes = Glide(140, 660, 660);
    const auto second = Glide(200, 880, 880);
    twoNotes.insert(twoNotes.end(), second.begin(), second.end());
    ok = WriteWave(folder / "ShortCutsA.wav", twoNotes) && ok;
    ok = WriteWave(folder / "ShortCutsB.wav", Glide(140, 880, 880)) && ok;
    return ok ? 0 : 1;
}
