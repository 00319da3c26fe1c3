#pragma once

#include <string>
#include <vector>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Event.hpp>

#include "app/Animation.h"

// The in-game text box: a grey panel with the companion's animated portrait
// beside it, typing its text out one character per update with a typing
// sound. The play screen owns one; Dialog::current points at it. Positions
// are pixels of the 1920x1080 view. Texts are Windows-1252 bytes.
class Dialog {
public:
    Dialog() = default;
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // The panel, portrait, font and text; once, from the play screen.
    void init();
    // Opens a one-page box at the top right with text, its action tokens
    // replaced by the bound keys' names. Restarts an open box.
    void StartInfoDialog(const std::string& text);
    // Portrait animation, then at most one typed character.
    void update(float dt);
    // Enter: shows the whole page, or turns it (closing after the last).
    void keyPressed(const sf::Event::KeyEvent& event);
    // The page with line breaks before each word that would overflow.
    std::string wrapText(const std::string& page);
    // The box, the portrait and the text, while open.
    void draw(sf::RenderTarget& target);

    bool open = false;
    sf::RectangleShape box;
    sf::RectangleShape portrait;
    sf::Font font;
    sf::Text text;
    sf::Texture* portraitTexture = nullptr; // owned
    std::vector<std::string> pages;
    float typingSpeed = 30.0f; // characters per second
    int shownChars = 0;
    int pageIndex = 0;
    std::string shownText;
    float typingTimer = 0.0f;
    Animation portraitAnimation;

    // The play screen's box, or null outside play.
    static Dialog* current;

private:
    void showText(const std::string& bytes);
};
