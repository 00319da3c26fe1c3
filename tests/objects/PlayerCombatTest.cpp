/*
 * Drives the heroine through strikes, pickups, arrows, her own attacks and her death, and checks
 * the state she is left in. Some tests run whole frames with keys held in the fixture, so that
 * physics events, input, her update and the sprites' animations follow one another; others hand a
 * body straight to onSensorBegin or onContactBegin and read the reaction at once. Timed checks
 * count frames of 1/60 s against the length of a timer or an animation.
 */
#include "objects/Player.h"

#include <cmath>

#include "app/Material.h"
#include "app/State.h"
#include "level/SaveManager.h"
#include "objects/HitBox.h"
#include "objects/LifeDrop.h"
#include "objects/Projectil.h"
#include "tests/objects/PlayerFixture.h"

namespace {

using Key = sf::Keyboard::Key;

class PlayerCombat : public PlayerFixture {
protected:
    // The heroine standing still on a wide floor.
    Player* standing() {
        makeGround(-50.0f, 50.0f, 0.0f);
        makePlayer(0.0f, 0.05f);
        settle();
        return Player::existing();
    }

    // A listed, tagged body for the event reactions.
    PhysicsBody* tagged(const char* tag, b2Vec2 at = {30.0f, 30.0f}) {
        PhysicsBody* b = new PhysicsBody(b2_kinematicBody, at, ShapeKind::Box, {0.5f, 0.5f}, true);
        setShapeTag(b->shapeId, tag);
        return b;
    }

    // An enemy strike box over her, as an enemy's melee makes one.
    HitBox* strikeAtHer() {
        const b2Vec2 p = position();
        PhysicsBody* b = new PhysicsBody(b2_kinematicBody, p, ShapeKind::Box, {1.0f, 1.0f}, true);
        return new HitBox(b, "enemyAttack");
    }

    static std::string materialName(const Player* p) {
        return p->sprite->material ? p->sprite->material->name : std::string();
    }
};

}  // namespace

TEST_F(PlayerCombat, EnemyStrikeFlashesForAnEighthOfASecondAndStunsUntilTheHitAnimationEnds) {
    Player* p = standing();
    // Landing on the floor gives off dust; clearing it leaves the 25 particles counted below to
    // the hit alone.
    p->particles.particles.clear();
    strikeAtHer();
    // The box is stepped once, its begin is handed over in the next frame and
    // read by her update of that frame.
    frames(2);
    ASSERT_EQ(p->life, 4);
    ASSERT_TRUE(p->hitStun);
    EXPECT_TRUE(p->invulnerable);
    EXPECT_EQ(p->particles.particles.size(), 25u);
    // An eighth of a second is 7.5 frames: after 7 (0.117 s) the flash still shows, after 8 (0.133
    // s) it is over.
    for (int k = 1; k <= 7; ++k) {
        frame();
        EXPECT_EQ(materialName(p), "hitFlash") << k;
        EXPECT_TRUE(p->sprite->ownsMaterial) << k;
    }
    frame();
    // Back to the shared material, seen while the stun lasts.
    EXPECT_EQ(materialName(p), "default");
    EXPECT_FALSE(p->sprite->ownsMaterial);
    EXPECT_EQ(p->state, PlayerState::Hit);
    EXPECT_TRUE(p->inputFrozen);
    // Three frames at 15 per second.
    frames(6);
    // Three pictures at 15 per second last 0.2 s, or 12 updates; 8 + 6 = 14 have run since the
    // hit.
    EXPECT_FALSE(p->hitStun);
    EXPECT_FALSE(p->inputFrozen);
    frame();
    EXPECT_TRUE(p->sprite->ownsMaterial);
}

