// The owl boss against the real heroine, rocks and launchers, in the real world.
#include "objects/Boss_Owl.h"

#include "app/MaterialManager.h"
#include "app/SoundManager.h"
#include "level/Game.h"
#include "level/Map.h"
#include "level/MapTransition.h"
#include "level/SaveManager.h"
#include "objects/Bumper.h"
#include "objects/Launcher.h"
#include "objects/Rock.h"
#include "tests/objects/PlayerFixture.h"
#include "tests/objects/PropsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kGravityPerUpdate = 0.15328126f;
// Arena: x 0..40, top 10, bottom 0; the floor's top is at y = 0.
constexpr float kArenaX[2] = {0.0f, 40.0f};
constexpr float kArenaY[2] = {10.0f, 0.0f};

template <typename T>
bool listed(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

float distance(b2Vec2 a, b2Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Seeds the C generator so that its next draw is odd (fetch) or even (swoop).
void seedNextDraw(bool odd) {
    for (unsigned seed = 1;; ++seed) {
        std::srand(seed);
        if ((std::rand() % 2 == 1) == odd) {
            std::srand(seed);
            return;
        }
    }
}

class BossOwlTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // A heroine left by an earlier case in the same process lives in that
        // case's world: each case plays with one of its own.
        delete Player::existing();
        // Nothing left playing from an earlier case either.
        SoundManager::unloadAll();
        SoundManager::probeAudioDevice();
        SoundManager::loadAll();
        makeGround(-60.0f, 100.0f, 0.0f);
    }

    // The owl as the map builds it, with its body prepared as the play
    // screen prepares the bodies that exist when it starts.
    Boss_Owl* makeOwl(b2Vec2 at = {20.0f, 8.0f}) {
        auto* sprite = new AnimatedSprite("assets/1.png", true, "");
        sprite->body = new PhysicsBody(b2_dynamicBody, at, ShapeKind::Capsule, {1.0f, 1.0f}, false);
        sprite->setScale({1.0f, 1.0f});
        sprite->body->eventsEnabled = true;
        sprite->setMaterial("default", true);
        auto* owl = new Boss_Owl(sprite, 2.0f, 3.0f, 2.0f, kArenaX, kArenaY);
        b2Body_SetTransform(owl->body->bodyId, at, b2MakeRot(0.0f));
        b2Shape_EnableContactEvents(owl->body->shapeId, true);
        b2Shape_EnableSensorEvents(owl->body->shapeId, true);
        b2Body_SetFixedRotation(owl->body->bodyId, true);
        return owl;
    }

    // One play frame in the play screen's order, with rocks and the owl.
    void owlFrame(Player* heroine) {
        handOverStepEvents(world);
        b2World_Step(world, kDt, 50);
        if (heroine)
            heroine->update(kDt);
        Rock::updateAll();
        for (Launcher* launcher : Launcher::instances)
            launcher->updateAnimation();
        if (Boss_Owl::current)
            Boss_Owl::current->update(kDt, heroine);
        AnimatedSprite::updateAll(kDt, 0.0f);
    }

    // Frames until done() holds, at most n; returns the frames run.
    template <typename Done>
    int runUntil(Player* heroine, int n, Done done) {
        for (int i = 0; i < n; ++i) {
            if (done())
                return i;
            owlFrame(heroine);
        }
        return n;
    }

    // A player swing's box over the owl for one frame, then gone.
    void swingAt(Boss_Owl* owl, Player* heroine) {
        PhysicsBody* box = new PhysicsBody(b2_kinematicBody, positionOf(owl), ShapeKind::Box, {1.0f, 1.0f}, true);
        setShapeTag(box->shapeId, ShapeTags::PlayerAttack);
        b2Shape_EnableSensorEvents(box->shapeId, true);
        owlFrame(heroine);
        owlFrame(heroine);
        box->destroy();
    }

    static b2Vec2 positionOf(const Entities* e) { return b2Body_GetPosition(e->body->bodyId); }
};

}  // namespace

