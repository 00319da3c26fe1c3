#pragma once

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/View.hpp>

#include "app/physics/PhysicsApi.h"

// The record every part of the game reaches through `appContext`: the physics
// world, the window, the camera and the game view.
struct AppContext {
    // The world's id, in a cell of its own created at start-up.
    b2WorldId* worldId = nullptr;
    // Owned; null when no window could be created. The video settings
    // re-create this same window object.
    sf::RenderWindow* window = nullptr;
    // Metres: the world position of the view's top-left corner, written each
    // frame by the playing screen.
    b2Vec2 cameraOffset = {0.f, 0.f};
    // The 1920x1080 game view centred at (960, 540); its viewport carries the
    // letterbox.
    sf::View view;
    // The physics debug drawing; its context is this record.
    b2DebugDraw debugDraw = {};
};

extern AppContext* appContext;
