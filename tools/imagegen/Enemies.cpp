/*
 * Draws the enemies' animation sheets and writes them under Enemies/ and Static_Enemies/. Each
 * creature drawn here has a palette, a frame function that turns a few pose numbers into one
 * rendered image, and a make function that steps those numbers through time and passes the frames
 * to saveStrip. Within a frame the drawing order sets the depth, since later parts cover earlier
 * ones. White flashes and dissolving are applied to the rendered image afterwards. Knights arrive
 * as finished frames from makeKnight and are only saved here. makeEnemies runs everything and
 * reports whether all saves succeeded.
 */
#include "tools/imagegen/Assets.h"
#include "tools/imagegen/Cel.h"
#include "tools/imagegen/ImageOps.h"
#include "tools/imagegen/Knight.h"
#include "tools/imagegen/PixelFont.h"
#include "tools/imagegen/Rig.h"

#include <cmath>

// The plant (type 1), the golem (type 3) and the sleeping mushroom (static
// enemy type 0); the knights live in Knight.cpp. Every sheet faces right with
// its creature standing on the bottom row.
namespace {

constexpr float kPi = 3.14159265f;

bool saveStrip(const std::vector<sf::Image>& frames, const std::string& root, const std::string& path)
{
    return imageops::save(imageops::strip(frames), root, path);
}

// ---------------------------------------------------------------- plant

enum PlantMat { Leaf, LeafDark, Stem, Jaw, JawSpot, Mouth, Tooth, PlantEye, PlantCount };

// wilt blends the living colours toward a dry brown; the death frames go up to 0.9. Mouth, teeth
// and eye skip the blend and keep their colours. The material enums are unscoped and share one
// namespace, so a name can be used once: Stem is the plant's, StemM the mushroom's.
std::vector<Tone> plantPalette(float wilt)
{
    auto w = [wilt](sf::Color c) { return mix(c, sf::Color(120, 96, 70), wilt); };
    std::vector<Tone> p(PlantCount);
    p[Leaf] = makeTone(w(sf::Color(86, 168, 70)));
    p[LeafDark] = makeTone(w(sf::Color(50, 112, 58)));
    p[Stem] = makeTone(w(sf::Color(70, 140, 64)));
    p[Jaw] = makeTone(w(sf::Color(206, 58, 76)));
    p[JawSpot] = flatTone(w(sf::Color(246, 200, 96)));
    p[Mouth] = flatTone(sf::Color(70, 16, 40));
    p[Tooth] = flatTone(sf::Color(250, 246, 230));
    p[PlantEye] = flatTone(sf::Color(255, 236, 80));
    return p;
}

// Root at the bottom centre; the head at (hx, hy) with its jaws open by
// `open` (0 shut, 1 wide), facing +x.
sf::Image plantFrame(int width, float hx, float hy, float open, float wilt, float droop = 0.f)
{
    const int h = 48;
    // The root stands at the canvas centre, so it moves with the width: 24 for a 48-pixel canvas,
    // 48 for a 96-pixel one. hx has to be chosen for the width passed with it.
    float rx = width / 2.f;
    Cel c(width, h);
    // Leaves around the root.
    c.part();
    c.material(LeafDark);
    c.ellipse(rx - 8.f, h - 3.5f, 9.f, 3.f, -0.35f + droop * 0.3f);
    c.ellipse(rx + 8.f, h - 3.5f, 9.f, 3.f, 0.35f - droop * 0.3f);
    c.part();
    c.material(Leaf);
    c.ellipse(rx - 5.f, h - 5.f, 7.f, 2.6f, -0.8f + droop * 0.6f);
    c.ellipse(rx + 5.f, h - 5.f, 7.f, 2.6f, 0.8f - droop * 0.6f);
    // The stem bends through a control point between root and head.
    c.part();
    c.material(Stem);
    // For the idle head at (30, 16) the curve runs from (24, 46) to (30, 20) with its control
    // point at (19.2, 33), so the stem bows backward before it reaches the head. The control point
    // follows only a fifth of the head's sideways distance, which keeps the bow in a lunge.
    sf::Vector2f a(rx, h - 2.f), b(hx, hy + 4.f), m(rx - 6.f + (hx - rx) * 0.2f, (a.y + b.y) * 0.5f);
    sf::Vector2f prev = a;
    // Ten short capsules trace the quadratic curve. Each starts where the last one ended, and
    // their round ends close the joints. The radius thins from 2.54 to 2 toward the head.
    for (int i = 1; i <= 10; ++i) {
        float t = i / 10.f;
        sf::Vector2f q = a * ((1 - t) * (1 - t)) + m * (2 * (1 - t) * t) + b * (t * t);
        c.capsule(prev, q, 2.6f - t * 0.6f, 2.6f - t * 0.6f);
        prev = q;
    }
    c.material(Leaf);
    // This is the curve's point at t = 0.5, so the small leaf stays attached however the stem
    // bends.
    sf::Vector2f mid = a * 0.25f + m * 0.5f + b * 0.25f;
    c.ellipse(mid.x - 4.f, mid.y, 5.f, 2.f, 0.5f);
    // Head: two jaws hinged at the back of the head.
    float gape = 0.15f + 0.75f * open;
    // gape runs from 0.15 to 0.9 radians, so even shut jaws keep a slight angle. y points down,
    // which is why -gape lifts the upper jaw and +gape lowers the other.
    sf::Vector2f hinge(hx - 6.f, hy);
    c.part();
    c.material(Mouth);
    // Drawn before both jaws so that they cover its edges. Its half height grows from 2 to 8 with
    // open and fills the gap between them.
    c.ellipse(hx, hy, 8.f, 2.f + 6.f * open, 0.f);
    c.part();
    c.material(Jaw);
    c.ellipse(hinge.x + 7.f * std::cos(-gape), hinge.y + 7.f * std::sin(-gape), 8.5f, 4.2f, -gape);
    c.material(JawSpot);
    c.disc(hinge.x + 6.f * std::cos(-gape) - 1.f, hinge.y + 6.f * std::sin(-gape) - 2.5f, 1.2f);
    c.disc(hinge.x + 10.f * std::cos(-gape), hinge.y + 10.f * std::sin(-gape) - 2.f, 0.9f);
    c.material(PlantEye);
    c.disc(hinge.x + 3.f * std::cos(-gape), hinge.y + 3.f * std::sin(-gape) - 2.f, 1.3f);
    c.material(Tooth);
    // Teeth are placed along the jaw's own axis and swing with it. They stay in the jaw's part, so
    // no inner line is drawn between tooth and jaw.
    for (int k = 0; k < 4; ++k) {
        float d = 4.f + k * 3.2f;
        sf::Vector2f e(hinge.x + d * std::cos(-gape), hinge.y + d * std::sin(-gape) + 3.6f);
        c.triangle({e.x - 1.f, e.y - 1.f}, {e.x + 1.f, e.y - 1.f}, {e.x, e.y + 1.5f});
    }
    c.part();
    c.material(Jaw);
    c.ellipse(hinge.x + 7.f * std::cos(gape), hinge.y + 7.f * std::sin(gape), 8.5f, 3.8f, gape);
    c.material(Tooth);
    for (int k = 0; k < 4; ++k) {
        float d = 4.5f + k * 3.2f;
        sf::Vector2f e(hinge.x + d * std::cos(gape), hinge.y + d * std::sin(gape) - 3.4f);
        c.triangle({e.x - 1.f, e.y + 1.f}, {e.x + 1.f, e.y + 1.f}, {e.x, e.y - 1.5f});
    }
    Cel::Look look;
    look.seed = 21;
    return c.render(plantPalette(wilt), 2, look);
}

bool makePlant(const std::string& root)
{
    bool ok = true;
    ok &= saveStrip({plantFrame(48, 30.f, 16.f, 0.3f, 0.f)}, root, "Enemies/1/IDLE.png");
    // Attack: rear back, lunge, snap on frames 3 to 5, pull back.
    const float hx[7] = {42.f, 40.f, 66.f, 82.f, 80.f, 82.f, 60.f};
    // hx, hy and op are read with the same index, one entry per frame. The root is at x = 48 here,
    // so the head waits behind it at 42 and lunges to 82, where the shut jaws end near x = 91,
    // still on the 96-pixel canvas.
    const float hy[7] = {14.f, 11.f, 22.f, 27.f, 26.f, 27.f, 18.f};
    const float op[7] = {0.5f, 0.95f, 1.f, 0.f, 0.45f, 0.f, 0.3f};
    std::vector<sf::Image> attack;
    for (int i = 0; i < 7; ++i)
        attack.push_back(plantFrame(96, hx[i], hy[i], op[i], 0.f));
    ok &= saveStrip(attack, root, "Enemies/1/ATTACK1.png");
    std::vector<sf::Image> death;
    for (int i = 0; i < 7; ++i) {
        float k = i / 6.f;
        // At k = 0 this is the same drawing as the idle frame, so the collapse starts without a
        // jump. The head then sinks to (26, 38), while the jaws gape from 0.3 to 0.8 at frame 3
        // and close to 0.3 again.
        sf::Image img = plantFrame(48, 30.f - 4.f * k, 16.f + 22.f * k, 0.3f + 0.5f * std::sin(k * kPi), 0.9f * k, k);
        if (i == 0)
            imageops::tint(img, sf::Color::White, 0.5f);
        if (i >= 5)
            imageops::dissolve(img, i == 5 ? 0.7f : 0.35f, 31 + i, 4);
        death.push_back(img);
    }
    ok &= saveStrip(death, root, "Enemies/1/DEATH.png");
    return ok;
}

// ---------------------------------------------------------------- golem

enum GolemMat { Stone, StoneDark, StoneLight, Moss, Core, Crack, Rubble, Spark, GolemCount };

std::vector<Tone> golemPalette()
{
    std::vector<Tone> p(GolemCount);
    p[Stone] = makeTone(sf::Color(138, 132, 124));
    p[Stone].speckle = 0.18f;
    p[StoneDark] = makeTone(sf::Color(98, 92, 92));
    p[StoneDark].speckle = 0.18f;
    p[StoneLight] = makeTone(sf::Color(176, 168, 150));
    p[StoneLight].speckle = 0.18f;
    p[Moss] = makeTone(sf::Color(92, 150, 62));
    p[Moss].speckle = 0.3f;
    p[Core] = flatTone(sf::Color(110, 240, 255));
    p[Crack] = flatTone(sf::Color(40, 34, 40));
    p[Rubble] = makeTone(sf::Color(120, 112, 106));
    p[Spark] = flatTone(sf::Color(255, 244, 170));
    p[Spark].outlined = false;
    return p;
}

// Built once, on the first call, and shared by reference. plant and solve must receive the same
// build, or the pose would be adjusted for one body and drawn with another.
const Build& golemBuild()
{
    static Build b = [] {
        Build x;
        x.thigh = 6.f;
        x.shin = 5.5f;
        x.torso = 13.f;
        x.neck = -2.f;
        x.headRadius = 4.5f;
        x.upperArm = 8.f;
        x.forearm = 8.f;
        x.shoulderDrop = 3.f;
        x.foot = 3.f;
        return x;
    }();
    return b;
}

// Extras drawn over the finished body. All are off by default, so passing {} gives a plain frame;
// cracks is a count, not a switch.
struct GolemFx {
    int cracks = 0;
    bool dust = false;
    bool spark = false;
};

sf::Image golemFrame(int width, Pose p, const GolemFx& fx)
{
    const int h = 48;
    // p is a copy, so the caller's pose keeps its own x. plant has to come before solve, because
    // the joints are worked out from the pose as it stands at that call.
    p.x = width / 2.f;
    plant(p, golemBuild(), 3.f, h - 0.5f);
    Joints j = solve(golemBuild(), p);
    Cel c(width, h);
    auto arm = [&](bool front) {
        // Arms hang off the torso's edges so they do not hide it.
        sf::Vector2f o = j.forward * (front ? 5.5f : -4.f);
        // One offset moves shoulder, elbow and hand together, so the arm shifts without changing
        // shape. The drawn front fist therefore lies 5.5 pixels ahead of j.handF, which matters to
        // anything placed at the hand, such as the spark.
        sf::Vector2f sh = j.shoulder + o, e = (front ? j.elbowF : j.elbowB) + o, hd = (front ? j.handF : j.handB) + o;
        c.part();
        c.material(front ? StoneLight : StoneDark);
        c.capsule(sh, e, 4.0f, 3.6f);
        c.capsule(e, hd, 3.8f, 4.4f);
        c.disc(hd.x, hd.y, 5.2f);
        c.disc(sh.x, sh.y, 5.6f);
        if (front) {
            c.material(Moss);
            c.ellipse(sh.x, sh.y - 3.5f, 3.5f, 1.6f);
        }
    };
    auto leg = [&](bool front) {
        c.part();
        c.material(front ? StoneLight : StoneDark);
        c.capsule(j.hip, front ? j.kneeF : j.kneeB, 4.2f, 3.8f);
        c.capsule(front ? j.kneeF : j.kneeB, front ? j.ankleF : j.ankleB, 3.8f, 3.6f);
        c.capsule(front ? j.ankleF : j.ankleB, front ? j.toeF : j.toeB, 3.f, 3.f);
    };
    // The far limbs go first so that the torso covers them. The near leg and arm follow the torso,
    // and the head comes after them so that a raised arm does not hide it.
    arm(false);
    leg(false);
    // A hunched boulder torso: broad shoulders over a narrow waist.
    c.part();
    c.material(Stone);
    // The corners have to follow the outline in order. Along the forward axis the body is 19
    // pixels wide at the chest and 11 at the hip. Every corner is built from the joints, so the
    // shape leans with the pose.
    c.polygon({j.neck - j.forward * 9.f + j.up * 1.f, j.neck + j.forward * 6.f + j.up * 2.f,
               j.chest + j.forward * 9.f, j.hip + j.forward * 5.f - j.up * 1.f, j.hip - j.forward * 6.f - j.up * 1.f,
               j.chest - j.forward * 10.f});
    c.ellipse(j.chest.x - j.forward.x * 1.f, j.chest.y, 9.5f, 7.5f, p.lean + p.spin);
    c.material(Moss);
    c.ellipse(j.neck.x - j.forward.x * 4.f, j.neck.y + 0.5f, 6.f, 2.2f, p.lean);
    c.material(Core);
    sf::Vector2f rune = j.chest + j.forward * 2.f;
    c.capsule(rune.x, rune.y - 2.f, rune.x + 1.f, rune.y + 2.f, 0.7f, 0.7f);
    c.capsule(rune.x - 1.5f, rune.y, rune.x + 2.f, rune.y - 0.5f, 0.6f, 0.6f);
    leg(true);
    arm(true);
    // Small head set forward between the shoulders, with a heavy brow.
    c.part();
    c.material(Stone);
    sf::Vector2f hd = j.neck + j.forward * 4.f + j.up * 1.5f;
    c.disc(hd.x, hd.y, golemBuild().headRadius);
    c.material(StoneDark);
    c.capsule(hd - j.forward * 3.f - j.up * 0.f + j.up * 2.2f, hd + j.forward * 4.5f + j.up * 1.2f, 1.4f, 1.4f);
    c.material(Core);
    sf::Vector2f e = hd + j.forward * 2.f;
    // Snapping to whole pixels keeps the eyes the same size in each frame; otherwise they could
    // gain or lose a column as the head moves.
    c.rect(std::floor(e.x), std::floor(e.y), 2.f, 2.f);
    c.rect(std::floor(e.x) - 3.f, std::floor(e.y), 1.f, 2.f);
    if (fx.cracks > 0) {
        c.part();
        c.material(Crack);
        for (int k = 0; k < fx.cracks; ++k) {
            // Cracks start 4 pixels apart, every other one 3 lower, and each has two strokes with
            // a kink between them. The offsets are in screen axes: they follow the chest's
            // position but not its lean.
            sf::Vector2f s = j.chest + sf::Vector2f(-6.f + 4.f * k, -5.f + 3.f * (k % 2));
            c.capsule(s, s + sf::Vector2f(2.f, 3.f), 0.5f, 0.5f);
            c.capsule(s + sf::Vector2f(2.f, 3.f), s + sf::Vector2f(0.5f, 6.f), 0.5f, 0.5f);
        }
    }
    if (fx.dust) {
        c.part();
        c.material(Rubble);
        for (int k = 0; k < 5; ++k) {
            // The rubble spreads from 8 pixels behind the hand joint to 8 ahead. Its height is
            // measured from the canvas bottom, so it stays on the ground wherever the hand is.
            float x = j.handF.x - 8.f + 4.f * k;
            c.disc(x, h - 2.f - (k % 2) * 2.f, 1.6f + (k % 3) * 0.5f);
        }
    }
    if (fx.spark) {
        c.part();
        c.material(Spark);
        sf::Vector2f s = j.handF + j.forward * 6.f;
        for (int k = 0; k < 6; ++k) {
            float a = k * kPi / 3.f + 0.3f;
            c.capsule(s.x, s.y, s.x + std::cos(a) * 6.f, s.y + std::sin(a) * 6.f, 1.f, 0.3f);
        }
    }
    Cel::Look look;
    // The same seed for every frame keeps the stone grain from changing its pattern seed in
    // mid-animation.
    look.seed = 33;
    look.shadowDepth = 2;
    return c.render(golemPalette(), 2, look);
}

// Returns a fresh pose each time, so callers can adjust their copy for one frame without affecting
// the next.
Pose golemStand()
{
    Pose p;
    p.legFront = {0.35f, 0.15f};
    p.legBack = {-0.35f, 0.15f};
    p.armFront = {0.5f, 0.35f};
    p.armBack = {-0.3f, 0.45f};
    p.lean = 0.2f;
    return p;
}

bool makeGolem(const std::string& root)
{
    bool ok = true;
    std::vector<sf::Image> idle, walk, attack, block, death;
    for (int i = 0; i < 5; ++i) {
        // Dividing by 5, not 4, stops one step short of a full turn, so the last frame does not
        // repeat the first when the strip loops.
        float t = i / 5.f * 2.f * kPi;
        Pose p = golemStand();
        // 1 + sin(t) stays between 0 and 2, so the knees gain 0 to 0.3 of bend and never get
        // straighter than in the standing pose.
        p.legFront.bend += 0.15f * (1.f + std::sin(t));
        p.legBack.bend += 0.15f * (1.f + std::sin(t));
        p.legFront.swing += 0.08f * (1.f + std::sin(t));
        p.armFront.swing += 0.08f * std::sin(t);
        p.armBack.swing -= 0.08f * std::sin(t);
        idle.push_back(golemFrame(48, p, {}));
    }
    for (int i = 0; i < 5; ++i) {
        float ph = i / 5.f * 2.f * kPi;
        Pose p = gait(ph, 0.55f, 0.7f, 0.35f, 0.18f);
        p.armFront.bend = 0.4f;
        p.armBack.bend = 0.4f;
        walk.push_back(golemFrame(48, p, {}));
    }
    Pose fall = golemStand();
    fall.armFront = {2.3f, 0.4f};
    fall.armBack = {2.0f, 0.4f};
    fall.legFront = {0.5f, 0.8f};
    // Slam: both fists rise (0-2), crash down in front on 3-5, recover.
    const float armA[7] = {1.8f, 2.8f, 3.1f, 0.75f, 0.65f, 0.7f, 0.55f};
    // Read with the same index as armA. At frame 2 the arms are at 3.1, nearly half a turn, with
    // the body at -0.25; at frame 3 they drop to 0.75 while the lean jumps to 0.85, and that
    // sudden change makes the blow.
    const float lean[7] = {0.0f, -0.2f, -0.25f, 0.85f, 0.9f, 0.85f, 0.4f};
    for (int i = 0; i < 7; ++i) {
        Pose p = golemStand();
        p.legFront = {0.5f, 0.4f};
        p.legBack = {-0.45f, 0.3f};
        p.armFront = {armA[i], 0.2f};
        p.armBack = {armA[i] - 0.15f, 0.3f};
        p.lean = lean[i];
        GolemFx fx;
        fx.dust = i >= 3 && i <= 5;
        // The body stays at the centre of the doubled width, which leaves room for the arms to
        // come down in front.
        attack.push_back(golemFrame(96, p, fx));
    }
    for (int i = 0; i < 5; ++i) {
        // Frame 0 is halfway into the guard: the front arm swings to 0.85 there and to 1.45 from
        // frame 1 on. Frames 1 and 2 add the spark, and 3 and 4 hold the same pose without it.
        float k = i == 0 ? 0.5f : 1.f;
        Pose p = golemStand();
        p.legFront = {0.45f, 0.5f};
        p.legBack = {-0.4f, 0.3f};
        p.lean = 0.05f;
        p.armFront = {0.25f + 1.2f * k, 0.4f + 1.4f * k};
        p.armBack = {0.2f + 1.3f * k, 0.4f + 1.1f * k};
        GolemFx fx;
        fx.spark = i == 1 || i == 2;
        block.push_back(golemFrame(48, p, fx));
    }
    for (int i = 0; i < 5; ++i) {
        Pose p = golemStand();
        // Over the five frames k folds the knees from 0.3 to 1.8 and tips the lean from 0.15 to
        // 0.55, while the cracks grow from one to five.
        float k = i / 4.f;
        p.legFront = {0.3f + 0.5f * k, 0.3f + 1.5f * k};
        p.legBack = {0.f + 0.5f * k, 0.3f + 1.5f * k};
        p.lean = 0.15f + 0.4f * k;
        p.armFront = {0.2f, 0.2f};
        p.armBack = {-0.1f, 0.2f};
        GolemFx fx;
        fx.cracks = 1 + i;
        sf::Image img = golemFrame(48, p, fx);
        if (i == 0)
            imageops::tint(img, sf::Color::White, 0.5f);
        if (i >= 3) {
            // Crumbles into a heap of stones on the ground.
            imageops::dissolve(img, i == 3 ? 0.6f : 0.25f, 40 + i, 3);
            // The heap is drawn on its own Cel and laid over the frame after the dissolve, so the
            // stones stay whole while the body breaks up. Its size and scale have to match
            // golemFrame's for the two to line up.
            Cel heap(48, 48);
            heap.material(Rubble);
            for (int s = 0; s < 9; ++s) {
                heap.part();
                // The remainder scatters the stones without a random source: offsets 0, 9, 18, 27,
                // 8, 17 and so on, the same in every run. In frame 4 the heap sits one pixel
                // higher than in frame 3. A new part for each stone lets inner lines separate
                // them.
                heap.disc(10.f + (s * 37 % 28), 44.f - (s % 3) * 3.f - (i - 3) * 1.f, 2.5f + (s % 3));
            }
            imageops::blit(img, heap.render(golemPalette(), 2), 0, 0);
        }
        death.push_back(img);
    }
    ok &= saveStrip(idle, root, "Enemies/3/IDLE.png");
    ok &= saveStrip(walk, root, "Enemies/3/WALK.png");
    ok &= saveStrip({golemFrame(48, fall, {})}, root, "Enemies/3/FALL.png");
    ok &= saveStrip(attack, root, "Enemies/3/ATTACK1.png");
    ok &= saveStrip(death, root, "Enemies/3/DEATH.png");
    ok &= saveStrip(block, root, "Enemies/3/BLOCK.png");
    return ok;
}

// ---------------------------------------------------------------- mushroom

enum ShroomMat { Cap, CapSpot, Gill, StemM, ShroomEye, Pupil, Brow, Star, Zed, Puff, ShroomCount };

std::vector<Tone> shroomPalette()
{
    std::vector<Tone> p(ShroomCount);
    p[Cap] = makeTone(sf::Color(150, 70, 176));
    p[CapSpot] = flatTone(sf::Color(236, 214, 246));
    p[Gill] = makeTone(sf::Color(206, 170, 150));
    p[StemM] = makeTone(sf::Color(232, 216, 186));
    p[ShroomEye] = flatTone(sf::Color(255, 255, 236));
    p[Pupil] = flatTone(sf::Color(30, 20, 40));
    p[Brow] = flatTone(sf::Color(60, 30, 60));
    p[Star] = flatTone(sf::Color(255, 226, 90));
    p[Zed] = flatTone(sf::Color(200, 220, 255));
    p[Puff] = makeTone(sf::Color(206, 190, 220));
    return p;
}

enum class Eyes { Shut, Half, Open, Angry, Dizzy };

// The cap sits on a stem of the given height; tilt leans the cap (radians).
sf::Image shroomFrame(float stem, float squash, float tilt, Eyes eyes, int stars, bool zed, float starPhase)
{
    const int w = 48, h = 48;
    Cel c(w, h);
    // Must come before the shapes, since it affects only later ones. Scaling about the bottom
    // centre keeps the foot on the ground, and the numbers below stay in unscaled units.
    c.zoom(1.3f, sf::Vector2f(w / 2.f, h - 0.5f));
    float cx = w / 2.f;
    // Stem and squash both raise the cap line. The awake pose, stem 16 without squash, gives 31;
    // the sleeper, stem 3 with squash 0.6, gives 40.4, close to the ground.
    float capY = h - 1.f - stem - 6.f * squash;
    c.part();
    c.material(StemM);
    c.capsule(cx, h - 3.f, cx + tilt * 6.f, capY + 2.f, 6.5f + 2.f * (1.f - squash) * 0.f, 5.f);
    c.ellipse(cx, h - 2.5f, 8.f, 2.5f);
    // Face on the stem, below the cap.
    float fy = capY + 6.f + std::max(0.f, stem - 10.f) * 0.25f;
    // The face shifts by less than the cap when it tilts, so it stays on the stem. It lies at
    // least 6 pixels below the cap line, while the gills, drawn later, reach about 4 below it and
    // so leave the eyes showing.
    float fx = cx + tilt * 4.f + 1.f;
    c.part();
    switch (eyes) {
    case Eyes::Shut:
        c.material(Pupil);
        c.rect(fx - 4.f, fy, 3.f, 1.f);
        c.rect(fx + 1.f, fy, 3.f, 1.f);
        break;
    case Eyes::Half:
        c.material(ShroomEye);
        c.rect(fx - 4.f, fy - 1.f, 3.f, 2.f);
        c.rect(fx + 1.f, fy - 1.f, 3.f, 2.f);
        c.material(Pupil);
        c.rect(fx - 2.f, fy, 1.f, 1.f);
        c.rect(fx + 3.f, fy, 1.f, 1.f);
        break;
    case Eyes::Open:
    case Eyes::Angry:
        c.material(ShroomEye);
        c.disc(fx - 2.5f, fy, 2.f);
        c.disc(fx + 2.5f, fy, 2.f);
        c.material(Pupil);
        // Both pupils sit right of their eye's centre, so the creature looks the way it faces.
        c.rect(fx - 2.f, fy - 1.f, 1.f, 2.f);
        c.rect(fx + 3.f, fy - 1.f, 1.f, 2.f);
        if (eyes == Eyes::Angry) {
            c.material(Brow);
            c.capsule(fx - 5.f, fy - 3.5f, fx - 1.f, fy - 2.f, 0.6f, 0.6f);
            c.capsule(fx + 5.f, fy - 3.5f, fx + 1.f, fy - 2.f, 0.6f, 0.6f);
        }
        break;
    case Eyes::Dizzy:
        c.material(Pupil);
        for (int s = -1; s <= 1; s += 2) {
            float ex = fx + s * 2.5f;
            c.capsule(ex - 1.3f, fy - 1.3f, ex + 1.3f, fy + 1.3f, 0.5f, 0.5f);
            c.capsule(ex - 1.3f, fy + 1.3f, ex + 1.3f, fy - 1.3f, 0.5f, 0.5f);
        }
        break;
    }
    // Cap: a dome with gills under its rim and pale spots.
    float capW = 17.f + 3.f * squash;
    // As squash goes from 0 to 1 the half width grows from 17 to 20 and the height falls from 10
    // to 7, so the cap looks pressed flat instead of shrunk.
    float capH = 10.f - 3.f * squash;
    c.part();
    c.material(Gill);
    c.ellipse(cx + tilt * 7.f, capY + 1.f, capW - 1.f, 3.f, tilt * 0.5f);
    c.part();
    c.material(Cap);
    // The lean is a shear: the sideways shift grows with height, from 8 to 10 to 12 times tilt. At
    // tilt 0.45 the rim moves 3.6 pixels and the tip 5.4.
    c.polygon({{cx - capW + tilt * 8.f, capY + 1.f}, {cx + capW + tilt * 8.f, capY + 1.f},
               {cx + capW * 0.7f + tilt * 10.f, capY - capH * 0.7f}, {cx + tilt * 12.f, capY - capH},
               {cx - capW * 0.7f + tilt * 10.f, capY - capH * 0.7f}});
    c.ellipse(cx + tilt * 10.f, capY - capH * 0.55f, capW * 0.72f, capH * 0.5f, tilt * 0.5f);
    c.material(CapSpot);
    c.disc(cx - 8.f + tilt * 9.f, capY - 3.f, 2.f);
    c.disc(cx + 2.f + tilt * 11.f, capY - capH + 2.5f, 1.8f);
    c.disc(cx + 10.f + tilt * 9.f, capY - 2.5f, 1.5f);
    if (stars > 0) {
        c.part();
        c.material(Star);
        for (int s = 0; s < stars; ++s) {
            // Stars are spaced evenly round an ellipse 14 pixels to each side but only 3 up and
            // down, so they seem to circle above the cap. Advancing starPhase turns the whole
            // ring.
            float a = starPhase + s * 2.f * kPi / stars;
            float sx = cx + std::cos(a) * 14.f, sy = capY - capH - 3.f + std::sin(a) * 3.f;
            c.polygon({{sx, sy - 2.5f}, {sx + 0.8f, sy - 0.8f}, {sx + 2.5f, sy}, {sx + 0.8f, sy + 0.8f},
                       {sx, sy + 2.5f}, {sx - 0.8f, sy + 0.8f}, {sx - 2.5f, sy}, {sx - 0.8f, sy - 0.8f}});
        }
    }
    if (zed) {
        c.part();
        c.material(Zed);
        // The casts drop fractions to give whole pixels. For the sleeping frame the letters land
        // at (25, 23) and (32, 15), climbing to the right.
        PixelFont::draw(c, "Z", static_cast<int>(cx + 1.f), static_cast<int>(capY - capH - 9.f), 1, 1);
        PixelFont::draw(c, "Z", static_cast<int>(cx + 8.f), static_cast<int>(capY - capH - 17.f), 1, 1);
    }
    Cel::Look look;
    look.seed = 51;
    return c.render(shroomPalette(), 2, look);
}

bool makeMushroom(const std::string& root)
{
    bool ok = true;
    ok &= saveStrip({shroomFrame(3.f, 0.6f, 0.f, Eyes::Shut, 0, true, 0.f)}, root, "Static_Enemies/0/SLEEP.png");
    std::vector<sf::Image> wake;
    for (int i = 0; i < 6; ++i) {
        float k = i / 5.f;
        Eyes e = i < 2 ? Eyes::Shut : (i < 4 ? Eyes::Half : Eyes::Open);
        // Stretches up past its height and settles.
        float stem = 3.f + 13.f * k + (i == 4 ? 2.f : 0.f);
        // Squash and the alternating tilt both fade with 1 - k, so the last frame ends upright at
        // stem 16, the same body as the idle sheet. The extra 2 brings frame 4 to a stem of 15.4.
        wake.push_back(shroomFrame(stem, 0.6f * (1.f - k), (i % 2 ? 0.08f : -0.08f) * (1.f - k), e, 0, false, 0.f));
    }
    ok &= saveStrip(wake, root, "Static_Enemies/0/WAKE.png");
    ok &= saveStrip({shroomFrame(16.f, 0.f, 0.f, Eyes::Angry, 0, false, 0.f)}, root, "Static_Enemies/0/IDLE.png");
    std::vector<sf::Image> stun;
    for (int i = 0; i < 7; ++i) {
        float wob = std::sin(i / 7.f * 2.f * kPi) * 0.45f;
        // Frame 0 is the hit: the stem loses 3 but squash 0.5 adds 3 back, so the cap line stays
        // at 33 while the cap flattens. The wobble and the stars each complete one turn over seven
        // frames, so the strip can loop.
        sf::Image img = shroomFrame(14.f - (i == 0 ? 3.f : 0.f), i == 0 ? 0.5f : 0.f, wob, Eyes::Dizzy, 3, false,
                                    i / 7.f * 2.f * kPi);
        if (i == 0)
            imageops::tint(img, sf::Color::White, 0.55f);
        stun.push_back(img);
    }
    ok &= saveStrip(stun, root, "Static_Enemies/0/ATTACK.png");
    std::vector<sf::Image> death;
    for (int i = 0; i < 3; ++i) {
        sf::Image img = shroomFrame(12.f - 5.f * i, 0.4f + 0.3f * i, 0.f, Eyes::Dizzy, 0, false, 0.f);
        // A puff of spores bursts out as it deflates.
        Cel puff(48, 48);
        puff.material(Puff);
        for (int s = 0; s < 6 + 3 * i; ++s) {
            puff.part();
            float a = s * 1.1f + i;
            float r = 8.f + 5.f * i;
            // fabs keeps the spores at or above y = 30, so they burst upward only. From frame to
            // frame the cloud goes from 6 to 9 to 12 puffs and its radius from 8 to 13 to 18.
            puff.disc(24.f + std::cos(a) * r, 30.f - std::fabs(std::sin(a)) * r * 0.8f, 1.5f + (s % 3) * 0.6f + i * 0.4f);
        }
        imageops::blit(img, puff.render(shroomPalette(), 2), 0, 0);
        // Unlike the golem's heap, the spores are already on the image here, so the dissolve acts
        // on them together with the body.
        if (i == 2)
            imageops::dissolve(img, 0.55f, 61, 4);
        death.push_back(img);
    }
    ok &= saveStrip(death, root, "Static_Enemies/0/DEATH.png");
    return ok;
}

bool makeKnights(const std::string& root)
{
    bool ok = true;
    for (int type : {0, 2}) {
        // The type number selects the knight and also names its folder, so 1 and 3 are left to the
        // plant and the golem.
        KnightSheets k = makeKnight(type);
        std::string dir = "Enemies/" + std::to_string(type) + "/";
        ok &= saveStrip(k.idle, root, dir + "IDLE.png");
        ok &= saveStrip(k.walk, root, dir + "WALK.png");
        ok &= saveStrip(k.fall, root, dir + "FALL.png");
        ok &= saveStrip(k.attack1, root, dir + "ATTACK1.png");
        ok &= saveStrip(k.attack2, root, dir + "ATTACK2.png");
        ok &= saveStrip(k.death, root, dir + "DEATH.png");
        ok &= imageops::save(makeKnightShot(type), root, dir + "projectil.png");
    }
    return ok;
}

} // namespace

bool makeEnemies(const std::string& root)
{
    bool ok = true;
    // &= still calls the right-hand side when ok is already false, so one failed sheet does not
    // keep the other creatures from being written.
    ok &= makeKnights(root);
    ok &= makePlant(root);
    ok &= makeGolem(root);
    ok &= makeMushroom(root);
    return ok;
}
