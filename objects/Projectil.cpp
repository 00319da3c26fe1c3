/*
 * Drives a sensor body at a set velocity and turns its sprite to match. The constructor sizes the
 * body from the sprite and enters the projectile in the shared list; the destructor takes it out.
 * Each update sets the motion first, then handles a pending sensor event, then counts down the
 * lifetime. The event handler only zeroes the lifetime, so the deletion waits for the last step of
 * update, when no member is needed any more.
 */
#include "objects/Projectil.h"

#include <algorithm>
#include <cmath>

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"

namespace {
constexpr float kPixelsPerMetre = 64.0f;
constexpr float kDegreesPerRadian = 57.29578f;
}  // namespace

std::vector<Projectil*> Projectil::instances;

Projectil::Projectil(b2Vec2 position, const std::string& texturePath, float gravity,
                     const std::string* target, const std::string* owner)
    : Entities(texturePath) {
    speed = 5.0f;
    lifetime = 2.0f;
    direction = {1.0f, 0.0f};

    const sf::FloatRect bounds = sprite->sprite.getGlobalBounds();
    const b2Vec2 size = {bounds.width / sprite->bodySizeDivisor.x / kPixelsPerMetre,
                         bounds.height / sprite->bodySizeDivisor.y / kPixelsPerMetre};
    // Box2D moves a kinematic body by its velocity alone, so only a positive gravity asks for a
    // dynamic one.
    body = new PhysicsBody(gravity > 0.0f ? b2_dynamicBody : b2_kinematicBody, {0.0f, 0.0f}, ShapeKind::Box,
                           size, true);
    body->eventsEnabled = true;
    sprite->body = body;
    b2Body_SetTransform(body->bodyId, position, b2MakeRot(0.0f));

    targetTag = target;
    ownerTag = owner;
    gravityScale = gravity;

    setShapeTag(body->shapeId, ShapeTags::Projectil);
    instances.push_back(this);
}

Projectil::~Projectil() {
    instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
}

// Compares addresses without dereferencing, so it can be asked about a pointer whose projectile is
// already gone.
bool Projectil::isListed(const Projectil* projectil) {
    return std::find(instances.begin(), instances.end(), projectil) != instances.end();
}

void Projectil::update(float dt) {
    if (body && b2Body_IsValid(body->bodyId)) {
        const b2ShapeId shape = body->shapeId;
        if (b2Shape_GetRestitution(shape) != 0.0f)
            b2Shape_SetRestitution(shape, 0.0f);
        if (b2Shape_GetFriction(shape) != 0.0f)
            b2Shape_SetFriction(shape, 0.0f);
        if (gravityScale != 0.0f)
            b2Body_SetGravityScale(body->bodyId, gravityScale);
        // direction is not normalised here, so its length scales the speed: {2, 0} at speed 5
        // flies at 10 m/s.
        b2Body_SetLinearVelocity(body->bodyId, speed * direction);

        const b2Vec2 facing = b2Normalize(direction);
        // A zero direction has no angle and shows as 0; {0, 1} gives 90 degrees.
        const float angle = (facing.x == 0.0f && facing.y == 0.0f) ? 0.0f : std::atan2(facing.y, facing.x);
        setTransform(b2Body_GetPosition(body->bodyId), angle * kDegreesPerRadian);
    }

    if (sensorBeginPending)
        onSensorBegin(sensorBeginOther);
    dropOtherEvents();

    lifetime -= dt;
    if (lifetime <= 0.0f)
        delete this;
}

void Projectil::onSensorBegin(PhysicsBody* partner) {
    sensorBeginPending = false;
    sensorBeginOther = nullptr;
    if (!PhysicsBody::isListed(partner) || !body)
        return;
    const ShapeTag* own = getShapeTag(body->shapeId);
    const ShapeTag* other = getShapeTag(partner->shapeId);
    if (!own || !other)
        return;
    if (*own == ShapeTags::PlayerParry || *other == ShapeTags::PlayerParry)
        lifetime = 0.0f;
}
