/*
 * Paints every frame of a knight, and the shot it fires, as posed cel drawings. makeKnight sets up
 * one Pose per frame, starting from guard everywhere except the walk, plus a Gear saying what the
 * figure carries. draw turns the pose into Joints and lays the body parts over one another, so its
 * call order is the depth order. The type changes colours, seed and ranged weapon, while build
 * gives all types the same proportions. makeKnightShot uses the same palette but needs no pose.
 */
#include "tools/imagegen/Knight.h"

#include "tools/imagegen/Cel.h"
#include "tools/imagegen/ImageOps.h"
#include "tools/imagegen/Rig.h"

#include <algorithm>
#include <cmath>

// The patrolling knights (enemy types 0 and 2): plate armour over a tabard,
// a great helm with a glowing slit, a sword, and a ranged weapon (a crossbow
// for the steel knight, a spell bolt for the dark knight). Plain frames are
// 40x64 cel pixels, attack frames 80x64 with the knight on the centre line,
// all drawn at 2x and facing right.
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kH = 64;
// Passed to plant as the foot size. It lies between the 2.4 and 2.1 radii of the foot capsule in
// leg, so change them together or the soles will miss the ground line.
constexpr float kFootR = 2.3f;

// Indices into the vector made by palette. Count must stay last because it sizes that vector.
enum Mat { Plate, Mail, Cloth, Trim, Glow, Blade, Wood, Spell, SpellCore, Trail, Dark, Count };

const Build& build()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // plant, solve and head must all see the same proportions.
    static Build b = [] {
        Build x;
        x.thigh = 10.f;
        x.shin = 10.f;
        x.torso = 15.f;
        x.neck = 1.f;
        x.headRadius = 6.f;
        x.upperArm = 8.5f;
        x.forearm = 8.f;
        x.foot = 3.5f;
        return x;
    }();
    return b;
}

std::vector<Tone> palette(int type)
{
    std::vector<Tone> p(Count);
    // Any type other than 2 gets the steel colours; no value is rejected.
    bool dark = type == 2;
    p[Plate] = makeTone(dark ? sf::Color(96, 88, 104) : sf::Color(164, 174, 194), 0.35f, 0.35f);
    p[Mail] = makeTone(dark ? sf::Color(58, 52, 64) : sf::Color(96, 102, 120));
    p[Mail].speckle = 0.35f;
    p[Cloth] = makeTone(dark ? sf::Color(150, 28, 44) : sf::Color(48, 82, 168));
    p[Trim] = makeTone(dark ? sf::Color(190, 150, 70) : sf::Color(226, 184, 72));
    p[Glow] = flatTone(dark ? sf::Color(200, 90, 255) : sf::Color(255, 110, 60));
    p[Blade] = makeTone(sf::Color(200, 210, 226), 0.4f, 0.35f);
    p[Wood] = makeTone(sf::Color(126, 82, 46));
    p[Spell] = flatTone(sf::Color(190, 80, 255));
    p[Spell].outlined = false;
    p[SpellCore] = flatTone(sf::Color(255, 220, 255));
    p[SpellCore].outlined = false;
    p[Trail] = flatTone(sf::Color(230, 236, 255));
    p[Trail].outlined = false;
    p[Dark] = flatTone(sf::Color(28, 22, 34));
    return p;
}

// What a frame adds to the bare figure. The defaults mean a sword and nothing else, which is what
// {} gives the idle, walk, fall and death frames. Equal trail angles mean no trail, and bolt has
// an effect only when crossbow is set.
struct Gear {
    bool sword = true;
    bool crossbow = false;
    float spell = 0.f;        // radius of a charging spell orb in the front hand
    float trail0 = 0.f, trail1 = 0.f;
    bool bolt = false;        // a loaded crossbow bolt
};

