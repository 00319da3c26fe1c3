/*
 * Runs a boss fight as a timed state machine. Each update moves timers and animation on, settles
 * coins and queued hits, then lets the AI pick or advance a state, and lastly shapes the velocity
 * sent to the physics body. EnterState is the gateway between states: it picks the frames, and
 * their length usually becomes the state's duration, so animation and logic share one clock.
 * Attacks appear as sensor boxes or as coins kept in a static list. Hits on the rat arrive as
 * pending events, and death ends in a fade that can delete the object.
 */
#include "objects/Boss_Rat.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <SFML/Graphics/Color.hpp>

#include "app/AnimatedSprite.h"
#include "app/AppContext.h"
#include "app/PhysicsBody.h"
#include "app/Random.h"
#include "app/SoundManager.h"
#include "objects/BossTransition.h"
#include "objects/HitBox.h"
#include "objects/Player.h"

namespace {

constexpr float kGravityPerUpdate = 0.15328126f;  // 9.81 / 64, once per update
// Time after a counted hit during which further hits still flash but take no life; see takeHit.
constexpr float kHurtCooldown = 0.3f;
// Widens the distance at which the rat notices the heroine: with a larger range of 5 the fight
// starts at 7.
constexpr float kRangeFactor = 1.4f;
constexpr float kMissingWidth = 0.1f;
constexpr float kRatScale = 0.75f;
constexpr float kCoinScale = 1.55f;
constexpr float kPi = 3.14159265f;
constexpr float kPixelsPerMetre = 64.0f;

// The position of a folder here is its index in frames, which the code reads through IdleFrames,
// MeleeFrames and the rest. Reordering one side alone would play the wrong animation.
const char* const kFrameFolders[Boss_Rat::FrameListCount] = {
    "assets/Anim/Idle",     "assets/Anim/Melee",    "assets/Anim/Throw_Coins", "assets/Anim/BackDash",
    "assets/Anim/FrontDash", "assets/Anim/Tail_Whip", "assets/Anim/Death"};

const char* const kBreath = "boss_rat_idle_breath";

// A missing or invalid body counts as standing at the world origin, so callers get a usable number
// and need no check of their own.
b2Vec2 positionOf(const PhysicsBody* body) {
    if (!body || !b2Body_IsValid(body->bodyId))
        return {0.0f, 0.0f};
    return b2Body_GetPosition(body->bodyId);
}

// Sizes come back without sign, so the overlap tests can halve them directly. The 0.1 for a
// missing body keeps those tests from working with a zero extent.
b2Vec2 sizeOf(const PhysicsBody* body) {
    if (!body)
        return {0.1f, 0.1f};
    return {std::fabs(body->size.x), std::fabs(body->size.y)};
}

void setBodyVelocity(PhysicsBody* body, b2Vec2 v) {
    if (body && b2Body_IsValid(body->bodyId))
        b2Body_SetLinearVelocity(body->bodyId, v);
}

// A static sensor box tagged "enemyAttack".
HitBox* attackBox(b2Vec2 centre, b2Vec2 size) {
    auto* box = new PhysicsBody(b2_staticBody, centre, ShapeKind::Box, size, true);
    return new HitBox(box, ShapeTags::EnemyAttack);
}

bool hasFrames(const std::vector<sf::Texture*>* list) {
    return list && !list->empty();
}

// Partner look-up shared by the rat and its coins: both tags, or false when
// the partner is gone or either shape is untagged.
bool partnerTags(const PhysicsBody* own, PhysicsBody* other, const ShapeTag*& ownTag, const ShapeTag*& otherTag) {
    // The pointer may have outlived its body since the event was queued, so the listing is checked
    // before anything is read through it.
    if (!other || !PhysicsBody::isListed(other) || !own || !b2Shape_IsValid(own->shapeId))
        return false;
    // The shape must also still lead back to this same body, otherwise the tags would belong to
    // something else.
    if (PhysicsBody::findByShape(other->shapeId) != other)
        return false;
    ownTag = getShapeTag(own->shapeId);
    otherTag = getShapeTag(other->shapeId);
    return ownTag && otherTag;
}

// Events don't say which side is which, so the pair matches in either order.
bool pairOf(const ShapeTag& a, const ShapeTag& b, const char* x, const char* y) {
    return (a == x && b == y) || (a == y && b == x);
}

}  // namespace

// Points to the rat built last. The destructor clears it only when it still names the rat being
// destroyed.
Boss_Rat* Boss_Rat::current = nullptr;
// The coins in flight, shared by the whole class. A coin takes itself out in its destructor, so
// deleting one changes this list; loops over it must allow for that.
std::vector<CoinInfo*> Boss_Rat::coins;

// Used for log text. The switch has no default label, so a compiler can warn when a new state is
// left out; a value outside the enum gives "Unknown".
const char* ratStateName(RatState state) {
    switch (state) {
    case RatState::Idle: return "Idle";
    case RatState::Idle_Fight: return "Idle_Fight";
    case RatState::Melee_Windup: return "Melee_Windup";
    case RatState::Melee_Strike: return "Melee_Strike";
    case RatState::Tail_Swipe: return "Tail_Swipe";
    case RatState::Throw_Coins: return "Throw_Coins";
    case RatState::Coin_Windup: return "Coin_Windup";
    case RatState::Dash_Forward: return "Dash_Forward";
    case RatState::Dash_Backward: return "Dash_Backward";
    case RatState::Recover: return "Recover";
    case RatState::Death: return "Death";
    }
    return "Unknown";
}

// ---------------------------------------------------------------------------
// Coins

CoinInfo::CoinInfo(AnimatedSprite* sprite) : Entities(sprite) {
    // The body is read once, here, so sprite->body has to be set before the coin is built.
    // spawnCoins keeps to that order.
    body = sprite ? sprite->body : nullptr;
}

CoinInfo::~CoinInfo() {
    auto it = std::find(Boss_Rat::coins.begin(), Boss_Rat::coins.end(), this);
    if (it != Boss_Rat::coins.end())
        Boss_Rat::coins.erase(it);
    std::cout << "[Boss_Rat] Coin deleted " << Boss_Rat::coins.size() << std::endl;
}

// Works through the events queued since the last update. The handlers merely mark a coin as spent;
// Boss_Rat::update deletes it afterwards, so no coin is destroyed inside its own handler.
void CoinInfo::update() {
    if (sensorBeginPending)
        onSensorBegin(sensorBeginOther);
    if (contactBeginPending)
        onContactBegin(contactBeginOther);
    // The end of a touch means nothing to a coin, so these events are dropped to keep old pointers
    // from lingering.
    sensorEndPending = false;
    sensorEndOther = nullptr;
    contactEndPending = false;
    contactEndOther = nullptr;
}

