#include "objects/Entities.h"

#include "app/AnimatedSprite.h"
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

void setShapeTag(b2ShapeId shape, const std::string& tag) {
    b2Shape_SetUserData(shape, new ShapeTag(tag));
}

const ShapeTag* getShapeTag(b2ShapeId shape) {
    return static_cast<const ShapeTag*>(b2Shape_GetUserData(shape));
}

bool shapeHasTag(b2ShapeId shape, const char* tag) {
    const ShapeTag* own = getShapeTag(shape);
    return own && *own == tag;
}
