/*
 * Turns a body into an invisible, tagged sensor and settles the meeting of a parry box with an
 * enemy attack box. update passes a pending sensor begin to resolveParry, which reports the
 * outcome through the player and may drive the current rat into its backward dash.
 */
#include "objects/HitBox.h"

#include <algorithm>
#include <iostream>

#include "app/AnimatedSprite.h"
#include "app/PhysicsBody.h"
#include "app/SoundManager.h"
#include "level/Game.h"
#include "objects/Boss_Rat.h"
#include "objects/Player.h"

std::vector<HitBox*> HitBox::instances;

HitBox::HitBox(PhysicsBody* box, const std::string& tag) : Entities("assets/crate.png") {
    // A hit box is invisible: the base's sprite goes at once.
    if (sprite)
        sprite->destroy();
    // Nulled so that the base destructor does not destroy the sprite a second time.
    sprite = nullptr;
    body = box;
    if (body) {
        setShapeTag(body->shapeId, tag);
        body->switchOnEvents();
    }
    instances.push_back(this);
}

HitBox::~HitBox() {
    instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
}

// Compares addresses without reading the box, so it also answers for a pointer whose box is
// already deleted.
bool HitBox::isListed(const HitBox* box) {
    return std::find(instances.begin(), instances.end(), box) != instances.end();
}

void HitBox::update() {
    dropOtherEvents();
    if (sensorBeginPending)
        resolveParry(sensorBeginOther);
}

void HitBox::resolveParry(PhysicsBody* partner) {
    sensorBeginPending = false;
    sensorBeginOther = nullptr;
    if (parryHappened)
        return;
    // The partner may have been destroyed since the event was recorded, so this check must come
    // before its shapeId is read.
    if (!PhysicsBody::isListed(partner) || !body)
        return;
    const ShapeTag* own = getShapeTag(body->shapeId);
    const ShapeTag* other = getShapeTag(partner->shapeId);
    if (!own || !other)
        return;
    // Either box of the pair may be the one handling the event, so both orders count.
    const bool parryPair = (*own == ShapeTags::EnemyAttack && *other == ShapeTags::PlayerParry) ||
                           (*own == ShapeTags::PlayerParry && *other == ShapeTags::EnemyAttack);
    if (!parryPair)
        return;

    Player* player = Player::instance();
    if (player->parrying) {
        std::cout << "Parry successful!" << std::endl;
        player->deflectedHit = true;
        SoundManager::play("ParryDid", "", true);
    }
    parryHappened = true;
    // A parry near the rat sends it back and takes its bite away. This box
    // may be one of the bite's boxes: nothing touches it after this.
    Boss_Rat* rat = Boss_Rat::current;
    if (rat && rat->isPlayerInRange(player)) {
        std::cout << "[Boss_Rat] SetIDLEState called\n";
        rat->EnterState(RatState::Dash_Backward);
        std::vector<HitBox*> boxes;
        // Emptying the rat's list first leaves it no pointers to deleted boxes; isListed then
        // skips boxes that are already gone.
        boxes.swap(rat->meleeHitBoxes);
        for (HitBox* box : boxes)
            if (isListed(box))
                delete box;
    }
}