// A coin is used up as soon as it meets the heroine or her parry. The pending flag is cleared
// before any check, so an event that fails the checks isn't tried again.
void CoinInfo::onSensorBegin(PhysicsBody* other) {
    sensorBeginPending = false;
    sensorBeginOther = nullptr;
    const ShapeTag* own = nullptr;
    const ShapeTag* tag = nullptr;
    if (!partnerTags(body, other, own, tag))
        return;
    if (pairOf(*own, *tag, ShapeTags::EnemyCoin, ShapeTags::PlayerParry) ||
        pairOf(*own, *tag, ShapeTags::EnemyCoin, ShapeTags::Player))
        spent = true;
}

void CoinInfo::onContactBegin(PhysicsBody* other) {
    contactBeginPending = false;
    contactBeginOther = nullptr;
    const ShapeTag* own = nullptr;
    const ShapeTag* tag = nullptr;
    if (!partnerTags(body, other, own, tag))
        return;
    // Touching the rat or another coin doesn't count as a bounce. Both coins start at the same
    // point, so they would otherwise use up each other's bounces.
    if (*own == ShapeTags::Enemy || *tag == ShapeTags::Enemy)
        return;
    if (*own == ShapeTags::EnemyCoin && *tag == ShapeTags::EnemyCoin)
        return;
    if (pairOf(*own, *tag, ShapeTags::EnemyCoin, ShapeTags::Player) ||
        pairOf(*own, *tag, ShapeTags::EnemyCoin, ShapeTags::PlayerParry)) {
        spent = true;
        return;
    }
    // What remains is a bounce off something else in the level. The first two are survived and the
    // third spends the coin.
    ++bounces;
    if (bounces >= 3)
        spent = true;
}

// ---------------------------------------------------------------------------
// Construction

Boss_Rat::Boss_Rat(AnimatedSprite* sprite, int life, float speed, float range, const float arenaX[2],
                   const float arenaY[2])
    : Enemy(sprite, life, false, false, speed, range, arenaX, arenaY, 999, 0) {
    this->life = life;
    maxLife = life;
    this->speed = speed;

    // Without fixed rotation, contacts and slopes could tip the body over.
    if (body && b2Body_IsValid(body->bodyId))
        b2Body_SetFixedRotation(body->bodyId, true);
    if (sprite) {
        sprite->sprite.setOrigin(0.0f, 0.0f);
        sprite->setColor(sf::Color(255, 255, 255, 255));
    }

    loadAnimations();

    if (sprite) {
        sprite->syncEventFlags();
        // The rat takes damage through sensor events in onSensorBegin, so contact and hit events
        // are switched off for its shape.
        if (body) {
            b2Shape_EnableContactEvents(body->shapeId, false);
            b2Shape_EnableHitEvents(body->shapeId, false);
        }
    }

    if (!frames[IdleFrames].empty()) {
        currentFrames = &frames[IdleFrames];
        frameRate = 10.0f;
        frameLoop = true;
        frameElapsed = 0.0f;
        frameIndex = 0;
        showFrame(frames[IdleFrames][0]);
    }

    // Indices into the melee frames, counted from 0. A bite box appears when each of them is
    // shown; meleeHitDone is sized to match on entering Melee_Strike.
    meleeHitFrames = {2, 5};
    meleeHitDone.clear();

    healthBar.load("assets/Bar_Boss_lv01.png", "assets/Bar_Boss_Background_lv01.png");
    healthBar.setValue(this->life, maxLife);

    if (sprite)
        sprite->setScale({kRatScale, kRatScale});
    current = this;
}

Boss_Rat::~Boss_Rat() {
    std::cout << "[Boss_Rat] Destructor called\n";
    // A second rat of a broken map may have taken the pointer: leave it then.
    if (current == this)
        current = nullptr;
    // Clearing the lists drops the pointers and does not delete the textures. currentFrames points
    // at one of these lists, so it is reset along with them.
    for (auto& list : frames)
        list.clear();
    currentFrames = nullptr;
    if (sprite) {
        sprite->destroy();
        sprite = nullptr;
    }
    if (body) {
        body->destroy();
        body = nullptr;
    }
    // Each delete erases an entry from coins, which would upset a loop over the list itself, so
    // the loop walks a copy. The search skips a coin that has already gone along with an earlier
    // one.
    for (CoinInfo* coin : std::vector<CoinInfo*>(coins)) {
        if (std::find(coins.begin(), coins.end(), coin) != coins.end())
            delete coin;
    }
    delete tailHitBox;
    tailHitBox = nullptr;
}

void Boss_Rat::loadAnimations() {
    for (int i = 0; i < FrameListCount; ++i)
        loadAnimationFrames(kFrameFolders[i], frames[i]);
}

b2Vec2 Boss_Rat::position() const {
    return positionOf(body);
}

float Boss_Rat::bodyWidth() const {
    return body ? std::fabs(body->size.x) : kMissingWidth;
}

// Duration of one pass through the current frames: 12 frames at rate 12 with a speed multiplier of
// 0.8 last 12 / 9.6 = 1.25. Zero means nothing is playing, and EnterState then takes its fallback
// time.
float Boss_Rat::animationLength() const {
    if (!hasFrames(currentFrames) || frameRate <= 0.0f || speedMultiplier <= 0.0f)
        return 0.0f;
    return static_cast<float>(currentFrames->size()) / (frameRate * speedMultiplier);
}

void Boss_Rat::showFrame(const sf::Texture* frame) {
    if (!sprite)
        return;
    if (!frame) {
        sprite->SetNewTexture(nullptr, {1.0f, 1.0f});
        return;
    }
    // The same picture again changes nothing; copying it every frame would.
    if (frame == shownFrame)
        return;
    sprite->SetNewTexture(frame, {1.0f, 1.0f});
    shownFrame = frame;
}

bool Boss_Rat::isPlayerInRange(const Player* player) const {
    if (!player)
        return false;
    const b2Vec2 a = position();
    const b2Vec2 b = positionOf(player->body);
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy) <= std::max(meleeRange, midRange) * kRangeFactor;
}

// Levels 1 to 5 map evenly to a speed multiplier of 0.6 to 0.8, and levels outside are held at the
// ends; level 3 gives t = 0.5 and 0.7. Speeds are multiplied by it and waiting times divided, so a
// base cooldown of 3 becomes 5 at level 1. The dash speed keeps its rage bonus if the rat is
// enraged.
void Boss_Rat::setDifficulty(float level) {
    difficulty = level;
    const float t = level <= 1.0f ? 0.0f : (level >= 5.0f ? 1.0f : (level - 1.0f) * 0.25f);
    speedMultiplier = 0.6f + (0.8f - 0.6f) * t;
    dashSpeed = speedMultiplier * baseDashSpeed * (enraged ? enrageDashFactor : 1.0f);
    backDashCooldownTime = baseBackDashCooldown / speedMultiplier;
    minDashTime = baseMinDashTime / speedMultiplier;
    if (coinCooldown > 0.0f)
        coinCooldown = std::max(coinCooldown / speedMultiplier, 0.0f);
}