// Mail covers the whole thigh first, then plate starts 35% of the way down and hides most of it,
// leaving the mail to show near the hip.
void leg(Cel& c, const Joints& j, bool front)
{
    const sf::Vector2f& k = front ? j.kneeF : j.kneeB;
    const sf::Vector2f& a = front ? j.ankleF : j.ankleB;
    const sf::Vector2f& t = front ? j.toeF : j.toeB;
    c.part();
    c.material(Mail);
    c.capsule(j.hip, k, 3.2f, 2.8f);
    c.material(Plate);
    c.capsule(lerp(j.hip, k, 0.35f), k, 3.1f, 2.9f);
    c.disc(k.x, k.y, 2.8f);
    c.capsule(k, a, 2.8f, 2.5f);
    c.capsule(a, t, 2.4f, 2.1f);
}

// The shoulder disc comes last so that it caps the upper arm where the mail begins.
void arm(Cel& c, const Joints& j, bool front)
{
    const sf::Vector2f& e = front ? j.elbowF : j.elbowB;
    const sf::Vector2f& h = front ? j.handF : j.handB;
    c.part();
    c.material(Mail);
    c.capsule(j.shoulder, e, 2.6f, 2.3f);
    c.material(Plate);
    c.capsule(e, h, 2.4f, 2.2f);
    c.disc(h.x, h.y, 2.4f);
    c.disc(j.shoulder.x, j.shoulder.y, 3.8f);
}

// Offsets follow j.up and j.forward instead of the screen axes, so armour, tabard and belt lean
// with the body.
void torso(Cel& c, const Joints& j)
{
    c.part();
    c.material(Mail);
    c.capsule(j.hip, j.neck, 5.f, 5.f);
    c.material(Plate);
    c.capsule(j.chest - j.up * 1.5f, j.neck - j.up * 1.f, 5.6f, 5.8f);
    c.material(Cloth);
    // Tabard hangs from the chest to below the hips.
    c.polygon({j.chest + j.forward * 3.5f, j.chest - j.forward * 3.5f, j.hip - j.forward * 4.5f - j.up * 7.f,
               j.hip + j.forward * 4.5f - j.up * 7.f});
    c.material(Trim);
    c.capsule(j.hip + j.up * 1.f - j.forward * 5.f, j.hip + j.up * 1.f + j.forward * 5.f, 1.1f, 1.1f);
    c.capsule(j.chest + j.up * 0.5f, j.hip - j.up * 4.f, 0.8f, 0.8f);
}

void head(Cel& c, const Joints& j)
{
    float r = build().headRadius;
    c.part();
    c.material(Cloth);
    // Plume sweeping back from the crown.
    c.capsule(j.head + j.up * (r - 0.5f), j.head + j.up * (r + 1.5f) - j.forward * 6.f, 1.8f, 1.f);
    c.part();
    c.material(Plate);
    // A flat-topped great helm: a rounded crown over a straight-sided pot.
    c.disc(j.head.x, j.head.y - 0.5f, r - 0.3f);
    c.polygon({j.head + j.forward * (r - 0.2f) + j.up * 1.f, j.head - j.forward * (r - 0.2f) + j.up * 1.f,
               j.head - j.forward * (r - 0.8f) - j.up * (r + 0.5f), j.head + j.forward * (r - 0.2f) - j.up * (r + 0.5f)});
    c.material(Dark);
    c.capsule(j.head + j.forward * 1.f + j.up * 0.8f, j.head + j.forward * (r - 0.3f) + j.up * 0.8f, 1.f, 1.f);
    c.material(Glow);
    // With r = 6 the glow sits 4.2 ahead of the head centre, inside the slit that runs from 1 to
    // 5.7. Both use the same 0.8 rise, so move them together. The casts pick a whole cel pixel,
    // and its left neighbour widens the glow to two.
    sf::Vector2f e = j.head + j.forward * (r - 1.8f) + j.up * 0.8f;
    c.pixel(static_cast<int>(e.x), static_cast<int>(e.y));
    c.pixel(static_cast<int>(e.x) - 1, static_cast<int>(e.y));
    c.material(Trim);
    c.capsule(j.head + j.up * r, j.head - j.up * 1.f + j.forward * (r - 0.5f), 0.6f, 0.6f);
}

