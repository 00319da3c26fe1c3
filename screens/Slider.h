#pragma once

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Window.hpp>

// A horizontal volume bar with a knob: dragged with the mouse, or moved
// 5 pixels per frame while the left or right menu key (or pad direction) is
// held and the slider has the focus. Only the audio screen uses it; it reads
// and writes the three flags and draws bar and knob itself.
class Slider {
public:
    Slider() = default;
    // A copy draws with its own textures, not the original's.
    Slider(const Slider& other);
    Slider& operator=(const Slider& other);

    // The textures are handed over and kept by the slider.
    void setup(sf::Vector2f barSize, sf::Texture barTexture, sf::Vector2f position, sf::Vector2f knobSize,
               sf::Texture knobTexture, float initialValue);

    // Once per frame: follows the pointer while dragging, then the held
    // left and right directions while selected. `window` gives the pointer;
    // without one a drag holds still.
    void update(const sf::Window* window);

    // The drag and bar-press rule: the value under window x, kept on the
    // bar, and the knob moved there.
    void moveToPointer(float x);
    // Puts the knob where the value says (the value is not clamped).
    void placeKnob();

    sf::RectangleShape bar;   // origin top-left; its position is the slider's
    sf::RectangleShape knob;  // origin at its centre
    sf::Texture barTexture;
    sf::Texture knobTexture;
    float value = 0.f;        // 0 at the bar's left end, 1 at its right end
    bool dragging = false;
    bool selected = false;

private:
    void nudge(float dx);
    void repoint();
};
