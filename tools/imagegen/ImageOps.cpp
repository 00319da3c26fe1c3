/*
 * Pixel helpers on sf::Image for the image generator. Some build and return a new image, while the
 * others change the one passed in. Compositing goes through blit, which softDisc also uses after
 * painting its glow on a separate layer. There is no shared state, so equal arguments give equal
 * pixels.
 */
#include "tools/imagegen/ImageOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>

namespace imageops {

sf::Image blank(unsigned w, unsigned h, sf::Color c)
{
    sf::Image img;
    img.create(w, h, c);
    return img;
}

sf::Image strip(const std::vector<sf::Image>& frames)
{
    // An empty list still yields a valid 1x1 image that can be saved. Otherwise the first frame
    // sets the cell size, so the frames must all match it or they will overlap, leave gaps or be
    // cut off.
    if (frames.empty())
        return blank(1, 1);
    unsigned fw = frames[0].getSize().x, fh = frames[0].getSize().y;
    sf::Image out = blank(fw * static_cast<unsigned>(frames.size()), fh);
    // The all-zero rectangle selects the whole source frame, and false copies alpha as it is
    // instead of blending.
    for (size_t i = 0; i < frames.size(); ++i)
        out.copy(frames[i], static_cast<unsigned>(i) * fw, 0, sf::IntRect(0, 0, 0, 0), false);
    return out;
}

// Draws src over dst with straight, not premultiplied, alpha. x and y may be negative, since
// pixels falling outside dst are skipped.
void blit(sf::Image& dst, const sf::Image& src, int x, int y)
{
    sf::Vector2u ds = dst.getSize(), ss = src.getSize();
    for (unsigned sy = 0; sy < ss.y; ++sy) {
        int dy = y + static_cast<int>(sy);
        if (dy < 0 || dy >= static_cast<int>(ds.y))
            continue;
        for (unsigned sx = 0; sx < ss.x; ++sx) {
            int dx = x + static_cast<int>(sx);
            if (dx < 0 || dx >= static_cast<int>(ds.x))
                continue;
            sf::Color s = src.getPixel(sx, sy);
            if (s.a == 0)
                continue;
            sf::Color d = dst.getPixel(static_cast<unsigned>(dx), static_cast<unsigned>(dy));
            float sa = s.a / 255.f, da = d.a / 255.f;
            // Colours are weighted by alpha and then divided by the combined alpha. With both
            // alphas at one half, source 200 over 100 gives 125 / 0.75, about 167, at 75% opacity.
            // The small floor in the division guards against dividing by zero.
            float oa = sa + da * (1.f - sa);
            auto ch = [&](std::uint8_t sc, std::uint8_t dc) {
                float v = (sc * sa + dc * da * (1.f - sa)) / std::max(oa, 1e-6f);
                return static_cast<std::uint8_t>(std::min(255.f, std::round(v)));
            };
            dst.setPixel(static_cast<unsigned>(dx), static_cast<unsigned>(dy),
                         sf::Color(ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b),
                                   static_cast<std::uint8_t>(std::round(oa * 255.f))));
        }
    }
}

sf::Image flipped(const sf::Image& src)
{
    sf::Image out = src;
    out.flipHorizontally();
    return out;
}

// Nearest-neighbour scaling, which keeps hard pixel edges: with factor 2, output pixel (5, 3)
// reads source pixel (2, 1).
sf::Image upscale(const sf::Image& src, int factor)
{
    sf::Vector2u s = src.getSize();
    sf::Image out = blank(s.x * factor, s.y * factor);
    for (unsigned y = 0; y < s.y * factor; ++y)
        for (unsigned x = 0; x < s.x * factor; ++x)
            out.setPixel(x, y, src.getPixel(x / factor, y / factor));
    return out;
}

void softDisc(sf::Image& img, float cx, float cy, float r, sf::Color c, float power)
{
    sf::Image dot = blank(img.getSize().x, img.getSize().y);
    // The box around the disc is clamped to the image, so a disc may hang over an edge. The radius
    // must be above zero because distances are divided by it.
    int x0 = std::max(0, static_cast<int>(cx - r - 1)), x1 = std::min<int>(img.getSize().x - 1, static_cast<int>(cx + r + 1));
    int y0 = std::max(0, static_cast<int>(cy - r - 1)), y1 = std::min<int>(img.getSize().y - 1, static_cast<int>(cy + r + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = std::sqrt((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy)) / r;
            if (d >= 1.f)
                continue;
            // Opacity falls from the centre to nothing at the rim, and a larger power tightens the
            // glow. Halfway out with power 1.6 it is about a third of the colour's alpha.
            float a = std::pow(1.f - d, power) * (c.a / 255.f);
            sf::Color p = c;
            p.a = static_cast<std::uint8_t>(std::round(a * 255.f));
            dot.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), p);
        }
    blit(img, dot, 0, 0);
}

void fade(sf::Image& img, float factor)
{
    for (unsigned y = 0; y < img.getSize().y; ++y)
        for (unsigned x = 0; x < img.getSize().x; ++x) {
            sf::Color c = img.getPixel(x, y);
            // The factor is clamped to 0..1, so fading can't raise alpha or wrap the byte.
            c.a = static_cast<std::uint8_t>(std::round(c.a * std::max(0.f, std::min(1.f, factor))));
            img.setPixel(x, y, c);
        }
}

void dissolve(sf::Image& img, float keep, int seed, int cellSize)
{
    for (unsigned y = 0; y < img.getSize().y; ++y)
        for (unsigned x = 0; x < img.getSize().x; ++x) {
            // Pixels in one cell share a hash, so whole blocks vanish together; cellSize must not
            // be zero. The same seed gives the same pattern, and lowering keep only removes more
            // cells. At 1 nothing is cleared, at 0 everything is.
            std::uint32_t h = (x / cellSize) * 73856093u ^ (y / cellSize) * 19349663u ^ static_cast<std::uint32_t>(seed) * 83492791u;
            h = (h ^ (h >> 13)) * 1274126177u;
            h ^= h >> 16;
            if ((h & 0xffff) / 65536.f >= keep)
                img.setPixel(x, y, sf::Color::Transparent);
        }
}

void tint(sf::Image& img, sf::Color c, float amount)
{
    for (unsigned y = 0; y < img.getSize().y; ++y)
        for (unsigned x = 0; x < img.getSize().x; ++x) {
            sf::Color p = img.getPixel(x, y);
            if (p.a == 0)
                continue;
            auto ch = [&](std::uint8_t a, std::uint8_t b) {
                // Moves each channel part of the way to the target: 100 toward 255 at 0.4 gives
                // 162. Keep amount within 0..1 so the result fits a byte.
                return static_cast<std::uint8_t>(std::round(a + (b - a) * amount));
            };
            img.setPixel(x, y, sf::Color(ch(p.r, c.r), ch(p.g, c.g), ch(p.b, c.b), p.a));
        }
}

bool save(const sf::Image& img, const std::string& root, const std::string& relativePath)
{
    std::filesystem::path path = std::filesystem::path(root) / relativePath;
    std::error_code ec;
    // With an error code this call doesn't throw on a file system error; a folder that couldn't be
    // made shows up as a failed write below.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!img.saveToFile(path.string())) {
        std::cerr << "imagegen: could not write " << path.string() << "\n";
        return false;
    }
    return true;
}

} // namespace imageops
