#pragma once

#include <cstdint>
#include <vector>

#include "app/Animation.h"
#include "app/physics/PhysicsApi.h"
#include "objects/Entities.h"

class AnimatedSprite;
class PhysicsBody;

namespace sf {
class Texture;
}

enum class StaticEnemyState : int {
    Sleep = 0,
    Wake = 1,
    Idle = 2,
    Stunned = 3,
    Death = 4,
    None = 5,
};

// A dormant creature fixed at its place: it sleeps, rises when the heroine
// comes near, goes back to sleep when she leaves, is stunned by her melee
// hits, loses one life point per hit and dies once its life is gone. It
// neither moves nor attacks.
class StaticEnemy : public Entities {
public:
    // The float is not used (the map passes 100).
    StaticEnemy(AnimatedSprite* sprite, int life, std::int16_t type, float unused, int index);
    ~StaticEnemy() override;

    // One frame; may delete this object, so callers walk a copy of the list.
    void update(float dt);
    void updateState();
    bool isPlayerNear();
    void setAnimation(StaticEnemyState state);
    void onHit();
    void onSensorBegin(PhysicsBody* partner);

    sf::Texture* sheets[5] = {};  // shared, owned by the TextureManager
    Animation animations[5];
    std::int16_t frameCounts[5] = {};
    float frameRates[5] = {};
    bool loops[5] = {};
    StaticEnemyState state = StaticEnemyState::None;
    bool awake = false;
    int life = 3;
    bool hitCooldown = false;
    float hitCooldownTimer = 0.0f;
    float wakeRadius = 3.0f;
    bool hitFlash = false;
    float hitFlashTimer = 0.0f;
    float hitFlashDuration = 0.125f;
    bool dying = false;
    bool stunned = false;
    std::int16_t type = 0;
    int index = 0;                // running index in map order, kept by the save
    b2Vec2 spawnPosition = {0.0f, 0.0f};

    static std::vector<StaticEnemy*> instances;

private:
    // The body's place while awake: 0.4 of its height above the spawn point.
    b2Vec2 raisedPosition() const;
    void placeBody(b2Vec2 position);
};
