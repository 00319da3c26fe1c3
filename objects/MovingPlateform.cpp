/*
 * Places sliding platforms from the process clock instead of adding up small steps, so no drift
 * builds up. Each update works out the next point, shifts the heroine by the same difference if
 * her ground test marked this platform, and then moves the platform's own body there.
 */
#include "objects/MovingPlateform.h"

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"
#include "app/ProcessClock.h"

#include "objects/Player.h"

#include <algorithm>
#include <cmath>

std::vector<MovingPlateform*> MovingPlateform::instances;

MovingPlateform::MovingPlateform(AnimatedSprite* sprite, b2Vec2 position, float pointA, float pointB,
                                 bool horizontal)
    : Entities(sprite), position(position), pointA(pointA), pointB(pointB), horizontal(horizontal) {
    body = sprite ? sprite->body : nullptr;
    if (body) {
        setShapeTag(body->shapeId, ShapeTags::MovingPlateform);
        body->switchOnEvents();
    }
    instances.push_back(this);
}

MovingPlateform::~MovingPlateform() {
    auto it = std::find(instances.begin(), instances.end(), this);
    if (it != instances.end())
        instances.erase(it);
}

void MovingPlateform::update() {
    previousPosition = position;

    const float t = ProcessClock::seconds();
    // Maps the sine from -1..1 to 0..1. With pointA 2 and pointB 6, t = 0 gives s = 0.5 and along
    // = 4, while t = 1.57 gives along = 6; a round trip takes about 6.28 seconds.
    const float s = (std::sin(t) + 1.0f) * 0.5f;
    const float along = pointA + (pointB - pointA) * s;
    // The map measures y downward; the physics world measures it upward.
    const b2Vec2 next = horizontal ? b2Vec2{along, position.y} : b2Vec2{position.x, -along};

    // The ground test is asked only once this platform was marked, and it
    // marks afresh the platform she stands on.
    if (carryingPlayer) {
        Player* player = Player::instance();
        if (player->isGrounded() && player->body && b2Body_IsValid(player->body->bodyId)) {
            const b2Vec2 p = b2Body_GetPosition(player->body->bodyId);
            b2Body_SetTransform(player->body->bodyId,
                                {p.x + (next.x - previousPosition.x), p.y + (next.y - previousPosition.y)},
                                b2MakeRot(0.0f));
        }
    }

    position = next;
    if (body && b2Body_IsValid(body->bodyId))
        b2Body_SetTransform(body->bodyId, next, b2MakeRot(0.0f));
}
