/*
 * Paints two tile sheets in memory, one of terrain and one of decoration, pixel by pixel and
 * without source pictures. Each sheet function creates a transparent image, wraps one cell of it
 * in a Tile, and hands that to a painter with a seed and flags for open ends. Painters lay an
 * opaque body first, then details, then cut-outs and the rim, and that order matters because later
 * strokes overwrite earlier ones. The irregular detail comes from a hash of position and seed, so
 * a rerun gives the same picture and equal seeds give matching neighbours.
 */
#include "tools/mapgen/TileArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tileart {

namespace {

// ---- small painting kit -------------------------------------------------

std::uint32_t hash3(int x, int y, int seed)
{
    // Unsigned arithmetic wraps on overflow by definition, and the casts turn negative inputs into
    // large positive ones, so any int is accepted.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Keeps the low 24 bits and divides by 2^24, which a float holds exactly, so the result is at
// least 0 and strictly below 1. Callers rely on that: `rnd * 5` cast to int gives 0 to 4, never 5.
float rnd(int x, int y, int seed) { return static_cast<float>(hash3(x, y, seed) & 0xFFFFFF) / 16777216.0f; }

// Smooth value noise that tiles every 64 px, so neighbouring tiles join.
float noise(float x, float y, float cell, int seed)
{
    // Number of lattice cells across a tile. Cell 16 gives 4, so lattice column 4 reads column 0
    // again and the right edge flows into the left edge of the next tile. The lower bound of 1
    // keeps the modulo below from dividing by zero when a cell is larger than the tile.
    const int period = std::max(1, static_cast<int>(kTile / cell));
    const float fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - ix, ty = fy - iy;
    // C++ `%` keeps the sign of its left operand, hence the second addition: with period 4, -1 % 4
    // is -1, and (-1 + 4) % 4 is 3.
    auto at = [&](int a, int b) { return rnd(((a % period) + period) % period, ((b % period) + period) % period, seed); };
    // Smoothstep weights: their slope is zero at both ends of a cell, so the lattice lines don't
    // show as creases.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Blends from a to b, alpha included. Clamping t lets callers pass a loosely scaled noise value:
// caveWall's `n * 1.3 - 0.2` is negative for small n and then simply yields a.
sf::Color mix(sf::Color a, sf::Color b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    auto m = [t](sf::Uint8 u, sf::Uint8 v) { return static_cast<sf::Uint8>(std::lround(u + (v - u) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Multiplies brightness and leaves alpha alone. Factors above 1 are used for highlights, so the
// clamp is needed: 204 * 1.46 is about 298, which would wrap in eight bits.
sf::Color shade(sf::Color c, float f)
{
    auto s = [f](sf::Uint8 u) { return static_cast<sf::Uint8>(std::clamp(std::lround(u * f), 0L, 255L)); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

// Palette shared by both sheets so every tile belongs to one world.
const sf::Color kEarth[3] = {{74, 48, 32}, {98, 64, 40}, {122, 82, 52}};
// The colour ramps run from darkest at index 0 to lightest. Painters pick an index from noise
// thresholds or from expressions such as `1 + k % 2`, so both the order and the length of a ramp
// matter.
const sf::Color kGrass[4] = {{38, 92, 44}, {58, 128, 52}, {92, 164, 64}, {150, 204, 92}};
const sf::Color kStone[3] = {{70, 76, 92}, {96, 104, 120}, {132, 140, 156}};
const sf::Color kWood[3] = {{88, 54, 30}, {128, 82, 44}, {170, 116, 64}};
const sf::Color kCave[2] = {{26, 28, 40}, {40, 44, 60}};
const sf::Color kOutline(28, 20, 18);

// A window onto one cell of a sheet, addressed with local coordinates from 0 to kTile - 1. Writes
// outside the cell are dropped, so a painter may let shapes run over the edge without touching the
// neighbouring tile. It holds only a reference, so the image must outlive it.
class Tile {
public:
    // Indices run along a row, then down: the remainder by kColumns gives the column, the quotient
    // gives the row. Nothing checks the index here, so it has to lie within kColumns * kRows.
    Tile(sf::Image& image, int index) : image_(image), ox_((index % kColumns) * kTile), oy_((index / kColumns) * kTile) {}

    // Replaces the pixel, alpha included. This is the way to cut holes, since blend ignores a
    // fully transparent colour.
    void set(int x, int y, sf::Color c)
    {
        if (x < 0 || y < 0 || x >= kTile || y >= kTile)
            return;
        image_.setPixel(ox_ + x, oy_ + y, c);
    }
    // Outside the cell everything reads as transparent. The highlight test in cloud and the
    // neighbour test in outline depend on this at the tile borders.
    sf::Color get(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= kTile || y >= kTile)
            return sf::Color::Transparent;
        return image_.getPixel(ox_ + x, oy_ + y);
    }
    // Source-over blending.
    void blend(int x, int y, sf::Color c)
    {
        if (x < 0 || y < 0 || x >= kTile || y >= kTile || c.a == 0)
            return;
        // The colours are weighted by their own alpha and divided by the combined alpha `oa`. Over
        // an empty pixel `da` is 0, so the result is the source colour with its own alpha, not one
        // darkened by the black of the transparent pixel.
        const sf::Color d = get(x, y);
        const float a = c.a / 255.0f, da = d.a / 255.0f;
        const float oa = a + da * (1 - a);
        if (oa <= 0)
            return;
        auto ch = [&](sf::Uint8 s, sf::Uint8 t) {
            return static_cast<sf::Uint8>(std::lround((s * a + t * da * (1 - a)) / oa));
        };
        set(x, y, {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), static_cast<sf::Uint8>(std::lround(oa * 255))});
    }
    void disc(float cx, float cy, float r, sf::Color c)
    {
        for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
            for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
                // Distance is measured from the pixel's centre, hence the 0.5. The loop bounds
                // reach one pixel beyond the radius so that truncation to int loses no pixel of
                // the disc.
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                if (d <= r)
                    blend(x, y, c);
            }
    }
    void ellipse(float cx, float cy, float rx, float ry, sf::Color c)
    {
        for (int y = static_cast<int>(cy - ry - 1); y <= cy + ry + 1; ++y)
            for (int x = static_cast<int>(cx - rx - 1); x <= cx + rx + 1; ++x) {
                // Scales both axes to a unit circle, so rx and ry must not be zero.
                const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                if (dx * dx + dy * dy <= 1.0f)
                    blend(x, y, c);
            }
    }
    void line(float x0, float y0, float x1, float y1, float width, sf::Color c)
    {
        // The minimum of 1 avoids a division by zero when both ends coincide; the line then
        // becomes a dot.
        const float len = std::max(1.0f, std::hypot(x1 - x0, y1 - y0));
        // Stamps a disc every half pixel. The stamps overlap heavily, so a translucent colour
        // would build up to a much denser one; the callers pass opaque colours.
        for (float t = 0; t <= len; t += 0.5f) {
            const float x = x0 + (x1 - x0) * t / len, y = y0 + (y1 - y0) * t / len;
            disc(x, y, width / 2, c);
        }
    }
    void rect(int x0, int y0, int w, int h, sf::Color c)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                blend(x, y, c);
    }
    // A dark one-pixel rim around every opaque pixel next to transparency.
    void outline(sf::Color c)
    {
        // The rim is collected first and painted afterwards. Painted at once, each rim pixel would
        // count as opaque for the next one and the outline would flood the empty area.
        std::vector<std::pair<int, int>> rim;
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                // Only fully empty pixels can become rim, so a soft glow, whose alpha is low but
                // not zero, is left as it is. Shapes that run to the tile border get no rim there,
                // which lets them continue into the next tile.
                if (get(x, y).a != 0)
                    continue;
                const bool near = get(x + 1, y).a > 128 || get(x - 1, y).a > 128 || get(x, y + 1).a > 128 ||
                                  get(x, y - 1).a > 128;
                if (near)
                    rim.push_back({x, y});
            }
        for (auto& p : rim)
            set(p.first, p.second, c);
    }

private:
    sf::Image& image_;
    int ox_, oy_;
};

// ---- terrain ----------------------------------------------------------------

void earthBody(Tile& t, int seed, float dark, bool pebbles, bool roots)
{
    // Sets all the pixels of the tile, erasing whatever was there, so this has to run before
    // grass, slopes or edges are added. Two noise scales are summed with weights 0.6 and 0.4 and
    // cut into three flat tones.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const float n = noise(x, y, 16, seed) * 0.6f + noise(x, y, 4, seed + 1) * 0.4f;
            const sf::Color c = n < 0.4f ? kEarth[0] : (n < 0.68f ? kEarth[1] : kEarth[2]);
            t.set(x, y, shade(c, dark));
        }
    if (pebbles) {
        for (int i = 0; i < 7; ++i) {
            // Centres lie from 6 up to 58 and radii stay below 5.5, so no pebble or shadow is cut
            // off by the tile border. The shadow goes down first, one pixel lower, then the stone,
            // then its highlight at the upper left.
            const float px = 6 + rnd(i, 1, seed) * 52, py = 6 + rnd(i, 2, seed) * 52, r = 2.5f + rnd(i, 3, seed) * 3;
            t.ellipse(px, py + 1, r + 0.5f, r * 0.75f + 0.5f, shade(kEarth[0], 0.7f * dark));
            t.ellipse(px, py, r, r * 0.7f, shade(kStone[1], dark));
            t.disc(px - r * 0.35f, py - r * 0.3f, r * 0.35f, shade(kStone[2], dark));
        }
    }
    if (roots) {
        for (int i = 0; i < 3; ++i) {
            // Each root walks down in steps of 6 px and drifts at most 3 px sideways per step. The
            // eleventh and last step ends at y = 66 and is clipped.
            float x = 8 + rnd(i, 5, seed) * 48, y = 0;
            while (y < kTile) {
                const float nx = x + (rnd(static_cast<int>(y), i, seed) - 0.5f) * 6;
                t.line(x, y, nx, y + 6, 2.0f, shade({64, 40, 24}, dark));
                x = nx;
                y += 6;
            }
        }
    }
}

// The grass band on top of a tile; `left`/`right` close the band at the ends.
void grassTop(Tile& t, int seed, bool left, bool right)
{
    for (int x = 0; x < kTile; ++x) {
        // The band is 14 to 21 px deep, plus 3 more in one column out of five, which gives the
        // lower edge its teeth. It is painted 4 px down, leaving rows 0 to 3 for the blades.
        const int depth = 14 + static_cast<int>(noise(x, 0, 8, seed) * 8) + ((x * 7 + seed) % 5 == 0 ? 3 : 0);
        for (int y = 0; y < depth; ++y) {
            const float n = noise(x, y, 6, seed + 3);
            sf::Color c = y < 4 ? kGrass[2] : (n < 0.5f ? kGrass[1] : kGrass[2]);
            if (y >= depth - 2)
                c = kGrass[0];
            t.set(x, y + 4, c);
        }
        // Blades above the band.
        const int blade = static_cast<int>(rnd(x, 0, seed) * 5);
        // With a blade value of 3 this fills rows 1 to 3; with 0 the column gets no blade.
        for (int y = 4 - blade; y < 4; ++y)
            t.set(x, y, (x % 3 == 0) ? kGrass[3] : kGrass[2]);
        if (rnd(x, 9, seed) < 0.2f)
            t.set(x, 5, kGrass[3]);
    }
    // Cuts a ragged side into a tile that is already filled. The edge lies 3 to 6 px in, and 2 px
    // less from row 30 down: with an edge of 5, columns 0 to 4 are cleared and column 5 is
    // outlined near the top, while lower down only 0 to 2 are cleared and 3 is outlined. Eight
    // columns are enough to hold the largest edge.
    auto cap = [&](bool atLeft) {
        for (int y = 0; y < kTile; ++y)
            for (int k = 0; k < 8; ++k) {
                const int x = atLeft ? k : kTile - 1 - k;
                const int edge = static_cast<int>(3 + noise(0, y, 8, seed + 7) * 4);
                if (k < edge - (y < 30 ? 0 : 2))
                    t.set(x, y, sf::Color::Transparent);
                else if (k == edge - (y < 30 ? 0 : 2))
                    t.set(x, y, kOutline);
            }
    };
    // The caps come last because the band above paints the full width and would cover them.
    if (left)
        cap(true);
    if (right)
        cap(false);
}

// Masonry in running bond, used for both stone and brick. blockWidth should divide the tile width
// so the joints continue sideways: with 32, even rows have joints at x = 0 and 32, odd rows at 16
// and 48.
void stoneBlocks(Tile& t, int seed, float dark, int rowHeight, int blockWidth, sf::Color tint)
{
    for (int y = 0; y < kTile; ++y) {
        const int row = y / rowHeight;
        const int offset = (row % 2) * (blockWidth / 2);
        for (int x = 0; x < kTile; ++x) {
            const int bx = (x + offset) % blockWidth, by = y % rowHeight;
            // Half of the tone comes from this id, so a block reads as one piece, and the other
            // half from noise within it.
            const int blockId = (x + offset) / blockWidth + row * 7;
            const float n = noise(x, y, 8, seed) * 0.5f + rnd(blockId, row, seed) * 0.5f;
            sf::Color c = n < 0.38f ? kStone[0] : (n < 0.7f ? kStone[1] : kStone[2]);
            c = mix(c, tint, 0.35f);
            // The order of the cases decides the corners: mortar wins over the light top and left
            // bevel, which wins over the dark bottom and right one. With a rowHeight of 21, y = 63
            // starts a fourth row and is therefore all mortar.
            if (bx == 0 || by == 0)
                c = shade(kStone[0], 0.55f);
            else if (by == 1 || bx == 1)
                c = shade(c, 1.2f);
            else if (by == rowHeight - 1 || bx == blockWidth - 1)
                c = shade(c, 0.78f);
            // Darkens about 3 pixels in a hundred, as grit.
            if (rnd(x, y, seed + 11) < 0.03f)
                c = shade(c, 0.8f);
            t.set(x, y, shade(c, dark));
        }
    }
}

// Goes over finished stone, which it covers only at the top. Open sides get a plain one-pixel
// line, whereas grassTop cuts its sides back.
void mossTop(Tile& t, int seed, bool left, bool right)
{
    for (int x = 0; x < kTile; ++x) {
        const int depth = 6 + static_cast<int>(noise(x, 0, 8, seed) * 6);
        for (int y = 0; y < depth; ++y)
            t.set(x, y, y < 2 ? kGrass[2] : (rnd(x, y, seed) < 0.5f ? kGrass[1] : kGrass[0]));
        // About one column in eight drips 4 to 13 px below the moss. The loop bound is recomputed
        // on each pass, but rnd returns the same value for the same arguments, so it stays fixed.
        if (rnd(x, 3, seed) < 0.12f)
            for (int y = depth; y < depth + 4 + static_cast<int>(rnd(x, 4, seed) * 10); ++y)
                t.set(x, y, kGrass[0]);
    }
    for (int y = 0; y < kTile; ++y) {
        if (left)
            t.set(0, y, kOutline);
        if (right)
            t.set(kTile - 1, y, kOutline);
    }
}

void plank(Tile& t, bool left, bool right)
{
    // Deck of two boards on a truss; below the truss the tile is open.
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < kTile; ++x) {
            const int board = y / 11;
            // Stretching y by 4 makes the noise change faster downwards than sideways, so the
            // grain runs along the board.
            const float grain = noise(x, y * 4, 8, 40 + board);
            sf::Color c = grain < 0.45f ? kWood[1] : kWood[2];
            if (y % 11 == 0)
                c = kWood[2];
            if (y % 11 == 10)
                c = kWood[0];
            // Butt joints, shifted between the boards: x = 0 and 32 on the upper one, 12 and 44 on
            // the lower. This comes last so a joint cuts through highlight and shadow rows alike.
            if ((x + board * 20) % 32 == 0)
                c = kWood[0];
            t.set(x, y, c);
        }
    // Nail heads, one dark pixel beside one light pixel, at two places on each board.
    for (int x : {10, 42})
        for (int y : {4, 15})
            t.set(x, y, {200, 200, 190}), t.set(x + 1, y, {110, 110, 100});
    // Each brace is a wide dark stroke with a thin light one on top. Both lean inwards to the
    // central support, which is drawn after them and hides their lower ends.
    t.line(4, 22, 30, 58, 5, kWood[0]);
    t.line(60, 22, 34, 58, 5, kWood[0]);
    t.line(5, 22, 31, 57, 2, kWood[1]);
    t.line(59, 22, 33, 57, 2, kWood[1]);
    t.rect(28, 22, 8, 42, kWood[0]);
    t.rect(30, 22, 3, 42, kWood[1]);
    if (left)
        for (int y = 0; y < 22; ++y)
            t.set(0, y, kOutline);
    if (right)
        for (int y = 0; y < 22; ++y)
            t.set(kTile - 1, y, kOutline);
    // Drawn after the truss so that the dark line under the deck isn't broken by the braces and
    // the support.
    for (int x = 0; x < kTile; ++x)
        t.set(x, 22, kOutline);
}

void post(Tile& t)
{
    for (int y = 0; y < kTile; ++y)
        for (int x = 22; x < 42; ++x) {
            // Here x is stretched instead of y, so the grain runs up the post.
            sf::Color c = noise(x * 3, y, 8, 51) < 0.5f ? kWood[1] : kWood[0];
            if (x == 22 || x == 41)
                c = kOutline;
            else if (x == 24)
                c = kWood[2];
            t.set(x, y, c);
        }
}

void slope(Tile& t, bool upRight, int seed)
{
    // The slope is carved out of a full earth tile, so the fill has to come first.
    earthBody(t, seed, 1.0f, false, false);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const int sx = upRight ? x : kTile - 1 - x;
            // For a slope rising right, x = 10 puts the surface at y = 53: rows above it are
            // cleared, 53 to 56 are light grass, and 57 down to the tile's end is darker grass.
            // The other direction only mirrors x.
            const int surface = kTile - 1 - sx; // y of the diagonal
            if (y < surface)
                t.set(x, y, sf::Color::Transparent);
            else if (y < surface + 4)
                t.set(x, y, kGrass[2]);
            else if (y < surface + 14)
                t.set(x, y, noise(x, y, 6, seed) < 0.5f ? kGrass[1] : kGrass[0]);
        }
    for (int x = 0; x < kTile; ++x) {
        const int sx = upRight ? x : kTile - 1 - x;
        const int surface = kTile - 1 - sx;
        // Up to 3 px of blades stand on the diagonal, in the area just cleared.
        const int blade = static_cast<int>(rnd(x, 7, seed) * 4);
        for (int y = surface - blade; y < surface; ++y)
            t.set(x, y, kGrass[3]);
    }
}

void cloud(Tile& t, bool left, bool right)
{
    const sf::Color light(246, 250, 255), mid(214, 228, 246), dark(170, 190, 222);
    for (int i = 0; i < 6; ++i) {
        const float cx = 6 + i * 11.0f, cy = 20 + (i % 2) * 4;
        // Puffs sit at x = 6, 17, 28, 39, 50 and 61. An open left end drops the first and an open
        // right end the last, making room for the rounded end disc further down.
        if ((left && cx < 14) || (right && cx > 50))
            continue;
        t.disc(cx, cy, 13, mid);
    }
    // The body is shortened by 12 px at each open end, so the end disc of radius 16 gives it a
    // round outline.
    t.rect(left ? 12 : 0, 24, kTile - (left ? 12 : 0) - (right ? 12 : 0), 26, mid);
    if (left)
        t.disc(16, 32, 16, mid);
    if (right)
        t.disc(48, 32, 16, mid);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const sf::Color c = t.get(x, y);
            if (c.a == 0)
                continue;
            // Fades towards the dark tone further down: y = 49, the last row of the body, is three
            // quarters of the way there.
            if (y > 40)
                t.set(x, y, mix(mid, dark, (y - 40) / 12.0f));
            // A pixel with nothing three rows above it belongs to the lit upper rim. Testing in
            // place works because this pass changes colours but never alpha.
            if (t.get(x, y - 3).a == 0)
                t.set(x, y, light);
        }
    t.outline({120, 140, 180});
}

