/*
 * Draws the swordswoman's animation sheets and writes them as PNG strips. Each animation function
 * fills one Pose per frame, drawFrame solves it into joints and paints the body from back to front
 * into a Cel, and render turns that into an image. The save helper joins the images into one row
 * under the Oriel folder, and makeHeroine runs the whole set. Poses are built afresh for each
 * frame, so an animation can be changed without touching another unless it goes through standing()
 * or a drawing helper.
 */
#include "tools/imagegen/Assets.h"
#include "tools/imagegen/Cel.h"
#include "tools/imagegen/ImageOps.h"
#include "tools/imagegen/Rig.h"

#include <cmath>
#include <functional>
#include <vector>

// Oriel: a swordswoman in an ivory tunic and teal cloak, copper hair in a
// ponytail. Frames are 96x64 cel pixels drawn at 2x (192x128), hip on the
// frame's centre line, feet on the bottom row, facing right.
namespace {

constexpr int kW = 96, kH = 64, kScale = 2;
constexpr float kPi = 3.14159265f;

// The values index the vector from palette(), and Count sizes it, so Count has to stay last and a
// new material needs its own entry there.
enum Mat { Skin, Hair, Tunic, Belt, Pants, Boots, Cape, CapeIn, Steel, Gold, Eye, Trail, Flash, Dust, Count };

std::vector<Tone> palette()
{
    std::vector<Tone> p(Count);
    p[Skin] = makeTone(sf::Color(238, 190, 152));
    p[Hair] = makeTone(sf::Color(196, 84, 46));
    p[Tunic] = makeTone(sf::Color(222, 212, 186));
    p[Belt] = makeTone(sf::Color(118, 74, 42));
    p[Pants] = makeTone(sf::Color(66, 62, 108));
    p[Boots] = makeTone(sf::Color(96, 60, 42));
    p[Cape] = makeTone(sf::Color(30, 122, 128));
    p[CapeIn] = makeTone(sf::Color(20, 78, 92));
    p[Steel] = makeTone(sf::Color(196, 206, 222), 0.4f, 0.35f);
    p[Gold] = makeTone(sf::Color(226, 176, 60));
    p[Eye] = flatTone(sf::Color(36, 24, 44));
    p[Trail] = flatTone(sf::Color(214, 240, 255));
    p[Trail].outlined = false;
    p[Flash] = flatTone(sf::Color(255, 246, 180));
    p[Dust] = flatTone(sf::Color(176, 164, 146));
    p[Dust].outlined = false;
    return p;
}

const Build& build()
{
    // Built once on the first call and then shared, so plant, solve and drawHead work from the
    // same proportions in each frame.
    static Build b = [] {
        Build x;
        x.thigh = 10.f;
        x.shin = 10.f;
        x.torso = 14.f;
        x.neck = 1.5f;
        x.headRadius = 5.5f;
        x.upperArm = 8.f;
        x.forearm = 7.5f;
        x.foot = 3.f;
        return x;
    }();
    return b;
}

// Serves both as the boot radius at the ankle and as the foot size handed to plant, so the sole
// and the floor contact change together.
constexpr float kFootR = 2.2f;

// The defaults draw nothing extra. A trail appears only when its two angles differ, so equal
// angles mean no trail.
struct Extras {
    bool sword = false;      // blade in the front hand at pose.weapon
    float trailFrom = 0.f;   // slash arc between two angles (radians, y-down screen angles)
    float trailTo = 0.f;
    bool flash = false;      // parry spark in front
    int streaks = 0;         // dash speed lines behind
};

void drawLeg(Cel& c, const Joints& j, bool front)
{
    const sf::Vector2f& knee = front ? j.kneeF : j.kneeB;
    const sf::Vector2f& ankle = front ? j.ankleF : j.ankleB;
    const sf::Vector2f& toe = front ? j.toeF : j.toeB;
    c.part();
    c.material(Pants);
    c.capsule(j.hip, knee, 3.0f, 2.5f);
    // The trouser leg runs to 55% of the shin while the boot starts at 50%; the overlap leaves no
    // gap at the boot top when the knee bends.
    c.capsule(knee, lerp(knee, ankle, 0.55f), 2.5f, 2.3f);
    c.material(Boots);
    c.capsule(lerp(knee, ankle, 0.5f), ankle, 2.4f, 2.2f);
    c.capsule(ankle, toe, kFootR, 1.8f);
}

void drawArm(Cel& c, const Joints& j, bool front)
{
    const sf::Vector2f& elbow = front ? j.elbowF : j.elbowB;
    const sf::Vector2f& hand = front ? j.handF : j.handB;
    c.part();
    c.material(Tunic);
    c.capsule(j.shoulder, elbow, 2.4f, 2.0f);
    c.material(Skin);
    c.capsule(elbow, hand, 1.9f, 1.6f);
    c.material(Belt);
    // The cuff covers 35% to 70% of the forearm and is slightly thicker than the skin under it, so
    // it has to be painted after the forearm.
    c.capsule(lerp(elbow, hand, 0.35f), lerp(elbow, hand, 0.7f), 2.0f, 1.9f);
    c.material(Skin);
    c.disc(hand.x, hand.y, 1.9f);
}

void drawCape(Cel& c, const Joints& j, const Pose& p)
{
    // The cloak hangs from the shoulders and trails behind; sway lifts it.
    sf::Vector2f back = -j.forward;
    sf::Vector2f top = j.neck + back * 1.0f;
    float lift = p.sway;
    sf::Vector2f down = -j.up;
    // Either sign of sway pushes the hem backwards; a negative one also raises it and a positive
    // one lowers it. At the run's -0.9, hem1 lies 9.4 behind the hip and 1.2 above it, and hem2
    // 19.8 behind and 6 above.
    sf::Vector2f hem1 = j.hip + back * (4.f + 6.f * std::fabs(lift)) + down * (6.f - 8.f * std::max(0.f, -lift) + 4.f * std::max(0.f, lift));
    sf::Vector2f hem2 = j.hip + back * (9.f + 12.f * std::fabs(lift)) + down * (3.f - 10.f * std::max(0.f, -lift) + 6.f * std::max(0.f, lift));
    c.part();
    c.material(CapeIn);
    c.polygon({top + j.forward * 1.5f, top + back * 3.f, hem2, hem1, j.hip + j.forward * 1.f});
    // The outer cloth goes over the lining and reaches only 55% of the way to hem2, which leaves
    // the lining visible along the trailing edge.
    c.material(Cape);
    c.polygon({top + j.forward * 2.f, top + back * 2.5f, lerp(top, hem2, 0.55f) + back * 1.f, hem1, j.hip + j.forward * 2.f});
}

void drawTorso(Cel& c, const Joints& j)
{
    c.part();
    c.material(Tunic);
    c.capsule(j.hip + j.up * 1.f, j.neck - j.up * 1.5f, 4.2f, 4.6f);
    // Skirt of the tunic flares over the hips.
    c.polygon({j.hip + j.forward * 4.5f + j.up * 2.f, j.hip - j.forward * 4.5f + j.up * 2.f,
               j.hip - j.forward * 5.5f - j.up * 4.5f, j.hip + j.forward * 5.5f - j.up * 4.5f});
    c.material(Belt);
    c.capsule(j.hip + j.up * 1.5f - j.forward * 4.2f, j.hip + j.up * 1.5f + j.forward * 4.2f, 1.2f, 1.2f);
    c.material(Gold);
    c.disc(j.hip.x + j.up.x * 1.5f + j.forward.x * 2.5f, j.hip.y + j.up.y * 1.5f + j.forward.y * 2.5f, 1.f);
    // Scarf of the cloak around the neck.
    c.material(Cape);
    c.capsule(j.neck - j.forward * 2.5f, j.neck + j.forward * 2.f, 2.0f, 1.6f);
}

void drawHead(Cel& c, const Joints& j, const Pose& p)
{
    sf::Vector2f back = -j.forward;
    float r = build().headRadius;
    // Ponytail first so the head covers its root.
    c.part();
    c.material(Hair);
    sf::Vector2f root = j.head + back * (r - 0.5f) - j.up * 1.f;
    // The tip hangs 5 below its root for zero or negative sway and rises with positive sway: at 1
    // it is 7 behind the root and 2 above it.
    sf::Vector2f tip = root + back * (4.f + 3.f * std::fabs(p.sway)) - j.up * (5.f - 7.f * std::max(0.f, p.sway));
    c.capsule(root, tip, 2.4f, 1.2f);
    c.part();
    c.material(Skin);
    c.disc(j.head.x, j.head.y, r);
    c.material(Hair);
    // The hair disc is nearly as large as the skin disc but shifted back and up, so the skin left
    // showing at the lower front forms the face.
    c.disc(j.head.x + back.x * 1.3f + j.up.x * 1.4f, j.head.y + back.y * 1.3f + j.up.y * 1.4f, r - 0.3f);
    // Fringe over the brow.
    c.capsule(j.head + j.up * (r - 1.2f), j.head + j.up * 2.2f + j.forward * (r - 0.6f), 1.6f, 1.0f);
    c.material(Eye);
    sf::Vector2f e = j.head + j.forward * 2.8f - j.up * 0.3f;
    c.pixel(static_cast<int>(e.x), static_cast<int>(e.y));
    c.pixel(static_cast<int>(e.x), static_cast<int>(e.y) - 1);
}

// Everything is measured from the front hand along the blade direction d: pommel at -2.2, grip
// from -1.8 to 1, guard at 1.8, blade from 2 to 20. The vector n is d turned a quarter turn and
// carries the crossguard, so the sword stays rigid at any angle.
void drawSword(Cel& c, const Joints& j, float angle)
{
    sf::Vector2f d = along(angle);
    sf::Vector2f n(-d.y, d.x);
    sf::Vector2f h = j.handF;
    c.part();
    c.material(Steel);
    c.capsule(h + d * 2.f, h + d * 20.f, 1.3f, 0.7f);
    c.material(Gold);
    c.capsule(h + d * 1.8f - n * 2.6f, h + d * 1.8f + n * 2.6f, 0.9f, 0.9f);
    c.material(Belt);
    c.capsule(h - d * 1.8f, h + d * 1.f, 1.f, 1.f);
    c.material(Gold);
    c.disc(h.x - d.x * 2.2f, h.y - d.y * 2.2f, 1.1f);
}

// The pose is taken by value because plant may adjust it before solving, and the caller's copy
// must not change. Pass ground as false when the feet are not what touches the floor; the caller
// then sets the height itself, as death() does.
Cel drawFrame(Pose p, const Extras& ex, bool ground = true)
{
    if (ground)
        plant(p, build(), kFootR, kH - 0.5f);
    Joints j = solve(build(), p);
    Cel c(kW, kH);
    // The rig is drawn 15% larger about the floor point below the hip, so she
    // fills the frame height while her numbers stay easy to read.
    c.zoom(1.15f, sf::Vector2f(kW / 2.f, kH - 0.5f));
    if (ex.streaks > 0) {
        c.part();
        c.material(Trail);
        for (int i = 0; i < ex.streaks; ++i) {
            // Fixed arithmetic replaces randomness: three streaks sit 14, 7 and 0 above the hip
            // with lengths 10, 16 and 22.
            float y = j.hip.y - 14.f + i * 7.f;
            float len = 10.f + 6.f * ((i * 7) % 3);
            c.capsule(j.hip.x - 14.f - len, y, j.hip.x - 12.f, y, 0.6f, 0.9f);
        }
    }
    if (ex.trailTo != ex.trailFrom) {
        c.part();
        c.material(Trail);
        // The angles are sorted, so a caller may give the trail in either direction. The band runs
        // from 23 to 31 around the shoulder and is painted before the body, which therefore covers
        // it.
        c.arc(j.shoulder.x, j.shoulder.y, 23.f, 31.f, std::min(ex.trailFrom, ex.trailTo), std::max(ex.trailFrom, ex.trailTo));
    }
    // This order is the depth order: later parts cover earlier ones, so the far arm and leg go
    // before the torso and the near ones after it. The sword follows the front arm so that its
    // grip lies over the hand.
    drawCape(c, j, p);
    drawArm(c, j, false);
    drawLeg(c, j, false);
    drawTorso(c, j);
    drawLeg(c, j, true);
    drawHead(c, j, p);
    drawArm(c, j, true);
    if (ex.sword)
        drawSword(c, j, p.weapon);
    if (ex.flash) {
        c.part();
        c.material(Flash);
        // The spark sits 7 ahead of the front hand and has eight rays 45 degrees apart,
        // alternating between lengths 8 and 4.5 to make a star.
        sf::Vector2f f = j.handF + j.forward * 7.f;
        for (int k = 0; k < 8; ++k) {
            float a = k * kPi / 4.f;
            float len = (k % 2 == 0) ? 8.f : 4.5f;
            c.capsule(f.x, f.y, f.x + std::cos(a) * len, f.y + std::sin(a) * len, 1.2f, 0.3f);
        }
        c.disc(f.x, f.y, 2.5f);
    }
    return c;
}

sf::Image render(const Cel& c)
{
    Cel::Look look;
    // A fixed seed gives each frame the same look settings and keeps repeated runs alike.
    look.seed = 7;
    return c.render(palette(), kScale, look);
}

// Starting point for the animations other than the walk and run, which start from gait(). A caller
// overrides what it needs, and whatever it leaves alone, such as the -0.2 sway or the centred x,
// carries through.
Pose standing()
{
    Pose p;
    p.x = kW / 2.f;
    p.legFront = {0.18f, 0.1f};
    p.legBack = {-0.16f, 0.08f};
    p.armFront = {0.15f, 0.35f};
    p.armBack = {-0.12f, 0.3f};
    p.sway = -0.2f;
    return p;
}

// The order of the vector is the left-to-right order of the strip.
bool save(const std::vector<sf::Image>& frames, const std::string& root, const std::string& name)
{
    return imageops::save(imageops::strip(frames), root, "Oriel/" + name);
}

std::vector<sf::Image> idle()
{
    std::vector<sf::Image> out;
    for (int i = 0; i < 7; ++i) {
        // Dividing by 7 and not 6 makes an eighth frame equal the first, so the loop closes
        // without showing one pose twice.
        float t = i / 7.f * 2.f * kPi;
        Pose p = standing();
        // Breathing: knees give a little, shoulders rise and fall, the cloak stirs.
        p.legFront.bend += 0.12f * (1.f + std::sin(t));
        p.legFront.swing += 0.06f * (1.f + std::sin(t));
        p.legBack.bend += 0.12f * (1.f + std::sin(t));
        p.armFront.swing += 0.06f * std::sin(t);
        p.armBack.swing -= 0.05f * std::sin(t);
        p.headTilt = 0.05f * std::sin(t + 0.6f);
        // The 1.2 phase offset keeps the cloak out of step with the breathing, and the sway stays
        // between -0.3 and 0.
        p.sway = -0.15f + 0.15f * std::sin(t + 1.2f);
        out.push_back(render(drawFrame(p, {})));
    }
    return out;
}

// Walk and run share this loop. The stride, knee, arms and lean values go straight to gait(),
// while run selects the bent elbows and streaming cloak. With 8 frames the phase advances 45
// degrees at a time, and the frame that would repeat the first is left out.
std::vector<sf::Image> cycle(int frames, float stride, float knee, float arms, float lean, bool run)
{
    std::vector<sf::Image> out;
    for (int i = 0; i < frames; ++i) {
        float ph = i / static_cast<float>(frames) * 2.f * kPi;
        Pose p = gait(ph, stride, knee, arms, lean);
        p.x = kW / 2.f;
        if (run) {
            p.armFront.bend = 1.5f;
            p.armBack.bend = 1.5f;
            p.sway = -0.9f;
            // Both feet leave the ground between strides.
            p.y -= 1.5f * std::fabs(std::cos(ph));
        } else {
            // Doubling the phase stirs the cloak twice per cycle, once for each step, between
            // -0.55 and -0.35.
            p.sway = -0.45f + 0.1f * std::sin(ph * 2.f);
        }
        out.push_back(render(drawFrame(p, {})));
    }
    return out;
}

// Two frames, first with the legs stretched, then with both knees tucked. Both use the default
// grounding and set no height, so the strip holds the change of shape and not the rise.
std::vector<sf::Image> jump()
{
    Pose a = standing();
    a.legFront = {0.35f, 0.2f};
    a.legBack = {-0.45f, 0.5f};
    a.armFront = {2.4f, 0.4f};
    a.armBack = {2.0f, 0.5f};
    a.lean = 0.05f;
    a.sway = -0.9f;
    Pose b = standing();
    b.legFront = {1.1f, 1.6f};
    b.legBack = {0.3f, 1.5f};
    b.armFront = {2.0f, 0.8f};
    b.armBack = {1.6f, 0.9f};
    b.lean = 0.1f;
    b.sway = -1.f;
    return {render(drawFrame(a, {})), render(drawFrame(b, {}))};
}

// Returns a pose and not images, since a single frame is enough; makeHeroine renders it and wraps
// it in a one-frame strip.
Pose fallPose()
{
    Pose p = standing();
    p.legFront = {0.5f, 0.9f};
    p.legBack = {-0.25f, 0.3f};
    p.armFront = {1.9f, 0.5f};
    p.armBack = {1.4f, 0.4f};
    p.headTilt = -0.1f;
    p.sway = 1.f;
    return p;
}

std::vector<sf::Image> parry()
{
    std::vector<sf::Image> out;
    for (int i = 0; i < 3; ++i) {
        Pose p = standing();
        p.legFront = {0.45f, 0.35f};
        p.legBack = {-0.45f, 0.2f};
        // Over the three frames the lean goes from -0.08 to -0.16 and the front arm extends as its
        // bend falls from 1.1 to 0.7. The blade angle stays fixed, and the spark shows on the
        // middle frame only.
        p.lean = -0.08f - 0.04f * i;
        p.armFront = {1.6f + 0.2f * i, 1.1f - 0.2f * i};
        p.armBack = {0.6f, 1.2f};
        p.weapon = kPi * 0.92f;
        p.sway = -0.3f;
        Extras ex;
        ex.sword = true;
        ex.flash = i == 1;
        out.push_back(render(drawFrame(p, ex)));
    }
    return out;
}

// Three phases share one loop: frames 0 to 2 stagger, 3 and 4 buckle, 5 to 8 topple. The first two
// end in continue, so only the last reaches the code that skips grounding.
std::vector<sf::Image> death()
{
    std::vector<sf::Image> out;
    for (int i = 0; i < 9; ++i) {
        Pose p = standing();
        float t = i / 8.f;
        if (i <= 2) {
            // Staggers back, arms flung.
            p.lean = -0.15f - 0.1f * i;
            p.armFront = {0.8f + 0.3f * i, 0.4f};
            p.armBack = {-0.8f, 0.3f};
            p.headTilt = -0.2f;
            p.legFront = {0.4f, 0.3f + 0.1f * i};
            out.push_back(render(drawFrame(p, {})));
            continue;
        }
        if (i <= 4) {
            // Knees buckle.
            float k = (i - 2) / 2.f;
            p.legFront = {0.5f + 0.6f * k, 1.0f + 1.0f * k};
            p.legBack = {0.1f + 0.5f * k, 1.2f + 1.0f * k};
            p.lean = 0.25f * k;
            p.headTilt = 0.3f;
            p.armFront = {0.1f, 0.2f};
            p.armBack = {-0.1f, 0.2f};
            p.sway = 0.2f;
            out.push_back(render(drawFrame(p, {})));
            continue;
        }
        // Topples onto her back and lies still.
        float k = std::min(1.f, (i - 4) / 3.f);
        // At k = 1 the body has turned back by 1.55 radians, just short of a quarter turn. k
        // reaches 1 on frame 7 and is capped there, so frame 8 keeps the same limbs and differs
        // only by the small slide in x through t.
        p.spin = -1.55f * k;
        p.legFront = {0.6f * (1.f - k) + 0.1f, 0.8f * (1.f - k) + 0.1f};
        p.legBack = {0.3f * (1.f - k), 0.9f * (1.f - k) + 0.2f};
        p.armFront = {0.4f + 0.6f * k, 0.3f};
        p.armBack = {-0.2f - 0.6f * k, 0.3f};
        p.headTilt = -0.2f * k;
        p.sway = 0.f;
        p.x = kW / 2.f - 6.f * k * t;
        p.y = kH - 12.f - 18.f * (1.f - k);
        // A lying body doesn't rest on its feet, so planting is turned off and the finished
        // drawing is moved instead until its lowest row is row 63. If that row were 58, the shift
        // would be 5 down. It has to come after drawing, because the lowest row isn't known
        // earlier.
        Cel c = drawFrame(p, {}, false);
        c.shift(0, (kH - 1) - c.bottomRow());
        out.push_back(render(c));
    }
    return out;
}

std::vector<sf::Image> attack()
{
    // Screen angles of the blade (y down): windup behind the head, then an arc down in front.
    const float weapon[8] = {-2.3f, -2.8f, 2.6f, 1.9f, 1.2f, 0.9f, 0.8f, 0.9f};
    // The two tables are read by the same frame index and must keep the loop's 8 entries. The sign
    // changes are wraps past pi, not reversals: -2.8 is the same direction as 3.48, so the
    // following 2.6 continues the same turn.
    const float arm[8] = {-2.5f, 3.1f, 2.4f, 1.7f, 1.1f, 0.8f, 0.6f, 0.5f};
    std::vector<sf::Image> out;
    for (int i = 0; i < 8; ++i) {
        Pose p = standing();
        p.legFront = {0.55f, 0.4f};
        p.legBack = {-0.5f, 0.25f};
        // Leans back on frame 0, goes from 0.15 to 0.3 over frames 1 to 4, then eases through
        // 0.16, 0.12 and 0.08.
        p.lean = i == 0 ? -0.15f : (i < 5 ? 0.1f + 0.05f * i : 0.2f - 0.04f * (i - 4));
        p.armFront = {arm[i], 0.25f};
        p.armBack = {-0.6f, 0.8f};
        p.weapon = weapon[i];
        p.sway = i < 2 ? -0.2f : -0.8f;
        Extras ex;
        ex.sword = true;
        // Only the downward sweep leaves a trail; on the other frames both angles stay 0 and
        // drawFrame skips the arc.
        if (i >= 2 && i <= 4) {
            // The trail follows the blade tip over the last stretch of its travel.
            float blade = std::atan2(std::cos(weapon[i]), std::sin(weapon[i]));
            // Swapping sine and cosine in atan2 turns the weapon angle w into pi/2 - w, the form
            // the arc uses. For frame 2, 2.6 becomes about -1.03, and the trail starts 0.9 radians
            // behind it at -1.93.
            ex.trailTo = blade;
            ex.trailFrom = blade - 0.9f;
        }
        out.push_back(render(drawFrame(p, ex)));
    }
    return out;
}

std::vector<sf::Image> hit()
{
    std::vector<sf::Image> out;
    for (int i = 0; i < 3; ++i) {
        Pose p = standing();
        // One strength drives the whole recoil: 0.6, then the peak of 1, then 0.3 on the way back.
        float k = i == 1 ? 1.f : (i == 0 ? 0.6f : 0.3f);
        p.lean = -0.35f * k;
        p.headTilt = -0.35f * k;
        p.armFront = {0.9f * k, 0.6f};
        p.armBack = {-1.0f * k, 0.4f};
        p.legFront = {0.35f * k + 0.1f, 0.3f};
        p.legBack = {-0.2f, 0.3f * k};
        p.sway = 0.4f * k;
        sf::Image img = render(drawFrame(p, {}));
        // The red flash marks the first frame only and is applied after rendering, because tint
        // works on image pixels.
        if (i == 0)
            imageops::tint(img, sf::Color(255, 90, 70), 0.4f);
        out.push_back(img);
    }
    return out;
}

std::vector<sf::Image> climb()
{
    std::vector<sf::Image> out;
    for (int i = 0; i < 8; ++i) {
        float ph = i / 8.f * 2.f * kPi;
        float s = std::sin(ph);
        Pose p = standing();
        // Hands reach up the vine in turn while the opposite knee lifts.
        p.armFront = {2.6f + 0.35f * s, 0.5f - 0.3f * s};
        p.armBack = {2.6f - 0.35f * s, 0.5f + 0.3f * s};
        // Clamping at zero lets one leg lift at a time. At s = 1 the front leg reaches swing 1.1
        // and bend 1.6 while the back leg rests at 0.6 and 0.8; half a cycle later they trade
        // places.
        p.legFront = {0.6f + 0.5f * std::max(0.f, s), 0.8f + 0.8f * std::max(0.f, s)};
        p.legBack = {0.6f + 0.5f * std::max(0.f, -s), 0.8f + 0.8f * std::max(0.f, -s)};
        p.lean = 0.15f;
        p.sway = -0.1f;
        out.push_back(render(drawFrame(p, {})));
    }
    return out;
}

std::vector<sf::Image> dash()
{
    std::vector<sf::Image> out;
    for (int i = 0; i < 7; ++i) {
        // Strength per frame is 0.4, then 1 for frames 1 to 4, then 0.7 and 0.4, so the last frame
        // returns to the strength of the first. The streaks show exactly while it is 1.
        float k = i == 0 ? 0.4f : (i >= 5 ? 1.f - (i - 4) * 0.3f : 1.f);
        Pose p = standing();
        p.lean = 0.7f * k;
        p.legFront = {0.9f * k, 1.2f * k};
        p.legBack = {-0.9f * k, 0.4f * k};
        p.armFront = {-0.9f * k, 0.3f};
        p.armBack = {-1.2f * k, 0.3f};
        p.sway = -1.f;
        Extras ex;
        ex.streaks = (i >= 1 && i <= 4) ? 3 : 0;
        out.push_back(render(drawFrame(p, ex)));
    }
    return out;
}

} // namespace

bool makeHeroine(const std::string& root)
{
    // The &= operator doesn't short-circuit, so one failed write doesn't stop the remaining
    // sheets, yet the result is still false.
    bool ok = true;
    ok &= save(idle(), root, "ORIEL_IDLE-Sheet.png");
    ok &= save(cycle(8, 0.5f, 0.9f, 0.45f, 0.06f, false), root, "Oriel_Walk_Cycle-Sheet.png");
    ok &= save(jump(), root, "JUMP_ORIEL-Sheet.png");
    ok &= save({render(drawFrame(fallPose(), {}))}, root, "FALL_ORIEL-Sheet.png");
    ok &= save(parry(), root, "PARRY_ORIEL-Sheet.png");
    ok &= save(death(), root, "ORIEL_DEATH-Sheet.png");
    ok &= save(attack(), root, "ORIEL_ATTACK-Sheet.png");
    ok &= save(cycle(8, 0.85f, 1.5f, 0.9f, 0.3f, true), root, "Oriel_Run_Cycle-Sheet.png");
    ok &= save(hit(), root, "Hit_oriel_centered1-Sheet.png");
    ok &= save(climb(), root, "CLIMB.png");
    ok &= save(dash(), root, "DASH - Copie.png");
    return ok;
}
