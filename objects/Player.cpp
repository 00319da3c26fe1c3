/*
 * Builds and drives the heroine: a lone object with a dynamic capsule, an animated sprite, a
 * light, a particle system and short-lived melee boxes. Once per frame update() turns input into
 * velocity, picks the strip to show, runs the jump, dash, climb, aim and combat states, and
 * handles pending physics events last. Its early returns matter: hit stun, frozen input, aiming
 * and death each cut the frame short, so whatever comes later waits. Movement lives in the
 * velocity field, which is copied to the body, while isGrounded() casts a ray and also refreshes
 * the ground normal, the jump state and the platform flags that other steps rely on. Physics works
 * in metres with y up, drawing in pixels with y down.
 */
#include "objects/Player.h"

#include <cmath>
#include <iostream>

#include <SFML/Graphics/Image.hpp>

#include "app/AnimatedSprite.h"
#include "app/AppContext.h"
#include "app/FrameProbe.h"
#include "app/InputManager.h"
#include "app/Material.h"
#include "app/PhysicsBody.h"
#include "app/Random.h"
#include "app/SoundManager.h"
#include "app/State.h"
#include "app/TextureManager.h"
#include "level/Light.h"
#include "level/Map.h"
#include "level/MapTransition.h"
#include "level/SaveManager.h"
#include "objects/HitBox.h"
#include "objects/LifeDrop.h"
#include "objects/MovingPlateform.h"
#include "objects/Projectil.h"

// Metres the ground ray reaches below its start. It is shared state: isGrounded() sets it on box
// ground and onContactBegin() on polygon ground, and the value stays until the other kind of
// ground changes it.
float groundRayLength = 0.2f;

namespace {
constexpr float kPixelsPerMetre = 64.0f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kMissingSide = 0.1f;  // metres: any size read without a body

// Gravity in m/s per update, divided by 64 when applied.
constexpr float kFallGravity = 50.0f;
// Used near the top of a held jump: 15/64 is about 0.23 m/s per update, against 0.39 while rising
// and 0.78 while falling, so she hangs briefly.
constexpr float kApexGravity = 15.000001f;  // the float one step above 15
constexpr float kRiseGravity = 25.0f;
constexpr float kApexSpeed = 2.0f;           // m/s: below this a held jump floats
constexpr float kMaxVerticalSpeed = 15.0f;   // m/s, both ways, outside bounces
constexpr float kJumpCutFactor = 0.3f;
// Keeps a small velocity into the surface. On flat ground it leaves velocity.y at -0.01, which
// also makes update() set fellAfterJump while she stands or walks.
constexpr float kGroundPush = 0.01f;         // m/s into the ground while walking on it
constexpr float kClimbSpeed = 5.0f;          // m/s up and down a vine
constexpr float kVineStepUp = 0.1f;          // metres lifted when a climb starts on the ground
constexpr float kNoclipSpeedFactor = 3.0f;
constexpr float kInvulnerableTime = 1.0f;    // seconds after a hit
constexpr float kTeleporterReach = 5.0f;     // metres beyond a teleporter's edges
constexpr float kAimTilt = 30.0f;            // degrees
constexpr float kAimLineLength = 100.0f;     // pixels
constexpr float kArrowSpeed = 20.0f;         // m/s
constexpr float kArrowLifetime = 2.0f;       // seconds
constexpr float kWalkStepFrames = 4.0f;      // walk frames between footsteps
constexpr float kRunStepFrames = 3.5f;       // run frames between footsteps
constexpr int kMaxLife = Player::fullLife;
constexpr float kLightRadius = 750.0f;  // pixels
constexpr int kLightRays = 64;
constexpr const char* kFirstLevel = "assets/map/map4.json";
constexpr const char* kArrowTexture = "assets/Enemies/0/projectil.png";
// The body is a quarter as wide as the drawn frame and just as tall, so a frame 256 pixels wide
// stands for a body 1 m wide.
const sf::Vector2f kBodySizeDivisor = {4.0f, 1.0f};

// One animation strip. Hit stun, attack, parry and death end when their strip reports finished, so
// their rows must not loop.
struct SheetRow {
    const char* path;
    std::int16_t frames;
    float fps;
    bool loop;
};

// One row per PlayerState, in state order.
const SheetRow kSheets[kPlayerStateCount] = {
    {"assets/Oriel/ORIEL_IDLE-Sheet.png", 7, 10.0f, true},
    {"assets/Oriel/Oriel_Walk_Cycle-Sheet.png", 8, 10.0f, true},
    {"assets/Oriel/JUMP_ORIEL-Sheet.png", 2, 10.0f, false},
    {"assets/Oriel/FALL_ORIEL-Sheet.png", 1, 10.0f, false},
    {"assets/Oriel/PARRY_ORIEL-Sheet.png", 3, 7.0f, false},
    {"assets/Oriel/ORIEL_DEATH-Sheet.png", 9, 10.0f, false},
    {"assets/Oriel/ORIEL_ATTACK-Sheet.png", 8, 20.0f, false},
    {"assets/Oriel/Oriel_Run_Cycle-Sheet.png", 8, 15.0f, true},
    {"assets/Oriel/Hit_oriel_centered1-Sheet.png", 3, 15.0f, false},
    {"assets/Oriel/CLIMB.png", 8, 10.0f, true},
    {"assets/Oriel/DASH - Copie.png", 7, 20.0f, false},
    {"assets/Oriel/FALL_ORIEL-Sheet.png", 1, 10.0f, false},
};

// The arrows' tag texts outlive every arrow.
const std::string kArrowTarget = "enemy";
// Compared as text in onSensorBegin(), where it keeps her own arrows from hurting her.
const std::string kArrowOwner = "player";

// The tags that count as ground. The ray looks at the closest shape alone, so a shape with another
// tag under her feet hides the ground below it.
bool isGroundTag(const ShapeTag& tag) {
    return tag == ShapeTags::CollisionPolygon || tag == ShapeTags::CollisionBox || tag == ShapeTags::Props ||
           tag == ShapeTags::LifeDropper || tag == ShapeTags::MovingPlateform;
}

// Flips y as well as scaling: (2, 3) metres becomes (128, -192) pixels.
sf::Vector2f toPixels(b2Vec2 metres) {
    return {metres.x * kPixelsPerMetre, -metres.y * kPixelsPerMetre};
}

// Rewinds the playback position; the chosen strip and the paused flag stay as they are.
void resetAnimation(Animation& animation) {
    animation.finished = false;
    animation.currentFrame = 0;
    animation.elapsed = 0.0f;
}

// Looks up the partner of a pending event; null when it is gone or either
// shape is untagged.
const ShapeTag* partnerTag(const PhysicsBody* own, PhysicsBody* partner) {
    // The partner may have been destroyed since the event was recorded, so its pointer is looked
    // up in the list before anything is read through it.
    if (!PhysicsBody::isListed(partner) || !b2Shape_IsValid(partner->shapeId))
        return nullptr;
    // The shape must still lead back to this same body, otherwise the event speaks of something
    // else.
    if (PhysicsBody::findByShape(partner->shapeId) != partner)
        return nullptr;
    if (!own || !getShapeTag(own->shapeId))
        return nullptr;
    return getShapeTag(partner->shapeId);
}
}  // namespace

