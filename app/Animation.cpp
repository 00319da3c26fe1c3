#include "app/Animation.h"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <limits>

Animation::Animation()
    : frameRect(0, 0, 0, 0),
      elapsed(0.0f),
      frameDuration(std::numeric_limits<float>::infinity()),
      frameCount(0),
      currentFrame(0),
      loop(false),
      finished(false),
      active(false),
      paused(false) {}

Animation::Animation(const sf::Texture* sheet, std::int16_t frameCount, float fps, bool loop)
    : Animation() {
    const sf::Vector2u sheetSize = sheet ? sheet->getSize() : sf::Vector2u(0, 0);
    const int width = static_cast<int>(sheetSize.x);
    // A frame count below one (bad map data) shows the whole sheet, still.
    const int frameWidth = frameCount >= 1 ? width / frameCount : width;
    frameRect = sf::IntRect(0, 0, frameWidth, static_cast<int>(sheetSize.y));
    frameDuration = 1.0f / fps;
    this->frameCount = frameCount;
    this->loop = loop;
    active = frameCount > 0;
}

void Animation::update(float dt, sf::Sprite& sprite) {
    if (finished || paused)
        return;
    elapsed += dt;
    if (elapsed < frameDuration)
        return;
    // An empty strip has no frame to move to.
    if (frameCount < 1)
        return;
    // One frame per call at most; the remainder carries over.
    currentFrame = static_cast<std::int16_t>(currentFrame + 1);
    elapsed -= frameDuration;
    if (currentFrame >= frameCount) {
        currentFrame = 0;
        if (!loop) {
            finished = true;
            currentFrame = static_cast<std::int16_t>(frameCount - 1);
        }
    }
    frameRect.left = currentFrame * frameRect.width;
    sprite.setTextureRect(frameRect);
}
