// Recipes of the sound effects: each a few synthesised layers (tones, noise,
// FM, plucked strings) shaped to read as what it accompanies.
#include <cmath>

#include "tools/soundgen/Catalog.h"
#include "tools/soundgen/Samples.h"

namespace {

using K = Filter::Kind;

// Peak levels: the game plays every effect at one volume, so the balance
// between them lives in the files.
constexpr float kLoud = 0.9f;
constexpr float kMedium = 0.7f;
constexpr float kSoft = 0.5f;
constexpr float kQuiet = 0.35f;

// Levels a one-shot effect: loudest sample at `peak`, long dense sounds held
// down to an RMS level so they do not drown the short ones, faded at the end.
Clip finish(Samples samples, float peak)
{
    fadeOut(samples, 0.008);
    normalize(samples, peak);
    limitLoudness(samples, peak * 0.3f);
    return Clip{1, std::move(samples)};
}

// Levels a loop: no end fade, since its end runs straight into its start.
Clip finishLoop(Samples samples, float peak)
{
    normalize(samples, peak);
    limitLoudness(samples, peak * 0.3f);
    return Clip{1, std::move(samples)};
}

// ---- building blocks ------------------------------------------------------

// Low body of an impact: a sine falling in pitch.
void thud(Samples& s, Rng& r, double t, double f0, double f1, double g, double tau)
{
    Voice(Wave::Sine).at(t, tau * 7).pitch(f0, f1).attack(0.001).decay(tau).gain(g).renderInto(s, r);
}

// Short knock of wood or stone at a pitch.
void knock(Samples& s, Rng& r, double t, double f, double g, double tau)
{
    Voice(Wave::Sine).at(t, tau * 6).pitch(f * 1.4, f).attack(0.0005).decay(tau).gain(g).renderInto(s, r);
    Voice(Wave::Noise).at(t, tau * 3).attack(0.0003).decay(tau * 0.35).bandPass(f * 4, f * 2.5, 1.5).gain(g * 0.9).renderInto(s, r);
}

// Air moving: band-passed noise sweeping between two centres.
void whoosh(Samples& s, Rng& r, double t, double len, double f0, double f1, double g, double q = 1.2)
{
    Voice(Wave::Noise).at(t, len).attack(len * 0.35).release(len * 0.6).bandPass(f0, f1, q).gain(g).renderInto(s, r);
}

// Metal: inharmonic FM partials ringing down.
void clang(Samples& s, Rng& r, double t, double f, double g, double tau)
{
    Voice(Wave::Sine).at(t, tau * 6).pitch(f).attack(0.0005).decay(tau).fm(1.414, 2.5, tau * 0.5).gain(g).renderInto(s, r);
    Voice(Wave::Sine).at(t, tau * 5).pitch(f * 2.76).attack(0.0005).decay(tau * 0.6).gain(g * 0.5).renderInto(s, r);
    Voice(Wave::Sine).at(t, tau * 4).pitch(f * 5.4).attack(0.0005).decay(tau * 0.3).gain(g * 0.3).renderInto(s, r);
    Voice(Wave::Noise).at(t, 0.03).attack(0.0003).decay(0.006).highPass(3000, 3000).gain(g * 0.6).renderInto(s, r);
}

// A bright bell-like ping.
void ping(Samples& s, Rng& r, double t, double f, double g, double tau)
{
    Voice(Wave::Sine).at(t, tau * 6).pitch(f).attack(0.001).decay(tau).fm(3.5, 0.8, tau * 0.4).gain(g).renderInto(s, r);
}

// Many tiny knocks scattered over a stretch: debris, gravel, shards.
void scatter(Samples& s, Rng& r, double t, double len, int count, double fLow, double fHigh, double g, double tau)
{
    for (int i = 0; i < count; ++i) {
        const double when = t + len * std::pow(r.unit(), 1.6);
        const double f = fLow * std::pow(fHigh / fLow, r.unit());
        const double level = g * (0.4 + 0.6 * r.unit()) * (1.0 - 0.6 * (when - t) / len);
        knock(s, r, when, f, level, tau * (0.6 + 0.8 * r.unit()));
    }
}

// A voiced cry: a buzzy wave through two formant band-passes.
void cry(Samples& s, Rng& r, double t, double len, double f0, double f1, double formant, double g,
         double vibRate = 6, double vibDepth = 0.4)
{
    Voice(Wave::Saw).at(t, len).pitch(f0, f1).attack(0.02).release(len * 0.5).vibrato(vibRate, vibDepth)
        .bandPass(formant, formant * 0.8, 3).gain(g).renderInto(s, r);
    Voice(Wave::Saw).at(t, len).pitch(f0, f1).attack(0.02).release(len * 0.5).vibrato(vibRate, vibDepth)
        .bandPass(formant * 2.6, formant * 2.0, 4).gain(g * 0.6).renderInto(s, r);
}

// ---- interface ------------------------------------------------------------

Clip navigationClick(Rng& r)
{
    Samples s = silence(0.06);
    Voice(Wave::Triangle).at(0, 0.05).pitch(1900, 1500).attack(0.0008).decay(0.012).gain(1).renderInto(s, r);
    Voice(Wave::Noise).at(0, 0.01).attack(0.0002).decay(0.002).highPass(4000, 4000).gain(0.5).renderInto(s, r);
    return finish(s, kSoft);
}

Clip selectionClick(Rng& r)
{
    Samples s = silence(0.2);
    Voice(Wave::Square).at(0, 0.06).pitch(880).attack(0.001).decay(0.03).lowPass(4000, 4000).gain(0.6).renderInto(s, r);
    Voice(Wave::Square).at(0.055, 0.13).pitch(1320).attack(0.001).decay(0.045).lowPass(4500, 2500).gain(0.6).renderInto(s, r);
    Voice(Wave::Sine).at(0.055, 0.13).pitch(2640).attack(0.001).decay(0.03).gain(0.25).renderInto(s, r);
    return finish(s, kSoft);
}

Clip flipCard(Rng& r)
{
    // A quick card flick: a papery double snap.
    Samples s = silence(0.12);
    Voice(Wave::Noise).at(0, 0.04).attack(0.001).decay(0.008).bandPass(2500, 5000, 1.4).gain(1).renderInto(s, r);
    Voice(Wave::Noise).at(0.045, 0.05).attack(0.001).decay(0.012).bandPass(3500, 6000, 1.4).gain(0.7).renderInto(s, r);
    Voice(Wave::Triangle).at(0.045, 0.04).pitch(900, 700).attack(0.001).decay(0.01).gain(0.3).renderInto(s, r);
    return finish(s, kQuiet);
}

Clip saveSound(Rng& r)
{
    // Rising major arpeggio of bells, ending on a held octave.
    Samples s = silence(1.4);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        ping(s, r, i * 0.09, midiToHz(notes[i]), 0.5, i == 3 ? 0.35 : 0.16);
    Voice(Wave::Sine).at(0.27, 1.1).pitch(midiToHz(96)).attack(0.01).decay(0.3).gain(0.15).renderInto(s, r);
    Voice(Wave::Triangle).at(0.27, 1.1).pitch(midiToHz(60)).attack(0.02).decay(0.35).gain(0.3).renderInto(s, r);
    return finish(s, kMedium);
}

Clip dialogSound(Rng& r, double f)
{
    // One typed character: a tiny voiced blip, short enough to restart freely.
    Samples s = silence(0.028);
    Voice(Wave::Pulse25).at(0, 0.026).pitch(f, f * 0.92).attack(0.001).decay(0.008).lowPass(2600, 1800).gain(1).renderInto(s, r);
    Voice(Wave::Noise).at(0, 0.006).attack(0.0002).decay(0.0015).highPass(5000, 5000).gain(0.25).renderInto(s, r);
    return finish(s, kQuiet);
}

// ---- heroine --------------------------------------------------------------

Clip dash(Rng& r)
{
    Samples s = silence(0.38);
    whoosh(s, r, 0, 0.36, 500, 3200, 1.0, 1.0);
    whoosh(s, r, 0.02, 0.3, 1200, 5000, 0.4, 2.0);
    Voice(Wave::Sine).at(0, 0.12).pitch(160, 90).attack(0.002).decay(0.04).gain(0.4).renderInto(s, r);
    return finish(s, kMedium);
}

Clip jump(Rng& r)
{
    Samples s = silence(0.22);
    Voice(Wave::Square).at(0, 0.18).pitch(230, 620).attack(0.003).decay(0.09).lowPass(2500, 4000).gain(0.5).renderInto(s, r);
    Voice(Wave::Noise).at(0, 0.09).attack(0.002).decay(0.025).bandPass(900, 2000).gain(0.5).renderInto(s, r);
    return finish(s, kMedium);
}

Clip fall(Rng& r)
{
    // Landing: a soft body thump and a scuff of grit.
    Samples s = silence(0.3);
    thud(s, r, 0, 130, 50, 1.0, 0.045);
    Voice(Wave::Noise).at(0, 0.16).attack(0.001).decay(0.04).lowPass(1400, 500).gain(0.7).renderInto(s, r);
    scatter(s, r, 0.005, 0.1, 5, 1500, 3500, 0.15, 0.006);
    return finish(s, kMedium);
}

Clip walkRock(Rng& r)
{
    // One footstep on stone: heel thump and a crunch of grit.
    Samples s = silence(0.12);
    thud(s, r, 0, 110, 70, 0.7, 0.02);
    Voice(Wave::Noise).at(0, 0.07).attack(0.001).decay(0.015).bandPass(1800, 900, 0.9).gain(0.8).renderInto(s, r);
    scatter(s, r, 0.004, 0.05, 4, 2000, 5000, 0.2, 0.004);
    return finish(s, kSoft);
}

Clip vineClimb(Rng& r)
{
    // Loop of leaves rustling and a stem creaking, hand over hand.
    Samples s = silence(1.2);
    for (int i = 0; i < 4; ++i) {
        const double t = i * 0.3 + r.range(0, 0.04);
        Voice(Wave::Noise).at(t, 0.22).attack(0.03).release(0.15).bandPass(2500, 4500, 1.2).tremolo(35, 0.6).gain(0.6).renderInto(s, r, true);
        Voice(Wave::Saw).at(t + 0.05, 0.1).pitch(180, 150).attack(0.01).release(0.06).bandPass(700, 500, 4).gain(0.12).renderInto(s, r, true);
    }
    Voice(Wave::Noise).at(0, 1.2).attack(0).release(0).highPass(3000, 3000).gain(0.04).renderInto(s, r, true);
    return finishLoop(s, kSoft);
}

Clip bowShoot(Rng& r)
{
    // String twang, then the arrow leaving.
    Samples s = silence(0.45);
    pluck(s, r, 0, 196, 0.4, 0.9, 0.4);
    pluck(s, r, 0, 294, 0.25, 0.3, 0.3);
    whoosh(s, r, 0.01, 0.25, 3000, 1200, 0.6, 1.5);
    return finish(s, kMedium);
}

Clip playerAttackSound(Rng& r)
{
    // Sword swing: a quick rising-then-falling whoosh with a blade ring.
    Samples s = silence(0.3);
    Voice(Wave::Noise).at(0, 0.26).attack(0.08).release(0.16).bandPass(600, 2800, 1.6).gain(1).renderInto(s, r);
    Voice(Wave::Sine).at(0.05, 0.2).pitch(3100, 2900).attack(0.04).decay(0.05).gain(0.08).renderInto(s, r);
    return finish(s, kMedium);
}

Clip parry(Rng& r)
{
    // Raising the guard: a bright metallic shing.
    Samples s = silence(0.55);
    clang(s, r, 0, 1250, 0.6, 0.09);
    Voice(Wave::Noise).at(0, 0.3).attack(0.01).release(0.25).highPass(5000, 8000).gain(0.25).renderInto(s, r);
    return finish(s, kMedium);
}

Clip parryDid(Rng& r)
{
    // A blocked strike: heavy clang plus a rising sparkle of success.
    Samples s = silence(0.9);
    clang(s, r, 0, 780, 0.8, 0.16);
    clang(s, r, 0.002, 1170, 0.5, 0.12);
    thud(s, r, 0, 200, 90, 0.5, 0.03);
    const double notes[] = {88, 91, 95};
    for (int i = 0; i < 3; ++i)
        ping(s, r, 0.12 + i * 0.06, midiToHz(notes[i]), 0.18, 0.1);
    return finish(s, kLoud);
}

Clip playerDeath(Rng& r)
{
    // A falling, fading sigh and a body hitting the ground.
    Samples s = silence(1.5);
    Voice(Wave::Saw).at(0, 1.1).pitch(440, 110).attack(0.02).release(0.6).vibrato(5, 0.5).lowPass(2000, 400).gain(0.45).renderInto(s, r);
    Voice(Wave::Triangle).at(0, 1.1).pitch(660, 165).attack(0.02).release(0.6).gain(0.2).renderInto(s, r);
    thud(s, r, 0.95, 100, 40, 0.9, 0.08);
    Voice(Wave::Noise).at(0.95, 0.3).attack(0.001).decay(0.06).lowPass(900, 300).gain(0.5).renderInto(s, r);
    return finish(s, kMedium);
}

Clip playerMeleeHit(Rng& r)
{
    // Struck: a punch and a short pained grunt.
    Samples s = silence(0.35);
    thud(s, r, 0, 160, 60, 1.0, 0.04);
    Voice(Wave::Noise).at(0, 0.08).attack(0.0005).decay(0.015).lowPass(3000, 800).gain(0.8).renderInto(s, r);
    cry(s, r, 0.02, 0.22, 330, 240, 800, 0.5, 9, 0.3);
    return finish(s, kLoud);
}

Clip arrowHit(Rng& r)
{
    // An arrow striking: a sharp thunk with a shaft quiver.
    Samples s = silence(0.32);
    knock(s, r, 0, 320, 1.0, 0.02);
    thud(s, r, 0, 140, 80, 0.5, 0.03);
    Voice(Wave::Triangle).at(0.01, 0.28).pitch(95).attack(0.002).decay(0.08).tremolo(28, 0.8).gain(0.3).renderInto(s, r);
    return finish(s, kLoud);
}

Clip lifePickup(Rng& r)
{
    // Healing: a quick rising sparkle that settles on a warm chord.
    Samples s = silence(0.75);
    const double notes[] = {76, 80, 83, 88, 92};
    for (int i = 0; i < 5; ++i)
        ping(s, r, i * 0.05, midiToHz(notes[i]), 0.35, 0.12);
    Voice(Wave::Sine).at(0.2, 0.5).pitch(midiToHz(64)).attack(0.03).decay(0.18).gain(0.35).renderInto(s, r);
    Voice(Wave::Sine).at(0.2, 0.5).pitch(midiToHz(71)).attack(0.03).decay(0.18).gain(0.25).renderInto(s, r);
    return finish(s, kMedium);
}

Clip playerCoinHit(Rng& r)
{
    // A coin bouncing off her: two bright clinks and a small hurt thump.
    Samples s = silence(0.4);
    ping(s, r, 0, 2350, 0.6, 0.05);
    ping(s, r, 0.04, 3130, 0.5, 0.09);
    thud(s, r, 0, 180, 90, 0.5, 0.025);
    return finish(s, kMedium);
}

Clip playerAttackSuccess(Rng& r)
{
    // The blade connects: crunchy impact with a short slice.
    Samples s = silence(0.25);
    thud(s, r, 0, 200, 70, 1.0, 0.03);
    Voice(Wave::Noise).at(0, 0.12).attack(0.0005).decay(0.025).bandPass(2200, 900, 0.8).gain(1).renderInto(s, r);
    Voice(Wave::Saw).at(0, 0.06).pitch(900, 300).attack(0.0005).decay(0.015).lowPass(3000, 1000).gain(0.3).renderInto(s, r);
    saturate(s, 1.6f);
    return finish(s, kLoud);
}

// ---- enemies --------------------------------------------------------------

Clip knightDeath(Rng& r, double pitch)
{
    // Armour collapsing: clanks tumbling down, a last groan.
    Samples s = silence(1.0);
    cry(s, r, 0, 0.45, 200 * pitch, 120 * pitch, 600, 0.4, 5, 0.3);
    clang(s, r, 0.3, 520 * pitch, 0.5, 0.06);
    clang(s, r, 0.42, 690 * pitch, 0.4, 0.05);
    clang(s, r, 0.55, 430 * pitch, 0.35, 0.07);
    thud(s, r, 0.5, 110, 45, 0.7, 0.07);
    scatter(s, r, 0.5, 0.35, 8, 1500, 4000, 0.12, 0.006);
    return finish(s, kMedium);
}

Clip plantMobDeath(Rng& r)
{
    // A plant wilting: a wobbling, sinking squelch.
    Samples s = silence(0.85);
    Voice(Wave::Saw).at(0, 0.75).pitch(420, 90).attack(0.01).release(0.4).vibrato(11, 1.2).lowPass(1800, 300, 3).gain(0.6).renderInto(s, r);
    Voice(Wave::Noise).at(0, 0.5).attack(0.01).release(0.35).bandPass(900, 300, 3).tremolo(14, 0.8).gain(0.5).renderInto(s, r);
    return finish(s, kMedium);
}

Clip golemMobDeath(Rng& r)
{
    // Stone body crumbling: a rumble and a fall of rubble.
    Samples s = silence(1.4);
    Voice(Wave::Noise).at(0, 1.2).attack(0.05).release(0.8).lowPass(400, 120, 1.2).gain(1).renderInto(s, r);
    thud(s, r, 0.1, 80, 35, 0.9, 0.12);
    thud(s, r, 0.55, 70, 30, 0.7, 0.1);
    scatter(s, r, 0.1, 1.0, 26, 250, 1600, 0.3, 0.018);
    return finish(s, kLoud);
}

Clip knightAttack(Rng& r, double pitch)
{
    // A knight's blade swing with a metallic glint.
    Samples s = silence(0.35);
    Voice(Wave::Noise).at(0, 0.28).attack(0.09).release(0.17).bandPass(500 * pitch, 2400 * pitch, 1.4).gain(1).renderInto(s, r);
    clang(s, r, 0.12, 1800 * pitch, 0.12, 0.03);
    return finish(s, kMedium);
}

Clip plantMobAttack(Rng& r)
{
    // A plant lunging: a leafy rush ending in a wet snap.
    Samples s = silence(0.32);
    whoosh(s, r, 0, 0.2, 800, 2500, 0.6, 1.0);
    knock(s, r, 0.17, 450, 0.9, 0.015);
    Voice(Wave::Noise).at(0.17, 0.1).attack(0.001).decay(0.02).bandPass(1200, 600, 2).gain(0.5).renderInto(s, r);
    return finish(s, kMedium);
}

Clip golemMobAttack(Rng& r)
{
    // A heavy stone arm swinging.
    Samples s = silence(0.5);
    Voice(Wave::Noise).at(0, 0.45).attack(0.18).release(0.25).bandPass(200, 700, 1.2).gain(1).renderInto(s, r);
    Voice(Wave::Sine).at(0, 0.45).pitch(60, 90).attack(0.15).release(0.25).gain(0.5).renderInto(s, r);
    return finish(s, kMedium);
}

Clip plantDeathSound(Rng& r)
{
    // The plant's last shriek, falling away.
    Samples s = silence(0.8);
    Voice(Wave::Sine).at(0, 0.7).pitch(950, 180).attack(0.01).release(0.35).fm(1.5, 3, 0.3).vibrato(13, 0.8).gain(0.7).renderInto(s, r);
    Voice(Wave::Noise).at(0, 0.4).attack(0.01).release(0.3).bandPass(3000, 1200, 3).gain(0.2).renderInto(s, r);
    return finish(s, kMedium);
}

Clip golemDeath(Rng& r)
{
    // A deep stone groan sinking out.
    Samples s = silence(1.7);
    Voice(Wave::Saw).at(0, 1.5).pitch(85, 38).attack(0.08).release(0.7).vibrato(3, 0.3).lowPass(600, 150, 2).gain(0.7).renderInto(s, r);
    Voice(Wave::Noise).at(0, 1.5).attack(0.2).release(0.8).lowPass(300, 100).gain(0.5).renderInto(s, r);
    thud(s, r, 1.1, 60, 28, 0.8, 0.12);
    return finish(s, kLoud);
}

Clip plantMovement(Rng& r)
{
    // Leaves and stem bending as the plant coils.
    Samples s = silence(0.45);
    Voice(Wave::Noise).at(0, 0.4).attack(0.08).release(0.25).bandPass(1800, 3800, 1.3).tremolo(22, 0.7).gain(0.7).renderInto(s, r);
    Voice(Wave::Saw).at(0.05, 0.3).pitch(140, 210).attack(0.05).release(0.15).bandPass(600, 900, 5).gain(0.25).renderInto(s, r);
    return finish(s, kSoft);
}

Clip plantChomp(Rng& r)
{
    // Jaws snapping shut twice.
    Samples s = silence(0.3);
    knock(s, r, 0, 380, 1.0, 0.012);
    knock(s, r, 0.09, 330, 0.8, 0.014);
    Voice(Wave::Noise).at(0.09, 0.14).attack(0.002).decay(0.03).bandPass(900, 500, 2.5).gain(0.4).renderInto(s, r);
    return finish(s, kMedium);
}

Clip golemPunchImpact(Rng& r)
{
    // A stone fist hitting: deep boom and dust.
    Samples s = silence(0.6);
    thud(s, r, 0, 90, 32, 1.0, 0.09);
    Voice(Wave::Noise).at(0, 0.4).attack(0.001).decay(0.08).lowPass(1500, 200).gain(0.8).renderInto(s, r);
    scatter(s, r, 0.01, 0.3, 10, 300, 1500, 0.2, 0.012);
    saturate(s, 1.4f);
    return finish(s, kLoud);
}

Clip knightGetHit(Rng& r)
{
    // A blow on armour.
    Samples s = silence(0.4);
    clang(s, r, 0, 610, 0.8, 0.07);
    thud(s, r, 0, 170, 80, 0.6, 0.03);
    return finish(s, kMedium);
}

Clip plantGetHit(Rng& r)
{
    // A squishy, fibrous hit.
    Samples s = silence(0.3);
    Voice(Wave::Noise).at(0, 0.2).attack(0.001).decay(0.04).bandPass(1100, 450, 3).gain(1).renderInto(s, r);
    Voice(Wave::Sine).at(0, 0.2).pitch(260, 130).attack(0.001).decay(0.05).vibrato(25, 1.5).gain(0.5).renderInto(s, r);
    return finish(s, kMedium);
}

Clip golemBlockHit(Rng& r)
{
    // A blade glancing off a stone guard: a hard clack and a dull ring.
    Samples s = silence(0.45);
    knock(s, r, 0, 900, 1.0, 0.01);
    Voice(Wave::Sine).at(0, 0.4).pitch(420).attack(0.001).decay(0.1).fm(2.3, 1.2, 0.05).gain(0.35).renderInto(s, r);
    thud(s, r, 0, 150, 90, 0.4, 0.03);
    return finish(s, kMedium);
}

Clip golemHit(Rng& r)
{
    // Stone cracking under a blow.
    Samples s = silence(0.4);
    thud(s, r, 0, 120, 50, 0.9, 0.04);
    Voice(Wave::Noise).at(0, 0.12).attack(0.0005).decay(0.02).bandPass(1600, 700, 1).gain(1).renderInto(s, r);
    scatter(s, r, 0.01, 0.2, 9, 500, 2500, 0.3, 0.008);
    return finish(s, kMedium);
}

Clip staticOut(Rng& r)
{
    // A dormant creature rising from the ground: a swelling, rising groan.
    Samples s = silence(0.85);
    Voice(Wave::Noise).at(0, 0.75).attack(0.4).release(0.3).lowPass(300, 1500).gain(0.6).renderInto(s, r);
    cry(s, r, 0.15, 0.6, 110, 190, 500, 0.5, 4, 0.5);
    return finish(s, kMedium);
}

Clip staticIn(Rng& r)
{
    // Sinking back to sleep: a falling murmur fading into earth.
    Samples s = silence(0.75);
    cry(s, r, 0, 0.55, 180, 95, 450, 0.5, 3, 0.4);
    Voice(Wave::Noise).at(0.1, 0.6).attack(0.1).release(0.45).lowPass(1200, 250).gain(0.5).renderInto(s, r);
    return finish(s, kSoft);
}

Clip staticStunned(Rng& r)
{
    // A hit and a dizzy wobble.
    Samples s = silence(0.6);
    thud(s, r, 0, 170, 70, 0.8, 0.03);
    Voice(Wave::Triangle).at(0.04, 0.5).pitch(700, 500).attack(0.01).release(0.3).vibrato(9, 2.5).gain(0.4).renderInto(s, r);
    return finish(s, kMedium);
}

Clip staticDeath(Rng& r)
{
    // A pop and a fizzle as it dissolves.
    Samples s = silence(0.9);
    Voice(Wave::Sine).at(0, 0.1).pitch(500, 120).attack(0.001).decay(0.03).gain(0.8).renderInto(s, r);
    Voice(Wave::Noise).at(0.03, 0.8).attack(0.02).release(0.6).bandPass(4000, 900, 1.5).tremolo(30, 0.5).gain(0.6).renderInto(s, r);
    Voice(Wave::Sine).at(0.05, 0.7).pitch(800, 200).attack(0.01).release(0.5).fm(0.5, 2, 0.3).gain(0.25).renderInto(s, r);
    return finish(s, kMedium);
}

// ---- rat boss -------------------------------------------------------------

Clip ratIdleBreath(Rng& r)
{
    // Loop: slow, heavy breathing (in, out) with a low growl underneath.
    Samples s = silence(2.4);
    Voice(Wave::Noise).at(0.05, 0.9).attack(0.4).release(0.45).bandPass(700, 1000, 1.5).gain(0.7).renderInto(s, r, true);
    Voice(Wave::Noise).at(1.15, 1.1).attack(0.25).release(0.75).bandPass(900, 500, 1.5).gain(0.8).renderInto(s, r, true);
    Voice(Wave::Saw).at(1.15, 1.0).pitch(62, 55).attack(0.2).release(0.6).tremolo(17, 0.6).lowPass(350, 250, 1.5).gain(0.45).renderInto(s, r, true);
    return finishLoop(s, kSoft);
}

Clip ratMelee(Rng& r)
{
    // Snarling as it readies a bite.
    Samples s = silence(0.55);
    Voice(Wave::Square).at(0, 0.5).pitch(170, 240).attack(0.03).release(0.2).fm(0.51, 2.5).tremolo(26, 0.6).lowPass(1500, 2500, 2).gain(0.5).renderInto(s, r);
    Voice(Wave::Noise).at(0, 0.5).attack(0.04).release(0.2).bandPass(1400, 2400, 2).tremolo(26, 0.5).gain(0.4).renderInto(s, r);
    return finish(s, kMedium);
}

Clip ratTailSwing(Rng& r)
{
    // A long tail lashing: big whoosh ending in a whip crack.
    Samples s = silence(0.5);
    Voice(Wave::Noise).at(0, 0.38).attack(0.2).release(0.1).bandPass(300, 2000, 1.1).gain(0.9).renderInto(s, r);
    Voice(Wave::Noise).at(0.34, 0.06).attack(0.0003).decay(0.006).highPass(2500, 2500).gain(0.45).renderInto(s, r);
    knock(s, r, 0.34, 1400, 0.3, 0.006);
    return finish(s, kLoud);
}

Clip prepCoinToss(Rng& r)
{
    // Coins jingling in a paw.
    Samples s = silence(0.75);
    for (int i = 0; i < 14; ++i) {
        const double t = r.range(0, 0.55);
        ping(s, r, t, r.range(2400, 4200), r.range(0.15, 0.35), r.range(0.03, 0.07));
    }
    Voice(Wave::Noise).at(0, 0.6).attack(0.05).release(0.3).highPass(6000, 6000).tremolo(18, 0.7).gain(0.1).renderInto(s, r);
    return finish(s, kMedium);
}

void scurry(Samples& s, Rng& r, double t, double len, int steps)
{
    for (int i = 0; i < steps; ++i)
        knock(s, r, t + len * i / steps + r.range(0, 0.01), r.range(500, 800), 0.35, 0.006);
}

Clip ratFrontDash(Rng& r)
{
    // A charge: claws pattering, the air rushing forward.
    Samples s = silence(0.5);
    whoosh(s, r, 0, 0.45, 400, 2500, 0.8, 1.0);
    scurry(s, r, 0, 0.35, 9);
    return finish(s, kMedium);
}

Clip ratBackDash(Rng& r)
{
    // Leaping back: a falling whoosh and a few scrambling steps.
    Samples s = silence(0.45);
    whoosh(s, r, 0, 0.38, 2400, 500, 0.8, 1.0);
    scurry(s, r, 0.05, 0.25, 6);
    return finish(s, kMedium);
}

Clip ratDeath(Rng& r)
{
    // A long falling squeal and the body dropping.
    Samples s = silence(1.9);
    Voice(Wave::Square).at(0, 1.3).pitch(1300, 260).attack(0.02).release(0.7).vibrato(8, 0.9).lowPass(3500, 900, 1.5).gain(0.45).renderInto(s, r);
    Voice(Wave::Sine).at(0, 1.3).pitch(2600, 520).attack(0.02).release(0.7).vibrato(8, 0.9).gain(0.15).renderInto(s, r);
    thud(s, r, 1.25, 90, 35, 1.0, 0.1);
    Voice(Wave::Noise).at(1.25, 0.4).attack(0.001).decay(0.08).lowPass(1000, 250).gain(0.6).renderInto(s, r);
    return finish(s, kLoud);
}

// ---- owl boss, rocks and props --------------------------------------------

Clip owlHootRock(Rng& r)
{
    // Two hoots: "hoo-hoo", the second lower.
    Samples s = silence(1.0);
    const double starts[] = {0.0, 0.42};
    const double pitches[] = {440, 370};
    for (int i = 0; i < 2; ++i) {
        Voice(Wave::Sine).at(starts[i], 0.36).pitch(pitches[i] * 1.06, pitches[i]).attack(0.06).release(0.2).vibrato(5, 0.15).gain(0.8).renderInto(s, r);
        Voice(Wave::Sine).at(starts[i], 0.36).pitch(pitches[i] * 2.12, pitches[i] * 2).attack(0.06).release(0.2).gain(0.12).renderInto(s, r);
        Voice(Wave::Noise).at(starts[i], 0.3).attack(0.05).release(0.2).bandPass(pitches[i] * 2, pitches[i] * 2, 6).gain(0.3).renderInto(s, r);
    }
    return finish(s, kMedium);
}

Clip clawSound(Rng& r)
{
    // Loop: the owl's screech over a swooping rush of wings.
    Samples s = silence(0.8);
    Voice(Wave::Noise).at(0, 0.8).attack(0).release(0).bandPass(2600, 2600, 2.5).tremolo(2.5, 0.6).gain(0.5).renderInto(s, r, true);
    Voice(Wave::Sine).at(0.05, 0.5).pitch(1900, 1500).attack(0.05).release(0.3).fm(1.02, 4, 0).vibrato(14, 0.6).gain(0.35).renderInto(s, r, true);
    Voice(Wave::Noise).at(0.4, 0.4).attack(0.15).release(0.2).lowPass(800, 500).gain(0.5).renderInto(s, r, true);
    return finishLoop(s, kMedium);
}

Clip pickUpRock(Rng& r)
{
    // Talons closing on a stone: a scrape and a knock.
    Samples s = silence(0.4);
    Voice(Wave::Noise).at(0, 0.18).attack(0.02).release(0.1).bandPass(1200, 2200, 2).tremolo(40, 0.7).gain(0.6).renderInto(s, r);
    knock(s, r, 0.16, 260, 1.0, 0.02);
    thud(s, r, 0.16, 120, 70, 0.4, 0.03);
    return finish(s, kMedium);
}

Clip owlWingFlap(Rng& r)
{
    // Loop: two deep wing beats.
    Samples s = silence(1.0);
    for (int i = 0; i < 2; ++i) {
        const double t = i * 0.5;
        Voice(Wave::Noise).at(t, 0.26).attack(0.07).release(0.18).lowPass(900, 250, 1.0).gain(1).renderInto(s, r, true);
        Voice(Wave::Sine).at(t + 0.04, 0.2).pitch(75, 55).attack(0.03).release(0.14).gain(0.5).renderInto(s, r, true);
        Voice(Wave::Noise).at(t + 0.26, 0.2).attack(0.08).release(0.12).bandPass(1500, 900).gain(0.15).renderInto(s, r, true);
    }
    return finishLoop(s, kSoft);
}

Clip owlDeath(Rng& r)
{
    // A long falling screech, a flurry of wings, the crash.
    Samples s = silence(1.8);
    Voice(Wave::Sine).at(0, 1.1).pitch(2100, 500).attack(0.02).release(0.5).fm(1.01, 3.5).vibrato(11, 0.8).gain(0.45).renderInto(s, r);
    Voice(Wave::Noise).at(0, 1.0).attack(0.02).release(0.6).bandPass(2800, 900, 2.5).gain(0.3).renderInto(s, r);
    for (int i = 0; i < 4; ++i)
        Voice(Wave::Noise).at(0.3 + i * 0.18, 0.15).attack(0.04).release(0.1).lowPass(800, 300).gain(0.5).renderInto(s, r);
    thud(s, r, 1.2, 85, 30, 1.0, 0.11);
    scatter(s, r, 1.2, 0.4, 8, 300, 1500, 0.25, 0.015);
    return finish(s, kLoud);
}

Clip rockHit(Rng& r)
{
    // A rock striking a body: crack and thump.
    Samples s = silence(0.4);
    knock(s, r, 0, 520, 1.0, 0.014);
    thud(s, r, 0, 140, 55, 0.8, 0.05);
    scatter(s, r, 0.01, 0.15, 6, 800, 3000, 0.2, 0.006);
    return finish(s, kLoud);
}

Clip rockFloorImpact(Rng& r)
{
    // A heavy rock landing: boom, then rolling debris.
    Samples s = silence(0.7);
    thud(s, r, 0, 95, 30, 1.0, 0.1);
    Voice(Wave::Noise).at(0, 0.5).attack(0.001).decay(0.1).lowPass(1200, 150).gain(0.8).renderInto(s, r);
    scatter(s, r, 0.02, 0.5, 16, 300, 2000, 0.25, 0.012);
    saturate(s, 1.3f);
    return finish(s, kLoud);
}

Clip boing(Rng& r)
{
    // A spring: a rising, wobbling twang.
    Samples s = silence(0.6);
    Voice(Wave::Triangle).at(0, 0.55).pitch(180, 520).attack(0.002).decay(0.18).vibrato(16, 1.6).gain(0.8).renderInto(s, r);
    Voice(Wave::Sine).at(0, 0.55).pitch(360, 1040).attack(0.002).decay(0.12).vibrato(16, 1.6).gain(0.25).renderInto(s, r);
    thud(s, r, 0, 120, 70, 0.4, 0.03);
    return finish(s, kMedium);
}

Clip vaseBreak(Rng& r)
{
    // Ceramic shattering: a crack and a spray of high shards.
    Samples s = silence(0.8);
    knock(s, r, 0, 700, 0.6, 0.012);
    Voice(Wave::Noise).at(0, 0.25).attack(0.0005).decay(0.05).highPass(1500, 3000).gain(0.6).renderInto(s, r);
    for (int i = 0; i < 16; ++i) {
        const double t = 0.01 + 0.5 * std::pow(r.unit(), 1.5);
        ping(s, r, t, r.range(2500, 6000), r.range(0.1, 0.3) * (1.0 - t), r.range(0.02, 0.06));
    }
    return finish(s, kMedium);
}

Clip crateBreak(Rng& r)
{
    // Wooden staves cracking apart and falling.
    Samples s = silence(0.7);
    Voice(Wave::Noise).at(0, 0.12).attack(0.0005).decay(0.025).bandPass(1400, 600, 0.9).gain(1).renderInto(s, r);
    knock(s, r, 0, 240, 0.9, 0.025);
    knock(s, r, 0.05, 310, 0.7, 0.02);
    scatter(s, r, 0.1, 0.45, 9, 180, 600, 0.45, 0.02);
    return finish(s, kMedium);
}

} // namespace

