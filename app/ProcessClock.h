#pragma once

#include <cstdint>

// Wall-clock time since the process started, from a steady clock read once at
// start-up. The moving platforms follow it, so they move in step with each
// other and independently of frame time and of the level's start.
namespace ProcessClock {
// Whole milliseconds since start-up.
std::int64_t milliseconds();
// milliseconds() / 1000, in seconds.
float seconds();
}  // namespace ProcessClock
