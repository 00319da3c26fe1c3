#pragma once

// Second-order filter (the usual audio-cookbook biquads). The cut-off may be
// changed while running, which is how sweeps are made.
class Filter {
public:
    enum class Kind { None, LowPass, HighPass, BandPass };

    Filter() = default;
    Filter(Kind kind, float cutoffHz, float q);

    void setCutoff(float cutoffHz);
    float process(float x);

private:
    Kind kind_ = Kind::None;
    float q_ = 0.707f;
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};
