#include "objects/TreeTriggerLV2.h"

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"
#include "objects/Companion.h"
#include "objects/Player.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {
std::vector<AnimatedSprite::TreeArea> treeAreas() {
    std::vector<AnimatedSprite::TreeArea> areas;
    for (const TreeTriggerLV2* trigger : std::vector<TreeTriggerLV2*>(TreeTriggerLV2::instances))
        areas.push_back({trigger->areaCentre, trigger->size, trigger->playerInside});
    return areas;
}

// The heroine's and the companion's sprites stay in front of the trees.
// Drawing may run outside play, so this creates neither.
bool neverHiddenByTrees(const AnimatedSprite* sprite) {
    const Player* player = Player::existing();
    if (player && player->sprite == sprite)
        return true;
    const Companion* companion = Companion::existing();
    return companion && companion->sprite == sprite;
}

// A sensor event of the trigger: true when the heroine's body is the other
// side. A partner gone since the event, or an untagged side, counts for nothing.
bool concernsPlayer(const PhysicsBody* own, PhysicsBody* partner) {
    if (!own || !PhysicsBody::isListed(partner))
        return false;
    const ShapeTag* ownTag = getShapeTag(own->shapeId);
    const ShapeTag* otherTag = getShapeTag(partner->shapeId);
    if (!ownTag || !otherTag)
        return false;
    return *ownTag == ShapeTags::Player || *otherTag == ShapeTags::Player;
}
}  // namespace

std::vector<TreeTriggerLV2*> TreeTriggerLV2::instances;

TreeTriggerLV2::TreeTriggerLV2(b2Vec2 centre, b2Vec2 size, b2Vec2 xRange, b2Vec2 yRange, PhysicsBody* body)
    : Entities("assets/crate.png"),
      areaCentre{centre.x - size.x * 0.5f, centre.y},
      size(size),
      xRange(xRange),
      yRange(yRange) {
    // A trigger is never drawn: the sprite the base built goes at once.
    AnimatedSprite* built = sprite;
    sprite = nullptr;
    if (built)
        built->destroy();

    this->body = body;
    if (body) {
        setShapeTag(body->shapeId, ShapeTags::TreeTrigger);
        body->switchOnEvents();
    }
    instances.push_back(this);

    AnimatedSprite::treeAreas = &treeAreas;
    AnimatedSprite::neverHiddenByTrees = &neverHiddenByTrees;
}

TreeTriggerLV2::~TreeTriggerLV2() {
    instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
}

void TreeTriggerLV2::onSensorBegin(PhysicsBody* partner) {
    sensorBeginPending = false;
    sensorBeginOther = nullptr;
    if (!concernsPlayer(body, partner))
        return;
    std::cout << "Player entered the tree trigger!" << std::endl;
    playerInside = true;
}

void TreeTriggerLV2::onSensorEnd(PhysicsBody* partner) {
    sensorEndPending = false;
    sensorEndOther = nullptr;
    if (!concernsPlayer(body, partner))
        return;
    std::cout << "Player exited the tree trigger!" << std::endl;
    playerInside = false;
}

bool TreeTriggerLV2::hides(b2Vec2 point) const {
    return std::fabs(point.x - areaCentre.x) < size.x * 0.5f && std::fabs(point.y - areaCentre.y) < size.y * 0.5f;
}

bool TreeTriggerLV2::playerInsideAny() {
    return std::any_of(instances.begin(), instances.end(),
                       [](const TreeTriggerLV2* trigger) { return trigger->playerInside; });
}

bool TreeTriggerLV2::insideAnyHideArea(b2Vec2 point) {
    return std::any_of(instances.begin(), instances.end(),
                       [point](const TreeTriggerLV2* trigger) { return trigger->hides(point); });
}
