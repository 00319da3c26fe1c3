#pragma once

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"
#include "objects/Enemy.h"
#include "objects/Entities.h"
#include "objects/LifeDropper.h"
#include "objects/StaticEnemy.h"
#include "tests/app/TestWorld.h"

#include <string>
#include <vector>

// A flat "collisionBox" floor whose top is y = 0, from x = -50 to 150.
inline PhysicsBody* makeFloor() {
    auto* floor = new PhysicsBody(b2_kinematicBody, {50.0f, -0.5f}, ShapeKind::Box, {200.0f, 1.0f}, false);
    setShapeTag(floor->shapeId, ShapeTags::CollisionBox);
    return floor;
}

// An enemy built as the map builds one.
inline Enemy* makeEnemy(std::uint16_t type, b2Vec2 at, float left, float right, float speed = 2.0f,
                        float range = 2.0f, int life = 3, bool isStatic = false) {
    auto* sprite = new AnimatedSprite("assets/Enemies/" + std::to_string(type) + "/IDLE.png", true, "");
    auto* body = new PhysicsBody(isStatic ? b2_staticBody : b2_dynamicBody, at, ShapeKind::Capsule,
                                 {1.0f, 1.0f}, false);
    sprite->body = body;
    sprite->setScale({1.0f, 1.0f});
    body->eventsEnabled = true;
    const float zoneX[2] = {left, right};
    const float zoneY[2] = {0.0f, 0.0f};
    return new Enemy(sprite, life, false, isStatic, speed, range, zoneX, zoneY, type, 0);
}

// A static enemy built as the map builds one.
inline StaticEnemy* makeStaticEnemyAt(b2Vec2 at, int life = 3) {
    auto* sprite = new AnimatedSprite("assets/Static_Enemies/0/SLEEP.png", true, "");
    auto* body = new PhysicsBody(b2_kinematicBody, at, ShapeKind::Capsule, {1.0f, 1.0f}, false);
    sprite->body = body;
    sprite->setScale({1.0f, 1.0f});
    body->eventsEnabled = true;
    return new StaticEnemy(sprite, life, 0, 100.0f, 4);
}

// A barrel built as the map builds one.
inline LifeDropper* makeDropperAt(b2Vec2 at, int index = 0) {
    auto* sprite = new AnimatedSprite("assets/Tonneau.png", true, "");
    auto* body = new PhysicsBody(b2_staticBody, at, ShapeKind::Box, {1.0f, 1.0f}, false);
    sprite->body = body;
    sprite->setScale({1.0f, 1.0f});
    body->eventsEnabled = true;
    return new LifeDropper(sprite, at, index);
}

// A sensor with the given tag whose events are on, as a melee swing's box.
inline PhysicsBody* makeStrike(b2Vec2 at, const char* tag, b2Vec2 size = {1.0f, 1.0f}) {
    auto* box = new PhysicsBody(b2_kinematicBody, at, ShapeKind::Box, size, true);
    setShapeTag(box->shapeId, tag);
    b2Shape_EnableSensorEvents(box->shapeId, true);
    b2Shape_EnableContactEvents(box->shapeId, true);
    return box;
}

inline b2Vec2 positionOf(const Entities* e) {
    return b2Body_GetPosition(e->body->bodyId);
}

// One play frame as the Game screen runs it, for the enemies alone.
inline void playFrame(b2WorldId world, float dt, Player* player = nullptr) {
    handOverStepEvents(world);
    b2World_Step(world, dt, 50);
    for (Enemy* e : Enemy::getAll())
        e->update(dt, player);
    for (StaticEnemy* e : std::vector<StaticEnemy*>(StaticEnemy::instances))
        e->update(dt);
    AnimatedSprite::updateAll(dt, 0.0f);
}