Player* Player::singleton = nullptr;

// Creates her on first use. The result of new is not stored here because the constructor registers
// the object itself.
Player* Player::instance() {
    if (!singleton)
        new Player();
    return singleton;
}

// Unlike instance(), this creates nothing and may return null.
Player* Player::existing() {
    return singleton;
}

bool Player::exists() {
    return singleton != nullptr;
}

// Moves her at once and sets her upright; velocity is left alone. Without a player or a valid body
// it does nothing.
void Player::setPosition(b2Vec2 position) {
    if (!singleton || !singleton->body || !b2Body_IsValid(singleton->body->bodyId))
        return;
    b2Body_SetTransform(singleton->body->bodyId, position, b2MakeRot(0.0f));
}

Player::Player() : Entities(new AnimatedSprite("assets/Oriel/FALL_ORIEL-Sheet.png", false, "")),
                   aimLine(sf::Lines, 2) {
    // Measured before the sprite is scaled, since the capsule takes its size from these bounds:
    // 128 pixels with a divisor of 1 gives 2 m.
    const sf::FloatRect bounds = sprite->sprite.getGlobalBounds();
    const b2Vec2 size = {bounds.width / sprite->bodySizeDivisor.x / kPixelsPerMetre,
                         bounds.height / sprite->bodySizeDivisor.y / kPixelsPerMetre};
    body = new PhysicsBody(b2_dynamicBody, {0.0f, 0.0f}, ShapeKind::Capsule, size, false);
    sprite->body = body;
    body->eventsEnabled = true;

    sprite->setMaterial("default", true);
    setShapeTag(body->shapeId, ShapeTags::Player);
    sprite->syncEventFlags();
    b2Shape_EnableHitEvents(body->shapeId, false);
    sprite->lockBodySize();

    // She must stay upright: the feet are computed elsewhere as the centre minus half the height,
    // which holds for an unrotated capsule.
    b2Body_SetFixedRotation(body->bodyId, true);
    body->restitution = 0.0f;
    // Without friction, walls and floors do not brake the velocity that walkAndFall() sets.
    body->friction = 0.0f;
    b2Shape_SetRestitution(body->shapeId, 0.0f);
    b2Shape_SetFriction(body->shapeId, 0.0f);
    // Her gravity is her own, applied per update.
    b2Body_SetGravityScale(body->bodyId, 0.0f);
    body->eventsEnabled = true;

    aimLine[0].color = sf::Color::Red;
    aimLine[1].color = sf::Color::Red;
    {
        // The scope object times everything up to the end of this block, including the decoding
        // and the texture uploads.
        const FrameProbe::Scope loading(FrameProbe::Stage::Textures);
        std::vector<std::string> paths;
        for (int i = 0; i < kPlayerStateCount; ++i)
            paths.push_back(kSheets[i].path);
        // The images are matched to kSheets by index, so paths must keep the order of the table. A
        // null entry marks an image that was not decoded.
        const std::vector<std::unique_ptr<sf::Image>> images = TextureManager::decodeAll(paths);
        for (int i = 0; i < kPlayerStateCount; ++i) {
            // Owned by this object and deleted in the destructor; the animations hold plain
            // pointers to them.
            sheets[i] = new sf::Texture();
            // A missing sheet stays empty (SFML reports it); she is still built.
            if (!images[i] || !sheets[i]->loadFromImage(*images[i]))
                sheets[i]->loadFromFile(kSheets[i].path);
            animations[i] = Animation(sheets[i], kSheets[i].frames, kSheets[i].fps, kSheets[i].loop);
        }
        setAnimation(PlayerState::Idle);
    }
    sprite->setScale(spriteScale);

    const b2Vec2 mainSize = body->size;
    // A second capsule, 1% smaller on each side. It is not attached to the main body: update()
    // copies her position to it, so it stays put during stun, frozen input and aiming away from a
    // vine.
    triggerBody = new PhysicsBody(b2_kinematicBody, b2Body_GetPosition(body->bodyId), ShapeKind::Capsule,
                                  {std::fabs(mainSize.x) * 0.99f, std::fabs(mainSize.y) * 0.99f}, true);
    // Its events stay off: no reaction reads them, and tree triggers must
    // never see it.
    b2Shape_EnableHitEvents(triggerBody->shapeId, false);
    setShapeTag(triggerBody->shapeId, ShapeTags::PlayerTrigger);
    setBodyTag(triggerBody->bodyId, ShapeTags::PlayerTrigger);

    light = new Light();
    light->setColor(sf::Color(255, 255, 255, 255));
    light->setRadius(kLightRadius);
    light->setIntensity(1.0f);
    light->setRayCount(kLightRays);
    // Set last, so exists() is false during construction. Code called from this constructor must
    // not use instance(), which would start building a second player.
    singleton = this;
}