TEST_F(PlayerCombat, InvulnerabilityCostsOneLifePerSecond) {
    Player* p = standing();
    p->takeDamage();
    p->takeDamage();
    EXPECT_EQ(p->life, 4);
    // 59 frames are 0.983 s, still inside the second; the two below make 61, one past it to allow
    // for rounding in the timer.
    frames(59);
    p->takeDamage();
    EXPECT_EQ(p->life, 4);
    frames(2);
    EXPECT_FALSE(p->invulnerable);
    p->takeDamage();
    EXPECT_EQ(p->life, 3);
}

TEST_F(PlayerCombat, WhoStunsHerAndWhoHurtsHer) {
    struct Case {
        const char* what;
        const char* tag;
        bool contact;
        bool climbing;
        bool godMode;
        int lifeAfter;
        bool stunned;
    };
    // Climbing spares her the stun but not the lost life, god mode the lost life but not the stun;
    // a coin costs a life without stunning.
    const Case cases[] = {
        {"enemy strike", "enemyAttack", false, false, false, 4, true},
        {"strike while climbing", "enemyAttack", false, true, false, 4, false},
        {"strike in god mode", "enemyAttack", false, false, true, 5, true},
        {"coin", "enemy_coin", true, false, false, 4, false},
        {"coin in god mode", "enemy_coin", true, false, true, 5, false},
        {"untagged partner kind", "bumper", false, false, false, 5, false},
    };
    for (const Case& c : cases) {
        // Each case gets a new heroine, as the life lost and the invulnerability left by one would
        // spoil the next.
        Player* p = Player::instance();
        DebugToggles::godMode = c.godMode;
        p->climbing = c.climbing;
        PhysicsBody* other = tagged(c.tag);
        if (c.contact)
            p->onContactBegin(other);
        else
            p->onSensorBegin(other);
        EXPECT_EQ(p->life, c.lifeAfter) << c.what;
        EXPECT_EQ(p->hitStun, c.stunned) << c.what;
        other->destroy();
        delete p;
    }
    // The toggle is global to the process, so it has to be off for the tests that follow.
    DebugToggles::godMode = false;
}

TEST_F(PlayerCombat, GonePartnersAndDeflectedHitsAreIgnored) {
    Player* p = Player::instance();
    PhysicsBody* strike = tagged("enemyAttack");
    // This only notes the begin for her next update; no frame runs before the partner is
    // destroyed, so the note must be dropped with it.
    PhysicsBody::onSensorBegin(strike, p->body);
    ASSERT_TRUE(p->sensorBeginPending);
    strike->destroy();
    // The partner went with its body: nothing is left to react to.
    EXPECT_FALSE(p->sensorBeginPending);
    p->onSensorBegin(nullptr);
    PhysicsBody* untagged = new PhysicsBody(b2_kinematicBody, {0.0f, 0.0f}, ShapeKind::Box, {1.0f, 1.0f}, true);
    p->onSensorBegin(untagged);
    p->onContactBegin(untagged);
    EXPECT_EQ(p->life, 5);

    PhysicsBody* second = tagged("enemyAttack");
    // The mark is good for one hit: the strike uses it up and brings neither a lost life nor a
    // stun.
    p->deflectedHit = true;
    p->onSensorBegin(second);
    EXPECT_EQ(p->life, 5);
    EXPECT_FALSE(p->hitStun);
    EXPECT_FALSE(p->deflectedHit);
}

TEST_F(PlayerCombat, HealingStopsAtFiveAndThePickupIsUsedAnyway) {
    for (const int start : {3, 4, 5}) {
        Player* p = Player::instance();
        p->life = start;
        AnimatedSprite* look = new AnimatedSprite("assets/lifeDrop.png", false, "");
        look->body = tagged("life_drop");
        // The new pickup enters itself in instances; her reaction has to take it off again, even
        // at 5 lives, where nothing is healed.
        new LifeDrop(look, {30.0f, 30.0f});
        p->onSensorBegin(look->body);
        EXPECT_EQ(p->life, std::min(start + 1, 5)) << start;
        EXPECT_TRUE(LifeDrop::instances.empty()) << start;
        delete p;
    }
    // A pickup that is not listed still heals.
    Player* p = Player::instance();
    p->life = 2;
    p->onSensorBegin(tagged("life_drop"));
    EXPECT_EQ(p->life, 3);
}