// ---- decoration -------------------------------------------------------------

void tuft(Tile& t, int seed, int blades, bool flowers, sf::Color petal)
{
    for (int i = 0; i < blades; ++i) {
        // Blades start on row 63, rise 10 to 28 px and lean up to 6 px either way.
        const float x = 6 + rnd(i, 0, seed) * 52, h = 10 + rnd(i, 1, seed) * 18, lean = (rnd(i, 2, seed) - 0.5f) * 12;
        t.line(x, 63, x + lean, 63 - h, 2.2f, kGrass[i % 2 ? 1 : 0]);
        t.line(x, 63, x + lean * 0.9f, 63 - h + 2, 1.0f, kGrass[3]);
        // Every third blade carries a flower, so ten blades give four. The petal colour is read
        // only here, which is why plain tufts can pass an empty one.
        if (flowers && i % 3 == 0) {
            for (int k = 0; k < 5; ++k) {
                // A fifth of a full turn in radians, spacing the five petals evenly.
                const float a = k * 1.2566f;
                t.disc(x + lean + std::cos(a) * 3, 63 - h + std::sin(a) * 3, 2.2f, petal);
            }
            t.disc(x + lean, 63 - h, 1.6f, {250, 220, 90});
        }
    }
}

void vine(Tile& t, int part)
{
    // Part 2 ends at row 40, so the vine stops in mid-tile; the other parts run through to the
    // next tile.
    const int y0 = part == 0 ? 0 : 0, y1 = part == 2 ? 40 : 64;
    for (int y = y0; y < y1; ++y) {
        // Over 64 rows the angle grows by 12.8, two full turns and a little more. The stem
        // therefore leaves the bottom about 1 px from where the next tile starts it, and the join
        // hardly shows.
        const float x = 32 + std::sin(y * 0.2f) * 5;
        t.disc(x, y, 2.5f, {44, 96, 40});
        t.set(static_cast<int>(x) - 1, y, {80, 140, 60});
    }
    for (int y = y0 + 6; y < y1; y += 12) {
        const float x = 32 + std::sin(y * 0.2f) * 5;
        // Integer division numbers the leaves: y = 6, 18, 30 gives 0, 1, 2, hence left, right,
        // left.
        const float side = (y / 12) % 2 ? 1.0f : -1.0f;
        t.ellipse(x + side * 8, y + 2, 7, 4, kGrass[1]);
        t.ellipse(x + side * 7, y + 1, 4, 2, kGrass[2]);
    }
    if (part == 0)
        t.ellipse(32, 4, 12, 5, kGrass[0]);
    t.outline({20, 44, 24});
}

