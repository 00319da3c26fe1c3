#pragma once

#include <functional>

// Uniform draws. The game's come from one Mersenne Twister seeded once, on
// first use, from the system's random device; a test fixes them by giving a
// source of its own.

// A value in [min, max).
float randomFloat(float min, float max);
// An integer in [0, n]; 0 when n is negative.
int randomIndex(int n);

// Every later draw takes its unit value from source (a value in [0, 1);
// anything outside is clamped into it); an empty source gives the draws back
// to the generator. Returns the source it replaces.
std::function<float()> setRandomSource(std::function<float()> source);
