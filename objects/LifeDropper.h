#pragma once

#include <vector>

#include "app/physics/PhysicsApi.h"
#include "objects/Entities.h"

class AnimatedSprite;
class PhysicsBody;

// A breakable jar or barrel. The heroine's melee hit box breaks it and it
// leaves a LifeDrop. It has no update: the play screen hands it its pending
// sensor begin, and deletes it once broken.
class LifeDropper : public Entities {
public:
    LifeDropper(AnimatedSprite* sprite, b2Vec2 position, int index);
    ~LifeDropper() override;

    void onSensorBegin(PhysicsBody* partner);
    // Creates the pickup and marks the dropper broken.
    void dropLife();

    int index = 0;                      // number in map order, kept by the save
    b2Vec2 position = {0.0f, 0.0f};     // metres: where the pickup appears
    bool broken = false;

    static std::vector<LifeDropper*> instances;
};
