#include "tools/imagegen/Assets.h"
#include "tools/imagegen/Cel.h"
#include "tools/imagegen/ImageOps.h"

#include <cmath>

// The companion: a small moon-wisp, a round glowing body under a violet
// flame, its eyes low on the body where the game puts the eye lights
// (31% and 69% across, 76% down). Five 96x96 images, and a 5-frame dialog
// portrait strip of 162x162 frames.
namespace {

constexpr float kPi = 3.14159265f;

enum Mat { Glow, GlowCore, Flame, FlameCore, EyeM, Shine, Cheek, Spark, Back, BackRim, Count };

std::vector<Tone> palette()
{
    std::vector<Tone> p(Count);
    p[Glow] = makeTone(sf::Color(196, 176, 250), 0.35f, 0.3f);
    p[GlowCore] = flatTone(sf::Color(236, 228, 255));
    p[Flame] = makeTone(sf::Color(160, 96, 236));
    p[FlameCore] = flatTone(sf::Color(232, 200, 255));
    p[EyeM] = flatTone(sf::Color(58, 18, 96));
    p[Shine] = flatTone(sf::Color(255, 255, 255));
    p[Cheek] = flatTone(sf::Color(238, 160, 220));
    p[Spark] = flatTone(sf::Color(255, 240, 200));
    p[Spark].outlined = false;
    p[Back] = makeTone(sf::Color(44, 30, 78));
    p[Back].gradient = true;
    p[Back].base2 = sf::Color(96, 62, 140);
    p[Back].gx = 0.f;
    p[Back].gy = 1.f;
    p[Back].g0 = 0.f;
    p[Back].g1 = 81.f;
    p[Back].bands = 8;
    p[BackRim] = makeTone(sf::Color(206, 170, 90));
    return p;
}

// Draws the wisp in a 48x48 box at (ox, oy); t is the flicker phase.
void wisp(Cel& c, float ox, float oy, float t, bool blink)
{
    float cx = ox + 24.f, cy = oy + 33.f;
    // Flame: a teardrop of stacked discs whose tip sways and flickers.
    float s1 = std::sin(t), s2 = std::sin(t * 2.f + 1.f);
    c.part();
    c.material(Flame);
    for (int k = 0; k < 7; ++k) {
        float r = 8.f - k * 1.1f;
        c.disc(cx + s1 * 0.5f * k * (k * 0.25f), cy - 8.f - k * (3.4f + 0.3f * s2), r);
    }
    c.material(FlameCore);
    for (int k = 0; k < 4; ++k) {
        float r = 4.f - k * 0.8f;
        c.disc(cx + s1 * 0.3f * k * (k * 0.25f) - 1.f, cy - 9.f - k * 3.f, r);
    }
    // Body.
    c.part();
    c.material(Glow);
    c.ellipse(cx, cy, 12.f, 11.5f + 0.5f * s1);
    c.material(GlowCore);
    c.ellipse(cx - 4.f, cy - 5.f, 4.f, 2.5f, -0.4f);
    // Tiny arms.
    c.part();
    c.material(Glow);
    c.ellipse(cx - 12.5f, cy + 3.f + s2, 3.f, 2.f, 0.5f);
    c.ellipse(cx + 12.5f, cy + 3.f - s2, 3.f, 2.f, -0.5f);
    // Eyes at 31% / 69% across, 76% down.
    c.part();
    float ey = oy + 36.5f;
    for (float ex : {ox + 15.f, ox + 33.f}) {
        if (blink) {
            c.material(EyeM);
            c.rect(std::floor(ex) - 2.f, std::floor(ey), 4.f, 1.f);
        } else {
            c.material(EyeM);
            c.ellipse(ex, ey, 2.2f, 3.f);
            c.material(Shine);
            c.rect(std::floor(ex) - 1.f, std::floor(ey) - 2.f, 1.f, 1.f);
        }
    }
    c.material(Cheek);
    c.rect(ox + 10.f, ey + 3.f, 2.f, 1.f);
    c.rect(ox + 36.f, ey + 3.f, 2.f, 1.f);
    // Motes around it.
    c.part();
    c.material(Spark);
    for (int k = 0; k < 3; ++k) {
        float a = t * 0.5f + k * 2.1f;
        c.pixel(static_cast<int>(cx + std::cos(a) * 19.f), static_cast<int>(cy - 6.f + std::sin(a) * 14.f));
    }
}

} // namespace

bool makeCompanion(const std::string& root)
{
    bool ok = true;
    Cel::Look look;
    look.outline = sf::Color(48, 20, 80);
    for (int i = 0; i < 5; ++i) {
        Cel c(48, 48);
        wisp(c, 0.f, 0.f, i / 5.f * 2.f * kPi, false);
        ok &= imageops::save(c.render(palette(), 2, look), root, "Compagnion/" + std::to_string(i) + ".png");
    }
    std::vector<sf::Image> portrait;
    for (int i = 0; i < 5; ++i) {
        Cel c(81, 81);
        c.part();
        c.material(BackRim);
        c.rect(0.f, 0.f, 81.f, 81.f);
        c.part();
        c.material(Back);
        c.rect(3.f, 3.f, 75.f, 75.f);
        c.zoom(1.55f, sf::Vector2f(40.5f, 40.5f));
        wisp(c, 16.5f, 20.f, i / 5.f * 2.f * kPi, i == 3);
        Cel::Look pl = look;
        pl.outerOutline = true;
        portrait.push_back(c.render(palette(), 2, pl));
    }
    ok &= imageops::save(imageops::strip(portrait), root, "Compagnion/spritesheet_portrait.png");
    return ok;
}
