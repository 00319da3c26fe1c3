#pragma once

#include <cstdint>
#include <string>

// Small deterministic generator (xorshift32). Every sound seeds its own from
// its name, so a file comes out the same whether it is made alone or with
// the rest, on any machine.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}

    static Rng forName(const std::string& name)
    {
        std::uint32_t hash = 2166136261u;
        for (unsigned char c : name)
            hash = (hash ^ c) * 16777619u;
        return Rng(hash);
    }

    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float bipolar() { return unit() * 2.0f - 1.0f; }
    float range(float low, float high) { return low + (high - low) * unit(); }

private:
    std::uint32_t state_;
};
