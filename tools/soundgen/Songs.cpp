// The five music loops. Each is one bar per chord, a written melody, and
// accompaniment (bass line, arpeggio, pad, drums) generated from per-bar
// patterns, so every track has its own tempo, key, instruments and mood.
#include <algorithm>
#include <iostream>
#include <sstream>

#include "tools/soundgen/Catalog.h"
#include "tools/soundgen/Sequencer.h"

namespace {

struct Chord {
    int root; // pitch class, C = 0
    bool minor;
};

// The name must start with a capital A to G, because that letter indexes the table directly.
// Adding 12 before the modulo keeps a flattened C in range: "Cb" gives -1 and ends as 11, while
// "Bb" is 11 - 1 = 10. An "m" counts only directly after the letter or its accidental, so "Bbm" is
// minor.
Chord parseChord(const std::string& name)
{
    static const int semitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    int pc = semitone[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') {
        ++pc;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        --pc;
        ++i;
    }
    return Chord{(pc + 12) % 12, i < name.size() && name[i] == 'm'};
}

// Chord tone `degree` (0 root, 1 third, 2 fifth, 3 octave, 4 tenth) above `base`.
int chordTone(const Chord& c, int base, int degree)
{
    // Minor lowers just the third and the tenth by a semitone. Dm over base 60 gives 62, 65, 69,
    // 74 and 77. The degree indexes the table unchecked, so it has to stay within 0 to 4.
    static const int major[] = {0, 4, 7, 12, 16};
    static const int minor[] = {0, 3, 7, 12, 15};
    return base + c.root + (c.minor ? minor : major)[degree];
}

// Splits on runs of whitespace, so the double spaces between chord groups create no empty names,
// and empty text gives no tokens.
std::vector<std::string> tokens(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string t;
    while (in >> t)
        out.push_back(t);
    return out;
}

// The chords and the melody span the whole song, while the bass, arpeggio and drum patterns
// describe one bar that build() repeats. An empty arpeggio or drum pattern adds no notes, and a
// recipe sets only what differs from these defaults.
struct Arrangement {
    double bpm = 120;
    std::string chords; // one chord name per bar
    std::string melody; // eighth-note steps
    Instrument lead = Instrument::Lead;
    float leadGain = 0.8f;
    // Per bar, eighth steps: r root, f fifth, o octave, - hold, . rest.
    std::string bass = "r - - - r - - -";
    Instrument bassInstrument = Instrument::Bass;
    float bassGain = 0.8f;
    // Per bar: chord-tone degrees 0-4 or "."; `arpStep` beats per token.
    std::string arp;
    // Token count times this step has to be 4 beats to fill a bar exactly: 8 tokens at 0.5, or 16
    // at 0.25. Change both together, or the figure leaves a gap or runs into the next bar.
    double arpStep = 0.5;
    Instrument arpInstrument = Instrument::Pluck;
    float arpGain = 0.5f;
    Instrument padInstrument = Instrument::Pad;
    float padGain = 0.5f;
    // Per bar, sixteenth steps: x hit, o soft hit, . rest.
    std::string kick, snare, hat, tom;
    int drumsFromBar = 0;
    float drumGain = 0.6f;
};

Song build(const Arrangement& a)
{
    // The chord list alone decides the length of the song: 12 names make 12 bars, or 48 beats.
    const std::vector<std::string> chordNames = tokens(a.chords);
    const int bars = static_cast<int>(chordNames.size());
    Song song;
    song.bpm = a.bpm;
    song.beats = bars * 4.0;

    // Bar lines are blanked in a copy, so that what is left to count is one token per eighth step.
    // Twelve bars need 96 of them; a mismatch is only reported and the song is still built.
    std::string plainMelody = a.melody;
    std::replace(plainMelody.begin(), plainMelody.end(), '|', ' ');
    const size_t melodySteps = tokens(plainMelody).size();
    if (melodySteps != static_cast<size_t>(bars) * 8)
        std::cerr << "soundgen: melody has " << melodySteps << " steps for " << bars << " bars\n";

    // The lead gets its notes at once because its text covers the full song; the other tracks are
    // filled bar by bar below. The numbers after the notes are gain, pan and echo share. Bass and
    // kick stay centred and, like the hat, send nothing to the echo.
    Track lead{a.lead, parseMelody(a.melody, 0.5), a.leadGain, 0.1f, 0.35f};
    Track bass{a.bassInstrument, {}, a.bassGain, 0.0f, 0.0f};
    Track arp{a.arpInstrument, {}, a.arpGain, -0.35f, 0.3f};
    Track pad{a.padInstrument, {}, a.padGain, 0.25f, 0.25f};
    Track kick{Instrument::Kick, {}, a.drumGain, 0.0f, 0.0f};
    Track snare{Instrument::Snare, {}, a.drumGain * 0.8f, 0.05f, 0.15f};
    Track hat{Instrument::Hat, {}, a.drumGain * 0.5f, 0.3f, 0.0f};
    Track tom{Instrument::Tom, {}, a.drumGain * 0.8f, -0.2f, 0.1f};

    const std::vector<std::string> bassSteps = tokens(a.bass);
    const std::vector<std::string> arpSteps = tokens(a.arp);
    for (int bar = 0; bar < bars; ++bar) {
        const Chord chord = parseChord(chordNames[bar]);
        const double barBeat = bar * 4.0;

        // Root, third and fifth sound together for the full bar. A G chord over 48 gives 55, 59
        // and 62.
        for (int d = 0; d < 3; ++d)
            pad.notes.push_back(Note{barBeat, 4.0, chordTone(chord, 48, d), 1.0f});

        for (size_t i = 0; i < bassSteps.size(); ++i) {
            const std::string& s = bassSteps[i];
            const double beat = barBeat + i * 0.5;
            // A hold lengthens the latest bass note instead of adding one, so "r - - -" becomes a
            // single note of 2 beats. As the notes carry over between bars, a pattern that opened
            // with "-" would extend the last note of the bar before.
            if (s == "-" && !bass.notes.empty())
                bass.notes.back().beats += 0.5;
            else if (s == "r" || s == "f" || s == "o")
                bass.notes.push_back(Note{beat, 0.5, chordTone(chord, 36, s == "r" ? 0 : s == "f" ? 2 : 3), 1.0f});
        }

        for (size_t i = 0; i < arpSteps.size(); ++i) {
            if (arpSteps[i] == ".")
                continue;
            // Only the first character is read, and it must be a digit from 0 to 4 to suit
            // chordTone().
            const int degree = arpSteps[i][0] - '0';
            arp.notes.push_back(Note{barBeat + i * a.arpStep, a.arpStep, chordTone(chord, 60, degree), 1.0f});
        }

        // This leaves the rest of the bar's work undone, so the pad, bass and arpeggio must be
        // added above it and only drums below.
        if (bar < a.drumsFromBar)
            continue;
        // Each character is a sixteenth, so 16 of them fill the bar: an "x" at index 4 lands on
        // beat 1 of the bar, counted from 0. Characters other than "x" and "o" add nothing, and
        // patterns must not contain spaces, which would take up a step.
        auto drumBar = [&](Track& track, const std::string& pattern, int midi) {
            for (size_t i = 0; i < pattern.size(); ++i) {
                if (pattern[i] == 'x' || pattern[i] == 'o')
                    track.notes.push_back(Note{barBeat + i * 0.25, 0.25, midi, pattern[i] == 'x' ? 1.0f : 0.5f});
            }
        };
        drumBar(kick, a.kick, 36);
        drumBar(snare, a.snare, 38);
        drumBar(hat, a.hat, 42);
        // Toms fall through the chord's root for a fill-like roll.
        drumBar(tom, a.tom, chordTone(chord, 36, 0));
    }
    // The echo time and feedback are not set here, so every arrangement gets the defaults of Song.
    song.tracks = {lead, bass, arp, pad, kick, snare, hat, tom};
    return song;
}

// Moonlit and calm: a slow A minor with a bell melody over pluck arpeggios.
Arrangement mainMenu()
{
    Arrangement a;
    a.bpm = 80;
    a.chords = "Am F C G  Am F Dm E  F G Am Am";
    // The "|" that ends each line also separates the tokens on either side once the literals are
    // joined; without a "|" or space there, two steps would merge into one.
    a.melody =
        "E5 - - - C5 - D5 E5 | F5 - E5 - C5 - - - | G5 - - - E5 - C5 - | D5 - - - - - . . |"
        "A5 - G5 - E5 - C5 - | F5 - - - A5 - G5 F5 | F5 - E5 - D5 - - - | E5 - - - G#5 - B5 - |"
        "C6 - - - A5 - F5 - | B5 - - - D6 - B5 - | A5 - - - - - E5 - | A5 - - - - - - - ";
    a.lead = Instrument::Bell;
    a.leadGain = 0.75f;
    a.bass = "r - - - - - f -";
    a.bassGain = 0.7f;
    a.arp = "0 1 2 3 2 1 2 1";
    a.arpGain = 0.45f;
    a.padGain = 0.55f;
    a.kick = "x.......x.......";
    a.snare = "................";
    a.hat = "....o.......o...";
    // Bars 0 to 3 play without drums, and the kick and hat enter with the second row of chords.
    a.drumsFromBar = 4;
    a.drumGain = 0.35f;
    return a;
}

// First level, a dark wood: D minor, walking tempo, flute over a pulsing bass.
Arrangement levelOne()
{
    Arrangement a;
    a.bpm = 112;
    // The A major chords in bars 8 and 16 carry the C#5 of the melody, and each leads back to a
    // minor chord, the last one across the loop point.
    a.chords = "Dm C Bb C  Dm C Bb A  Gm Bb F C  Dm Bb C A";
    a.melody =
        "D5 - - - A4 - D5 E5 | F5 - E5 - C5 - - - | D5 - - - Bb4 - C5 D5 | E5 - - - - - . . |"
        "A5 - - - G5 - F5 E5 | G5 - F5 - E5 - C5 - | F5 - E5 - D5 - Bb4 - | C#5 - - - E5 - - - |"
        "D5 - Bb4 - G4 - Bb4 D5 | F5 - - - D5 - F5 - | A5 - G5 - F5 - C5 - | E5 - - - G5 - - - |"
        "F5 - E5 - D5 - A4 - | D5 - - - F5 - D5 - | E5 - - - G5 - E5 - | C#5 - - - - - . . ";
    a.lead = Instrument::Flute;
    a.leadGain = 0.7f;
    a.bass = "r . r r . r f o";
    a.bassInstrument = Instrument::SawBass;
    a.bassGain = 0.6f;
    a.arp = "0 2 3 2 1 2 3 2";
    a.arpGain = 0.35f;
    a.padGain = 0.4f;
    a.kick = "x.....x.x.......";
    a.snare = "....x.......x...";
    a.hat = "o.o.o.o.o.o.o.oo";
    a.drumsFromBar = 0;
    a.drumGain = 0.5f;
    return a;
}

// Second level, among the treetops and sky: bright F lydian, bells and flute.
Arrangement levelTwo()
{
    Arrangement a;
    a.bpm = 96;
    // The melody has B5 over the G chords but Bb5 over the Bb chord in bar 10, so a changed chord
    // needs its melody bar checked too.
    a.chords = "F G Am C  F G Em Am  Dm Bb C C";
    a.melody =
        "C5 - F5 - G5 - A5 - | B5 - - - A5 - G5 - | E5 - - - - - C5 - | D5 - E5 - G5 - - - |"
        "A5 - - - C6 - A5 - | B5 - - - D6 - B5 - | G5 - - - E5 - G5 - | A5 - - - - - . . |"
        "F5 - A5 - D6 - C6 - | Bb5 - - - A5 - F5 - | G5 - - - E5 - C5 - | G5 - - - - - . . ";
    a.lead = Instrument::Flute;
    a.leadGain = 0.75f;
    a.bass = "r - - - f - o -";
    a.bassGain = 0.6f;
    a.arp = "0 2 3 4 3 2 0 2 1 3 4 3 2 3 1 2";
    a.arpStep = 0.25;
    a.arpInstrument = Instrument::Bell;
    a.arpGain = 0.3f;
    a.padInstrument = Instrument::Strings;
    a.padGain = 0.45f;
    a.kick = "x.......x.....x.";
    a.snare = "........o.......";
    a.hat = "..o...o...o...o.";
    a.drumsFromBar = 0;
    a.drumGain = 0.4f;
    return a;
}

// The rat's fight: fast and nervous, E minor with a Phrygian turn, square lead.
Arrangement ratFight()
{
    Arrangement a;
    a.bpm = 152;
    // The F chords in bars 7 and 15 bring the Phrygian colour, and the B chords need the D#5 of
    // the melody.
    a.chords = "Em Em C D  Em Em F D  Am C B B  Em C F B";
    a.melody =
        "E5 - B4 - E5 F#5 G5 - | F#5 E5 D5 - B4 - - - | C5 - E5 - G5 - E5 - | F#5 - A5 - F#5 - D5 - |"
        "E5 - G5 - B5 - A5 G5 | F#5 - E5 - D5 - E5 - | F5 - A5 - C6 - A5 - | F#5 - - - D5 - - - |"
        "A5 - - - G5 - E5 - | G5 - - - E5 - C5 - | D#5 - F#5 - B5 - A5 - | F#5 - D#5 - B4 - - - |"
        "E5 E5 . E5 G5 - E5 - | E5 E5 . E5 G5 - C6 - | A5 - F5 - C5 - F5 - | D#5 - - - F#5 - B4 - ";
    a.lead = Instrument::SquareLead;
    a.leadGain = 0.65f;
    a.bass = "r r o r r r o f";
    a.bassInstrument = Instrument::SawBass;
    a.bassGain = 0.65f;
    // The octave falls on the off-beats 0.5, 1.5 and 2.5, then 4 and 3 follow at 3.25 and 3.5.
    a.arp = ". . 3 . . . 3 . . . 3 . . 4 3 .";
    a.arpStep = 0.25;
    a.arpInstrument = Instrument::Pluck;
    a.arpGain = 0.3f;
    a.padInstrument = Instrument::Strings;
    a.padGain = 0.3f;
    a.kick = "x...x...x...x...";
    a.snare = "....x.......x..o";
    a.hat = "o.x.o.x.o.x.o.xx";
    a.tom = "................";
    a.drumGain = 0.6f;
    return a;
}

// The owl's fight, high in the air: C harmonic minor, soaring saw lead over
// strings and toms.
Arrangement owlFight()
{
    Arrangement a;
    a.bpm = 138;
    a.chords = "Cm Ab Bb G  Cm Ab Fm G  Ab Bb Cm Cm  Fm G Cm G";
    a.melody =
        "G5 - - - C6 - Bb5 - | Ab5 - G5 - Eb5 - - - | F5 - - - Bb5 - Ab5 - | G5 - - - B4 - D5 - |"
        "Eb5 - - - G5 - C6 - | C6 - Bb5 - Ab5 - Eb5 - | F5 - Ab5 - C6 - Ab5 - | B5 - - - - - D6 - |"
        "C6 - - - Ab5 - Eb5 - | D6 - - - Bb5 - F5 - | Eb6 - D6 - C6 - G5 - | C6 - - - - - . . |"
        "Ab5 - G5 - F5 - C5 - | B4 - D5 - F5 - G5 - | Eb5 - D5 - C5 - G4 - | B4 - - - D5 - G5 - ";
    a.lead = Instrument::Lead;
    a.leadGain = 0.6f;
    a.bass = "r o r o r o f o";
    a.bassInstrument = Instrument::SawBass;
    a.bassGain = 0.6f;
    a.arp = "0 1 2 1 0 1 2 1";
    a.arpGain = 0.25f;
    a.padInstrument = Instrument::Strings;
    a.padGain = 0.5f;
    a.kick = "x.......x.x.....";
    a.snare = "....x.......x...";
    a.hat = "o.o.o.o.o.o.o.o.";
    // Two hits at beats 3.5 and 3.75 lead into the next bar, pitched by the chord: 36 for Cm, 43
    // for G.
    a.tom = "..............xx";
    a.drumGain = 0.6f;
    return a;
}

// The lambda keeps just the function pointer, so an arrangement is built when its entry is
// rendered and merely listing the names costs nothing.
CatalogEntry songEntry(const std::string& file, Arrangement (*arrangement)())
{
    return {file, [arrangement](Rng& r) { return renderSong(build(arrangement()), r); }};
}

} // namespace

// For a catalog entry, main() uses the file name as output name, as the --only key and to seed the
// Rng, so renaming one can also change its random numbers.
std::vector<CatalogEntry> musicEntries()
{
    return {
        songEntry("MainMenu.ogg", mainMenu),
        songEntry("LV1.ogg", levelOne),
        songEntry("LV2.ogg", levelTwo),
        songEntry("RatFightTheme.ogg", ratFight),
        songEntry("OwlFightTheme.ogg", owlFight),
    };
}