TEST_F(PlayerCombat, ArrowsHurtHerUnlessTheyAreHerOwn) {
    const std::string enemy = "enemy";
    const std::string player = "player";
    Player* p = Player::instance();
    // The two arrows differ in the order of their tags: the one given "player" last counts as
    // hers.
    Projectil* own = new Projectil({40.0f, 40.0f}, "assets/Enemies/0/projectil.png", 0.0f, &enemy, &player);
    p->onSensorBegin(own->body);
    EXPECT_EQ(p->life, 5);
    EXPECT_FALSE(p->hitStun);

    Projectil* shot = new Projectil({40.0f, 40.0f}, "assets/Enemies/0/projectil.png", 0.0f, &player, &enemy);
    p->onSensorBegin(shot->body);
    EXPECT_EQ(p->life, 4);
    EXPECT_TRUE(p->hitStun);
    delete own;
    delete shot;
}

TEST_F(PlayerCombat, AttackMakesItsBoxInFrontOnlyWhileTheSwingShows) {
    Player* p = standing();
    hold(Key::M);
    frame();
    release(Key::M);
    ASSERT_TRUE(p->attacking);
    EXPECT_FALSE(p->canAttack);
    EXPECT_EQ(p->attackHitBox, nullptr);
    bool seen = false;
    // The swing lasts 8 pictures at 20 per second, about 24 updates; the 40 only bounds the loop
    // should it never end.
    for (int i = 0; i < 40 && p->attacking; ++i) {
        frame();
        if (p->attackHitBox) {
            seen = true;
            const b2Vec2 c = b2Body_GetPosition(p->attackHitBox->body->bodyId);
            // The box's centre lies half its width ahead, so it reaches from her centre to 1.35 m
            // in front.
            EXPECT_NEAR(c.x - position().x, 1.35f / 2.0f, 1e-3f);
            EXPECT_TRUE(shapeHasTag(p->attackHitBox->body->shapeId, "playerAttack"));
            EXPECT_NEAR(p->attackHitBox->body->size.x, 1.35f, 1e-4f);
        }
    }
    EXPECT_TRUE(seen);
    EXPECT_FALSE(p->attacking);
    EXPECT_TRUE(p->canAttack);
    EXPECT_EQ(p->attackHitBox, nullptr);
    EXPECT_TRUE(HitBox::instances.empty());
}

TEST_F(PlayerCombat, ParryMakesItsBoxAndEndsWithItsAnimation) {
    Player* p = standing();
    hold(Key::L);
    frame();
    release(Key::L);
    ASSERT_TRUE(p->parrying);
    frame();
    ASSERT_NE(p->parryHitBox, nullptr);
    EXPECT_NEAR(p->parryHitBox->body->size.x, 0.703125f, 1e-5f);
    EXPECT_TRUE(shapeHasTag(p->parryHitBox->body->shapeId, "playerParry"));
    // Three frames at 7 per second.
    frames(26);
    // The animation lasts 3 / 7 = 0.429 s, or 25.7 updates, and 27 have run since the press.
    EXPECT_FALSE(p->parrying);
    EXPECT_TRUE(p->canParry);
    EXPECT_EQ(p->parryHitBox, nullptr);
}

