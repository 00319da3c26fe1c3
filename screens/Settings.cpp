/*
 * Runs a hub of four buttons that lead to other screens. Keyboard and mouse both change
 * selectedIndex, and each way out ends in a button's callback, which goes through leaveFor. Quit's
 * target depends on the global flag settingsOpenedFromGame, which is shared with the other menus.
 */
#include "screens/Settings.h"

#include <iostream>

#include "screens/MenuMechanics.h"

bool settingsOpenedFromGame = false;
int Settings::lastHoveredIndex = -1;

namespace {

// Prints the word first and then requests the screen; the argument is handed on unchanged.
void leaveFor(const char* word, ScreenId id, int argument)
{
    std::cout << word << std::endl;
    requestScreenChange(id, argument);
}

} // namespace

Settings::Settings(int initialSelection)
{
    initMenuBackground(background, backgroundTexture);
    cursor.init();

    buildMenuButton(quitButton, "Quit", {960.f, 864.f});
    buildMenuButton(videoButton, "Video", {960.f, 324.f});
    buildMenuButton(audioButton, "Audio", {960.f, 486.f});
    buildMenuButton(controlsButton, "Controls", {960.f, 648.f});
    quitButton.setCallback([] {
        // The flag is read at the click, not when the screen is built, so its latest value
        // decides.
        if (settingsOpenedFromGame)
            leaveFor("Game", ScreenId::Game, 0);
        else
            leaveFor("Menu", ScreenId::Menu, 1);
    });
    videoButton.setCallback([] { leaveFor("Video", ScreenId::Video, 0); });
    audioButton.setCallback([] { leaveFor("Audio", ScreenId::Audio, 0); });
    controlsButton.setCallback([] { leaveFor("Controls", ScreenId::Controls, 0); });
    // Quit is first in the list but lowest on screen, so the order still runs from top to bottom
    // with the wrap: Down from Quit reaches Video at the top, and Down from Controls reaches Quit.
    buttons = {quitButton, videoButton, audioButton, controlsButton};

    // The clamp also protects the direct indexing in update, which does no check of its own.
    selectedIndex = clampSelection(initialSelection, static_cast<int>(buttons.size()));
    updateHighlight();
}

Settings::~Settings() = default;

void Settings::updateHighlight()
{
    updateButtonHighlight(buttons, selectedIndex, cursor);
}

void Settings::update(float)
{
    const int n = static_cast<int>(buttons.size());
    // Down and Up both act in one frame; Confirm or Back then ends it.
    if (pollMenuDirection(MenuDirection::Down)) {
        selectedIndex = (selectedIndex + 1) % n;
        playNavigationSound();
    }
    if (pollMenuDirection(MenuDirection::Up)) {
        // Adding n keeps the result from going negative: from 0 with four entries, (0 - 1 + 4) % 4
        // gives 3, Controls.
        selectedIndex = (selectedIndex - 1 + n) % n;
        playNavigationSound();
    }
    if (pollMenuDirection(MenuDirection::Confirm)) {
        buttons[static_cast<std::size_t>(selectedIndex)].click();
        // Returning here keeps Back from clicking a second button in the same frame.
        return;
    }
    // Back acts as Quit by position, so Quit must stay at index 0.
    if (pollMenuDirection(MenuDirection::Back))
        buttons[0].click();
}

void Settings::draw(sf::RenderTarget& target)
{
    target.draw(background);
    for (Button& b : buttons)
        b.draw(target);
    drawCursorHalves(target, cursor);
    // Refreshed after drawing, so a new selection becomes visible with the next draw.
    updateHighlight();
}

void Settings::mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow&)
{
    hoverButtons(buttons, static_cast<float>(event.x), static_cast<float>(event.y), selectedIndex, hovering,
                 lastHoveredIndex);
}

void Settings::mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window)
{
    if (event.button != sf::Mouse::Left)
        return;
    clickButtonsAt(buttons, sf::Mouse::getPosition(window));
}

void Settings::keyPressed(sf::Event::KeyEvent, sf::RenderWindow&) {}
void Settings::keyReleased(sf::Event::KeyEvent, sf::RenderWindow&) {}
void Settings::mouseButtonReleased(sf::Event::MouseButtonEvent, sf::RenderWindow&) {}
