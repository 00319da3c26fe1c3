/*
 * Paints cel-shaded pixel art on a grid of cells and turns it into an image as a last step. Shapes
 * are tested cell by cell in fill and stamped through put, which records only a part number and a
 * material; no colour exists until render. The part number doubles as depth: render takes a
 * neighbour with a lower number as lying behind, and derives shadows, highlights and inner lines
 * from that. Callers therefore draw back to front and call part() between shapes that need an edge
 * between them. The colour helpers build the tones that render looks up by material.
 */
#include "tools/imagegen/Cel.h"

#include <algorithm>
#include <cmath>

namespace {

// The clamp comes before the cast because converting an out-of-range float to a byte is undefined.
std::uint8_t clampByte(float v)
{
    return static_cast<std::uint8_t>(std::max(0.f, std::min(255.f, std::round(v))));
}

// 4x4 ordered dither thresholds in [0, 1).
float bayer(int x, int y)
{
    // Masking with 3 repeats the table every four cells. The added half keeps thresholds off both
    // ends: they run from 0.5/16 to 15.5/16.
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5f) / 16.f;
}

std::uint32_t hash(int x, int y, int seed)
{
    // Unsigned arithmetic wraps by definition, so the same cell and seed give the same value on
    // every run.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u
                      + static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

} // namespace

sf::Color mix(sf::Color a, sf::Color b, float t)
{
    // Alpha is blended like the colours. The clamp also covers shade, whose factor above 2 would
    // otherwise overshoot the target.
    t = std::max(0.f, std::min(1.f, t));
    return sf::Color(clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t),
                     clampByte(a.b + (b.b - a.b) * t), clampByte(a.a + (b.a - a.a) * t));
}

// A factor of 1 leaves the colour alone, and the distance from 1 is the share of the blend. A red
// of 100 becomes 139 at 1.25 (a quarter of the way to 255) and 79 at 0.7 (three tenths of the way
// to 30). Alpha is kept because both targets copy it.
sf::Color shade(sf::Color c, float factor)
{
    if (factor >= 1.f) {
        // Lighten toward a warm white, keeping some of the hue.
        return mix(c, sf::Color(255, 250, 235, c.a), factor - 1.f);
    }
    // Darken toward a cool purple-black so shadows share one hue.
    return mix(c, sf::Color(30, 20, 50, c.a), 1.f - factor);
}

Tone makeTone(sf::Color base, float lightAmount, float darkAmount)
{
    Tone t;
    t.base = base;
    t.light = shade(base, 1.f + lightAmount);
    t.dark = shade(base, 1.f - darkAmount);
    // With both ends equal, turning on the gradient changes nothing in the base colour until base2
    // is set.
    t.base2 = base;
    return t;
}

Tone flatTone(sf::Color c)
{
    Tone t = makeTone(c);
    // In render a flat tone skips inner lines, shadow, highlight and speckle, but a gradient or
    // outer outline still applies.
    t.flat = true;
    return t;
}

Cel::Cel(int width, int height) : w_(width), h_(height), cells_(static_cast<size_t>(width * height)) {}

void Cel::part()
{
    ++part_;
}

void Cel::put(int x, int y)
{
    // Clipping here lets every shape run off the canvas.
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return;
    Cell& c = cells_[static_cast<size_t>(y * w_ + x)];
    if (erase_) {
        c = Cell();
        return;
    }
    c.part = part_;
    c.mat = static_cast<std::uint8_t>(mat_);
}

void Cel::pixel(int x, int y)
{
    if (zoom_ == 1.f) {
        put(x, y);
        return;
    }
    // The pixel becomes a square of side zoom_ around its mapped centre. It goes to rectRaw
    // because rect would apply the zoom a second time.
    float cx = zx(x + 0.5f), cy = zy(y + 0.5f), h = zoom_ * 0.5f;
    rectRaw(cx - h, cy - h, zoom_, zoom_);
}

template <class Inside>
void Cel::fill(float x0, float y0, float x1, float y1, Inside inside)
{
    // The box is widened by a cell on each side, then clamped to the grid: 3.2 to 6.8 scans cells
    // 2 to 8. A shape wholly off the canvas yields an empty or harmless scan. The inside test
    // receives cell centres, hence the added 0.5.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)) + 1);
    int iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x)
            if (inside(x + 0.5f, y + 0.5f))
                put(x, y);
}

void Cel::disc(float cx, float cy, float r)
{
    cx = zx(cx);
    cy = zy(cy);
    r *= zoom_;
    fill(cx - r, cy - r, cx + r, cy + r, [&](float x, float y) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    });
}

