#pragma once

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Mouse.hpp>

#include "tests/e2e/GameProcess.h"

// A borderless window filling an X server of the test's own, for tests whose
// code reads the real pointer (sf::Mouse::getPosition): the pointer is put
// where the player would have moved it. Build it first thing in a case of a
// suite named "...OnOwnDisplay" (see sharedDisplayHeld), before anything
// else connects to a display.
class PointerWindow {
    // First, so that the window opens on this server and closes before it.
    VirtualDisplay display_;

public:
    PointerWindow();

    bool ok() const { return display_.ok() && window.isOpen(); }
    // Moves the pointer to `at` (window pixels) and waits until the server
    // reports it there.
    void pointAt(sf::Vector2i at);
    // The pointer put at `at`, and the event of `button` going down there.
    sf::Event::MouseButtonEvent pressAt(sf::Vector2i at, sf::Mouse::Button button = sf::Mouse::Left);
    // Presses at `at` and hands the event to `press`, again (three times at
    // most) while `took` says the press was not taken: on a busy machine the
    // server now and then answers a pointer query from before the move.
    template <typename Press, typename Took>
    void pressUntil(sf::Vector2i at, sf::Mouse::Button button, Press press, Took took)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            press(pressAt(at, button));
            if (took())
                return;
        }
    }

    sf::RenderWindow window;
};