// Clears the singleton, so a later instance() call builds a new player. The physics bodies and the
// sprite are released through their own destroy(), the light and the textures with delete.
Player::~Player() {
    delete light;
    light = nullptr;
    if (singleton == this)
        singleton = nullptr;
    if (triggerBody) {
        triggerBody->destroy();
        triggerBody = nullptr;
    }
    for (sf::Texture*& sheet : sheets) {
        delete sheet;
        sheet = nullptr;
    }
    if (body) {
        body->destroy();
        body = nullptr;
    }
    if (sprite) {
        sprite->destroy();
        sprite = nullptr;
    }
    // The hit boxes belong to the level teardown, which deletes every HitBox.
}

// ---------------------------------------------------------------- helpers

b2Vec2 Player::bodyPosition() const {
    // Without a valid body the origin stands in, so callers need no check of their own but cannot
    // tell the two cases apart.
    if (!body || !b2Body_IsValid(body->bodyId))
        return {0.0f, 0.0f};
    return b2Body_GetPosition(body->bodyId);
}

b2Vec2 Player::bodySize() const {
    if (!body)
        return {kMissingSide, kMissingSide};
    // Absolute values, because callers use the sides as distances and a negative one would turn
    // their offsets round.
    return {std::fabs(body->size.x), std::fabs(body->size.y)};
}

// Writes the body alone. The velocity field keeps its value, so stopping her for a stun or an aim
// does not erase the vertical speed she resumes with.
void Player::setBodyVelocity(b2Vec2 v) {
    if (!body || !b2Body_IsValid(body->bodyId))
        return;
    b2Body_SetLinearVelocity(body->bodyId, v);
}

// Changes the picture and not the state field, which chooseState() owns. That lets startDeath()
// show a strip that has no part in the state choice. An index outside the table is ignored.
void Player::setAnimation(PlayerState shown) {
    const int i = static_cast<int>(shown);
    if (i < 0 || i >= kPlayerStateCount || !sprite)
        return;
    sprite->setAnimation(animations[i], sheets[i], {1.0f, 1.0f});
    sprite->bodySizeDivisor = kBodySizeDivisor;
}

void Player::flipTowards(float horizontalInput) {
    // Zero would turn her left, so callers test for a non-zero input first.
    facing = horizontalInput > 0.0f ? 1.0f : -1.0f;
    if (!sprite)
        return;
    const sf::Vector2f scale = sprite->sprite.getScale();
    // The size is kept and the sign replaced, so repeated calls agree: a scale of -2 with input to
    // the right becomes 2.
    sprite->setScale({std::fabs(scale.x) * facing, std::fabs(scale.y)});
}

// ---------------------------------------------------------------- update