void lantern(Tile& t)
{
    t.line(32, 0, 32, 18, 2, {60, 60, 64});
    // Thirteen stacked discs, from radius 26 at alpha 10 down to radius 2 at alpha 58. Since they
    // blend over one another, the light grows towards the middle. The case is drawn afterwards and
    // stays crisp.
    for (int r = 26; r > 0; r -= 2)
        t.disc(32, 36, static_cast<float>(r), {255, 200, 90, static_cast<sf::Uint8>(10 + (26 - r) * 2)});
    t.rect(24, 18, 16, 4, {50, 44, 40});
    t.rect(25, 22, 14, 22, {255, 214, 120});
    t.rect(27, 24, 10, 18, {255, 244, 190});
    for (int x : {24, 31, 38})
        t.rect(x, 22, 2, 22, {50, 44, 40});
    t.rect(23, 44, 18, 4, {50, 44, 40});
}

void crystal(Tile& t)
{
    const sf::Color glow(120, 220, 255, 60);
    // The glow goes down before the shards, which replace its pixels instead of blending with
    // them. Its low alpha also keeps outline from drawing a rim where it surrounds a shard.
    t.disc(32, 46, 22, glow);
    auto shard = [&](float x, float h, float w, sf::Color c) {
        for (int y = 0; y < h; ++y) {
            // The top 30 percent tapers to a point and the rest has full width. For h = 26 and w =
            // 5, row 4 gives 5 * 4 / 7.8, about 2.6, cut to 2 px on each side.
            const float half = w * (y < h * 0.3f ? y / (h * 0.3f) : 1.0f);
            for (int dx = -static_cast<int>(half); dx <= static_cast<int>(half); ++dx)
                t.set(static_cast<int>(x) + dx, 63 - static_cast<int>(h) + y,
                      dx < 0 ? shade(c, 1.2f) : c);
        }
    };
    shard(24, 26, 5, {90, 190, 240});
    shard(34, 38, 6, {120, 210, 255});
    shard(44, 20, 4, {80, 170, 230});
    t.outline({20, 50, 80});
}

