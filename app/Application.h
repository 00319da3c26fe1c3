#pragma once

#include <functional>
#include <string>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Vector2.hpp>
#include <json/json.h>

#include "app/physics/PhysicsApi.h"

// The process itself: start-up, the event-update-render loop and shut-down.
class Application {
public:
    sf::Clock* frameClock = nullptr;        // owned; measures each frame
    sf::RenderTexture* sceneTexture = nullptr; // owned; 1920x1080, every screen draws here

    // The play is tuned per update at 60 updates a second (gravity, jump
    // cut, speeds and counted timers act once per update), so it runs at
    // that rate whatever the display does: every frame adds its time to
    // frameAccumulator and as many whole steps run as have gathered.
    static constexpr double kUpdateStep = 1.0 / 60.0;
    double frameAccumulator = 0.0;          // seconds not yet run as an update
    // Where the frame time comes from: the frame clock when empty. A test
    // installs its own to run the loop on simulated time.
    std::function<double()> frameTimeSource;

    // Everything between the creation of the context and the first screen:
    // the window from "config.json", the volumes from "audio.json", the view,
    // the fade overlay, the physics world, the scene texture, the debug
    // drawing and the debug label's font.
    void init();
    // Drains the window's event queue.
    void processEvents(sf::RenderWindow& window);
    // One frame of logic: the frame time (capped at 0.2 s) joins the
    // accumulator, then every whole step of it runs as one update.
    void update();
    // The same for a given frame time; returns the number of updates run.
    // An update that brings a new screen, or a new map behind the fade,
    // ends the frame's updates: the new picture is drawn before more of it
    // is played, and the time left waits in the accumulator for the next
    // frame, so the play still runs 60 updates a second over time.
    int runSteps(double frameSeconds);
    // One update of dt seconds; true when it switched the screen or swapped
    // the level's map.
    bool advance(float dt);
    // One frame of drawing: the screen and the fade into the scene, the scene
    // through the post pass onto the window.
    void render(sf::RenderWindow& window, sf::RenderTexture& scene);
    // One turn of the main loop: events, updates, drawing.
    void runFrame(sf::RenderWindow& window);
    // Frees what start-up made, the current screen (and with it its level)
    // and the physics world; what is already gone is skipped.
    void shutdown();
};

extern Application application;

// The font of the playing screen's debug-mode label; owned.
extern sf::Font* appFont;

// "vsync" and "framerate" of a parsed "config.json". A missing member reads
// as off and as no limit; one of the wrong type (reported) as the default
// file has it: on, 60.
bool configVsync(const Json::Value& root);
int configFramerate(const Json::Value& root);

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
