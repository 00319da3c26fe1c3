/*
 * Keeps a fraction along a horizontal bar and the knob that shows it in step. A drag works out the
 * value from the pointer and places the knob from it; a held direction moves the knob first and
 * reads the value back. Both paths divide by the bar's width, so setup has to run before either
 * has an effect on the value.
 */
#include "screens/Slider.h"

#include <algorithm>

#include <SFML/Window/Mouse.hpp>

#include "app/InputManager.h"
#include "app/SoundManager.h"

namespace {

const float kKeyStep = 5.f; // pixels per frame while a direction is held
const sf::Color kBarColour(128, 128, 128, 255);
const sf::Color kKnobColour(160, 160, 160, 255);

void playFlipSound()
{
    // Never overlaps itself: while it plays, further moves are silent.
    if (!SoundManager::isPlaying("FlipCardSFX", ".mp3"))
        SoundManager::play("FlipCardSFX", ".mp3", true);
}

// The key half or the pad half of a direction, read as a held state: no
// edge, and the shared menu latches stay as they are.
bool directionHeld(MenuDirection direction)
{
    // Both halves are read before either is judged. With key and pad held together the key wins
    // and gamepadInUse becomes 0; with neither held the flag keeps its last setting.
    const bool key = isKeyHeld(menuKeys[static_cast<int>(direction)]);
    const bool pad = InputManager::isMenuPadPressed(direction);
    if (key)
        gamepadInUse = 0;
    else if (pad)
        gamepadInUse = 1;
    return key || pad;
}

} // namespace

Slider::Slider(const Slider& other)
    : bar(other.bar),
      knob(other.knob),
      barTexture(other.barTexture),
      knobTexture(other.knobTexture),
      value(other.value),
      dragging(other.dragging),
      selected(other.selected)
{
    // The copied shapes still point at the other slider's textures, which may be destroyed before
    // this one is.
    repoint();
}

Slider& Slider::operator=(const Slider& other)
{
    if (this == &other)
        return *this;
    bar = other.bar;
    knob = other.knob;
    barTexture = other.barTexture;
    knobTexture = other.knobTexture;
    value = other.value;
    dragging = other.dragging;
    selected = other.selected;
    repoint();
    return *this;
}

void Slider::repoint()
{
    bar.setTexture(&barTexture);
    knob.setTexture(&knobTexture);
}

void Slider::setup(sf::Vector2f barSize, sf::Texture barImage, sf::Vector2f position, sf::Vector2f knobSize,
                   sf::Texture knobImage, float initialValue)
{
    barTexture = barImage;
    knobTexture = knobImage;

    bar.setSize(barSize);
    bar.setPosition(position);
    bar.setFillColor(kBarColour);
    // The true resets the texture rectangle to the whole new image, which matters when setup runs
    // again with an image of another size.
    bar.setTexture(&barTexture, true);

    knob.setSize(knobSize);
    knob.setPosition(position.x + initialValue * barSize.x, position.y + 0.5f * bar.getGlobalBounds().height);
    knob.setFillColor(kKnobColour);
    knob.setOrigin(knobSize.x * 0.5f, knobSize.y * 0.5f);
    knob.setTexture(&knobTexture, true);

    dragging = false;
    value = initialValue;
}

void Slider::placeKnob()
{
    knob.setPosition(bar.getPosition().x + value * bar.getSize().x, knob.getPosition().y);
}

void Slider::moveToPointer(float x)
{
    const float width = bar.getSize().x;
    if (width <= 0.f)
        return;
    // With the bar at x 100 and 400 wide, a pointer at 300 gives 0.5, and one at 600 gives 1.25,
    // which is cut to 1.
    value = std::clamp((x - bar.getPosition().x) / width, 0.f, 1.f);
    placeKnob();
}

void Slider::nudge(float dx)
{
    const float width = bar.getSize().x;
    const float barX = bar.getPosition().x;
    knob.setPosition(knob.getPosition().x + dx, knob.getPosition().y);
    if (width > 0.f)
        value = std::clamp((knob.getPosition().x - barX) / width, 0.f, 1.f);
}

void Slider::update(const sf::Window* window)
{
    if (dragging && window) {
        moveToPointer(static_cast<float>(sf::Mouse::getPosition(*window).x));
        playFlipSound();
    }
    if (!selected)
        return;

    const float barX = bar.getPosition().x;
    // The knob may end up to one step past either end; the value stays on
    // the bar.
    if (directionHeld(MenuDirection::Right)) {
        // Tested before the move: with the bar's end at 500, a knob at 498 goes to 503 and then
        // stops, while the value stays at 1.
        if (knob.getPosition().x <= barX + bar.getGlobalBounds().width)
            nudge(kKeyStep);
        playFlipSound();
    }
    // Not an else: with both directions held between the ends, the two steps cancel out.
    if (directionHeld(MenuDirection::Left)) {
        if (barX <= knob.getPosition().x)
            nudge(-kKeyStep);
        playFlipSound();
    }
}
