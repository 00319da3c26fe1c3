#pragma once

#include <string>

// The level change: when the heroine reaches the level exit the old level is
// replaced behind the fade overlay, without leaving the Game screen. It also
// holds the path of the current map, which the save stores and which decides
// the level-specific behaviour (bosses, lighting, ambient effect).
class MapTransition {
public:
    // The singleton, created on the first call.
    static MapTransition& instance();

    // Starts a change to the second level, unless one is under way: freezes
    // the heroine and fades out. Called in every frame in which the exit flag
    // is set; only the first call of a change does anything.
    void start();
    // Once per frame from the main loop, after the fade overlay's step and
    // whatever screen is current: swaps the level at black, then fades in.
    // True in the call that swapped the map.
    bool update();
    // Tears the old level down and loads `path` into the Game screen's map.
    // Returns whether the new map loaded.
    bool swapMap();
    // Drops a change that has not swapped yet (the Game screen is going away).
    void cancel();

    bool requested = false; // a level change is under way
    bool done = false;      // the map of the current change has been swapped
    std::string path = "assets/map/map4.json";

private:
    MapTransition() = default;
};
