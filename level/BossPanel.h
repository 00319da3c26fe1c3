#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Vector2.hpp>

// The debug control panel for the rat boss, inside the playing screen:
// fourteen cells (six forced moves, AI switch, respawn, kill, five tuning
// values), opened and closed with Numpad7 whether or not debug mode is on.
class BossPanel {
public:
    static constexpr int kCellCount = 14;
    // The first cell that holds a tuning value (cells 9 to 13).
    static constexpr int kFirstValueCell = 9;

    bool open = false;
    int selectedCell = 0;
    std::vector<std::string> labels;
    std::vector<sf::RectangleShape> cells;
    std::vector<sf::Text> texts;
    sf::RectangleShape background;
    sf::RectangleShape highlight;
    sf::Vector2f cellSize = {220.f, 36.f};
    float cellSpacing = 8.f;
    float difficulty = 1.0f;
    float chanceMelee = 1.0f;
    float chanceTail = 1.0f;
    float chanceCoins = 1.0f;
    float chanceDash = 1.0f;
};

// value x 100 in fixed notation without decimals, followed by "%"; the
// stream is emptied first.
std::string formatPercent(std::ostringstream& stream, float value);