// ---------------------------------------------------------------------------
// Update

void Boss_Rat::resetRage() {
    // The dash speed is rebuilt from its base instead of being divided by the rage factor, so
    // repeated calls leave the same value.
    enraged = false;
    enrageTimer = 0.0f;
    dashSpeed = speedMultiplier * baseDashSpeed;
}

// The order matters. The animation runs before the AI, so the AI tests the frame now on screen and
// finds attackFacing already chosen. Movement comes after the AI, so it acts on the state just
// entered.
void Boss_Rat::update(float dt, Player* player) {
    // 1. Hit flash.
    stepHitFlash(sprite, flashActive, flashTimer, flashDuration, dt, true);
    // 2. Hurt cooldown.
    if (hurtCooldown) {
        hurtTimer += dt;
        if (hurtTimer >= kHurtCooldown) {
            hurtCooldown = false;
            hurtTimer = 0.0f;
        }
    }
    // 3. Cooldowns.
    if (coinCooldown > 0.0f)
        coinCooldown -= dt;
    if (backDashCooldown > 0.0f)
        backDashCooldown -= dt;
    // 4. The heroine's velocity, estimated.
    if (player) {
        // The velocity is the change in position over dt, and zero when no time has passed, which
        // avoids a division by zero. The move choosers use it to guess where she will be shortly.
        const b2Vec2 p = positionOf(player->body);
        playerVelocity = dt > 0.0f ? b2Vec2{(p.x - lastPlayerPosition.x) / dt, (p.y - lastPlayerPosition.y) / dt}
                                   : b2Vec2{0.0f, 0.0f};
        lastPlayerPosition = p;
    }
    // 5.
    updateTailHitBox(dt);
    updateAnimation(dt);
    // 6. Coins; spent ones go (the index then stays).
    for (std::size_t i = 0; i < coins.size();) {
        CoinInfo* coin = coins[i];
        // The coin sees its events first and is then judged. Its destructor removes it from the
        // list, which moves the next coin into this index.
        coin->update();
        if (coin->spent)
            delete coin;
        else
            ++i;
    }
    // 7. Pending events.
    if (sensorBeginPending)
        onSensorBegin(sensorBeginOther);
    dropOtherEvents();
    // 8. Dying: the fade alone (it may delete the rat).
    if (deathFade) {
        // Nothing of the object may be touched after this call, hence the return straight after
        // it.
        stepDeathFade(dt);
        return;
    }
    // 9. AI switched off.
    bool fight = true;
    if (!aiEnabled) {
        // With the AI off the rat is held in Idle and the rest of the update is skipped. A state
        // forced for debugging still runs: detection, rage and calm are passed over, but the state
        // logic and the movement go on.
        if (!debugForced) {
            EnterState(RatState::Idle);
            return;
        }
        fight = false;
    }
    if (fight) {
        // 10. Waiting for the heroine.
        if (!playerDetected) {
            if (isPlayerInRange(player)) {
                playerDetected = true;
                SoundManager::stop("LV1", "");
                SoundManager::play("RatFightTheme", "", false);
                EnterState(RatState::Idle_Fight);
            } else {
                EnterState(RatState::Idle);
            }
        }
        // 11. Rage and calm.
        if (playerDetected) {
            if (!enraged) {
                const float r = randomFloat(0.0f, 1.0f);
                // The chance grows with dt, so the frame rate hardly matters. With dt 0.02, a
                // chance of 0.5 and a multiplier of 0.8 it is 0.008 per update, about once in 125
                // updates or 2.5 time units.
                if (r < dt * enrageChance * speedMultiplier) {
                    enraged = true;
                    enrageTimer = enrageDuration;
                    dashSpeed = enrageDashFactor * baseDashSpeed * speedMultiplier;
                }
            } else {
                // Rage runs down more slowly at low difficulty: a duration of 3 lasts 5 at a
                // multiplier of 0.6.
                enrageTimer -= speedMultiplier * dt;
                if (enrageTimer <= 0.0f)
                    resetRage();
            }
            // The rat may calm down only between moves, so an attack or dash is not cut short. If
            // the heroine is still in range, the next update notices her again.
            if (state == RatState::Recover || state == RatState::Idle_Fight) {
                const float r = randomFloat(0.0f, 1.0f);
                if (r < dt * calmChance * speedMultiplier) {
                    playerDetected = false;
                    resetRage();
                    EnterState(RatState::Idle);
                }
            }
        }
    }
    // 12.
    updateAI(dt, player);
    // 13. Approach.
    const bool dashing = state == RatState::Dash_Forward || state == RatState::Dash_Backward;
    // Dashes are left out because stepDash steers velocity.x itself, and this braking would work
    // against it.
    if (!dashing && playerDetected && player) {
        const float px = positionOf(player->body).x;
        const float rx = position().x;
        const int dir = px >= rx ? 1 : -1;
        float target = 0.0f;
        float k = dt * 8.0f;
        // The rat walks in only from the two idle states and while she is out of melee range. In
        // other cases the target stays 0 and the rat slows to a stop.
        if (std::fabs(px - rx) > meleeRange && (state == RatState::Idle_Fight || state == RatState::Idle)) {
            target = dir * speed;
            k = dt * 6.0f;
            facing = dir;
        }
        // Closes part of the gap to the target speed: dt 1/60 while walking gives k = 0.1, and a
        // multiplier of 0.6 makes that 6 percent per update. The cap of 1 keeps a long dt from
        // overshooting.
        velocity.x += std::min(k * speedMultiplier, 1.0f) * (target - velocity.x);
    }
    // 14. Gravity, once per update.
    if (state != RatState::Death)
        velocity.y -= kGravityPerUpdate;
    // 15.
    followGround(dt);
    // 16. The bar.
    barVisible = playerDetected && life > 0;
    healthBar.setValue(life, maxLife);
}

