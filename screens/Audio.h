#pragma once

#include <vector>

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "app/Button.h"
#include "app/SelectionCursor.h"
#include "app/State.h"
#include "screens/Slider.h"

namespace Json { class Value; }

// Three volume sliders (Global: the listener, Sound: every effect, Music:
// every track). The volumes follow the sliders every frame; "audio.json" is
// written when the screen is left through Quit (or Back).
class Audio : public State {
public:
    explicit Audio(int initialSelection);
    ~Audio() override;

    void update(float dt) override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void keyReleased(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseButtonReleased(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow& window) override;

    // Takes the three slider values from a parsed "audio.json" (unclamped;
    // a missing member is 0, a member that is not a number keeps its value).
    void applyConfig(Json::Value root);
    // Quit: writes "audio.json" and goes back to the settings hub.
    void saveConfig();
    // The slider half of a left press at a window pixel: a press on a knob
    // starts a drag, one on a bar also jumps the knob there.
    void pressSlidersAt(float x, float y);

    static int lastHoveredIndex;

    sf::Sprite background;
    SelectionCursor cursor;
    sf::Texture backgroundTexture;
    Button quitButton;
    std::vector<Button> buttons; // Quit alone
    Button globalLabel, soundLabel, musicLabel; // drawn only
    Slider globalSlider, soundSlider, musicSlider;
    std::vector<Slider> sliders; // Global, Sound, Music
    int selectedIndex = 0;
    bool slidersFocused = false; // selectedIndex then indexes sliders
    bool hovering = false;

private:
    void updateHighlight();
    void clearSliderSelection();
    // Steps 1 and 2 of the update; false when the frame ends there.
    bool navigate();
};
