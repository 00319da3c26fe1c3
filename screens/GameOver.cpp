/*
 * Runs a two-button screen on which keyboard and mouse share selectedIndex. update polls the
 * directions and moves or clicks the selection, while mouseMoved sets it to the entry under the
 * pointer. draw paints the current images and cursor and then refreshes them from selectedIndex
 * for the next frame. Leaving goes through the button callbacks, which request the next screen.
 */
#include "screens/GameOver.h"

#include <iostream>

#include "level/SaveManager.h"
#include "screens/MenuMechanics.h"

int GameOver::lastHoveredIndex = -1;

GameOver::GameOver()
{
    initMenuBackground(background, backgroundTexture);
    cursor.init();

    gameOverTexture.loadFromFile("assets/Game_Over.png");
    gameOverSprite.setTexture(gameOverTexture, true);
    // Halving as integers keeps the origin on a whole pixel: a width of 301 gives 150.
    gameOverSprite.setOrigin(static_cast<float>(gameOverTexture.getSize().x / 2),
                             static_cast<float>(gameOverTexture.getSize().y / 2));
    gameOverSprite.setPosition(960.f, 270.f);

    buildMenuButton(continueButton, "Continue", {960.f, 702.f});
    buildMenuButton(quitButton, "Quit", {960.f, 864.f});
    continueButton.setCallback([] {
        SaveManager::instance().checkSaveFile();
        std::cout << "Game" << std::endl;
        requestScreenChange(ScreenId::Game, 0);
    });
    quitButton.setCallback([] {
        std::cout << "Menu" << std::endl;
        requestScreenChange(ScreenId::Menu, 0);
    });
    // The list copies both buttons, so their callbacks must already be set. Its order gives
    // selectedIndex its meaning: 0 is Continue, 1 is Quit.
    buttons = {continueButton, quitButton};
    updateHighlight();
}

GameOver::~GameOver() = default;

void GameOver::updateHighlight()
{
    updateButtonHighlight(buttons, selectedIndex, cursor);
}

void GameOver::update(float)
{
    // Each branch returns, so one frame handles at most one direction, and Down is tried before
    // Up.
    if (pollMenuDirection(MenuDirection::Down)) {
        selectedIndex = (selectedIndex + 1) % 2;
        playNavigationSound();
        return;
    }
    if (pollMenuDirection(MenuDirection::Up)) {
        // Adding 2 first keeps the left operand from going negative, since -1 % 2 is -1 in C++:
        // from 0 this gives 1.
        selectedIndex = (2 + selectedIndex - 1) % 2;
        playNavigationSound();
        return;
    }
    if (pollMenuDirection(MenuDirection::Confirm))
        buttons[static_cast<std::size_t>(selectedIndex)].click();
}

void GameOver::draw(sf::RenderTarget& target)
{
    target.draw(background);
    target.draw(gameOverSprite);
    for (Button& b : buttons)
        b.draw(target);
    drawCursorHalves(target, cursor);
    updateHighlight();
}

void GameOver::mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow&)
{
    hoverButtons(buttons, static_cast<float>(event.x), static_cast<float>(event.y), selectedIndex, hovering,
                 lastHoveredIndex);
}

void GameOver::mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window)
{
    if (event.button != sf::Mouse::Left)
        return;
    // These two screens play the click once more before the button's own.
    clickButtonsAt(buttons, sf::Mouse::getPosition(window), true);
}

void GameOver::keyPressed(sf::Event::KeyEvent, sf::RenderWindow&) {}
void GameOver::keyReleased(sf::Event::KeyEvent, sf::RenderWindow&) {}
void GameOver::mouseButtonReleased(sf::Event::MouseButtonEvent, sf::RenderWindow&) {}
