#pragma once

#include "app/physics/PhysicsApi.h"
#include "level/BossHealthBar.h"
#include "objects/Enemy.h"

#include <vector>

class AnimatedSprite;
class PhysicsBody;
class Player;
class Rock;

namespace sf {
class Texture;
}

enum class OwlState : int {
    Patrol = 0,
    Claw_Windup = 1,
    Claw_Attack = 2,
    Claw_Return = 3,
    Fetch_Rock = 4,
    Carry_Rock = 5,
    Counter = 6,  // stunned
    Death = 7,
};

// The second level's boss: a flying owl that patrols the top of its arena,
// swoops at the heroine with its claws and drops rocks on her. Only a rock
// stuns it, and only a stunned owl can be hurt. After twelve hits it falls,
// fades out and leaves a bumper behind.
class Boss_Owl : public Enemy {
public:
    // unused is the map's 2.0, kept for the map's call; arenaX is (left, right),
    // arenaY (top, bottom), in metres.
    Boss_Owl(AnimatedSprite* sprite, float unused, float speed, float range, const float arenaX[2],
             const float arenaY[2]);
    ~Boss_Owl() override;

    // One frame; may delete the owl (the last thing it does).
    void update(float dt, Player* player);
    void updateAI(float dt, Player* player);
    void updateAnimation(float dt);
    void setAnimationForState(OwlState state);
    void onSensorBegin(PhysicsBody* partner);
    // Drops the rock and stays stunned (falling) for 3 s.
    void stun();

    OwlState state = OwlState::Patrol;
    std::vector<sf::Texture*> idleFrames;     // shared, owned by the TextureManager
    std::vector<sf::Texture*> clawFrames;
    std::vector<sf::Texture*> deathFrames;
    std::vector<sf::Texture*> counterFrames;
    const std::vector<sf::Texture*>* currentFrames = nullptr;  // one of the four lists
    float frameTimer = 0.0f;
    float frameRate = 10.0f;  // frames per second
    int frameIndex = 0;
    float deathTimer = 0.0f;  // since the last death frame was reached
    float deathHold = 2.0f;
    float fadeDuration = 1.5f;
    bool loopFrames = true;
    float arenaX[2] = {};      // left, right (m)
    float arenaY[2] = {};      // top, bottom (m)
    b2Vec2 patrolTarget = {0.0f, 0.0f};
    b2Vec2 clawTarget = {0.0f, 0.0f};
    bool clawDone = false;
    bool fightStarted = false;
    Rock* carriedRock = nullptr;  // not owned
    b2Vec2 rockSpot = {0.0f, 0.0f};
    float stunTimer = 0.0f;       // wind-up and stun time left
    float attackCooldown = 2.0f;
    bool dead = false;
    bool barVisible = false;      // the life bar is drawn and the wings may beat
    int maxLife = 12;
    bool hitFlash = false;
    float hitFlashTimer = 0.0f;
    float hitFlashDuration = 0.125f;
    BossHealthBar healthBar;

    // The live owl, or null.
    static Boss_Owl* current;

    // Lets the carried rock fall, when there is one.
    void dropRock();

private:
    void enterState(OwlState next);
    b2Vec2 position() const;
};
