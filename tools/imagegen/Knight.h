#pragma once

#include <SFML/Graphics/Image.hpp>

#include <vector>

// Frames of one knight type (0: steel knight with a crossbow, 2: dark knight
// with a spell), one list per sheet.
struct KnightSheets {
    std::vector<sf::Image> idle, walk, fall, attack1, attack2, death;
};

KnightSheets makeKnight(int type);
// The knight's shot, pointing along +x (type 0's arrow is also the heroine's).
sf::Image makeKnightShot(int type);
