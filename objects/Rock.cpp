/*
 * Runs the rocks of the owl fight as a state machine with its own working velocity. Each update
 * first handles the pending contact and sensor events, which may change the state or mark the rock
 * destroyed, then adjusts the velocity for the resulting state and pushes it into the body. The
 * handlers never delete: they set a flag, and updateAll frees the rock once its update has
 * returned. The rock and the owl point at each other, so whichever link ends must be cleared on
 * both sides.
 */
#include "objects/Rock.h"

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"
#include "app/SoundManager.h"
#include "objects/Boss_Owl.h"
#include "objects/Launcher.h"
#include "objects/Player.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {
constexpr b2Vec2 kSize = {1.5f, 1.0f};              // metres
constexpr float kGravityPerUpdate = 0.15328126f;    // m/s taken off vy per update (9.81 / 64)
// Rolling at 5 m/s, a rock falls below kRestSpeed after 31 updates.
constexpr float kRollDamping = 0.9f;                // vx kept per update while rolling
constexpr float kRestSpeed = 0.2f;                  // m/s: below it a rolling rock stops
constexpr b2Vec2 kThrowRight = {25.0f, 15.0f};      // m/s
constexpr b2Vec2 kThrowLeft = {-25.0f, 15.0f};
constexpr float kCarryDrop = 1.0f;                  // metres below the owl

// The partner's tag, when the partner is still a live body with a tagged shape.
const ShapeTag* liveTag(PhysicsBody* partner) {
    // The list is checked before anything is read through the pointer, because the partner may
    // have been destroyed since the event was recorded.
    if (!PhysicsBody::isListed(partner))
        return nullptr;
    return getShapeTag(partner->shapeId);
}

bool isGround(const ShapeTag& tag) {
    return tag == ShapeTags::CollisionBox || tag == ShapeTags::CollisionPolygon || tag == ShapeTags::Props;
}

bool isLauncherTag(const ShapeTag& tag) {
    return tag == ShapeTags::Lanceur1 || tag == ShapeTags::Launcher1 || tag == ShapeTags::Lanceur2 ||
           tag == ShapeTags::Launcher2;
}

// Rolling and grounded rocks take vy from the body, so the physics step decides how they fall or
// rest on the floor; writing back the old working value would override it.
float verticalSpeed(const PhysicsBody* body) {
    if (!body || !b2Body_IsValid(body->bodyId))
        return 0.0f;
    return b2Body_GetLinearVelocity(body->bodyId).y;
}

bool isBoss(const ShapeTag& tag) {
    return tag == ShapeTags::Enemy || tag == ShapeTags::Boss;
}

}  // namespace

std::vector<Rock*> Rock::instances;

const char* rockStateName(RockState state) {
    switch (state) {
    case RockState::Carried:
        return "Carried";
    case RockState::Falling:
        return "Falling";
    case RockState::Grounded:
        return "Grounded";
    case RockState::Rolling:
        return "Rolling";
    case RockState::Flying_To_Boss:
        return "Flying_To_Boss";
    }
    return "Unknown";
}

// The rock starts out Carried. Its body is also handed to the sprite, because update drives the
// rock through sprite->body.
Rock::Rock(AnimatedSprite* sprite, b2Vec2 position, Boss_Owl* carrier) : Entities(sprite), carrier(carrier) {
    instances.push_back(this);

    body = new PhysicsBody(b2_dynamicBody, position, ShapeKind::Box, kSize, false);
    if (sprite)
        sprite->body = body;
    body->eventsEnabled = true;
    b2Shape_EnableContactEvents(body->shapeId, true);
    b2Shape_EnableSensorEvents(body->shapeId, true);
    setShapeTag(body->shapeId, ShapeTags::RockProjectile);

    b2Body_SetTransform(body->bodyId, position, b2MakeRot(0.0f));
    if (sprite)
        b2Body_SetFixedRotation(body->bodyId, true);
}

Rock::~Rock() {
    auto it = std::find(instances.begin(), instances.end(), this);
    if (it != instances.end())
        instances.erase(it);
    // The owl must not keep carrying a rock that is gone.
    if (Boss_Owl::current && Boss_Owl::current->carriedRock == this)
        Boss_Owl::current->carriedRock = nullptr;
}

// Deleting a rock removes it from the list, so the next one slides into its place and the index
// must stay. With A, B, C and B destroyed at index 1, C is then at index 1 and is still updated in
// this pass.
void Rock::updateAll() {
    for (std::size_t i = 0; i < instances.size();) {
        Rock* rock = instances[i];
        rock->update();
        if (rock->destroyed)
            delete rock;
        else
            ++i;
    }
}

