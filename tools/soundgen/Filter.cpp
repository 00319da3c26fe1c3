/*
 * Turns a cut-off and Q into five coefficients, then filters one sample at a time from the last
 * two inputs and outputs; retuning leaves that history alone, so a sweep carries on without a
 * restart.
 */
#include "tools/soundgen/Filter.h"

#include <algorithm>
#include <cmath>

#include "tools/soundgen/Voice.h"

Filter::Filter(Kind kind, float cutoffHz, float q) : kind_(kind), q_(q)
{
    setCutoff(cutoffHz);
}

void Filter::setCutoff(float cutoffHz)
{
    if (kind_ == Kind::None)
        return;
    // Stays below half the sample rate, where sin(w), and with it alpha, would fall to zero and
    // leave the filter without damping.
    const double nyquistSafe = kSampleRate * 0.45;
    const double f = std::clamp<double>(cutoffHz, 10.0, nyquistSafe);
    const double w = 2.0 * M_PI * f / kSampleRate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * std::max(0.05f, q_));
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind_) {
    case Kind::LowPass:
        b0 = (1 - cw) / 2;
        b1 = 1 - cw;
        b2 = (1 - cw) / 2;
        break;
    case Kind::HighPass:
        b0 = (1 + cw) / 2;
        b1 = -(1 + cw);
        b2 = (1 + cw) / 2;
        break;
    case Kind::BandPass:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
    case Kind::None:
        break;
    }
    // Dividing through by a0 here lets process() leave that term out.
    const double a0 = 1 + alpha;
    b0_ = static_cast<float>(b0 / a0);
    b1_ = static_cast<float>(b1 / a0);
    b2_ = static_cast<float>(b2 / a0);
    a1_ = static_cast<float>(-2 * cw / a0);
    a2_ = static_cast<float>((1 - alpha) / a0);
}

float Filter::process(float x)
{
    if (kind_ == Kind::None)
        return x;
    const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}
