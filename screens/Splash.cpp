/*
 * Runs a two-phase timer that sets the logo's opacity. The first phase covers fade-in and hold,
 * the second the fade-out, and the timer starts again from zero between them.
 */
#include "screens/Splash.h"

#include <algorithm>
#include <iostream>

Splash::Splash()
{
    logoTexture.loadFromFile("assets/Logo.png");
    logo.setTexture(logoTexture, true);
    // The size is known only once the image is loaded; half of it as origin centres the logo on
    // its position.
    const sf::Vector2u size = logoTexture.getSize();
    logo.setOrigin(static_cast<float>(size.x / 2), static_cast<float>(size.y / 2));
    logo.setPosition(960.f, 540.f);
}

void Splash::update(float dt)
{
    phaseTimer += dt;
    const float a = phaseTimer / fadeTime * 255.f;
    if (fadingIn) {
        // During the hold the timer runs past fadeTime, so the raw figure exceeds 255 and must be
        // capped before the cast to Uint8. One second into a two-second fade gives 127.5, stored
        // as 127.
        const float alpha = std::min(a, 255.f);
        logo.setColor(sf::Color(255, 255, 255, static_cast<sf::Uint8>(alpha)));
        if (phaseTimer >= holdTime + fadeTime) {
            fadingIn = false;
            phaseTimer = 0.f;
        }
        return;
    }
    const float alpha = std::max(255.f - a, 0.f);
    logo.setColor(sf::Color(255, 255, 255, static_cast<sf::Uint8>(alpha)));
    if (phaseTimer >= fadeTime) {
        // Asked again every update until the switch; only the first request counts.
        std::cout << "Menu" << std::endl;
        requestScreenChange(ScreenId::Menu, 0);
    }
}

void Splash::draw(sf::RenderTarget& target)
{
    target.draw(logo);
}

void Splash::keyPressed(sf::Event::KeyEvent, sf::RenderWindow&) {}
void Splash::keyReleased(sf::Event::KeyEvent, sf::RenderWindow&) {}
void Splash::mouseButtonPressed(sf::Event::MouseButtonEvent, sf::RenderWindow&) {}
void Splash::mouseButtonReleased(sf::Event::MouseButtonEvent, sf::RenderWindow&) {}
void Splash::mouseMoved(sf::Event::MouseMoveEvent, sf::RenderWindow&) {}
