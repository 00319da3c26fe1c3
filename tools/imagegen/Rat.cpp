/*
 * Builds the rat boss's animation frames and the image of its coin. makeRat starts each frame from
 * breathing(), changes the fields of that RatPose for the action at hand, and passes it to draw(),
 * which paints it back to front and mirrors the result. All pose numbers are therefore written for
 * a rat facing right, in cel pixels with y growing downwards. Frames are appended in playing
 * order, and makeCoin reuses the same palette without a pose.
 */
#include "tools/imagegen/Rat.h"

#include "tools/imagegen/Cel.h"
#include "tools/imagegen/ImageOps.h"
#include "tools/imagegen/Rig.h"

#include <cmath>

// The rat king of the first level: a huge grey rat with a tin crown and a
// coin purse. Drawn facing right on a 128x80 cel at 2x, then mirrored,
// because the game expects the rat's frames to face left.
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kW = 128, kH = 80;
// Half a pixel above the cel's lower edge, so paws placed here land in the last row.
constexpr float kGround = kH - 0.5f;

// These values index the palette vector. Count must remain last because it gives the vector its
// size.
enum Mat { Fur, FurFar, Belly, Pink, Tail, Eye, Tooth, Mouth, Crown, Gem, Claw, Bag, Coin, Dust, Whisker, Count };

std::vector<Tone> palette()
{
    std::vector<Tone> p(Count);
    p[Fur] = makeTone(sf::Color(124, 108, 104));
    p[Fur].speckle = 0.12f;
    p[FurFar] = makeTone(sf::Color(92, 78, 82));
    p[Belly] = makeTone(sf::Color(190, 170, 150));
    p[Pink] = makeTone(sf::Color(226, 146, 156));
    p[Tail] = makeTone(sf::Color(208, 140, 138));
    p[Eye] = flatTone(sf::Color(255, 60, 50));
    p[Tooth] = flatTone(sf::Color(250, 240, 200));
    p[Mouth] = flatTone(sf::Color(72, 20, 34));
    p[Crown] = makeTone(sf::Color(230, 184, 60));
    p[Gem] = flatTone(sf::Color(90, 200, 255));
    p[Claw] = flatTone(sf::Color(236, 226, 210));
    p[Bag] = makeTone(sf::Color(132, 86, 48));
    p[Coin] = makeTone(sf::Color(246, 200, 60));
    p[Dust] = flatTone(sf::Color(180, 168, 150));
    p[Dust].outlined = false;
    p[Whisker] = flatTone(sf::Color(236, 230, 220));
    p[Whisker].outlined = false;
    return p;
}

enum class RatEyes { Open, Shut, Cross };

// Everything that varies between frames. The defaults are a standing rat; makeRat overrides only
// what an action moves. Positions are absolute, so shifting the body does not bring the head, paws
// or tail tip along, and each has to be moved by the caller.
struct RatPose {
    sf::Vector2f body{62.f, 52.f};
    float rx = 30.f, ry = 16.f, tilt = 0.f;   // tilt < 0 rears the front up
    sf::Vector2f head{100.f, 44.f};
    float headTilt = 0.f, jaw = 0.1f;
    sf::Vector2f nearHind{48.f, kGround}, farHind{40.f, kGround}, nearFore{88.f, kGround}, farFore{80.f, kGround};
    sf::Vector2f tailCtrl{8.f, 34.f}, tailTip{6.f, 74.f};
    RatEyes eyes = RatEyes::Open;
    int coins = 0;          // 1: coins in the raised paw, 2: coins flung ahead
    int streaks = 0;        // speed lines: -1 behind the rat, +1 ahead of it
    bool dust = false;
    bool legsUp = false;    // lying dead: paws in the air
};

// Turns body-relative coordinates into cel coordinates: u and v count in radii, with u 1 at the
// chest end and v 1 at the belly. For the default pose (0.55, 0.3) gives (78.5, 56.8). Scaling
// comes before the rotation, so attached parts follow both a stretched and a tilted body.
sf::Vector2f onBody(const RatPose& p, float u, float v)
{
    return rotateAbout(p.body + sf::Vector2f(u * p.rx, v * p.ry), p.body, p.tilt);
}

