// Waiting for a socket to become ready, until a deadline or until the waiter is asked to stop.
#pragma once

#include <chrono>
#include <stop_token>

namespace Orvane::Platform::SocketWait {

using Clock = std::chrono::steady_clock;

enum class Outcome { Ready, TimedOut, Stopped };

// Waits for the poll events on the descriptor. Clock::time_point::max() waits without a deadline;
// a stop request wakes the wait at once, whatever the deadline.
Outcome For(int fd, short events, Clock::time_point deadline, const std::stop_token& stop);

// The deadline `limit` from now, kept below the clock's end so that the sum cannot overflow.
Clock::time_point After(std::chrono::milliseconds limit);

}
