/*
 * Each draw checks the replaceable source first and falls back to the shared engine when that
 * source is empty.
 */
#include "app/Random.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

namespace {

std::mt19937& generator()
{
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

std::function<float()>& givenSource()
{
    static std::function<float()> given;
    return given;
}

// The next value of the given source, kept within [0, 1).
float givenUnit()
{
    const float u = givenSource()();
    // The negated test also turns NaN into 0.
    if (!(u > 0.f))
        return 0.f;
    return std::fmin(u, std::nextafter(1.f, 0.f));
}

} // namespace

float randomFloat(float min, float max)
{
    // 24 random bits make every float step of [0, 1) equally likely.
    const float unit = givenSource() ? givenUnit() : static_cast<float>(generator()() >> 8) * (1.f / 16777216.f);
    return unit * (max - min) + min;
}

int randomIndex(int n)
{
    if (n <= 0)
        return 0;
    // With n = 3, a unit of 0.5 gives 0.5 * 4 = 2, and 0.99 gives 3.96, cut to 3.
    if (givenSource())
        return std::min(static_cast<int>(givenUnit() * static_cast<float>(n + 1)), n);
    return std::uniform_int_distribution<int>(0, n)(generator());
}

std::function<float()> setRandomSource(std::function<float()> source)
{
    // Handing the returned source back later reinstates it, so overrides can nest.
    return std::exchange(givenSource(), std::move(source));
}
