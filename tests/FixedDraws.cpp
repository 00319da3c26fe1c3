/*
 * Both constructors route random draws to next() and keep the source they displace for the
 * destructor to put back, so nested objects must end in reverse order.
 */
#include "tests/FixedDraws.h"

#include <algorithm>
#include <utility>

#include "app/Random.h"

FixedDraws::FixedDraws(std::initializer_list<float> units) : units_(units)
{
    before_ = setRandomSource([this] { return next(); });
}

FixedDraws::FixedDraws(Seed seed) : engine_(seed.value), seeded_(true)
{
    before_ = setRandomSource([this] { return next(); });
}

FixedDraws::~FixedDraws()
{
    setRandomSource(std::move(before_));
}

float FixedDraws::next()
{
    const int i = taken_++;
    // Keeps 24 bits, which a float holds exactly, so the highest draw is 16777215/16777216 and
    // never rounds to 1.
    if (seeded_)
        return static_cast<float>(engine_() >> 8) * (1.f / 16777216.f);
    if (units_.empty())
        return 0.f;
    return units_[std::min<std::size_t>(static_cast<std::size_t>(i), units_.size() - 1)];
}