// Keeps the rat on slopes by casting two short rays down, 30 percent of its width either side of
// the centre, and steering velocity.y to the ground between the hits. With no ground below either
// ray it returns early and sends nothing to the body.
void Boss_Rat::followGround(float dt) {
    if (dt <= 0.0f || !appContext || !appContext->worldId)
        return;
    const b2Vec2 p = position();
    const float w = bodyWidth();
    const float vx0 = velocity.x;
    const b2Vec2 origins[2] = {{p.x - 0.3f * w, p.y + 0.2f}, {p.x + 0.3f * w, p.y + 0.2f}};
    const b2Vec2 translation = {0.0f, -1.5f};
    bool hit[2] = {false, false};
    b2Vec2 points[2] = {};
    for (int i = 0; i < 2; ++i) {
        const b2RayResult r =
            b2World_CastRayClosest(*appContext->worldId, origins[i], translation, b2DefaultQueryFilter());
        if (r.hit) {
            hit[i] = true;
            // The fraction is the part of the ray travelled before the hit: 0.6 puts the ground
            // 0.9 below the ray's start.
            points[i] = {origins[i].x, origins[i].y - 1.5f * r.fraction};
        }
    }
    if (hit[0] && hit[1]) {
        const float dx = points[1].x - points[0].x;
        // Nearly equal x values count as flat ground, which avoids dividing by almost zero.
        const float slope = std::fabs(dx) < 0.00001f ? 0.0f : (points[1].y - points[0].y) / dx;
        // Vertical speed that follows the slope: a rise of 0.5 per unit at a speed of 2 needs 1
        // upward, and downhill it turns negative.
        const float target = slope * vx0;
        velocity.y += std::min(dt * 10.0f, 1.0f) * (target - velocity.y);
    } else if (hit[0] || hit[1]) {
        // With one foot over an edge no slope can be measured, so the vertical speed is eased
        // towards zero.
        velocity.y += std::min(dt * 8.0f, 1.0f) * (0.0f - velocity.y);
    } else {
        return;
    }
    velocity.x = vx0;
    // Here the speeds set by the approach, the dash and gravity reach the physics body.
    setBodyVelocity(body, velocity);
}

// ---------------------------------------------------------------------------
// States and animation

void Boss_Rat::EnterState(RatState s) {
    // Entering the current state again does nothing, so update can ask for Idle every time without
    // restarting its sound, timer or animation.
    if (s == state)
        return;
    state = s;
    stateTime = 0.0f;
    meleeStep = 0;
    dashStarted = false;
    // This has to come before animationLength, which must measure the new state's frames and not
    // those of the state being left.
    setAnimationForState(s);
    const float A = animationLength();
    const float m = speedMultiplier;
    auto orA = [A](float t) { return A > 0.0f ? A : t; };
    switch (s) {
    case RatState::Idle:
        SoundManager::play(kBreath, "", false);
        facingLocked = false;
        break;
    case RatState::Idle_Fight:
        stateTime = 0.2f / m;
        SoundManager::play(kBreath, "", false);
        facingLocked = false;
        break;
    case RatState::Melee_Windup:
        stateTime = orA(0.2f / m);
        SoundManager::play("boss_rat_melee", "", true);
        break;
    case RatState::Melee_Strike:
        stateTime = orA(0.45f / m);
        facingLocked = true;
        meleeConnected = false;
        // One flag per bite frame, so a frame that stays on screen for several updates bites once.
        meleeHitDone.assign(meleeHitFrames.size(), false);
        break;
    case RatState::Tail_Swipe:
        stateTime = orA(0.3f / m);
        SoundManager::play("boss_rat_tail_swing", "", true);
        facingLocked = true;
        break;
    case RatState::Throw_Coins: {
        stateTime = orA(0.35f / m);
        facingLocked = true;
        coinAfterBackDash = false;
        coinsThrown = false;
        const int count = static_cast<int>(frames[ThrowCoinsFrames].size());
        // The coins leave on frame 11, or on the last frame of a shorter list: 8 frames give 7, 16
        // give 11.
        coinThrowFrame = count > 0 ? std::min(count - 1, 11) : 11;
        std::cout << "[Boss_Rat] EnterState: Throw_Coins -> coinThrowFrame=" << coinThrowFrame
                  << " animFrames=" << count << std::endl;
        break;
    }
    case RatState::Coin_Windup:
        stateTime = orA(0.6f / m);
        SoundManager::play("prep_coin_toss", "", true);
        coinAfterBackDash = false;
        break;
    case RatState::Dash_Forward:
    case RatState::Dash_Backward:
        // For a dash this is a time limit as well as a length: stepDash ends the dash when the
        // target is reached or this runs out.
        stateTime = A > 0.0f ? std::max(A, minDashTime) : minDashTime;
        SoundManager::play(s == RatState::Dash_Forward ? "boss_rat_front_dash" : "boss_rat_back_dash", "", true);
        facingLocked = false;
        std::cout << "[Boss_Rat] Dash start (" << ratStateName(s) << "), duration(fallback)=" << stateTime
                  << std::endl;
        break;
    case RatState::Recover:
        stateTime = 0.3f / m;
        facingLocked = false;
        break;
    case RatState::Death:
        stateTime = orA(0.5f);
        SoundManager::play("boss_rat_death", "", true);
        facingLocked = true;
        hurtCooldown = true;
        barVisible = false;
        healthBar.setValue(life, maxLife);
        fadeTimer = 0.0f;
        if (sprite)
            sprite->setColor(sf::Color(255, 255, 255, 255));
        break;
    }
    // The breathing belongs to the two idle states, so any other state silences it.
    if (s != RatState::Idle && s != RatState::Idle_Fight)
        SoundManager::stop(kBreath, "");
}

// Chooses the frame list, rate and looping for a state and shows its first frame. Where a list is
// empty another one stands in or the running one stays, so currentFrames is not pointed at an
// empty list here.
void Boss_Rat::setAnimationForState(RatState s) {
    auto use = [this](int list, float rate, bool loop) {
        currentFrames = &frames[list];
        frameRate = rate;
        frameLoop = loop;
    };
    // The Idle row; an empty Idle list keeps the running one.
    auto idleRow = [&]() {
        if (!frames[IdleFrames].empty())
            use(IdleFrames, 10.0f, true);
    };
    switch (s) {
    case RatState::Idle:
    case RatState::Idle_Fight:
    case RatState::Recover:
        idleRow();
        break;
    case RatState::Melee_Windup:
        if (!frames[IdleFrames].empty())
            use(IdleFrames, 10.0f, true);
        else if (!frames[MeleeFrames].empty())
            use(MeleeFrames, 1.0f, false);
        break;
    case RatState::Melee_Strike:
        if (!frames[MeleeFrames].empty())
            use(MeleeFrames, 12.0f, false);
        break;
    case RatState::Tail_Swipe:
        if (!frames[TailWhipFrames].empty())
            use(TailWhipFrames, 14.0f, false);
        break;
    case RatState::Throw_Coins:
        if (!frames[ThrowCoinsFrames].empty())
            use(ThrowCoinsFrames, 12.0f, false);
        break;
    case RatState::Coin_Windup:
        if (!frames[ThrowCoinsFrames].empty()) {
            // The wind-up holds the first throwing frame as a still. With no current list
            // updateAnimation returns at once and animationLength is 0, so EnterState uses the
            // fixed wind-up time.
            currentFrames = nullptr;
            frameRate = 0.0f;
            frameLoop = false;
            showFrame(frames[ThrowCoinsFrames][0]);
        } else {
            idleRow();
        }
        break;
    case RatState::Dash_Forward:
        if (!frames[FrontDashFrames].empty())
            use(FrontDashFrames, 18.0f, false);
        else
            idleRow();
        break;
    case RatState::Dash_Backward:
        if (!frames[BackDashFrames].empty())
            use(BackDashFrames, 10.0f, false);
        else
            idleRow();
        break;
    case RatState::Death:
        if (!frames[DeathFrames].empty())
            use(DeathFrames, 10.0f, false);
        else if (!frames[IdleFrames].empty())
            use(IdleFrames, 10.0f, false);
        break;
    }
    frameElapsed = 0.0f;
    frameIndex = 0;
    if (hasFrames(currentFrames))
        showFrame((*currentFrames)[0]);
}

