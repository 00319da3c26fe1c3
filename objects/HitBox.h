#pragma once

#include <string>
#include <vector>

#include "objects/Entities.h"

class PhysicsBody;

// A short-lived sensor standing for an attack or a parry. What it means is
// carried by its shape tag ("playerAttack", "playerParry", "enemyAttack");
// the one reaction of its own is the parry, decided when a parry box meets an
// enemy attack box.
class HitBox : public Entities {
public:
    // Takes ownership of body and tags its shape.
    HitBox(PhysicsBody* body, const std::string& tag);
    ~HitBox() override;

    // Consumes the box's pending events. May delete this box (a parry
    // removes the rat's melee boxes): nothing may touch it afterwards.
    void update();
    // The parry decision for a pending sensor begin with partner.
    void resolveParry(PhysicsBody* partner);

    // In order of creation.
    static std::vector<HitBox*> instances;
    static bool isListed(const HitBox* box);
};
