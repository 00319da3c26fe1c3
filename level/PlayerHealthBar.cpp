/*
 * Draws a life value as a bar cut from one image, scaled so that a life of 5 covers the full image
 * width. load must run first: it fills the textures, places an anchor sprite and cuts the slices,
 * whose position and widths setValue then reads back. Each setValue works from the image size and
 * the anchor again, so calls do not build on one another and may come in any order.
 */
#include "level/PlayerHealthBar.h"

#include <algorithm>
#include <string>

namespace {

const char* const kBarPath = "assets/Healthbar_Main_Character.png";
const char* const kFramePath = "assets/Player_Life_Bar.png";
const sf::Vector2f kFramePosition(384.f, 135.f);
const float kBarX = 250.08002f;
const float kBarCentreY = 137.7f;
const float kMaxLife = 5.f;

// A failed load leaves the texture empty, so its sprites draw nothing.
void loadInto(sf::Texture& texture, const std::string& path)
{
    // Loaded aside and swapped in only on success, so the member keeps its address, which the
    // sprites point to.
    sf::Texture loaded;
    if (loaded.loadFromFile(path))
        texture.swap(loaded);
}

} // namespace

void PlayerHealthBar::load()
{
    loadInto(barTexture, kBarPath);
    loadInto(frameTexture, kFramePath);

    fullBar.setTexture(barTexture, true);
    frame.setTexture(frameTexture, true);
    const sf::Vector2u frameSize = frameTexture.getSize();
    frame.setOrigin(static_cast<float>(frameSize.x / 2), static_cast<float>(frameSize.y / 2));
    frame.setPosition(kFramePosition);

    // Centres the bar vertically on kBarCentreY; the height is known only once the texture is set.
    fullBar.setPosition(kBarX, kBarCentreY - fullBar.getGlobalBounds().height / 2.f);

    const float w = static_cast<float>(barTexture.getSize().x);
    const int h = static_cast<int>(barTexture.getSize().y);
    const float d = w / 5.f;
    const int e = static_cast<int>(d);
    const sf::Vector2f at = fullBar.getPosition();

    leftCap.setTexture(barTexture);
    leftCap.setTextureRect(sf::IntRect(0, 0, e, h));
    leftCap.setPosition(at);

    middle.setTexture(barTexture);
    middle.setTextureRect(sf::IntRect(e, 0, static_cast<int>(w - 2.f * d), h));
    middle.setPosition(at.x + d, at.y);

    rightCap.setTexture(barTexture);
    rightCap.setTextureRect(sf::IntRect(static_cast<int>(w - d), 0, e, h));
    rightCap.setPosition(at.x + d + static_cast<float>(middle.getTextureRect().width), at.y);
}

void PlayerHealthBar::setValue(int life)
{
    const float w = static_cast<float>(barTexture.getSize().x);
    const int h = static_cast<int>(barTexture.getSize().y);
    const sf::Vector2f at = fullBar.getPosition();
    const float e = w / 5.f;
    const float shown = static_cast<float>(life) / kMaxLife * w;

    leftCap.setPosition(at);
    leftCap.setTextureRect(sf::IntRect(0, 0, static_cast<int>(std::min(shown, e)), h));

    middle.setPosition(at.x + e, at.y);
    // The middle covers what the two caps leave. With a 500 pixel image and life 3, shown is 300,
    // each cap 100 and f 100, so the 300 pixel slice is scaled to a third and the right cap starts
    // 200 pixels in.
    const float f = std::max(shown - 2.f * e, 0.f);
    const int sliceWidth = middle.getTextureRect().width;
    // Without a bar image the slice is empty: show nothing rather than divide by zero.
    middle.setScale(sliceWidth > 0 ? f / static_cast<float>(sliceWidth) : 0.f, 1.f);

    if (shown > e) {
        rightCap.setPosition(at.x + e + f, at.y);
        rightCap.setScale(1.f, 1.f);
    } else {
        rightCap.setScale(0.f, 0.f);
    }
}
