#pragma once

// Uniform draws from one Mersenne Twister seeded once, on first use, from the
// system's random device.

// A value in [min, max).
float randomFloat(float min, float max);
// An integer in [0, n]; 0 when n is negative.
int randomIndex(int n);
