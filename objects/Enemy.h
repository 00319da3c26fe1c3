#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Animation.h"
#include "app/physics/PhysicsApi.h"
#include "objects/Entities.h"

class AnimatedSprite;
class HitBox;
class PhysicsBody;
class Player;

namespace sf {
class Texture;
}

// The value is also the index of the state's sheet and animation.
enum class EnemyState : int {
    Idle = 0,
    Walk = 1,
    Fall = 2,
    Attack1 = 3,  // melee
    Attack2 = 4,  // ranged
    Death = 5,
    Block = 6,
    None = 7,     // no state chosen yet
};

// A knight, biting plant or golem of the level: patrols its zone, chases the
// heroine within 10 m, strikes in melee through a short-lived hit box, shoots
// from afar or blocks when its type can, takes her melee hits and dies. Also
// the base of both bosses, which pass type 999: they get the body set-up and
// the common fields, no configuration, and no place in Enemy::instances.
class Enemy : public Entities {
public:
    // Built around a sprite whose body already exists.
    Enemy(AnimatedSprite* sprite, int life, bool fly, bool isStatic, float speed, float range,
          const float zoneX[2], const float zoneY[2], std::uint16_t type, int index);
    ~Enemy() override;

    // One frame; may delete this enemy (the last thing it does).
    void update(float dt, Player* player);
    // A copy of Enemy::instances, safe to walk while enemies delete themselves.
    static std::vector<Enemy*> getAll();

    bool isPlayerInRange(const Player* player) const;
    void updateAI(Player* player, int margin);
    void onSensorBegin(PhysicsBody* other);
    void setAnimation(EnemyState state);
    bool isOnGround();
    void meleeAttack();
    void rangedAttack(float dt);

    bool fly = false;
    bool isStatic = false;
    float speed = 0.0f;          // chase speed, m/s; patrol at half of it
    int life = 0;
    float zoneX[2] = {};         // left and right of the patrol zone, metres
    float zoneY[2] = {};         // top and bottom (kept, not used)
    bool hurtCooldown = false;
    float hurtTimer = 0.0f;
    bool attackReady = true;
    bool canBlock = false;
    bool blockReady = false;
    float attackTimer = 0.0f;
    float blockTimer = 0.0f;
    float range = 0.0f;          // melee reach, metres
    float attackCooldown = 0.0f;
    int facing = 1;
    bool playerDetected = false;
    int hitFrameStart = 0;
    int hitFrameEnd = 0;
    int patrolDirection = 1;
    int index = 0;               // the map loader's running index, kept by the save
    sf::Texture* sheets[7] = {}; // shared, owned by the TextureManager
    Animation animations[7];
    EnemyState state = EnemyState::None;
    std::int16_t frameCounts[7] = {};
    float frameRates[7] = {};
    bool loops[7] = {};
    bool dying = false;
    float facingSign = 1.0f;
    b2Vec2 groundNormal = {0.0f, 0.0f};
    const ShapeTag* groundTag = nullptr;
    bool hitBoxSpawned = false;
    bool attacking = false;
    bool blocking = false;
    int attackDirection = 0;
    bool canRanged = false;
    HitBox* attackHitBox = nullptr;  // owned
    float rangedWindup = 1.5f;
    bool hitFlash = false;
    float hitFlashTimer = 0.0f;
    float hitFlashDuration = 0.125f;
    bool rangedActive = false;
    bool shotFired = false;
    std::uint16_t type = 0;

    // The regular enemies, in order of construction; owns nothing.
    static std::vector<Enemy*> instances;

private:
    b2Vec2 position() const;
    float bodyHeight() const;
};
