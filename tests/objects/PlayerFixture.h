#pragma once

#include <set>

#include <gtest/gtest.h>

#include <SFML/Window/Keyboard.hpp>

#include "app/AnimatedSprite.h"
#include "app/InputManager.h"
#include "app/MaterialManager.h"
#include "app/PhysicsBody.h"
#include "objects/Entities.h"
#include "objects/HitBox.h"
#include "objects/Player.h"
#include "tests/TestSupport.h"
#include "tests/app/TestWorld.h"

// The heroine in a real world with real input state: keys are held through
// the input mapping's injectable key source (never the X server's keyboard,
// which parallel tests share), with the default bindings of a fresh
// "controls.json": Space jump, M attack, L parry, Left Control dash, Left
// Shift run, K shoot, D/A/W/S to move, A also Interact.
class PlayerFixture : public ::testing::Test {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        world = makeTestWorld();
        setKeyStateSource([this](int key) { return held.count(key) > 0; });
        setPadStateSource([] { return PadState(); });
        delete inputManager;
        inputManager = new InputManager();
        MaterialManager::loadAll();
        // Nothing held yet: consume the release that every action reports at
        // its first query, as a running game has long done.
        InputManager::isActionReleased(InputAction::Jump);
        InputManager::isActionReleased(InputAction::Shoot);
    }

    void hold(sf::Keyboard::Key key) { held.insert(key); }
    void release(sf::Keyboard::Key key) { held.erase(key); }

    // A static box whose top edge is at topY, tagged tag (none when null).
    PhysicsBody* makeGround(float left, float right, float topY, const char* tag = "collisionBox",
                            bool sensor = false, float thickness = 1.0f) {
        PhysicsBody* b = new PhysicsBody(b2_staticBody, {(left + right) / 2.0f, topY - thickness / 2.0f},
                                         ShapeKind::Box, {right - left, thickness}, sensor);
        if (tag)
            setShapeTag(b->shapeId, tag);
        return b;
    }

    // The heroine standing with her feet at feetY.
    Player* makePlayer(float x, float feetY) {
        Player* p = Player::instance();
        Player::setPosition({x, feetY + p->body->size.y / 2.0f + 0.01f});
        return p;
    }

    // One play frame as the playing screen runs it: the last step's events,
    // the step, the hit boxes, the heroine, the sprites.
    void frame(float dt = kDt) {
        handOverStepEvents(world);
        b2World_Step(world, dt, 50);
        for (HitBox* box : std::vector<HitBox*>(HitBox::instances)) {
            if (HitBox::isListed(box))
                box->update();
        }
        if (Player* p = Player::existing())
            p->update(dt);
        AnimatedSprite::updateAll(dt, 0.0f);
    }

    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i)
            frame(dt);
    }

    // Runs frames until she stands on the ground (at most n).
    void settle(int n = 120) {
        for (int i = 0; i < n; ++i) {
            frame();
            Player* p = Player::existing();
            if (p && p->isGrounded() && i > 5)
                return;
        }
    }

    b2Vec2 position() const { return b2Body_GetPosition(Player::existing()->body->bodyId); }
    b2Vec2 bodyVelocity() const { return b2Body_GetLinearVelocity(Player::existing()->body->bodyId); }

    ScratchDir dir;
    b2WorldId world{};
    std::set<int> held;
};
