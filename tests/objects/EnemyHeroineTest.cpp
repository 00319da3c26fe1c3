// The enemies, static enemies and pickups against the real heroine.
#include "objects/Enemy.h"

#include "objects/LifeDrop.h"
#include "objects/LifeDropper.h"
#include "objects/Player.h"
#include "objects/Projectil.h"
#include "objects/StaticEnemy.h"
#include "tests/objects/EnemyTestSupport.h"
#include "tests/objects/PlayerFixture.h"

#include <algorithm>

namespace {

// Runs the heroine, enemies, shots and pickups in one physics world and checks their effect on one
// another. Each test places its actors, runs frames up to a limit, then reads life, state and
// console output. The fixture's playFrame updates the heroine too, while the golem test calls the
// free ::playFrame, which leaves her as the test set her. Updates can remove objects from the
// shared instance lists, so a kept pointer must be looked up again before use.
class EnemyHeroineTest : public PlayerFixture {
protected:
    // One play frame in the play screen's order, enemies and shots included.
    void playFrame() {
        // Box2D keeps a step's events only until the next step, so they go out first; a contact
        // found in this step reaches its objects one frame later.
        handOverStepEvents(world);
        b2World_Step(world, kDt, 50);
        // Iterates over a copy because updates can change the list; the check skips a box that an
        // earlier one's update removed.
        for (HitBox* box : std::vector<HitBox*>(HitBox::instances))
            if (HitBox::isListed(box))
                box->update();
        Player* heroine = Player::instance();
        heroine->update(kDt);
        for (Enemy* e : Enemy::getAll())
            e->update(kDt, heroine);
        for (StaticEnemy* e : std::vector<StaticEnemy*>(StaticEnemy::instances))
            e->update(kDt);
        for (Projectil* p : std::vector<Projectil*>(Projectil::instances))
            p->update(kDt);
        AnimatedSprite::updateAll(kDt, 0.0f);
    }
};

}  // namespace

TEST_F(EnemyHeroineTest, AKnightsShotHurtsTheHeroine) {
    makeGround(-20.0f, 40.0f, 0.0f);
    Player* heroine = makePlayer(0.0f, 0.0f);
    settle();
    ASSERT_EQ(heroine->life, 5);
    // Speed 0 keeps it 6 m away: it shoots rather than closing in.
    Enemy* knight = makeEnemy(2, {6.0f, 0.8f}, -20.0f, 20.0f, 0.0f, 2.0f);
    testing::internal::CaptureStdout();
    bool flewAtHer = false;
    // About 1.5 s of wind-up, 0.55 s to the firing frame and 0.3 s of flight (6 m at 20 m/s) fit
    // well within 4 s. Stopping at the first loss makes the final life exactly 4.
    for (int i = 0; i < 60 * 4 && heroine->life == 5; ++i) {
        playFrame();
        for (const Projectil* p : Projectil::instances)
            flewAtHer = flewAtHer || (p->direction.x < 0.0f && *p->ownerTag == ShapeTags::Enemy);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(flewAtHer);
    EXPECT_EQ(heroine->life, 4);
    EXPECT_TRUE(knight->rangedActive || knight->rangedWindup > 0.0f);
}

TEST_F(EnemyHeroineTest, AGolemBlocksHerSwingWhileItsStrikeCoolsDown) {
    makeGround(-20.0f, 40.0f, 0.0f);
    Player* heroine = makePlayer(0.0f, 0.0f);
    Enemy* golem = makeEnemy(3, {1.5f, 1.0f}, -20.0f, 20.0f, 1.5f, 2.5f, 6);
    golem->attackReady = false;  // its strike is cooling down
    golem->attackTimer = 0.0f;
    // Stays set throughout, so at the end only blockReady keeps the golem from blocking again.
    heroine->attacking = true;
    testing::internal::CaptureStdout();
    ::playFrame(world, kDt, heroine);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Enemy attacks!\nBlocking\n");
    EXPECT_TRUE(golem->blocking);
    ::playFrame(world, kDt, heroine);
    EXPECT_EQ(golem->state, EnemyState::Block);

    // Immune for the first 0.3 s of its 0.5 s block.
    PhysicsBody* swing = makeStrike({1.5f, 1.0f}, ShapeTags::PlayerAttack);
    golem->onSensorBegin(swing);
    EXPECT_EQ(golem->life, 6);
    // At 60 frames a second, these 18 and the one before make 19/60 = 0.32 s: past the immunity,
    // still inside the block.
    for (int i = 0; i < 18; ++i)
        ::playFrame(world, kDt, heroine);
    ASSERT_TRUE(golem->blocking);
    golem->onSensorBegin(swing);
    EXPECT_EQ(golem->life, 5);

    for (int i = 0; i < 30 && golem->blocking; ++i)
        ::playFrame(world, kDt, heroine);
    EXPECT_FALSE(golem->blocking);
    // Three seconds before the next block.
    EXPECT_FALSE(golem->blockReady);
    ::playFrame(world, kDt, heroine);
    EXPECT_FALSE(golem->blocking);
}

TEST_F(EnemyHeroineTest, APickupHealsOneLifeUpToTheMaximum) {
    makeGround(-20.0f, 40.0f, 0.0f);
    Player* heroine = makePlayer(-5.0f, 0.0f);
    settle();
    heroine->life = 3;
    struct Step {
        int after;
        bool healed;
    };
    // Life carries over between rows, so their order matters: 3 to 4, 4 to 5, then a pickup used
    // up at 5 without healing.
    for (const Step step : {Step{4, true}, Step{5, true}, Step{5, false}}) {
        const int expected = step.after;
        LifeDropper* dropper = makeDropperAt({-5.0f, 0.6f});
        dropper->dropLife();
        delete dropper;  // as the play screen does with a broken one
        // The drop must outlive the dropper that made it.
        ASSERT_EQ(LifeDrop::instances.size(), 1u);
        testing::internal::CaptureStdout();
        for (int i = 0; i < 10 && !LifeDrop::instances.empty(); ++i)
            playFrame();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(LifeDrop::instances.empty()) << expected;
        EXPECT_EQ(heroine->life, expected);
        EXPECT_EQ(out.find("Player healed") != std::string::npos, step.healed) << expected;
    }
}

TEST_F(EnemyHeroineTest, AStaticEnemyWakesWhenSheComesNear) {
    makeGround(-20.0f, 60.0f, 0.0f);
    Player* heroine = makePlayer(0.0f, 0.0f);
    StaticEnemy* e = makeStaticEnemyAt({20.0f, 0.6f}, 0);  // as a save leaves a dead one
    for (int i = 0; i < 20; ++i)
        playFrame();
    EXPECT_EQ(e->state, StaticEnemyState::Sleep);
    Player::setPosition({12.0f, 0.9f});  // 8 m away
    bool woke = false;
    bool listedStill = true;
    for (int i = 0; i < 240 && listedStill; ++i) {
        playFrame();
        listedStill = std::find(StaticEnemy::instances.begin(), StaticEnemy::instances.end(), e) !=
                      StaticEnemy::instances.end();
        // Tests listedStill first, since e may already be deleted; Wake is brief, so seeing it
        // once is remembered.
        woke = woke || (listedStill && e->state == StaticEnemyState::Wake);
    }
    EXPECT_TRUE(woke);
    EXPECT_FALSE(listedStill);  // awake and idle with no life: it dies
    (void)heroine;
}
