/*
 * Paints the owl's animation frames and a mossy rock. makeOwl describes each frame as an OwlPose,
 * and draw places the parts from it: attachment points are given relative to the body centre and
 * turned by the tilt, so wings, legs and head move together. Parts are laid from the far wing to
 * the near one, with stars and loose feathers on top. A final shift puts the lowest painted pixel
 * on the bottom row. makeRock shares only the palette with the owl.
 */
#include "tools/imagegen/Owl.h"

#include "tools/imagegen/Cel.h"
#include "tools/imagegen/ImageOps.h"
#include "tools/imagegen/Rig.h"

#include <cmath>

// The great horned owl of the second level: slate-blue plumage, a cream
// facial disc with amber eyes, and big talons. 96x96 cel at 2x (192x192),
// facing right, talons on the bottom row.
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kS = 96;

// Indices into the palette vector, which Count sizes, so new materials go before it. The rock's
// materials live here too.
enum Mat { Plume, PlumeFar, Chest, Face, Iris, Pupil, Beak, Talon, Brow, Star, Feather, Bar, Rock, RockDark, Moss, Count };

std::vector<Tone> palette()
{
    std::vector<Tone> p(Count);
    p[Plume] = makeTone(sf::Color(84, 96, 140));
    p[PlumeFar] = makeTone(sf::Color(56, 62, 100));
    p[Chest] = makeTone(sf::Color(170, 160, 190));
    p[Chest].speckle = 0.2f;
    p[Face] = makeTone(sf::Color(228, 214, 190));
    p[Iris] = flatTone(sf::Color(255, 190, 40));
    p[Pupil] = flatTone(sf::Color(24, 16, 30));
    p[Beak] = makeTone(sf::Color(236, 160, 60));
    p[Talon] = makeTone(sf::Color(222, 180, 80));
    p[Brow] = flatTone(sf::Color(40, 34, 70));
    p[Star] = flatTone(sf::Color(255, 230, 100));
    p[Feather] = makeTone(sf::Color(120, 132, 176));
    p[Bar] = flatTone(sf::Color(110, 100, 140));
    p[Rock] = makeTone(sf::Color(140, 128, 116));
    p[Rock].speckle = 0.22f;
    p[RockDark] = makeTone(sf::Color(100, 90, 86));
    p[Moss] = makeTone(sf::Color(96, 150, 70));
    p[Moss].speckle = 0.3f;
    return p;
}

enum class OwlEyes { Open, Angry, Dizzy, Cross };

// The defaults describe an upright owl with level, spread wings, so each frame sets only what
// differs. talonOffset is added after the tilt and therefore moves the feet along the screen axes.
struct OwlPose {
    sf::Vector2f body{46.f, 56.f};
    float tilt = 0.f;            // positive dips the head forward
    float wing = 0.f;            // wingtip angle: -1 high, 0 level, 1 low
    float wingReach = 1.f;       // spread (1) or folded (0.4)
    sf::Vector2f talonOffset{0.f, 0.f};
    float talonOpen = 0.f;
    OwlEyes eyes = OwlEyes::Open;
    int stars = 0;
    float starPhase = 0.f;
    int feathers = 0;
    int seed = 0;
};

void wing(Cel& c, sf::Vector2f shoulder, float angle, float reach, bool near)
{
    // Angle from horizontal-back (screen radians, y down): up is negative.
    float len = 36.f * reach;
    // The negated cosine points the wing left, behind the bird. Angle 0 gives (-1, 0), and 1.1
    // gives about (-0.45, 0.89), a wing hanging down.
    sf::Vector2f dir(-std::cos(angle), std::sin(angle));
    c.part();
    c.material(near ? Plume : PlumeFar);
    // Primaries fan out from the wrist toward the trailing edge.
    sf::Vector2f wrist = shoulder + dir * (len * 0.35f);
    // Each feather turns 0.2 further and is 7% of len shorter than the one before. The first
    // starts at 35% of len and runs another 70%, so the wing reaches about 1.05 times len, or 38
    // at full reach.
    for (int k = 0; k < 5; ++k) {
        sf::Vector2f d = rotateAbout(dir, sf::Vector2f(0.f, 0.f), -0.2f * k - 0.05f);
        c.capsule(wrist, wrist + d * (len * (0.7f - 0.07f * k)), 4.f, 1.6f);
    }
    c.ellipse(shoulder.x + dir.x * len * 0.3f, shoulder.y + dir.y * len * 0.3f, len * 0.38f, 6.5f,
              std::atan2(dir.y, dir.x));
    if (near) {
        c.material(Feather);
        sf::Vector2f cov = shoulder + dir * (len * 0.3f);
        c.ellipse(cov.x, cov.y, len * 0.26f, 3.f, std::atan2(dir.y, dir.x));
    }
}

