/*
 * Keeps the list of live game objects and ends the life of their sprites and bodies, and supplies
 * the hit flash and the tag texts that objects use. Constructors enter an object in the list and
 * the destructor takes it out, so a loop that may delete objects must walk a copy.
 */
#include "objects/Entities.h"

#include "app/AnimatedSprite.h"
#include "app/Material.h"
#include "app/PhysicsBody.h"

#include <algorithm>

namespace {
constexpr float kRadiansPerDegree = 0.017453292f;
}

std::vector<Entities*> Entities::instances;

Entities::Entities(AnimatedSprite* sprite) : sprite(sprite) {
    instances.push_back(this);
}

Entities::Entities(const std::string& texturePath)
    : sprite(new AnimatedSprite(texturePath, true, "")) {
    instances.push_back(this);
}

// Runs after the subclass destructor, which can therefore still use sprite and body. A subclass
// that has given either one up must null it first, or it is destroyed here.
Entities::~Entities() {
    if (sprite) {
        sprite->destroy();
        sprite = nullptr;
    }
    if (body) {
        body->destroy();
        body = nullptr;
    }
    instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
}

void Entities::setTransform(b2Vec2 position, float angleDegrees) {
    if (!body || !b2Body_IsValid(body->bodyId))
        return;
    b2Body_SetTransform(body->bodyId, position, b2MakeRot(angleDegrees * kRadiansPerDegree));
}

// The caller keeps active and timer between calls. With a duration of 0.125 and a dt of 1/60 s,
// seven calls reach 0.117 and the eighth, at 0.133, restores the default material.
void stepHitFlash(AnimatedSprite* sprite, bool& active, float& timer, float duration, float dt, bool privateDefault) {
    if (!active || !sprite)
        return;
    timer += dt;
    // A fresh private copy of the same material would change nothing.
    if (!(sprite->ownsMaterial && sprite->material && sprite->material->name == "hitFlash"))
        sprite->setMaterial("hitFlash", true);
    if (timer < duration)
        return;
    active = false;
    timer = 0.0f;
    sprite->setMaterial("default", privateDefault);
}

void Entities::dropOtherEvents() {
    sensorEndPending = false;
    sensorEndOther = nullptr;
    contactBeginPending = false;
    contactBeginOther = nullptr;
    contactEndPending = false;
    contactEndOther = nullptr;
}

void setShapeTag(b2ShapeId shape, const std::string& tag) {
    // Frees the old text, so pointers obtained earlier from getShapeTag dangle after a retag.
    delete getShapeTag(shape);
    b2Shape_SetUserData(shape, new ShapeTag(tag));
}

void setBodyTag(b2BodyId body, const std::string& tag) {
    delete static_cast<ShapeTag*>(b2Body_GetUserData(body));
    b2Body_SetUserData(body, new ShapeTag(tag));
}

// The user data is nulled after each delete so that a second call frees nothing twice.
void freeTags(b2BodyId body, b2ShapeId shape) {
    if (b2Shape_IsValid(shape)) {
        delete getShapeTag(shape);
        b2Shape_SetUserData(shape, nullptr);
    }
    if (b2Body_IsValid(body)) {
        delete static_cast<ShapeTag*>(b2Body_GetUserData(body));
        b2Body_SetUserData(body, nullptr);
    }
}

const ShapeTag* getShapeTag(b2ShapeId shape) {
    return static_cast<const ShapeTag*>(b2Shape_GetUserData(shape));
}

bool shapeHasTag(b2ShapeId shape, const char* tag) {
    const ShapeTag* own = getShapeTag(shape);
    return own && *own == tag;
}
