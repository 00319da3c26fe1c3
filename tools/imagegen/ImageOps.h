#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>

#include <string>
#include <vector>

// Whole-image helpers shared by every group of assets.
namespace imageops {

// Frames side by side in one row; every frame must have the same size.
sf::Image strip(const std::vector<sf::Image>& frames);
// Draws src over dst at (x, y) with alpha blending.
void blit(sf::Image& dst, const sf::Image& src, int x, int y);
sf::Image flipped(const sf::Image& src);
// Nearest-neighbour upscale by an integer factor.
sf::Image upscale(const sf::Image& src, int factor);
sf::Image blank(unsigned w, unsigned h, sf::Color c = sf::Color::Transparent);
// A soft round blot: alpha falls from the centre to the edge with the given power.
void softDisc(sf::Image& img, float cx, float cy, float r, sf::Color c, float power);
// Multiplies every pixel's alpha by a factor (fades).
void fade(sf::Image& img, float factor);
// Keeps only pixels whose hashed value is below keep (a dissolve for deaths).
void dissolve(sf::Image& img, float keep, int seed, int cellSize);
// Every non-transparent pixel mixed toward a colour (flashes, tints).
void tint(sf::Image& img, sf::Color c, float amount);

// Writes a PNG under root (creating folders); prints the path and returns false on failure.
bool save(const sf::Image& img, const std::string& root, const std::string& relativePath);

} // namespace imageops
