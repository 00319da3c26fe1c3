/*
 * Paints the level props and writes them as PNG files below a root folder. Each builder lays
 * shapes onto a Cel from back to front, choosing a material before the shapes that use it, and
 * hands the cel to render, which adds the shared palette and doubles the size. makeProps runs the
 * builders, joins the launcher frames into sheets and gathers the save results into one flag.
 * Coordinates are in cel pixels with y growing downwards.
 */
#include "tools/imagegen/Assets.h"
#include "tools/imagegen/Cel.h"
#include "tools/imagegen/ImageOps.h"
#include "tools/imagegen/Rig.h"

#include <cmath>

// Level objects: breakable barrel and jar, the life pickup, moving platforms,
// the boss gate, bumpers, rock launchers and the tiny hit-box crate.
namespace {

constexpr float kPi = 3.14159265f;

// The enumerators double as indices into the palette, so Count must stay last: it sizes the
// vector, and a new material placed before it also needs its tone set in palette().
enum Mat { Wood, WoodDark, Hoop, Clay, ClayDark, Glaze, Heart, HeartShine, Stone, StoneDark, Moss, Arrow, Iron, IronDark,
           Spike, Cap, CapSpot, Spring, Base, Glow, Count };

std::vector<Tone> palette()
{
    std::vector<Tone> p(Count);
    p[Wood] = makeTone(sf::Color(168, 110, 62));
    p[Wood].speckle = 0.1f;
    p[WoodDark] = makeTone(sf::Color(112, 70, 42));
    p[Hoop] = makeTone(sf::Color(110, 112, 130));
    p[Clay] = makeTone(sf::Color(196, 110, 70));
    p[ClayDark] = makeTone(sf::Color(140, 70, 50));
    p[Glaze] = flatTone(sf::Color(240, 210, 150));
    p[Heart] = makeTone(sf::Color(234, 52, 80), 0.35f, 0.3f);
    p[HeartShine] = flatTone(sf::Color(255, 220, 230));
    p[Stone] = makeTone(sf::Color(130, 130, 150));
    p[Stone].speckle = 0.15f;
    p[StoneDark] = makeTone(sf::Color(92, 92, 114));
    p[Moss] = makeTone(sf::Color(96, 156, 72));
    p[Arrow] = flatTone(sf::Color(240, 200, 90));
    p[Iron] = makeTone(sf::Color(92, 96, 116));
    p[IronDark] = makeTone(sf::Color(60, 60, 80));
    p[Spike] = makeTone(sf::Color(176, 180, 196));
    p[Cap] = makeTone(sf::Color(230, 70, 80));
    p[CapSpot] = flatTone(sf::Color(255, 240, 230));
    p[Spring] = makeTone(sf::Color(200, 200, 216));
    p[Base] = makeTone(sf::Color(90, 80, 100));
    p[Glow] = flatTone(sf::Color(255, 244, 160));
    p[Glow].outlined = false;
    return p;
}

// Barrel, jar and the rest share the default seed; only the two platforms pass their own.
sf::Image render(const Cel& c, int scale, int seed = 3)
{
    Cel::Look look;
    look.seed = seed;
    return c.render(palette(), scale, look);
}

sf::Image barrel()
{
    Cel c(32, 32);
    c.part();
    c.material(Wood);
    c.ellipse(16.f, 16.f, 13.f, 15.5f);
    c.material(WoodDark);
    for (float x : {9.f, 16.f, 23.f})
        c.rect(x, 2.f, 1.f, 28.f);
    // Hoops come after the staves so they cross over them. Near y 6 the barrel is only about 20
    // wide, so the 24 wide hoops stand out a little on both sides.
    c.part();
    c.material(Hoop);
    c.rect(4.f, 6.f, 24.f, 2.f);
    c.rect(4.f, 24.f, 24.f, 2.f);
    return render(c, 2);
}

sf::Image jar()
{
    Cel c(32, 32);
    c.part();
    c.material(Clay);
    c.ellipse(16.f, 20.f, 12.f, 11.5f);
    c.rect(10.f, 3.f, 12.f, 8.f);
    c.rect(8.f, 1.f, 16.f, 3.f);
    c.material(ClayDark);
    c.rect(6.f, 21.f, 20.f, 2.f);
    c.material(Glaze);
    // Five teeth, each 4 wide, meet edge to edge in a zigzag from x 7 to x 27, which stays within
    // the rounded body at that height.
    for (int i = 0; i < 5; ++i)
        c.triangle({7.f + i * 4.f, 18.f}, {9.f + i * 4.f, 15.f}, {11.f + i * 4.f, 18.f});
    return render(c, 2);
}

sf::Image lifeDrop()
{
    sf::Image img = imageops::blank(64, 64);
    // The glow goes straight into the 64x64 result, in final pixels, while the heart is drawn on a
    // 32x32 cel and doubled. It has to come before the blit or it would tint the heart.
    imageops::softDisc(img, 32.f, 32.f, 31.f, sf::Color(255, 120, 140, 120), 1.5f);
    Cel c(32, 32);
    c.part();
    c.material(Heart);
    c.disc(11.5f, 12.f, 6.5f);
    c.disc(20.5f, 12.f, 6.5f);
    c.triangle({5.f, 14.f}, {27.f, 14.f}, {16.f, 27.f});
    c.part();
    c.material(HeartShine);
    c.rect(9.f, 9.f, 2.f, 3.f);
    c.rect(11.f, 8.f, 2.f, 1.f);
    imageops::blit(img, render(c, 2), 0, 0);
    return img;
}

sf::Image platform(bool vertical)
{
    Cel c(96, 16);
    c.part();
    // The two kinds swap slab and seam colour, so they can be told apart even before the arrows
    // are read.
    c.material(vertical ? StoneDark : Stone);
    c.rect(0.f, 1.f, 96.f, 14.f);
    c.material(vertical ? Stone : StoneDark);
    for (float x : {24.f, 48.f, 72.f})
        c.rect(x, 2.f, 1.f, 12.f);
    c.part();
    c.material(Moss);
    c.rect(2.f, 0.f, 92.f, 2.f);
    c.ellipse(14.f, 2.f, 5.f, 1.5f);
    c.ellipse(66.f, 2.f, 7.f, 1.5f);
    // Engraved arrows tell which way it travels.
    c.part();
    c.material(Arrow);
    if (vertical) {
        c.triangle({44.f, 7.f}, {48.f, 3.f}, {52.f, 7.f});
        c.triangle({44.f, 9.f}, {48.f, 13.f}, {52.f, 9.f});
    } else {
        c.triangle({38.f, 8.f}, {43.f, 4.f}, {43.f, 12.f});
        c.triangle({58.f, 8.f}, {53.f, 4.f}, {53.f, 12.f});
        c.rect(43.f, 7.f, 10.f, 2.f);
    }
    return render(c, 2, vertical ? 5 : 4);
}

sf::Image gate()
{
    Cel c(16, 256);
    c.part();
    c.material(IronDark);
    // Bars end at y 246 and the spikes begin at 245; the shared row keeps them joined. Both loops
    // need the same x values.
    for (float x : {3.f, 8.f, 13.f})
        c.rect(x - 1.f, 0.f, 2.f, 246.f);
    c.part();
    c.material(Iron);
    for (int i = 0; i < 8; ++i)
        c.rect(0.f, 10.f + i * 31.f, 16.f, 3.f);
    c.part();
    c.material(Spike);
    for (float x : {3.f, 8.f, 13.f})
        c.triangle({x - 1.8f, 245.f}, {x + 1.8f, 245.f}, {x, 255.5f});
    c.part();
    c.material(Glow);
    // One lit rivet per crossbar: bar i covers rows 10 + 31i to 12 + 31i, and the pixel sits on
    // the middle one, so both loops must keep the 31 step and the count of 8.
    for (int i = 0; i < 8; ++i)
        c.pixel(8, 11 + i * 31);
    return render(c, 2);
}

// A springy mushroom pad; squash flattens it, used adds a glow ring.
sf::Image bumper(float squash, bool used)
{
    Cel c(64, 32);
    c.part();
    c.material(Base);
    c.rect(8.f, 26.f, 48.f, 6.f);
    c.part();
    c.material(Spring);
    // The cap's height drives everything above the base: 12 at rest, 20 when fully squashed.
    float top = 12.f + 8.f * squash;
    for (int i = 0; i < 3; ++i) {
        // Each coil sits in the middle of a third of the gap between cap and base. At rest they
        // lie near y 23.7, 19 and 14.3; at squash 1 they close up to 25, 23 and 21.
        float y = 26.f - (26.f - top) * (i + 0.5f) / 3.f;
        c.capsule(22.f, y, 42.f, y, 1.2f, 1.2f);
    }
    c.part();
    c.material(Cap);
    c.ellipse(32.f, top, 28.f - 2.f * squash, 8.f - 3.f * squash);
    // The rim follows the ellipse's width, x 4 to 60 at rest and 6 to 58 when squashed, so a
    // change to one radius needs the same change here.
    c.rect(4.f + 2.f * squash, top, 56.f - 4.f * squash, 2.f);
    c.material(CapSpot);
    c.disc(20.f, top - 2.f, 2.5f);
    c.disc(34.f, top - 4.f, 2.f);
    c.disc(46.f, top - 1.f, 2.f);
    if (used) {
        c.part();
        c.material(Glow);
        c.arc(32.f, top + 4.f, 26.f, 28.f, -kPi, 0.f);
        for (int k = 0; k < 5; ++k) {
            // Angles run from -0.15 pi to -0.85 pi, with the third ray pointing straight up since
            // negative sines go towards smaller y. At squash 1 that ray spans y 8 to 2; a higher
            // cap would push it off the cel.
            float a = -kPi * (0.15f + 0.175f * k);
            c.capsule(32.f + std::cos(a) * 22.f, top + std::sin(a) * 12.f, 32.f + std::cos(a) * 30.f,
                      top + std::sin(a) * 18.f, 0.8f, 0.5f);
        }
    }
    return render(c, 2);
}

// A spring pad set into the ground, throwing toward +x. It is as tall as one
// tile and its top is flush with the floor, so nothing of it stands where the
// heroine walks; depth is how far the rock pressed the plate down (pixels).
sf::Image launcher(float depth, bool flash)
{
    Cel c(64, 32);
    c.part();
    c.material(WoodDark);
    c.rect(2.f, 0.f, 60.f, 32.f);
    c.part();
    c.material(IronDark);
    c.rect(6.f, 3.f, 52.f, 27.f);
    // Two springs under the plate, squeezed as it goes down.
    const float plate = 2.f + depth;
    c.part();
    c.material(Spring);
    for (float x : {16.f, 48.f}) {
        // The zigzag fills the space from the floor at y 29 up to the plate's underside, in four
        // equal steps: 5.5 each at depth 0, 3.5 at depth 8. Depth must stay below 22, where the
        // step reaches zero.
        const float step = (29.f - (plate + 5.f)) / 4.f;
        for (int k = 0; k < 4; ++k) {
            const float y0 = 29.f - step * k, y1 = y0 - step;
            // Odd and even strokes lean opposite ways, so each begins where the last one ended.
            c.capsule(x + (k % 2 ? 5.f : -5.f), y0, x + (k % 2 ? -5.f : 5.f), y1, 1.2f, 1.2f);
        }
    }
    // Chevrons on the lining show which way it throws; they glow as it fires.
    c.part();
    c.material(flash ? Glow : Arrow);
    // Chevrons sink by half the depth. At depth 8 they end at y 29, still on the lining; following
    // the plate fully would take them to 33, past the 32 rows of the cel.
    for (float x : {25.f, 33.f}) {
        c.capsule(x, 13.f + depth / 2.f, x + 5.f, 19.f + depth / 2.f, 1.4f, 1.4f);
        c.capsule(x + 5.f, 19.f + depth / 2.f, x, 25.f + depth / 2.f, 1.4f, 1.4f);
    }
    c.part();
    c.material(Wood);
    c.rect(4.f, plate, 56.f, 5.f);
    c.material(Iron);
    c.rect(0.f, 0.f, 4.f, 8.f);
    c.rect(60.f, 0.f, 4.f, 8.f);
    c.disc(8.f, plate + 2.5f, 1.5f);
    c.disc(56.f, plate + 2.5f, 1.5f);
    return render(c, 2);
}

sf::Image crate(int size)
{
    Cel c(size, size);
    c.part();
    c.material(Wood);
    c.rect(0.f, 0.f, size, size);
    c.material(WoodDark);
    // Planks and hoops need room: at size 4 the plank would have zero width, so a small crate
    // stays a plain wooden square.
    if (size >= 8) {
        c.rect(2.f, size / 2.f - 1.f, size - 4.f, 2.f);
        c.capsule(2.f, 2.f, size - 3.f, size - 3.f, 1.f, 1.f);
    }
    c.part();
    c.material(Hoop);
    if (size >= 8) {
        c.rect(0.f, 0.f, size, 1.f);
        c.rect(0.f, size - 1.f, size, 1.f);
    }
    return render(c, size >= 8 ? 2 : 2);
}

} // namespace

