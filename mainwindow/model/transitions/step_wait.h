// step_wait.h — the pause between two steps of a transition (WaitTransitionStep): pending
// events run in every 5 ms slice, so a new show request ends the effect within a slice.
#pragma once

#include <cstdint>
#include <functional>

namespace transitions {

struct StepWaitPorts {
    std::function<void()> processEvents;   // let pending window messages run
    std::function<bool()> abortRequested;  // a request is queued, or StopRequested is set
    std::function<void(int ms)> sleep;     // sleep this long
    std::function<std::int64_t()> nowMs;   // a steady clock
};

inline constexpr int kStepWaitSliceMs = 5;

// Waits at least `milliseconds` in 5 ms slices (a request of 1 ms sleeps one slice); in
// each slice pending events run first and then the abort test. True as soon as the test
// answers true; a last round of events and the test follow the last slice.
bool WaitTransitionStep(int milliseconds, const StepWaitPorts& ports);

}  // namespace transitions