// Only the hand position comes from the joints. The angle is independent of the forearm, so a pose
// has to set arm and weapon to match.
void sword(Cel& c, const Joints& j, float angle)
{
    sf::Vector2f d = along(angle), n(-d.y, d.x), h = j.handF;
    c.part();
    c.material(Blade);
    c.capsule(h + d * 2.f, h + d * 21.f, 1.5f, 0.8f);
    c.material(Trim);
    c.capsule(h + d * 2.f - n * 3.f, h + d * 2.f + n * 3.f, 1.f, 1.f);
    c.disc(h.x - d.x * 2.5f, h.y - d.y * 2.5f, 1.3f);
}

// The string is drawn back to 1.5 ahead of the hand whether or not a bolt is loaded; the bolt
// alone tells the two states apart.
void crossbow(Cel& c, const Joints& j, float angle, bool bolt)
{
    sf::Vector2f d = along(angle), n(-d.y, d.x), h = j.handF;
    c.part();
    c.material(Wood);
    c.capsule(h - d * 5.f, h + d * 7.f, 1.6f, 1.4f);
    c.material(Plate);
    c.capsule(h + d * 6.f - n * 5.f, h + d * 7.5f, 0.9f, 1.1f);
    c.capsule(h + d * 6.f + n * 5.f, h + d * 7.5f, 0.9f, 1.1f);
    c.material(Dark);
    c.capsule(h + d * 6.f - n * 5.f, h + d * 1.5f, 0.4f, 0.4f);
    c.capsule(h + d * 6.f + n * 5.f, h + d * 1.5f, 0.4f, 0.4f);
    if (bolt) {
        c.material(Trim);
        c.capsule(h + d * 1.f, h + d * 10.f, 0.6f, 0.6f);
    }
}

// The pose is a copy because it is changed here: x is replaced by the centre line, so a value set
// by the caller is lost. Planting has to come before solve, which computes the joints from the
// finished pose.
sf::Image draw(int width, Pose p, const Gear& g, int type, bool ground = true)
{
    p.x = width / 2.f;
    if (ground)
        plant(p, build(), kFootR, kH - 0.5f);
    Joints j = solve(build(), p);
    Cel c(width, kH);
    // The trail goes down first so the knight covers it. Sorting the two angles lets callers give
    // them in either order.
    if (g.trail1 != g.trail0) {
        c.part();
        c.material(Trail);
        c.arc(j.shoulder.x, j.shoulder.y, 20.f, 27.f, std::min(g.trail0, g.trail1), std::max(g.trail0, g.trail1));
    }
    // Far limbs, torso, near leg, head, then near arm. The crossbow is drawn before the near arm
    // so the hand covers its stock, while the sword is drawn after it and lies over the hand.
    arm(c, j, false);
    leg(c, j, false);
    torso(c, j);
    leg(c, j, true);
    head(c, j);
    if (g.crossbow)
        crossbow(c, j, p.weapon, g.bolt);
    arm(c, j, true);
    if (g.sword)
        sword(c, j, p.weapon);
    if (g.spell > 0.f) {
        sf::Vector2f o = j.handF + along(p.weapon) * 3.f;
        c.part();
        c.material(Spell);
        c.disc(o.x, o.y, g.spell);
        c.material(SpellCore);
        c.disc(o.x, o.y, g.spell * 0.5f);
    }
    Cel::Look look;
    // The seed depends on the type alone (11 for type 0, 13 for type 2), so it stays the same from
    // frame to frame within a sheet.
    look.seed = 11 + type;
    return c.render(palette(type), 2, look);
}