// The knee is not posed but solved from hip, paw and the two segment lengths; hind and fore legs
// bend to opposite sides.
void leg(Cel& c, sf::Vector2f hip, sf::Vector2f paw, float l1, float l2, float r, bool hind, int mat)
{
    sf::Vector2f knee = bendJoint(hip, paw, l1, l2, hind ? -1.f : 1.f);
    c.part();
    c.material(mat);
    c.capsule(hip, knee, r, r * 0.8f);
    c.capsule(knee, paw, r * 0.75f, r * 0.6f);
    // The material also tells near from far: only a leg in Fur gets a pink paw and claws, the far
    // one stays dark so that it recedes.
    c.material(mat == Fur ? Pink : FurFar);
    c.ellipse(paw.x + 1.5f, paw.y - 1.2f, 3.2f, 1.6f);
    if (mat == Fur) {
        c.material(Claw);
        c.pixel(static_cast<int>(paw.x + 4.f), static_cast<int>(paw.y - 0.6f));
        c.pixel(static_cast<int>(paw.x + 2.5f), static_cast<int>(paw.y - 0.6f));
    }
}

// Paints in strict back-to-front order: speed lines, tail, far legs, body, purse, haunch, near
// legs, head, crown, coins, dust. Moving a block changes what hides what; the tail, for one,
// passes behind the body even while it whips overhead.
sf::Image draw(const RatPose& p)
{
    Cel c(kW, kH);
    const std::vector<Tone> pal = palette();
    if (p.streaks != 0) {
        c.part();
        c.material(Whisker);
        for (int i = 0; i < 4; ++i) {
            float y = p.body.y - 12.f + i * 8.f;
            // Lines alternate between 18 and 12 long. Behind the rat the short ones start 6 later,
            // so they share their right end; ahead of it they share their left end. The ragged
            // side thus always points away from the rat.
            float x0 = p.streaks < 0 ? p.body.x - p.rx - 30.f + (i % 2) * 6.f : p.head.x + 24.f;
            c.capsule(x0, y, x0 + 18.f - (i % 2) * 6.f, y, 0.6f, 0.6f);
        }
    }
    // Tail: a tapering curve from the rump through a control point.
    sf::Vector2f base = onBody(p, -0.92f, 0.15f);
    c.part();
    c.material(Tail);
    // A quadratic Bezier curve, cut into 16 short capsules. It starts at the rump and ends at
    // tailTip, but is only pulled towards tailCtrl.
    sf::Vector2f prev = base;
    for (int i = 1; i <= 16; ++i) {
        float t = i / 16.f;
        sf::Vector2f q = base * ((1 - t) * (1 - t)) + p.tailCtrl * (2 * (1 - t) * t) + p.tailTip * (t * t);
        // The radius shrinks from 3 to 0.8. Each piece starts with the radius the previous one
        // ended with, which avoids steps in the outline.
        c.capsule(prev, q, 3.f - 2.2f * (t - 1.f / 16.f), 3.f - 2.2f * t);
        prev = q;
    }
    auto legSet = [&](bool near) {
        // Hips and shoulders are tied to the body, with near and far pairs set 6 apart so that
        // both stay visible in profile.
        sf::Vector2f hip = onBody(p, -0.5f, 0.35f) + sf::Vector2f(near ? 4.f : -2.f, 0.f);
        sf::Vector2f sh = onBody(p, 0.55f, 0.3f) + sf::Vector2f(near ? 2.f : -4.f, 0.f);
        int m = near ? Fur : FurFar;
        leg(c, hip, near ? p.nearHind : p.farHind, 14.f, 14.f, 5.f, true, m);
        leg(c, sh, near ? p.nearFore : p.farFore, 11.f, 11.f, 3.6f, false, m);
    };
    // Far legs precede the body so it covers their upper ends; the near set follows after the
    // haunch. With legsUp neither is drawn and the paw fields have no effect on the legs.
    if (!p.legsUp)
        legSet(false);
    // Body with a pale belly.
    c.part();
    c.material(Fur);
    c.ellipse(p.body.x, p.body.y, p.rx, p.ry, p.tilt);
    c.material(Belly);
    sf::Vector2f bel = onBody(p, 0.15f, 0.55f);
    c.ellipse(bel.x, bel.y, p.rx * 0.65f, p.ry * 0.42f, p.tilt);
    // Purse hanging at the hip.
    c.part();
    c.material(Bag);
    sf::Vector2f bag = onBody(p, -0.25f, 0.45f);
    c.ellipse(bag.x, bag.y + 2.f, 6.f, 5.f);
    c.material(Coin);
    c.disc(bag.x - 1.f, bag.y - 3.f, 1.6f);
    c.disc(bag.x + 2.f, bag.y - 3.5f, 1.4f);
    // Near haunch.
    c.part();
    c.material(Fur);
    sf::Vector2f haunch = onBody(p, -0.5f, 0.15f);
    c.ellipse(haunch.x, haunch.y, 12.f, 11.f, p.tilt);
    if (p.legsUp) {
        // Dead on its side: the four legs stick up from the belly.
        for (int i = 0; i < 4; ++i) {
            // Four roots spread along the body at u -0.5, -0.15, 0.2 and 0.55. Lengths and colours
            // alternate so the paws don't form a straight row.
            sf::Vector2f r = onBody(p, -0.5f + i * 0.35f, -0.2f);
            c.part();
            c.material(i % 2 ? FurFar : Fur);
            c.capsule(r, r + sf::Vector2f(2.f + i, -14.f + (i % 2) * 3.f), 3.5f, 2.5f);
            c.material(Pink);
            c.disc(r.x + 2.f + i, r.y - 14.f + (i % 2) * 3.f, 2.6f);
        }
    } else {
        legSet(true);
    }
    // Head: skull, snout, jaw, ear, eye, teeth, whiskers, crown.
    sf::Vector2f h = p.head;
    float a = p.headTilt;
    // Places a feature by its offset from the head's centre, turned by headTilt, so the face moves
    // as one piece.
    auto at = [&](float u, float v) { return rotateAbout(h + sf::Vector2f(u, v), h, a); };
    c.part();
    c.material(Mouth);
    sf::Vector2f hinge = at(4.f, 5.f);
    // The jaw opens on top of the head's own tilt: jaw 1 adds 0.55 radians, about 31 degrees,
    // while the dark mouth behind it grows from 1.5 to 5.5 in half height.
    float jawA = a + 0.55f * p.jaw;
    c.ellipse(at(12.f, 5.f).x, at(12.f, 5.f).y + 2.f * p.jaw, 9.f, 1.5f + 4.f * p.jaw, a + 0.25f * p.jaw);
    c.part();
    c.material(Fur);
    sf::Vector2f jawTip = hinge + sf::Vector2f(std::cos(jawA), std::sin(jawA)) * 13.f;
    c.capsule(hinge, jawTip, 4.f, 2.6f);
    c.material(Tooth);
    // Teeth are upright rectangles snapped to whole pixels, which keeps them the same size
    // whatever the tilt.
    c.rect(std::floor(jawTip.x) - 1.f, std::floor(jawTip.y) - 4.f, 2.f, 2.f);
    c.part();
    c.material(Fur);
    c.ellipse(h.x, h.y, 13.f, 10.f, a);
    sf::Vector2f sn = at(12.f, 1.5f);
    c.ellipse(sn.x, sn.y, 10.f, 5.5f, a + 0.12f);
    c.material(Pink);
    sf::Vector2f nose = at(21.f, 1.f);
    c.disc(nose.x, nose.y, 2.4f);
    c.material(Tooth);
    sf::Vector2f inc = at(16.f, 6.f);
    c.rect(std::floor(inc.x), std::floor(inc.y), 2.f, 3.f);
    c.part();
    c.material(Fur);
    sf::Vector2f ear = at(-6.f, -9.f);
    c.disc(ear.x, ear.y, 6.5f);
    c.material(Pink);
    c.disc(ear.x + 0.5f, ear.y + 0.5f, 3.8f);
    c.part();
    sf::Vector2f eye = at(5.f, -3.f);
    // Snapping to a whole pixel keeps the eye a crisp 3x3 block, with its glint in the middle of
    // the top row.
    int ex = static_cast<int>(eye.x), ey = static_cast<int>(eye.y);
    switch (p.eyes) {
    case RatEyes::Open:
        c.material(Eye);
        c.rect(ex - 1.f, ey - 1.f, 3.f, 3.f);
        c.material(Tooth);
        c.pixel(ex, ey - 1);
        break;
    case RatEyes::Shut:
        c.material(Mouth);
        c.rect(ex - 2.f, ey, 4.f, 1.f);
        break;
    case RatEyes::Cross:
        c.material(Mouth);
        c.capsule(ex - 2.f, ey - 2.f, ex + 2.f, ey + 2.f, 0.5f, 0.5f);
        c.capsule(ex - 2.f, ey + 2.f, ex + 2.f, ey - 2.f, 0.5f, 0.5f);
        break;
    }
    c.part();
    c.material(Whisker);
    sf::Vector2f wk = at(17.f, 2.f);
    c.capsule(wk, wk + sf::Vector2f(9.f, -3.f), 0.4f, 0.4f);
    c.capsule(wk, wk + sf::Vector2f(10.f, 1.f), 0.4f, 0.4f);
    c.part();
    c.material(Crown);
    // Only this anchor turns with the head. The crown's points are plain offsets from it, so the
    // crown travels along but stays upright.
    sf::Vector2f cr = at(-1.f, -9.f);
    c.polygon({cr + sf::Vector2f(-6.f, 2.f), cr + sf::Vector2f(6.f, 0.f), cr + sf::Vector2f(7.f, -6.f),
               cr + sf::Vector2f(3.5f, -3.f), cr + sf::Vector2f(1.f, -8.f), cr + sf::Vector2f(-2.f, -3.5f),
               cr + sf::Vector2f(-5.5f, -6.5f)});
    c.material(Gem);
    c.rect(std::floor(cr.x), std::floor(cr.y - 2.f), 2.f, 2.f);
    if (p.coins > 0) {
        c.part();
        c.material(Coin);
        // Coins hang on the near forepaw, so the pose must set nearFore as well as coins. For the
        // fling the paw is at (98, 36), which puts the three coins at (108, 32), (115, 34) and
        // (122, 26), just inside the 128 wide cel.
        sf::Vector2f paw = p.nearFore;
        if (p.coins == 1) {
            c.disc(paw.x + 1.f, paw.y - 3.f, 2.5f);
            c.disc(paw.x + 4.f, paw.y - 1.f, 2.2f);
        } else {
            for (int i = 0; i < 3; ++i)
                c.disc(paw.x + 10.f + i * 7.f, paw.y - 4.f - i * 3.f + (i % 2) * 5.f, 2.5f);
        }
    }
    if (p.dust) {
        c.part();
        c.material(Dust);
        for (int i = 0; i < 6; ++i)
            c.disc(p.nearFore.x - 6.f + i * 5.f + (p.streaks < 0 ? 10.f : -30.f), kH - 2.f - (i % 3) * 2.f, 1.5f + (i % 2));
    }
    Cel::Look look;
    look.seed = 71;
    look.shadowDepth = 2;
    return imageops::flipped(c.render(pal, 2, look));
}