TEST_F(BossOwlTest, BuiltAsTheMapBuildsItTheOwlFliesOnATwoByThreeBodyAndIsNoRegularEnemy) {
    Boss_Owl* owl = makeOwl();
    EXPECT_EQ(Boss_Owl::current, owl);
    EXPECT_EQ(owl->life, 12);
    EXPECT_EQ(owl->type, 999);
    EXPECT_FALSE(listed<Enemy>(Enemy::instances, owl));
    EXPECT_EQ(owl->body->size.x, 2.0f);
    EXPECT_EQ(owl->body->size.y, 3.0f);
    EXPECT_EQ(b2Body_GetGravityScale(owl->body->bodyId), 0.0f);
    EXPECT_EQ(owl->idleFrames.size(), 8u);
    EXPECT_EQ(owl->clawFrames.size(), 6u);
    EXPECT_EQ(owl->counterFrames.size(), 6u);
    EXPECT_EQ(owl->deathFrames.size(), 8u);
    EXPECT_EQ(owl->currentFrames, &owl->idleFrames);
    EXPECT_FLOAT_EQ(owl->patrolTarget.x, 20.0f);
    EXPECT_FLOAT_EQ(owl->patrolTarget.y, 5.0f);
    EXPECT_FLOAT_EQ(owl->rockSpot.x, 35.0f);
    EXPECT_FLOAT_EQ(owl->rockSpot.y, 5.0f);
    EXPECT_FLOAT_EQ(owl->healthBar.fill.getScale().x, 1.0f);
    EXPECT_GT(owl->healthBar.frameTexture.getSize().x, 0u);
    EXPECT_EQ(owl->sprite->sprite.getScale().x, 0.5f);

    delete owl;
    EXPECT_EQ(Boss_Owl::current, nullptr);
}

TEST_F(BossOwlTest, BeforeTheFightItHoversSilentlyThenPatrolsBetweenTheArenaEdges) {
    Boss_Owl* owl = makeOwl();
    owl->attackCooldown = 1000.0f;  // no attack in this test
    Player* heroine = makePlayer(-40.0f, 0.0f);
    const b2Vec2 start = positionOf(owl);
    for (int i = 0; i < 30; ++i)
        owlFrame(heroine);
    EXPECT_FALSE(owl->fightStarted);
    EXPECT_FALSE(owl->barVisible);
    EXPECT_LT(distance(positionOf(owl), start), 0.05f);
    EXPECT_FALSE(SoundManager::isPlaying("boss_owl_wing_flap", ".wav"));

    // Within 25 m the fight starts and never ends.
    Player::setPosition({0.0f, 1.0f});
    owlFrame(heroine);
    EXPECT_TRUE(owl->fightStarted);
    EXPECT_TRUE(owl->barVisible);
    EXPECT_TRUE(SoundManager::isPlaying("boss_owl_wing_flap", ".wav"));
    // From the centre it heads for the left edge at its speed, turned left at full size.
    EXPECT_FLOAT_EQ(owl->patrolTarget.x, 0.0f);
    EXPECT_NEAR(std::hypot(owl->velocity.x, owl->velocity.y), 3.0f, 1e-4f);
    EXPECT_LT(owl->velocity.x, 0.0f);
    EXPECT_EQ(owl->sprite->sprite.getScale().x, -1.0f);
    EXPECT_EQ(owl->body->size.y, 3.0f);

    Player::setPosition({-40.0f, 1.0f});
    const int toLeft = runUntil(heroine, 600, [&] { return owl->patrolTarget.x == 40.0f; });
    EXPECT_LT(toLeft, 600);
    EXPECT_LT(positionOf(owl).x, 1.5f);
    EXPECT_EQ(owl->sprite->sprite.getScale().x, 1.0f);
    runUntil(heroine, 1200, [&] { return owl->patrolTarget.x == 0.0f; });
    EXPECT_GT(positionOf(owl).x, 38.5f);
    EXPECT_EQ(owl->sprite->sprite.getScale().x, -1.0f);
    EXPECT_TRUE(owl->fightStarted);
    EXPECT_EQ(owl->state, OwlState::Patrol);
}

