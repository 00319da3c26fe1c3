#pragma once

#include <vector>

#include "app/physics/PhysicsApi.h"
#include "level/BossHealthBar.h"
#include "objects/Enemy.h"
#include "objects/Entities.h"

class AnimatedSprite;
class HitBox;
class PhysicsBody;
class Player;

namespace sf {
class Texture;
}

// The rat's moves. The names print exactly as listed in ratStateName.
enum class RatState : int {
    Idle = 0,           // out of the fight, breathing
    Idle_Fight = 1,     // in the fight, choosing the next move
    Melee_Windup = 2,   // before a bite
    Melee_Strike = 3,   // the bite
    Tail_Swipe = 4,     // the tail's growing hit box
    Throw_Coins = 5,    // two coins on the throw frame
    Coin_Windup = 6,    // before the throw
    Dash_Forward = 7,   // towards the heroine
    Dash_Backward = 8,  // away from her
    Recover = 9,        // pause after a move
    Death = 10,         // death animation and fade
};

// "Idle", "Idle_Fight", ..., "Death"; "Unknown" for any other value.
const char* ratStateName(RatState state);

// One of the rat's bouncing coins. It flies without gravity, is spent by the
// heroine or her parry at once and by its third other contact; the rat
// deletes spent coins in its update.
class CoinInfo : public Entities {
public:
    // Adopts sprite and the sprite's body; joins Boss_Rat::coins is the
    // thrower's job.
    explicit CoinInfo(AnimatedSprite* sprite);
    ~CoinInfo() override;

    // Consumes the coin's pending events.
    void update();
    void onSensorBegin(PhysicsBody* other);
    void onContactBegin(PhysicsBody* other);

    int bounces = 0;
    bool spent = false;
};

// The first level's boss: waits in its arena until the heroine comes near,
// then bites, swipes its tail, dashes and throws bouncing coins, chosen by
// weighted chance. When its life runs out it dies, fades, and deletes the
// boss gate and itself.
class Boss_Rat : public Enemy {
public:
    // Adopts sprite and its body. range and the arena are kept by the enemy
    // base but play no part in the rat's behaviour.
    Boss_Rat(AnimatedSprite* sprite, int life, float speed, float range, const float arenaX[2],
             const float arenaY[2]);
    ~Boss_Rat() override;

    // One frame. May delete the gate and the rat (its last action): the
    // caller must not touch the rat afterwards.
    void update(float dt, Player* player);
    void EnterState(RatState state);
    void updateAI(float dt, Player* player);
    void setAnimationForState(RatState state);
    void updateAnimation(float dt);
    void loadAnimations();
    bool spawnMeleeHitBox(Player* player);
    void spawnTailHitBox();
    void updateTailHitBox(float dt);
    void spawnCoins();
    void followGround(float dt);
    void StartDashTowards(Player* player);
    bool isPlayerInRange(const Player* player) const;
    void onSensorBegin(PhysicsBody* other);
    void takeHit();
    void kill();
    void setDifficulty(float level);

    // Indexes of Boss_Rat::frames.
    enum FrameList { IdleFrames = 0, MeleeFrames, ThrowCoinsFrames, BackDashFrames, FrontDashFrames,
                     TailWhipFrames, DeathFrames, FrameListCount };

    RatState state = RatState::Idle;
    float stateTime = 0.0f;
    float coinCooldown = 0.0f;
    float meleeRange = 2.0f;
    float midRange = 8.0f;
    float dashSpeed = 20.0f;
    float minDashTime = 0.25f;
    float baseDashSpeed = 20.0f;
    float dashDistance = 6.0f;
    float dashTargetX = 0.0f;
    int dashDirection = 1;
    bool dashStarted = false;
    bool facingLocked = false;
    bool flashActive = false;
    float flashTimer = 0.0f;
    float flashDuration = 0.125f;
    int attackFacing = 0;
    int meleeStep = 0;
    std::vector<int> meleeHitFrames = {2, 5};
    std::vector<bool> meleeHitDone;
    int coinThrowFrame = 11;
    bool coinsThrown = false;
    HitBox* tailHitBox = nullptr;             // owned
    std::vector<HitBox*> meleeHitBoxes;       // owned; the level teardown deletes leftovers
    float tailTimer = 0.0f;
    float tailOffset = -1.1f;
    float tailDuration = 0.25f;
    float tailElapsed = 0.0f;
    b2Vec2 tailStartSize = {1.2f, 1.0f};
    b2Vec2 tailMaxSize = {6.0f, 1.0f};
    b2Vec2 lastPlayerPosition = {0.0f, 0.0f};
    b2Vec2 playerVelocity = {0.0f, 0.0f};
    bool coinAfterBackDash = false;
    bool enraged = false;
    float enrageTimer = 0.0f;
    float enrageDuration = 3.0f;
    float enrageChance = 0.12f;
    float calmChance = 0.05f;
    float enrageDashFactor = 1.4f;
    bool meleeConnected = false;
    float backDashCooldown = 0.0f;
    float backDashCooldownTime = 1.0f;
    b2Vec2 meleeBoxCentre = {0.0f, 0.0f};
    b2Vec2 meleeBoxSize = {0.1f, 0.1f};
    std::vector<sf::Texture*> frames[FrameListCount];  // shared, owned by the TextureManager
    std::vector<sf::Texture*>* currentFrames = nullptr;
    float frameElapsed = 0.0f;
    int frameIndex = 0;
    float frameRate = 10.0f;
    bool frameLoop = true;
    bool deathFade = false;
    float fadeTimer = 0.0f;
    float fadeDelay = 3.0f;
    float fadeDuration = 1.5f;
    bool aiEnabled = true;
    bool debugForced = false;
    float difficulty = 1.0f;
    float chanceMelee = 1.0f;
    float chanceTail = 1.0f;
    float chanceCoins = 1.0f;
    float chanceDash = 1.0f;
    bool barVisible = false;
    int maxLife = 0;
    float speedMultiplier = 1.0f;
    float baseMinDashTime = 0.25f;
    float baseBackDashCooldown = 1.0f;
    float coinCooldownTime = 6.0f;
    BossHealthBar healthBar;

    // The live rat, or null.
    static Boss_Rat* current;
    // The live coins, in order of creation.
    static std::vector<CoinInfo*> coins;

private:
    b2Vec2 position() const;
    float bodyWidth() const;
    // Frame length of the running list at the current speed; 0 without one.
    float animationLength() const;
    void showFrame(const sf::Texture* frame);
    void chooseFightMove(Player* player);
    void chooseBestMove(Player* player);
    void stepDash(float dt, Player* player);
    void forcedEnd();
    void endBite();
    void throwCoinsOnce();
    void deleteMeleeBoxes();
    void stepDeathFade(float dt);
    void startDying();
    void resetRage();

    const sf::Texture* shownFrame = nullptr;
};
