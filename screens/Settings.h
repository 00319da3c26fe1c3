#pragma once

#include <vector>

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "app/Button.h"
#include "app/SelectionCursor.h"
#include "app/State.h"

// Set by the pause menu when it opens the settings, cleared by its "Quit to
// menu" and when the main menu is built; the hub's Quit reads it to go back
// to play instead of the main menu.
extern bool settingsOpenedFromGame;

// The crossroads between the menus or the pause menu and the video, audio
// and controls screens.
class Settings : public State {
public:
    explicit Settings(int initialSelection);
    ~Settings() override;

    void update(float dt) override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void keyReleased(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseButtonReleased(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow& window) override;

    static int lastHoveredIndex;

    sf::Sprite background;
    SelectionCursor cursor;
    sf::Texture backgroundTexture;
    Button quitButton, audioButton, videoButton, controlsButton;
    std::vector<Button> buttons; // Quit, Video, Audio, Controls
    int selectedIndex = 0;
    bool hovering = false;

private:
    void updateHighlight();
};