void Player::update(float dt) {
    particles.update(sf::seconds(dt));

    // Runs ahead of the early returns, so the flash keeps fading during stun, aiming and death.
    updateHitFlash(dt);
    // Stun comes before the death check, so a hit that takes the last life while she is off a vine
    // plays its hit strip first and starts the death afterwards.
    if (hitStun) {
        setBodyVelocity({0.0f, 0.0f});
        inputFrozen = true;
        if (sprite && sprite->animation.finished) {
            hitStun = false;
            inputFrozen = false;
            resetAnimation(sprite->animation);
        }
        chooseState();
        return;
    }

    // Everything below stands still here: the shot, dash and invulnerability timers, the death
    // test and the pending events, which stay flagged until a full update runs. On a vine, aiming
    // does not stop her.
    if (inputFrozen || (aiming && !touchingVine)) {
        setBodyVelocity({0.0f, 0.0f});
        chooseState();
        if (aiming)
            updateAiming();
        return;
    }

    if (shotCooldown) {
        shotTimer += dt;
        if (shotTimer > shotCooldownTime) {
            std::cout << "Reset Shoot" << std::endl;
            shotCooldown = false;
            shotTimer = 0.0f;
        }
    }

    // Holds the climbing strip on its current frame while she hangs without input. chooseState()
    // lifts the pause when she leaves the climb.
    if (climbing && state == PlayerState::Climb && sprite) {
        const sf::Vector2f m = InputManager::getMovement();
        sprite->animation.paused = m.x == 0.0f && m.y == 0.0f;
    }

    updateLight();

    if (triggerBody && b2Body_IsValid(triggerBody->bodyId))
        b2Body_SetTransform(triggerBody->bodyId, bodyPosition(), b2MakeRot(0.0f));

    updateMaterial();

    // Returns before chooseState(), which would otherwise replace the death strip and keep the
    // game over screen from being reached.
    if (dead) {
        setBodyVelocity({0.0f, 0.0f});
        if (sprite && sprite->animation.finished)
            requestScreenChange(ScreenId::GameOver, 0);
        return;
    }

    // Chosen before this update moves her, so the strip follows the velocity left by the previous
    // update.
    chooseState();
    updateFacing();

    if (invulnerable) {
        invulnerableTimer += dt;
        if (invulnerableTimer >= kInvulnerableTime) {
            invulnerable = false;
            invulnerableTimer = 0.0f;
        }
    }

    if (dashCooldownTimer > 0.0f)
        dashCooldownTimer -= dt;

    if (deathTriggered()) {
        startDeath();
        return;
    }

    climbVine();

    // Read before walkAndFall() writes a new velocity, so off a vine it shows what the physics
    // step left of the last one. Footsteps and landing use it: against a wall it is zero although
    // she still pushes.
    const b2Vec2 bodyVelocity =
        (body && b2Body_IsValid(body->bodyId)) ? b2Body_GetLinearVelocity(body->bodyId) : b2Vec2{0.0f, 0.0f};

    const sf::Vector2f move = InputManager::getMovement();
    if (DebugToggles::noclip) {
        if (body && b2Body_IsValid(body->bodyId)) {
            const b2Vec2 p = bodyPosition();
            const float step = dt * currentSpeed * kNoclipSpeedFactor;
            // Placed directly, without velocity. Input y grows downwards while world y grows
            // upwards, hence the minus.
            b2Body_SetTransform(body->bodyId, {p.x + move.x * step, p.y - move.y * step}, b2MakeRot(0.0f));
        }
    } else if (!dashing) {
        walkAndFall(move);
    }

    // Set after walkAndFall() has used it, so a change of the run button shows in the next update.
    currentSpeed = InputManager::isActionPressed(InputAction::Run) ? runSpeed : walkSpeed;

    if (InputManager::isActionPressed(InputAction::Dash, true) && dashCooldownTimer <= 0.0f && !dashing &&
        !parrying) {
        dashing = true;
        dashTimer = dashDuration;
        // Counts from the start of the dash, so the wait after it ends is dashCooldown minus
        // dashDuration.
        dashCooldownTimer = dashCooldown;
        setAnimation(PlayerState::Dash);
        SoundManager::play("Dash", "", true);
        std::cout << "Player Dashing" << std::endl;
    }

    // Takes effect in the next update, where a true value leads to the aiming branch near the top.
    // During the cooldown the button is not looked at.
    if (!touchingVine && !shotCooldown)
        aiming = InputManager::isActionPressed(InputAction::Shoot);

    // Walking was skipped above, so the dash sets the velocity itself: level unless she is
    // bouncing, and along moveDirection whatever the input says.
    if (dashing) {
        dashTimer -= dt;
        if (!bounced)
            velocity.y = 0.0f;
        velocity.x = static_cast<float>(moveDirection) * runSpeed * dashSpeedFactor;
        setBodyVelocity(velocity);
        const b2Vec2 p = bodyPosition();
        particles.emitDashBurst(toPixels({p.x, p.y - 0.2f * bodySize().y}),
                                {static_cast<float>(moveDirection), 0.0f});
        if (dashTimer <= 0.0f)
            dashing = false;
    } else if (bounced) {
        // A bounce may exceed the speed limit until she stops rising; from then on the clamp below
        // applies again.
        if (velocity.y <= 0.0f) {
            bounced = false;
            bounceSpeed = 0.0f;
        }
    } else {
        // Runs after the body got its velocity. At full fall the field holds -15, walkAndFall()
        // sends -15 - 50/64, about -15.78, and this brings the field back to -15.
        velocity.y = std::fmax(-kMaxVerticalSpeed, std::fmin(kMaxVerticalSpeed, velocity.y));
    }

    // Comes after the clamp, so the full jump speed is kept for the next update, which sends it to
    // the body.
    if (InputManager::isActionPressed(InputAction::Jump, true) && !dashing)
        jump();

    // Letting go early shortens the jump: a rise of 8 m/s drops to 2.4. Bounces are exempt, so
    // their height does not depend on the button.
    if (InputManager::isActionReleased(InputAction::Jump) && velocity.y > 0.0f && !bounced)
        velocity.y *= kJumpCutFactor;

    if (InputManager::isActionPressed(InputAction::Interact, true)) {
        // With no teleporter on the map the edge ends this update.
        if (!snapToTeleporter())
            return;
    }

    // The first release of jump in the air uses up this update: it is recorded and combat input is
    // not read. Later updates of the same jump read it as usual.
    if (!isGrounded() && InputManager::isActionReleased(InputAction::Jump) && !airJumpReleased)
        airJumpReleased = true;
    else
        combatInput();

    // Tells isGrounded() that the rise is over and that touching ground may now end the jump.
    if (velocity.y < 0.0f)
        fellAfterJump = true;

    if (isGrounded()) {
        // Refilled on the ground and drained in the air, which leaves a short time to jump after
        // walking off an edge.
        coyoteTimer = coyoteTime;
        if (!landed) {
            emitLandingDust();
            landed = true;
        }
        playFootsteps(dt, bodyVelocity);
    } else {
        if (coyoteTimer > 0.0f)
            coyoteTimer -= dt;
        // A ray that misses while she has no vertical speed does not count as leaving the ground,
        // so no second landing sound and dust follow.
        if (bodyVelocity.y != 0.0f)
            landed = false;
    }

    // The jump is given back on the first grounded update after it is over,
    // not in the update that started it (the ray still touches the ground then).
    if (isGrounded() && hasJumped && !jumping) {
        canJump = true;
        hasJumped = false;
        airJumpReleased = false;
    }

    if (attacking && !parrying)
        updateAttack();
    if (parrying && !attacking)
        updateParry();

    // Last, so a stun or a lost life from this frame's events shapes the next update and not a
    // half-finished one.
    handlePendingEvents();
}

void Player::updateHitFlash(float dt) {
    stepHitFlash(sprite, hitFlash, hitFlashTimer, hitFlashDuration, dt, false);
}

void Player::updateMaterial() {
    if (!sprite)
        return;
    // Compared on each full update, so switching god mode needs no further call to change her
    // look.
    const char* wanted = DebugToggles::godMode ? "rainbow" : "default";
    // A fresh private copy of the same material would change nothing.
    if (sprite->ownsMaterial && sprite->material && sprite->material->name == wanted)
        return;
    sprite->setMaterial(wanted, true);
}

void Player::updateLight() {
    // Away from the first level the toggle is forced on again whenever something clears it. This
    // method does not clear it itself.
    if (MapTransition::instance().path != kFirstLevel && !DebugToggles::disableLight) {
        DebugToggles::disableLight = true;
        return;
    }
    if (light) {
        const sf::Vector2f at = toPixels(bodyPosition());
        light->setPosition(at.x, at.y);
    }
}

void Player::updateFacing() {
    const sf::Vector2f move = InputManager::getMovement();
    if (move.x != 0.0f && !dashing)
        flipTowards(move.x);
}

bool Player::deathTriggered() const {
    if (life <= 0)
        return true;
    // Without a loaded level there is no kill line.
    const Map* map = Map::loaded;
    if (!map)
        return false;
    // World y points up, so lower means smaller; standing exactly on the line does not kill.
    return bodyPosition().y < map->fallOutLineY();
}

