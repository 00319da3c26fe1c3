#pragma once

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

// The two-part marker placed around the selected button. The screens draw
// the two halves themselves; the whole sprite is never drawn.
class SelectionCursor {
public:
    SelectionCursor() = default;
    ~SelectionCursor();
    SelectionCursor(const SelectionCursor&) = delete;
    SelectionCursor& operator=(const SelectionCursor&) = delete;

    // Loads "assets/Selection.png" and cuts it in two halves, both centred on
    // the whole image's centre.
    void init();
    void place(sf::Vector2f position, sf::Vector2f scale, float halfGap);

    sf::Sprite whole;
    sf::Texture image;
    sf::Sprite leftHalf;
    sf::Sprite rightHalf;
};
