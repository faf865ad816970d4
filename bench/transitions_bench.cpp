// transitions_bench.cpp — the transition effects over a 1920 x 1080 area: one step of each
// effect (every step in turn, the slowest reported as slowest_step_ms; the goal is under 8 ms),
// a whole Fade pass (goal under 20 ms) and composing the next frame. The waits are not run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>

#include "mainwindow/model/transitions/blend_table.h"
#include "mainwindow/model/transitions/effects.h"
#include "mainwindow/model/transitions/runner.h"

namespace {

using namespace transitions;

constexpr int kW = 1920;
constexpr int kH = 1080;

Frame Noise(int w, int h, unsigned seed) {
    Frame f(w, h);
    std::mt19937 rng(seed);
    PixelView v = f.View();
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * 3; ++i) v.Row(y)[i] = static_cast<std::uint8_t>(rng());
    return f;
}

struct Scene {
    BlendTable table;
    Frame old = Noise(kW, kH, 1);
    Frame next = Noise(kW, kH, 2);
    Frame area = Noise(kW, kH, 1);
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

double StepMs(const EffectPlan& plan, int step, const EffectFrames& frames, PixelView area) {
    const auto t0 = std::chrono::steady_clock::now();
    plan.Draw(step, frames, area);
    benchmark::ClobberMemory();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Every step in turn; slowest_step_ms is the slowest step's best of five runs (the best
// of five keeps the other programs of a shared machine out of the figure).
void BM_EffectStep(benchmark::State& state) {
    const int effect = static_cast<int>(state.range(0));
    Scene& s = TheScene();
    const EffectPlan plan(effect, kW, kH, &s.table, MakeUniformSource());
    const EffectFrames frames{s.old.View(), s.next.View()};
    int step = 0;
    for (auto _ : state) {
        plan.Draw(step, frames, s.area.View());
        benchmark::ClobberMemory();
        step = (step + 1) % plan.StepCount();
    }
    double slowest = 0;
    for (int i = 0; i < plan.StepCount(); ++i) {
        double best = 1e9;
        for (int k = 0; k < 5; ++k) best = std::min(best, StepMs(plan, i, frames, s.area.View()));
        slowest = std::max(slowest, best);
    }
    state.counters["steps"] = plan.StepCount();
    state.counters["slowest_step_ms"] = slowest;
    state.SetLabel(std::string(EffectName(effect)));
}
BENCHMARK(BM_EffectStep)->DenseRange(1, 24)->Unit(benchmark::kMillisecond);

// A whole pass of the Fade: its three parts, all 1080 rows blended once.
void BM_FadePass(benchmark::State& state) {
    Scene& s = TheScene();
    const EffectPlan plan(static_cast<int>(Effect::Fade), kW, kH, &s.table, {});
    const EffectFrames frames{s.old.View(), s.next.View()};
    const int parts = plan.StepCount() / 6;
    int pass = 0;
    for (auto _ : state) {
        for (int p = 0; p < parts; ++p) plan.Draw(pass * parts + p, frames, s.area.View());
        benchmark::ClobberMemory();
        pass = (pass + 1) % 6;
    }
}
BENCHMARK(BM_FadePass)->Unit(benchmark::kMillisecond);

// The work bitmap before each effect: the tiled background and a centred 1440 x 1080 picture.
void BM_ComposeFrame(benchmark::State& state) {
    Scene& s = TheScene();
    const Frame tile = Noise(2560, 1440, 3), picture = Noise(1440, 1080, 4);
    Frame work(kW, kH);
    for (auto _ : state) {
        ComposeFrame(work.View(), {1, tile.View()}, picture.View());
        benchmark::ClobberMemory();
    }
    (void)s;
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMillisecond);

// The copy of the old frame every run keeps, and the final copy of the next frame.
void BM_CopyFrame(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        CopyFrame(s.area.View(), s.next.View());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