sf::Image draw(const OwlPose& p)
{
    Cel c(kS, kS);
    // Anchored at the bottom centre, so the figure grows upward and sideways, away from the row
    // the talons stand on.
    c.zoom(1.12f, sf::Vector2f(kS / 2.f, kS - 0.5f));
    const sf::Vector2f b = p.body;
    // Turns an offset from the body centre into a canvas point. With no tilt and the default body,
    // (6, -26) becomes (52, 30), the head centre.
    auto at = [&](float u, float v) { return rotateAbout(b + sf::Vector2f(u, v), b, p.tilt); };
    float wa = p.wing * 1.1f;
    // Slightly higher and shorter than the near wing, so the two can be told apart when both are
    // in the same phase.
    wing(c, at(-4.f, -12.f), wa - 0.25f, p.wingReach * 0.9f, false);
    c.part();
    c.material(Plume);
    c.ellipse(b.x, b.y, 17.f, 21.f, p.tilt);
    c.material(Chest);
    sf::Vector2f ch = at(4.f, 4.f);
    c.ellipse(ch.x, ch.y, 11.f, 15.f, p.tilt);
    c.material(Bar);
    for (int k = 0; k < 4; ++k) {
        sf::Vector2f r = at(0.f + (k % 2) * 4.f, -4.f + k * 5.f);
        c.rect(std::floor(r.x), std::floor(r.y), 3.f, 1.f);
        c.rect(std::floor(r.x) + 5.f, std::floor(r.y) + 2.f, 2.f, 1.f);
    }
    // Talons hang below the body.
    sf::Vector2f foot = at(4.f, 22.f) + p.talonOffset;
    for (int s = 0; s < 2; ++s) {
        sf::Vector2f f = foot + sf::Vector2f(s * 6.f - 3.f, 0.f);
        c.part();
        c.material(Chest);
        c.capsule(at(s * 6.f - 1.f, 16.f), f, 3.5f, 2.5f);
        c.material(Talon);
        for (int k = -1; k <= 1; ++k) {
            // 1.5708 points straight down, as y grows downward. The outer toes spread 0.5 either
            // side when closed and 1.0 when fully open, and k = 1 is the forward toe.
            float a = 1.5708f - k * (0.5f + 0.5f * p.talonOpen);
            c.capsule(f, f + sf::Vector2f(std::cos(a) * 5.f + 1.f, std::sin(a) * 5.f), 1.1f, 0.7f);
        }
    }
    // Head with ear tufts and a pale facial disc.
    sf::Vector2f h = at(6.f, -26.f);
    // The head centre follows the tilt, but everything below is a plain screen offset from h, so
    // the face itself stays upright however far the body leans.
    c.part();
    c.material(Plume);
    c.triangle(h + sf::Vector2f(-10.f, -6.f), h + sf::Vector2f(-12.f, -19.f), h + sf::Vector2f(-3.f, -10.f));
    c.triangle(h + sf::Vector2f(6.f, -8.f), h + sf::Vector2f(11.f, -20.f), h + sf::Vector2f(12.f, -6.f));
    c.disc(h.x, h.y, 14.f);
    c.material(Face);
    c.ellipse(h.x + 3.f, h.y + 1.f, 10.5f, 9.f);
    c.part();
    for (int s = 0; s < 2; ++s) {
        // The eyes sit at -2 and +8, centred on +3 like the facial disc. Shifting one without the
        // other puts the face off balance.
        sf::Vector2f e = h + sf::Vector2f(-2.f + s * 10.f, -1.f);
        switch (p.eyes) {
        case OwlEyes::Open:
        case OwlEyes::Angry:
            c.material(Iris);
            c.disc(e.x, e.y, 3.8f);
            c.material(Pupil);
            c.disc(e.x + 1.f, e.y, 1.9f);
            break;
        case OwlEyes::Dizzy:
            c.material(Iris);
            c.disc(e.x, e.y, 3.8f);
            c.material(Pupil);
            c.arc(e.x, e.y, 1.2f, 2.4f, 0.f, 4.5f);
            break;
        case OwlEyes::Cross:
            c.material(Pupil);
            c.capsule(e.x - 2.5f, e.y - 2.5f, e.x + 2.5f, e.y + 2.5f, 0.6f, 0.6f);
            c.capsule(e.x - 2.5f, e.y + 2.5f, e.x + 2.5f, e.y - 2.5f, 0.6f, 0.6f);
            break;
        }
        if (p.eyes == OwlEyes::Angry) {
            c.material(Brow);
            // Mirrors the brow for the second eye, so both slope down toward the beak.
            float d = s == 0 ? 1.f : -1.f;
            c.capsule(e.x - 4.5f * d, e.y - 5.5f, e.x + 3.f * d, e.y - 3.f, 1.3f, 1.1f);
        }
    }
    c.material(Beak);
    c.triangle(h + sf::Vector2f(1.5f, 3.f), h + sf::Vector2f(6.5f, 3.f), h + sf::Vector2f(4.5f, 9.f));
    // Painted after body and head so that it overlaps them.
    wing(c, at(-2.f, -10.f), wa, p.wingReach, true);
    if (p.stars > 0) {
        c.part();
        c.material(Star);
        for (int s = 0; s < p.stars; ++s) {
            // Spaces the stars evenly on a flattened ring, 16 wide and 4 high either side of its
            // centre, above the head; starPhase turns the whole ring.
            float a = p.starPhase + s * 2.f * kPi / p.stars;
            sf::Vector2f q = h + sf::Vector2f(std::cos(a) * 16.f, -18.f + std::sin(a) * 4.f);
            c.polygon({{q.x, q.y - 3.f}, {q.x + 1.f, q.y - 1.f}, {q.x + 3.f, q.y}, {q.x + 1.f, q.y + 1.f},
                       {q.x, q.y + 3.f}, {q.x - 1.f, q.y + 1.f}, {q.x - 3.f, q.y}, {q.x - 1.f, q.y - 1.f}});
        }
    }
    for (int k = 0; k < p.feathers; ++k) {
        c.part();
        c.material(Feather);
        // A fixed scatter instead of a random one, so the same pose gives the same picture. The
        // remainders keep centres within x 8 to 87 and y 10 to 69 before the zoom; k = 1 with seed
        // 2 lands at (63, 65).
        float x = 8.f + (k * 29 + p.seed * 13) % 80;
        float y = 10.f + (k * 41 + p.seed * 7) % 60;
        float a = (k * 1.3f + p.seed);
        c.ellipse(x, y, 4.f, 1.5f, a);
    }
    // Keep the talons on the bottom row.
    c.shift(0, (kS - 1) - c.bottomRow());
    Cel::Look look;
    look.seed = 81;
    look.shadowDepth = 2;
    return c.render(palette(), 2, look);
}

} // namespace

