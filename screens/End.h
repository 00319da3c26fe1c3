#pragma once

#include <string>
#include <vector>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "app/Button.h"
#include "app/SelectionCursor.h"
#include "app/State.h"

// The last screen of a play-through: the play time, the death count, and the
// way back to the main menu (which ends the play-through's save).
class End : public State {
public:
    End();
    ~End() override;

    void update(float dt) override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void keyReleased(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseButtonReleased(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow& window) override;

    // "hh:mm:ss" of the whole seconds; hours take as many digits as needed.
    static std::string formatPlayTime(float seconds);

    static int lastHoveredIndex;

    SelectionCursor cursor;
    sf::Sprite background;
    sf::Texture backgroundTexture;
    Button returnButton;
    std::vector<Button> buttons; // Return to menu
    sf::Text congratsText, timeText, deathsText;
    sf::Font font;
    int selectedIndex = 0;
    bool hovering = false;

private:
    void updateHighlight();
};
