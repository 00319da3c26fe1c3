#include "tests/PointerWindow.h"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/VideoMode.hpp>

PointerWindow::PointerWindow()
{
    if (!display_.ok())
        return;
    display_.useInThisProcess();
    window.create(sf::VideoMode(1920, 1080), "pointer", sf::Style::None);
    window.setPosition({0, 0});
    // The server maps the window in its own time; until then a warp may be
    // lost. Wait for the window's first events, then a little longer.
    sf::Clock clock;
    bool mapped = false;
    while (!mapped && clock.getElapsedTime() < sf::seconds(3.f)) {
        window.clear();
        window.display();
        sf::Event event;
        while (window.pollEvent(event))
            mapped = mapped || event.type == sf::Event::GainedFocus || event.type == sf::Event::MouseEntered
                     || event.type == sf::Event::Resized;
        sf::sleep(sf::milliseconds(10));
    }
    sf::sleep(sf::milliseconds(100));
}

void PointerWindow::pointAt(sf::Vector2i at)
{
    // A busy server may not have mapped the window yet: warp again until the
    // pointer reads back where it was put.
    for (int i = 0; i < 200; ++i) {
        sf::Mouse::setPosition(at, window);
        if (sf::Mouse::getPosition(window) == at)
            return;
        sf::sleep(sf::milliseconds(10));
    }
}

sf::Event::MouseButtonEvent PointerWindow::pressAt(sf::Vector2i at, sf::Mouse::Button button)
{
    pointAt(at);
    sf::Event::MouseButtonEvent event{};
    event.button = button;
    event.x = at.x;
    event.y = at.y;
    return event;
}