std::vector<CatalogEntry> effectEntries()
{
    return {
        {"navigationClick.wav", navigationClick},
        {"selectionClick.wav", selectionClick},
        {"save_sound.wav", saveSound},
        {"dialog_sound1.wav", [](Rng& r) { return dialogSound(r, 520); }},
        {"dialog_sound2.wav", [](Rng& r) { return dialogSound(r, 600); }},
        {"dialog_sound3.wav", [](Rng& r) { return dialogSound(r, 690); }},
        {"FlipCardSFX.mp3", flipCard},
        {"Dash.wav", dash},
        {"jump.wav", jump},
        {"Fall.wav", fall},
        {"walk_rock.wav", walkRock},
        {"vine_climb.wav", vineClimb},
        {"bow_shoot.wav", bowShoot},
        {"player_attack_sound.wav", playerAttackSound},
        {"Parry.wav", parry},
        {"ParryDid.wav", parryDid},
        {"player_death.wav", playerDeath},
        {"player_melee_hit.wav", playerMeleeHit},
        {"arrow_hit.wav", arrowHit},
        {"life_point_pickup.wav", lifePickup},
        {"Player_coin_hit.wav", playerCoinHit},
        {"player_attack_success.wav", playerAttackSuccess},
        {"mob0mobile_death.ogg", [](Rng& r) { return knightDeath(r, 1.0); }},
        {"mob1mobile_death.ogg", plantMobDeath},
        {"mob2mobile_death.ogg", [](Rng& r) { return knightDeath(r, 1.25); }},
        {"mob3mobile_death.ogg", golemMobDeath},
        {"mob0mobile_attack.ogg", [](Rng& r) { return knightAttack(r, 1.0); }},
        {"mob1mobile_attack.ogg", plantMobAttack},
        {"mob2mobile_attack.ogg", [](Rng& r) { return knightAttack(r, 1.3); }},
        {"mob3mobile_attack.ogg", golemMobAttack},
        {"plant_death_sound.wav", plantDeathSound},
        {"golem_death.wav", golemDeath},
        {"plant_movement.wav", plantMovement},
        {"plant_chomp.wav", plantChomp},
        {"golem_punch_impact.wav", golemPunchImpact},
        {"knight_get_hit.wav", knightGetHit},
        {"plant_get_hit.wav", plantGetHit},
        {"golem_block_hit.wav", golemBlockHit},
        {"golem_hit.wav", golemHit},
        {"mob0static_out.ogg", staticOut},
        {"mob0static_in.ogg", staticIn},
        {"mob0static_stunned.ogg", staticStunned},
        {"mob0static_death.ogg", staticDeath},
        {"boss_rat_idle_breath.wav", ratIdleBreath},
        {"boss_rat_melee.wav", ratMelee},
        {"boss_rat_tail_swing.wav", ratTailSwing},
        {"prep_coin_toss.wav", prepCoinToss},
        {"boss_rat_front_dash.wav", ratFrontDash},
        {"boss_rat_back_dash.wav", ratBackDash},
        {"boss_rat_death.wav", ratDeath},
        {"owl_hoot_rock.wav", owlHootRock},
        {"claw_sound.wav", clawSound},
        {"pick_up_rock.wav", pickUpRock},
        {"boss_owl_wing_flap.wav", owlWingFlap},
        {"owl_death_sound.wav", owlDeath},
        {"rock_hit.wav", rockHit},
        {"rock_floor_impact.wav", rockFloorImpact},
        {"boing.wav", boing},
        {"vase_break.wav", vaseBreak},
        {"crate_break.wav", crateBreak},
    };
}
