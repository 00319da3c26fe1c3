#pragma once

#include "tools/soundgen/Voice.h"

// Buffer helpers shared by the effects and the music.
Samples silence(double seconds);
// Scales so the loudest sample reaches `peak` (a silent buffer stays silent).
void normalize(Samples& samples, float peak);
// Linear fade to silence over the last `seconds`, so nothing clicks at the end.
void fadeOut(Samples& samples, double seconds);
// Turns the whole buffer down when its RMS level is above `rms`.
void limitLoudness(Samples& samples, float rms);
// Soft saturation, for grit.
void saturate(Samples& samples, float drive);
// Plucked string (Karplus-Strong), added into `out`.
void pluck(Samples& out, Rng& rng, double start, double freq, double length, double gain, double brightness,
           bool wrap = false);
// Feedback echo; with `wrap` the echoes of the end come back at the start.
void echo(Samples& samples, double delaySeconds, float feedback, float mix, bool wrap);
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double midiToHz(double note);
