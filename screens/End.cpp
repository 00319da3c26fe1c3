/*
 * Builds a closing screen with one button and three lines of text that are fixed at construction.
 * The constructor reads the timer and the death counter once, so later changes to them do not
 * show. Confirm in update and a left click both end in the button's callback, which clears the
 * run's data and then asks for the menu.
 */
#include "screens/End.h"

#include <cstdio>
#include <iostream>

#include "app/TextEncoding.h"
#include "level/GameTimer.h"
#include "level/SaveManager.h"
#include "screens/MenuMechanics.h"

int End::lastHoveredIndex = -1;

std::string End::formatPlayTime(float seconds)
{
    // The cast drops the fraction, so 3725.9 becomes 3725 and gives 01:02:05. Hours have no
    // modulo: 360000 gives 100:00:00.
    const long long s = static_cast<long long>(seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    return text;
}

End::End()
{
    initMenuBackground(background, backgroundTexture);
    cursor.init();
    font.loadFromFile("assets/Font.ttf");

    // Each entry holds a reference to a member, so the loop below styles the members themselves.
    const struct {
        sf::Text& text;
        std::string string;
        sf::Vector2f position;
    } texts[] = {
        {congratsText, "Congrats you have finished the game !", {672.f, 324.f}},
        {timeText, "Game completed in : " + formatPlayTime(GameTimer::instance().seconds), {729.6f, 432.f}},
        {deathsText, "Deaths : " + std::to_string(SaveManager::instance().deathCount), {864.f, 540.f}},
    };
    for (const auto& t : texts) {
        t.text.setFont(font);
        t.text.setCharacterSize(40);
        t.text.setFillColor(sf::Color::White);
        t.text.setString(fromWindows1252(t.string));
        t.text.setPosition(t.position);
    }

    buildMenuButton(returnButton, "Return to menu", {960.f, 864.f});
    returnButton.setCallback([] {
        std::cout << "Menu" << std::endl;
        SaveManager::instance().deathCount = 0;
        // The save goes before the menu is requested, because Menu picks its layout by whether
        // this file opens.
        SaveManager::instance().deleteSave("saveFile.json");
        requestScreenChange(ScreenId::Menu, 0);
    });
    // The list holds copies, so the callback has to be set before this line to reach the button
    // that is clicked.
    buttons = {returnButton};
    updateHighlight();
}

End::~End() = default;

void End::updateHighlight()
{
    updateButtonHighlight(buttons, selectedIndex, cursor);
}

void End::update(float)
{
    if (pollMenuDirection(MenuDirection::Confirm))
        buttons[0].click();
}

void End::draw(sf::RenderTarget& target)
{
    target.draw(background);
    for (Button& b : buttons)
        b.draw(target);
    target.draw(congratsText);
    target.draw(timeText);
    target.draw(deathsText);
    drawCursorHalves(target, cursor);
    // Runs after the drawing, so a selection changed since the last draw shows from the next one.
    updateHighlight();
}

void End::mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow&)
{
    hoverButtons(buttons, static_cast<float>(event.x), static_cast<float>(event.y), selectedIndex, hovering,
                 lastHoveredIndex);
}

void End::mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window)
{
    if (event.button != sf::Mouse::Left)
        return;
    // These two screens play the click once more before the button's own.
    clickButtonsAt(buttons, sf::Mouse::getPosition(window), true);
}

void End::keyPressed(sf::Event::KeyEvent, sf::RenderWindow&) {}
void End::keyReleased(sf::Event::KeyEvent, sf::RenderWindow&) {}
void End::mouseButtonReleased(sf::Event::MouseButtonEvent, sf::RenderWindow&) {}
