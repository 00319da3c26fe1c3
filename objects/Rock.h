#pragma once

#include "objects/Entities.h"

#include <vector>

class Boss_Owl;

enum class RockState : int {
    Carried = 0,
    Falling = 1,
    Grounded = 2,
    Rolling = 3,
    Flying_To_Boss = 4,
};

// The name printed on the console for state.
const char* rockStateName(RockState state);

// The owl boss's weapon: carried, dropped, rolling to rest, and thrown back at
// the owl by a launcher. The play screen deletes a rock right after the update
// in which it reports itself destroyed.
class Rock : public Entities {
public:
    Rock(AnimatedSprite* sprite, b2Vec2 position, Boss_Owl* carrier);
    ~Rock() override;

    // One step, without frame time.
    void update();
    // The play frame's rock step: every rock by index, a rock that is done
    // deleted at once (it leaves the list; the index then stays).
    static void updateAll();
    void onContactBegin(PhysicsBody* partner);
    void onSensorBegin(PhysicsBody* partner);

    RockState state = RockState::Carried;
    Boss_Owl* carrier = nullptr;  // null once dropped
    bool destroyed = false;

    static std::vector<Rock*> instances;
};