// Computes this frame's velocity from input and her own gravity, bends it along the ground, then
// sends it to the body. Gravity takes no frame time: it is a fixed amount per update.
void Player::walkAndFall(sf::Vector2f move) {
    // On a vine the climb has set the velocity already (1 m/s sideways).
    if (!climbing)
        velocity.x = currentSpeed * move.x * speedFactor;
    // At zero speed the last direction stays, so a dash or a hit box from standstill still has a
    // side.
    if (velocity.x > 0.0f)
        moveDirection = 1;
    else if (velocity.x < 0.0f)
        moveDirection = -1;

    if (!climbing && !dashing && !isGrounded()) {
        // She never rises without a jump.
        if (velocity.y > 0.0f && !jumping)
            velocity.y = 0.0f;
        float g = kRiseGravity;
        if (velocity.y < 0.0f)
            g = kFallGravity;
        else if (std::fabs(velocity.y) < kApexSpeed && InputManager::isActionPressed(InputAction::Jump))
            g = kApexGravity;
        velocity.y -= g / kPixelsPerMetre;
    }

    if (isGrounded() && !jumping) {
        // Turns the horizontal speed along the slope and adds the push into it. With normal (0.6,
        // 0.8) and speed 5 the result is about (3.99, -3.01): downhill at nearly the same speed.
        // Skipped while jumping, since the ray still touches the ground at take-off and this would
        // erase the rise.
        const b2Vec2 n = groundNormal;
        const float vx = velocity.x * n.y - kGroundPush * n.x;
        const float vy = -velocity.x * n.x - kGroundPush * n.y;
        velocity.x = vx;
        velocity.y = vy;
    }

    setBodyVelocity(velocity);
}

// Returns false just when the map has no teleporters; true does not mean that she moved.
bool Player::snapToTeleporter() {
    if (Map::teleporters.empty())
        return false;
    const Teleporter* t = findNearestTeleporter();
    if (!t || !body || !b2Body_IsValid(body->bodyId))
        return true;
    const b2Vec2 p = bodyPosition();
    const float dx = std::fabs(p.x - t->cx);
    const float dy = std::fabs(p.y - t->cy);
    // Reach is measured from the edges on both axes. With a width of 2, she is near at 4 m from
    // the centre (4 < 1 + 5) but not inside, so she is moved; at 0.5 m she is inside and stays.
    const bool near = dx < t->width / 2.0f + kTeleporterReach && dy < t->height / 2.0f + kTeleporterReach;
    const bool inside = dx < t->width / 2.0f && dy < t->height / 2.0f;
    if (near && !inside)
        b2Body_SetTransform(body->bodyId, {t->cx, t->cy}, b2MakeRot(0.0f));
    return true;
}

void Player::jump() {
    // Both are needed: canJump stops a second jump in the air, the timer stops one long after
    // leaving an edge.
    if (!canJump || coyoteTimer <= 0.0f)
        return;
    std::cout << "Player Jumping" << std::endl;
    canJump = false;
    hasJumped = true;
    // Until this turns true again, isGrounded() leaves jumping set, although the ray still finds
    // the ground in the first updates.
    fellAfterJump = false;
    jumping = true;
    coyoteTimer = 0.0f;
    SoundManager::play("jump", "", true);
    emitJumpDust();
    velocity.y += jumpMultiplier * jumpForce / kPixelsPerMetre;
}

// More than a query: each call clears and sets the platforms' carryingPlayer, may replace
// groundNormal and the ray length, and may end the jump. The last call in a frame decides what the
// platforms see.
bool Player::isGrounded() {
    for (MovingPlateform* platform : MovingPlateform::instances)
        platform->carryingPlayer = false;
    // The start point for a missing body, equal to half of kMissingSide times 0.95.
    b2Vec2 origin = {0.0f, -0.0475f};
    if (body && b2Body_IsValid(body->bodyId)) {
        const b2Vec2 p = b2Body_GetPosition(body->bodyId);
        // Starts slightly above the feet. For a 2 m body that is 0.95 m below the centre, so a 0.2
        // m ray reaches 0.15 m under the capsule.
        origin = {p.x, p.y - bodySize().y * 0.5f * 0.95f};
    }
    if (!appContext || !appContext->worldId)
        return false;
    const b2RayResult hit =
        b2World_CastRayClosest(*appContext->worldId, origin, {0.0f, -groundRayLength}, b2DefaultQueryFilter());
    if (!hit.hit)
        return false;
    // Stored before the tag test, so a shape that is not ground also changes it. Callers use it
    // after a true result.
    groundNormal = b2Normalize(hit.normal);
    const ShapeTag* tag = getShapeTag(hit.shapeId);
    if (!tag || !isGroundTag(*tag))
        return false;

    if (fellAfterJump)
        jumping = false;
    // Affects the next cast, not this one, and undoes the longer reach that polygon ground sets.
    if (*tag == ShapeTags::CollisionBox)
        groundRayLength = spriteScale.y * 0.2f;
    if (*tag == ShapeTags::MovingPlateform) {
        // A map prop may carry this tag without being a platform: only a real
        // platform is told it carries her.
        if (const PhysicsBody* hitBody = PhysicsBody::findByShape(hit.shapeId)) {
            for (MovingPlateform* platform : MovingPlateform::instances) {
                if (platform->body == hitBody) {
                    platform->carryingPlayer = true;
                    break;
                }
            }
        }
    }
    return true;
}

