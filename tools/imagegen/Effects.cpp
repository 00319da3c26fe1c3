/*
 * Draws small drifting particles and saves each as its own image under Effect/. Dust is built from
 * soft discs on a plain canvas, while leaves go through a Cel for their bevel and outline. A
 * failed save makes the result false but does not stop the saves after it.
 */
#include "tools/imagegen/Assets.h"
#include "tools/imagegen/Cel.h"
#include "tools/imagegen/ImageOps.h"

#include <cmath>

// Ambient motes: soft dust for the first level, leaves for the second. They
// spin as they drift, so each is centred on its canvas.
namespace {

// One blob sits at the centre with the full radius. Several sit 0.35 r out at 0.7 r each, so the
// cluster reaches 1.05 r: 15.75 pixels for r = 15, inside the 16-pixel half canvas.
sf::Image dust(float r, float power, sf::Color c, int blobs)
{
    sf::Image img = imageops::blank(32, 32);
    for (int i = 0; i < blobs; ++i) {
        float a = i * 2.4f;
        float d = blobs > 1 ? r * 0.35f : 0.f;
        imageops::softDisc(img, 16.f + std::cos(a) * d, 16.f + std::sin(a) * d, r * (blobs > 1 ? 0.7f : 1.f), c, power);
    }
    return img;
}

enum Mat { LeafA, LeafB, LeafC, LeafD, Vein, Count };

sf::Image leaf(int kind)
{
    std::vector<Tone> p(Count);
    p[LeafA] = makeTone(sf::Color(104, 176, 72));
    p[LeafB] = makeTone(sf::Color(170, 190, 70));
    p[LeafC] = makeTone(sf::Color(226, 150, 54));
    p[LeafD] = makeTone(sf::Color(200, 80, 60));
    p[Vein] = flatTone(sf::Color(70, 60, 40));
    Cel c(24, 24);
    c.part();
    // kind doubles as the material index, so LeafA to LeafD must stay 0 to 3.
    c.material(kind);
    float a = 0.6f + kind * 0.5f;
    float len = kind == 1 ? 9.f : 8.f, wid = kind == 2 ? 5.f : 3.6f;
    c.ellipse(12.f, 12.f, len, wid, a);
    if (kind == 3) {
        c.ellipse(12.f, 12.f, wid + 1.f, len - 1.f, a);
    }
    c.material(Vein);
    // The vein runs 2 pixels past one tip as a stalk and stops 2 short of the other.
    c.capsule(12.f - std::cos(a) * (len + 2.f), 12.f - std::sin(a) * (len + 2.f), 12.f + std::cos(a) * (len - 2.f),
              12.f + std::sin(a) * (len - 2.f), 0.45f, 0.45f);
    Cel::Look look;
    look.outline = sf::Color(40, 36, 30);
    return c.render(p, 2, look);
}

} // namespace

bool makeEffects(const std::string& root)
{
    bool ok = true;
    ok &= imageops::save(dust(10.f, 1.8f, sf::Color(255, 244, 220, 220), 1), root, "Effect/Dust_1.png");
    ok &= imageops::save(dust(14.f, 2.2f, sf::Color(240, 226, 200, 170), 3), root, "Effect/Dust_2-1.png");
    ok &= imageops::save(dust(7.f, 1.4f, sf::Color(255, 250, 236, 240), 1), root, "Effect/Dust_3-2.png");
    ok &= imageops::save(dust(15.f, 2.6f, sf::Color(220, 210, 190, 140), 2), root, "Effect/Dust_4-3.png");
    ok &= imageops::save(dust(12.f, 2.f, sf::Color(255, 236, 200, 200), 4), root, "Effect/Dust_4-4.png");
    for (int i = 0; i < 4; ++i)
        ok &= imageops::save(leaf(i), root, "Effect/leaf" + std::to_string(i + 1) + ".png");
    return ok;
}