TEST_F(PlayerCombat, AimingAndShootingTheBow) {
    Player* p = standing();
    // Facing is 0 until she first moves: the aim angle stays as it was.
    hold(Key::K);
    frames(3);
    ASSERT_TRUE(p->aiming);
    EXPECT_EQ(p->state, PlayerState::Aim);
    EXPECT_FLOAT_EQ(p->aimAngle, 0.0f);
    release(Key::K);
    frame();
    ASSERT_EQ(Projectil::instances.size(), 1u);
    EXPECT_FALSE(p->aiming);
    EXPECT_TRUE(p->shotCooldown);

    Projectil* arrow = Projectil::instances[0];
    EXPECT_FLOAT_EQ(arrow->speed, 20.0f);
    EXPECT_FLOAT_EQ(arrow->lifetime, 2.0f);
    EXPECT_EQ(*arrow->ownerTag, "player");
    EXPECT_EQ(*arrow->targetTag, "enemy");

    // During the cooldown a press aims at nothing; after 0.5 s it is over.
    hold(Key::K);
    frame();
    EXPECT_FALSE(p->aiming);
    release(Key::K);
    // With the frame before, 31 frames or 0.517 s have passed since the shot.
    frames(30);
    EXPECT_FALSE(p->shotCooldown);

    // Facing left and tilted up: the next arrow leaves at 150 degrees.
    hold(Key::A);
    frames(2);
    release(Key::A);
    hold(Key::K);
    frame();
    hold(Key::W);
    frames(3);
    // Tilting up gives 30 degrees; facing left mirrors it to 180 - 30 = 150.
    EXPECT_FLOAT_EQ(p->aimAngle, 150.0f);
    // Pixel y grows downward, so a line pointing up has a negative difference; sin 150 is 0.5,
    // which fits a length of 100 pixels.
    EXPECT_NEAR(p->aimLine[1].position.y - p->aimLine[0].position.y, -50.0f, 1e-3f);
    release(Key::K);
    frame();
    release(Key::W);
    ASSERT_EQ(Projectil::instances.size(), 2u);
    const b2Vec2 d = Projectil::instances[1]->direction;
    EXPECT_NEAR(d.x, std::cos(150.0f * 0.017453292f), 1e-5f);
    EXPECT_NEAR(d.y, std::sin(150.0f * 0.017453292f), 1e-5f);
}

TEST_F(PlayerCombat, ARefusedShotStillEndsTheAim) {
    Player* p = standing();
    hold(Key::M);
    frame();
    release(Key::M);
    ASSERT_TRUE(p->attacking);
    hold(Key::K);
    frames(2);
    ASSERT_TRUE(p->aiming);
    // No arrow leaves during the swing, yet the release must still clear aiming, or she would stay
    // in the aim with no key held.
    release(Key::K);
    frame();
    EXPECT_FALSE(p->aiming);
    EXPECT_TRUE(Projectil::instances.empty());
    // The swing then ends as usual and she moves again.
    frames(30);
    EXPECT_FALSE(p->attacking);
    hold(Key::D);
    frames(3);
    EXPECT_NEAR(bodyVelocity().x, 5.0f, 1e-3f);
}

TEST_F(PlayerCombat, AShotTappedWithinOneFrameStillLeavesTheBow) {
    Player* p = standing();
    hold(Key::K);
    frame();
    // The key is already up when the second frame starts, so the shot rests on the aim begun in
    // the first.
    release(Key::K);
    ASSERT_TRUE(p->aiming);
    frame();
    EXPECT_FALSE(p->aiming);
    EXPECT_EQ(Projectil::instances.size(), 1u);
}

TEST_F(PlayerCombat, DeathWaitsForItsAnimationThenAsksForTheGameOverScreen) {
    Player* p = standing();
    // The count lives in a shared manager and may not start at 0, so only its increase is
    // compared.
    const int deaths = SaveManager::instance().deathCount;
    p->life = 0;
    frame();
    ASSERT_TRUE(p->dead);
    EXPECT_EQ(SaveManager::instance().deathCount, deaths + 1);
    EXPECT_FALSE(screenChangePending);
    // Nine frames at 10 per second.
    frames(50);
    // Nine pictures at 10 per second last 0.9 s, or 54 updates: the 51 frames so far fall short of
    // that, and the six below pass it.
    EXPECT_FALSE(screenChangePending);
    frames(6);
    EXPECT_TRUE(screenChangePending);
    EXPECT_EQ(nextScreenId, ScreenId::GameOver);
    EXPECT_EQ(SaveManager::instance().deathCount, deaths + 1);
}