TEST_F(BossOwlTest, TheSwoopWindsUpDivesAtWhereSheWasHurtsHerOnceInReachAndRisesBack) {
    Player* heroine = makePlayer(20.0f, 0.0f);
    settle();
    Boss_Owl* owl = makeOwl({20.0f, 8.0f});
    owl->attackCooldown = 0.0f;
    seedNextDraw(false);
    owlFrame(heroine);  // the fight starts, and the draw is even: wind-up
    ASSERT_EQ(owl->state, OwlState::Claw_Windup);
    EXPECT_EQ(owl->currentFrames, &owl->clawFrames);
    EXPECT_FLOAT_EQ(owl->stunTimer, 0.5f);

    const int windup = runUntil(heroine, 100, [&] { return owl->state != OwlState::Claw_Windup; });
    EXPECT_NEAR(windup, 30, 1);
    ASSERT_EQ(owl->state, OwlState::Claw_Attack);
    EXPECT_TRUE(SoundManager::isPlaying("claw_sound", ".wav"));
    const b2Vec2 target = owl->clawTarget;
    EXPECT_NEAR(distance(target, positionOf(heroine)), 0.0f, 0.05f);

    owlFrame(heroine);
    EXPECT_NEAR(std::hypot(owl->velocity.x, owl->velocity.y), 9.0f, 1e-3f);
    runUntil(heroine, 200, [&] { return owl->state != OwlState::Claw_Attack; });
    ASSERT_EQ(owl->state, OwlState::Claw_Return);
    EXPECT_TRUE(owl->clawDone);
    EXPECT_EQ(heroine->life, 4);  // every update in reach, but she is invulnerable after the first
    EXPECT_FALSE(SoundManager::isPlaying("claw_sound", ".wav"));

    owlFrame(heroine);
    EXPECT_FLOAT_EQ(owl->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(owl->velocity.y, 6.0f);
    runUntil(heroine, 300, [&] { return owl->state == OwlState::Patrol; });
    ASSERT_EQ(owl->state, OwlState::Patrol);
    EXPECT_GE(positionOf(owl).y, 10.0f - 0.2f);
    EXPECT_FLOAT_EQ(owl->attackCooldown, 3.0f);
}

TEST_F(BossOwlTest, KeyEightSendsItForARockItCarriesAboveHerAndLetsFall) {
    Player* heroine = makePlayer(10.0f, 0.0f);
    settle();
    Boss_Owl* owl = makeOwl({20.0f, 8.0f});
    owl->attackCooldown = 1000.0f;

    // Held 8 works from Patrol even before the fight; the owl waits for the fight.
    Player::setPosition({-40.0f, 1.0f});
    hold(sf::Keyboard::Num8);
    testing::internal::CaptureStdout();
    owlFrame(heroine);
    owlFrame(heroine);
    const std::string out = testing::internal::GetCapturedStdout();
    release(sf::Keyboard::Num8);
    EXPECT_EQ(occurrences(out, "Debug: Entering Fetch_Rock state\n"), 1);
    EXPECT_EQ(owl->state, OwlState::Fetch_Rock);
    EXPECT_FALSE(owl->fightStarted);
    EXPECT_EQ(owl->velocity.x, 0.0f);

    Player::setPosition({10.0f, 1.0f});
    settle();
    testing::internal::CaptureStdout();
    owlFrame(heroine);
    EXPECT_NEAR(std::hypot(owl->velocity.x, owl->velocity.y), 6.0f, 1e-3f);
    runUntil(heroine, 600, [&] { return owl->state != OwlState::Fetch_Rock; });
    ASSERT_EQ(owl->state, OwlState::Carry_Rock);
    EXPECT_LT(distance(positionOf(owl), owl->rockSpot), 0.6f);
    Rock* rock = owl->carriedRock;
    ASSERT_NE(rock, nullptr);
    EXPECT_TRUE(listed(Rock::instances, rock));
    EXPECT_EQ(rock->carrier, owl);
    EXPECT_EQ(rock->state, RockState::Carried);

    // Carried one metre below the owl, toward her and up to the arena's top.
    owlFrame(heroine);
    owlFrame(heroine);
    EXPECT_NEAR(positionOf(rock).y, positionOf(owl).y - 1.0f, 0.3f);
    EXPECT_LT(owl->velocity.x, 0.0f);
    const int lifeBefore = heroine->life;
    runUntil(heroine, 600, [&] { return owl->state != OwlState::Carry_Rock; });
    ASSERT_EQ(owl->state, OwlState::Patrol);
    EXPECT_EQ(owl->carriedRock, nullptr);
    EXPECT_NEAR(positionOf(owl).x, positionOf(heroine).x, 1.0f);
    EXPECT_EQ(rock->state, RockState::Falling);
    EXPECT_EQ(rock->carrier, nullptr);
    EXPECT_FLOAT_EQ(owl->attackCooldown, 3.0f);

    // It falls with the owl's last speed, one gravity step per update.
    const float vy = rock->velocity.y;
    owlFrame(heroine);
    EXPECT_FLOAT_EQ(rock->velocity.y, vy - kGravityPerUpdate);
    // She keeps right under it: it breaks on her and costs her one life.
    const float herY = positionOf(heroine).y;
    runUntil(heroine, 300, [&] {
        if (!listed(Rock::instances, rock))
            return true;
        Player::setPosition({positionOf(rock).x, herY});
        return false;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(listed(Rock::instances, rock));
    EXPECT_EQ(heroine->life, lifeBefore - 1);
}

TEST_F(BossOwlTest, ARockThrownBackByALauncherStunsItAndItsOwnRockFalls) {
    // A carrying owl, still outside the fight, on the rock's way up from a Lanceur1.
    // High above the floor, so the rock meets only the launcher and the owl.
    AnimatedSprite* launcherSprite = spriteOnBody("assets/Launcher/0R.png", b2_staticBody, {-1.0f, 9.0f}, true);
    new Launcher(launcherSprite, {0.0f, 10.0f}, {2.0f, 2.0f}, "Lanceur1", 1);
    Boss_Owl* owl = makeOwl({5.0f, 14.5f});
    owl->state = OwlState::Carry_Rock;
    Rock* carried =
        new Rock(new AnimatedSprite("assets/Boss/Owl/Carry_Rock/Roche.png", true, ""), {5.0f, 13.5f}, owl);
    owl->carriedRock = carried;
    Rock* thrown = new Rock(new AnimatedSprite("assets/Boss/Owl/Carry_Rock/Roche.png", true, ""), {-1.0f, 13.0f},
                            nullptr);
    thrown->state = RockState::Falling;

    testing::internal::CaptureStdout();
    const int frames = runUntil(nullptr, 240, [&] { return owl->state == OwlState::Counter; });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_LT(frames, 240);
    EXPECT_EQ(occurrences(out, "-> Collider Hit: Launcher1! Propulse.\n"), 1);
    EXPECT_EQ(occurrences(out, "ROCK hit the Boss. Telling Boss to Crash!\n"), 1);
    EXPECT_FLOAT_EQ(owl->stunTimer, 3.0f);
    EXPECT_EQ(owl->currentFrames, &owl->counterFrames);
    // The thrown rock is gone; the owl's own rock falls.
    EXPECT_FALSE(listed(Rock::instances, thrown));
    EXPECT_TRUE(listed(Rock::instances, carried));
    EXPECT_EQ(carried->state, RockState::Falling);
    EXPECT_EQ(carried->carrier, nullptr);
    EXPECT_EQ(owl->carriedRock, nullptr);

    // Outside the fight its velocity starts from rest each update, so a
    // stunned owl sinks by one gravity step.
    testing::internal::CaptureStdout();
    owlFrame(nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(owl->velocity.y, -kGravityPerUpdate);
}

TEST_F(BossOwlTest, ASensorTaggedWithRockStunsItOnceAndTheStunEndsInPatrol) {
    Player* heroine = makePlayer(10.0f, 0.0f);
    settle();
    Boss_Owl* owl = makeOwl({20.0f, 8.0f});
    owl->attackCooldown = 1000.0f;
    owlFrame(heroine);
    ASSERT_TRUE(owl->fightStarted);
    owl->state = OwlState::Carry_Rock;
    Rock* carried = new Rock(new AnimatedSprite("assets/Boss/Owl/Carry_Rock/Roche.png", true, ""),
                             {20.0f, 7.0f}, owl);
    owl->carriedRock = carried;

    PhysicsBody* trap = taggedBody("falling_rock_zone", b2_staticBody, positionOf(owl), {4.0f, 4.0f}, true);
    testing::internal::CaptureStdout();
    runUntil(heroine, 10, [&] { return owl->state == OwlState::Counter; });
    owlFrame(heroine);
    owlFrame(heroine);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(occurrences(out, "Boss CRASHED by ROCK TRIGGER!\n"), 1);
    ASSERT_EQ(owl->state, OwlState::Counter);
    EXPECT_EQ(owl->carriedRock, nullptr);
    EXPECT_EQ(carried->state, RockState::Falling);
    EXPECT_FALSE(SoundManager::isPlaying("boss_owl_wing_flap", ".wav"));
    trap->destroy();
    // In the fight the stunned owl falls faster every update.
    const float vy = owl->velocity.y;
    owlFrame(heroine);
    EXPECT_FLOAT_EQ(owl->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(owl->velocity.y, vy - kGravityPerUpdate);

    testing::internal::CaptureStdout();
    const int stunned = runUntil(heroine, 400, [&] { return owl->state != OwlState::Counter; });
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(stunned, 180 - 2, 2);
    EXPECT_EQ(owl->state, OwlState::Patrol);
    EXPECT_FLOAT_EQ(owl->attackCooldown, 3.0f);
}

TEST_F(BossOwlTest, OnlyAStunnedOwlIsHurtTwelveHitsKillItAndItLeavesABumper) {
    Player* heroine = makePlayer(10.0f, 0.0f);
    settle();
    Boss_Owl* owl = makeOwl({20.0f, 8.0f});
    owl->attackCooldown = 1000.0f;
    owlFrame(heroine);

    // Outside Counter a hit does nothing but sound.
    swingAt(owl, heroine);
    EXPECT_EQ(owl->life, 12);
    EXPECT_FALSE(owl->hitFlash);
    EXPECT_TRUE(SoundManager::isPlaying("player_attack_success"));

    // Two hits within 0.3 s cost one point, both flash.
    owl->stun();
    swingAt(owl, heroine);
    EXPECT_EQ(owl->life, 11);
    EXPECT_TRUE(owl->hitFlash);
    swingAt(owl, heroine);
    EXPECT_EQ(owl->life, 11);
    EXPECT_TRUE(owl->hitFlash);
    EXPECT_FLOAT_EQ(owl->healthBar.fill.getScale().x, 11.0f / 12.0f);
    for (int i = 0; i < 20; ++i)
        owlFrame(heroine);

    for (int hit = 2; hit <= 11; ++hit) {
        owl->stun();
        swingAt(owl, heroine);
        for (int i = 0; i < 20; ++i)
            owlFrame(heroine);
        ASSERT_EQ(owl->life, 12 - hit);
    }
    EXPECT_FLOAT_EQ(owl->healthBar.fill.getScale().x, 1.0f / 12.0f);
    EXPECT_TRUE(SaveManager::instance().gather({0.0f, 0.0f}).owlAlive);

    // The twelfth: Death at once, the death start on the next update.
    owl->stun();
    PhysicsBody* box = new PhysicsBody(b2_kinematicBody, positionOf(owl), ShapeKind::Box, {1.0f, 1.0f}, true);
    setShapeTag(box->shapeId, ShapeTags::PlayerAttack);
    b2Shape_EnableSensorEvents(box->shapeId, true);
    runUntil(heroine, 5, [&] { return owl->life == 0; });
    ASSERT_EQ(owl->life, 0);
    EXPECT_EQ(owl->state, OwlState::Death);
    EXPECT_FALSE(owl->dead);
    EXPECT_FLOAT_EQ(owl->healthBar.fill.getScale().x, 0.0f);
    EXPECT_FALSE(SaveManager::instance().gather({0.0f, 0.0f}).owlAlive);
    owlFrame(heroine);
    box->destroy();
    EXPECT_TRUE(owl->dead);
    EXPECT_FALSE(owl->barVisible);
    EXPECT_FALSE(owl->fightStarted);
    EXPECT_EQ(owl->currentFrames, &owl->deathFrames);

    // Eight frames at 10 per second, a 2 s hold, a 1.5 s fade, then the bumper.
    bool halfFaded = false;
    const int toGone = runUntil(heroine, 600, [&] {
        if (Boss_Owl::current && owl->deathTimer > 2.75f && owl->deathTimer < 2.8f) {
            const float alpha = owl->sprite->material->vec4s["u_color"].w;
            halfFaded = alpha > 0.4f && alpha < 0.6f;
        }
        return Boss_Owl::current == nullptr;
    });
    EXPECT_TRUE(halfFaded);
    EXPECT_NEAR(toGone, 42 + 210, 4);
    ASSERT_EQ(Bumper::instances.size(), 1u);
    const b2Vec2 at = b2Body_GetPosition(Bumper::instances[0]->body->bodyId);
    EXPECT_FLOAT_EQ(at.x, 112.5f);
    EXPECT_FLOAT_EQ(at.y, -21.6f);
}

TEST(BossOwlMapTest, TheSecondLevelBuildsTheOwlInItsArenaAndItsMapDrivesItOnlyThere) {
    ScratchDir dir;
    makeTestWorld();
    // The owl reads the keyboard (its debug key): nothing is held.
    setKeyStateSource([](int) { return false; });
    setPadStateSource([] { return PadState(); });
    MaterialManager::loadAll();
    Map map;
    Map::current = &map;
    MapTransition& transition = MapTransition::instance();
    transition.path = "assets/map/airLVL.json";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(map.load("assets/map/airLVL.json"));
    testing::internal::GetCapturedStderr();
    Boss_Owl* owl = Boss_Owl::current;
    ASSERT_NE(owl, nullptr);
    const b2Vec2 at = b2Body_GetPosition(owl->body->bodyId);
    EXPECT_FLOAT_EQ(at.x, 110.0f);
    EXPECT_FLOAT_EQ(at.y, -18.0f);
    EXPECT_FLOAT_EQ(owl->arenaX[0], 90.0f);
    EXPECT_FLOAT_EQ(owl->arenaX[1], 125.0f);
    EXPECT_FLOAT_EQ(owl->arenaY[0], -16.0f);
    EXPECT_FLOAT_EQ(owl->arenaY[1], -22.0f);
    EXPECT_FLOAT_EQ(owl->speed, 3.0f);
    EXPECT_EQ(owl->body->size.y, 3.0f);

    // Map::update runs the owl only in the second level and outside a level change.
    Player::instance();
    Player::setPosition({105.0f, -20.0f});
    transition.requested = true;
    map.update(1.0f / 60.0f);
    EXPECT_FALSE(owl->fightStarted);
    transition.requested = false;
    transition.path = "assets/map/map4.json";
    map.update(1.0f / 60.0f);
    EXPECT_FALSE(owl->fightStarted);
    transition.path = "assets/map/airLVL.json";
    map.update(1.0f / 60.0f);
    EXPECT_TRUE(owl->fightStarted);
    Map::current = nullptr;
}

TEST_F(BossOwlTest, ARockThrownFromItsClawsLeavesThemAndALaterStunTouchesNoRockThatIsGone) {
    // The owl hovers in a Lanceur1's trigger (1 m left of and below its centre),
    // so its carried rock sits in it.
    AnimatedSprite* launcherSprite = spriteOnBody("assets/Launcher/0R.png", b2_staticBody, {-1.0f, 9.0f}, true);
    new Launcher(launcherSprite, {0.0f, 10.0f}, {2.0f, 2.0f}, "Lanceur1", 1);
    Boss_Owl* owl = makeOwl({-1.0f, 10.0f});
    owl->state = OwlState::Carry_Rock;
    Rock* rock = new Rock(new AnimatedSprite("assets/Boss/Owl/Carry_Rock/Roche.png", true, ""), {-1.0f, 9.0f}, owl);
    owl->carriedRock = rock;

    testing::internal::CaptureStdout();
    runUntil(nullptr, 30, [&] { return !listed(Rock::instances, rock) || rock->state == RockState::Flying_To_Boss; });
    ASSERT_TRUE(listed(Rock::instances, rock));
    ASSERT_EQ(rock->state, RockState::Flying_To_Boss);
    EXPECT_EQ(rock->carrier, nullptr);
    EXPECT_EQ(owl->carriedRock, nullptr);
    // Gone on the owl or on whatever it meets; either way the owl no longer holds it.
    runUntil(nullptr, 400, [&] { return !listed(Rock::instances, rock); });
    EXPECT_FALSE(listed(Rock::instances, rock));
    owl->stun();
    owl->stun();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(owl->carriedRock, nullptr);
    EXPECT_EQ(owl->state, OwlState::Counter);
}

TEST_F(BossOwlTest, TheLevelTeardownDeletesAnOwlStillCarryingItsRock) {
    Boss_Owl* owl = makeOwl();
    owl->state = OwlState::Carry_Rock;
    owl->carriedRock = new Rock(new AnimatedSprite("assets/Boss/Owl/Carry_Rock/Roche.png", true, ""), {20.0f, 7.0f},
                                owl);
    testing::internal::CaptureStdout();
    owlFrame(nullptr);
    tearDownLevelObjects();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Boss_Owl::current, nullptr);
    EXPECT_TRUE(Rock::instances.empty());
}

TEST_F(BossOwlTest, DeletingACarryingOwlLetsItsRockFall) {
    Boss_Owl* owl = makeOwl();
    Rock* rock =
        new Rock(new AnimatedSprite("assets/Boss/Owl/Carry_Rock/Roche.png", true, ""), {20.0f, 7.0f}, owl);
    owl->carriedRock = rock;
    delete owl;
    EXPECT_EQ(rock->carrier, nullptr);
    EXPECT_EQ(rock->state, RockState::Falling);
    EXPECT_TRUE(rock->body->eventsEnabled);
}

namespace {

// The owl's fight music by what happens: it starts when she comes within
// 25 m; the owl's cry and the second level's own music come with its death.
constexpr float kOwlSight = 25.0f;

struct OwlEvent {
    const char* name;
    float heroineDistance;  // metres, level with the owl
    int life;
    bool stunned;
    bool swing;
    std::vector<std::string> calls;  // among the music and her hits' sound
};

void PrintTo(const OwlEvent& e, std::ostream* os) { *os << e.name; }

const OwlEvent kOwlEvents[] = {
    {"SheComesJustWithinReach", kOwlSight - 0.2f, 12, false, false, {"stop LV2", "play OwlFightTheme"}},
    {"SheStaysJustBeyondReach", kOwlSight + 0.2f, 12, false, false, {}},
    {"AHitWhileItFlies", kOwlSight - 5.0f, 12, false, true,
     {"stop LV2", "play OwlFightTheme", "play player_attack_success"}},
    {"TheLastHitWhileStunned", kOwlSight - 5.0f, 1, true, true,
     {"stop LV2", "play OwlFightTheme", "play player_attack_success", "play owl_death_sound", "stop OwlFightTheme",
      "play LV2"}},
};

class OwlEvents : public BossOwlTest, public ::testing::WithParamInterface<OwlEvent> {};

}  // namespace

TEST_P(OwlEvents, AskForTheirMusic) {
    const OwlEvent& e = GetParam();
    Player* heroine = makePlayer(-200.0f, 0.0f);
    Boss_Owl* owl = makeOwl({20.0f, 8.0f});
    owl->attackCooldown = 1000.0f;
    owl->life = e.life;
    testing::internal::CaptureStdout();
    owlFrame(heroine);
    ASSERT_FALSE(owl->fightStarted);
    std::vector<std::string> log;
    SoundManager::setCallLog(&log);
    const b2Vec2 there = {positionOf(owl).x - e.heroineDistance, positionOf(owl).y};
    Player::setPosition(there);
    owlFrame(heroine);
    if (e.stunned)
        owl->stun();
    if (e.swing)
        swingAt(owl, heroine);
    for (int i = 0; i < 3; ++i) {
        Player::setPosition(there);
        owlFrame(heroine);
    }
    SoundManager::setCallLog(nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(soundCallsAmong(log, {"LV2", "OwlFightTheme", "player_attack_success", "owl_death_sound"}), e.calls);
}

INSTANTIATE_TEST_SUITE_P(Owl, OwlEvents, ::testing::ValuesIn(kOwlEvents),
                         [](const ::testing::TestParamInfo<OwlEvent>& info) { return std::string(info.param.name); });

// A swoop past her hurts her only when it comes within 1.5 m of her. It
// dives straight down beside her: their bodies never touch.
TEST_F(BossOwlTest, ASwoopHurtsHerOnlyWithinOneAndAHalfMetres) {
    struct Pass {
        float miss;  // metres between her centre and the swoop's line
        int lifeLost;
    };
    for (const Pass pass : {Pass{1.35f, 1}, Pass{1.65f, 0}}) {
        Player* heroine = makePlayer(20.0f, 0.0f);
        const b2Vec2 her = {20.0f, 8.0f};
        Player::setPosition(her);
        Boss_Owl* owl = makeOwl({20.0f + pass.miss, 16.0f});
        owl->attackCooldown = 1000.0f;
        testing::internal::CaptureStdout();
        owlFrame(heroine);
        ASSERT_TRUE(owl->fightStarted);
        owl->state = OwlState::Claw_Attack;
        owl->clawTarget = {20.0f + pass.miss, 2.0f};
        owl->clawDone = false;
        const int life = heroine->life;
        for (int i = 0; i < 240 && owl->state == OwlState::Claw_Attack; ++i) {
            Player::setPosition(her);
            owlFrame(heroine);
        }
        testing::internal::GetCapturedStdout();
        EXPECT_LT(positionOf(owl).y, her.y - 2.0f) << "the swoop went past her";
        EXPECT_EQ(life - heroine->life, pass.lifeLost) << pass.miss;
        delete owl;
        delete heroine;
    }
}

// Stunned, it loses a life point to a swing only once the last counted one
// is 0.3 s old: swings every quarter second count every other time.
TEST_F(BossOwlTest, SteadySwingsOnAStunnedOwlCountEveryOtherTime) {
    Boss_Owl* owl = makeOwl({20.0f, 8.0f});
    owl->attackCooldown = 1000.0f;
    testing::internal::CaptureStdout();
    owl->stun();
    PhysicsBody* sword = new PhysicsBody(b2_kinematicBody, {-300.0f, -300.0f}, ShapeKind::Box, {1.0f, 1.0f}, true);
    setShapeTag(sword->shapeId, ShapeTags::PlayerAttack);
    int counted = 0;
    float last = -1.0f;
    for (int k = 0; k < 8; ++k) {
        const float t = k * 15 * kDt;
        if (last < 0.0f || t - last >= 0.3f) {
            ++counted;
            last = t;
        }
        owl->onSensorBegin(sword);
        for (int i = 0; i < 15; ++i)
            owlFrame(nullptr);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(owl->state, OwlState::Counter);
    EXPECT_EQ(12 - owl->life, counted);
}