void Player::climbVine() {
    const sf::Vector2f m = InputManager::getMovement();
    const bool hasBody = body && b2Body_IsValid(body->bodyId);
    // Touching a vine is not enough: the climb starts with vertical input, and the old velocity is
    // dropped.
    if (touchingVine && !climbing && m.y != 0.0f) {
        climbing = true;
        velocity = {0.0f, 0.0f};
        if (hasBody)
            b2Body_SetGravityScale(body->bodyId, 0.0f);
        // Going up from the ground, she is lifted first because the ground test further down ends
        // a climb.
        if (isGrounded() && m.y < 0.0f && hasBody) {
            const b2Vec2 p = bodyPosition();
            b2Body_SetTransform(body->bodyId, {p.x, p.y + kVineStepUp}, b2MakeRot(0.0f));
        }
    }
    if (!climbing)
        return;

    // Input up is negative, so full up gives 5 m/s upwards.
    velocity.y = -m.y * kClimbSpeed;
    velocity.x = m.x;
    setBodyVelocity(velocity);

    const bool moving = velocity.x != 0.0f || velocity.y != 0.0f;
    const bool playing = SoundManager::isPlaying("vine_climb", ".wav");
    if (!playing && moving)
        SoundManager::play("vine_climb", ".wav", false);
    else if (playing && !moving)
        SoundManager::stop("vine_climb", ".wav");

    // Ends the climb and its sound. The gravity scale stays zero because walkAndFall() applies her
    // gravity, from this same update on.
    const auto leaveVine = [this, hasBody]() {
        climbing = false;
        if (hasBody)
            b2Body_SetGravityScale(body->bodyId, 0.0f);
        SoundManager::stop("vine_climb", ".wav");
    };
    if (isGrounded())
        leaveVine();
    if (!touchingVine)
        leaveVine();
}

void Player::chooseState() {
    // The order is the priority: a climb hides everything, and aiming hides a hit. Ground and air
    // strips are used when no action is under way.
    PlayerState next;
    if (climbing)
        next = PlayerState::Climb;
    else if (aiming)
        next = PlayerState::Aim;
    else if (hitStun)
        next = PlayerState::Hit;
    else if (dashing)
        next = PlayerState::Dash;
    else if (parrying)
        next = PlayerState::Parry;
    else if (attacking)
        next = PlayerState::Attack;
    else if (isGrounded()) {
        const bool run = InputManager::isActionPressed(InputAction::Run);
        // The thresholds hide tiny speeds, such as the ground push on a slope, at most 0.01 m/s
        // sideways. With run held, 0.3 m/s still shows the idle strip.
        if (std::fabs(velocity.x) > 0.1f && !run)
            next = PlayerState::Walk;
        else if (std::fabs(velocity.x) > 0.5f && run)
            next = PlayerState::Run;
        else
            next = PlayerState::Idle;
    } else if (velocity.y > 0.0f)
        next = PlayerState::Jump;
    else if (velocity.y < 0.0f)
        next = PlayerState::Fall;
    else
        next = PlayerState::Idle;

    // Setting the same strip again every frame is avoided; a change of state is what triggers
    // setAnimation().
    if (next == state)
        return;
    if (state == PlayerState::Climb && sprite)
        sprite->animation.paused = false;
    setAnimation(next);
    state = next;
}

// ---------------------------------------------------------------- combat

void Player::updateAiming() {
    // The angles use the tilt read in the previous update, so a shot on release flies along the
    // line drawn in this one.
    const float f = facing;
    if (f == 1.0f)
        aimAngle = aimOffset;
    else if (f == -1.0f)
        aimAngle = 180.0f - aimOffset;

    // The drawn angle mirrors aimAngle because screen y points down. Facing left with a tilt of
    // 30, the arrow flies at 150 degrees and the line is drawn at 210, both up and to the left.
    float drawn = 0.0f;
    if (f == 1.0f)
        drawn = -aimOffset;
    else if (f == -1.0f)
        drawn = 180.0f + aimOffset;

    const b2Vec2 p = bodyPosition();
    const b2Vec2 camera = appContext ? appContext->cameraOffset : b2Vec2{0.0f, 0.0f};
    // Relative to the camera, so the line is in screen pixels, unlike toPixels(), which gives
    // world pixels.
    const sf::Vector2f start((p.x - camera.x) * kPixelsPerMetre, -(p.y - camera.y) * kPixelsPerMetre);
    const float radians = drawn * kRadiansPerDegree;
    aimLine[0].position = start;
    aimLine[1].position = start + kAimLineLength * sf::Vector2f(std::cos(radians), std::sin(radians));

    const bool busy = dashing || attacking || parrying || shotCooldown;
    if (!busy) {
        // Only the keyboard tilts the aim.
        aimOffset = 0.0f;
        // The tilt lasts while the key is held, and movementKeys[2] wins when both are down.
        if (isKeyHeld(movementKeys[2]))
            aimOffset = kAimTilt;
        else if (isKeyHeld(movementKeys[3]))
            aimOffset = -kAimTilt;
    }

    // A release the latch did not see (the button went up within one frame)
    // still ends the aim.
    const bool released =
        InputManager::isActionReleased(InputAction::Shoot) || !InputManager::isActionPressed(InputAction::Shoot);
    if (released) {
        if (!busy)
            shoot();
        else
            // A refused shot must still end the aim, or the updates that end
            // the dash, swing or parry would never run again.
            aiming = false;
    }

    const sf::Vector2f move = InputManager::getMovement();
    if (move.x != 0.0f && !dashing)
        flipTowards(move.x);
}

void Player::shoot() {
    std::cout << "Player Shooting" << std::endl;
    SoundManager::play("bow_shoot", ".wav", true);
    aiming = false;
    shotCooldown = true;

    const float radians = aimAngle * kRadiansPerDegree;
    b2Vec2 d = {std::cos(radians), std::sin(radians)};
    d = b2Normalize(d);
    const float w = bodySize().x;
    const b2Vec2 p = bodyPosition();
    // Starts half a body width from her centre along the shot. With a width of 1 m and 30 degrees
    // the offset is about (0.43, 0.25).
    const b2Vec2 spawn = {p.x + d.x * w / 2.0f, p.y + d.y * w / 2.0f};

    // The arrow keeps no owner here. It is given pointers to the tag texts, which is why those
    // live at file scope.
    Projectil* arrow = new Projectil(spawn, kArrowTexture, 0.0f, &kArrowTarget, &kArrowOwner);
    arrow->direction = d;
    arrow->lifetime = kArrowLifetime;
    arrow->speed = kArrowSpeed;
}