// Advances the frames and then settles which way the rat looks. While the facing is free the
// sprite turns to the heroine; once it is locked, a direction is picked a single time for the
// whole attack.
void Boss_Rat::updateAnimation(float dt) {
    if (!hasFrames(currentFrames) || frameRate <= 0.0f || speedMultiplier <= 0.0f)
        return;
    const float frameTime = 1.0f / (frameRate * speedMultiplier);
    const int last = static_cast<int>(currentFrames->size()) - 1;
    frameElapsed += dt;
    // A long dt may cover several frames, and the remainder is kept so the speed stays even. A
    // looping list wraps to 0; the others hold their last frame, which stepDeathFade waits for.
    while (frameElapsed >= frameTime) {
        frameElapsed -= frameTime;
        ++frameIndex;
        if (frameIndex > last)
            frameIndex = frameLoop ? 0 : last;
    }
    const sf::Texture* frame = (*currentFrames)[static_cast<std::size_t>(frameIndex)];
    showFrame(frame);
    if (!frame || !sprite)
        return;

    const float rx = position().x;
    int dir = facing;
    // A position of exactly (0, 0) is read as not known yet, and the last walking direction is
    // used instead.
    if (lastPlayerPosition.x != 0.0f || lastPlayerPosition.y != 0.0f)
        dir = lastPlayerPosition.x >= rx ? 1 : -1;
    if (!facingLocked) {
        const sf::Vector2f s = sprite->sprite.getScale();
        const float sx = std::fabs(s.x);
        const float sy = s.y == 0.0f ? kRatScale : std::fabs(s.y);
        // The frames face left.
        const sf::Vector2f wanted(dir >= 0 ? -sx : sx, sy);
        // The body follows the frame; it is reshaped only when that changes
        // something, since a reshape restarts the body's contacts.
        bool reshape = wanted != s;
        if (!reshape && body) {
            const sf::FloatRect bounds = sprite->sprite.getGlobalBounds();
            const b2Vec2 fromFrame = {bounds.width / sprite->bodySizeDivisor.x / kPixelsPerMetre,
                                      bounds.height / sprite->bodySizeDivisor.y / kPixelsPerMetre};
            reshape = std::fabs(fromFrame.x - body->size.x) > 1e-5f || std::fabs(fromFrame.y - body->size.y) > 1e-5f;
        }
        if (reshape)
            sprite->setScale(wanted);
        // Zero means no direction has been chosen. It is cleared while the facing is free, so the
        // next locked state picks a fresh one.
        attackFacing = 0;
    } else if (attackFacing == 0) {
        const Player* heroine = Player::existing();
        const float px = heroine ? positionOf(heroine->body).x : 0.0f;
        // The boxes and coins are placed with this sign. It stays fixed during the attack, so she
        // can get behind the rat without the attack turning after her.
        attackFacing = px >= rx ? 1 : -1;
    }
}

// ---------------------------------------------------------------------------
// Per-state logic

void Boss_Rat::forcedEnd() {
    // The flag goes first, so with the AI off the next update simply holds the rat in Idle.
    debugForced = false;
    EnterState(RatState::Idle);
}

void Boss_Rat::deleteMeleeBoxes() {
    std::vector<HitBox*> boxes;
    // The member list is emptied before anything is deleted, and only boxes still listed are
    // freed, so one that has already gone isn't deleted twice.
    boxes.swap(meleeHitBoxes);
    for (HitBox* box : boxes)
        if (HitBox::isListed(box))
            delete box;
}

void Boss_Rat::endBite() {
    if (debugForced) {
        coinAfterBackDash = false;
        // A bite that connected is followed by a back dash and then coins, if that dash has cooled
        // down. A miss, or a dash still cooling, leads to Recover.
        forcedEnd();
    } else if (meleeConnected && backDashCooldown <= 0.0f) {
        coinAfterBackDash = true;
        EnterState(RatState::Dash_Backward);
    } else {
        coinAfterBackDash = false;
        EnterState(RatState::Recover);
    }
}

void Boss_Rat::throwCoinsOnce() {
    // The throwing frame can be on screen for several updates; this flag keeps it to one throw per
    // state.
    if (coinsThrown)
        return;
    spawnCoins();
    coinsThrown = true;
    coinCooldown = coinCooldownTime / speedMultiplier;
}

