#pragma once

#include <string>
#include <vector>

#include "tools/soundgen/AudioFile.h"
#include "tools/soundgen/Rng.h"

// A tiny sequencer: tracks of notes played by simple instruments, mixed to
// stereo. The song is rendered as a loop: whatever rings past the end comes
// back in at the start, so the track repeats without a seam.
enum class Instrument { Lead, SquareLead, Flute, Bell, Pluck, Pad, Strings, Bass, SawBass, Kick, Snare, Hat, Tom };

struct Note {
    double beat = 0;
    double beats = 1;
    int midi = 60;
    float velocity = 1;
};

struct Track {
    Instrument instrument = Instrument::Lead;
    std::vector<Note> notes;
    float gain = 1;
    float pan = 0;        // -1 left .. 1 right
    float reverbSend = 0; // share sent to the echo
};

struct Song {
    double bpm = 120;
    double beats = 64;
    std::vector<Track> tracks;
    double echoBeats = 0.75;
    float echoFeedback = 0.35f;
};

Clip renderSong(const Song& song, Rng& rng);

// Melody text: one token per step: a note ("C5", "F#4", "Bb3"), "-" to hold
// the previous note one more step, "." for a rest.
std::vector<Note> parseMelody(const std::string& text, double stepBeats, float velocity = 1);
