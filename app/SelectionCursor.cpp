/*
 * Shows one texture through two sprites, each cut to half its width, so that a marker can be
 * spread around a button; init must run before place, because the sprites have no texture or
 * origin until then.
 */
#include "app/SelectionCursor.h"

SelectionCursor::~SelectionCursor() = default;

void SelectionCursor::init()
{
    image.loadFromFile("assets/Selection.png");
    const sf::Vector2u size = image.getSize();
    const sf::Vector2f centre(static_cast<float>(size.x / 2), static_cast<float>(size.y / 2));

    whole.setTexture(image, true);
    whole.setOrigin(centre);

    const sf::FloatRect bounds = whole.getGlobalBounds();
    const int halfWidth = static_cast<int>(bounds.width * 0.5f);
    const int height = static_cast<int>(bounds.height);
    leftHalf.setTexture(image);
    leftHalf.setTextureRect(sf::IntRect(0, 0, halfWidth, height));
    rightHalf.setTexture(image);
    rightHalf.setTextureRect(sf::IntRect(halfWidth, 0, halfWidth, height));
    // Both halves turn about the whole image's centre, not their own.
    leftHalf.setOrigin(centre);
    rightHalf.setOrigin(centre);
}

// The gap is not multiplied by scale: with position.x 400 and halfGap 120 the two origins land at
// 280 and 520 at any scale.
void SelectionCursor::place(sf::Vector2f position, sf::Vector2f scale, float halfGap)
{
    leftHalf.setScale(scale);
    rightHalf.setScale(scale);
    leftHalf.setPosition(position.x - halfGap, position.y);
    rightHalf.setPosition(position.x + halfGap, position.y);
}