// Counts the state's time down and runs the logic of the current state. The choosers read
// player->body without a check, so Idle_Fight and Recover wait here until there is a player.
void Boss_Rat::updateAI(float dt, Player* player) {
    stateTime -= dt;
    const bool timeUp = stateTime <= 0.0f;
    const float m = speedMultiplier;
    switch (state) {
    case RatState::Idle:
    case RatState::Death:
        break;
    case RatState::Idle_Fight:
        if (debugForced || !timeUp || !player)
            break;
        chooseFightMove(player);
        break;
    case RatState::Melee_Windup:
        if (timeUp)
            EnterState(RatState::Melee_Strike);
        break;
    case RatState::Melee_Strike:
        if (!meleeHitFrames.empty() && hasFrames(currentFrames)) {
            for (std::size_t i = 0; i < meleeHitFrames.size(); ++i) {
                // The box appears while its frame is showing, and the flag stops later updates of
                // the same frame from adding another. One hit out of the two is enough to set
                // meleeConnected.
                if (i < meleeHitDone.size() && !meleeHitDone[i] && meleeHitFrames[i] == frameIndex) {
                    if (spawnMeleeHitBox(player))
                        meleeConnected = true;
                    meleeHitDone[i] = true;
                }
            }
            if (timeUp) {
                deleteMeleeBoxes();
                endBite();
            }
        } else if (meleeStep == 0) {
            // Without frames to time the bites, the first comes at once and the second after 0.18
            // / m, which is 0.3 at a multiplier of 0.6.
            if (spawnMeleeHitBox(player))
                meleeConnected = true;
            meleeStep = 1;
            stateTime = 0.18f / m;
        } else if (meleeStep == 1 && timeUp) {
            if (spawnMeleeHitBox(player))
                meleeConnected = true;
            meleeStep = 2;
            endBite();
        }
        break;
    case RatState::Tail_Swipe:
        if (!timeUp) {
            // The box's own timer starts an update after the state's, so with a playing animation
            // the swipe ends first and no second box is made.
            if (!tailHitBox)
                spawnTailHitBox();
            break;
        }
        if (debugForced) {
            forcedEnd();
        } else {
            const float r = randomFloat(0.0f, 1.0f);
            // In 60 percent of swipes the rat leaps back to throw coins, provided the back dash
            // has cooled down.
            if (r < 0.6f && backDashCooldown <= 0.0f) {
                coinAfterBackDash = true;
                EnterState(RatState::Dash_Backward);
            } else {
                EnterState(RatState::Recover);
            }
        }
        break;
    case RatState::Coin_Windup:
        if (timeUp)
            EnterState(RatState::Throw_Coins);
        break;
    case RatState::Throw_Coins:
        if (hasFrames(currentFrames)) {
            if (frameIndex == coinThrowFrame)
                throwCoinsOnce();
        } else if (timeUp) {
            throwCoinsOnce();
        }
        if (timeUp) {
            if (debugForced)
                forcedEnd();
            else
                EnterState(RatState::Recover);
        }
        break;
    case RatState::Dash_Forward:
    case RatState::Dash_Backward:
        stepDash(dt, player);
        break;
    case RatState::Recover:
        if (!timeUp || !player)
            break;
        if (debugForced)
            forcedEnd();
        else
            chooseBestMove(player);
        break;
    }
}

// Weighs four moves by distance, the heroine's motion, rage and difficulty, then draws one at
// random. A melee result, or coins still cooling down, becomes a forward dash, which itself ends
// in a bite or a tail swipe. The player must not be null.
void Boss_Rat::chooseFightMove(Player* player) {
    const float rx = position().x;
    const float px = positionOf(player->body).x;
    // The distance expected in a quarter of a time unit: 4 away and closing at 2 counts as 3.5.
    const float d = std::fabs(playerVelocity.x * 0.25f + px - rx);
    float melee = 0.0f, tail = 0.0f, coin = 0.0f, dash = 0.0f;
    if (d <= meleeRange + 0.5f) {
        melee = 1.2f;
        tail = 1.71f;
    } else if (d <= midRange) {
        coin = 0.6f;
        dash = 1.0f;
    } else {
        coin = 1.3f;
        dash = 0.8f;
    }
    // A positive product means she is moving away, which favours coins and dashes in step with her
    // speed. Standing still or coming closer favours close attacks.
    if ((px - rx) * playerVelocity.x > 0.0f) {
        const float k = std::min(std::fabs(playerVelocity.x) * 0.25f, 1.0f);
        coin += 0.5f * k;
        dash += 0.6f * k;
    } else {
        melee += 0.4f;
        tail += 0.45f;
    }
    if (enraged) {
        melee *= 1.45f;
        tail *= 1.15f;
        coin *= 0.85f;
        dash *= 1.15f;
    }
    melee *= difficulty * chanceMelee;
    tail *= difficulty * chanceTail;
    coin *= difficulty * chanceCoins;
    dash *= difficulty * chanceDash;

    const float weights[4] = {melee, tail, coin, dash};
    float sum = 0.0f;
    for (float w : weights)
        sum += std::max(w, 0.0f);
    // With no positive weight, for example at difficulty 0, there is nothing to draw from, so the
    // rat dashes.
    if (sum <= 0.0f) {
        EnterState(RatState::Dash_Forward);
        return;
    }
    // Each move owns a stretch of the sum as long as its weight. With weights 1, 2, 0, 1 and u =
    // 2.5 the running total passes u at the second, so the tail is chosen. Negative weights count
    // as 0 in both loops.
    const float u = randomFloat(0.0f, sum);
    int chosen = 3;
    float running = 0.0f;
    for (int i = 0; i < 4; ++i) {
        running += std::max(weights[i], 0.0f);
        if (running >= u) {
            chosen = i;
            break;
        }
    }
    if (chosen == 1) {
        EnterState(RatState::Tail_Swipe);
    } else if (chosen == 2 && coinCooldown <= 0.0f) {
        coinAfterBackDash = true;
        EnterState(RatState::Dash_Backward);
    } else {
        EnterState(RatState::Dash_Forward);
    }
}

// Unlike chooseFightMove, this takes the highest weight and not a weighted draw. Chance enters
// only when the plain retreat wins, which then happens a quarter of the time. The player must not
// be null.
void Boss_Rat::chooseBestMove(Player* player) {
    const float r = randomFloat(0.0f, 1.0f);
    const float rx = position().x;
    const float px = positionOf(player->body).x;
    const float d = std::fabs(playerVelocity.x * 0.25f + px - rx);
    float melee = 0.0f, tail = 0.0f, coin = 0.0f, dash = 0.0f, back = 0.0f;
    if (d <= meleeRange + 0.6f) {
        melee = 1.3f;
        tail = 1.8525f;
        back = 0.2f;
    } else if (d <= midRange) {
        coin = 0.7f;
        dash = 1.0f;
    } else {
        coin = 1.4f;
        dash = 0.8f;
    }
    if (std::fabs(playerVelocity.x) > 1.2f) {
        coin += 0.4f;
        dash += 0.3f;
    }
    if (enraged) {
        melee *= 1.35f;
        tail *= 1.1f;
        coin *= 0.9f;
    }
    melee *= difficulty * chanceMelee;
    tail *= difficulty * chanceTail;
    coin *= difficulty * chanceCoins;
    dash *= difficulty * chanceDash;
    back *= difficulty * chanceDash;

    const float p1 = dash > coin ? dash : coin;
    const float p2 = tail > melee ? tail : melee;
    const float m = p1 > p2 ? p1 : p2;
    const float best = back > m ? back : m;
    // best is a copy of one of the weights, so comparing with == is exact. In a tie the earlier
    // branch wins: if all are 0, the rat bites.
    if (best == melee) {
        EnterState(RatState::Melee_Windup);
    } else if (best == tail) {
        EnterState(RatState::Tail_Swipe);
    } else if (best == coin && coinCooldown <= 0.0f) {
        coinAfterBackDash = true;
        EnterState(RatState::Dash_Backward);
    } else if (best == back && r < 0.25f && backDashCooldown <= 0.0f) {
        EnterState(RatState::Dash_Backward);
    } else {
        EnterState(RatState::Dash_Forward);
    }
}