void spikes(Tile& t)
{
    for (int i = 0; i < 4; ++i) {
        const float cx = 8 + i * 16;
        for (int y = 24; y < 64; ++y) {
            // Widens from 0 at row 24 to almost 7 at row 63. With centres 16 px apart,
            // neighbouring spikes never touch.
            const float half = (y - 24) / 40.0f * 7;
            for (int x = static_cast<int>(cx - half); x <= cx + half; ++x)
                t.set(x, y, x < cx ? sf::Color(180, 186, 196) : sf::Color(120, 126, 140));
        }
    }
    // The base bar covers the feet of the spikes, so it comes after them.
    t.rect(0, 58, 64, 6, {70, 60, 56});
    t.outline({30, 30, 36});
}

void stalactite(Tile& t, int seed)
{
    for (int i = 0; i < 3; ++i) {
        // Centres, drift and the largest half width of 7 are chosen together: all three cones stay
        // inside the tile at the sides, and the longest ends above row 54.
        const float cx = 12 + i * 20 + rnd(i, 0, seed) * 6, len = 24 + rnd(i, 1, seed) * 30;
        for (int y = 0; y < len; ++y) {
            const float half = (1 - y / len) * (5 + i % 2 * 2);
            for (int x = static_cast<int>(cx - half); x <= cx + half; ++x)
                t.set(x, y, x < cx ? kStone[1] : kStone[0]);
        }
    }
    t.outline(shade(kStone[0], 0.5f));
}

