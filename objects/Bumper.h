#pragma once

#include "app/Animation.h"
#include "objects/Entities.h"

#include <vector>

namespace sf {
class Texture;
}

// Throws the heroine upward when she touches it and briefly shows its used
// look. The level drives it: Map::update runs updateFrame for every bumper.
class Bumper : public Entities {
public:
    // Adopts sprite and the sprite's body; position is not used.
    Bumper(AnimatedSprite* sprite, b2Vec2 position, float bounceSpeed);
    ~Bumper() override;

    // The bounce, for a pending contact begin with partner.
    void onContactBegin(PhysicsBody* partner);
    // The per-frame step: the look that matches used, the return to idle once
    // the used look has run, otherwise the pending events.
    void updateFrame();

    float bounceSpeed;  // m/s given to the heroine's vertical velocity
    sf::Texture* idleTexture = nullptr;
    sf::Texture* usedTexture = nullptr;
    Animation animations[2];  // 0 idle, 1 used
    int currentAnimation = 2; // 0 idle, 1 used, 2 none yet
    bool used = false;

    static std::vector<Bumper*> instances;
};