void Player::combatInput() {
    if (InputManager::isActionPressed(InputAction::Attack, true) && !parrying) {
        if (canAttack && !climbing) {
            SoundManager::play("player_attack_sound", ".wav", true);
            canAttack = false;
            attacking = true;
            setAnimation(PlayerState::Attack);
            std::cout << "Player Attacking" << std::endl;
        }
        // Reached even if no swing could start, so an attack press beats a parry press in the same
        // update.
        return;
    }
    if (InputManager::isActionPressed(InputAction::Parry, true) && !attacking && canParry && !climbing) {
        parrying = true;
        setBodyVelocity({0.0f, 0.0f});
        SoundManager::play("Parry", "", true);
        canParry = false;
        // Lets updateParry() make one fresh box for this parry.
        parryBoxSpawned = false;
        if (parryHitBox) {
            // ~HitBox frees the tag text and clears the shape's user data.
            delete parryHitBox;
        }
        parryHitBox = nullptr;
    }
}

// The sign picks the side: a width of -1.5 puts the centre 0.75 m to her left, with the near edge
// at her own centre.
b2Vec2 Player::hitBoxCentre(float signedWidth) const {
    const b2Vec2 p = bodyPosition();
    return {p.x + signedWidth / 2.0f, p.y};
}

// The sign places the box, its size uses the absolute width. The caller holds the returned box and
// deletes it when the move ends.
HitBox* Player::makeHitBox(float signedWidth, float height, const char* tag) const {
    PhysicsBody* box = new PhysicsBody(b2_kinematicBody, hitBoxCentre(signedWidth), ShapeKind::Box,
                                       {std::fabs(signedWidth), height}, true);
    return new HitBox(box, tag);
}

void Player::updateAttackHitBox() {
    const float w = static_cast<float>(moveDirection) * meleeScale * spriteScale.x * 0.75f;
    const b2Vec2 centre = hitBoxCentre(w);
    // Done before the tests below, so an existing box follows her through the rest of the swing.
    if (attackHitBox)
        attackHitBox->setTransform(centre, 0.0f);
    if (state != PlayerState::Attack || attackBoxSpawned || !sprite)
        return;
    const int frame = sprite->animation.currentFrame;
    // The box may appear in frames 1 to 4, counted from 0, and then stays until the strip
    // finishes. attackBoxSpawned limits a swing to one box.
    if (frame < 1 || frame > 4)
        return;
    attackBoxSpawned = true;
    attackHitBox = makeHitBox(w, bodySize().y, ShapeTags::PlayerAttack);
}

void Player::updateAttack() {
    updateAttackHitBox();
    if (!sprite || !sprite->animation.finished)
        return;
    // Everything a new swing needs is restored here, so canAttack stays false until the strip has
    // finished.
    resetAnimation(sprite->animation);
    setAnimation(PlayerState::Idle);
    canAttack = true;
    attacking = false;
    attackBoxSpawned = false;
    delete attackHitBox;
    attackHitBox = nullptr;
}

void Player::updateParry() {
    const float w = static_cast<float>(moveDirection) * parryScale * spriteScale.x * 0.75f;
    if (parryHitBox && parryHitBox->body)
        parryHitBox->setTransform(hitBoxCentre(w), 0.0f);
    if (!sprite)
        return;
    // Unlike the attack there is no frame window: the box appears once chooseState() has switched
    // to the parry, normally the update after the press.
    if (!sprite->animation.finished && state == PlayerState::Parry && !parryBoxSpawned) {
        parryBoxSpawned = true;
        parryHitBox = makeHitBox(w, bodySize().y, ShapeTags::PlayerParry);
    }
    if (sprite->animation.finished) {
        resetAnimation(sprite->animation);
        canParry = true;
        parryBoxSpawned = false;
        parrying = false;
        delete parryHitBox;
        parryHitBox = nullptr;
    }
}

// Takes one life at most once per invulnerable period. Reaching zero starts nothing here;
// deathTriggered() sees it in a later update.
void Player::takeDamage() {
    SoundManager::stop("ParryDid", "");
    if (DebugToggles::godMode || invulnerable)
        return;
    invulnerable = true;
    life -= 1;
    hitFlash = true;
    std::cout << "Life remaining : " << life << std::endl;
    emitHitSparks();
}

// Runs once per death: update() returns earlier as soon as dead is set, so the death is counted a
// single time.
void Player::startDeath() {
    dead = true;
    SaveManager::instance().countDeath();
    SoundManager::play("player_death", "", true);
    setAnimation(PlayerState::Death);
}

void Player::handlePendingEvents() {
    if (sensorBeginPending)
        onSensorBegin(sensorBeginOther);
    // End events cause no reaction; clearing them keeps no stale partner pointer around.
    if (sensorEndPending) {
        sensorEndPending = false;
        sensorEndOther = nullptr;
    }
    if (contactBeginPending)
        onContactBegin(contactBeginOther);
    if (contactEndPending) {
        contactEndPending = false;
        contactEndOther = nullptr;
    }
}