void Cel::ellipse(float cx, float cy, float rx, float ry, float angle)
{
    cx = zx(cx);
    cy = zy(cy);
    rx *= zoom_;
    ry *= zoom_;
    float c = std::cos(angle), s = std::sin(angle);
    // The larger radius bounds the ellipse at any angle, so the scan box needs no rotation.
    float ext = std::max(rx, ry);
    fill(cx - ext, cy - ext, cx + ext, cy + ext, [&](float x, float y) {
        float dx = x - cx, dy = y - cy;
        // Turns the offset back into the ellipse's own axes.
        float u = dx * c + dy * s, v = -dx * s + dy * c;
        return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1.f;
    });
}

void Cel::capsule(float x0, float y0, float x1, float y1, float r0, float r1)
{
    x0 = zx(x0);
    y0 = zy(y0);
    x1 = zx(x1);
    y1 = zy(y1);
    r0 *= zoom_;
    r1 *= zoom_;
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    float rm = std::max(r0, r1);
    fill(std::min(x0, x1) - rm, std::min(y0, y1) - rm, std::max(x0, x1) + rm, std::max(y0, y1) + rm,
         [&](float x, float y) {
             // t is the nearest point along the segment, 0 to 1, and the radius is interpolated
             // with it. From (0, 0) to (10, 0) with radii 2 and 4, the point (5, 3) has t 0.5 and
             // radius 3, so it is just inside. A zero-length segment becomes a disc of radius r0.
             float t = len2 > 0.f ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.f;
             t = std::max(0.f, std::min(1.f, t));
             float px = x0 + dx * t - x, py = y0 + dy * t - y;
             float r = r0 + (r1 - r0) * t;
             return px * px + py * py <= r * r;
         });
}

void Cel::rect(float x, float y, float w, float h)
{
    rectRaw(zx(x), zy(y), w * zoom_, h * zoom_);
}

void Cel::rectRaw(float x, float y, float w, float h)
{
    // The far edges are excluded, so rectangles that share an edge do not claim the same cells.
    fill(x, y, x + w, y + h, [&](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; });
}

void Cel::polygon(const std::vector<sf::Vector2f>& points)
{
    if (points.size() < 3)
        return;
    std::vector<sf::Vector2f> pts;
    for (const auto& p : points)
        pts.emplace_back(zx(p.x), zy(p.y));
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const auto& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    fill(minX, minY, maxX, maxY, [&](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto& a = pts[i];
            const auto& b = pts[j];
            // Even-odd rule: each edge crossed to the right of the point flips the result, so
            // doubly covered areas become holes. The first test skips horizontal edges, which
            // keeps the division from hitting zero.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    });
}

void Cel::arc(float cx, float cy, float rInner, float rOuter, float a0, float a1)
{
    cx = zx(cx);
    cy = zy(cy);
    rInner *= zoom_;
    rOuter *= zoom_;
    fill(cx - rOuter, cy - rOuter, cx + rOuter, cy + rOuter, [&](float x, float y) {
        float dx = x - cx, dy = y - cy;
        float d2 = dx * dx + dy * dy;
        if (d2 < rInner * rInner || d2 > rOuter * rOuter)
            return false;
        // atan2 gives -pi to pi, while callers may pass ranges beyond that. For a range of 3 to 4,
        // an angle of -2.5 matches one turn later, at 3.78. If a0 exceeds a1, nothing is filled.
        float a = std::atan2(dy, dx);
        // Accept the angle in any turn that lands inside [a0, a1].
        for (int k = -2; k <= 2; ++k) {
            float b = a + k * 6.2831853f;
            if (b >= a0 && b <= a1)
                return true;
        }
        return false;
    });
}

bool Cel::filled(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return false;
    return cells_[static_cast<size_t>(y * w_ + x)].part != 0;
}

int Cel::materialAt(int x, int y) const
{
    if (!filled(x, y))
        return -1;
    return cells_[static_cast<size_t>(y * w_ + x)].mat;
}

int Cel::bottomRow() const
{
    for (int y = h_ - 1; y >= 0; --y)
        for (int x = 0; x < w_; ++x)
            if (filled(x, y))
                return y;
    return -1;
}

int Cel::topRow() const
{
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (filled(x, y))
                return y;
    return -1;
}

void Cel::shift(int dx, int dy)
{
    // A fresh buffer keeps the copy from reading cells already moved. Cells pushed past an edge
    // are lost, so shifting back does not restore them.
    std::vector<Cell> moved(cells_.size());
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < w_ && sy < h_)
                moved[static_cast<size_t>(y * w_ + x)] = cells_[static_cast<size_t>(sy * w_ + sx)];
        }
    cells_.swap(moved);
}

