#pragma once

#include <vector>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "app/Button.h"
#include "app/SelectionCursor.h"
#include "app/State.h"
#include "screens/BindingButton.h"

// Rebinds the keys of the four movement directions and of jump, attack,
// parry, dash and run. A new key goes straight into the binding tables, so
// it works in play at once; Quit (or Back) writes "controls.json".
class Controls : public State {
public:
    explicit Controls(int initialSelection);
    ~Controls() override;

    void update(float dt) override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void keyReleased(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseButtonReleased(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow& window) override;

    // Writes every row's key name to "controls.json".
    void saveBindings();
    // Shows a key name in the prompt, its top-left corner at the panel's centre.
    void showKeyPrompt(const std::string& keyName);

    // The click of mouseButtonPressed at a window pixel.
    void clickAt(sf::Vector2i pointer);

    static int lastHoveredIndex;

    sf::Sprite background;
    SelectionCursor cursor;
    sf::Texture backgroundTexture;
    sf::Font font;
    Button quitButton;
    std::vector<Button> buttons; // Quit alone
    BindingButton upRow, rightRow, leftRow, downRow, jumpRow, attackRow, parryRow, dashRow, runRow;
    std::vector<BindingButton> rows; // left column Up..Jump, right column Attack..Run
    sf::Text upText, rightText, leftText, downText, jumpText, attackText, parryText, dashText, runText;
    std::vector<sf::Text> keyTexts; // one per row
    bool waitingForKey = false;
    bool rowsFocused = false; // selectedIndex then indexes rows
    int selectedIndex = 0;
    sf::RectangleShape promptPanel;
    sf::Texture promptTexture;
    sf::Text promptTitle;
    sf::Text promptKey;
    bool hovering = false;
    // The key whose press opened the prompt, while it stays held: that press
    // can reach the window's events after the update saw it, and a held key
    // repeats; neither is the key the player gives. -1 when none.
    int openingKey = -1;

private:
    void updateHighlight();
    void openPrompt(int row);
    void showRowKey(int row);
};
