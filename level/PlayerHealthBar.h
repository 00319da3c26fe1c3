#pragma once

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

// The heroine's life bar in the top-left corner of the HUD. The bar image is
// cut into three slices (two caps and a stretchable middle) so that its ends
// keep their shape at any length. The owner draws left cap, middle, right cap,
// then the frame.
class PlayerHealthBar {
public:
    // Loads both images and lays the slices out for a full bar.
    void load();
    // Sizes the slices for a life of 0 to 5; a larger life is not clamped.
    void setValue(int life);

    sf::Texture frameTexture;
    sf::Texture barTexture;
    sf::Sprite frame;
    sf::Sprite fullBar; // anchor of the slices; never drawn
    sf::Sprite leftCap;
    sf::Sprite middle;
    sf::Sprite rightCap;
};
