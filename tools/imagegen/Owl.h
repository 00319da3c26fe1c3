#pragma once

#include <SFML/Graphics/Image.hpp>

#include <vector>

// The owl boss's numbered frames, one list per animation folder (facing right).
struct OwlFrames {
    std::vector<sf::Image> idle, claw, counter, death;
};

OwlFrames makeOwl();
// The rock the owl carries and drops (96x64).
sf::Image makeRock();
