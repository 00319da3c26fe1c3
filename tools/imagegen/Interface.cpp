#include "tools/imagegen/Assets.h"
#include "tools/imagegen/Cel.h"
#include "tools/imagegen/ImageOps.h"
#include "tools/imagegen/PixelFont.h"

#include <cmath>
#include <cstdint>

// Menu screens and shared widgets: the twilight background with the moon
// spire, the title, splash logo and game-over titles, the pause frame, the
// buttons, the selection markers and the slider parts. All drawn at 4x (2x
// for the small knob) so they match the pixel art of the characters.
namespace {

constexpr float kPi = 3.14159265f;

Tone gradientTone(sf::Color top, sf::Color bottom, float y0, float y1, int bands)
{
    Tone t = makeTone(top);
    t.gradient = true;
    t.base2 = bottom;
    t.gx = 0.f;
    t.gy = 1.f;
    t.g0 = y0;
    t.g1 = y1;
    t.bands = bands;
    return t;
}

std::uint32_t rnd(std::uint32_t& s)
{
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

// ---------------------------------------------------------------- background

enum BgMat {
    Sky, Star, Moon, MoonDark, Cloud, Mist, MistLit, MistShade, MistEdge,
    FarHill, MidHill, NearHill, Tower, TowerLit, Window, Tree, BgCount
};

// Every menu screen shares this picture. The settings screens print black
// names and values on it, the end screen white lines, so it is a pale dawn
// sky behind the black text, and a bank of mist across the middle where the
// end screen's lines run. Where black and white lines cross the bank its grey
// reads at more than 4.5:1 against both; its moonlit tops and shaded
// undersides lie above and below every line, and its outline goes round
// every line, never through one. The dark spire stands at the far left,
// where only buttons are drawn.
sf::Image background()
{
    const int w = 480, h = 270;
    std::vector<Tone> p(BgCount);
    p[Sky] = gradientTone(sf::Color(128, 146, 204), sf::Color(238, 206, 200), 0.f, 200.f, 10);
    p[Sky].flat = true;
    p[Star] = flatTone(sf::Color(255, 252, 236));
    p[Moon] = flatTone(sf::Color(250, 242, 214));
    p[MoonDark] = flatTone(sf::Color(226, 214, 186));
    p[Cloud] = flatTone(sf::Color(236, 226, 240));
    p[Mist] = flatTone(sf::Color(120, 114, 140));
    p[MistLit] = flatTone(sf::Color(168, 160, 192));
    p[MistShade] = flatTone(sf::Color(90, 82, 114));
    p[MistEdge] = flatTone(sf::Color(58, 50, 88));
    p[FarHill] = gradientTone(sf::Color(196, 186, 220), sf::Color(176, 166, 206), 130.f, 210.f, 4);
    p[MidHill] = gradientTone(sf::Color(70, 58, 112), sf::Color(86, 70, 124), 160.f, 240.f, 4);
    p[NearHill] = gradientTone(sf::Color(40, 36, 74), sf::Color(30, 26, 56), 200.f, 270.f, 4);
    p[Tower] = flatTone(sf::Color(48, 40, 84));
    p[TowerLit] = flatTone(sf::Color(74, 62, 116));
    p[Window] = flatTone(sf::Color(255, 214, 120));
    p[Tree] = flatTone(sf::Color(24, 22, 48));
    Cel c(w, h);
    c.material(Sky);
    c.part();
    c.rect(0.f, 0.f, w, h);
    // The last stars fading high up, above every line of text.
    std::uint32_t seed = 12345u;
    c.material(Star);
    for (int i = 0; i < 60; ++i) {
        int x = rnd(seed) % w, y = rnd(seed) % 44;
        c.pixel(x, y);
        if (rnd(seed) % 9 == 0) {
            c.pixel(x - 1, y);
            c.pixel(x + 1, y);
            c.pixel(x, y - 1);
            c.pixel(x, y + 1);
        }
    }
    // The setting moon with a few craters, ringed by a soft halo.
    c.part();
    c.material(Cloud);
    c.disc(120.f, 62.f, 34.f);
    c.material(Sky);
    c.disc(120.f, 62.f, 31.f);
    c.part();
    c.material(Moon);
    c.disc(120.f, 62.f, 26.f);
    c.material(MoonDark);
    c.disc(110.f, 54.f, 5.f);
    c.disc(130.f, 70.f, 7.f);
    c.disc(126.f, 48.f, 3.f);
    // Banks of cloud.
    c.part();
    c.material(Cloud);
    for (int i = 0; i < 6; ++i) {
        float cx = 40.f + i * 85.f, cy = 100.f + (i % 3) * 14.f;
        c.ellipse(cx, cy, 34.f, 4.f);
        c.ellipse(cx + 12.f, cy - 3.f, 18.f, 4.f);
    }
    auto ridge = [&](int mat, float base, float amp, float f1, float f2, float phase) {
        c.part();
        c.material(mat);
        std::vector<sf::Vector2f> pts{{0.f, static_cast<float>(h)}};
        for (int x = 0; x <= w; x += 4)
            pts.emplace_back(static_cast<float>(x),
                             base - amp * (0.6f * std::sin(x * f1 + phase) + 0.4f * std::sin(x * f2 + phase * 2.f)));
        pts.emplace_back(static_cast<float>(w), static_cast<float>(h));
        c.polygon(pts);
    };
    ridge(FarHill, 170.f, 22.f, 0.021f, 0.057f, 0.5f);
    // The mist bank, over the clouds and the far hills: a row of puffs on
    // top, lobes below, and a body wide enough on the right for the controls
    // screen's second column of key names. Its edges stay clear of the rows
    // of text: key names from y 78 down to 139, the end screen's lines from
    // 83 to 145, key names again from 159.
    auto puffs = [&](float lift, float grow) {
        for (int i = 0; i < 13; ++i)
            c.disc(172.f + i * 21.f, 84.f - lift, 11.f + (i % 3) * 2.f + grow);
        c.disc(162.f, 106.f - lift, 15.f + grow);
        c.disc(428.f, 100.f - lift, 12.f + grow);
    };
    auto lobes = [&](float drop) {
        for (int i = 0; i < 10; ++i)
            c.disc(180.f + i * 26.f, 148.f - drop, 8.f + (i % 2) * 2.f);
        c.disc(160.f, 132.f - drop, 18.f);
    };
    c.part();
    c.material(Cloud);
    puffs(2.f, 1.f);
    c.part();
    c.material(Mist);
    puffs(0.f, 0.f);
    lobes(0.f);
    c.disc(426.f, 130.f, 13.f);
    c.rect(164.f, 76.f, 262.f, 72.f);
    // Moonlight on the tops of the puffs, above the first row of text, and
    // shade under the lobes, below the last.
    c.part();
    c.material(MistLit);
    puffs(0.f, 0.f);
    c.material(MistShade);
    lobes(0.f);
    c.material(Mist);
    puffs(-2.5f, 0.f);
    lobes(3.f);
    c.rect(164.f, 77.f, 262.f, 69.f);
    // Layers within the bank: the scalloped undersides of the puffs in front,
    // shaded just above their edge, in the two gaps between the rows of text
    // (the lower one away from the key names at its far left).
    auto layer = [&](float firstX, float lastX, float cy) {
        c.part();
        for (float x = firstX; x <= lastX; x += 24.f) {
            c.material(MistShade);
            c.arc(x, cy, 16.5f, 19.f, 0.85f, kPi - 0.85f);
            c.material(MistEdge);
            c.arc(x, cy, 19.f, 20.2f, 0.85f, kPi - 0.85f);
        }
    };
    layer(190.f, 410.f, 83.f);
    layer(206.f, 410.f, 110.f);
    // The bank's outline, drawn round it on whatever lies behind.
    c.part();
    c.material(MistEdge);
    auto inBank = [&](int x, int y) {
        const int m = c.materialAt(x, y);
        return m == Mist || m == MistLit || m == MistShade;
    };
    std::vector<sf::Vector2i> edge;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!inBank(x, y) && (inBank(x - 1, y) || inBank(x + 1, y) || inBank(x, y - 1) || inBank(x, y + 1)))
                edge.emplace_back(x, y);
    for (const sf::Vector2i& e : edge)
        c.pixel(e.x, e.y);
    // The spire on its crag, at the far left.
    const float sx = -310.f;
    c.part();
    c.material(Tower);
    c.polygon({{sx + 330.f, 200.f}, {sx + 345.f, 150.f}, {sx + 360.f, 140.f}, {sx + 378.f, 150.f}, {sx + 392.f, 200.f}});
    c.rect(sx + 350.f, 70.f, 18.f, 80.f);
    c.polygon({{sx + 346.f, 72.f}, {sx + 359.f, 30.f}, {sx + 372.f, 72.f}});
    c.rect(sx + 344.f, 100.f, 30.f, 5.f);
    c.material(TowerLit);
    c.rect(sx + 350.f, 70.f, 5.f, 80.f);
    c.material(Window);
    c.rect(sx + 357.f, 84.f, 3.f, 5.f);
    c.rect(sx + 357.f, 114.f, 3.f, 5.f);
    c.rect(sx + 362.f, 128.f, 2.f, 4.f);
    c.rect(sx + 358.f, 58.f, 2.f, 4.f);
    c.material(Moon);
    c.disc(sx + 359.f, 28.f, 2.f);
    ridge(MidHill, 206.f, 14.f, 0.033f, 0.011f, 2.f);
    ridge(NearHill, 244.f, 10.f, 0.05f, 0.018f, 4.f);
    // Pines along the foreground ridge.
    c.part();
    c.material(Tree);
    for (int i = 0; i < 26; ++i) {
        float x = 6.f + i * 19.f + (i * 7 % 5);
        if (x > 150.f && x < 330.f && i % 3 != 0)
            continue;
        float top = 196.f + (i * 13 % 17);
        float hw = 7.f + (i % 3) * 2.f;
        c.triangle({x - hw, 262.f}, {x, top}, {x + hw, 262.f});
        c.triangle({x - hw * 0.8f, top + 22.f}, {x, top - 6.f}, {x + hw * 0.8f, top + 22.f});
    }
    c.rect(0.f, 258.f, w, 12.f);
    Cel::Look look;
    look.innerLines = false;
    look.outerOutline = false;
    return c.render(p, 4, look);
}

// ---------------------------------------------------------------- titles

enum TitleMat { Letter, LetterShadow, Accent, AccentDark, TitleCount };

sf::Image title(const std::string& text, int w, int h, int block, sf::Color top, sf::Color bottom, sf::Color accent,
                bool moon)
{
    std::vector<Tone> p(TitleCount);
    int tw = PixelFont::width(text, block, block);
    int x0 = (w - tw) / 2 + (moon ? 8 : 0), y0 = (h - 7 * block) / 2;
    p[Letter] = gradientTone(top, bottom, static_cast<float>(y0), static_cast<float>(y0 + 7 * block), 5);
    p[LetterShadow] = flatTone(shade(bottom, 0.45f));
    p[Accent] = makeTone(accent);
    p[AccentDark] = flatTone(shade(accent, 0.6f));
    Cel c(w, h);
    if (moon) {
        c.part();
        c.material(Accent);
        c.disc(x0 - 14.f, h / 2.f, 11.f);
        c.eraser(true);
        c.disc(x0 - 9.f, h / 2.f - 4.f, 9.f);
        c.eraser(false);
    }
    c.part();
    c.material(LetterShadow);
    PixelFont::draw(c, text, x0 + 2, y0 + 2, block, block);
    c.part();
    c.material(Letter);
    PixelFont::draw(c, text, x0, y0, block, block);
    Cel::Look look;
    look.outline = sf::Color(20, 14, 30);
    look.innerLines = false;
    return c.render(p, 4, look);
}

sf::Image logo()
{
    std::vector<Tone> p(TitleCount);
    p[Letter] = gradientTone(sf::Color(250, 240, 210), sf::Color(200, 170, 120), 68.f, 82.f, 4);
    p[LetterShadow] = flatTone(sf::Color(60, 40, 80));
    p[Accent] = makeTone(sf::Color(240, 224, 180));
    p[AccentDark] = makeTone(sf::Color(70, 60, 120));
    Cel c(200, 100);
    // Emblem: a full moon behind a spire, inside a ring.
    c.part();
    c.material(Accent);
    c.disc(100.f, 34.f, 28.f);
    c.eraser(true);
    c.disc(100.f, 34.f, 25.f);
    c.eraser(false);
    c.part();
    c.material(AccentDark);
    c.disc(100.f, 34.f, 22.f);
    c.part();
    c.material(Accent);
    c.disc(92.f, 28.f, 11.f);
    c.part();
    c.material(LetterShadow);
    c.polygon({{96.f, 56.f}, {97.f, 24.f}, {102.f, 10.f}, {107.f, 24.f}, {108.f, 56.f}});
    c.rect(86.f, 50.f, 32.f, 6.f);
    c.part();
    c.material(Letter);
    const std::string text = "MOONLIGHT WORKS";
    PixelFont::draw(c, text, (200 - PixelFont::width(text, 2, 2)) / 2, 70, 2, 2);
    Cel::Look look;
    look.innerLines = false;
    return c.render(p, 4, look);
}

// ---------------------------------------------------------------- frames and buttons

enum UiMat { Wood, Iron, Parchment, Stud, Fill, FillHot, Rim, RimHot, Gem, Groove, Knob, UiCount };

std::vector<Tone> uiPalette(int height)
{
    std::vector<Tone> p(UiCount);
    p[Wood] = makeTone(sf::Color(92, 60, 44));
    p[Wood].speckle = 0.15f;
    p[Iron] = makeTone(sf::Color(70, 70, 92));
    p[Parchment] = gradientTone(sf::Color(236, 226, 198), sf::Color(214, 198, 162), 0.f, static_cast<float>(height), 5);
    p[Stud] = makeTone(sf::Color(222, 180, 78));
    p[Fill] = gradientTone(sf::Color(60, 66, 112), sf::Color(34, 36, 70), 2.f, static_cast<float>(height - 2), 4);
    p[FillHot] = gradientTone(sf::Color(96, 104, 170), sf::Color(52, 58, 116), 2.f, static_cast<float>(height - 2), 4);
    p[Rim] = makeTone(sf::Color(120, 124, 168));
    p[RimHot] = makeTone(sf::Color(244, 200, 92));
    p[Gem] = flatTone(sf::Color(120, 220, 255));
    p[Groove] = gradientTone(sf::Color(250, 250, 255), sf::Color(190, 196, 214), 0.f, static_cast<float>(height), 3);
    p[Knob] = makeTone(sf::Color(236, 236, 246), 0.3f, 0.3f);
    return p;
}

// A rounded rectangle made of a rect and four corner discs.
void roundRect(Cel& c, float x, float y, float w, float h, float r)
{
    c.rect(x + r, y, w - 2.f * r, h);
    c.rect(x, y + r, w, h - 2.f * r);
    c.disc(x + r, y + r, r);
    c.disc(x + w - r, y + r, r);
    c.disc(x + r, y + h - r, r);
    c.disc(x + w - r, y + h - r, r);
}

// The pause frame also holds the new-game question and its Yes and No, set a
// quarter of the frame's width either side of its centre: at the usual 0.8
// scale the frame is wide enough for two buttons side by side inside its
// border, with the selection markers around either of them. The video
// screen squeezes it to 400 pixels wide behind its option buttons, so the
// border stays thin.
sf::Image pauseFrame()
{
    const int w = 400, h = 175;
    Cel c(w, h);
    c.part();
    c.material(Wood);
    roundRect(c, 1.f, 1.f, w - 2.f, h - 2.f, 5.f);
    c.part();
    c.material(Iron);
    roundRect(c, 3.f, 3.f, w - 6.f, h - 6.f, 3.5f);
    c.part();
    c.material(Parchment);
    roundRect(c, 5.f, 5.f, w - 10.f, h - 10.f, 2.5f);
    c.part();
    c.material(Stud);
    for (float x : {3.5f, w - 4.5f})
        for (float y : {3.5f, h - 4.5f})
            c.disc(x, y, 2.5f);
    for (int i = 1; i < 8; ++i) {
        c.disc(w * i / 8.f, 2.f, 1.f);
        c.disc(w * i / 8.f, h - 3.f, 1.f);
    }
    Cel::Look look;
    return c.render(uiPalette(h), 4, look);
}

// Wide enough for the longest label ("Return to menu" at 44 px, 380 px of
// text) at the usual 0.8 scale, with a tenth of the width clear each side;
// no wider, so the video screen's option buttons still fit its 400-pixel
// panel at 0.6.
sf::Image button(bool hot)
{
    const int w = 152, h = 27;
    Cel c(w, h);
    c.part();
    c.material(hot ? RimHot : Rim);
    roundRect(c, 1.f, 1.f, w - 2.f, h - 2.f, 5.f);
    c.part();
    c.material(hot ? FillHot : Fill);
    roundRect(c, 3.f, 3.f, w - 6.f, h - 6.f, 3.5f);
    // Studs at the ends; a selected button shows the markers instead.
    if (!hot) {
        c.part();
        c.material(Rim);
        for (float x : {8.f, w - 9.f})
            c.polygon({{x, h / 2.f - 4.f}, {x + 3.f, h / 2.f}, {x, h / 2.f + 4.f}, {x - 3.f, h / 2.f}});
    }
    return c.render(uiPalette(h), 4);
}

// The two markers of the cursor, pointing inward. Each half turns about the
// whole image's centre and is drawn left of where it is placed, so a marker's
// place on screen follows from its distance to the image's centre (left one)
// or right edge (right one). These distances put the markers on the ends of
// a selected button, clear of its label: at 0.8 (cursor scale 1) the left
// marker spans about 239 to 215 px left of the button's centre, on its end,
// and the right one about 242 to 266 px right of it, just outside. The right
// marker is narrow (six cels with its outline) because two screens pin it
// from both sides: in the video screen's option lists (cursor scale 0.8) it
// must end inside the 400-pixel panel's border, at most 137 px of the image
// from its right edge, and on the audio screen it stands past the bar's end,
// clear of the knob even when a held key has left the knob 5 px beyond the
// end, at least 166 px short of that edge.
sf::Image selection()
{
    const int w = 138, h = 27;
    const float cy = h / 2.f + 3.f; // labels sit a little below the cursor's centre
    Cel c(w, h);
    auto marker = [&](float back, float dir) {
        const float tip = back + dir * 4.f;
        c.part();
        c.material(RimHot);
        c.polygon({{back, cy - 6.f}, {tip, cy}, {back, cy + 6.f}});
        c.part();
        c.material(Gem);
        c.polygon({{back + dir * 0.5f, cy - 2.f}, {back + dir * 2.5f, cy}, {back + dir * 0.5f, cy + 2.f}});
    };
    marker(6.f, 1.f);
    marker(w - 36.f, -1.f);
    return c.render(uiPalette(h), 4);
}

sf::Image sliderLine()
{
    const int w = 100, h = 6;
    Cel c(w, h);
    c.part();
    c.material(Groove);
    roundRect(c, 0.f, 1.f, w, h - 2.f, 2.f);
    c.part();
    c.material(Knob);
    for (int i = 1; i < 10; ++i)
        c.rect(i * 10.f, 2.f, 1.f, 2.f);
    Cel::Look look;
    look.outline = sf::Color(120, 120, 140);
    return c.render(uiPalette(h), 4, look);
}

sf::Image sliderKnob()
{
    Cel c(25, 25);
    c.part();
    c.material(Knob);
    c.disc(12.5f, 12.5f, 11.5f);
    c.part();
    c.material(Gem);
    c.disc(12.5f, 12.5f, 4.f);
    return c.render(uiPalette(25), 2);
}

} // namespace

bool makeInterface(const std::string& root)
{
    bool ok = true;
    ok &= imageops::save(background(), root, "Menu_Background.png");
    ok &= imageops::save(title("MOONSPIRE", 250, 75, 4, sf::Color(255, 236, 160), sf::Color(214, 140, 54),
                               sf::Color(240, 230, 200), true),
                         root, "Moonspire.png");
    ok &= imageops::save(title("GAME OVER", 250, 75, 4, sf::Color(255, 120, 100), sf::Color(140, 20, 30),
                               sf::Color(200, 60, 60), false),
                         root, "Game_Over.png");
    ok &= imageops::save(logo(), root, "Logo.png");
    ok &= imageops::save(pauseFrame(), root, "Pause_Frame.png");
    ok &= imageops::save(button(false), root, "button_Background.png");
    ok &= imageops::save(button(true), root, "button_Hovered.png");
    ok &= imageops::save(selection(), root, "Selection.png");
    ok &= imageops::save(sliderLine(), root, "line.png");
    ok &= imageops::save(sliderKnob(), root, "button.png");
    return ok;
}
