#pragma once

#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/System/Vector2.hpp>

#include "app/Animation.h"
#include "app/physics/PhysicsApi.h"
#include "level/ParticleSystem.h"
#include "objects/Entities.h"

class HitBox;
class Light;
class PhysicsBody;

// The displayed state; each value is also the index of its sheet and animation.
enum class PlayerState : int {
    Idle = 0,
    Walk = 1,
    Jump = 2,
    Fall = 3,
    Parry = 4,
    Death = 5,
    Attack = 6,
    Run = 7,
    Hit = 8,
    Climb = 9,
    Dash = 10,
    Aim = 11,
    None = 12,  // only before the first choice
};

constexpr int kPlayerStateCount = 12;

// Length in metres of the heroine's ground ray, shared by every heroine and
// never reset: landing on a collision box shortens it, touching a collision
// polygon lengthens it.
extern float groundRayLength;

// The heroine: a singleton made on first use. She integrates her own working
// velocity (custom gravity, walking, jumps, dashes, vines) and pushes it into
// her body once per update; every per-update constant is applied per update,
// not scaled by the frame time.
class Player : public Entities {
public:
    // The life of a new heroine, and the most she can have.
    static constexpr int fullLife = 5;
    // The heroine, created when there is none: any access after a teardown
    // brings a fresh one. Use it inside play only.
    static Player* instance();
    // The heroine if one exists, else null; never creates one. For code that
    // can run with no level (teardown, a level change after the screen is
    // gone, drawing outside play).
    static Player* existing();
    static bool exists();
    // Puts the existing heroine's body at position (metres), rotation 0;
    // creates no heroine and leaves the velocity alone.
    static void setPosition(b2Vec2 position);

    Player();
    ~Player() override;

    void update(float dt);
    // The ground ray; side effects on the moving platforms, the ground normal
    // and the ray length. Every call casts anew.
    bool isGrounded();
    void climbVine();
    void jump();
    void chooseState();
    void setAnimation(PlayerState shown);

    // Combat and life.
    void updateAttackHitBox();
    void shoot();
    void takeDamage();
    void onSensorBegin(PhysicsBody* partner);
    void onContactBegin(PhysicsBody* partner);

    float invulnerableTimer = 0.0f;
    bool invulnerable = false;
    float speedFactor = 1.0f;
    int life = 5;
    bool hitFlash = false;
    float hitFlashTimer = 0.0f;
    float hitFlashDuration = 0.125f;
    bool canJump = true;
    bool hasJumped = false;
    float meleeScale = 2.4f;
    float parryScale = 1.25f;
    bool canAttack = true;
    bool canParry = true;
    sf::Vector2f spriteScale = {0.75f, 0.75f};
    int moveDirection = 1;
    Light* light = nullptr;  // owned
    sf::Texture* sheets[kPlayerStateCount] = {};  // owned
    Animation animations[kPlayerStateCount];
    float currentSpeed = 5.0f;  // m/s
    float jumpForce = 1000.0f;
    bool fellAfterJump = false;
    bool jumping = false;
    float facing = 0.0f;  // +1 or -1 once she has moved
    PlayerState state = PlayerState::None;
    float stepTimer = 0.0f;
    bool landed = false;
    bool parryBoxSpawned = false;
    bool parrying = false;
    bool attacking = false;
    bool airJumpReleased = false;
    bool deflectedHit = false;
    bool touchingVine = false;  // written by the Game screen
    bool exitReached = false;   // written by the Game screen and the level change
    bool endReached = false;    // written by the Game screen
    bool climbing = false;
    bool inputFrozen = false;
    HitBox* parryHitBox = nullptr;
    bool dead = false;
    float jumpMultiplier = 1.0f;
    float walkSpeed = 5.0f;  // m/s
    float runSpeed = 8.0f;   // m/s, also the dash's base speed
    b2Vec2 groundNormal = {0.0f, 0.0f};
    PhysicsBody* triggerBody = nullptr;  // owned
    bool hitStun = false;
    bool attackBoxSpawned = false;
    HitBox* attackHitBox = nullptr;
    bool aiming = false;
    bool shotCooldown = false;
    float aimAngle = 0.0f;   // degrees, physics axes
    float aimOffset = 0.0f;  // degrees: 0, +30 or -30
    float shotCooldownTime = 0.5f;
    float shotTimer = 0.0f;
    sf::VertexArray aimLine;  // two red vertices in view pixels
    bool dashing = false;
    float dashTimer = 0.0f;
    float dashCooldownTimer = 0.0f;
    float dashDuration = 0.25f;
    float dashSpeedFactor = 3.5f;
    float dashCooldown = 0.6f;
    float coyoteTimer = 0.0f;
    float coyoteTime = 0.15f;
    bool bounced = false;
    float bounceSpeed = 0.0f;  // m/s
    ParticleSystem particles;

private:
    void updateHitFlash(float dt);
    void updateAiming();
    void updateLight();
    void updateMaterial();
    void updateFacing();
    void walkAndFall(sf::Vector2f move);
    bool snapToTeleporter();
    void combatInput();
    void updateAttack();
    void updateParry();
    void handlePendingEvents();
    void startDeath();
    void flipTowards(float horizontalInput);
    void playFootsteps(float dt, b2Vec2 bodyVelocity);
    void emitJumpDust();
    void emitLandingDust();
    void emitStepDust();
    void emitHitSparks();
    b2Vec2 bodyPosition() const;
    b2Vec2 bodySize() const;
    void setBodyVelocity(b2Vec2 v);
    HitBox* makeHitBox(float widthFactor, float height, const char* tag) const;
    b2Vec2 hitBoxCentre(float signedWidth) const;
    bool deathTriggered() const;

    static Player* singleton;
};
