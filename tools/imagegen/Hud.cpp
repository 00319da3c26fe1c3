#include "tools/imagegen/Assets.h"
#include "tools/imagegen/Cel.h"
#include "tools/imagegen/ImageOps.h"

#include <cmath>

// HUD pieces. The heroine's bar and the boss bars are stretched along x by the
// game, so their fills only change along y. The frames have transparent
// windows where the bars show through.
namespace {

enum Mat { Metal, MetalDark, Gold, Heart, Red, RedDark, Blue, Ruby, Feather, Moon, MoonGlow, Sparkle, Count };

Tone vertical(sf::Color top, sf::Color bottom, float y0, float y1, int bands)
{
    Tone t = makeTone(top);
    t.gradient = true;
    t.base2 = bottom;
    t.g0 = y0;
    t.g1 = y1;
    t.bands = bands;
    t.flat = true;
    // Stretched along x by the game: every column must match.
    t.dither = false;
    return t;
}

std::vector<Tone> palette()
{
    std::vector<Tone> p(Count);
    p[Metal] = makeTone(sf::Color(96, 98, 124));
    p[MetalDark] = makeTone(sf::Color(58, 54, 76));
    p[Gold] = makeTone(sf::Color(226, 180, 70));
    p[Heart] = makeTone(sf::Color(222, 50, 70));
    p[Red] = makeTone(sf::Color(120, 40, 40));
    p[RedDark] = makeTone(sf::Color(40, 18, 24));
    p[Blue] = makeTone(sf::Color(22, 26, 54));
    p[Ruby] = flatTone(sf::Color(255, 90, 110));
    p[Feather] = makeTone(sf::Color(150, 170, 220));
    p[Moon] = makeTone(sf::Color(246, 236, 196));
    p[MoonGlow] = flatTone(sf::Color(150, 200, 255));
    p[Sparkle] = flatTone(sf::Color(255, 255, 255));
    return p;
}

void roundRect(Cel& c, float x, float y, float w, float h, float r)
{
    c.rect(x + r, y, w - 2.f * r, h);
    c.rect(x, y + r, w, h - 2.f * r);
    c.disc(x + r, y + r, r);
    c.disc(x + w - r, y + r, r);
    c.disc(x + r, y + h - r, r);
    c.disc(x + w - r, y + h - r, r);
}

void heart(Cel& c, float cx, float cy, float s)
{
    c.disc(cx - s * 0.5f, cy - s * 0.2f, s * 0.55f);
    c.disc(cx + s * 0.5f, cy - s * 0.2f, s * 0.55f);
    c.triangle({cx - s * 1.02f, cy}, {cx + s * 1.02f, cy}, {cx, cy + s * 1.1f});
}

// 300x64: clear window at x 16..286, y 22..46 (the bar's place, 270x24).
sf::Image playerFrame()
{
    Cel c(150, 32);
    c.part();
    c.material(MetalDark);
    roundRect(c, 2.f, 6.f, 146.f, 23.f, 4.f);
    c.part();
    c.material(Metal);
    roundRect(c, 4.f, 8.f, 142.f, 19.f, 3.f);
    c.eraser(true);
    c.rect(7.f, 10.f, 137.f, 14.f);
    c.eraser(false);
    c.part();
    c.material(Gold);
    for (float x : {3.5f, 146.5f})
        c.disc(x, 17.f, 2.f);
    // Crest: a heart in a gold mount at the top centre.
    c.part();
    c.material(Gold);
    c.ellipse(75.f, 6.f, 9.f, 5.5f);
    c.part();
    c.material(Heart);
    heart(c, 75.f, 5.5f, 3.6f);
    return c.render(palette(), 2);
}

// 270x24, caps of 54 px at each end; the middle is the same in every column.
sf::Image playerBar()
{
    std::vector<Tone> p = palette();
    p[Red] = vertical(sf::Color(255, 120, 120), sf::Color(150, 20, 40), 0.f, 12.f, 6);
    Cel c(135, 12);
    c.part();
    c.material(Red);
    roundRect(c, 0.f, 0.f, 135.f, 12.f, 5.f);
    c.part();
    c.material(Ruby);
    c.rect(3.f, 2.f, 129.f, 1.f);
    Cel::Look look;
    look.outerOutline = false;
    look.innerLines = false;
    return c.render(p, 2, look);
}

// 900x80 frame with a clear 852x32 window at (24, 24).
sf::Image bossFrame(bool owl)
{
    Cel c(225, 20);
    c.part();
    c.material(MetalDark);
    roundRect(c, 0.5f, 2.f, 224.f, 16.f, 4.f);
    c.part();
    c.material(owl ? Feather : Metal);
    roundRect(c, 2.f, 3.f, 221.f, 14.f, 3.f);
    c.eraser(true);
    c.rect(5.f, 5.f, 215.f, 10.f);
    c.eraser(false);
    c.part();
    c.material(Gold);
    for (float x : {2.5f, 222.5f})
        c.disc(x, 10.f, 2.f);
    // Emblem at the top centre: a crown for the rat, wings for the owl.
    c.part();
    c.material(Gold);
    if (owl) {
        c.ellipse(104.f, 3.5f, 7.f, 2.5f, -0.3f);
        c.ellipse(121.f, 3.5f, 7.f, 2.5f, 0.3f);
        c.part();
        c.material(Moon);
        c.disc(112.5f, 4.f, 3.f);
    } else {
        c.polygon({{104.f, 6.f}, {121.f, 6.f}, {122.f, 0.f}, {117.f, 3.f}, {112.5f, 0.f}, {108.f, 3.f}, {103.f, 0.f}});
        c.part();
        c.material(Ruby);
        c.rect(112.f, 3.f, 1.f, 2.f);
    }
    return c.render(palette(), 4);
}

sf::Image bossBackground(bool owl)
{
    Cel c(215, 10);
    c.part();
    c.material(owl ? Blue : RedDark);
    c.rect(0.f, 0.f, 215.f, 10.f);
    Cel::Look look;
    look.outerOutline = false;
    return c.render(palette(), 4, look);
}

// 848x28, scaled along x by the boss's remaining life.
sf::Image bossFill()
{
    std::vector<Tone> p = palette();
    p[Red] = vertical(sf::Color(255, 150, 110), sf::Color(170, 20, 36), 0.f, 7.f, 5);
    Cel c(212, 7);
    c.part();
    c.material(Red);
    c.rect(0.f, 0.f, 212.f, 7.f);
    c.material(Ruby);
    c.rect(0.f, 1.f, 212.f, 1.f);
    Cel::Look look;
    look.outerOutline = false;
    look.innerLines = false;
    return c.render(p, 4, look);
}

// 128x128: a glowing crescent with a sparkle, shown while saving.
sf::Image saveIcon()
{
    sf::Image img = imageops::blank(128, 128);
    imageops::softDisc(img, 64.f, 64.f, 60.f, sf::Color(150, 190, 255, 150), 1.6f);
    Cel c(32, 32);
    c.part();
    c.material(Moon);
    c.disc(15.f, 16.f, 10.f);
    c.eraser(true);
    c.disc(20.f, 12.f, 8.5f);
    c.eraser(false);
    c.part();
    c.material(Sparkle);
    c.polygon({{23.f, 14.f}, {24.f, 18.f}, {28.f, 19.f}, {24.f, 20.f}, {23.f, 24.f}, {22.f, 20.f}, {18.f, 19.f}, {22.f, 18.f}});
    Cel::Look look;
    look.outline = sf::Color(40, 40, 90);
    imageops::blit(img, c.render(palette(), 4, look), 0, 0);
    return img;
}

} // namespace

bool makeHud(const std::string& root)
{
    bool ok = true;
    ok &= imageops::save(saveIcon(), root, "saveIcon.png");
    ok &= imageops::save(playerFrame(), root, "Player_Life_Bar.png");
    ok &= imageops::save(playerBar(), root, "Healthbar_Main_Character.png");
    ok &= imageops::save(bossFrame(false), root, "Bar_Boss_lv01.png");
    ok &= imageops::save(bossBackground(false), root, "Bar_Boss_Background_lv01.png");
    ok &= imageops::save(bossFrame(true), root, "Bar_Boss_lv02.png");
    ok &= imageops::save(bossBackground(true), root, "Bar_Boss_Background_lvl02.png");
    ok &= imageops::save(bossFill(), root, "Bar_Boss_lv01_life.png");
    return ok;
}