void hanging(Tile& t, int seed, sf::Color a, sf::Color b, int strands)
{
    for (int i = 0; i < strands; ++i) {
        float x = 4 + rnd(i, 0, seed) * 56;
        const float len = 20 + rnd(i, 1, seed) * 40;
        for (int y = 0; y < len; y += 2) {
            // A strand wanders at most 1 px for every 2 px it falls, continuing from where the
            // last piece ended.
            const float nx = x + (rnd(i, y, seed) - 0.5f) * 2;
            t.line(x, y, nx, y + 2, 2, i % 2 ? a : b);
            x = nx;
        }
    }
}

void chain(Tile& t)
{
    // Links are 12 px tall but placed every 10 px, so each overlaps the next.
    for (int y = 0; y < 64; y += 10) {
        t.ellipse(32, y + 4, 4, 6, {90, 92, 100});
        t.ellipse(32, y + 4, 2, 4, sf::Color::Transparent);
        for (int k = -1; k <= 1; ++k)
            t.set(32 + k, y + 4, sf::Color::Transparent);
    }
    // Finds link pixels by their exact red value of 90, so changing the link colour above means
    // changing this test too.
    for (int y = 0; y < 64; ++y)
        for (int x = 26; x < 38; ++x)
            if (t.get(x, y).a && t.get(x, y).r == 90 && (x + y) % 5 == 0)
                t.set(x, y, {150, 152, 160});
}

void caveWall(Tile& t, int seed, float dark, bool moss)
{
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // The weights add up to 1, keeping n within 0 and 1. The cell sizes 32, 8 and 2 all
            // divide 64, so each layer wraps at the tile border.
            const float n = noise(x, y, 32, seed) * 0.5f + noise(x, y, 8, seed + 1) * 0.35f + noise(x, y, 2, seed + 2) * 0.15f;
            sf::Color c = mix(kCave[0], kCave[1], n * 1.3f - 0.2f);
            // Such a narrow slice of the noise range traces thin contour lines, which read as
            // cracks.
            if (n > 0.62f && n < 0.64f)
                c = shade(c, 0.7f);
            t.set(x, y, shade(c, dark));
        }
    // Hangs 6 to 16 rows from the top. Mixing the green mostly with the wall colour keeps it in
    // the background.
    if (moss)
        for (int x = 0; x < kTile; ++x)
            for (int y = 0; y < 6 + noise(x, 0, 8, seed) * 10; ++y)
                t.set(x, y, shade(mix(kGrass[0], kCave[1], 0.55f), dark));
}

void sky(Tile& t, int band)
{
    // One flat tone per band with a faint haze, so stacked tiles never show seams.
    const sf::Color top(84, 132, 204), bottom(190, 220, 242);
    // Bands 0 to 3 go from the top colour to the bottom one in equal steps; band 1 has red 84 +
    // 106 / 3, about 119.
    const sf::Color base = mix(top, bottom, band / 3.0f);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            t.set(x, y, mix(base, sf::Color(230, 240, 250), noise(x, y, 32, 95 + band) * 0.08f));
}

void sky(Tile& t, int band);

void hill(Tile& t, bool topEdge)
{
    // The hill line sits in the lowest sky band, so that band shows above it.
    if (topEdge)
        sky(t, 3);
    const sf::Color far(120, 160, 170), farDark(104, 142, 156);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // One full sine wave per tile plus wrapping noise, so hill tiles side by side share
            // one line. Without a top edge the value -1 lies above row 0, and the whole tile is
            // filled.
            const float surface = topEdge ? 30 + std::sin(x / 64.0f * 6.2832f) * 10 + noise(x, 0, 16, 90) * 6 : -1;
            if (y < surface)
                continue;
            t.set(x, y, noise(x, y, 16, 91) < 0.5f ? far : farDark);
        }
}

