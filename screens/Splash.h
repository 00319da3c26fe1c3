#pragma once

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "app/State.h"

// The first screen of every run: the logo fades in, stays, fades out, then
// the main menu is asked for. It takes no input, so it cannot be skipped.
class Splash : public State {
public:
    Splash();

    void update(float dt) override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void keyReleased(sf::Event::KeyEvent event, sf::RenderWindow& window) override;
    void mouseButtonPressed(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseButtonReleased(sf::Event::MouseButtonEvent event, sf::RenderWindow& window) override;
    void mouseMoved(sf::Event::MouseMoveEvent event, sf::RenderWindow& window) override;

    float fadeTime = 2.f;   // seconds of the fade-in and of the fade-out
    float phaseTimer = 0.f; // seconds in the current phase
    float holdTime = 1.f;   // seconds the logo stays fully visible
    sf::Sprite logo;
    sf::Texture logoTexture;
    bool fadingIn = true;   // fade-in and hold; false during the fade-out
};
