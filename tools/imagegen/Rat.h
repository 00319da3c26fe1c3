#pragma once

#include <SFML/Graphics/Image.hpp>

#include <vector>

// The rat boss's numbered frames, one list per animation folder (facing left).
struct RatFrames {
    std::vector<sf::Image> idle, melee, throwCoins, backDash, frontDash, tailWhip, death;
};

RatFrames makeRat();
// The coins the rat throws: a round coin on a square canvas.
sf::Image makeCoin();
