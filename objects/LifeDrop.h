#pragma once

#include <vector>

#include "app/physics/PhysicsApi.h"
#include "objects/Entities.h"

class AnimatedSprite;

// The floating pickup a broken dropper leaves; the heroine takes it for one
// life point. The play screen bobs it around its rest position.
class LifeDrop : public Entities {
public:
    // Adopts sprite and its body; bobs around restPosition (metres).
    LifeDrop(AnimatedSprite* sprite, b2Vec2 restPosition);
    ~LifeDrop() override;

    b2Vec2 restPosition = {0.0f, 0.0f};  // metres
    float bobTime = 0.0f;                // seconds since creation

    static std::vector<LifeDrop*> instances;
};