Pose guard()
{
    Pose p;
    p.legFront = {0.22f, 0.12f};
    p.legBack = {-0.2f, 0.1f};
    p.armFront = {0.35f, 0.6f};
    p.armBack = {-0.2f, 0.4f};
    p.weapon = 0.35f;
    return p;
}

} // namespace

// Attack frames are 80 wide because the blade ends 21 from the hand, more than the 20 between the
// centre line and the edge of a 40-wide frame.
KnightSheets makeKnight(int type)
{
    KnightSheets s;
    for (int i = 0; i < 5; ++i) {
        // Dividing by the frame count stops at 0.8 of a turn, so the loop closes without repeating
        // frame 0.
        float t = i / 5.f * 2.f * kPi;
        Pose p = guard();
        // 1 + sin(t) stays within 0 to 2, so the knees gain at most 0.2 of bend and never
        // straighten past the guard stance.
        p.legFront.bend += 0.1f * (1.f + std::sin(t));
        p.legBack.bend += 0.1f * (1.f + std::sin(t));
        p.legFront.swing += 0.05f * (1.f + std::sin(t));
        p.armFront.swing += 0.05f * std::sin(t);
        p.weapon += 0.05f * std::sin(t);
        p.headTilt = 0.04f * std::sin(t);
        s.idle.push_back(draw(40, p, {}, type));
    }
    for (int i = 0; i < 5; ++i) {
        float ph = i / 5.f * 2.f * kPi;
        Pose p = gait(ph, 0.45f, 0.8f, 0.3f, 0.05f);
        // Replaces the front arm that gait set: its swing stays between 0.2 and 0.7, which keeps
        // the weapon hand in front during the whole stride.
        p.armFront = {0.45f - 0.25f * std::sin(ph), 0.6f};
        p.weapon = 0.4f - 0.2f * std::sin(ph);
        s.walk.push_back(draw(40, p, {}, type));
    }
    {
        Pose p = guard();
        p.legFront = {0.45f, 0.8f};
        p.legBack = {-0.2f, 0.4f};
        p.armFront = {1.2f, 0.6f};
        p.armBack = {1.4f, 0.5f};
        p.weapon = 1.6f;
        s.fall.push_back(draw(40, p, {}, type));
    }
    // Melee: a slow overhead windup (0-5), the cut on 6-8, recovery 9-10.
    const float arm[11] = {0.6f, 1.4f, 2.3f, 2.9f, 3.0f, 3.05f, 2.1f, 1.3f, 0.7f, 0.5f, 0.4f};
    // The three tables are read with the same index. From frame 5 to 6 the arm drops by 0.95 and
    // the weapon by 1.4 while the lean flips from -0.22 to 0.15, and that jump makes the cut look
    // fast.
    const float wpn[11] = {0.6f, 1.8f, 2.9f, 3.6f, 3.8f, 3.9f, 2.5f, 1.55f, 0.95f, 0.7f, 0.5f};
    const float lean[11] = {0.f, -0.05f, -0.12f, -0.18f, -0.2f, -0.22f, 0.15f, 0.3f, 0.3f, 0.15f, 0.05f};
    for (int i = 0; i < 11; ++i) {
        Pose p = guard();
        p.legFront = {0.45f, 0.35f};
        p.legBack = {-0.45f, 0.2f};
        p.armFront = {arm[i], 0.3f};
        p.armBack = {i >= 6 ? -0.5f : 0.4f, 0.8f};
        p.weapon = wpn[i];
        p.lean = lean[i];
        Gear g;
        // The start stays at -2 while the end moves to -1.25, -0.5 and 0.25, so the trail grows
        // through the cut. Other frames keep equal angles and show none.
        if (i >= 6 && i <= 8) {
            g.trail0 = -2.0f;
            g.trail1 = -2.0f + 0.75f * (i - 5);
        }
        s.attack1.push_back(draw(80, p, g, type));
    }
    // Ranged: raise the weapon (0-4), shoot on 5, lower on 6.
    for (int i = 0; i < 7; ++i) {
        // k is how far the weapon is raised: 0, 0.25, 0.5, 0.75, 1, then 1 again for the shot and
        // 0.5 while lowering.
        float k = i <= 4 ? i / 4.f : (i == 5 ? 1.f : 0.5f);
        Pose p = guard();
        p.legFront = {0.4f, 0.3f};
        p.legBack = {-0.35f, 0.2f};
        p.armFront = {0.35f + 1.2f * k, 0.6f - 0.5f * k};
        p.armBack = {0.3f + 1.1f * k, 1.0f - 0.3f * k};
        p.lean = i == 5 ? -0.12f : 0.f;
        p.weapon = 0.5f + 1.07f * k;
        Gear g;
        g.sword = false;
        if (type == 2) {
            // The orb grows from 1.8 to 5 over frames 0 to 4, peaks at 5.5 on the shot and is gone
            // on the last frame. The crossbow's bolt disappears on the shot frame itself.
            g.spell = i < 5 ? 1.8f + 0.8f * i : (i == 5 ? 5.5f : 0.f);
        } else {
            g.crossbow = true;
            g.bolt = i < 5;
        }
        s.attack2.push_back(draw(80, p, g, type));
    }
    for (int i = 0; i < 5; ++i) {
        Pose p = guard();
        // Dividing by 4 lets the last frame reach k = 1, the full collapse, since this sheet ends
        // instead of looping.
        float k = i / 4.f;
        p.legFront = {0.6f + 0.6f * k, 0.6f + 1.6f * k};
        p.legBack = {-0.1f + 0.4f * k, 0.4f + 1.8f * k};
        p.lean = 0.2f + 0.5f * k;
        p.headTilt = 0.3f * k;
        p.armFront = {0.3f - 0.2f * k, 0.2f};
        p.armBack = {-0.3f, 0.3f};
        p.weapon = 0.3f + 1.2f * k;
        sf::Image img = draw(40, p, {}, type);
        if (i == 0)
            imageops::tint(img, sf::Color(255, 255, 255), 0.5f);
        // Frame 3 keeps about 75% of the cells and frame 4 about 40%. Their seeds, 8 and 9,
        // differ, so the second pattern is not just the first with more holes.
        if (i >= 3)
            imageops::dissolve(img, i == 3 ? 0.75f : 0.4f, 5 + i, 4);
        s.death.push_back(img);
    }
    return s;
}