// Idle, claw and counter divide by their frame count and so loop without a repeated frame. Death
// divides by 7, one less than its count, to end exactly on its final pose.
OwlFrames makeOwl()
{
    OwlFrames f;
    for (int i = 0; i < 8; ++i) {
        float t = i / 8.f * 2.f * kPi;
        OwlPose p;
        p.wing = std::sin(t);
        p.body.y += 2.f * std::cos(t);
        f.idle.push_back(draw(p));
    }
    for (int i = 0; i < 6; ++i) {
        float t = i / 6.f * 2.f * kPi;
        OwlPose p;
        p.tilt = 0.35f;
        // The wings stay raised, between -1.1 and -0.7, and only tremble while the talons reach
        // forward.
        p.wing = -0.9f + 0.2f * std::sin(t);
        p.wingReach = 1.05f;
        p.talonOffset = {14.f + 3.f * std::sin(t), -7.f};
        p.talonOpen = 0.5f + 0.5f * std::sin(t);
        p.eyes = OwlEyes::Angry;
        f.claw.push_back(draw(p));
    }
    for (int i = 0; i < 6; ++i) {
        float t = i / 6.f * 2.f * kPi;
        OwlPose p;
        p.tilt = 0.15f * std::sin(t);
        p.wing = 0.9f;
        p.wingReach = 0.6f;
        p.eyes = OwlEyes::Dizzy;
        p.stars = 3;
        p.starPhase = t;
        sf::Image img = draw(p);
        // Only the first frame flashes toward white, marking the moment of the hit.
        if (i == 0)
            imageops::tint(img, sf::Color::White, 0.55f);
        f.counter.push_back(img);
    }
    for (int i = 0; i < 8; ++i) {
        float k = i / 7.f;
        OwlPose p;
        // A negative tilt tips the owl backward, up to 1.2 radians, while the wings fold to 0.6 of
        // their reach.
        p.tilt = -1.2f * k;
        p.wing = 1.f - 1.6f * k;
        p.wingReach = 1.f - 0.4f * k;
        p.eyes = i < 3 ? OwlEyes::Dizzy : OwlEyes::Cross;
        // The burst grows from 3 to 8 feathers over frames 0 to 5, then drops to 2. Using i as the
        // seed moves them every frame.
        p.feathers = i < 6 ? 3 + i : 2;
        p.seed = i;
        sf::Image img = draw(p);
        if (i == 0)
            imageops::tint(img, sf::Color::White, 0.55f);
        f.death.push_back(img);
    }
    return f;
}

// Draws straight onto its own 48x32 canvas, without the zoom and bottom-row shift that the owl
// gets.
sf::Image makeRock()
{
    Cel c(48, 32);
    c.part();
    c.material(Rock);
    c.polygon({{4.f, 22.f}, {8.f, 9.f}, {18.f, 3.f}, {32.f, 2.f}, {42.f, 8.f}, {46.f, 19.f}, {40.f, 29.f}, {22.f, 31.f}, {8.f, 29.f}});
    c.material(RockDark);
    c.ellipse(30.f, 22.f, 9.f, 5.f, -0.2f);
    c.material(Moss);
    c.ellipse(22.f, 5.f, 9.f, 2.6f, 0.05f);
    c.part();
    // The dark pupil colour doubles as the crack. Its two strokes share the point (19, 18), so
    // they join into one bent line.
    c.material(Pupil);
    c.capsule(14.f, 12.f, 19.f, 18.f, 0.5f, 0.5f);
    c.capsule(19.f, 18.f, 17.f, 24.f, 0.5f, 0.5f);
    Cel::Look look;
    look.seed = 91;
    look.shadowDepth = 2;
    return c.render(palette(), 2, look);
}
