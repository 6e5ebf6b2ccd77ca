// Waiting for what a program does in its own time, as long as a loaded machine may need and
// no longer than it takes.
#pragma once

#include <chrono>
#include <thread>

namespace quiven::testing {

// Polls condition until it holds (true) or timeout_milliseconds have passed (false).
template <typename Condition>
bool eventually(Condition condition, int timeout_milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_milliseconds);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

}  // namespace quiven::testing