// One breath lasts 2 pi in t. Even breathing(0) differs slightly from the default pose, because
// the head and tail tip have phase offsets and the tail's control point is replaced.
RatPose breathing(float t)
{
    RatPose p;
    p.ry += 0.8f * std::sin(t);
    // Raising the centre by as much as the radius grows holds the belly line at y 68, so only the
    // back heaves, by up to 1.6 either way.
    p.body.y -= 0.8f * std::sin(t);
    p.head.y -= 1.f * std::sin(t + 0.4f);
    p.tailCtrl = {4.f + 4.f * std::sin(t), 30.f + 3.f * std::cos(t)};
    p.tailTip = {6.f - 2.f * std::sin(t + 1.f), 74.f};
    return p;
}

} // namespace

RatFrames makeRat()
{
    RatFrames f;
    for (int i = 0; i < 8; ++i) {
        // Eight steps cover exactly one breath; a ninth would equal the first, so the loop closes
        // without a repeated frame.
        RatPose p = breathing(i / 8.f * 2.f * kPi);
        p.eyes = i == 5 ? RatEyes::Shut : RatEyes::Open;
        f.idle.push_back(draw(p));
    }
    // Melee: two lunging bites, closing on frames 2 and 5.
    const float push[8] = {-3.f, 6.f, 9.f, 2.f, 7.f, 10.f, 4.f, 0.f};
    const float jaw[8] = {0.3f, 1.f, 0.f, 0.8f, 1.f, 0.f, 0.4f, 0.1f};
    // The head takes the full push and the body only half, so the neck stretches into the bite.
    // The jaw snaps shut where the push peaks, at 9 and 10.
    for (int i = 0; i < 8; ++i) {
        RatPose p = breathing(0.f);
        p.body.x += push[i] * 0.5f;
        p.head += sf::Vector2f(push[i], push[i] * 0.3f);
        p.headTilt = 0.1f * push[i] / 10.f;
        p.jaw = jaw[i];
        p.nearFore.x += push[i] * 0.8f;
        p.farHind.x -= push[i] * 0.3f;
        f.melee.push_back(draw(p));
    }
    // Coin throw: rears up (0-4), digs in the purse (5-6), lifts the coins (7-10), flings on 11.
    for (int i = 0; i < 13; ++i) {
        RatPose p = breathing(i * 0.5f);
        // Climbs 0, 0.25, 0.5, 0.75, 1 over the first five frames, holds through the fling, then
        // drops to 0.4 on the last frame. The other offsets scale with it.
        float rear = i <= 4 ? i / 4.f : (i <= 11 ? 1.f : 0.4f);
        p.tilt = -0.45f * rear;
        p.body += sf::Vector2f(-4.f * rear, -3.f * rear);
        p.head += sf::Vector2f(-10.f * rear, -16.f * rear);
        p.headTilt = -0.2f * rear;
        p.farFore = {72.f - 4.f * rear, kGround - 12.f * rear};
        if (i >= 5 && i <= 6) {
            // A fixed spot that matches the purse only at full rear, when it hangs at about (54,
            // 59). Changing the tilt or the body shift means moving this paw target too.
            p.nearFore = {58.f, 60.f};
        } else if (i >= 7 && i <= 10) {
            p.nearFore = {66.f + (i - 7) * 1.f, 22.f + (i - 7) * 1.5f};
            p.coins = 1;
        } else if (i == 11) {
            p.nearFore = {98.f, 36.f};
            p.coins = 2;
            p.jaw = 0.8f;
        } else {
            p.nearFore = {88.f - 10.f * rear, kGround - 16.f * rear};
        }
        f.throwCoins.push_back(draw(p));
    }
    // Back dash: crouched, braking with the forepaws, lines ahead of it.
    for (int i = 0; i < 6; ++i) {
        RatPose p = breathing(0.f);
        // Half-step sampling gives a symmetric rise and fall: about 0.26, 0.71, 0.97, 0.97, 0.71,
        // 0.26. The crouch is already visible on the first frame and not quite gone on the last.
        float k = std::sin((i + 0.5f) / 6.f * kPi);
        p.body += sf::Vector2f(-4.f * k, 3.f * k);
        p.tilt = 0.12f * k;
        p.head += sf::Vector2f(-6.f * k, 6.f * k);
        p.nearFore.x += 10.f * k;
        p.farFore.x += 8.f * k;
        p.nearHind.x -= 6.f * k;
        p.tailCtrl = {-4.f, 50.f};
        p.tailTip = {2.f, 62.f};
        p.streaks = i >= 1 && i <= 4 ? 1 : 0;
        p.dust = i >= 1 && i <= 3;
        f.backDash.push_back(draw(p));
    }
    // Front dash: stretched low at a gallop, lines behind it.
    for (int i = 0; i < 6; ++i) {
        RatPose p = breathing(0.f);
        // Six frames make one full stride, so the gallop can loop.
        float ph = i / 6.f * 2.f * kPi;
        p.rx = 33.f;
        p.ry = 14.f;
        p.body.y += 3.f;
        p.head += sf::Vector2f(6.f, 7.f);
        p.headTilt = 0.15f;
        // The paw lifts only while the cosine is positive, which is when the sine carries it
        // forward; on the way back it stays on the ground and seems to push.
        p.nearFore = {96.f + 8.f * std::sin(ph), kGround - 4.f * std::max(0.f, std::cos(ph))};
        p.farFore = {88.f + 8.f * std::sin(ph + 0.6f), kGround};
        // The hind paw swings opposite to the fore one, hence the negated cosine to lift it on its
        // own forward half.
        p.nearHind = {42.f - 10.f * std::sin(ph), kGround - 4.f * std::max(0.f, -std::cos(ph))};
        p.farHind = {36.f - 10.f * std::sin(ph + 0.6f), kGround};
        p.tailCtrl = {10.f, 44.f};
        p.tailTip = {-4.f, 48.f + 3.f * std::sin(ph)};
        p.streaks = -1;
        f.frontDash.push_back(draw(p));
    }
    // Tail whip: coil high (0-2), whip over the back and along the ground ahead (3-8), recover.
    const sf::Vector2f tip[12] = {{10.f, 30.f}, {16.f, 10.f}, {30.f, 2.f},  {60.f, 2.f},   {96.f, 8.f},   {122.f, 40.f},
                                  {124.f, 74.f}, {118.f, 76.f}, {104.f, 74.f}, {60.f, 30.f}, {20.f, 40.f}, {8.f, 70.f}};
    // Control points may lie above the cel, since the curve only bends towards them. On frame 4
    // the point is at y -14, yet the middle of the tail passes near (63, 9). Entry i here belongs
    // to entry i of tip.
    const sf::Vector2f ctl[12] = {{10.f, 40.f}, {6.f, 20.f},  {20.f, 6.f},  {36.f, -10.f}, {60.f, -14.f}, {100.f, -6.f},
                                  {112.f, 10.f}, {108.f, 20.f}, {96.f, 30.f}, {40.f, 10.f}, {12.f, 22.f}, {6.f, 36.f}};
    for (int i = 0; i < 12; ++i) {
        RatPose p = breathing(0.f);
        bool swing = i >= 3 && i <= 8;
        p.body.y += swing ? 3.f : 1.f;
        p.head += swing ? sf::Vector2f(-4.f, 8.f) : sf::Vector2f(0.f, 2.f);
        p.headTilt = swing ? 0.25f : 0.f;
        p.tailTip = tip[i];
        p.tailCtrl = ctl[i];
        p.jaw = swing ? 0.6f : 0.2f;
        f.tailWhip.push_back(draw(p));
    }
    // Death: flash, stagger, roll onto its side, lie still.
    for (int i = 0; i < 10; ++i) {
        RatPose p = breathing(0.f);
        if (i <= 3) {
            p.head += sf::Vector2f(-2.f * i, 4.f * i);
            p.headTilt = 0.15f * i;
            p.eyes = RatEyes::Shut;
            p.jaw = 0.6f;
            p.body.y += i;
        } else {
            // The fall takes frames 4 to 6, with k at 1/3, 2/3 and 1. The clamp then holds it at
            // 1, so frames 6 to 9 show the same motionless pose.
            float k = std::min(1.f, (i - 3) / 3.f);
            p.body = {64.f, 60.f + 6.f * k};
            p.ry = 16.f - 2.f * k;
            p.tilt = 0.1f * k;
            p.head = {98.f - 2.f * k, 62.f + 8.f * k};
            p.headTilt = 0.4f * k;
            // The legs flip up only once the roll is complete, from frame 6 on; before that the
            // paws are still posed below.
            p.legsUp = k >= 0.99f;
            p.nearFore = {90.f, kGround - 6.f * k};
            p.farFore = {84.f, kGround - 4.f * k};
            p.nearHind = {52.f, kGround - 4.f * k};
            p.farHind = {44.f, kGround - 2.f * k};
            p.tailCtrl = {20.f, 76.f};
            p.tailTip = {2.f, 76.f};
            p.eyes = RatEyes::Cross;
            p.jaw = 0.3f;
        }
        sf::Image img = draw(p);
        // The white flash is applied to the finished image, so it whitens the whole rat and not a
        // single material.
        if (i == 0)
            imageops::tint(img, sf::Color::White, 0.55f);
        f.death.push_back(img);
    }
    return f;
}

// Stays apart from draw() because a coin has no pose and needs no mirroring. The outline is set to
// dark brown for this image alone.
sf::Image makeCoin()
{
    Cel c(12, 12);
    c.part();
    c.material(Coin);
    c.disc(6.f, 6.f, 5.5f);
    c.part();
    c.material(Crown);
    c.disc(6.f, 6.f, 3.5f);
    c.part();
    c.material(Tooth);
    // A one-pixel stem with a three-pixel bar at top and bottom forms the mark on the coin's face.
    c.rect(5.f, 4.f, 1.f, 4.f);
    c.rect(4.f, 4.f, 3.f, 1.f);
    c.rect(4.f, 7.f, 3.f, 1.f);
    Cel::Look look;
    look.outline = sf::Color(90, 56, 20);
    return c.render(palette(), 2, look);
}
