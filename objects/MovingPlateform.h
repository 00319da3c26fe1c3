#pragma once

#include "objects/Entities.h"

#include <vector>

// A platform that slides back and forth between two coordinates on one axis,
// carrying the heroine while she stands on it. It follows the time since the
// process started, so every platform moves in step and frame time plays no part.
class MovingPlateform : public Entities {
public:
    // Adopts sprite and the sprite's body (a static box from the loader).
    // pointA and pointB are metres measured like the map: x to the right, y down.
    MovingPlateform(AnimatedSprite* sprite, b2Vec2 position, float pointA, float pointB, bool horizontal);
    ~MovingPlateform() override;

    // One step of travel; takes no frame time.
    void update();

    b2Vec2 position;          // metres, y up: where the last update placed it
    float pointA;
    float pointB;
    bool horizontal;
    bool carryingPlayer = false;  // set by the heroine's ground test
    b2Vec2 previousPosition = {0.0f, 0.0f};

    static std::vector<MovingPlateform*> instances;
};