void Cel::mirror()
{
    // Only cells are flipped, and render lights them afterwards, so the highlight stays at the
    // upper left on a mirrored figure.
    for (int y = 0; y < h_; ++y)
        std::reverse(cells_.begin() + y * w_, cells_.begin() + (y + 1) * w_);
}

sf::Image Cel::render(const std::vector<Tone>& palette, int scale, const Look& look) const
{
    std::vector<sf::Color> out(static_cast<size_t>(w_ * h_), sf::Color::Transparent);
    auto cell = [&](int x, int y) -> Cell {
        if (x < 0 || y < 0 || x >= w_ || y >= h_)
            return Cell();
        return cells_[static_cast<size_t>(y * w_ + x)];
    };
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            Cell c = cell(x, y);
            if (c.part == 0)
                continue;
            // A material past the end uses the last tone. The palette must not be empty, or the
            // size minus one wraps round.
            const Tone& t = palette[std::min<size_t>(c.mat, palette.size() - 1)];
            sf::Color base = t.base, light = t.light, dark = t.dark;
            if (t.gradient) {
                float p = x * t.gx + y * t.gy;
                float u = (t.g1 != t.g0) ? (p - t.g0) / (t.g1 - t.g0) : 0.f;
                u = std::max(0.f, std::min(1.f, u));
                int steps = std::max(2, t.bands);
                // Snaps u to one of the bands. With 4 bands, u = 0.4 gives floor(1.2 + 0.5) = 1, a
                // mix of 1/3; dithered, the 3 thresholds in 16 above 0.8 lift their cells to 2/3.
                // At least two steps keep the divisor above zero.
                float q = std::floor(u * (steps - 1) + (t.dither ? bayer(x, y) : 0.5f)) / (steps - 1);
                base = mix(t.base, t.base2, q);
                light = shade(base, 1.25f);
                dark = shade(base, 0.7f);
            }
            auto behind = [&](int nx, int ny) {
                // The canvas edge is not an edge of the shape (backgrounds run off it).
                if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_)
                    return false;
                Cell n = cell(nx, ny);
                return n.part == 0 || n.part < c.part;
            };
            sf::Color col = base;
            bool inner = false;
            if (look.innerLines && !t.flat) {
                const int off[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& o : off) {
                    // Empty neighbours do not count, so the line falls on the front part's rim
                    // only where it overlaps another part.
                    Cell n = cell(x + o[0], y + o[1]);
                    if (n.part != 0 && n.part < c.part) {
                        inner = true;
                        break;
                    }
                }
            }
            if (inner) {
                col = mix(dark, look.outline, 0.55f);
            } else if (!t.flat) {
                bool shadow = false;
                // Looking right and down for an edge puts the light at the upper left. Shadow is
                // tested before highlight, so it wins on thin shapes.
                for (int d = 1; d <= look.shadowDepth && !shadow; ++d)
                    shadow = behind(x + d, y) || behind(x, y + d);
                if (shadow)
                    col = dark;
                else if (behind(x - 1, y) || behind(x, y - 1))
                    col = light;
                else if (t.speckle > 0.f) {
                    std::uint32_t h = hash(x, y, look.seed + c.mat * 31);
                    // The low 16 bits give a number in [0, 1). With speckle 0.2, values under 0.1
                    // turn dark and those from 0.1 to 0.2 turn lighter.
                    float r = (h & 0xffff) / 65536.f;
                    if (r < t.speckle * 0.5f)
                        col = dark;
                    else if (r < t.speckle)
                        col = mix(base, light, 0.6f);
                }
            }
            out[static_cast<size_t>(y * w_ + x)] = col;
        }
    }
    // The outline is painted on empty cells, so it grows the silhouette by one cell and is cut off
    // where a shape touches the canvas edge. Reading cells rather than output colours keeps it
    // from spreading.
    if (look.outerOutline) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                if (cell(x, y).part != 0)
                    continue;
                const int off[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& o : off) {
                    Cell n = cell(x + o[0], y + o[1]);
                    if (n.part == 0)
                        continue;
                    const Tone& t = palette[std::min<size_t>(n.mat, palette.size() - 1)];
                    if (t.outlined) {
                        out[static_cast<size_t>(y * w_ + x)] = look.outline;
                        break;
                    }
                }
            }
        }
    }
    sf::Image img;
    img.create(static_cast<unsigned>(w_ * scale), static_cast<unsigned>(h_ * scale), sf::Color::Transparent);
    // Integer division repeats each cell as a square block: at scale 3, output columns 0 to 2 all
    // read cell 0.
    for (int y = 0; y < h_ * scale; ++y)
        for (int x = 0; x < w_ * scale; ++x)
            img.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y),
                         out[static_cast<size_t>((y / scale) * w_ + x / scale)]);
    return img;
}
