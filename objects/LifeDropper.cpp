/*
 * Turns a melee strike on a breakable prop into a pickup. The constructor tags the sprite's body
 * and enters the object in instances; a recorded sensor begin then goes through onSensorBegin,
 * which accepts one pair of tags in either order, picks the break sound by the current map and
 * calls dropLife. That builds the pickup's sprite and body and sets broken, which refuses later
 * strikes.
 */
#include "objects/LifeDropper.h"

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"
#include "app/SoundManager.h"
#include "level/MapTransition.h"
#include "objects/LifeDrop.h"

#include <algorithm>

std::vector<LifeDropper*> LifeDropper::instances;

LifeDropper::LifeDropper(AnimatedSprite* sprite, b2Vec2 position, int index)
    : Entities(sprite), index(index), position(position) {
    body = sprite ? sprite->body : nullptr;
    if (body) {
        setShapeTag(body->shapeId, ShapeTags::LifeDropper);
        body->switchOnEvents();
    }
    instances.push_back(this);
}

LifeDropper::~LifeDropper() {
    auto it = std::find(instances.begin(), instances.end(), this);
    if (it != instances.end())
        instances.erase(it);
}

void LifeDropper::onSensorBegin(PhysicsBody* partner) {
    if (!partner)
        return;
    // Consumed ahead of the checks below, so an event they reject is not looked at again.
    sensorBeginPending = false;
    sensorBeginOther = nullptr;
    // A broken dropper never drops twice.
    if (broken || !body)
        return;
    // The partner may have been destroyed since the event was recorded.
    if (!PhysicsBody::isListed(partner))
        return;
    const ShapeTag* own = getShapeTag(body->shapeId);
    const ShapeTag* theirs = getShapeTag(partner->shapeId);
    if (!own || !theirs)
        return;
    const bool strike = (*own == ShapeTags::LifeDropper && *theirs == ShapeTags::PlayerAttack) ||
                        (*own == ShapeTags::PlayerAttack && *theirs == ShapeTags::LifeDropper);
    if (!strike)
        return;
    if (MapTransition::instance().path == "assets/map/airLVL.json")
        SoundManager::play("vase_break", ".wav", true);
    else
        SoundManager::play("crate_break", ".wav", true);
    dropLife();
}

void LifeDropper::dropLife() {
    auto* pickupSprite = new AnimatedSprite("assets/lifeDrop.png", false, "");
    auto* pickupBody = new PhysicsBody(b2_staticBody, position, ShapeKind::Capsule, {1.0f, 1.25f}, true);
    setShapeTag(pickupBody->shapeId, ShapeTags::LifeDrop);
    pickupBody->switchOnEvents();

    // LifeDrop's constructor takes its body from the sprite, so this link has to exist before the
    // drop is built.
    pickupSprite->body = pickupBody;
    pickupSprite->lockBodySize();
    pickupSprite->setScale({0.5f, 0.5f});
    // A capsule 1.25 m tall and 0.625 m wide, whatever the picture.
    pickupBody->size = {1.25f, 1.25f};
    pickupBody->resizeShape();

    // The drop enters itself in LifeDrop::instances, so no pointer to it is kept here.
    new LifeDrop(pickupSprite, position);
    broken = true;
}
