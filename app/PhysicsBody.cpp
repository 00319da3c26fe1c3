#include "app/PhysicsBody.h"

#include "app/AnimatedSprite.h"
#include "app/AppContext.h"
#include "objects/Entities.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kMinimumSide = 0.1f;  // metres, for a zero size component
constexpr float kHullFallbackHalfSide = 0.1f;

// A vertical capsule spanning the full height and half the width; too short
// for its radius, it collapses to a circle of half the height.
b2Capsule capsuleFor(float w, float h) {
    float r = w / 4.0f;
    b2Capsule capsule;
    if (2.0f * r >= h) {
        r = h / 2.0f;
        capsule.center1 = {0.0f, 0.0f};
        capsule.center2 = {0.0f, 0.0f};
    } else {
        capsule.center1 = {0.0f, (h - 2.0f * r) / 2.0f};
        capsule.center2 = {0.0f, -(h - 2.0f * r) / 2.0f};
    }
    capsule.radius = r;
    return capsule;
}

b2Circle circleFor(float w) {
    b2Circle circle;
    circle.center = {0.0f, 0.0f};
    circle.radius = w / 2.0f;
    return circle;
}

b2Polygon hullPolygon(const std::vector<b2Vec2>& points) {
    if (points.size() < 3)
        return b2MakeBox(kHullFallbackHalfSide, kHullFallbackHalfSide);
    const b2Hull hull = b2ComputeHull(points.data(), static_cast<int>(points.size()));
    // More than 8 points or no area: the physics library's 1 m square.
    if (hull.count < 3)
        return b2MakeSquare(0.5f);
    return b2MakePolygon(&hull, 0.0f);
}

// The owner of body is told it met self, through the handler's own flag.
void flagOwner(PhysicsBody* self, PhysicsBody* other, bool Entities::*pending,
               PhysicsBody* Entities::*partner) {
    if (!other || !self)
        return;
    // A pair is reported only when both shapes are tagged.
    if (!b2Shape_GetUserData(self->shapeId) || !b2Shape_GetUserData(other->shapeId))
        return;
    for (Entities* entity : Entities::instances) {
        if (entity->body == other) {
            entity->*pending = true;
            entity->*partner = self;
            return;
        }
    }
}

// Forgets a partner that is about to be destroyed, with the event it came with.
void forgetPartner(Entities* entity, const PhysicsBody* body, bool Entities::*pending,
                   PhysicsBody* Entities::*partner) {
    if (entity->*partner != body)
        return;
    entity->*partner = nullptr;
    entity->*pending = false;
}

bool sameShape(b2ShapeId a, b2ShapeId b) {
    return a.index1 == b.index1 && a.world0 == b.world0 && a.generation == b.generation;
}
}  // namespace

std::vector<PhysicsBody*> PhysicsBody::instances;

PhysicsBody::PhysicsBody(b2BodyType type, b2Vec2 position, ShapeKind kind, b2Vec2 size, bool isSensor,
                         const std::vector<b2Vec2>& hullPoints)
    : bodyId(b2_nullBodyId),
      shapeKind(kind),
      density(1.0f),
      friction(0.0f),
      restitution(0.0f),
      eventsEnabled(false),
      size(size),
      bodyDef(b2DefaultBodyDef()),
      shapeDef(b2DefaultShapeDef()),
      shapeId(b2_nullShapeId) {
    if (hullPoints.size() >= 3)
        this->hullPoints = hullPoints;

    bodyDef.type = type;
    bodyId = b2CreateBody(*appContext->worldId, &bodyDef);

    shapeDef.density = 1.0f;
    shapeDef.isSensor = isSensor;
    createShape();

    b2Body_SetTransform(bodyId, position, b2MakeRot(0.0f));

    // A new body reports nothing until its owner switches events on.
    b2Shape_EnableContactEvents(shapeId, false);
    b2Shape_EnableSensorEvents(shapeId, false);
    b2Shape_EnableHitEvents(shapeId, false);

    instances.push_back(this);
}

void PhysicsBody::applyZeroRule() {
    if (std::fabs(size.x) == 0.0f)
        size.x = kMinimumSide;
    if (std::fabs(size.y) == 0.0f)
        size.y = kMinimumSide;
}

void PhysicsBody::switchOnEvents() {
    eventsEnabled = true;
    b2Shape_EnableContactEvents(shapeId, true);
    b2Shape_EnableSensorEvents(shapeId, true);
    b2Shape_EnableHitEvents(shapeId, true);
}

