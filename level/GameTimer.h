#pragma once

// Play time of the current play-through. The main loop adds each frame's
// (capped) time while `running` is set, whatever screen is current; the save
// stores the seconds and the end screen shows them.
class GameTimer {
public:
    // The timer, created on the first call with 0 seconds, not running.
    static GameTimer& instance();

    float seconds = 0.0f;
    bool running = false;

private:
    GameTimer() = default;
};
