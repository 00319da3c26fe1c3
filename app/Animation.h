#pragma once

#include <SFML/Graphics/Rect.hpp>

#include <cstdint>

namespace sf {
class Sprite;
class Texture;
}

// One sprite-sheet animation: a horizontal strip of equal frames. A plain
// record, copied by value; entities read currentFrame and finished.
class Animation {
public:
    // The default record never advances (its frame duration is infinite).
    Animation();
    // A strip of frameCount equal frames of sheet; a null sheet counts as 0 x 0.
    Animation(const sf::Texture* sheet, std::int16_t frameCount, float fps, bool loop);

    // Advances at most one frame and puts the frame shown on the sprite.
    void update(float dt, sf::Sprite& sprite);

    sf::IntRect frameRect;
    float elapsed;
    float frameDuration;
    std::int16_t frameCount;
    std::int16_t currentFrame;
    bool loop;
    bool finished;
    bool active;
    bool paused;
};
