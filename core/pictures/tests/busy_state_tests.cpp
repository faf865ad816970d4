// busy_state_tests.cpp — keeping a control disabled during long work and putting it back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pictures/picture_display.h"
#include "platform/vcl/forms/controls.h"

namespace core {
namespace {

TEST(BusyState, CallsTheMethodsInOrderAndRestoresTheControl) {
    TControl control(nullptr);
    control.SetEnabled(true);
    std::vector<std::string> calls;
    TBusyState state;
    SaveBusyState(
        control, state, [&] { calls.push_back("after"); }, [&] { calls.push_back("enter"); },
        [&] { calls.push_back("leave"); });
    EXPECT_TRUE(state.Enabled);
    EXPECT_TRUE(state.WindowEnabled);

    SetBusyState(control, state, false);
    EXPECT_FALSE(control.Enabled());
    RestoreBusyState(control, state);
    EXPECT_TRUE(control.Enabled());
    EXPECT_TRUE(control.isEnabled());
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "leave", "after"}));

    // A control that was disabled stays disabled, and empty methods are fine.
    control.SetEnabled(false);
    TBusyState off;
    SaveBusyState(control, off, nullptr, nullptr, nullptr);
    SetBusyState(control, off, false);
    RestoreBusyState(control, off);
    EXPECT_FALSE(control.Enabled());
}

}  // namespace
}  // namespace core