void PhysicsBody::createShape() {
    applyZeroRule();
    const float w = std::fabs(size.x);
    const float h = std::fabs(size.y);
    switch (shapeKind) {
    case ShapeKind::Box: {
        const b2Polygon box = b2MakeBox(w / 2.0f, h / 2.0f);
        shapeId = b2CreatePolygonShape(bodyId, &shapeDef, &box);
        break;
    }
    case ShapeKind::Circle: {
        const b2Circle circle = circleFor(w);
        shapeId = b2CreateCircleShape(bodyId, &shapeDef, &circle);
        break;
    }
    case ShapeKind::Hull: {
        const b2Polygon polygon = hullPolygon(hullPoints);
        shapeId = b2CreatePolygonShape(bodyId, &shapeDef, &polygon);
        break;
    }
    case ShapeKind::Capsule: {
        const b2Capsule capsule = capsuleFor(w, h);
        shapeId = b2CreateCapsuleShape(bodyId, &shapeDef, &capsule);
        break;
    }
    default:
        return;
    }
    b2Shape_SetDensity(shapeId, density, true);
    b2Shape_SetFriction(shapeId, friction);
    b2Shape_SetRestitution(shapeId, restitution);
}

void PhysicsBody::resizeShape() {
    applyZeroRule();
    const float w = std::fabs(size.x);
    const float h = std::fabs(size.y);
    switch (shapeKind) {
    case ShapeKind::Box: {
        const b2Polygon box = b2MakeBox(w / 2.0f, h / 2.0f);
        b2Shape_SetPolygon(shapeId, &box);
        break;
    }
    case ShapeKind::Circle: {
        const b2Circle circle = circleFor(w);
        b2Shape_SetCircle(shapeId, &circle);
        break;
    }
    case ShapeKind::Capsule: {
        const b2Capsule capsule = capsuleFor(w, h);
        b2Shape_SetCapsule(shapeId, &capsule);
        break;
    }
    default:
        // A hull keeps the geometry it was built with.
        break;
    }
    b2Shape_SetDensity(shapeId, density, true);
}

void PhysicsBody::destroy() {
    // Nobody may keep this body once it is gone: pending events that name it
    // as partner are dropped, and owners and sprites let go of it.
    for (Entities* entity : Entities::instances) {
        forgetPartner(entity, this, &Entities::sensorBeginPending, &Entities::sensorBeginOther);
        forgetPartner(entity, this, &Entities::sensorEndPending, &Entities::sensorEndOther);
        forgetPartner(entity, this, &Entities::contactBeginPending, &Entities::contactBeginOther);
        forgetPartner(entity, this, &Entities::contactEndPending, &Entities::contactEndOther);
        if (entity->body == this)
            entity->body = nullptr;
    }
    for (AnimatedSprite* sprite : AnimatedSprite::instances) {
        if (sprite->body == this)
            sprite->body = nullptr;
    }

    // The tag texts go with the body: a level's bodies are made anew at
    // every load.
    freeTags(bodyId, shapeId);
    if (b2Body_IsValid(bodyId))
        b2DestroyBody(bodyId);
    bodyId = b2_nullBodyId;
    shapeId = b2_nullShapeId;

    auto it = std::find(instances.begin(), instances.end(), this);
    if (it != instances.end())
        instances.erase(it);
    delete this;
}

std::vector<PhysicsBody*> PhysicsBody::getAll() {
    return instances;
}

bool PhysicsBody::isListed(const PhysicsBody* body) {
    return body && std::find(instances.begin(), instances.end(), body) != instances.end();
}

PhysicsBody* PhysicsBody::findByShape(b2ShapeId shape) {
    if (B2_IS_NULL(shape))
        return nullptr;
    for (PhysicsBody* body : instances) {
        if (sameShape(body->shapeId, shape))
            return body;
    }
    return nullptr;
}

void PhysicsBody::onContactBegin(PhysicsBody* self, PhysicsBody* other) {
    flagOwner(self, other, &Entities::contactBeginPending, &Entities::contactBeginOther);
}

void PhysicsBody::onContactEnd(PhysicsBody* self, PhysicsBody* other) {
    flagOwner(self, other, &Entities::contactEndPending, &Entities::contactEndOther);
}

void PhysicsBody::onSensorBegin(PhysicsBody* self, PhysicsBody* other) {
    flagOwner(self, other, &Entities::sensorBeginPending, &Entities::sensorBeginOther);
}

void PhysicsBody::onSensorEnd(PhysicsBody* self, PhysicsBody* other) {
    flagOwner(self, other, &Entities::sensorEndPending, &Entities::sensorEndOther);
}
