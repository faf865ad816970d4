// frames.h — test frames with a guard border, patterns and a recording host.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "mainwindow/model/transitions/frame.h"
#include "mainwindow/model/transitions/runner.h"

namespace transitions::testing {

// A W x H frame inside a larger buffer: a border of guard pixels all round and spare
// bytes at the end of every row, all set to a sentinel, so writes outside show.
class GuardedFrame {
public:
    static constexpr int kBorder = 5;
    static constexpr std::uint8_t kSentinel = 0xA5;

    GuardedFrame(int width, int height);
    PixelView View();
    ConstPixelView View() const;
    // True when no byte outside the W x H pixels changed.
    bool GuardsIntact() const;

    void Fill(const std::function<std::uint8_t(int x, int y, int channel)>& pattern);

private:
    int width_, height_;
    std::ptrdiff_t stride_;
    std::vector<std::uint8_t> bytes_;
};

// Patterns that differ at every pixel between the two frames.
std::uint8_t OldPattern(int x, int y, int c);
std::uint8_t NextPattern(int x, int y, int c);

// The pixel at (x, y) of a frame, as three bytes packed.
std::uint32_t PixelAt(ConstPixelView v, int x, int y);

struct RecordingHost : TransitionHost {
    bool zoom = false;
    int abortAtWait = -1;  // the wait (counted from 0) that answers true
    std::vector<int> waits;
    int presents = 0;

    bool CenterZoomImage() override { return zoom; }
    void Present() override { ++presents; }
    bool WaitTransitionStep(int ms) override {
        waits.push_back(ms);
        return abortAtWait >= 0 && static_cast<int>(waits.size()) - 1 >= abortAtWait;
    }
};

}  // namespace transitions::testing
