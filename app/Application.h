#pragma once

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>

// The process itself: start-up, the event-update-render loop and shut-down.
class Application {
public:
    sf::Clock* frameClock = nullptr;        // owned; measures each frame
    sf::RenderTexture* sceneTexture = nullptr; // owned; 1920x1080, every screen draws here

    // Everything between the creation of the context and the first screen:
    // the window from "config.json", the volumes from "audio.json", the view,
    // the fade overlay, the physics world, the scene texture, the debug
    // drawing and the debug label's font.
    void init();
    // Drains the window's event queue.
    void processEvents(sf::RenderWindow& window);
    // One frame of logic with the measured frame time, capped at 0.2 s.
    void update();
    // The same frame of logic for a given (already capped) frame time.
    void advance(float dt);
    // One frame of drawing: the screen and the fade into the scene, the scene
    // through the post pass onto the window.
    void render(sf::RenderWindow& window, sf::RenderTexture& scene);
    // Frees what start-up made, the current screen (and with it its level)
    // and the physics world; what is already gone is skipped.
    void shutdown();
};

extern Application application;

// The font of the playing screen's debug-mode label; owned.
extern sf::Font* appFont;

// A 1920x1080 window titled "Moonspire" with the given SFML style; the
// frame-rate limit is taken modulo 65536, 0 meaning no limit.
sf::RenderWindow* createWindow(int framerate, bool vsync, sf::Uint32 style);
// Centres a window that is not full screen on the desktop. SFML 2.5 places
// new windows with the desktop's width in the vertical formula, which pushes
// a 1920x1080 window 420 pixels down a 1920x1080 desktop; call this after
// every creation of the window.
void centreWindow(sf::RenderWindow& window, sf::Uint32 style);

// The game's physics world: gravity (0, -10) m/s² and bodies that never
// sleep, its id in a new cell that appContext->worldId points at (a world
// already there is destroyed first).
void createPhysicsWorld();

// The viewport that shows the 16:9 game view as large as a w x h window
// allows, with black bars on the two other sides.
sf::FloatRect letterboxViewport(unsigned width, unsigned height);
// Puts that viewport on the context's view and applies the view to the
// window; a zero side (a minimised window) keeps the last viewport.
void applyLetterbox(sf::RenderWindow& window, unsigned width, unsigned height);
