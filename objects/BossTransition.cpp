#include "objects/BossTransition.h"

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"

namespace {
constexpr b2Vec2 kWallSize = {0.5f, 8.0f};  // metres
}

BossTransition* BossTransition::current = nullptr;

BossTransition::BossTransition(AnimatedSprite* sprite) : Entities(sprite) {
    body = sprite ? sprite->body : nullptr;
    if (body) {
        body->size = kWallSize;
        body->resizeShape();
        body->switchOnEvents();
    }
    current = this;
}

BossTransition::~BossTransition() {
    // A second gate of the same map took the pointer; that one stays current.
    if (current == this)
        current = nullptr;
    // The gate destroys its parts itself; the base then finds nothing left.
    AnimatedSprite* ownSprite = sprite;
    PhysicsBody* ownBody = body;
    sprite = nullptr;
    body = nullptr;
    if (ownSprite)
        ownSprite->destroy();
    if (ownBody)
        ownBody->destroy();
}
