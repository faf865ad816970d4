// messages.h — window messages inside the program: message numbers, the message
// record, PostMessage (queued, delivered in order on the user-interface thread),
// SendMessage (handled at once), removal of queued messages and RegisterWindowMessage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vcl/base/message_numbers.h"

class TWinControl;

// A queued message as Application->OnMessage sees it.
struct TMsg {
    TWinControl* hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Queues the message for `target`; it is handled later on the user-interface thread
// by the target's message table, after every message posted before it. Safe to call
// from any thread. False when target is null. Messages still queued for a control
// when it is destroyed are dropped.
bool PostMessage(TWinControl* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Hands the message to the target's message table at once and returns the handler's
// Result (0 for a null target). User-interface thread only.
LRESULT SendMessage(TWinControl* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Removes the queued messages numbered `msg` for `target` (every target when null);
// returns how many were removed.
std::size_t RemovePostedMessages(TWinControl* target, UINT msg);
// Removes every queued message of `target`.
std::size_t RemoveAllPostedMessages(TWinControl* target);
// Handles the queued messages of `target` now, in order, leaving every other
// target's messages queued; returns how many were handled.
std::size_t DeliverPostedMessages(TWinControl* target);
// How many messages are queued for `target` (every target when null) and number
// `msg` (any number when 0).
std::size_t PostedMessageCount(TWinControl* target = nullptr, UINT msg = 0);

