#include "objects/StaticEnemy.h"

#include "app/AnimatedSprite.h"
#include "app/MaterialManager.h"
#include "app/PhysicsBody.h"
#include "objects/Player.h"
#include "tests/TestSupport.h"
#include "tests/objects/EnemyTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool listed(const StaticEnemy* e) {
    return std::find(StaticEnemy::instances.begin(), StaticEnemy::instances.end(), e) !=
           StaticEnemy::instances.end();
}

class StaticEnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = makeTestWorld();
        MaterialManager::loadAll();
        // She stands still at the origin: nothing updates her here.
        Player::instance();
        Player::setPosition({0.0f, 0.0f});
    }
    // Runs frames until done() or the limit; true when done() came true.
    template <class Done>
    bool runUntil(Done done, int limit = 120) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            playFrame(world, kFrame);
        }
        return done();
    }
    ScratchDir dir;
    b2WorldId world{};
};

}  // namespace

// The heroine stands at the origin throughout.
TEST_F(StaticEnemyTest, WakesWithinNineMetresAndSleepsBeyond) {
    StaticEnemy* near = makeStaticEnemyAt({8.9f, 0.0f});
    StaticEnemy* far = makeStaticEnemyAt({9.2f, 0.0f});
    const float h = near->body->size.y;
    EXPECT_NEAR(h, 96 * 0.75f / 64, 1e-4f);
    EXPECT_TRUE(shapeHasTag(near->body->shapeId, ShapeTags::StaticEnemy));

    playFrame(world, kFrame);
    EXPECT_EQ(near->state, StaticEnemyState::Wake);
    EXPECT_EQ(far->state, StaticEnemyState::Sleep);
    // Asleep it lies at its spawn point; awake it stands 0.4 of its height up.
    EXPECT_NEAR(positionOf(far).y, 0.0f, 1e-5f);
    EXPECT_NEAR(positionOf(near).y, 0.4f * h, 1e-5f);

    // The six wake frames, then idle.
    EXPECT_TRUE(runUntil([&] { return near->state == StaticEnemyState::Idle; }));
    EXPECT_TRUE(near->awake);
}

TEST_F(StaticEnemyTest, StrikesStunAndCostOneLifePerCooldownThenItDies) {
    StaticEnemy* e = makeStaticEnemyAt({3.0f, 0.0f}, 2);
    ASSERT_TRUE(runUntil([&] { return e->state == StaticEnemyState::Idle; }));

    PhysicsBody* swing = makeStrike(positionOf(e), ShapeTags::PlayerAttack);
    PhysicsBody* arrow = makeStrike(positionOf(e), ShapeTags::Projectil);
    testing::internal::CaptureStdout();
    e->onSensorBegin(arrow);
    e->onSensorBegin(swing);
    e->onSensorBegin(swing);  // refused by the cooldown, still a stun
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(e->life, 1);
    EXPECT_TRUE(e->stunned);
    EXPECT_EQ(out,
              "StaticEnemy 0 life remaining : 1\n"
              "StaticEnemy 0 took damage from player attack!\n"
              "StaticEnemy 0 took damage from player attack!\n");
    swing->destroy();
    arrow->destroy();

    playFrame(world, kFrame);
    EXPECT_EQ(e->state, StaticEnemyState::Stunned);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runUntil([&] { return !e->stunned; }));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "StaticEnemy 0 is no longer stunned!\n");

    // A strike through the world's events takes the last point.
    makeStrike(positionOf(e), ShapeTags::PlayerAttack);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runUntil([&] { return e->life == 0; }));
    // Death starts only once it is idle again, then the three death frames.
    EXPECT_TRUE(runUntil([&] { return !listed(e); }, 240));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(StaticEnemy::instances.empty());
}
