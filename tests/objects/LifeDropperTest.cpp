/*
 * Checks that a barrel breaks on a melee strike alone and leaves one pickup where it stood. A
 * touch is recorded as a pending sensor event with its partner, and onSensorBegin() judges that
 * partner by its shape tag before it drops a LifeDrop. Tests either call it directly or step the
 * world and then hand over the events, in that order, so the touch is pending at once. Barrels and
 * pickups sit in their own static lists and in that of Entities, which the last test empties.
 */
#include "objects/LifeDropper.h"

#include "app/AnimatedSprite.h"
#include "app/MaterialManager.h"
#include "app/PhysicsBody.h"
#include "level/MapTransition.h"
#include "objects/LifeDrop.h"
#include "tests/TestSupport.h"
#include "tests/objects/EnemyTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class LifeDropperTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = makeTestWorld();
        MaterialManager::loadAll();
    }
    ScratchDir dir;
    b2WorldId world{};
};

}  // namespace

TEST_F(LifeDropperTest, OnlyAMeleeStrikeBreaksItAndItDropsOnePickup) {
    LifeDropper* d = makeDropperAt({4.0f, 2.0f}, 1);
    EXPECT_TRUE(shapeHasTag(d->body->shapeId, ShapeTags::LifeDropper));
    PhysicsBody* heroine = makeStrike({4.0f, 2.0f}, ShapeTags::Player);
    PhysicsBody* arrow = makeStrike({4.0f, 2.0f}, ShapeTags::Projectil);
    // Called directly, so the partner's tag alone is tested, without depending on the world's
    // events.
    d->onSensorBegin(heroine);
    d->onSensorBegin(arrow);
    EXPECT_FALSE(d->broken);
    EXPECT_TRUE(LifeDrop::instances.empty());

    // The strike arrives through the world's events.
    makeStrike({4.0f, 2.0f}, ShapeTags::PlayerAttack);
    b2World_Step(world, 1.0f / 60.0f, 50);
    handOverStepEvents(world);
    ASSERT_TRUE(d->sensorBeginPending);
    d->onSensorBegin(d->sensorBeginOther);
    EXPECT_TRUE(d->broken);
    EXPECT_FALSE(d->sensorBeginPending);
    d->onSensorBegin(d->sensorBeginOther);  // a second touch drops nothing more
    ASSERT_EQ(LifeDrop::instances.size(), 1u);

    LifeDrop* drop = LifeDrop::instances[0];
    EXPECT_EQ(drop->restPosition.x, 4.0f);
    EXPECT_EQ(drop->restPosition.y, 2.0f);
    EXPECT_EQ(positionOf(drop).x, 4.0f);
    EXPECT_TRUE(shapeHasTag(drop->body->shapeId, ShapeTags::LifeDrop));
    EXPECT_TRUE(b2Shape_IsSensor(drop->body->shapeId));
    // A capsule 1.25 m tall and 0.625 m wide.
    const b2Capsule c = b2Shape_GetCapsule(drop->body->shapeId);
    // The radius is half the width, 0.625 / 2 = 0.3125. The two round ends take 2 * 0.3125 of the
    // height, which leaves 1.25 - 0.625 = 0.625 between their centres.
    EXPECT_NEAR(c.radius, 0.3125f, 1e-5f);
    EXPECT_NEAR(std::fabs(c.center1.y - c.center2.y), 0.625f, 1e-5f);
}

TEST_F(LifeDropperTest, APartnerGoneBeforeItsEventIsIgnored) {
    LifeDropper* d = makeDropperAt({0.0f, 0.0f}, 0);
    PhysicsBody* swing = makeStrike({0.0f, 0.0f}, ShapeTags::PlayerAttack);
    b2World_Step(world, 1.0f / 60.0f, 50);
    handOverStepEvents(world);
    ASSERT_TRUE(d->sensorBeginPending);
    // The swing goes after its event was handed over but before the barrel handles it, so the flag
    // is still up with no live body behind it.
    swing->destroy();
    d->onSensorBegin(d->sensorBeginOther);
    EXPECT_FALSE(d->broken);
    EXPECT_TRUE(LifeDrop::instances.empty());
}

TEST_F(LifeDropperTest, DeletingEitherLeavesItsList) {
    LifeDropper* a = makeDropperAt({0.0f, 0.0f}, 0);
    LifeDropper* b = makeDropperAt({3.0f, 0.0f}, 1);
    a->dropLife();
    b->dropLife();
    // Removes the first pickup; the other moves to index 0, which is why the same index is deleted
    // again below.
    delete LifeDrop::instances[0];
    EXPECT_EQ(LifeDrop::instances.size(), 1u);
    delete a;
    EXPECT_EQ(LifeDropper::instances, std::vector<LifeDropper*>{b});
    delete b;
    delete LifeDrop::instances[0];
    EXPECT_TRUE(LifeDrop::instances.empty());
    // The base list is empty too, so each destructor also took its object out of there.
    EXPECT_TRUE(Entities::instances.empty());
}
