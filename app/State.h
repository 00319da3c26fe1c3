#pragma once

#include <cstdint>

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

// Which screen a change asks for. The values are stored and compared as
// plain integers, so they must never be renumbered.
enum class ScreenId : std::int32_t {
    Menu = 0,
    Settings = 1,
    Game = 2,
    GameOver = 3,
    Audio = 4,
    Video = 5,
    Controls = 6,
    Splash = 7,
    End = 8,
};

// Base of every screen. Exactly one screen is current; the main loop updates
// and draws it once per frame and hands it the window's input events. Every
// screen supplies all seven operations (empty bodies where it needs none) and
// gives each of its members an initial value.
class State {
public:
    virtual ~State();
    virtual void update(float dt) = 0;
    virtual void draw(sf::RenderTarget& target) = 0;
    virtual void keyPressed(sf::Event::KeyEvent event, sf::RenderWindow& window) = 0;
    virtual void keyReleased(sf::Event::KeyEvent event, sf::RenderWindow& window) = 0;
    virtual void mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) = 0;
    virtual void mouseButtonReleased(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) = 0;
    virtual void mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow& window) = 0;

    // The click every menu plays when its selection moves.
    static void playNavigationSound();
};

// The current screen (owned), the id createScreen builds next, and the
// pending request.
extern State* currentScreen;
extern ScreenId currentScreenId;
extern ScreenId nextScreenId;
extern std::int32_t screenArgument;
extern bool screenChangePending;

// Asks for a change to `target`; the new screen selects entry `argument`
// first (0 when the caller has no preference). Ignored entirely while another
// change is pending: the first request wins. The old screen stays current
// until the fade has reached black and gets no more input events until then.
void requestScreenChange(ScreenId target, std::int32_t argument);

// Builds the screen for `currentScreenId` into `currentScreen`; the caller has
// deleted the previous one. An id without a screen leaves no current screen.
// Defined with the list of every screen in app/ScreenFactory.cpp.
void createScreen();

// The switch the main loop runs once the fade of a pending change is black:
// delete the current screen, build the requested one, fade in.
void switchScreen();