// Fixes the direction and end point once per dash, so later movement of the heroine doesn't bend
// it. From x = 10 with a distance of 4 and her on the left, a forward dash aims at 6 and a
// backward one at 14. Without a player she counts as being on the right.
void Boss_Rat::StartDashTowards(Player* player) {
    const float rx = position().x;
    const float px = player ? positionOf(player->body).x : rx;
    int dir = px >= rx ? 1 : -1;
    if (state == RatState::Dash_Backward)
        dir = -dir;
    dashDirection = dir;
    dashTargetX = rx + dir * dashDistance;
    dashStarted = true;
    std::cout << "[Boss_Rat] StartDashTowards: pos.x=" << rx << " targetX=" << dashTargetX << " dir=" << dir
              << std::endl;
    if (hasFrames(currentFrames) && frameRate > 0.0f)
        stateTime = std::max(animationLength(), stateTime);
}

void Boss_Rat::stepDash(float dt, Player* player) {
    if (!dashStarted)
        StartDashTowards(player);
    const float m = speedMultiplier;
    // Reaches dash speed over a few updates: dt 1/60 at a multiplier of 0.6 closes 20 percent of
    // the gap each time.
    velocity.x += std::min(dt * 20.0f * m, 1.0f) * (dashDirection * dashSpeed - velocity.x);
    const float x = position().x;
    // The test depends on the direction, because a fast step can land beyond the target and not
    // exactly on it.
    const bool reached = dashDirection > 0 ? x >= dashTargetX : x <= dashTargetX;
    if (!reached && stateTime > 0.0f)
        return;
    if (state == RatState::Dash_Forward) {
        const float r = randomFloat(0.0f, 1.0f);
        // A forced forward dash also goes on to an attack, and that attack then ends the forced
        // state.
        EnterState(r < 0.5f ? RatState::Melee_Windup : RatState::Tail_Swipe);
    } else if (debugForced) {
        coinAfterBackDash = false;
        forcedEnd();
    } else if (coinAfterBackDash) {
        // The cooldown starts for a back dash meant to lead to coins; a plain retreat leaves it
        // alone. Coins that are still cooling down turn the follow-up into Recover.
        backDashCooldown = backDashCooldownTime;
        coinAfterBackDash = false;
        EnterState(coinCooldown <= 0.0f ? RatState::Coin_Windup : RatState::Recover);
    } else {
        EnterState(RatState::Recover);
    }
    dashStarted = false;
}

// ---------------------------------------------------------------------------
// Attacks

bool Boss_Rat::spawnMeleeHitBox(Player* player) {
    // Places a bite box ahead of the rat and reports at once whether it overlaps the heroine,
    // without waiting for a physics event. With a width of 2 and a range of 1.5 the centre lies
    // 1.25 ahead, so the box covers 0.5 to 2. With no player there is no box and no hit.
    const b2Vec2 r = position();
    const float w = bodyWidth();
    const float f = static_cast<float>(attackFacing);
    meleeBoxSize = {meleeRange, 1.6f};
    meleeBoxCentre = {r.x + f * (0.25f * w + 0.5f * meleeRange), r.y};
    if (!player)
        return false;
    meleeHitBoxes.push_back(attackBox(meleeBoxCentre, meleeBoxSize));
    const b2Vec2 p = positionOf(player->body);
    const b2Vec2 ps = sizeOf(player->body);
    return std::fabs(p.x - meleeBoxCentre.x) <= meleeBoxSize.x / 2.0f + ps.x / 2.0f &&
           std::fabs(p.y - meleeBoxCentre.y) <= meleeBoxSize.y / 2.0f + ps.y / 2.0f;
}

// Any earlier box is deleted first, since tailHitBox is the one pointer that owns it. The box
// lives for one pass of the animation.
void Boss_Rat::spawnTailHitBox() {
    const b2Vec2 r = position();
    const float f = static_cast<float>(attackFacing);
    delete tailHitBox;
    tailHitBox = attackBox({r.x + f * tailOffset, r.y}, tailStartSize);
    const float A = animationLength();
    tailDuration = A > 0.0f ? A : baseMinDashTime;
    tailTimer = tailDuration;
    tailElapsed = 0.0f;
}

// Grows and shrinks the tail box with the swipe. While the whip frames are current the size
// follows the frame number; otherwise, as when the rat has already moved on, it follows elapsed
// time. The box is removed when its own timer ends, whatever the state.
void Boss_Rat::updateTailHitBox(float dt) {
    if (!tailHitBox)
        return;
    const b2Vec2 s0 = tailStartSize, s1 = tailMaxSize;
    tailElapsed += dt;
    float w = s0.x, h = s0.y, t = 0.0f;
    if (currentFrames == &frames[TailWhipFrames] && hasFrames(currentFrames)) {
        const int L = static_cast<int>(currentFrames->size()) - 1;
        const int i = std::clamp(frameIndex, 0, L);
        // Frames up to 6 extend the tail, up to 9 hold it and the rest pull it back, with both
        // limits cut to short lists. With 14 frames, frame 3 is half out, 6 to 9 are full size and
        // 11 is half way back.
        const int g = std::min(L, 6);
        const int hold = std::max(std::min(L, 9), g);
        if (i < g) {
            const float s = g > 0 ? static_cast<float>(i) / g : 1.0f;
            w = s0.x + (s1.x - s0.x) * s;
            h = s0.y + (s1.y - s0.y) * s;
            t = s;
        } else if (i <= hold) {
            w = s1.x;
            h = s1.y;
            t = 1.0f;
        } else {
            const int span = L - hold;
            const float s = static_cast<float>(i - hold) / (span > 0 ? span : 1);
            w = s1.x + (s0.x - s1.x) * s;
            h = s1.y + (s0.y - s1.y) * s;
            t = 1.0f - s;
        }
    } else {
        const float p = tailDuration > 0.0f ? std::min(tailElapsed / tailDuration, 1.0f) : 1.0f;
        if (p <= 0.5f) {
            t = 2.0f * p;
            w = s0.x + (s1.x - s0.x) * t;
        } else {
            const float s = (p - 0.5f) * 2.0f;
            w = s1.x + (s0.x - s1.x) * s;
            t = 1.0f - s;
        }
        h = s0.y;
    }
    // Turns the linear reach t into a smooth one: 0 stays 0, 0.5 stays 0.5 and 1 stays 1, but it
    // starts and stops gently.
    const float e = (1.0f - std::cos(t * kPi)) * 0.5f;
    const b2Vec2 r = position();
    const float f = static_cast<float>(attackFacing);
    // The centre moves out by half of the added width, so at full reach the edge nearest the rat
    // is where it began and the box has grown outwards. It also sinks by up to 0.35.
    const b2Vec2 centre = {r.x + f * (tailOffset + std::max(w - s0.x, 0.0f) * 0.5f * e), r.y - 0.35f * e};

    PhysicsBody* box = tailHitBox->body;
    const b2Vec2 current = sizeOf(box);
    // A change in size above 0.01 needs a new box; with the size unchanged the existing one is
    // just moved.
    if (!box || std::fabs(current.x - w) > 0.01f || std::fabs(current.y - h) > 0.01f) {
        delete tailHitBox;
        tailHitBox = attackBox(centre, {w, h});
    } else if (b2Body_IsValid(box->bodyId)) {
        b2Body_SetTransform(box->bodyId, centre, b2Rot_identity);
    }

    tailTimer -= dt;
    if (tailTimer <= 0.0f) {
        delete tailHitBox;
        tailHitBox = nullptr;
    }
}