// Returns false if at least one save failed. The &= does not short-circuit, so the remaining
// images are still attempted after a failure.
bool makeProps(const std::string& root)
{
    bool ok = true;
    ok &= imageops::save(barrel(), root, "Tonneau.png");
    ok &= imageops::save(jar(), root, "Jarre.png");
    ok &= imageops::save(lifeDrop(), root, "lifeDrop.png");
    ok &= imageops::save(platform(false), root, "Platform_Horizontal.png");
    ok &= imageops::save(platform(true), root, "Platform_Vertical.png");
    ok &= imageops::save(gate(), root, "Gate.png");
    ok &= imageops::save(bumper(0.f, false), root, "Bumper.png");
    ok &= imageops::save(bumper(1.f, true), root, "Bumper_Used.png");
    // Launchers: idle images equal one sheet frame; the left ones are mirrors.
    std::vector<sf::Image> fire;
    // The rock presses the plate down, the springs throw it, the plate settles.
    const float depth[6] = {0.f, 8.f, 0.f, 1.f, 3.f, 1.f};
    // Frame 2 has the plate back at depth 0, like the idle image, and differs from it only by the
    // glowing chevrons.
    for (int i = 0; i < 6; ++i)
        fire.push_back(launcher(depth[i], i == 2));
    sf::Image idle = launcher(0.f, false);
    ok &= imageops::save(idle, root, "Launcher/0R.png");
    ok &= imageops::save(imageops::flipped(idle), root, "Launcher/0.png");
    ok &= imageops::save(imageops::strip(fire), root, "Launcher/LauncherR_Sheet.png");
    std::vector<sf::Image> fireLeft;
    // Mirrors frame by frame, before joining, so the left sheet keeps the playing order of the
    // right one.
    for (const auto& f : fire)
        fireLeft.push_back(imageops::flipped(f));
    ok &= imageops::save(imageops::strip(fireLeft), root, "Launcher/LauncherL_Sheet.png");
    // Hit boxes build (and drop at once) a sprite from this: keep it tiny.
    ok &= imageops::save(crate(4), root, "crate.png");
    // An unnamed prop in a map loads this.
    ok &= imageops::save(crate(32), root, "default.png");
    return ok;
}
