#pragma once

#include <cstdint>
#include <functional>

// Wall-clock time since the process started, from a steady clock read once at
// start-up. The moving platforms follow it, so they move in step with each
// other and independently of frame time and of the level's start.
namespace ProcessClock {
// Whole milliseconds since start-up.
std::int64_t milliseconds();
// milliseconds() / 1000, in seconds.
float seconds();
// Where the milliseconds come from: the steady clock by default. A test gives
// its own, so that the platforms stand where it puts the time however busy
// the machine is; an empty function restores the clock. Returns the source it
// replaces.
std::function<std::int64_t()> setSource(std::function<std::int64_t()> source);
}  // namespace ProcessClock
