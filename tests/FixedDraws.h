#pragma once

#include <functional>
#include <initializer_list>
#include <random>
#include <vector>

// The game's random draws fixed for the life of the object, so that a test
// that meets them plays out the same on every run; the draws go back to what
// gave them before (in the end the random device's generator) on
// destruction.
class FixedDraws {
public:
    // Each draw takes the next of units (values in [0, 1)), the last one
    // again once they run out.
    explicit FixedDraws(std::initializer_list<float> units);
    // Draws from a generator started from a seed: a long run of
    // ordinary-looking chance that is the same every time.
    struct Seed {
        unsigned value;
    };
    explicit FixedDraws(Seed seed);
    ~FixedDraws();
    FixedDraws(const FixedDraws&) = delete;
    FixedDraws& operator=(const FixedDraws&) = delete;

    // Draws made so far.
    int taken() const { return taken_; }

private:
    float next();

    std::function<float()> before_;
    std::vector<float> units_;
    std::mt19937 engine_;
    bool seeded_ = false;
    int taken_ = 0;
};
