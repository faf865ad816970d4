// step_wait.cpp — the pause between two steps of a transition.
#include "mainwindow/model/transitions/step_wait.h"

namespace transitions {

bool WaitTransitionStep(int milliseconds, const StepWaitPorts& ports) {
    const std::int64_t start = ports.nowMs();
    do {
        ports.processEvents();
        if (ports.abortRequested()) return true;
        ports.sleep(kStepWaitSliceMs);
    } while (ports.nowMs() - start < milliseconds);
    // A request made during the last slice is seen now, not at the next step's wait.
    ports.processEvents();
    return ports.abortRequested();
}

}  // namespace transitions
