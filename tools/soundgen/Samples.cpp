/*
 * Creates sample buffers and changes them in place, with times in seconds turned into sample
 * counts through kSampleRate. The level helpers measure the whole buffer first and then apply one
 * factor, so the balance inside it is kept. The string and the echo each run a delay loop, and
 * both can wrap past the end so that tails carry over into the start of a loop.
 */
#include "tools/soundgen/Samples.h"

#include <algorithm>
#include <cmath>

Samples silence(double seconds)
{
    return Samples(static_cast<size_t>(std::lround(seconds * kSampleRate)), 0.0f);
}

void normalize(Samples& samples, float peak)
{
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0)
        return;
    const float scale = peak / loudest;
    for (float& s : samples)
        s *= scale;
}

void fadeOut(Samples& samples, double seconds)
{
    const size_t count = std::min(samples.size(), static_cast<size_t>(seconds * kSampleRate));
    // Counts back from the end: the last sample is multiplied by 0 and, with a count of 100, the
    // earliest faded one by 0.99.
    for (size_t i = 0; i < count; ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / count;
}

void limitLoudness(Samples& samples, float rms)
{
    if (samples.empty())
        return;
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    const double current = std::sqrt(sum / samples.size());
    if (current <= rms)
        return;
    const float scale = static_cast<float>(rms / current);
    for (float& s : samples)
        s *= scale;
}

void saturate(Samples& samples, float drive)
{
    // Dividing by tanh(drive) keeps full scale in place: an input of 1 still comes out as 1.
    const float norm = std::tanh(drive);
    for (float& s : samples)
        s = std::tanh(s * drive) / norm;
}

void pluck(Samples& out, Rng& rng, double start, double freq, double length, double gain, double brightness,
           bool wrap)
{
    const int period = std::max(2, static_cast<int>(std::lround(kSampleRate / freq)));
    std::vector<float> line(static_cast<size_t>(period));
    float mean = 0;
    for (float& v : line) {
        v = rng.bipolar();
        mean += v;
    }
    // A burst with no DC offset, so the string rings around zero.
    mean /= static_cast<float>(line.size());
    for (float& v : line)
        v -= mean;
    const long first = std::lround(start * kSampleRate);
    const long count = std::lround(length * kSampleRate);
    // Each round trip loses a little: more with a dull string.
    const float keep = static_cast<float>(0.5 * (0.985 + 0.0145 * std::clamp(brightness, 0.0, 1.0)));
    size_t pos = 0;
    for (long i = 0; i < count; ++i) {
        long index = first + i;
        if (wrap)
            index = ((index % static_cast<long>(out.size())) + static_cast<long>(out.size())) % static_cast<long>(out.size());
        const size_t next = (pos + 1) % line.size();
        const float value = line[pos];
        // Averaging with the next cell wears away the high partials first. Brightness 0 gives a
        // loop gain of 0.985, brightness 1 gives 0.9995.
        line[pos] = keep * (value + line[next]);
        pos = next;
        // Tested after the string has advanced, so a note that begins before the buffer enters in
        // mid-ring.
        if (index < 0 || index >= static_cast<long>(out.size()))
            continue;
        // The string may still be ringing when its length runs out, so the last 10 ms ramp down.
        const double untilEnd = static_cast<double>(count - i) / kSampleRate;
        const double fade = std::min(1.0, untilEnd / 0.01);
        out[static_cast<size_t>(index)] += static_cast<float>(value * gain * fade);
    }
}

void echo(Samples& samples, double delaySeconds, float feedback, float mix, bool wrap)
{
    const size_t delay = static_cast<size_t>(std::lround(delaySeconds * kSampleRate));
    const size_t size = samples.size();
    if (delay == 0 || delay >= size)
        return;
    // Echoes build up apart from the dry signal, which the loop still has to read unchanged.
    Samples wet(size, 0.0f);
    // Two passes over a loop let the echo of the end settle into the start.
    const size_t passes = wrap ? 2 : 1;
    for (size_t n = 0; n < passes * size; ++n) {
        const size_t i = n % size;
        float delayed = 0;
        if (n >= delay)
            delayed = wet[(n - delay) % size] * feedback + samples[(n - delay) % size];
        else if (!wrap)
            delayed = 0;
        wet[i] = delayed;
    }
    for (size_t i = 0; i < size; ++i)
        samples[i] += wet[i] * mix;
}

double midiToHz(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