sf::Image makeKnightShot(int type)
{
    std::vector<Tone> p = palette(type);
    if (type == 2) {
        // A spell bolt: a bright core with a tapering tail behind (pointing +x).
        Cel c(20, 8);
        c.part();
        c.material(Spell);
        // The nose ends at 15 + 3.2 = 18.2, leaving a margin inside the 20-wide canvas.
        c.capsule(2.f, 4.f, 15.f, 4.f, 0.8f, 3.2f);
        c.material(SpellCore);
        c.capsule(8.f, 4.f, 15.f, 4.f, 0.5f, 1.8f);
        Cel::Look look;
        look.outline = sf::Color(60, 16, 90);
        return c.render(p, 2, look);
    }
    // An arrow: fletching at the tail, iron head at +x.
    Cel c(24, 6);
    c.part();
    c.material(Cloth);
    c.polygon({{1.f, 0.5f}, {6.f, 2.5f}, {6.f, 3.5f}, {1.f, 5.5f}, {3.f, 3.f}});
    c.part();
    c.material(Wood);
    // The shaft spans 2 to 19, overlapping the fletching behind and the head that starts at 18, so
    // no gap shows at either joint.
    c.rect(2.f, 2.5f, 17.f, 1.f);
    c.part();
    c.material(Blade);
    c.polygon({{18.f, 0.8f}, {23.5f, 3.f}, {18.f, 5.2f}});
    return c.render(p, 2);
}