void farCloud(Tile& t, bool left)
{
    // Slightly see-through, so overlapping parts come out denser.
    const sf::Color c(236, 244, 252, 200);
    if (left) {
        // This disc is centred on the right border and clipped there; the other half draws the
        // same disc centred on its left border. The two must stand side by side, and both must
        // change together.
        t.disc(44, 40, 16, c);
        t.disc(64, 30, 20, c);
        t.rect(30, 44, 34, 12, c);
    } else {
        t.disc(0, 30, 20, c);
        t.disc(22, 40, 14, c);
        t.rect(0, 44, 34, 12, c);
    }
}

void bark(Tile& t, int seed, bool knot, bool base)
{
    const sf::Color b0(70, 46, 30), b1(96, 64, 40), b2(120, 84, 52);
    const int half = base ? 26 : 18;
    for (int y = 0; y < kTile; ++y) {
        // The foot flares below row 40 by 1 px for every 2 rows. At row 52 it is 32 px to each
        // side and fills the tile's width; further down the excess is clipped by set.
        const int spread = base ? half + (y > 40 ? (y - 40) / 2 : 0) : half;
        for (int x = 32 - spread; x < 32 + spread; ++x) {
            // Squeezing x and stretching y turns the noise into long upright streaks of bark.
            const float n = noise(x * 4.0f, y * 0.5f, 8, seed);
            sf::Color c = n < 0.35f ? b0 : (n < 0.7f ? b1 : b2);
            if (x < 32 - spread + 3)
                c = shade(c, 0.7f);
            t.set(x, y, c);
        }
    }
    if (knot) {
        t.ellipse(36, 30, 7, 9, b0);
        t.ellipse(36, 30, 3, 5, {40, 26, 18});
    }
    t.outline({30, 20, 14});
}

// A mass of foliage. Every canopy tile shares one seed and wraps its leaves
// around the tile edges, so neighbouring tiles join without seams; open sides
// get a ragged edge and an outline.
void canopy(Tile& t, sf::Color base, bool top, bool bottom, bool left, bool right)
{
    const int seed = 110;
    // A dark opaque ground, so gaps between the leaves look like shade and not like holes.
    t.rect(0, 0, kTile, kTile, shade(base, 0.62f));
    for (int i = 0; i < 70; ++i) {
        const float x = rnd(i, 0, seed) * 64, y = rnd(i, 1, seed) * 64;
        const float r = 6 + rnd(i, 2, seed) * 7;
        const float f = 0.72f + rnd(i, 3, seed) * 0.45f;
        // Draws nine copies, one tile apart. A leaf at x = 60 with radius 10 runs over the right
        // border, and its copy at -4 fills columns 0 to 5 on the left. Keeping the copies inside
        // the leaf loop preserves the same stacking order at both borders.
        for (int ox = -64; ox <= 64; ox += 64)
            for (int oy = -64; oy <= 64; oy += 64) {
                t.disc(x + ox, y + oy, r, shade(base, f));
                t.disc(x + ox - r * 0.3f, y + oy - r * 0.3f, r * 0.45f, shade(base, f * 1.25f));
            }
    }
    for (int k = 0; k < kTile; ++k) {
        // Open sides are cut back 4 to 13 px. The depth depends only on k and wraps, so the ragged
        // line carries on from one tile to the next.
        const int edge = 4 + static_cast<int>(noise(static_cast<float>(k), 0, 16, seed + 5) * 10);
        for (int d = 0; d < edge; ++d) {
            if (top)
                t.set(k, d, sf::Color::Transparent);
            if (bottom)
                t.set(k, kTile - 1 - d, sf::Color::Transparent);
            if (left)
                t.set(d, k, sf::Color::Transparent);
            if (right)
                t.set(kTile - 1 - d, k, sf::Color::Transparent);
        }
    }
    if (top || bottom || left || right)
        t.outline({20, 50, 24});
}

// Free-standing foliage. Centres from 14 to 50 and radii below 11 leave at least 2 px free all
// round, enough for the outline.
void leafCluster(Tile& t, int seed, sf::Color base)
{
    for (int i = 0; i < 24; ++i) {
        const float x = 14 + rnd(i, 0, seed) * 36, y = 14 + rnd(i, 1, seed) * 36;
        const float r = 5 + rnd(i, 2, seed) * 6;
        t.disc(x, y, r, shade(base, 0.8f + rnd(i, 3, seed) * 0.4f));
    }
    t.outline({16, 40, 20});
}

void pillar(Tile& t, int part)
{
    for (int y = 0; y < kTile; ++y) {
        // The wide part is the head in part 0, above row 14, and the foot in part 2, below row 48.
        // The shaft is 18 px to each side everywhere, so the parts stack.
        const int half = part == 0 ? (y < 14 ? 26 : 18) : (part == 2 ? (y > 48 ? 26 : 18) : 18);
        for (int x = 32 - half; x < 32 + half; ++x) {
            sf::Color c = mix(kStone[1], kStone[2], noise(x, y, 8, 70 + part));
            // Grooves every 8 px, on the shaft only.
            if ((x - 32 + half) % 8 == 0 && half == 18)
                c = shade(c, 0.8f);
            if (x == 32 - half)
                c = shade(c, 0.6f);
            t.set(x, y, shade(c, 0.75f));
        }
    }
    // Clears a zigzag one pixel thin. The cleared pixels touch opaque ones, so the outline call
    // below paints them dark and the notch ends up as a crack, not a hole.
    if (part == 0)
        for (int x = 20; x < 30; ++x)
            t.set(x, 16 + (x % 3), sf::Color::Transparent);
    t.outline({30, 32, 40});
}

void fern(Tile& t)
{
    for (int i = 0; i < 5; ++i) {
        // Angles run from -2.6 to -0.4 radians. As y grows downwards on screen, negative angles
        // point up and the fronds fan out above the root at (32, 63).
        const float a = -2.6f + i * 0.55f;
        const float ex = 32 + std::cos(a) * 30, ey = 63 + std::sin(a) * 30;
        t.line(32, 63, ex, ey, 2, kGrass[0]);
        for (int k = 1; k < 8; ++k) {
            const float px = 32 + (ex - 32) * k / 8.0f, py = 63 + (ey - 63) * k / 8.0f;
            t.ellipse(px, py - 2, 3, 2, kGrass[1 + k % 2]);
        }
    }
}