// Throws two coins from a point 2 ahead of the rat and slightly below its centre. The caller
// guards against repeats through coinsThrown.
void Boss_Rat::spawnCoins() {
    const b2Vec2 r = position();
    const float f = static_cast<float>(attackFacing);
    const b2Vec2 from = {r.x + 2.0f * f, r.y - 0.2f};
    for (int i = 0; i < 2; ++i) {
        const float e = randomFloat(-0.4f, 0.4f);
        auto* coinSprite = new AnimatedSprite("assets/coin.png", false, "");
        const sf::FloatRect bounds = coinSprite->sprite.getGlobalBounds();
        const b2Vec2 size = {bounds.width / coinSprite->bodySizeDivisor.x / kPixelsPerMetre,
                             bounds.height / coinSprite->bodySizeDivisor.y / kPixelsPerMetre};
        auto* coinBody = new PhysicsBody(b2_dynamicBody, from, ShapeKind::Circle, size, false);
        setShapeTag(coinBody->shapeId, ShapeTags::EnemyCoin);
        coinBody->switchOnEvents();
        coinBody->restitution = 0.95f;
        b2Shape_SetRestitution(coinBody->shapeId, 0.95f);
        // Without gravity a coin flies straight until it hits something, and the high restitution
        // keeps nearly all its speed after a bounce.
        b2Body_SetGravityScale(coinBody->bodyId, 0.0f);
        // The cosine gives the same value for both coins, about 0.12, so each flies forward at
        // about 1.4 times the dash speed. They differ in the random vertical part, which lies
        // between -3.2 and -1.6, so both head downwards.
        b2Body_SetLinearVelocity(coinBody->bodyId, {std::cos((i - 0.5f) * 2.9f) * f * dashSpeed * 11.6f,
                                                    (e - 1.2f) * 2.0f});
        // This has to come before the CoinInfo is built, since its constructor takes the body from
        // the sprite.
        coinSprite->body = coinBody;

        auto* coin = new CoinInfo(coinSprite);
        coin->bounces = 0;
        coin->spent = false;
        coinSprite->setScale({kCoinScale, kCoinScale});
        coins.push_back(coin);
        std::cout << "[Boss_Rat] Coin spawned " << coins.size() << std::endl;
    }
}

// ---------------------------------------------------------------------------
// Damage and death

void Boss_Rat::onSensorBegin(PhysicsBody* other) {
    // Only a touch between a player attack and an enemy shape counts. The success sound plays even
    // when the hurt cooldown means that no life is lost.
    sensorBeginPending = false;
    sensorBeginOther = nullptr;
    const ShapeTag* own = nullptr;
    const ShapeTag* tag = nullptr;
    if (!partnerTags(body, other, own, tag))
        return;
    if (!pairOf(*own, *tag, ShapeTags::PlayerAttack, ShapeTags::Enemy))
        return;
    SoundManager::play("player_attack_success", "", true);
    if (life > 0)
        takeHit();
}

// Once deathFade is set, update stops before the AI and the movement, so the velocity is cleared
// here by hand. Both takeHit and kill end up in this method.
void Boss_Rat::startDying() {
    deathFade = true;
    playerDetected = false;
    barVisible = false;
    velocity = {0.0f, 0.0f};
    setBodyVelocity(body, {0.0f, 0.0f});
    healthBar.setValue(life, maxLife);
    EnterState(RatState::Death);
}

// Two attack shapes that touch within the cooldown cost one life between them, though each
// restarts the flash. The deathFade test keeps later hits from starting the death twice.
void Boss_Rat::takeHit() {
    if (!hurtCooldown) {
        hurtCooldown = true;
        life -= 1;
    }
    flashActive = true;
    if (life > 0 && playerDetected)
        barVisible = true;
    healthBar.setValue(life, maxLife);
    if (life <= 0 && !deathFade) {
        SoundManager::stop("RatFightTheme", "");
        SoundManager::play("LV1", "", false);
        startDying();
    }
}

// Ends the rat at once, whatever its life or cooldown. Unlike a deadly hit, it leaves the music as
// it is.
void Boss_Rat::kill() {
    if (deathFade)
        return;
    life = 0;
    startDying();
}

void Boss_Rat::stepDeathFade(float dt) {
    auto setAlpha = [this](int alpha) {
        if (sprite)
            sprite->setColor(sf::Color(255, 255, 255, static_cast<sf::Uint8>(alpha)));
    };
    if (state == RatState::Death && hasFrames(currentFrames)) {
        const int last = static_cast<int>(currentFrames->size()) - 1;
        // The rat stays fully visible until the death animation reaches its last frame, and only
        // then does the fade clock start.
        if (frameIndex < last) {
            setAlpha(255);
            return;
        }
        fadeTimer += dt;
        if (fadeTimer < fadeDelay)
            return;
        // After the delay the alpha falls evenly: with a delay of 1 and a duration of 2, a timer
        // of 2 gives t = 0.5 and alpha 127. A duration of 0 ends the fade at once.
        const float t = fadeDuration > 0.0f ? std::min((fadeTimer - fadeDelay) / fadeDuration, 1.0f) : 1.0f;
        setAlpha(static_cast<int>((1.0f - t) * 255.0f));
        if (t >= 1.0f) {
            deathFade = false;
            setAlpha(0);
            delete BossTransition::current;
            BossTransition::current = nullptr;
            // This must stay the last step that touches the object; the method and update both
            // return without using a member again.
            delete this;
        }
        return;
    }
    // Without death frames to wait for, the fade starts straight away and uses no delay.
    fadeTimer += dt;
    const float t = fadeDuration > 0.0f ? std::min(fadeTimer / fadeDuration, 1.0f) : 1.0f;
    setAlpha(static_cast<int>((1.0f - t) * 255.0f));
    if (t >= 1.0f) {
        deathFade = false;
        setAlpha(0);
    }
}