void Player::onSensorBegin(PhysicsBody* partner) {
    // Cleared before any return, so an ignored event is not handled again in the next update.
    sensorBeginPending = false;
    sensorBeginOther = nullptr;
    const ShapeTag* tag = partnerTag(body, partner);
    if (!tag)
        return;

    if (*tag == ShapeTags::EnemyAttack) {
        if (!deflectedHit) {
            SoundManager::play("player_melee_hit", "", true);
            takeDamage();
            // On a vine the hit costs life but does not freeze her, so the climb goes on.
            if (!climbing)
                hitStun = true;
        }
    } else if (*tag == ShapeTags::Projectil) {
        if (!deflectedHit) {
            Projectil* shot = nullptr;
            for (Projectil* p : Projectil::instances) {
                // The tag says it is a projectile, but the owner is stored in the object, so that
                // is found through its body.
                if (p->body == partner) {
                    shot = p;
                    break;
                }
            }
            if (!shot)
                return;
            // Her own arrows never hurt her.
            if (shot->ownerTag && *shot->ownerTag == "player")
                return;
            SoundManager::play("arrow_hit", ".wav", true);
            takeDamage();
            if (!climbing)
                hitStun = true;
        }
    } else if (*tag == ShapeTags::LifeDrop) {
        if (life != kMaxLife) {
            life += 1;
            std::cout << "Player healed" << std::endl;
        }
        // A pickup is used up also at full life.
        for (LifeDrop* drop : LifeDrop::instances) {
            if (drop->body && B2_ID_EQUALS(drop->body->shapeId, partner->shapeId)) {
                SoundManager::play("life_point_pickup", "", true);
                // Its destructor leaves LifeDrop::instances.
                delete drop;
                // Deleting the drop removed it from the list being walked, so the loop must not
                // take another step.
                break;
            }
        }
    }
    // One deflection covers one sensor event: any tagged partner uses it up, even a pickup.
    deflectedHit = false;
}

void Player::onContactBegin(PhysicsBody* partner) {
    contactBeginPending = false;
    contactBeginOther = nullptr;
    const ShapeTag* tag = partnerTag(body, partner);
    if (!tag)
        return;
    if (*tag == ShapeTags::EnemyCoin) {
        SoundManager::play("Player_coin_hit", ".wav", true);
        takeDamage();
    } else if (*tag == ShapeTags::CollisionPolygon) {
        // On a slope a capsule touches beside its lowest point and leaves a gap under its centre,
        // so the ray needs more reach than on a box.
        groundRayLength = spriteScale.y * 0.43f;
    }
}

// ---------------------------------------------------------------- looks

void Player::playFootsteps(float dt, b2Vec2 bodyVelocity) {
    // Uses the speed that physics left, so running against a wall makes no steps.
    if (bodyVelocity.x == 0.0f)
        return;
    float interval;
    if (state == PlayerState::Walk)
        interval = kWalkStepFrames * animations[static_cast<int>(PlayerState::Walk)].frameDuration;
    else if (state == PlayerState::Run)
        interval = kRunStepFrames * animations[static_cast<int>(PlayerState::Run)].frameDuration;
    else
        return;
    stepTimer += dt;
    if (stepTimer < interval)
        return;
    // The remainder is kept, so the rhythm does not drift: with an interval of 0.4, a timer of
    // 0.41 goes on from 0.01.
    stepTimer -= interval;
    SoundManager::play("walk_rock", "", true);
    emitStepDust();
}

namespace {
void addParticle(ParticleSystem& system, sf::Vector2f position, sf::Vector2f velocity, float size, float lifetime,
                 sf::Color color) {
    // Both lifetimes start equal, so the particle begins with its full life; gravity is off and it
    // flies straight.
    Particle p;
    p.position = position;
    p.velocity = velocity;
    p.lifetime = lifetime;
    p.maxLifetime = lifetime;
    p.color = color;
    p.size = size;
    p.stretch = false;
    p.gravity = 0.0f;
    system.particles.push_back(p);
}
}  // namespace

void Player::emitJumpDust() {
    const b2Vec2 p = bodyPosition();
    // Half a body height below the centre, in pixels. Particle speeds are also in pixels with y
    // down, so these positive values move downwards.
    const sf::Vector2f feet = toPixels({p.x, p.y - bodySize().y / 2.0f});
    for (int i = 0; i < 15; ++i) {
        const float vy = randomFloat(0.0f, 40.0f);
        const float vx = randomFloat(-60.0f, 60.0f);
        const float size = randomFloat(4.0f, 8.0f);
        const float life = randomFloat(0.3f, 0.5f);
        addParticle(particles, feet, {vx, vy}, size, life, sf::Color(200, 200, 200, 255));
    }
}

void Player::emitLandingDust() {
    SoundManager::play("Fall", "", true);
    const b2Vec2 p = bodyPosition();
    const sf::Vector2f feet = toPixels({p.x, p.y - bodySize().y / 2.0f});
    for (int i = 0; i < 20; ++i) {
        // Negative is upwards on screen: the dust rises a little and spreads mostly sideways.
        const float vy = randomFloat(-15.0f, 0.0f);
        const float vx = randomFloat(-100.0f, 100.0f);
        const float size = randomFloat(3.0f, 7.0f);
        const float life = randomFloat(0.4f, 0.7f);
        addParticle(particles, feet, {vx, vy}, size, life, sf::Color(180, 170, 150, 255));
    }
}

void Player::emitStepDust() {
    const b2Vec2 p = bodyPosition();
    const sf::Vector2f feet = toPixels({p.x, p.y - bodySize().y / 2.0f});
    // The cast drops the fraction, so 5.9 gives 5 puffs.
    const int count = static_cast<int>(randomFloat(3.0f, 6.0f));
    for (int i = 0; i < count; ++i) {
        const float vy = randomFloat(-40.0f, -10.0f);
        const float vx = randomFloat(-20.0f, 20.0f);
        const float size = randomFloat(3.0f, 8.0f);
        const float life = randomFloat(0.3f, 0.6f);
        addParticle(particles, feet, {vx, vy}, size, life, sf::Color(150, 150, 150, 200));
    }
}

void Player::emitHitSparks() {
    const sf::Vector2f centre = toPixels(bodyPosition());
    for (int i = 0; i < 25; ++i) {
        const float vy = randomFloat(-150.0f, 150.0f);
        const float vx = randomFloat(-150.0f, 150.0f);
        // Varying green from 0 to 50 under full red shifts the sparks between red and a slightly
        // orange red.
        const sf::Uint8 green = static_cast<sf::Uint8>(static_cast<int>(randomFloat(0.0f, 50.0f)));
        const float size = randomFloat(4.0f, 9.0f);
        const float life = randomFloat(0.2f, 0.5f);
        addParticle(particles, centre, {vx, vy}, size, life, sf::Color(255, green, 0, 255));
    }
}