void banner(Tile& t)
{
    t.rect(12, 2, 40, 4, kWood[0]);
    for (int y = 6; y < 58; ++y) {
        // Cuts a notch into the lower end: 1 px wide at row 47, it grows to 21 px at row 57,
        // leaving two tails.
        const int cut = y > 46 ? (y - 46) : 0;
        for (int x = 16 + (y > 46 ? 0 : 0); x < 48; ++x) {
            if (std::abs(x - 32) < cut)
                continue;
            sf::Color c = (x < 20 || x > 44) ? sf::Color(110, 30, 40) : sf::Color(150, 40, 52);
            // The emblem covers columns 27 to 37 of rows 19 to 33.
            if (y > 18 && y < 34 && std::abs(x - 32) < 6)
                c = {220, 180, 80};
            t.set(x, y, c);
        }
    }
    t.outline({40, 14, 18});
}

void torch(Tile& t)
{
    // Built like the lantern's glow, from alpha 8 outside to 48 inside. Handle and flame follow so
    // they aren't tinted by it.
    for (int r = 22; r > 0; r -= 2)
        t.disc(32, 20, static_cast<float>(r), {255, 160, 60, static_cast<sf::Uint8>(8 + (22 - r) * 2)});
    t.rect(29, 28, 6, 24, kWood[0]);
    t.rect(26, 48, 12, 4, {70, 70, 76});
    t.ellipse(32, 22, 6, 10, {255, 150, 40});
    t.ellipse(32, 24, 3, 6, {255, 230, 140});
}

void skull(Tile& t, bool bones)
{
    const sf::Color bone(222, 214, 190), dark(60, 52, 44);
    // One flag picks between two separate pictures, scattered bones or a skull; they share only
    // the colours and the rim.
    if (bones) {
        t.line(10, 58, 40, 52, 4, bone);
        t.line(26, 60, 54, 58, 4, bone);
        t.disc(10, 58, 3.5f, bone);
        t.disc(40, 52, 3.5f, bone);
    } else {
        t.disc(32, 48, 11, bone);
        t.rect(25, 54, 14, 8, bone);
        t.disc(28, 48, 3, dark);
        t.disc(36, 48, 3, dark);
        t.rect(28, 58, 2, 4, dark);
        t.rect(33, 58, 2, 4, dark);
    }
    t.outline(dark);
}

void rune(Tile& t)
{
    // The wall fills the whole tile, so the sign brings its own opaque background and has to be
    // drawn after it.
    caveWall(t, 77, 1.0f, false);
    const sf::Color glow(120, 255, 200);
    t.disc(32, 32, 18, {120, 255, 200, 40});
    t.line(22, 20, 42, 20, 3, glow);
    t.line(32, 20, 32, 46, 3, glow);
    t.line(22, 46, 42, 34, 3, glow);
}

} // namespace

sf::Image paintTerrain()
{
    sf::Image image;
    // Starts fully transparent, so a cell no painter touches stays empty.
    image.create(kColumns * kTile, kRows * kTile, sf::Color::Transparent);
    auto tile = [&](int index) { return Tile(image, index); };
    {
        // The earth below gets a different seed in each variant, but the grass band uses 20
        // throughout. Its depth therefore agrees wherever two of these tiles meet.
        for (int i : {GrassLeft, GrassMid, GrassRight, GrassSingle}) {
            Tile t = tile(i);
            earthBody(t, 10 + i, 1.0f, false, false);
            grassTop(t, 20, i == GrassLeft || i == GrassSingle, i == GrassRight || i == GrassSingle);
        }
        Tile e = tile(Earth);
        earthBody(e, 30, 1.0f, false, false);
        Tile d = tile(EarthDeep);
        earthBody(d, 31, 0.72f, false, false);
        Tile p = tile(EarthPebbles);
        earthBody(p, 32, 0.9f, true, false);
        Tile r = tile(EarthRoots);
        earthBody(r, 33, 0.95f, false, true);
    }
    {
        Tile s = tile(Stone);
        stoneBlocks(s, 40, 1.0f, 21, 32, kStone[1]);
        Tile sd = tile(StoneDark);
        stoneBlocks(sd, 41, 0.7f, 21, 32, kStone[0]);
        // Seed and block size repeat those of the plain stone tile, so the masonry under the moss
        // is identical to it.
        for (int i : {StoneMossLeft, StoneMoss, StoneMossRight, StoneMossSingle}) {
            Tile t = tile(i);
            stoneBlocks(t, 40, 1.0f, 21, 32, kStone[1]);
            mossTop(t, 42 + i, i == StoneMossLeft || i == StoneMossSingle, i == StoneMossRight || i == StoneMossSingle);
        }
        Tile b = tile(Brick);
        stoneBlocks(b, 43, 1.0f, 16, 32, {150, 96, 80});
        Tile bd = tile(BrickDark);
        stoneBlocks(bd, 44, 0.65f, 16, 32, {150, 96, 80});
    }
    for (int i : {PlankLeft, PlankMid, PlankRight, PlankSingle}) {
        Tile t = tile(i);
        plank(t, i == PlankLeft || i == PlankSingle, i == PlankRight || i == PlankSingle);
    }
    {
        Tile t = tile(Post);
        post(t);
        Tile a = tile(SlopeUpRight);
        slope(a, true, 60);
        Tile b = tile(SlopeUpLeft);
        slope(b, false, 61);
        // The fills and both earth edges reuse seed 30 of the plain earth tile, so their ground
        // pattern matches it; they differ only in roots, pebbles or the drawn border.
        Tile c = tile(SlopeFillRight);
        earthBody(c, 30, 1.0f, false, true);
        Tile d = tile(SlopeFillLeft);
        earthBody(d, 30, 1.0f, true, false);
        Tile el = tile(EarthEdgeLeft);
        earthBody(el, 30, 1.0f, false, false);
        // Added after the fill, which would otherwise overwrite the border line and the darker
        // column beside it.
        for (int y = 0; y < kTile; ++y)
            el.set(0, y, kOutline), el.set(1, y, shade(kEarth[0], 0.8f));
        Tile er = tile(EarthEdgeRight);
        earthBody(er, 30, 1.0f, false, false);
        for (int y = 0; y < kTile; ++y)
            er.set(63, y, kOutline), er.set(62, y, shade(kEarth[0], 0.8f));
    }
    for (int i : {CloudLeft, CloudMid, CloudRight, CloudSingle}) {
        Tile t = tile(i);
        cloud(t, i == CloudLeft || i == CloudSingle, i == CloudRight || i == CloudSingle);
    }
    return image;
}

