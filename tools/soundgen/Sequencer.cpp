/*
 * Turns note text into timed notes and mixes a song's tracks into one looping stereo clip.
 * parseMelody() works in beats; renderSong() converts them to seconds, plays each track into its
 * own mono buffer through playNote(), then pans and sums the results. The tracks also feed a
 * shared mono send, from which two echoes of different length are made. One Rng runs through the
 * notes in order, so moving a track or a note can change the random values that later ones get.
 */
#include "tools/soundgen/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/soundgen/Samples.h"

namespace {

// Reads a letter A to G in either case, an optional accidental and an octave number. A4 gives 12 *
// 5 + 9 = 69, and Cb4 gives 60 - 1 = 59, the same as B3. The first character must be one of those
// letters, as it indexes the table directly, and std::stoi throws when no octave follows.
int noteNumber(const std::string& token)
{
    static const int semitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    int pc = semitone[std::toupper(token[0]) - 'A'];
    size_t i = 1;
    if (i < token.size() && token[i] == '#') {
        ++pc;
        ++i;
    } else if (i < token.size() && token[i] == 'b') {
        --pc;
        ++i;
    }
    const int octave = std::stoi(token.substr(i));
    return 12 * (octave + 1) + pc;
}

// One note of one instrument, added into a mono track buffer.
void playNote(Samples& out, Rng& r, Instrument inst, double t, double len, int midi, float vel)
{
    const double f = midiToHz(midi);
    switch (inst) {
    case Instrument::Lead:
        // Runs 80 ms past len to make room for the release. The second voice is 0.3% sharp, 441.32
        // Hz against 440, so the two beat slowly.
        Voice(Wave::Saw).at(t, len + 0.08).pitch(f).attack(0.012).release(0.1).vibrato(5.2, 0.12).lowPass(2600, 1800, 1.1).gain(0.5 * vel).renderInto(out, r, true);
        Voice(Wave::Square).at(t, len + 0.08).pitch(f * 1.003).attack(0.012).release(0.1).lowPass(2000, 1500).gain(0.25 * vel).renderInto(out, r, true);
        break;
    case Instrument::SquareLead:
        Voice(Wave::Pulse25).at(t, len + 0.04).pitch(f).attack(0.004).release(0.05).vibrato(6, 0.1).lowPass(3200, 2200).gain(0.45 * vel).renderInto(out, r, true);
        break;
    case Instrument::Flute:
        Voice(Wave::Sine).at(t, len + 0.1).pitch(f).attack(0.04).release(0.12).vibrato(4.8, 0.18).gain(0.7 * vel).renderInto(out, r, true);
        Voice(Wave::Triangle).at(t, len + 0.1).pitch(f * 2).attack(0.05).release(0.12).gain(0.12 * vel).renderInto(out, r, true);
        Voice(Wave::Noise).at(t, len).attack(0.03).release(0.08).bandPass(f * 2, f * 2, 4).gain(0.1 * vel).renderInto(out, r, true);
        break;
    case Instrument::Bell:
        // A minimum length lets short notes ring out: a 0.2 s bell still lasts 0.9 s.
        Voice(Wave::Sine).at(t, std::max(len, 0.9)).pitch(f).attack(0.002).decay(0.35).fm(3.5, 1.6, 0.25).gain(0.5 * vel).renderInto(out, r, true);
        Voice(Wave::Sine).at(t, std::max(len, 0.9)).pitch(f * 2).attack(0.002).decay(0.2).gain(0.12 * vel).renderInto(out, r, true);
        break;
    case Instrument::Pluck:
        pluck(out, r, t, f, std::max(len, 0.5), 0.5 * vel, 0.5, true);
        break;
    case Instrument::Pad:
        for (double detune : {0.997, 1.003})
            Voice(Wave::Saw).at(t, len + 0.4).pitch(f * detune).attack(0.35).release(0.5).lowPass(1100, 900, 0.8).gain(0.22 * vel).renderInto(out, r, true);
        break;
    case Instrument::Strings:
        for (double detune : {0.995, 1.0, 1.005})
            Voice(Wave::Saw).at(t, len + 0.3).pitch(f * detune).attack(0.12).release(0.35).vibrato(5.5, 0.08).lowPass(2400, 1800, 0.8).gain(0.17 * vel).renderInto(out, r, true);
        break;
    case Instrument::Bass:
        Voice(Wave::Triangle).at(t, len + 0.03).pitch(f).attack(0.005).release(0.05).gain(0.7 * vel).renderInto(out, r, true);
        Voice(Wave::Sine).at(t, len + 0.03).pitch(f * 0.5).attack(0.005).release(0.05).gain(0.35 * vel).renderInto(out, r, true);
        break;
    case Instrument::SawBass:
        Voice(Wave::Saw).at(t, len + 0.02).pitch(f).attack(0.003).release(0.04).lowPass(1400, 350, 1.4).gain(0.55 * vel).renderInto(out, r, true);
        Voice(Wave::Sine).at(t, len + 0.02).pitch(f).attack(0.003).release(0.04).gain(0.35 * vel).renderInto(out, r, true);
        break;
    case Instrument::Kick:
        // Kick, snare and hat use fixed pitches and lengths, so the note's midi and len do not
        // affect them; the tom takes its pitch from the note but not its length.
        Voice(Wave::Sine).at(t, 0.3).pitch(150, 42).attack(0.001).decay(0.09).gain(1.0 * vel).renderInto(out, r, true);
        Voice(Wave::Noise).at(t, 0.01).attack(0.0003).decay(0.002).lowPass(3000, 3000).gain(0.3 * vel).renderInto(out, r, true);
        break;
    case Instrument::Snare:
        Voice(Wave::Noise).at(t, 0.22).attack(0.001).decay(0.055).bandPass(2200, 1600, 0.8).gain(0.8 * vel).renderInto(out, r, true);
        Voice(Wave::Triangle).at(t, 0.1).pitch(200, 170).attack(0.001).decay(0.03).gain(0.5 * vel).renderInto(out, r, true);
        break;
    case Instrument::Hat:
        Voice(Wave::Noise).at(t, 0.06).attack(0.0005).decay(0.015).highPass(7000, 7000).gain(0.5 * vel).renderInto(out, r, true);
        break;
    case Instrument::Tom:
        Voice(Wave::Sine).at(t, 0.4).pitch(f * 1.3, f).attack(0.001).decay(0.13).gain(0.9 * vel).renderInto(out, r, true);
        Voice(Wave::Noise).at(t, 0.05).attack(0.0005).decay(0.01).lowPass(2000, 2000).gain(0.25 * vel).renderInto(out, r, true);
        break;
    }
}

} // namespace

