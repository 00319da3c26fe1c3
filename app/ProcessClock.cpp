#include "app/ProcessClock.h"

#include <chrono>
#include <utility>

namespace {
std::chrono::steady_clock::time_point startTime() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

// Reads the clock during start-up, before main, so "since the process started"
// does not mean "since the first platform moved".
const bool kStartCaptured = (startTime(), true);

std::function<std::int64_t()>& givenSource() {
    static std::function<std::int64_t()> given;
    return given;
}
}  // namespace

namespace ProcessClock {
std::int64_t milliseconds() {
    (void)kStartCaptured;
    if (givenSource())
        return givenSource()();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startTime())
        .count();
}

float seconds() {
    return static_cast<float>(milliseconds()) / 1000.0f;
}

std::function<std::int64_t()> setSource(std::function<std::int64_t()> source) {
    return std::exchange(givenSource(), std::move(source));
}
}  // namespace ProcessClock
