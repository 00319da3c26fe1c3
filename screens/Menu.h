#pragma once

#include <vector>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "app/Button.h"
#include "app/SelectionCursor.h"
#include "app/State.h"

// The title screen: continue the save, start a new game (confirmed when a
// save exists), open the settings or quit.
class Menu : public State {
public:
    explicit Menu(int initialSelection);
    ~Menu() override;

    void update(float dt) override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void keyReleased(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseButtonReleased(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow& window) override;

    // Probes "saveFile.json" and builds the main list for that layout.
    void LoadSave();

    // Shared by every menu object: survives the screen's re-creation.
    static int lastHoveredIndex;

    sf::Font font;
    int selectedIndex = 0;
    sf::Sprite background;
    sf::Sprite title;
    SelectionCursor cursor;
    Button continueButton, newGameButton, settingsButton, quitButton;
    std::vector<Button> mainButtons;
    sf::Text confirmText;
    Button yesButton, noButton;
    std::vector<Button> confirmButtons;
    sf::Sprite confirmFrame;
    bool hasSave = false;
    bool confirmOpen = false;
    sf::Texture frameTexture, backgroundTexture, titleTexture;
    bool hovering = false;

private:
    void updateHighlight();
    std::vector<Button>& activeList();
    void updateDialog();
    void updateMain();
};