void Rock::update() {
    if (destroyed)
        return;
    // Contacts go before sensors, so a falling rock that meets the floor and a launcher in the
    // same update first starts rolling and is then thrown. Either handler can end the rock, hence
    // the check after each.
    if (contactBeginPending) {
        onContactBegin(contactBeginOther);
        if (destroyed)
            return;
    }
    if (sensorBeginPending) {
        onSensorBegin(sensorBeginOther);
        if (destroyed)
            return;
    }

    std::cout << "Rock State: " << rockStateName(state) << "\n";

    switch (state) {
    case RockState::Carried:
        if (carrier) {
            // Copying the owl's velocity leaves the rock with the owl's last speed when it stops
            // being carried.
            velocity = carrier->velocity;
            if (carrier->body && body && b2Body_IsValid(carrier->body->bodyId)) {
                const b2Vec2 p = b2Body_GetPosition(carrier->body->bodyId);
                b2Body_SetTransform(body->bodyId, {p.x, p.y - kCarryDrop}, b2MakeRot(0.0f));
            }
        }
        break;
    case RockState::Falling:
    case RockState::Flying_To_Boss:
        // Gravity is summed by hand per update: a throw that starts at 15 m/s upwards begins to
        // sink at the 98th update.
        velocity.y -= kGravityPerUpdate;
        break;
    case RockState::Grounded:
        velocity.x = 0.0f;
        velocity.y = verticalSpeed(body);
        break;
    case RockState::Rolling:
        velocity.y = verticalSpeed(body);
        velocity.x *= kRollDamping;
        // Damping alone only shrinks vx by a tenth each time, so this threshold is what brings the
        // rock to rest.
        if (std::fabs(velocity.x) < kRestSpeed) {
            velocity.x = 0.0f;
            state = RockState::Grounded;
            std::cout << "-> Rock immobilized! State: Grounded." << "\n";
        }
        break;
    }

    // A carried rock is only placed, never driven.
    if (sprite && state != RockState::Carried && sprite->body && b2Body_IsValid(sprite->body->bodyId))
        b2Body_SetLinearVelocity(sprite->body->bodyId, velocity);
}

// Only thrown and falling rocks react to a contact; in the other states the event is just
// consumed.
void Rock::onContactBegin(PhysicsBody* partner) {
    contactBeginPending = false;
    contactBeginOther = nullptr;
    std::cout << "--- COLLISION DETECTED in STATE: " << rockStateName(state) << " ---" << "\n";

    const ShapeTag* tag = liveTag(partner);
    if (!tag)
        return;

    if (state == RockState::Flying_To_Boss) {
        Boss_Owl* owl = Boss_Owl::current;
        if (!owl)
            return;
        if (isBoss(*tag)) {
            SoundManager::play("rock_hit", ".wav", true);
            std::cout << "ROCK hit the Boss. Telling Boss to Crash!" << "\n";
            owl->dropRock();
            // State, animation and timer are set after dropRock, so Counter is what remains
            // whatever the drop does to them.
            owl->state = OwlState::Counter;
            owl->setAnimationForState(OwlState::Counter);
            owl->stunTimer = 3.0f;
            destroyed = true;
            return;
        }
        if (isGround(*tag))
            destroyed = true;
        // With no owl alive a thrown rock flies on, whatever it meets.
        return;
    }

    if (state == RockState::Falling) {
        if (isGround(*tag)) {
            SoundManager::play("rock_floor_impact", ".wav", true);
            std::cout << "-> Rock touched the ground! State changing to Rolling." << "\n";
            // vx is left as it was, so the roll begins with the horizontal speed of the fall.
            state = RockState::Rolling;
            return;
        }
        if (*tag == ShapeTags::Player) {
            SoundManager::play("rock_hit", ".wav", true);
            Player::instance()->takeDamage();
            // The rock is spent on the heroine, so one fall hurts her once.
            destroyed = true;
        }
    }
}

// The state is not checked, so a launcher throws a rock that is carried, falling, rolling or at
// rest. The tag only tells that the partner is some launcher; the search by shape id finds which
// one.
void Rock::onSensorBegin(PhysicsBody* partner) {
    sensorBeginPending = false;
    sensorBeginOther = nullptr;
    const ShapeTag* tag = liveTag(partner);
    if (!tag || !isLauncherTag(*tag))
        return;
    for (Launcher* launcher : Launcher::instances) {
        if (!launcher->body || !B2_ID_EQUALS(launcher->body->shapeId, partner->shapeId))
            continue;
        launcher->triggered = true;
        // A carried rock leaves the owl's claws: neither may keep the other.
        if (carrier) {
            // The owl may be holding another rock by now, so its pointer is cleared only if it is
            // this one.
            if (Boss_Owl::current && Boss_Owl::current->carriedRock == this)
                Boss_Owl::current->carriedRock = nullptr;
            carrier = nullptr;
        }
        state = RockState::Flying_To_Boss;
        // Any direction other than 1 throws left. The throw happens before the state step of the
        // same update, so the first vy sent to the body is about 14.85 m/s, not 15.
        velocity = launcher->direction == 1 ? kThrowRight : kThrowLeft;
        std::cout << "-> Collider Hit: Launcher1! Propulse." << "\n";
        SoundManager::play("boing", ".wav", true);
        return;
    }
}
