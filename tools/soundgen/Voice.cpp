/*
 * Synthesises one layer of sound and adds it to a sample buffer. The chained setters only store
 * parameters; the work happens in renderInto(), which for each sample computes the envelope, then
 * the pitch, the oscillator or noise value and last the filter. Oscillator phase and filter state
 * live only during that call, so a voice can be rendered repeatedly. Noise draws from the caller's
 * Rng, which makes the order of rendering matter for the result.
 */
#include "tools/soundgen/Voice.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Filter coefficients are refreshed this often during a sweep (samples).
constexpr int kSweepBlock = 16;

// Phase is counted in cycles and must lie in 0 to 1 for the shapes other than sine. The triangle
// starts at -1, crosses 0 at 0.25 and peaks at 0.5.
double waveAt(Wave wave, double phase)
{
    switch (wave) {
    case Wave::Sine:
        return std::sin(kTwoPi * phase);
    case Wave::Triangle:
        return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case Wave::Square:
        return phase < 0.5 ? 1 : -1;
    case Wave::Pulse25:
        // Levels chosen so the wave has no DC offset.
        return phase < 0.25 ? 1.0 : -1.0 / 3.0;
    case Wave::Saw:
        return 2 * phase - 1;
    case Wave::Noise:
        return 0;
    }
    return 0;
}

} // namespace

Voice& Voice::at(double start, double length)
{
    start_ = start;
    length_ = length;
    return *this;
}

Voice& Voice::pitch(double f0, double f1)
{
    f0_ = f0;
    f1_ = f1;
    return *this;
}

Voice& Voice::attack(double seconds)
{
    attack_ = seconds;
    return *this;
}

Voice& Voice::decay(double tau)
{
    decay_ = tau;
    return *this;
}

Voice& Voice::release(double seconds)
{
    release_ = seconds;
    return *this;
}

Voice& Voice::gain(double g)
{
    gain_ = g;
    return *this;
}

Voice& Voice::vibrato(double rateHz, double semitones)
{
    vibRate_ = rateHz;
    vibDepth_ = semitones;
    return *this;
}

Voice& Voice::tremolo(double rateHz, double depth)
{
    tremRate_ = rateHz;
    tremDepth_ = depth;
    return *this;
}

Voice& Voice::fm(double ratio, double index, double indexTau)
{
    fmRatio_ = ratio;
    fmIndex_ = index;
    fmTau_ = indexTau;
    return *this;
}

Voice& Voice::filter(Filter::Kind kind, double cut0, double cut1, double q)
{
    filterKind_ = kind;
    cut0_ = cut0;
    cut1_ = cut1;
    q_ = q;
    return *this;
}

Voice& Voice::phase(double cycles)
{
    phase0_ = cycles;
    return *this;
}

void Voice::renderInto(Samples& out, Rng& rng, bool wrap) const
{
    if (out.empty() || length_ <= 0)
        return;
    const long first = std::lround(start_ * kSampleRate);
    const long count = std::lround(length_ * kSampleRate);
    const long size = static_cast<long>(out.size());
    Filter filter(filterKind_, static_cast<float>(cut0_), static_cast<float>(q_));
    double phase = phase0_;
    double modPhase = 0;
    for (long i = 0; i < count; ++i) {
        long index = first + i;
        // The remainder of a negative index is negative in C++, hence the second step: with size
        // 1000, -5 becomes 995.
        if (wrap)
            index = ((index % size) + size) % size;
        else if (index < 0 || index >= size)
            continue;
        const double t = static_cast<double>(i) / kSampleRate;
        const double progress = static_cast<double>(i) / count;

        // With a zero attack the condition is never true, which avoids dividing by zero.
        double env = t < attack_ ? t / attack_ : 1.0;
        if (decay_ > 0 && t > attack_)
            env *= std::exp(-(t - attack_) / decay_);
        const double untilEnd = length_ - t;
        if (release_ > 0 && untilEnd < release_)
            env *= untilEnd / release_;
        if (tremDepth_ > 0)
            env *= 1.0 - tremDepth_ * 0.5 * (1.0 - std::cos(kTwoPi * tremRate_ * t));

        // Equal times give equal ratios: 440 to 220 passes about 311 halfway. This needs a
        // non-zero f0_, and both ends of the same sign.
        double freq = f0_ * std::pow(f1_ / f0_, progress);
        if (vibDepth_ != 0)
            freq *= std::pow(2.0, vibDepth_ * std::sin(kTwoPi * vibRate_ * t) / 12.0);

        double sample;
        if (wave_ == Wave::Noise) {
            sample = rng.bipolar();
        } else if (fmIndex_ > 0) {
            const double index = fmTau_ > 0 ? fmIndex_ * std::exp(-t / fmTau_) : fmIndex_;
            sample = std::sin(kTwoPi * phase + index * std::sin(kTwoPi * modPhase));
            // Other shapes are mixed half and half with the modulated sine, so the level stays
            // within -1 to 1.
            if (wave_ != Wave::Sine)
                sample = 0.5 * sample + 0.5 * waveAt(wave_, phase);
            modPhase += freq * fmRatio_ / kSampleRate;
            modPhase -= std::floor(modPhase);
        } else {
            sample = waveAt(wave_, phase);
        }
        // The phase accumulates rather than being computed from the time, so the wave stays
        // continuous while the frequency changes.
        phase += freq / kSampleRate;
        phase -= std::floor(phase);

        if (filterKind_ != Filter::Kind::None) {
            // The first pass, at i = 0, already applies the start cutoff; equal cutoffs keep the
            // one given at construction.
            if (cut0_ != cut1_ && i % kSweepBlock == 0)
                filter.setCutoff(static_cast<float>(cut0_ * std::pow(cut1_ / cut0_, progress)));
            sample = filter.process(static_cast<float>(sample));
        }
        out[index] += static_cast<float>(sample * env * gain_);
    }
}
