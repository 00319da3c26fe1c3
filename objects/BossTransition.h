#pragma once

#include "objects/Entities.h"

// The gate before the rat boss: the gate image on a wall 0.5 m wide and 8 m
// high. Its shape carries no tag, so nothing reacts to it. The rat deletes it
// after its death.
class BossTransition : public Entities {
public:
    // Adopts sprite and the sprite's body (a static box), reshapes the body
    // to the wall and becomes BossTransition::current.
    explicit BossTransition(AnimatedSprite* sprite);
    ~BossTransition() override;

    static BossTransition* current;
};
