#pragma once

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"
#include "objects/Entities.h"
#include "tests/TestSupport.h"
#include "tests/app/TestWorld.h"

#include <string>

// A tagged body with every event switch on, as the play screen leaves the
// bodies whose owners asked for events.
inline PhysicsBody* taggedBody(const char* tag, b2BodyType type, b2Vec2 position, b2Vec2 size, bool sensor = false) {
    PhysicsBody* body = new PhysicsBody(type, position, ShapeKind::Box, size, sensor);
    if (tag)
        setShapeTag(body->shapeId, tag);
    body->switchOnEvents();
    return body;
}

// A body that an entity owns, so the world's events reach it as flags.
inline Entities* taggedEntity(const char* tag, b2BodyType type, b2Vec2 position, b2Vec2 size, bool sensor = false) {
    Entities* entity = new Entities(static_cast<AnimatedSprite*>(nullptr));
    entity->body = taggedBody(tag, type, position, size, sensor);
    return entity;
}

// A sprite of texture on a new body sized to the sprite, as the level loader builds them.
inline AnimatedSprite* spriteOnBody(const std::string& texture, b2BodyType type, b2Vec2 position, bool sensor = false) {
    AnimatedSprite* sprite = new AnimatedSprite(texture, true, "");
    sprite->body = new PhysicsBody(type, position, ShapeKind::Box, {1.0f, 1.0f}, sensor);
    sprite->setScale({1.0f, 1.0f});
    return sprite;
}

// A 60 Hz step and the hand-over of its events as flags.
inline void stepFrame(b2WorldId world) {
    b2World_Step(world, 1.0f / 60.0f, 50);
    handOverStepEvents(world);
}