sf::Image paintDecor()
{
    sf::Image image;
    image.create(kColumns * kTile, kRows * kTile, sf::Color::Transparent);
    auto tile = [&](int index) { return Tile(image, index); };
    { Tile t = tile(TuftA); tuft(t, 1, 9, false, {}); }
    { Tile t = tile(TuftB); tuft(t, 2, 14, false, {}); }
    { Tile t = tile(FlowersRed); tuft(t, 3, 10, true, {220, 70, 80}); }
    { Tile t = tile(FlowersBlue); tuft(t, 4, 10, true, {110, 140, 240}); }
    {
        Tile t = tile(Mushrooms);
        for (int i = 0; i < 2; ++i) {
            // The first mushroom is 14 px tall with a cap 10 px to each side, the second 22 px
            // with 8. Stems end at row 62, which leaves the last row for the outline.
            const float x = 22 + i * 20, h = 14 + i * 8;
            t.rect(static_cast<int>(x) - 2, static_cast<int>(63 - h), 5, static_cast<int>(h), {230, 220, 200});
            t.ellipse(x, 63 - h, 10 - i * 2, 6, {190, 60, 50});
            t.disc(x - 3, 63 - h - 2, 1.6f, {250, 240, 230});
            t.disc(x + 3, 63 - h, 1.4f, {250, 240, 230});
        }
        t.outline(kOutline);
    }
    {
        Tile t = tile(Pebbles);
        for (int i = 0; i < 5; ++i)
            t.ellipse(10 + i * 11.0f, 58, 5 + i % 2 * 2, 4, i % 2 ? kStone[1] : kStone[2]);
        t.outline(shade(kStone[0], 0.5f));
    }
    { Tile t = tile(VineTop); vine(t, 0); }
    { Tile t = tile(VineMid); vine(t, 1); }
    { Tile t = tile(VineBottom); vine(t, 2); }
    { Tile t = tile(Moss); hanging(t, 5, kGrass[0], kGrass[1], 9); }
    { Tile t = tile(Lantern); lantern(t); }
    { Tile t = tile(Crystal); crystal(t); }
    { Tile t = tile(Spikes); spikes(t); }
    { Tile t = tile(Stalactite); stalactite(t, 6); }
    { Tile t = tile(Roots); hanging(t, 7, {70, 46, 28}, {96, 64, 40}, 6); }
    { Tile t = tile(Chain); chain(t); }
    { Tile t = tile(CaveA); caveWall(t, 80, 1.0f, false); }
    { Tile t = tile(CaveB); caveWall(t, 81, 0.92f, false); }
    { Tile t = tile(CaveC); caveWall(t, 82, 1.05f, false); }
    { Tile t = tile(CaveMoss); caveWall(t, 83, 1.0f, true); }
    // Relies on the four sky indices being consecutive, starting at SkyHigh. Band 3 is also the
    // backdrop that hill paints behind its top edge.
    for (int b = 0; b < 4; ++b) {
        Tile t = tile(SkyHigh + b);
        sky(t, b);
    }
    { Tile t = tile(HillTop); hill(t, true); }
    { Tile t = tile(HillFill); hill(t, false); }
    { Tile t = tile(FarCloudLeft); farCloud(t, true); }
    { Tile t = tile(FarCloudRight); farCloud(t, false); }
    { Tile t = tile(Trunk); bark(t, 100, false, false); }
    { Tile t = tile(TrunkKnot); bark(t, 101, true, false); }
    // All the canopy variants have to share this colour, as they share their leaves, or the seams
    // between them would show.
    const sf::Color leaf(52, 118, 50);
    { Tile t = tile(Canopy); canopy(t, leaf, false, false, false, false); }
    { Tile t = tile(CanopyTop); canopy(t, leaf, true, false, false, false); }
    { Tile t = tile(CanopyBottom); canopy(t, leaf, false, true, false, false); }
    { Tile t = tile(LeavesFront); leafCluster(t, 113, {30, 72, 34}); }
    {
        // Opaque from edge to edge and without a rim, so copies can be laid side by side as a
        // backdrop.
        Tile t = tile(HollowBark);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                t.set(x, y, mix({40, 26, 18}, {64, 42, 28}, noise(x * 3.0f, y * 0.5f, 8, 120)));
    }
    { Tile t = tile(PillarTop); pillar(t, 0); }
    { Tile t = tile(PillarMid); pillar(t, 1); }
    { Tile t = tile(PillarBase); pillar(t, 2); }
    { Tile t = tile(Fern); fern(t); }
    { Tile t = tile(Banner); banner(t); }
    { Tile t = tile(CanopyLeft); canopy(t, leaf, false, false, true, false); }
    { Tile t = tile(CanopyRight); canopy(t, leaf, false, false, false, true); }
    { Tile t = tile(CanopyTopLeft); canopy(t, leaf, true, false, true, false); }
    { Tile t = tile(CanopyTopRight); canopy(t, leaf, true, false, false, true); }
    { Tile t = tile(CanopyBottomLeft); canopy(t, leaf, false, true, true, false); }
    { Tile t = tile(CanopyBottomRight); canopy(t, leaf, false, true, false, true); }
    { Tile t = tile(TrunkBase); bark(t, 102, false, true); }
    { Tile t = tile(CaveDeep); caveWall(t, 84, 0.7f, false); }
    { Tile t = tile(Torch); torch(t); }
    { Tile t = tile(Skull); skull(t, false); }
    { Tile t = tile(Rune); rune(t); }
    { Tile t = tile(Bones); skull(t, true); }
    return image;
}

} // namespace tileart
