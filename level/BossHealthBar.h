#pragma once

#include <string>

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

// A boss's life bar at the bottom centre of the HUD: a fill that shrinks
// symmetrically towards the centre. The owner draws background, fill, frame.
class BossHealthBar {
public:
    void load(const std::string& framePath, const std::string& backgroundPath);
    // Scales the fill to current / maximum.
    void setValue(int current, int maximum);

    sf::Sprite frame;
    sf::Sprite fill;
    sf::Sprite background;
    sf::Texture frameTexture;
    sf::Texture fillTexture;
    sf::Texture backgroundTexture;

private:
    void centre(sf::Sprite& sprite);
};
