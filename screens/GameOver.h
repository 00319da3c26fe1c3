/*
 * Declares a two-button screen whose selection follows both the polled directions and the mouse.
 * The buttons that are drawn, highlighted and clicked are the copies in the vector, not the two
 * named members.
 */
#pragma once

#include <vector>

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "app/Button.h"
#include "app/SelectionCursor.h"
#include "app/State.h"

// Shown when the heroine's death animation ends: play again from the last
// save, or back to the main menu.
class GameOver : public State {
public:
    GameOver();
    ~GameOver() override;

    void update(float dt) override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void keyReleased(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseButtonReleased(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow& window) override;

    // The value -1 means that no entry counts as hovered.
    static int lastHoveredIndex;

    SelectionCursor cursor;
    sf::Sprite background;
    sf::Texture backgroundTexture;
    sf::Sprite gameOverSprite;
    // An sf::Sprite keeps only a pointer to its texture, so this must live as long as
    // gameOverSprite draws with it.
    sf::Texture gameOverTexture;
    Button continueButton, quitButton;
    std::vector<Button> buttons; // Continue, Quit
    int selectedIndex = 0;
    bool hovering = false;

private:
    void updateHighlight();
};