// Each token takes one step: a name starts a note, '-' lengthens the last one and '.' rests. With
// a step of 0.5, "C4 - . E4" gives C4 at beat 0 lasting 1 beat and E4 at beat 1.5.
std::vector<Note> parseMelody(const std::string& text, double stepBeats, float velocity)
{
    std::vector<Note> notes;
    // Bar lines are only for the reader.
    std::string plain = text;
    // Replaced by a space, not removed, so that "C4|D4" still splits into two tokens.
    std::replace(plain.begin(), plain.end(), '|', ' ');
    std::istringstream in(plain);
    std::string token;
    double beat = 0;
    bool holding = false;
    while (in >> token) {
        if (token == "-") {
            // A hold at the start or after a rest only passes time; the check also keeps back()
            // off an empty list.
            if (holding)
                notes.back().beats += stepBeats;
        } else if (token == ".") {
            holding = false;
        } else {
            notes.push_back(Note{beat, stepBeats, noteNumber(token), velocity});
            holding = true;
        }
        beat += stepBeats;
    }
    return notes;
}

Clip renderSong(const Song& song, Rng& rng)
{
    const double secondsPerBeat = 60.0 / song.bpm;
    const Samples loop = silence(song.beats * secondsPerBeat);
    Samples left = loop, right = loop, send = loop;
    for (const Track& track : song.tracks) {
        Samples mono = loop;
        for (const Note& n : track.notes)
            playNote(mono, rng, track.instrument, n.beat * secondsPerBeat, n.beats * secondsPerBeat * 0.95, n.midi, n.velocity);
        // Constant-power pan.
        const double angle = (track.pan + 1) * 0.25 * M_PI;
        // A pan of -1 gives angle 0 and all left; 0 gives 45 degrees and about 0.707 on each side.
        const float gl = static_cast<float>(std::cos(angle) * track.gain);
        const float gr = static_cast<float>(std::sin(angle) * track.gain);
        for (size_t i = 0; i < mono.size(); ++i) {
            left[i] += mono[i] * gl;
            right[i] += mono[i] * gr;
            send[i] += mono[i] * track.gain * track.reverbSend;
        }
    }
    // A stereo echo on the send bus gives the mix some room.
    Samples echoLeft = send, echoRight = send;
    // The right echo is 1.5 times as long, so the repeats fall at different moments on each side.
    echo(echoLeft, song.echoBeats * secondsPerBeat, song.echoFeedback, 1.0f, true);
    echo(echoRight, song.echoBeats * secondsPerBeat * 1.5, song.echoFeedback, 1.0f, true);
    Clip clip;
    clip.channels = 2;
    // Left and right are interleaved and later scaled by one factor, which keeps the stereo
    // balance.
    clip.samples.resize(loop.size() * 2);
    for (size_t i = 0; i < loop.size(); ++i) {
        // The echo buffers still hold the dry send: keep only what it added.
        clip.samples[2 * i] = left[i] + (echoLeft[i] - send[i]) * 0.6f;
        clip.samples[2 * i + 1] = right[i] + (echoRight[i] - send[i]) * 0.6f;
    }
    // Below the effects' peaks, so play sounds stay clear over the music.
    normalize(clip.samples, 0.65f);
    return clip;
}
