#include "app/Random.h"

#include <random>

namespace {

std::mt19937& generator()
{
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

} // namespace

float randomFloat(float min, float max)
{
    // 24 random bits make every float step of [0, 1) equally likely.
    const float unit = static_cast<float>(generator()() >> 8) * (1.f / 16777216.f);
    return unit * (max - min) + min;
}

int randomIndex(int n)
{
    if (n <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, n)(generator());
}
