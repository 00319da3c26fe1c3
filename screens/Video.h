#pragma once

#include <string>
#include <vector>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "app/Button.h"
#include "app/SelectionCursor.h"
#include "app/State.h"

namespace Json { class Value; }

// The three window settings of "config.json": style, frame-rate limit and
// vertical sync. Each change reaches the window at once; Quit writes the
// file and goes back to the settings hub.
class Video : public State {
public:
    explicit Video(int initialSelection);
    ~Video() override;

    void update(float dt) override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void keyReleased(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseButtonReleased(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow& window) override;

    // Takes the three values from a parsed "config.json" and shows them.
    void applyConfig(Json::Value root);
    // Quit: writes "config.json" and goes back to the settings hub.
    void saveConfig();
    // The style buttons: re-create the window with that style.
    void setFullscreen();
    void setBorderless();
    void setWindowed();

    static int lastHoveredIndex;

    sf::Sprite background;
    sf::Texture backgroundTexture;
    int selectedIndex = 0;
    SelectionCursor cursor;
    sf::Font font;
    std::string configPath;
    Button quitButton, vsyncButton, styleButton, framerateButton;
    std::vector<Button> mainButtons; // Quit, Vsync, Framerate, Style (bottom up)
    int framerate = 60;
    sf::Text framerateLabel;
    Button rate30Button, rate60Button, rate120Button, rate144Button;
    std::vector<Button> framerateButtons; // 30, 60, 120, 144
    std::string screen;
    sf::Text screenLabel;
    Button fullscreenButton, windowedButton, borderlessButton;
    std::vector<Button> styleButtons; // Fullscreen, Borderless, Windowed
    sf::Text vsyncLabel;
    bool vsync = true;
    bool styleListOpen = false;
    bool framerateListOpen = false;
    sf::RectangleShape stylePanel, frameratePanel;
    sf::Texture stylePanelTexture, frameratePanelTexture;
    bool hovering = false;

private:
    std::vector<Button>& activeList();
    void updateHighlight();
    void chooseRate(int rate, const char* label);
    void chooseStyle(const char* name);
    void recreateWindow(sf::Uint32 style);
    void showValues(const std::string& rateText);
};
