#pragma once

#include <vector>

#include "tools/soundgen/Filter.h"
#include "tools/soundgen/Rng.h"

constexpr int kSampleRate = 44100;
using Samples = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Saw, Pulse25, Noise };

// One synthesised layer of a sound: an oscillator (or noise) with a pitch
// glide, an attack / exponential-decay envelope, optional FM, vibrato,
// tremolo and a swept filter. Sounds are a few voices added together.
// Setters chain: Voice(Wave::Sine).at(0, 0.2).pitch(440, 220).decay(0.05)...
class Voice {
public:
    explicit Voice(Wave wave) : wave_(wave) {}

    Voice& at(double start, double length);
    // Exponential glide from f0 to f1 over the voice's length.
    Voice& pitch(double f0, double f1);
    Voice& pitch(double f) { return pitch(f, f); }
    Voice& attack(double seconds);
    // Exponential decay time constant after the attack (0: hold full level).
    Voice& decay(double tau);
    // Linear fade over the last `seconds` of the voice.
    Voice& release(double seconds);
    Voice& gain(double g);
    Voice& vibrato(double rateHz, double semitones);
    Voice& tremolo(double rateHz, double depth);
    // Sine phase modulation: modulator at ratio x the pitch; its index falls
    // with time constant indexTau (0: constant).
    Voice& fm(double ratio, double index, double indexTau = 0);
    Voice& filter(Filter::Kind kind, double cut0, double cut1, double q = 0.707);
    Voice& lowPass(double cut0, double cut1, double q = 0.707) { return filter(Filter::Kind::LowPass, cut0, cut1, q); }
    Voice& highPass(double cut0, double cut1, double q = 0.707) { return filter(Filter::Kind::HighPass, cut0, cut1, q); }
    Voice& bandPass(double cut0, double cut1, double q = 1.0) { return filter(Filter::Kind::BandPass, cut0, cut1, q); }
    // Keeps the start of each cycle; waves other than noise only.
    Voice& phase(double cycles);

    // Adds the voice into `out`. With `wrap` the samples past the end come
    // back in at the start, so a looping sound has no seam.
    void renderInto(Samples& out, Rng& rng, bool wrap = false) const;

private:
    Wave wave_;
    double start_ = 0, length_ = 0.1;
    double f0_ = 440, f1_ = 440;
    double attack_ = 0.002, decay_ = 0, release_ = 0.004;
    double gain_ = 1;
    double vibRate_ = 0, vibDepth_ = 0;
    double tremRate_ = 0, tremDepth_ = 0;
    double fmRatio_ = 0, fmIndex_ = 0, fmTau_ = 0;
    Filter::Kind filterKind_ = Filter::Kind::None;
    double cut0_ = 1000, cut1_ = 1000, q_ = 0.707;
    double phase0_ = 0;
};
